#pragma once
// "Relatório de Financiamentos": the financing contracts of a period, one line per contract by
// issue date (qckrpResumido) or one line per instalment by due date, grouped by client
// (qckrpCompleto).
#include "reports/untReport.h"

class TfrmReportFinanciamento : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportFinanciamento(QObject *owner = nullptr);

    rpt::Report qckrpResumido;
    rpt::Report qckrpCompleto;

    // Exibir "0" summary, "1" detailed; Situacao "0" all, "1" open, anything else received.
    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &Exibir, const QString &CodEmpresa,
                       const QString &Situacao);
};

extern TfrmReportFinanciamento *frmReportFinanciamento;

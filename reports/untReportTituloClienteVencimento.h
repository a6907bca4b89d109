#pragma once
// "Relatório de títulos por Cliente e Vencimento": the open factoring titles of one client in a
// period of due dates.
#include "reports/untReport.h"

class TfrmReportTituloClienteVencimento : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportTituloClienteVencimento(QObject *owner = nullptr);

    rpt::Report QuickRep1;

    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &CodEmpresa);
};

extern TfrmReportTituloClienteVencimento *frmReportTituloClienteVencimento;

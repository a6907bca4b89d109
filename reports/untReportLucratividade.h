#pragma once
// "Relatório de Lucratividade": the earnings of the borderos of a period split into their
// sources, one line for factoring and one for financing. The two rows are computed by separate
// totals and kept in memory; nothing is written.
#include "reports/untReport.h"

class TfrmReportLucratividade : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportLucratividade(QObject *owner = nullptr);

    rpt::Report QuickRep1;

    // The columns of the rows, in print order (TIPO first, LUCRO_TOTAL last).
    static const QStringList &Colunas();
    // The two rows for a period of bordero dates (the texts as typed).
    static rpt::DataSet CalculaLinhas(const QString &DataIni, const QString &DataFim);

    void GeraRelatorio(const QString &DataIni, const QString &DataFim);
};

extern TfrmReportLucratividade *frmReportLucratividade;

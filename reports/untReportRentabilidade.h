#pragma once
// "Relação de Rentabilidade": the profit of each bordero with items settled in a period.
#include "reports/untReport.h"

class TfrmReportRentabilidade : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportRentabilidade(QObject *owner = nullptr);

    rpt::Report QuickRep1;

    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &CodEmpresa);
};

extern TfrmReportRentabilidade *frmReportRentabilidade;

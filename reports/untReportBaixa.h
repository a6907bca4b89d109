#pragma once
// "Relatório de documentos baixados": the items settled in a period, grouped by bank and
// branch; factoring and financing together.
#include "reports/untReport.h"

class TfrmReportBaixa : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportBaixa(QObject *owner = nullptr);

    rpt::Report QuickRep1;

    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &TipoDocumento, const QString &Agencia,
                       const QString &Banco);
};

extern TfrmReportBaixa *frmReportBaixa;

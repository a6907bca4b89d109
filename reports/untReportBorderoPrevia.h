#pragma once
// "Prévia do Bordero": the preview sheet of a stored factoring bordero, printed before the
// directors approve the batch. Every item is listed, whatever its state.
//
//   TfrmReportBorderoPrevia f(this);
//   f.GeraRelatorio(numero, totalIss);
#include "platform/report/Report.h"
#include "reports/untReport.h"

#include <QString>


class TfrmReportBorderoPrevia : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportBorderoPrevia(QObject *owner = nullptr);

    // Shows the preview of bordero NumBordero when its query returns rows (nothing otherwise).
    // With PARAMETROS.EXIBE_IOF_BORDERO "S" the summary shows the bordero's IOF and, after
    // "Valor do ISS : ", the ValorISS passed: the bordero's ISS total (0 from the bordero search).
    void GeraRelatorio(QString NumBordero, double ValorISS);

    // The query, with the bordero number as the parameter :NUM_BORDERO.
    static QString SqlPrevia();
    // The banded layout (landscape).
    static rpt::ReportDef Layout();

    // The report of the last call, as it was handed to the preview.
    rpt::Report QuickRep1;
};

extern TfrmReportBorderoPrevia *frmReportBorderoPrevia;

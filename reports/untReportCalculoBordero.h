#pragma once
// The calculation sheet of a stored bordero calculation: the client, its documents in the order
// they were entered, the row count, the expenses (face minus net) and the totals summed over the
// printed rows, and the receipt line.
//
//   TfrmReportCalculoBordero f(this);
//   f.GeraRelatorio(numero);
#include "platform/report/Report.h"
#include "reports/untReport.h"

#include <QString>

class TfrmReportCalculoBordero : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportCalculoBordero(QObject *owner = nullptr);

    // Shows the sheet of calculation NumCalculo when it has documents (nothing otherwise).
    void GeraRelatorio(const QString &NumCalculo);

    // The query, with the number as the parameter :NUM_BORDERO.
    static QString SqlCalculo();
    // The banded layout (A4 portrait).
    static rpt::ReportDef Layout();

    rpt::Report QuickRep1;
};

extern TfrmReportCalculoBordero *frmReportCalculoBordero;

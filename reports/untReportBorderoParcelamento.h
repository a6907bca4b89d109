#pragma once
// The definitive sheet of an instalment bordero (BORDERO.TIPO_FACTORING 'P'): the additive term
// with its accepted instalments. No additive term is offered.
//
//   TfrmReportBorderoParcelamento f(this);
//   f.GeraRelatorio(numero);
#include "platform/report/Report.h"
#include "reports/untReport.h"

#include <QString>


class TfrmReportBorderoParcelamento : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportBorderoParcelamento(QObject *owner = nullptr);

    // Shows the sheet of bordero NumBordero when it has accepted instalments (nothing otherwise).
    void GeraRelatorio(QString NumBordero);

    // The query, with the bordero number as the parameter :NUM_BORDERO.
    static QString SqlParcelas();
    // The layout (portrait) over "ClienteRelatorio".
    static rpt::ReportDef Layout();

    // The report of the last call, as it was handed to the preview.
    rpt::Report QuickRep1;
};

extern TfrmReportBorderoParcelamento *frmReportBorderoParcelamento;

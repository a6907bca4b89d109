#pragma once
// The preview sheet of a stored financing contract, printed before the directors approve it:
// every instalment, whatever its state, as a list (plans Simples, Composto and PRICE) or as the
// SAC amortisation schedule.
//
//   TfrmReportFinanciamentoPrevia f(this);
//   f.GeraRelatorio(numero);            // or GeraRelatorioParcelas(numero) for a SAC contract
#include "platform/report/Report.h"
#include "reports/untReport.h"

#include <QString>

class TfrmReportFinanciamentoPrevia : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportFinanciamentoPrevia(QObject *owner = nullptr);

    // Each shows its preview when the contract's query returns rows (nothing and no message
    // otherwise: a contract without attendant, or whose client's rate is not registered).
    void GeraRelatorio(QString NumBordero);
    void GeraRelatorioParcelas(QString NumBordero);

    // The query, with the contract number as the parameter :NUM_BORDERO.
    static QString SqlPrevia();
    // The list page and the schedule page (portrait).
    static rpt::ReportDef LayoutLista();
    static rpt::ReportDef LayoutParcelas();

    // The report of the last call, as it was handed to the preview.
    rpt::Report QuickRep1;

private:
    void Gera(const QString &NumBordero, const rpt::ReportDef &layout);
};

extern TfrmReportFinanciamentoPrevia *frmReportFinanciamentoPrevia;

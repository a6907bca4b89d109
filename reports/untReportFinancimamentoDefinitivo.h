#pragma once
// The definitive sheet of a stored financing contract: the additive term to the client's factoring
// contract with its open instalments. The full sheet (PARAMETROS.TERMO_SIMPLES "N") then offers the
// printed additive term (Aditivo.rav, reports/Aditivo.h); the simple sheet lists the instalments on
// pre-printed stationery; a SAC contract prints its amortisation schedule.
//
//   TfrmReportFinancimamentoDefinitivo f(this);
//   f.GeraRelatorio(termoSimples, numero);           // or GeraRelatorioParcelas for SAC
#include "platform/report/Report.h"
#include "reports/untReport.h"

#include <QString>

class TfrmReportFinancimamentoDefinitivo : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportFinancimamentoDefinitivo(QObject *owner = nullptr);

    // TermoSimples exactly "N" gives the full sheet and the offer of the additive term, any other
    // text the simple sheet. Nothing is shown when the contract has no open instalment.
    void GeraRelatorio(QString TermoSimples, QString NumBordero);
    // The schedule sheet; TermoSimples is accepted and not used, and no additive term is offered.
    void GeraRelatorioParcelas(QString TermoSimples, QString NumBordero);

    // The query of the open instalments, with the contract number as the parameter :NUM_BORDERO.
    static QString SqlDefinitivo();
    static rpt::ReportDef LayoutCompleto();
    static rpt::ReportDef LayoutSimples();
    static rpt::ReportDef LayoutParcelas();

    // The reports of the last call, as they were handed to the preview.
    rpt::Report QuickRep1;          // full sheet
    rpt::Report QuickRep2;          // simple sheet
    rpt::Report QuickRep3;          // schedule sheet
    bool AditivoImpresso = false;   // the additive term was shown
};

extern TfrmReportFinancimamentoDefinitivo *frmReportFinancimamentoDefinitivo;

#pragma once
// The definitive sheet of a stored factoring bordero: the additive term to the client's factoring
// contract. The full sheet (PARAMETROS.TERMO_SIMPLES "N") lists the accepted and the refused
// documents and then offers the printed additive term (Aditivo.rav, reports/Aditivo.h); the
// simple sheet lists the accepted documents on pre-printed stationery.
//
//   TfrmReportBorderoDefinitivo f(this);
//   f.GeraRelatorio(termoSimples, numero, totalIof, totalDespesas, totalIss, totalCpmf);
#include "platform/report/Report.h"
#include "reports/untReport.h"

#include <QString>


class TfrmReportBorderoDefinitivo : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportBorderoDefinitivo(QObject *owner = nullptr);

    // TermoSimples exactly "N" gives the full sheet, any other text the simple one. The amounts
    // are the bordero's totals of IOF, of the charges (CPMF + ad valorem + ISS, stored as
    // BORDERO.ADVALOREM), of ISS and of CPMF; only the additive term uses them. Nothing is shown
    // when the bordero has no accepted document.
    void GeraRelatorio(QString TermoSimples, QString NumBordero, double IOF, double Despesas, double ISS,
                       double CPMF);

    // Queries, with the bordero number as the parameter :NUM_BORDERO.
    static QString SqlAceitos();     // accepted documents (BAIXADO 'N'): full and simple sheets
    static QString SqlRecusados();   // refused documents (BAIXADO 'C')
    // Layouts (portrait): the full sheet over "ClienteRelatorio" and "ClienteRecusados", the
    // simple sheet over "ClienteRelatorio".
    static rpt::ReportDef LayoutCompleto();
    static rpt::ReportDef LayoutSimples();

    // The parts the instalment sheet shares: the title block with the two parties (a title band
    // reading the first block's dataset) and the closing block (declaration, receipt line and the
    // label qrlblCliente under it; with `comIof` the hidden label qrlblIOF before the receipt).
    static void CabecalhoTermo(rpt::ReportDef &d);
    static void FechamentoTermo(rpt::ReportDef &d, bool comIof);

    // The reports of the last call, as they were handed to the preview.
    rpt::Report QuickRep1;          // full sheet
    rpt::Report QuickRep2;          // simple sheet
    rpt::DataSet ClienteRecusados;  // the refused documents of the full sheet
    bool AditivoImpresso = false;   // the additive term was shown
};

extern TfrmReportBorderoDefinitivo *frmReportBorderoDefinitivo;

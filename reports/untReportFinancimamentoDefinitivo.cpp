/*
 * Prints the definitive sheet of a financing contract in three forms: complete, simple for
 * pre-printed stationery, and amortisation schedule. GeraRelatorio chooses between the first two
 * and, after the complete one, offers the addendum; GeraRelatorioParcelas prints the third. All of
 * them read SqlDefinitivo() into ClienteRelatorio and share the instalment block of Parcelas().
 * The complete and schedule forms also borrow the title and closing blocks of the bordero's
 * definitive sheet and adapt them. Totals and client name go into labels found by name, so layout
 * and caller must agree on those names.
 */
#include "reports/untReportFinancimamentoDefinitivo.h"

#include "kernel/Currency.h"
#include "kernel/Locale.h"
#include "platform/dialogs/Dialogs.h"
#include "reports/Aditivo.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReportBorderoDefinitivo.h"

TfrmReportFinancimamentoDefinitivo *frmReportFinancimamentoDefinitivo = nullptr;

namespace {

using Documentos::Coluna;

const QString MascaraTotal = QStringLiteral("##,###,##0.00");
const QString Valor = QStringLiteral(",0.00");
const QString Dinheiro = QStringLiteral("#,0.00");
const QString Data = QStringLiteral("dd/mm/yyyy");
const double Fonte = 8;
const double FonteParcelas = 7;

// The list is built on each call because the heading of the document column differs: "Doc." on the
// complete sheet, "Documento" on the simple one. The widths 14 + 76 + 50 + 50 add up to 190, the
// A4 width less two margins of 10, so no adjustment is made.
QList<Coluna> ColunasLista(const QString &tituloDocumento)
{
    return {
        {QString(), QStringLiteral("ITEM_BORDERO"), 14, {}, rpt::Align::Right},
        {tituloDocumento, QStringLiteral("NUM_DOCUMENTO"), 76, {}, rpt::Align::Left, true},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 50, Data, rpt::Align::Center},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_LIQUIDO"), 50, Valor, rpt::Align::Right},
    };
}

const QList<Coluna> &ColunasParcelas()
{
    // Six amounts side by side: in the smaller size of the schedule, each as wide as its widest value.
    static const QList<Coluna> colunas = Documentos::Ajusta({
        {QStringLiteral("Parcela"), QStringLiteral("ITEM_BORDERO"), 11, {}, rpt::Align::Right},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 16, Data, rpt::Align::Center},
        {QStringLiteral("Saldo Inícial"), QStringLiteral("SALDO_INICIAL"), 24, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Juros"), QStringLiteral("JUROS"), 20, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Saldo Atualizado"), QStringLiteral("SALDO_ATUALIZADO"), 26, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Amortização"), QStringLiteral("AMORTIZACAO"), 24, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Prestação"), QStringLiteral("VALOR_LIQUIDO"), 22, Valor, rpt::Align::Right},
        {QStringLiteral("Saldo Devedor"), QStringLiteral("SALDO_DEVEDOR"), 26, Dinheiro, rpt::Align::Right},
    }, FonteParcelas);
    return colunas;
}

// The title block of the bordero's definitive sheet, with the contract's own caption of the client.
void Cabecalho(rpt::ReportDef &d)
{
    // The shared block has to be added first, since back() takes the title band it has just
    // created and would have no valid element on an empty list. The loop finds the caption by its
    // exact text: if that text changes in CabecalhoTermo, nothing matches and the shared caption
    // stays without any error.
    TfrmReportBorderoDefinitivo::CabecalhoTermo(d);
    for (rpt::Element &e : d.title.back().elements)
        if (e.text == QLatin1String("Empresa : [NOM_CLI]"))
            e.text = QStringLiteral("Emrpesa : [NOM_CLI]");
}

// The closing block with the client's name under the receipt line in the label `rotulo`.
void Fechamento(rpt::ReportDef &d, const QString &rotulo)
{
    // As in Cabecalho, the shared block must exist before back() is used. Renaming the label gives
    // each layout its own name for the client, "rllblCliente" or "rllblClienteSAC", the one its
    // caller passes to setText. If the shared name "qrlblCliente" changes, the rename silently
    // stops working and the client's name no longer reaches its label.
    TfrmReportBorderoDefinitivo::FechamentoTermo(d, false);
    for (rpt::Element &e : d.summary.back().elements)
        if (e.name == QLatin1String("qrlblCliente"))
            e.name = rotulo;
}

// The instalments with their totals line (count at the left, "Total : " at the right).
void Parcelas(rpt::ReportDef &d, const QList<Coluna> &colunas, const QString &sufixo, double fonte = Fonte)
{
    const double w = d.page.printableWidth();
    rpt::Block &b = d.addBlock(QStringLiteral("Parcelas"), QStringLiteral("ClienteRelatorio"));
    // The headings go into the header of the block, not of the page, because the simple layout
    // needs its page header empty. The same columns and font size go to the headings and the
    // detail so that the boxes line up.
    Documentos::TitulosEmCaixas(b.header, QStringLiteral("Titulos"), colunas, fonte);
    Documentos::LinhaEmCaixas(b, QStringLiteral("Detalhe"), colunas, fonte);
    rpt::Band &r = b.addFooter(QStringLiteral("Totais"), 8);
    // The suffix keeps the label names of the three layouts apart: "" gives rllblTotalAceito,
    // "SAC" gives rllblTotalAceitoSAC and "1" gives rllblTotalAceito1. The callers write these
    // full names, so a changed suffix must be changed there too.
    r.addText(QString(), 0, 1.5, 90, 4.5).named(QStringLiteral("rllblTotalAceito") + sufixo).bold();
    r.addText(QString(), w - 90, 1.5, 90, 4.5).named(QStringLiteral("rllblValorTotalAceito") + sufixo).bold().right();
}

rpt::ReportDef Base(const QString &nome)
{
    rpt::ReportDef d;
    d.name = nome;
    d.caption = QStringLiteral("Financiamento Definitivo");
    d.page.margins(10, 10, 10, 10);
    return d;
}

} // namespace

TfrmReportFinancimamentoDefinitivo::TfrmReportFinancimamentoDefinitivo(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportFinancimamentoDefinitivo"));
}

QString TfrmReportFinancimamentoDefinitivo::SqlDefinitivo()
{
    // Only instalments with BAIXADO 'N' are read, so a contract with none left open prints
    // nothing. The joins are inner: a contract whose attendant is not in USUARIOS gives no rows
    // either. EMPRESA has no join condition and must hold one row, or the instalments repeat. The
    // company's city is renamed CIDEMP because the client's CIDADE is in the same result.
    return QStringLiteral(
        "Select B.NUM_BORDERO, B.DATA_BORDERO, B.TOTAL_BORDERO, B.PAGO_BORDERO, C.NOM_CLI, C.ENDERECO, C.NUMERO, "
        "C.CGCCPF, C.COMPLEMENTO, C.BAIRRO, C.CIDADE, C.UF, C.TELEFONE1, C.CEP, U.NOME, I.*, E.RAZAO, E.CNPJ, "
        "E.ANFAC, E.CIDADE AS CIDEMP, C.CONTRATO, C.DATA_CAD "
        "from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E "
        "where B.NUM_BORDERO = :NUM_BORDERO and I.NUM_BORDERO = B.NUM_BORDERO and B.COD_CLIENTE = C.CODIGO "
        "and B.COD_ATENDENTE = U.CODIGO AND I.BAIXADO = 'N' order by I.ITEM_BORDERO");
}

rpt::ReportDef TfrmReportFinancimamentoDefinitivo::LayoutCompleto()
{
    rpt::ReportDef d = Base(QStringLiteral("FinanciamentoDefinitivo"));
    Cabecalho(d);
    Parcelas(d, ColunasLista(QStringLiteral("Doc.")), QString());
    Fechamento(d, QStringLiteral("rllblCliente"));
    return d;
}

rpt::ReportDef TfrmReportFinancimamentoDefinitivo::LayoutParcelas()
{
    rpt::ReportDef d = Base(QStringLiteral("FinanciamentoDefinitivoSac"));
    Cabecalho(d);
    // The smaller font goes with ColunasParcelas(), whose widths were adjusted for it; the default
    // size of Parcelas() is meant for the four-column list.
    Parcelas(d, ColunasParcelas(), QStringLiteral("SAC"), FonteParcelas);
    Fechamento(d, QStringLiteral("rllblClienteSAC"));
    return d;
}

rpt::ReportDef TfrmReportFinancimamentoDefinitivo::LayoutSimples()
{
    // A4 of 794 x 1123 units at 96 units per inch: the header and footer are left empty for the
    // company's pre-printed stationery.
    const double mmPorUnidade = 25.4 / 96.0;
    rpt::ReportDef d = Base(QStringLiteral("FinanciamentoDefinitivoSimples"));
    // The zeros remove the top and bottom margins, so the heights of the empty bands count from
    // the edge of the paper; the sides keep their 10.
    d.page.margins(0, 0, 10, 10);
    // 286 units are about 75.7 mm and the footer's 417 about 110.3 mm. Of the 1123 units of the
    // page, 420 remain, about 111 mm, for headings, instalments and totals. Changing either height
    // moves the text against the printed stationery.
    d.addPageHeader(QStringLiteral("Cabecalho"), 286 * mmPorUnidade);
    Parcelas(d, ColunasLista(QStringLiteral("Documento")), QStringLiteral("1"));
    d.addPageFooter(QStringLiteral("Rodape"), 417 * mmPorUnidade);
    return d;
}

void TfrmReportFinancimamentoDefinitivo::GeraRelatorio(QString TermoSimples, QString NumBordero)
{
    // The flag is cleared before any return, so a call that prints nothing, or only the simple
    // form, cannot leave the result of an earlier addendum behind.
    AditivoImpresso = false;
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    // The test of the number comes first and stops the evaluation, so the query never runs with an
    // invalid parameter.
    if (!numero.isValid() || AbreRelatorio(SqlDefinitivo(), {{QStringLiteral("NUM_BORDERO"), numero}}) == 0)
        return;
    // This counts the rows read, hence only the open instalments: with 10 instalments of which 3
    // are settled it shows 7. The total below is the contract's stored TOTAL_BORDERO, not a sum of
    // those rows.
    const QString aceitos = QStringLiteral("Documentos aceitos : ") + QString::number(ClienteRelatorio.rowCount());
    // Row 0 exists because an empty result has already returned, and any row would do, as the
    // contract's fields repeat on each. Passing the amount through Currency removes the binary
    // residue of the double before it is formatted.
    const QString total = QStringLiteral("Total : ")
        + Locale::FormatFloat(MascaraTotal,
                              Currency::fromDouble(ClienteRelatorio.value(0, QStringLiteral("TOTAL_BORDERO")).toDouble()).toDouble());

    // Only an exact "N" leads to the complete sheet; an empty text or "n" prints the simple one.
    // This branch returns early, so the addendum is never offered after the simple form.
    if (TermoSimples != QLatin1String("N")) {
        QuickRep2 = rpt::Report(LayoutSimples());
        QuickRep2.setText(QStringLiteral("rllblTotalAceito1"), aceitos);
        QuickRep2.setText(QStringLiteral("rllblValorTotalAceito1"), total);
        Visualiza(QuickRep2);
        return;
    }
    QuickRep1 = rpt::Report(LayoutCompleto());
    QuickRep1.setText(QStringLiteral("rllblCliente"), ClienteRelatorio.value(0, QStringLiteral("NOM_CLI")).toString());
    QuickRep1.setText(QStringLiteral("rllblTotalAceito"), aceitos);
    QuickRep1.setText(QStringLiteral("rllblValorTotalAceito"), total);
    Visualiza(QuickRep1);

    // The question comes after the sheet has been handed to the preview, with No as the default
    // button. Any answer but Yes leaves AditivoImpresso false.
    if (dlg::Question(QStringLiteral("Deseja imprimir o TERMO ADITIVO?"), dlg::Button::No) != dlg::Button::Yes)
        return;
    // A contract has no IOF, CPMF or charges: its factor is the total less the net and the expenses.
    AditivoImpresso = Aditivo::Imprime(NumBordero, 0, 0, 0, 0);
}

void TfrmReportFinancimamentoDefinitivo::GeraRelatorioParcelas(QString TermoSimples, QString NumBordero)
{
    // The schedule has a single form, so the argument is accepted and ignored. This method neither
    // offers the addendum nor changes AditivoImpresso, which keeps the value set by the last
    // GeraRelatorio.
    Q_UNUSED(TermoSimples);
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    if (!numero.isValid() || AbreRelatorio(SqlDefinitivo(), {{QStringLiteral("NUM_BORDERO"), numero}}) == 0)
        return;
    // The layout is built only after rows are found, so a call without result leaves the previous
    // QuickRep3 in place. The three names filled below must carry the suffix "SAC" that
    // LayoutParcelas() gives its labels.
    QuickRep3 = rpt::Report(LayoutParcelas());
    QuickRep3.setText(QStringLiteral("rllblClienteSAC"), ClienteRelatorio.value(0, QStringLiteral("NOM_CLI")).toString());
    QuickRep3.setText(QStringLiteral("rllblTotalAceitoSAC"),
                      QStringLiteral("Documentos aceitos : ") + QString::number(ClienteRelatorio.rowCount()));
    QuickRep3.setText(QStringLiteral("rllblValorTotalAceitoSAC"),
                      QStringLiteral("Total : ")
                          + Locale::FormatFloat(MascaraTotal, Currency::fromDouble(
                                                                  ClienteRelatorio.value(0, QStringLiteral("TOTAL_BORDERO")).toDouble())
                                                                  .toDouble()));
    Visualiza(QuickRep3);
}

/*
 * Prints the definitive sheet of one bordero in one of two forms: the complete one, with contract
 * heading, accepted and refused items and a closing declaration, or the simple one, with the
 * accepted items alone between an empty header and footer. GeraRelatorio drives it all: it checks
 * the number, opens the accepted items, builds the chosen layout anew, fills the labels by name
 * and previews it. In the complete form it also opens the refused items and, after the preview,
 * offers the addendum through Aditivo; AditivoImpresso tells the caller how that ended.
 */
#include "reports/untReportBorderoDefinitivo.h"

#include "kernel/Currency.h"
#include "kernel/Locale.h"
#include "platform/dialogs/Dialogs.h"
#include "reports/Aditivo.h"
#include "reports/RegistraTelasDocumentos.h"

#include <QWidget>

TfrmReportBorderoDefinitivo *frmReportBorderoDefinitivo = nullptr;

namespace {

using Documentos::Coluna;

const QString MascaraTotal = QStringLiteral("##,###,##0.00");
const QString MascaraValor = QStringLiteral(",0.00");
const QString MascaraData = QStringLiteral("dd/mm/yyyy");
// Points of the tables.
const double Fonte = 7.5;

// Worked out on the first call and then shared, so the title and detail bands use the same
// geometry. These columns give widths only, without an x; they add up to 190 mm, the A4 width less
// two margins of 10. Ajusta has to receive the font size the bands print with, hence Fonte in both
// places.
const QList<Coluna> &ColunasCompletas()
{
    static const QList<Coluna> colunas = Documentos::Ajusta({
        {QString(), QStringLiteral("ITEM_BORDERO"), 7, {}, rpt::Align::Right},
        {QStringLiteral("Nome"), QStringLiteral("NOM_CLIENTE"), 34, {}, rpt::Align::Left, true},
        {QStringLiteral("Telefone"), QStringLiteral("TEL_CLIENTE"), 22},
        {QStringLiteral("CNPJ/CPF"), QStringLiteral("DOC_CLIENTE"), 23},
        {QStringLiteral("Doc."), QStringLiteral("NUM_DOCUMENTO"), 16, {}, rpt::Align::Left, true},
        {QStringLiteral("Conta"), QStringLiteral("NUM_CONTA"), 16},
        {QStringLiteral("Agência"), QStringLiteral("NUM_AGENCIA"), 12},
        {QStringLiteral("Banco"), QStringLiteral("NUM_BANCO"), 10, {}, rpt::Align::Right},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 17, MascaraData},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_CHEQUE"), 24, MascaraValor, rpt::Align::Right},
        {QStringLiteral("D.F"), QStringLiteral("CHEQUE_FORA"), 9, {}, rpt::Align::Center},
    }, Fonte);
    return colunas;
}

// Leaves out the telephone and CNPJ/CPF columns; the name takes 62 mm instead of 34 and the widths
// again add up to 190.
const QList<Coluna> &ColunasSimples()
{
    static const QList<Coluna> colunas = Documentos::Ajusta({
        {QString(), QStringLiteral("ITEM_BORDERO"), 8, {}, rpt::Align::Right},
        {QStringLiteral("Nome"), QStringLiteral("NOM_CLIENTE"), 62, {}, rpt::Align::Left, true},
        {QStringLiteral("Documento"), QStringLiteral("NUM_DOCUMENTO"), 22, {}, rpt::Align::Left, true},
        {QStringLiteral("Conta"), QStringLiteral("NUM_CONTA"), 20},
        {QStringLiteral("Agência"), QStringLiteral("NUM_AGENCIA"), 14},
        {QStringLiteral("Banco"), QStringLiteral("NUM_BANCO"), 12, {}, rpt::Align::Right},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 20, MascaraData},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_CHEQUE"), 24, MascaraValor, rpt::Align::Right},
        {QStringLiteral("D.F"), QStringLiteral("CHEQUE_FORA"), 8, {}, rpt::Align::Center},
    }, Fonte);
    return colunas;
}

// Select list and conditions of the definitive sheets; `lista` already holds the columns that
// differ between them.
QString SqlTermo(const QString &lista, const QString &baixado)
{
    // `baixado` is pasted into the text between quotes, so it has to be a constant from the code,
    // as the two callers pass ('N' and 'C'); the bordero number is bound as a parameter.
    return QStringLiteral("Select ") + lista
           + QStringLiteral(
               " from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E "
               "where B.NUM_BORDERO = :NUM_BORDERO and I.NUM_BORDERO = B.NUM_BORDERO "
               "and B.COD_CLIENTE = C.CODIGO and B.COD_ATENDENTE = U.CODIGO and I.BAIXADO = '")
           + baixado + QStringLiteral("' order by I.ITEM_BORDERO");
}

// The company's city is renamed CIDEMP because the client's CIDADE is in the same list and the
// heading prints [CIDADE] for the client. NOM_CLIENTE is the name on the item, NOM_CLI the client
// of the bordero.
const QString ColunasItens = QStringLiteral(
    "I.ITEM_BORDERO, I.NOM_CLIENTE, I.DOC_CLIENTE, I.TEL_CLIENTE, I.NUM_BANCO, B.TAXA_ABERTURA, "
    "B.DESPESA_BANCARIA, B.OUTRA_DESPESA, B.ARREDONDA, I.NUM_DOCUMENTO, I.NUM_CONTA, I.NUM_AGENCIA, "
    "B.TOTAL_IOF, I.DATA_VENCIMENTO, I.VALOR_CHEQUE, I.CHEQUE_FORA, I.BAIXADO, I.VALOR_LIQUIDO, C.NOM_CLI, "
    "C.ENDERECO, C.NUMERO, C.CGCCPF, C.COMPLEMENTO, C.BAIRRO, C.CIDADE, C.UF, C.TELEFONE1, C.CEP, U.NOME, "
    "E.RAZAO, E.CNPJ, E.ANFAC, E.CIDADE AS CIDEMP, C.CONTRATO, C.DATA_CAD");

QString TextoTotal(const QString &rotulo, double valor)
{
    return rotulo + Locale::FormatFloat(MascaraTotal, valor);
}

} // namespace

// Creates no bands: GeraRelatorio builds the layout for each run, once TermoSimples tells which
// one is wanted.
TfrmReportBorderoDefinitivo::TfrmReportBorderoDefinitivo(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportBorderoDefinitivo"));
}

QString TfrmReportBorderoDefinitivo::SqlAceitos()
{
    return SqlTermo(QStringLiteral("B.NUM_BORDERO, B.DATA_BORDERO, B.TOTAL_BORDERO, B.PAGO_BORDERO, ") + ColunasItens,
                    QStringLiteral("N"));
}

QString TfrmReportBorderoDefinitivo::SqlRecusados()
{
    // Has no TOTAL_BORDERO, unlike the accepted query, so the total of the refused items is added
    // up from their rows. 'C' is the mark of a refused item.
    return SqlTermo(QStringLiteral("B.NUM_BORDERO, B.DATA_BORDERO, ") + ColunasItens, QStringLiteral("C"));
}

void TfrmReportBorderoDefinitivo::CabecalhoTermo(rpt::ReportDef &d)
{
    const double w = d.page.printableWidth();
    rpt::Band &t = d.addTitle(QStringLiteral("Cabecalho"), 61);
    t.addMemo(QStringLiteral("Termo Aditivo ao Contrato de Fomento Mercantil - Convencional - Numero  -> [NUM_BORDERO]"),
              0, 0, w, 6)
        .bold()
        .size(11);
    // Two boxes side by side with 4 mm between them: on a printable width of 190 the right one
    // starts at 106 and is 84 wide. The texts inside are inset by 2 mm on each side.
    const double wEsq = 102, xDir = 106, wDir = w - xDir;
    t.addBox(0, 8, wEsq, 38.5);
    t.addBox(xDir, 8, wDir, 38.5);
    t.addText(QStringLiteral("CONTRATANTE"), 2, 9, wEsq - 4, 4.5).bold();
    t.addText(QStringLiteral("CONTRATADA"), xDir + 2, 9, wDir - 4, 4.5).bold();
    const double f = 8.5;
    t.addMemo(QStringLiteral("Empresa : [NOM_CLI]"), 2, 14, wEsq - 4, 4.5).size(f);
    t.addMemo(QStringLiteral("CNPJ : [CGCCPF]"), 2, 18.5, wEsq - 4, 4.5).size(f);
    t.addMemo(QStringLiteral("Endereço : [ENDERECO] [NUMERO] [COMPLEMENTO]"), 2, 23, wEsq - 4, 8.5).size(f).wrap(false);
    t.addMemo(QStringLiteral("cidade : [CIDADE]"), 2, 32, wEsq - 4, 4.5).size(f);
    t.addMemo(QStringLiteral("Cep : [CEP]"), 2, 36.5, wEsq - 4, 4.5).size(f);
    t.addMemo(QStringLiteral("Telefone : [TELEFONE1]"), 2, 41, wEsq - 4, 4.5).size(f);
    t.addMemo(QStringLiteral("Empresa : [RAZAO]"), xDir + 2, 14, wDir - 4, 4.5).size(f);
    t.addMemo(QStringLiteral("CNPJ : [CNPJ]"), xDir + 2, 18.5, wDir - 4, 4.5).size(f);
    t.addMemo(QStringLiteral("ANFAC : [ANFAC]"), xDir + 2, 23, wDir - 4, 4.5).size(f);
    t.addText(QStringLiteral("FOMENTO MERCANTIL CONVENCIONAL (COMPRA DE CREDITOS A VISTA)"), 0, 49, w, 5).bold().center();
    // The heading of the accepted table closes this band because that table comes next in the
    // layout; the heading of the refused one sits in the footer of the accepted block.
    t.addText(QStringLiteral("**** Documentos Aceitos ****"), 0, 55, w, 5).bold().center();
}

void TfrmReportBorderoDefinitivo::FechamentoTermo(rpt::ReportDef &d, bool comIof)
{
    const double w = d.page.printableWidth();
    rpt::Band &s = d.addSummary(QStringLiteral("Fechamento"), 42);
    s.addText(QStringLiteral("Declaro que todos os ativos constantes deste bordero são produtos de vendas mercantis, "),
              0, 4, w, 4.5)
        .size(9);
    s.addText(QStringLiteral("incorrendo nas penas cabiveis da lei se esta declaração não for verdadeira."), 0, 8.5, w, 4.5)
        .size(9);
    // Created hidden and empty; GeraRelatorio gives it text and shows it only when
    // Documentos::ExibeIofBordero() says so.
    if (comIof)
        s.addText(QString(), 0, 15, 100, 4.5).named(QStringLiteral("qrlblIOF")).hidden();
    s.addText(Documentos::LinhaRecibo, 0, 29, w, 4.5).center().size(9);
    s.addText(QString(), 0, 34, w, 4.5).named(QStringLiteral("qrlblCliente")).center();
}

rpt::ReportDef TfrmReportBorderoDefinitivo::LayoutCompleto()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("BorderoDefinitivo");
    d.caption = QStringLiteral("Bordero Definitivo");
    d.page.margins(10, 10, 10, 10);
    const double w = d.page.printableWidth();
    CabecalhoTermo(d);

    // The bands read ClienteRelatorio, which Visualiza hands over by itself; the second block
    // reads ClienteRecusados, which GeraRelatorio has to set.
    rpt::Block &aceitos = d.addBlock(QStringLiteral("Aceitos"), QStringLiteral("ClienteRelatorio"));
    Documentos::TitulosEmCaixas(aceitos.header, QStringLiteral("TitulosAceitos"), ColunasCompletas(), Fonte);
    Documentos::LinhaEmCaixas(aceitos, QStringLiteral("DetalheAceitos"), ColunasCompletas(), Fonte);
    rpt::Band &ra = aceitos.addFooter(QStringLiteral("RodapeAceitos"), 15);
    ra.addText(QString(), 0, 1.5, 90, 4.5).named(QStringLiteral("qrlblAceitos")).bold();
    ra.addText(QString(), w - 90, 1.5, 90, 4.5).named(QStringLiteral("qrlblTotalAceitos")).bold().right();
    ra.addText(QStringLiteral("**** Documentos Recusados ****"), 0, 9, w, 5).bold().center();

    rpt::Block &recusados = d.addBlock(QStringLiteral("Recusados"), QStringLiteral("ClienteRecusados"));
    Documentos::TitulosEmCaixas(recusados.header, QStringLiteral("TitulosRecusados"), ColunasCompletas(), Fonte);
    Documentos::LinhaEmCaixas(recusados, QStringLiteral("DetalheRecusados"), ColunasCompletas(), Fonte);
    rpt::Band &rr = recusados.addFooter(QStringLiteral("RodapeRecusados"), 7);
    rr.addText(QString(), 0, 1.5, 90, 4.5).named(QStringLiteral("qrlblRecusados")).bold();
    rr.addText(QString(), w - 90, 1.5, 90, 4.5).named(QStringLiteral("qrlblTotalRecusados")).bold().right();

    FechamentoTermo(d, true);
    // This is the band FechamentoTermo has just added, so that call must come first.
    rpt::Band &s = d.summary.back();
    s.addText(QStringLiteral("Valor Desconto :"), 110, 15, 40, 4.5).hidden();
    s.addText(QStringLiteral("Despesa Bancária :"), 110, 19.5, 40, 4.5).hidden();
    s.addText(QStringLiteral("Outras Despesas :"), 110, 24, 40, 4.5).hidden();
    return d;
}

rpt::ReportDef TfrmReportBorderoDefinitivo::LayoutSimples()
{
    // A4 of 794 x 1123 units at 96 units per inch: the header and footer are left empty for the
    // company's pre-printed stationery.
    const double mmPorUnidade = 25.4 / 96.0;
    rpt::ReportDef d;
    d.name = QStringLiteral("BorderoDefinitivoSimples");
    d.caption = QStringLiteral("Bordero Definitivo");
    d.page.margins(0, 0, 10, 10);
    const double w = d.page.printableWidth();
    // 286 units are about 75.7 mm and the footer's 417 about 110.3, which leaves some 111 mm of
    // the 297 mm page for the table, before margins.
    d.addPageHeader(QStringLiteral("Cabecalho"), 286 * mmPorUnidade);
    // There is no refused block and no closing band, so qrlblCliente, qrlblIOF and the labels of
    // the refused items do not exist in this layout.
    rpt::Block &aceitos = d.addBlock(QStringLiteral("Aceitos"), QStringLiteral("ClienteRelatorio"));
    Documentos::TitulosEmCaixas(aceitos.header, QStringLiteral("TitulosAceitos"), ColunasSimples(), Fonte);
    Documentos::LinhaEmCaixas(aceitos, QStringLiteral("DetalheAceitos"), ColunasSimples(), Fonte);
    rpt::Band &ra = aceitos.addFooter(QStringLiteral("RodapeAceitos"), 7);
    ra.addText(QString(), 0, 1.5, 90, 4.5).named(QStringLiteral("qrlblAceitos")).bold();
    ra.addText(QString(), w - 90, 1.5, 90, 4.5).named(QStringLiteral("qrlblTotalAceitos")).bold().right();
    d.addPageFooter(QStringLiteral("Rodape"), 417 * mmPorUnidade);
    return d;
}

void TfrmReportBorderoDefinitivo::GeraRelatorio(QString TermoSimples, QString NumBordero, double IOF,
                                                double Despesas, double ISS, double CPMF)
{
    // Cleared before the early returns, so a run that prints nothing does not report an earlier
    // addendum.
    AditivoImpresso = false;
    // Only the exact value "N" asks for the complete form; anything else, an empty string
    // included, gives the simple one.
    const bool completo = TermoSimples == QLatin1String("N");
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    // A bordero number that gives no valid integer ends the run silently, before the query.
    if (!numero.isValid())
        return;
    const QVariantMap parametros{{QStringLiteral("NUM_BORDERO"), numero}};
    // The accepted items alone decide: a bordero without items marked 'N' shows nothing in either
    // form, even if it has refused ones.
    if (AbreRelatorio(SqlAceitos(), parametros) == 0)
        return;
    // TOTAL_BORDERO belongs to the bordero and repeats on each row, so row 0 is enough. The pass
    // through Currency brings the double to the decimals Currency keeps.
    const double total = Currency::fromDouble(ClienteRelatorio.value(0, QStringLiteral("TOTAL_BORDERO")).toDouble()).toDouble();
    const QString aceitos = QStringLiteral("Documentos aceitos : ") + QString::number(ClienteRelatorio.rowCount());

    if (!completo) {
        QuickRep2 = rpt::Report(LayoutSimples());
        QuickRep2.setText(QStringLiteral("qrlblAceitos"), aceitos);
        QuickRep2.setText(QStringLiteral("qrlblTotalAceitos"), TextoTotal(QStringLiteral("Total : "), total));
        Visualiza(QuickRep2);
        return;
    }

    // A new Report also matters for the data: Visualiza sets ClienteRelatorio only when the report
    // has none under that name, so one kept from an earlier run could show old rows.
    QuickRep1 = rpt::Report(LayoutCompleto());
    if (Documentos::ExibeIofBordero()) {
        // The printed value comes from the bordero's TOTAL_IOF; the IOF argument goes only to
        // Aditivo::Imprime.
        const double iof = Currency::fromDouble(ClienteRelatorio.value(0, QStringLiteral("TOTAL_IOF")).toDouble()).toDouble();
        QuickRep1.setText(QStringLiteral("qrlblIOF"), QStringLiteral("Valor da IOF : ") + Locale::FormatFloat(QStringLiteral("#,##0.00"), iof));
        QuickRep1.setVisible(QStringLiteral("qrlblIOF"), true);
    }
    QuickRep1.setText(QStringLiteral("qrlblCliente"), ClienteRelatorio.value(0, QStringLiteral("NOM_CLI")).toString());
    QuickRep1.setText(QStringLiteral("qrlblAceitos"), aceitos);
    QuickRep1.setText(QStringLiteral("qrlblTotalAceitos"), TextoTotal(QStringLiteral("Total : "), total));

    ClienteRecusados = AbreConsulta(SqlRecusados(), parametros);
    if (!ClienteRecusados.isEmpty()) {
        double soma = 0;
        for (int r = 0; r < ClienteRecusados.rowCount(); ++r)
            soma += ClienteRecusados.value(r, QStringLiteral("VALOR_CHEQUE")).toDouble();
        QuickRep1.setText(QStringLiteral("qrlblRecusados"),
                          QStringLiteral("Documentos recusados : ") + QString::number(ClienteRecusados.rowCount()));
        QuickRep1.setText(QStringLiteral("qrlblTotalRecusados"), TextoTotal(QStringLiteral("Total : "), soma));
    } else {
        QuickRep1.setText(QStringLiteral("qrlblRecusados"), QString());
        QuickRep1.setText(QStringLiteral("qrlblTotalRecusados"), QString());
    }
    // Set even when empty, and before the preview: Visualiza supplies only ClienteRelatorio, and
    // the second block looks for this name.
    QuickRep1.setData(QStringLiteral("ClienteRecusados"), ClienteRecusados);
    Visualiza(QuickRep1);

    // Asked whatever Visualiza returned. Any answer but Yes leaves AditivoImpresso false.
    if (dlg::Question(QStringLiteral("Deseja imprimir o TERMO ADITIVO?"), dlg::Button::No) != dlg::Button::Yes)
        return;
    AditivoImpresso = Aditivo::Imprime(NumBordero, IOF, Despesas, ISS, CPMF);
}

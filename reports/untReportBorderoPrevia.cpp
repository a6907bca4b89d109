/*
 * Builds and previews a landscape sheet listing all the items of one stored bordero, under a
 * notice that it still depends on approval. GeraRelatorio runs SqlPrevia into the inherited
 * ClienteRelatorio, fills the optional tax labels and passes QuickRep1 to the preview. Layout
 * places the headings, the rows and the totals from the same column list, so a change of width
 * moves all three together. Apart from the two tax labels, the printed values are fields and
 * expressions over the query's rows.
 */
#include "reports/untReportBorderoPrevia.h"

#include "kernel/Currency.h"
#include "kernel/Locale.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReport.h"

#include <QApplication>
#include <QWidget>

TfrmReportBorderoPrevia *frmReportBorderoPrevia = nullptr;

namespace {

using Documentos::Coluna;

// Points of the table's rows and of the totals under it.
const double Fonte = 8;

// The widths as listed add up to 283, which is what a landscape A4 sheet 297 wide leaves between
// side margins of 7. Juros has no field of its own: it is computed per row as face minus net, so
// 1000 with a net value of 960 prints 40.
const QList<Coluna> &Colunas()
{
    static const QList<Coluna> colunas = Documentos::Ajusta({
        {QString(), QStringLiteral("ITEM_BORDERO"), 8, {}, rpt::Align::Right},
        {QStringLiteral("Nome"), QStringLiteral("NOM_CLIENTE"), 64.5, {}, rpt::Align::Left, true},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("DOC_CLIENTE"), 24},
        {QStringLiteral("Documento"), QStringLiteral("NUM_DOCUMENTO"), 20, {}, rpt::Align::Left, true},
        {QStringLiteral("Conta"), QStringLiteral("NUM_CONTA"), 20},
        {QStringLiteral("Agência"), QStringLiteral("NUM_AGENCIA"), 14},
        {QStringLiteral("Banco"), QStringLiteral("NUM_BANCO"), 10, {}, rpt::Align::Right},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 16.5, QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_CHEQUE"), 22, QStringLiteral("#,0.00"), rpt::Align::Right},
        {QStringLiteral("D.F."), QStringLiteral("CHEQUE_FORA"), 8, {}, rpt::Align::Center},
        {QStringLiteral("Data Compensa"), QStringLiteral("DATA_COMPENSA"), 24, QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Dias"), QStringLiteral("DIAS"), 10, {}, rpt::Align::Right},
        {QStringLiteral("Juros"), QStringLiteral("VALOR_CHEQUE - VALOR_LIQUIDO"), 20, QStringLiteral("#,0.00"), rpt::Align::Right},
        {QStringLiteral("Líquido"), QStringLiteral("VALOR_LIQUIDO"), 22, QStringLiteral("#,0.00"), rpt::Align::Right},
    }, Fonte);
    return colunas;
}

// x of a column by its value, and its width.
double PosicaoColuna(const QString &expressao, double *largura = nullptr)
{
    double x = 0;
    for (const Coluna &c : Colunas()) {
        if (c.expressao == expressao) {
            if (largura)
                *largura = c.largura;
            return x;
        }
        x += c.largura;
    }
    return 0;
}

} // namespace

TfrmReportBorderoPrevia::TfrmReportBorderoPrevia(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportBorderoPrevia"));
}

// There is no condition on BAIXADO, so refused items are listed as well. The inner join to TAXAS
// means that a client whose COD_TAXA has no match there gives no rows, and then no sheet. TAXA is
// an alias of T.VALOR that the header band uses.
QString TfrmReportBorderoPrevia::SqlPrevia()
{
    return QStringLiteral(
        "Select B.DATA_BORDERO, B.TOTAL_BORDERO, B.PAGO_BORDERO, I.ITEM_BORDERO, I.NOM_CLIENTE, "
        "I.DOC_CLIENTE, I.TEL_CLIENTE, I.NUM_BANCO, I.DATA_COMPENSA, I.DIAS, I.NUM_DOCUMENTO, "
        "I.NUM_CONTA, I.NUM_AGENCIA, I.NUM_BORDERO, B.TOTAL_IOF, I.DATA_VENCIMENTO, I.VALOR_CHEQUE, "
        "I.CHEQUE_FORA, T.VALOR AS TAXA, I.VALOR_LIQUIDO, I.BAIXADO, C.NOM_CLI, C.ENDERECO, C.NUMERO, "
        "C.COMPLEMENTO, C.BAIRRO, C.CIDADE, C.UF, C.TELEFONE1, U.NOME, E.RAZAO, C.CGCCPF "
        "from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E, TAXAS T "
        "where B.NUM_BORDERO = :NUM_BORDERO and I.NUM_BORDERO = B.NUM_BORDERO "
        "and B.COD_CLIENTE = C.CODIGO and B.COD_ATENDENTE = U.CODIGO and C.COD_TAXA = T.CODIGO "
        "order by I.ITEM_BORDERO");
}

rpt::ReportDef TfrmReportBorderoPrevia::Layout()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("BorderoPrevia");
    d.caption = QStringLiteral("Prévia do Bordero");
    d.page.orientation = rpt::Orientation::Landscape;
    // Narrower side margins leave the names room beside the amounts.
    d.page.margins(10, 10, 7, 7);
    const double w = d.page.printableWidth();

    rpt::Band &cab = d.addPageHeader(QStringLiteral("Cabecalho"), 35);
    cab.addField(QStringLiteral("RAZAO"), 0, 0, w, 6).bold().size(12).center();
    cab.addText(QStringLiteral("ATENÇÃO: BORDERO PRÉVIO, DEPENDE DE APROVAÇÃO PELA DIRETORIA"), 0, 7, w, 5)
        .bold()
        .center();
    cab.addMemo(QStringLiteral("Bordero : [NUM_BORDERO]"), 0, 14, 60, 4.5).bold();
    cab.addMemo(QStringLiteral("Data : [DATA_BORDERO]"), 60, 14, 50, 4.5);
    cab.addMemo(QStringLiteral("Atendente : [NOME]"), 120, 14, 80, 4.5);
    // An expression is used here instead of a memo because the rate needs its own mask with three
    // decimals.
    cab.addField(QStringLiteral("'Taxa : ' + FORMATFLOAT('#,0.000', TAXA)"), 210, 14, 60, 4.5);
    cab.addMemo(QStringLiteral("Empresa : [NOM_CLI]"), 0, 19, 150, 4.5);
    cab.addMemo(QStringLiteral("cnpj : [CGCCPF]"), 160, 19, 110, 4.5);
    cab.addMemo(QStringLiteral("Endereço : [ENDERECO] [NUMERO] [COMPLEMENTO]"), 0, 24, 150, 4.5);
    cab.addMemo(QStringLiteral("Bairro : [BAIRRO]"), 160, 24, 110, 4.5);
    cab.addMemo(QStringLiteral("Cidade : [CIDADE]"), 0, 29, 100, 4.5);
    cab.addMemo(QStringLiteral("UF : [UF]"), 110, 29, 40, 4.5);
    cab.addMemo(QStringLiteral("Telefone : [TELEFONE1]"), 160, 29, 110, 4.5);
    // The column headings go into the page header with the title band, so they come back on each
    // page the items run to.
    Documentos::TitulosEmCaixas(d.pageHeader, QStringLiteral("Colunas"), Colunas(), 7.5, 5.5);

    rpt::Block &itens = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
    Documentos::LinhaEmCaixas(itens, QStringLiteral("Detalhe"), Colunas(), 8);

    rpt::Band &sum = d.addSummary(QStringLiteral("Sumario"), 42);
    // Both start at 0 because PosicaoColuna does not write the width when it finds no column.
    double wValor = 0, wLiquido = 0;
    // With the widths as listed, VALOR_CHEQUE starts at 177 and is 22 wide. Its total then runs
    // from 177.6 for 20.8 and ends at 198.4, which is 0.6 inside the column's right edge at 199.
    const double xValor = PosicaoColuna(QStringLiteral("VALOR_CHEQUE"), &wValor);
    const double xLiquido = PosicaoColuna(QStringLiteral("VALOR_LIQUIDO"), &wLiquido);
    // The totals stand in their columns, in the size of the rows so that they hold as much.
    sum.addMemo(QStringLiteral("Documentos : [COUNT()]"), 0, 2, 50, 4.5).bold();
    sum.addText(QStringLiteral("Despesas :"), 52, 2, 20, 4.5).bold();
    // The expenses are the stored total less the stored amount paid: 1000 and 950 give 50. These
    // are fields of the bordero and not sums over the printed rows, so they need not agree with
    // the items listed above.
    sum.addField(QStringLiteral("TOTAL_BORDERO - PAGO_BORDERO"), 72, 2, PadraoRelatorio::LarguraValor(QStringLiteral("#,0.00"), 10), 4.5,
                 QStringLiteral("#,0.00")).right();
    sum.addText(QStringLiteral("Totais :"), xValor - 25, 2, 24, 4.5).bold().right();
    sum.addField(QStringLiteral("TOTAL_BORDERO"), xValor + 0.6, 2.3, wValor - 1.2, 4.5, QStringLiteral("#,0.00")).right().bold().size(Fonte);
    sum.addField(QStringLiteral("PAGO_BORDERO"), xLiquido + 0.6, 2.3, wLiquido - 1.2, 4.5, QStringLiteral("#,0.00")).right().bold().size(Fonte);
    // The IOF and ISS labels start hidden and empty; GeraRelatorio finds them by name and shows
    // them only when the parameter asks for it.
    sum.addText(QString(), 0, 8, 120, 4.5).named(QStringLiteral("qrlblIOF")).hidden();
    sum.addText(QString(), 0, 13, 120, 4.5).named(QStringLiteral("qrlblISS")).hidden();
    sum.addText(Documentos::LinhaRecibo, 0, 28, w, 4.5).center();
    sum.addField(QStringLiteral("NOM_CLI"), 0, 33, w, 4.5).center();
    return d;
}

void TfrmReportBorderoPrevia::GeraRelatorio(QString NumBordero, double ValorISS)
{
    // A fresh layout on every call also hides the two tax labels again, so no branch is needed
    // below to switch them off after an earlier call had shown them.
    QuickRep1 = rpt::Report(Layout());
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    if (!numero.isValid())
        return;
    if (AbreRelatorio(SqlPrevia(), {{QStringLiteral("NUM_BORDERO"), numero}}) == 0)
        return;

    if (Documentos::ExibeIofBordero()) {
        // The IOF belongs to the bordero and repeats on each row, so row 0 is enough. The ISS is
        // not in the query and is printed as the caller passed it.
        const double iof = Currency::fromDouble(ClienteRelatorio.value(0, QStringLiteral("TOTAL_IOF")).toDouble()).toDouble();
        QuickRep1.setText(QStringLiteral("qrlblIOF"), QStringLiteral("Valor da IOF : ") + Locale::FormatFloat(QStringLiteral("#,##0.00"), iof));
        QuickRep1.setVisible(QStringLiteral("qrlblIOF"), true);
        QuickRep1.setText(QStringLiteral("qrlblISS"), QStringLiteral("Valor do ISS : ") + Locale::FormatFloat(QStringLiteral("##,###,##0.00"), ValorISS));
        QuickRep1.setVisible(QStringLiteral("qrlblISS"), true);
    }
    // Reached only when there is a sheet to show; an invalid number or an empty result returns
    // earlier, without a sound.
    QApplication::beep();
    Visualiza(QuickRep1);
}

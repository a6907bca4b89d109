/*
 * Builds and previews the sheet of a stored calculation, read from CALCBORDERO and
 * ITEM_CALCBORDERO. GeraRelatorio checks the number, runs SqlCalculo into the inherited
 * ClienteRelatorio and hands QuickRep1 to the preview without filling in any label. This works
 * because everything variable on the page is a field or an expression that the report evaluates
 * over the query's rows. The totals are likewise summed from the rows, not read from stored
 * amounts.
 */
#include "reports/untReportCalculoBordero.h"

#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReport.h"

TfrmReportCalculoBordero *frmReportCalculoBordero = nullptr;

namespace {

using Documentos::Coluna;

// Points of the table's rows and of the totals under it.
const double Fonte = 7.5;

// Headings and rows share this list, and FimColuna derives the position of the totals from it, so
// a changed width carries through to the summary. The widths as listed add up to 194.
const QList<Coluna> &Colunas()
{
    static const QList<Coluna> colunas = Documentos::Ajusta({
        {QStringLiteral("Nome"), QStringLiteral("NOM_CLIENTE"), 51, {}, rpt::Align::Left, true},
        {QStringLiteral("Cpf/Cnpj"), QStringLiteral("DOC_CLIENTE"), 23},
        {QStringLiteral("Documento"), QStringLiteral("NUM_DOCUMENTO"), 20, {}, rpt::Align::Left, true},
        {QStringLiteral("Conta"), QStringLiteral("NUM_CONTA"), 17},
        {QStringLiteral("Agência"), QStringLiteral("NUM_AGENCIA"), 12},
        {QStringLiteral("Banco"), QStringLiteral("NUM_BANCO"), 10, {}, rpt::Align::Right},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 17, QStringLiteral("dd/mm/yyyy"), rpt::Align::Center},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_CHEQUE"), 18, QStringLiteral("#,0.00"), rpt::Align::Right},
        {QStringLiteral("D.F."), QStringLiteral("CHEQUE_FORA"), 8, {}, rpt::Align::Center},
        {QStringLiteral("Liquído"), QStringLiteral("VALOR_LIQUIDO"), 18, QStringLiteral("#,0.00"), rpt::Align::Right},
    }, Fonte);
    return colunas;
}

// The right edge of a column by its value.
double FimColuna(const QString &expressao)
{
    double x = 0;
    for (const Coluna &c : Colunas()) {
        x += c.largura;
        if (c.expressao == expressao)
            return x;
    }
    return x;
}

} // namespace

TfrmReportCalculoBordero::TfrmReportCalculoBordero(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportCalculoBordero"));
}

// Ordering by CONTROLE sets the printed order of the documents. EMPRESA has no join condition: an
// empty table there leaves no rows at all, and a second row would list each document twice and so
// double the sums.
QString TfrmReportCalculoBordero::SqlCalculo()
{
    return QStringLiteral(
        "Select B.DATA_BORDERO, I.CONTROLE,I.NOM_CLIENTE,I.DOC_CLIENTE,I.NUM_BANCO,I.NUM_DOCUMENTO,I.NUM_CONTA,"
        "I.NUM_AGENCIA,I.NUM_BORDERO,I.DATA_VENCIMENTO,I.VALOR_CHEQUE,I.CHEQUE_FORA,I.VALOR_LIQUIDO,C.NOM_CLI, "
        "C.ENDERECO, C.NUMERO,C.COMPLEMENTO, C.BAIRRO, C.CIDADE, C.UF,C.TELEFONE1,E.RAZAO,C.CGCCPF "
        "from CALCBORDERO B, ITEM_CALCBORDERO I, CLIENTES C,EMPRESA E "
        "where B.NUM_BORDERO = :NUM_BORDERO and I.NUM_BORDERO = B.NUM_BORDERO and B.COD_CLIENTE = C.CODIGO "
        "order by I.CONTROLE");
}

rpt::ReportDef TfrmReportCalculoBordero::Layout()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("CalculoBordero");
    d.caption = QStringLiteral("Calculo de Bordero");
    d.page.margins(8, 10, 8, 10);
    const double w = d.page.printableWidth();

    rpt::Band &cab = d.addPageHeader(QStringLiteral("Cabecalho"), 36);
    cab.addText(QStringLiteral("BORDERO"), 0, 0, w, 7).bold().size(13).center();
    cab.addMemo(QStringLiteral("Bordero : [NUM_BORDERO]"), 0, 9, 60, 4.5).bold();
    cab.addMemo(QStringLiteral("Data : [DATA_BORDERO]"), 70, 9, 60, 4.5);
    cab.addMemo(QStringLiteral("Empresa : [NOM_CLI]"), 0, 14, 120, 4.5);
    cab.addMemo(QStringLiteral("Cnpj : [CGCCPF]"), 125, 14, w - 125, 4.5);
    // The separators are fixed text, so an address with an empty complement still prints its
    // slash, as in "Rua A - 10/ - Centro".
    cab.addField(QStringLiteral("'Endereço : ' + ENDERECO + ' - ' + NUMERO + '/' + COMPLEMENTO + ' - ' + BAIRRO + ' - ' "
                                "+ CIDADE + ' - ' + UF"),
                 0, 19, w, 4.5);
    cab.addMemo(QStringLiteral("Telefone : [TELEFONE1]"), 0, 24, 120, 4.5);
    Documentos::TitulosEmCaixas(d.pageHeader, QStringLiteral("Colunas"), Colunas(), 7.5, 5.5);

    rpt::Block &itens = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
    Documentos::LinhaEmCaixas(itens, QStringLiteral("Detalhe"), Colunas(), Fonte);

    rpt::Band &sum = d.addSummary(QStringLiteral("Sumario"), 34);
    // The two totals end where their columns end, in the size of the rows; the expenses stand
    // under the total of the documents.
    const QString real = QStringLiteral("R$ #,0.00");
    // One width serves all the amounts in the summary. It is measured from the mask and the font
    // size, since a total with its "R$" may need more room than the 18 of its column.
    const double wTotal = PadraoRelatorio::LarguraValor(real, Fonte, true);
    // The 0.6 keeps the amounts slightly inside the column edge. With the widths as listed the two
    // totals end at 167.4 and 193.4, so they stay apart as long as wTotal is no more than 26.
    const double fimValor = FimColuna(QStringLiteral("VALOR_CHEQUE")) - 0.6;
    const double fimLiquido = FimColuna(QStringLiteral("VALOR_LIQUIDO")) - 0.6;
    sum.addMemo(QStringLiteral("Documentos : [COUNT()]"), 0, 2, 50, 4.5).bold();
    sum.addText(QStringLiteral("Totais :"), fimValor - wTotal - 25, 2, 24, 4.5).bold().right();
    // The field starts wTotal before its right edge, so a wider amount grows to the left and its
    // last digit stays in line with the column.
    sum.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), fimValor - wTotal, 2.3, wTotal, 4.5, real).right().bold().size(Fonte);
    sum.addField(QStringLiteral("SUM(VALOR_LIQUIDO)"), fimLiquido - wTotal, 2.3, wTotal, 4.5, real).right().bold().size(Fonte);
    sum.addText(QStringLiteral("Despesas :"), fimValor - wTotal - 25, 7, 24, 4.5).bold().right();
    // Face minus net over all rows: documents of 1000 and 500 with net values of 960 and 470 give
    // 1500 - 1430 = 70.
    sum.addField(QStringLiteral("SUM(VALOR_CHEQUE) - SUM(VALOR_LIQUIDO)"), fimValor - wTotal, 7.3, wTotal, 4.5, real).right().size(Fonte);
    sum.addText(Documentos::LinhaRecibo, 0, 20, w, 4.5).center().size(9);
    sum.addField(QStringLiteral("NOM_CLI"), 0, 25, w, 4.5).center();
    return d;
}

void TfrmReportCalculoBordero::GeraRelatorio(const QString &NumCalculo)
{
    // The layout is replaced even when the call then stops at an invalid number or an empty
    // result, so QuickRep1 never keeps the sheet of an earlier calculation.
    QuickRep1 = rpt::Report(Layout());
    const QVariant numero = Documentos::NumeroInteiro(NumCalculo);
    if (!numero.isValid())
        return;
    if (AbreRelatorio(SqlCalculo(), {{QStringLiteral("NUM_BORDERO"), numero}}) == 0)
        return;
    Visualiza(QuickRep1);
}

/*
 * Prints the approval preview of a stored financing contract, either as a plain list of
 * instalments or as an amortisation schedule. The two public entry points differ only in the
 * layout they pass to Gera, which checks the number, opens SqlPrevia() and shows the preview.
 * Layout() draws the common sheet, and only the report name, the columns and the font size vary.
 * The contract and client data are repeated on every instalment row, which lets the header and the
 * summary read them as plain fields.
 */
#include "reports/untReportFinanciamentoPrevia.h"

#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReport.h"

#include <QApplication>

TfrmReportFinanciamentoPrevia *frmReportFinanciamentoPrevia = nullptr;

namespace {

using Documentos::Coluna;

const QString Dinheiro = QStringLiteral("#,0.00");
const QString Data = QStringLiteral("dd/mm/yyyy");
const double Fonte = 8;
const double FonteParcelas = 7;

const QList<Coluna> &ColunasLista()
{
    // The "Juros" column is an expression worked out for each row: a VALOR_CHEQUE of 100 and a
    // VALOR_LIQUIDO of 110 print 10. The first column, the instalment number, has no heading.
    static const QList<Coluna> colunas = Documentos::Ajusta({
        {QString(), QStringLiteral("ITEM_BORDERO"), 12, {}, rpt::Align::Right},
        {QStringLiteral("Documento"), QStringLiteral("NUM_DOCUMENTO"), 44, {}, rpt::Align::Left, true},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 28, Data, rpt::Align::Center},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_CHEQUE"), 32, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Juros"), QStringLiteral("VALOR_LIQUIDO - VALOR_CHEQUE"), 32, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Líquido"), QStringLiteral("VALOR_LIQUIDO"), 32, Dinheiro, rpt::Align::Right},
    }, Fonte);
    return colunas;
}

// The balances, interest and amortisation are not calculated here. They are stored fields of
// ITEM_BORDERO, which reach the report through I.* in SqlPrevia().
const QList<Coluna> &ColunasParcelas()
{
    // Six amounts side by side: in the smaller size of the schedule, each as wide as its widest value.
    static const QList<Coluna> colunas = Documentos::Ajusta({
        {QStringLiteral("Parcela"), QStringLiteral("ITEM_BORDERO"), 11, {}, rpt::Align::Right},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 16, Data, rpt::Align::Center},
        {QStringLiteral("Saldo Inicial"), QStringLiteral("SALDO_INICIAL"), 24, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Juros"), QStringLiteral("JUROS"), 20, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Saldo Atualizado"), QStringLiteral("SALDO_ATUALIZADO"), 26, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Amortização"), QStringLiteral("AMORTIZACAO"), 24, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Prestação"), QStringLiteral("VALOR_LIQUIDO"), 22, Dinheiro, rpt::Align::Right},
        {QStringLiteral("Saldo Devedor"), QStringLiteral("SALDO_DEVEDOR"), 26, Dinheiro, rpt::Align::Right},
    }, FonteParcelas);
    return colunas;
}

rpt::ReportDef Layout(const QString &nome, const QList<Coluna> &colunas, double fonte)
{
    rpt::ReportDef d;
    d.name = nome;
    d.caption = QStringLiteral("Prévia do Financiamento");
    d.page.margins(10, 10, 10, 10);
    const double w = d.page.printableWidth();

    rpt::Band &cab = d.addPageHeader(QStringLiteral("Cabecalho"), 44);
    // RAZAO and the client fields of the header come from the query's rows, so the sheet needs at
    // least one row; Gera stops before the preview when there is none.
    cab.addField(QStringLiteral("RAZAO"), 0, 0, w - 45, 6).bold().size(12).center();
    cab.addMemo(QStringLiteral("Data : [DATA_BORDERO]"), w - 45, 0, 45, 5).right();
    cab.addText(QStringLiteral("ATENÇÃO: BORDERO PRÉVIO, DEPENDE DE APROVAÇÃO PELA DIRETORIA"), 0, 8, w, 5).bold().center();
    cab.addMemo(QStringLiteral("Bordero : [NUM_BORDERO]"), 0, 15, 60, 4.5).bold();
    cab.addMemo(QStringLiteral("Atendente : [NOME]"), 65, 15, 70, 4.5);
    cab.addMemo(QStringLiteral("cnpj : [CGCCPF]"), 135, 15, w - 135, 4.5);
    cab.addMemo(QStringLiteral("Empresa : [NOM_CLI]"), 0, 20, 130, 4.5);
    // An expression replaces the usual memo so that the rate can be formatted with three decimals.
    cab.addField(QStringLiteral("'Taxa : ' + FORMATFLOAT('#,0.000', TAXA)"), 135, 20, w - 135, 4.5).bold();
    cab.addMemo(QStringLiteral("Endereço : [ENDERECO] [NUMERO] [COMPLEMENTO]"), 0, 25, 130, 4.5);
    cab.addMemo(QStringLiteral("Bairro : [BAIRRO]"), 135, 25, w - 135, 4.5);
    cab.addMemo(QStringLiteral("Cidade : [CIDADE]"), 0, 30, 90, 4.5);
    cab.addMemo(QStringLiteral("UF : [UF]"), 95, 30, 30, 4.5);
    cab.addMemo(QStringLiteral("Telefone : [TELEFONE1]"), 135, 30, w - 135, 4.5);
    // The font size must be the one the columns were adjusted for: Fonte for the list and
    // FonteParcelas for the schedule. LayoutLista and LayoutParcelas pass the matching pairs.
    Documentos::TitulosEmCaixas(d.pageHeader, QStringLiteral("Colunas"), colunas, fonte, 5.5);

    rpt::Block &itens = d.addBlock(QStringLiteral("Parcelas"), QStringLiteral("ClienteRelatorio"));
    Documentos::LinhaEmCaixas(itens, QStringLiteral("Detalhe"), colunas, fonte);

    rpt::Band &sum = d.addSummary(QStringLiteral("Sumario"), 36);
    // The width is measured for the money mask and used for every amount in this band. The first
    // total starts at 86 and the second at 88 + wTotal, which leaves a gap of 2 between them at
    // whatever width is measured.
    const double wTotal = PadraoRelatorio::LarguraValor(Dinheiro, 10, true);
    sum.addText(QStringLiteral("Totais :"), 60, 2, 24, 4.5).bold().right();
    // Both totals are fields of the contract, not sums of the instalments listed; only the
    // document count below is taken from the rows.
    sum.addField(QStringLiteral("PAGO_BORDERO"), 86, 2, wTotal, 4.5, Dinheiro).bold().right();
    sum.addField(QStringLiteral("TOTAL_BORDERO"), 88 + wTotal, 2, wTotal, 4.5, Dinheiro).bold().right();
    sum.addMemo(QStringLiteral("Documentos : [COUNT()]"), 0, 8, 60, 4.5).bold();
    sum.addText(QStringLiteral("Despesas :"), 60, 8, 24, 4.5).bold().right();
    // The expenses are the total less the amount paid out: 1100 - 1000 prints 100.
    sum.addField(QStringLiteral("TOTAL_BORDERO - PAGO_BORDERO"), 86, 8, wTotal, 4.5, Dinheiro).right();
    sum.addText(Documentos::LinhaRecibo, 0, 24, w, 4.5).center().size(9);
    sum.addField(QStringLiteral("NOM_CLI"), 0, 29, w, 4.5).center();
    return d;
}

} // namespace

TfrmReportFinanciamentoPrevia::TfrmReportFinanciamentoPrevia(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportFinanciamentoPrevia"));
}

QString TfrmReportFinanciamentoPrevia::SqlPrevia()
{
    // I.* supplies the instalment columns and also NUM_BORDERO, which is not selected from B. TAXA
    // is the rate registered for the client, reached through C.COD_TAXA, and not a value read from
    // the contract. EMPRESA is not joined to anything, so it must hold one row: none would empty
    // the result and two would print each instalment twice. The order by ITEM_BORDERO keeps the
    // balances of the schedule in sequence.
    return QStringLiteral(
        "Select B.DATA_BORDERO, B.TOTAL_BORDERO, B.PAGO_BORDERO, I.*, T.VALOR AS TAXA, C.NOM_CLI, C.ENDERECO, "
        "C.NUMERO, C.COMPLEMENTO, C.BAIRRO, C.CIDADE, C.UF, C.TELEFONE1, U.NOME, E.RAZAO, C.CGCCPF "
        "from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E, TAXAS T "
        "where B.NUM_BORDERO = :NUM_BORDERO and I.NUM_BORDERO = B.NUM_BORDERO and B.COD_CLIENTE = C.CODIGO "
        "and B.COD_ATENDENTE = U.CODIGO and C.COD_TAXA = T.CODIGO order by I.ITEM_BORDERO");
}

rpt::ReportDef TfrmReportFinanciamentoPrevia::LayoutLista()
{
    return Layout(QStringLiteral("FinanciamentoPrevia"), ColunasLista(), Fonte);
}

rpt::ReportDef TfrmReportFinanciamentoPrevia::LayoutParcelas()
{
    return Layout(QStringLiteral("FinanciamentoPreviaSac"), ColunasParcelas(), FonteParcelas);
}

void TfrmReportFinanciamentoPrevia::Gera(const QString &NumBordero, const rpt::ReportDef &layout)
{
    // The report is replaced before the checks, so after a call that shows nothing QuickRep1 holds
    // an empty layout of the requested kind and not the previous contract.
    QuickRep1 = rpt::Report(layout);
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    // A text that does not give a valid number ends the call before the database is queried.
    if (!numero.isValid())
        return;
    if (AbreRelatorio(SqlPrevia(), {{QStringLiteral("NUM_BORDERO"), numero}}) == 0)
        return;
    // The beep comes only when there are rows to show, just before the preview opens.
    QApplication::beep();
    Visualiza(QuickRep1);
}

void TfrmReportFinanciamentoPrevia::GeraRelatorio(QString NumBordero)
{
    Gera(NumBordero, LayoutLista());
}

void TfrmReportFinanciamentoPrevia::GeraRelatorioParcelas(QString NumBordero)
{
    Gera(NumBordero, LayoutParcelas());
}

/*
 * Builds and previews the instalment sheet of one stored bordero: a title block, a boxed line for
 * each accepted instalment and a closing block. GeraRelatorio runs SqlParcelas into the inherited
 * ClienteRelatorio, fills the named labels that Layout leaves empty and hands QuickRep1 to the
 * preview. The detail boxes read ClienteRelatorio by field name, so the query and the column list
 * have to change together. The title and closing blocks come from TfrmReportBorderoDefinitivo, so
 * a change made there shows here too.
 */
#include "reports/untReportBorderoParcelamento.h"

#include "kernel/Currency.h"
#include "kernel/Locale.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReportBorderoDefinitivo.h"

#include <QWidget>

TfrmReportBorderoParcelamento *frmReportBorderoParcelamento = nullptr;

namespace {

using Documentos::Coluna;

const QString MascaraTotal = QStringLiteral("##,###,##0.00");

// Headings and detail boxes are both laid out from this one list, which keeps them aligned. The
// widths add up to 10 + 32 + 22 + 40 + 40 + 46 = 190, an A4 portrait width of 210 less two margins
// of 10, so widening one column means narrowing another.
const QList<Coluna> &Colunas()
{
    static const QList<Coluna> colunas = {
        {QString(), QStringLiteral("ITEM_BORDERO"), 10, {}, rpt::Align::Right},
        {QStringLiteral("Data Lançamento"), QStringLiteral("DATA_LANCAMENTO"), 32, QStringLiteral("dd/mm/yyyy"), rpt::Align::Center},
        {QStringLiteral("Parcela"), QStringLiteral("PARCELA"), 22, {}, rpt::Align::Right},
        {QStringLiteral("Valor Parcela"), QStringLiteral("VALOR_CHEQUE"), 40, QStringLiteral(",0.00"), rpt::Align::Right},
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 40, QStringLiteral("dd/mm/yyyy"), rpt::Align::Center},
        {QStringLiteral("Valor Líquido Parc."), QStringLiteral("VALOR_LIQUIDO"), 46, QStringLiteral(",0.00"), rpt::Align::Right},
    };
    return colunas;
}

} // namespace

TfrmReportBorderoParcelamento::TfrmReportBorderoParcelamento(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportBorderoParcelamento"));
}

// The columns of B repeat on every row, so the totals can be read from row 0. The joins are inner
// ones: without a matching client, attendant or EMPRESA row the result is empty and no sheet
// appears.
QString TfrmReportBorderoParcelamento::SqlParcelas()
{
    return QStringLiteral(
        "Select B.NUM_BORDERO, B.DATA_BORDERO, B.TOTAL_BORDERO, B.PAGO_BORDERO, I.ITEM_BORDERO, "
        "I.NOM_CLIENTE, I.DOC_CLIENTE, I.TEL_CLIENTE, I.NUM_BANCO, B.TAXA_ABERTURA, I.NUM_DOCUMENTO, "
        "I.NUM_CONTA, I.NUM_AGENCIA, B.TOTAL_IOF, I.DATA_VENCIMENTO, I.VALOR_CHEQUE, I.CHEQUE_FORA, "
        "I.BAIXADO, I.VALOR_LIQUIDO, C.NOM_CLI, C.ENDERECO, C.NUMERO, C.CGCCPF, C.COMPLEMENTO, C.BAIRRO, "
        "C.CIDADE, C.UF, C.TELEFONE1, C.CEP, U.NOME, E.RAZAO, E.CNPJ, E.ANFAC, E.CIDADE AS CIDEMP, "
        "C.CONTRATO, C.DATA_CAD, I.FATOR, I.PARCELA, I.DATA_LANCAMENTO "
        "from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E "
        "where B.NUM_BORDERO = :NUM_BORDERO and I.NUM_BORDERO = B.NUM_BORDERO "
        "and B.COD_CLIENTE = C.CODIGO and B.COD_ATENDENTE = U.CODIGO and I.BAIXADO = 'N' "
        "order by I.ITEM_BORDERO");
}

rpt::ReportDef TfrmReportBorderoParcelamento::Layout()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("BorderoParcelamento");
    d.caption = QStringLiteral("Bordero de Parcelamento");
    d.page.margins(10, 10, 10, 10);
    const double w = d.page.printableWidth();
    TfrmReportBorderoDefinitivo::CabecalhoTermo(d);

    rpt::Block &itens = d.addBlock(QStringLiteral("Parcelas"), QStringLiteral("ClienteRelatorio"));
    Documentos::TitulosEmCaixas(itens.header, QStringLiteral("Titulos"), Colunas(), 8);
    Documentos::LinhaEmCaixas(itens, QStringLiteral("Detalhe"), Colunas(), 8);
    // These three labels get their text by name in GeraRelatorio, so a renamed label must be
    // renamed there as well.
    rpt::Band &rod = itens.addFooter(QStringLiteral("Rodape"), 12);
    rod.addText(QString(), 0, 1.5, 90, 4.5).named(QStringLiteral("qrlblAceitos")).bold();
    rod.addText(QString(), w - 90, 1.5, 90, 4.5).named(QStringLiteral("qrlblTotalBruto")).bold().right();
    rod.addText(QString(), w - 90, 6.5, 90, 4.5).named(QStringLiteral("qrlblTotalLiquido")).bold().right();

    TfrmReportBorderoDefinitivo::FechamentoTermo(d, false);
    return d;
}

void TfrmReportBorderoParcelamento::GeraRelatorio(QString NumBordero)
{
    // Rebuilding before the checks means that a call which ends early leaves an unfilled layout
    // here, not the previous bordero's sheet.
    QuickRep1 = rpt::Report(Layout());
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    if (!numero.isValid())
        return;
    if (AbreRelatorio(SqlParcelas(), {{QStringLiteral("NUM_BORDERO"), numero}}) == 0)
        return;
    auto dinheiro = [this](const char *campo) {
        return Currency::fromDouble(ClienteRelatorio.value(0, QLatin1String(campo)).toDouble()).toDouble();
    };
    QuickRep1.setText(QStringLiteral("qrlblCliente"), ClienteRelatorio.value(0, QStringLiteral("NOM_CLI")).toString());
    // The row count is the number of accepted documents only because SqlParcelas filters on
    // BAIXADO = 'N'.
    QuickRep1.setText(QStringLiteral("qrlblAceitos"),
                      QStringLiteral("Documentos aceitos : ") + QString::number(ClienteRelatorio.rowCount()));
    QuickRep1.setText(QStringLiteral("qrlblTotalBruto"),
                      QStringLiteral("Total Bruto : ") + Locale::FormatFloat(MascaraTotal, dinheiro("TOTAL_BORDERO")));
    QuickRep1.setText(QStringLiteral("qrlblTotalLiquido"),
                      QStringLiteral("Total Líquido : ") + Locale::FormatFloat(MascaraTotal, dinheiro("PAGO_BORDERO")));
    Visualiza(QuickRep1);
}

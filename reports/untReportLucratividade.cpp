/*
 * Computes the profit of a period as eleven columns and prints it in landscape. The constructor
 * lays the page out once from Colunas() and Titulos, which it pairs by position. Each run of
 * GeraRelatorio has CalculaLinhas put one total query per amount together through Soma and stores
 * the result in ClienteRelatorio, the name the detail block is bound to. The order of the columns
 * is therefore shared by the titles, the field names and the values of each row.
 */
#include "reports/untReportLucratividade.h"

#include "core/untDados.h"
#include "kernel/Currency.h"
#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace LayoutsGerenciais;

TfrmReportLucratividade *frmReportLucratividade = nullptr;

namespace {

// Titulos[i] heads the field Colunas()[i], so both lists hold eleven entries in the same order. A
// column added to one has to be added to the other at the same place.
const QStringList Titulos{QStringLiteral("Tipo"),        QStringLiteral("Factoring"),          QStringLiteral("Desp. Bancárias"),
                          QStringLiteral("Tx. Abertura Créd."), QStringLiteral("Outras Despesas"), QStringLiteral("IOF"),
                          QStringLiteral("CPMF"),        QStringLiteral("Ad Valorem"),         QStringLiteral("ISS"),
                          QStringLiteral("Porc. Banco"), QStringLiteral("Lucro Total")};

// One total over the borderos of the period and kind (aliases B, I, C, P, as `tabelas` adds them);
// a total that finds nothing is 0. Amounts are kept as currency values (four decimals).
Currency Soma(const QString &expressao, const QString &tabelas, const QString &condicoes, const QVariantMap &params)
{
    // The three fragments are pasted into the statement as text, so they come from literals in
    // this file, while dates, kind and account travel as parameters. An entry in tabelas starts
    // with a comma and one in condicoes with " and ", because they continue a from list and a
    // where clause that are already open.
    const QString sql = QStringLiteral("Select ") + expressao + QStringLiteral(" AS TOTAL from BORDERO B") + tabelas
                        + QStringLiteral(" where B.DATA_BORDERO between :pDataIni and :pDataFim and B.TIPO = :pTipo") + condicoes;
    const rpt::DataSet ds = rpt::DataSet::fromQuery(Dados->Conexao, sql, params);
    // A SUM without GROUP BY still returns one row when nothing matches, and that row holds NULL.
    // The usual "nothing found" case thus gets its 0 from the conversion and not from isEmpty().
    return Currency::fromDouble(ds.isEmpty() ? 0.0L : ds.value(0, 0).toDouble());
}

// ComItens and JuntaItens belong together: with the table but not the condition, each bordero
// would be paired with the items of all the others and the sums would multiply.
const QString ComItens = QStringLiteral(", ITEM_BORDERO I");
const QString JuntaItens = QStringLiteral(" and B.NUM_BORDERO = I.NUM_BORDERO");

} // namespace

const QStringList &TfrmReportLucratividade::Colunas()
{
    static const QStringList c{QStringLiteral("TIPO"),          QStringLiteral("FACTORING"), QStringLiteral("DESP_BANCARIA"),
                               QStringLiteral("TAXA_ABERTURA"), QStringLiteral("OUTRA_DESPESA"), QStringLiteral("IOF"),
                               QStringLiteral("CPMF"),          QStringLiteral("ADVALOREM"), QStringLiteral("ISS"),
                               QStringLiteral("PORC_BANCO"),    QStringLiteral("LUCRO_TOTAL")};
    return c;
}

TfrmReportLucratividade::TfrmReportLucratividade(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportLucratividade"));
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("RelatorioLucratividade");
    d.caption = QStringLiteral("Relatório de Lucratividade");
    d.page.orientation = rpt::Orientation::Landscape;
    d.page.margins(10, 10, 8, 8);
    const double w = d.page.printableWidth();
    rpt::Band &h = d.addPageHeader(QStringLiteral("Cabecalho"), 12);
    h.addText(QStringLiteral("Relatório de Lucratividade"), 45, 1, w - 90, 6).bold().center().size(12);
    h.addMemo(QStringLiteral("Data : [DATE]"), w - 45, 0, 45, 4.5).right().size(9);
    h.addMemo(QStringLiteral("Hora : [TIME]"), w - 45, 4.5, 45, 4.5).right().size(9);
    // Ten amounts side by side, each as wide as its widest value: in a small size, so that they
    // fit the page with the type and a space between them.
    const double fonte = 6.5;
    // The type column is measured on the longer of the two row names, in bold.
    const double wTipo = PadraoRelatorio::LarguraTexto(QStringLiteral("FINANCIAMENTO"), fonte, true);
    const double wValor = PadraoRelatorio::LarguraValor(Mascara, fonte);
    // Ten gaps and ten amounts fill what the type column leaves, so the last amount ends at the
    // right margin. With w 270, wTipo 20 and wValor 20 the gap is (270 - 20 - 200) / 10 = 5, and
    // column 10 runs from 20 + 5 + 9 * 25 = 250 to 270. Wider values or a larger font can make the
    // gap negative, and the columns would then overlap.
    const double espaco = (w - wTipo - 10 * wValor) / 10;
    QList<PadraoRelatorio::Coluna> colunas;
    for (int i = 0; i < Colunas().size(); ++i) {
        const bool tipo = i == 0;
        colunas << PadraoRelatorio::Coluna{Titulos[i], Colunas()[i], tipo ? 0 : wTipo + espaco + (i - 1) * (wValor + espaco),
                                           tipo ? wTipo : wValor, tipo ? QString() : Mascara,
                                           tipo ? rpt::Align::Left : rpt::Align::Right};
    }
    // Their titles break into two lines.
    rpt::Band &titulos = PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), colunas, 9.5);
    for (rpt::Element &e : titulos.elements)
        if (e.type == rpt::ElementType::Text) {
            e.font.size = 8;
            e.wordWrap = true;
            e.height = 8.5;
        }
    rpt::Band &linha = PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Linhas"), QStringLiteral("ClienteRelatorio")),
                                                       QStringLiteral("Detalhe"), colunas);
    for (rpt::Element &e : linha.elements)
        e.font.size = fonte;
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 7);
    s.addLine(0, 0.5, w, 0);
    s.addText(QStringLiteral("Total :"), 0, 1.5, 32, 4.5).bold();
    // The grand total adds both rows. It uses the detail's font size because wValor was measured
    // for that size.
    Total(s, QStringLiteral("SUM(LUCRO_TOTAL)"), colunas.last().x, 1.7, wValor).bold().size(fonte);
}

rpt::DataSet TfrmReportLucratividade::CalculaLinhas(const QString &DataIni, const QString &DataFim)
{
    // The typed texts are turned into dates before they are bound. Both end days count, since
    // SQL's between includes its limits.
    QVariantMap p{{QStringLiteral("pDataIni"), RelatorioConsulta::DataDoTexto(DataIni)},
                  {QStringLiteral("pDataFim"), RelatorioConsulta::DataDoTexto(DataFim)}};
    rpt::DataSet linhas(Colunas());
    // Builds a row as type, amounts, sum. It expects exactly nine amounts in the order FACTORING
    // to PORC_BANCO, which makes 1 + 9 + 1 = 11 values; one too few or too many would shift
    // LUCRO_TOTAL out of its column.
    auto linha = [&](const QString &tipo, const QList<Currency> &valores) {
        QVariantList v{tipo};
        Currency lucro;
        for (const Currency &c : valores) {
            v << c.toDouble();
            lucro += c;
        }
        v << lucro.toDouble();
        linhas.addRow(v);
    };

    // The map is shared by the totals below and insert overwrites the key, so the factoring totals
    // have to run before pTipo is changed to 'F'.
    p.insert(QStringLiteral("pTipo"), QStringLiteral("B"));
    // Each settled item counts once per account it was credited to: the movements are matched to
    // the item itself, not to its bordero (whose other movements would count it again).
    Currency porcBanco;
    // An item of 1000 credited to accounts with percentages 2 and 3 adds 20 + 30 = 50. Two
    // movements on the same account add its share once, because exists only asks whether there is
    // one. pConta goes into a copy of the map, as the other totals have no such placeholder.
    const rpt::DataSet contas = rpt::DataSet::fromQuery(Dados->Conexao, QStringLiteral("Select NUM_CON from CONTAS order by NUM_CON"));
    for (int r = 0; r < contas.rowCount(); ++r) {
        QVariantMap pc = p;
        pc.insert(QStringLiteral("pConta"), contas.value(r, 0));
        porcBanco += Soma(QStringLiteral("SUM(I.VALOR_CHEQUE * (C.PORCENTAGEM / 100))"), ComItens + QStringLiteral(", CONTAS C"),
                          JuntaItens + QStringLiteral(" and I.BAIXADO = 'S' and C.NUM_CON = :pConta and exists (select 1 from "
                                                      "MOVIMENTO M where M.CONTROLE = I.CONTROLE and M.NUM_CONTA = C.NUM_CON)"),
                          pc);
    }
    // A cheque of 3060 at a rate of 1 over 30 days gives 3060 * (1 / 100 / 30.6) * 30 = 30. The
    // ISS total multiplies this same expression, so a change here moves both columns; at an ISS of
    // 5 the example yields 1.50.
    const QString adValorem = QStringLiteral("(I.VALOR_CHEQUE * ((C.AD_VALOREM / 100 / 30.6)) * (I.DIAS))");
    // Expenses and fees stored on the bordero are summed without the items: joined to three items,
    // an expense of 10 would count as 30. PARAMETROS is joined without a condition, which holds as
    // long as it has a single row.
    linha(QStringLiteral("FACTORING"),
          {Soma(QStringLiteral("SUM(I.VALOR_CHEQUE - I.VALOR_LIQUIDO)"), ComItens, JuntaItens, p),
           Soma(QStringLiteral("SUM(B.DESPESA_BANCARIA)"), {}, {}, p), Soma(QStringLiteral("SUM(B.TAXA_ABERTURA)"), {}, {}, p),
           Soma(QStringLiteral("SUM(B.OUTRA_DESPESA)"), {}, {}, p),
           Soma(QStringLiteral("SUM(((P.IOF_COBRAR / 365.6) * (I.DATA_VENCIMENTO - B.DATA_BORDERO) * I.VALOR_LIQUIDO) / 100)"),
                ComItens + QStringLiteral(", PARAMETROS P"), JuntaItens + QStringLiteral(" and B.IOF_BORDERO = '1'"), p),
           Soma(QStringLiteral("SUM((I.VALOR_CHEQUE * (P.CPMF_COBRAR / 100)))"), ComItens + QStringLiteral(", PARAMETROS P"),
                JuntaItens + QStringLiteral(" and B.CPMF_BORDERO = '1'"), p),
           Soma(QStringLiteral("SUM") + QStringLiteral("(") + adValorem + QStringLiteral(")"), ComItens + QStringLiteral(", CLIENTES C"),
                JuntaItens + QStringLiteral(" and B.COD_CLIENTE = C.CODIGO and B.ADVALOREM_BORDERO = '1'"), p),
           // ISS is charged on the ad valorem amount, at the client's ad valorem rate.
           Soma(QStringLiteral("SUM(") + adValorem + QStringLiteral(" * (P.ISS_COBRAR / 100))"),
                ComItens + QStringLiteral(", CLIENTES C, PARAMETROS P"),
                JuntaItens + QStringLiteral(" and B.COD_CLIENTE = C.CODIGO and B.ADVALOREM_BORDERO = '1' and B.ISS_BORDERO = '1'"), p),
           porcBanco});

    p.insert(QStringLiteral("pTipo"), QStringLiteral("F"));
    // Here the gain is net minus cheque, the reverse of factoring: 1100 against 1000 gives 100.
    // The empty Currency values hold the places of the columns that financing does not fill.
    linha(QStringLiteral("FINANCIAMENTO"),
          {Soma(QStringLiteral("SUM(I.VALOR_LIQUIDO - I.VALOR_CHEQUE)"), ComItens, JuntaItens, p),
           Soma(QStringLiteral("SUM(B.DESPESA_BANCARIA)"), {}, {}, p), Currency(), Soma(QStringLiteral("SUM(B.OUTRA_DESPESA)"), {}, {}, p),
           Currency(), Currency(), Currency(), Currency(), Currency()});
    return linhas;
}

// CalculaLinhas returns both rows even for a period without borderos, so there is no empty check
// and such a period is shown with zeros.
void TfrmReportLucratividade::GeraRelatorio(const QString &DataIni, const QString &DataFim)
{
    ClienteRelatorio = CalculaLinhas(DataIni, DataFim);
    // No single query stands behind these rows, so sqlqrRelatorio is emptied instead of keeping
    // earlier content.
    sqlqrRelatorio.clear();
    Visualiza(QuickRep1);
}

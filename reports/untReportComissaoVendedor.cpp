/*
 * Lists the commission entries of a period, grouped by salesperson, and ends with the paid and the
 * open commission. The constructor builds the layout once, with LayoutComissoes supplying the part
 * that does not depend on the extra columns. GeraRelatorio then turns its arguments into query
 * conditions and fills ClienteRelatorio. SomaComissoes splits the item values into four sums by
 * type and payment, and SomasComissao applies a rate to each type to get the two amounts for the
 * summary labels.
 */
#include "reports/untReportComissaoVendedor.h"

#include "kernel/Locale.h"
#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace LayoutsGerenciais;
using PadraoRelatorio::Coluna;

TfrmReportComissaoVendedor *frmReportComissaoVendedor = nullptr;

namespace {

// The rate is a percentage and not a fraction: a base of 1000 at 2.5 gives 25. The product is
// worked out in long double and narrowed only at the end.
double comissao(Currency base, double percentual) { return double(base.toLongDouble() * percentual / 100.0L); }

QString reais(double v) { return QStringLiteral("R$ ") + Locale::FormatFloat(QStringLiteral("###,##0.00"), v); }

} // namespace

// Each type has its own rate, so the sums are multiplied separately and then added. With 1000 in
// PagoComissao at 2 and 500 in PagoManutencao at 1, the result is 20 + 5 = 25.
double SomasComissao::ComissoesPagas(double taxa1, double taxa2) const
{
    return comissao(PagoComissao, taxa1) + comissao(PagoManutencao, taxa2);
}

double SomasComissao::ComissoesAbertas(double taxa1, double taxa2) const
{
    return comissao(AbertoComissao, taxa1) + comissao(AbertoManutencao, taxa2);
}

// Adds up the item values, not commissions; the rates are applied later. No rows give four sums at
// their initial values.
SomasComissao SomaComissoes(const rpt::DataSet &linhas)
{
    SomasComissao s;
    for (int r = 0; r < linhas.rowCount(); ++r) {
        const Currency v = Currency::fromDouble(linhas.value(r, QStringLiteral("VALOR_CHEQUE")).toDouble());
        // Only "C", after trimming, counts as the first type; every other value, an empty one
        // included, falls into the Manutencao sums. PAGO works the same way: only "S" is paid.
        const bool tipoC = linhas.value(r, QStringLiteral("TIPO_COM")).toString().trimmed() == QLatin1String("C");
        const bool pago = linhas.value(r, QStringLiteral("PAGO")).toString().trimmed() == QLatin1String("S");
        // The inner choice picks the sum that receives the value. A row of type C with PAGO "S"
        // and 200 adds 200 to PagoComissao, while a row of another type with an empty PAGO adds to
        // AbertoManutencao.
        if (pago)
            (tipoC ? s.PagoComissao : s.PagoManutencao) += v;
        else
            (tipoC ? s.AbertoComissao : s.AbertoManutencao) += v;
    }
    return s;
}

// The caller passes only the columns that follow the first three. Those three end at 52 + 40 = 92,
// so the positions in `outras` have to start beyond that.
void LayoutComissoes(rpt::ReportDef &d, const QString &titulo, const QList<Coluna> &outras, const QString &nomeTitulos)
{
    const double w = d.page.printableWidth();
    rpt::Band &t = PadraoRelatorio::CabecalhoPadrao(d, QStringLiteral("RAZAO"), false);
    t.height = 20;
    // The standard header supplies this label, and it is used without a null check, so
    // CabecalhoPadrao must go on creating it under this name. Moving it down to 13 makes room for
    // the title, which takes 6.5 to 12.5.
    t.element(QStringLiteral("qrlblTituloPeriodo"))->y = 13;
    t.addText(titulo, 0, 6.5, w - 45, 6).bold().center().size(13);

    QList<Coluna> colunas{
        {QStringLiteral("Nr."), QStringLiteral("NUM_BORDERO"), 0, 20, {}, rpt::Align::Right},
        {QStringLiteral("Data"), QStringLiteral("DATA_DOC"), 26, 24},
        {QStringLiteral("Valor Cheque"), QStringLiteral("VALOR_CHEQUE"), 52, 40, MascaraReal, rpt::Align::Right}};
    colunas += outras;
    rpt::Block &b = d.addBlock(QStringLiteral("Comissoes"), QStringLiteral("ClienteRelatorio"));
    rpt::Group &g = b.addGroup(QStringLiteral("Vendedor"), QStringLiteral("NOM_VEN"));
    rpt::Band &gh = g.addHeader(QStringLiteral("Cabecalho"), 7);
    gh.addText(QStringLiteral("Vendedor :"), 0, 1.5, 22, 5).bold();
    gh.addField(QStringLiteral("NOM_VEN"), 22, 1.5, 120, 5).bold();
    PadraoRelatorio::TitulosColunas(g.header, nomeTitulos, colunas);
    PadraoRelatorio::DetalheColunas(b, QStringLiteral("Detalhes"), colunas);
    rpt::Band &gf = g.addFooter(QStringLiteral("Rodape"), 7);
    gf.addLine(52, 0.5, 40, 0);
    gf.addText(QStringLiteral("Total :"), 0, 1.5, 14, 4.5).bold();
    gf.addMemo(QStringLiteral("[COUNT()] Movimentos"), 14, 1.5, 36, 4.5).bold();
    // Position 52 and width 40 repeat those of the Valor Cheque column, so the total stands under
    // its amounts; change them together.
    Total(gf, QStringLiteral("SUM(VALOR_CHEQUE)"), 52, 1.5, 40, MascaraReal);
}

TfrmReportComissaoVendedor::TfrmReportComissaoVendedor(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportComissaoVendedor"));
    // The definition is edited in place and only here. GeraRelatorio does not rebuild it, so the
    // label texts stay in QuickRep1 until a later call with rows overwrites them.
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("ComissaoVendedor");
    d.caption = QStringLiteral("RELATÓRIO DE COMISSÕES");
    LayoutComissoes(d, QStringLiteral("RELATÓRIO DE COMISSÕES"),
                    {{QStringLiteral("Tipo"), QStringLiteral("TIPO_COM"), 100, 14},
                     {QStringLiteral("Data Pagamento"), QStringLiteral("DATA_PAG"), 118, 30}},
                    QStringLiteral("ChildBand1"));
    const double w = d.page.printableWidth();
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 14);
    s.addLine(0, 0.5, w, 0);
    // Each amount as wide as its widest value, "R$ 99.999.999.999.999,00".
    s.addText(QStringLiteral("Resumo"), 0, 1.5, 28, 4.5).bold();
    s.addText(QStringLiteral("Movimentos"), 28, 1.5, 22, 4.5).bold().right();
    s.addText(QStringLiteral("Valor total"), 52, 1.5, 40, 4.5).bold().right();
    s.addText(QStringLiteral("Total de Comissões pagas"), 94, 1.5, 48, 4.5).bold().right();
    s.addText(QStringLiteral("Total de Comissões aberta"), 144, 1.5, w - 144, 4.5).bold().right();
    s.addText(QStringLiteral("Total de comissões :"), 0, 7, 30, 4.5).size(9);
    s.addField(QStringLiteral("COUNT()"), 30, 7, 20, 4.5).right();
    Total(s, QStringLiteral("SUM(VALOR_CHEQUE)"), 52, 7, 40, MascaraReal);
    // These two amounts are worked out in code, so the labels start empty and are filled by name
    // in GeraRelatorio, unlike the count and the sum beside them.
    s.addText(QString(), 94, 7, 48, 4.5).right().bold().named(QStringLiteral("qrlblComissaoPaga"));
    s.addText(QString(), 144, 7, w - 144, 4.5).right().bold().named(QStringLiteral("qrlblComissaoAberta"));
}

void TfrmReportComissaoVendedor::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &CodVendedor,
                                               const QString &Pagas)
{
    // Pagas is matched exactly against "SIM" and "NÃO"; any other text adds no condition and lists
    // both kinds. The unpaid case tests for NULL as well because in SQL a NULL PAGO does not
    // satisfy <> 'S', and its parentheses keep the OR from reaching the conditions around it.
    RelatorioConsulta::FiltroRelatorio f;
    f.Periodo(QStringLiteral("C.DATA_DOC"), DataIni, DataFim);
    f.Inteiro(QStringLiteral("V.COD_VEN"), QStringLiteral("Vendedor"), CodVendedor.trimmed());
    // an empty flag counts as not paid
    if (Pagas == QLatin1String("SIM"))
        f.Condicao(QStringLiteral("C.PAGO = 'S'"));
    else if (Pagas == QStringLiteral("NÃO"))
        f.Condicao(QStringLiteral("(C.PAGO IS NULL OR C.PAGO <> 'S')"));
    // The filter text is appended straight after the last join condition, so it has to bring its
    // own leading space and AND. An item is matched by bordero number and CONTROLE together.
    if (AbreRelatorio(QStringLiteral("select C.NUM_BORDERO, C.DATA_DOC, V.COMIS_VEN1, V.COMIS_VEN2, V.NOM_VEN, I.VALOR_CHEQUE, "
                                     "C.TIPO_COM, C.DATA_PAG, C.PAGO, E.RAZAO "
                                     "from COM_VENDEDORES C, VENDEDORES V, EMPRESA E, ITEM_BORDERO I "
                                     "where C.NUM_BORDERO = I.NUM_BORDERO and C.CONTROLE = I.CONTROLE "
                                     "and C.COD_VEN = V.COD_VEN")
                          + f.Texto() + QStringLiteral(" order by C.NUM_BORDERO"),
                      f.Parametros())
        == 0)
        return;
    const double taxa1 = ClienteRelatorio.value(0, QStringLiteral("COMIS_VEN1")).toDouble();
    const double taxa2 = ClienteRelatorio.value(0, QStringLiteral("COMIS_VEN2")).toDouble();
    const SomasComissao somas = SomaComissoes(ClienteRelatorio);
    QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"), QStringLiteral("Período : ") + DataIni + QStringLiteral(" até ") + DataFim);
    QuickRep1.setText(QStringLiteral("qrlblComissaoPaga"), reais(somas.ComissoesPagas(taxa1, taxa2)));
    QuickRep1.setText(QStringLiteral("qrlblComissaoAberta"), reais(somas.ComissoesAbertas(taxa1, taxa2)));
    Visualiza(QuickRep1);
}

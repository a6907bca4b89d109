/*
 * Prints the financing contracts in one of two layouts, both built once by the constructor.
 * GeraRelatorio picks the variant from Exibir, collects the conditions in a FiltroRelatorio,
 * appends them to the matching query and opens it. The rows then feed qckrpCompleto (instalments)
 * or qckrpResumido (contracts), both reading the dataset "ClienteRelatorio". The expressions in
 * the column lists must match the column names the queries select.
 */
#include "reports/untReportFinanciamento.h"

#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using namespace LayoutsGerenciais;
using PadraoRelatorio::Coluna;

TfrmReportFinanciamento *frmReportFinanciamento = nullptr;

namespace {

// "Resumo :" over the headings and, after "Total de Créditos :", the count and the two sums.
void Resumo(rpt::Band &s, double y, const QStringList &titulos, const QList<Coluna> &colunas)
{
    s.addText(QStringLiteral("Resumo :"), 0, y, 30, 4.5).bold();
    s.addText(titulos[0], 40, y, 30, 4.5).bold().right();
    s.addText(QStringLiteral("Total de Créditos :"), 0, y + 5.5, 38, 4.5);
    s.addField(QStringLiteral("COUNT()"), 40, y + 5.5, 30, 4.5).right();
    // titulos[0] heads the count, so the heading of colunas[i] is titulos[i + 1] and titulos needs
    // one entry more than colunas. With two columns the call passes three titles. Each sum takes
    // the x and width of its detail column and so prints right below it.
    for (int i = 0; i < colunas.size(); ++i) {
        s.addText(titulos[i + 1], colunas[i].x, y, colunas[i].largura, 4.5).bold().right();
        // The column expression is placed inside SUM: for PAGO_BORDERO the text becomes
        // "SUM(PAGO_BORDERO)".
        Total(s, QStringLiteral("SUM(%1)").arg(colunas[i].expressao), colunas[i].x, y + 5.5, colunas[i].largura);
    }
}

} // namespace

TfrmReportFinanciamento::TfrmReportFinanciamento(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportFinanciamento"));
    {
        rpt::ReportDef &d = qckrpResumido.def();
        d.name = QStringLiteral("FinanciamentoResumido");
        d.caption = QStringLiteral("Relatório de Financiamentos");
        PadraoRelatorio::CabecalhoPadrao(d, QStringLiteral("RAZAO"), false);
        // The list is kept after Ajusta because the headings, the detail line and the summary all
        // take their positions from it; using the unadjusted numbers in one of them could shift it
        // against the others.
        const QList<Coluna> c = PadraoRelatorio::Ajusta({{QStringLiteral("Nr."), QStringLiteral("NUM_BORDERO"), 0, 14, {}, rpt::Align::Right},
                              {QStringLiteral("Cliente"), QStringLiteral("NOM_CLI"), 17, 70},
                              {QStringLiteral("Líquido"), QStringLiteral("PAGO_BORDERO"), 88, 26, Mascara, rpt::Align::Right},
                              {QStringLiteral("Data Mov"), QStringLiteral("DATA_BORDERO"), 118, 20},
                              {QStringLiteral("A Pagar"), QStringLiteral("TOTAL_BORDERO"), 138, 26, Mascara, rpt::Align::Right},
                              {QStringLiteral("Atendente"), QStringLiteral("NOM_ATE"), 168, 22}}, 190);
        PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), c);
        PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Contratos"), QStringLiteral("ClienteRelatorio")),
                                        QStringLiteral("Detalhe"), c);
        rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 13);
        s.addLine(0, 0.5, 190, 0);
        // The indexes depend on the order of the list above: c[2] is PAGO_BORDERO and c[4] is
        // TOTAL_BORDERO. Inserting or moving a column means changing them, and the titles must
        // stay in the same order.
        Resumo(s, 1.5, {QStringLiteral("Movimentos"), QStringLiteral("Líquido"), QStringLiteral("A pagar")}, {c[2], c[4]});
    }
    {
        rpt::ReportDef &d = qckrpCompleto.def();
        d.name = QStringLiteral("FinanciamentoDetalhado");
        d.caption = QStringLiteral("Relatório de Financiamentos");
        PadraoRelatorio::CabecalhoPadrao(d, QStringLiteral("RAZAO"), false);
        // Mind the headings of the two amounts: "A Pagar" prints VALOR_LIQUIDO, while "Líquido"
        // prints VALOR_CHEQUE. The group footer and the summary keep the same pairing.
        const QList<Coluna> c = PadraoRelatorio::Ajusta({{QStringLiteral("Nr."), QStringLiteral("NUM_BORDERO"), 0, 14, {}, rpt::Align::Right},
                              {QStringLiteral("Parcela"), QStringLiteral("ITEM_BORDERO"), 16, 14, {}, rpt::Align::Right},
                              {QStringLiteral("Taxa"), QStringLiteral("TAXA"), 32, 14, Mascara, rpt::Align::Right},
                              {QStringLiteral("Data Compensa"), QStringLiteral("DATA_COMPENSA"), 50, 26},
                              {QStringLiteral("Data Baixa"), QStringLiteral("DATA_BAIXA"), 78, 22},
                              {QStringLiteral("Vence em"), QStringLiteral("DATA_VENCIMENTO"), 102, 22},
                              {QStringLiteral("A Pagar"), QStringLiteral("VALOR_LIQUIDO"), 130, 28, Mascara, rpt::Align::Right},
                              {QStringLiteral("Líquido"), QStringLiteral("VALOR_CHEQUE"), 162, 28, Mascara, rpt::Align::Right}}, 190);
        PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), c);
        rpt::Block &b = d.addBlock(QStringLiteral("Parcelas"), QStringLiteral("ClienteRelatorio"));
        rpt::Group &g = b.addGroup(QStringLiteral("Cliente"), QStringLiteral("NOM_CLI"));
        g.addHeader(QStringLiteral("CabecalhoCliente"), 7).addMemo(QStringLiteral("Cliente : [COD_CLIENTE] [NOM_CLI]"), 0, 1.5, 150, 5).bold();
        PadraoRelatorio::DetalheColunas(b, QStringLiteral("Detalhe"), c);
        rpt::Band &gf = g.addFooter(QStringLiteral("RodapeCliente"), 7);
        // The rule runs from 130 to 190, over both amount columns as they are declared above.
        gf.addLine(130, 0.5, 60, 0);
        gf.addMemo(QStringLiteral("Total : [COUNT()] Movimentos"), 32, 1.5, 70, 4.5).bold();
        // The position is looked up by expression, so the client totals follow their columns even
        // if Ajusta moves or widens them.
        Total(gf, QStringLiteral("SUM(VALOR_LIQUIDO)"), PadraoRelatorio::ColunaDe(c, QStringLiteral("VALOR_LIQUIDO")).x, 1.5, PadraoRelatorio::ColunaDe(c, QStringLiteral("VALOR_LIQUIDO")).largura);
        Total(gf, QStringLiteral("SUM(VALOR_CHEQUE)"), PadraoRelatorio::ColunaDe(c, QStringLiteral("VALOR_CHEQUE")).x, 1.5, PadraoRelatorio::ColunaDe(c, QStringLiteral("VALOR_CHEQUE")).largura);
        rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 13);
        s.addLine(0, 0.5, 190, 0);
        // Here c[6] is VALOR_LIQUIDO and c[7] is VALOR_CHEQUE, again tied to the order of the
        // column list.
        Resumo(s, 1.5, {QStringLiteral("Movimentos"), QStringLiteral("A pagar"), QStringLiteral("Líquido")}, {c[6], c[7]});
    }
}

void TfrmReportFinanciamento::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &Exibir,
                                            const QString &CodEmpresa, const QString &Situacao)
{
    // Only "1", with or without surrounding blanks, selects the instalments; any other value, even
    // an empty one, gives the summary.
    const bool detalhado = Exibir.trimmed() == QLatin1String("1");
    FiltroRelatorio f;
    f.Condicao(QStringLiteral("B.TIPO = :TIPO"), QStringLiteral("TIPO"), QStringLiteral("F"));
    // The period applies to the due date of each instalment in the detailed report and to the
    // contract date in the summary. A contract can therefore appear in one and not in the other
    // for the same dates.
    f.Periodo(detalhado ? QStringLiteral("I.DATA_VENCIMENTO") : QStringLiteral("B.DATA_BORDERO"), DataIni, DataFim,
              QStringLiteral("DATA_INI"), QStringLiteral("DATA_FIM"));
    // Despite its name, CodEmpresa goes to the client filter; the table EMPRESA gets no condition
    // here.
    f.Cliente(CodEmpresa);
    QString sql;
    if (detalhado) {
        // Situacao counts only in the detailed report. "0" adds no condition, "1" keeps
        // instalments with BAIXADO 'N', and everything else, including an empty text, keeps those
        // with 'S'.
        const QString s = Situacao.trimmed();
        if (s == QLatin1String("1"))
            f.Condicao(QStringLiteral("I.BAIXADO = 'N'"));
        else if (s != QLatin1String("0"))
            f.Condicao(QStringLiteral("I.BAIXADO = 'S'"));
        // The filter text is appended straight after a complete condition, so it has to continue
        // the where clause, and the order by has to come after it. The left join binds tighter
        // than the commas, so its ON clause may refer only to B and I.
        sql = QStringLiteral("Select B.NUM_BORDERO, I.DATA_VENCIMENTO, I.VALOR_LIQUIDO, I.VALOR_CHEQUE, I.ITEM_BORDERO, B.TAXA, "
                             "I.DATA_COMPENSA, I.DATA_BAIXA, C.NOM_CLI, B.COD_CLIENTE, E.RAZAO "
                             "from EMPRESA E, CLIENTES C, BORDERO B left join ITEM_BORDERO I on B.NUM_BORDERO = I.NUM_BORDERO "
                             "where B.COD_CLIENTE = C.CODIGO")
              + f.Texto() + QStringLiteral(" order by B.NUM_BORDERO, I.DATA_VENCIMENTO, I.ITEM_BORDERO");
    } else {
        // The left join keeps contracts whose attendant is not in USUARIOS; their NOM_ATE is null.
        sql = QStringLiteral("Select B.NUM_BORDERO, B.DATA_BORDERO, B.TOTAL_BORDERO, B.PAGO_BORDERO, C.NOM_CLI, U.NOME AS NOM_ATE, "
                             "E.RAZAO from EMPRESA E, CLIENTES C, BORDERO B left join USUARIOS U on B.COD_ATENDENTE = U.CODIGO "
                             "where B.COD_CLIENTE = C.CODIGO")
              + f.Texto() + QStringLiteral(" order by B.DATA_BORDERO");
    }
    if (AbreRelatorio(sql, f.Parametros()) == 0)
        return;
    // The reference matters: the period is written into the member report itself, which is the one
    // previewed.
    rpt::Report &r = detalhado ? qckrpCompleto : qckrpResumido;
    r.setText(QStringLiteral("qrlblTituloPeriodo"), QStringLiteral("Período : ") + DataIni + QStringLiteral(" até ") + DataFim);
    Visualiza(r);
}

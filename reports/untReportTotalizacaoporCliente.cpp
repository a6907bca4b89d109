/*
 * Totals the items due in a period by client. The query delivers one row per item, and the adding
 * up is done by the report: a group on the client code counts and sums its rows and prints them in
 * its footer. This works only if the rows of a client follow one another, so the sort order set in
 * GeraRelatorio is part of the calculation. Factoring and financing are fetched by separate
 * selects that hand over their amount under the same field name.
 */
#include "reports/untReportTotalizacaoporCliente.h"

#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using namespace LayoutsGerenciais;

TfrmReportTotalizacaoporCliente *frmReportTotalizacaoporCliente = nullptr;

TfrmReportTotalizacaoporCliente::TfrmReportTotalizacaoporCliente(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportTotalizacaoporCliente"));
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("TotalizacaoporCliente");
    d.caption = QStringLiteral("Relatório de Totalização por Cliente");
    rpt::Band &h = PadraoRelatorio::CabecalhoPadrao(d);
    // CabecalhoPadrao has to run first, since it creates the element that is looked up by name and
    // centred here.
    h.element(QStringLiteral("qrdbtxtEmpresa"))->align = rpt::Align::Center;
    // The titles are placed by hand because the visible lines come from a group footer and not
    // from a detail of columns. Their positions have to match the footer fields below: quantity
    // ends at 148, value at 190.
    rpt::Band &t = d.addPageHeader(QStringLiteral("ChildBand1"), 5.5);
    t.addText(QStringLiteral("Cod."), 0, 0.5, 15, 4).bold().right();
    t.addText(QStringLiteral("Nome do Cliente"), 20, 0.5, 100, 4).bold();
    t.addText(QStringLiteral("Quantidade"), 122, 0.5, 26, 4).bold().right();
    t.addText(QStringLiteral("Valor"), 150, 0.5, 40, 4).bold().right();
    t.addLine(0, 5.2, 190, 0);
    // One line per client, printed where its items end.
    rpt::Block &b = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
    // A change of CODIGO closes the group. Rows of one client that were not adjacent would give
    // that client several lines, each with part of the total.
    rpt::Group &g = b.addGroup(QStringLiteral("Cliente"), QStringLiteral("CODIGO"));
    g.addHeader(QStringLiteral("CabecalhoCliente"), 0);
    // The height of 0 keeps the items off the paper while they still pass through the group and
    // are counted.
    b.addDetail(QStringLiteral("Detalhe"), 0);
    // Expressions in this band cover the rows of the group: items of 100, 200 and 50 print as
    // quantity 3 and value 350. The same expressions in the summary cover the whole report.
    rpt::Band &gf = g.addFooter(QStringLiteral("RodapeCliente"), 4.5);
    gf.addField(QStringLiteral("CODIGO"), 0, 0.25, 15, 4).right().size(9);
    gf.addField(QStringLiteral("NOM_CLI"), 20, 0.25, 100, 4).size(9);
    gf.addField(QStringLiteral("COUNT()"), 122, 0.25, 26, 4).right().size(9);
    // As wide as the widest amount, "R$ 99.999.999.999.999,00".
    gf.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), 150, 0.25, 40, 4, MascaraReal).right().size(9);
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 12);
    s.addLine(0, 0.5, 190, 0);
    s.addText(QStringLiteral("Quantidade :"), 90, 1.5, 30, 4.5).bold().right();
    s.addField(QStringLiteral("COUNT()"), 122, 1.5, 26, 4.5).bold().right();
    s.addText(QStringLiteral("Total :"), 90, 6.5, 30, 4.5).bold().right();
    Total(s, QStringLiteral("SUM(VALOR_CHEQUE)"), 150, 6.5, 40, MascaraReal).bold();
}

void TfrmReportTotalizacaoporCliente::GeraRelatorio(const QString &DataIni, const QString &DataFim, bool Devedores)
{
    FiltroRelatorio f;
    // Devedores widens the selection by the items marked 'D'; those marked 'N' or 'S' are included
    // either way.
    f.Condicao(Devedores ? QStringLiteral("I.BAIXADO in ('N', 'D', 'S')") : QStringLiteral("I.BAIXADO in ('N', 'S')"));
    f.Periodo(QStringLiteral("I.DATA_VENCIMENTO"), DataIni, DataFim);
    const QString corpo = QStringLiteral(
        " from BORDERO B, CLIENTES C, EMPRESA E, ITEM_BORDERO I where B.COD_CLIENTE = C.CODIGO and B.NUM_BORDERO = I.NUM_BORDERO");
    // For kind 'C' the cheque value counts, for the other kinds the net value: with a cheque of
    // 1000 and a net value of 900 that is 1000 or 900. QTD_DOCUMENTO and TOTAL_BORDERO belong to
    // the bordero and repeat on each of its items, so they must not be summed. NOM_CLI and CODIGO
    // have to stay third and fourth, as the sort names them by position.
    const QString factoring = QStringLiteral(
                                  "Select B.QTD_DOCUMENTO, B.TOTAL_BORDERO, C.NOM_CLI, C.CODIGO, E.RAZAO, "
                                  "iif(B.TIPO_FACTORING = 'C', I.VALOR_CHEQUE, I.VALOR_LIQUIDO) AS VALOR_CHEQUE")
                              + corpo + f.Texto() + QStringLiteral(" and B.TIPO = 'B'");
    // The columns match the first select in number and order, as a union requires. UNION ALL
    // matters here: no item number is selected, so a plain UNION would merge two items of equal
    // value from one bordero and lose one of them.
    const QString financiamento = QStringLiteral(
                                      "Select B.QTD_DOCUMENTO, B.TOTAL_BORDERO, C.NOM_CLI, C.CODIGO, E.RAZAO, "
                                      "I.VALOR_LIQUIDO AS VALOR_CHEQUE")
                                  + corpo + f.Texto() + QStringLiteral(" and B.TIPO = 'F'");
    // By name, and by code within a name, so that two clients of the same name stay apart.
    if (AbreRelatorio(factoring + QStringLiteral(" UNION ALL ") + financiamento + QStringLiteral(" order by 3, 4"), f.Parametros()) == 0)
        return;
    QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"), QStringLiteral("Relatório de Totalização por Cliente - Período : ")
                                                               + DataIni + QStringLiteral(" a ") + DataFim);
    QuickRep1.setText(QStringLiteral("qrlblUsuario"), UsuarioLogado());
    Visualiza(QuickRep1);
}

/*
 * Prints the settled items of a period, one table per bank and branch, with totals for each branch
 * and for the whole report. The constructor builds the bands once; GeraRelatorio then queries the
 * rows, fills the two header labels and opens the preview. The two halves meet only by name: the
 * fields used in the bands must be in the select list, and the labels must be those that
 * CabecalhoPadrao creates.
 */
#include "reports/untReportBaixa.h"

#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using namespace LayoutsGerenciais;
using PadraoRelatorio::Coluna;

TfrmReportBaixa *frmReportBaixa = nullptr;

TfrmReportBaixa::TfrmReportBaixa(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportBaixa"));
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("RelatorioBaixa");
    d.caption = QStringLiteral("Relatório de Baixas");
    PadraoRelatorio::CabecalhoPadrao(d);
    // The widths given already end at 168 + 22 = 190 mm, so when Ajusta widens a money column the
    // room comes first from the client name, the only text column: left-aligned, without a mask
    // and not a date.
    const QList<Coluna> colunas = PadraoRelatorio::Ajusta({
        {QStringLiteral("Nr."), QStringLiteral("NUM_BORDERO"), 0, 12, {}, rpt::Align::Right},
        {QStringLiteral("Nome do Cliente"), QStringLiteral("STR(CODIGO_1) + ' ' + LEFT(NOM_FAN, 25) + '/' + LEFT(NOM_CLIENTE, 30)"), 14, 94},
        {QStringLiteral("Vlr. Total"), QStringLiteral("VALOR_CHEQUE"), 110, 26, Mascara, rpt::Align::Right},
        {QStringLiteral("Vlr. Pago"), QStringLiteral("VALOR_LIQUIDO"), 138, 26, Mascara, rpt::Align::Right},
        {QStringLiteral("Vence em"), QStringLiteral("DATA_VENCIMENTO"), 168, 22}}, 190);
    rpt::Block &b = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
    // Branch numbers repeat between banks: the group is the bank and the branch.
    rpt::Group &g = b.addGroup(QStringLiteral("Agencia"), QStringLiteral("STR(NUM_BANCO) + '/' + NUM_AGENCIA"));
    rpt::Band &gh = g.addHeader(QStringLiteral("CabecalhoAgencia"), 7);
    gh.addField(QStringLiteral("NOM_BAN"), 0, 1.5, 90, 5).bold();
    gh.addField(QStringLiteral("'AGÊNCIA : ' + NUM_AGENCIA"), 95, 1.5, 60, 5).bold();
    PadraoRelatorio::TitulosColunas(g.header, QStringLiteral("ChildBand1"), colunas);
    PadraoRelatorio::DetalheColunas(b, QStringLiteral("Detalhe"), colunas);
    rpt::Band &gf = g.addFooter(QStringLiteral("RodapeAgencia"), 7);
    gf.addLine(110, 0.5, 54, 0);
    gf.addMemo(QStringLiteral("Total : [COUNT()] Movimentos"), 14, 1.5, 60, 4.5).bold();
    // Position and width are read from the adjusted list, because Ajusta may have moved the money
    // columns away from the 110 and 138 given above; the total stays under its values.
    Total(gf, QStringLiteral("SUM(VALOR_CHEQUE)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_CHEQUE")).x, 1.5, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_CHEQUE")).largura);
    Total(gf, QStringLiteral("SUM(VALOR_LIQUIDO)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).x, 1.5, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).largura);
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 13);
    s.addLine(0, 0.5, 190, 0);
    s.addText(QStringLiteral("Resumo :"), 0, 1.5, 30, 4.5).bold();
    s.addText(QStringLiteral("Movimentos"), 60, 1.5, 25, 4.5).bold().right();
    s.addText(QStringLiteral("Vl. Total"), 110, 1.5, 26, 4.5).bold().right();
    s.addText(QStringLiteral("Vlr. Pago"), 138, 1.5, 26, 4.5).bold().right();
    s.addText(QStringLiteral("Total de Créditos :"), 0, 7, 40, 4.5);
    s.addField(QStringLiteral("COUNT()"), 60, 7, 25, 4.5).right();
    Total(s, QStringLiteral("SUM(VALOR_CHEQUE)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_CHEQUE")).x, 7, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_CHEQUE")).largura);
    Total(s, QStringLiteral("SUM(VALOR_LIQUIDO)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).x, 7, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).largura);
}

void TfrmReportBaixa::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &TipoDocumento,
                                    const QString &Agencia, const QString &Banco)
{
    FiltroRelatorio f;
    // The period is matched against DATA_BAIXA, not the due date, and BAIXADO = 'S' keeps only
    // settled items.
    f.Periodo(QStringLiteral("I.DATA_BAIXA"), DataIni, DataFim);
    f.Condicao(QStringLiteral("I.BAIXADO = 'S'"));
    f.Banco(Banco);
    f.Agencia(Agencia);
    f.TipoDocumento(TipoDocumento);
    // The ORDER BY below counts positions in this list: 3 is NUM_BANCO, 1 is NUM_AGENCIA and 5 is
    // DATA_VENCIMENTO. Moving a column changes the sort, and rows not sorted by bank and branch
    // would split a group into several.
    const QString lista = QStringLiteral(
        "I.NUM_AGENCIA, B.NUM_BORDERO, I.NUM_BANCO, I.NUM_DOCUMENTO, I.DATA_VENCIMENTO, I.VALOR_CHEQUE, I.VALOR_LIQUIDO, "
        "I.NOM_CLIENTE, C.CODIGO, C.NOM_FAN, C.CODIGO, U.NOME, E.RAZAO, BAN.NOM_BAN");
    // Items whose bank, client or user has no matching row drop out. EMPRESA has no join condition
    // here and supplies RAZAO for the page header; with one row in it each item appears once.
    const QString joins = QStringLiteral(
        " from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E, BANCOS BAN where B.NUM_BORDERO = I.NUM_BORDERO"
        " and B.COD_CLIENTE = C.CODIGO and B.COD_ATENDENTE = U.CODIGO and I.NUM_BANCO = BAN.NUM_BAN");
    if (AbreRelatorio(MontaConsulta(RelatorioConsulta::Tipo::Todos, lista, joins, f.Texto(), {}, QStringLiteral(" order by 3, 1, 5")),
                      f.Parametros()) == 0)
        return;
    QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"),
                      TituloPeriodo(QStringLiteral("Relatório de documentos baixados"), DataIni, DataFim));
    QuickRep1.setText(QStringLiteral("qrlblUsuario"), UsuarioLogado());
    rpt::PreviewOptions opt;
    // Shows the full page at once instead of the default zoom to the page width.
    opt.zoom = rpt::Zoom::WholePage;
    Visualiza(QuickRep1, opt);
}

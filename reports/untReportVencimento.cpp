/*
 * Prints the items falling due in a period in one of three layouts, which the constructor draws
 * and the run methods fill. Prepara turns the arguments into a filter, chooses query and layout by
 * TipoRelatorio, loads the rows, hides the net value if asked, writes the labels and returns the
 * layout, or null without rows; GeraRelatorio only adds the preview. The two item layouts share
 * one column list and the inherited ClienteRelatorio, while the daily one has its own positions
 * and data set. The layouts are members that outlive a run, so what a run sets on them stays.
 */
#include "reports/untReportVencimento.h"

#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using namespace LayoutsGerenciais;
using PadraoRelatorio::Coluna;

TfrmReportVencimento *frmReportVencimento = nullptr;

namespace {

// The aliases B, I, C, U, E and BAN are used by the select lists below. These are inner joins: an
// item whose bank is not in BANCOS, or whose bordero has an attendant not in USUARIOS, is left
// out. EMPRESA has no join condition and must hold one row, or every item would repeat. The text
// ends inside the where clause so that the filter can follow.
const QString Joins = QStringLiteral(
    " from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E, BANCOS BAN where B.NUM_BORDERO = I.NUM_BORDERO"
    " and B.COD_CLIENTE = C.CODIGO and B.COD_ATENDENTE = U.CODIGO and I.NUM_BANCO = BAN.NUM_BAN");

// One column list for QuickRep1 and QuickRep2, built on the first call and kept for the life of
// the program, so both layouts have the same titles, fields and positions.
const QList<Coluna> &Colunas()
{
    // Ajusta returns the list that is really used for the width 190, and its positions may differ
    // from the numbers written here. Totals therefore read x and width back through Pagar() and
    // Liquido() instead of repeating 100 or 166.
    static const QList<Coluna> colunas = PadraoRelatorio::Ajusta({
        {QStringLiteral("Nr."), QStringLiteral("NUM_BORDERO"), 0, 12, {}, rpt::Align::Right},
        {QStringLiteral("Cod. Cli."), QStringLiteral("CODIGO_1"), 14, 14, {}, rpt::Align::Right},
        {QStringLiteral("Nome do Cliente"), QStringLiteral("LEFT(NOM_FAN, 25) + '/' + LEFT(NOM_CLIENTE, 30)"), 30, 70},
        {QStringLiteral("A Pagar"), QStringLiteral("VALOR_CHEQUE"), 100, 22, Mascara, rpt::Align::Right},
        {QStringLiteral("Vence em"), QStringLiteral("DATA_VENCIMENTO"), 126, 18},
        {QStringLiteral("Nº Cheque"), QStringLiteral("NUM_DOCUMENTO"), 145, 21},
        {QStringLiteral("Líquido"), QStringLiteral("VALOR_LIQUIDO"), 166, 24, Mascara, rpt::Align::Right}}, 190);
    return colunas;
}

// The net-value elements that print in white when the net value is not shown.
const QStringList Liquidos{QStringLiteral("qrlblLiquido"), QStringLiteral("qrdbtxtLiquido"), QStringLiteral("qrexprLiquidoGrupo"),
                           QStringLiteral("qrlblResumoLiquido"), QStringLiteral("qrexprLiquidoTotal")};

// Both look a column up by its expression, so renaming that field in Colunas() means changing it
// here too. The reference stays valid because the list is static.
const Coluna &Pagar() { return PadraoRelatorio::ColunaDe(Colunas(), QStringLiteral("VALOR_CHEQUE")); }
const Coluna &Liquido() { return PadraoRelatorio::ColunaDe(Colunas(), QStringLiteral("VALOR_LIQUIDO")); }

} // namespace

// Draws the three layouts. The elements that show the net value get names, as Prepara later finds
// them by these names to hide them.
TfrmReportVencimento::TfrmReportVencimento(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportVencimento"));

    {   // Grouped by bank and branch.
        rpt::ReportDef &d = QuickRep1.def();
        d.name = QStringLiteral("RelatorioVencimento");
        d.caption = QStringLiteral("Relatório de Vencimentos");
        PadraoRelatorio::CabecalhoPadrao(d);
        rpt::Block &b = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
        // The key joins bank and branch, so branch 0012 of two banks makes two groups. A group
        // closes when the key changes from one row to the next, which needs the rows sorted by
        // bank and branch, as Prepara orders them for this layout.
        rpt::Group &g = b.addGroup(QStringLiteral("Agencia"), QStringLiteral("STR(NUM_BANCO) + '/' + NUM_AGENCIA"));
        rpt::Band &gh = g.addHeader(QStringLiteral("CabecalhoAgencia"), 7);
        gh.addField(QStringLiteral("NOM_BAN"), 0, 1.5, 90, 5).bold();
        gh.addField(QStringLiteral("'AGÊNCIA : ' + NUM_AGENCIA"), 95, 1.5, 60, 5).bold();
        // The titles hang on the group header and so appear with each branch. Nomeia finds the
        // title by its text "Líquido" and the detail field by its expression, so changing either
        // in Colunas() must be repeated here.
        Nomeia(PadraoRelatorio::TitulosColunas(g.header, QStringLiteral("ChildBand1"), Colunas()), QStringLiteral("Líquido"),
               QStringLiteral("qrlblLiquido"));
        Nomeia(PadraoRelatorio::DetalheColunas(b, QStringLiteral("Detalhe"), Colunas()), QStringLiteral("VALOR_LIQUIDO"),
               QStringLiteral("qrdbtxtLiquido"));
        rpt::Band &gf = g.addFooter(QStringLiteral("RodapeAgencia"), 7);
        // The rule runs from the left edge of the "A Pagar" column to the right margin at 190.
        gf.addLine(Pagar().x, 0.5, 190 - Pagar().x, 0);
        // Starts at 30 and ends 1 before the "A Pagar" column: with that column at 100 the width
        // is 69 and the text ends at 99.
        gf.addMemo(QStringLiteral("Total : [COUNT()] Movimentos"), 30, 1.5, Pagar().x - 31, 4.5).bold();
        Total(gf, QStringLiteral("SUM(VALOR_CHEQUE)"), Pagar().x, 1.5, Pagar().largura);
        Total(gf, QStringLiteral("SUM(VALOR_LIQUIDO)"), Liquido().x, 1.5, Liquido().largura).named(QStringLiteral("qrexprLiquidoGrupo"));
        // Same expressions as in the group footer, but in the summary band they cover the whole
        // report instead of one branch.
        rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 13);
        s.addLine(0, 0.5, 190, 0);
        s.addText(QStringLiteral("Resumo :"), 0, 1.5, 30, 4.5).bold();
        s.addText(QStringLiteral("Movimentos"), 55, 1.5, 25, 4.5).bold().right();
        s.addText(QStringLiteral("A pagar"), Pagar().x, 1.5, Pagar().largura, 4.5).bold().right();
        s.addText(QStringLiteral("Líquido"), Liquido().x, 1.5, Liquido().largura, 4.5).bold().right().named(QStringLiteral("qrlblResumoLiquido"));
        s.addText(QStringLiteral("Total de Créditos :"), 0, 7, 40, 4.5);
        s.addField(QStringLiteral("COUNT()"), 55, 7, 25, 4.5).right();
        Total(s, QStringLiteral("SUM(VALOR_CHEQUE)"), Pagar().x, 7, Pagar().largura);
        Total(s, QStringLiteral("SUM(VALOR_LIQUIDO)"), Liquido().x, 7, Liquido().largura).named(QStringLiteral("qrexprLiquidoTotal"));
    }
    {   // Plain.
        rpt::ReportDef &d = QuickRep2.def();
        d.name = QStringLiteral("RelatorioVencimentoNormal");
        d.caption = QStringLiteral("Relatório de Vencimentos");
        PadraoRelatorio::CabecalhoPadrao(d);
        // Without groups the titles go to the page header. The element names are those of
        // QuickRep1, so the one list Liquidos serves both layouts.
        Nomeia(PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), Colunas()), QStringLiteral("Líquido"),
               QStringLiteral("qrlblLiquido"));
        rpt::Block &b = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
        Nomeia(PadraoRelatorio::DetalheColunas(b, QStringLiteral("Detalhe"), Colunas()), QStringLiteral("VALOR_LIQUIDO"),
               QStringLiteral("qrdbtxtLiquido"));
        rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 7);
        s.addLine(0, 0.5, 190, 0);
        s.addMemo(QStringLiteral("Total : [COUNT()] Movimentos"), 30, 1.5, Pagar().x - 31, 4.5).bold();
        Total(s, QStringLiteral("SUM(VALOR_CHEQUE)"), Pagar().x, 1.5, Pagar().largura);
        Total(s, QStringLiteral("SUM(VALOR_LIQUIDO)"), Liquido().x, 1.5, Liquido().largura).named(QStringLiteral("qrexprLiquidoTotal"));
    }
    {   // Per day.
        // This layout does not use Colunas(): its amounts stand at 110 and 155, each 35 wide,
        // ending at 145 and 190. Header, detail, footer and summary repeat these numbers and must
        // be moved together.
        rpt::ReportDef &d = RLReport1.def();
        d.name = QStringLiteral("RelatorioVencimentoDia");
        d.caption = QStringLiteral("Relatório de Vencimentos");
        rpt::Band &h = d.addPageHeader(QStringLiteral("Cabecalho"), 17);
        h.addField(QStringLiteral("RAZAO"), 0, 0, 140, 5).bold();
        h.addMemo(QStringLiteral("Pagina : [PAGE]"), 145, 0, 45, 4.5).right().size(9);
        h.addMemo(QStringLiteral("Data : [DATE]"), 145, 4.5, 45, 4.5).right().size(9);
        // Both texts are empty here. They carry the label names that Prepara fills in one loop
        // over all three layouts.
        h.addText(QString(), 0, 6, 145, 5).bold().center().named(QStringLiteral("qrlblTituloPeriodo"));
        h.addText(QString(), 0, 11.5, 145, 4.5).size(9).named(QStringLiteral("qrlblUsuario"));
        rpt::Block &b = d.addBlock(QStringLiteral("Dias"), QStringLiteral("clntdtstRelatorioDia"));
        // Breaks on the due date, so the rows must arrive in date order; the query of the daily
        // report sorts by date and then by drawer.
        rpt::Group &g = b.addGroup(QStringLiteral("Dia"), QStringLiteral("DATA_VENCIMENTO"));
        rpt::Band &gh = g.addHeader(QStringLiteral("CabecalhoDia"), 12);
        gh.addMemo(QStringLiteral("Dia : [DATA_VENCIMENTO]"), 0, 1.5, 80, 5).bold().masked(QStringLiteral("dd/mm/yyyy"));
        gh.addText(QStringLiteral("Nome do Cliente"), 0, 7, 100, 4.5).bold();
        gh.addText(QStringLiteral("Valor Documento"), 110, 7, 35, 4.5).bold().right();
        gh.addText(QStringLiteral("Valor Líquido"), 155, 7, 35, 4.5).bold().right().named(QStringLiteral("rllblLiquido"));
        gh.addLine(0, 11.7, 190, 0);
        rpt::Band &det = b.addDetail(QStringLiteral("Detalhe"), 4.5);
        det.addField(QStringLiteral("NOM_CLIENTE"), 0, 0.25, 105, 4).size(9);
        det.addField(QStringLiteral("VALOR_CHEQUE"), 110, 0.25, 35, 4, Mascara).right().size(9);
        det.addField(QStringLiteral("VALOR_LIQUIDO"), 155, 0.25, 35, 4, Mascara).right().size(9).named(QStringLiteral("rldbtxtLiquido"));
        rpt::Band &gf = g.addFooter(QStringLiteral("RodapeDia"), 7);
        gf.addLine(110, 0.5, 80, 0);
        gf.addText(QStringLiteral("Totalizador Diário :"), 60, 1.5, 45, 4.5).bold();
        Total(gf, QStringLiteral("SUM(VALOR_CHEQUE)"), 110, 1.5, 35);
        Total(gf, QStringLiteral("SUM(VALOR_LIQUIDO)"), 155, 1.5, 35).named(QStringLiteral("rlexprLiquidoDia"));
        rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 8);
        s.addLine(0, 0.5, 190, 0);
        s.addText(QStringLiteral("Total Geral : "), 60, 2, 45, 4.5).bold();
        Total(s, QStringLiteral("SUM(VALOR_CHEQUE)"), 110, 2, 35).bold();
        Total(s, QStringLiteral("SUM(VALOR_LIQUIDO)"), 155, 2, 35).bold().named(QStringLiteral("rlexprLiquidoTotal"));
    }
}

// Returns a pointer to one of the three member layouts, which the form keeps owning, so the caller
// must not delete it and must keep the form alive while using it. On null the labels and rows of
// the layouts are left as they were.
rpt::Report *TfrmReportVencimento::Prepara(const QString &DataIni, const QString &DataFim, const QString &Tipo,
                                           bool ExibeLiquido, const QString &TipoDocumento, const QString &Agencia,
                                           const QString &Banco, const QString &CodEmpresa, int Situacao, int TipoRelatorio)
{
    // The same type goes to the document filter and to MontaConsulta, so the conditions fit the
    // tables being queried.
    const RelatorioConsulta::Tipo tipo = TipoDoCodigo(Tipo);
    FiltroRelatorio f;
    f.Periodo(QStringLiteral("I.DATA_VENCIMENTO"), DataIni, DataFim);
    f.Situacao(Situacao);
    f.TipoDocumento(TipoDocumento, tipo);
    f.Cliente(CodEmpresa);
    f.Banco(Banco);
    f.Agencia(Agencia);

    rpt::Report *report = nullptr;
    if (TipoRelatorio == 1) {
        // One row per day and drawer: two cheques of 100 and 250 from one drawer due the same day
        // print as 350. Both orderings passed below mean date, then drawer; the one by number
        // counts in this list, where 1 is DATA_VENCIMENTO and 4 is NOM_CLIENTE, so moving a field
        // here changes the sorting.
        const QString lista = QStringLiteral(
            "I.DATA_VENCIMENTO, SUM(I.VALOR_CHEQUE) AS VALOR_CHEQUE, SUM(I.VALOR_LIQUIDO) AS VALOR_LIQUIDO, I.NOM_CLIENTE, E.RAZAO");
        const QString sql = MontaConsulta(tipo, lista, Joins, f.Texto(), QStringLiteral(" order by I.DATA_VENCIMENTO, I.NOM_CLIENTE"),
                                          QStringLiteral(" order by 1, 4"),
                                          QStringLiteral(" group by I.DATA_VENCIMENTO, I.NOM_CLIENTE, E.RAZAO"));
        // The daily rows are opened by AbreConsulta into their own data set, not by AbreRelatorio.
        // Statement and parameters are put in the inherited members first, so they are set even
        // when no row is found.
        sqlqrRelatorio = sql;
        sqlqrParametros = f.Parametros();
        clntdtstRelatorioDia = AbreConsulta(sql, f.Parametros());
        if (clntdtstRelatorioDia.isEmpty())
            return nullptr;
        // Set on every run, to true as well as to false, so a run with the net value brings back
        // what an earlier run hid.
        for (const char *n : {"rllblLiquido", "rldbtxtLiquido", "rlexprLiquidoDia", "rlexprLiquidoTotal"})
            RLReport1.setVisible(QLatin1String(n), ExibeLiquido);
        RLReport1.setData(QStringLiteral("clntdtstRelatorioDia"), clntdtstRelatorioDia);
        report = &RLReport1;
    } else {
        // The orderings below count positions in this list: 1 branch, 2 bordero, 3 bank, 5 due
        // date. "3, 1, 5" is thus bank, branch, date, and "5, 2" date, bordero. Insert new fields
        // at the end only. Keep both C.CODIGO entries: the columns print CODIGO_1, a name no alias
        // here defines.
        const QString lista = QStringLiteral(
            "I.NUM_AGENCIA, B.NUM_BORDERO, I.NUM_BANCO, I.NUM_DOCUMENTO, I.DATA_VENCIMENTO, I.VALOR_CHEQUE, I.VALOR_LIQUIDO, "
            "I.NOM_CLIENTE, C.CODIGO, C.NOM_FAN, C.CODIGO, U.NOME, E.RAZAO, BAN.NOM_BAN");
        // Grouped: by bank and branch, so that a branch number shared by two banks makes two groups.
        // Plain: by due date.
        const QString ordem = TipoRelatorio == 0 ? QStringLiteral(" order by 3, 1, 5") : QStringLiteral(" order by 5, 2");
        if (AbreRelatorio(MontaConsulta(tipo, lista, Joins, f.Texto(), ordem, ordem), f.Parametros()) == 0)
            return nullptr;
        if (!ExibeLiquido) {
            // QuickRep1 has all five named elements of Liquidos. QuickRep2 has three, as it lacks
            // the group footer and the heading in the summary.
            EmBranco(QuickRep1.def(), Liquidos);
            EmBranco(QuickRep2.def(), Liquidos);
        }
        // Any TipoRelatorio other than 0 and 1 ends up in the plain layout, matching the choice of
        // ordering above.
        report = TipoRelatorio == 0 ? &QuickRep1 : &QuickRep2;
        report->setData(QStringLiteral("ClienteRelatorio"), ClienteRelatorio);
    }
    const QString titulo = QStringLiteral("Relação de Vencimentos - Período : ") + DataIni + QStringLiteral(" a ") + DataFim;
    // The labels have the same names in the three layouts, so all are filled, whichever one is
    // returned.
    for (rpt::Report *r : {&QuickRep1, &QuickRep2, &RLReport1}) {
        r->setText(QStringLiteral("qrlblTituloPeriodo"), titulo);
        r->setText(QStringLiteral("qrlblUsuario"), UsuarioLogado());
    }
    return report;
}

// Takes the arguments of Prepara unchanged and shows the result; without rows no preview opens.
void TfrmReportVencimento::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &Tipo,
                                         bool ExibeLiquido, const QString &TipoDocumento, const QString &Agencia,
                                         const QString &Banco, const QString &CodEmpresa, int Situacao, int TipoRelatorio)
{
    if (rpt::Report *r = Prepara(DataIni, DataFim, Tipo, ExibeLiquido, TipoDocumento, Agencia, Banco, CodEmpresa, Situacao,
                                 TipoRelatorio))
        Visualiza(*r);
}

/*
 * Prints the items falling due in a period by client, either as one total line per client
 * (QuickRep1) or item by item in client groups (QuickRep2). The constructor draws both layouts
 * over the inherited ClienteRelatorio. GeraRelatorio builds the filter, picks one of two grouped
 * queries by TipoRelatorio, loads the rows and, if there are any, fills the labels and previews
 * the matching layout. The field aliases in the queries must equal the names in the column lists,
 * and the order of the rows must suit the client group.
 */
#include "reports/untReportVencimentoPorCliente.h"

#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using namespace LayoutsGerenciais;
using PadraoRelatorio::Coluna;

TfrmReportVencimentoPorCliente *frmReportVencimentoPorCliente = nullptr;

namespace {

// The where clause is left open for the filter text to follow. EMPRESA is joined without a
// condition and has to hold one row: the queries sum the amounts, and a second company row would
// add a second set of lines or double the totals.
const QString Joins = QStringLiteral(
    " from BORDERO B, ITEM_BORDERO I, CLIENTES C, EMPRESA E where B.NUM_BORDERO = I.NUM_BORDERO and B.COD_CLIENTE = C.CODIGO");
// The trade name, or the corporate name when the trade name is empty or null.
const QString NomeCli = QStringLiteral("iif(C.NOM_FAN <> '', C.NOM_FAN, C.NOM_CLI)");

// The page header of both layouts: company, title, situation, page, date and time.
void Cabecalho(rpt::ReportDef &d, const QString &situacao)
{
    rpt::Band &h = PadraoRelatorio::CabecalhoPadrao(d, QStringLiteral("RAZAO"), false);
    // Each layout passes its own name for this label, which stays empty until GeraRelatorio writes
    // the situation into it.
    h.addText(QString(), 0, 11.5, 145, 4.5).size(9).named(situacao);
}

} // namespace

// The summary layout has no group because its query already returns one row per client; the
// detailed one groups the rows by client name.
TfrmReportVencimentoPorCliente::TfrmReportVencimentoPorCliente(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportVencimentoPorCliente"));
    {
        rpt::ReportDef &d = QuickRep1.def();
        d.name = QStringLiteral("ResumoVencimentoPorCliente");
        d.caption = QStringLiteral("Relatório de Vencimentos por Cliente");
        Cabecalho(d, QStringLiteral("qrlblSituacao1"));
        // Ajusta may move the columns to fit the width 190, so the totals below look up x and
        // width in this adjusted list by field name. A field renamed here must be renamed in those
        // lookups too.
        const QList<Coluna> colunas = PadraoRelatorio::Ajusta({
            {QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 0, 15, {}, rpt::Align::Right},
            {QStringLiteral("Nome do Cliente"), QStringLiteral("NOME_CLI"), 20, 100},
            {QStringLiteral("Total Bruto"), QStringLiteral("VALOR_BRUTO"), 122, 32, Mascara, rpt::Align::Right},
            {QStringLiteral("Total Líquido"), QStringLiteral("VALOR_LIQUIDO"), 158, 32, Mascara, rpt::Align::Right}}, 190);
        PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), colunas);
        PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Clientes"), QStringLiteral("ClienteRelatorio")),
                                        QStringLiteral("Detalhe"), colunas);
        rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 7);
        s.addLine(0, 0.5, 190, 0);
        // COUNT() counts the rows of the data set, which in this layout is the number of clients,
        // not of items.
        s.addMemo(QStringLiteral("Total : [COUNT()] registros"), 20, 1.5, 80, 4.5).bold();
        Total(s, QStringLiteral("SUM(VALOR_BRUTO)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_BRUTO")).x, 1.5, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_BRUTO")).largura).bold();
        Total(s, QStringLiteral("SUM(VALOR_LIQUIDO)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).x, 1.5, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).largura).bold();
    }
    {
        rpt::ReportDef &d = QuickRep2.def();
        d.name = QStringLiteral("VencimentoPorCliente");
        d.caption = QStringLiteral("Relatório de Vencimentos por Cliente");
        Cabecalho(d, QStringLiteral("qrlblSituacao2"));
        const QList<Coluna> colunas = PadraoRelatorio::Ajusta({
            {QStringLiteral("Sacado"), QStringLiteral("NOM_CLIENTE"), 0, 76},
            {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 78, 20},
            {QStringLiteral("Nº Doc."), QStringLiteral("NUM_DOCUMENTO"), 100, 24},
            {QStringLiteral("Total Bruto"), QStringLiteral("VALOR_BRUTO"), 126, 30, Mascara, rpt::Align::Right},
            {QStringLiteral("Total Líquido"), QStringLiteral("VALOR_LIQUIDO"), 160, 30, Mascara, rpt::Align::Right}}, 190);
        PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), colunas);
        rpt::Block &b = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
        // A new group starts when NOME_CLI changes between neighbouring rows, so the query sorts
        // by that name first. The key is the name alone: clients with different codes but the same
        // name share one group and one footer.
        rpt::Group &g = b.addGroup(QStringLiteral("Cliente"), QStringLiteral("NOME_CLI"));
        g.addHeader(QStringLiteral("CabecalhoCliente"), 7).addMemo(QStringLiteral("Cliente : [NOME_CLI]"), 0, 1.5, 150, 5).bold();
        PadraoRelatorio::DetalheColunas(b, QStringLiteral("Detalhe"), colunas);
        rpt::Band &gf = g.addFooter(QStringLiteral("RodapeCliente"), 7);
        // The rule starts at 126, where the gross column is written in the list above, and is 64
        // long, ending at 190.
        gf.addLine(126, 0.5, 64, 0);
        Total(gf, QStringLiteral("SUM(VALOR_BRUTO)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_BRUTO")).x, 1.5, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_BRUTO")).largura);
        Total(gf, QStringLiteral("SUM(VALOR_LIQUIDO)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).x, 1.5, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).largura);
        // The summary repeats the sums of the group footer over all clients.
        rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 8);
        s.addLine(0, 0.5, 190, 0);
        s.addText(QStringLiteral("Total Geral"), 78, 2, 40, 4.5).bold();
        Total(s, QStringLiteral("SUM(VALOR_BRUTO)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_BRUTO")).x, 2, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_BRUTO")).largura).bold();
        Total(s, QStringLiteral("SUM(VALOR_LIQUIDO)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).x, 2, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO")).largura).bold();
    }
}

// TipoRelatorio 1 gives the detailed layout, any other value the summary. The same test is made
// twice, first for the query and then for the preview, and both must agree, as each layout prints
// fields of its own query.
void TfrmReportVencimentoPorCliente::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &TipoDocumento,
                                                   const QString &CodEmpresa, int Situacao, int TipoRelatorio)
{
    FiltroRelatorio f;
    f.Periodo(QStringLiteral("I.DATA_VENCIMENTO"), DataIni, DataFim);
    f.Situacao(Situacao);
    f.TipoDocumento(TipoDocumento);
    f.Cliente(CodEmpresa);
    QString sql;
    if (TipoRelatorio == 1) {
        // Items that agree in document, bordero, due date, drawer and client become one row:
        // amounts of 100 and 150 print as 250. The ordering "7, 2, 4" counts in this list and
        // means client name, drawer, due date. A field put before NOME_CLI would shift the 7 and
        // break up the client groups.
        const QString lista = QStringLiteral(
                                  "SUM(I.VALOR_CHEQUE) as VALOR_BRUTO, I.NOM_CLIENTE, B.NUM_BORDERO, I.DATA_VENCIMENTO, "
                                  "SUM(I.VALOR_LIQUIDO) AS VALOR_LIQUIDO, I.NUM_DOCUMENTO, ")
                              + NomeCli + QStringLiteral(" AS NOME_CLI, C.CODIGO, E.RAZAO");
        // NomeCli is written both in the select list and in the group by, since SQL wants a
        // selected expression that is not a sum to be grouped by as well. The shared constant
        // keeps the two texts equal.
        sql = MontaConsulta(RelatorioConsulta::Tipo::Todos, lista, Joins, f.Texto(), {}, QStringLiteral(" order by 7, 2, 4"),
                            QStringLiteral(" group by I.NUM_DOCUMENTO, B.NUM_BORDERO, I.DATA_VENCIMENTO, I.NOM_CLIENTE, ") + NomeCli
                                + QStringLiteral(", C.CODIGO, E.RAZAO"));
    } else {
        // Position 3 is NOME_CLI, so the clients come out in name order. The group by includes
        // C.CODIGO, so two clients of the same name keep separate lines here.
        const QString lista = QStringLiteral("SUM(I.VALOR_CHEQUE) VALOR_BRUTO, SUM(I.VALOR_LIQUIDO) AS VALOR_LIQUIDO, ") + NomeCli
                              + QStringLiteral(" AS NOME_CLI, C.CODIGO, E.RAZAO");
        sql = MontaConsulta(RelatorioConsulta::Tipo::Todos, lista, Joins, f.Texto(), {}, QStringLiteral(" order by 3"),
                            QStringLiteral(" group by ") + NomeCli + QStringLiteral(", C.CODIGO, E.RAZAO"));
    }
    // Without rows the method ends here: no label changes and no preview opens.
    if (AbreRelatorio(sql, f.Parametros()) == 0)
        return;
    const QString situacao = QStringLiteral("Situação : ") + TextoSituacao(Situacao);
    // Each layout has only one of the two labels, qrlblSituacao1 in QuickRep1 and qrlblSituacao2
    // in QuickRep2. The loop writes both names to both, so it counts on setText passing over a
    // name that a layout lacks.
    for (rpt::Report *r : {&QuickRep1, &QuickRep2}) {
        r->setText(QStringLiteral("qrlblSituacao1"), situacao);
        r->setText(QStringLiteral("qrlblSituacao2"), situacao);
    }
    // Only the layout about to be shown gets its title, with the dates printed as the caller
    // passed them.
    if (TipoRelatorio == 1) {
        QuickRep2.setText(QStringLiteral("qrlblTituloPeriodo"),
                          QStringLiteral("Vencimentos por Cliente - Período : ") + DataIni + QStringLiteral(" a ") + DataFim);
        Visualiza(QuickRep2);
    } else {
        QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"),
                          QStringLiteral("Resumo de Vencimentos por Cliente - Período : ") + DataIni + QStringLiteral(" a ") + DataFim);
        Visualiza(QuickRep1);
    }
}

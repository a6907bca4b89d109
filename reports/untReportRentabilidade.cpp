/*
 * Shows for each bordero what was received, what it is set against and, in the summary, the
 * difference as profit. GeraRelatorio builds one select per kind of bordero from a small table,
 * since the kinds differ in which item amount plays which part, and joins them into one result
 * sorted by client name. The report adds up the RECEBIDO, VALOR_BRUTO and LUCRO columns of that
 * result, so the layout needs to know nothing about the kinds.
 */
#include "reports/untReportRentabilidade.h"

#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using namespace LayoutsGerenciais;
using PadraoRelatorio::Coluna;

TfrmReportRentabilidade *frmReportRentabilidade = nullptr;

TfrmReportRentabilidade::TfrmReportRentabilidade(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportRentabilidade"));
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("RelatorioRentabilidade");
    d.caption = QStringLiteral("Relatório de Rentabilidade");
    PadraoRelatorio::CabecalhoPadrao(d);
    // The bordero's rate is the field TAXA (it holds a rate, not an amount).
    const QList<Coluna> colunas = PadraoRelatorio::Ajusta(
        {{QStringLiteral("Nº Mov."), QStringLiteral("NUM_BORDERO"), 0, 14, {}, rpt::Align::Right},
         {QStringLiteral("Data"), QStringLiteral("DATA_BORDERO"), 17, 20},
         {QStringLiteral("Taxa"), QStringLiteral("TAXA"), 38, 14, Mascara, rpt::Align::Right},
         {QStringLiteral("Nome do Cliente"), QStringLiteral("NOM_CLI"), 56, 74},
         {QStringLiteral("Valor Bruto"), QStringLiteral("VALOR_BRUTO"), 132, 28, Mascara, rpt::Align::Right},
         {QStringLiteral("Valor Receb."), QStringLiteral("RECEBIDO"), 162, 28, Mascara, rpt::Align::Right}},
        d.page.printableWidth());
    PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), colunas);
    PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Borderos"), QStringLiteral("ClienteRelatorio")),
                                    QStringLiteral("Detalhe"), colunas);
    const Coluna &bruto = PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_BRUTO"));
    const Coluna &recebido = PadraoRelatorio::ColunaDe(colunas, QStringLiteral("RECEBIDO"));
    // The labels are 50 wide and start 52 left of the gross column, which leaves a gap of 2: with
    // bruto.x at 132 they run from 80 to 130.
    const double xRotulo = bruto.x - 52;
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 18);
    s.addLine(0, 0.5, 190, 0);
    s.addText(QStringLiteral("Totais :"), xRotulo, 1.5, 50, 4.5).bold().right();
    Total(s, QStringLiteral("SUM(VALOR_BRUTO)"), bruto.x, 1.5, bruto.largura).bold();
    Total(s, QStringLiteral("SUM(RECEBIDO)"), recebido.x, 1.5, recebido.largura).bold();
    s.addText(QStringLiteral("Rentabilidade :"), xRotulo, 7, 50, 4.5).bold().right();
    // LUCRO has no column of its own in the lines; it is fetched for this total alone and printed
    // under the received amounts.
    Total(s, QStringLiteral("SUM(LUCRO)"), recebido.x, 7, recebido.largura).bold();
    s.addText(QStringLiteral("Taxa média mensal :"), xRotulo, 12.5, 50, 4.5).bold().right();
    // A plain average over the rows, not weighted by amount: rates of 2 and 4 give 3 even if one
    // bordero is ten times the other.
    Total(s, QStringLiteral("SUM(TAXA) / COUNT()"), recebido.x, 12.5, recebido.largura).bold();
}

void TfrmReportRentabilidade::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &CodEmpresa)
{
    FiltroRelatorio f;
    // The period applies to the settlement date of the item. A bordero with one item settled in
    // January and one in February shows only the January item in a January report, and its sums
    // cover that item alone.
    f.Periodo(QStringLiteral("I.DATA_BAIXA"), DataIni, DataFim);
    // A settlement that was cancelled leaves its date behind: only settled items count.
    f.Condicao(QStringLiteral("I.BAIXADO = 'S'"));
    f.Cliente(CodEmpresa);
    // A kind of bordero: the condition that selects it, then the item columns that count as
    // received and as gross.
    struct Parte {
        const char *borderos, *recebido, *bruto;
    };
    // The conditions exclude one another, so no bordero is listed twice. In the first row a cheque
    // of 1000 with a net value of 900 gives a profit of 100; the third row swaps the columns, so
    // there a net value of 1100 against a cheque of 1000 gives 100. A further TIPO_FACTORING would
    // need its own row to be listed.
    const Parte partes[] = {
        {"B.TIPO = 'B' and B.TIPO_FACTORING = 'C'", "I.VALOR_CHEQUE", "I.VALOR_LIQUIDO"},
        {"B.TIPO = 'B' and B.TIPO_FACTORING = 'B'", "I.VALOR_CHEQUE", "I.VALOR_LIQUIDO"},
        {"B.TIPO = 'B' and B.TIPO_FACTORING = 'P'", "I.VALOR_LIQUIDO", "I.VALOR_CHEQUE"},
        {"B.TIPO = 'F'", "I.VALOR_RECEBIDO", "I.VALOR_CHEQUE"},
    };
    QStringList selects;
    for (const Parte &p : partes) {
        const QString recebido = QString::fromLatin1(p.recebido), bruto = QString::fromLatin1(p.bruto);
        // %1 and %2 occur twice, and arg replaces each occurrence. The filter text is appended
        // after arg, so it is not searched for markers. All four selects repeat the same filter,
        // which lets one parameter map serve the whole union. Grouping by bordero reduces its
        // items to one line.
        selects << QStringLiteral("Select B.NUM_BORDERO, B.DATA_BORDERO, SUM(%1) AS RECEBIDO, SUM(%2) AS VALOR_BRUTO, C.NOM_CLI, "
                                  "E.RAZAO, B.TAXA, SUM(%1) - SUM(%2) AS LUCRO "
                                  "from BORDERO B, CLIENTES C, ITEM_BORDERO I, EMPRESA E "
                                  "where B.NUM_BORDERO = I.NUM_BORDERO and B.COD_CLIENTE = C.CODIGO and %3")
                           .arg(recebido, bruto, QString::fromLatin1(p.borderos))
                       + f.Texto() + QStringLiteral(" group by B.NUM_BORDERO, B.DATA_BORDERO, C.NOM_CLI, E.RAZAO, B.TAXA");
    }
    // Position 5 is C.NOM_CLI; the select list must keep it there.
    if (AbreRelatorio(selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" order by 5"), f.Parametros()) == 0)
        return;
    QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"), TituloPeriodo(QStringLiteral("Relação de Rentabilidade"), DataIni, DataFim));
    QuickRep1.setText(QStringLiteral("qrlblUsuario"), UsuarioLogado());
    Visualiza(QuickRep1);
    // The rows are released only after Visualiza has returned, as the block draws on
    // ClienteRelatorio while the report is shown.
    ClienteRelatorio = rpt::DataSet();
}

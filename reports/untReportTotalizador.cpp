/*
 * Draws four report layouts once, in the constructor, and fills them on demand. Columns are bound
 * by field name to a named data set, and every layout but the average ends in a sum. A run builds
 * its filter, opens its query, writes the run's texts into labels found by name and calls
 * Visualiza. Three reports share the member ClienteAnalitico, so each run overwrites the rows of
 * the one before; the totals by state use the inherited ClienteRelatorio. Label, field and data
 * set names are plain strings that must agree between the constructor and the run methods.
 */
#include "reports/untReportTotalizador.h"

#include "kernel/Currency.h"
#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using namespace LayoutsGerenciais;
using PadraoRelatorio::Coluna;

TfrmReportTotalizador *frmReportTotalizador = nullptr;

namespace {

// The page header with a fixed title, "Data :", "Hora :" and, when named, a label under the title.
void Cabecalho(rpt::ReportDef &d, const QString &titulo, const QString &rotulo = {})
{
    // The title and the label take 0 to 145 and the date and time the remaining 45 of a width of
    // 190, so widening one side means narrowing the other.
    rpt::Band &h = d.addPageHeader(QStringLiteral("Cabecalho"), 14);
    // The name lets a run replace the title: GeraRelatorio does so for QuickRep2, whose title is
    // empty at construction.
    h.addText(titulo, 0, 1, 145, 6).bold().center().size(12).named(QStringLiteral("qrlblTitulo"));
    h.addMemo(QStringLiteral("Data : [DATE]"), 145, 0, 45, 4.5).right().size(9);
    h.addMemo(QStringLiteral("Hora : [TIME]"), 145, 4.5, 45, 4.5).right().size(9);
    // The label is created empty and gets its text by setText under this name before the preview.
    // QuickRep1 passes no name and has no such line.
    if (!rotulo.isEmpty())
        h.addText(QString(), 0, 8, 145, 4.5).size(9).named(rotulo);
}

// A summary "Somatório geral :" with the sums of the named columns, each under its column.
void Somatorio(rpt::ReportDef &d, const QList<Coluna> &colunas, const QStringList &somas)
{
    // A column is summed when its expression is found in `somas`, letter for letter; a name that
    // matches no column adds no total and gives no message. Position, width and mask come from the
    // column itself, so COMIS_VEN1, at 110 with width 38, has its sum at 110 with width 38 too.
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 7);
    s.addLine(0, 0.5, 190, 0);
    s.addText(QStringLiteral("Somatório geral :"), 0, 1.5, 50, 4.5).bold();
    for (const Coluna &c : colunas)
        if (somas.contains(c.expressao))
            Total(s, QStringLiteral("SUM(%1)").arg(c.expressao), c.x, 1.5, c.largura, c.mascara).bold();
}

// Puts the titles in the page header and the fields in the detail of a new block that reads
// `dataset`. The titles need the page header that Cabecalho adds, hence the constructor calls
// Cabecalho first.
void Colunas(rpt::Report &r, const QString &bloco, const QString &dataset, const QList<Coluna> &colunas)
{
    PadraoRelatorio::TitulosColunas(r.def().pageHeader, QStringLiteral("ChildBand1"), colunas);
    PadraoRelatorio::DetalheColunas(r.def().addBlock(bloco, dataset), QStringLiteral("Detalhe"), colunas);
}

} // namespace

TfrmReportTotalizador::TfrmReportTotalizador(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportTotalizador"));
    {
        QuickRep1.def().name = QStringLiteral("TotalizadorReal");
        QuickRep1.def().caption = QStringLiteral("Relatório de Totalizadores");
        Cabecalho(QuickRep1.def(), QStringLiteral("Relatório de Totalizadores"));
        const QList<Coluna> c{{QStringLiteral("Descrição"), QStringLiteral("NOM_VEN"), 0, 100},
                              {QStringLiteral("Valor Bruto"), QStringLiteral("COMIS_VEN1"), 110, 38, MascaraReal, rpt::Align::Right},
                              {QStringLiteral("Valor Líquido"), QStringLiteral("COMIS_VEN2"), 152, 38, MascaraReal, rpt::Align::Right}};
        Colunas(QuickRep1, QStringLiteral("Estados"), QStringLiteral("ClienteRelatorio"), c);
        Somatorio(QuickRep1.def(), c, {QStringLiteral("COMIS_VEN1"), QStringLiteral("COMIS_VEN2")});
    }
    {
        QuickRep2.def().name = QStringLiteral("TotalizadorAnalitico");
        Cabecalho(QuickRep2.def(), QString(), QStringLiteral("qrlblAnoDesejado"));
        // MES and ANO are group keys, not amounts, so only REGISTROS is passed to Somatorio below.
        const QList<Coluna> c{{QStringLiteral("Mês "), QStringLiteral("MES"), 0, 20, {}, rpt::Align::Right},
                              {QStringLiteral("Ano"), QStringLiteral("ANO"), 30, 20, {}, rpt::Align::Right},
                              {QStringLiteral("Total de Documentos"), QStringLiteral("REGISTROS"), 110, 50, QStringLiteral("#,0"), rpt::Align::Right}};
        Colunas(QuickRep2, QStringLiteral("Meses"), QStringLiteral("ClienteAnalitico"), c);
        Somatorio(QuickRep2.def(), c, {QStringLiteral("REGISTROS")});
    }
    {
        QuickRep3.def().name = QStringLiteral("MediaCompensacao");
        QuickRep3.def().caption = QStringLiteral("Mêdia de Compensação");
        Cabecalho(QuickRep3.def(), QStringLiteral("Mêdia de Compensação"), QStringLiteral("qrlblPeriodo"));
        // No Somatorio here: the query of GeraRelatorioMedia yields a single aggregate row, which
        // is already the total.
        Colunas(QuickRep3, QStringLiteral("Media"), QStringLiteral("ClienteAnalitico"),
                {{QStringLiteral("Qtd. Documento"), QStringLiteral("QTD"), 0, 40, QStringLiteral("#,0"), rpt::Align::Right},
                 {QStringLiteral("Total de Dias"), QStringLiteral("DIA"), 60, 40, {}, rpt::Align::Right},
                 {QStringLiteral("Mêdia"), QStringLiteral("MEDIA"), 120, 40, {}, rpt::Align::Right}});
    }
    {
        qckrpRelatorioIOF.def().name = QStringLiteral("RelatorioIOF");
        qckrpRelatorioIOF.def().caption = QStringLiteral("Relatório de IOF");
        Cabecalho(qckrpRelatorioIOF.def(), QStringLiteral("Relatório de IOF"), QStringLiteral("qrlblPeriodo1"));
        const QList<Coluna> c{{QStringLiteral("Nº Bordero"), QStringLiteral("NUM_BORDERO"), 0, 22, {}, rpt::Align::Right},
                              {QStringLiteral("Data"), QStringLiteral("DATA_BORDERO"), 26, 22},
                              {QStringLiteral("Nome do Cliente"), QStringLiteral("NOM_CLI"), 52, 100},
                              {QStringLiteral("Total IOF"), QStringLiteral("TOTAL_IOF"), 155, 35, Mascara, rpt::Align::Right}};
        Colunas(qckrpRelatorioIOF, QStringLiteral("Borderos"), QStringLiteral("ClienteAnalitico"), c);
        Somatorio(qckrpRelatorioIOF.def(), c, {QStringLiteral("TOTAL_IOF")});
    }
}

// Runs one query per state and adds one row for each, in the order of the table below. The data
// set is created anew first, so rows of an earlier call do not remain.
bool TfrmReportTotalizador::CalculaTotais(int Ano)
{
    FiltroRelatorio f;
    // The year tests the due date. With 0 or less no condition is added and all years count.
    if (Ano > 0)
        f.Condicao(QStringLiteral("extract(year from I.DATA_VENCIMENTO) = :Ano"), QStringLiteral("Ano"), Ano);
    ClienteRelatorio = rpt::DataSet({QStringLiteral("NOM_VEN"), QStringLiteral("COMIS_VEN1"), QStringLiteral("COMIS_VEN2")});
    // The letters are the values of I.BAIXADO, the texts what is printed. The order here is the
    // order of the printed rows.
    const struct {
        const char *estado;
        QString descricao;
    } estados[] = {{"S", QStringLiteral("TOTAL DE DOCUMENTOS BAIXADOS")},
                   {"N", QStringLiteral("TOTAL DE DOCUMENTOS EM ABERTO")},
                   {"C", QStringLiteral("TOTAL DE DOCUMENTOS CANCELADOS")},
                   {"D", QStringLiteral("TOTAL DE DOCUMENTOS DEVOLVIDOS")}};
    for (const auto &e : estados) {
        // Each state works on its own copy of the year filter. Adding to `f` itself would pile the
        // conditions up: the second pass would ask for BAIXADO equal to "S" and to "N" at once,
        // under one parameter name, and find nothing.
        FiltroRelatorio fe = f;
        fe.Condicao(QStringLiteral("I.BAIXADO = :Estado"), QStringLiteral("Estado"), QString::fromLatin1(e.estado));
        // Financing instalments: the instalment amount is gross, the principal share net.
        const rpt::DataSet somas = AbreConsulta(
            MontaConsulta(RelatorioConsulta::Tipo::Todos,
                          QStringLiteral("SUM(I.VALOR_CHEQUE) AS BRUTO, SUM(I.VALOR_LIQUIDO) AS LIQUIDO"),
                          QStringLiteral(" from ITEM_BORDERO I, BORDERO B where B.NUM_BORDERO = I.NUM_BORDERO"), fe.Texto(), {}, {}),
            fe.Parametros());
        // The amounts are added as Currency, not as double, and turned back into double for the
        // row. The loop takes however many rows the query returns, so the gross and net of a state
        // are the sums over all of them.
        Currency bruto, liquido;
        for (int r = 0; r < somas.rowCount(); ++r) {
            bruto += Currency::fromDouble(somas.value(r, QStringLiteral("BRUTO")).toDouble());
            liquido += Currency::fromDouble(somas.value(r, QStringLiteral("LIQUIDO")).toDouble());
        }
        ClienteRelatorio.addRow({e.descricao, bruto.toDouble(), liquido.toDouble()});
    }
    // Every pass adds its row, also for a state without items, so a completed call leaves four
    // rows and returns true.
    return !ClienteRelatorio.isEmpty();
}

// Only Tipo 1 takes the totals by state; any other value runs the monthly counts, which can open
// up to two previews, one after the other.
void TfrmReportTotalizador::GeraRelatorio(int Ano, int Tipo)
{
    if (Tipo == 1) {
        if (CalculaTotais(Ano))
            Visualiza(QuickRep1);
        // Drops the rows from the inherited data set once Visualiza has returned, or at once if
        // nothing was shown.
        ClienteRelatorio = rpt::DataSet();
        return;
    }
    const QString ano = Ano > 0 ? QString::number(Ano) : QStringLiteral("TODOS");
    // One entry per pass: the date column to count and group by, its table, the title and the text
    // that follows the year. Both passes share the query text and the layout QuickRep2, so column
    // and table must belong together.
    const struct {
        const char *coluna, *tabela;
        QString titulo, filtro;
    } contagens[] = {{"DATA_VENCIMENTO", "ITEM_BORDERO", QStringLiteral("Relatório Análitico por Documento"),
                      QStringLiteral(" -> Filtrado pela data de vencimento.")},
                     {"DATA_BORDERO", "BORDERO", QStringLiteral("Relatório Análitico por Bordero"),
                      QStringLiteral(" -> Filtrado pela data do Bordero.")}};
    for (const auto &c : contagens) {
        const QString coluna = QString::fromLatin1(c.coluna);
        QVariantMap p;
        QString onde;
        // Condition and parameter are added together. For all years both stay empty, so the
        // statement has no :Ano left unbound.
        if (Ano > 0) {
            onde = QStringLiteral(" where extract(year from %1) = :Ano").arg(coluna);
            p.insert(QStringLiteral("Ano"), Ano);
        }
        // The three-argument arg() fills %1 with the column wherever it occurs, %2 with the table
        // and %3 with the condition. The order is by position: 3 is the year, 2 the month, so
        // December 2023 comes before January 2024. Count(column) skips nulls, so over all years
        // the rows without a date form a group of their own with a count of 0.
        ClienteAnalitico = AbreConsulta(QStringLiteral("Select Count(%1) as REGISTROS, extract(month from %1) as MES, "
                                                       "extract(year from %1) as ANO from %2%3 "
                                                       "group by extract(month from %1), extract(year from %1) order by 3, 2")
                                            .arg(coluna, QString::fromLatin1(c.tabela), onde),
                                        p);
        // A pass without rows is skipped on its own; the count by bordero is still tried when the
        // one by due date is empty.
        if (ClienteAnalitico.isEmpty())
            continue;
        // QuickRep2 is used twice, so subtitle, title, caption and rows are all set again before
        // each preview. For 2024 the first subtitle reads "Ano : 2024 -> Filtrado pela data de
        // vencimento."
        QuickRep2.setText(QStringLiteral("qrlblAnoDesejado"), QStringLiteral("Ano : ") + ano + c.filtro);
        QuickRep2.setText(QStringLiteral("qrlblTitulo"), c.titulo);
        QuickRep2.def().caption = c.titulo;
        QuickRep2.setData(QStringLiteral("ClienteAnalitico"), ClienteAnalitico);
        Visualiza(QuickRep2);
    }
}

// Computes count, days and average in one aggregate query. Items of 10, 20 and 25 days give 55
// days, a count of 3 and an average of 18, the fraction being cut.
void TfrmReportTotalizador::GeraRelatorioMedia(const QString &DataIni, const QString &DataFim)
{
    FiltroRelatorio f;
    f.Periodo(QStringLiteral("B.DATA_BORDERO"), DataIni, DataFim, QStringLiteral("P1"), QStringLiteral("P2"));
    // Leaves out the cancelled items, state "C" as in CalculaTotais. In SQL a null BAIXADO does
    // not pass this comparison either, so such items are not counted.
    f.Condicao(QStringLiteral("I.BAIXADO <> :P3"), QStringLiteral("P3"), QStringLiteral("C"));
    // Whole days: the database divides the two integers; without items the quotient is null.
    ClienteAnalitico = AbreConsulta(QStringLiteral("Select sum(coalesce(I.DIAS,0)) as DIA, COUNT(I.CONTROLE) AS QTD, "
                                                   "sum(coalesce(I.DIAS,0)) / COUNT(I.CONTROLE) AS MEDIA "
                                                   "from BORDERO B, ITEM_BORDERO I where B.NUM_BORDERO = I.NUM_BORDERO")
                                        + f.Texto(),
                                    f.Parametros());
    if (ClienteAnalitico.isEmpty())
        return;
    QuickRep3.setText(QStringLiteral("qrlblPeriodo"), QStringLiteral("Perído : ") + DataIni + QStringLiteral(" até ") + DataFim);
    QuickRep3.setData(QStringLiteral("ClienteAnalitico"), ClienteAnalitico);
    Visualiza(QuickRep3);
}

// Lists the borderos of the period flagged IOF_BORDERO = '1', one row each, with the tax as a
// percentage of PAGO_BORDERO. The rate is read from PARAMETROS at the time of the run, so printing
// an old period again after a change of rate gives other amounts.
void TfrmReportTotalizador::GeraRelatorioIOF(const QString &DataIni, const QString &DataFim)
{
    FiltroRelatorio f;
    f.Periodo(QStringLiteral("B.DATA_BORDERO"), DataIni, DataFim, QStringLiteral("P1"), QStringLiteral("P2"));
    // PARAMETROS has no join condition, so the sum relies on that table holding exactly one row:
    // two rows would add the tax of each bordero twice. The filter text goes between the fixed
    // conditions and the group by, and it continues the where clause.
    ClienteAnalitico = AbreConsulta(QStringLiteral("Select SUM(B.PAGO_BORDERO * (P.IOF_COBRAR / 100)) AS TOTAL_IOF, B.NUM_BORDERO, "
                                                   "B.DATA_BORDERO, C.NOM_CLI from BORDERO B, CLIENTES C, PARAMETROS P "
                                                   "where B.COD_CLIENTE = C.CODIGO and B.IOF_BORDERO = '1'")
                                        + f.Texto()
                                        + QStringLiteral(" group by B.NUM_BORDERO, B.DATA_BORDERO, C.NOM_CLI order by B.NUM_BORDERO"),
                                    f.Parametros());
    if (ClienteAnalitico.isEmpty())
        return;
    qckrpRelatorioIOF.setText(QStringLiteral("qrlblPeriodo1"), QStringLiteral("Perído : ") + DataIni + QStringLiteral(" até ") + DataFim);
    qckrpRelatorioIOF.setData(QStringLiteral("ClienteAnalitico"), ClienteAnalitico);
    Visualiza(qckrpRelatorioIOF);
}

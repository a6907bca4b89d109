/*
 * Builds the bank statement report in code, runs the bank movement query and opens the preview.
 * GeraRelatorio starts from a fresh Layout(), opens the rows through ComandoExtrato and
 * ParametrosExtrato, fills the header and summary labels and passes the report to Visualiza. The
 * detail block reads its rows through the dataset name "ClienteRelatorio". The period, filter and
 * total labels are created empty and filled later by name, so a name changed in one place must be
 * changed in the other.
 */
#include "reports/untReportExtratoBancario.h"

#include "kernel/Currency.h"
#include "kernel/Locale.h"

TfrmReportExtratoBancario *frmReportExtratoBancario = nullptr;

namespace {

const QString MascaraTotal = QStringLiteral("###,###,##0.00");

// The same list feeds both the headings and the detail line in Layout(), which keeps them aligned.
// It is built once, on the first call. Positions are offsets within 190 units of width: the last
// column starts at 156 and is 34 wide, so it ends exactly at 190.
const QList<PadraoRelatorio::Coluna> &Colunas()
{
    static const QList<PadraoRelatorio::Coluna> colunas = PadraoRelatorio::Ajusta({
        {QStringLiteral("Data Emissão"), QStringLiteral("DATA_EMISSAO"), 0, 24, QStringLiteral("dd/mm/yyyy"), rpt::Align::Left},
        {QStringLiteral("Documento"), QStringLiteral("NUM_DOC"), 25, 30, {}, rpt::Align::Left},
        {QStringLiteral("Histórico"), QStringLiteral("HISTORICO"), 56, 52, {}, rpt::Align::Left},
        {QStringLiteral("Data Compensado"), QStringLiteral("DATA_COMPENSADO"), 110, 32, QStringLiteral("dd/mm/yyyy"), rpt::Align::Left},
        {QStringLiteral("D/C"), QStringLiteral("DC"), 143, 12, {}, rpt::Align::Center},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), 156, 34, QStringLiteral("R$ #,0.00"), rpt::Align::Right},
    }, 190);
    return colunas;
}

} // namespace

TfrmReportExtratoBancario::TfrmReportExtratoBancario(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportExtratoBancario"));
}

QString TfrmReportExtratoBancario::TextoFiltro(const QString &Filtro)
{
    if (Filtro == QLatin1String("C"))
        return QStringLiteral("Documentos Recebidos");
    if (Filtro == QLatin1String("D"))
        return QStringLiteral("Documentos Devolvidos");
    // The comparisons are exact, so an empty filter or a lower-case "c" also ends here.
    return QStringLiteral("Todos Documentos");
}

rpt::ReportDef TfrmReportExtratoBancario::Layout()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("ExtratoBancario");
    d.caption = QStringLiteral("EXTRATO BANCÁRIO");
    d.page.margins(10, 10, 10, 10);
    // The A4 width of 210 less two margins of 10 gives 190, the same width the columns are fitted
    // to.
    const double w = d.page.printableWidth();

    rpt::Band &cab = d.addPageHeader(QStringLiteral("Cabecalho"), 19);
    cab.addText(QStringLiteral("EXTRATO BANCÁRIO"), 0, 0, w - 45, 6).bold().size(13).named(QStringLiteral("qrlblTitulo"));
    cab.addMemo(QStringLiteral("Pagina : [PAGE]"), w - 45, 0, 45, 4.5).right().size(9);
    cab.addMemo(QStringLiteral("Data : [DATE]"), w - 45, 4.5, 45, 4.5).right().size(9);
    cab.addMemo(QStringLiteral("Hora : [TIME]"), w - 45, 9, 45, 4.5).right().size(9);
    // This label and the next have no text of their own; GeraRelatorio finds them by name and
    // writes the period and the filter description.
    cab.addText(QString(), 0, 7.5, w - 45, 5).bold().named(QStringLiteral("qrlblTituloPeriodo"));
    cab.addText(QString(), 0, 13, w - 45, 4.5).size(9).named(QStringLiteral("qrlblUsuario"));

    rpt::Block &b = d.addBlock(QStringLiteral("Movimento"), QStringLiteral("ClienteRelatorio"));
    // The headings join the page header rather than the block, so they belong to every page and
    // not only to the start of the list.
    PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("TitulosColunas"), Colunas());
    PadraoRelatorio::DetalheColunas(b, QStringLiteral("Detalhe"), Colunas());

    rpt::Band &sum = d.addSummary(QStringLiteral("Sumario"), 22);
    sum.addLine(0, 0.5, w, 0);
    sum.addMemo(QStringLiteral("Nº Doc. : [COUNT()]"), 0, 2, 60, 5).bold();
    // The three amounts share one right-aligned box that ends at the right edge. They are labels
    // and not SUM fields because the caller supplies the totals; only the document count at the
    // left comes from the rows.
    sum.addText(QString(), w - 90, 2, 90, 5).bold().right().named(QStringLiteral("qrlblCredito"));
    sum.addText(QString(), w - 90, 7.5, 90, 5).bold().right().named(QStringLiteral("qrlbldebito"));
    sum.addText(QString(), w - 90, 13, 90, 5).bold().right().named(QStringLiteral("qrlblSaldo"));
    return d;
}

void TfrmReportExtratoBancario::GeraRelatorio(const QString &DataInicial, const QString &DataFinal,
                                              const FiltroExtrato &Filtro, double Credito, double Debito)
{
    // Rebuilding the report discards the label texts of an earlier call. It happens before the
    // query, so when no row is found QuickRep1 holds the blank layout and not the previous
    // statement.
    QuickRep1 = rpt::Report(Layout());
    if (AbreRelatorio(ComandoExtrato(Filtro), ParametrosExtrato(Filtro)) == 0)
        return;
    // The subtraction is done in Currency because doubles leave a binary residue: 0.3 - 0.1 is not
    // exactly 0.2. A debit above the credit gives a negative balance, for example 100 - 150 = -50.
    const double saldo = (Currency::fromDouble(Credito) - Currency::fromDouble(Debito)).toDouble();
    QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"), QStringLiteral("Período : ") + DataInicial +
                                                                QStringLiteral(" a ") + DataFinal);
    QuickRep1.setText(QStringLiteral("qrlblUsuario"), TextoFiltro(Filtro.DC));
    QuickRep1.setText(QStringLiteral("qrlblCredito"),
                      QStringLiteral("Crédito : R$ ") + Locale::FormatFloat(MascaraTotal, Credito));
    QuickRep1.setText(QStringLiteral("qrlbldebito"),
                      QStringLiteral("Débito : R$ ") + Locale::FormatFloat(MascaraTotal, Debito));
    QuickRep1.setText(QStringLiteral("qrlblSaldo"), QStringLiteral("Saldo : R$ ") + Locale::FormatFloat(MascaraTotal, saldo));
    Visualiza(QuickRep1);
}

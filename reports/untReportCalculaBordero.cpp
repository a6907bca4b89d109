/*
 * Prints a simulation from rows held in memory instead of from a stored bordero. GeraRelatorio
 * takes the rows, the client, the date and both totals from its caller and queries the database
 * only for the company name in the title. It fills the labels that Layout leaves empty, copies the
 * rows into the inherited ClienteRelatorio and then opens the preview.
 */
#include "reports/untReportCalculaBordero.h"

#include "kernel/Locale.h"
#include "reports/RegistraTelasDocumentos.h"

TfrmReportCalculaBordero *frmReportCalculaBordero = nullptr;

namespace {

using Documentos::Coluna;

// The field names here have to match those in Campos, which tells the caller what its rows must
// contain. The widths add up to 34 + 34 + 44 + 44 + 14 = 170.
const QList<Coluna> &Colunas()
{
    static const QList<Coluna> colunas = {
        {QStringLiteral("Data Venc."), QStringLiteral("DATA_VENCIMENTO"), 34, QStringLiteral("dd/mm/yyyy"), rpt::Align::Center},
        {QStringLiteral("Data Comp."), QStringLiteral("DATA_COMPENSA"), 34, QStringLiteral("dd/mm/yyyy"), rpt::Align::Center},
        {QStringLiteral("Valor do cheque"), QStringLiteral("VALOR_DOCUMENTO"), 44, QStringLiteral("#,0.00"), rpt::Align::Right},
        {QStringLiteral("Valor líquido"), QStringLiteral("VALOR_LIQUIDO"), 44, QStringLiteral("#,0.00"), rpt::Align::Right},
        {QStringLiteral("D.F."), QStringLiteral("CHEQUE_FORA"), 14, {}, rpt::Align::Center},
    };
    return colunas;
}

} // namespace

TfrmReportCalculaBordero::TfrmReportCalculaBordero(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportCalculaBordero"));
}

QStringList TfrmReportCalculaBordero::Campos()
{
    return {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("DATA_COMPENSA"), QStringLiteral("VALOR_DOCUMENTO"),
            QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("CHEQUE_FORA")};
}

rpt::ReportDef TfrmReportCalculaBordero::Layout()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("CalculaBordero");
    d.caption = QStringLiteral("Calcula Bordero");
    d.page.margins(15, 12, 15, 12);
    const double w = d.page.printableWidth();
    // Centres the table on the page: a printable width of 180 would leave (180 - 170) / 2 = 5 on
    // each side.
    const double x0 = (w - Documentos::LarguraTotal(Colunas())) / 2;

    rpt::Band &cab = d.addPageHeader(QStringLiteral("Cabecalho"), 34);
    cab.addText(QString(), 0, 0, w, 7).named(QStringLiteral("qrlblTitulo")).bold().size(13).center();
    cab.addText(QStringLiteral("Empresa :"), x0, 12, 20, 5).bold();
    cab.addText(QString(), x0 + 20, 12, 120, 5).named(QStringLiteral("qrlblEmpresa"));
    cab.addText(QStringLiteral("Data :"), x0, 18, 20, 5).bold();
    cab.addText(QString(), x0 + 20, 18, 60, 5).named(QStringLiteral("qrlblData"));
    rpt::Band &titulos = Documentos::TitulosEmCaixas(d.pageHeader, QStringLiteral("Colunas"), Colunas(), 9, 6);
    // The helper knows nothing of the centring, so each heading box is moved right by x0 after it
    // is made. The detail boxes below need the same shift, or the rows would no longer stand under
    // their headings.
    for (auto &e : titulos.elements)
        e.x += x0;

    rpt::Block &itens = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
    rpt::Band &det = Documentos::LinhaEmCaixas(itens, QStringLiteral("Detalhe"), Colunas(), 9, 5.5);
    for (auto &e : det.elements)
        e.x += x0;

    rpt::Band &sum = d.addSummary(QStringLiteral("Sumario"), 40);
    // Skips the two date columns, each 34 wide, so the first total stands under the face values.
    // The second starts 44 further on, under the net values. These numbers repeat widths from
    // Colunas and must follow any change there.
    const double xValor = x0 + 34 + 34;
    sum.addMemo(QStringLiteral("Documentos : [COUNT()]"), x0, 3, 60, 5).bold();
    sum.addText(QString(), xValor, 3, 44, 5).named(QStringLiteral("qrlblTotalDocumentos")).bold().right();
    sum.addText(QString(), xValor + 44, 3, 44, 5).named(QStringLiteral("qrlblTotalLiquido")).bold().right();
    sum.addText(QStringLiteral("____________________________________________"), 0, 26, w, 5).center();
    sum.addText(QStringLiteral("Assinatura do funcionário"), 0, 31, w, 5).center();
    return d;
}

void TfrmReportCalculaBordero::GeraRelatorio(const QString &NomeEmpresa, const QString &Data, double TotalDocumentos,
                                             double TotalLiquido, const rpt::DataSet &Linhas)
{
    QuickRep1 = rpt::Report(Layout());
    // Unlike the stored sheets, the test is on the caller's rows, and it comes before the company
    // query so that nothing is read for an empty simulation.
    if (Linhas.isEmpty())
        return;
    // A missing EMPRESA row only leaves the title blank; the sheet is still shown.
    const rpt::DataSet empresa = AbreConsulta(QStringLiteral("Select RAZAO from EMPRESA"));
    QuickRep1.setText(QStringLiteral("qrlblTitulo"), empresa.isEmpty() ? QString() : empresa.value(0, 0).toString().trimmed());
    QuickRep1.setText(QStringLiteral("qrlblEmpresa"), NomeEmpresa);
    QuickRep1.setText(QStringLiteral("qrlblData"), Data);
    QuickRep1.setText(QStringLiteral("qrlblTotalDocumentos"),
                      QStringLiteral("R$ ") + Locale::FormatFloat(QStringLiteral("###,###,##0.00"), TotalDocumentos));
    QuickRep1.setText(QStringLiteral("qrlblTotalLiquido"),
                      QStringLiteral("R$ ") + Locale::FormatFloat(QStringLiteral("###,###,##0.00"), TotalLiquido));
    // The layout's detail block reads the dataset named ClienteRelatorio, so the rows must be in
    // place before Visualiza.
    ClienteRelatorio = Linhas;
    Visualiza(QuickRep1);
}

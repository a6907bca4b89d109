/*
 * Prints the factoring titles of a client that are still unsettled, one line each in order of due
 * date, with their number and total at the end. The constructor fixes the layout; GeraRelatorio
 * runs a single query with the period and client filter, fills in the period line and shows the
 * report. The client's name in the heading is taken from the rows themselves, so the query has to
 * deliver it along with the titles.
 */
#include "reports/untReportTituloClienteVencimento.h"

#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using namespace LayoutsGerenciais;
using PadraoRelatorio::Coluna;

TfrmReportTituloClienteVencimento *frmReportTituloClienteVencimento = nullptr;

TfrmReportTituloClienteVencimento::TfrmReportTituloClienteVencimento(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportTituloClienteVencimento"));
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("TituloClienteVencimento");
    d.caption = QStringLiteral("Relatório de títulos por Cliente e Vencimento");
    rpt::Band &h = d.addPageHeader(QStringLiteral("Cabecalho"), 18);
    h.addText(QStringLiteral("RELATÓRIO DE TÍTULOS POR CLIENTES E VENCIMENTO"), 0, 0, 145, 5).bold().center();
    // The name stands in the heading and not on the lines, so the listing is meant for a run
    // limited to one client: titles of a second one could not be told apart.
    h.addMemo(QStringLiteral("Empresa : [NOM_CLI]"), 0, 6, 145, 5);
    h.addText(QString(), 0, 11.5, 145, 5).named(QStringLiteral("qrlblTituloPeriodo"));
    h.addMemo(QStringLiteral("Pagina : [PAGE]"), 145, 0, 45, 4.5).right().size(9);
    h.addMemo(QStringLiteral("Data : [DATE]"), 145, 4.5, 45, 4.5).right().size(9);
    h.addMemo(QStringLiteral("Hora : [TIME]"), 145, 9, 45, 4.5).right().size(9);
    // The total width of 190 matches the header, 145 for the texts plus 45 for page, date and
    // time, and the rule above the summary.
    const QList<Coluna> colunas = PadraoRelatorio::Ajusta({
        {QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO"), 0, 20},
        {QStringLiteral("Sacado"), QStringLiteral("NOM_CLIENTE"), 22, 66},
        {QStringLiteral("Banco"), QStringLiteral("NUM_BANCO"), 90, 12, {}, rpt::Align::Right},
        {QStringLiteral("Agência"), QStringLiteral("NUM_AGENCIA"), 105, 14},
        {QStringLiteral("Conta"), QStringLiteral("NUM_CONTA"), 120, 22},
        {QStringLiteral("N.º Doc."), QStringLiteral("NUM_DOCUMENTO"), 143, 21},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_CHEQUE"), 164, 26, MascaraReal, rpt::Align::Right}}, 190);
    PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), colunas);
    PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Titulos"), QStringLiteral("ClienteRelatorio")),
                                    QStringLiteral("Detalhe"), colunas);
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 7);
    s.addLine(0, 0.5, 190, 0);
    s.addMemo(QStringLiteral("Quantidade : [COUNT()]"), 0, 1.5, 60, 4.5).bold();
    // The label ends 1 short of the amount column: with that column at 164 it runs from 133 to
    // 163. Asking ColunaDe for the position keeps label and total in place when Ajusta moves the
    // column.
    s.addText(QStringLiteral("Total :"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_CHEQUE")).x - 31, 1.5, 30, 4.5).bold().right();
    Total(s, QStringLiteral("SUM(VALOR_CHEQUE)"), PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_CHEQUE")).x, 1.5, PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_CHEQUE")).largura, MascaraReal).bold();
}

void TfrmReportTituloClienteVencimento::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &CodEmpresa)
{
    FiltroRelatorio f;
    // The period is compared with the due date of the title, not with the date of the bordero it
    // came in.
    f.Periodo(QStringLiteral("I.DATA_VENCIMENTO"), DataIni, DataFim);
    f.Cliente(CodEmpresa);
    // NOM_CLI is the client who brought the title, NOM_CLIENTE the drawee named on it; the heading
    // uses the first and the column "Sacado" the second. BAIXADO = 'N' leaves out settled titles
    // and B.TIPO = 'B' leaves out financing. The where clause is already open, so the filter text
    // continues it.
    const QString sql = QStringLiteral(
                            "Select C.NOM_CLI, I.DATA_VENCIMENTO, I.NOM_CLIENTE, I.NUM_BANCO, I.NUM_AGENCIA, I.NUM_CONTA, "
                            "I.NUM_DOCUMENTO, I.VALOR_CHEQUE from BORDERO B, ITEM_BORDERO I, CLIENTES C "
                            "where B.NUM_BORDERO = I.NUM_BORDERO and B.COD_CLIENTE = C.CODIGO and I.BAIXADO = 'N' and B.TIPO = 'B'")
                        + f.Texto() + QStringLiteral(" order by I.DATA_VENCIMENTO");
    // With no titles found the method ends before the heading is touched, and no empty report is
    // shown.
    if (AbreRelatorio(sql, f.Parametros()) == 0)
        return;
    // The heading repeats the dates as typed, while the query uses the filter's own parameters.
    QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"),
                      QStringLiteral("Com vencimento entre : ") + DataIni + QStringLiteral(" a ") + DataFim);
    Visualiza(QuickRep1);
}

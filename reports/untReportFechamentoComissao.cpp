/*
 * Prints the commission closing sheet of one seller. The constructor builds the layout once inside
 * QuickRep1; each GeraRelatorio call then converts its text arguments to query parameters, opens
 * the rows, writes the period and the amount paid into labels and shows the preview. Since
 * QuickRep1 lives as long as the object, label texts stay from call to call until they are
 * overwritten.
 */
#include "reports/untReportFechamentoComissao.h"

#include "kernel/Locale.h"
#include "reports/LayoutsGerenciais.h"
#include "reports/RelatorioConsulta.h"
#include "reports/untReportComissaoVendedor.h"

using namespace LayoutsGerenciais;

TfrmReportFechamentoComissao *frmReportFechamentoComissao = nullptr;

TfrmReportFechamentoComissao::TfrmReportFechamentoComissao(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportFechamentoComissao"));
    // This is a reference into QuickRep1, so everything added below changes the report that is
    // later previewed.
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("FechamentoComissao");
    d.caption = QStringLiteral("RELATÓRIO DE COMISSÕES");
    d.page.margins(10, 10, 6, 6);
    // The shared commission layout supplies the header and the detail; this report adds the
    // TIPO_COM column at 100, 60 wide. The label qrlblTituloPeriodo, filled in GeraRelatorio, is
    // not added in this constructor and has to come from that layout.
    LayoutComissoes(d, QStringLiteral("FECHAMENTO DE COMISSÕES"),
                    {{QStringLiteral("Tipo (C)omissão (M)anutenção"), QStringLiteral("TIPO_COM"), 100, 60}},
                    QStringLiteral("ChildBand2"));
    const double w = d.page.printableWidth();
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 40);
    s.addLine(0, 0.5, w, 0);
    // Each amount as wide as its widest value, "R$ 99.999.999.999.999,00".
    s.addText(QStringLiteral("Resumo"), 0, 1.5, 40, 4.5).bold();
    s.addText(QStringLiteral("Movimentos"), 42, 1.5, 26, 4.5).bold().right();
    s.addText(QStringLiteral("Valor total"), 70, 1.5, 40, 4.5).bold().right();
    s.addText(QStringLiteral("Total de Comissões"), 116, 1.5, 50, 4.5).bold().right();
    s.addText(QStringLiteral("Total de comissões :"), 0, 7, 40, 4.5);
    s.addField(QStringLiteral("COUNT()"), 42, 7, 26, 4.5).right();
    // This sums the face values of the titles, not the commissions. The commission total beside it
    // is the empty label QRLabel5, which receives the amount passed by the caller.
    Total(s, QStringLiteral("SUM(VALOR_CHEQUE)"), 70, 7, 40, MascaraReal);
    s.addText(QString(), 116, 7, 50, 4.5).right().bold().named(QStringLiteral("QRLabel5"));
    // The seller's name whole under the line (forty letters).
    s.addLine(w / 2 - 50, 30, 100, 0);
    // The summary can print a seller's name because the query selects a single seller, so every
    // row carries the same one.
    s.addMemo(QStringLiteral("Assinatura : [NOM_VEN]"), 0, 31, w, 4.5).center();
}

void TfrmReportFechamentoComissao::GeraRelatorio(const QString &DataInicial, const QString &DataFinal,
                                                 const QString &CodVendedor, double TotalPagar)
{
    QVariantMap p;
    p.insert(QStringLiteral("DataIni"), RelatorioConsulta::DataDoTexto(DataInicial));
    p.insert(QStringLiteral("DataFim"), RelatorioConsulta::DataDoTexto(DataFinal));
    // Text that is empty or not a number becomes 0, so the query then looks for a seller with code
    // 0.
    p.insert(QStringLiteral("Vendedor"), CodVendedor.trimmed().toInt());
    // A commission row finds its title by bordero number and CONTROLE together. EMPRESA has no
    // join condition and only supplies RAZAO, so the query relies on that table holding one row:
    // an empty table would give no rows, and a second row would double the count and the sum.
    if (AbreRelatorio(QStringLiteral("select V.NOM_VEN, C.NUM_BORDERO, C.DATA_DOC, C.TIPO_COM, I.VALOR_CHEQUE, E.RAZAO "
                                     "from VENDEDORES V, COM_VENDEDORES C, ITEM_BORDERO I, EMPRESA E "
                                     "where C.COD_VEN = V.COD_VEN and I.NUM_BORDERO = C.NUM_BORDERO "
                                     "and I.CONTROLE = C.CONTROLE and C.DATA_DOC between :DataIni and :DataFim "
                                     "and V.COD_VEN = :Vendedor order by C.NUM_BORDERO"),
                      p)
        == 0)
        return;
    QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"),
                      QStringLiteral("Período : ") + DataInicial + QStringLiteral(" até ") + DataFinal);
    // TotalPagar is printed as received; it is not checked against the rows listed.
    QuickRep1.setText(QStringLiteral("QRLabel5"), QStringLiteral("R$ ") + Locale::FormatFloat(QStringLiteral("###,##0.00"), TotalPagar));
    Visualiza(QuickRep1);
}

/*
 * Lists the items of a period with their bordero, client and attendant, and closes with the number
 * of items, the number of clients and two sums. GeraRelatorio turns its arguments into one filter
 * and uses it twice, first to count the distinct clients and then to fetch the items, so the count
 * and the list rest on the same conditions. If either query finds nothing, it returns without a
 * preview. The texts that depend on the run are set by element name just before the report is
 * shown.
 */
#include "reports/untReportMovimento.h"

#include "reports/RelatorioConsulta.h"

using namespace RelatorioConsulta;
using PadraoRelatorio::Coluna;

TfrmReportMovimento *frmReportMovimento = nullptr;

namespace {

// The where clause is already open, so whatever is appended has to start with " and". EMPRESA has
// no join condition and simply lends its fields to each row; a second row in it would list each
// item twice. These are inner joins, so a bordero whose attendant is not in USUARIOS does not
// appear.
const QString Joins = QStringLiteral(
    " from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E where B.NUM_BORDERO = I.NUM_BORDERO"
    " and B.COD_CLIENTE = C.CODIGO and B.COD_ATENDENTE = U.CODIGO");

const QString Mascara = QStringLiteral("#,0.00");

} // namespace

TfrmReportMovimento::TfrmReportMovimento(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportMovimento"));
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("RelatorioMovimento");
    d.caption = QStringLiteral("Relatório de Movimentações");
    PadraoRelatorio::CabecalhoPadrao(d);
    // The client column is an expression evaluated by the report: 25 characters of each name and a
    // slash, 51 at most. The positions given here are only the input to Ajusta, so the summary
    // below reads them from the adjusted list.
    const QList<Coluna> colunas = PadraoRelatorio::Ajusta({
        {QStringLiteral("Nr."), QStringLiteral("NUM_BORDERO"), 0, 12, {}, rpt::Align::Right},
        {QStringLiteral("Cliente"), QStringLiteral("LEFT(NOM_FAN, 25) + '/' + LEFT(NOM_CLIENTE, 25)"), 14, 66},
        {QStringLiteral("Líquido"), QStringLiteral("VALOR_LIQUIDO"), 80, 20, Mascara, rpt::Align::Right},
        {QStringLiteral("Data Mov"), QStringLiteral("DATA_BORDERO"), 102, 18},
        {QStringLiteral("A Pagar"), QStringLiteral("VALOR_CHEQUE"), 120, 20, Mascara, rpt::Align::Right},
        {QStringLiteral("Nº Cheque"), QStringLiteral("NUM_DOCUMENTO"), 142, 18},
        {QStringLiteral("Bco"), QStringLiteral("NUM_BANCO"), 160, 8, {}, rpt::Align::Right},
        {QStringLiteral("Atendente"), QStringLiteral("NOME"), 170, 20}}, d.page.printableWidth());
    PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), colunas);
    PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio")),
                                    QStringLiteral("Detalhe"), colunas);
    rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 14);
    s.addLine(0, 0.5, 190, 0);
    // The totals stand under their columns.
    const Coluna &liquido = PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_LIQUIDO"));
    const Coluna &pagar = PadraoRelatorio::ColunaDe(colunas, QStringLiteral("VALOR_CHEQUE"));
    // The counts sit left of the net column.
    const double fimClientes = liquido.x - 1;
    // The offsets keep the titles and the counts on common right edges. With liquido.x at 80,
    // fimClientes is 79: "Movimentos" runs from 43 to 63, its count from 53 to 63, and both client
    // entries from 63 to 79.
    s.addText(QStringLiteral("Resumo :"), 0, 1.5, fimClientes - 36, 4.5).bold().size(9);
    s.addText(QStringLiteral("Movimentos"), fimClientes - 36, 1.5, 20, 4.5).bold().right().size(9);
    s.addText(QStringLiteral("Clientes"), fimClientes - 16, 1.5, 16, 4.5).bold().right().size(9);
    s.addText(QStringLiteral("Líquido"), liquido.x, 1.5, liquido.largura, 4.5).bold().right();
    s.addText(QStringLiteral("A pagar"), pagar.x, 1.5, pagar.largura, 4.5).bold().right();
    s.addText(QStringLiteral("Total de Créditos :"), 0, 7, fimClientes - 26, 4.5).size(8);
    s.addField(QStringLiteral("COUNT()"), fimClientes - 26, 7, 10, 4.5).right().size(9);
    // Left empty here and filled by name in each run, because COUNT() counts item rows and cannot
    // tell how many different clients they belong to.
    s.addText(QString(), fimClientes - 16, 7, 16, 4.5).right().size(9).named(QStringLiteral("qrlblClientes"));
    s.addField(QStringLiteral("SUM(VALOR_LIQUIDO)"), liquido.x, 7, liquido.largura, 4.5, Mascara).right().size(9);
    s.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), pagar.x, 7, pagar.largura, 4.5, Mascara).right().size(9);
}

void TfrmReportMovimento::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &Tipo,
                                        const QString &TipoDocumento, const QString &Situacao, const QString &Agencia,
                                        const QString &Banco, const QString &CodEmpresa, int IndiceSituacao)
{
    // The enum is written with its namespace because the parameter Tipo hides the type's name in
    // this method.
    const RelatorioConsulta::Tipo tipo = TipoDoCodigo(Tipo);
    FiltroRelatorio f;
    f.Periodo(QStringLiteral("B.DATA_BORDERO"), DataIni, DataFim);
    // IndiceSituacao does the filtering, while the text Situacao only appears in the heading, so
    // the caller has to pass a matching pair.
    f.Situacao(IndiceSituacao);
    f.TipoDocumento(TipoDocumento, tipo);
    f.Cliente(CodEmpresa);
    f.Banco(Banco);
    f.Agencia(Agencia);

    // The clients of the period; none means no report and no item query.
    QString tipoCliente;
    // Any other kind leaves tipoCliente empty and counts the clients of both. The item query gets
    // its kind through MontaConsulta instead.
    if (tipo == RelatorioConsulta::Tipo::Factoring)
        tipoCliente = QStringLiteral(" and B.TIPO = 'B'");
    else if (tipo == RelatorioConsulta::Tipo::Financiamento)
        tipoCliente = QStringLiteral(" and B.TIPO = 'F'");
    const rpt::DataSet clientes = AbreConsulta(
        QStringLiteral("Select DISTINCT B.COD_CLIENTE") + Joins + f.Texto() + tipoCliente + QStringLiteral(" order by B.COD_CLIENTE"),
        f.Parametros());
    // DISTINCT makes the row count the client count: a client with five borderos counts once. It
    // is stored before the check, so Clientes reads 0 after an empty run.
    Clientes = clientes.rowCount();
    if (Clientes == 0)
        return;

    // C.NOM_FAN has to stay seventh, because one of the two sort clauses passed below names it by
    // position. A column inserted before it would change the order of the list.
    const QString lista = QStringLiteral(
        "B.NUM_BORDERO, I.NUM_BANCO, I.NUM_DOCUMENTO, B.DATA_BORDERO, I.VALOR_CHEQUE, I.VALOR_LIQUIDO, C.NOM_FAN, "
        "U.NOME, E.RAZAO, I.NOM_CLIENTE");
    if (AbreRelatorio(MontaConsulta(tipo, lista, Joins, f.Texto(), QStringLiteral(" order by C.NOM_FAN"), QStringLiteral(" order by 7")),
                      f.Parametros()) == 0)
        return;
    QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"),
                      QStringLiteral("Relação de Movimentações - Período : ") + DataIni + QStringLiteral(" a ") + DataFim
                          + QStringLiteral(" - ") + Situacao);
    QuickRep1.setText(QStringLiteral("qrlblUsuario"), UsuarioLogado());
    QuickRep1.setText(QStringLiteral("qrlblClientes"), QString::number(Clientes));
    Visualiza(QuickRep1);
}

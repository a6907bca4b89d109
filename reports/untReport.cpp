#include "reports/untReport.h"

#include "kernel/Sessao.h"
#include "core/untDados.h"

TfrmReport::TfrmReport(QObject *owner) : QObject(owner) {}

TfrmReport::~TfrmReport() = default;

QString TfrmReport::UsuarioLogado()
{
    return Sessao().UsuarioNome;
}

QString TfrmReport::TituloPeriodo(const QString &titulo, const QString &ini, const QString &fim, const QString &ligacao)
{
    return titulo + QStringLiteral(" - Período : ") + ini + ligacao + fim;
}

int TfrmReport::AbreRelatorio(const QString &sql, const QVariantMap &params)
{
    ClienteRelatorio = rpt::DataSet();
    sqlqrRelatorio = sql;
    sqlqrParametros = params;
    ClienteRelatorio = rpt::DataSet::fromQuery(Dados->Conexao, sql, params);
    return ClienteRelatorio.rowCount();
}

rpt::DataSet TfrmReport::AbreConsulta(const QString &sql, const QVariantMap &params)
{
    return rpt::DataSet::fromQuery(Dados->Conexao, sql, params);
}

bool TfrmReport::Visualiza(rpt::Report &report, const rpt::PreviewOptions &opt)
{
    m_visualizado = false;
    if (!report.data(QStringLiteral("ClienteRelatorio")))
        report.setData(QStringLiteral("ClienteRelatorio"), ClienteRelatorio);
    m_visualizado = report.preview(opt);
    return m_visualizado;
}

namespace PadraoRelatorio {

rpt::Band &CabecalhoPadrao(rpt::ReportDef &def, const QString &campoEmpresa, bool comUsuario, const QString &nome)
{
    const double w = def.page.printableWidth();
    rpt::Band &b = def.addPageHeader(nome, 17);
    b.addField(campoEmpresa, 0, 0, w - 45, 5).bold().named(QStringLiteral("qrdbtxtEmpresa"));
    b.addMemo(QStringLiteral("Pagina : [PAGE]"), w - 45, 0, 45, 4.5).right().size(9);
    b.addMemo(QStringLiteral("Data : [DATE]"), w - 45, 4.5, 45, 4.5).right().size(9);
    b.addMemo(QStringLiteral("Hora : [TIME]"), w - 45, 9, 45, 4.5).right().size(9);
    b.addText(QString(), 0, 6, w - 45, 5).bold().center().named(QStringLiteral("qrlblTituloPeriodo"));
    if (comUsuario)
        b.addText(QString(), 0, 11.5, w - 45, 4.5).size(9).named(QStringLiteral("qrlblUsuario"));
    return b;
}

rpt::Band &TitulosColunas(rpt::Bands &bandas, const QString &nome, const QList<Coluna> &colunas, double altura)
{
    rpt::Band b;
    b.name = nome;
    b.height = altura;
    double right = 0;
    for (const Coluna &c : colunas) {
        b.addText(c.titulo, c.x, 0.5, c.largura, 4).bold().aligned(c.alinhamento);
        right = qMax(right, c.x + c.largura);
    }
    b.addLine(0, altura - 0.3, right, 0);
    bandas.push_back(b);
    return bandas.back();
}

rpt::Band &DetalheColunas(rpt::Block &bloco, const QString &nome, const QList<Coluna> &colunas, double altura)
{
    rpt::Band &b = bloco.addDetail(nome, altura);
    for (const Coluna &c : colunas)
        b.addField(c.expressao, c.x, 0.25, c.largura, 4, c.mascara).aligned(c.alinhamento).size(9);
    return b;
}

} // namespace PadraoRelatorio

/*
 * Opens the rows of a report, hands them to its preview, and builds the bands and column widths
 * that the layouts share. A layout first calls AbreRelatorio, which fills ClienteRelatorio, then
 * sets its labels, then calls Visualiza, which passes those rows on and records the outcome in
 * m_visualizado. The PadraoRelatorio functions work on column lists: Ajusta measures and places
 * the columns, and the adjusted list then goes to both TitulosColunas and DetalheColunas so that
 * titles and values line up.
 */
#include "reports/untReport.h"

#include "kernel/Sessao.h"
#include "core/untDados.h"
#include "kernel/Currency.h"
#include "kernel/Locale.h"
#include "platform/report/Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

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
    // Emptied before the query runs: if fromQuery raises, the rows of the previous opening are
    // gone and the text and parameters of the failed query can still be read.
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
    // Cleared first, so a preview that raises leaves false and not the result of an earlier run.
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
        // Keeps the furthest right edge of the columns, which is where the line under the titles
        // ends.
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

namespace {

double Largura(const QString &texto, double fonte, bool negrito)
{
    rpt::FontSpec f;
    f.size = fonte;
    f.bold = negrito;
    // Measured at the resolution of the PDF output, where glyph advances are not rounded.
    static QImage device = [] {
        // One pixel is enough, as nothing is drawn: the image only gives the font metrics their
        // resolution, 1200 dots per inch written as dots per metre.
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(1200 / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    const QFontMetricsF fm(rpt::reportFont(f), &device);
    // Converts dots to millimetres and adds 0.6 mm of slack: an advance of 600 dots gives 12.7 +
    // 0.6 = 13.3 mm.
    return fm.horizontalAdvance(texto) * 25.4 / 1200 + 0.6;
}

} // namespace

double LarguraValor(const QString &mascara, double fonte, bool negrito)
{
    // The largest amount Currency holds goes through the column's own mask, so prefix and
    // separators are measured too.
    return Largura(Locale::FormatFloat(mascara, double(Currency::MaxRaw / Currency::Scale)), fonte, negrito);
}

double LarguraData(double fonte, bool negrito)
{
    return Largura(QStringLiteral("28/12/2026"), fonte, negrito);
}

double LarguraTexto(const QString &texto, double fonte, bool negrito)
{
    return Largura(texto, fonte, negrito);
}

QList<Coluna> Ajusta(const QList<Coluna> &colunas, double largura, double fonte, double minimo)
{
    QList<Coluna> out = colunas;
    QList<double> espacos;
    // Gaps come from the positions as given, before any column is widened; columns that overlap
    // count as a gap of 0.
    for (int i = 0; i < out.size(); ++i)
        espacos << (i + 1 < out.size() ? qMax(0.0, colunas[i + 1].x - (colunas[i].x + colunas[i].largura)) : 0.0);
    // A date column holds "dd/mm/yyyy" whole and keeps its width.
    auto data = [](const Coluna &c) {
        return c.mascara.contains(QLatin1String("dd")) || (c.mascara.isEmpty() && c.expressao.contains(QLatin1String("DATA")));
    };
    // A rate (a TAXA column, or one titled "Taxa") holds at most three digits before the comma.
    auto taxa = [](const Coluna &c) {
        return c.expressao.contains(QLatin1String("TAXA")) || c.titulo.startsWith(QLatin1String("Taxa"));
    };
    auto valor = [&](const Coluna &c) { return !c.mascara.isEmpty() && !data(c) && !taxa(c); };
    // A right-aligned column without a mask is not text here, so a plain number column never gives
    // up room.
    auto texto = [&](const Coluna &c) { return c.mascara.isEmpty() && c.alinhamento == rpt::Align::Left && !data(c); };
    // Every column holds its title whole (bold, as TitulosColunas prints it).
    auto titulo = [](const Coluna &c) { return Largura(c.titulo, 10, true); };
    for (Coluna &c : out) {
        c.largura = qMax(c.largura, titulo(c));
        if (valor(c))
            c.largura = qMax(c.largura, LarguraValor(c.mascara, fonte));
        else if (data(c))
            c.largura = qMax(c.largura, LarguraData(fonte));
    }
    double total = out.isEmpty() ? 0 : out.first().x;
    for (int i = 0; i < out.size(); ++i)
        total += out[i].largura + espacos[i];
    // A text column keeps at least its title and `minimo`.
    auto piso = [&](const Coluna &c) { return qMin(c.largura, qMax(minimo, titulo(c))); };
    // Room the text columns can give. The qMin in `piso` keeps the floor at or below the present
    // width, so a column already narrower than `minimo` gives 0 and is not widened.
    double sobra = 0;
    for (const Coluna &c : out)
        if (texto(c))
            sobra += c.largura - piso(c);
    double excesso = total - largura;
    if (excesso > 0 && sobra > 0) {
        // Each text column gives the same share of its spare room. With an excess of 10 mm and 40
        // mm to spare the share is 0.25; with an excess of 60 it is capped at 1 and 20 mm pass to
        // the next step.
        const double parte = qMin(1.0, excesso / sobra);
        for (Coluna &c : out)
            if (texto(c))
                c.largura -= (c.largura - piso(c)) * parte;
        excesso -= sobra * parte;
    }
    // Still too wide: the spaces between columns close to 1 mm, then the date columns give up
    // what they hold beyond a date.
    double folga = 0;
    for (int i = 0; i + 1 < out.size(); ++i)
        folga += qMax(0.0, espacos[i] - 1);
    // The 0.01 mm tolerance keeps rounding left by the previous step from starting another one.
    if (excesso > 0.01 && folga > 0) {
        const double parte = qMin(1.0, excesso / folga);
        for (int i = 0; i + 1 < out.size(); ++i)
            espacos[i] -= qMax(0.0, espacos[i] - 1) * parte;
        excesso -= folga * parte;
    }
    auto pisoData = [&](const Coluna &c) { return qMax(LarguraData(fonte), titulo(c)); };
    double sobraDatas = 0;
    for (const Coluna &c : out)
        if (data(c))
            sobraDatas += qMax(0.0, c.largura - pisoData(c));
    // Last step: money columns never shrink, so an excess larger than this leaves the table wider
    // than `largura`.
    if (excesso > 0.01 && sobraDatas > 0) {
        const double parte = qMin(1.0, excesso / sobraDatas);
        for (Coluna &c : out)
            if (data(c))
                c.largura -= qMax(0.0, c.largura - pisoData(c)) * parte;
    }
    // Positions are rebuilt from the first column's x, which stays, with the final widths and
    // gaps.
    double x = out.isEmpty() ? 0 : out.first().x;
    for (int i = 0; i < out.size(); ++i) {
        out[i].x = x;
        x += out[i].largura + espacos[i];
    }
    return out;
}

const Coluna &ColunaDe(const QList<Coluna> &colunas, const QString &expressao)
{
    // The match is on the whole expression. The result refers into `colunas`, so the list must
    // outlive it and must not be empty.
    for (const Coluna &c : colunas)
        if (c.expressao == expressao)
            return c;
    return colunas.first();
}

} // namespace PadraoRelatorio

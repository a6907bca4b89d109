/*
 * Builds, previews and edits the two cash reports, with the `agrupado` flag choosing query,
 * layout, dataset name and template file together. Prepara loads the template, runs the query and
 * fills in the company and period; Visualiza adds the e-mail presets and shows the result. Edita
 * works on the same template file that Prepara reads, so a saved edit appears in the next report.
 * The layouts name their datasets and fields as the queries deliver them, so a change to a column
 * name has to be made in the query, the layout and the template alike.
 */
#include "reports/RelatorioCaixa.h"

#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "core/Segredo.h"
#include "platform/report/TemplateEditor.h"
#include "platform/sql/Sql.h"
#include "reports/RegistraTelasDocumentos.h"

namespace RelatorioCaixa {

namespace {

// Null and invalid values become an empty string and padding is cut, so callers can test and
// compare the text directly.
QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }

QString nomeEmpresa(sql::Database &db)
{
    // There is no ordering: EMPRESA is treated as a table with a single row of interest.
    return texto(db.scalar(QStringLiteral("select first 1 RAZAO from EMPRESA")));
}

// The page header of both reports: the company, the title, the period, page, date and time.
void Cabecalho(rpt::ReportDef &d, const QString &titulo)
{
    // The right-hand 45 mm hold page, date and time; the other texts are kept within w - 45 so
    // that they do not run into them.
    const double w = d.page.printableWidth();
    rpt::Band &b = d.addPageHeader(QStringLiteral("Cabecalho"), 17);
    b.addField(QStringLiteral("EMPRESA"), 0, 0, w - 45, 5).bold();
    b.addMemo(QStringLiteral("Pagina : [PAGE]"), w - 45, 0, 45, 4.5).right().size(9);
    b.addMemo(QStringLiteral("Data : [DATE]"), w - 45, 4.5, 45, 4.5).right().size(9);
    b.addMemo(QStringLiteral("Hora : [TIME]"), w - 45, 9, 45, 4.5).right().size(9);
    b.addText(titulo, 0, 6, w - 45, 5.5).bold().size(12).center();
    b.addField(QStringLiteral("PERIODO"), 0, 12, w - 45, 4.5).size(9).center();
    // Both parameters start empty and get their values from setVariable once the report is built.
    // The assignment replaces the whole list, so further parameters must be added after this
    // function has run.
    d.parameters = {{QStringLiteral("EMPRESA"), QString()}, {QStringLiteral("PERIODO"), QString()}};
}

// Unlike Documentos::Coluna, this one carries an explicit x, so the layout decides the gaps. The
// texts are pointers to string literals, which outlive any list of columns.
struct Coluna {
    const char *titulo;
    const char *expressao;
    double x, largura;
    const char *mascara;
    rpt::Align alinhamento;
};

// Adds a title band to `titulos` and a detail band to `bloco` from one list; both use the same x
// and width, which keeps values under their titles.
void Colunas(rpt::Bands &titulos, rpt::Block &bloco, const QList<Coluna> &colunas, double largura)
{
    rpt::Band t;
    t.name = QStringLiteral("Titulos");
    t.height = 6;
    rpt::Band &det = bloco.addDetail(QStringLiteral("Detalhe"), 4.5);
    for (const Coluna &c : colunas) {
        // The literals hold accented letters, such as "Histórico", so they are decoded as UTF-8.
        t.addText(QString::fromUtf8(c.titulo), c.x, 0.8, c.largura, 4).bold().size(9).aligned(c.alinhamento);
        det.addField(QString::fromUtf8(c.expressao), c.x, 0.25, c.largura, 4, QString::fromUtf8(c.mascara))
            .size(8.5)
            .aligned(c.alinhamento);
    }
    t.addLine(0, 5.7, largura, 0);
    // Appended after the bands already present, so the titles come below the page heading when
    // Cabecalho has been called first.
    titulos.push_back(t);
}

} // namespace

// The optional conditions use the same tests as ParametrosAgrupado. Change both together, or the
// statement and its bound values no longer name the same parameters.
QString SqlAgrupado(const FiltroRelatorioCaixa &f)
{
    QString sql = QStringLiteral("Select * from CAIXA where DATA >= :P1 AND DATA <= :P2");
    if (!f.EntSai.isEmpty())
        sql += QStringLiteral(" AND ENT_SAI = :ENT_SAI");
    if (!f.Tipo.isEmpty())
        sql += QStringLiteral(" AND TIPO = :TIPO");
    // TIPO must come first because the layout groups on it: unsorted rows would split a type into
    // several groups. ID fixes the order of entries on the same date.
    return sql + QStringLiteral(" order by TIPO, DATA, ID");
}

QVariantMap ParametrosAgrupado(const FiltroRelatorioCaixa &f)
{
    QVariantMap p{{QStringLiteral("P1"), f.DataInicial}, {QStringLiteral("P2"), f.DataFinal}};
    if (!f.EntSai.isEmpty())
        p.insert(QStringLiteral("ENT_SAI"), f.EntSai);
    if (!f.Tipo.isEmpty())
        p.insert(QStringLiteral("TIPO"), f.Tipo);
    return p;
}

QString SqlExtrato()
{
    return QStringLiteral("Select * from PROCESSA_CAIXA(:DATAINICIAL, :DATAFINAL, :TIPO)");
}

// The statement has a fixed set of parameters, so TIPO is bound even when no type was chosen; it
// then goes in as empty text.
QVariantMap ParametrosExtrato(const FiltroRelatorioCaixa &f)
{
    return {{QStringLiteral("DATAINICIAL"), f.DataInicial},
            {QStringLiteral("DATAFINAL"), f.DataFinal},
            {QStringLiteral("TIPO"), f.Tipo.trimmed()}};
}

rpt::ReportDef LayoutExtrato()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("Caixa");
    d.caption = QStringLiteral("Extrato do Caixa");
    // Orientation and margins have to be set before printableWidth() is read, since the column
    // positions are computed from that width.
    d.page.orientation = rpt::Orientation::Landscape;
    d.page.margins(10, 10, 10, 10);
    const double w = d.page.printableWidth();
    Cabecalho(d, QStringLiteral("EXTRATO DO CAIXA"));
    d.datasets = {{ConjuntoExtrato,
                   {QStringLiteral("IDCAIXA"), QStringLiteral("CAIDAT"), QStringLiteral("CAITIPO"), QStringLiteral("CAIHIS"),
                    QStringLiteral("CAICREDIN"), QStringLiteral("CAIDEBIDIN"), QStringLiteral("SALDODIN"),
                    QStringLiteral("CAICRECHE"), QStringLiteral("CAIDEBCHE"), QStringLiteral("SALDOCHE")}}};
    rpt::Block &b = d.addBlock(QStringLiteral("Extrato"), ConjuntoExtrato);
    // Six amounts, each as wide as its widest value; the history takes the room left and breaks
    // into lines.
    // (a fixed width, as the shipped Caixa.fr3 holds it: 99.999.999.999.999,00 at 8.5 points)
    const double a = 32;
    // Six columns of 32 mm with five gaps of 1 mm end exactly at the right edge. For a printable
    // width of 277, x0 is 277 - 192 - 5 = 80, the amounts start at 80, 113, 146, 179, 212 and 245,
    // and the last ends at 277. The history then runs from 41 to 79.
    const double x0 = w - 6 * a - 5;
    auto x = [&](int i) { return x0 + i * (a + 1); };
    const QList<Coluna> colunas = {
        {"Data", "CAIDAT", 0, 17, "dd/mm/yyyy", rpt::Align::Left},
        {"Tipo", "CAITIPO", 18, 22, "", rpt::Align::Left},
        {"Histórico", "CAIHIS", 41, x0 - 42, "", rpt::Align::Left},
        {"Créd. Dinheiro", "CAICREDIN", x(0), a, "#,0.00", rpt::Align::Right},
        {"Déb. Dinheiro", "CAIDEBIDIN", x(1), a, "#,0.00", rpt::Align::Right},
        {"Saldo Dinheiro", "SALDODIN", x(2), a, "#,0.00", rpt::Align::Right},
        {"Créd. Cheque", "CAICRECHE", x(3), a, "#,0.00", rpt::Align::Right},
        {"Déb. Cheque", "CAIDEBCHE", x(4), a, "#,0.00", rpt::Align::Right},
        {"Saldo Cheque", "SALDOCHE", x(5), a, "#,0.00", rpt::Align::Right},
    };
    Colunas(d.pageHeader, b, colunas, w);
    // This is the detail band that Colunas has just added; it must grow, or the wrapped history
    // would have no room for its further lines.
    rpt::Band &det = b.detail.back();
    det.grows();
    for (rpt::Element &e : det.elements)
        if (e.expression == QLatin1String("CAIHIS"))
            e.wrap();
    rpt::Band &s = d.addSummary(QStringLiteral("Totais"), 12);
    s.addLine(0, 0.5, w, 0);
    s.addMemo(QStringLiteral("Lançamentos : [COUNT()]"), 0, 1.5, 40, 4.5).bold().size(9);
    s.addText(QStringLiteral("Totais do período"), 40, 1.5, x0 - 41, 4.5).bold().size(9).right();
    // Skips date, type and history, so the amounts must stay behind exactly three leading columns.
    for (const Coluna &c : colunas.mid(3)) {
        // "CAICREDIN" becomes "SUM(CAICREDIN)", while "SALDODIN" is used as it stands, since
        // adding up running balances would give a meaningless figure.
        const QString campo = QString::fromUtf8(c.expressao);
        // Credits and debits add up; a balance column shows where the period ends.
        const QString expr = campo.startsWith(QLatin1String("SALDO")) ? campo : QStringLiteral("SUM(") + campo + u')';
        s.addField(expr, c.x, 1.5, c.largura, 4.5, QStringLiteral("#,0.00")).bold().size(8.5).right();
    }
    return d;
}

rpt::ReportDef LayoutAgrupado()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("CaixaAgrupado");
    d.caption = QStringLiteral("Caixa Agrupado");
    d.page.margins(10, 10, 10, 10);
    const double w = d.page.printableWidth();
    Cabecalho(d, QStringLiteral("MOVIMENTO DO CAIXA POR TIPO"));
    d.datasets = {{ConjuntoAgrupado,
                   {QStringLiteral("ID"), QStringLiteral("DATA"), QStringLiteral("VALOR"), QStringLiteral("ENT_SAI"),
                    QStringLiteral("TIPO"), QStringLiteral("JUSTIFICATIVA"), QStringLiteral("SALDO")}}};
    rpt::Block &b = d.addBlock(QStringLiteral("Lancamentos"), ConjuntoAgrupado);
    // The amount takes what is left to the right edge: for a printable width of 190 it starts at
    // 150 and is 40 wide.
    const QList<Coluna> colunas = {
        {"Data", "DATA", 0, 22, "dd/mm/yyyy", rpt::Align::Left},
        {"Entrada/Saída", "ENT_SAI", 23, 25, "", rpt::Align::Left},
        {"Justificativa", "JUSTIFICATIVA", 49, 100, "", rpt::Align::Left},
        {"Valor", "VALOR", 150, w - 150, "#,0.00", rpt::Align::Right},
    };
    Colunas(d.pageHeader, b, colunas, w);
    // A new group starts when TIPO changes from one row to the next, which relies on the ordering
    // in SqlAgrupado.
    rpt::Group &g = b.addGroup(QStringLiteral("Tipo"), QStringLiteral("TIPO"));
    rpt::Band &gh = g.addHeader(QStringLiteral("CabecalhoTipo"), 7);
    gh.addMemo(QStringLiteral("Tipo : [TIPO]"), 0, 1.5, 100, 5).bold();
    rpt::Band &gf = g.addFooter(QStringLiteral("RodapeTipo"), 7);
    gf.addLine(90, 0.5, w - 90, 0);
    // IIF counts a row of the other direction as zero, so both totals come from the same rows:
    // ENTRADA 100, SAIDA 30 and ENTRADA 50 give 150 and 30. A row with another ENT_SAI value
    // enters neither total.
    gf.addMemo(QStringLiteral("Entradas : [FORMATFLOAT('#,0.00', SUM(IIF(ENT_SAI = 'ENTRADA', VALOR, 0)))]"), 60, 1.5, 60, 4.5)
        .size(9).bold().right();
    gf.addMemo(QStringLiteral("Saídas : [FORMATFLOAT('#,0.00', SUM(IIF(ENT_SAI = 'SAIDA', VALOR, 0)))]"), w - 70, 1.5, 70, 4.5)
        .size(9).bold().right();
    rpt::Band &s = d.addSummary(QStringLiteral("Totais"), 10);
    s.addLine(0, 0.5, w, 0);
    s.addMemo(QStringLiteral("Lançamentos : [COUNT()]"), 0, 1.5, 50, 4.5).bold().size(9);
    s.addMemo(QStringLiteral("Entradas : [FORMATFLOAT('#,0.00', SUM(IIF(ENT_SAI = 'ENTRADA', VALOR, 0)))]"), 60, 1.5, 60, 4.5)
        .size(9).bold().right();
    s.addMemo(QStringLiteral("Saídas : [FORMATFLOAT('#,0.00', SUM(IIF(ENT_SAI = 'SAIDA', VALOR, 0)))]"), w - 70, 1.5, 70, 4.5)
        .size(9).bold().right();
    return d;
}

QString CaminhoModelo(bool agrupado)
{
    return Paths::homeFile(agrupado ? ArquivoAgrupado : ArquivoExtrato);
}

rpt::Report Prepara(sql::Database &db, const FiltroRelatorioCaixa &f, bool agrupado)
{
    // The template is read again on each call, so a changed file takes effect without a restart.
    rpt::Report r(Documentos::CarregaModelo(CaminhoModelo(agrupado), agrupado ? LayoutAgrupado() : LayoutExtrato()));
    // The rows are attached under the dataset name that the layout's block refers to; the two
    // names must stay equal.
    if (agrupado)
        r.setData(ConjuntoAgrupado, rpt::DataSet::fromQuery(db, SqlAgrupado(f), ParametrosAgrupado(f)));
    else
        r.setData(ConjuntoExtrato, rpt::DataSet::fromQuery(db, SqlExtrato(), ParametrosExtrato(f)));
    r.setVariable(QStringLiteral("EMPRESA"), nomeEmpresa(db));
    r.setVariable(QStringLiteral("PERIODO"), QStringLiteral("Período : ") + Locale::DateToStr(f.DataInicial) +
                                                 QStringLiteral(" a ") + Locale::DateToStr(f.DataFinal));
    return r;
}

rpt::MailPreset EmailDaEmpresa(sql::Database &db)
{
    rpt::MailPreset m;
    sql::Statement st(db, QStringLiteral("Select first 1 * from EMPRESA"));
    st.execute();
    // Without a company row the preset is returned with its defaults, and the preview can still be
    // built.
    if (!st.fetch())
        return m;
    const QString usuario = texto(st.value(QStringLiteral("USUARIO")));
    m.to = texto(st.value(QStringLiteral("MANDARPARA")));
    m.subject = QStringLiteral("Relatório");
    m.account.user = usuario;
    m.account.senderName = usuario;
    m.account.senderAddress = usuario;
    m.account.host = texto(st.value(QStringLiteral("SERVIDOR")));
    bool ok = false;
    const int porta = texto(st.value(QStringLiteral("PORTA"))).toInt(&ok);
    // Empty text, "abc", "0" and negative numbers leave the preset's own port in place.
    if (ok && porta > 0)
        m.account.port = porta;
    const QString guardada = texto(st.value(QStringLiteral("SENHA")));
    st.close();
    // Only SegredoError is caught, so a password that cannot be recovered does not stop the report
    // from being shown; database errors still reach the caller.
    try {
        m.account.password = RevelaSegredo(guardada);
    } catch (const SegredoError &) {
        // A password this installation cannot open is not sent; the server then refuses the login.
        m.account.password.clear();
    }
    return m;
}

bool Visualiza(sql::Database &db, const FiltroRelatorioCaixa &f, bool agrupado)
{
    // A template or query error is thrown here, before the mail account is read or a window opens.
    const rpt::Report r = Prepara(db, f, agrupado);
    rpt::PreviewOptions opt;
    opt.exportName = agrupado ? QStringLiteral("CaixaAgrupado") : QStringLiteral("Caixa");
    opt.mail = EmailDaEmpresa(db);
    return r.preview(opt);
}

void Edita(sql::Database &db, const FiltroRelatorioCaixa &f, bool agrupado, QWidget *parent)
{
    const QString caminho = CaminhoModelo(agrupado);
    // Puts the default in place first, so that the editor has a file to open; the built-in layout
    // is passed along below as well.
    Documentos::InstalaModelo(caminho);
    // Rows and company name are read once, before the editor opens. The lambda captures them by
    // value, so it needs neither the database nor the filter when the editor calls it.
    rpt::DataSet linhas = agrupado ? rpt::DataSet::fromQuery(db, SqlAgrupado(f), ParametrosAgrupado(f))
                                   : rpt::DataSet::fromQuery(db, SqlExtrato(), ParametrosExtrato(f));
    const QString empresa = nomeEmpresa(db);
    rpt::editTemplate(caminho, agrupado ? LayoutAgrupado() : LayoutExtrato(),
                      [linhas, empresa, agrupado](rpt::Report &r) {
                          r.setData(agrupado ? ConjuntoAgrupado : ConjuntoExtrato, linhas);
                          r.setVariable(QStringLiteral("EMPRESA"), empresa);
                      },
                      parent);
}

} // namespace RelatorioCaixa

// Every printed layout filled with the widest values its columns can hold: no two texts of a page
// share room, and every amount, date and caption reaches the PDF whole (a text too long for its box
// is cut at the box's edge, an amount, a date or the layout's own caption never is).
#include "kernel/Clock.h"
#include "kernel/Currency.h"
#include "kernel/Locale.h"
#include "platform/report/Export.h"
#include "platform/report/Template.h"
#include "registers/untCadastroHistoricoCheque.h"
#include "reports/Aditivo.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/RelatorioCaixa.h"
#include "reports/untRelatorioContabil.h"
#include "reports/untReportBaixa.h"
#include "reports/untReportBorderoDefinitivo.h"
#include "reports/untReportBorderoParcelamento.h"
#include "reports/untReportBorderoPrevia.h"
#include "reports/untReportCalculaBordero.h"
#include "reports/untReportCalculoBordero.h"
#include "reports/untReportComissaoVendedor.h"
#include "reports/untReportContrato.h"
#include "reports/untReportDuplicataBordero.h"
#include "reports/untReportExtratoBancario.h"
#include "reports/untReportFechamentoComissao.h"
#include "reports/untReportFinanciamento.h"
#include "reports/untReportFinanciamentoPrevia.h"
#include "reports/untReportFinancimamentoDefinitivo.h"
#include "reports/untReportListagens.h"
#include "reports/untReportLucratividade.h"
#include "reports/untReportMovimento.h"
#include "reports/untReportRentabilidade.h"
#include "reports/untReportTituloClienteVencimento.h"
#include "reports/untReportTotalizacaoporCliente.h"
#include "reports/untReportTotalizador.h"
#include "reports/untReportVencimento.h"
#include "reports/untReportVencimentoPorCliente.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

// Q_INIT_RESOURCE declares a function of the global namespace, so it can't be used inside a
// namespace; that is why this wrapper stands before the anonymous one.
static void IniciaEsquema() { Q_INIT_RESOURCE(schema); }

namespace {

// Column types of the schema: name -> "DATE", "DOUBLE PRECISION", "VARCHAR(62)" ...
QHash<QString, QString> TiposDoEsquema()
{
    // Must come before the files are opened, as the ":/schema" paths exist only once the resource
    // is registered.
    IniciaEsquema();
    QHash<QString, QString> tipos;
    // Takes an indented line that begins with a name in capitals and a type: "  VALOR
    // NUMERIC(15,2)," gives VALOR and NUMERIC(15,2). What follows the type, such as a not null, is
    // ignored.
    static const QRegularExpression coluna(QStringLiteral("^\\s+([A-Z_][A-Z0-9_]*)\\s+([A-Z]+(?: PRECISION)?(?:\\(\\d+(?:,\\d+)?\\))?)"));
    for (const char *arquivo : {":/schema/principal.sql", ":/schema/externo.sql"}) {
        QFile f{QString::fromLatin1(arquivo)};
        if (!f.open(QIODevice::ReadOnly))
            qFatal("schema %s", arquivo);
        for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const auto m = coluna.match(linha);
            // The map is keyed by column name without its table, so a name used in several tables
            // keeps the type and length read first, with principal.sql read before externo.sql.
            if (m.hasMatch() && !tipos.contains(m.captured(1)))
                tipos.insert(m.captured(1), m.captured(2));
        }
    }
    return tipos;
}

// Filler for text columns, in wide capitals with accents. The blank at the end keeps the words
// apart when Maximo repeats it.
const QString Nome = QStringLiteral("TECIDOS E AVIAMENTOS SÃO JOSÉ DO RIO PRETO COMÉRCIO E INDÚSTRIA LTDA ME ");

// Tells rates from amounts by the column name, which must come in capitals. COMISSAO counts just
// at the end of the name: VALOR_COMISSAO is a rate, COMISSAO_PAGA an amount.
bool Taxa(const QString &campo)
{
    static const QRegularExpression r(QStringLiteral("TAXA|JUROS|PERC|ALIQ|FATOR|VALOREM|INDICE|COMISSAO$"));
    return r.match(campo).hasMatch();
}

// The widest value a field can hold: amounts of the money type to its last digit, the longest
// text of the column, a date.
QVariant Maximo(const QString &campo, const QString &tipo, const QString &mascara)
{
    const QString c = campo.toUpper();
    // Day and month both have two digits, so the printed date has its full length.
    const QDate data(2026, 12, 28);
    if (tipo == QLatin1String("DATE"))
        return data;
    if (tipo == QLatin1String("TIMESTAMP"))
        return QDateTime(data, QTime(23, 58, 59));
    if (tipo == QLatin1String("INTEGER") || tipo == QLatin1String("SMALLINT") || tipo == QLatin1String("BIGINT"))
        return 999999;
    // A rate gets 999.99, since a money-sized figure would overflow a box meant for a percentage;
    // other figures get the top of the money type.
    if (tipo.startsWith(QLatin1String("DOUBLE")) || tipo.startsWith(QLatin1String("NUMERIC")) || tipo.startsWith(QLatin1String("FLOAT")))
        return Taxa(c) ? 999.99 : double(Currency::MaxRaw / Currency::Scale);
    if (tipo.startsWith(QLatin1String("VARCHAR")) || tipo.startsWith(QLatin1String("CHAR"))) {
        // For VARCHAR(40) the length read is 40. One copy of the filler has 72 characters, which
        // are cut to 40 and end in "RIO PRE". The trim can shorten the text further when the cut
        // falls on a blank.
        static const QRegularExpression tamanho(QStringLiteral("\\((\\d+)"));
        const int n = tamanho.match(tipo).captured(1).toInt();
        QString t;
        while (t.size() < n)
            t += Nome;
        return t.left(qMax(1, n)).trimmed();
    }
    // A name the queries give (an alias, a sum): its mask or its name tells what it holds.
    if (mascara.contains(QLatin1String("dd")) || c.startsWith(QLatin1String("DATA")) || c.startsWith(QLatin1String("DT_"))
        || c.startsWith(QLatin1String("VENC")))
        return data;
    // Reached by names the schema doesn't know, after the dates have been sorted out. The order
    // matters: DATA_TOTAL counts as a date because that test comes first.
    static const QRegularExpression valor(QStringLiteral("VALOR|VLR|TOTAL|SALDO|SOMA|LIQUIDO|BRUTO|CREDITO|DEBITO|DESPESA|IOF|ISS|CPMF|LUCRO|JURO"));
    // Goes round again with a number type, so the rate check still applies: TOTAL_JUROS looks like
    // an amount here and comes back as 999.99.
    if (mascara.contains(QLatin1Char('0')) || valor.match(c).hasMatch())
        return Maximo(c, QStringLiteral("DOUBLE PRECISION"), {});
    if (c.startsWith(QLatin1String("QTD")) || c.startsWith(QLatin1String("NUM")) || c.startsWith(QLatin1String("COD")))
        return 999999;
    // The last resort is a text of 40 characters. The call ends there, because the type it passes
    // is one handled above.
    return Maximo(c, QStringLiteral("VARCHAR(40)"), {});
}

// The mask of the fields that show a name alone (or its total).
QHash<QString, QString> Mascaras(const rpt::ReportDef &def)
{
    QHash<QString, QString> m;
    // Accepts a lone field, with or without a dataset prefix or one aggregate: VALOR, Q.VALOR and
    // SUM(Q.VALOR) give VALOR. A sum of two fields doesn't match, as its mask says nothing certain
    // about either of them.
    static const QRegularExpression so(QStringLiteral("^\\s*(?:(?:SUM|MIN|MAX|AVG)\\s*\\(\\s*)?(?:\\w+\\.)?(\\w+)\\s*\\)?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    def.forEachBand([&](const rpt::Band &b) {
        for (const rpt::Element &e : b.elements) {
            const auto r = so.match(e.expression);
            // When a field is printed in several places with different masks, the last one found
            // stays.
            if (r.hasMatch() && !e.mask.isEmpty())
                m.insert(r.captured(1).toUpper(), e.mask);
        }
    });
    return m;
}

// Fills the report with one row of widest values, learning the names it reads from its own
// complaints, and lays it out.
rpt::Document Preenche(rpt::Report &r)
{
    // Static, so the schema is read once and serves the later rows of the test as well.
    static const QHash<QString, QString> tipos = TiposDoEsquema();
    const QHash<QString, QString> mascaras = Mascaras(r.def());
    std::map<QString, QStringList> conjuntos;
    // Indexing the map is enough to create the entry: the dataset starts with no columns and gains
    // them as render asks for them.
    for (const rpt::Block &b : r.def().blocks)
        if (!b.dataset.isEmpty())
            conjuntos[b.dataset.toUpper()];
    // These patterns depend on the wording of the engine's errors. If a message changes, the loop
    // no longer learns from it, prints it as a warning and returns an empty document, which fails
    // the test.
    static const QRegularExpression semConjunto(QStringLiteral("^Conjunto de dados (?:não informado|desconhecido): (.+)$"));
    static const QRegularExpression semCampo(QStringLiteral("^Campo desconhecido: (?:(.+)\\.)?([^.]+)$"));
    // A failed render teaches one name, so a report that reads 30 unknown names needs 31 rounds.
    // The limit stops a report that goes on complaining about the same thing.
    for (int tentativa = 0; tentativa < 400; ++tentativa) {
        for (const auto &[nome, campos] : conjuntos) {
            // The datasets are rebuilt each round with the columns learnt so far. The row is
            // filled in the order of that same list, which keeps values and columns in step.
            rpt::DataSet ds(campos);
            QVariantList linha;
            for (const QString &c : campos)
                linha << Maximo(c, tipos.value(c.toUpper()), mascaras.value(c.toUpper()));
            ds.addRow(linha);
            r.setData(nome, ds);
        }
        try {
            return r.render();
        } catch (const rpt::Error &e) {
            // The message is the one source of what is missing: a dataset becomes a new entry, a
            // field with a prefix becomes a column, a field without one becomes a variable.
            const QString msg = e.text();
            if (const auto m = semConjunto.match(msg); m.hasMatch()) {
                conjuntos[m.captured(1).toUpper()];
            } else if (const auto m = semCampo.match(msg); m.hasMatch()) {
                // The split is at the last dot: "Campo desconhecido: Q.VALOR" adds the column
                // VALOR to Q, while "Campo desconhecido: VALOR" sets a variable.
                const QString campo = m.captured(2).toUpper();
                if (!m.captured(1).isEmpty())
                    conjuntos[m.captured(1).toUpper()] << campo;
                else
                    r.setVariable(campo, Maximo(campo, tipos.value(campo), mascaras.value(campo)));
            } else {
                // An error that isn't about a missing name can't be cured by more data, so the
                // loop gives up at once.
                qWarning("%s", qPrintable(msg));
                return {};
            }
        }
    }
    // Reached when the rounds run out; the caller rejects the empty document.
    return {};
}

// An amount or a date: a number or date behind the text, or a text that reads as an amount
// (a layout that formats its own figures).
bool Valor(const QVariant &v, const QString &texto)
{
    // Matches figures with dots between the thousands and at least two decimals, such as
    // "1.234,56" or "R$ -12,50". "1234,56" without the dot doesn't match and then depends on its
    // value.
    static const QRegularExpression quantia(QStringLiteral("^(R\\$ ?)?-?\\d{1,3}(\\.\\d{3})*,\\d{2,}$"));
    if (quantia.match(texto.trimmed()).hasMatch())
        return true;
    const int t = v.typeId();
    if (t == QMetaType::QDate || t == QMetaType::QDateTime)
        return true;
    if (t != QMetaType::Double && t != QMetaType::Float)
        return false;
    // A number counts by its size whatever its text looks like. One beyond the money type's limit
    // isn't required to fit, unless its text has already matched as an amount. Whole numbers don't
    // count.
    return qAbs(v.toDouble()) <= Currency::fromRaw(Currency::MaxRaw).toDouble();
}

// Keeps alive whatever owns the report under test: a form with the report as a member, or a report
// built on its own. The references handed out are good while this object lives and until the same
// kind is asked for again.
struct Dono {
    std::unique_ptr<QObject> forma;
    std::unique_ptr<rpt::Report> avulso;
    template <typename F> rpt::Report &de(rpt::Report F::*membro)
    {
        // The typed pointer is kept because forma knows the object just as a QObject, through
        // which the report member can't be reached.
        auto *f = new F();
        forma.reset(f);
        return f->*membro;
    }
    rpt::Report &de(const rpt::ReportDef &def)
    {
        avulso = std::make_unique<rpt::Report>(def);
        return *avulso;
    }
    // Takes the standard text of a template file, parses it and goes on as for a layout built in
    // code.
    rpt::Report &modelo(const char *arquivo)
    {
        return de(rpt::parseTemplate(Documentos::ModeloPadrao(QLatin1String(arquivo))));
    }
};

using Monta = std::function<rpt::Report &(Dono &)>;
// Labels the code fills before the preview, with the widest text it puts there.
using Rotulos = QList<QPair<QString, QString>>;

// The widest amount as the code formats it into a label.
const QString Quantia = QStringLiteral("99.999.999.999.999,00");

} // namespace

// Needed for the two types to travel as columns of test data. The macro has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(Monta)
Q_DECLARE_METATYPE(Rotulos)

class TstFolhasImpressas : public QObject {
    Q_OBJECT
private slots:
    // The locale must be set before amounts are formatted, as Valor looks for dots between
    // thousands and a decimal comma. The clock gets the same moment that Maximo uses, so dates
    // taken from it are just as wide.
    void initTestCase()
    {
        Locale::apply();
        Clock::set(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 59)));
    }

    // Each row carries a function that builds the report, not the report itself, so a form is
    // created when its row runs and is destroyed with that row's Dono.
    void cabemNasCaixas_data()
    {
        QTest::addColumn<Monta>("monta");
        QTest::addColumn<Rotulos>("rotulos");
// The preprocessor splits the label pairs at their commas, even inside braces; __VA_ARGS__ puts
// them together again in the list. The lambda has no capture, so the class and member must be
// written out in the row.
#define FORMA(nome, classe, membro, ...) \
    QTest::newRow(nome) << Monta([](Dono &d) -> rpt::Report & { return d.de(&classe::membro); }) << Rotulos{__VA_ARGS__}
// The layout expression sits inside the lambda and is evaluated when the row runs, not when the
// table is built.
#define LAYOUT(nome, def, ...) \
    QTest::newRow(nome) << Monta([](Dono &d) -> rpt::Report & { return d.de(def); }) << Rotulos{__VA_ARGS__}
#define MODELO(arquivo) \
    QTest::newRow(arquivo) << Monta([](Dono &d) -> rpt::Report & { return d.modelo(arquivo); }) << Rotulos{}
        // Widest label texts shared by several rows, with the prefix included because it takes
        // room in the same box.
        const QString reais = QStringLiteral("R$ ") + Quantia, total = QStringLiteral("Total : ") + Quantia;
        FORMA("Movimentações", TfrmReportMovimento, QuickRep1);
        FORMA("Vencimentos por banco", TfrmReportVencimento, QuickRep1);
        FORMA("Vencimentos", TfrmReportVencimento, QuickRep2);
        FORMA("Vencimentos por dia", TfrmReportVencimento, RLReport1);
        FORMA("Vencimentos por cliente", TfrmReportVencimentoPorCliente, QuickRep1);
        FORMA("Vencimentos por cliente detalhado", TfrmReportVencimentoPorCliente, QuickRep2);
        FORMA("Títulos do cliente por vencimento", TfrmReportTituloClienteVencimento, QuickRep1);
        FORMA("Baixas", TfrmReportBaixa, QuickRep1);
        FORMA("Financiamentos resumido", TfrmReportFinanciamento, qckrpResumido);
        FORMA("Financiamentos completo", TfrmReportFinanciamento, qckrpCompleto);
        FORMA("Totalização por cliente", TfrmReportTotalizacaoporCliente, QuickRep1);
        FORMA("Totalizador soma", TfrmReportTotalizador, QuickRep1);
        FORMA("Totalizador média", TfrmReportTotalizador, QuickRep2);
        FORMA("Totalizador 3", TfrmReportTotalizador, QuickRep3);
        FORMA("Totalizador IOF", TfrmReportTotalizador, qckrpRelatorioIOF);
        FORMA("Agências por banco", TfrmReportAgenciaBanco, QuickRep1);
        FORMA("Ficha de clientes", TfrmReportCliente, QuickRep1);
        FORMA("Sócios", TfrmReportSocio, QuickRep1);
        FORMA("Funcionários", TfrmReportFuncionario, QuickRep1);
        FORMA("Vendedores", TfrmReportVendedor, QuickRep1);
        FORMA("Clientes a visitar", TfrmReportEventuaisClienteVisita, QuickRep1);
        FORMA("Sacados", TfrmReportRelacaoSacado, QuickRep1);
        FORMA("Mala direta carta", TfrmReportClienteMalaDireta, qckrpCarta);
        FORMA("Mala direta etiqueta", TfrmReportClienteMalaDireta, qckrpEtiqueta);
        FORMA("Relação de clientes", TfrmReportRelacaoCliente, qckrpRelatorio);
        FORMA("Rentabilidade", TfrmReportRentabilidade, QuickRep1);
        FORMA("Lucratividade", TfrmReportLucratividade, QuickRep1);
        FORMA("Comissão de vendedores", TfrmReportComissaoVendedor, QuickRep1, {"qrlblComissaoPaga", reais},
              {"qrlblComissaoAberta", reais});
        FORMA("Fechamento de comissão", TfrmReportFechamentoComissao, QuickRep1, {"QRLabel5", reais});
        LAYOUT("Bordero definitivo", TfrmReportBorderoDefinitivo::LayoutCompleto(), {"qrlblIOF", "Valor da IOF : " + Quantia},
               {"qrlblAceitos", "Documentos aceitos : 999999"}, {"qrlblTotalAceitos", total},
               {"qrlblRecusados", "Documentos recusados : 999999"}, {"qrlblTotalRecusados", total});
        LAYOUT("Bordero definitivo simples", TfrmReportBorderoDefinitivo::LayoutSimples(),
               {"qrlblAceitos", "Documentos aceitos : 999999"}, {"qrlblTotalAceitos", total});
        LAYOUT("Prévia do bordero", TfrmReportBorderoPrevia::Layout(), {"qrlblIOF", "Valor da IOF : " + Quantia},
               {"qrlblISS", "Valor do ISS : " + Quantia});
        LAYOUT("Cálculo de bordero", TfrmReportCalculoBordero::Layout());
        LAYOUT("Prévia das parcelas", TfrmReportFinanciamentoPrevia::LayoutParcelas());
        LAYOUT("Parcelas do financiamento", TfrmReportFinancimamentoDefinitivo::LayoutParcelas(),
               {"rllblTotalAceitoSAC", "Documentos aceitos : 999999"}, {"rllblValorTotalAceitoSAC", total});
        LAYOUT("Nota promissória interna", TfrmReportDuplicataBordero::LayoutPadrao());
        LAYOUT("Histórico interno", TfrmCadastroHistoricoCheque::LayoutPadrao());
        LAYOUT("Caixa interno", RelatorioCaixa::LayoutExtrato());
        LAYOUT("Bordero de parcelamento", TfrmReportBorderoParcelamento::Layout(),
               {"qrlblAceitos", "Documentos aceitos : 999999"}, {"qrlblTotalBruto", "Total Bruto : " + Quantia},
               {"qrlblTotalLiquido", "Total Líquido : " + Quantia});
        LAYOUT("Cálculo do bordero", TfrmReportCalculaBordero::Layout(), {"qrlblData", "28/12/2026"},
               {"qrlblTotalDocumentos", reais}, {"qrlblTotalLiquido", reais});
        // The balance can be negative, so its label is tried with the minus sign as well.
        LAYOUT("Extrato bancário", TfrmReportExtratoBancario::Layout(), {"qrlblCredito", "Crédito : R$ " + Quantia},
               {"qrlbldebito", "Débito : R$ " + Quantia}, {"qrlblSaldo", "Saldo : R$ -" + Quantia});
        LAYOUT("Prévia do financiamento", TfrmReportFinanciamentoPrevia::LayoutLista());
        LAYOUT("Financiamento definitivo", TfrmReportFinancimamentoDefinitivo::LayoutCompleto(),
               {"rllblTotalAceito", "Documentos aceitos : 999999"}, {"rllblValorTotalAceito", total});
        LAYOUT("Financiamento definitivo simples", TfrmReportFinancimamentoDefinitivo::LayoutSimples(),
               {"rllblTotalAceito1", "Documentos aceitos : 999999"}, {"rllblValorTotalAceito1", total});
        LAYOUT("Capa do contrato", TfrmReportContrato::CapaPadrao());
        LAYOUT("Contábil interno", TfrmRelatorioContabil::LayoutPadrao());
        LAYOUT("Aditivo interno", Aditivo::LayoutPadrao());
        LAYOUT("Caixa agrupado interno", RelatorioCaixa::LayoutAgrupado());
        // These rows go through the template parser, whereas the rows above take their definitions
        // straight from code.
        MODELO("contrato.fr3");
        MODELO("Aditivo.rav");
        MODELO("CaixaAgrupado.fr3");
        MODELO("Contabil.fr3");
        MODELO("NotaPromissoria.fr3");
        MODELO("Historico.fr3");
        MODELO("Caixa.fr3");
    }

    void cabemNasCaixas()
    {
        QFETCH(Monta, monta);
        QFETCH(Rotulos, rotulos);
        // Declared before r and alive until the end of the test, since r is a reference into it.
        Dono dono;
        rpt::Report &r = monta(dono);
        // The labels are also made visible, since a hidden one would not be printed and so not be
        // checked.
        for (const auto &[nome, texto] : rotulos) {
            r.setText(nome, texto);
            r.setVisible(nome, true);
        }
        // Filled after the labels, because the render inside Preenche is what puts their texts on
        // the page.
        const rpt::Document doc = Preenche(r);
        QVERIFY(!doc.isEmpty());

        // Texts of a page share no room.
        for (const rpt::Page &p : doc.pages) {
            // Pointers into doc, which is constant and outlives them. Blank texts are left out: an
            // empty field may lie over another without harm.
            std::vector<const rpt::Item *> textos;
            for (const rpt::Item &it : p.items)
                if (it.kind == rpt::Item::Text && !it.text.trimmed().isEmpty())
                    textos.push_back(&it);
            // Starting j after i compares each pair once and no item with itself.
            for (size_t i = 0; i < textos.size(); ++i)
                for (size_t j = i + 1; j < textos.size(); ++j) {
                    // Neighbouring boxes may touch: a pair fails when the shared area is at least
                    // 0.1 mm both ways. A strip 20 mm wide and 0.05 mm high passes.
                    const QRectF x = textos[i]->rect.intersected(textos[j]->rect);
                    QVERIFY2(x.width() < 0.1 || x.height() < 0.1,
                             qPrintable(QStringLiteral("página %1: \"%2\" e \"%3\"")
                                            .arg(p.number)
                                            .arg(textos[i]->text.left(30), textos[j]->text.left(30))));
                }
        }

        // The captions of the layout (one-line texts it holds itself) print whole.
        QSet<QString> legendas;
        // The label texts set by the test are captions too; the loop over the bands that follows
        // sees the layout's definition.
        for (const auto &rotulo : rotulos)
            legendas.insert(rotulo.second);
        r.def().forEachBand([&](const rpt::Band &b) {
            // Texts that wrap are left out, since they may be broken over lines and could not be
            // found whole on the page.
            for (const rpt::Element &e : b.elements)
                if (e.type == rpt::ElementType::Text && !e.wordWrap && e.visible && !e.text.trimmed().isEmpty())
                    legendas.insert(e.text);
        });

        // Every amount and date prints whole.
        static QTemporaryDir dir;
        // The counter lives on between rows, giving each PDF its own name in the shared folder,
        // which is removed when the program ends.
        static int n = 0;
        const QString pdf = dir.filePath(QStringLiteral("folha%1.pdf").arg(++n));
        rpt::exportPdf(doc, pdf);
        // Set this variable to a folder to keep the PDFs for viewing, named after the rows.
        // QFile::copy doesn't overwrite, so files of an earlier run must be removed first.
        const QString copia = qEnvironmentVariable("MERIVANE_PDF_DIR");
        if (!copia.isEmpty())
            QFile::copy(pdf, copia + QStringLiteral("/%1.pdf").arg(QString::fromUtf8(QTest::currentDataTag())));
        const QStringList paginas = reporttest::pdfPages(pdf);
        // Must hold before the pages are compared, because the check at the end uses the page
        // number as an index into this list.
        QCOMPARE(paginas.size(), doc.pageCount());
        // Each of them has the room it needs in its box (measured as the PDF prints it) ...
        QImage medida(1, 1, QImage::Format_RGB32);
        // Gives the font metrics a resolution of 1200 dots per inch. Qt wants dots per metre: 1200
        // / 0.0254 is about 47244.
        medida.setDotsPerMeterX(qRound(1200 / 0.0254));
        medida.setDotsPerMeterY(qRound(1200 / 0.0254));
        for (const rpt::Page &p : doc.pages)
            for (const rpt::Item &it : p.items)
                if (it.kind == rpt::Item::Text && !it.wordWrap && !it.text.isEmpty()
                    && (Valor(it.value, it.text) || legendas.contains(it.text))) {
                    // Turns dots into millimetres, the unit of the boxes: a text 600 dots wide
                    // needs 600 * 25.4 / 1200 = 12.7 mm.
                    const double largura = QFontMetricsF(doc.qfont(it.font), &medida).horizontalAdvance(it.text) * 25.4 / 1200;
                    // The 0.01 mm allows for rounding, so a text that fills its box exactly still
                    // passes.
                    QVERIFY2(largura <= it.rect.width() + 0.01,
                             qPrintable(QStringLiteral("página %1: %2 cortado (%3 mm em %4 mm)")
                                            .arg(p.number).arg(it.text).arg(largura).arg(it.rect.width())));
                }
        // ... and reaches the page as often as the layout prints it (a cut total is not made whole
        // by the rows above it).
        for (const rpt::Page &p : doc.pages) {
            // Counts how often the layout prints the same text on this page. With one row of data,
            // the row and its total often show the same amount: if it is printed three times and
            // one is cut, the PDF yields two and the test fails.
            QHash<QString, int> vezes;
            for (const rpt::Item &it : p.items)
                if (it.kind == rpt::Item::Text && (Valor(it.value, it.text) || legendas.contains(it.text)) && !it.text.isEmpty())
                    ++vezes[it.text];
            // Page numbers start at 1, the list at 0. Runs of blanks are reduced to one on both
            // sides, so spacing in the extracted text doesn't matter.
            const QString pagina = paginas[p.number - 1].simplified();
            // At least as often, not exactly: a short text can also turn up inside a longer one on
            // the same page.
            for (auto v = vezes.cbegin(); v != vezes.cend(); ++v)
                QVERIFY2(pagina.count(v.key().simplified()) >= v.value(),
                         qPrintable(QStringLiteral("página %1: %2 cortado").arg(p.number).arg(v.key())));
        }
    }
};

// Fonts and images need the application object that this macro creates before the tests run.
QTEST_MAIN(TstFolhasImpressas)
#include "tst_folhas_impressas.moc"

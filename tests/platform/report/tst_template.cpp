// Template files: round trip, the built-in fallback, faulty files, and the editor.
#include "kernel/Locale.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/report/TemplateEditor.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace rpt;

// Exercises report definitions as JSON template files: writing, reading back, falling back to a
// built-in definition, refusing faulty content, and changing one through the editor. The tests
// share the temporary directory m_dir but use a different file name each, so they do not depend on
// each other's files. initTestCase has to succeed first, since it applies the locale and confirms
// the directory. The editor test runs the longest path: tree selection, property table, preview,
// save, and a fresh load to compare with.
class TestTemplate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip();
    void missingFileGivesTheBuiltIn();
    void faultyFilesAreRefused_data();
    void faultyFilesAreRefused();
    void editorChangesAndSaves();

private:
    QTemporaryDir m_dir;
};

void TestTemplate::initTestCase()
{
    Locale::apply();
    // A failure here stops the whole run, so no test goes on to write into a directory that does
    // not exist.
    QVERIFY(m_dir.isValid());
}

// A description that uses every kind of part and a value other than the default for each property.
static ReportDef everything()
{
    ReportDef d;
    d.name = QStringLiteral("NotaPromissoria");
    d.caption = QStringLiteral("Nota Promissória");
    d.page.orientation = Orientation::Landscape;
    d.page.margins(15, 10, 3, 3);
    d.page.columns = 2;
    d.page.columnSpacing = 5;
    d.page.columnsAcross = true;
    d.printIfEmpty = true;
    d.datasets << DatasetDecl{QStringLiteral("frxDBDataset1"), {QStringLiteral("NUM_BORDERO"), QStringLiteral("VALOR_LIQUIDO")}};
    d.parameters << Parameter{QStringLiteral("IOF"), QStringLiteral("0,00")} << Parameter{QStringLiteral("FATOR"), QString()};
    d.addTitle(QStringLiteral("Titulo"), 12).addText(QStringLiteral("NOTA PROMISSÓRIA"), 0, 0, 100, 8).bold().size(14).center();
    // The add calls return references to parts held by d, so what is set through ph, b, g, det, f
    // and pic ends up in the definition returned.
    Band &ph = d.addPageHeader(QStringLiteral("Cabecalho"), 8.5);
    ph.printOnFirstPage = false;
    ph.frame = TopSide | BottomSide;
    ph.frameWidth = 0.4;
    ph.addMemo(QStringLiteral("Pagina : [PAGE]"), 150, 0, 40, 5).right().italic().underline().family(QStringLiteral("Courier"));
    Block &b = d.addBlock(QStringLiteral("Notas"), QStringLiteral("frxDBDataset1"));
    b.newPagePerRecord = true;
    b.printWhenEmpty = false;
    b.addHeader(QStringLiteral("BlocoTitulo"), 4).addLine(0, 2, 190, 0, 0.5).colored(QColor(200, 0, 0));
    Group &g = b.addGroup(QStringLiteral("Bordero"), QStringLiteral("NUM_BORDERO"));
    g.newPage = true;
    g.repeatHeader = true;
    g.addHeader(QStringLiteral("GH"), 6).addBox(0, 0, 190, 6, LeftSide | RightSide).filled(QColor(230, 230, 230)).stretch();
    g.addFooter(QStringLiteral("GF"), 5).addField(QStringLiteral("SUM(VALOR_LIQUIDO)"), 100, 0, 30, 4, QStringLiteral("#,0.00"));
    Band &det = b.addDetail(QStringLiteral("Nota"), 30);
    det.autoHeight = true;
    det.alignBottom = false;
    Element &f = det.addField(QStringLiteral("'Valor: ' + VALOR_LIQUIDO"), 10, 5, 80, 5);
    f.named(QStringLiteral("memoValor")).wrap().middle().framed(AllSides, 0.3).hidden();
    f.valign = VAlign::Bottom;
    // The alpha of 128 makes the file carry four channels; red, green and blue alone would not
    // compare equal after loading.
    f.background = QColor(255, 255, 200, 128);
    f.font.strikeOut = true;
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    // The picture is encoded in memory, which gives the template real binary data to carry through
    // a text format without needing an image file.
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    Element &pic = det.addPicture(QStringLiteral("LogoMarca.bmp"), 150, 0, 30, 20);
    pic.pictureData = png;
    pic.keepAspect = false;
    b.addFooter(QStringLiteral("BF"), 3);
    // 417 / 3.78 is about 110.3175 and has no short decimal form, so the round trip holds only if
    // numbers are written with enough digits to read back as the same double.
    d.addSummary(QStringLiteral("Sumario"), 417.0 / 3.78).alignBottom = true;
    d.addPageFooter(QStringLiteral("Rodape"), 6).onLastPageOnly().addText(QStringLiteral("fim"), 0, 0, 0, 0);
    return d;
}

void TestTemplate::roundTrip()
{
    const ReportDef d = everything();
    const QString path = m_dir.filePath(QStringLiteral("NotaPromissoria.fr3"));
    saveTemplate(d, path);
    const ReportDef loaded = loadTemplate(path);
    // This equality is the real check of the load; the comparison of serialized text below would
    // not notice a property that is dropped on writing.
    QVERIFY(loaded == d);
    // Saving what was loaded writes the same file.
    QCOMPARE(serializeTemplate(loaded), serializeTemplate(d));
    // The full form (every property written, as the editor shows it) reads back the same too.
    QVERIFY(fromJson(toJson(d, true)) == d);
    // Defaults are not written to the file.
    QVERIFY(!serializeTemplate(ReportDef()).contains("marginTop"));
}

void TestTemplate::missingFileGivesTheBuiltIn()
{
    ReportDef builtIn;
    builtIn.name = QStringLiteral("Historico");
    builtIn.addBlock(QStringLiteral("B"), QStringLiteral("frxDBDataset1")).addDetail(QStringLiteral("D"), 5)
        .addField(QStringLiteral("NOM_CLIENTE"), 0, 0, 50, 4);
    // Starts as true so that the check below proves the load has set it to false.
    bool fromFile = true;
    const ReportDef d = loadTemplate(m_dir.filePath(QStringLiteral("Historico.fr3")), builtIn, &fromFile);
    QVERIFY(!fromFile);
    QVERIFY(d == builtIn);
    // The overload without a built-in definition has nothing to fall back on, so the same missing
    // file is an error there.
    QVERIFY_THROWS_EXCEPTION(Error, loadTemplate(m_dir.filePath(QStringLiteral("Historico.fr3"))));
}

void TestTemplate::faultyFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("not json") << QByteArray("{\"name\": ") << QStringLiteral("Modelo de relatório inválido");
    QTest::newRow("other format") << QByteArray(R"({"format": "frx"})") << QStringLiteral("formato \"frx\"");
    // The object has no "format" key and is still refused for its version, so a missing format
    // does not stop the load before that point.
    QTest::newRow("newer version") << QByteArray(R"({"version": 9})") << QStringLiteral("versão 9");
    QTest::newRow("element type") << QByteArray(R"({"summary": [{"name": "S", "elements": [{"type": "script"}]}]})")
                                  << QStringLiteral("tipo de elemento desconhecido \"script\"");
    // The expression is parsed while loading, so the unclosed SUM(( is reported here and not when
    // a report is printed.
    QTest::newRow("expression") << QByteArray(R"({"summary": [{"elements": [{"type": "field", "expression": "SUM(("}]}]})")
                                << QStringLiteral("Expressão inválida");
    QTest::newRow("colour") << QByteArray(R"({"title": [{"elements": [{"color": "verde"}]}]})") << QStringLiteral("cor inválida");
    QTest::newRow("wrong kind of value") << QByteArray(R"({"page": {"columns": "dois"}})") << QStringLiteral("\"columns\" deve ser um número");
    // Both margins are well-formed numbers. They are refused for what they add up to across the
    // page, 150 + 100 = 250.
    QTest::newRow("margins too wide") << QByteArray(R"({"page": {"marginLeft": 150, "marginRight": 100}})") << QStringLiteral("margens");
}

void TestTemplate::faultyFilesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("Contabil.fr3"));
    QFile f(path);
    // The rows share one path, so Truncate is needed to keep the end of a longer earlier content
    // out of a shorter one.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    try {
        // A built-in definition is passed and still the load throws: the fallback serves a missing
        // file, and a damaged one is never silently replaced.
        loadTemplate(path, ReportDef());
        QFAIL("accepted");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        // The message has to name the file, so that the user can tell which template to repair.
        QVERIFY(e.text().contains(path));
    }
}

void TestTemplate::editorChangesAndSaves()
{
    const QString path = m_dir.filePath(QStringLiteral("Caixa.fr3"));
    // With no file at the path the editor has to start from builtIn, whose title text is searched
    // for below.
    QFile::remove(path);
    ReportDef builtIn;
    builtIn.name = QStringLiteral("Caixa");
    builtIn.addPageHeader(QStringLiteral("Titulo"), 10).addText(QStringLiteral("CONTROLE DE CAIXA"), 0, 0, 100, 6);
    builtIn.addBlock(QStringLiteral("B"), QStringLiteral("frxdbRelatorio")).addDetail(QStringLiteral("Detalhe"), 5)
        .addField(QStringLiteral("CAIHIS"), 0, 0, 100, 4);

    // The callback supplies the rows for the preview. The template declares only how
    // frxdbRelatorio is laid out, so the text VENDA A VISTA can come from nowhere else.
    TemplateEditor editor(path, builtIn, [](Report &r) {
        DataSet ds({QStringLiteral("CAIHIS")});
        ds.addRow({QStringLiteral("VENDA A VISTA")});
        r.setData(QStringLiteral("frxdbRelatorio"), ds);
    });
    // Pick the title text in the tree and change it through the property table.
    QTreeWidgetItem *item = nullptr;
    for (QTreeWidgetItemIterator it(editor.tree()); *it; ++it)
        if ((*it)->text(0).contains(QStringLiteral("CONTROLE DE CAIXA")))
            item = *it;
    QVERIFY(item);
    QTableWidget *props = editor.properties();
    // Reads the table anew at each call, because its rows change with the item selected in the
    // tree.
    auto labels = [&] {
        QStringList l;
        for (int r = 0; r < props->rowCount(); ++r)
            l << props->item(r, 0)->text();
        return l;
    };
    // The report's own properties, in Portuguese.
    editor.tree()->setCurrentItem(editor.tree()->topLevelItem(0));
    for (const char *label : {"Título da janela", "Conjuntos de dados", "Imprime sem dados", "Página: Orientação"})
        QVERIFY2(labels().contains(QString::fromUtf8(label)), qPrintable(labels().join(QStringLiteral(" | "))));
    editor.tree()->setCurrentItem(item);
    int textRow = -1, sizeRow = -1;
    // Rows are looked up by label after the selection, since their positions belong to the element
    // now shown.
    for (int r = 0; r < props->rowCount(); ++r) {
        if (props->item(r, 0)->text() == QStringLiteral("Texto"))
            textRow = r;
        if (props->item(r, 0)->text() == QStringLiteral("Fonte: tamanho"))
            sizeRow = r;
    }
    QVERIFY(textRow >= 0 && sizeRow >= 0);
    // Changes the cell itself, the way typing would, while the next lines go through setProperty.
    // The saved file is later checked for both routes.
    props->item(textRow, 1)->setText(QStringLiteral("CAIXA DO DIA"));
    // The decimal comma is read as the user types it: "12,5" becomes 12.5 in the saved font size.
    QVERIFY(editor.setProperty(QStringLiteral("font.size"), QStringLiteral("12,5")));
    QVERIFY(editor.setProperty(QStringLiteral("font.bold"), QStringLiteral("sim")));
    {
        ScriptedDialogs dialogs;
        // The messages are queued in the order of the two calls below: first the width that is not
        // a number, then the change of type.
        dialogs.expectMessage(QStringLiteral("Valor inválido para Largura"));
        dialogs.expectMessage(QStringLiteral("Expressão inválida"));
        QVERIFY(!editor.setProperty(QStringLiteral("width"), QStringLiteral("largo")));
        QVERIFY(!editor.setProperty(QStringLiteral("type"), QStringLiteral("field")));   // its empty expression is refused
        dialogs.verifyDone();
    }
    QVERIFY(editor.isModified());

    // A new element in the detail band.
    for (QTreeWidgetItemIterator it(editor.tree()); *it; ++it)
        if ((*it)->text(0).startsWith(QStringLiteral("Detalhe (")))
            editor.tree()->setCurrentItem(*it);
    // The new element goes into the selected band and becomes the current item, which is why the
    // next setProperty call gives it its text.
    editor.adicionarElemento();
    QVERIFY(editor.setProperty(QStringLiteral("text"), QStringLiteral("Histórico")));

    {
        // The capture has to be in place before visualizar runs, so that the preview can be read
        // here as text.
        CapturePreviews previews;
        editor.visualizar();
        QCOMPARE(previews.count(), 1);
        const QString text = previews.last().text();
        // Nothing has been saved yet, so the new title shows that the preview works from the
        // definition being edited and not from the file.
        QVERIFY2(text.contains(QStringLiteral("CAIXA DO DIA")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("VENDA A VISTA")));
    }
    QVERIFY(editor.salvar());
    QVERIFY(!editor.isModified());

    const ReportDef saved = loadTemplate(path);
    const Element *title = &saved.pageHeader.front().elements.front();
    // The title still has its text and is still the first element, so the refused change to a
    // field left it as it was.
    QCOMPARE(title->text, QStringLiteral("CAIXA DO DIA"));
    QCOMPARE(title->font.size, 12.5);
    QVERIFY(title->font.bold);
    // The two elements are the built-in CAIHIS field and the one added in the editor, in that
    // order.
    QCOMPARE(saved.blocks.front().detail.front().elements.size(), size_t(2));
    QCOMPARE(saved.blocks.front().detail.front().elements.back().text, QStringLiteral("Histórico"));

    // A second editor on the saved file starts from it; closing unchanged asks nothing.
    TemplateEditor again(path, builtIn);
    // builtIn is passed again with its old title, but the file now exists and takes precedence
    // over it.
    QVERIFY(again.definition() == saved);
    ScriptedDialogs none;
    again.reject();
    none.verifyDone();
}

QTEST_MAIN(TestTemplate)
#include "tst_template.moc"

// The outputs read back: spreadsheet cells, RTF text, JPEG pages and the printer path.
#include "ReportTestUtil.h"

#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace rpt;

// Each test renders the same small report through sample(), sends it to one output and reads that
// output back with something other than the exporter: unzip and an XML reader, plain byte
// searches, QImage or pdftotext. The preview tests find widgets by object name and trigger their
// actions, with ScriptedDialogs answering the prompts. Files go to one temporary folder shared by
// the class, so each test uses its own file names.
class TestExports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void spreadsheetKeepsNumbersAndDates();
    void rtfHoldsTheTexts();
    void jpegOnePerPage();
    void printerGetsEveryPage();
    void previewWindow();
    void previewOpensAtPageWidth();
    void emailFormKeepsWhatWasTyped();

private:
    Document sample(int rows) const;
    QTemporaryDir m_dir;
};

void TestExports::initTestCase()
{
    // Locale and clock are set before a report is rendered, since the expected texts depend on
    // Brazilian formats such as 15/03/2024 and R$ 1.234,50.
    Locale::apply();
    Clock::set(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
    QVERIFY(m_dir.isValid());
}

// Builds a report with a page header, one detail band per row and a summary. Row i is dated i days
// after 15/03/2024 and worth 1234.5 + i, so the tests can work out values and sums by hand.
Document TestExports::sample(int rows) const
{
    Report r(QStringLiteral("Relatório de Títulos"));
    Band &ph = r.def().addPageHeader(QStringLiteral("Titulo"), 12);
    // The braces and the backslash are there for the RTF test, where they are control characters;
    // the accents exercise its Unicode escapes.
    ph.addText(QStringLiteral("RELAÇÃO DE TÍTULOS {teste} c:\\pasta"), 0, 0, 150, 5).bold();
    ph.addText(QStringLiteral("Vencimento"), 0, 6, 30, 5);
    ph.addText(QStringLiteral("Valor"), 60, 6, 30, 5).right();
    Band &det = r.def().addBlock(QStringLiteral("B"), QStringLiteral("dados")).addDetail(QStringLiteral("Detalhe"), 5);
    det.addField(QStringLiteral("DATA_VENCIMENTO"), 0, 0, 30, 4);
    det.addField(QStringLiteral("VALOR_CHEQUE"), 60, 0, 30, 4, QStringLiteral("R$ #,0.00")).right();
    det.addField(QStringLiteral("NOM_CLIENTE"), 100, 0, 80, 4);
    Band &sum = r.def().addSummary(QStringLiteral("Sumario"), 6);
    sum.addText(QStringLiteral("Total :"), 0, 1, 30, 4);
    sum.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), 60, 1, 30, 4, QStringLiteral("#,0.00")).right();
    DataSet ds({QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("VALOR_CHEQUE"), QStringLiteral("NOM_CLIENTE")});
    for (int i = 0; i < rows; ++i)
        ds.addRow({QDate(2024, 3, 15).addDays(i), 1234.5 + i, QStringLiteral("JOÃO DA SILVA")});
    // The data set name must be the one given to addBlock, which is how the detail band gets its
    // rows.
    r.setData(QStringLiteral("dados"), ds);
    return r.render();
}

void TestExports::spreadsheetKeepsNumbersAndDates()
{
    const QString path = m_dir.filePath(QStringLiteral("titulos.xlsx"));
    exportXlsx(sample(2), path);
    const QByteArray sheet = reporttest::unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY(!sheet.isEmpty());
    QHash<QString, QPair<QString, QString>> cells;   // ref -> (type, value)
    QXmlStreamReader xml(sheet);
    QString ref, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("c")) {
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            type = xml.attributes().value(QStringLiteral("t")).toString();
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("v")) {
            // The reference and type belong to the enclosing `c` element and were stored when it
            // opened; its value comes later in the nested `v`. Cells without a value are not
            // recorded.
            cells.insert(ref, {type, xml.readElementText()});
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Row 1 the title, row 2 the column titles, rows 3-4 the items, row 5 the total. Column A the
    // dates, B the amounts, C the names.
    QCOMPARE(cells.value(QStringLiteral("B3")), qMakePair(QString(), QStringLiteral("1234.5")));
    // A number cell has no type attribute, so the expected type is an empty string and the value
    // is the bare number with a decimal point, free of mask and locale.
    QCOMPARE(cells.value(QStringLiteral("B4")), qMakePair(QString(), QStringLiteral("1235.5")));
    // 1234.5 + 1235.5 = 2470, stored as a number like the items.
    QCOMPARE(cells.value(QStringLiteral("B5")), qMakePair(QString(), QStringLiteral("2470")));
    // Spreadsheet dates are day serials: 1 January 2024 is 45292, and 15 March comes 74 days
    // later, giving 45366.
    QCOMPARE(cells.value(QStringLiteral("A3")), qMakePair(QString(), QStringLiteral("45366")));   // 15/03/2024
    // Type "s" means the value is an index into the shared strings, so the texts themselves are
    // looked up in sharedStrings.xml below.
    QCOMPARE(cells.value(QStringLiteral("C3")).first, QStringLiteral("s"));                       // a text
    const QByteArray strings = reporttest::unzipMember(path, QStringLiteral("xl/sharedStrings.xml"));
    QVERIFY(strings.contains("JOÃO DA SILVA"));
    QVERIFY(strings.contains("Vencimento"));
    // The amounts carry the number format of their mask.
    const QByteArray styles = reporttest::unzipMember(path, QStringLiteral("xl/styles.xml"));
    // The report mask "R$ #,0.00" becomes a spreadsheet format with the currency sign as a quoted
    // literal; inside the XML attribute those quotes are written as &quot;.
    QVERIFY2(styles.contains("formatCode=\"&quot;R$ &quot;#,##0.00\""), styles.constData());
    QVERIFY(styles.contains("formatCode=\"#,##0.00\""));
    QVERIFY(styles.contains("formatCode=\"dd/mm/yyyy\""));
}

void TestExports::rtfHoldsTheTexts()
{
    const Document doc = sample(70);   // two pages
    // Pinned first because the single page break counted below is right just for a two-page
    // document.
    QCOMPARE(doc.pageCount(), 2);
    const QString path = m_dir.filePath(QStringLiteral("titulos.rtf"));
    exportRtf(doc, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    // Escaped braces are text and are subtracted, so what is compared is the number of group
    // openings and closings. The title {teste} adds one escaped brace to each side.
    QCOMPARE(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
    // Accented letters as \u escapes, braces and backslashes escaped.
    QVERIFY(rtf.contains("RELA\\u199?\\u195?O DE T\\u205?TULOS \\{teste\\} c:\\\\pasta"));
    QVERIFY(rtf.contains("JO\\u195?O DA SILVA"));
    QVERIFY(rtf.contains("R$ 1.234,50"));
    QVERIFY(rtf.contains("15/03/2024"));
    // Two pages need one break between them and none after the last. The newline in the pattern
    // keeps longer control words that begin with \page out of the count.
    QCOMPARE(rtf.count("\\page\n"), 1);
    QVERIFY(rtf.contains("\\b "));   // the bold title
    QVERIFY(rtf.contains("\\tqr\\tx"));   // right-aligned amounts sit on right tab stops
}

void TestExports::jpegOnePerPage()
{
    const QStringList files = exportJpeg(sample(70), m_dir.filePath(QStringLiteral("titulos.jpg")), 100);
    // With several pages the number goes before the extension, counting from 1; the returned list
    // follows page order.
    QCOMPARE(files, (QStringList{m_dir.filePath(QStringLiteral("titulos_1.jpg")), m_dir.filePath(QStringLiteral("titulos_2.jpg"))}));
    const QImage page(files.first());
    // 210 mm / 25.4 * 100 = 826.8 and 297 mm / 25.4 * 100 = 1169.3, rounded to whole pixels.
    QCOMPARE(page.size(), QSize(827, 1169));   // A4 at 100 dpi
    // Something was painted on the white paper.
    bool ink = false;
    // Searches a strip near the top left, where the page header falls. A pixel darker than
    // mid-grey counts as ink, which tolerates JPEG noise, and the first one found ends both loops.
    for (int y = 40; y < 120 && !ink; ++y)
        for (int x = 40; x < 400 && !ink; ++x)
            ink = qGray(page.pixel(x, y)) < 128;
    QVERIFY(ink);
    // A one-page document keeps the requested name without a number.
    QCOMPARE(exportJpeg(sample(1), m_dir.filePath(QStringLiteral("um.jpg"))), QStringList{m_dir.filePath(QStringLiteral("um.jpg"))});
}

void TestExports::printerGetsEveryPage()
{
    // The printer path on a PDF printer, read back as a reader sees it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = m_dir.filePath(QStringLiteral("impresso.pdf"));
    printer.setOutputFileName(path);
    QVERIFY(print(sample(70), printer));
    const QStringList pages = reporttest::pdfPages(path);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains(QStringLiteral("RELAÇÃO DE TÍTULOS")));
    QVERIFY(pages[1].contains(QStringLiteral("RELAÇÃO DE TÍTULOS")));
    // The summary must land on the last page, after the 70 rows.
    QVERIFY(pages[1].contains(QStringLiteral("Total :")));
}

void TestExports::previewWindow()
{
    const Document doc = sample(70);
    PreviewOptions opt;
    opt.zoom = Zoom::WholePage;
    opt.exportName = QStringLiteral("Titulos");
    PreviewDialog w(doc, opt);
    w.resize(800, 900);
    w.show();
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("actEmail")));   // no mail account given
    auto *label = w.findChild<QLabel *>(QStringLiteral("lblPagina"));
    QCOMPARE(label->text(), QStringLiteral("Página 1 de 2"));
    auto *page = w.findChild<QLabel *>(QStringLiteral("lblPaginaImagem"));
    // Kept as a copy, because the zoom change below replaces the pixmap it is compared with.
    const QSize whole = page->pixmap().size();
    QVERIFY(whole.height() > whole.width());
    w.findChild<QAction *>(QStringLiteral("actLargura"))->trigger();
    QVERIFY(page->pixmap().width() > whole.width());
    w.findChild<QAction *>(QStringLiteral("actUltima"))->trigger();
    QCOMPARE(label->text(), QStringLiteral("Página 2 de 2"));
    w.findChild<QAction *>(QStringLiteral("actProxima"))->trigger();
    // currentPage counts from 0 while the label counts from 1, so index 1 is "Página 2 de 2". Next
    // on the last page stays there and does not wrap around.
    QCOMPARE(w.currentPage(), 1);

    // "Salvar..." asks for a file and writes the format its name asks for.
    const QString file = m_dir.filePath(QStringLiteral("salvo.xlsx"));
    ScriptedDialogs dialogs;
    // Expectations are used in order: the first click on "Salvar..." gets a path, the second an
    // empty one.
    dialogs.expectSaveFile(QStringLiteral("Salvar relatório"), file);
    dialogs.expectSaveFile(QStringLiteral("Salvar relatório"), QString());   // cancelled: nothing happens
    w.findChild<QAction *>(QStringLiteral("actExportar"))->trigger();
    w.findChild<QAction *>(QStringLiteral("actExportar"))->trigger();
    dialogs.verifyDone();
    // Reading a worksheet out of the file proves that the .xlsx extension chose the format; 1234.5
    // is the first row's raw value.
    QVERIFY(reporttest::unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<v>1234.5</v>"));

    PreviewOptions withMail = opt;
    // A default preset is enough: the e-mail action depends on whether a preset is given, not on
    // what it holds.
    withMail.mail = MailPreset();
    PreviewDialog m(doc, withMail);
    QVERIFY(m.findChild<QAction *>(QStringLiteral("actEmail")));
}

void TestExports::previewOpensAtPageWidth()
{
    // Sized and maximised before it is shown, as the program opens it: the first picture is
    // as wide as the window, not a thumbnail.
    const Document doc = sample(70);
    PreviewDialog w(doc, PreviewOptions());
    w.setGeometry(QRect(0, 0, 1000, 800));
    // The flag is added to the current state so that other window flags survive.
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *page = w.findChild<QLabel *>(QStringLiteral("lblPaginaImagem"));
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("scrlPagina"));
    // Retried because the maximised size and the layout settle after the window is exposed. The 40
    // pixels leave room for margins around the picture.
    QTRY_VERIFY2(page->width() >= scroll->viewport()->width() - 40,
                 qPrintable(QStringLiteral("%1 of %2").arg(page->width()).arg(scroll->viewport()->width())));
}

void TestExports::emailFormKeepsWhatWasTyped()
{
    // The form checks the recipient first, and a message that cannot go out leaves the form open
    // with what was typed.
    PreviewOptions opt;
    MailPreset preset;
    preset.subject = QStringLiteral("Relatório");
    preset.account.user = QStringLiteral("caixa@norvask.com.br");   // no server set
    opt.mail = preset;
    const Document doc = sample(2);
    PreviewDialog w(doc, opt);
    w.show();
    // Takes over the message prompts while the e-mail form itself stays a real modal widget, so
    // the messages raised by the two send attempts return at once and do not block the code below.
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Informe o destinatário."));
    dialogs.expectMessage(QStringLiteral("Não foi possível enviar o e-mail.\nServidor de envio inválido."));
    QString assunto, para, mensagem;
    bool abertoAposFalha = false;
    // Queued before the form exists: trigger() further down blocks until the form closes, and this
    // runs from the form's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget *form = QApplication::activeModalWidget();
        QVERIFY(form && form->objectName() == QStringLiteral("frmEmail"));
        auto *edtPara = form->findChild<QLineEdit *>(QStringLiteral("edtPara"));
        auto *enviar = form->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        assunto = form->findChild<QLineEdit *>(QStringLiteral("edtAssunto"))->text();
        enviar->click();   // nobody to send to
        QVERIFY(form->isVisible());
        // The refusal also puts the cursor in the recipient field, ready for typing.
        QCOMPARE(form->focusWidget(), edtPara);
        QTest::keyClicks(edtPara, QStringLiteral("diretoria@norvask.com.br"));
        auto *edtMensagem = form->findChild<QPlainTextEdit *>(QStringLiteral("edtMensagem"));
        edtMensagem->setFocus();
        QTest::keyClicks(edtMensagem, QStringLiteral("Segue o caixa."));
        enviar->click();   // the server is not set
        // The form's state and texts are copied out while it is open; the checks after trigger()
        // must not touch its widgets, which may be gone by then.
        abertoAposFalha = form->isVisible();
        para = edtPara->text();
        mensagem = edtMensagem->toPlainText();
        // Escape closes the form and lets trigger() return; without it the test would hang there.
        QTest::keyClick(form, Qt::Key_Escape);
    });
    w.findChild<QAction *>(QStringLiteral("actEmail"))->trigger();
    // Fails unless both messages came, which shows that the second click got past the recipient
    // check and on to the missing server.
    dialogs.verifyDone();
    QCOMPARE(assunto, QStringLiteral("Relatório"));
    QVERIFY(abertoAposFalha);
    QCOMPARE(para, QStringLiteral("diretoria@norvask.com.br"));
    QCOMPARE(mensagem, QStringLiteral("Segue o caixa."));
}

QTEST_MAIN(TestExports)
#include "tst_exports.moc"

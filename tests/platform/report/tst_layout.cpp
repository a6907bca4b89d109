// The banded layout: groups and totals across pages, label columns, page options, blocks,
// hooks and the empty report. Checked on the text a reader sees.
#include "ReportTestUtil.h"

#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void groupedTotalsAcrossPageBreak();
    void labelColumns_data();
    void labelColumns();
    void emptyResultShowsNoPreview();
    void pageBandOptions();
    void secondBlockHasItsOwnTotals();
    void hooksAndLabelsSetByCode();
    void growingDetailPushesTheNextRow();
    void picturesKeepTheirShape();
    void textsAreCutAtTheirBox();
    void faultsAreReported_data();
    void faultsAreReported();

private:
    QTemporaryDir m_dir;
};

void TestLayout::initTestCase()
{
    Locale::apply();
    Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    QVERIFY(m_dir.isValid());
}

// The shape of the management reports: page header with page number and date, a group per
// branch with column titles, detail, group footer with count and sum, summary with the totals.
static Report groupedReport(int rowsA, int rowsB)
{
    Report r(QStringLiteral("Vencimentos"));
    ReportDef &d = r.def();
    d.page.margins(10, 10, 10, 10);
    Band &ph = d.addPageHeader(QStringLiteral("Titulo"), 14);
    ph.addField(QStringLiteral("RAZAO"), 0, 0, 100, 5).bold();
    ph.addMemo(QStringLiteral("Pagina : [PAGE]"), 150, 0, 40, 5).right();
    ph.addMemo(QStringLiteral("Data : [DATE]"), 150, 5, 40, 5).right();
    ph.addText(QString(), 0, 7, 140, 5).named(QStringLiteral("qrlblTituloPeriodo"));
    Block &b = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
    Group &g = b.addGroup(QStringLiteral("Agencia"), QStringLiteral("NUM_AGENCIA"));
    Band &gh = g.addHeader(QStringLiteral("Cabecalho"), 6);
    gh.addField(QStringLiteral("NOM_BAN"), 0, 0, 60, 5).bold();
    gh.addField(QStringLiteral("'AGÊNCIA : ' + NUM_AGENCIA"), 70, 0, 60, 5);
    Band &titles = g.addHeader(QStringLiteral("ChildBand1"), 5);
    titles.addText(QStringLiteral("Nr."), 0, 0, 15, 4);
    titles.addText(QStringLiteral("A Pagar"), 100, 0, 30, 4).right();
    Band &det = b.addDetail(QStringLiteral("Detalhe"), 4.5);
    det.addField(QStringLiteral("NUM_BORDERO"), 0, 0, 15, 4);
    det.addField(QStringLiteral("VALOR_CHEQUE"), 100, 0, 30, 4, QStringLiteral("#,0.00")).right();
    Band &gf = g.addFooter(QStringLiteral("Rodape"), 6);
    gf.addMemo(QStringLiteral("Total : [COUNT()] Movimentos"), 0, 1, 60, 4);
    gf.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), 100, 1, 30, 4, QStringLiteral("#,0.00")).right();
    Band &sum = d.addSummary(QStringLiteral("Sumario"), 8);
    sum.addMemo(QStringLiteral("Total de Créditos : [COUNT()]"), 0, 2, 60, 4);
    sum.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), 100, 2, 30, 4, QStringLiteral("#,0.00")).right();

    DataSet rows({QStringLiteral("NUM_AGENCIA"), QStringLiteral("NOM_BAN"), QStringLiteral("NUM_BORDERO"),
                  QStringLiteral("VALOR_CHEQUE"), QStringLiteral("RAZAO")});
    for (int i = 1; i <= rowsA + rowsB; ++i)
        rows.addRow({i <= rowsA ? QStringLiteral("0001") : QStringLiteral("0002"),
                     i <= rowsA ? QStringLiteral("BANCO UM") : QStringLiteral("BANCO DOIS"), i, i * 1.25,
                     QStringLiteral("FOMENTO LTDA")});
    r.setData(QStringLiteral("ClienteRelatorio"), rows);
    return r;
}

void TestLayout::groupedTotalsAcrossPageBreak()
{
    Report r = groupedReport(80, 3);
    r.setText(QStringLiteral("qrlblTituloPeriodo"), QStringLiteral("Relação de Vencimentos - Período : 01/03/2024 a 31/03/2024"));
    const QString pdf = m_dir.filePath(QStringLiteral("agrupado.pdf"));
    r.exportPdf(pdf);
    const QStringList pages = reporttest::pdfPages(pdf);
    QCOMPARE(pages.size(), 2);

    // The page header on both pages, with its page number.
    QVERIFY(pages[0].contains(QStringLiteral("Pagina : 1")));
    QVERIFY(pages[1].contains(QStringLiteral("Pagina : 2")));
    QVERIFY(pages[1].contains(QStringLiteral("FOMENTO LTDA")));
    QVERIFY(pages[0].contains(QStringLiteral("Data : 15/03/2024")));
    QVERIFY(pages[0].contains(QStringLiteral("Período : 01/03/2024 a 31/03/2024")));

    // The first branch runs onto page 2; its footer counts and sums all of its 80 rows.
    QVERIFY(!pages[0].contains(QStringLiteral("Movimentos")));
    QCOMPARE(reporttest::lineWith(pages[1], QStringLiteral("Total : 80")),
             QStringLiteral("Total : 80 Movimentos 4.050,00"));
    // The second branch's totals start again from zero.
    QVERIFY(pages[1].contains(QStringLiteral("AGÊNCIA : 0002")));
    QCOMPARE(reporttest::lineWith(pages[1], QStringLiteral("Total : 3 ")), QStringLiteral("Total : 3 Movimentos 307,50"));
    // The report's totals cover every row.
    QCOMPARE(reporttest::lineWith(pages[1], QStringLiteral("Créditos")), QStringLiteral("Total de Créditos : 83 4.357,50"));

    // Every row printed once, inside the printable area of its page.
    const Document doc = r.render();
    int details = 0;
    for (const Page &p : doc.pages)
        for (const Item &it : p.items) {
            QVERIFY2(it.rect.bottom() <= 297 - 10 + 0.01, qPrintable(it.text));
            if (it.kind == Item::Text && it.mask == QStringLiteral("#,0.00") && it.rect.left() > 100 && it.rect.height() < 4.1)
                ++details;
        }
    QCOMPARE(details, 83 + 2 + 1);   // 83 rows, 2 group sums, 1 report sum
}

void TestLayout::labelColumns_data()
{
    QTest::addColumn<bool>("across");
    QTest::addColumn<int>("labels");
    QTest::addColumn<QString>("firstRightLabel");
    QTest::addColumn<int>("pages");
    // Across: 1 | 2, 3 | 4 ... ; down: the left column fills (10 labels) before the right one.
    QTest::newRow("across") << true << 6 << QStringLiteral("CLIENTE 02") << 1;
    QTest::newRow("down") << false << 12 << QStringLiteral("CLIENTE 11") << 1;
    QTest::newRow("down, next page") << false << 21 << QStringLiteral("CLIENTE 11") << 2;
}

void TestLayout::labelColumns()
{
    QFETCH(bool, across);
    QFETCH(int, labels);
    QFETCH(QString, firstRightLabel);
    QFETCH(int, pages);
    // The mailing labels: A4, two columns of 99.5 mm, 5 mm apart, labels 25.4 mm high.
    Report r(QStringLiteral("Etiquetas"));
    r.page().margins(15, 10, 3, 3);
    r.page().columns = 2;
    r.page().columnSpacing = 5;
    r.page().columnsAcross = across;
    Band &det = r.def().addBlock(QStringLiteral("Clientes"), QStringLiteral("clntdtstRelatorio"))
                    .addDetail(QStringLiteral("Etiqueta"), 25.4);
    det.addField(QStringLiteral("NOM_CLI"), 0, 2, 99.5, 5).center();
    det.addField(QStringLiteral("BAIRRO"), 2, 8, 60, 5);
    det.addField(QStringLiteral("CEP"), 60, 8, 37, 5).right();
    DataSet rows({QStringLiteral("NOM_CLI"), QStringLiteral("BAIRRO"), QStringLiteral("CEP")});
    for (int i = 1; i <= labels; ++i)
        rows.addRow({QStringLiteral("CLIENTE %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("CENTRO"),
                     QStringLiteral("01000-000")});
    r.setData(QStringLiteral("clntdtstRelatorio"), rows);
    const QString pdf = m_dir.filePath(QStringLiteral("etiquetas.pdf"));
    r.exportPdf(pdf);
    const QStringList text = reporttest::pdfPages(pdf);
    QCOMPARE(text.size(), pages);
    const QString firstLine = reporttest::lineWith(text[0], QStringLiteral("CLIENTE 01"));
    QVERIFY2(firstLine.contains(firstRightLabel), qPrintable(firstLine));
    QVERIFY2(firstLine.indexOf(QStringLiteral("CLIENTE 01")) < firstLine.indexOf(firstRightLabel), qPrintable(firstLine));
    QCOMPARE(reporttest::lineWith(text[0], QStringLiteral("CENTRO")).count(QStringLiteral("CENTRO")), 2);
    if (pages == 2)
        QVERIFY(text[1].contains(QStringLiteral("CLIENTE 21")));
}

void TestLayout::emptyResultShowsNoPreview()
{
    CapturePreviews previews;
    Report r = groupedReport(0, 0);
    QVERIFY(!r.hasRows());
    QVERIFY(!r.preview());
    QCOMPARE(previews.count(), 0);

    // A layout that prints even when empty shows its bands with zero totals.
    r.def().printIfEmpty = true;
    QVERIFY(r.preview());
    QCOMPARE(previews.count(), 1);
    QVERIFY(previews.last().text().contains(QStringLiteral("Total de Créditos : 0 0,00")));

    Report full = groupedReport(2, 0);
    PreviewOptions opt;
    opt.zoom = Zoom::WholePage;
    QVERIFY(full.preview(opt));
    QCOMPARE(previews.count(), 2);
    QCOMPARE(int(previews.options.back().zoom), int(Zoom::WholePage));
}

void TestLayout::pageBandOptions()
{
    // Page header not on the first page, a report title instead; a footer kept to the bottom of
    // the page; a page footer on the last page only; one page per record.
    Report r(QStringLiteral("Cartas"));
    ReportDef &d = r.def();
    d.addTitle(QStringLiteral("Titulo"), 10).addText(QStringLiteral("RELAÇÃO DE CARTAS"), 0, 0, 100, 6);
    d.addPageHeader(QStringLiteral("Cabecalho"), 8).notOnFirstPage().addMemo(QStringLiteral("Continuação - página [PAGE]"), 0, 0, 100, 5);
    Block &b = d.addBlock(QStringLiteral("Cartas"), QStringLiteral("dados"));
    b.newPagePerRecord = true;
    b.addDetail(QStringLiteral("Carta"), 10).addField(QStringLiteral("NOM_CLI"), 0, 0, 100, 5);
    d.addSummary(QStringLiteral("Rodape"), 20).atBottom().addText(QStringLiteral("ASSINATURA"), 0, 15, 100, 5);
    d.addPageFooter(QStringLiteral("Fim"), 6).onLastPageOnly().addText(QStringLiteral("FIM DO RELATÓRIO"), 0, 0, 100, 5);
    r.setData(QStringLiteral("dados"), [] {
        DataSet ds({QStringLiteral("NOM_CLI")});
        for (const char *n : {"ANA", "BRUNO", "CARLA"})
            ds.addRow({QString::fromLatin1(n)});
        return ds;
    }());
    const Document doc = r.render();
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(doc.lines(0), (QStringList{QStringLiteral("RELAÇÃO DE CARTAS"), QStringLiteral("ANA")}));
    QCOMPARE(doc.lines(1), (QStringList{QStringLiteral("Continuação - página 2"), QStringLiteral("BRUNO")}));
    QCOMPARE(doc.lines(2), (QStringList{QStringLiteral("Continuação - página 3"), QStringLiteral("CARLA"),
                                        QStringLiteral("ASSINATURA"), QStringLiteral("FIM DO RELATÓRIO")}));
    // The bottom-kept band ends right above the page footer, which ends at the bottom margin.
    double signBottom = 0, endBottom = 0;
    for (const Item &it : doc.pages[2].items) {
        if (it.text == QStringLiteral("ASSINATURA"))
            signBottom = it.rect.bottom();
        if (it.text == QStringLiteral("FIM DO RELATÓRIO"))
            endBottom = it.rect.bottom();
    }
    QCOMPARE(signBottom, 297.0 - 10 - 6);
    QCOMPARE(endBottom, 297.0 - 10 - 1);
}

void TestLayout::secondBlockHasItsOwnTotals()
{
    // The definitive sheet: accepted items, then refused items, each with its own count and sum;
    // the closing block after both.
    Report r(QStringLiteral("Definitivo"));
    ReportDef &d = r.def();
    auto block = [&](const QString &name, const QString &ds, const QString &caption) {
        Block &b = d.addBlock(name, ds);
        b.addHeader(name + QStringLiteral("Titulo"), 6).addText(caption, 0, 0, 100, 5);
        b.addDetail(name + QStringLiteral("Detalhe"), 5).addField(QStringLiteral("VALOR_CHEQUE"), 0, 0, 40, 4, QStringLiteral("#,0.00"));
        b.addFooter(name + QStringLiteral("Total"), 6)
            .addMemo(QStringLiteral("Documentos : [COUNT()] Total : [FORMATFLOAT('##,###,##0.00', SUM(VALOR_CHEQUE))]"), 0, 0, 150, 5);
    };
    block(QStringLiteral("Aceitos"), QStringLiteral("ClienteRelatorio"), QStringLiteral("**** Documentos Aceitos ****"));
    block(QStringLiteral("Recusados"), QStringLiteral("ClienteAuxiliar"), QStringLiteral("**** Documentos Recusados ****"));
    d.addSummary(QStringLiteral("Fecho"), 10)
        .addMemo(QStringLiteral("Todos: [COUNT(*, 'REPORT')] aceitos, [SUM(VALOR_CHEQUE, 'Recusados')] recusados"), 0, 0, 150, 5);
    DataSet ok({QStringLiteral("VALOR_CHEQUE")}), refused({QStringLiteral("VALOR_CHEQUE")});
    ok.addRow({1000.0});
    ok.addRow({250.5});
    refused.addRow({99.0});
    r.setData(QStringLiteral("ClienteRelatorio"), ok);
    r.setData(QStringLiteral("ClienteAuxiliar"), refused);
    const QStringList lines = r.render().lines(0);
    QCOMPARE(lines, (QStringList{QStringLiteral("**** Documentos Aceitos ****"), QStringLiteral("1.000,00"),
                                 QStringLiteral("250,50"), QStringLiteral("Documentos : 2 Total : 1.250,50"),
                                 QStringLiteral("**** Documentos Recusados ****"), QStringLiteral("99,00"),
                                 QStringLiteral("Documentos : 1 Total : 99,00"),
                                 QStringLiteral("Todos: 2 aceitos, 99 recusados")}));

    // Without refused rows the block still prints its header and an empty total.
    r.setData(QStringLiteral("ClienteAuxiliar"), DataSet({QStringLiteral("VALOR_CHEQUE")}));
    QVERIFY(r.render().lines(0).contains(QStringLiteral("Documentos : 0 Total : 0,00")));
    // A block that asks for it disappears when empty.
    r.def().blocks[1].printWhenEmpty = false;
    QVERIFY(!r.render().text().contains(QStringLiteral("Recusados")));
}

void TestLayout::hooksAndLabelsSetByCode()
{
    // The client list prints cancelled clients in bold; the visit list sets a label per row; a
    // hook can hide a band for one row; the code sets labels and variables before the run.
    Report r(QStringLiteral("Clientes"));
    Band &ph = r.def().addPageHeader(QStringLiteral("Cabecalho"), 6);
    ph.addText(QString(), 0, 0, 100, 5).named(QStringLiteral("qrlblUsuario"));
    ph.addField(QStringLiteral("Empresa"), 100, 0, 90, 5);
    Band &det = r.def().addBlock(QStringLiteral("B"), QStringLiteral("dados")).addDetail(QStringLiteral("QRBand1"), 5);
    det.addField(QStringLiteral("NOM_CLI"), 0, 0, 60, 4).named(QStringLiteral("nome"));
    det.addText(QString(), 70, 0, 60, 4).named(QStringLiteral("qrlblDataVisita"));
    DataSet ds({QStringLiteral("NOM_CLI"), QStringLiteral("CANCELADO"), QStringLiteral("DATA_VISITA"), QStringLiteral("DIAS")});
    ds.addRow({QStringLiteral("ATIVO"), QStringLiteral("N"), QDate(2024, 1, 31), 30});
    ds.addRow({QStringLiteral("CANCELADO"), QStringLiteral("S"), QDate(2024, 2, 10), 30});
    ds.addRow({QStringLiteral("OCULTO"), QStringLiteral("N"), QDate(), 0});
    r.setData(QStringLiteral("dados"), ds);
    r.setText(QStringLiteral("qrlblUsuario"), QStringLiteral("Usuário : MARIA"));
    r.setVariable(QStringLiteral("Empresa"), QStringLiteral("FOMENTO LTDA"));
    r.onBeforePrint(QStringLiteral("QRBand1"), [](BandPrint &b) {
        if (b.value(QStringLiteral("NOM_CLI")).toString() == QStringLiteral("OCULTO")) {
            b.visible = false;
            return;
        }
        b.element(QStringLiteral("nome"))->font.bold = b.value(QStringLiteral("CANCELADO")).toString() == QStringLiteral("S");
        b.element(QStringLiteral("qrlblDataVisita"))->text =
            QStringLiteral("A visitar em : ") + b.eval(QStringLiteral("DATETOSTR(DATA_VISITA + DIAS)")).toString();
    });
    const Document doc = r.render();
    QCOMPARE(doc.lines(0), (QStringList{QStringLiteral("Usuário : MARIA FOMENTO LTDA"),
                                        QStringLiteral("ATIVO A visitar em : 01/03/2024"),
                                        QStringLiteral("CANCELADO A visitar em : 11/03/2024")}));
    for (const Item &it : doc.pages[0].items) {
        if (it.text == QStringLiteral("ATIVO"))
            QVERIFY(!doc.fonts[size_t(it.font)].bold);
        if (it.text == QStringLiteral("CANCELADO"))
            QVERIFY(doc.fonts[size_t(it.font)].bold);
    }
    // The definition itself is not changed by the hook.
    QVERIFY(!r.def().element(QStringLiteral("nome"))->font.bold);
    QVERIFY(r.def().element(QStringLiteral("qrlblDataVisita"))->text.isEmpty());
}

void TestLayout::growingDetailPushesTheNextRow()
{
    Report r(QStringLiteral("Observacoes"));
    Band &det = r.def().addBlock(QStringLiteral("B"), QStringLiteral("dados")).addDetail(QStringLiteral("Detalhe"), 5).grows();
    det.addField(QStringLiteral("OBS"), 0, 0, 40, 5).wrap();
    det.addBox(0, 0, 190, 5).stretch();
    DataSet ds({QStringLiteral("OBS")});
    ds.addRow({QStringLiteral("uma observação bem comprida que não cabe em uma linha de quarenta milímetros")});
    ds.addRow({QStringLiteral("curta")});
    r.setData(QStringLiteral("dados"), ds);
    const Document doc = r.render();
    double longBottom = 0, shortTop = 0, boxHeight = 0;
    for (const Item &it : doc.pages[0].items) {
        if (it.text.startsWith(QStringLiteral("uma")))
            longBottom = it.rect.bottom();
        if (it.text == QStringLiteral("curta"))
            shortTop = it.rect.top();
        if (it.kind == Item::Rect && boxHeight == 0)
            boxHeight = it.rect.height();
    }
    QVERIFY2(longBottom > 10 + 5 + 3, qPrintable(QString::number(longBottom)));   // wrapped into several lines
    QVERIFY(shortTop >= longBottom - 0.01);                                        // the next row starts below
    QCOMPARE(boxHeight, longBottom - 10);                                          // the box followed the band
    // Every line of a grown text reaches the paper, the last one too (also in a small size, whose
    // lines stand further apart than their height).
    det.addField(QStringLiteral("NOME"), 50, 0, 25, 5).wrap().size(8);
    ds = DataSet({QStringLiteral("OBS"), QStringLiteral("NOME")});
    ds.addRow({QStringLiteral("uma observação bem comprida que não cabe em uma linha de quarenta milímetros"),
               QStringLiteral("TECIDOS E AVIAMENTOS SÃO JOSÉ DO RIO PRETO COMÉRCI")});
    r.setData(QStringLiteral("dados"), ds);
    const QString pdf = m_dir.filePath(QStringLiteral("observacoes.pdf"));
    r.exportPdf(pdf);
    const QString page = reporttest::pdfPages(pdf).value(0);
    QVERIFY2(page.contains(QStringLiteral("uma observação")) && page.contains(QStringLiteral("milímetros")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("PRETO COMÉRCI")), qPrintable(page));
}

void TestLayout::picturesKeepTheirShape()
{
    // A 40 x 20 picture in a 30 x 30 element keeps its shape, centred; a file that is not there
    // prints nothing and stops nothing.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString file = m_dir.filePath(QStringLiteral("LogoMarca.png"));
    QVERIFY(img.save(file));
    Report r(QStringLiteral("Logo"));
    r.setPictureFolder(m_dir.path());
    Band &t = r.def().addTitle(QStringLiteral("Titulo"), 30);
    t.addPicture(QStringLiteral("LogoMarca.png"), 0, 0, 30, 30);
    t.addPicture(QStringLiteral("NaoExiste.bmp"), 40, 0, 30, 30);
    t.addPicture(QString(), 80, 0, 20, 20).keepAspect = false;
    t.elements.back().pictureData = [&] {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return png;
    }();
    const Document doc = r.render();
    std::vector<QRectF> pictures;
    for (const Item &it : doc.pages[0].items)
        if (it.kind == Item::Image)
            pictures.push_back(it.rect);
    QCOMPARE(pictures.size(), size_t(2));
    QCOMPARE(pictures[0], QRectF(10, 10 + 7.5, 30, 15));
    QCOMPARE(pictures[1], QRectF(90, 10, 20, 20));
    QCOMPARE(doc.images.size(), size_t(2));
    // The picture reaches the painted page.
    const QImage page = pageImage(doc, 0, 72);
    QCOMPARE(QColor(page.pixel(qRound(25 / 25.4 * 72), qRound(25 / 25.4 * 72))), QColor(Qt::red));
}

void TestLayout::faultsAreReported_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << QStringLiteral("VALOR_CHEQE") << QStringLiteral("Campo desconhecido: VALOR_CHEQE");
    QTest::newRow("syntax") << QStringLiteral("VALOR_CHEQUE +") << QStringLiteral("Expressão inválida");
    QTest::newRow("unknown group") << QStringLiteral("SUM(VALOR_CHEQUE, 'Nada')") << QStringLiteral("Grupo desconhecido");
    QTest::newRow("unknown function") << QStringLiteral("SOMA(VALOR_CHEQUE)") << QStringLiteral("Função desconhecida");
}

void TestLayout::faultsAreReported()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);
    Report r = groupedReport(1, 0);
    r.def().summary.front().addField(expression, 0, 0, 10, 4);
    try {
        r.render();
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
    }
}

void TestLayout::textsAreCutAtTheirBox()
{
    // A text longer than its box loses what passes the box's edge: the end when aligned left, the
    // start when aligned right; a text that breaks into lines keeps the lines that fit.
    Report r(QStringLiteral("Cortes"));
    Band &b = r.def().addTitle(QStringLiteral("Titulo"), 30);
    b.addText(QStringLiteral("TECIDOS E AVIAMENTOS SÃO JOSÉ DO RIO"), 0, 0, 25, 5);
    b.addText(QStringLiteral("Líquido"), 26, 0, 20, 5);
    b.addText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 50, 0, 20, 5).right();
    b.addText(QStringLiteral("PRIMEIRA LINHA SEGUNDA LINHA TERCEIRA LINHA QUARTA LINHA"), 0, 10, 30, 9).wrap(false);
    const QString pdf = m_dir.filePath(QStringLiteral("cortes.pdf"));
    r.exportPdf(pdf);
    const QString page = reporttest::pdfPages(pdf).value(0);
    QVERIFY2(page.contains(QStringLiteral("TECIDOS")) && !page.contains(QStringLiteral("DO RIO")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("Líquido")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("XYZ")) && !page.contains(QStringLiteral("ABC")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("PRIMEIRA")) && !page.contains(QStringLiteral("QUARTA")), qPrintable(page));
    // The model keeps the whole texts (spreadsheets, RTF).
    QVERIFY(r.render().text().contains(QStringLiteral("TECIDOS E AVIAMENTOS SÃO JOSÉ DO RIO")));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"

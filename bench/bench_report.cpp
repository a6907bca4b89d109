// Renders a grouped report of 100,000 in-memory rows to PDF and prints pages per second and the
// peak memory of the process. Usage: bench_report [rows] [output.pdf]
#include "kernel/Locale.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

// A high-water mark of the whole process: it can rise but does not fall when memory is released,
// so the moment of each call decides what it covers.
static long peakKb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;   // kilobytes on Linux
}

// Defines the layout, builds the rows, exports the PDF and then lays the report out a second time
// without writing it. The order matters for the memory figures, which are read before and after
// the export but not after the second pass.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Locale::apply();
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // Has to live until the PDF's size has been read. Its destructor removes the folder, so a file
    // that is to be kept needs a path as the second argument.
    QTemporaryDir tmp;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.filePath(QStringLiteral("bench_report.pdf"));

    // The shape of the due-date report grouped by branch.
    rpt::Report r(QStringLiteral("Vencimentos"));
    // A reference into the report: the bands added through d belong to r itself.
    rpt::ReportDef &d = r.def();
    d.page.margins(10, 10, 6, 6);
    rpt::Band &ph = d.addPageHeader(QStringLiteral("Titulo"), 16);
    ph.addField(QStringLiteral("RAZAO"), 0, 0, 120, 5).bold();
    ph.addMemo(QStringLiteral("Pagina : [PAGE]"), 150, 0, 48, 4).right();
    ph.addMemo(QStringLiteral("Data : [DATE]"), 150, 4, 48, 4).right();
    ph.addMemo(QStringLiteral("Hora : [TIME]"), 150, 8, 48, 4).right();
    ph.addText(QStringLiteral("Relação de Vencimentos - Período : 01/01/2024 a 31/12/2024"), 0, 8, 140, 5).center();
    rpt::Block &b = d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio"));
    rpt::Group &g = b.addGroup(QStringLiteral("Agencia"), QStringLiteral("NUM_AGENCIA"));
    rpt::Band &gh = g.addHeader(QStringLiteral("Cabecalho"), 10);
    gh.addField(QStringLiteral("NOM_BAN"), 0, 0, 80, 5).bold();
    gh.addField(QStringLiteral("'AGÊNCIA : ' + NUM_AGENCIA"), 90, 0, 60, 5);
    // The first entry spells out std::tuple, which fixes the type for the plain braces after it.
    // Each holds left edge, width and title; the edges repeat those of the detail fields below and
    // must move with them.
    for (auto [x, w, t] : {std::tuple{0.0, 15.0, "Nr."}, {16.0, 15.0, "Cod. Cli."}, {32.0, 70.0, "Nome do Cliente"},
                           {104.0, 25.0, "A Pagar"}, {131.0, 20.0, "Vence em"}, {152.0, 20.0, "Nº Cheque"},
                           {173.0, 25.0, "Líquido"}})
        gh.addText(QString::fromUtf8(t), x, 5.5, w, 4).framed(rpt::BottomSide).size(8).bold();
    rpt::Band &det = b.addDetail(QStringLiteral("Detalhe"), 4.2);
    det.addField(QStringLiteral("NUM_BORDERO"), 0, 0, 15, 4);
    // The data set lists CODIGO twice, and both columns receive the same i % 400 + 1.
    det.addField(QStringLiteral("CODIGO_1"), 16, 0, 15, 4);
    // The cuts keep the text within the column: the 31 letters and blanks of NOM_FAN are reduced
    // to "COMERCIO DE ALIMENTOS BOA".
    det.addField(QStringLiteral("LEFT(NOM_FAN, 25) + '/' + LEFT(NOM_CLIENTE, 30)"), 32, 0, 70, 4);
    det.addField(QStringLiteral("VALOR_CHEQUE"), 104, 0, 25, 4, QStringLiteral("#,0.00")).right();
    det.addField(QStringLiteral("DATA_VENCIMENTO"), 131, 0, 20, 4);
    det.addField(QStringLiteral("NUM_DOCUMENTO"), 152, 0, 20, 4);
    det.addField(QStringLiteral("VALOR_LIQUIDO"), 173, 0, 25, 4, QStringLiteral("#,0.00")).right();
    // Reaches the fields added so far; a detail field added after this loop would keep its default
    // size.
    for (rpt::Element &e : det.elements)
        e.font.size = 8;
    rpt::Band &gf = g.addFooter(QStringLiteral("Rodape"), 6);
    gf.addMemo(QStringLiteral("Total : [COUNT()] Movimentos"), 32, 1, 60, 4);
    // The totals share the left edge and width of their detail columns, 104 and 173, so the
    // amounts line up; the summary band does the same.
    gf.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), 104, 1, 25, 4, QStringLiteral("#,0.00")).right();
    gf.addField(QStringLiteral("SUM(VALOR_LIQUIDO)"), 173, 1, 25, 4, QStringLiteral("#,0.00")).right();
    rpt::Band &sum = d.addSummary(QStringLiteral("Sumario"), 12);
    sum.addText(QStringLiteral("Resumo :"), 0, 0, 30, 4).bold();
    sum.addMemo(QStringLiteral("Total de Créditos : [COUNT()]"), 32, 5, 60, 4);
    sum.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), 104, 5, 25, 4, QStringLiteral("#,0.00")).right();
    sum.addField(QStringLiteral("SUM(VALOR_LIQUIDO)"), 173, 5, 25, 4, QStringLiteral("#,0.00")).right();

    QElapsedTimer timer;
    timer.start();
    // Values are given to addRow() by position, so this list and the twelve values there must keep
    // the same order. RAZAO, the last, feeds the page header.
    rpt::DataSet ds({QStringLiteral("NUM_AGENCIA"), QStringLiteral("NOM_BAN"), QStringLiteral("NUM_BORDERO"),
                     QStringLiteral("CODIGO"), QStringLiteral("NOM_FAN"), QStringLiteral("NOM_CLIENTE"),
                     QStringLiteral("VALOR_CHEQUE"), QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("NUM_DOCUMENTO"),
                     QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("CODIGO"), QStringLiteral("RAZAO")});
    ds.reserve(rows);
    const QDate first(2024, 1, 1);
    for (int i = 0; i < rows; ++i) {
        // Runs from 100.00 to 13,149.12 and repeats after 977 rows.
        const double v = 100 + (i % 977) * 13.37;
        // Rows 0 to 49 get branch 0001, rows 50 to 99 branch 0002, so the rows of a group are
        // adjacent; 100,000 rows make 2,000 groups. The due dates cover the 366 days of 2024.
        ds.addRow({QStringLiteral("%1").arg(i / 50 + 1, 4, 10, QLatin1Char('0')), QStringLiteral("BANCO DO BRASIL S/A"),
                   1000 + i / 7, i % 400 + 1, QStringLiteral("COMERCIO DE ALIMENTOS BOA VISTA"),
                   QStringLiteral("JOSE DA SILVA SAURO %1").arg(i), v, first.addDays(i % 366),
                   QStringLiteral("%1").arg(850000 + i), v * 0.97, i % 400 + 1, QStringLiteral("FOMENTO MERCANTIL LTDA")});
    }
    r.setData(QStringLiteral("ClienteRelatorio"), ds);
    const double buildMs = timer.nsecsElapsed() / 1e6;
    // Taken before the export, so the later reading shows how far the export raised the peak. If
    // it fits under the earlier peak, both figures are equal.
    const long rssData = peakKb();

    timer.restart();
    r.exportPdf(out);
    const double pdfMs = timer.nsecsElapsed() / 1e6;
    const long rssPdf = peakKb();

    // Laying out alone, keeping no page (the cost of the engine without the PDF writer).
    timer.restart();
    // The callback ignores each page it is handed; what is used is the returned page count, which
    // also serves for the PDF rates below.
    const int pages = r.render([](const rpt::Document &, const rpt::Page &) {});
    const double layoutMs = timer.nsecsElapsed() / 1e6;

    std::printf("rows                 %d\n", rows);
    std::printf("pages                %d\n", pages);
    std::printf("building rows        %.0f ms\n", buildMs);
    // Milliseconds are turned into seconds first: 200 pages in 500 ms are 400 pages/s.
    std::printf("layout only          %.0f ms  (%.0f pages/s)\n", layoutMs, pages / (layoutMs / 1000));
    std::printf("layout + PDF         %.0f ms  (%.0f pages/s, %.0f rows/s)\n", pdfMs, pages / (pdfMs / 1000),
                rows / (pdfMs / 1000));
    std::printf("PDF size             %.1f MB\n", QFileInfo(out).size() / 1048576.0);
    std::printf("peak memory (rows)   %.1f MB\n", rssData / 1024.0);
    std::printf("peak memory (total)  %.1f MB\n", rssPdf / 1024.0);
    return 0;
}

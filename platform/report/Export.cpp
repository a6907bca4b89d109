/*
 * Turns a rendered document into files, bytes or printed pages. exportTo and exportBytes choose
 * the writer by format. PDF, JPEG and printing share paintPage and differ in device and
 * resolution, while spreadsheets and RTF go to writers of their own. A PDF that cannot be started
 * or a JPEG file that cannot be saved throws Error, whereas the print functions return false.
 */
#include "platform/report/Export.h"

#include "platform/report/Expression.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

namespace rpt {

// The extension decides, in any letter case. Both xls and xlsx select the Xlsx writer, and an
// unknown or absent extension means PDF.
ExportFormat formatForFile(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xls"))
        return ExportFormat::Xlsx;
    if (ext == QLatin1String("rtf"))
        return ExportFormat::Rtf;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return ExportFormat::Jpeg;
    return ExportFormat::Pdf;
}

QString extensionFor(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Jpeg: return QStringLiteral("jpg");
    }
    return QStringLiteral("pdf");
}

QString exportFilter()
{
    return QStringLiteral("Documento PDF (*.pdf);;Planilha Excel (*.xlsx);;Formato RichText (*.rtf);;Imagem JPEG (*.jpg)");
}

// The size is given in portrait form and the orientation turns it: 297 x 210 becomes 210 x 297
// with Landscape. The margins are zero because item positions are measured from the paper's corner
// and so already include them.
QPageLayout pageLayoutFor(const QSizeF &sizeMm)
{
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait(qMin(sizeMm.width(), sizeMm.height()), qMax(sizeMm.width(), sizeMm.height()));
    const QPageSize ps(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(ps, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

void writePdf(const Document &doc, QPdfWriter &writer)
{
    // The writer and paintPage must get the same value, as fonts follow the writer's resolution
    // and boxes follow dpi.
    const int dpi = 600;
    writer.setResolution(dpi);
    writer.setPageLayout(pageLayoutFor(doc.pageSize));
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Merivane"));
    QPainter p;
    if (!p.begin(&writer))
        throw Error(QStringLiteral("Não foi possível gravar o documento PDF."));
    // Starting the painter opens the first page, so newPage is called only between pages; a
    // document with no pages still gives one blank sheet.
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(p, doc, doc.pages[size_t(i)], dpi);
    }
    p.end();
}

} // namespace

void exportPdf(const Document &doc, const QString &path)
{
    QPdfWriter writer(path);
    writePdf(doc, writer);
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
}

QByteArray pdfBytes(const Document &doc)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer's data is read, while the buffer
        // it writes to still exists.
        QPdfWriter writer(&buf);
        writePdf(doc, writer);
    }
    return buf.data();
}

QStringList exportJpeg(const Document &doc, const QString &path, double dpi, int quality)
{
    QStringList written;
    const QFileInfo fi(path);
    // Only the last suffix is cut off, so inner dots stay: a two-page export to venda.01.jpg
    // writes venda.01_1.jpg and venda.01_2.jpg. A single page keeps the name without a number.
    const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    const QString ext = fi.suffix().isEmpty() ? QStringLiteral("jpg") : fi.suffix();
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QString file = doc.pageCount() == 1 ? base + QLatin1Char('.') + ext
                                                  : QStringLiteral("%1_%2.%3").arg(base).arg(i + 1).arg(ext);
        // The format is named outright, so the file's extension does not choose the encoder.
        if (!pageImage(doc, i, dpi).save(file, "JPG", quality))
            throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(file));
        written << file;
    }
    return written;
}

void exportTo(const Document &doc, const QString &path, ExportFormat f)
{
    switch (f) {
    case ExportFormat::Pdf: exportPdf(doc, path); break;
    case ExportFormat::Xlsx: exportXlsx(doc, path); break;
    case ExportFormat::Rtf: exportRtf(doc, path); break;
    case ExportFormat::Jpeg: exportJpeg(doc, path); break;
    }
}

QByteArray exportBytes(const Document &doc, ExportFormat f)
{
    switch (f) {
    case ExportFormat::Pdf: return pdfBytes(doc);
    case ExportFormat::Xlsx: return xlsxBytes(doc);
    case ExportFormat::Rtf: return rtfBytes(doc);
    case ExportFormat::Jpeg: {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        // One byte array holds one image, so only the first page is returned; an empty document
        // gives a blank white one.
        pageImage(doc, 0, 150).save(&buf, "JPG", 90);
        return out;
    }
    }
    return {};
}

bool print(const Document &doc, QPrinter &printer)
{
    // Full page puts the painter's origin at the paper's corner, where item coordinates start,
    // instead of at the printable area.
    printer.setFullPage(true);
    if (printer.docName().isEmpty())
        printer.setDocName(doc.title);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    int from = 1, to = doc.pageCount();
    // A first page of 0 means no range was set. With 10 pages, a range from 3 with no last page
    // prints 3 to 10, and one from 8 to 20 stops at 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qMax(1, printer.fromPage());
        to = qMin(doc.pageCount(), printer.toPage() > 0 ? printer.toPage() : doc.pageCount());
    }
    bool first = true;
    for (int i = from; i <= to; ++i) {
        // The range may begin after page 1, so a flag, not the page number, tells whether a sheet
        // is already open.
        if (!first)
            printer.newPage();
        first = false;
        paintPage(p, doc, doc.pages[size_t(i - 1)], dpi);
    }
    p.end();
    return true;
}

bool printWithDialog(const Document &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Layout and name are set before the dialog opens, so it starts from the document's own paper;
    // print() then reads the page range chosen there.
    printer.setPageLayout(pageLayoutFor(doc.pageSize));
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    QPrintDialog dialog(&printer, parent);
    // qMax keeps the range valid, 1 to 1, for a document without pages.
    dialog.setMinMax(1, qMax(1, doc.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(doc, printer);
}

} // namespace rpt

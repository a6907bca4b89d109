#pragma once
// The file outputs and the printer. Each reads the rendered document; failures throw rpt::Error.
#include "platform/report/Document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QPageLayout>

class QPrinter;
class QWidget;

namespace rpt {

enum class ExportFormat { Pdf, Xlsx, Rtf, Jpeg };

// The format a file name asks for (.pdf, .xlsx, .rtf, .jpg/.jpeg); Pdf for anything else.
ExportFormat formatForFile(const QString &path);
// The page layout of paper of that size (mm, as printed), without margins.
QPageLayout pageLayoutFor(const QSizeF &sizeMm);
QString extensionFor(ExportFormat f);   // "pdf", "xlsx", "rtf", "jpg"
// The filter line of a save dialog for every format ("Documento PDF (*.pdf);;...").
QString exportFilter();

void exportPdf(const Document &doc, const QString &path);
QByteArray pdfBytes(const Document &doc);
// One worksheet; text items become cells placed by their position, numbers stay numbers
// with the number format of their mask, dates stay dates.
void exportXlsx(const Document &doc, const QString &path);
QByteArray xlsxBytes(const Document &doc);
// Each line of a page is a paragraph with tab stops at the item positions; pages break.
void exportRtf(const Document &doc, const QString &path);
QByteArray rtfBytes(const Document &doc);
// One JPEG per page: "name.jpg" for a single page, else "name_1.jpg", "name_2.jpg"...
// Returns the files written.
QStringList exportJpeg(const Document &doc, const QString &path, double dpi = 150, int quality = 90);
// By format; for Jpeg the first file is `path` as above.
void exportTo(const Document &doc, const QString &path, ExportFormat f);
QByteArray exportBytes(const Document &doc, ExportFormat f);   // Jpeg: the first page

// Prints every page on a printer already set up; false when the printer failed to start.
bool print(const Document &doc, QPrinter &printer);
// Asks through the print dialog and prints; false when the user cancelled.
bool printWithDialog(const Document &doc, QWidget *parent = nullptr);

} // namespace rpt

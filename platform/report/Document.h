#pragma once
// The rendered report: pages of positioned items, in millimetres from the top-left corner of the
// paper. Every output (preview, printer, PDF, spreadsheet, RTF, JPEG, e-mail) reads this model.
#include "platform/report/ReportDef.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QPainter;

namespace rpt {

struct Item {
    enum Kind : quint8 { Text, Rect, Line, Image };
    Kind kind = Text;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = false;
    quint8 frame = NoSides;      // Rect and Text: sides drawn
    float penWidth = 0.2f;       // mm
    int font = 0;                // Document::fonts index
    int image = -1;              // Document::images index
    QRgb color = 0xff000000;
    QRgb fill = 0;               // 0: no fill
    QRectF rect;                 // mm; a Line runs from topLeft to bottomRight
    QString text;
    QVariant value;              // the number or date behind a text (spreadsheets)
    QString mask;                // its display mask
};

struct Page {
    int number = 0;              // 1-based
    std::vector<Item> items;
};

class Document {
public:
    QString title;               // the report's caption or name
    QSizeF pageSize{210, 297};   // mm as printed
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;   // mm
    std::vector<Page> pages;
    std::vector<FontSpec> fonts;
    std::vector<QImage> images;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
    int addFont(const FontSpec &f);
    int addImage(const QImage &img);
    // A QFont for the font table entry, sized in points.
    QFont qfont(int index) const;

    // Text lines of a page as a reader sees them: items on the same line joined by a space,
    // lines from top to bottom. For tests and for the plain outputs.
    QStringList lines(int page) const;
    // Every page's lines, pages separated by a form feed.
    QString text() const;

private:
    mutable std::vector<QFont> m_qfonts;
};

// Paints one page on a device at `dpi` dots per inch (fonts are set in points, so the device's
// logical resolution must be `dpi`, as it is for QPdfWriter, QPrinter and a QImage whose dots per
// metre are set). `origin` is where the paper's corner goes, in device pixels.
void paintPage(QPainter &p, const Document &doc, const Page &page, double dpi, QPointF origin = {});
// A page as an image (white paper) at the given resolution.
QImage pageImage(const Document &doc, int page, double dpi);

} // namespace rpt

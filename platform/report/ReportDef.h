#pragma once
// The description of a banded report: page, bands, groups, blocks and elements. Measurements are
// in millimetres, font sizes in points. The same description is built by the code of a layout or
// read from a template file (platform/report/Template.h); the engine lays it out into pages.
//
// Printing order: on every page the page header bands (a band with printOnFirstPage false skips the
// first page); on the first page the title bands follow them; then each block in turn: its header
// bands, for each row the group headers that start there, the detail bands, the group footers that
// end there, and after its last row its footer bands; then the summary bands. Page footer bands sit
// at the bottom of every page (lastPageOnly: of the last page only).
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <deque>

namespace rpt {

enum class Orientation { Portrait, Landscape };
enum class Align { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class ElementType { Text, Field, Memo, Box, Line, Picture };

// Sides of a frame.
enum Side { NoSides = 0, LeftSide = 1, TopSide = 2, RightSide = 4, BottomSide = 8, AllSides = 15 };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontSpec &) const = default;
};

struct Element {
    ElementType type = ElementType::Text;
    QString name;              // the objectName by which the code finds it
    double x = 0, y = 0;       // mm inside the band
    double width = 0, height = 0;
    QString text;              // Text: the text; Memo: a text with [expressions]; Picture: file name
    QString expression;        // Field: the expression (a field name at its simplest)
    QString mask;              // Field, Memo: display mask of numbers ("#,0.00") or dates ("dd/mm/yyyy")
    FontSpec font;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    QColor color = QColor(Qt::black);   // text and line colour
    QColor background;                  // invalid: no fill
    int frame = NoSides;                // Side flags
    double frameWidth = 0.2;            // mm, also the width of a line
    bool wordWrap = false;              // breaks long texts into lines inside the width
    bool autoHeight = false;            // with wordWrap: grows to the height of its text
    bool stretchToBand = false;         // takes the height of the band as printed (boxed rows)
    bool visible = true;
    QByteArray pictureData;             // Picture: embedded image (PNG/JPEG bytes), before `text`
    bool keepAspect = true;             // Picture

    bool operator==(const Element &) const = default;

    // Fluent setters for the code of the layouts.
    Element &named(const QString &n) { name = n; return *this; }
    Element &bold(bool on = true) { font.bold = on; return *this; }
    Element &italic(bool on = true) { font.italic = on; return *this; }
    Element &underline(bool on = true) { font.underline = on; return *this; }
    Element &size(double pt) { font.size = pt; return *this; }
    Element &family(const QString &f) { font.family = f; return *this; }
    Element &aligned(Align a) { align = a; return *this; }
    Element &right() { align = Align::Right; return *this; }
    Element &center() { align = Align::Center; return *this; }
    Element &middle() { valign = VAlign::Center; return *this; }
    Element &colored(const QColor &c) { color = c; return *this; }
    Element &filled(const QColor &c) { background = c; return *this; }
    Element &framed(int sides = AllSides, double w = 0.2) { frame = sides; frameWidth = w; return *this; }
    Element &wrap(bool grow = true) { wordWrap = true; autoHeight = grow; return *this; }
    Element &stretch(bool on = true) { stretchToBand = on; return *this; }
    Element &masked(const QString &m) { mask = m; return *this; }
    Element &hidden(bool on = true) { visible = !on; return *this; }
};

struct Band {
    QString name;
    double height = 5;          // mm
    bool autoHeight = false;    // grows with its autoHeight elements
    bool visible = true;
    bool printOnFirstPage = true;   // page header: false leaves the first page without it
    bool lastPageOnly = false;      // page footer: only on the last page
    bool alignBottom = false;       // printed at the bottom of the page (above the page footer)
    int frame = NoSides;            // a frame around the band as printed
    double frameWidth = 0.2;
    std::deque<Element> elements;

    bool operator==(const Band &) const = default;

    Element &add(const Element &e) { elements.push_back(e); return elements.back(); }
    Element &addText(const QString &text, double x, double y, double w, double h);
    Element &addField(const QString &expression, double x, double y, double w, double h,
                      const QString &mask = {});
    Element &addMemo(const QString &memo, double x, double y, double w, double h);
    Element &addBox(double x, double y, double w, double h, int sides = AllSides);
    // A line from (x, y) to (x + w, y + h): h 0 is horizontal, w 0 vertical.
    Element &addLine(double x, double y, double w, double h, double width = 0.2);
    Element &addPicture(const QString &file, double x, double y, double w, double h);
    Element *element(const QString &name);

    Band &grows(bool on = true) { autoHeight = on; return *this; }
    Band &notOnFirstPage() { printOnFirstPage = false; return *this; }
    Band &onLastPageOnly() { lastPageOnly = true; return *this; }
    Band &atBottom() { alignBottom = true; return *this; }
    Band &framed(int sides = AllSides, double w = 0.2) { frame = sides; frameWidth = w; return *this; }
};

using Bands = std::deque<Band>;

// Rows that share the value of `expression` form a group, with its header and footer.
struct Group {
    QString name;
    QString expression;
    Bands header;                // printed where a group starts (column titles included)
    Bands footer;                // printed where it ends; totals here are the group's
    bool newPage = false;        // each group starts on a new page
    bool repeatHeader = false;   // its header is printed again at the top of a page it continues on

    bool operator==(const Group &) const = default;

    Band &addHeader(const QString &name, double height);
    Band &addFooter(const QString &name, double height);
};

// One run over the rows of a dataset.
struct Block {
    QString name;
    QString dataset;             // the name given to Report::setData()
    Bands header;                // before the first row
    std::deque<Group> groups;    // outermost first
    Bands detail;                // once per row (in columns when the page has several)
    Bands footer;                // after the last row; totals here are the block's
    bool newPagePerRecord = false;
    bool printWhenEmpty = true;  // header and footer print also without rows

    bool operator==(const Block &) const = default;

    Group &addGroup(const QString &name, const QString &expression);
    Band &addHeader(const QString &name, double height);
    Band &addDetail(const QString &name, double height);
    Band &addFooter(const QString &name, double height);
};

struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    double paperWidth = 210, paperHeight = 297;   // A4, as held in portrait
    double marginTop = 10, marginBottom = 10, marginLeft = 10, marginRight = 10;
    int columns = 1;             // detail columns (labels)
    double columnSpacing = 0;    // mm between columns
    bool columnsAcross = false;  // fill a row of columns before the next row (else down each column)

    bool operator==(const PageSetup &) const = default;
    QSizeF size() const;          // as printed (oriented)
    double printableWidth() const;
    double printableHeight() const;
    PageSetup &margins(double top, double bottom, double left, double right);
};

// A dataset a template expects, with its fields (for the editor and for documentation).
struct DatasetDecl {
    QString name;
    QStringList fields;
    bool operator==(const DatasetDecl &) const = default;
};

// A named text that the code sets before the run; expressions read it by its name.
struct Parameter {
    QString name;
    QString value;
    bool operator==(const Parameter &) const = default;
};

struct ReportDef {
    QString name;
    QString caption;             // title of the preview window
    PageSetup page;
    bool printIfEmpty = false;   // previews also when the first block has no rows
    QList<DatasetDecl> datasets;
    QList<Parameter> parameters;
    Bands title;
    Bands pageHeader;
    Bands pageFooter;
    Bands summary;
    std::deque<Block> blocks;

    bool operator==(const ReportDef &) const = default;

    Band &addTitle(const QString &name, double height);
    Band &addPageHeader(const QString &name, double height);
    Band &addPageFooter(const QString &name, double height);
    Band &addSummary(const QString &name, double height);
    Block &addBlock(const QString &name, const QString &dataset);

    Band *band(const QString &name);
    Element *element(const QString &name);
    const Element *element(const QString &name) const;
    // Every band with its place, for tools that walk the description.
    template <typename F> void forEachBand(F &&f);
    template <typename F> void forEachBand(F &&f) const;
};

template <typename F> void ReportDef::forEachBand(F &&f)
{
    for (Band &b : title) f(b);
    for (Band &b : pageHeader) f(b);
    for (Block &k : blocks) {
        for (Band &b : k.header) f(b);
        for (Group &g : k.groups) {
            for (Band &b : g.header) f(b);
            for (Band &b : g.footer) f(b);
        }
        for (Band &b : k.detail) f(b);
        for (Band &b : k.footer) f(b);
    }
    for (Band &b : summary) f(b);
    for (Band &b : pageFooter) f(b);
}

template <typename F> void ReportDef::forEachBand(F &&f) const
{
    const_cast<ReportDef *>(this)->forEachBand([&](Band &b) { f(static_cast<const Band &>(b)); });
}

} // namespace rpt

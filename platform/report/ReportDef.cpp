/*
 * Builds the tree of a report description and finds bands and elements in it by name. The add
 * methods fill a fresh object, leave its other fields at the defaults of its struct, append it to
 * a deque and return a reference to the stored copy, so that setters can be chained on it. The
 * deque matters: appending at its end leaves references to earlier entries valid, so a layout may
 * hold one band while it adds others. The page helpers derive the oriented sheet and the area
 * between its margins.
 */
#include "platform/report/ReportDef.h"

namespace rpt {

namespace {
Element make(ElementType t, double x, double y, double w, double h)
{
    Element e;
    e.type = t;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    return e;
}

Band makeBand(const QString &name, double height)
{
    Band b;
    b.name = name;
    b.height = height;
    return b;
}
} // namespace

Element &Band::addText(const QString &text, double x, double y, double w, double h)
{
    Element e = make(ElementType::Text, x, y, w, h);
    e.text = text;
    return add(e);
}

Element &Band::addField(const QString &expression, double x, double y, double w, double h, const QString &mask)
{
    Element e = make(ElementType::Field, x, y, w, h);
    e.expression = expression;
    e.mask = mask;
    return add(e);
}

Element &Band::addMemo(const QString &memo, double x, double y, double w, double h)
{
    Element e = make(ElementType::Memo, x, y, w, h);
    e.text = memo;
    return add(e);
}

Element &Band::addBox(double x, double y, double w, double h, int sides)
{
    Element e = make(ElementType::Box, x, y, w, h);
    // Side flags combined: LeftSide | RightSide is 1 + 4 = 5. The line width stays at the default
    // of the struct.
    e.frame = sides;
    return add(e);
}

Element &Band::addLine(double x, double y, double w, double h, double width)
{
    Element e = make(ElementType::Line, x, y, w, h);
    e.frameWidth = width;
    return add(e);
}

Element &Band::addPicture(const QString &file, double x, double y, double w, double h)
{
    Element e = make(ElementType::Picture, x, y, w, h);
    e.text = file;
    return add(e);
}

// Ignores case. Of two elements with the same name the one added first wins; nullptr means that
// none matched. An empty n matches the first unnamed element.
Element *Band::element(const QString &n)
{
    for (Element &e : elements)
        if (e.name.compare(n, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

Band &Group::addHeader(const QString &n, double h) { header.push_back(makeBand(n, h)); return header.back(); }
Band &Group::addFooter(const QString &n, double h) { footer.push_back(makeBand(n, h)); return footer.back(); }

Group &Block::addGroup(const QString &n, const QString &expression)
{
    Group g;
    g.name = n;
    g.expression = expression;
    groups.push_back(g);
    return groups.back();
}
Band &Block::addHeader(const QString &n, double h) { header.push_back(makeBand(n, h)); return header.back(); }
Band &Block::addDetail(const QString &n, double h) { detail.push_back(makeBand(n, h)); return detail.back(); }
Band &Block::addFooter(const QString &n, double h) { footer.push_back(makeBand(n, h)); return footer.back(); }

QSizeF PageSetup::size() const
{
    // Sorting the two sides first makes the orientation alone decide: 210 x 297 and 297 x 210 both
    // give 210 x 297 in portrait and 297 x 210 in landscape.
    const double w = qMin(paperWidth, paperHeight), h = qMax(paperWidth, paperHeight);
    return orientation == Orientation::Portrait ? QSizeF(w, h) : QSizeF(h, w);
}

// With the default A4 page: 210 - 10 - 10 = 190 mm in portrait, 297 - 10 - 10 = 277 mm in
// landscape. The space between columns is not taken off.
double PageSetup::printableWidth() const { return size().width() - marginLeft - marginRight; }
double PageSetup::printableHeight() const { return size().height() - marginTop - marginBottom; }

PageSetup &PageSetup::margins(double top, double bottom, double left, double right)
{
    marginTop = top;
    marginBottom = bottom;
    marginLeft = left;
    marginRight = right;
    return *this;
}

Band &ReportDef::addTitle(const QString &n, double h) { title.push_back(makeBand(n, h)); return title.back(); }
Band &ReportDef::addPageHeader(const QString &n, double h) { pageHeader.push_back(makeBand(n, h)); return pageHeader.back(); }
Band &ReportDef::addPageFooter(const QString &n, double h) { pageFooter.push_back(makeBand(n, h)); return pageFooter.back(); }
Band &ReportDef::addSummary(const QString &n, double h) { summary.push_back(makeBand(n, h)); return summary.back(); }

Block &ReportDef::addBlock(const QString &n, const QString &dataset)
{
    Block b;
    b.name = n;
    b.dataset = dataset;
    blocks.push_back(b);
    return blocks.back();
}

Band *ReportDef::band(const QString &n)
{
    Band *found = nullptr;
    forEachBand([&](Band &b) {
        // forEachBand() has no early exit, so the test of found keeps the first match while the
        // remaining bands are still visited. Title bands therefore win over page headers, blocks,
        // summary and page footers, in that order.
        if (!found && b.name.compare(n, Qt::CaseInsensitive) == 0)
            found = &b;
    });
    return found;
}

Element *ReportDef::element(const QString &n)
{
    Element *found = nullptr;
    forEachBand([&](Band &b) {
        if (!found)
            found = b.element(n);
    });
    return found;
}

const Element *ReportDef::element(const QString &n) const
{
    // The cast lets both overloads share one search. That search changes nothing, and the result
    // becomes const again on return.
    return const_cast<ReportDef *>(this)->element(n);
}

} // namespace rpt

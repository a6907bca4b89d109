/*
 * Keeps the font and image tables of a rendered report, reads its pages back as text and paints
 * them. paintPage scales millimetres to device pixels and draws the items in stored order, so
 * later ones cover earlier ones; items refer to fonts and images by table index. Text is cut to
 * its box by fitLine or fitLines before it is drawn. pageImage runs the same painting on a white
 * image.
 */
#include "platform/report/Document.h"
#include "platform/report/Fonts.h"
#include "platform/report/TextLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <algorithm>

namespace rpt {

// Equal fonts share one entry, so the index can be compared in place of the font when painting.
int Document::addFont(const FontSpec &f)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == f)
            return int(i);
    fonts.push_back(f);
    return int(fonts.size()) - 1;
}

int Document::addImage(const QImage &img)
{
    images.push_back(img);
    return int(images.size()) - 1;
}

QFont Document::qfont(int index) const
{
    // The QFont list is rebuilt when the number of fonts differs. The count is the only sign of
    // change, so a font replaced in place would keep its earlier QFont.
    if (m_qfonts.size() != fonts.size()) {
        m_qfonts.clear();
        for (const FontSpec &f : fonts)
            m_qfonts.push_back(reportFont(f));
    }
    if (index < 0 || index >= int(m_qfonts.size()))
        return QFont();
    return m_qfonts[size_t(index)];
}

QStringList Document::lines(int page) const
{
    QStringList out;
    if (page < 0 || page >= pageCount())
        return out;
    for (std::vector<const Item *> &line : textLines(pages[size_t(page)])) {
        // The sort is stable, so items with the same left edge keep the order textLines gave them.
        std::stable_sort(line.begin(), line.end(),
                         [](const Item *a, const Item *b) { return a->rect.left() < b->rect.left(); });
        QStringList parts;
        for (const Item *it : line)
            parts << it->text.simplified();
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

QString Document::text() const
{
    QStringList pagesText;
    for (int p = 0; p < pageCount(); ++p)
        pagesText << lines(p).join(QLatin1Char('\n'));
    return pagesText.join(QLatin1Char('\f'));
}

namespace {

int alignFlags(const Item &it)
{
    int f = 0;
    switch (it.align) {
    case Align::Left: f |= Qt::AlignLeft; break;
    case Align::Center: f |= Qt::AlignHCenter; break;
    case Align::Right: f |= Qt::AlignRight; break;
    }
    switch (it.valign) {
    case VAlign::Top: f |= Qt::AlignTop; break;
    case VAlign::Center: f |= Qt::AlignVCenter; break;
    case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    return f | Qt::TextSingleLine;
}

// The part of a one-line text that fits `width`, as a clip at the box's edges shows it: a text
// aligned left loses its end, one aligned right its start, a centred one both ends. Characters are
// dropped whole, so that what the paper shows is also what a reader of the file finds.
QString fitLine(const QString &text, const QFontMetricsF &fm, double width, Align align)
{
    // The 0.01 tolerance absorbs rounding, so a text that fills its box exactly does not lose a
    // character.
    if (fm.horizontalAdvance(text) <= width + 0.01)
        return text;
    QString t = text;
    // A centred text loses characters from alternate ends, beginning with the last: ABCDE, when
    // two must go, becomes ABCD and then BCD.
    bool fromEnd = align != Align::Right;
    while (!t.isEmpty() && fm.horizontalAdvance(t) > width + 0.01) {
        if (fromEnd)
            t.chop(1);
        else
            t.remove(0, 1);
        if (align == Align::Center)
            fromEnd = !fromEnd;
    }
    return t;
}

// The lines of a text broken at word boundaries inside `width` (explicit line breaks kept), only
// as many as fit `height` (at least one); each line then fits the width. The lines break as the
// layout measured them, at its resolution of 1200 dots per inch, whatever the device's: at another
// resolution the rounded advances could break a line sooner and leave its box short of a line.
QStringList fitLines(const QString &text, const QFont &font, const QPaintDevice *device, const QFontMetricsF &fm,
                     double width, double height, Align align)
{
    // This one-pixel image is never painted on; it only gives the font metrics and the text layout
    // a 1200 dpi device. It is built once and shared by later calls.
    static const QImage medida = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(1200 / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    // Converts device pixels to 1200 dpi units: on a 600 dpi device k is 2, so a box 3000 pixels
    // wide is broken as 6000 units. qMax keeps a device that reports zero from dividing by zero.
    const double k = 1200.0 / qMax(1, device->logicalDpiY());
    const QFontMetricsF fmMedida(font, const_cast<QImage *>(&medida));
    QStringList out;
    // n lines take n heights and the n - 1 leadings between them.
    const double lineHeight = fmMedida.lineSpacing();
    // The first line needs the font height and each further one a line spacing. With height 200,
    // spacing 220 and a box of 640 units this gives 1 + int(442.2 / 220) = 3. The slack of one
    // hundredth of a line keeps rounding from costing a box its last line.
    const int room = qMax(1, 1 + int((height * k - fmMedida.height() + 0.01 * lineHeight) / lineHeight));
    QString para = text;
    para.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString &line : para.split(QLatin1Char('\n'))) {
        // An empty line yields no text to lay out but must still take up one line of the box.
        if (line.isEmpty()) {
            out << fitLine(line, fm, width, align);
        } else {
            QTextLayout layout(line, font, const_cast<QImage *>(&medida));
            QTextOption opt;
            // Breaks fall between words where possible; a word wider than the box is broken
            // inside.
            opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(opt);
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(width * k);
                // The break leaves the separating space at the line's end, and trimming keeps it
                // from shifting right-aligned or centred text. fitLine then measures with the
                // device's own metrics, which may be slightly wider than the 1200 dpi ones.
                out << fitLine(line.mid(l.textStart(), l.textLength()).trimmed(), fm, width, align);
                if (out.size() >= room)
                    break;
            }
            layout.endLayout();
        }
        if (out.size() >= room)
            break;
    }
    while (out.size() > room)
        out.removeLast();
    return out;
}

void drawFrame(QPainter &p, const QRectF &r, int sides, double penPx, QRgb color)
{
    if (!sides)
        return;
    QPen pen(QColor::fromRgba(color));
    // Half a pixel is the least width, so thin frames still show at low resolutions: 0.2 mm at 50
    // dpi would be 0.39 pixels.
    pen.setWidthF(qMax(penPx, 0.5));
    // Square caps extend each line by half the pen's width, so sides drawn separately still close
    // at the corners.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if ((sides & AllSides) == AllSides) {
        p.drawRect(r);
        return;
    }
    if (sides & TopSide) p.drawLine(r.topLeft(), r.topRight());
    if (sides & BottomSide) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (sides & LeftSide) p.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & RightSide) p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

void paintPage(QPainter &p, const Document &doc, const Page &page, double dpi, QPointF origin)
{
    // Pixels per millimetre: about 23.62 at 600 dpi, which makes a 210 mm page some 4961 pixels
    // wide.
    const double s = dpi / 25.4;
    auto px = [&](const QRectF &r) {
        return QRectF(origin.x() + r.left() * s, origin.y() + r.top() * s, r.width() * s, r.height() * s);
    };
    // No table entry has index -1, so the first text with a valid font sets it; after that the
    // font is set only when the index changes.
    int currentFont = -1;
    for (const Item &it : page.items) {
        const QRectF r = px(it.rect);
        switch (it.kind) {
        case Item::Rect:
            // The fill comes before the frame, which it would otherwise partly cover.
            if (it.fill)
                p.fillRect(r, QColor::fromRgba(it.fill));
            drawFrame(p, r, it.frame, it.penWidth * s, it.color);
            break;
        case Item::Line: {
            QPen pen(QColor::fromRgba(it.color));
            pen.setWidthF(qMax(double(it.penWidth) * s, 0.5));
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case Item::Image:
            if (it.image >= 0 && it.image < int(doc.images.size()))
                p.drawImage(r, doc.images[size_t(it.image)]);
            break;
        case Item::Text:
            if (it.fill)
                p.fillRect(r, QColor::fromRgba(it.fill));
            if (!it.text.isEmpty()) {
                if (it.font != currentFont) {
                    p.setFont(doc.qfont(it.font));
                    currentFont = it.font;
                }
                p.setPen(QColor::fromRgba(it.color));
                const QFontMetricsF fm(p.font(), p.device());
                if (!it.wordWrap) {
                    // Line breaks become spaces in a one-line text; dropping the carriage return
                    // as well makes a CR LF pair give a single space.
                    QString one = it.text;
                    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
                    one.remove(QLatin1Char('\r'));
                    p.drawText(r, alignFlags(it), fitLine(one, fm, r.width(), it.align));
                } else {
                    const QStringList lines = fitLines(it.text, p.font(), p.device(), fm, r.width(), r.height(), it.align);
                    // The breaks were found at 1200 dpi, but the lines are stacked with the
                    // device's own spacing, and the block's total height sets where the first one
                    // starts.
                    const double lh = fm.lineSpacing();
                    const double total = lh * lines.size();
                    double y = r.top();
                    if (it.valign == VAlign::Center)
                        y = r.top() + (r.height() - total) / 2;
                    else if (it.valign == VAlign::Bottom)
                        y = r.bottom() - total;
                    int flags = alignFlags(it);
                    // y already accounts for the vertical alignment of the whole block, so each
                    // line is drawn from the top of its own strip.
                    flags &= ~(Qt::AlignVCenter | Qt::AlignBottom);
                    flags |= Qt::AlignTop;
                    for (const QString &line : lines) {
                        p.drawText(QRectF(r.left(), y, r.width(), lh), flags, line);
                        y += lh;
                    }
                }
            }
            // A text's colour applies to its characters; its frame is always opaque black.
            drawFrame(p, r, it.frame, it.penWidth * s, 0xff000000);
            break;
        }
    }
}

QImage pageImage(const Document &doc, int page, double dpi)
{
    // A4 at 150 dpi gives 1240 by 1754 pixels.
    const QSize size(qRound(doc.pageSize.width() / 25.4 * dpi), qRound(doc.pageSize.height() / 25.4 * dpi));
    QImage img(size, QImage::Format_RGB32);
    // Fonts are sized in points, so the image must carry the same resolution that paintPage gets,
    // or text and boxes would scale differently. 150 dpi is 5906 dots per metre.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    // A page number out of range gives a blank white page, not a null image.
    if (page >= 0 && page < doc.pageCount()) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        paintPage(p, doc, doc.pages[size_t(page)], dpi);
    }
    return img;
}

} // namespace rpt

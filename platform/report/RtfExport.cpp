// A small RTF writer: each printed line of a page becomes a paragraph whose items sit on tab
// stops at their positions (right-aligned items on right stops, centred ones on centre stops),
// with their fonts; a page break separates the pages.
#include "platform/report/Export.h"
#include "platform/report/Expression.h"
#include "platform/report/TextLines.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

// A twip is 1/1440 inch and an inch is 25.4 mm, so 10 mm gives 566.93, rounded to 567.
int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

// Backslash and braces are RTF syntax and need a backslash before them. A carriage return is
// dropped, so a CR LF pair gives one line break. Characters from 0x80 up are written as UTF-16
// units: U+F0B7 is 61623, which as a signed 16-bit number is -3913. A character outside the basic
// plane becomes two such units, each with its own fallback.
QByteArray escape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\r') {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // \uN with a signed 16-bit N, then one fallback character (\uc1).
            out += "\\u" + QByteArray::number(int(short(u))) + '?';
        }
    }
    return out;
}

} // namespace

// The body is built apart from the header because the colour table must come before the text, yet
// its entries are known only after all items have been walked. A document without pages gives a
// header and an empty body.
QByteArray rtfBytes(const Document &doc)
{
    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < doc.fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(qulonglong(i)) + "\\fnil " + escape(doc.fonts[i].family) + ";}";
    // \deff0 names font 0 as the default, so the table needs that entry even when the document
    // lists no fonts.
    if (doc.fonts.empty())
        out += "{\\f0\\fnil Arial;}";
    out += "}\n";
    // Colour table: entry 1 is black; further colours are added as met.
    QList<QRgb> colors{0xff000000};
    auto colorIndex = [&](QRgb c) {
        // Forcing the alpha to opaque makes colours that differ only in alpha share one entry.
        c |= 0xff000000;
        int k = int(colors.indexOf(c));
        if (k < 0) {
            colors.append(c);
            k = int(colors.size()) - 1;
        }
        // The table opens with an empty entry 0, the automatic colour, so positions shift by one:
        // black at position 0 is \cf1, the next colour met is \cf2.
        return k + 1;
    };
    QByteArray body;
    const double left = doc.marginLeft, top = doc.marginTop;
    for (int p = 0; p < doc.pageCount(); ++p) {
        double prevBottom = top;
        for (std::vector<const Item *> line : textLines(doc.pages[size_t(p)])) {
            // Each item is reached by a tab to the stop of its alignment.
            auto stopOf = [&](const Item *it) {
                switch (it->align) {
                case Align::Right: return it->rect.right() - left;
                case Align::Center: return it->rect.center().x() - left;
                case Align::Left: break;
                }
                // RTF measures tab stops from the left margin, not from the paper edge. A
                // right-aligned item ending at 200 mm with a 10 mm margin gets its stop at 190 mm.
                return it->rect.left() - left;
            };
            // Tabs move only forward, so items must follow the order of their stops rather than of
            // their left edges. Items with equal stops keep their order.
            std::stable_sort(line.begin(), line.end(),
                             [&](const Item *a, const Item *b) { return stopOf(a) < stopOf(b); });
            // Items of one line may differ in height, so the line spans from the highest top to
            // the lowest bottom. Reading front() requires that textLines() returns no empty line.
            double lineTop = line.front()->rect.top(), lineBottom = line.front()->rect.bottom();
            for (const Item *it : line) {
                lineTop = std::min(lineTop, it->rect.top());
                lineBottom = std::max(lineBottom, it->rect.bottom());
            }
            // \pard clears the tab stops of the previous paragraph, which would otherwise carry
            // over; \plain does the same for the character format.
            body += "\\pard\\plain";
            const double gap = lineTop - prevBottom;
            // The distance to the line above becomes space before the paragraph: 2 mm gives 113
            // twips. Gaps up to 0.2 mm and overlapping lines add none.
            if (gap > 0.2)
                body += "\\sb" + QByteArray::number(twips(gap));
            int lastStop = -1;
            for (const Item *it : line) {
                const int stop = std::max(0, twips(stopOf(it)));
                if (stop <= lastStop)
                    continue;
                if (it->align == Align::Right)
                    body += "\\tqr";
                else if (it->align == Align::Center)
                    body += "\\tqc";
                body += "\\tx" + QByteArray::number(stop);
                lastStop = stop;
            }
            body += ' ';
            lastStop = -1;
            for (const Item *it : line) {
                const int stop = std::max(0, twips(stopOf(it)));
                // The same test as in the loop that declares the stops: an item that got no stop
                // of its own is set off by a space, since a tab would run on to a later stop.
                if (stop <= lastStop)
                    body += ' ';
                else
                    body += "\\tab ";
                lastStop = std::max(lastStop, stop);
                // The font of an item must be a valid index into doc.fonts; it is not checked
                // here.
                const FontSpec &f = doc.fonts[size_t(it->font)];
                // \fs counts half points, so 10.5 pt is written as 21. The braces keep the font
                // and style of an item from reaching the next one.
                body += "{\\f" + QByteArray::number(it->font) + "\\fs" + QByteArray::number(int(std::lround(f.size * 2)));
                if (f.bold) body += "\\b";
                if (f.italic) body += "\\i";
                if (f.underline) body += "\\ul";
                if ((it->color | 0xff000000) != 0xff000000)
                    body += "\\cf" + QByteArray::number(colorIndex(it->color));
                // The space ends the last control word; without it a text starting with digits
                // would be read as part of its number. simplified() turns tabs and line breaks
                // inside the text into single spaces, so they cannot disturb the stops.
                body += ' ' + escape(it->text.simplified()) + '}';
            }
            body += "\\par\n";
            prevBottom = lineBottom;
        }
        // Breaks go between pages only, so no blank page follows the last one.
        if (p + 1 < doc.pageCount())
            body += "\\page\n";
    }
    out += "{\\colortbl;";
    for (QRgb c : colors)
        out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue"
             + QByteArray::number(qBlue(c)) + ';';
    out += "}\n";
    out += "\\paperw" + QByteArray::number(twips(doc.pageSize.width())) + "\\paperh"
         + QByteArray::number(twips(doc.pageSize.height())) + "\\margl" + QByteArray::number(twips(doc.marginLeft))
         + "\\margr" + QByteArray::number(twips(doc.marginRight)) + "\\margt" + QByteArray::number(twips(doc.marginTop))
         + "\\margb" + QByteArray::number(twips(doc.marginBottom));
    if (doc.orientation == Orientation::Landscape)
        out += "\\landscape";
    out += "\n";
    out += body;
    out += "}\n";
    return out;
}

void exportRtf(const Document &doc, const QString &path)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure at
    // any of these steps leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtfBytes(doc)) < 0 || !f.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
}

} // namespace rpt

/*
 * Converts report descriptions to JSON and back, and reads and writes them as files. Writing goes
 * from serializeTemplate through the toJson overloads, where each level nests the result of the
 * one below it: report, block, group, band, element. Reading mirrors this from loadTemplate and
 * parseTemplate down to elementFromJson, and either returns a filled struct or throws Error. Both
 * directions take most defaults from default-constructed structs, so a key left out on writing
 * comes back with the same value. A new property needs a line in both the writer and the reader,
 * under the same key.
 */
#include "platform/report/Template.h"

#include "platform/report/Expression.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace rpt {

namespace {

const char *const kFormat = "merivane-report";
// Highest version the reader accepts and the one the writer stamps. With 1 here, a file marked 2
// is refused, while one marked 1 or carrying no version is read.
const int kVersion = 1;

// Single exit for faulty content. Being noreturn, it lets functions such as typeFrom end in a call
// to it without a return value after it.
[[noreturn]] void bad(const QString &what)
{
    throw Error(QStringLiteral("Modelo de relatório inválido: %1").arg(what));
}

// Writes v unless it equals the default and full is off. The comparison is exact, and a key left
// out is filled from the struct's default on reading, so changing a default in the struct changes
// what existing files mean wherever they lack the key.
void put(QJsonObject &o, const char *key, double v, double def, bool full)
{
    if (full || v != def)
        o.insert(QLatin1String(key), v);
}
void put(QJsonObject &o, const char *key, int v, int def, bool full)
{
    if (full || v != def)
        o.insert(QLatin1String(key), v);
}
// Needs its own overload: through the double or int version a flag would be stored as a JSON
// number, which getBool rejects.
void put(QJsonObject &o, const char *key, bool v, bool def, bool full)
{
    if (full || v != def)
        o.insert(QLatin1String(key), v);
}
void put(QJsonObject &o, const char *key, const QString &v, const QString &def, bool full)
{
    if (full || v != def)
        o.insert(QLatin1String(key), v);
}

// A missing key and an explicit null both give the default, as in the other getters here. A value
// of another JSON type is an error and is not converted, so "10" in quotes is refused where 10 is
// expected.
double getNumber(const QJsonObject &o, const char *key, double def)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isDouble())
        bad(QStringLiteral("\"%1\" deve ser um número").arg(QLatin1String(key)));
    return v.toDouble();
}
// Drops the fraction: 2.9 columns read as 2, and 0.5 reads as 0, which pageFromJson then rejects
// as fewer than one.
int getInt(const QJsonObject &o, const char *key, int def) { return int(getNumber(o, key, def)); }
bool getBool(const QJsonObject &o, const char *key, bool def)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isBool())
        bad(QStringLiteral("\"%1\" deve ser true ou false").arg(QLatin1String(key)));
    return v.toBool();
}
QString getString(const QJsonObject &o, const char *key, const QString &def = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isString())
        bad(QStringLiteral("\"%1\" deve ser um texto").arg(QLatin1String(key)));
    return v.toString();
}
// A missing list reads as an empty one, so callers can loop over the result without a test. This
// matches the writers, which leave empty lists out unless full is set.
QJsonArray getArray(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        bad(QStringLiteral("\"%1\" deve ser uma lista").arg(QLatin1String(key)));
    return v.toArray();
}
// The argument what is the key of the list that holds the item, used only to tell the user where
// the wrong item sits.
QJsonObject asObject(const QJsonValue &v, const char *what)
{
    if (!v.isObject())
        bad(QStringLiteral("cada item de \"%1\" deve ser um objeto").arg(QLatin1String(what)));
    return v.toObject();
}

QString typeName(ElementType t)
{
    switch (t) {
    case ElementType::Text: return QStringLiteral("text");
    case ElementType::Field: return QStringLiteral("field");
    case ElementType::Memo: return QStringLiteral("memo");
    case ElementType::Box: return QStringLiteral("box");
    case ElementType::Line: return QStringLiteral("line");
    case ElementType::Picture: return QStringLiteral("picture");
    }
    return QStringLiteral("text");
}
// Case does not matter when reading, but typeName writes lower case, so "Field" becomes "field"
// after a save. The message quotes the text as it was typed. A new element type must be added here
// and in typeName, or it will be saved as "text".
ElementType typeFrom(const QString &s)
{
    const QString t = s.toLower();
    if (t == QLatin1String("text")) return ElementType::Text;
    if (t == QLatin1String("field")) return ElementType::Field;
    if (t == QLatin1String("memo")) return ElementType::Memo;
    if (t == QLatin1String("box")) return ElementType::Box;
    if (t == QLatin1String("line")) return ElementType::Line;
    if (t == QLatin1String("picture")) return ElementType::Picture;
    bad(QStringLiteral("tipo de elemento desconhecido \"%1\"").arg(s));
}

// Left is the fall-through for a value that is neither Center nor Right; valignName does the same
// with top.
QString alignName(Align a)
{
    return a == Align::Center ? QStringLiteral("center") : a == Align::Right ? QStringLiteral("right") : QStringLiteral("left");
}
Align alignFrom(const QString &s)
{
    const QString t = s.toLower();
    if (t == QLatin1String("left")) return Align::Left;
    if (t == QLatin1String("center")) return Align::Center;
    if (t == QLatin1String("right")) return Align::Right;
    bad(QStringLiteral("alinhamento desconhecido \"%1\"").arg(s));
}
QString valignName(VAlign a)
{
    return a == VAlign::Center ? QStringLiteral("center") : a == VAlign::Bottom ? QStringLiteral("bottom") : QStringLiteral("top");
}
VAlign valignFrom(const QString &s)
{
    const QString t = s.toLower();
    if (t == QLatin1String("top")) return VAlign::Top;
    if (t == QLatin1String("center")) return VAlign::Center;
    if (t == QLatin1String("bottom")) return VAlign::Bottom;
    bad(QStringLiteral("alinhamento vertical desconhecido \"%1\"").arg(s));
}

// Writes the letters in the fixed order l, t, r, b, so equal sets of sides give equal text. The
// toJson functions compare these texts to decide whether a frame differs from its default. Left
// and top together give "lt"; a file that says "tl" is saved back as "lt".
QString sidesName(int sides)
{
    if ((sides & AllSides) == AllSides)
        return QStringLiteral("all");
    if (!sides)
        return QStringLiteral("none");
    QString s;
    if (sides & LeftSide) s += QLatin1Char('l');
    if (sides & TopSide) s += QLatin1Char('t');
    if (sides & RightSide) s += QLatin1Char('r');
    if (sides & BottomSide) s += QLatin1Char('b');
    return s;
}
// Accepts the words and the letters in either case, ignoring blanks at the ends. A blank or comma
// between letters is an error, since each character must be one of the four. Repeated letters do
// no harm because the bits are combined with OR.
int sidesFrom(const QString &s)
{
    const QString t = s.toLower().trimmed();
    // The whole words must be tested before the loop, where the "a" of "all" or the "n" of "none"
    // would be refused as unknown sides.
    if (t == QLatin1String("all")) return AllSides;
    if (t.isEmpty() || t == QLatin1String("none")) return NoSides;
    int sides = 0;
    for (QChar c : t) {
        switch (c.unicode()) {
        case 'l': sides |= LeftSide; break;
        case 't': sides |= TopSide; break;
        case 'r': sides |= RightSide; break;
        case 'b': sides |= BottomSide; break;
        default: bad(QStringLiteral("moldura desconhecida \"%1\" (use all, none ou letras l t r b)").arg(s));
        }
    }
    return sides;
}

// An invalid colour stands for "no colour" and is written as empty text, which colorFrom turns
// back into an invalid colour. Opaque colours use #rrggbb; others put alpha first, so red with
// alpha 128 becomes #80ff0000.
QString colorName(const QColor &c)
{
    if (!c.isValid())
        return QString();
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}
// Empty text is legal and means no colour, so it is handled before the validity check that would
// otherwise reject it. The key is used only in the message.
QColor colorFrom(const QString &s, const char *key)
{
    if (s.isEmpty())
        return QColor();
    const QColor c = QColor::fromString(s);
    if (!c.isValid())
        bad(QStringLiteral("cor inválida \"%1\" em \"%2\"").arg(s, QLatin1String(key)));
    return c;
}

// Returns an empty object when the font is all defaults and full is off; the element writer relies
// on that to leave the "font" key out.
QJsonObject fontJson(const FontSpec &f, bool full)
{
    const FontSpec d;
    QJsonObject o;
    put(o, "family", f.family, d.family, full);
    put(o, "size", f.size, d.size, full);
    put(o, "bold", f.bold, d.bold, full);
    put(o, "italic", f.italic, d.italic, full);
    put(o, "underline", f.underline, d.underline, full);
    put(o, "strikeOut", f.strikeOut, d.strikeOut, full);
    return o;
}
FontSpec fontFrom(const QJsonObject &o)
{
    const FontSpec d;
    FontSpec f;
    f.family = getString(o, "family", d.family);
    f.size = getNumber(o, "size", d.size);
    f.bold = getBool(o, "bold", d.bold);
    f.italic = getBool(o, "italic", d.italic);
    f.underline = getBool(o, "underline", d.underline);
    f.strikeOut = getBool(o, "strikeOut", d.strikeOut);
    // A missing size has already become the default, so this rejects a size of zero or less that
    // the file states itself.
    if (f.size <= 0)
        bad(QStringLiteral("tamanho de fonte inválido"));
    return f;
}

QJsonArray bandsJson(const Bands &bands, bool full)
{
    QJsonArray a;
    for (const Band &b : bands)
        a.append(toJson(b, full));
    return a;
}
// Keeps the order of the array, which is the order of the bands in the report. The first faulty
// band throws, and nothing of the list is returned.
Bands bandsFrom(const QJsonArray &a, const char *what)
{
    Bands out;
    for (const QJsonValue &v : a)
        out.push_back(bandFromJson(asObject(v, what)));
    return out;
}
void putBands(QJsonObject &o, const char *key, const Bands &b, bool full)
{
    if (full || !b.empty())
        o.insert(QLatin1String(key), bandsJson(b, full));
}

} // namespace

// Type, position and size are written even without full, because the reader takes an absent one as
// plain text or 0 and not from the struct. The rest goes through put and is left out at its
// default.
QJsonObject toJson(const Element &e, bool full)
{
    const Element d;
    QJsonObject o;
    o.insert(QStringLiteral("type"), typeName(e.type));
    put(o, "name", e.name, d.name, full);
    o.insert(QStringLiteral("x"), e.x);
    o.insert(QStringLiteral("y"), e.y);
    o.insert(QStringLiteral("width"), e.width);
    o.insert(QStringLiteral("height"), e.height);
    put(o, "text", e.text, d.text, full);
    put(o, "expression", e.expression, d.expression, full);
    put(o, "mask", e.mask, d.mask, full);
    const QJsonObject font = fontJson(e.font, full);
    if (full || !font.isEmpty())
        o.insert(QStringLiteral("font"), font);
    // Enumerations, colours and frames are compared by their file text, so they share the text
    // version of put and need no overload of their own.
    put(o, "align", alignName(e.align), alignName(d.align), full);
    put(o, "valign", valignName(e.valign), valignName(d.valign), full);
    put(o, "color", colorName(e.color), colorName(d.color), full);
    put(o, "background", colorName(e.background), colorName(d.background), full);
    put(o, "frame", sidesName(e.frame), sidesName(d.frame), full);
    put(o, "frameWidth", e.frameWidth, d.frameWidth, full);
    put(o, "wordWrap", e.wordWrap, d.wordWrap, full);
    put(o, "autoHeight", e.autoHeight, d.autoHeight, full);
    put(o, "stretchToBand", e.stretchToBand, d.stretchToBand, full);
    put(o, "visible", e.visible, d.visible, full);
    put(o, "keepAspect", e.keepAspect, d.keepAspect, full);
    // Picture bytes cannot stand in JSON as they are, so they go in as base64, whose characters
    // are plain ASCII and pass through Latin-1 unchanged.
    if (full || !e.pictureData.isEmpty())
        o.insert(QStringLiteral("pictureData"), QString::fromLatin1(e.pictureData.toBase64()));
    return o;
}

// Reads one element, taking absent keys from a default Element or from the fixed values given
// here. Keys it does not know are ignored, as in the other readers, so a property added by hand
// under an unknown name disappears the next time the template is saved.
Element elementFromJson(const QJsonObject &o)
{
    const Element d;
    Element e;
    e.type = typeFrom(getString(o, "type", QStringLiteral("text")));
    e.name = getString(o, "name");
    e.x = getNumber(o, "x", 0);
    e.y = getNumber(o, "y", 0);
    e.width = getNumber(o, "width", 0);
    e.height = getNumber(o, "height", 0);
    e.text = getString(o, "text");
    e.expression = getString(o, "expression");
    e.mask = getString(o, "mask");
    const QJsonValue f = o.value(QStringLiteral("font"));
    // Without a "font" key the element keeps the font it was constructed with. An object that sets
    // only some keys takes the others from FontSpec's defaults, so {"bold": true} changes nothing
    // but the weight.
    if (!f.isUndefined() && !f.isNull()) {
        if (!f.isObject())
            bad(QStringLiteral("\"font\" deve ser um objeto"));
        e.font = fontFrom(f.toObject());
    }
    e.align = alignFrom(getString(o, "align", alignName(d.align)));
    e.valign = valignFrom(getString(o, "valign", valignName(d.valign)));
    e.color = colorFrom(getString(o, "color", colorName(d.color)), "color");
    e.background = colorFrom(getString(o, "background"), "background");
    e.frame = sidesFrom(getString(o, "frame", QStringLiteral("none")));
    e.frameWidth = getNumber(o, "frameWidth", d.frameWidth);
    e.wordWrap = getBool(o, "wordWrap", d.wordWrap);
    e.autoHeight = getBool(o, "autoHeight", d.autoHeight);
    e.stretchToBand = getBool(o, "stretchToBand", d.stretchToBand);
    e.visible = getBool(o, "visible", d.visible);
    e.keepAspect = getBool(o, "keepAspect", d.keepAspect);
    const QString pic = getString(o, "pictureData");
    if (!pic.isEmpty()) {
        auto r = QByteArray::fromBase64Encoding(pic.toLatin1());
        if (!r)
            bad(QStringLiteral("\"pictureData\" não está em base64"));
        e.pictureData = *r;
    }
    // Expressions are checked when the template is read, not when it prints.
    if (e.type == ElementType::Field)
        Expression::parse(e.expression);
    else if (e.type == ElementType::Memo)
        parseMemo(e.text);
    return e;
}

// Name and height are written in both modes. The elements keep their order in the array, and the
// editor addresses them by that position.
QJsonObject toJson(const Band &b, bool full)
{
    const Band d;
    QJsonObject o;
    o.insert(QStringLiteral("name"), b.name);
    o.insert(QStringLiteral("height"), b.height);
    put(o, "autoHeight", b.autoHeight, d.autoHeight, full);
    put(o, "visible", b.visible, d.visible, full);
    put(o, "printOnFirstPage", b.printOnFirstPage, d.printOnFirstPage, full);
    put(o, "lastPageOnly", b.lastPageOnly, d.lastPageOnly, full);
    put(o, "alignBottom", b.alignBottom, d.alignBottom, full);
    put(o, "frame", sidesName(b.frame), sidesName(d.frame), full);
    put(o, "frameWidth", b.frameWidth, d.frameWidth, full);
    QJsonArray els;
    for (const Element &e : b.elements)
        els.append(toJson(e, full));
    if (full || !els.isEmpty())
        o.insert(QStringLiteral("elements"), els);
    return o;
}

Band bandFromJson(const QJsonObject &o)
{
    const Band d;
    Band b;
    b.name = getString(o, "name");
    b.height = getNumber(o, "height", d.height);
    b.autoHeight = getBool(o, "autoHeight", d.autoHeight);
    b.visible = getBool(o, "visible", d.visible);
    b.printOnFirstPage = getBool(o, "printOnFirstPage", d.printOnFirstPage);
    b.lastPageOnly = getBool(o, "lastPageOnly", d.lastPageOnly);
    b.alignBottom = getBool(o, "alignBottom", d.alignBottom);
    b.frame = sidesFrom(getString(o, "frame", QStringLiteral("none")));
    b.frameWidth = getNumber(o, "frameWidth", d.frameWidth);
    // Zero is allowed; only a negative height is refused. The name is read first so that the
    // message can say which band is wrong.
    if (b.height < 0)
        bad(QStringLiteral("altura negativa na banda \"%1\"").arg(b.name));
    for (const QJsonValue &v : getArray(o, "elements"))
        b.elements.push_back(elementFromJson(asObject(v, "elements")));
    return b;
}

QJsonObject toJson(const Group &g, bool full)
{
    const Group d;
    QJsonObject o;
    o.insert(QStringLiteral("name"), g.name);
    o.insert(QStringLiteral("expression"), g.expression);
    put(o, "newPage", g.newPage, d.newPage, full);
    put(o, "repeatHeader", g.repeatHeader, d.repeatHeader, full);
    putBands(o, "header", g.header, full);
    putBands(o, "footer", g.footer, full);
    return o;
}

// A group must have an expression, so blank text is refused with the group's name before the
// parser sees it. The text is then parsed as a check and kept as text in the struct.
Group groupFromJson(const QJsonObject &o)
{
    const Group d;
    Group g;
    g.name = getString(o, "name");
    g.expression = getString(o, "expression");
    if (g.expression.trimmed().isEmpty())
        bad(QStringLiteral("o grupo \"%1\" não tem expressão").arg(g.name));
    Expression::parse(g.expression);
    g.newPage = getBool(o, "newPage", d.newPage);
    g.repeatHeader = getBool(o, "repeatHeader", d.repeatHeader);
    g.header = bandsFrom(getArray(o, "header"), "header");
    g.footer = bandsFrom(getArray(o, "footer"), "footer");
    return g;
}

QJsonObject toJson(const Block &b, bool full)
{
    const Block d;
    QJsonObject o;
    o.insert(QStringLiteral("name"), b.name);
    o.insert(QStringLiteral("dataset"), b.dataset);
    put(o, "newPagePerRecord", b.newPagePerRecord, d.newPagePerRecord, full);
    put(o, "printWhenEmpty", b.printWhenEmpty, d.printWhenEmpty, full);
    putBands(o, "header", b.header, full);
    // Groups are nested by hand because putBands handles band lists only; the rule is the same, an
    // empty list being written only with full.
    if (full || !b.groups.empty()) {
        QJsonArray a;
        for (const Group &g : b.groups)
            a.append(toJson(g, full));
        o.insert(QStringLiteral("groups"), a);
    }
    putBands(o, "detail", b.detail, full);
    putBands(o, "footer", b.footer, full);
    return o;
}

// Groups are read in array order and kept by position. The dataset name is taken as it stands: it
// is not checked here against the datasets that the report declares.
Block blockFromJson(const QJsonObject &o)
{
    const Block d;
    Block b;
    b.name = getString(o, "name");
    b.dataset = getString(o, "dataset");
    b.newPagePerRecord = getBool(o, "newPagePerRecord", d.newPagePerRecord);
    b.printWhenEmpty = getBool(o, "printWhenEmpty", d.printWhenEmpty);
    b.header = bandsFrom(getArray(o, "header"), "header");
    for (const QJsonValue &v : getArray(o, "groups"))
        b.groups.push_back(groupFromJson(asObject(v, "groups")));
    b.detail = bandsFrom(getArray(o, "detail"), "detail");
    b.footer = bandsFrom(getArray(o, "footer"), "footer");
    return b;
}

// May return an empty object when the page is all defaults, in which case the report writer leaves
// the "page" key out.
QJsonObject toJson(const PageSetup &p, bool full)
{
    const PageSetup d;
    QJsonObject o;
    put(o, "orientation", p.orientation == Orientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
        QStringLiteral("portrait"), full);
    put(o, "paperWidth", p.paperWidth, d.paperWidth, full);
    put(o, "paperHeight", p.paperHeight, d.paperHeight, full);
    put(o, "marginTop", p.marginTop, d.marginTop, full);
    put(o, "marginBottom", p.marginBottom, d.marginBottom, full);
    put(o, "marginLeft", p.marginLeft, d.marginLeft, full);
    put(o, "marginRight", p.marginRight, d.marginRight, full);
    put(o, "columns", p.columns, d.columns, full);
    put(o, "columnSpacing", p.columnSpacing, d.columnSpacing, full);
    put(o, "columnsAcross", p.columnsAcross, d.columnsAcross, full);
    return o;
}

PageSetup pageFromJson(const QJsonObject &o)
{
    const PageSetup d;
    PageSetup p;
    // Lowered before the test, so "Landscape" is accepted. Portrait needs no assignment because
    // the new PageSetup is left as constructed. Orientation is stored on its own: the paper width
    // and height are not swapped here.
    const QString orient = getString(o, "orientation", QStringLiteral("portrait")).toLower();
    if (orient == QLatin1String("landscape"))
        p.orientation = Orientation::Landscape;
    else if (orient != QLatin1String("portrait"))
        bad(QStringLiteral("orientação desconhecida \"%1\"").arg(orient));
    p.paperWidth = getNumber(o, "paperWidth", d.paperWidth);
    p.paperHeight = getNumber(o, "paperHeight", d.paperHeight);
    p.marginTop = getNumber(o, "marginTop", d.marginTop);
    p.marginBottom = getNumber(o, "marginBottom", d.marginBottom);
    p.marginLeft = getNumber(o, "marginLeft", d.marginLeft);
    p.marginRight = getNumber(o, "marginRight", d.marginRight);
    p.columns = getInt(o, "columns", d.columns);
    p.columnSpacing = getNumber(o, "columnSpacing", d.columnSpacing);
    p.columnsAcross = getBool(o, "columnsAcross", d.columnsAcross);
    // Must come after the paper and margin values are set, since the printable size is asked of
    // the filled struct. Margins that leave no room are refused here even when each number is
    // valid alone.
    if (p.paperWidth <= 0 || p.paperHeight <= 0 || p.printableWidth() <= 0 || p.printableHeight() <= 0)
        bad(QStringLiteral("papel ou margens inválidos"));
    if (p.columns < 1)
        bad(QStringLiteral("número de colunas inválido"));
    return p;
}

// Format, version and name are written in both modes. The order of the inserts does not show in
// the file, because QJsonObject keeps its keys sorted. With full set, empty lists and default
// values appear too, which the editor needs in order to offer them for editing.
QJsonObject toJson(const ReportDef &def, bool full)
{
    const ReportDef d;
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(kFormat));
    o.insert(QStringLiteral("version"), kVersion);
    o.insert(QStringLiteral("name"), def.name);
    put(o, "caption", def.caption, d.caption, full);
    const QJsonObject page = toJson(def.page, full);
    if (full || !page.isEmpty())
        o.insert(QStringLiteral("page"), page);
    put(o, "printIfEmpty", def.printIfEmpty, d.printIfEmpty, full);
    if (full || !def.datasets.isEmpty()) {
        QJsonArray a;
        for (const DatasetDecl &ds : def.datasets)
            a.append(QJsonObject{{QStringLiteral("name"), ds.name},
                                 {QStringLiteral("fields"), QJsonArray::fromStringList(ds.fields)}});
        o.insert(QStringLiteral("datasets"), a);
    }
    if (full || !def.parameters.isEmpty()) {
        QJsonArray a;
        for (const Parameter &p : def.parameters)
            a.append(QJsonObject{{QStringLiteral("name"), p.name}, {QStringLiteral("value"), p.value}});
        o.insert(QStringLiteral("parameters"), a);
    }
    putBands(o, "title", def.title, full);
    putBands(o, "pageHeader", def.pageHeader, full);
    if (full || !def.blocks.empty()) {
        QJsonArray a;
        for (const Block &b : def.blocks)
            a.append(toJson(b, full));
        o.insert(QStringLiteral("blocks"), a);
    }
    putBands(o, "summary", def.summary, full);
    putBands(o, "pageFooter", def.pageFooter, full);
    return o;
}

ReportDef fromJson(const QJsonObject &o)
{
    // A file without a format key is taken as this format. Unlike element types and alignments,
    // the format text must match in case.
    const QString format = getString(o, "format", QLatin1String(kFormat));
    if (format != QLatin1String(kFormat))
        bad(QStringLiteral("formato \"%1\" desconhecido").arg(format));
    // Checked before the content is read, so a newer file gets a clear message about its version
    // and not an error about some property.
    if (getInt(o, "version", kVersion) > kVersion)
        bad(QStringLiteral("versão %1 mais nova que a deste programa").arg(getInt(o, "version", kVersion)));
    ReportDef def;
    def.name = getString(o, "name");
    def.caption = getString(o, "caption");
    const QJsonValue page = o.value(QStringLiteral("page"));
    if (!page.isUndefined() && !page.isNull()) {
        if (!page.isObject())
            bad(QStringLiteral("\"page\" deve ser um objeto"));
        def.page = pageFromJson(page.toObject());
    }
    def.printIfEmpty = getBool(o, "printIfEmpty", false);
    for (const QJsonValue &v : getArray(o, "datasets")) {
        const QJsonObject d = asObject(v, "datasets");
        DatasetDecl decl;
        decl.name = getString(d, "name");
        // Field names are checked one by one, so that a number in the list is reported with the
        // name of its dataset and not turned into empty text. Names are not checked for being
        // empty or repeated.
        for (const QJsonValue &f : getArray(d, "fields")) {
            if (!f.isString())
                bad(QStringLiteral("os campos de \"%1\" devem ser textos").arg(decl.name));
            decl.fields << f.toString();
        }
        def.datasets << decl;
    }
    for (const QJsonValue &v : getArray(o, "parameters")) {
        const QJsonObject p = asObject(v, "parameters");
        def.parameters << Parameter{getString(p, "name"), getString(p, "value")};
    }
    def.title = bandsFrom(getArray(o, "title"), "title");
    def.pageHeader = bandsFrom(getArray(o, "pageHeader"), "pageHeader");
    for (const QJsonValue &v : getArray(o, "blocks"))
        def.blocks.push_back(blockFromJson(asObject(v, "blocks")));
    def.summary = bandsFrom(getArray(o, "summary"), "summary");
    def.pageFooter = bandsFrom(getArray(o, "pageFooter"), "pageFooter");
    return def;
}

// Uses the short form, so the file holds only what differs from the defaults besides the keys that
// are written in both modes.
QByteArray serializeTemplate(const ReportDef &def)
{
    return QJsonDocument(toJson(def)).toJson(QJsonDocument::Indented);
}

// Malformed JSON is reported with the parser's own message and offset. Valid JSON whose top level
// is not an object, such as a list, is refused separately before fromJson sees it.
ReportDef parseTemplate(const QByteArray &content)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &err);
    if (err.error != QJsonParseError::NoError)
        bad(QStringLiteral("%1 (posição %2)").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject())
        bad(QStringLiteral("o conteúdo deve ser um objeto JSON"));
    return fromJson(doc.object());
}

ReportDef loadTemplate(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o modelo de relatório %1").arg(path));
    try {
        // Errors from the parser know nothing of the file, so they are caught and thrown again
        // with the path added. An empty file ends here as a JSON error; it does not count as
        // missing.
        return parseTemplate(f.readAll());
    } catch (const Error &e) {
        throw Error(QStringLiteral("%1\nArquivo: %2").arg(e.text(), path));
    }
}

ReportDef loadTemplate(const QString &path, const ReportDef &fallback, bool *fromFile)
{
    // Only a path that does not exist leads to the fallback. The flag is optional and is set to
    // true after the load has succeeded, so if loading throws, the caller's variable keeps its old
    // value.
    if (!QFileInfo::exists(path)) {
        if (fromFile)
            *fromFile = false;
        return fallback;
    }
    ReportDef def = loadTemplate(path);
    if (fromFile)
        *fromFile = true;
    return def;
}

void saveTemplate(const ReportDef &def, const QString &path)
{
    // QSaveFile writes to a temporary file that replaces the target at commit. The tests stop at
    // the first failure, so commit is not reached after a failed write, and the destructor then
    // discards the temporary file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(serializeTemplate(def)) < 0 || !f.commit())
        throw Error(QStringLiteral("Não foi possível gravar o modelo de relatório %1").arg(path));
}

} // namespace rpt

// Spreadsheet output through libxlsxwriter. The text items of every page become cells: one row
// per printed line, one column per distinct left edge, numbers as numbers and dates as dates.
#include "platform/report/Export.h"
#include "platform/report/Expression.h"
#include "platform/report/TextLines.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <xlsxwriter.h>

namespace rpt {

namespace {

// "#,0.00" -> "#,##0.00"; "R$ #,0.00" -> "\"R$ \"#,##0.00"; "00" -> "00"; "0.000" -> "0.000".
QString excelNumberFormat(const QString &mask)
{
    // An empty result makes the cell use the spreadsheet's default number format.
    if (mask.isEmpty())
        return QString();
    // Finds the span between the first and last placeholder; the text outside it is literal. In
    // "R$ #,0.00" the span runs from index 3 to 8, which leaves "R$ " as the prefix.
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return QString();
    const QString prefix = mask.left(first);
    const QString suffix = mask.mid(last + 1);
    const QString core = mask.mid(first, last - first + 1);
    const bool thousands = core.contains(QLatin1Char(','));
    const int dot = core.indexOf(QLatin1Char('.'));
    const QString intPart = dot >= 0 ? core.left(dot) : core;
    const QString decPart = dot >= 0 ? core.mid(dot + 1) : QString();
    const int intZeros = int(intPart.count(QLatin1Char('0')));
    int decimals = 0;
    for (QChar c : decPart)
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++decimals;
    // At least one integer digit is required, so a mask of "#" becomes "0" and a value of zero
    // still shows.
    QString fmt = thousands ? QStringLiteral("#,##0") : QString(qMax(1, intZeros), QLatin1Char('0'));
    // Keeps the mask's minimum digit count next to the grouping: "#,00" becomes "#,##00".
    if (thousands && intZeros > 1)
        fmt = QStringLiteral("#,##") + QString(intZeros, QLatin1Char('0'));
    if (decimals > 0)
        fmt += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    auto quoted = [](const QString &t) {
        if (t.isEmpty())
            return QString();
        QString s = t;
        // A quote inside the literal would end it early in the format string, so quotes are
        // dropped before wrapping.
        s.replace(QLatin1Char('"'), QString());
        return QLatin1Char('"') + s + QLatin1Char('"');
    };
    // A percent sign in the masks of the system is a literal, not a scaling: it stays quoted.
    return quoted(prefix) + fmt + quoted(suffix);
}

// One spreadsheet cell being assembled. Several items can fall on the same row and column; the
// items counter tells the first, which sets value and mask, from those merely joined to its text.
struct Cell {
    QString text;
    QVariant value;
    QString mask;
    bool bold = false;
    int items = 0;
};

} // namespace

// Works in two passes: first the items are placed in a map by row and column, then the map is
// written out. Columns come from the whole document, so the pages share one column layout. Throws
// Error when the file cannot be written.
void exportXlsx(const Document &doc, const QString &path)
{
    // Columns: the distinct left edges of all text items, merged within 2 mm.
    std::vector<double> lefts;
    for (const Page &p : doc.pages)
        for (const Item &it : p.items)
            if (it.kind == Item::Text && !it.text.trimmed().isEmpty())
                lefts.push_back(it.rect.left());
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> cols;
    // The distance is taken from the edge that opened the column: with edges 10, 11.5 and 12.5,
    // the second adds no column, but 12.5 does, being 2.5 from 10.
    for (double x : lefts)
        if (cols.empty() || x - cols.back() > 2.0)
            cols.push_back(x);
    auto columnOf = [&](double x) {
        auto it = std::upper_bound(cols.begin(), cols.end(), x + 2.0);
        return int(std::max<long>(0, long(it - cols.begin()) - 1));
    };

    // Ordered by row and then column, so the write loop below runs from the top down and left to
    // right.
    QMap<QPair<int, int>, Cell> cells;
    int row = 0;
    for (const Page &p : doc.pages) {
        for (const std::vector<const Item *> &line : textLines(p)) {
            for (const Item *it : line) {
                Cell &cell = cells[qMakePair(row, columnOf(it->rect.left()))];
                if (cell.items++ > 0) {
                    cell.text += QLatin1Char(' ') + it->text.trimmed();
                    // Joined text no longer stands for a single number or date, so the typed value
                    // is cleared and the cell is written as text: "12" and "kg" become "12 kg".
                    cell.value = QVariant();
                } else {
                    cell.text = it->text.trimmed();
                    cell.value = it->value;
                    cell.mask = it->mask;
                }
                // One bold item is enough to make the joined cell bold. The font number indexes
                // doc.fonts without a check, so it must be valid for this document.
                cell.bold = cell.bold || doc.fonts[size_t(it->font)].bold;
            }
            ++row;
        }
        ++row;   // a blank row between pages
    }

    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Relatorio");
    QHash<QString, lxw_format *> formats;
    // Shares one format object among cells with the same number format and boldness. The workbook
    // owns these objects. Plain cells get null, which libxlsxwriter takes as the default format,
    // and that null is cached too.
    auto format = [&](const QString &numFmt, bool bold) -> lxw_format * {
        const QString key = numFmt + (bold ? QStringLiteral("|b") : QStringLiteral("|"));
        auto it = formats.constFind(key);
        if (it != formats.constEnd())
            return it.value();
        lxw_format *f = nullptr;
        if (!numFmt.isEmpty() || bold) {
            f = workbook_add_format(wb);
            if (!numFmt.isEmpty())
                format_set_num_format(f, numFmt.toUtf8().constData());
            if (bold)
                format_set_bold(f);
        }
        formats.insert(key, f);
        return f;
    };
    for (size_t c = 0; c < cols.size(); ++c) {
        // Widths follow the gap to the next edge, scaled from millimetres to character units:
        // edges 10 and 48 give 38 / 1.9 = 20. The last column has no neighbour and counts as 30 mm
        // wide.
        const double next = c + 1 < cols.size() ? cols[c + 1] : cols[c] + 30;
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qBound(4.0, (next - cols[c]) / 1.9, 60.0), nullptr);
    }
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const lxw_row_t r = lxw_row_t(it.key().first);
        const lxw_col_t c = lxw_col_t(it.key().second);
        const Cell &cell = it.value();
        // Numbers and dates are written from the typed value, not from the printed text, so the
        // sheet can calculate with them; the mask affects only how a number is displayed.
        if (isNumeric(cell.value)) {
            worksheet_write_number(ws, r, c, toNumber(cell.value), format(excelNumberFormat(cell.mask), cell.bold));
        } else if (cell.value.typeId() == QMetaType::QDate || cell.value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = cell.value.toDateTime();
            lxw_datetime x = {dt.date().year(), dt.date().month(), dt.date().day(),
                              dt.time().hour(), dt.time().minute(), double(dt.time().second())};
            // A timestamp at exactly midnight is shown as a plain date, like a QDate value.
            const bool hasTime = cell.value.typeId() == QMetaType::QDateTime && dt.time() != QTime(0, 0);
            worksheet_write_datetime(ws, r, c, &x,
                                     format(hasTime ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy"),
                                            cell.bold));
        } else {
            worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), format(QString(), cell.bold));
        }
    }
    // The file is assembled here, so a bad path or a full disk shows up at this call. It also
    // frees the workbook with its sheet and formats, so none of those pointers may be used
    // afterwards.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(path, QString::fromUtf8(lxw_strerror(err))));
}

// Goes through a temporary file because exportXlsx() writes to a path. The folder is declared
// before the QFile, so the file is closed before the folder and its contents are removed on
// return.
QByteArray xlsxBytes(const Document &doc)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Error(QStringLiteral("Não foi possível criar a pasta temporária."));
    const QString path = dir.filePath(QStringLiteral("relatorio.xlsx"));
    exportXlsx(doc, path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1").arg(path));
    return f.readAll();
}

} // namespace rpt

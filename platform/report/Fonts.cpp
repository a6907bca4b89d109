/*
 * Maps the font families named by report templates to metric-compatible faces and builds the QFont
 * for a template's settings. faceFor() and knownFamily() read one table with the same normalised
 * key, so they agree on what is known; reportFont() uses both.
 */
#include "platform/report/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <cstdio>

namespace rpt {

namespace {

const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");
const QString kMono = QStringLiteral("Liberation Mono");
const QString kNarrow = QStringLiteral("Liberation Sans Narrow");

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> t = {
        {QStringLiteral("arial"), kSans},
        {QStringLiteral("helvetica"), kSans},
        {QStringLiteral("ms sans serif"), kSans},
        {QStringLiteral("microsoft sans serif"), kSans},
        {QStringLiteral("liberation sans"), kSans},
        {QStringLiteral("arial narrow"), kNarrow},
        {QStringLiteral("liberation sans narrow"), kNarrow},
        {QStringLiteral("times new roman"), kSerif},
        {QStringLiteral("times"), kSerif},
        {QStringLiteral("ms serif"), kSerif},
        {QStringLiteral("liberation serif"), kSerif},
        {QStringLiteral("courier new"), kMono},
        {QStringLiteral("courier"), kMono},
        {QStringLiteral("liberation mono"), kMono},
    };
    return t;
}

} // namespace

QString faceFor(const QString &family)
{
    // An unknown family comes back exactly as given, untrimmed: " Arial " gives "Liberation Sans",
    // "Verdana" stays "Verdana".
    return table().value(family.trimmed().toLower(), family);
}

bool knownFamily(const QString &family)
{
    return table().contains(family.trimmed().toLower());
}

bool faceInstalled(const QString &face)
{
    return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

QFont reportFont(const FontSpec &f)
{
    const QString face = faceFor(f.family);
    if (knownFamily(f.family)) {
        static QMutex mutex;
        static QSet<QString> said;
        // The lock guards the set of faces already reported. Only missing faces enter it, so
        // "arial" and "helvetica", which share one face, give a single warning.
        QMutexLocker lock(&mutex);
        if (!said.contains(face) && !faceInstalled(face)) {
            said.insert(face);
            std::fprintf(stderr, "merivane: a fonte \"%s\" (para \"%s\") não está instalada; "
                                 "os relatórios usarão outra, de medidas diferentes\n",
                         face.toLocal8Bit().constData(), f.family.toLocal8Bit().constData());
        }
    }
    QFont q(face);
    // A size of zero or less falls back to 10 points, since Qt rejects such sizes.
    q.setPointSizeF(f.size > 0 ? f.size : 10);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    // Hinting and kerning would alter glyph advances, and so the text widths that line breaks
    // depend on.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

} // namespace rpt

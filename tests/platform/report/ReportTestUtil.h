#pragma once
// Helpers of the report tests: the text a reader sees in a PDF (poppler's pdftotext -layout),
// and the contents of a member of a zip file (unzip -p).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace reporttest {

// Pages of the PDF as pdftotext -layout shows them.
inline QStringList pdfPages(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning("pdftotext failed: %s", p.readAllStandardError().constData());
        return {};
    }
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The line of `page` holding `needle`, with runs of spaces squeezed to one; empty when none.
inline QString lineWith(const QString &page, const QString &needle)
{
    for (const QString &l : page.split(QLatin1Char('\n')))
        if (l.contains(needle))
            return l.simplified();
    return QString();
}

inline QByteArray unzipMember(const QString &zipPath, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipPath, member});
    if (!p.waitForFinished(30000))
        return {};
    return p.readAllStandardOutput();
}

} // namespace reporttest

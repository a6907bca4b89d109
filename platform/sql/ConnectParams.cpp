/*
 * Reads connection settings written as key=value lines. fromFile decodes the file and hands its
 * lines to fromLines, which records each non-blank line under its key and also sets a typed field
 * for the keys it knows, in any letter case. A number out of range or an unknown isolation name
 * leaves the field as it was.
 */
#include "platform/sql/Sql.h"

#include <QFile>
#include <QStringDecoder>

namespace sql {

// Text that is neither a yes nor a no gives the caller's default.
static bool parseBool(const QString &v, bool def)
{
    QString s = v.trimmed().toLower();
    if (s == u"true" || s == u"1" || s == u"yes" || s == u"sim" || s == u"s")
        return true;
    if (s == u"false" || s == u"0" || s == u"no" || s == u"nao" || s == u"não" || s == u"n")
        return false;
    return def;
}

ConnectParams ConnectParams::fromLines(const QStringList &lines)
{
    ConnectParams p;
    for (QString line : lines) {
        // fromFile splits on the line feed alone, so a CRLF file leaves a carriage return that
        // would end up in the untrimmed password.
        while (line.endsWith(u'\r') || line.endsWith(u'\n'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Only the first equals sign separates: "a=b=c" has the value "b=c".
        int eq = line.indexOf(u'=');
        QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        QString value = eq < 0 ? QString() : line.mid(eq + 1);
        p.lines.insert(key, value);
        if (eq < 0)
            continue;
        const QString k = key.toLower();
        const QString v = value.trimmed();
        if (k == u"database") {
            p.database = v;
        } else if (k == u"user_name") {
            p.user = v;
        } else if (k == u"password") {
            // Kept untrimmed, unlike the other fields, since spaces may belong to a password.
            p.password = value;
        } else if (k == u"rolename") {
            // The word RoleName itself, as a value, means no role.
            p.role = v.compare(u"RoleName", Qt::CaseInsensitive) == 0 ? QString() : v;
        } else if (k == u"sqldialect") {
            bool ok = false;
            int d = v.toInt(&ok);
            if (ok && d >= 1 && d <= 3)
                p.dialect = d;
        } else if (k == u"servercharset") {
            if (!v.isEmpty())
                p.charset = v.toUpper();
        } else if (k == u"interbase transisolation") {
            QString s = v.toLower();
            // Both spellings are accepted, and a dirty read is raised to read committed.
            if (s == u"readcommited" || s == u"readcommitted" || s == u"dirtyread")
                p.isolation = Isolation::ReadCommitted;
            else if (s == u"repeatableread" || s == u"snapshot")
                p.isolation = Isolation::Snapshot;
            else if (s == u"snapshottablestability" || s == u"tablestability" || s == u"consistency")
                p.isolation = Isolation::SnapshotTableStability;
        } else if (k == u"waitonlocks") {
            p.waitOnLocks = parseBool(v, true);
        } else if (k == u"locktimeout") {
            bool ok = false;
            const int t = v.toInt(&ok);
            if (ok && t >= 0 && t <= 32767)
                p.lockTimeout = t;
        } else if (k == u"commitretain") {
            p.commitRetain = parseBool(v, false);
        }
        // BlobSize, DriverName, ErrorResourceFile, LocaleCode: accepted; whole blobs are always read.
    }
    return p;
}

ConnectParams ConnectParams::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the connection settings file \"%1\": %2")
                        .arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dec.decode(bytes);
    // UTF-8 has to be tried first: Latin-1 accepts any bytes, so it could never report a wrong
    // guess.
    if (dec.hasError())
        text = QString::fromLatin1(bytes);
    return fromLines(text.split(u'\n'));
}

} // namespace sql

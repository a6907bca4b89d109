/*
 * Rewrites SQL with named parameters into positional form and records which name belongs to each
 * question mark. One pass goes over the text: literals, quoted names and comments are copied
 * whole, so a colon or question mark inside them is left alone. A look at the leading words
 * decides beforehand whether colons can be parameters at all. The markers list gets one entry per
 * question mark written as a parameter, in order, so that a name can be traced to every place it
 * fills.
 */
#include "platform/sql/SqlInternal.h"

namespace sql::detail {

static bool isIdentStart(QChar c)
{
    ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

static bool isIdentChar(QChar c)
{
    ushort u = c.unicode();
    return isIdentStart(c) || (u >= '0' && u <= '9') || u == '$';
}

// Skips blanks and comments from i; returns the next position.
static int skipBlanks(const QString &t, int i)
{
    const int n = t.size();
    for (;;) {
        while (i < n && t[i].isSpace())
            ++i;
        if (i + 1 < n && t[i] == u'-' && t[i + 1] == u'-') {
            while (i < n && t[i] != u'\n')
                ++i;
        } else if (i + 1 < n && t[i] == u'/' && t[i + 1] == u'*') {
            int e = t.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else {
            return i;
        }
    }
}

// Moves i past the word so the caller can go on from there; at anything but an identifier
// character the result is empty and i stays put.
static QString wordAt(const QString &t, int &i)
{
    int s = i;
    while (i < t.size() && isIdentChar(t[i]))
        ++i;
    return t.mid(s, i - s).toUpper();
}

// In these texts a colon refers to a variable of the procedural body, so it must reach the server
// unchanged. EXECUTE counts only before BLOCK; EXECUTE PROCEDURE still takes named parameters.
static bool isPsqlText(const QString &t)
{
    int i = skipBlanks(t, 0);
    QString w = wordAt(t, i);
    if (w == u"CREATE" || w == u"ALTER" || w == u"RECREATE")
        return true;
    if (w == u"EXECUTE") {
        i = skipBlanks(t, i);
        return wordAt(t, i) == u"BLOCK";
    }
    return false;
}

ParsedSql parseNamedParameters(const QString &t)
{
    ParsedSql r;
    r.text.reserve(t.size());
    const bool psql = isPsqlText(t);
    const int n = t.size();
    int i = 0;
    auto copyTo = [&](int end) {
        r.text += QStringView(t).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = t[i];
        const QChar next = i + 1 < n ? t[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    break;
                if (t[j] == c) {
                    // A doubled quote is a quote inside the literal, so 'it''s' is read as one
                    // literal, not two.
                    if (j + 1 < n && t[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            copyTo(std::min(j, n));
        } else if (c == u'-' && next == u'-') {
            int j = t.indexOf(u'\n', i);
            copyTo(j < 0 ? n : j);
        } else if (c == u'/' && next == u'*') {
            int j = t.indexOf(QStringLiteral("*/"), i + 2);
            copyTo(j < 0 ? n : j + 2);
        } else if ((c == u'q' || c == u'Q') && next == u'\'' && i + 2 < n &&
                   (i == 0 || !isIdentChar(t[i - 1]))) {
            // q'{...}' literals: the closing delimiter followed by a quote ends them
            QChar open = t[i + 2];
            QChar close = open == u'(' ? QChar(u')') : open == u'[' ? QChar(u']')
                        : open == u'{' ? QChar(u'}') : open == u'<' ? QChar(u'>') : open;
            // In q'{it's}' the quote after t does not end the literal, as only } followed by a
            // quote does. Unterminated text runs to the end, where min clips the position to n.
            int j = i + 3;
            while (j + 1 < n && !(t[j] == close && t[j + 1] == u'\''))
                ++j;
            copyTo(std::min(j + 2, n));
        } else if (c == u'?') {
            // An unnamed marker gets an empty name, which keeps the list in step with the question
            // marks.
            r.markers.emplace_back();
            r.text += c;
            ++i;
        } else if (c == u':' && !psql) {
            if (next == u':') {
                // Both colons go at once, or the second would be read as the start of a name.
                copyTo(i + 2);
            } else if (i + 1 < n && isIdentStart(next)) {
                int j = i + 1;
                while (j < n && isIdentChar(t[j]))
                    ++j;
                QString name = t.mid(i + 1, j - i - 1).toUpper();
                // For a = :id or b = :ID, markers becomes ID, ID while names holds ID once, and
                // the text reads a = ? or b = ?.
                r.markers.push_back(name);
                if (!r.names.contains(name))
                    r.names.append(name);
                r.text += u'?';
                i = j;
            } else {
                r.text += c;
                ++i;
            }
        } else {
            r.text += c;
            ++i;
        }
    }
    return r;
}

} // namespace sql::detail

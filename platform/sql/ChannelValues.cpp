/*
 * Converts values between the types a channel's fields hold, the text shown for them and the text
 * typed by users, and picks the table name out of a select. convertForField is the gate for values
 * put into fields: it switches on the field's type, reads numbers through numberOf and
 * parseNumber, and throws an Error quoting the value through textOf when it does not fit. Blank
 * text becomes null for number, date, time and Boolean fields, but stays an empty string in a text
 * field.
 */
#include "platform/sql/ChannelImpl.h"

#include <cmath>

namespace sql::detail {

// A quote inside the name is doubled so that it does not end the identifier: A"B becomes "A""B".
QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

bool parseNumber(QString s, double &out)
{
    s = s.trimmed();
    bool ok = false;
    // The plain form is tried first, so a lone point is a decimal point: "1.234" is 1.234. Only
    // when that fails and there is exactly one comma are the points dropped as thousands marks:
    // "1.234,56" becomes 1234.56, while "1,234,567" is refused.
    out = s.toDouble(&ok);
    if (ok)
        return true;
    // a decimal comma as typed on the screens
    if (s.count(u',') == 1) {
        QString t = s;
        t.remove(u'.');
        t.replace(u',', u'.');
        out = t.toDouble(&ok);
    }
    return ok;
}

double numberOf(const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    // Tested before isNumeric, which accepts Currency too and would send it through QVariant's own
    // conversion.
    if (isCurrency(v))
        return qvariant_cast<Currency>(v).toDouble();
    if (isNumeric(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble();
    switch (v.typeId()) {
    case QMetaType::QString: {
        double d = 0;
        bool good = parseNumber(v.toString(), d);
        if (ok)
            *ok = good;
        return good ? d : 0.0;
    }
    default:
        if (ok)
            *ok = false;
        return 0.0;
    }
}

// Text fields store this form when given another type, so a change here changes stored data as
// well as messages.
QString textOf(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (isCurrency(v))
        return plainNumber(qvariant_cast<Currency>(v).toDouble());
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        // Midnight is written as a date alone, the counterpart of convertForField giving a plain
        // date the time 00:00.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

QVariant convertForField(const FieldInfo &f, const QVariant &v, bool utf8)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool text = isText(v);
    const QString s = text ? v.toString() : QString();
    auto invalid = [&](const QString &what) {
        return Error(QStringLiteral("'%1' não é um valor válido (%2)").arg(textOf(v), what));
    };
    switch (f.variantType) {
    case QMetaType::QString: {
        QString out = text ? s : textOf(v);
        if (!utf8)
            toLatin1Checked(out); // refuses what the column cannot hold, before anything is sent
        return out;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        qint64 x = 0;
        if (text) {
            if (s.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            // Read as an integer first, because a double holds whole numbers exactly only up to
            // 2^53: 9007199254740993 would lose its last digit. Only text that fails here, such as
            // "12,5", goes through parseNumber and is rounded half to even, giving 12; "13,5"
            // gives 14.
            x = s.trimmed().toLongLong(&ok);
            if (!ok) {
                double d;
                if (!parseNumber(s, d))
                    throw invalid(QStringLiteral("número inteiro"));
                x = roundEven(d);
            }
        } else if (v.typeId() == QMetaType::Bool) {
            x = v.toBool() ? 1 : 0;
        } else if (isNumeric(v)) {
            // Only fractional types are rounded; integers skip the double for the same loss of
            // digits.
            x = (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || isCurrency(v))
                    ? roundEven(numberOf(v)) : v.toLongLong();
        } else {
            throw invalid(QStringLiteral("número inteiro"));
        }
        if (f.variantType == QMetaType::Int)
            return int(x);
        return qlonglong(x);
    }
    case QMetaType::Double: {
        // Has to come before numberOf, which reports blank text as no number and would make
        // clearing the field an error.
        if (text && s.trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        double d = numberOf(v, &ok);
        if (!ok)
            throw invalid(QStringLiteral("número"));
        return d;
    }
    case QMetaType::QDate: {
        if (v.typeId() == QMetaType::QDate)
            return v;
        // The time of day is dropped.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (text) {
            if (s.trimmed().isEmpty())
                return QVariant();
            QDate d;
            if (parseDate(s, d))
                return d;
        }
        throw invalid(QStringLiteral("data"));
    }
    case QMetaType::QDateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (text) {
            if (s.trimmed().isEmpty())
                return QVariant();
            QDateTime dt;
            if (parseDateTime(s, dt))
                return dt;
        }
        throw invalid(QStringLiteral("data e hora"));
    }
    case QMetaType::QTime: {
        if (v.typeId() == QMetaType::QTime)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().time();
        if (text) {
            if (s.trimmed().isEmpty())
                return QVariant();
            QTime t;
            if (parseTime(s, t))
                return t;
        }
        throw invalid(QStringLiteral("hora"));
    }
    case QMetaType::Bool: {
        if (text) {
            QString t = s.trimmed().toUpper();
            if (t.isEmpty())
                return QVariant();
            // Text outside this list, such as "N", is false and not an error, unlike in the number
            // and date fields.
            return t == u"TRUE" || t == u"T" || t == u"S" || t == u"1" || t == u"Y";
        }
        return v.toBool();
    }
    case QMetaType::QByteArray:
        if (text)
            return s.toLatin1();
        return v.toByteArray();
    default:
        return v;
    }
}

// Walks the text once, stepping over literals, quoted names and comments and counting parentheses,
// so that only a FROM at depth 0 counts. In SELECT A, (SELECT MAX(B) FROM T2) FROM T1 the inner
// FROM stands at depth 1 and the result is T1. No such FROM, or an unclosed quoted name or block
// comment before it, gives an empty string.
QString tableOfSelect(const QString &text)
{
    const ParsedSql p = parseNamedParameters(text);
    const QString &t = p.text;
    const int n = t.size();
    int depth = 0;
    int i = 0;
    auto identChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        QChar c = t[i];
        if (c == u'\'') {
            ++i;
            // A doubled quote is part of the literal and is stepped over as a pair, so 'it''s' is
            // one literal; the loop stops on a quote not followed by another.
            while (i < n && !(t[i] == u'\'' && (i + 1 >= n || t[i + 1] != u'\'')))
                i += (t[i] == u'\'' ? 2 : 1);
            ++i;
        } else if (c == u'"') {
            i = t.indexOf(u'"', i + 1);
            if (i < 0)
                return {};
            ++i;
        } else if (c == u'-' && i + 1 < n && t[i + 1] == u'-') {
            i = t.indexOf(u'\n', i);
            if (i < 0)
                return {};
        } else if (c == u'/' && i + 1 < n && t[i + 1] == u'*') {
            i = t.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0)
                return {};
            i += 2;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (identChar(c)) {
            // The whole word is taken before comparing, so a column such as VALID_FROM is not
            // mistaken for the keyword.
            int s = i;
            while (i < n && identChar(t[i]))
                ++i;
            if (depth == 0 && t.mid(s, i - s).compare(u"FROM", Qt::CaseInsensitive) == 0) {
                while (i < n && t[i].isSpace())
                    ++i;
                if (i < n && t[i] == u'"') {
                    int e = t.indexOf(u'"', i + 1);
                    // A quoted name keeps its case and loses its quotes, while a plain one is put
                    // in upper case below.
                    return e < 0 ? QString() : t.mid(i + 1, e - i - 1);
                }
                int b = i;
                while (i < n && identChar(t[i]))
                    ++i;
                return t.mid(b, i - b).toUpper();
            }
        } else {
            ++i;
        }
    }
    return {};
}

} // namespace sql::detail

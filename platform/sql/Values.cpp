/*
 * Converts dates, times, numbers and text between what the user types, the C++ types and what the
 * database stores. The parse functions return false for text that does not fit or names an
 * impossible date or time. The number conversions use the shortest decimal text where binary
 * rounding could show in the result, and toLatin1Checked() throws rather than lose a character.
 */
#include "platform/sql/SqlInternal.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sql {

namespace detail {

// ---------------------------------------------------------------------------------------------
// Dates typed as text

static const QRegularExpression &brDateRx()
{
    static const QRegularExpression rx(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,3}))?)?)?\s*$)"));
    return rx;
}

static const QRegularExpression &isoDateRx()
{
    static const QRegularExpression rx(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,4}))?)?)?\s*$)"));
    return rx;
}

// Reads the digits as decimal places, not as a count of milliseconds: "5" is padded to "5000", cut
// to "500" and gives 500; "1234" gives 123, without rounding.
static int msFromFraction(const QString &f)
{
    if (f.isEmpty())
        return 0;
    QString p = (f + QStringLiteral("000")).left(3);
    return p.toInt();
}

// Tries day/month/year first, then year-month-day, so 05/03/2024 is 5 March. dt is written only on
// success.
bool parseDateTime(const QString &text, QDateTime &dt)
{
    QRegularExpressionMatch m = brDateRx().match(text);
    int y, mo, da;
    if (m.hasMatch()) {
        da = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        y = m.captured(3).toInt();
    } else {
        m = isoDateRx().match(text);
        if (!m.hasMatch())
            return false;
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        da = m.captured(3).toInt();
    }
    QDate d(y, mo, da);
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    // Groups 4 to 7 hold the time in both patterns, so one block serves either match. Missing
    // seconds are captured as empty text, which toInt() turns into 0.
    if (!m.captured(4).isEmpty()) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                  msFromFraction(m.captured(7)));
        if (!t.isValid())
            return false;
    }
    dt = QDateTime(d, t);
    return true;
}

bool parseDate(const QString &text, QDate &d)
{
    QDateTime dt;
    if (!parseDateTime(text, dt))
        return false;
    d = dt.date();
    return true;
}

bool parseTime(const QString &text, QTime &t)
{
    static const QRegularExpression rx(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,4}))?)?\s*$)"));
    QRegularExpressionMatch m = rx.match(text);
    if (!m.hasMatch())
        return false;
    // A time such as 25:00 matches the pattern, so t is overwritten with an invalid time before
    // false is returned.
    t = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
              msFromFraction(m.captured(4)));
    return t.isValid();
}

// ---------------------------------------------------------------------------------------------
// Numbers

bool doubleToScaled(double v, int decimals, qint64 &out)
{
    if (!std::isfinite(v) || decimals < 0 || decimals > 18)
        return false;
    const double x = v * double(kPow10[decimals]);
    if (std::fabs(x) < 4.0e15) {
        double fl = std::floor(x);
        double frac = x - fl;
        // Far from a half: the product is exact enough.
        if (std::fabs(frac - 0.5) > std::fabs(x) * 4e-16 + 1e-9) {
            out = qint64(frac > 0.5 ? fl + 1 : fl);
            return true;
        }
    }
    // Near a half or large: round the shortest decimal text that reads back as v.
    char buf[400];
    // 1.005 with 2 decimals gets here because its product falls next to 100.5. Its text "1.005"
    // yields the digits 100, and the next digit, 5, rounds them up to 101.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc())
        return false;
    const char *p = buf;
    const char *end = res.ptr;
    bool neg = false;
    if (p < end && *p == '-') {
        neg = true;
        ++p;
    }
    // 128 bits hold acc * 10 + digit for any acc within the limit, so the range can be tested
    // after each step.
    __int128 acc = 0;
    const __int128 limit = __int128(INT64_MAX);
    for (; p < end && *p != '.'; ++p) {
        acc = acc * 10 + (*p - '0');
        if (acc > limit)
            return false;
    }
    if (p < end && *p == '.')
        ++p;
    for (int k = 0; k < decimals; ++k) {
        int digit = (p < end) ? (*p++ - '0') : 0;
        acc = acc * 10 + digit;
        if (acc > limit)
            return false;
    }
    // The sign was set aside, so halves round away from zero: -1.005 gives -101. The increment can
    // pass the limit, hence the test after it.
    if (p < end && *p >= '5')
        acc += 1;
    if (acc > limit)
        return false;
    out = qint64(neg ? -acc : acc);
    return true;
}

double floatToDouble(float f)
{
    if (!std::isfinite(f))
        return double(f);
    // 0.1f becomes "0.1" and then 0.1, where a plain cast would give 0.10000000149. The size
    // passed to to_chars leaves a byte for the terminator, which it does not write.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
    *res.ptr = 0;
    return std::strtod(buf, nullptr);
}

QString plainNumber(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// ---------------------------------------------------------------------------------------------
// Dates and times of the wire

QDateTime localDateTime(const QDate &d, const QTime &t)
{
    static thread_local qint64 offsetMs = 0;
    static thread_local bool haveOffset = false;
    const qint64 localMs = (d.toJulianDay() - 2440588) * 86400000LL + t.msecsSinceStartOfDay();
    // The offset of this thread's last conversion is reused only if the guess reads back as the
    // same date and time. Across a daylight-saving change it reads back an hour off, and the full
    // conversion below stores the new offset.
    if (haveOffset) {
        QDateTime guess = QDateTime::fromMSecsSinceEpoch(localMs - offsetMs, Qt::LocalTime);
        if (guess.date() == d && guess.time() == t)
            return guess;
    }
    QDateTime dt(d, t);
    if (dt.isValid()) {
        offsetMs = localMs - dt.toMSecsSinceEpoch();
        haveOffset = true;
    }
    return dt;
}

// ---------------------------------------------------------------------------------------------
// Values sent as text

QString variantToText(const QVariant &v, VKind k)
{
    switch (k) {
    case VKind::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case VKind::Double:
        return plainNumber(v.toDouble());
    case VKind::Currency:
        return qvariant_cast<Currency>(v).toPlainString();
    case VKind::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case VKind::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case VKind::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case VKind::Bytes:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

} // namespace detail

QByteArray toLatin1Checked(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    const QChar *s = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        ushort u = s[i].unicode();
        // Code units up to 0xFF equal their ISO8859_1 byte. Above that, a surrogate pair is joined
        // first, so the message names one character, U+1F600 say, and not its half U+D83D.
        if (u > 0xFF) {
            char32_t cp = u;
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode()))
                cp = QChar::surrogateToUcs4(u, s[i + 1].unicode());
            QString ch = QString::fromUcs4(&cp, 1);
            // Shown to the user as it stands: the database's character set lacks the character.
            throw Error(QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado no banco de dados "
                                       "(conjunto de caracteres ISO8859_1)")
                            .arg(ch)
                            .arg(QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0')));
        }
        out[i] = char(u);
    }
    return out;
}

} // namespace sql

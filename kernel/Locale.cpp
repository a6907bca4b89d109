/*
 * Turns numbers, amounts, dates and times into Brazilian text and reads such text back. Finite
 * numbers are rounded by toDecimal on their decimal digits; masked output then passes through
 * scanMask and applyMask, while FloatToStr and RoundHalfAway assemble the digits themselves. Date
 * and time output meets in formatTokens. StrToFloat, StrToDate and StrToDateTime check the shape
 * of the text before converting it, and report failure through false or an invalid value. The
 * short date format is state shared by the whole process, and two-digit years also depend on
 * Clock.
 */
#include "kernel/Locale.h"

#include "kernel/Clock.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

// DateToStr reads this at each call, so a change lasts until the next setShortDateFormat.
// StrToDate ignores it and expects day, month, year.
QString g_shortDateFormat = QStringLiteral("dd/mm/yyyy");

// A number written in decimal digits: sign, integer digits without leading zeros
// (empty for zero) and exactly the requested decimals.
struct Decimal {
    bool negative = false;
    QString intDigits;
    QString fracDigits;
    bool isZero() const
    {
        for (QChar c : intDigits)
            if (c != QLatin1Char('0'))
                return false;
        for (QChar c : fracDigits)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

// Rounds |value| half away from zero at `decimals` places. The decision is taken on the
// value's 15 significant decimal digits, so a typed 2.675 (binary 2.67499999...) gives 2.68.
Decimal toDecimal(double value, int decimals)
{
    Decimal d;
    if (decimals < 0)
        decimals = 0;
    // Infinities and NaN become zero here, so callers that must keep them test before calling.
    if (!std::isfinite(value))
        value = 0.0;
    d.negative = std::signbit(value);
    char buf[64];
    // One digit before the point and fourteen after: 2.675 prints as 2.67500000000000e+00, which
    // restores the half that binary storage lost.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: "d.dddddddddddddde+XX"
    QString mant;
    const char *p = buf;
    // Taking digits only also skips the decimal point, whichever character the C locale prints for
    // it.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mant += QLatin1Char(*p);
    int exp = (*p == 'e') ? std::atoi(p + 1) : 0;
    // Digits with the point after `point` digits.
    int point = exp + 1;
    // Values below 1 get zeros in front until one integer digit exists. For 0.05, exp is -2 and
    // point is -1, so two zeros are added and the digits read 00500... with point 1.
    if (point < 1) {
        mant = QString(1 - point, QLatin1Char('0')) + mant;
        point = 1;
    }
    // keep counts the digits that survive, and the padding makes sure the deciding digit after
    // them exists. For 2.675 at two decimals keep is 3: 267 stays and the 5 decides.
    const int keep = point + decimals;
    if (mant.size() < keep + 1)
        mant += QString(keep + 1 - mant.size(), QLatin1Char('0'));
    // One leading zero takes a carry out of the first digit.
    QString digits = QLatin1Char('0') + mant.left(keep);
    const bool up = mant.at(keep) >= QLatin1Char('5');
    // The carry runs left through the nines: 9.995 at two decimals starts as 0999, becomes 1000
    // and splits into 10 and 00. The extra leading zero ends the loop before it leaves the string.
    if (up) {
        int i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
    }
    // One more than point, to count the zero put in front for the carry.
    const int intLen = point + 1;
    QString ip = digits.left(intLen);
    int nz = 0;
    while (nz < ip.size() && ip[nz] == QLatin1Char('0'))
        ++nz;
    d.intDigits = ip.mid(nz);
    d.fracDigits = digits.mid(intLen);
    // Without this, -0.004 at two decimals would show as a negative zero.
    if (d.isZero())
        d.negative = false;
    return d;
}

// One section of a numeric mask, already scanned.
struct MaskInfo {
    int intPlaceholders = 0;   // '0' and '#' before the decimal point
    int minInt = 0;            // integer digits always shown (from the first '0')
    int fracPlaceholders = 0;  // after the decimal point
    int minFrac = 0;           // decimals always shown (up to the last '0')
    bool thousands = false;
    bool hasPoint = false;
};

// Collects what applyMask must know before it can write the first digit. For "#,##0.0#" the result
// is four integer placeholders, minInt 1, two decimal placeholders, minFrac 1 and grouping on.
MaskInfo scanMask(const QString &m)
{
    MaskInfo info;
    int firstZeroInt = -1;
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        // A 0, dot or comma inside quotes counts for nothing. A quote left open runs to the end of
        // the mask.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = m.indexOf(c, i + 1);
            i = end < 0 ? m.size() : end;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!info.hasPoint) {
                if (c == QLatin1Char('0') && firstZeroInt < 0)
                    firstZeroInt = info.intPlaceholders;
                ++info.intPlaceholders;
            } else {
                ++info.fracPlaceholders;
                if (c == QLatin1Char('0'))
                    info.minFrac = info.fracPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            info.hasPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!info.hasPoint)
                info.thousands = true;
        }
    }
    // Placeholders after the first '0' are required even when written as '#': "0##" gives minInt
    // 3.
    info.minInt = firstZeroInt < 0 ? 0 : info.intPlaceholders - firstZeroInt;
    return info;
}

// d must hold info.fracPlaceholders decimals, because the code below indexes fracDigits by the
// mask's counts. The minus goes ahead of the mask's own text: -5 with "R$ 0.00" gives "-R$ 5,00".
QString applyMask(const QString &m, const MaskInfo &info, const Decimal &d, bool sign)
{
    QString digits = d.intDigits;
    if (digits.size() < info.minInt)
        digits = QString(info.minInt - digits.size(), QLatin1Char('0')) + digits;
    // Optional decimals appear up to the last nonzero one: under "0.0##", 1.250 shows two decimals
    // and 1.000 shows just the required one.
    int shownFrac = info.minFrac;
    for (int j = d.fracDigits.size() - 1; j >= shownFrac; --j) {
        if (d.fracDigits[j] != QLatin1Char('0')) {
            shownFrac = j + 1;
            break;
        }
    }
    const int len = digits.size();
    QString out;
    if (sign)
        out += QLatin1Char('-');

    // Dots depend on how many digits remain to the right, not on where the mask has its comma. In
    // 1234567 a dot follows the 1, with six left, and the 4, with three left.
    auto emitInt = [&](int from, int to) { // digits [from, to)
        for (int i = from; i < to; ++i) {
            out += digits[i];
            const int rest = len - 1 - i;
            if (info.thousands && rest > 0 && rest % 3 == 0)
                out += QLatin1Char('.');
        }
    };

    int k = 0;          // integer placeholder index
    int j = 0;          // decimal placeholder index
    bool pointSeen = false;
    bool leadDone = false; // integer digits beyond the placeholders already written
    // Surplus digits are written at the first placeholder so that none is lost. For 1234 under
    // "#,0.00" there are two placeholders, so lead is 2: "1.2" goes out first, then 3 and 4 take
    // the placeholders.
    const int lead = len - info.intPlaceholders; // > 0: more digits than placeholders
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = m.indexOf(c, i + 1);
            out += m.mid(i + 1, (end < 0 ? m.size() : end) - i - 1);
            i = end < 0 ? m.size() : end;
            continue;
        }
        if (!pointSeen && (c == QLatin1Char('0') || c == QLatin1Char('#'))) {
            if (!leadDone) {
                if (lead > 0)
                    emitInt(0, lead);
                leadDone = true;
            }
            // Aligns the digits to the right of the placeholders. For 7 under "##0", idx runs -2,
            // -1, 0, so the first two placeholders write nothing.
            const int idx = k - (info.intPlaceholders - len);
            if (idx >= 0 && idx < len)
                emitInt(idx, idx + 1);
            ++k;
        } else if (c == QLatin1Char('.')) {
            if (pointSeen)
                continue;
            // Keeps the integer part visible: 12.5 under ".00" gives "12,50".
            if (!leadDone) {  // a mask with no integer placeholder
                emitInt(0, len);
                leadDone = true;
            }
            pointSeen = true;
            // The comma depends on the decimals actually shown, so 3 under "0.##" gives "3"
            // without a dangling comma.
            if (shownFrac > 0)
                out += QLatin1Char(',');
        } else if (pointSeen && (c == QLatin1Char('0') || c == QLatin1Char('#'))) {
            if (j < shownFrac)
                out += d.fracDigits[j];
            ++j;
        } else if (c == QLatin1Char(',')) {
            // grouping flag only
        } else {
            out += c;
        }
    }
    return out;
}

// Returns at least one section, even for an empty mask, so index 0 can be read without a check.
// Quotes stay in the text because scanMask and applyMask interpret them again.
QStringList splitSections(const QString &mask)
{
    QStringList sections;
    QString cur;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = mask.indexOf(c, i + 1);
            // stop is just past the closing quote, so a semicolon inside quotes does not split; i
            // is set one short of it because the loop adds one.
            const int stop = end < 0 ? mask.size() : end + 1;
            cur += mask.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections << cur;
    return sections;
}

// Accepts ASCII digits and requires at least one. The parsers rely on it to shut out signs, inner
// blanks and exponents such as "1e5", which Qt's own conversion to double would accept.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Formats a date/time with the Delphi-style tokens of the system's formats:
// d dd m mm yy yyyy h hh n nn s ss (m after h is minutes), '/' and ':' as themselves.
QString formatTokens(const QString &fmt, const QDate &date, const QTime &time)
{
    QString out;
    // Separators leave this flag standing, so the m in "hh:mm" means minutes. That m then clears
    // it, so in "hh:mm dd/mm" the second one is the month.
    bool lastWasHour = false;
    for (int i = 0; i < fmt.size();) {
        const QChar c = fmt[i].toLower();
        int n = 1;
        while (i + n < fmt.size() && fmt[i + n].toLower() == c)
            ++n;
        if (c == QLatin1Char('d')) {
            out += n >= 2 ? QString::number(date.day()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(date.day());
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            const int v = lastWasHour ? time.minute() : date.month();
            out += n >= 2 ? QString::number(v).rightJustified(2, QLatin1Char('0')) : QString::number(v);
            lastWasHour = false;
        } else if (c == QLatin1Char('y')) {
            // Three or more y give the four-digit year; one or two give its last two digits, so
            // 2005 becomes "05".
            out += n >= 3 ? QString::number(date.year()).rightJustified(4, QLatin1Char('0'))
                          : QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            out += n >= 2 ? QString::number(time.hour()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(time.hour());
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            out += n >= 2 ? QString::number(time.minute()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(time.minute());
        } else if (c == QLatin1Char('s')) {
            out += n >= 2 ? QString::number(time.second()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(time.second());
            lastWasHour = false;
        } else {
            out += QString(n, fmt[i]);
        }
        i += n;
    }
    return out;
}

} // namespace

namespace Locale {

void apply()
{
    // This reaches code that consults the default QLocale. The functions below write and read
    // their separators themselves and do not depend on it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

QChar decimalSeparator() { return QLatin1Char(','); }
QChar thousandSeparator() { return QLatin1Char('.'); }
QString currencyString() { return QStringLiteral("R$"); }
QString shortDateFormat() { return g_shortDateFormat; }
void setShortDateFormat(const QString &fmt) { g_shortDateFormat = fmt; }
int twoDigitYearWindow() { return 50; }

double RoundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const Decimal d = toDecimal(value, decimals);
    QString text = (d.intDigits.isEmpty() ? QStringLiteral("0") : d.intDigits);
    if (!d.fracDigits.isEmpty())
        text += QLatin1Char('.') + d.fracDigits;
    const double r = text.toDouble();
    return d.negative ? -r : r;
}

QString FormatFloat(const QString &mask, double value)
{
    if (mask.isEmpty())
        return FloatToStr(value);
    const QStringList sections = splitSections(mask);
    const QString &first = sections.at(0);
    const MaskInfo firstInfo = scanMask(first);
    // The section is chosen on the value as rounded by the first section: -0.004 under
    // "0.00;(0.00);-" becomes zero and takes the third one. An empty second or third section falls
    // back to the first.
    const Decimal d = toDecimal(value, firstInfo.fracPlaceholders);

    if (d.isZero() && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        const MaskInfo zi = scanMask(sections.at(2));
        return applyMask(sections.at(2), zi, toDecimal(0.0, zi.fracPlaceholders), false);
    }
    if (d.negative && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        // Rounds anew because this section may have other decimals. No minus is added, as the
        // section's own characters mark the negative: -5 under "0.00;(0.00)" gives "(5,00)".
        const MaskInfo ni = scanMask(sections.at(1));
        Decimal nd = toDecimal(value, ni.fracPlaceholders);
        return applyMask(sections.at(1), ni, nd, false);
    }
    return applyMask(first, firstInfo, d, d.negative);
}

QString FormatCurrency(double value)
{
    // The parentheses follow the rounded sign, so -0.004 gives "R$0,00".
    const Decimal d = toDecimal(value, 2);
    const QString amount = applyMask(QStringLiteral("#,0.00"), scanMask(QStringLiteral("#,0.00")), d, false);
    if (d.negative)
        return QStringLiteral("(") + currencyString() + QLatin1Char(' ') + amount + QLatin1Char(')');
    return currencyString() + amount;
}

QString FloatToStr(double value, int decimals)
{
    if (decimals >= 0) {
        const Decimal d = toDecimal(value, decimals);
        QString s = d.negative ? QStringLiteral("-") : QString();
        s += d.intDigits.isEmpty() ? QStringLiteral("0") : d.intDigits;
        if (decimals > 0)
            s += decimalSeparator() + d.fracDigits;
        return s;
    }
    if (!std::isfinite(value))
        return QString::number(value);
    // Fifteen significant digits, trailing zeros dropped, no exponent for ordinary amounts.
    const double a = std::fabs(value);
    // The integer digits decide how many of the fifteen are left for decimals: 1234.5 has a log10
    // of about 3.09, hence four integer digits and eleven decimals. Below 1 the count stays at
    // one, which caps the decimals at fourteen.
    int intDigits = a >= 1.0 ? int(std::floor(std::log10(a))) + 1 : 1;
    int dec = 15 - intDigits;
    if (dec < 0)
        dec = 0;
    const Decimal d = toDecimal(value, dec);
    QString frac = d.fracDigits;
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString s = d.negative ? QStringLiteral("-") : QString();
    s += d.intDigits.isEmpty() ? QStringLiteral("0") : d.intDigits;
    if (!frac.isEmpty())
        s += decimalSeparator() + frac;
    return s;
}

// Strips the sign and currency marks, splits integer part from decimals, and converts once both
// are bare digits. out is written on success only, so the caller's value survives a refused text.
bool StrToFloat(const QString &text, double &out)
{
    QString s = text.trimmed();
    bool negative = false;
    // Parentheses, a leading minus and a minus after "R$" each mean negative, but one of them at
    // most is accepted: "(-1,00)" is refused, not read as positive.
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    if (s.startsWith(QLatin1Char('-'))) {
        if (negative)
            return false;
        negative = true;
        s = s.mid(1).trimmed();
    }
    if (s.startsWith(currencyString()))
        s = s.mid(currencyString().size()).trimmed();
    if (s.startsWith(QLatin1Char('-'))) { // "R$ -1,00"
        if (negative)
            return false;
        negative = true;
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return false;

    QString intPart;
    QString fracPart;
    const int comma = s.indexOf(QLatin1Char(','));
    // Once a comma is found, a dot after it is refused, so "1,234.57" fails instead of being read
    // in the other notation.
    if (comma >= 0) {
        if (s.indexOf(QLatin1Char(','), comma + 1) >= 0)
            return false;
        intPart = s.left(comma);
        fracPart = s.mid(comma + 1);
        if (fracPart.contains(QLatin1Char('.')))
            return false;
    } else {
        intPart = s;
    }
    // The length of the last group settles an ambiguous dot: "1.23" reads as 1.23, but "1.234"
    // reads as 1234. With a comma present, dots can only separate thousands, so "12.34,5" is
    // refused.
    if (intPart.contains(QLatin1Char('.'))) {
        const QStringList groups = intPart.split(QLatin1Char('.'));
        if (comma < 0 && groups.size() == 2 && groups[1].size() <= 2 && allDigits(groups[0])
            && allDigits(groups[1])) {
            // A lone dot with one or two decimals reads as a decimal point ("1234.57").
            intPart = groups[0];
            fracPart = groups[1];
        } else {
            // Thousands groups: a first group of 1-3 digits, then groups of exactly 3.
            if (groups[0].isEmpty() || groups[0].size() > 3 || !allDigits(groups[0]))
                return false;
            for (int i = 1; i < groups.size(); ++i)
                if (groups[i].size() != 3 || !allDigits(groups[i]))
                    return false;
            intPart = groups.join(QString());
        }
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return false;
    if (!intPart.isEmpty() && !allDigits(intPart))
        return false;
    if (!fracPart.isEmpty() && !allDigits(fracPart))
        return false;
    bool ok = false;
    // Either side of the comma may be empty, though not both: ",5" reads as 0.5 and "5," as 5.
    const QString plain = (intPart.isEmpty() ? QStringLiteral("0") : intPart)
                          + (fracPart.isEmpty() ? QString() : QLatin1Char('.') + fracPart);
    const double v = plain.toDouble(&ok);
    if (!ok)
        return false;
    out = negative ? -v : v;
    return true;
}

double StrToFloatDef(const QString &text, double def)
{
    double v = 0.0;
    return StrToFloat(text, v) ? v : def;
}

QString FormatDateTime(const QString &format, const QDateTime &dt)
{
    return formatTokens(format, dt.date(), dt.time());
}

QString DateToStr(const QDate &d)
{
    if (!d.isValid())
        return QString();
    return formatTokens(g_shortDateFormat, d, QTime(0, 0));
}

QString DateTimeToStr(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    return DateToStr(dt.date()) + QLatin1Char(' ') + TimeToStr(dt.time());
}

QString TimeToStr(const QTime &t)
{
    if (!t.isValid())
        return QString();
    // The empty date is not read, because this pattern has no date token.
    return formatTokens(QStringLiteral("hh:nn:ss"), QDate(), t);
}

// Expects 0 to 99. In 2026 the window starts at 1976: 5 first becomes 1905, lies before the window
// and moves to 2005, while 80 becomes 1980 and stays. The year comes from Clock, so a fixed clock
// moves the window too.
int ExpandYear(int twoDigitYear)
{
    const int century = Clock::today().year() - twoDigitYearWindow();
    int y = twoDigitYear + century / 100 * 100;
    if (y < century)
        y += 100;
    return y;
}

QDate StrToDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return QDate();
    const QString ds = parts[0].trimmed();
    const QString ms = parts[1].trimmed();
    const QString ys = parts[2].trimmed();
    if (ds.size() > 2 || ms.size() > 2 || ys.size() > 4 || !allDigits(ds) || !allDigits(ms)
        || !allDigits(ys))
        return QDate();
    int y = ys.toInt();
    // Only one or two typed digits are expanded; a year typed as "024" is taken literally as 24.
    if (ys.size() <= 2)
        y = ExpandYear(y);
    // QDate checks the calendar, so 31/02 passes the digit tests above and is refused here.
    const QDate d(y, ms.toInt(), ds.toInt());
    return d.isValid() ? d : QDate();
}

// Cuts at the first blank and leaves the date to StrToDate. A date alone means midnight, but a
// time that is present and malformed voids the whole result.
QDateTime StrToDateTime(const QString &text)
{
    const QString s = text.trimmed();
    const int sp = s.indexOf(QLatin1Char(' '));
    const QDate d = StrToDate(sp < 0 ? s : s.left(sp));
    if (!d.isValid())
        return QDateTime();
    if (sp < 0)
        return QDateTime(d, QTime(0, 0));
    const QStringList tp = s.mid(sp + 1).trimmed().split(QLatin1Char(':'));
    if (tp.size() < 2 || tp.size() > 3)
        return QDateTime();
    for (const QString &p : tp)
        if (p.size() > 2 || !allDigits(p))
            return QDateTime();
    // Seconds are optional: "8:30" becomes 08:30:00. QTime rejects values out of range, such as
    // hour 25.
    const QTime t(tp[0].toInt(), tp[1].toInt(), tp.size() == 3 ? tp[2].toInt() : 0);
    if (!t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

} // namespace Locale

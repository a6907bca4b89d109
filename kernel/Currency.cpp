/*
 * Converts between floating amounts and whole ten-thousandths: fits() guards the range, then
 * fromDouble() rounds, and ToCurrency() sends a double through both and back.
 */
#include "kernel/Currency.h"

#include "kernel/Locale.h"

#include <cmath>

CurrencyRangeError::CurrencyRangeError(const QString &message)
    : std::range_error(message.toUtf8().constData())
{
}

bool Currency::fits(long double value)
{
    if (!std::isfinite(value))
        return false;
    // The limit is tested after rounding, so an excess too small to survive rounding still passes.
    const long double scaled = std::nearbyint(value * static_cast<long double>(Scale));
    return std::fabs(scaled) <= static_cast<long double>(MaxRaw);
}

Currency Currency::fromDouble(long double value)
{
    if (!fits(value)) {
        const QString texto = std::isfinite(value)
                                  ? Locale::FormatFloat(QStringLiteral("#,##0.00"), double(value))
                                  : QStringLiteral("inválido");
        throw CurrencyRangeError(
            QStringLiteral("O valor %1 está fora do limite dos valores monetários "
                           "(de -99.999.999.999.999,9999 a 99.999.999.999.999,9999).").arg(texto));
    }
    // Scale in extended precision, then round half to even on the scaled value.
    long double scaled = value * static_cast<long double>(Scale);
    long double fl = std::floor(scaled);
    long double diff = scaled - fl;
    int64_t r = static_cast<int64_t>(fl);
    // A scaled -2.5 floors to -3 with diff 0.5; -3 is odd, so it moves up to -2, the even
    // neighbour.
    if (diff > 0.5L || (diff == 0.5L && (r % 2 != 0)))
        ++r;
    return fromRaw(r);
}

QString Currency::toPlainString() const
{
    // The sign is written apart because -5000 / 10000 is 0 and would lose it; raw -5000 gives
    // "-0.5000".
    int64_t a = m_raw < 0 ? -m_raw : m_raw;
    return QStringLiteral("%1%2.%3")
        .arg(m_raw < 0 ? QStringLiteral("-") : QString())
        .arg(a / Scale)
        .arg(a % Scale, 4, 10, QLatin1Char('0'));
}

double ToCurrency(long double value)
{
    return Currency::fromDouble(value).toDouble();
}

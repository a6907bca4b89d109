#pragma once
// Money held as a 64-bit count of ten-thousandths, as the amounts of the system are
// kept in memory with four decimals. Built from a double with halves to even.
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <stdexcept>

// An amount that the money type (the NUMERIC(18,4) of the money columns) cannot hold.
class CurrencyRangeError : public std::range_error {
public:
    explicit CurrencyRangeError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

class Currency {
public:
    static constexpr int64_t Scale = 10000;
    // The largest amount of the money columns, NUMERIC(18,4): 99.999.999.999.999,9999.
    static constexpr int64_t MaxRaw = 999999999999999999LL;
    static constexpr int IntegerDigits = 14;

    constexpr Currency() = default;
    // Rounds to four decimals, halves to even (the banker's rounding of the money type).
    // Throws CurrencyRangeError for an amount beyond MaxRaw either way, or one that is no number.
    static Currency fromDouble(long double value);
    // True when fromDouble takes the amount.
    static bool fits(long double value);
    static constexpr Currency fromRaw(int64_t tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    long double toLongDouble() const { return static_cast<long double>(m_raw) / Scale; }

    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator-() const { return fromRaw(-m_raw); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Products and quotients go through long double and round back to four decimals.
    Currency operator*(long double f) const { return fromDouble(toLongDouble() * f); }
    Currency operator/(long double f) const { return fromDouble(toLongDouble() / f); }
    auto operator<=>(const Currency &) const = default;
    bool isZero() const { return m_raw == 0; }

    // Plain text with four decimals and a dot ("1234.5000"), for logs and tests.
    QString toPlainString() const;

private:
    int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)

// Rounds a double to four decimals, halves to even: what storing into a money field does.
double ToCurrency(long double value);

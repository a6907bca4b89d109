#pragma once
// Pieces of the Firebird layer shared by its own units (statements, channel); not for callers.
#include "kernel/Currency.h"
#include "platform/sql/Sql.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QSet>
#include <vector>

namespace sql::detail {

// A statement text with its named parameters replaced by "?" markers.
struct ParsedSql {
    QString text;                 // what is sent to the server
    std::vector<QString> markers; // one per "?", the upper-case name or empty for a plain "?"
    QStringList names;            // each name once, in order of first use
};

// Replaces ":NAME" by "?" outside string literals, quoted identifiers and comments; "::" is kept.
// DDL and PSQL texts (CREATE/ALTER/RECREATE ..., EXECUTE BLOCK) keep their ":variables".
ParsedSql parseNamedParameters(const QString &text);

// Throws an Error built from a status vector that reports a failure.
[[noreturn]] void throwStatus(const ISC_STATUS *status);
inline void check(const ISC_STATUS *status)
{
    if (status[0] == 1 && status[1] != 0)
        throwStatus(status);
}

// What the channel needs to know of a table to write its rows.
struct TableInfo {
    bool exists = false;
    QStringList primaryKey;   // upper case, key order
    QSet<QString> computed;   // COMPUTED BY columns (never written)
    QSet<QString> withDefault;// columns with a default value (left to the database on insert)
};

// Text of a date/time typed as dd/mm/yyyy [hh:mm[:ss]] or yyyy-mm-dd [hh:mm[:ss[.zzz]]].
bool parseDate(const QString &text, QDate &d);
bool parseDateTime(const QString &text, QDateTime &dt);
bool parseTime(const QString &text, QTime &t);

// Powers of ten of a scaled integer (NUMERIC and DECIMAL keep up to 18 decimals).
inline constexpr qint64 kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                                    100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                                    1000000000000LL, 10000000000000LL, 100000000000000LL,
                                    1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                                    1000000000000000000LL};

// A double rounded to `decimals` places through its shortest decimal text, halves away
// from zero, as a scaled integer; false on overflow.
bool doubleToScaled(double v, int decimals, qint64 &out);

// Nearest double to a float's shortest decimal text (what the user typed into a FLOAT column).
double floatToDouble(float f);
// The shortest text that reads back as the same double.
QString plainNumber(double v);

// Bytes of a text in the connection's character set (ISO8859_1 refuses what it cannot hold).
inline QByteArray encodeText(const QString &text, bool utf8)
{
    return utf8 ? text.toUtf8() : toLatin1Checked(text);
}
inline QString decodeText(const char *data, int len, bool utf8)
{
    return utf8 ? QString::fromUtf8(data, len) : QString::fromLatin1(data, len);
}

// What a bound value is, for its conversion to the parameter's type.
enum class VKind { Null, Bool, Int, Double, Currency, String, Date, Time, DateTime, Bytes, Other };

inline bool isCurrency(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

inline VKind kindOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return VKind::Null;
    if (isCurrency(v))
        return VKind::Currency;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return VKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return VKind::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return VKind::Double;
    case QMetaType::QString:
    case QMetaType::QChar:
        return VKind::String;
    case QMetaType::QDate:
        return VKind::Date;
    case QMetaType::QTime:
        return VKind::Time;
    case QMetaType::QDateTime:
        return VKind::DateTime;
    case QMetaType::QByteArray:
        return VKind::Bytes;
    default:
        return VKind::Other;
    }
}

// A value as the text the server reads for a parameter of another type.
QString variantToText(const QVariant &v, VKind k);

// Dates and times as the wire carries them.
inline ISC_DATE encodeDate(const QDate &d)
{
    return ISC_DATE(d.toJulianDay() - 2400001);
}

inline QDate decodeDate(ISC_DATE v)
{
    return QDate::fromJulianDay(qint64(v) + 2400001);
}

inline ISC_TIME encodeTime(const QTime &t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

inline QTime decodeTime(ISC_TIME v)
{
    return QTime::fromMSecsSinceStartOfDay(int(v / 10));
}

// A local QDateTime from its fields. QDateTime(date, time) asks the C library for the zone
// offset through mktime(), which looks at the zone file again on every call; here the offset
// of the previous value is tried first and checked through the epoch-to-local conversion.
QDateTime localDateTime(const QDate &d, const QTime &t);

} // namespace sql::detail

namespace sql {

class Statement;

struct Database::Impl {
    isc_db_handle handle = 0;
    ConnectParams params;
    bool utf8 = false;           // the connection's character set is UTF8 (else single-byte)
    int epoch = 0;               // bumped on every close: handles of the earlier attachment are void
    std::vector<Transaction *> transactions; // live transactions of this attachment
    std::vector<void *> statements;          // live Statement::Impl of this attachment
    QHash<QString, detail::TableInfo> tables;// cache, cleared by DDL
    // The read-only, read-committed transaction that selects without a transaction of their own
    // run in: started once, kept while the attachment lives (it holds back no garbage collection
    // and each statement sees what was committed before it ran).
    std::unique_ptr<Transaction> reader;
    QElapsedTimer readerAge;
    // Prepared statements no Statement holds (Statement::Impl), most recently used last: a new
    // Statement of the same text takes one over instead of preparing again. Emptied on close and
    // before a DDL statement runs.
    std::vector<void *> idle;

    const detail::TableInfo &tableInfo(Database &db, const QString &table);
    Transaction *readTransaction(Database &db);
    void *takeIdle(const QString &sqlText);
    void releaseIdle(void *impl);
    void clearIdle();
    static void dropIdle(void *impl);
    bool readerInUse() const;
    void endReader();
};

} // namespace sql

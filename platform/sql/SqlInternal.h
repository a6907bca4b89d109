#pragma once
// Pieces of the Firebird layer shared by its own units (statements, channel); not for callers.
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

// A double rounded to `decimals` places through its shortest decimal text, halves away
// from zero, as a scaled integer; false on overflow.
bool doubleToScaled(double v, int decimals, qint64 &out);

// Bytes of a text in the connection's character set (ISO8859_1 refuses what it cannot hold).
QByteArray encodeText(const QString &text, bool utf8);
QString decodeText(const char *data, int len, bool utf8);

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

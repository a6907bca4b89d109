#pragma once
// Thin layer over the Firebird client library: attachments, transactions, statements with
// named parameters, typed values and the server's error codes.
//
// Values travel as QVariant:
//   null            -> QVariant() (invalid)
//   SMALLINT/INTEGER-> int,   BIGINT -> qlonglong
//   FLOAT/DOUBLE    -> double
//   NUMERIC/DECIMAL -> double (scale 0: qlonglong)
//   DATE -> QDate, TIME -> QTime, TIMESTAMP -> QDateTime
//   CHAR/VARCHAR    -> QString (ISO8859_1 on the wire; CHAR values come back right-trimmed)
//   BLOB SUB_TYPE 1 -> QString, other BLOB -> QByteArray
// A Currency (kernel/Currency.h) may be bound wherever a number is expected.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sql {

// A failure reported by the client library or the server, with its codes.
class Error : public std::runtime_error {
public:
    Error(const QString &text, int sqlCode = 0, long gdsCode = 0, QList<long> gdsCodes = {});

    QString text() const { return m_text; }   // the server's message, all status lines joined by "\n"
    int sqlCode() const { return m_sqlCode; } // isc_sqlcode of the status vector
    long gdsCode() const { return m_gdsCode; }  // first isc_* code of the status vector
    const QList<long> &gdsCodes() const { return m_gdsCodes; } // every isc_* code of the vector

    bool isUniqueViolation() const;  // isc_unique_key_violation / isc_no_dup
    bool isForeignKey() const;       // isc_foreign_key
    bool isUpdateConflict() const;   // isc_update_conflict / isc_deadlock / lock conflict / a row
                                     // lost under a searched update (isc_no_cur_rec)
    bool isLockTimeout() const;      // isc_lock_timeout: a wait on a locked row ran out of time
    bool isNotNull() const;          // isc_not_valid (a NOT NULL column left empty)
    bool isConnectionFailure() const;// the database could not be opened or the server reached

    // A searched update that changed no row where one must be: under contention on that row the
    // read-committed engine may pass it over without an error. An update conflict (isc_no_cur_rec),
    // so that the work runs again.
    static Error rowPassedOver(const QString &text);

private:
    QString m_text;
    int m_sqlCode;
    long m_gdsCode;
    QList<long> m_gdsCodes;
};

// The transaction settings the connection's parameter list can ask for.
enum class Isolation { ReadCommitted, Snapshot, SnapshotTableStability };

// The parameter list of an attachment, as read from a DATA.INI-style list of "Name=Value" lines.
struct ConnectParams {
    QString database;            // "Database=": a plain path opens the embedded engine, "host:path" the server
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;                // "RoleName=" (the value "RoleName" means no role)
    int dialect = 3;
    QString charset = QStringLiteral("ISO8859_1");
    Isolation isolation = Isolation::ReadCommitted;
    bool waitOnLocks = true;
    int lockTimeout = 10;        // "LockTimeout=": seconds a wait on a locked row may last (0: no limit)
    bool commitRetain = false;
    QHash<QString, QString> lines; // every line as read (keys as written), unknown ones included

    // Lines without "=" and unknown names are kept in `lines` and otherwise ignored.
    static ConnectParams fromLines(const QStringList &lines);
    static ConnectParams fromFile(const QString &path); // throws Error when the file cannot be read
};

class Database;

// An explicit transaction. Rolled back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database &db);                 // the attachment's default settings
    Transaction(Database &db, Isolation iso, bool wait, bool readOnly = false);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const;
    Database &database() const { return *m_db; }
    void *handle() const;  // implementation detail: points to the client library's isc_tr_handle

private:
    Database *m_db;
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Database;
};

// A column of a prepared statement or of a channel.
struct FieldInfo {
    QString name;        // alias, upper case as the server reports it
    QString relation;    // table the column comes from (empty for expressions)
    QString origin;      // column name in that table
    int sqlType = 0;     // SQL_* of ibase.h without the null bit
    int subType = 0;
    int scale = 0;
    int length = 0;      // characters for text columns, bytes otherwise
    bool nullable = true;
    QMetaType::Type variantType = QMetaType::UnknownType;
};

// A prepared statement. Named parameters (":P1", ":pDataIni") are rewritten into positional ones;
// the same name may appear several times and binds to every place.
class Statement {
public:
    // Without a transaction the statement runs in its own one, committed after execute()
    // (or after the last row was fetched / the statement is closed, for selects).
    Statement(Database &db, const QString &sqlText, Transaction *tr = nullptr);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    QStringList parameterNames() const;               // upper case, each once, in order of first use
    void bind(const QString &name, const QVariant &value); // case-insensitive; unknown name throws Error
    void bind(int position, const QVariant &value);   // 0-based positional parameter ("?")
    void clearBindings();

    void execute();                      // runs the statement; a select is opened for fetch()
    // Runs a statement known to return at most one row (a select by key, an aggregate without
    // GROUP BY, a RETURNING) and takes its row in the same call to the server: true when there
    // is a row, which value() then reads (fetch() returns false after it). A select that finds
    // a second row fails with the server's "multiple rows in singleton select".
    bool executeOne();
    bool fetch();                        // next row; false at the end
    int columnCount() const;
    const FieldInfo &column(int i) const;
    int columnIndex(const QString &name) const; // -1 when absent; case-insensitive
    QVariant value(int i) const;
    QVariant value(const QString &name) const;   // throws Error on an unknown name
    void readRow(std::vector<QVariant> &row) const; // every column of the current row
    int rowsAffected() const;            // for INSERT/UPDATE/DELETE
    bool isSelect() const;               // returns rows (select, selectable procedure, RETURNING)
    void close();                        // closes an open cursor

    // Runs the prepared statement in another transaction from now on (null: its own, committed
    // after each run). An open cursor is closed first.
    void setTransaction(Transaction *tr);
    Transaction *transaction() const;
    QString sqlText() const;             // as given, before the parameters were rewritten

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Database;
    friend class Channel;
};

// One attachment.
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void open(const ConnectParams &params);   // throws Error
    void close();
    bool isOpen() const;
    const ConnectParams &params() const;

    // Creates a new database file with the given parameters (dialect, charset, user) and leaves it open.
    void create(const ConnectParams &params, int pageSize = 8192);

    // Runs one statement in its own transaction (committed), returns rows affected.
    int execute(const QString &sqlText, const QVariantMap &params = {});
    // Runs a select in its own transaction and returns the first column of the first row.
    QVariant scalar(const QString &sqlText, const QVariantMap &params = {});

    // Primary-key columns of a table, upper case, in key order (empty when the table has none).
    QStringList primaryKey(const QString &table);

    // What a statement that drops or changes a table needs first: the prepared statements no one
    // holds are released, the shared read transaction ends when no cursor is open in it, and the
    // tables' cached descriptions are forgotten.
    void releaseForDdl();

    void *handle() const;  // implementation detail: points to the client library's isc_db_handle

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Transaction;
    friend class Statement;
    friend class Channel;
};

// Text conversion between QString and ISO8859_1: throws Error naming the character
// when the text holds one that ISO8859_1 cannot represent.
QByteArray toLatin1Checked(const QString &text);

} // namespace sql

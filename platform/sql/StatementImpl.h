#pragma once
// The prepared statement behind sql::Statement, shared by the units that prepare and run it,
// bind its parameters and read its rows, and by the attachment that owns it; not for callers.
#include "platform/sql/SqlInternal.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace sql {

namespace detail {

// An input parameter as the server described it, and the buffer its value is sent from.
struct InParam {
    short type = 0;      // described SQL_* without the null bit
    short scale = 0;
    short subType = 0;
    short len = 0;
    std::vector<char> buf;
};

} // namespace detail

struct Statement::Impl {
    Database *db = nullptr;
    Database::Impl *dbi = nullptr;
    int epoch = 0;
    QString sqlText;
    detail::ParsedSql parsed;
    isc_stmt_handle stmt = 0;
    Transaction *shared = nullptr;
    std::unique_ptr<Transaction> own;
    Transaction *reading = nullptr; // the attachment's read transaction, while a run uses it
    bool needsWrite = false;     // a select that turned out to write (a procedure, say)
    bool delivered = false;      // a row of the current run was handed out
    XSQLDA *in = nullptr;
    XSQLDA *out = nullptr;
    std::vector<detail::InParam> inp;
    std::vector<QVariant> values;
    std::vector<short> inInd;
    std::vector<char> outBuf;
    std::vector<short> outInd;
    std::vector<FieldInfo> cols;
    QHash<QString, int> colIndex;
    int stmtType = 0;
    bool cursorOpen = false;
    bool singleton = false;      // EXECUTE PROCEDURE / RETURNING: one row from execute
    bool singletonPending = false;
    bool oneRow = false;         // the current run took its row with the execute (executeOne)
    bool hasRow = false;
    std::vector<QVariant> cache; // the row's values when read before the transaction ended
    bool cached = false;
    int rows = -1;

    ~Impl()
    {
        std::free(in);
        std::free(out);
    }

    bool alive() const { return dbi && dbi->handle && dbi->epoch == epoch; }
    void requireAlive() const
    {
        if (!alive())
            throw Error(QStringLiteral("The database connection is closed"));
    }
    isc_tr_handle *trHandle() const
    {
        Transaction *t = shared ? shared : reading ? reading : own.get();
        return t ? static_cast<isc_tr_handle *>(t->handle()) : nullptr;
    }
    // Without a transaction of the caller's, a plain select (and the prepare itself) runs in the
    // attachment's read-only read transaction; everything else in one of its own.
    bool readsOnly() const
    {
        return !needsWrite && (stmtType == 0 || stmtType == isc_info_sql_stmt_select);
    }
    void ensureTransaction()
    {
        if (shared) {
            if (!shared->isActive())
                throw Error(QStringLiteral("The transaction is not active"));
            return;
        }
        if (readsOnly()) {
            reading = dbi->readTransaction(*db);
            return;
        }
        reading = nullptr;
        if (!own || !own->isActive())
            own = std::make_unique<Transaction>(*db);
    }
    // A select refused by the read-only transaction runs again in a read-write one, as long as
    // none of its rows was handed out yet; the statement remembers it for its later runs.
    bool retryWriting(const Error &e)
    {
        if (!reading || needsWrite || delivered || !e.gdsCodes().contains(isc_read_only_trans))
            return false;
        closeCursor();
        needsWrite = true;
        reading = nullptr;
        return true;
    }
    void finishOwn(bool ok)
    {
        if (shared || reading || !own)
            return;
        if (ok) {
            if (own->isActive())
                own->commit();
        } else {
            own->rollback();
        }
    }
    void closeCursor()
    {
        if (cursorOpen && alive()) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &stmt, DSQL_close);
        }
        cursorOpen = false;
        singletonPending = false;
        oneRow = false;
        hasRow = false;
        cached = false;
    }

    void prepare();
    void run(bool one);
    void execute(bool one);
    void describeOutput();
    void bindAll();
    void bindOne(int i);
    class Binder;    // one parameter being bound (StatementBind.cpp)
    QVariant read(int i) const;
    QByteArray readBlob(ISC_QUAD id) const;
    ISC_QUAD writeBlob(const QByteArray &bytes, bool text);
    void readRow(std::vector<QVariant> &row) const;
    int queryRowsAffected();
};

} // namespace sql

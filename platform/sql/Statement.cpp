/*
 * Runs one SQL text through Firebird's DSQL calls, from preparation to the last row read. The
 * constructor takes over an idle prepared statement of the same text or prepares a new one; bound
 * values wait in memory until execution, when run() converts and sends them. Rows then come either
 * from an open cursor, one per fetch(), or as a single row that execution itself already brought
 * back. Work runs in the caller's transaction if one was given, otherwise in one obtained through
 * ensureTransaction() and ended by finishOwn(), so a row that must outlive that end is first
 * copied to the cache. The destructor hands a reusable statement back to the connection's idle
 * list.
 */
#include "platform/sql/StatementImpl.h"

#include <algorithm>

namespace sql {

using namespace detail;

// Needs a transaction already in place, because the server prepares inside one; the constructor
// calls ensureTransaction() first. Leaves the input and output descriptors, the statement type and
// the row buffer ready for run().
void Statement::Impl::prepare()
{
    parsed = parseNamedParameters(sqlText);
    QByteArray bytes = encodeText(parsed.text, dbi->utf8);
    ISC_STATUS_ARRAY st;
    isc_dsql_allocate_statement(st, &dbi->handle, &stmt);
    check(st);
    out = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(20)));
    out->version = SQLDA_VERSION1;
    // Room for 20 columns is a first guess that spares most statements a second call. With 35
    // columns the server sets sqld to 35 while sqln stays 20, and the block below describes again
    // with enough room.
    out->sqln = 20;
    isc_dsql_prepare(st, trHandle(), &stmt, 0, bytes.constData(), ushort(dbi->params.dialect), out);
    if (st[0] == 1 && st[1]) {
        // The drop writes to its own status vector so that st still holds the prepare error when
        // it is thrown.
        ISC_STATUS_ARRAY st2;
        isc_dsql_free_statement(st2, &stmt, DSQL_drop);
        stmt = 0;
        throwStatus(st);
    }
    if (out->sqld > out->sqln) {
        int n = out->sqld;
        std::free(out);
        out = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
        out->version = SQLDA_VERSION1;
        out->sqln = short(n);
        isc_dsql_describe(st, &stmt, ushort(dbi->params.dialect), out);
        check(st);
    }
    // input parameters
    const int nIn = int(parsed.markers.size());
    in = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(std::max(1, nIn))));
    in->version = SQLDA_VERSION1;
    in->sqln = short(std::max(1, nIn));
    isc_dsql_describe_bind(st, &stmt, ushort(dbi->params.dialect), in);
    check(st);
    if (in->sqld > in->sqln || in->sqld != nIn) {
        // the server counts parameters differently from the text (a "?" we did not see)
        int n = in->sqld;
        std::free(in);
        in = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(std::max(1, n))));
        in->version = SQLDA_VERSION1;
        in->sqln = short(std::max(1, n));
        isc_dsql_describe_bind(st, &stmt, ushort(dbi->params.dialect), in);
        check(st);
        // Markers and values must have the same length, since bind() by name uses a marker's index
        // in values. Added entries have empty names and are meant to be reached by position.
        parsed.markers.resize(size_t(n));
    }
    const int n = in->sqld;
    inp.resize(size_t(n));
    values.assign(size_t(n), QVariant());
    inInd.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = in->sqlvar[i];
        // The description is saved because binding overwrites the descriptor with the type and
        // length of the value sent; each execution starts again from this copy. The low bit of
        // sqltype is only the nullable flag, so it is masked off.
        inp[i].type = short(v.sqltype & ~1);
        inp[i].scale = v.sqlscale;
        inp[i].subType = v.sqlsubtype;
        inp[i].len = v.sqllen;
    }
    // statement type
    char item = isc_info_sql_stmt_type;
    char buf[16];
    isc_dsql_sql_info(st, &stmt, 1, &item, sizeof buf, buf);
    check(st);
    // The reply is the item code, a two-byte length and then the value, which is why the number is
    // read from offset 3.
    if (buf[0] == isc_info_sql_stmt_type) {
        int len = int(isc_vax_integer(buf + 1, 2));
        stmtType = int(isc_vax_integer(buf + 3, short(len)));
    }
    // A procedure call with output columns returns its one row from the execute call itself and
    // opens no cursor.
    singleton = stmtType == isc_info_sql_stmt_exec_procedure && out->sqld > 0;
    describeOutput();
}

// Works in two passes: the first describes the columns and adds up their offsets, the second
// points the descriptor into the buffer. The pointers can be set only once outBuf has its final
// size, as resizing could move it.
void Statement::Impl::describeOutput()
{
    const int n = out->sqld;
    const int bpc = dbi->utf8 ? 4 : 1;
    cols.assign(size_t(n), FieldInfo());
    colIndex.clear();
    std::vector<size_t> offs(static_cast<size_t>(n));
    size_t total = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        FieldInfo &f = cols[i];
        f.name = decodeText(v.aliasname, v.aliasname_length, dbi->utf8);
        f.relation = decodeText(v.relname, v.relname_length, dbi->utf8);
        f.origin = decodeText(v.sqlname, v.sqlname_length, dbi->utf8);
        f.sqlType = v.sqltype & ~1;
        f.subType = v.sqlsubtype;
        f.scale = v.sqlscale;
        f.nullable = (v.sqltype & 1) != 0;
        f.length = v.sqllen;
        switch (f.sqlType) {
        case SQL_TEXT:
        case SQL_VARYING:
            f.variantType = QMetaType::QString;
            // The server gives lengths in bytes, and UTF8 reserves four per character: VARCHAR(10)
            // arrives as 40 and is reported as 10.
            f.length = v.sqllen / bpc;
            break;
        case SQL_SHORT:
        case SQL_LONG:
            // A negative scale means decimals, shown as Double. A scale of zero with a subtype is
            // a NUMERIC or DECIMAL without decimals, reported as LongLong rather than Int.
            f.variantType = f.scale < 0 ? QMetaType::Double
                          : f.subType != 0 ? QMetaType::LongLong : QMetaType::Int;
            break;
        case SQL_INT64:
            f.variantType = f.scale < 0 ? QMetaType::Double : QMetaType::LongLong;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            f.variantType = QMetaType::Double;
            break;
        case SQL_TYPE_DATE:
            f.variantType = QMetaType::QDate;
            break;
        case SQL_TYPE_TIME:
            f.variantType = QMetaType::QTime;
            break;
        case SQL_TIMESTAMP:
            f.variantType = QMetaType::QDateTime;
            break;
        case SQL_BLOB:
            f.variantType = f.subType == 1 ? QMetaType::QString : QMetaType::QByteArray;
            break;
        case SQL_BOOLEAN:
            f.variantType = QMetaType::Bool;
            break;
        default:
            f.variantType = QMetaType::UnknownType;
            break;
        }
        // When two columns share a name, the first keeps it; the later one can be reached only by
        // index.
        if (!colIndex.contains(f.name.toUpper()))
            colIndex.insert(f.name.toUpper(), i);
        // A VARYING value is preceded by its two-byte length. Sizes are rounded up to 8 so that
        // each column starts aligned: a VARCHAR of 10 bytes needs 12 and takes 16.
        size_t size = size_t(v.sqllen) + (f.sqlType == SQL_VARYING ? 2 : 0);
        offs[i] = total;
        total += (size + 7) & ~size_t(7);
    }
    outBuf.assign(std::max<size_t>(total, 8), 0);
    outInd.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        // Every column is marked nullable so that the server has an indicator to fill; the
        // declared nullability was already saved in the field's description.
        v.sqltype |= 1;
        v.sqldata = outBuf.data() + offs[i];
        v.sqlind = &outInd[i];
    }
}

// Adds up the inserted, updated and deleted counts and skips the selected one, so 2 updates and 1
// delete give 3. A failed request counts as 0 and does not throw.
int Statement::Impl::queryRowsAffected()
{
    char item = isc_info_sql_records;
    char buf[64];
    ISC_STATUS_ARRAY st;
    isc_dsql_sql_info(st, &stmt, 1, &item, sizeof buf, buf);
    if ((st[0] == 1 && st[1]) || buf[0] != isc_info_sql_records)
        return 0;
    int total = 0;
    // Skips the item code and its two-byte length; what follows is a series of code, two-byte
    // length and value, closed by isc_info_end.
    const char *p = buf + 3;
    const char *end = buf + sizeof buf;
    while (p < end && *p != isc_info_end) {
        char code = *p++;
        int len = int(isc_vax_integer(p, 2));
        p += 2;
        int value = int(isc_vax_integer(p, short(len)));
        p += len;
        if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
            code == isc_info_req_delete_count)
            total += value;
    }
    return total;
}

// Throws if the connection is closed, the given transaction is inactive or the text cannot be
// prepared. The statement joins the connection's list only at the end, so a failed construction
// leaves no pointer behind there.
Statement::Statement(Database &db, const QString &sqlText, Transaction *tr)
    : d(std::make_unique<Impl>())
{
    if (!db.isOpen())
        throw Error(QStringLiteral("The database connection is not open"));
    if (tr && !tr->isActive())
        throw Error(QStringLiteral("The transaction is not active"));
    Database::Impl *dbi = db.d.get();
    if (void *idle = dbi->takeIdle(sqlText)) {
        // prepared before by a statement of the same text
        d.reset(static_cast<Impl *>(idle));
        // The idle statement was put away without a transaction, so only the caller's is set here;
        // run() obtains one if there is none.
        d->shared = tr;
    } else {
        d->db = &db;
        d->dbi = dbi;
        d->epoch = dbi->epoch;
        d->sqlText = sqlText;
        d->shared = tr;
        d->ensureTransaction();
        try {
            d->prepare();
        } catch (...) {
            if (!d->shared && d->own)
                d->own.reset();
            throw;
        }
    }
    d->dbi->statements.push_back(d.get());
}

// The cursor is closed before the transaction it reads in is ended. The statement is then either
// kept prepared or dropped on the server.
Statement::~Statement()
{
    if (!d->alive())
        return; // the attachment is gone, and its handles with it
    d->closeCursor();
    auto &v = d->dbi->statements;
    v.erase(std::remove(v.begin(), v.end(), static_cast<void *>(d.get())), v.end());
    // an autocommit select left unread: its transaction only read
    bool finished = true;
    try {
        d->finishOwn(true);
    } catch (const Error &) {
        finished = false; // the transaction's destructor rolls it back
    }
    // DDL is not kept, nor is a statement whose own transaction is still active, since that
    // transaction must end with this object.
    if (finished && d->stmt && d->stmtType != isc_info_sql_stmt_ddl && !(d->own && d->own->isActive())) {
        // kept prepared for the next statement of the same text
        d->shared = nullptr;
        d->reading = nullptr;
        d->own.reset();
        // Back to NULL, so the next user of the text does not inherit these values.
        std::fill(d->values.begin(), d->values.end(), QVariant());
        d->cache.clear();
        d->rows = -1;
        d->delivered = false;
        // Ownership passes to the idle list: release() keeps the unique_ptr from deleting what the
        // list now holds.
        d->dbi->releaseIdle(d.release());
        return;
    }
    ISC_STATUS_ARRAY st;
    if (d->stmt)
        isc_dsql_free_statement(st, &d->stmt, DSQL_drop);
}

QStringList Statement::parameterNames() const
{
    return d->parsed.names;
}

// The leading colon is optional and case is ignored. A name used several times in the text has one
// marker per use, and all of them receive the value.
void Statement::bind(const QString &name, const QVariant &value)
{
    const QString up = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    bool found = false;
    for (size_t i = 0; i < d->parsed.markers.size(); ++i) {
        if (d->parsed.markers[i] == up) {
            d->values[i] = value;
            found = true;
        }
    }
    if (!found)
        throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

// Positions start at 0, but the message counts from 1.
void Statement::bind(int position, const QVariant &value)
{
    if (position < 0 || position >= int(d->values.size()))
        throw Error(QStringLiteral("Parameter %1 not found").arg(position + 1));
    d->values[position] = value;
}

void Statement::clearBindings()
{
    std::fill(d->values.begin(), d->values.end(), QVariant());
}

void Statement::execute()
{
    d->execute(false);
}

// Also returns false for a select that found no row, because fetch() then has none pending.
bool Statement::executeOne()
{
    d->execute(true);
    if (d->singleton || d->oneRow)
        return fetch();
    return false; // not a statement that returns rows
}

void Statement::Impl::execute(bool one)
{
    Statement::Impl *const d = this;
    d->requireAlive();
    // a prepared statement may hold the table the DDL changes
    if (d->stmtType == isc_info_sql_stmt_ddl) {
        d->dbi->clearIdle();
        // The reader is shared by the selects without a transaction of their own, so it is left
        // alone while one of them still uses it.
        if (!d->dbi->readerInUse())
            d->dbi->endReader();
    }
    // Each pass is a complete run, binding included; the loop ends on success or when
    // retryWriting() declines the error.
    for (;;) {
        try {
            d->run(one);
            return;
        } catch (const Error &e) {
            if (!d->retryWriting(e))
                throw;
        }
    }
}

// Clears what the previous execution left, then takes one of three paths: a select wanted as a
// single row, a procedure that returns its row directly, or a plain execute that may open a
// cursor.
void Statement::Impl::run(bool one)
{
    Statement::Impl *const d = this;
    d->closeCursor();
    // -1 means the count has not been asked for yet, which rowsAffected() relies on.
    d->rows = -1;
    d->delivered = false;
    d->ensureTransaction();
    ISC_STATUS_ARRAY st;
    try {
        // Comes after ensureTransaction() because binding may create blobs in that transaction,
        // and inside the try so that a value that cannot be converted still ends it.
        d->bindAll();
        const XSQLDA *inda = d->in->sqld > 0 ? d->in : nullptr;
        const ushort dialect = ushort(d->dbi->params.dialect);
        const bool select = d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd;
        if (one && select) {
            // the server runs the select, takes its row and checks there is no second one
            const ISC_STATUS r = isc_dsql_execute2(st, d->trHandle(), &d->stmt, dialect, inda, d->out);
            // no row: the server reports the end of the stream
            const bool semLinha = r == 100 || (st[0] == 1 && st[1] == isc_stream_eof);
            if (!semLinha)
                check(st);
            d->oneRow = true;
            d->singletonPending = !semLinha;
            d->delivered = d->singletonPending;
            // With an own transaction the row is copied now, before finishOwn() below ends it. In
            // the caller's transaction or the shared reader it can be read later.
            if (d->singletonPending && !d->shared && !d->reading) {
                d->readRow(d->cache);
                d->cached = true;
            }
            d->finishOwn(true);
        } else if (d->singleton) {
            isc_dsql_execute2(st, d->trHandle(), &d->stmt, dialect, inda, d->out);
            check(st);
            if (!d->shared)
                d->rows = d->queryRowsAffected(); // asked later, in the caller's transaction
            d->singletonPending = true;
            if (!d->shared) {
                // the row must be read before the own transaction ends
                d->readRow(d->cache);
                d->cached = true;
                d->finishOwn(true);
            }
        } else {
            isc_dsql_execute(st, d->trHandle(), &d->stmt, dialect, inda);
            check(st);
            if (d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd) {
                // The transaction stays open with the cursor; fetch() ends it after the last row,
                // or close() before that.
                d->cursorOpen = true;
            } else {
                if (!d->shared)
                    d->rows = d->queryRowsAffected();
                // The cached table descriptions may no longer match the database after DDL.
                if (d->stmtType == isc_info_sql_stmt_ddl)
                    d->dbi->tables.clear();
                d->finishOwn(true);
            }
        }
    } catch (...) {
        d->finishOwn(false);
        throw;
    }
}

// A row that came with the execution is delivered once, and the next call returns false. With a
// cursor, the server answers 0 for a row and 100 for the end, which closes the cursor and finishes
// the own transaction; other results are errors.
bool Statement::fetch()
{
    d->requireAlive();
    if (d->singleton || d->oneRow) {
        bool had = d->singletonPending;
        d->singletonPending = false;
        d->hasRow = had;
        if (!had)
            d->cached = false;
        return had;
    }
    if (!d->cursorOpen)
        return false;
    ISC_STATUS_ARRAY st;
    ISC_STATUS r = isc_dsql_fetch(st, &d->stmt, ushort(d->dbi->params.dialect), d->out);
    if (r == 0) {
        d->hasRow = true;
        d->delivered = true;
        return true;
    }
    d->hasRow = false;
    if (r == 100) {
        d->closeCursor();
        d->finishOwn(true);
        return false;
    }
    // Thrown and caught at once to turn the status vector into an Error that retryWriting() can
    // examine. If it accepts, the statement is executed again from the start and its first row
    // fetched.
    try {
        throwStatus(st);
    } catch (const Error &e) {
        if (d->retryWriting(e)) {
            execute();
            return fetch();
        }
        d->closeCursor();
        d->finishOwn(false);
        throw;
    } catch (...) {
        d->closeCursor();
        d->finishOwn(false);
        throw;
    }
}

int Statement::columnCount() const
{
    return int(d->cols.size());
}

// An index out of range raises the standard library's out_of_range, not an Error.
const FieldInfo &Statement::column(int i) const
{
    return d->cols.at(size_t(i));
}

int Statement::columnIndex(const QString &name) const
{
    return d->colIndex.value(name.toUpper(), -1);
}

// Needs a current or cached row and a live attachment, even when the value comes from the cache.
QVariant Statement::value(int i) const
{
    if (i < 0 || i >= columnCount())
        throw Error(QStringLiteral("Column %1 not found").arg(i));
    if (!d->hasRow && !d->cached)
        throw Error(QStringLiteral("No current row"));
    d->requireAlive();
    return d->read(i);
}

void Statement::readRow(std::vector<QVariant> &row) const
{
    if (!d->hasRow && !d->cached)
        throw Error(QStringLiteral("No current row"));
    d->requireAlive();
    d->readRow(row);
}

QVariant Statement::value(const QString &name) const
{
    int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return value(i);
}

// In the caller's transaction the count is asked for on first use and then remembered. The second
// branch is for procedures that return a row, which isSelect() counts as selects. Where nothing
// was asked, the answer is 0.
int Statement::rowsAffected() const
{
    if (d->rows < 0 && d->shared && d->alive() && !isSelect() && d->stmtType != 0)
        d->rows = d->queryRowsAffected();
    else if (d->rows < 0 && d->singleton && d->shared && d->alive())
        d->rows = d->queryRowsAffected();
    return d->rows < 0 ? 0 : d->rows;
}

bool Statement::isSelect() const
{
    return d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd ||
           d->singleton;
}

void Statement::close()
{
    if (!d->alive())
        return;
    // Noted before closing, because the own transaction is finished here only if a cursor was
    // being read.
    bool wasOpen = d->cursorOpen;
    d->closeCursor();
    if (wasOpen)
        d->finishOwn(true);
}

// Closes any cursor and commits an active own transaction before switching. If that commit throws,
// the previous setting stays in place. A null pointer returns the statement to transactions of its
// own.
void Statement::setTransaction(Transaction *tr)
{
    if (tr == d->shared)
        return;
    close();
    if (!d->shared && d->own && d->own->isActive() && d->alive())
        d->own->commit();
    d->own.reset();
    d->shared = tr;
}

// Null when the statement works without a transaction from the caller.
Transaction *Statement::transaction() const
{
    return d->shared;
}

QString Statement::sqlText() const
{
    return d->sqlText;
}

} // namespace sql

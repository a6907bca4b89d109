/*
 * Wraps the Firebird client calls for attachments and transactions, and turns failed status
 * vectors into Error objects that can be asked what kind of failure they are. A Database keeps
 * lists of its statements and transactions, so that close can end them before it detaches and
 * leave the objects behind as inactive ones. It also holds things that outlast a single call: idle
 * prepared statements kept for reuse, a shared read-only transaction and cached table
 * descriptions. These can block or contradict a change to a table, so releaseForDdl has to run
 * before one.
 */
#include "platform/sql/Sql.h"

#include "platform/sql/StatementImpl.h"

#include <QStringDecoder>

#include <algorithm>

namespace sql {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Error

Error::Error(const QString &text, int sqlCode, long gdsCode, QList<long> gdsCodes)
    : std::runtime_error(text.toStdString()), m_text(text), m_sqlCode(sqlCode), m_gdsCode(gdsCode),
      m_gdsCodes(std::move(gdsCodes))
{
    // The predicates below look only at the list, so a code given alone is copied into it. That is
    // how the isc_io_error from Database::open with an empty path is seen by isConnectionFailure.
    if (m_gdsCodes.isEmpty() && m_gdsCode != 0)
        m_gdsCodes.append(m_gdsCode);
}

static bool hasAny(const QList<long> &codes, std::initializer_list<long> wanted)
{
    for (long c : codes)
        for (long w : wanted)
            if (c == w)
                return true;
    return false;
}

bool Error::isUniqueViolation() const
{
    return hasAny(m_gdsCodes, {isc_unique_key_violation, isc_no_dup});
}

bool Error::isForeignKey() const
{
    return hasAny(m_gdsCodes, {isc_foreign_key});
}

bool Error::isUpdateConflict() const
{
    // isc_no_cur_rec: under heavy contention on one row the read-committed engine may lose the
    // version a searched UPDATE had found while it waited for the other writer; the row changed
    // under the statement, as in a plain conflict, and a new attempt reads it again.
    return hasAny(m_gdsCodes, {isc_update_conflict, isc_deadlock, isc_lock_conflict, isc_no_cur_rec});
}

bool Error::isLockTimeout() const
{
    return hasAny(m_gdsCodes, {isc_lock_timeout});
}

bool Error::isNotNull() const
{
    return hasAny(m_gdsCodes, {isc_not_valid, isc_not_valid_for, isc_not_valid_for_var});
}

bool Error::isConnectionFailure() const
{
    return hasAny(m_gdsCodes, {isc_io_error, isc_network_error, isc_net_connect_err, isc_net_read_err,
                               isc_net_write_err, isc_login, isc_unavailable, isc_bad_db_format,
                               isc_conn_lost, isc_shutdown, isc_lost_db_connection, isc_att_shutdown,
                               isc_bad_db_handle, isc_wrong_ods, isc_psw_attach});
}

Error Error::rowPassedOver(const QString &text)
{
    return Error(text, -508, isc_no_cur_rec);
}

namespace detail {

// Status texts carry names and values as the server wrote them: UTF-8 when that reads cleanly,
// otherwise single-byte text.
static QString decodeServerText(const char *s)
{
    QByteArray bytes(s);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Conversion to QString is what runs the decoder, so hasError means something only after this
    // line.
    QString text = dec.decode(bytes);
    if (dec.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

// Throws whatever the status holds, so callers must test it first. The first gds code becomes the
// main one, and all those collected go into the list the predicates search.
void throwStatus(const ISC_STATUS *status)
{
    QList<long> codes;
    // The vector is a run of tagged arguments: a counted string takes three slots (tag, length,
    // pointer), the others two (tag, value). A wrong step would read a value as a tag. The walk
    // stops at the first warning, so warning codes are not collected.
    for (int i = 0; status[i] != isc_arg_end;) {
        ISC_STATUS arg = status[i];
        if (arg == isc_arg_warning)
            break;
        if (arg == isc_arg_gds) {
            codes.append(long(status[i + 1]));
            i += 2;
        } else if (arg == isc_arg_cstring) {
            i += 3;
        } else {
            i += 2;
        }
    }
    int sqlCode = int(isc_sqlcode(status));
    QStringList lines;
    const ISC_STATUS *p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        lines.append(decodeServerText(buf).trimmed());
    long first = codes.isEmpty() ? 0 : codes.first();
    throw Error(lines.join(QLatin1Char('\n')), sqlCode, first, codes);
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Transaction

struct Transaction::Impl {
    isc_tr_handle handle = 0;
    // Null once the database was closed under this object; the destructor then has no list to
    // leave.
    Database::Impl *dbi = nullptr;
};

Transaction::Transaction(Database &db)
    : Transaction(db, db.params().isolation, db.params().waitOnLocks, false)
{
}

Transaction::Transaction(Database &db, Isolation iso, bool wait, bool readOnly)
    : m_db(&db), d(std::make_unique<Impl>())
{
    if (!db.isOpen())
        throw Error(QStringLiteral("The database connection is not open"));
    std::string tpb;
    tpb += char(isc_tpb_version3);
    tpb += char(readOnly ? isc_tpb_read : isc_tpb_write);
    switch (iso) {
    case Isolation::ReadCommitted:
        tpb += char(isc_tpb_read_committed);
        tpb += char(isc_tpb_rec_version);
        break;
    case Isolation::Snapshot:
        tpb += char(isc_tpb_concurrency);
        break;
    case Isolation::SnapshotTableStability:
        tpb += char(isc_tpb_consistency);
        break;
    }
    tpb += char(wait ? isc_tpb_wait : isc_tpb_nowait);
    if (wait && db.params().lockTimeout > 0) {
        // A wait on a locked row gives up after this many seconds with a lock conflict.
        const quint32 t = quint32(db.params().lockTimeout);
        tpb += char(isc_tpb_lock_timeout);
        // The length byte, then the value low byte first: the default of 10 seconds gives 04 0A 00
        // 00 00.
        tpb += char(4);
        for (int i = 0; i < 4; ++i)
            tpb += char((t >> (8 * i)) & 0xff);
    }
    ISC_STATUS_ARRAY st;
    isc_start_transaction(st, &d->handle, 1, &db.d->handle, int(tpb.size()), tpb.data());
    check(st);
    // Registered only after a successful start. If check throws, the destructor does not run, and
    // an entry made earlier would point to a dead object.
    d->dbi = db.d.get();
    d->dbi->transactions.push_back(this);
}

Transaction::~Transaction()
{
    if (d->handle) {
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &d->handle);
        d->handle = 0;
    }
    if (d->dbi) {
        auto &v = d->dbi->transactions;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

void Transaction::commit()
{
    if (!d->handle)
        throw Error(QStringLiteral("The transaction is not active"));
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &d->handle);
    // A failed commit throws before the handle is cleared, so the object still counts as active
    // and its destructor tries a rollback. In rollback the handle is cleared before the check
    // instead.
    check(st);
    d->handle = 0;
}

void Transaction::rollback()
{
    if (!d->handle)
        return;
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &d->handle);
    d->handle = 0;
    check(st);
}

bool Transaction::isActive() const
{
    return d->handle != 0;
}

// A pointer to the client library's isc_tr_handle.
void *Transaction::handle() const
{
    return &d->handle;
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    close();
}

// Builds the parameter block for open and create: a version byte, then entries of code, length and
// value. Empty text settings are left out rather than sent with length 0.
static std::string buildDpb(const ConnectParams &p, bool creating, int pageSize)
{
    std::string dpb;
    dpb += char(isc_dpb_version1);
    auto add = [&](char code, const QByteArray &value) {
        // The length has to fit in one byte, so longer values are cut at 255 bytes, counted in
        // UTF-8 and not in characters.
        QByteArray v = value.left(255);
        dpb += code;
        dpb += char(uchar(v.size()));
        dpb.append(v.constData(), size_t(v.size()));
    };
    auto addInt = [&](char code, int value) {
        dpb += code;
        dpb += char(4);
        for (int k = 0; k < 4; ++k)
            dpb += char((value >> (8 * k)) & 0xFF);
    };
    // A flag without a value, hence length 0. It tells the library that the path is UTF-8, which
    // is how open and create pass it.
    dpb += char(isc_dpb_utf8_filename);
    dpb += char(0);
    if (!p.user.isEmpty())
        add(isc_dpb_user_name, p.user.toUtf8());
    if (!p.password.isEmpty())
        add(isc_dpb_password, p.password.toUtf8());
    if (!p.role.isEmpty() && p.role.compare(u"RoleName", Qt::CaseInsensitive) != 0)
        add(isc_dpb_sql_role_name, p.role.toUtf8());
    if (!p.charset.isEmpty())
        add(isc_dpb_lc_ctype, p.charset.toUtf8());
    addInt(isc_dpb_sql_dialect, p.dialect);
    if (creating) {
        // Page size and default character set are properties of the new file, so they are sent
        // only on creation. A size of 8192 goes out as 04 00 20 00 00 after its code.
        addInt(isc_dpb_page_size, pageSize);
        if (!p.charset.isEmpty())
            add(isc_dpb_set_db_charset, p.charset.toUtf8());
    }
    return dpb;
}

static bool charsetIsUtf8(const QString &cs)
{
    const QString c = cs.toUpper();
    return c == u"UTF8" || c == u"UTF-8" || c == u"UNICODE_FSS";
}

// The old attachment ends first, even if the new one then fails. Handle and params are stored only
// after check, so a failed open leaves a closed database with its previous params.
void Database::open(const ConnectParams &params)
{
    close();
    if (params.database.trimmed().isEmpty())
        throw Error(QStringLiteral("No database given (the Database line is empty)"), 0, isc_io_error);
    std::string dpb = buildDpb(params, false, 0);
    QByteArray path = params.database.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    isc_attach_database(st, 0, path.constData(), &h, short(dpb.size()), dpb.data());
    check(st);
    d->handle = h;
    d->params = params;
    d->utf8 = charsetIsUtf8(params.charset);
    d->tables.clear();
}

void Database::create(const ConnectParams &params, int pageSize)
{
    close();
    std::string dpb = buildDpb(params, true, pageSize);
    QByteArray path = params.database.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    isc_create_database(st, 0, path.constData(), &h, short(dpb.size()), dpb.data(), 0);
    check(st);
    d->handle = h;
    d->params = params;
    d->utf8 = charsetIsUtf8(params.charset);
    d->tables.clear();
}

// Statement and Transaction objects may outlive the attachment, so their handles and back pointers
// are cleared here rather than the objects deleted. The server calls need a live attachment, so
// statements, transactions and the reader all go before the detach. The statuses are not checked,
// so one failing call does not stop the rest.
void Database::close()
{
    if (!d->handle)
        return;
    d->clearIdle();
    ISC_STATUS_ARRAY st;
    for (void *p : d->statements) {
        auto *si = static_cast<Statement::Impl *>(p);
        if (si->stmt)
            isc_dsql_free_statement(st, &si->stmt, DSQL_drop);
        si->stmt = 0;
        si->cursorOpen = false;
        si->dbi = nullptr;
    }
    d->statements.clear();
    for (Transaction *t : d->transactions) {
        auto *h = static_cast<isc_tr_handle *>(t->handle());
        if (*h)
            isc_rollback_transaction(st, h);
        *h = 0;
    }
    // the transactions outlive the attachment as inactive objects
    for (Transaction *t : d->transactions)
        t->d->dbi = nullptr;
    d->transactions.clear();
    d->reader.reset();
    isc_detach_database(st, &d->handle);
    d->handle = 0;
    ++d->epoch;
    d->tables.clear();
}

bool Database::isOpen() const
{
    return d->handle != 0;
}

const ConnectParams &Database::params() const
{
    return d->params;
}

int Database::execute(const QString &sqlText, const QVariantMap &params)
{
    Statement st(*this, sqlText);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.bind(it.key(), it.value());
    st.execute();
    int n = st.rowsAffected();
    st.close();
    return n;
}

QVariant Database::scalar(const QString &sqlText, const QVariantMap &params)
{
    Statement st(*this, sqlText);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.bind(it.key(), it.value());
    st.execute();
    QVariant v;
    if (st.columnCount() > 0 && st.fetch())
        v = st.value(0);
    st.close();
    return v;
}

// Follows the server's rule for identifiers: client becomes CLIENT, while "Client" in double
// quotes keeps its case and loses the quotes. The size test keeps a lone quote from counting as
// both ends.
static QString normalName(const QString &name)
{
    QString t = name.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

// Reads the system tables once per table name and keeps the answer, even when no such table was
// found, until tables is cleared. The reference points into that cache, so it must not be held
// across releaseForDdl, open or close.
const detail::TableInfo &Database::Impl::tableInfo(Database &db, const QString &table)
{
    const QString name = normalName(table);
    auto it = tables.find(name);
    if (it != tables.end())
        return *it;
    detail::TableInfo info;
    Transaction tr(db, Isolation::ReadCommitted, true, true);
    {
        // A column counts as having a default when the column itself, its domain or an identity
        // supplies one. The braces end each statement before the commit below.
        Statement st(db,
                     QStringLiteral("select rf.rdb$field_name, "
                                    "iif(f.rdb$computed_blr is not null, 1, 0), "
                                    "iif(rf.rdb$default_source is not null or f.rdb$default_source is not null "
                                    "or rf.rdb$identity_type is not null, 1, 0) "
                                    "from rdb$relation_fields rf join rdb$fields f "
                                    "on f.rdb$field_name = rf.rdb$field_source "
                                    "where rf.rdb$relation_name = :T"),
                     &tr);
        st.bind(QStringLiteral("T"), name);
        st.execute();
        while (st.fetch()) {
            info.exists = true;
            const QString col = st.value(0).toString();
            if (st.value(1).toInt())
                info.computed.insert(col);
            if (st.value(2).toInt())
                info.withDefault.insert(col);
        }
    }
    {
        Statement st(db,
                     QStringLiteral("select s.rdb$field_name from rdb$relation_constraints c "
                                    "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                    "where c.rdb$relation_name = :T and c.rdb$constraint_type = 'PRIMARY KEY' "
                                    "order by s.rdb$field_position"),
                     &tr);
        st.bind(QStringLiteral("T"), name);
        st.execute();
        while (st.fetch())
            info.primaryKey.append(st.value(0).toString());
    }
    tr.commit();
    return *tables.insert(name, info);
}

// A transaction keeps the tables and procedures its statements used from being dropped or
// recreated; the read transaction is therefore renewed, when no cursor is open in it, once it is
// a second old, and ended before a DDL statement of this attachment.
Transaction *Database::Impl::readTransaction(Database &db)
{
    // The age is in milliseconds and counts from the creation, not from the last use. With a
    // cursor open the active transaction is returned whatever its age, since ending it would close
    // that cursor.
    if (reader && reader->isActive() && readerAge.elapsed() > 1000 && !readerInUse())
        endReader();
    if (!reader || !reader->isActive()) {
        reader = std::make_unique<Transaction>(db, Isolation::ReadCommitted, params.waitOnLocks, true);
        readerAge.start();
    }
    return reader.get();
}

bool Database::Impl::readerInUse() const
{
    if (!reader)
        return false;
    for (void *p : statements) {
        const auto *si = static_cast<const Statement::Impl *>(p);
        if (si->reading == reader.get() && si->cursorOpen)
            return true;
    }
    return false;
}

void Database::Impl::endReader()
{
    if (!reader)
        return;
    try {
        reader->commit();
    } catch (const Error &) {
        // read only: its end changes nothing
    }
    reader.reset();
    // Statements remember the reader by its address. Without this, a later transaction created at
    // the same address could be mistaken for the old one.
    for (void *p : statements)
        static_cast<Statement::Impl *>(p)->reading = nullptr;
}

// At most this many prepared statements wait for reuse; the least recently used goes first.
static constexpr size_t kIdleStatements = 64;

// Searches from the most recently released and matches the text exactly, so a difference in spaces
// or case is a miss. The entry leaves the list, and the caller now owns it.
void *Database::Impl::takeIdle(const QString &sqlText)
{
    for (size_t i = idle.size(); i-- > 0;) {
        if (static_cast<Statement::Impl *>(idle[i])->sqlText == sqlText) {
            void *p = idle[i];
            idle.erase(idle.begin() + std::ptrdiff_t(i));
            return p;
        }
    }
    return nullptr;
}

void Database::Impl::dropIdle(void *p)
{
    auto *si = static_cast<Statement::Impl *>(p);
    // The server side is freed only while alive() holds, but the object is deleted either way.
    // Taking the pointer out of idle is the caller's part.
    if (si->stmt && si->alive()) {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &si->stmt, DSQL_drop);
    }
    delete si;
}

// Takes over ownership. New entries join at the back, so the front is the one idle longest: with
// 64 waiting, a 65th pushes out the front.
void Database::Impl::releaseIdle(void *impl)
{
    idle.push_back(impl);
    if (idle.size() > kIdleStatements) {
        dropIdle(idle.front());
        idle.erase(idle.begin());
    }
}

void Database::Impl::clearIdle()
{
    std::vector<void *> all;
    // The list is emptied before anything is deleted, so idle never holds a pointer to a deleted
    // statement.
    all.swap(idle);
    for (void *p : all)
        dropIdle(p);
}

QStringList Database::primaryKey(const QString &table)
{
    if (!isOpen())
        throw Error(QStringLiteral("The database connection is not open"));
    // Returned by value, so the result outlives a cleared cache. An unknown table gives an empty
    // list, just like a table without a key.
    return d->tableInfo(*this, table).primaryKey;
}

void Database::releaseForDdl()
{
    if (!isOpen())
        return;
    d->clearIdle();
    // An open cursor keeps the reader going, and with it its hold on the tables it used, so reads
    // should be finished before the DDL runs.
    if (!d->readerInUse())
        d->endReader();
    d->tables.clear();
}

// A pointer to the client library's isc_db_handle.
void *Database::handle() const
{
    return &d->handle;
}

} // namespace sql

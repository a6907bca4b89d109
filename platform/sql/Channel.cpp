/*
 * Holds a query's rows in memory and lets callers walk, search and change them through a channel
 * and its light Field handles. open() fetches the whole result; edit() and insert() start work on
 * a buffer, which post() moves into the row and cancel() throws away. Posted changes stay pending
 * in memory, tracked by row status, original values and a sequence number, until they are applied
 * or undone by cancelUpdates(). Navigation posts an open edit first, so a plain move can throw or
 * call the post error handler.
 */
#include "platform/sql/ChannelImpl.h"

namespace sql {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Field

QString Field::name() const
{
    return info().name;
}

// The handle stores just the channel and a column index, so the index is checked again at each
// use. A handle kept across a reopen with fewer columns throws instead of reading past the list.
const FieldInfo &Field::info() const
{
    return m_ch->fieldInfo(m_index);
}

QVariant Field::value() const
{
    info(); // range check
    return m_ch->d->currentValue(m_index);
}

// Gives the value from before the pending changes. If a column held 5, was posted as 7 and is now
// being edited to 9, the result is 5. Without a saved original the row's own value serves, since
// an edit in progress touches only the buffer. Inserted rows have no earlier value and give an
// invalid QVariant, as does having no current row.
QVariant Field::oldValue() const
{
    const auto &d = m_ch->d;
    info();
    if (d->cur < 0 || d->cur >= int(d->rows.size()))
        return QVariant();
    const Row &r = *d->rows[d->cur];
    if (d->state == ChannelState::Insert || r.st == RowStatus::Inserted)
        return QVariant();
    if (r.orig)
        return (*r.orig)[m_index];
    return r.v[m_index];
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::asString() const
{
    return textOf(value());
}

// Null and unconvertible values give 0. Text is first tried as a whole number after trimming, so "
// 42 " gives 42; other values go through numberOf() and are rounded.
int Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toInt();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        int x = v.toString().trimmed().toInt(&ok);
        if (ok)
            return x;
    }
    bool ok = false;
    double d = numberOf(v, &ok);
    return ok ? int(roundEven(d)) : 0;
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    return numberOf(v);
}

Currency Field::asCurrency() const
{
    const QVariant v = value();
    // A stored Currency is returned as it is, because a detour through double could change its
    // digits. Other types take that route, and null becomes zero.
    if (isCurrency(v))
        return qvariant_cast<Currency>(v);
    return Currency::fromDouble(asFloat());
}

// The time part of a timestamp is dropped. Text that does not parse, and other types, give an
// invalid date rather than an error.
QDate Field::asDate() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString: {
        QDate d;
        return parseDate(v.toString(), d) ? d : QDate();
    }
    default:
        return QDate();
    }
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        // A plain date becomes midnight of that day.
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        QDateTime dt;
        return parseDateTime(v.toString(), dt) ? dt : QDateTime();
    }
    default:
        return QDateTime();
    }
}

// Writes to the edit buffer only; the row keeps its posted values until post(). The conversion to
// the column's type happens before the assignment, so when it throws the buffer keeps its former
// value.
void Field::setValue(const QVariant &v)
{
    auto &d = m_ch->d;
    const FieldInfo &f = info();
    if (!d->editing())
        throw Error(QStringLiteral("Dataset not in edit or insert mode (%1)").arg(d->name));
    d->buf[m_index] = convertForField(f, v, d->utf8());
}

// ---------------------------------------------------------------------------------------------
// Channel

Channel::Channel(Database &db, const QString &name, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    // Only the address is kept, so the database must outlive the use of this channel.
    d->db = &db;
    d->name = name;
    setObjectName(name);
}

// Defined here, where Impl is a complete type, as the unique_ptr needs it to delete the object.
Channel::~Channel() = default;

QString Channel::name() const
{
    return d->name;
}

Database &Channel::database() const
{
    return *d->db;
}

// Drops the rows and an unfinished edit without posting. The command and its parameter values
// survive, which lets open() call this and then run the same query again. Signals go out only if
// the channel was open.
void Channel::close()
{
    const bool was = d->active;
    d->active = false;
    d->resetRows();
    d->fields.clear();
    d->index.clear();
    d->target = Impl::Target();
    d->stmts.clear();
    d->postAborted = false;
    if (was) {
        emit dataChanged();
        emit currentChanged(-1);
    }
}

void Channel::setCommandText(const QString &sqlText)
{
    d->command = sqlText;
    d->paramNames = parseNamedParameters(sqlText).names;
    // Values set for the former command are discarded, so parameters must be set after the command
    // text.
    d->params.clear();
}

QString Channel::commandText() const
{
    return d->command;
}

void Channel::setParam(const QString &name, const QVariant &value)
{
    // One leading colon is removed and the rest upper-cased, so ":id", "id" and "ID" name the same
    // parameter. An unknown name throws here, whereas param() returns an invalid QVariant for it.
    const QString up = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    if (!d->paramNames.contains(up))
        throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
    d->params.insert(up, value);
}

QVariant Channel::param(const QString &name) const
{
    const QString up = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    return d->params.value(up);
}

void Channel::clearParams()
{
    d->params.clear();
}

// Reopening closes first, which loses pending changes. Rows are collected in a local vector and
// handed over only after the fetch has finished, so a failure halfway leaves the channel inactive.
void Channel::open()
{
    if (d->active)
        close();
    if (d->command.trimmed().isEmpty())
        throw Error(QStringLiteral("No command text for the channel %1").arg(d->name));
    Statement st(*d->db, d->command, d->tr);
    if (!st.isSelect())
        throw Error(QStringLiteral("CommandText does not return a result set"));
    // A parameter that was never set is bound as an invalid QVariant rather than rejected here.
    for (const QString &n : st.parameterNames())
        st.bind(n, d->params.value(n));
    st.execute();
    const int n = st.columnCount();
    d->fields.clear();
    d->index.clear();
    for (int i = 0; i < n; ++i) {
        d->fields.push_back(st.column(i));
        const QString key = st.column(i).name.toUpper();
        // When two columns share a name, the first one owns it: with two columns called ID,
        // field("ID") is the earlier. The later one can still be read by position through
        // valueAt().
        if (!d->index.contains(key))
            d->index.insert(key, i);
    }
    std::vector<std::unique_ptr<Row>> rows;
    while (st.fetch()) {
        auto r = std::make_unique<Row>();
        st.readRow(r->v);
        rows.push_back(std::move(r));
    }
    st.close();
    d->active = true;
    // Must come before the new rows are moved in, since it clears the row state.
    d->resetRows();
    d->rows = std::move(rows);
    d->cur = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    // The update target and its statements depend on the column list just replaced, so they have
    // to be worked out again.
    d->target = Impl::Target();
    d->stmts.clear();
    emit dataChanged();
    emit currentChanged(d->cur);
}

// Runs the command without touching the loaded rows or the active flag; only the affected row
// count is kept, until the next call.
void Channel::execute()
{
    if (d->command.trimmed().isEmpty())
        throw Error(QStringLiteral("No command text for the channel %1").arg(d->name));
    Statement st(*d->db, d->command, d->tr);
    for (const QString &n : st.parameterNames())
        st.bind(n, d->params.value(n));
    st.execute();
    d->rowsAffected = st.rowsAffected();
    st.close();
}

int Channel::rowsAffected() const
{
    return d->rowsAffected;
}

bool Channel::isActive() const
{
    return d->active;
}

void Channel::setTransaction(Transaction *tr)
{
    // An already loaded result is not affected; the next open() or execute() passes this pointer
    // to its Statement.
    d->tr = tr;
}

Transaction *Channel::transaction() const
{
    return d->tr;
}

// The cached target and statements belong to the former table; clearing them forces them to be
// resolved again. setKeyFields() does the same for the key.
void Channel::setUpdateTable(const QString &table)
{
    d->updateTable = table;
    d->target = Impl::Target();
    d->stmts.clear();
}

void Channel::setKeyFields(const QStringList &fields)
{
    d->keyFields = fields;
    d->target = Impl::Target();
    d->stmts.clear();
}

// --- navigation ---

int Channel::recordCount() const
{
    return int(d->rows.size());
}

bool Channel::eof() const
{
    return d->eof || d->rows.empty();
}

bool Channel::bof() const
{
    return d->bof || d->rows.empty();
}

void Channel::first()
{
    d->requireActive();
    post();
    d->bof = true;
    d->eof = d->rows.empty();
    d->moveTo(d->rows.empty() ? -1 : 0);
}

void Channel::last()
{
    d->requireActive();
    post();
    d->eof = true;
    d->bof = d->rows.empty();
    // With no rows this passes -1, the same "no row" position that first() uses.
    d->moveTo(int(d->rows.size()) - 1);
}

// The end flag is raised by trying to move beyond the last row, not by reaching it. With three
// rows, the call made on index 2 stays there and sets eof, so a loop that runs until eof() handles
// the last row too.
void Channel::next()
{
    d->requireActive();
    // Posting comes before the bounds are read, because an aborted insert removes its row and
    // moves the current position.
    post();
    if (d->cur + 1 >= int(d->rows.size())) {
        d->eof = true;
        return;
    }
    d->bof = false;
    d->eof = false;
    d->moveTo(d->cur + 1);
}

void Channel::prior()
{
    d->requireActive();
    post();
    // Mirrors next(): the position stays on the first row and only the flag changes.
    if (d->cur <= 0) {
        d->bof = true;
        return;
    }
    d->bof = false;
    d->eof = false;
    d->moveTo(d->cur - 1);
}

int Channel::recNo() const
{
    return d->rows.empty() ? -1 : d->cur;
}

void Channel::setRecNo(int row)
{
    d->requireActive();
    // An out-of-range row is ignored without an error, and before the pending edit would be
    // posted.
    if (row < 0 || row >= int(d->rows.size()))
        return;
    post();
    d->bof = d->eof = false;
    d->moveTo(row);
}

// Scans from the first row whatever the current position, and stops at the first match. Without a
// match the position and flags stay as they were, though an open edit has already been posted. The
// case and partial options affect text columns only; others compare values converted to the
// column's type.
bool Channel::locate(const QString &field, const QVariant &value, bool caseInsensitive, bool partial)
{
    d->requireActive();
    const int fi = fieldIndex(field);
    if (fi < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(field));
    post();
    const FieldInfo &f = d->fields[fi];
    const bool textField = f.variantType == QMetaType::QString;
    QVariant wanted;
    QString wantedText;
    if (textField) {
        wantedText = textOf(value);
    } else {
        try {
            wanted = convertForField(f, value, true);
        } catch (const Error &) {
            // A value that cannot be converted to the column's type cannot equal anything in it,
            // so this counts as not found.
            return false;
        }
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < int(d->rows.size()); ++r) {
        const QVariant &v = d->rows[r]->v[fi];
        bool hit;
        if (textField) {
            if (v.isNull()) {
                // A null column matches only a null search value; looking for an empty string does
                // not find it.
                hit = value.isNull();
            } else {
                const QString s = v.toString();
                hit = partial ? s.startsWith(wantedText, cs) : s.compare(wantedText, cs) == 0;
            }
        } else {
            hit = sameValue(v, wanted);
        }
        if (hit) {
            d->bof = d->eof = false;
            d->moveTo(r);
            return true;
        }
    }
    return false;
}

// --- fields ---

int Channel::fieldCount() const
{
    return int(d->fields.size());
}

const FieldInfo &Channel::fieldInfo(int i) const
{
    if (i < 0 || i >= int(d->fields.size()))
        throw Error(QStringLiteral("Field %1 not found in the channel %2").arg(i).arg(d->name));
    return d->fields[i];
}

// Ignores case, because the index is keyed by upper-cased names. Returns -1 for an unknown name,
// which field(), value() and locate() turn into an error.
int Channel::fieldIndex(const QString &name) const
{
    return d->index.value(name.toUpper(), -1);
}

QStringList Channel::fieldNames() const
{
    QStringList out;
    for (const FieldInfo &f : d->fields)
        out << f.name;
    return out;
}

Field Channel::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

QVariant Channel::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return d->currentValue(i);
}

QVariant Channel::valueAt(int row, int column) const
{
    if (row < 0 || row >= int(d->rows.size()) || column < 0 || column >= int(d->fields.size()))
        return QVariant();
    // The row being edited shows its unposted values, so a view reading by position sees what was
    // just entered.
    if (row == d->cur && d->editing())
        return d->buf[column];
    return d->rows[row]->v[column];
}

// --- changes ---

ChannelState Channel::state() const
{
    return d->state;
}

// Calling this during an edit keeps the buffer as it is. On an empty result it starts an insert,
// as there is no row to copy.
void Channel::edit()
{
    d->requireActive();
    if (d->editing())
        return;
    if (d->rows.empty()) {
        insert();
        return;
    }
    d->postAborted = false;
    // A copy, so that the row stays intact for cancel(), for oldValue() and for the comparison in
    // post().
    d->buf = d->rows[d->cur]->v;
    d->state = ChannelState::Edit;
}

void Channel::insert()
{
    d->requireActive();
    post();
    if (d->editing())
        return;
    // The new row goes after the current one: with index 2 current it is placed at 3.
    d->startInsert(d->rows.empty() ? 0 : d->cur + 1);
}

void Channel::append()
{
    d->requireActive();
    post();
    if (d->editing())
        return;
    d->startInsert(int(d->rows.size()));
}

// Does nothing outside an edit. Otherwise it checks the required fields, letting the handler
// correct, abort or refuse, and then moves the buffer into the row. This changes memory only.
void Channel::post()
{
    if (!d->editing())
        return;
    for (int attempt = 0;; ++attempt) {
        // NOT NULL fields of the table still empty (an inserted row leaves the key and the columns
        // with a default to the database)
        QStringList missing;
        if (d->active) {
            try {
                d->resolveTarget();
            } catch (const Error &) {
                // not updatable: nothing to check here, the apply reports it
            }
            for (int i : d->target.writable) {
                const FieldInfo &f = d->fields[i];
                if (f.nullable || !emptyValue(d->buf[i]))
                    continue;
                if (d->state == ChannelState::Insert && d->target.fromDefault.contains(i))
                    continue;
                missing << f.name;
            }
        }
        if (missing.isEmpty())
            break;
        const Error err(QStringLiteral("Field value required: %1").arg(missing.join(QStringLiteral(", "))),
                        -625, isc_not_valid);
        if (!d->onPost)
            throw err;
        const PostAction action = d->onPost(*this, err);
        // An abort discards the edit and returns normally. Callers that must tell this from a
        // successful post have to ask postAborted().
        if (action == PostAction::Abort) {
            cancel();
            d->postAborted = true;
            return;
        }
        // The handler is expected to have filled the fields, so the check runs again. Attempts 0
        // to 9 may retry; the eleventh failed check throws, which stops a handler that never fixes
        // the values from looping forever.
        if (action == PostAction::Retry && attempt < 10 && d->editing())
            continue;
        if (!d->editing())
            return; // the handler cancelled the edit itself
        throw err;
    }
    Row &row = *d->rows[d->cur];
    if (d->state == ChannelState::Insert) {
        row.v = std::move(d->buf);
        row.st = RowStatus::Inserted;
        row.seq = ++d->seq;
        // An inserted row counts as one change. Later edits keep its Inserted status and leave the
        // count alone.
        ++d->changes;
    } else {
        bool changed = false;
        for (size_t i = 0; i < d->buf.size() && !changed; ++i)
            changed = !sameValue(d->buf[i], row.v[i]);
        // Posting identical values leaves the status, the count and the sequence number untouched.
        if (changed) {
            // Only the first change saves the original and takes a sequence number. Later edits
            // keep that oldest original, which must be moved out before row.v is overwritten
            // below.
            if (row.st == RowStatus::Unchanged) {
                row.orig = std::make_unique<std::vector<QVariant>>(std::move(row.v));
                row.st = RowStatus::Modified;
                row.seq = ++d->seq;
                ++d->changes;
            }
            row.v = std::move(d->buf);
            if (row.st == RowStatus::Modified) {
                bool back = true;
                for (size_t i = 0; i < row.v.size() && back; ++i)
                    back = sameValue(row.v[i], (*row.orig)[i]);
                // Editing a value from 5 to 7 and later back to 5 leaves nothing to apply, so the
                // row becomes unchanged again and leaves the count.
                if (back) {
                    row.orig.reset();
                    row.st = RowStatus::Unchanged;
                    --d->changes;
                }
            }
        }
    }
    d->buf.clear();
    d->state = ChannelState::Browse;
    emit dataChanged();
}

void Channel::cancel()
{
    if (!d->editing())
        return;
    if (d->state == ChannelState::Insert) {
        // The new row already has its place in the list while it is being edited, so cancelling
        // has to remove it.
        d->rows.erase(d->rows.begin() + d->cur);
        int to = std::min(d->cur, int(d->rows.size()) - 1);
        if (d->cur > 0 && d->cur - 1 < int(d->rows.size()))
            to = d->cur - 1; // back to the row the insert started from
        d->state = ChannelState::Browse;
        d->buf.clear();
        d->eof = d->rows.empty();
        // This value is neither a row index nor the -1 of an empty list, so the old position,
        // which may now hold a different row, cannot be taken for the new one.
        d->cur = -2;
        d->moveTo(d->rows.empty() ? -1 : to);
    } else {
        // The edit lived in the buffer alone, so the row needs no restoring.
        d->state = ChannelState::Browse;
        d->buf.clear();
    }
    emit dataChanged();
}

// Deleting during an insert just cancels it; deleting during an edit throws the buffer away. The
// row itself leaves the list at once but is kept aside, so that the deletion can be applied or
// undone later.
void Channel::deleteRecord()
{
    d->requireActive();
    if (d->state == ChannelState::Insert) {
        cancel();
        return;
    }
    if (d->rows.empty())
        throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->state = ChannelState::Browse;
    d->buf.clear();
    const int at = d->cur;
    std::unique_ptr<Row> r = std::move(d->rows[at]);
    d->rows.erase(d->rows.begin() + at);
    if (r->st == RowStatus::Inserted) {
        --d->changes; // never reached the database
    } else {
        // A modified row is already in the count, so deleting it adds nothing: the count is of
        // changed rows, not of operations.
        if (r->st == RowStatus::Unchanged)
            ++d->changes;
        r->seq = ++d->seq;
        d->deleted.push_back(DeletedRow{std::move(r), at});
    }
    d->eof = d->rows.empty();
    d->cur = -2;
    // The row that slid into the gap becomes current. Deleting index 4 of five rows has no
    // successor and moves to index 3.
    d->moveTo(d->rows.empty() ? -1 : std::min(at, int(d->rows.size()) - 1));
    emit dataChanged();
}

int Channel::changeCount() const
{
    return d->changes;
}

// Returns to the state before the pending changes: an open edit is cancelled, inserted rows go,
// modified rows get their originals back and deleted rows return. The first row becomes current.
void Channel::cancelUpdates()
{
    if (d->editing())
        cancel();
    for (size_t i = 0; i < d->rows.size();) {
        Row &r = *d->rows[i];
        if (r.st == RowStatus::Inserted) {
            d->rows.erase(d->rows.begin() + long(i));
            // The following row has slid into position i, so the index must not advance.
            continue;
        }
        if (r.st == RowStatus::Modified) {
            r.v = std::move(*r.orig);
            r.orig.reset();
            r.st = RowStatus::Unchanged;
        }
        ++i;
    }
    // Lower positions go back first so that later ones fit. From A B C D, deleting C (index 2) and
    // then B (index 1) restores B at 1 and then C at 2.
    std::sort(d->deleted.begin(), d->deleted.end(),
              [](const DeletedRow &a, const DeletedRow &b) { return a.index < b.index; });
    for (DeletedRow &dr : d->deleted) {
        Row &r = *dr.row;
        if (r.orig) {
            r.v = std::move(*r.orig);
            r.orig.reset();
        }
        r.st = RowStatus::Unchanged;
        // The saved index was taken when the list may have been longer, for example with inserted
        // rows that are now gone, so it is limited to the end.
        int at = std::min(dr.index, int(d->rows.size()));
        d->rows.insert(d->rows.begin() + at, std::move(dr.row));
    }
    d->deleted.clear();
    d->changes = 0;
    d->eof = d->rows.empty();
    d->cur = -2;
    d->moveTo(d->rows.empty() ? -1 : 0);
    d->bof = true;
    emit dataChanged();
}

QVariantMap Channel::lastInsertedKey() const
{
    return d->lastKey;
}

bool Channel::postAborted() const
{
    return d->postAborted;
}

// Setting an empty function returns to the default, in which post() throws when a required field
// is missing.
void Channel::setPostErrorHandler(PostErrorHandler h)
{
    d->onPost = std::move(h);
}

void Channel::setReconcileErrorHandler(ReconcileErrorHandler h)
{
    d->onReconcile = std::move(h);
}

} // namespace sql

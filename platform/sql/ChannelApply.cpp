/*
 * Writes the channel's pending row changes back to its update table with parameterized insert,
 * update and delete statements. applyUpdates() collects the changed rows, and applyRow() sends
 * them one at a time, through statements that shapeFor() prepares and caches. All of this relies
 * on the target worked out by resolveTarget(), which must run first because it decides the
 * writable, key and compared columns. The in-memory rows are settled only after the loop and the
 * commit, so a failed commit leaves the accepted rows pending.
 */
#include "platform/sql/ChannelImpl.h"

namespace sql {

using namespace detail;

// Works out which fields can be written and how a row is found again. The result is built in a
// local and moved into target at the end, so a throw on the way leaves the previous target
// untouched and unresolved.
void Channel::Impl::resolveTarget()
{
    if (target.resolved)
        return;
    Target t;
    QString table = updateTable.isEmpty() ? tableOfSelect(command) : updateTable.trimmed();
    // A quoted name keeps its case and loses its quotes, an unquoted one is upper-cased: "Orders"
    // in quotes gives Orders, plain orders gives ORDERS. The size test keeps a lone quote
    // character from being cut as if it were a pair.
    if (table.startsWith(u'"') && table.endsWith(u'"') && table.size() > 1)
        table = table.mid(1, table.size() - 2);
    else
        table = table.toUpper();
    if (table.isEmpty())
        throw Error(QStringLiteral("No table to update for the channel %1").arg(name));
    const TableInfo &info = db->d->tableInfo(*db, table.contains(u'"') ? table : (u'"' + table + u'"'));
    if (!info.exists)
        throw Error(QStringLiteral("Table %1 not found to apply the changes of the channel %2").arg(table, name));
    t.table = table;
    QHash<QString, int> byOrigin;
    for (int i = 0; i < int(fields.size()); ++i) {
        const FieldInfo &f = fields[i];
        // Expressions and columns joined from other tables are left out here, so they can be
        // edited in memory but are not sent.
        if (f.relation.compare(table, Qt::CaseSensitive) != 0 || f.origin.isEmpty())
            continue;
        // A column selected twice is written from its first field only; sending both would name
        // the column twice in one statement.
        if (info.computed.contains(f.origin) || byOrigin.contains(f.origin))
            continue;
        byOrigin.insert(f.origin, i);
        t.writable.push_back(i);
    }
    if (t.writable.empty())
        throw Error(QStringLiteral("No field of the channel %1 belongs to the table %2").arg(name, table));
    QList<int> keyIdx;
    if (!keyFields.isEmpty()) {
        for (const QString &k : keyFields) {
            // Key fields are looked up by field name, not by the column's origin, and must be
            // among the writable fields found above.
            int i = index.value(k.toUpper(), -1);
            if (i < 0 || !byOrigin.values().contains(i))
                throw Error(QStringLiteral("Key field %1 is not a field of the table %2").arg(k, table));
            keyIdx.append(i);
        }
    } else if (!info.primaryKey.isEmpty()) {
        // The primary key is used whole or not at all. With a key of (ID, LINE) and only ID
        // selected, matching on ID alone could hit several rows, so the key is dropped and the
        // original values identify the row instead.
        bool all = true;
        for (const QString &k : info.primaryKey) {
            if (!byOrigin.contains(k)) {
                all = false;
                break;
            }
            keyIdx.append(byOrigin.value(k));
        }
        if (!all)
            keyIdx.clear(); // the key is not among the fields: every original value keys the row
    }
    for (int i : keyIdx)
        t.key.push_back(i);
    for (int i : t.writable) {
        // Key columns already have their own condition in the where clause, and BLOB contents are
        // not compared.
        if (keyIdx.contains(i) || fields[i].sqlType == SQL_BLOB)
            continue;
        t.compared.push_back(i);
    }
    for (const QString &k : info.primaryKey)
        if (byOrigin.contains(k))
            t.returning.push_back(byOrigin.value(k));
    for (int i : t.writable) {
        const QString &o = fields[i].origin;
        if (info.primaryKey.contains(o) || info.withDefault.contains(o))
            t.fromDefault.insert(i);
    }
    t.resolved = true;
    target = std::move(t);
}

// The statement of one shape (which columns are sent, which changed), prepared once and reused.
Channel::Impl::Shape &Channel::Impl::shapeFor(UpdateKind kind, const Row &row, Transaction *t)
{
    // Statements prepared under another epoch of the database are discarded before the lookup, so
    // a stale one is not reused.
    if (stmtEpoch != db->d->epoch) {
        stmts.clear();
        stmtEpoch = db->d->epoch;
    }
    const Target &tg = target;
    // A row without saved originals has not been edited, so its current values serve as the
    // originals.
    const std::vector<QVariant> &orig = row.orig ? *row.orig : row.v;
    const int n = int(tg.writable.size());
    // The cache key is one letter for the kind plus one digit per writable column. With columns
    // ID, NAME and QTY, an update that changes only NAME gives U010; a delete gives D000 whatever
    // the values are.
    shapeKey.resize(n + 1);
    char *k = shapeKey.data();
    k[0] = kind == UpdateKind::Insert ? 'I' : kind == UpdateKind::Modify ? 'U' : 'D';
    for (int j = 0; j < n; ++j) {
        const int i = tg.writable[j];
        bool on = false;
        // A null is left out of an insert rather than sent, which lets the database apply its
        // default or trigger value.
        if (kind == UpdateKind::Insert)
            on = !row.v[i].isNull();
        else if (kind == UpdateKind::Modify)
            on = !sameValue(row.v[i], orig[i]);
        k[j + 1] = on ? '1' : '0';
    }
    auto it = stmts.find(shapeKey);
    if (it != stmts.end()) {
        it->second.st->setTransaction(t);
        return it->second;
    }

    Shape sh;
    QString text;
    for (int j = 0; j < n; ++j)
        if (k[j + 1] == '1')
            sh.setCols.push_back(tg.writable[j]);
    // Nulls need "is not distinct from": with "=", a null original would match nothing and the row
    // would be refused as changed. The markers come in the order key, then compared, and
    // applyRow() must bind in that same order.
    auto where = [&]() {
        QStringList parts;
        for (int i : tg.key)
            parts << quoteIdent(fields[i].origin) + QStringLiteral(" = ?");
        for (int i : tg.compared)
            parts << quoteIdent(fields[i].origin) + QStringLiteral(" is not distinct from ?");
        return QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    };
    if (kind == UpdateKind::Insert) {
        QStringList cols, marks;
        for (int i : sh.setCols) {
            cols << quoteIdent(fields[i].origin);
            marks << QStringLiteral("?");
        }
        text = QStringLiteral("insert into ") + quoteIdent(tg.table);
        // An insert with no value to send cannot have an empty column list, so it takes this form.
        if (cols.isEmpty())
            text += QStringLiteral(" default values");
        else
            text += QStringLiteral(" (") + cols.join(u',') + QStringLiteral(") values (") +
                    marks.join(u',') + u')';
        // the key, and what the database filled in (defaults, triggers) for the columns not sent
        sh.retCols = tg.returning;
        for (int j = 0; j < n; ++j) {
            const int i = tg.writable[j];
            if (k[j + 1] == '0' && fields[i].sqlType != SQL_BLOB &&
                std::find(sh.retCols.begin(), sh.retCols.end(), i) == sh.retCols.end())
                sh.retCols.push_back(i);
        }
        if (!sh.retCols.empty()) {
            QStringList names;
            for (int i : sh.retCols)
                names << quoteIdent(fields[i].origin);
            text += QStringLiteral(" returning ") + names.join(u',');
        }
    } else if (kind == UpdateKind::Modify) {
        QStringList sets;
        for (int i : sh.setCols)
            sets << quoteIdent(fields[i].origin) + QStringLiteral(" = ?");
        if (!sets.isEmpty())
            text = QStringLiteral("update ") + quoteIdent(tg.table) + QStringLiteral(" set ") +
                   sets.join(u',') + where();
    } else {
        text = QStringLiteral("delete from ") + quoteIdent(tg.table) + where();
    }
    if (!text.isEmpty())
        sh.st = std::make_unique<Statement>(*db, text, t);
    return stmts.emplace(shapeKey, std::move(sh)).first->second;
}

// Binds the new values first, then for updates and deletes the original key and compared values,
// matching the marker order of shapeFor(). If NAME goes from A to B on ID 7, the binds start B, 7,
// followed by the compared originals, A among them. Values the database returns for an insert go
// into returned, keyed by field index as text; the row itself is not touched here.
void Channel::Impl::applyRow(Row &row, UpdateKind kind, Transaction *t, QVariantMap &returned)
{
    Shape &sh = shapeFor(kind, row, t);
    if (!sh.st)
        return; // a change of no column of the table: nothing to write
    Statement &st = *sh.st;
    const std::vector<QVariant> &orig = row.orig ? *row.orig : row.v;
    int p = 0;
    for (int i : sh.setCols)
        st.bind(p++, row.v[i]);
    if (kind != UpdateKind::Insert) {
        for (int i : target.key)
            st.bind(p++, orig[i]);
        for (int i : target.compared)
            st.bind(p++, orig[i]);
    }
    st.execute();
    if (kind == UpdateKind::Insert) {
        if (!sh.retCols.empty() && st.fetch()) {
            for (int k = 0; k < int(sh.retCols.size()); ++k)
                returned.insert(QString::number(sh.retCols[k]), st.value(k));
        }
        st.close();
    } else if (st.rowsAffected() == 0) {
        throw Error(QStringLiteral("Record not found or changed by another user"));
    }
}

// An open edit or insert is posted first so that it takes part. Refused rows stay pending unless
// the handler answers Cancel or Refresh, and the result counts them, including the one that
// stopped the run.
int Channel::applyUpdates(int maxErrors)
{
    d->requireActive();
    post();
    if (d->changes == 0)
        return 0;
    d->resolveTarget();
    if (d->tr && !d->tr->isActive())
        throw Error(QStringLiteral("The transaction is not active"));

    struct Item {
        // Points into rows or deleted, which keep owning the row; the pointer holds only while the
        // row stays in one of them.
        Row *row;
        UpdateKind kind;
        bool deleted;
        QVariantMap returned;
    };
    std::vector<Item> items;
    items.reserve(size_t(d->changes));
    for (auto &r : d->rows)
        if (r->st != RowStatus::Unchanged)
            items.push_back({r.get(), r->st == RowStatus::Inserted ? UpdateKind::Insert : UpdateKind::Modify,
                             false, {}});
    for (auto &dr : d->deleted)
        items.push_back({dr.row.get(), UpdateKind::Delete, true, {}});
    // Deletes are merged with inserts and edits by seq, because the two lists were collected
    // separately.
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.row->seq < b.row->seq; });

    std::unique_ptr<Transaction> own;
    Transaction *t = d->tr;
    if (!t) {
        own = std::make_unique<Transaction>(*d->db);
        t = own.get();
    }

    // the cached statements never keep a pointer to a transaction that may end before them
    struct Release {
        Impl *d;
        // Declared after own, so it runs before own is destroyed, both on return and when an
        // exception leaves the function.
        ~Release()
        {
            for (auto &kv : d->stmts)
                if (kv.second.st)
                    kv.second.st->setTransaction(nullptr);
        }
    } release{d.get()};

    int errors = 0;
    bool stopped = false;
    std::vector<size_t> done;
    std::vector<size_t> dropped; // changes the handler cancelled
    for (size_t k = 0; k < items.size(); ++k) {
        Item &it = items[k];
        try {
            d->applyRow(*it.row, it.kind, t, it.returned);
            done.push_back(k);
        } catch (const Error &e) {
            ++errors;
            ReconcileAction action = ReconcileAction::Skip;
            if (d->onReconcile) {
                // The refused row is made current so that the handler can read its fields. A
                // deleted row is no longer in the row list and has no position to move to.
                if (!it.deleted) {
                    int at = d->findRow(it.row);
                    if (at >= 0) {
                        d->bof = d->eof = false;
                        d->moveTo(at);
                    }
                }
                action = d->onReconcile(*this, e, it.kind);
            }
            if (action == ReconcileAction::Cancel || action == ReconcileAction::Refresh)
                dropped.push_back(k);
            // With maxErrors 2 the third refusal stops the run. The change was noted as dropped
            // just before, so a Cancel that also reaches the limit is still undone in memory.
            if (action == ReconcileAction::Abort || (maxErrors >= 0 && errors > maxErrors)) {
                stopped = true;
                break;
            }
        }
    }
    if (stopped) {
        // nothing of this apply is kept: the accepted rows stay pending
        if (own)
            own->rollback();
        done.clear();
    } else if (own) {
        own->commit();
    }

    // accepted rows take their new values as originals
    QVariantMap lastKey;
    bool anyInsert = false;
    for (size_t k : done) {
        Item &it = items[k];
        Row &r = *it.row;
        --d->changes;
        if (it.kind == UpdateKind::Delete)
            continue;
        if (it.kind == UpdateKind::Insert) {
            // returned values are keyed by field index
            lastKey.clear();
            for (auto kv = it.returned.begin(); kv != it.returned.end(); ++kv) {
                const int fi = kv.key().toInt();
                r.v[fi] = kv.value();
                if (std::find(d->target.returning.begin(), d->target.returning.end(), fi) !=
                    d->target.returning.end())
                    lastKey.insert(d->fields[fi].name, kv.value());
            }
            anyInsert = true;
        }
        r.orig.reset();
        r.st = RowStatus::Unchanged;
    }
    // An apply without an accepted insert keeps the key of an earlier one.
    if (anyInsert)
        d->lastKey = lastKey;
    std::vector<Row *> goneDeleted;
    for (size_t k : done)
        if (items[k].kind == UpdateKind::Delete)
            goneDeleted.push_back(items[k].row);
    // changes the handler dropped go back to what the database holds
    std::vector<Row *> droppedInserts;
    std::vector<Row *> restoredDeletes;
    for (size_t k : dropped) {
        Item &it = items[k];
        Row &r = *it.row;
        if (it.kind == UpdateKind::Modify) {
            r.v = std::move(*r.orig);
            r.orig.reset();
            r.st = RowStatus::Unchanged;
        } else if (it.kind == UpdateKind::Insert) {
            droppedInserts.push_back(&r);
        } else {
            restoredDeletes.push_back(&r);
        }
        --d->changes;
    }
    for (Row *r : droppedInserts) {
        int at = d->findRow(r);
        if (at >= 0)
            d->rows.erase(d->rows.begin() + at);
    }
    std::vector<DeletedRow> keep;
    std::vector<DeletedRow> back;
    for (DeletedRow &dr : d->deleted) {
        Row *r = dr.row.get();
        if (std::find(goneDeleted.begin(), goneDeleted.end(), r) != goneDeleted.end())
            continue;
        if (std::find(restoredDeletes.begin(), restoredDeletes.end(), r) != restoredDeletes.end())
            back.push_back(std::move(dr));
        else
            keep.push_back(std::move(dr));
    }
    d->deleted = std::move(keep);
    // Ascending order lets each row go back near its old place, as the earlier ones are already
    // in. An index beyond the list is clamped: 5 with three rows left appends at 3.
    std::sort(back.begin(), back.end(), [](const DeletedRow &a, const DeletedRow &b) { return a.index < b.index; });
    for (DeletedRow &dr : back) {
        Row &r = *dr.row;
        // A row edited before it was deleted returns with its original values, not the edited
        // ones.
        if (r.orig) {
            r.v = std::move(*r.orig);
            r.orig.reset();
        }
        r.st = RowStatus::Unchanged;
        d->rows.insert(d->rows.begin() + std::min(dr.index, int(d->rows.size())), std::move(dr.row));
    }
    if (d->cur >= int(d->rows.size()) || (d->cur < 0 && !d->rows.empty())) {
        // The value -2 equals neither a row number nor the -1 of an empty channel, so the target
        // passed to moveTo() differs from the current position.
        d->cur = -2;
        d->moveTo(d->rows.empty() ? -1 : int(d->rows.size()) - 1);
    }
    d->eof = d->eof || d->rows.empty();
    emit dataChanged();
    return errors;
}

} // namespace sql

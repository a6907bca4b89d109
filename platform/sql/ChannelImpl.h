#pragma once
// The rows of a query channel and the state behind sql::Channel, shared by the units that edit
// the rows, convert the values put into fields and write the changes back; not for callers.
#include "platform/sql/Channel.h"
#include "platform/sql/SqlInternal.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace sql {

namespace detail {

enum class RowStatus : quint8 { Unchanged, Modified, Inserted };

struct Row {
    std::vector<QVariant> v;
    std::unique_ptr<std::vector<QVariant>> orig; // values as read, kept for changed rows only
    RowStatus st = RowStatus::Unchanged;
    quint64 seq = 0;                             // order of the change, for applying
};

struct DeletedRow {
    std::unique_ptr<Row> row;
    int index = 0; // where it stood, to put it back when its deletion is cancelled
};

QString quoteIdent(const QString &name);

inline bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

inline bool emptyValue(const QVariant &v)
{
    return v.isNull() || (isText(v) && v.toString().isEmpty());
}

// A number typed as text, with a decimal point or a decimal comma as typed on the screens.
bool parseNumber(QString s, double &out);
// The value as a number; a text that is no number gives 0 and *ok false.
double numberOf(const QVariant &v, bool *ok = nullptr);

inline bool isNumeric(const QVariant &v)
{
    if (isCurrency(v))
        return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// The value as the channel shows it in text: numbers in plain C format, dates dd/mm/yyyy.
QString textOf(const QVariant &v);

// Rounds half to even, as the money and integer fields of the system round.
inline qint64 roundEven(double d)
{
    return qint64(std::nearbyint(d));
}

// A value put into a field, turned into the field's own type; throws on text that is no value.
QVariant convertForField(const FieldInfo &f, const QVariant &v, bool utf8);

inline bool sameValue(const QVariant &a, const QVariant &b)
{
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == tb) {
        // the types the channel holds, compared without the generic machinery
        switch (ta) {
        case QMetaType::UnknownType:
            return true;
        case QMetaType::Int:
            return *static_cast<const int *>(a.constData()) == *static_cast<const int *>(b.constData());
        case QMetaType::LongLong:
            return *static_cast<const qlonglong *>(a.constData()) == *static_cast<const qlonglong *>(b.constData());
        case QMetaType::Double:
            return *static_cast<const double *>(a.constData()) == *static_cast<const double *>(b.constData());
        case QMetaType::QString: {
            const QString &x = *static_cast<const QString *>(a.constData());
            const QString &y = *static_cast<const QString *>(b.constData());
            return x.isNull() == y.isNull() && x == y;
        }
        case QMetaType::QDate:
            return *static_cast<const QDate *>(a.constData()) == *static_cast<const QDate *>(b.constData());
        case QMetaType::QDateTime: {
            // by their fields: comparing instants of local times asks the time zone every time
            const QDateTime &x = *static_cast<const QDateTime *>(a.constData());
            const QDateTime &y = *static_cast<const QDateTime *>(b.constData());
            return x.date() == y.date() && x.time() == y.time() && x.timeSpec() == y.timeSpec();
        }
        default:
            break;
        }
    }
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (ta == tb)
        return a == b;
    if (isNumeric(a) && isNumeric(b))
        return numberOf(a) == numberOf(b);
    return a == b;
}

// The first table named after the top-level FROM of a select, upper case unless quoted.
QString tableOfSelect(const QString &text);

} // namespace detail

struct Channel::Impl {
    Channel *q = nullptr;
    Database *db = nullptr;
    QString name;
    QString command;
    QStringList paramNames;
    QVariantMap params;
    Transaction *tr = nullptr;
    QString updateTable;
    QStringList keyFields;

    std::vector<FieldInfo> fields;
    QHash<QString, int> index;
    std::vector<std::unique_ptr<detail::Row>> rows;
    std::vector<detail::DeletedRow> deleted;
    int cur = -1;
    bool bof = true;
    bool eof = true;
    bool active = false;
    ChannelState state = ChannelState::Inactive;
    std::vector<QVariant> buf;   // values of the row being edited or inserted
    quint64 seq = 0;
    int changes = 0;
    int rowsAffected = 0;
    QVariantMap lastKey;
    bool postAborted = false;
    PostErrorHandler onPost;
    ReconcileErrorHandler onReconcile;

    // what applyUpdates writes, worked out once per open
    struct Target {
        bool resolved = false;
        QString table;                // as used in the statements
        std::vector<int> writable;    // fields of the table that are written
        std::vector<int> key;         // fields compared with "="
        std::vector<int> compared;    // other fields compared with their original values
        std::vector<int> returning;   // key fields the insert returns
        QSet<int> fromDefault;        // left empty on insert: the database fills them
    } target;
    struct Shape {
        std::unique_ptr<Statement> st; // null: nothing to write for this shape
        std::vector<int> setCols;      // sent (insert) or changed (update) fields
        std::vector<int> retCols;      // fields the insert returns
    };
    std::map<QByteArray, Shape> stmts; // one per statement shape
    QByteArray shapeKey;
    int stmtEpoch = -1;

    bool utf8() const { return db->d->utf8; }
    bool editing() const { return state == ChannelState::Edit || state == ChannelState::Insert; }

    void resetRows()
    {
        rows.clear();
        deleted.clear();
        buf.clear();
        cur = -1;
        bof = eof = true;
        changes = 0;
        state = active ? ChannelState::Browse : ChannelState::Inactive;
    }

    const QVariant &currentValue(int i) const
    {
        static const QVariant null;
        if (editing() && i < int(buf.size()))
            return buf[i];
        if (cur < 0 || cur >= int(rows.size()))
            return null;
        return rows[cur]->v[i];
    }

    void requireActive() const
    {
        if (!active)
            throw Error(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(name));
    }

    void moveTo(int row)
    {
        if (row != cur) {
            cur = row;
            emit q->currentChanged(cur);
        }
    }

    bool isWritable(int i) const
    {
        return std::find(target.writable.begin(), target.writable.end(), i) != target.writable.end();
    }

    void startInsert(int pos)
    {
        auto r = std::make_unique<detail::Row>();
        r->v.assign(fields.size(), QVariant());
        r->st = detail::RowStatus::Inserted;
        rows.insert(rows.begin() + pos, std::move(r));
        buf.assign(fields.size(), QVariant());
        state = ChannelState::Insert;
        postAborted = false;
        bof = eof = false;
        cur = -2; // force the signal
        moveTo(pos);
    }

    void resolveTarget();
    Shape &shapeFor(UpdateKind kind, const detail::Row &row, Transaction *t);
    void applyRow(detail::Row &row, UpdateKind kind, Transaction *t, QVariantMap &returned);
    int findRow(const detail::Row *r) const
    {
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[i].get() == r)
                return i;
        return -1;
    }
};

} // namespace sql

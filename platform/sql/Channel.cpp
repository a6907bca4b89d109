#include "platform/sql/Channel.h"

#include "platform/sql/SqlInternal.h"

#include <algorithm>
#include <map>
#include <cmath>

namespace sql {

using namespace detail;

namespace {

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

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

bool emptyValue(const QVariant &v)
{
    return v.isNull() || (isText(v) && v.toString().isEmpty());
}

QString plain(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

bool parseNumber(QString s, double &out)
{
    s = s.trimmed();
    bool ok = false;
    out = s.toDouble(&ok);
    if (ok)
        return true;
    // a decimal comma as typed on the screens
    if (s.count(u',') == 1) {
        QString t = s;
        t.remove(u'.');
        t.replace(u',', u'.');
        out = t.toDouble(&ok);
    }
    return ok;
}

bool isCurrencyVariant(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

double numberOf(const QVariant &v, bool *ok = nullptr)
{
    if (ok)
        *ok = true;
    if (isCurrencyVariant(v))
        return qvariant_cast<Currency>(v).toDouble();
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
    case QMetaType::Bool:
        return v.toDouble();
    case QMetaType::QString: {
        double d = 0;
        bool good = parseNumber(v.toString(), d);
        if (ok)
            *ok = good;
        return good ? d : 0.0;
    }
    default:
        if (ok)
            *ok = false;
        return 0.0;
    }
}

bool isNumeric(const QVariant &v)
{
    if (isCurrencyVariant(v))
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

QString textOf(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (isCurrencyVariant(v))
        return plain(qvariant_cast<Currency>(v).toDouble());
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plain(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

// Rounds half to even, as the money and integer fields of the system round.
qint64 roundEven(double d)
{
    return qint64(std::nearbyint(d));
}

// A value put into a field, turned into the field's own type; throws on text that is no value.
QVariant convertForField(const FieldInfo &f, const QVariant &v, bool utf8)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool text = isText(v);
    const QString s = text ? v.toString() : QString();
    auto invalid = [&](const QString &what) {
        return Error(QStringLiteral("'%1' não é um valor válido (%2)").arg(textOf(v), what));
    };
    switch (f.variantType) {
    case QMetaType::QString: {
        QString out = text ? s : textOf(v);
        if (!utf8)
            toLatin1Checked(out); // refuses what the column cannot hold, before anything is sent
        return out;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        qint64 x = 0;
        if (text) {
            if (s.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            x = s.trimmed().toLongLong(&ok);
            if (!ok) {
                double d;
                if (!parseNumber(s, d))
                    throw invalid(QStringLiteral("número inteiro"));
                x = roundEven(d);
            }
        } else if (v.typeId() == QMetaType::Bool) {
            x = v.toBool() ? 1 : 0;
        } else if (isNumeric(v)) {
            x = (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || isCurrencyVariant(v))
                    ? roundEven(numberOf(v)) : v.toLongLong();
        } else {
            throw invalid(QStringLiteral("número inteiro"));
        }
        if (f.variantType == QMetaType::Int)
            return int(x);
        return qlonglong(x);
    }
    case QMetaType::Double: {
        if (text && s.trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        double d = numberOf(v, &ok);
        if (!ok)
            throw invalid(QStringLiteral("número"));
        return d;
    }
    case QMetaType::QDate: {
        if (v.typeId() == QMetaType::QDate)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (text) {
            if (s.trimmed().isEmpty())
                return QVariant();
            QDate d;
            if (parseDate(s, d))
                return d;
        }
        throw invalid(QStringLiteral("data"));
    }
    case QMetaType::QDateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (text) {
            if (s.trimmed().isEmpty())
                return QVariant();
            QDateTime dt;
            if (parseDateTime(s, dt))
                return dt;
        }
        throw invalid(QStringLiteral("data e hora"));
    }
    case QMetaType::QTime: {
        if (v.typeId() == QMetaType::QTime)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().time();
        if (text) {
            if (s.trimmed().isEmpty())
                return QVariant();
            QTime t;
            if (parseTime(s, t))
                return t;
        }
        throw invalid(QStringLiteral("hora"));
    }
    case QMetaType::Bool: {
        if (text) {
            QString t = s.trimmed().toUpper();
            if (t.isEmpty())
                return QVariant();
            return t == u"TRUE" || t == u"T" || t == u"S" || t == u"1" || t == u"Y";
        }
        return v.toBool();
    }
    case QMetaType::QByteArray:
        if (text)
            return s.toLatin1();
        return v.toByteArray();
    default:
        return v;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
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
QString tableOfSelect(const QString &text)
{
    const ParsedSql p = parseNamedParameters(text);
    const QString &t = p.text;
    const int n = t.size();
    int depth = 0;
    int i = 0;
    auto identChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        QChar c = t[i];
        if (c == u'\'') {
            ++i;
            while (i < n && !(t[i] == u'\'' && (i + 1 >= n || t[i + 1] != u'\'')))
                i += (t[i] == u'\'' ? 2 : 1);
            ++i;
        } else if (c == u'"') {
            i = t.indexOf(u'"', i + 1);
            if (i < 0)
                return {};
            ++i;
        } else if (c == u'-' && i + 1 < n && t[i + 1] == u'-') {
            i = t.indexOf(u'\n', i);
            if (i < 0)
                return {};
        } else if (c == u'/' && i + 1 < n && t[i + 1] == u'*') {
            i = t.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0)
                return {};
            i += 2;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (identChar(c)) {
            int s = i;
            while (i < n && identChar(t[i]))
                ++i;
            if (depth == 0 && t.mid(s, i - s).compare(u"FROM", Qt::CaseInsensitive) == 0) {
                while (i < n && t[i].isSpace())
                    ++i;
                if (i < n && t[i] == u'"') {
                    int e = t.indexOf(u'"', i + 1);
                    return e < 0 ? QString() : t.mid(i + 1, e - i - 1);
                }
                int b = i;
                while (i < n && identChar(t[i]))
                    ++i;
                return t.mid(b, i - b).toUpper();
            }
        } else {
            ++i;
        }
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------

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
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<DeletedRow> deleted;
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
        auto r = std::make_unique<Row>();
        r->v.assign(fields.size(), QVariant());
        r->st = RowStatus::Inserted;
        rows.insert(rows.begin() + pos, std::move(r));
        buf.assign(fields.size(), QVariant());
        state = ChannelState::Insert;
        postAborted = false;
        bof = eof = false;
        cur = -2; // force the signal
        moveTo(pos);
    }

    void resolveTarget();
    Shape &shapeFor(UpdateKind kind, const Row &row, Transaction *t);
    void applyRow(Row &row, UpdateKind kind, Transaction *t, QVariantMap &returned);
    int findRow(const Row *r) const
    {
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[i].get() == r)
                return i;
        return -1;
    }
};

void Channel::Impl::resolveTarget()
{
    if (target.resolved)
        return;
    Target t;
    QString table = updateTable.isEmpty() ? tableOfSelect(command) : updateTable.trimmed();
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
        if (f.relation.compare(table, Qt::CaseSensitive) != 0 || f.origin.isEmpty())
            continue;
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
            int i = index.value(k.toUpper(), -1);
            if (i < 0 || !byOrigin.values().contains(i))
                throw Error(QStringLiteral("Key field %1 is not a field of the table %2").arg(k, table));
            keyIdx.append(i);
        }
    } else if (!info.primaryKey.isEmpty()) {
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
    if (stmtEpoch != db->d->epoch) {
        stmts.clear();
        stmtEpoch = db->d->epoch;
    }
    const Target &tg = target;
    const std::vector<QVariant> &orig = row.orig ? *row.orig : row.v;
    const int n = int(tg.writable.size());
    shapeKey.resize(n + 1);
    char *k = shapeKey.data();
    k[0] = kind == UpdateKind::Insert ? 'I' : kind == UpdateKind::Modify ? 'U' : 'D';
    for (int j = 0; j < n; ++j) {
        const int i = tg.writable[j];
        bool on = false;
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

// ---------------------------------------------------------------------------------------------
// Field

QString Field::name() const
{
    return info().name;
}

const FieldInfo &Field::info() const
{
    return m_ch->fieldInfo(m_index);
}

QVariant Field::value() const
{
    info(); // range check
    return m_ch->d->currentValue(m_index);
}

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
    if (isCurrencyVariant(v))
        return qvariant_cast<Currency>(v);
    return Currency::fromDouble(asFloat());
}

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
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        QDateTime dt;
        return parseDateTime(v.toString(), dt) ? dt : QDateTime();
    }
    default:
        return QDateTime();
    }
}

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
    d->db = &db;
    d->name = name;
    setObjectName(name);
}

Channel::~Channel() = default;

QString Channel::name() const
{
    return d->name;
}

Database &Channel::database() const
{
    return *d->db;
}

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
    d->params.clear();
}

QString Channel::commandText() const
{
    return d->command;
}

void Channel::setParam(const QString &name, const QVariant &value)
{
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

void Channel::open()
{
    if (d->active)
        close();
    if (d->command.trimmed().isEmpty())
        throw Error(QStringLiteral("No command text for the channel %1").arg(d->name));
    Statement st(*d->db, d->command, d->tr);
    if (!st.isSelect())
        throw Error(QStringLiteral("CommandText does not return a result set"));
    for (const QString &n : st.parameterNames())
        st.bind(n, d->params.value(n));
    st.execute();
    const int n = st.columnCount();
    d->fields.clear();
    d->index.clear();
    for (int i = 0; i < n; ++i) {
        d->fields.push_back(st.column(i));
        const QString key = st.column(i).name.toUpper();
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
    d->resetRows();
    d->rows = std::move(rows);
    d->cur = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    d->target = Impl::Target();
    d->stmts.clear();
    emit dataChanged();
    emit currentChanged(d->cur);
}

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
    d->tr = tr;
}

Transaction *Channel::transaction() const
{
    return d->tr;
}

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
    d->moveTo(int(d->rows.size()) - 1);
}

void Channel::next()
{
    d->requireActive();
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
    if (row < 0 || row >= int(d->rows.size()))
        return;
    post();
    d->bof = d->eof = false;
    d->moveTo(row);
}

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
            return false;
        }
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < int(d->rows.size()); ++r) {
        const QVariant &v = d->rows[r]->v[fi];
        bool hit;
        if (textField) {
            if (v.isNull()) {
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
    if (row == d->cur && d->editing())
        return d->buf[column];
    return d->rows[row]->v[column];
}

// --- changes ---

ChannelState Channel::state() const
{
    return d->state;
}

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
    d->buf = d->rows[d->cur]->v;
    d->state = ChannelState::Edit;
}

void Channel::insert()
{
    d->requireActive();
    post();
    if (d->editing())
        return;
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
        if (action == PostAction::Abort) {
            cancel();
            d->postAborted = true;
            return;
        }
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
        ++d->changes;
    } else {
        bool changed = false;
        for (size_t i = 0; i < d->buf.size() && !changed; ++i)
            changed = !sameValue(d->buf[i], row.v[i]);
        if (changed) {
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
        d->rows.erase(d->rows.begin() + d->cur);
        int to = std::min(d->cur, int(d->rows.size()) - 1);
        if (d->cur > 0 && d->cur - 1 < int(d->rows.size()))
            to = d->cur - 1; // back to the row the insert started from
        d->state = ChannelState::Browse;
        d->buf.clear();
        d->eof = d->rows.empty();
        d->cur = -2;
        d->moveTo(d->rows.empty() ? -1 : to);
    } else {
        d->state = ChannelState::Browse;
        d->buf.clear();
    }
    emit dataChanged();
}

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
        if (r->st == RowStatus::Unchanged)
            ++d->changes;
        r->seq = ++d->seq;
        d->deleted.push_back(DeletedRow{std::move(r), at});
    }
    d->eof = d->rows.empty();
    d->cur = -2;
    d->moveTo(d->rows.empty() ? -1 : std::min(at, int(d->rows.size()) - 1));
    emit dataChanged();
}

int Channel::changeCount() const
{
    return d->changes;
}

void Channel::cancelUpdates()
{
    if (d->editing())
        cancel();
    for (size_t i = 0; i < d->rows.size();) {
        Row &r = *d->rows[i];
        if (r.st == RowStatus::Inserted) {
            d->rows.erase(d->rows.begin() + long(i));
            continue;
        }
        if (r.st == RowStatus::Modified) {
            r.v = std::move(*r.orig);
            r.orig.reset();
            r.st = RowStatus::Unchanged;
        }
        ++i;
    }
    std::sort(d->deleted.begin(), d->deleted.end(),
              [](const DeletedRow &a, const DeletedRow &b) { return a.index < b.index; });
    for (DeletedRow &dr : d->deleted) {
        Row &r = *dr.row;
        if (r.orig) {
            r.v = std::move(*r.orig);
            r.orig.reset();
        }
        r.st = RowStatus::Unchanged;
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
    std::sort(back.begin(), back.end(), [](const DeletedRow &a, const DeletedRow &b) { return a.index < b.index; });
    for (DeletedRow &dr : back) {
        Row &r = *dr.row;
        if (r.orig) {
            r.v = std::move(*r.orig);
            r.orig.reset();
        }
        r.st = RowStatus::Unchanged;
        d->rows.insert(d->rows.begin() + std::min(dr.index, int(d->rows.size())), std::move(dr.row));
    }
    if (d->cur >= int(d->rows.size()) || (d->cur < 0 && !d->rows.empty())) {
        d->cur = -2;
        d->moveTo(d->rows.empty() ? -1 : int(d->rows.size()) - 1);
    }
    d->eof = d->eof || d->rows.empty();
    emit dataChanged();
    return errors;
}

QVariantMap Channel::lastInsertedKey() const
{
    return d->lastKey;
}

bool Channel::postAborted() const
{
    return d->postAborted;
}

void Channel::setPostErrorHandler(PostErrorHandler h)
{
    d->onPost = std::move(h);
}

void Channel::setReconcileErrorHandler(ReconcileErrorHandler h)
{
    d->onReconcile = std::move(h);
}

} // namespace sql

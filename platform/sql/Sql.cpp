#include "platform/sql/Sql.h"

#include "kernel/Currency.h"
#include "platform/sql/SqlInternal.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace sql {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Error

Error::Error(const QString &text, int sqlCode, long gdsCode, QList<long> gdsCodes)
    : std::runtime_error(text.toStdString()), m_text(text), m_sqlCode(sqlCode), m_gdsCode(gdsCode),
      m_gdsCodes(std::move(gdsCodes))
{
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

namespace detail {

// Status texts carry names and values as the server wrote them: UTF-8 when that reads cleanly,
// otherwise single-byte text.
static QString decodeServerText(const char *s)
{
    QByteArray bytes(s);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dec.decode(bytes);
    if (dec.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

void throwStatus(const ISC_STATUS *status)
{
    QList<long> codes;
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

QByteArray encodeText(const QString &text, bool utf8)
{
    return utf8 ? text.toUtf8() : toLatin1Checked(text);
}

QString decodeText(const char *data, int len, bool utf8)
{
    return utf8 ? QString::fromUtf8(data, len) : QString::fromLatin1(data, len);
}

// ---------------------------------------------------------------------------------------------
// Named parameters

static bool isIdentStart(QChar c)
{
    ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

static bool isIdentChar(QChar c)
{
    ushort u = c.unicode();
    return isIdentStart(c) || (u >= '0' && u <= '9') || u == '$';
}

// Skips blanks and comments from i; returns the next position.
static int skipBlanks(const QString &t, int i)
{
    const int n = t.size();
    for (;;) {
        while (i < n && t[i].isSpace())
            ++i;
        if (i + 1 < n && t[i] == u'-' && t[i + 1] == u'-') {
            while (i < n && t[i] != u'\n')
                ++i;
        } else if (i + 1 < n && t[i] == u'/' && t[i + 1] == u'*') {
            int e = t.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else {
            return i;
        }
    }
}

static QString wordAt(const QString &t, int &i)
{
    int s = i;
    while (i < t.size() && isIdentChar(t[i]))
        ++i;
    return t.mid(s, i - s).toUpper();
}

static bool isPsqlText(const QString &t)
{
    int i = skipBlanks(t, 0);
    QString w = wordAt(t, i);
    if (w == u"CREATE" || w == u"ALTER" || w == u"RECREATE")
        return true;
    if (w == u"EXECUTE") {
        i = skipBlanks(t, i);
        return wordAt(t, i) == u"BLOCK";
    }
    return false;
}

ParsedSql parseNamedParameters(const QString &t)
{
    ParsedSql r;
    r.text.reserve(t.size());
    const bool psql = isPsqlText(t);
    const int n = t.size();
    int i = 0;
    auto copyTo = [&](int end) {
        r.text += QStringView(t).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = t[i];
        const QChar next = i + 1 < n ? t[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    break;
                if (t[j] == c) {
                    if (j + 1 < n && t[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            copyTo(std::min(j, n));
        } else if (c == u'-' && next == u'-') {
            int j = t.indexOf(u'\n', i);
            copyTo(j < 0 ? n : j);
        } else if (c == u'/' && next == u'*') {
            int j = t.indexOf(QStringLiteral("*/"), i + 2);
            copyTo(j < 0 ? n : j + 2);
        } else if ((c == u'q' || c == u'Q') && next == u'\'' && i + 2 < n &&
                   (i == 0 || !isIdentChar(t[i - 1]))) {
            // q'{...}' literals: the closing delimiter followed by a quote ends them
            QChar open = t[i + 2];
            QChar close = open == u'(' ? QChar(u')') : open == u'[' ? QChar(u']')
                        : open == u'{' ? QChar(u'}') : open == u'<' ? QChar(u'>') : open;
            int j = i + 3;
            while (j + 1 < n && !(t[j] == close && t[j + 1] == u'\''))
                ++j;
            copyTo(std::min(j + 2, n));
        } else if (c == u'?') {
            r.markers.emplace_back();
            r.text += c;
            ++i;
        } else if (c == u':' && !psql) {
            if (next == u':') {
                copyTo(i + 2);
            } else if (i + 1 < n && isIdentStart(next)) {
                int j = i + 1;
                while (j < n && isIdentChar(t[j]))
                    ++j;
                QString name = t.mid(i + 1, j - i - 1).toUpper();
                r.markers.push_back(name);
                if (!r.names.contains(name))
                    r.names.append(name);
                r.text += u'?';
                i = j;
            } else {
                r.text += c;
                ++i;
            }
        } else {
            r.text += c;
            ++i;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Dates typed as text

static const QRegularExpression &brDateRx()
{
    static const QRegularExpression rx(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,3}))?)?)?\s*$)"));
    return rx;
}

static const QRegularExpression &isoDateRx()
{
    static const QRegularExpression rx(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,4}))?)?)?\s*$)"));
    return rx;
}

static int msFromFraction(const QString &f)
{
    if (f.isEmpty())
        return 0;
    QString p = (f + QStringLiteral("000")).left(3);
    return p.toInt();
}

bool parseDateTime(const QString &text, QDateTime &dt)
{
    QRegularExpressionMatch m = brDateRx().match(text);
    int y, mo, da;
    if (m.hasMatch()) {
        da = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        y = m.captured(3).toInt();
    } else {
        m = isoDateRx().match(text);
        if (!m.hasMatch())
            return false;
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        da = m.captured(3).toInt();
    }
    QDate d(y, mo, da);
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    if (!m.captured(4).isEmpty()) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                  msFromFraction(m.captured(7)));
        if (!t.isValid())
            return false;
    }
    dt = QDateTime(d, t);
    return true;
}

bool parseDate(const QString &text, QDate &d)
{
    QDateTime dt;
    if (!parseDateTime(text, dt))
        return false;
    d = dt.date();
    return true;
}

bool parseTime(const QString &text, QTime &t)
{
    static const QRegularExpression rx(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,4}))?)?\s*$)"));
    QRegularExpressionMatch m = rx.match(text);
    if (!m.hasMatch())
        return false;
    t = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
              msFromFraction(m.captured(4)));
    return t.isValid();
}

// ---------------------------------------------------------------------------------------------
// Numbers

static const qint64 kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                                100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                                1000000000000LL, 10000000000000LL, 100000000000000LL,
                                1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                                1000000000000000000LL};

bool doubleToScaled(double v, int decimals, qint64 &out)
{
    if (!std::isfinite(v) || decimals < 0 || decimals > 18)
        return false;
    const double x = v * double(kPow10[decimals]);
    if (std::fabs(x) < 4.0e15) {
        double fl = std::floor(x);
        double frac = x - fl;
        // Far from a half: the product is exact enough.
        if (std::fabs(frac - 0.5) > std::fabs(x) * 4e-16 + 1e-9) {
            out = qint64(frac > 0.5 ? fl + 1 : fl);
            return true;
        }
    }
    // Near a half or large: round the shortest decimal text that reads back as v.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc())
        return false;
    const char *p = buf;
    const char *end = res.ptr;
    bool neg = false;
    if (p < end && *p == '-') {
        neg = true;
        ++p;
    }
    __int128 acc = 0;
    const __int128 limit = __int128(INT64_MAX);
    for (; p < end && *p != '.'; ++p) {
        acc = acc * 10 + (*p - '0');
        if (acc > limit)
            return false;
    }
    if (p < end && *p == '.')
        ++p;
    for (int k = 0; k < decimals; ++k) {
        int digit = (p < end) ? (*p++ - '0') : 0;
        acc = acc * 10 + digit;
        if (acc > limit)
            return false;
    }
    if (p < end && *p >= '5')
        acc += 1;
    if (acc > limit)
        return false;
    out = qint64(neg ? -acc : acc);
    return true;
}

// Nearest double to a float's shortest decimal text (what the user typed into a FLOAT column).
static double floatToDouble(float f)
{
    if (!std::isfinite(f))
        return double(f);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
    *res.ptr = 0;
    return std::strtod(buf, nullptr);
}

static QString plainNumber(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace detail

QByteArray toLatin1Checked(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    const QChar *s = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        ushort u = s[i].unicode();
        if (u > 0xFF) {
            char32_t cp = u;
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode()))
                cp = QChar::surrogateToUcs4(u, s[i + 1].unicode());
            QString ch = QString::fromUcs4(&cp, 1);
            // Shown to the user as it stands: the database's character set lacks the character.
            throw Error(QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado no banco de dados "
                                       "(conjunto de caracteres ISO8859_1)")
                            .arg(ch)
                            .arg(QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0')));
        }
        out[i] = char(u);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// ConnectParams

static bool parseBool(const QString &v, bool def)
{
    QString s = v.trimmed().toLower();
    if (s == u"true" || s == u"1" || s == u"yes" || s == u"sim" || s == u"s")
        return true;
    if (s == u"false" || s == u"0" || s == u"no" || s == u"nao" || s == u"não" || s == u"n")
        return false;
    return def;
}

ConnectParams ConnectParams::fromLines(const QStringList &lines)
{
    ConnectParams p;
    for (QString line : lines) {
        while (line.endsWith(u'\r') || line.endsWith(u'\n'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        int eq = line.indexOf(u'=');
        QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        QString value = eq < 0 ? QString() : line.mid(eq + 1);
        p.lines.insert(key, value);
        if (eq < 0)
            continue;
        const QString k = key.toLower();
        const QString v = value.trimmed();
        if (k == u"database") {
            p.database = v;
        } else if (k == u"user_name") {
            p.user = v;
        } else if (k == u"password") {
            p.password = value;
        } else if (k == u"rolename") {
            p.role = v.compare(u"RoleName", Qt::CaseInsensitive) == 0 ? QString() : v;
        } else if (k == u"sqldialect") {
            bool ok = false;
            int d = v.toInt(&ok);
            if (ok && d >= 1 && d <= 3)
                p.dialect = d;
        } else if (k == u"servercharset") {
            if (!v.isEmpty())
                p.charset = v.toUpper();
        } else if (k == u"interbase transisolation") {
            QString s = v.toLower();
            if (s == u"readcommited" || s == u"readcommitted" || s == u"dirtyread")
                p.isolation = Isolation::ReadCommitted;
            else if (s == u"repeatableread" || s == u"snapshot")
                p.isolation = Isolation::Snapshot;
            else if (s == u"snapshottablestability" || s == u"tablestability" || s == u"consistency")
                p.isolation = Isolation::SnapshotTableStability;
        } else if (k == u"waitonlocks") {
            p.waitOnLocks = parseBool(v, true);
        } else if (k == u"locktimeout") {
            bool ok = false;
            const int t = v.toInt(&ok);
            if (ok && t >= 0 && t <= 32767)
                p.lockTimeout = t;
        } else if (k == u"commitretain") {
            p.commitRetain = parseBool(v, false);
        }
        // BlobSize, DriverName, ErrorResourceFile, LocaleCode: accepted; whole blobs are always read.
    }
    return p;
}

ConnectParams ConnectParams::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the connection settings file \"%1\": %2")
                        .arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dec.decode(bytes);
    if (dec.hasError())
        text = QString::fromLatin1(bytes);
    return fromLines(text.split(u'\n'));
}

// ---------------------------------------------------------------------------------------------
// Transaction

struct Transaction::Impl {
    isc_tr_handle handle = 0;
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
        tpb += char(4);
        for (int i = 0; i < 4; ++i)
            tpb += char((t >> (8 * i)) & 0xff);
    }
    ISC_STATUS_ARRAY st;
    isc_start_transaction(st, &d->handle, 1, &db.d->handle, int(tpb.size()), tpb.data());
    check(st);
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
// Statement

namespace {

struct InParam {
    short type = 0;      // described SQL_* without the null bit
    short scale = 0;
    short subType = 0;
    short len = 0;
    std::vector<char> buf;
};

bool isCurrency(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

enum class VKind { Null, Bool, Int, Double, Currency, String, Date, Time, DateTime, Bytes, Other };

VKind kindOf(const QVariant &v)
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
QDateTime localDateTime(const QDate &d, const QTime &t)
{
    static thread_local qint64 offsetMs = 0;
    static thread_local bool haveOffset = false;
    const qint64 localMs = (d.toJulianDay() - 2440588) * 86400000LL + t.msecsSinceStartOfDay();
    if (haveOffset) {
        QDateTime guess = QDateTime::fromMSecsSinceEpoch(localMs - offsetMs, Qt::LocalTime);
        if (guess.date() == d && guess.time() == t)
            return guess;
    }
    QDateTime dt(d, t);
    if (dt.isValid()) {
        offsetMs = localMs - dt.toMSecsSinceEpoch();
        haveOffset = true;
    }
    return dt;
}

} // namespace

struct Statement::Impl {
    Database *db = nullptr;
    Database::Impl *dbi = nullptr;
    int epoch = 0;
    QString sqlText;
    ParsedSql parsed;
    isc_stmt_handle stmt = 0;
    Transaction *shared = nullptr;
    std::unique_ptr<Transaction> own;
    Transaction *reading = nullptr; // the attachment's read transaction, while a run uses it
    bool needsWrite = false;     // a select that turned out to write (a procedure, say)
    bool delivered = false;      // a row of the current run was handed out
    XSQLDA *in = nullptr;
    XSQLDA *out = nullptr;
    std::vector<InParam> inp;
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
    QVariant read(int i) const;
    QByteArray readBlob(ISC_QUAD id) const;
    ISC_QUAD writeBlob(const QByteArray &bytes, bool text);
    void readRow(std::vector<QVariant> &row) const;
    int queryRowsAffected();
};

void Statement::Impl::prepare()
{
    parsed = parseNamedParameters(sqlText);
    QByteArray bytes = encodeText(parsed.text, dbi->utf8);
    ISC_STATUS_ARRAY st;
    isc_dsql_allocate_statement(st, &dbi->handle, &stmt);
    check(st);
    out = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(20)));
    out->version = SQLDA_VERSION1;
    out->sqln = 20;
    isc_dsql_prepare(st, trHandle(), &stmt, 0, bytes.constData(), ushort(dbi->params.dialect), out);
    if (st[0] == 1 && st[1]) {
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
        parsed.markers.resize(size_t(n));
    }
    const int n = in->sqld;
    inp.resize(size_t(n));
    values.assign(size_t(n), QVariant());
    inInd.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = in->sqlvar[i];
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
    if (buf[0] == isc_info_sql_stmt_type) {
        int len = int(isc_vax_integer(buf + 1, 2));
        stmtType = int(isc_vax_integer(buf + 3, short(len)));
    }
    singleton = stmtType == isc_info_sql_stmt_exec_procedure && out->sqld > 0;
    describeOutput();
}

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
            f.length = v.sqllen / bpc;
            break;
        case SQL_SHORT:
        case SQL_LONG:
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
        if (!colIndex.contains(f.name.toUpper()))
            colIndex.insert(f.name.toUpper(), i);
        size_t size = size_t(v.sqllen) + (f.sqlType == SQL_VARYING ? 2 : 0);
        offs[i] = total;
        total += (size + 7) & ~size_t(7);
    }
    outBuf.assign(std::max<size_t>(total, 8), 0);
    outInd.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        v.sqltype |= 1;
        v.sqldata = outBuf.data() + offs[i];
        v.sqlind = &outInd[i];
    }
}

static Error paramError(const ParsedSql &p, int i, const QString &what)
{
    QString name = i < int(p.markers.size()) && !p.markers[i].isEmpty()
                       ? p.markers[i] : QString::number(i + 1);
    return Error(QStringLiteral("%1 (parameter %2)").arg(what, name));
}

static QString variantToText(const QVariant &v, VKind k)
{
    switch (k) {
    case VKind::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case VKind::Double:
        return plainNumber(v.toDouble());
    case VKind::Currency:
        return qvariant_cast<Currency>(v).toPlainString();
    case VKind::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case VKind::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case VKind::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case VKind::Bytes:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

void Statement::Impl::bindOne(int i)
{
    XSQLVAR &var = in->sqlvar[i];
    InParam &p = inp[i];
    const QVariant &val = values[i];
    const VKind k = kindOf(val);
    var.sqlind = &inInd[i];
    var.sqlscale = p.scale;
    var.sqlsubtype = p.subType;
    auto setBuf = [&](short type, const void *data, size_t len) {
        p.buf.resize(std::max<size_t>(len, 1));
        if (len)
            std::memcpy(p.buf.data(), data, len);
        var.sqltype = short(type | 1);
        var.sqllen = short(len);
        var.sqldata = p.buf.data();
        inInd[i] = 0;
    };
    auto setText = [&](const QByteArray &bytes, bool keepCharset) {
        if (bytes.size() > 32767)
            throw paramError(parsed, i, QStringLiteral("Text too long for a parameter"));
        if (!keepCharset) {
            var.sqlsubtype = 0;
            var.sqlscale = 0;
        }
        setBuf(SQL_TEXT, bytes.constData(), size_t(bytes.size()));
    };
    auto textOf = [&](const QVariant &v) -> QByteArray {
        try {
            return encodeText(variantToText(v, kindOf(v)), dbi->utf8);
        } catch (const Error &e) {
            throw paramError(parsed, i, e.text());
        }
    };
    auto cannot = [&]() -> Error {
        return paramError(parsed, i, QStringLiteral("Cannot convert the value \"%1\" to the "
                                                    "parameter's type").arg(val.toString()));
    };

    if (k == VKind::Null) {
        p.buf.resize(std::max<size_t>(size_t(p.len) + 2, 8));
        var.sqltype = short(p.type | 1);
        var.sqllen = p.len;
        var.sqldata = p.buf.data();
        inInd[i] = -1;
        return;
    }
    switch (p.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        if (val.typeId() == QMetaType::QString && !dbi->utf8) {
            // the common case, written straight into the parameter's buffer
            const QString &s = *static_cast<const QString *>(val.constData());
            const qsizetype n = s.size();
            if (n > 32767)
                throw paramError(parsed, i, QStringLiteral("Text too long for a parameter"));
            p.buf.resize(size_t(std::max<qsizetype>(n, 1)));
            const ushort *src = s.utf16();
            char *dst = p.buf.data();
            for (qsizetype j = 0; j < n; ++j) {
                if (src[j] > 0xFF)
                    textOf(val); // throws, naming the character
                dst[j] = char(src[j]);
            }
            var.sqltype = short(SQL_TEXT | 1);
            var.sqllen = short(n);
            var.sqldata = dst;
            inInd[i] = 0;
            return;
        }
        setText(textOf(val), true);
        return;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const int dec = -p.scale;
        qint64 scaled = 0;
        switch (k) {
        case VKind::Bool:
            scaled = val.toBool() ? kPow10[dec] : 0;
            break;
        case VKind::Int: {
            qint64 iv = val.toLongLong();
            if (__builtin_mul_overflow(iv, kPow10[dec], &scaled))
                throw paramError(parsed, i, QStringLiteral("Numeric value out of range"));
            break;
        }
        case VKind::Double:
            if (!doubleToScaled(val.toDouble(), dec, scaled))
                throw paramError(parsed, i, QStringLiteral("Numeric value out of range"));
            break;
        case VKind::Currency: {
            qint64 raw = qvariant_cast<Currency>(val).raw();
            if (dec >= 4) {
                if (__builtin_mul_overflow(raw, kPow10[dec - 4], &scaled))
                    throw paramError(parsed, i, QStringLiteral("Numeric value out of range"));
            } else {
                // fewer decimals than the money type: halves away from zero
                qint64 div = kPow10[4 - dec];
                qint64 q = raw / div, r = raw % div;
                if (2 * (r < 0 ? -r : r) >= div)
                    q += raw < 0 ? -1 : 1;
                scaled = q;
            }
            break;
        }
        case VKind::String:
            setText(textOf(val), false); // the server converts the text
            return;
        default:
            throw cannot();
        }
        if (p.type == SQL_SHORT && scaled >= -32768 && scaled <= 32767) {
            short s = short(scaled);
            setBuf(SQL_SHORT, &s, sizeof s);
        } else if (p.type == SQL_LONG && scaled >= INT32_MIN && scaled <= INT32_MAX) {
            ISC_LONG l = ISC_LONG(scaled);
            setBuf(SQL_LONG, &l, sizeof l);
        } else {
            // out of the column's range: sent wide so that the server reports the overflow
            ISC_INT64 w = scaled;
            setBuf(SQL_INT64, &w, sizeof w);
        }
        return;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double dv = 0;
        switch (k) {
        case VKind::Bool:
            dv = val.toBool() ? 1 : 0;
            break;
        case VKind::Int:
            dv = double(val.toLongLong());
            break;
        case VKind::Double:
            dv = val.toDouble();
            break;
        case VKind::Currency:
            dv = qvariant_cast<Currency>(val).toDouble();
            break;
        case VKind::String:
            setText(textOf(val), false);
            return;
        default:
            throw cannot();
        }
        if (p.type == SQL_FLOAT) {
            float f = float(dv);
            setBuf(SQL_FLOAT, &f, sizeof f);
        } else {
            var.sqlscale = 0;
            setBuf(SQL_DOUBLE, &dv, sizeof dv);
        }
        return;
    }
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP: {
        // date and time parts kept apart: building a local QDateTime asks the time zone
        QDate dd;
        QTime tm(0, 0);
        bool haveDate = true, haveTime = false;
        switch (k) {
        case VKind::Date:
            dd = val.toDate();
            break;
        case VKind::DateTime: {
            const QDateTime dt = val.toDateTime();
            dd = dt.date();
            tm = dt.time();
            haveTime = true;
            break;
        }
        case VKind::Time:
            tm = val.toTime();
            haveDate = false;
            haveTime = true;
            break;
        case VKind::String: {
            const QString s = val.toString();
            if (s.trimmed().isEmpty()) {
                inInd[i] = -1;
                p.buf.resize(16);
                var.sqltype = short(p.type | 1);
                var.sqllen = p.len;
                var.sqldata = p.buf.data();
                return;
            }
            QDateTime dt;
            if (p.type == SQL_TYPE_TIME && parseTime(s, tm)) {
                haveDate = false;
                haveTime = true;
            } else if (parseDateTime(s, dt)) {
                dd = dt.date();
                tm = dt.time();
                haveTime = true;
            } else {
                // A day/month text that does not read as dd/mm/yyyy is refused rather than left to the
                // server, which would take it month first.
                if (s.contains(u'/'))
                    throw paramError(parsed, i, QStringLiteral("'%1' não é uma data válida").arg(s));
                setText(textOf(val), false); // 'TODAY', 'NOW', dd.mm.yyyy: the server reads them
                return;
            }
            break;
        }
        default:
            throw cannot();
        }
        if (p.type == SQL_TYPE_TIME) {
            if (!haveTime)
                throw cannot();
            ISC_TIME t = encodeTime(tm);
            setBuf(SQL_TYPE_TIME, &t, sizeof t);
        } else if (!haveDate || !dd.isValid()) {
            throw cannot();
        } else if (p.type == SQL_TYPE_DATE) {
            ISC_DATE v = encodeDate(dd);
            setBuf(SQL_TYPE_DATE, &v, sizeof v);
        } else {
            ISC_TIMESTAMP ts;
            ts.timestamp_date = encodeDate(dd);
            ts.timestamp_time = encodeTime(tm.isValid() ? tm : QTime(0, 0));
            setBuf(SQL_TIMESTAMP, &ts, sizeof ts);
        }
        return;
    }
    case SQL_BLOB: {
        QByteArray bytes;
        const bool text = p.subType == 1;
        if (k == VKind::Bytes)
            bytes = val.toByteArray();
        else
            bytes = textOf(val);
        ISC_QUAD id = writeBlob(bytes, text);
        setBuf(SQL_BLOB, &id, sizeof id);
        return;
    }
    case SQL_BOOLEAN: {
        bool b = false;
        if (k == VKind::Bool || k == VKind::Int || k == VKind::Double)
            b = val.toBool();
        else if (k == VKind::String) {
            setText(textOf(val), false);
            return;
        } else
            throw cannot();
        char c = b ? 1 : 0;
        setBuf(SQL_BOOLEAN, &c, 1);
        return;
    }
    case SQL_NULL: {
        // "? IS NULL": only the indicator matters
        char c = 0;
        setBuf(SQL_NULL, &c, 0);
        return;
    }
    default:
        throw cannot();
    }
}

void Statement::Impl::bindAll()
{
    for (int i = 0; i < in->sqld; ++i)
        bindOne(i);
}

ISC_QUAD Statement::Impl::writeBlob(const QByteArray &bytes, bool text)
{
    ISC_STATUS_ARRAY st;
    isc_blob_handle bh = 0;
    ISC_QUAD id{};
    isc_create_blob2(st, &dbi->handle, trHandle(), &bh, &id, 0, nullptr);
    check(st);
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ushort chunk = ushort(std::min<qsizetype>(left, 32768));
        isc_put_segment(st, &bh, chunk, p);
        if (st[0] == 1 && st[1]) {
            ISC_STATUS_ARRAY st2;
            isc_cancel_blob(st2, &bh);
            throwStatus(st);
        }
        p += chunk;
        left -= chunk;
    }
    isc_close_blob(st, &bh);
    check(st);
    Q_UNUSED(text);
    return id;
}

QByteArray Statement::Impl::readBlob(ISC_QUAD id) const
{
    ISC_STATUS_ARRAY st;
    isc_blob_handle bh = 0;
    isc_open_blob2(st, &dbi->handle, trHandle(), &bh, &id, 0, nullptr);
    check(st);
    QByteArray out;
    char buf[32768];
    for (;;) {
        ushort got = 0;
        ISC_STATUS r = isc_get_segment(st, &bh, &got, sizeof buf, buf);
        if (r == 0 || st[1] == isc_segment) {
            out.append(buf, got);
            continue;
        }
        if (st[1] == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY st2;
        isc_close_blob(st2, &bh);
        throwStatus(st);
    }
    isc_close_blob(st, &bh);
    return out;
}

QVariant Statement::Impl::read(int i) const
{
    if (cached)
        return cache[i];
    const XSQLVAR &v = out->sqlvar[i];
    if (outInd[i] < 0)
        return QVariant();
    const FieldInfo &f = cols[i];
    const char *data = v.sqldata;
    switch (f.sqlType) {
    case SQL_TEXT: {
        int len = v.sqllen;
        while (len > 0 && data[len - 1] == ' ')
            --len;
        return decodeText(data, len, dbi->utf8);
    }
    case SQL_VARYING: {
        short len;
        std::memcpy(&len, data, 2);
        return decodeText(data + 2, len, dbi->utf8);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 x;
        if (f.sqlType == SQL_SHORT) {
            short s;
            std::memcpy(&s, data, 2);
            x = s;
        } else if (f.sqlType == SQL_LONG) {
            ISC_LONG l;
            std::memcpy(&l, data, 4);
            x = l;
        } else {
            ISC_INT64 w;
            std::memcpy(&w, data, 8);
            x = w;
        }
        if (f.scale < 0)
            return double(x) / double(kPow10[std::min(-f.scale, 18)]);
        if (f.scale > 0)
            return double(x) * double(kPow10[std::min(f.scale, 18)]);
        if (f.variantType == QMetaType::Int)
            return int(x);
        return qlonglong(x);
    }
    case SQL_FLOAT: {
        float fl;
        std::memcpy(&fl, data, 4);
        return floatToDouble(fl);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, data, 8);
        return d;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, data, 4);
        return decodeDate(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, data, 4);
        return decodeTime(t);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, data, sizeof ts);
        return localDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        QByteArray bytes = readBlob(id);
        if (f.subType == 1)
            return decodeText(bytes.constData(), int(bytes.size()), dbi->utf8);
        return bytes;
    }
    case SQL_BOOLEAN:
        return bool(*data != 0);
    case SQL_NULL:
        return QVariant();
    default:
        throw Error(QStringLiteral("Column %1 has a type this program does not read").arg(f.name));
    }
}

void Statement::Impl::readRow(std::vector<QVariant> &row) const
{
    const int n = int(cols.size());
    row.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        row[i] = read(i);
}

int Statement::Impl::queryRowsAffected()
{
    char item = isc_info_sql_records;
    char buf[64];
    ISC_STATUS_ARRAY st;
    isc_dsql_sql_info(st, &stmt, 1, &item, sizeof buf, buf);
    if ((st[0] == 1 && st[1]) || buf[0] != isc_info_sql_records)
        return 0;
    int total = 0;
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
    if (finished && d->stmt && d->stmtType != isc_info_sql_stmt_ddl && !(d->own && d->own->isActive())) {
        // kept prepared for the next statement of the same text
        d->shared = nullptr;
        d->reading = nullptr;
        d->own.reset();
        std::fill(d->values.begin(), d->values.end(), QVariant());
        d->cache.clear();
        d->rows = -1;
        d->delivered = false;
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
        if (!d->dbi->readerInUse())
            d->dbi->endReader();
    }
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

void Statement::Impl::run(bool one)
{
    Statement::Impl *const d = this;
    d->closeCursor();
    d->rows = -1;
    d->delivered = false;
    d->ensureTransaction();
    ISC_STATUS_ARRAY st;
    try {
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
                d->cursorOpen = true;
            } else {
                if (!d->shared)
                    d->rows = d->queryRowsAffected();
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

const FieldInfo &Statement::column(int i) const
{
    return d->cols.at(size_t(i));
}

int Statement::columnIndex(const QString &name) const
{
    return d->colIndex.value(name.toUpper(), -1);
}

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
    bool wasOpen = d->cursorOpen;
    d->closeCursor();
    if (wasOpen)
        d->finishOwn(true);
}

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

Transaction *Statement::transaction() const
{
    return d->shared;
}

QString Statement::sqlText() const
{
    return d->sqlText;
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    close();
}

static std::string buildDpb(const ConnectParams &p, bool creating, int pageSize)
{
    std::string dpb;
    dpb += char(isc_dpb_version1);
    auto add = [&](char code, const QByteArray &value) {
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

static QString normalName(const QString &name)
{
    QString t = name.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

const detail::TableInfo &Database::Impl::tableInfo(Database &db, const QString &table)
{
    const QString name = normalName(table);
    auto it = tables.find(name);
    if (it != tables.end())
        return *it;
    detail::TableInfo info;
    Transaction tr(db, Isolation::ReadCommitted, true, true);
    {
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
    for (void *p : statements)
        static_cast<Statement::Impl *>(p)->reading = nullptr;
}

// At most this many prepared statements wait for reuse; the least recently used goes first.
static constexpr size_t kIdleStatements = 64;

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
    if (si->stmt && si->alive()) {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &si->stmt, DSQL_drop);
    }
    delete si;
}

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
    all.swap(idle);
    for (void *p : all)
        dropIdle(p);
}

QStringList Database::primaryKey(const QString &table)
{
    if (!isOpen())
        throw Error(QStringLiteral("The database connection is not open"));
    return d->tableInfo(*this, table).primaryKey;
}

void Database::releaseForDdl()
{
    if (!isOpen())
        return;
    d->clearIdle();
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

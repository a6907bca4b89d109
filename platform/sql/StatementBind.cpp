/*
 * Converts the bound values to the types the server described and places them in the input
 * descriptor just before execution. bindAll() creates a short-lived Binder per parameter, which
 * picks a conversion by the described type and then by the kind of value. The bytes sent live in
 * the statement's own parameter buffers, so they outlast the Binder until the execute call reads
 * them. Blobs are the exception: their content goes to the server first and only the identifier is
 * bound.
 */
#include "platform/sql/StatementImpl.h"

#include <algorithm>
#include <cstring>

namespace sql {

using namespace detail;

namespace {

// Names the parameter by its marker, or by its position counted from 1 when it has none.
Error paramError(const ParsedSql &p, int i, const QString &what)
{
    QString name = i < int(p.markers.size()) && !p.markers[i].isEmpty()
                       ? p.markers[i] : QString::number(i + 1);
    return Error(QStringLiteral("%1 (parameter %2)").arg(what, name));
}

} // namespace

// One parameter being bound: its value, what the server described and the buffer it is sent
// from. Each kind of parameter has its own conversion; a text is left to the server to read
// wherever the value cannot be converted here.
class Statement::Impl::Binder {
public:
    Binder(Statement::Impl &s, int i)
        : s(s), i(i), var(s.in->sqlvar[i]), p(s.inp[i]), val(s.values[i]), k(kindOf(val))
    {
    }

    void bind();

private:
    Statement::Impl &s;
    const int i;
    XSQLVAR &var;
    InParam &p;
    const QVariant &val;
    // Must stay declared after val: members are initialised in this order, and the kind is
    // computed from val.
    const VKind k;

    // Copies the data, so callers may pass the address of a local variable. The buffer has at
    // least one byte, which keeps sqldata valid for an empty text.
    void setBuf(short type, const void *data, size_t len)
    {
        p.buf.resize(std::max<size_t>(len, 1));
        if (len)
            std::memcpy(p.buf.data(), data, len);
        var.sqltype = short(type | 1);
        var.sqllen = short(len);
        var.sqldata = p.buf.data();
        s.inInd[i] = 0;
    }
    // An indicator of -1 is what makes the value NULL; type and length go back to the described
    // ones because an earlier execution may have changed them.
    void setNull(size_t bufSize)
    {
        p.buf.resize(bufSize);
        var.sqltype = short(p.type | 1);
        var.sqllen = p.len;
        var.sqldata = p.buf.data();
        s.inInd[i] = -1;
    }
    // The limit comes from sqllen, a signed 16-bit field. With keepCharset the described subtype
    // stays, which for a text column is its character set; for other types it is cleared along
    // with the scale, which would have no meaning for text.
    void setText(const QByteArray &bytes, bool keepCharset)
    {
        if (bytes.size() > 32767)
            throw error(QStringLiteral("Text too long for a parameter"));
        if (!keepCharset) {
            var.sqlsubtype = 0;
            var.sqlscale = 0;
        }
        setBuf(SQL_TEXT, bytes.constData(), size_t(bytes.size()));
    }
    // The value as text for the server to convert.
    void sendAsText() { setText(textOf(val), false); }
    QByteArray textOf(const QVariant &v) const
    {
        // Rethrown with the parameter's name, which the conversion functions do not know.
        try {
            return encodeText(variantToText(v, kindOf(v)), s.dbi->utf8);
        } catch (const Error &e) {
            throw error(e.text());
        }
    }
    Error error(const QString &what) const { return paramError(s.parsed, i, what); }
    Error cannot() const
    {
        return error(QStringLiteral("Cannot convert the value \"%1\" to the parameter's type").arg(val.toString()));
    }

    void text();
    void exact();
    void floating();
    void dateTime();
    void blob();
    void boolean();
};

// First restores the described scale and subtype, since setText() and floating() may have changed
// them in an earlier execution.
void Statement::Impl::Binder::bind()
{
    var.sqlind = &s.inInd[i];
    var.sqlscale = p.scale;
    var.sqlsubtype = p.subType;
    if (k == VKind::Null) {
        setNull(std::max<size_t>(size_t(p.len) + 2, 8));
        return;
    }
    switch (p.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return text();
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return exact();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return floating();
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
        return dateTime();
    case SQL_BLOB:
        return blob();
    case SQL_BOOLEAN:
        return boolean();
    case SQL_NULL: {
        // "? IS NULL": only the indicator matters
        char c = 0;
        // Zero length: the type carries no data.
        setBuf(SQL_NULL, &c, 0);
        return;
    }
    default:
        throw cannot();
    }
}

void Statement::Impl::Binder::text()
{
    if (val.typeId() == QMetaType::QString && !s.dbi->utf8) {
        // the common case, written straight into the parameter's buffer
        const QString &t = *static_cast<const QString *>(val.constData());
        const qsizetype n = t.size();
        if (n > 32767)
            throw error(QStringLiteral("Text too long for a parameter"));
        p.buf.resize(size_t(std::max<qsizetype>(n, 1)));
        const ushort *src = t.utf16();
        char *dst = p.buf.data();
        for (qsizetype j = 0; j < n; ++j) {
            if (src[j] > 0xFF)
                textOf(val); // throws, naming the character
            // ISO8859_1 bytes equal the first 256 Unicode code points, so é (U+00E9) is simply
            // byte 0xE9.
            dst[j] = char(src[j]);
        }
        var.sqltype = short(SQL_TEXT | 1);
        var.sqllen = short(n);
        var.sqldata = dst;
        s.inInd[i] = 0;
        return;
    }
    setText(textOf(val), true);
}

// SMALLINT, INTEGER, BIGINT and the NUMERIC/DECIMAL they carry, as a scaled integer.
void Statement::Impl::Binder::exact()
{
    // The server gives the scale as a negative exponent: NUMERIC(9,2) has scale -2, so dec is 2
    // and an integer 7 is sent as 700.
    const int dec = -p.scale;
    qint64 scaled = 0;
    switch (k) {
    case VKind::Bool:
        scaled = val.toBool() ? kPow10[dec] : 0;
        break;
    case VKind::Int: {
        qint64 iv = val.toLongLong();
        // The multiplication is checked because a large integer times the power of ten may not fit
        // in 64 bits.
        if (__builtin_mul_overflow(iv, kPow10[dec], &scaled))
            throw error(QStringLiteral("Numeric value out of range"));
        break;
    }
    case VKind::Double:
        if (!doubleToScaled(val.toDouble(), dec, scaled))
            throw error(QStringLiteral("Numeric value out of range"));
        break;
    case VKind::Currency: {
        // The raw value has four decimals, so it is multiplied for columns with more and divided
        // for those with fewer.
        qint64 raw = qvariant_cast<Currency>(val).raw();
        if (dec >= 4) {
            if (__builtin_mul_overflow(raw, kPow10[dec - 4], &scaled))
                throw error(QStringLiteral("Numeric value out of range"));
        } else {
            // fewer decimals than the money type: halves away from zero
            qint64 div = kPow10[4 - dec];
            // For two decimals div is 100: 12.3456 has raw 123456, giving q 1234 and r 56; twice
            // 56 reaches 100, so 1235 is sent. The remainder has the sign of raw, hence the
            // negation, and -12.3456 gives -1235.
            qint64 q = raw / div, r = raw % div;
            if (2 * (r < 0 ? -r : r) >= div)
                q += raw < 0 ? -1 : 1;
            scaled = q;
        }
        break;
    }
    case VKind::String:
        sendAsText();
        return;
    default:
        throw cannot();
    }
    // The narrow type is used only when the scaled value fits: 400.00 for a SMALLINT with two
    // decimals is 40000, too large for 16 bits, and goes out as 64 bits.
    if (p.type == SQL_SHORT && scaled >= -32768 && scaled <= 32767) {
        short v = short(scaled);
        setBuf(SQL_SHORT, &v, sizeof v);
    } else if (p.type == SQL_LONG && scaled >= INT32_MIN && scaled <= INT32_MAX) {
        ISC_LONG l = ISC_LONG(scaled);
        setBuf(SQL_LONG, &l, sizeof l);
    } else {
        // out of the column's range: sent wide so that the server reports the overflow
        ISC_INT64 w = scaled;
        setBuf(SQL_INT64, &w, sizeof w);
    }
}

void Statement::Impl::Binder::floating()
{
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
        sendAsText();
        return;
    default:
        throw cannot();
    }
    if (p.type == SQL_FLOAT) {
        float f = float(dv);
        setBuf(SQL_FLOAT, &f, sizeof f);
    } else {
        // The double already holds the real value, so a scale left in the descriptor would shift
        // it.
        var.sqlscale = 0;
        setBuf(SQL_DOUBLE, &dv, sizeof dv);
    }
}

// Collects a date part, a time part or both from the value, then checks that the column's type can
// be filled from them. A DATE column drops the time of day.
void Statement::Impl::Binder::dateTime()
{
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
        const QString t = val.toString();
        if (t.trimmed().isEmpty()) {
            // A blank text is stored as NULL, not refused.
            setNull(16);
            return;
        }
        QDateTime dt;
        // For a TIME column a plain time is tried first; a text with date and time is also
        // accepted, and only its time is used.
        if (p.type == SQL_TYPE_TIME && parseTime(t, tm)) {
            haveDate = false;
            haveTime = true;
        } else if (parseDateTime(t, dt)) {
            dd = dt.date();
            tm = dt.time();
            haveTime = true;
        } else {
            // A day/month text that does not read as dd/mm/yyyy is refused rather than left to the
            // server, which would take it month first.
            if (t.contains(u'/'))
                throw error(QStringLiteral("'%1' não é uma data válida").arg(t));
            sendAsText(); // 'TODAY', 'NOW', dd.mm.yyyy: the server reads them
            return;
        }
        break;
    }
    default:
        throw cannot();
    }
    if (p.type == SQL_TYPE_TIME) {
        // A value with only a date cannot fill a TIME column; it is refused rather than taken as
        // midnight.
        if (!haveTime)
            throw cannot();
        // Counted in ten-thousandths of a second: 08:30 is 30600000 ms and is sent as 306000000.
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
        // A date without a usable time becomes midnight.
        ts.timestamp_time = encodeTime(tm.isValid() ? tm : QTime(0, 0));
        setBuf(SQL_TIMESTAMP, &ts, sizeof ts);
    }
}

void Statement::Impl::Binder::blob()
{
    QByteArray bytes;
    const bool text = p.subType == 1;
    // Byte arrays go unchanged, whatever the blob's subtype; other kinds are first turned into
    // text in the connection's character set.
    if (k == VKind::Bytes)
        bytes = val.toByteArray();
    else
        bytes = textOf(val);
    ISC_QUAD id = s.writeBlob(bytes, text);
    setBuf(SQL_BLOB, &id, sizeof id);
}

void Statement::Impl::Binder::boolean()
{
    bool b = false;
    // Numbers count as true when not zero. Texts are left to the server, and the remaining kinds
    // are refused.
    if (k == VKind::Bool || k == VKind::Int || k == VKind::Double)
        b = val.toBool();
    else if (k == VKind::String) {
        sendAsText();
        return;
    } else
        throw cannot();
    char c = b ? 1 : 0;
    setBuf(SQL_BOOLEAN, &c, 1);
}

void Statement::Impl::bindOne(int i)
{
    Binder(*this, i).bind();
}

// Stops at the first value that cannot be converted; run() then ends the own transaction, and with
// it any blob already created for earlier parameters.
void Statement::Impl::bindAll()
{
    for (int i = 0; i < in->sqld; ++i)
        bindOne(i);
}

// Creates the blob in the transaction the statement will run in, because its identifier is not
// valid in another before it is stored. Empty input gives an empty blob, not NULL.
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
        // A segment's length is an unsigned 16-bit number, so longer content is split: 70000 bytes
        // go as 32768, 32768 and 4464.
        ushort chunk = ushort(std::min<qsizetype>(left, 32768));
        isc_put_segment(st, &bh, chunk, p);
        if (st[0] == 1 && st[1]) {
            // A separate status vector keeps the write error in st while the unfinished blob is
            // discarded.
            ISC_STATUS_ARRAY st2;
            isc_cancel_blob(st2, &bh);
            throwStatus(st);
        }
        p += chunk;
        left -= chunk;
    }
    // The blob must be closed before its identifier can be stored in a row.
    isc_close_blob(st, &bh);
    check(st);
    Q_UNUSED(text);
    return id;
}

} // namespace sql

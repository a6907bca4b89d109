/*
 * Turns the current row of a statement into QVariants. read() takes one column from the output
 * buffers, or from the cached row when there is one, and readRow() does so for the whole row. A
 * blob column holds only an id, so read() passes it to readBlob(), which fetches the bytes from
 * the server and needs the connection and the transaction still open.
 */
#include "platform/sql/StatementImpl.h"

#include <algorithm>
#include <cstring>

namespace sql {

using namespace detail;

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
        // isc_segment means the segment did not fit in the buffer: these bytes are part of it and
        // the next call continues, so they are kept just as a whole segment is.
        if (r == 0 || st[1] == isc_segment) {
            out.append(buf, got);
            continue;
        }
        if (st[1] == isc_segstr_eof)
            break;
        // The close gets a status array of its own, because throwStatus() still has to report the
        // error held in st.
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
        // CHAR values come padded with blanks: "AB   " gives "AB", and an all-blank value gives
        // empty text, not null.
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
        // The column's scale says where the decimal point goes: 12345 with scale -2 is 12345 / 100
        // = 123.45. The index into kPow10 stops at 18.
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
    // Blob contents are fetched here too, so the copied values no longer depend on the
    // transaction.
    for (int i = 0; i < n; ++i)
        row[i] = read(i);
}

} // namespace sql

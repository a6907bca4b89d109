// The query channel against hand-written client-library code doing the same work, on an
// embedded database in a temporary folder:
//   1. open 100,000 rows of a 30-column table and walk them, reading every value;
//   2. apply 10,000 inserted rows in one transaction (INSERT ... RETURNING the key);
//   3. apply 1,000 changed rows (UPDATE keyed by the primary key and the original values).
// Each figure is the median of several runs, raw and channel alternating; the ratio is channel / raw.
// The open is measured twice: with the time zone fixed as the program does at start (TZ naming the
// system zone file) and with TZ unset, as before, when every local-time conversion looked at the
// zone file again.
// The database is written without forced writes, so that the figures show the code, not the disk.
#include "platform/sql/Channel.h"
#include "platform/sql/Sql.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// The printed labels at the end and the warming counts of part 3 write these figures out as text,
// so a change here must be made there too. kUpdates picks rows by ID <= kUpdates, so it must not
// exceed kRows.
const int kRows = 100000;
const int kInserts = 10000;
const int kUpdates = 1000;

// --- raw client-library helpers -------------------------------------------------------------

void check(const ISC_STATUS *st, const char *what)
{
    // The status vector reports an error when its first element is 1 and its second is not zero; a
    // zero second element is success, possibly with warnings. fb_interpret moves p forward through
    // the vector and returns 0 once no message is left, which ends the loop.
    if (st[0] == 1 && st[1]) {
        char buf[512];
        const ISC_STATUS *p = st;
        std::fprintf(stderr, "%s failed:\n", what);
        while (fb_interpret(buf, sizeof buf, &p))
            std::fprintf(stderr, "  %s\n", buf);
        std::exit(1);
    }
}

// A prepared statement with its parameter and column descriptors. The descriptors hold raw
// pointers into the buffers beside them, so an object is built in place and not copied, and its
// vectors must not be resized after layout().
struct RawStatement {
    isc_db_handle *db;
    isc_stmt_handle stmt = 0;
    XSQLDA *in = nullptr;
    XSQLDA *out = nullptr;
    std::vector<char> inBuf, outBuf;
    std::vector<short> inInd, outInd;

    // The transaction must already be started, and the order matters: the handle is allocated
    // first, prepare fills the column descriptor, describe_bind fills the parameter descriptor,
    // and layout() can then size the buffers. The text is read during the call, so a temporary
    // string is enough.
    RawStatement(isc_db_handle *dbh, isc_tr_handle *tr, const char *sql) : db(dbh)
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_allocate_statement(st, db, &stmt);
        check(st, "allocate");
        // XSQLDA is a C structure with a trailing array, so it is allocated for 64 entries by its
        // length macro. version and sqln must be set before the library fills it. The widest use
        // here, the update of part 3, has 2 + 30 = 32 parameters.
        out = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(64)));
        out->version = SQLDA_VERSION1;
        out->sqln = 64;
        isc_dsql_prepare(st, tr, &stmt, 0, sql, 3, out);
        check(st, "prepare");
        in = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(64)));
        in->version = SQLDA_VERSION1;
        in->sqln = 64;
        isc_dsql_describe_bind(st, &stmt, 3, in);
        check(st, "describe bind");
        layout(out, outBuf, outInd);
        layout(in, inBuf, inInd);
    }
    ~RawStatement()
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        std::free(in);
        std::free(out);
    }
    // Gives each variable a place in one shared buffer. The offsets are all worked out first and
    // the pointers set afterwards, because the buffer gets its final size and address only when
    // the total is known.
    static void layout(XSQLDA *da, std::vector<char> &buf, std::vector<short> &ind)
    {
        size_t total = 0;
        std::vector<size_t> off(size_t(da->sqld));
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR &v = da->sqlvar[i];
            // A varying string is stored with a 2-byte length in front, which sqllen leaves out.
            // Each place is then rounded up to 8 bytes: a varying sqllen of 60 needs 62 and takes
            // 64, while a char of sqllen 2 takes 8.
            size_t len = size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
            off[i] = total;
            total += (len + 7) & ~size_t(7);
        }
        buf.assign(total + 8, 0);
        ind.assign(size_t(da->sqld), 0);
        for (int i = 0; i < da->sqld; ++i) {
            da->sqlvar[i].sqldata = buf.data() + off[i];
            da->sqlvar[i].sqlind = &ind[i];
            // The low bit of sqltype marks the variable as nullable, which makes the library use
            // sqlind. This is why the type tests elsewhere mask it off with ~1.
            da->sqlvar[i].sqltype |= 1;
        }
    }
    // Puts a value into input parameter i in the parameter's own type.
    void setDouble(int i, double v)
    {
        XSQLVAR &x = in->sqlvar[i];
        inInd[i] = 0;
        switch (x.sqltype & ~1) {
        case SQL_DOUBLE:
            std::memcpy(x.sqldata, &v, 8);
            break;
        case SQL_INT64: {
            // NUMERIC(15,2) travels as a whole number of hundredths, so 0.5 is sent as 50.
            // Rounding matters: 0.29 * 100.0 falls just below 29 in binary, and a plain cast would
            // give 28.
            ISC_INT64 s = ISC_INT64(llround(v * 100.0));
            std::memcpy(x.sqldata, &s, 8);
            break;
        }
        case SQL_LONG: {
            ISC_LONG s = ISC_LONG(v);
            std::memcpy(x.sqldata, &s, 4);
            break;
        }
        default:
            std::fprintf(stderr, "unexpected type\n");
            std::exit(1);
        }
    }
    void setText(int i, const QString &s)
    {
        XSQLVAR &x = in->sqlvar[i];
        QByteArray b = s.toLatin1();
        inInd[i] = 0;
        // Text longer than the parameter is cut to its length rather than written past its place
        // in the buffer. A varying parameter gets the length and then the bytes; a fixed one is
        // first filled with blanks, since its whole width is sent.
        short len = short(std::min<qsizetype>(b.size(), x.sqllen));
        if ((x.sqltype & ~1) == SQL_VARYING) {
            std::memcpy(x.sqldata, &len, 2);
            std::memcpy(x.sqldata + 2, b.constData(), size_t(len));
        } else {
            std::memset(x.sqldata, ' ', size_t(x.sqllen));
            std::memcpy(x.sqldata, b.constData(), size_t(len));
        }
    }
    void setDate(int i, const QDate &d)
    {
        XSQLVAR &x = in->sqlvar[i];
        inInd[i] = 0;
        // The library counts days from 17 November 1858, which is Julian day 2400001 in Qt. For 1
        // January 2020 that gives 2458850 - 2400001 = 58849. readRaw adds the same number back.
        ISC_DATE v = ISC_DATE(d.toJulianDay() - 2400001);
        std::memcpy(x.sqldata, &v, 4);
    }
    void setTimestamp(int i, const QDateTime &dt)
    {
        XSQLVAR &x = in->sqlvar[i];
        inInd[i] = 0;
        // The time part counts ten-thousandths of a second, ten to the millisecond: 10:30 is
        // 37,800,000 ms and is sent as 378,000,000.
        ISC_TIMESTAMP v{ISC_DATE(dt.date().toJulianDay() - 2400001), ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10};
        std::memcpy(x.sqldata, &v, sizeof v);
    }
    // Binds column outCol of the current row of `from` to input parameter inParam.
    void bindColumn(const RawStatement &from, int outCol, int inParam)
    {
        const XSQLVAR &o = from.out->sqlvar[outCol];
        XSQLVAR &x = in->sqlvar[inParam];
        // The bytes are copied without conversion, so column and parameter must share a type; a
        // parameter compared with a column is described with that column's type. The indicator
        // goes along, so a null column makes a null parameter. For varying text the copy takes in
        // the 2-byte length.
        inInd[inParam] = from.outInd[outCol];
        size_t len = size_t(o.sqllen) + ((o.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        std::memcpy(x.sqldata, o.sqldata, std::min(len, size_t(x.sqllen) + 2));
    }
};

// One value as the application holds it (the same Qt types the channel hands out).
struct RawValue {
    // kind tells which member below holds the value; the others keep their defaults. A null column
    // leaves kind at Null.
    enum Kind : char { Null, Int, Double, Text, Date, Stamp } kind = Null;
    double d = 0;
    int i = 0;
    QString s;
    QDate date;
    QDateTime stamp;
};

// Turns one fetched variable into a Qt value. The bytes are copied out with memcpy, and the result
// owns its data, so it stays valid when the next fetch overwrites the statement's buffer.
RawValue readRaw(const XSQLVAR &v, short ind)
{
    RawValue r;
    if (ind < 0)
        return r;
    const char *p = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, p, 4);
        // A negative scale means a decimal stored as an integer. The division by 100 assumes two
        // decimal places, as in the V columns; a plain integer such as ID has scale 0 and stays an
        // int.
        if (v.sqlscale < 0) {
            r.kind = RawValue::Double;
            r.d = double(x) / 100.0;
        } else {
            r.kind = RawValue::Int;
            r.i = x;
        }
        break;
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, p, 8);
        r.kind = RawValue::Double;
        r.d = double(x) / 100.0;
        break;
    }
    case SQL_DOUBLE:
        r.kind = RawValue::Double;
        std::memcpy(&r.d, p, 8);
        break;
    case SQL_VARYING: {
        short len;
        std::memcpy(&len, p, 2);
        r.kind = RawValue::Text;
        r.s = QString::fromLatin1(p + 2, len);
        break;
    }
    case SQL_TEXT: {
        int len = v.sqllen;
        // A fixed-width column arrives padded with blanks to its full width, and they are dropped
        // here: 'F' in a 3-byte place is read as one character.
        while (len > 0 && p[len - 1] == ' ')
            --len;
        r.kind = RawValue::Text;
        r.s = QString::fromLatin1(p, len);
        break;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, p, 4);
        r.kind = RawValue::Date;
        r.date = QDate::fromJulianDay(qint64(x) + 2400001);
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, 8);
        r.kind = RawValue::Stamp;
        // QDateTime is built in local time, which is what ties the cost of this step to the TZ
        // setting compared in part 1.
        r.stamp = QDateTime(QDate::fromJulianDay(qint64(x.timestamp_date) + 2400001),
                            QTime::fromMSecsSinceStartOfDay(int(x.timestamp_time / 10)));
        break;
    }
    default:
        break;
    }
    return r;
}

// Touches each value and folds it into one number that main prints, so the reading cannot be
// dropped as unused work. The remainder by 7 keeps integers and dates from swamping the sum.
// walkChannel adds the same amounts per type; change both together, or the two sides no longer do
// equal work.
double walkRaw(const std::vector<std::vector<RawValue>> &rows)
{
    double acc = 0;
    for (const auto &row : rows)
        for (const RawValue &v : row) {
            switch (v.kind) {
            case RawValue::Double:
                acc += v.d;
                break;
            case RawValue::Int:
                acc += double(v.i % 7);
                break;
            case RawValue::Date:
                acc += double((v.date.toJulianDay() - 2400001) % 7);
                break;
            case RawValue::Stamp:
                acc += 1;
                break;
            case RawValue::Text:
                acc += v.s.size();
                break;
            default:
                break;
            }
        }
    return acc;
}

// Reads through the channel's cursor and its QVariant values, so the cost of moving, of field
// access and of building the variants counts in the channel's time. The field count is taken once,
// before the loop.
double walkChannel(sql::Channel &ch)
{
    double acc = 0;
    const int n = ch.fieldCount();
    for (ch.first(); !ch.eof(); ch.next())
        for (int i = 0; i < n; ++i) {
            const QVariant v = ch.field(i).value();
            switch (v.typeId()) {
            case QMetaType::Double:
                acc += v.toDouble();
                break;
            case QMetaType::Int:
                acc += double(v.toInt() % 7);
                break;
            case QMetaType::QDate:
                acc += double((v.toDate().toJulianDay() - 2400001) % 7);
                break;
            case QMetaType::QDateTime:
                acc += 1;
                break;
            case QMetaType::QString:
                acc += v.toString().size();
                break;
            default:
                break;
            }
        }
    return acc;
}

// The order is a contract: 12 texts, 8 doubles, 4 numerics, 3 dates and 2 timestamps, 29 columns
// without ID. rowValues fills them in this order and the raw insert binds them by these positions.
// main splits the text at a comma and a blank, so each piece must keep that separator at its end.
const char *const kColumns =
    "NOME, RAZAO, ENDERECO, BAIRRO, CIDADE, EMAIL, OBS, CONTATO, UF, CEP, FONE, TIPO, "
    "LIMITE, SALDO, DISPONIVEL, TAXA, JUROS, MULTA, DESCONTO, VALOR, V1, V2, V3, V4, "
    "DATA_CAD, DATA_ALT, NASC, CRIADO, ALTERADO";

// Values of the columns above for a row number.
void rowValues(int n, QList<QVariant> &out)
{
    // The list is emptied first, so a reused one still ends with 29 entries. For n = 100001 the
    // doubles run from 1 to 2.75 in steps of 0.25, the numerics are 1.5, and the first date is
    // 1001 days after 1 January 2020, 28 September 2022.
    out.clear();
    const QString s = QString::number(n);
    out << "Cliente " + s << "Razão social " + s << "Rua das Flores, " + s << "Centro" << "São Paulo"
        << "cliente" + s + "@exemplo.com.br" << "Observação do cliente número " + s << "Contato " + s
        << "SP" << "01000-000" << "(11) 5555-0000" << "F";
    for (int k = 0; k < 8; ++k)
        out << double(n % 1000) + k * 0.25;
    for (int k = 0; k < 4; ++k)
        out << double(n % 500) + 0.5;
    const QDate d = QDate(2020, 1, 1).addDays(n % 1500);
    out << d << d.addDays(3) << QDate(1980, 1, 1).addDays(n % 9000);
    out << QDateTime(d, QTime(10, 30)) << QDateTime(d, QTime(11, 45, 15));
}

double median(std::vector<double> v)
{
    // v is a copy, so sorting leaves the caller's order alone. Of 5 runs the third smallest is
    // taken and of 15 the eighth; an even count would give the upper of the two middle values. The
    // list must not be empty.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// (max - min) / median, in percent
double spread(const std::vector<double> &v)
{
    // Times of 90, 100 and 120 ms give (120 - 90) / 100, a spread of 30 %. A large figure means
    // the machine was not quiet and the ratio deserves less weight.
    const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    return (*mx - *mn) / median(v) * 100.0;
}

// Runs a and b alternately (so that neither always meets the other's leftovers, such as old
// record versions) and returns the median time of each, in ms, with its spread.
struct Duel {
    // a and b are the medians in ms, sa and sb their spreads in percent.
    double a = 0, b = 0, sa = 0, sb = 0;
};
template <class A, class B>
Duel duel(int runs, A &&fa, B &&fb)
{
    // Each callable times itself and returns ms, so it can prepare or clean up outside its own
    // timing. The duration of the whole call is not used.
    std::vector<double> va, vb;
    for (int r = 0; r < runs; ++r) {
        va.push_back(fa());
        vb.push_back(fb());
    }
    return Duel{median(va), median(vb), spread(va), spread(vb)};
}

// The time zone as the program fixes it at start, and unset as before.
void fixTimeZone()
{
    // The leading colon makes the C library take the rest as a file name. tzset must follow, here
    // and in unsetTimeZone, for the change to take effect at once.
    setenv("TZ", ":/etc/localtime", 1);
    tzset();
}
void unsetTimeZone()
{
    unsetenv("TZ");
    tzset();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before db so that it is destroyed after it: the database is closed before its
    // folder is removed.
    QTemporaryDir dir;
    sql::ConnectParams params;
    params.database = dir.filePath("bench.fdb");
    params.password = "bench";
    sql::Database db;
    db.create(params, 16384);
    db.execute("create table WIDE (ID integer not null primary key, "
               "NOME varchar(60), RAZAO varchar(60), ENDERECO varchar(60), BAIRRO varchar(30), "
               "CIDADE varchar(30), EMAIL varchar(60), OBS varchar(100), CONTATO varchar(40), "
               "UF char(2), CEP char(9), FONE char(14), TIPO char(1), "
               "LIMITE double precision, SALDO double precision, DISPONIVEL double precision, "
               "TAXA double precision, JUROS double precision, MULTA double precision, "
               "DESCONTO double precision, VALOR double precision, "
               "V1 numeric(15,2), V2 numeric(15,2), V3 numeric(15,2), V4 numeric(15,2), "
               "DATA_CAD date, DATA_ALT date, NASC date, CRIADO timestamp, ALTERADO timestamp)");
    db.execute("create generator GEN_WIDE");
    // The key is drawn from the generator only when none is given. The load below supplies its own
    // IDs, while the timed raw inserts leave ID out and read it back through RETURNING.
    db.execute("create trigger WIDE_BI for WIDE before insert as begin "
               "if (new.ID is null) then new.ID = gen_id(GEN_WIDE, 1); end");
    // The rows are made inside the server by one block, so the load needs no round trip per row.
    // The values must follow the order of kColumns, which is put in as %2.
    db.execute(QString("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                       "insert into WIDE (ID, %2) values (:i, 'Cliente ' || :i, 'Razão social ' || :i, "
                       "'Rua das Flores, ' || :i, 'Centro', 'São Paulo', 'cliente' || :i || '@exemplo.com.br', "
                       "'Observação do cliente número ' || :i, 'Contato ' || :i, 'SP', '01000-000', "
                       "'(11) 5555-0000', 'F', mod(:i, 1000), mod(:i, 1000) + 0.25, mod(:i, 1000) + 0.5, "
                       "mod(:i, 1000) + 0.75, mod(:i, 1000) + 1, mod(:i, 1000) + 1.25, mod(:i, 1000) + 1.5, "
                       "mod(:i, 1000) + 1.75, mod(:i, 500) + 0.5, mod(:i, 500) + 0.5, mod(:i, 500) + 0.5, "
                       "mod(:i, 500) + 0.5, dateadd(mod(:i, 1500) day to date '2020-01-01'), "
                       "dateadd(mod(:i, 1500) + 3 day to date '2020-01-01'), "
                       "dateadd(mod(:i, 9000) day to date '1980-01-01'), current_timestamp, current_timestamp); "
                       "i = i + 1; end end")
                   .arg(kRows)
                   .arg(kColumns));
    // The next key drawn is then 100001. Inserted rows therefore fall in ID > kRows, the condition
    // by which part 2 deletes and counts them.
    db.execute(QString("set generator GEN_WIDE to %1").arg(kRows));
    // Writes left to the operating system, so that the figures show the code rather than the disk.
    db.close();
    {
        ISC_STATUS_ARRAY st;
        isc_db_handle h = 0;
        const QByteArray path = params.database.toUtf8();
        // Each parameter is a code, a length and that many bytes: 6 for the user name, and 1 for
        // the forced-write flag, whose value 0 turns it off. The setting is kept in the database
        // file, so it outlasts this attachment and holds after db.open below.
        const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                            isc_dpb_force_write, 1, 0};
        isc_attach_database(st, 0, path.constData(), &h, short(sizeof dpb), dpb);
        check(st, "attach");
        isc_detach_database(st, &h);
    }
    db.open(params);
    // The raw code works on the channel's own attachment, so both sides meet the same page cache.
    // The handle is taken after the reopening, as the earlier attachment is gone.
    isc_db_handle *dbh = static_cast<isc_db_handle *>(db.handle());
    const int runs = 5;
    // Read committed with record versions lets a raw transaction see what db.execute has committed
    // and read past uncommitted changes without waiting for them.
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                         isc_tpb_wait};
    auto startRaw = [&](isc_tr_handle &tr) {
        ISC_STATUS_ARRAY st;
        isc_start_transaction(st, &tr, 1, dbh, int(sizeof tpb), tpb);
        check(st, "start");
    };
    auto commitRaw = [&](isc_tr_handle &tr) {
        ISC_STATUS_ARRAY st;
        isc_commit_transaction(st, &tr);
        check(st, "commit");
    };
    double sink = 0;

    // 1. open and walk, with the zone fixed and, as before, unset
    auto openDuel = [&] { return duel(
        runs,
        [&] {
            QElapsedTimer t;
            t.start();
            ISC_STATUS_ARRAY st;
            isc_tr_handle tr = 0;
            startRaw(tr);
            // The rows are kept in memory and walked afterwards, rather than added up while
            // fetching, so the raw side also pays for holding the whole result.
            std::vector<std::vector<RawValue>> rows;
            {
                // The inner block drops the statement before the transaction is committed.
                RawStatement s(dbh, &tr, "select * from WIDE");
                isc_dsql_execute(st, &tr, &s.stmt, 3, nullptr);
                check(st, "execute");
                // Fetch returns 0 for each row and another value at the end or on failure, so the
                // row count is checked below; a short result ends the program with code 2.
                while (isc_dsql_fetch(st, &s.stmt, 3, s.out) == 0) {
                    std::vector<RawValue> row(size_t(s.out->sqld));
                    for (int i = 0; i < s.out->sqld; ++i)
                        row[i] = readRaw(s.out->sqlvar[i], s.outInd[i]);
                    rows.push_back(std::move(row));
                }
            }
            commitRaw(tr);
            sink += walkRaw(rows);
            if (rows.size() != size_t(kRows))
                std::exit(2);
            return double(t.elapsed());
        },
        [&] {
            QElapsedTimer t;
            t.start();
            sql::Channel ch(db, "bench");
            ch.setCommandText("select * from WIDE");
            ch.open();
            sink += walkChannel(ch);
            if (ch.recordCount() != kRows)
                std::exit(2);
            return double(t.elapsed());
        }); };
    // The unset case is measured first and the fixed one second. A TZ given by the caller is put
    // back afterwards; without one, the fixed zone stays in force for parts 2 and 3.
    const bool tzWasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray tzWas = qgetenv("TZ");
    unsetTimeZone();
    const Duel openBefore = openDuel();
    fixTimeZone();
    const Duel open = openDuel();
    if (tzWasSet) {
        qputenv("TZ", tzWas);
        tzset();
    }

    // 2. apply inserted rows (the values are made beforehand for both)
    std::vector<QList<QVariant>> values(kInserts);
    // Numbering starts at kRows, so the texts continue those of the loaded rows, and the making of
    // the values stays out of both timings.
    for (int n = 0; n < kInserts; ++n)
        rowValues(kRows + n, values[n]);
    const QStringList names = QString(kColumns).split(", ");
    double chFill = 0;
    const Duel ins = duel(
        runs,
        [&] {
            db.execute(QString("delete from WIDE where ID > %1").arg(kRows));
            db.scalar("select count(*) from WIDE"); // sweep the deleted rows outside the timing
            QElapsedTimer t;
            t.start();
            ISC_STATUS_ARRAY st;
            isc_tr_handle tr = 0;
            startRaw(tr);
            {
                // 28 markers with a comma and one without make the 29 that kColumns needs. The
                // statement is prepared once and executed for each row.
                RawStatement s(dbh, &tr, QString("insert into WIDE (%1) values (%2) returning ID")
                                             .arg(kColumns)
                                             .arg(QString("?,").repeated(28) + "?")
                                             .toLatin1()
                                             .constData());
                for (int n = 0; n < kInserts; ++n) {
                    const QList<QVariant> &v = values[n];
                    for (int i = 0; i < 12; ++i)
                        s.setText(i, v[i].toString());
                    for (int i = 12; i < 24; ++i)
                        s.setDouble(i, v[i].toDouble());
                    for (int i = 24; i < 27; ++i)
                        s.setDate(i, v[i].toDate());
                    for (int i = 27; i < 29; ++i)
                        s.setTimestamp(i, v[i].toDateTime());
                    // An INSERT with RETURNING gives its single row back from the execution
                    // itself, so the output descriptor is passed here and no fetch follows.
                    isc_dsql_execute2(st, &tr, &s.stmt, 3, s.in, s.out);
                    check(st, "insert");
                }
            }
            commitRaw(tr);
            return double(t.elapsed());
        },
        [&] {
            db.execute(QString("delete from WIDE where ID > %1").arg(kRows));
            db.scalar("select count(*) from WIDE");
            sql::Channel ch(db, "bench");
            // ID is the primary key and cannot be null, so this opens an empty set that still has
            // all the fields of WIDE, ready for append.
            ch.setCommandText("select * from WIDE where ID is null");
            ch.open();
            std::vector<int> idx;
            for (const QString &n : names)
                idx.push_back(ch.fieldIndex(n));
            QElapsedTimer fill;
            // Filling the channel is timed apart from applying, because the raw side has no
            // matching step. chFill keeps the figure of the last run.
            fill.start();
            for (int n = 0; n < kInserts; ++n) {
                ch.append();
                for (int i = 0; i < int(idx.size()); ++i)
                    ch.field(idx[i]).setValue(values[n][i]);
                ch.post();
            }
            chFill = double(fill.elapsed());
            QElapsedTimer t;
            t.start();
            if (ch.applyUpdates(0) != 0)
                std::exit(3);
            return double(t.elapsed());
        });
    // The channel runs last and each run starts by deleting the rows above kRows, so exactly
    // 10,000 must be left. This proves that the timed work reached the table.
    if (db.scalar(QString("select count(*) from WIDE where ID > %1").arg(kRows)).toInt() != kInserts)
        return 4;

    // 3. read 1,000 rows, change two columns of each, write them keyed by ID and the original values
    int round = 0;
    // These keep the best time rather than the median; the huge start value gives way to the first
    // run.
    double rawAll = 1e100, chAll = 1e100, chOpenOnly = 1e100;
    const Duel upd = duel(
        runs * 3, // short: more runs against the noise of the disk
        [&] {
            // Both sides raise the same counter, so each run writes values that differ from those
            // stored: in round 2, row 5 gets LIMITE 25 and in round 3 it gets 35.
            ++round;
            db.scalar("select count(*) from WIDE where ID <= 1000");
            QElapsedTimer t, all;
            all.start();
            ISC_STATUS_ARRAY st;
            isc_tr_handle tr = 0;
            startRaw(tr);
            // Each original value is compared as well as the key, so a row altered since it was
            // read matches nothing. "is not distinct from" is needed because "= ?" is not true for
            // two nulls, and a row with a null column would then not be found.
            QString where = "ID = ?";
            for (const QString &c : names)
                where += " and " + c + " is not distinct from ?";
            {
                RawStatement sel(dbh, &tr, QString("select ID, %1 from WIDE where ID <= %2")
                                               .arg(kColumns).arg(kUpdates).toLatin1().constData());
                RawStatement up(dbh, &tr, ("update WIDE set NOME = ?, LIMITE = ? where " + where).toLatin1().constData());
                isc_dsql_execute(st, &tr, &sel.stmt, 3, nullptr);
                check(st, "select");
                std::vector<std::vector<char>> bufs;
                std::vector<std::vector<short>> inds;
                while (isc_dsql_fetch(st, &sel.stmt, 3, sel.out) == 0) {
                    // Each fetch overwrites the same buffer, so every row's bytes and indicators
                    // are copied before the next one. All rows are read before the first update.
                    bufs.push_back(sel.outBuf);
                    inds.push_back(sel.outInd);
                }
                t.start(); // the rows are read and the update prepared: from here on it is the apply
                for (size_t r = 0; r < bufs.size(); ++r) {
                    // The saved row is copied back into the existing storage because the column
                    // descriptor points there; replacing the vectors could leave those pointers
                    // behind.
                    std::memcpy(sel.outBuf.data(), bufs[r].data(), bufs[r].size());
                    std::memcpy(sel.outInd.data(), inds[r].data(), inds[r].size() * sizeof(short));
                    up.setText(0, QString("Alterado %1 %2").arg(round).arg(r));
                    up.setDouble(1, 10.0 * round + double(r));
                    // Parameters 0 and 1 are the new values, so column c goes to parameter c + 2:
                    // ID to 2, NOME to 3, up to the 30th column at 31. This relies on the select
                    // and the condition listing the columns in the same order.
                    for (int c = 0; c < sel.out->sqld; ++c)
                        up.bindColumn(sel, c, c + 2);
                    isc_dsql_execute(st, &tr, &up.stmt, 3, up.in);
                    check(st, "update");
                    // rows affected: a row changed by someone else would update none
                    char item = isc_info_sql_records, res[64];
                    isc_dsql_sql_info(st, &up.stmt, 1, &item, sizeof res, res);
                    check(st, "records");
                    int changed = 0;
                    // The answer opens with one item byte and a 2-byte length, hence the 3. Then
                    // come entries of a code, a 2-byte length and a value until the end mark;
                    // entries other than the update count are stepped over by their length.
                    for (const char *q = res + 3; *q != isc_info_end;) {
                        char code = *q++;
                        short len = short(isc_vax_integer(q, 2));
                        q += 2;
                        if (code == isc_info_req_update_count)
                            changed = int(isc_vax_integer(q, len));
                        q += len;
                    }
                    if (changed != 1) {
                        std::fprintf(stderr, "raw update of row %zu changed %d rows\n", r, changed);
                        std::exit(6);
                    }
                }
            }
            commitRaw(tr);
            // all also covers preparing and reading, and is compared with chAll; the returned time
            // starts after the reading and includes the commit.
            rawAll = std::min(rawAll, double(all.nsecsElapsed()) / 1e6);
            return double(t.nsecsElapsed()) / 1e6;
        },
        [&] {
            ++round;
            db.scalar("select count(*) from WIDE where ID <= 1000");
            QElapsedTimer t;
            t.start();
            sql::Channel ch(db, "bench");
            ch.setCommandText(QString("select * from WIDE where ID <= %1").arg(kUpdates));
            ch.open();
            // The same timer runs on after this reading, so chAll below covers opening, editing
            // and applying together.
            chOpenOnly = std::min(chOpenOnly, double(t.nsecsElapsed()) / 1e6);
            int r = 0;
            for (ch.first(); !ch.eof(); ch.next(), ++r) {
                ch.edit();
                ch["NOME"] = QString("Alterado %1 %2").arg(round).arg(r);
                ch["LIMITE"] = 10.0 * round + double(r);
                ch.post();
            }
            QElapsedTimer a;
            // A second timer covers the apply alone, the counterpart of the raw loop of updates.
            a.start();
            if (ch.applyUpdates(0) != 0)
                std::exit(5);
            const double applyMs = double(a.nsecsElapsed()) / 1e6;
            chAll = std::min(chAll, double(t.nsecsElapsed()) / 1e6);
            return applyMs;
        });

    std::printf("bench_channel (ms, median of %d alternating runs, %d for the changed rows; spread in %%)\n", runs,
                runs * 3);
    std::printf("%-48s %9s %9s %7s\n", "work", "raw", "channel", "ratio");
    std::printf("%-48s %9.1f %9.1f %7.2f   (spread %.0f / %.0f)\n", "open 100,000 rows x 30 columns and walk them",
                open.a, open.b, open.b / open.a, open.sa, open.sb);
    std::printf("%-48s %9.1f %9.1f %7.2f   (spread %.0f / %.0f)\n", "  the same with TZ unset, as before",
                openBefore.a, openBefore.b, openBefore.b / openBefore.a, openBefore.sa, openBefore.sb);
    // Here the division is between the two time zone settings on the same side, not between
    // channel and raw: above 1 means the fixed zone is faster.
    std::printf("%-48s %9.2f %9.2f\n", "  speed-up of the fixed zone (before / now)", openBefore.a / open.a,
                openBefore.b / open.b);
    std::printf("%-48s %9.1f %9.1f %7.2f\n", "apply 10,000 inserted rows in one transaction", ins.a, ins.b,
                ins.b / ins.a);
    std::printf("%-48s %9.1f %9.1f %7.2f\n", "apply 1,000 changed rows", upd.a, upd.b, upd.b / upd.a);
    std::printf("%-48s %9.1f %9.1f %7.2f\n", "  the same with reading and changing (best)", rawAll, chAll,
                chAll / rawAll);
    std::printf("  channel only: append+post of the 10,000 rows %.1f ms; open of the 1,000 rows %.1f ms\n",
                chFill, chOpenOnly);
    // Printing the sum makes the result of both walks visible output.
    std::printf("  (checksum %.0f)\n", sink);
    return 0;
}

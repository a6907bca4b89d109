// The query channel against hand-written client-library code doing the same work, on an
// embedded database in a temporary folder:
//   1. open 100,000 rows of a 30-column table and walk them, reading every value;
//   2. apply 10,000 inserted rows in one transaction (INSERT ... RETURNING the key);
//   3. apply 1,000 changed rows (UPDATE keyed by the primary key and the original values).
// Each figure is the best of three runs; the ratio is channel / raw.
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
#include <functional>
#include <vector>

namespace {

const int kRows = 100000;
const int kInserts = 10000;
const int kUpdates = 1000;

// --- raw client-library helpers -------------------------------------------------------------

void check(const ISC_STATUS *st, const char *what)
{
    if (st[0] == 1 && st[1]) {
        char buf[512];
        const ISC_STATUS *p = st;
        std::fprintf(stderr, "%s failed:\n", what);
        while (fb_interpret(buf, sizeof buf, &p))
            std::fprintf(stderr, "  %s\n", buf);
        std::exit(1);
    }
}

struct RawStatement {
    isc_db_handle *db;
    isc_stmt_handle stmt = 0;
    XSQLDA *in = nullptr;
    XSQLDA *out = nullptr;
    std::vector<char> inBuf, outBuf;
    std::vector<short> inInd, outInd;

    RawStatement(isc_db_handle *dbh, isc_tr_handle *tr, const char *sql) : db(dbh)
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_allocate_statement(st, db, &stmt);
        check(st, "allocate");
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
    static void layout(XSQLDA *da, std::vector<char> &buf, std::vector<short> &ind)
    {
        size_t total = 0;
        std::vector<size_t> off(size_t(da->sqld));
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR &v = da->sqlvar[i];
            size_t len = size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
            off[i] = total;
            total += (len + 7) & ~size_t(7);
        }
        buf.assign(total + 8, 0);
        ind.assign(size_t(da->sqld), 0);
        for (int i = 0; i < da->sqld; ++i) {
            da->sqlvar[i].sqldata = buf.data() + off[i];
            da->sqlvar[i].sqlind = &ind[i];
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
        ISC_DATE v = ISC_DATE(d.toJulianDay() - 2400001);
        std::memcpy(x.sqldata, &v, 4);
    }
    void setTimestamp(int i, const QDateTime &dt)
    {
        XSQLVAR &x = in->sqlvar[i];
        inInd[i] = 0;
        ISC_TIMESTAMP v{ISC_DATE(dt.date().toJulianDay() - 2400001), ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10};
        std::memcpy(x.sqldata, &v, sizeof v);
    }
    // Binds column outCol of the current row of `from` to input parameter inParam.
    void bindColumn(const RawStatement &from, int outCol, int inParam)
    {
        const XSQLVAR &o = from.out->sqlvar[outCol];
        XSQLVAR &x = in->sqlvar[inParam];
        inInd[inParam] = from.outInd[outCol];
        size_t len = size_t(o.sqllen) + ((o.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        std::memcpy(x.sqldata, o.sqldata, std::min(len, size_t(x.sqllen) + 2));
    }
};

// One value as the application holds it.
struct RawValue {
    enum Kind : char { Null, Int, Double, Text, Date, Stamp } kind = Null;
    double d = 0;
    qint64 i = 0;
    QString s;
};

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
        r.i = x;
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, 8);
        r.kind = RawValue::Stamp;
        r.i = qint64(x.timestamp_date) * 864000000LL + x.timestamp_time;
        break;
    }
    default:
        break;
    }
    return r;
}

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
            case RawValue::Date:
            case RawValue::Stamp:
                acc += double(v.i % 7);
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

const char *const kColumns =
    "NOME, RAZAO, ENDERECO, BAIRRO, CIDADE, EMAIL, OBS, CONTATO, UF, CEP, FONE, TIPO, "
    "LIMITE, SALDO, DISPONIVEL, TAXA, JUROS, MULTA, DESCONTO, VALOR, V1, V2, V3, V4, "
    "DATA_CAD, DATA_ALT, NASC, CRIADO, ALTERADO";

// Values of the columns above for a row number.
void rowValues(int n, QList<QVariant> &out)
{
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

template <class F>
double best(int runs, F &&f)
{
    double bestMs = 1e100;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        double ms = f(t);
        bestMs = std::min(bestMs, ms);
    }
    return bestMs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    db.execute("create trigger WIDE_BI for WIDE before insert as begin "
               "if (new.ID is null) then new.ID = gen_id(GEN_WIDE, 1); end");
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
    db.execute(QString("set generator GEN_WIDE to %1").arg(kRows));
    isc_db_handle *dbh = static_cast<isc_db_handle *>(db.handle());
    const int runs = 3;

    // 1. open and walk
    double sink = 0;
    const double rawOpen = best(runs, [&](QElapsedTimer &t) {
        t.start();
        ISC_STATUS_ARRAY st;
        isc_tr_handle tr = 0;
        static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
        isc_start_transaction(st, &tr, 1, dbh, int(sizeof tpb), tpb);
        check(st, "start");
        std::vector<std::vector<RawValue>> rows;
        {
            RawStatement s(dbh, &tr, "select * from WIDE");
            isc_dsql_execute(st, &tr, &s.stmt, 3, nullptr);
            check(st, "execute");
            while (isc_dsql_fetch(st, &s.stmt, 3, s.out) == 0) {
                std::vector<RawValue> row(size_t(s.out->sqld));
                for (int i = 0; i < s.out->sqld; ++i)
                    row[i] = readRaw(s.out->sqlvar[i], s.outInd[i]);
                rows.push_back(std::move(row));
            }
        }
        isc_commit_transaction(st, &tr);
        sink += walkRaw(rows);
        if (rows.size() != size_t(kRows))
            std::exit(2);
        return double(t.elapsed());
    });
    const double chOpen = best(runs, [&](QElapsedTimer &t) {
        t.start();
        sql::Channel ch(db, "bench");
        ch.setCommandText("select * from WIDE");
        ch.open();
        sink += walkChannel(ch);
        if (ch.recordCount() != kRows)
            std::exit(2);
        return double(t.elapsed());
    });

    // 2. apply inserted rows
    QList<QVariant> vals;
    const double rawIns = best(runs, [&](QElapsedTimer &t) {
        db.execute(QString("delete from WIDE where ID > %1").arg(kRows));
        t.start();
        ISC_STATUS_ARRAY st;
        isc_tr_handle tr = 0;
        static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
        isc_start_transaction(st, &tr, 1, dbh, int(sizeof tpb), tpb);
        {
            RawStatement s(dbh, &tr, QString("insert into WIDE (%1) values (%2) returning ID")
                                         .arg(kColumns)
                                         .arg(QString("?,").repeated(28) + "?")
                                         .toLatin1()
                                         .constData());
            for (int n = 0; n < kInserts; ++n) {
                rowValues(kRows + n, vals);
                for (int i = 0; i < 12; ++i)
                    s.setText(i, vals[i].toString());
                for (int i = 12; i < 24; ++i)
                    s.setDouble(i, vals[i].toDouble());
                for (int i = 24; i < 27; ++i)
                    s.setDate(i, vals[i].toDate());
                for (int i = 27; i < 29; ++i)
                    s.setTimestamp(i, vals[i].toDateTime());
                isc_dsql_execute2(st, &tr, &s.stmt, 3, s.in, s.out);
                check(st, "insert");
            }
        }
        isc_commit_transaction(st, &tr);
        check(st, "commit");
        return double(t.elapsed());
    });
    double chFill = 0;
    const double chIns = best(runs, [&](QElapsedTimer &t) {
        db.execute(QString("delete from WIDE where ID > %1").arg(kRows));
        sql::Channel ch(db, "bench");
        ch.setCommandText("select * from WIDE where ID is null");
        ch.open();
        QElapsedTimer fill;
        fill.start();
        const QStringList names = QString(kColumns).split(", ");
        std::vector<int> idx;
        for (const QString &n : names)
            idx.push_back(ch.fieldIndex(n));
        for (int n = 0; n < kInserts; ++n) {
            rowValues(kRows + n, vals);
            ch.append();
            for (int i = 0; i < int(idx.size()); ++i)
                ch.field(idx[i]).setValue(vals[i]);
            ch.post();
        }
        chFill = double(fill.elapsed());
        t.start();
        if (ch.applyUpdates(0) != 0)
            std::exit(3);
        return double(t.elapsed());
    });
    if (db.scalar(QString("select count(*) from WIDE where ID > %1").arg(kRows)).toInt() != kInserts)
        return 4;

    // 3. apply changed rows
    int round = 0;
    const double rawUpd = best(runs, [&](QElapsedTimer &t) {
        ++round;
        t.start();
        ISC_STATUS_ARRAY st;
        isc_tr_handle tr = 0;
        static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
        isc_start_transaction(st, &tr, 1, dbh, int(sizeof tpb), tpb);
        // read the rows, then write two columns of each, keyed by ID and the original values
        QStringList cols = QString(kColumns).split(", ");
        QString where = "ID = ?";
        for (const QString &c : cols)
            if (c != "NOME" && c != "LIMITE")
                where += " and " + c + " is not distinct from ?";
        {
            RawStatement sel(dbh, &tr, QString("select ID, %1 from WIDE where ID <= %2").arg(kColumns).arg(kUpdates).toLatin1().constData());
            RawStatement upd(dbh, &tr, ("update WIDE set NOME = ?, LIMITE = ? where " + where + " and NOME is not distinct from ? and LIMITE is not distinct from ?").toLatin1().constData());
            isc_dsql_execute(st, &tr, &sel.stmt, 3, nullptr);
            std::vector<std::vector<char>> bufs;
            std::vector<std::vector<short>> inds;
            while (isc_dsql_fetch(st, &sel.stmt, 3, sel.out) == 0) {
                bufs.push_back(sel.outBuf);
                inds.push_back(sel.outInd);
            }
            const int nameCol = 1, limiteCol = 13;
            for (size_t r = 0; r < bufs.size(); ++r) {
                std::memcpy(sel.outBuf.data(), bufs[r].data(), bufs[r].size());
                std::memcpy(sel.outInd.data(), inds[r].data(), inds[r].size() * sizeof(short));
                upd.setText(0, QString("Alterado %1 %2").arg(round).arg(r));
                upd.setDouble(1, 10.0 * round + double(r));
                int p = 2;
                upd.bindColumn(sel, 0, p++);
                for (int c = 1; c < sel.out->sqld; ++c)
                    if (c != nameCol && c != limiteCol)
                        upd.bindColumn(sel, c, p++);
                upd.bindColumn(sel, nameCol, p++);
                upd.bindColumn(sel, limiteCol, p++);
                isc_dsql_execute(st, &tr, &upd.stmt, 3, upd.in);
                check(st, "update");
                // rows affected: a row changed by someone else would update none
                char item = isc_info_sql_records, res[64];
                isc_dsql_sql_info(st, &upd.stmt, 1, &item, sizeof res, res);
                check(st, "records");
                int changed = 0;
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
        isc_commit_transaction(st, &tr);
        check(st, "commit");
        return double(t.elapsed());
    });
    double chUpdEdit = 0;
    const double chUpd = best(runs, [&](QElapsedTimer &t) {
        ++round;
        sql::Channel ch(db, "bench");
        QElapsedTimer all;
        all.start();
        ch.setCommandText(QString("select * from WIDE where ID <= %1").arg(kUpdates));
        ch.open();
        int r = 0;
        for (ch.first(); !ch.eof(); ch.next(), ++r) {
            ch.edit();
            ch["NOME"] = QString("Alterado %1 %2").arg(round).arg(r);
            ch["LIMITE"] = 10.0 * round + double(r);
            ch.post();
        }
        chUpdEdit = double(all.elapsed());
        t.start();
        if (ch.applyUpdates(0) != 0)
            std::exit(5);
        return double(t.elapsed());
    });
    // the raw update also reads the rows: compare it with the channel's read + edit + apply
    const double chUpdAll = chUpd + chUpdEdit;

    std::printf("bench_channel (best of %d runs, ms)\n", runs);
    std::printf("%-44s %10s %10s %8s\n", "work", "raw", "channel", "ratio");
    std::printf("%-44s %10.1f %10.1f %8.2f\n", "open 100,000 rows x 30 columns and walk", rawOpen, chOpen, chOpen / rawOpen);
    std::printf("%-44s %10.1f %10.1f %8.2f\n", "apply 10,000 inserted rows (one transaction)", rawIns, chIns, chIns / rawIns);
    std::printf("%-44s %10.1f %10.1f %8.2f\n", "read, change, apply 1,000 rows", rawUpd, chUpdAll, chUpdAll / rawUpd);
    std::printf("  (channel: append+post of the 10,000 rows %.1f ms; apply of the 1,000 changes alone %.1f ms)\n",
                chFill, chUpd);
    std::printf("checksum %.0f\n", sink);
    return 0;
}

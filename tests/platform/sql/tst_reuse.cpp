// Statements kept prepared between uses, selects in the attachment's read transaction, and
// date-time values under a zone other than UTC.
#include "SqlTestUtil.h"

#include "platform/sql/Sql.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace sql;

class TstReuse : public QObject {
    Q_OBJECT
    std::unique_ptr<ScratchDatabase> s;

    int count(const QString &where = QString())
    {
        Statement st(s->db, "select count(*) from ITEM" + where);
        st.execute();
        st.fetch();
        return st.value(0).toInt();
    }

private slots:
    void initTestCase();
    void readSeesWhatWasCommittedBefore();
    void preparedStatementSurvivesReconnect();
    void ddlAfterReads();
    void selectThatWrites();
    void timestampKeepsLocalTime_data();
    void timestampKeepsLocalTime();
};

void TstReuse::initTestCase()
{
    // a zone with summer time, so that a wrong offset shows
    qputenv("TZ", "Europe/Berlin");
    tzset();
    s = std::make_unique<ScratchDatabase>();
    s->db.execute("create table ITEM (ID integer not null primary key, NOME varchar(20))");
    s->db.execute("create generator GEN_ITEM");
    s->db.execute("create procedure NOVO_ITEM (N varchar(20)) returns (ID integer) as begin "
                  "ID = gen_id(GEN_ITEM, 1); insert into ITEM (ID, NOME) values (:ID, :N); suspend; end");
}

// The same select, prepared once, sees rows stored in between by this attachment, by an explicit
// transaction and by another attachment.
void TstReuse::readSeesWhatWasCommittedBefore()
{
    s->db.execute("delete from ITEM");
    QCOMPARE(count(), 0);
    s->db.execute("insert into ITEM (ID, NOME) values (1, 'A')");
    QCOMPARE(count(), 1);
    {
        Transaction tr(s->db);
        Statement st(s->db, "insert into ITEM (ID, NOME) values (2, 'B')", &tr);
        st.execute();
        QCOMPARE(count(), 1); // not committed yet
        tr.commit();
    }
    QCOMPARE(count(), 2);
    auto other = s->attachAgain();
    other->execute("insert into ITEM (ID, NOME) values (3, 'C')");
    QCOMPARE(count(), 3);
    // with a transaction of the caller's, the statement runs in it
    Transaction tr(s->db);
    Statement del(s->db, "delete from ITEM where ID = 3", &tr);
    del.execute();
    Statement st(s->db, "select count(*) from ITEM", &tr);
    st.execute();
    QVERIFY(st.fetch());
    QCOMPARE(st.value(0).toInt(), 2);
    st.close();
    tr.rollback();
    QCOMPARE(count(), 3);
}

void TstReuse::preparedStatementSurvivesReconnect()
{
    s->db.execute("delete from ITEM");
    s->db.execute("insert into ITEM (ID, NOME) values (1, 'A')");
    const QString text = "select * from ITEM where ID = :ID";
    auto lookUp = [&] {
        Statement st(s->db, text);
        st.bind("ID", 1);
        st.execute();
        return st.fetch() ? st.columnCount() : -1;
    };
    QCOMPARE(lookUp(), 2);
    s->db.close();
    {
        // changed while this attachment was away: the statement is prepared anew
        auto other = s->attachAgain();
        other->execute("alter table ITEM add EXTRA integer");
    }
    s->db.open(s->params);
    QCOMPARE(lookUp(), 3);
    s->db.execute("alter table ITEM drop EXTRA"); // this attachment's own DDL
    QCOMPARE(lookUp(), 2);
}

// Tables read through kept statements can still be dropped and recreated by this attachment.
void TstReuse::ddlAfterReads()
{
    s->db.execute("create table TEMPO (A integer)");
    s->db.execute("insert into TEMPO values (1)");
    QCOMPARE(s->db.scalar("select A from TEMPO").toInt(), 1);
    s->db.execute("recreate table TEMPO (A integer, B integer)");
    s->db.execute("insert into TEMPO values (2, 3)");
    QCOMPARE(s->db.scalar("select B from TEMPO").toInt(), 3);
    s->db.execute("drop table TEMPO");
    expectError([&] { s->db.scalar("select A from TEMPO"); });
}

// A select that writes (a selectable procedure, a generator step) still runs and commits.
void TstReuse::selectThatWrites()
{
    s->db.execute("delete from ITEM");
    for (int i = 0; i < 2; ++i) {
        Statement st(s->db, "select ID from NOVO_ITEM(:N)");
        st.bind("N", QString("NOVO %1").arg(i));
        st.execute();
        QVERIFY(st.fetch());
        QVERIFY(st.value(0).toInt() > 0);
        QVERIFY(!st.fetch());
    }
    auto other = s->attachAgain();
    QCOMPARE(other->scalar("select count(*) from ITEM where NOME starting with 'NOVO'").toInt(), 2);
    const int g = s->db.scalar("select gen_id(GEN_ITEM, 1) from rdb$database").toInt();
    QCOMPARE(s->db.scalar("select gen_id(GEN_ITEM, 0) from rdb$database").toInt(), g);
}

void TstReuse::timestampKeepsLocalTime_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<int>("offset");
    QTest::newRow("winter") << QDateTime(QDate(2024, 1, 15), QTime(23, 30, 5, 120)) << 3600;
    QTest::newRow("summer") << QDateTime(QDate(2024, 7, 1), QTime(0, 15)) << 7200;
    QTest::newRow("day of the change") << QDateTime(QDate(2024, 3, 31), QTime(3, 0)) << 7200;
    QTest::newRow("before the change") << QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59)) << 3600;
}

// Written and read back, alone and among rows of the other half of the year.
void TstReuse::timestampKeepsLocalTime()
{
    QFETCH(QDateTime, when);
    QFETCH(int, offset);
    s->db.execute("recreate table MOMENTO (ID integer, T timestamp)");
    s->db.execute("insert into MOMENTO values (1, :T)", {{"T", QDateTime(QDate(2024, 12, 1), QTime(12, 0))}});
    s->db.execute("insert into MOMENTO values (2, :T)", {{"T", when}});
    s->db.execute("insert into MOMENTO values (3, :T)", {{"T", QDateTime(QDate(2024, 6, 1), QTime(12, 0))}});
    Statement st(s->db, "select T from MOMENTO order by ID");
    st.execute();
    QVERIFY(st.fetch());
    QCOMPARE(st.value(0).toDateTime().offsetFromUtc(), 3600);
    QVERIFY(st.fetch());
    const QDateTime got = st.value(0).toDateTime();
    QCOMPARE(got.date(), when.date());
    QCOMPARE(got.time(), when.time());
    QCOMPARE(got.timeSpec(), Qt::LocalTime);
    QCOMPARE(got.offsetFromUtc(), offset);
    QCOMPARE(got, when);
    QVERIFY(st.fetch());
    QCOMPARE(st.value(0).toDateTime().offsetFromUtc(), 7200);
    QCOMPARE(s->db.scalar("select count(*) from MOMENTO where T = :T", {{"T", when}}).toInt(), 1);
}

QTEST_GUILESS_MAIN(TstReuse)
#include "tst_reuse.moc"

// Round trips to a server on loopback, counted by the preloaded socket counter (bench/viagens):
// a statement of one row is executed and fetched in one call.
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"

#include <QtTest>
#include <dlfcn.h>

using namespace sql;

// Counts how many round trips a statement makes by reading a preloaded counter before and after a
// piece of work. Setup finds the counter, starts a server and fills a one-table database, then
// opens the shared connection that the test uses. The test compares execute, fetch and close with
// a single executeOne, first without an explicit transaction and then inside one. Setup must
// succeed first, since the measuring helper calls the counter without checking it.
class TstViagens : public QObject {
    Q_OBJECT
    FirebirdServer server;
    long (*contadas)() = nullptr;
    std::unique_ptr<Database> db;

    long viagens(const std::function<void()> &f)
    {
        const long antes = contadas();
        f();
        return contadas() - antes;
    }

private slots:
    void initTestCase();
    void oneRowIsOneRoundTrip();
    void cleanupTestCase();
};

void TstViagens::initTestCase()
{
    // RTLD_DEFAULT searches the libraries already loaded into the process, so the symbol is found
    // only if something loaded exports it.
    contadas = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "viagens_contadas"));
    if (!contadas)
        QSKIP("the round-trip counter is not preloaded");
    if (!server.start())
        QSKIP(qPrintable("Firebird server not available: " + server.error()));
    const QString path = server.dir() + "/viagens.fdb";
    {
        // The block ends the creating connection before the shared one is opened on the same file.
        Database creator;
        creator.create(server.params(path));
        creator.execute("create table T (ID integer not null primary key, V varchar(10))");
        creator.execute("create generator GEN_T");
        creator.execute("insert into T values (1, 'um')");
    }
    db = std::make_unique<Database>();
    db->open(server.params(path));
}

void TstViagens::oneRowIsOneRoundTrip()
{
    Statement sel(*db, "select V from T where ID = :ID");
    sel.bind("ID", 1);
    sel.execute(); // the read transaction is started once
    QVERIFY(sel.fetch());
    sel.close();
    const long cursor = viagens([&] {
        sel.execute();
        QVERIFY(sel.fetch());
        QCOMPARE(sel.value(0).toString(), QString("um"));
        sel.close();
    });
    const long um = viagens([&] {
        QVERIFY(sel.executeOne());
        QCOMPARE(sel.value(0).toString(), QString("um"));
    });
    QCOMPARE(um, 1L);
    QVERIFY2(cursor >= um, qPrintable(QString::number(cursor)));
    // No row has ID 2: finding nothing returns false and still costs one trip.
    sel.bind("ID", 2);
    QCOMPARE(viagens([&] { QVERIFY(!sel.executeOne()); }), 1L);

    Transaction tr(*db);
    Statement ret(*db, "update T set V = 'novo' where ID = 1 returning V", &tr);
    Statement gen(*db, "select gen_id(GEN_T, 1) from RDB$DATABASE", &tr);
    // Both run once uncounted, so one-time costs of a first execution stay out of the 2 expected
    // below.
    QVERIFY(ret.executeOne());
    QVERIFY(gen.executeOne());
    QCOMPARE(viagens([&] {
        QVERIFY(ret.executeOne());
        QCOMPARE(ret.value(0).toString(), QString("novo"));
        QVERIFY(gen.executeOne());
    }), 2L);
    tr.commit();
}

void TstViagens::cleanupTestCase()
{
    db.reset();
}

QTEST_GUILESS_MAIN(TstViagens)
#include "tst_viagens.moc"

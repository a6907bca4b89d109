// Two workstations on one database through a Firebird server on loopback: a row changed by
#include <csignal>
// one attachment is refused to the other with the reconcile error.
#include "platform/sql/Channel.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"

#include <QtTest>

using namespace sql;

// Runs a Firebird server for the length of the test and lets two attachments compete for one row
// of CLIENTES through it. The slots run in declaration order: the server is started first and
// stopped last, and the database file made by the reconcile test is the one the wrong-password
// test then names. Each step leans on the server being up, so a failed start skips the tests in
// between, while cleanupTestCase still runs.
class TstServer : public QObject {
    Q_OBJECT
    FirebirdServer server;

private slots:
    void initTestCase();
    void changeOfOneAttachmentRefusedToTheOther();
    void wrongPasswordIsAConnectionFailure();
    void cleanupTestCase();
};

void TstServer::initTestCase()
{
    if (!server.start())
        QSKIP(qPrintable("Firebird server not available: " + server.error()));
    QVERIFY(server.pid() > 0);
}

void TstServer::changeOfOneAttachmentRefusedToTheOther()
{
    const QString path = server.dir() + "/Bddados.gdb";
    {
        // The block ends this attachment before the two competing ones are opened.
        Database creator;
        creator.create(server.params(path));
        creator.execute("create table CLIENTES (ID integer not null primary key, NOME varchar(40), "
                        "LIMITE double precision)");
        creator.execute("insert into CLIENTES values (1, 'João', 100)");
    }
    // both attachments go through the server, as DATA.INI's "host:path" line asks
    ConnectParams fromIni = ConnectParams::fromLines(
        {"Database=" + server.connectionString(path), "User_Name=SYSDBA", "Password=" + server.password(),
         "RoleName=RoleName", "ServerCharSet=ISO8859_1", "SQLDialect=3",
         "Interbase TransIsolation=ReadCommited", "WaitOnLocks=True"});
    Database a, b;
    a.open(fromIni);
    b.open(fromIni);
    // The monitoring table gives a protocol for attachments that come over the network and null
    // for embedded ones, so TCPv4 proves the server is in use.
    QCOMPARE(a.scalar("select mon$remote_protocol from mon$attachments where mon$attachment_id = "
                      "current_connection").toString(), QString("TCPv4"));
    QVERIFY(a.scalar("select count(*) from mon$attachments where mon$remote_protocol is not null").toInt() >= 2);

    Channel ca(a, "ClientePrincipal"), cb(b, "ClientePrincipal");
    QStringList refused;
    ca.setReconcileErrorHandler([&refused](Channel &, const Error &e, UpdateKind) {
        refused << e.text();
        return ReconcileAction::Cancel;
    });
    for (Channel *ch : {&ca, &cb}) {
        // Both channels read the row before either edits it, so both start from NOME João and
        // LIMITE 100.
        ch->setCommandText("select * from CLIENTES where ID = :P1");
        ch->setParam("P1", 1);
        ch->open();
        QCOMPARE(ch->field("NOME").asString(), QString("João"));
    }
    cb.edit();
    cb["LIMITE"] = 250.0;
    cb.post();
    QCOMPARE(cb.applyUpdates(-1), 0);

    // This edit touches NOME while the other changed LIMITE, so the refusal does not depend on
    // both editing the same column.
    ca.edit();
    ca["NOME"] = "João Silva";
    ca.post();
    QCOMPARE(ca.applyUpdates(-1), 1);
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused[0].contains("Record not found or changed by another user"), qPrintable(refused[0]));
    QCOMPARE(b.scalar("select NOME from CLIENTES where ID = 1").toString(), QString("João"));
    QCOMPARE(b.scalar("select LIMITE from CLIENTES where ID = 1").toDouble(), 250.0);

    // read again, the change goes through
    ca.close();
    ca.open();
    ca.edit();
    ca["NOME"] = "João Silva";
    ca.post();
    QCOMPARE(ca.applyUpdates(-1), 0);
    QCOMPARE(b.scalar("select NOME from CLIENTES where ID = 1").toString(), QString("João Silva"));
}

void TstServer::wrongPasswordIsAConnectionFailure()
{
    ConnectParams p = server.params(server.dir() + "/Bddados.gdb");
    p.password = "errada";
    Database db;
    try {
        db.open(p);
        QFAIL("opened with a wrong password");
    } catch (const Error &e) {
        QVERIFY2(e.isConnectionFailure(), qPrintable(e.text()));
    }
    QVERIFY(!db.isOpen());
}

void TstServer::cleanupTestCase()
{
    // Taken before stop(), to have the number still at hand afterwards.
    const qint64 pid = server.pid();
    server.stop();
    QVERIFY(!server.isRunning());
    // With pid 0, kill would address the test's own process group and succeed, failing the check
    // when no server ever started.
    if (pid > 0)
        QVERIFY(::kill(pid_t(pid), 0) != 0); // the process is gone
}

QTEST_GUILESS_MAIN(TstServer)
#include "tst_server.moc"

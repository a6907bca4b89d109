// The query channel: reading, navigating, editing in memory and applying the changes back,
// with the reconcile and post-error handlers; the grid model over it.
#include "SqlTestUtil.h"

#include "kernel/Currency.h"
#include "platform/sql/Channel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace sql;

namespace {

// Runs a Channel against a throwaway Firebird database and checks the outcome through a second
// attachment, which sees only committed work. initTestCase builds the schema once, and init
// refills it before each test and data row, so a test can count on Ana, Bruno and Carla with keys
// 1 to 3. Most tests follow one path: open a select, edit and post in memory, then call
// applyUpdates and compare the database with the channel. Refusals reach the handler installed by
// record(), which logs them as Reconciled entries and returns the answer under test. The last test
// puts ChannelModel on top of a channel.
struct Reconciled {
    QString text;
    UpdateKind kind;
    QVariant id; // ID of the channel's current row when the handler ran
};

} // namespace

class TstChannel : public QObject {
    Q_OBJECT
    std::unique_ptr<ScratchDatabase> s;
    // Declared after s and so destroyed before it: this attachment closes while the database file
    // and its directory still exist.
    std::unique_ptr<Database> other; // a second attachment, as another workstation

    // Installs a reconcile handler that records every call and answers `action`.
    void record(Channel &ch, QList<Reconciled> &log, ReconcileAction action)
    {
        // The handler keeps a reference to log, so the list must still exist whenever applyUpdates
        // is called on ch. The action is copied.
        ch.setReconcileErrorHandler([&log, action](Channel &c, const Error &e, UpdateKind k) {
            // A select without an ID column, such as the one on PARAMETROS, records an empty
            // value; reading ID there would throw.
            log.append({e.text(), k, c.fieldIndex("ID") >= 0 ? c.value("ID") : QVariant()});
            return action;
        });
    }
    int count(const QString &where = "1 = 1")
    {
        // Counts through the second attachment, so rows the channel has written but not committed
        // are missing from the result. The condition goes into the SQL as it stands, and the
        // caller writes any quotes.
        return other->scalar("select count(*) from CLIENTES where " + where).toInt();
    }

private slots:
    void initTestCase();
    void init();
    void openNavigateLocate();
    void editAppliesOnlyChangedRowsAndColumns();
    void insertTakesKeyFromTrigger();
    void deleteAndCancelledDelete();
    void rowChangedByAnotherAttachment_data();
    void rowChangedByAnotherAttachment();
    void errorLimit_data();
    void errorLimit();
    void postOfMissingRequiredField_data();
    void postOfMissingRequiredField();
    void sharedTransaction_data();
    void sharedTransaction();
    void tableWithoutPrimaryKey();
    void onlyTheUpdateTableIsWritten();
    void fieldValuesAreConverted();
    void cancelAndCancelUpdates();
    void gridModel();
};

void TstChannel::initTestCase()
{
    s = std::make_unique<ScratchDatabase>();
    Database &db = s->db;
    // The columns cover separate cases: a required name, a padded CHAR, a date, a text blob, a
    // default the database fills in, and TOTAL, which is computed and cannot be written.
    db.execute("create table CLIENTES (ID integer not null primary key, NOME varchar(40) not null, "
               "LIMITE double precision, CIDADE char(20), NASC date, OBS blob sub_type 1, "
               "ATIVO char(1) default 'S' not null, TOTAL computed by (LIMITE * 2))");
    db.execute("create generator GEN_CLIENTES");
    // The trigger supplies a key only when none is given, so the fixed keys 1 to 3 in init are
    // kept and a null ID takes the next generator value.
    db.execute("create trigger CLIENTES_BI for CLIENTES before insert as begin "
               "if (new.ID is null) then new.ID = gen_id(GEN_CLIENTES, 1); end");
    // The reference to CLIENTES has no cascade, so a client that still has items cannot be
    // deleted. ITENS has no trigger, and its keys must be given.
    db.execute("create table ITENS (ID integer not null primary key, "
               "CLIENTE_ID integer references CLIENTES(ID), DESCR varchar(20))");
    db.execute("create table PARAMETROS (TAXA double precision, NOME varchar(20))");
    db.execute("create table LOG (ACAO char(1), ID integer)");
    // One row is logged for each client row updated, which lets a test count the UPDATE statements
    // that took effect even when the values would look right anyway.
    db.execute("create trigger CLIENTES_AU for CLIENTES after update as begin "
               "insert into LOG values ('U', old.ID); end");
    other = s->attachAgain();
}

void TstChannel::init()
{
    Database &db = s->db;
    // ITENS goes first: its foreign key would otherwise block the delete of CLIENTES.
    db.execute("delete from ITENS");
    db.execute("delete from CLIENTES");
    db.execute("delete from PARAMETROS");
    db.execute("insert into CLIENTES (ID, NOME, LIMITE, CIDADE, NASC, OBS) values "
               "(1, 'Ana', 1000.5, 'Recife', '1980-05-17', 'primeira')");
    db.execute("insert into CLIENTES (ID, NOME, LIMITE, CIDADE) values (2, 'Bruno', 0, 'Natal')");
    db.execute("insert into CLIENTES (ID, NOME, LIMITE, CIDADE) values (3, 'Carla', null, 'Olinda')");
    // This item belongs to Carla and is what makes the database refuse her deletion.
    db.execute("insert into ITENS values (1, 3, 'item')");
    db.execute("insert into PARAMETROS values (1.5, 'geral')");
    // The next key handed out by the trigger is 101, which the insert tests rely on.
    db.execute("set generator GEN_CLIENTES to 100");
    // Drops updates logged by an earlier test. The inserts above add none, because the trigger
    // fires on update only.
    db.execute("delete from LOG");
}

void TstChannel::openNavigateLocate()
{
    Channel ch(s->db, "ClienteAuxiliar");
    QCOMPARE(ch.objectName(), QString("ClienteAuxiliar"));
    ch.setCommandText("select * from CLIENTES where ID >= :P1 order by ID");
    ch.setParam("P1", 1);
    // Only a parameter named in the command text can be set; P9 does not occur there and throws.
    expectError([&] { ch.setParam("P9", 1); });
    ch.open();
    QVERIFY(ch.isActive());
    QCOMPARE(ch.recordCount(), 3);
    QCOMPARE(ch.fieldNames().first(), QString("ID"));

    QStringList seen;
    for (ch.first(); !ch.eof(); ch.next())
        seen << ch["NOME"].asString();
    QCOMPARE(seen, (QStringList{"Ana", "Bruno", "Carla"}));
    // Walking past the end sets eof but leaves the cursor on the last row, index 2, and another
    // next() changes nothing. The start works the same way with bof and index 0.
    QCOMPARE(ch.recNo(), 2);
    ch.next();
    QVERIFY(ch.eof());
    QCOMPARE(ch.recNo(), 2);
    ch.first();
    QVERIFY(ch.bof());
    ch.prior();
    QVERIFY(ch.bof());
    QCOMPARE(ch.recNo(), 0);

    // typed reads of the first row
    QCOMPARE(ch.field("cidade").asString(), QString("Recife")); // CHAR trimmed
    QCOMPARE(ch.field("LIMITE").asFloat(), 1000.5);
    // The raw value counts ten-thousandths: 1000.5 * 10000 = 10005000.
    QCOMPARE(ch.field("LIMITE").asCurrency(), Currency::fromRaw(10005000));
    // The half is dropped: 1000.5 reads as 1000, not 1001.
    QCOMPARE(ch.field("LIMITE").asInteger(), 1000);
    QCOMPARE(ch.field("NASC").asDate(), QDate(1980, 5, 17));
    QCOMPARE(ch.field("NASC").asString(), QString("17/05/1980"));
    QCOMPARE(ch.field("OBS").asString(), QString("primeira"));
    QCOMPARE(ch.field("ID").asString(), QString("1"));
    expectError([&] { ch.field("NAO_EXISTE"); });

    // By default the whole value must match, but upper and lower case are treated alike.
    QVERIFY(ch.locate("NOME", "carla"));
    QCOMPARE(ch.value("ID").toInt(), 3);
    QVERIFY(ch["LIMITE"].isNull());
    // A null reads as 0.0, the same as the real zero stored for Bruno, so isNull is needed to tell
    // them apart.
    QCOMPARE(ch["LIMITE"].asFloat(), 0.0);
    // The two flags ask for a match that ignores case and accepts the beginning of a value, so BR
    // finds Bruno.
    QVERIFY(ch.locate("NOME", "BR", true, true));
    QCOMPARE(ch.recNo(), 1);
    QVERIFY(!ch.locate("NOME", "bruno", false));
    QVERIFY(!ch.locate("NOME", "Zé"));
    // Both failed searches leave the cursor where the last successful one put it.
    QCOMPARE(ch.recNo(), 1);
    // The text "3" finds the integer 3, so the value sought does not need to have the column's
    // type.
    QVERIFY(ch.locate("ID", "3"));
    QVERIFY(ch.locate("LIMITE", 1000.5));
    QCOMPARE(ch.recNo(), 0);

    // an empty result
    ch.close();
    ch.setCommandText("select * from CLIENTES where ID is null");
    ch.open();
    QVERIFY(ch.isEmpty());
    QVERIFY(ch.eof() && ch.bof());
    QCOMPARE(ch.recNo(), -1);
    // Without a current row a field reads as null, while an attempt to delete throws.
    QVERIFY(ch["NOME"].isNull());
    expectError([&] { ch.deleteRecord(); });

    ch.setCommandText("update CLIENTES set NOME = NOME where ID = :P1");
    Error e = expectError([&] { ch.open(); });
    QVERIFY(!e.text().isEmpty());
    // The statement is the same one that open() refused. With its parameter set, execute() runs it
    // and reports the rows touched.
    ch.setParam("P1", 2);
    ch.execute();
    QCOMPARE(ch.rowsAffected(), 1);
}

void TstChannel::editAppliesOnlyChangedRowsAndColumns()
{
    Channel ch(s->db, "ClientePrincipal");
    ch.setCommandText("select * from CLIENTES order by ID");
    ch.open();
    // Record numbers start at zero, so 1 is Bruno.
    ch.setRecNo(1);
    ch.edit();
    ch["NOME"] = "Bruno Souza";
    ch["LIMITE"] = QVariant::fromValue(Currency::fromRaw(25000)); // 2.5
    ch.post();
    ch.first();
    ch.edit();
    ch["NOME"] = "Ana"; // the same value: the row stays unchanged
    ch.post();
    QCOMPARE(ch.changeCount(), 1);
    QCOMPARE(ch.state(), ChannelState::Browse);

    // meanwhile another workstation changes a row this channel did not touch
    other->execute("update CLIENTES set LIMITE = 888 where ID = 3");
    // The update of row 3 by the other attachment fired the trigger too. Clearing LOG leaves only
    // what applyUpdates causes.
    s->db.execute("delete from LOG");
    // The argument is the number of errors tolerated, with -1 for no limit, and the result is the
    // number of errors met.
    QCOMPARE(ch.applyUpdates(-1), 0);
    QCOMPARE(ch.changeCount(), 0);
    QCOMPARE(other->scalar("select count(*) from LOG").toInt(), 1); // one UPDATE, of row 2
    QCOMPARE(other->scalar("select ID from LOG").toInt(), 2);
    QCOMPARE(other->scalar("select NOME from CLIENTES where ID = 2").toString(), QString("Bruno Souza"));
    QCOMPARE(other->scalar("select LIMITE from CLIENTES where ID = 2").toDouble(), 2.5);
    // The channel still holds the old LIMITE of row 3. The 888 survives because unchanged rows are
    // not written back.
    QCOMPARE(other->scalar("select LIMITE from CLIENTES where ID = 3").toDouble(), 888.0);

    // the applied values are the new originals: a second change applies on top of them
    ch.setRecNo(1);
    ch.edit();
    ch["NOME"] = "Bruno S.";
    ch.post();
    // The old value is the one last applied, not Bruno as first read. If it were stale, the next
    // update would look for a row that no longer exists in that form.
    QCOMPARE(ch["NOME"].oldValue().toString(), QString("Bruno Souza"));
    QCOMPARE(ch.applyUpdates(-1), 0);
    QCOMPARE(other->scalar("select NOME from CLIENTES where ID = 2").toString(), QString("Bruno S."));
}

void TstChannel::insertTakesKeyFromTrigger()
{
    Channel ch(s->db, "ClienteExportaCaixa");
    // The key is never null, so this select returns no rows and only describes the fields for the
    // inserts.
    ch.setCommandText("select * from CLIENTES where ID is null");
    ch.open();
    QSignalSpy changed(&ch, &Channel::dataChanged);
    ch.append();
    QCOMPARE(ch.state(), ChannelState::Insert);
    ch["NOME"] = "Daniel";
    ch["LIMITE"] = 10.25;
    ch["OBS"] = QString(5000, QChar(u'é'));
    ch.post(); // ID (the key) and ATIVO (a default) are left to the database
    ch.append();
    ch["NOME"] = "Elisa";
    ch.post();
    QCOMPARE(ch.changeCount(), 2);
    QCOMPARE(ch.applyUpdates(0), 0);
    QVERIFY(changed.count() > 0);
    // The generator stood at 100, so Daniel receives 101 and Elisa 102. The channel reports the
    // key of the last insert, and the cursor is still on that row.
    QCOMPARE(ch.lastInsertedKey().value("ID").toInt(), 102);
    QCOMPARE(ch["ID"].asInteger(), 102);
    ch.first();
    QCOMPARE(ch["ID"].asInteger(), 101);
    QCOMPARE(other->scalar("select NOME from CLIENTES where ID = 101").toString(), QString("Daniel"));
    QCOMPARE(other->scalar("select OBS from CLIENTES where ID = 101").toString(), QString(5000, QChar(u'é')));
    QCOMPARE(other->scalar("select ATIVO from CLIENTES where ID = 102").toString(), QString("S"));
    QCOMPARE(ch["ATIVO"].asString(), QString("S")); // what the database filled in is in the row
    // Elisa was posted without a LIMITE, and the field reaches the database as null, not as zero.
    QVERIFY(other->scalar("select LIMITE from CLIENTES where ID = 102").isNull());
    // the new rows can be changed at once, keyed by the returned ID
    ch.edit();
    ch["LIMITE"] = 5;
    ch.post();
    QCOMPARE(ch.applyUpdates(0), 0);
    QCOMPARE(other->scalar("select LIMITE from CLIENTES where ID = 101").toDouble(), 5.0);
}

void TstChannel::deleteAndCancelledDelete()
{
    Channel ch(s->db, "ClienteSecundario");
    QList<Reconciled> log;
    record(ch, log, ReconcileAction::Cancel);
    ch.setCommandText("select ID, NOME from CLIENTES order by ID");
    ch.open();
    ch.deleteRecord(); // Ana
    QCOMPARE(ch.recordCount(), 2);
    // After a delete the cursor stands on the row that moved into the gap.
    QCOMPARE(ch["NOME"].asString(), QString("Bruno"));
    ch.last();
    ch.deleteRecord(); // Carla: an item refers to her
    QCOMPARE(ch.changeCount(), 2);
    // With no error limit the refused delete of Carla does not undo the delete of Ana: one error
    // is returned, and Bruno and Carla remain in the table.
    QCOMPARE(ch.applyUpdates(-1), 1);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].kind, UpdateKind::Delete);
    QVERIFY(log[0].text.contains("FOREIGN KEY"));
    QCOMPARE(count(), 2);
    QCOMPARE(count("ID = 1"), 0);
    // the refused delete was cancelled: Carla is back in the channel, nothing pending
    QCOMPARE(ch.changeCount(), 0);
    QCOMPARE(ch.recordCount(), 2);
    QVERIFY(ch.locate("NOME", "Carla"));
}

void TstChannel::rowChangedByAnotherAttachment_data()
{
    QTest::addColumn<bool>("otherDeletes");
    QTest::addColumn<bool>("weDelete");
    QTest::newRow("changed, we modify") << false << false;
    QTest::newRow("removed, we modify") << true << false;
    QTest::newRow("changed, we delete") << false << true;
    QTest::newRow("removed, we delete") << true << true;
}

void TstChannel::rowChangedByAnotherAttachment()
{
    QFETCH(bool, otherDeletes);
    QFETCH(bool, weDelete);
    Channel ch(s->db, "ClientePrincipal");
    QList<Reconciled> log;
    record(ch, log, ReconcileAction::Cancel);
    ch.setCommandText("select * from CLIENTES where ID = :P1");
    ch.setParam("P1", 2);
    ch.open();
    // Happens after the channel has read the row and before it applies, so the channel works with
    // values that are out of date.
    if (otherDeletes)
        other->execute("delete from CLIENTES where ID = 2");
    else
        other->execute("update CLIENTES set LIMITE = 50 where ID = 2"); // a column we do not change
    if (weDelete) {
        ch.deleteRecord();
    } else {
        ch.edit();
        ch["NOME"] = "Bruno Lima";
        ch.post();
    }
    // The row is looked up by the values originally read, not by the key alone. LIMITE went from 0
    // to 50 elsewhere, so no row matches, although this channel changes only NOME or deletes.
    QCOMPARE(ch.applyUpdates(-1), 1);
    QCOMPARE(log.size(), 1);
    QVERIFY(log[0].text.contains("Record not found or changed by another user"));
    QCOMPARE(log[0].kind, weDelete ? UpdateKind::Delete : UpdateKind::Modify);
    QCOMPARE(ch.changeCount(), 0);
    if (!otherDeletes) {
        QCOMPARE(other->scalar("select NOME from CLIENTES where ID = 2").toString(), QString("Bruno"));
        QCOMPARE(count("ID = 2"), 1);
        QCOMPARE(ch.recordCount(), 1);
        QCOMPARE(ch["NOME"].asString(), QString("Bruno")); // the change was dropped
    }
}

void TstChannel::errorLimit_data()
{
    QTest::addColumn<int>("maxErrors");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("written");  // rows of the apply found in the database
    QTest::addColumn<int>("pending");  // changes left in the channel
    QTest::addColumn<int>("calls");    // reconcile calls

    // three inserts, the second with a key that exists
    QTest::newRow("no limit, skip") << -1 << int(ReconcileAction::Skip) << 2 << 1 << 1;
    // The two good inserts are kept, and Cancel drops the refused one, so nothing stays pending;
    // with Skip it would remain.
    QTest::newRow("no limit, cancel") << -1 << int(ReconcileAction::Cancel) << 2 << 0 << 1;
    // A limit of 0 makes the first error one too many: the insert already made is rolled back, and
    // the three changes stay pending for another attempt.
    QTest::newRow("stop at first, skip") << 0 << int(ReconcileAction::Skip) << 0 << 3 << 1;
    // The same rollback, but Cancel removes the refused insert from the channel, which leaves the
    // two good ones pending.
    QTest::newRow("stop at first, cancel") << 0 << int(ReconcileAction::Cancel) << 0 << 2 << 1;
    // Abort undoes the apply even though no limit was set, and keeps the three changes as they
    // were.
    QTest::newRow("no limit, abort") << -1 << int(ReconcileAction::Abort) << 0 << 3 << 1;
    // One error is still within a limit of 1, so the result equals that of no limit with Skip.
    QTest::newRow("limit 1") << 1 << int(ReconcileAction::Skip) << 2 << 1 << 1;
}

void TstChannel::errorLimit()
{
    QFETCH(int, maxErrors);
    QFETCH(int, action);
    QFETCH(int, written);
    QFETCH(int, pending);
    QFETCH(int, calls);
    Channel ch(s->db, "ClienteApoio");
    QList<Reconciled> log;
    record(ch, log, ReconcileAction(action));
    ch.setCommandText("select ID, NOME from CLIENTES where ID is null");
    ch.open();
    // The null keys are filled in by the trigger. The 1 in the middle collides with Ana, so the
    // error falls after one good insert and before another.
    const QList<QVariant> ids{QVariant(), 1, QVariant()};
    const QStringList names{"Primeiro", "Duplicado", "Terceiro"};
    for (int i = 0; i < 3; ++i) {
        ch.append();
        ch["ID"] = ids[i];
        ch["NOME"] = names[i];
        ch.post();
    }
    QCOMPARE(ch.applyUpdates(maxErrors), 1);
    QCOMPARE(log.size(), calls);
    QCOMPARE(log[0].kind, UpdateKind::Insert);
    QVERIFY(log[0].text.contains("violation of PRIMARY or UNIQUE KEY"));
    QCOMPARE(log[0].id.toInt(), 1); // the handler sees the refused row as current
    // Both good rows are present or neither is: 2 when the apply was kept, 0 when it was rolled
    // back.
    QCOMPARE(count("NOME in ('Primeiro', 'Terceiro')"), written);
    QCOMPARE(ch.changeCount(), pending);
    QCOMPARE(count("ID = 1 and NOME = 'Ana'"), 1);
}

void TstChannel::postOfMissingRequiredField_data()
{
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<QVariant>("nome");
    QTest::newRow("no handler, null") << false << QVariant();
    // Empty text in a required column counts as missing, just like null.
    QTest::newRow("no handler, empty text") << false << QVariant("");
    QTest::newRow("handler aborts") << true << QVariant();
}

void TstChannel::postOfMissingRequiredField()
{
    QFETCH(bool, withHandler);
    QFETCH(QVariant, nome);
    Channel ch(s->db, "ClientePrincipal");
    QStringList seen;
    if (withHandler)
        ch.setPostErrorHandler([&seen](Channel &, const Error &e) {
            seen << e.text();
            return PostAction::Abort;
        });
    ch.setCommandText("select * from CLIENTES order by ID");
    ch.open();
    ch.append();
    ch["NOME"] = nome;
    ch["LIMITE"] = 1;
    if (withHandler) {
        // With a handler that answers Abort, post() does not throw. It discards the new row and
        // returns to browsing, so a caller has to ask postAborted() to learn that nothing was
        // posted.
        ch.post();
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].contains("Field value required"));
        QVERIFY(seen[0].contains("NOME"));
        QCOMPARE(ch.state(), ChannelState::Browse);
        QVERIFY(ch.postAborted());
        QCOMPARE(ch.recordCount(), 3);
        QCOMPARE(ch.changeCount(), 0);
    } else {
        Error e = expectError([&] { ch.post(); });
        QVERIFY(e.text().contains("Field value required"));
        QVERIFY(e.isNotNull());
        QCOMPARE(ch.state(), ChannelState::Insert); // still editing: the user can fill it in
        ch["NOME"] = "Fábio";
        ch.post();
        QCOMPARE(ch.applyUpdates(-1), 0);
        QCOMPARE(count("NOME = 'Fábio'"), 1);
    }
    // clearing a required field of an existing row fails the same way
    ch.first();
    ch.edit();
    ch["NOME"].clear();
    if (withHandler) {
        ch.post();
        // Abort on an existing row restores the value read before the edit.
        QCOMPARE(ch["NOME"].asString(), QString("Ana"));
    } else {
        expectError([&] { ch.post(); });
        // Without a handler the failed post leaves the row in edit mode, so the edit has to be
        // dropped explicitly.
        ch.cancel();
    }
    QCOMPARE(count("NOME = 'Ana'"), 1);
}

void TstChannel::sharedTransaction_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("rolled back") << false;
    QTest::newRow("committed") << true;
}

void TstChannel::sharedTransaction()
{
    QFETCH(bool, commit);
    // Declared before the channels that hold its address, so it is destroyed after them.
    Transaction tr(s->db);
    Channel header(s->db, "ClienteSecundario");
    Channel items(s->db, "ClienteAuxiliar");
    header.setTransaction(&tr);
    items.setTransaction(&tr);
    header.setCommandText("select * from CLIENTES where ID is null");
    header.open();
    header.append();
    header["NOME"] = "Gustavo";
    header.post();
    // The insert is written inside tr and stays uncommitted. With a shared transaction, ending it
    // is left to the caller.
    QCOMPARE(header.applyUpdates(-1), 0);
    const int id = header.lastInsertedKey().value("ID").toInt();
    QVERIFY(id > 100);
    items.setCommandText("insert into ITENS (ID, CLIENTE_ID, DESCR) values (:P1, :P2, 'x')");
    // No trigger fills the key of ITENS, so a free one is given. The new client's ID works as
    // CLIENTE_ID only because both statements run in the same transaction.
    items.setParam("P1", 50);
    items.setParam("P2", id);
    items.execute();
    // the transaction sees its own work, the other attachment does not yet
    items.setCommandText("select * from ITENS where CLIENTE_ID = :P1");
    items.setParam("P1", id);
    items.open();
    QCOMPARE(items.recordCount(), 1);
    items.edit();
    items["DESCR"] = "y";
    items.post();
    QCOMPARE(items.applyUpdates(-1), 0);
    // The client has been written but is not visible from outside until the commit below.
    QCOMPARE(count("NOME = 'Gustavo'"), 0);
    if (commit)
        tr.commit();
    else
        tr.rollback();
    QCOMPARE(count("NOME = 'Gustavo'"), commit ? 1 : 0);
    QCOMPARE(other->scalar("select count(*) from ITENS where DESCR = 'y'").toInt(), commit ? 1 : 0);
    // an ended shared transaction is refused, not silently replaced
    header.edit();
    header["NOME"] = "Outro";
    header.post();
    // edit() and post() above work in memory and still succeed; the ended transaction is noticed
    // when the change is applied.
    expectError([&] { header.applyUpdates(-1); });
}

void TstChannel::tableWithoutPrimaryKey()
{
    Channel ch(s->db, "ClienteAuxiliar");
    QList<Reconciled> log;
    record(ch, log, ReconcileAction::Cancel);
    ch.setCommandText("Select * from PARAMETROS");
    ch.open();
    ch.edit();
    ch["TAXA"] = 2.25;
    ch.post();
    // Without a primary key the row is found by its original values, TAXA 1.5 and NOME 'geral'.
    QCOMPARE(ch.applyUpdates(-1), 0);
    QCOMPARE(other->scalar("select TAXA from PARAMETROS").toDouble(), 2.25);
    // keyed by every original value: a change of another column by someone else is caught
    other->execute("update PARAMETROS set NOME = 'mudou'");
    ch.edit();
    ch["TAXA"] = 3.0;
    ch.post();
    QCOMPARE(ch.applyUpdates(-1), 1);
    // value(0) gives an empty entry when nothing was logged, so the test fails with a message
    // instead of reading past the end of the list.
    QVERIFY(log.value(0).text.contains("Record not found or changed by another user"));
    QCOMPARE(other->scalar("select TAXA from PARAMETROS").toDouble(), 2.25);
}

void TstChannel::onlyTheUpdateTableIsWritten()
{
    Channel ch(s->db, "ClienteTerciario");
    // Only NOME can be written here: DOBRO and QTD are expressions and TOTAL is computed by the
    // database. Changes to DOBRO and QTD are accepted in memory and left out of the update without
    // an error.
    ch.setCommandText("select C.ID, C.NOME, C.LIMITE * 2 as DOBRO, C.TOTAL, "
                      "(select count(*) from ITENS I where I.CLIENTE_ID = C.ID) as QTD "
                      "from CLIENTES C where C.ID = 3");
    ch.open();
    QCOMPARE(ch["QTD"].asInteger(), 1);
    ch.edit();
    ch["NOME"] = "Carla M.";
    ch["DOBRO"] = 1;
    ch["QTD"] = 9;
    ch.post();
    QCOMPARE(ch.applyUpdates(0), 0);
    QCOMPARE(other->scalar("select NOME from CLIENTES where ID = 3").toString(), QString("Carla M."));
    // DOBRO is derived from LIMITE, but setting it to 1 must not reach that column.
    QVERIFY(other->scalar("select LIMITE from CLIENTES where ID = 3").isNull());

    // a join: the first table after FROM is written, the joined one is not
    ch.close();
    ch.setCommandText("select I.*, C.NOME from ITENS I join CLIENTES C on C.ID = I.CLIENTE_ID");
    ch.open();
    ch.edit();
    ch["DESCR"] = "novo";
    ch["NOME"] = "Não gravar";
    ch.post();
    QCOMPARE(ch.applyUpdates(0), 0);
    QCOMPARE(other->scalar("select DESCR from ITENS where ID = 1").toString(), QString("novo"));
    QCOMPARE(other->scalar("select NOME from CLIENTES where ID = 3").toString(), QString("Carla M."));

    // setUpdateTable names the target when the text does not
    ch.close();
    ch.setCommandText("select * from CLIENTES where ID = 1");
    ch.setUpdateTable("ITENS");
    ch.open();
    ch.edit();
    ch["NOME"] = "x";
    ch.post();
    expectError([&] { ch.applyUpdates(0); }); // no field of ITENS in this select
    // The refused change is still pending and has to be dropped before the next attempt.
    ch.cancelUpdates();
    // The target can be changed while the channel is open; the rows already read are kept and
    // used.
    ch.setUpdateTable("CLIENTES");
    ch.edit();
    ch["NOME"] = "Ana Maria";
    ch.post();
    QCOMPARE(ch.applyUpdates(0), 0);
    QCOMPARE(count("NOME = 'Ana Maria'"), 1);
}

void TstChannel::fieldValuesAreConverted()
{
    Channel ch(s->db, "ClientePrincipal");
    ch.setCommandText("select * from CLIENTES where ID = 1");
    ch.open();
    // A field can be assigned only after edit(), insert() or append().
    expectError([&] { ch["NOME"] = "fora de edição"; });
    ch.edit();
    // Text is read in Brazilian notation, with the point grouping thousands and the comma marking
    // decimals.
    ch["LIMITE"] = "1.234,56";
    QCOMPARE(ch["LIMITE"].value(), QVariant(1234.56));
    // A raw value of 15 is 15 / 10000 = 0.0015, so the four decimals must survive the change to
    // double.
    ch["LIMITE"] = QVariant::fromValue(Currency::fromRaw(15));
    QCOMPARE(ch["LIMITE"].asFloat(), 0.0015);
    ch["NASC"] = "25/12/2001";
    QCOMPARE(ch["NASC"].asDate(), QDate(2001, 12, 25));
    ch["NASC"] = "";
    QVERIFY(ch["NASC"].isNull());
    // The value takes the type of the column: the double 1.0 is stored as the integer 1, which
    // keeps it equal to the key that was read.
    ch["ID"] = 1.0;
    QCOMPARE(ch["ID"].value().typeId(), int(QMetaType::Int));
    Error e1 = expectError([&] { ch["ID"] = "abc"; });
    QVERIFY(e1.text().contains("abc"));
    expectError([&] { ch["NASC"] = "31/02/2001"; });
    // Text with a character that cannot be stored is refused at the assignment, not when applying,
    // and the field keeps its previous value.
    Error e2 = expectError([&] { ch["NOME"] = "Ana €"; });
    QVERIFY(e2.text().contains("€"));
    QCOMPARE(ch["NOME"].asString(), QString("Ana"));
    ch["NASC"] = QDate(1980, 5, 17);
    ch["LIMITE"] = 1000.5;
    ch.post();
    // post() compares the row with the values read, so going through other values and back leaves
    // nothing to apply.
    QCOMPARE(ch.changeCount(), 0); // back to the values read
}

void TstChannel::cancelAndCancelUpdates()
{
    Channel ch(s->db, "ClienteApoio");
    ch.setCommandText("select * from CLIENTES order by ID");
    ch.open();
    ch.setRecNo(1);
    // insert() places the new row right after the current one, at index 2, whereas append() adds
    // at the end. Cancelling removes it and returns to Bruno.
    ch.insert(); // after Bruno
    QCOMPARE(ch.recNo(), 2);
    QCOMPARE(ch.recordCount(), 4);
    ch["NOME"] = "Temp";
    ch.cancel();
    QCOMPARE(ch.recordCount(), 3);
    QCOMPARE(ch["NOME"].asString(), QString("Bruno"));
    ch.edit();
    ch["NOME"] = "Mudado";
    ch.next(); // moving posts the edit
    QCOMPARE(ch.state(), ChannelState::Browse);
    QCOMPARE(ch.changeCount(), 1);
    // The move above went on to Carla, so she is the row deleted. With Bruno's edit and the new
    // row that makes three pending changes, one of each kind.
    ch.deleteRecord();
    ch.append();
    ch["NOME"] = "Novo";
    ch.post();
    QCOMPARE(ch.changeCount(), 3);
    ch.cancelUpdates();
    QCOMPARE(ch.changeCount(), 0);
    QCOMPARE(ch.recordCount(), 3);
    QStringList names;
    for (ch.first(); !ch.eof(); ch.next())
        names << ch["NOME"].asString();
    QCOMPARE(names, (QStringList{"Ana", "Bruno", "Carla"}));
    QCOMPARE(ch.applyUpdates(-1), 0);
    // The trigger would have logged any update sent to CLIENTES, so an empty LOG shows that the
    // cancelled edit never reached the database.
    QCOMPARE(other->scalar("select count(*) from LOG").toInt(), 0);
}

void TstChannel::gridModel()
{
    Channel ch(s->db, "ClientePrincipal");
    ch.setCommandText("select ID, NOME, LIMITE, NASC from CLIENTES order by ID");
    ch.open();
    ChannelModel m(&ch);
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.columnCount(), 4);
    // The lists are matched by position and may be shorter than the columns. NASC has neither
    // title nor format, so it shows its field name and the usual date form.
    m.setColumns({"NOME", "LIMITE", "NASC"}, {"Nome", "Limite"}, {"", "#,0.00"});
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString("Nome"));
    QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QString("NASC"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QString("1.000,50"));
    QCOMPARE(m.data(m.index(0, 2)).toString(), QString("17/05/1980"));
    // Carla's limit is null and appears as an empty cell, not as 0,00.
    QCOMPARE(m.data(m.index(2, 1)).toString(), QString());
    QCOMPARE(m.fieldAt(1), QString("LIMITE"));

    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    ch.setRecNo(1);
    ch.edit();
    ch["NOME"] = "Bruno B.";
    ch.post();
    // Changing a value must announce only the cells. A model reset would make an attached view
    // lose its selection.
    QCOMPARE(reset.count(), 0);
    QVERIFY(changed.count() > 0);
    QCOMPARE(m.data(m.index(1, 0)).toString(), QString("Bruno B."));
    ch.append();
    ch["NOME"] = "Zeca";
    ch.post();
    // Adding a row changes the row count, and here the model does reset.
    QVERIFY(reset.count() > 0);
    QCOMPARE(m.rowCount(), 4);
    // This is the path from the grid back to the channel: choosing a row in the view moves the
    // channel's cursor.
    m.setCurrentRowFromView(m.index(0, 0));
    QCOMPARE(ch.recNo(), 0);
}

// The grid model is tested without a view, so a core application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TstChannel)
#include "tst_channel.moc"

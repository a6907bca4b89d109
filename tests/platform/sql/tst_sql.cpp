// The Firebird layer: connection parameters, named parameters, typed values, text in
// ISO8859_1, the server's error codes, transactions.
#include "SqlTestUtil.h"

#include "kernel/Currency.h"
#include "platform/sql/Sql.h"
#include "platform/sql/SqlInternal.h"

#include <QFile>
#include <QtTest>

using namespace sql;

// Exercises the SQL layer against one scratch database that the slots share, from the parsing of
// parameter names up to transactions and closed attachments. initTestCase creates PARENT, CHILD
// and two procedures that later slots depend on, while the table RT is recreated by each slot that
// needs it, in whatever shape it needs. Values go in through bound parameters and come back
// through scalar() or a Statement, and refusals are caught with expectError, which hands back the
// Error to inspect. Statements given no Transaction commit on their own, which is why a second
// attachment can see their rows at once.
class TstSql : public QObject {
    Q_OBJECT
    std::unique_ptr<ScratchDatabase> s;

private slots:
    void initTestCase();
    void namedParameters_data();
    void namedParameters();
    void repeatedParameterBindsEveryPlace();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void unboundAndUnknownParameters();
    void latin1Text();
    void characterOutsideLatin1IsRefused_data();
    void characterOutsideLatin1IsRefused();
    void serverErrorCodes();
    void connectParamsFromLines_data();
    void connectParamsFromLines();
    void dataIniOpensEmbeddedAndBadPathFails();
    void statementsReturningRows();
    void statementsOfOneRow();
    void transactions();
    void closedDatabaseInvalidatesStatements();
};

void TstSql::initTestCase()
{
    s = std::make_unique<ScratchDatabase>();
    s->db.execute("create table PARENT (ID integer not null primary key, NOME varchar(30))");
    // The foreign key and the NOT NULL column exist so that serverErrorCodes can break each of
    // them.
    s->db.execute("create table CHILD (ID integer not null primary key, "
                  "PARENT_ID integer references PARENT(ID), OBRIG varchar(5) not null)");
    // DOBRO has no suspend and is run with EXECUTE PROCEDURE; SERIE suspends once per number and
    // is read with a select.
    s->db.execute("create procedure DOBRO (X integer) returns (Y integer) as begin Y = :X * 2; end");
    s->db.execute("create procedure SERIE (N integer) returns (I integer) as begin I = 1; "
                  "while (I <= :N) do begin suspend; I = I + 1; end end");
}

// Each row gives a text, the text expected at the server and the names expected from it. Names
// come back in upper case, once each, in order of first appearance, while each place they stood in
// becomes its own question mark.
void TstSql::namedParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("plain") << "select * from T where A = :P1 and B=:pDataIni"
                           << "select * from T where A = ? and B=?" << QStringList{"P1", "PDATAINI"};
    // Three places but two names: :P1 and :p1 are the same parameter, so the list is shorter than
    // the number of question marks.
    QTest::newRow("repeated, case-insensitive") << "where A = :P1 or B = :p1 or C = :P2"
                                                << "where A = ? or B = ? or C = ?"
                                                << QStringList{"P1", "P2"};
    // The doubled quote in 'it''s' does not end the literal; taking it for the end would turn :P2
    // into a parameter.
    QTest::newRow("in literals") << "select ':P1', 'it''s :P2', \":P3\" from T where X = :P4"
                                 << "select ':P1', 'it''s :P2', \":P3\" from T where X = ?"
                                 << QStringList{"P4"};
    // A q-literal opened with a brace ends at the closing brace followed by a quote, so the quotes
    // around b are plain content and :P1 stays text.
    QTest::newRow("q-literal") << "select q'{a :P1 'b'}' from T where X = :P2"
                               << "select q'{a :P1 'b'}' from T where X = ?" << QStringList{"P2"};
    QTest::newRow("double colon") << "select X::Y, :A from T" << "select X::Y, ? from T"
                                  << QStringList{"A"};
    // The line comment stops at the newline and the block comment at its closing mark, so :P3
    // after both is still found.
    QTest::newRow("comments") << "select 1 -- :P1\nfrom T /* :P2 */ where A = :P3"
                              << "select 1 -- :P1\nfrom T /* :P2 */ where A = ?" << QStringList{"P3"};
    QTest::newRow("time literal") << "where H = '10:30' and D = :D" << "where H = '10:30' and D = ?"
                                  << QStringList{"D"};
    // A question mark already in the text is kept but adds no name, so the names can be fewer than
    // the places.
    QTest::newRow("positional") << "insert into T values (?, :A)" << "insert into T values (?, ?)"
                                << QStringList{"A"};
    // Inside a procedure body :X is a variable of the procedure, which the server must receive as
    // written; a question mark there would break the DDL.
    QTest::newRow("procedure body kept")
        << "create procedure P (X integer) returns (Y integer) as begin Y = :X; end"
        << "create procedure P (X integer) returns (Y integer) as begin Y = :X; end" << QStringList{};
    // The same holds for EXECUTE BLOCK, where :v is the target of the INTO.
    QTest::newRow("execute block kept")
        << "execute block as declare v integer; begin select 1 from rdb$database into :v; end"
        << "execute block as declare v integer; begin select 1 from rdb$database into :v; end"
        << QStringList{};
}

void TstSql::namedParameters()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QFETCH(QStringList, names);
    detail::ParsedSql p = detail::parseNamedParameters(text);
    QCOMPARE(p.text, sent);
    QCOMPARE(p.names, names);
}

// One bind must fill both places of P1, giving 20 + 20 = 40. The casts give each question mark a
// type, which the server could not work out in a select list. The names are bound once in lower
// case and once with a leading colon, and both forms are accepted.
void TstSql::repeatedParameterBindsEveryPlace()
{
    Statement st(s->db, "select cast(:P1 as integer) + cast(:p1 as integer), ':P1', "
                        "cast(:P2 as varchar(5)) from rdb$database");
    QCOMPARE(st.parameterNames(), (QStringList{"P1", "P2"}));
    st.bind("p1", 20);
    st.bind(":P2", "x");
    st.execute();
    QVERIFY(st.fetch());
    QCOMPARE(st.value(0).toLongLong(), 40LL);
    QCOMPARE(st.value(1).toString(), QString(":P1"));
    QCOMPARE(st.value(2).toString(), QString("x"));
    QVERIFY(!st.fetch());
}

// Each row is a column type, the value bound and the value expected back. The type of the expected
// QVariant counts as well: valuesRoundTrip compares it, so qlonglong(12) and 12 are different
// expectations.
void TstSql::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("out");

    // 70000 characters take 70000 bytes in ISO8859_1, more than the 65535 a single blob segment
    // can carry, so the text has to travel in several pieces.
    const QString big(70000, QChar(u'ç'));
    // All byte values, zero included, show that a binary blob is neither cut at a zero nor
    // converted as text.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));

    QTest::newRow("integer") << "integer" << QVariant(42) << QVariant(42);
    QTest::newRow("smallint") << "smallint" << QVariant(-7) << QVariant(-7);
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through double would
    // return ...992.
    QTest::newRow("bigint") << "bigint" << QVariant(qlonglong(9007199254740993LL))
                            << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("numeric(18,0)") << "numeric(18,0)" << QVariant(12) << QVariant(qlonglong(12));
    QTest::newRow("double") << "double precision" << QVariant(0.1) << QVariant(0.1);
    // Currency keeps four decimals in an integer, so raw 12345678 is 1234.5678.
    QTest::newRow("double from Currency") << "double precision"
                                          << QVariant::fromValue(Currency::fromRaw(12345678))
                                          << QVariant(1234.5678);
    QTest::newRow("numeric(15,2) half away") << "numeric(15,2)" << QVariant(10.005) << QVariant(10.01);
    // -1.125 is exact in binary and so a true tie: rounding half away from zero gives -1.13, where
    // half to even would give -1.12.
    QTest::newRow("numeric(15,2) negative") << "numeric(15,2)" << QVariant(-1.125) << QVariant(-1.13);
    // Raw 23450 is 2.3450, again a tie at the second decimal, rounded up to 2.35.
    QTest::newRow("numeric(15,2) Currency") << "numeric(15,2)"
                                            << QVariant::fromValue(Currency::fromRaw(23450))
                                            << QVariant(2.35);
    QTest::newRow("numeric(18,4) Currency exact") << "numeric(18,4)"
                                                  << QVariant::fromValue(Currency::fromRaw(123456789012345LL))
                                                  << QVariant(12345678901.2345);
    // The value must come back as the double 12.34; a single-precision value merely widened would
    // read about 12.34000015.
    QTest::newRow("float") << "float" << QVariant(12.34) << QVariant(12.34);
    QTest::newRow("date") << "date" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
    QTest::newRow("date from dd/mm/yyyy") << "date" << QVariant("25/12/2024") << QVariant(QDate(2024, 12, 25));
    // Day and month are both at most 12 here, so this row tells day-first from month-first
    // reading: 1 February, not 2 January.
    QTest::newRow("date from dd/mm/yyyy small day")
        << "date" << QVariant("01/02/2024") << QVariant(QDate(2024, 2, 1));
    QTest::newRow("date from ISO text") << "date" << QVariant("2024-12-25") << QVariant(QDate(2024, 12, 25));
    QTest::newRow("time") << "time" << QVariant(QTime(13, 45, 30, 250)) << QVariant(QTime(13, 45, 30, 250));
    QTest::newRow("timestamp") << "timestamp" << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)))
                               << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
    // A date without a time becomes midnight of that day.
    QTest::newRow("timestamp from date") << "timestamp" << QVariant(QDate(2024, 1, 2))
                                         << QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    QTest::newRow("varchar accents") << "varchar(20)" << QVariant("João Ñandú ç ÿ")
                                     << QVariant("João Ñandú ç ÿ");
    // The server pads CHAR to its full length with spaces; the padding is dropped on reading,
    // while the VARCHAR of the next row keeps its own spaces.
    QTest::newRow("char trimmed") << "char(10)" << QVariant("AB") << QVariant("AB");
    QTest::newRow("varchar keeps spaces") << "varchar(10)" << QVariant("  x  ") << QVariant("  x  ");
    QTest::newRow("text to integer") << "integer" << QVariant("123") << QVariant(123);
    QTest::newRow("text to numeric") << "numeric(15,2)" << QVariant("12.5") << QVariant(12.5);
    QTest::newRow("double to varchar") << "varchar(10)" << QVariant(12.5) << QVariant("12.5");
    QTest::newRow("integer to char") << "char(5)" << QVariant(42) << QVariant("42");
    QTest::newRow("text blob") << "blob sub_type 1" << QVariant(big) << QVariant(big);
    QTest::newRow("binary blob") << "blob sub_type 0" << QVariant(bytes) << QVariant(bytes);
    QTest::newRow("boolean") << "boolean" << QVariant(true) << QVariant(true);
    QTest::newRow("null integer") << "integer" << QVariant() << QVariant();
    QTest::newRow("null date") << "date" << QVariant() << QVariant();
    // An empty text bound to a date is stored as null rather than refused as a malformed date.
    QTest::newRow("empty text to date is null") << "date" << QVariant("") << QVariant();
}

// Stores the value in a fresh one-column table, reads it back and then searches for it with the
// same parameter. Recreating the table for each data row leaves exactly one record, which the
// counts rely on.
void TstSql::valuesRoundTrip()
{
    QFETCH(QString, type);
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);
    s->db.execute("recreate table RT (V " + type + ")");
    QCOMPARE(s->db.execute("insert into RT (V) values (:V)", {{"V", in}}), 1);
    QVariant got = s->db.scalar("select V from RT");
    QCOMPARE(got.isNull(), out.isNull());
    if (!out.isNull()) {
        // QVariant's comparison converts between numeric types, so an int 42 would equal a
        // qlonglong 42; the type is therefore checked apart.
        QCOMPARE(got.typeId(), out.typeId());
        QCOMPARE(got, out);
    }
    // IS NOT DISTINCT FROM also matches null with null, which an equals sign never does, so the
    // null rows pass here too. The parameter must be rounded as the stored value was: 10.005 has
    // to be searched for as 10.01. Blobs are left out of this search.
    if (!type.startsWith("blob")) {
        // the same value bound in a WHERE finds the row
        QVariant n = s->db.scalar("select count(*) from RT where V is not distinct from :V", {{"V", in}});
        QCOMPARE(n.toInt(), 1);
    }
}

void TstSql::unboundAndUnknownParameters()
{
    s->db.execute("recreate table RT (A integer, B varchar(5))");
    {
        Statement st(s->db, "insert into RT (A, B) values (:A, :B)");
        st.bind("A", 1);
        st.execute(); // B never bound: NULL
        QVERIFY(s->db.scalar("select B from RT where A = 1").isNull());
        // An unknown name is refused by bind() itself, before anything is executed, and the
        // message carries the name.
        Error e = expectError([&] { st.bind("NOPE", 1); });
        QVERIFY(e.text().contains("NOPE"));
    }
    // Leaving A unbound would just store a null; it is the extra name X that gets refused. The
    // count below stays at 1, so no row was inserted on the way.
    Error e2 = expectError([&] { s->db.execute("insert into RT (A) values (:A)", {{"X", 1}}); });
    QVERIFY(e2.text().contains("X"));
    QCOMPARE(s->db.scalar("select count(*) from RT").toInt(), 1);
    // a day/month text that is no date is refused, not read month first by the server
    s->db.execute("recreate table RT (D date)");
    Error e3 = expectError([&] { s->db.execute("insert into RT (D) values (:D)", {{"D", "13/13/2024"}}); });
    QVERIFY(e3.text().contains("13/13/2024"));
}

// Accented text must survive in both directions, whether it is part of the statement or bound to a
// parameter. "Crédito à vista" has 15 characters and must occupy 15 bytes; as UTF-8 it would take
// 17, because of é and à.
void TstSql::latin1Text()
{
    s->db.execute("recreate table RT (V varchar(30) character set ISO8859_1)");
    // accents in the statement text itself and in a parameter
    s->db.execute("insert into RT (V) values ('Operação São João')");
    s->db.execute("insert into RT (V) values (:V)", {{"V", "Crédito à vista"}});
    QCOMPARE(s->db.scalar("select count(*) from RT where V = 'Operação São João'").toInt(), 1);
    QCOMPARE(s->db.scalar("select V from RT where V starting with 'Cr'").toString(), QString("Crédito à vista"));
    // one byte per character on the wire
    QCOMPARE(s->db.scalar("select octet_length(V) from RT where V starting with 'Cr'").toInt(), 15);
}

// Each row pairs a text with its first character that ISO8859_1 lacks, which the error must quote
// to the user.
void TstSql::characterOutsideLatin1IsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("euro") << QString("Preço 10€") << QString("€");
    // The emoji takes two QChars, a surrogate pair, and the message must show the whole pair, not
    // half of it.
    QTest::newRow("emoji") << QString("ok 😀") << QString("😀");
    QTest::newRow("curly quote") << QString("“aspas”") << QString("“");
}

void TstSql::characterOutsideLatin1IsRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    s->db.execute("recreate table RT (V varchar(30))");
    Error e = expectError([&] { s->db.execute("insert into RT (V) values (:V)", {{"V", text}}); });
    QVERIFY2(e.text().contains("\"" + named + "\""), qPrintable(e.text()));
    QVERIFY(e.text().contains("ISO8859_1"));
    // The statement text is converted too, so a character inside a literal is refused just as one
    // in a parameter.
    Error e2 = expectError([&] { s->db.execute("insert into RT (V) values ('" + text + "')"); });
    QVERIFY(e2.text().contains(named));
    QCOMPARE(s->db.scalar("select count(*) from RT").toInt(), 0);
}

void TstSql::serverErrorCodes()
{
    // Children go first, since the foreign key would refuse deleting a parent still referenced.
    s->db.execute("delete from CHILD");
    s->db.execute("delete from PARENT");
    s->db.execute("insert into PARENT (ID, NOME) values (1, 'a')");
    s->db.execute("insert into CHILD (ID, PARENT_ID, OBRIG) values (1, 1, 'x')");

    Error dup = expectError([&] { s->db.execute("insert into PARENT (ID) values (:P1)", {{"P1", 1}}); });
    QVERIFY(dup.isUniqueViolation());
    QVERIFY(!dup.isForeignKey());
    QCOMPARE(dup.sqlCode(), -803);
    QVERIFY2(dup.text().contains("violation of PRIMARY or UNIQUE KEY"), qPrintable(dup.text()));
    QVERIFY(dup.text().contains("PARENT"));
    // The server reports a chain of codes for one failure, and the Error keeps more than the
    // first.
    QVERIFY(dup.gdsCodes().size() > 1);

    // No parent 99 exists. Below, the opposite case, deleting a parent that still has a child,
    // must be recognised as a foreign key error as well.
    Error fkIns = expectError([&] { s->db.execute("insert into CHILD (ID, PARENT_ID, OBRIG) values (2, 99, 'x')"); });
    QVERIFY(fkIns.isForeignKey());
    QCOMPARE(fkIns.sqlCode(), -530);
    QVERIFY(fkIns.text().contains("FOREIGN KEY"));

    Error fkDel = expectError([&] { s->db.execute("delete from PARENT where ID = 1"); });
    QVERIFY(fkDel.isForeignKey());
    QVERIFY(fkDel.text().contains("table \"CHILD\"") || fkDel.text().contains("CHILD"));

    // PARENT_ID is null here as well, which a foreign key allows, so the NOT NULL on OBRIG is what
    // refuses the row.
    Error nn = expectError([&] { s->db.execute("insert into CHILD (ID) values (3)"); });
    QVERIFY(nn.isNotNull());
    QVERIFY(nn.text().contains("OBRIG"));

    Error syntax = expectError([&] { s->db.execute("selec 1 from rdb$database"); });
    QCOMPARE(syntax.sqlCode(), -104);
    QVERIFY(!syntax.isConnectionFailure());
    // Still the one child from the setup: none of the refused inserts left a row behind.
    QCOMPARE(s->db.scalar("select count(*) from CHILD").toInt(), 1);
}

void TstSql::connectParamsFromLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<int>("isolation");
    QTest::addColumn<bool>("wait");

    const int rc = int(Isolation::ReadCommitted), snap = int(Isolation::Snapshot);
    // Lines from a CRLF file keep their carriage return, which must not end up in the values.
    // RoleName=RoleName is a placeholder and yields an empty role, and the misspelt ReadCommited
    // is accepted as read committed.
    QTest::newRow("written by the program")
        << QStringList{"Database=/dados/Bddados.gdb\r", "BlobSize=-1\r", "CommitRetain=False\r",
                       "DriverName=Interbase\r", "ErrorResourceFile=\r", "LocaleCode=0000\r",
                       "Password=segredo\r", "RoleName=RoleName\r", "ServerCharSet=ISO8859_1\r",
                       "SQLDialect=3\r", "Interbase TransIsolation=ReadCommited\r",
                       "User_Name=SYSDBA\r", "WaitOnLocks=True\r"}
        << "/dados/Bddados.gdb" << "SYSDBA" << "segredo" << "" << 3 << "ISO8859_1" << rc << true;
    // Only the first equals sign separates key from value, so the password is "a=b".
    // RepeatableRead maps to the snapshot isolation.
    QTest::newRow("server path, role, snapshot, no wait")
        << QStringList{"Database=192.168.0.10:/srv/Bddados.gdb", "User_Name=OPERADOR",
                       "Password=a=b", "RoleName=CAIXA", "SQLDialect=1", "ServerCharSet=UTF8",
                       "Interbase TransIsolation=RepeatableRead", "WaitOnLocks=False"}
        << "192.168.0.10:/srv/Bddados.gdb" << "OPERADOR" << "a=b" << "CAIXA" << 1 << "UTF8" << snap << false;
    // Values that cannot be read leave the defaults in place: SQLDialect=abc gives 3 and
    // WaitOnLocks=talvez gives true. The key is matched without regard to case or surrounding
    // spaces, so "database = /x.gdb" counts.
    QTest::newRow("malformed and unknown lines")
        << QStringList{"", "lixo sem igual", "Outra=coisa", "SQLDialect=abc", "database = /x.gdb",
                       "Interbase TransIsolation=Desconhecida", "WaitOnLocks=talvez"}
        << "/x.gdb" << "SYSDBA" << "" << "" << 3 << "ISO8859_1" << rc << true;
}

void TstSql::connectParamsFromLines()
{
    QFETCH(QStringList, lines);
    ConnectParams p = ConnectParams::fromLines(lines);
    QTEST(p.database, "database");
    QTEST(p.user, "user");
    QTEST(p.password, "password");
    QTEST(p.role, "role");
    QTEST(p.dialect, "dialect");
    QTEST(p.charset, "charset");
    QTEST(int(p.isolation), "isolation");
    QTEST(p.waitOnLocks, "wait");
    // The original keys are kept in p.lines, including those with no meaning to the connection.
    for (const QString &l : lines)
        if (l.contains('='))
            QVERIFY(p.lines.contains(l.left(l.indexOf('=')).trimmed()));
    if (QTest::currentDataTag() == QLatin1String("malformed and unknown lines"))
        QVERIFY(p.lines.contains("lixo sem igual"));
}

void TstSql::dataIniOpensEmbeddedAndBadPathFails()
{
    const QString ini = s->dir.filePath("DATA.INI");
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written with CRLF line ends, so fromFile has to cope with them as fromLines does.
        f.write(("Database=" + s->params.database + "\r\nBlobSize=-1\r\nCommitRetain=False\r\n"
                 "DriverName=Interbase\r\nErrorResourceFile=\r\nLocaleCode=0000\r\nPassword=qualquer\r\n"
                 "RoleName=RoleName\r\nServerCharSet=ISO8859_1\r\nSQLDialect=3\r\n"
                 "Interbase TransIsolation=ReadCommited\r\nUser_Name=SYSDBA\r\nWaitOnLocks=True\r\n")
                    .toUtf8());
    }
    Database db;
    // The password is arbitrary: the embedded engine opens the file directly and does not check
    // it.
    db.open(ConnectParams::fromFile(ini));
    QVERIFY(db.isOpen());
    QCOMPARE(db.scalar("select count(*) from PARENT where 1 = :P1", {{"P1", 1}}).isValid(), true);
    // CLIENT_ADDRESS is null when no network is involved, which shows that the attachment is
    // embedded.
    QCOMPARE(db.scalar("select rdb$get_context('SYSTEM', 'CLIENT_ADDRESS') from rdb$database").isNull(), true);
    // Asks the server which character set this attachment really uses, rather than trusting the
    // parameters. The name column is padded with spaces, hence the trim.
    QCOMPARE(db.scalar("select trim(rdb$character_set_name) from mon$attachments a join rdb$character_sets c "
                       "on c.rdb$character_set_id = a.mon$character_set_id "
                       "where a.mon$attachment_id = current_connection").toString(),
             QString("ISO8859_1"));
    db.close();
    QVERIFY(!db.isOpen());

    // Only the path changes, to a directory that does not exist, so the failure must come from
    // opening the file and leave db closed.
    ConnectParams bad = s->params;
    bad.database = s->dir.filePath("nao-existe/Bddados.gdb");
    Error e = expectError([&] { db.open(bad); });
    QVERIFY2(e.isConnectionFailure(), qPrintable(e.text()));
    QVERIFY(!db.isOpen());
    expectError([] { ConnectParams::fromFile("/nao/existe/DATA.INI"); });
}

void TstSql::statementsReturningRows()
{
    s->db.execute("recreate table RT (ID integer not null primary key, V varchar(10))");
    // Recreating the generator starts it afresh, so the first keys are 1 and 2.
    s->db.execute("recreate generator GEN_RT");
    // The trigger runs before the NOT NULL check, so an insert without ID is accepted and filled
    // from the generator.
    s->db.execute("create trigger RT_BI for RT before insert as begin "
                  "if (new.ID is null) then new.ID = gen_id(GEN_RT, 1); end");
    // INSERT ... RETURNING gives the key made by the trigger
    QCOMPARE(s->db.scalar("insert into RT (V) values (:V) returning ID", {{"V", "a"}}).toInt(), 1);
    QCOMPARE(s->db.scalar("insert into RT (V) values (:V) returning ID", {{"V", "b"}}).toInt(), 2);
    // execute() returns the number of rows touched: both IDs are above 0, none is above 10.
    QCOMPARE(s->db.execute("update RT set V = 'c' where ID > :P1", {{"P1", 0}}), 2);
    QCOMPARE(s->db.execute("update RT set V = 'c' where ID > :P1", {{"P1", 10}}), 0);
    QCOMPARE(s->db.scalar("execute procedure DOBRO(:X)", {{"X", 21}}).toInt(), 42);

    Statement sel(s->db, "select I from SERIE(:N)");
    QVERIFY(sel.isSelect());
    sel.bind("N", 3);
    sel.execute();
    QList<int> got;
    while (sel.fetch())
        got << sel.value("I").toInt();
    QCOMPARE(got, (QList<int>{1, 2, 3}));
    // re-executed with another value
    sel.bind("N", 1);
    // The statement stays prepared after its rows run out; a new bind and execute start a new
    // cursor, now with a single row.
    sel.execute();
    QVERIFY(sel.fetch());
    QVERIFY(!sel.fetch());

    Statement upd(s->db, "update RT set V = :V where ID = :ID");
    QVERIFY(!upd.isSelect());
    QCOMPARE(upd.columnCount(), 0);
    // For an aliased column, name is the alias while origin and relation still lead to the table's
    // own V in RT. The computed ID + 1 belongs to no table, so its relation is empty.
    Statement cols(s->db, "select ID, V as APELIDO, ID + 1 from RT");
    QCOMPARE(cols.column(1).name, QString("APELIDO"));
    QCOMPARE(cols.column(1).origin, QString("V"));
    QCOMPARE(cols.column(1).relation, QString("RT"));
    QCOMPARE(cols.column(1).length, 10);
    QVERIFY(!cols.column(0).nullable);
    QVERIFY(cols.column(2).relation.isEmpty());
    QCOMPARE(cols.columnIndex("apelido"), 1);
    // Table names are looked up regardless of case, and a table without a key gives an empty list
    // rather than an error.
    QCOMPARE(s->db.primaryKey("rt"), QStringList{"ID"});
    QCOMPARE(s->db.primaryKey("CHILD"), QStringList{"ID"});
    s->db.execute("recreate table SEMCHAVE (A integer)");
    QVERIFY(s->db.primaryKey("SEMCHAVE").isEmpty());
}

// executeOne() runs a statement and holds its single row without a cursor to step through. It
// returns true when there is a row, false when there is none, and throws when there are several.
void TstSql::statementsOfOneRow()
{
    s->db.execute("recreate table UM (ID integer not null primary key, V varchar(10), B blob sub_type 1)");
    s->db.execute("insert into UM values (1, 'um', 'texto longo')");
    s->db.execute("insert into UM values (2, 'dois', null)");
    // read by key, in the attachment's read transaction and in a caller's one
    Statement sel(s->db, "select V, B from UM where ID = :ID");
    sel.bind("ID", 1);
    QVERIFY(sel.executeOne());
    QCOMPARE(sel.value(0).toString(), QString("um"));
    QCOMPARE(sel.value(1).toString(), QString("texto longo"));
    // The row has already been delivered, so fetch() finds no other, and after that value() throws
    // instead of repeating the old row.
    QVERIFY(!sel.fetch());
    QVERIFY_THROWS_EXCEPTION(Error, sel.value(0));
    sel.bind("ID", 3);
    QVERIFY(!sel.executeOne());
    QVERIFY_THROWS_EXCEPTION(Error, sel.value(0));
    // the same statement still runs as a cursor
    sel.bind("ID", 2);
    sel.execute();
    QVERIFY(sel.fetch());
    QCOMPARE(sel.value(0).toString(), QString("dois"));
    QVERIFY(!sel.fetch());
    {
        Transaction tr(s->db);
        // Rows 1 and 2 give the sum 3. After the insert in between, the same statement in the same
        // open transaction counts 3 rows.
        Statement agg(s->db, "select count(*), sum(ID) from UM", &tr);
        QVERIFY(agg.executeOne());
        QCOMPARE(agg.value(1).toInt(), 3);
        s->db.execute("insert into UM values (3, 'tres', null)"); // committed meanwhile: read committed
        QVERIFY(agg.executeOne());
        QCOMPARE(agg.value(0).toInt(), 3);
        tr.commit();
    }
    // a second row is an error, not a silent first row
    Statement varias(s->db, "select ID from UM");
    QVERIFY_THROWS_EXCEPTION(Error, varias.executeOne());
    // a select that writes runs in a transaction of its own, committed, its row kept
    s->db.execute("create or alter procedure GRAVA_UM (X integer) returns (N integer) as begin "
                  "insert into UM (ID, V) values (:X, 'proc'); select count(*) from UM into :N; suspend; end");
    // UM holds rows 1, 2 and 3 by now, so the procedure counts 4 after adding row 10.
    Statement grava(s->db, "select N from GRAVA_UM(:X)");
    grava.bind("X", 10);
    QVERIFY(grava.executeOne());
    QCOMPARE(grava.value(0).toInt(), 4);
    QCOMPARE(s->db.scalar("select V from UM where ID = 10").toString(), QString("proc"));
    // RETURNING and EXECUTE PROCEDURE take the same path; DML without rows gives false
    Statement ins(s->db, "insert into UM (ID, V) values (:ID, 'r') returning ID * 10");
    ins.bind("ID", 11);
    QVERIFY(ins.executeOne());
    QCOMPARE(ins.value(0).toInt(), 110);
    Statement upd(s->db, "update UM set V = 'x' where ID = 11");
    // False means that no row came back, not that nothing changed: rowsAffected() still reports
    // the one row updated.
    QVERIFY(!upd.executeOne());
    QCOMPARE(upd.rowsAffected(), 1);
}

// Covers rollback by call and by destruction, what each isolation level sees, and a conflict
// without waiting. The second attachment serves as the outside view of what has really been
// committed.
void TstSql::transactions()
{
    s->db.execute("recreate table RT (ID integer not null primary key, V integer)");
    s->db.execute("insert into RT values (1, 0)");
    auto other = s->attachAgain();
    {
        Transaction tr(s->db);
        Statement ins(s->db, "insert into RT values (:ID, 0)", &tr);
        ins.bind("ID", 2);
        ins.execute();
        Statement cnt(s->db, "select count(*) from RT", &tr);
        cnt.execute();
        QVERIFY(cnt.fetch());
        // The transaction sees its own uncommitted insert, so it counts 2 where the other
        // attachment counts 1.
        QCOMPARE(cnt.value(0).toInt(), 2);
        QCOMPARE(other->scalar("select count(*) from RT").toInt(), 1); // not yet committed
        tr.rollback();
        QVERIFY(!tr.isActive());
    }
    QCOMPARE(s->db.scalar("select count(*) from RT").toInt(), 1);
    {
        Transaction tr(s->db);
        Statement(s->db, "update RT set V = 5 where ID = 1", &tr).execute();
        // destroyed without commit: rolled back
    }
    QCOMPARE(other->scalar("select V from RT").toInt(), 0);

    // read committed (the default) sees another attachment's commit; a snapshot does not
    Transaction rc(s->db);
    Transaction snap(s->db, Isolation::Snapshot, true);
    auto valueIn = [&](Transaction &t) {
        Statement st(s->db, "select V from RT where ID = 1", &t);
        st.execute();
        st.fetch();
        return st.value(0).toInt();
    };
    QCOMPARE(valueIn(rc), 0);
    QCOMPARE(valueIn(snap), 0);
    // Run without a Transaction, so it is committed before the next reads.
    other->execute("update RT set V = 7 where ID = 1");
    QCOMPARE(valueIn(rc), 7);
    QCOMPARE(valueIn(snap), 0);
    rc.commit();
    snap.commit();

    // a row locked by an uncommitted change: no-wait reports the conflict at once
    Transaction locker(*other);
    Statement(*other, "update RT set V = 8 where ID = 1", &locker).execute();
    // The last argument turns waiting off. With waiting on, the update would block this thread,
    // the same one that has to release the lock further down.
    Transaction nowait(s->db, Isolation::ReadCommitted, false);
    Error e = expectError([&] { Statement(s->db, "update RT set V = 9 where ID = 1", &nowait).execute(); });
    QVERIFY2(e.isUpdateConflict(), qPrintable(e.text()));
    nowait.rollback();
    locker.rollback();
    // The rollback has already ended the transaction, so a later commit is an error rather than a
    // silent no-op.
    expectError([&] { locker.commit(); });
}

// Closing a Database must leave its Statement and Transaction objects harmless: inactive or
// throwing when used, and still destructible.
void TstSql::closedDatabaseInvalidatesStatements()
{
    auto db = s->attachAgain();
    // Held by pointer so that it can be destroyed by hand after close() but before the Database
    // object itself.
    auto st = std::make_unique<Statement>(*db, "select ID from PARENT");
    // tr is a local and outlives the Database, which is reset on the last line, so its destructor
    // must do without the attachment.
    Transaction tr(*db);
    db->close();
    QVERIFY(!tr.isActive());
    Error e = expectError([&] { st->execute(); });
    QVERIFY(!e.text().isEmpty());
    expectError([&] { Statement(*db, "select 1 from rdb$database"); });
    st.reset(); // no crash on a statement of a closed attachment
    db.reset();
}

QTEST_GUILESS_MAIN(TstSql)
#include "tst_sql.moc"

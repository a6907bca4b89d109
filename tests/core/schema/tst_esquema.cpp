// The database definition: script splitting, a fresh database's tables and first rows, key
// triggers, defaults, column widths, the two procedures, the external cash-book database and the
// creation tool run end to end.
#include "core/schema/CriaBanco.h"
#include "core/schema/Senha.h"
#include "core/untDados.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Rows of a select as lists of values (a small helper for checking figures).
QList<QVariantList> linhas(sql::Database &db, const QString &text, const QVariantMap &params = {})
{
    // Parameters are bound by name before the single execute, so each key in params must match a
    // :NAME in the text. The rows come back in the order the database returns them, and callers
    // compare whole lists, so a select that can return several rows needs a fixed order to be
    // checked reliably.
    sql::Statement st(db, text);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st.bind(it.key(), it.value());
    st.execute();
    QList<QVariantList> out;
    while (st.fetch()) {
        QVariantList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        out << row;
    }
    return out;
}

// Finds the tool relative to the running test program, not to the current directory, so the tests
// can be started from anywhere as long as both executables keep their places in the build tree.
QString ferramenta()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../core/schema/merivane-createdb"));
}

} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the matching _data slot.
// The TestDatabase is a local variable wherever one is used, so every data row gets its own and no
// test depends on rows left by an earlier one.
class TstEsquema : public QObject {
    Q_OBJECT
private slots:
    void divideScript_data();
    void divideScript();
    void primeirasLinhas();
    void chavesPeloBanco_data();
    void chavesPeloBanco();
    void padroes();
    void larguras_data();
    void larguras();
    void recusas_data();
    void recusas();
    void extensoesDaPartida();
    void jurosComp_data();
    void jurosComp();
    void processaCaixa();
    void bancoExterno();
    void pastaAusente();
    void papelDoPrograma();
    void ferramentaComSenhaDoAmbiente();
    void ferramentaSemSenha();
};

void TstEsquema::divideScript_data()
{
    // Each row pairs a script with the exact statements expected from it. The terminator and the
    // SET TERM lines are dropped, while the rest of a statement, comments and inner line breaks
    // included, has to come back unchanged.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("plain") << "CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\n"
                           << QStringList{"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"};
    // A last statement with no terminator must still be returned, not lost at the end of the text.
    QTest::newRow("no final terminator") << "SELECT 1 FROM RDB$DATABASE" << QStringList{"SELECT 1 FROM RDB$DATABASE"};
    // The doubled quote in 'a;b''c;' does not end the literal, so the semicolon after c is still
    // text. The same holds for a semicolon inside a double-quoted identifier.
    QTest::newRow("terminator in quotes") << "INSERT INTO A VALUES ('a;b''c;');  UPDATE \"X;Y\" SET Z = 1;"
                                          << QStringList{"INSERT INTO A VALUES ('a;b''c;')", "UPDATE \"X;Y\" SET Z = 1"};
    // A comment ahead of a statement stays part of it, but a piece holding nothing except comments
    // yields no statement. That is why three terminated or trailing pieces give a single result
    // here.
    QTest::newRow("terminator in comments") << "/* a; b */ SELECT 1 -- c; d\n FROM T;\n-- only a comment;\n/* trailing */"
                                            << QStringList{"/* a; b */ SELECT 1 -- c; d\n FROM T"};
    // While ^ is the terminator, the semicolons of the procedure body must not split it. The
    // second SET TERM is itself ended by ^ and restores the semicolon for the SELECT that follows.
    QTest::newRow("set term block")
        << "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN X = 1; SUSPEND; END^\nSET TERM ; ^\nSELECT 2 FROM T;"
        << QStringList{"CREATE PROCEDURE P AS BEGIN X = 1; SUSPEND; END", "SELECT 2 FROM T"};
    QTest::newRow("empty statements") << ";;\n ; SELECT 3 FROM T;;" << QStringList{"SELECT 3 FROM T"};
}

void TstEsquema::divideScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(DivideScript(script), statements);
}

void TstEsquema::primeirasLinhas()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    sql::Database &db = Dados->Conexao;

    // User tables may carry a null system flag, hence the coalesce, and a non-null RDB$VIEW_BLR
    // marks a view, which is left out. Adding a table to the schema means changing this figure.
    QCOMPARE(db.scalar("select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                       "and RDB$VIEW_BLR is null").toInt(), 31); // 29 and the cash book's two of totals
    // The counters start at 0 except COD_CALCBORDERO, which starts at 1. Comparing the whole list
    // also proves that the table holds exactly one row.
    QCOMPARE(linhas(db, "select COD_BORDERO, COD_CALCBORDERO, COD_ATENDENTE, COD_VENDEDOR, "
                        "COD_MOTIVODIVIDA, COD_FUNCIONARIO, COD_SOCIO from CONTADOR"),
             (QList<QVariantList>{{0, 1, 0, 0, 0, 0, 0}}));
    QCOMPARE(linhas(db, "select EXPORTA_CAIXA, MUDA_DIA_UTIL, COMPOSTO_FACTORING from PARAMETROS"),
             (QList<QVariantList>{{"N", "S", "N"}}));
    QCOMPARE(linhas(db, "select FANTASIA from EMPRESA"), (QList<QVariantList>{{"MERIVANE"}}));
    QCOMPARE(linhas(db, "select CODIGO, VALOR from TAXAS"), (QList<QVariantList>{{"A", 3.0}}));

    const auto adm = linhas(db, "select NOME, FUNCAO, \"ADMIN\", ACESSO, SENHA from USUARIOS");
    QCOMPARE(adm.size(), 1);
    QCOMPARE(adm[0][0].toString(), TestDatabase::AdminNome);
    QCOMPARE(adm[0][1].toString(), QStringLiteral("ADMINISTRADOR"));
    QCOMPARE(adm[0][2].toString(), QStringLiteral("1"));
    QCOMPARE(adm[0][3].toString(), QString(84, QLatin1Char('1')));
    const QString senha = adm[0][4].toString();
    QVERIFY(senha.startsWith("$argon2id$"));
    // Starts as true so that the later check passes only if ConfereSenha itself sets it to false
    // for a hashed value. A call that left the flag untouched would fail the test.
    bool clara = true;
    QVERIFY(ConfereSenha(senha, TestDatabase::AdminSenha, &clara));
    QVERIFY(!clara);
    QVERIFY(!ConfereSenha(senha, "OUTRA"));
}

void TstEsquema::chavesPeloBanco_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("generator");   // named generator read back, or empty
    // Each insert leaves the key column out and contains exactly two bracketed groups, one of
    // columns and one of values. chavesPeloBanco cuts the text at those brackets, so a nested
    // bracket in a new row would break it.
    QTest::newRow("CLIENTES") << "CLIENTES" << "CODIGO" << "insert into CLIENTES (NOM_CLI) values ('X')" << "GEN_CLIENTES_ID";
    QTest::newRow("CAIXA") << "CAIXA" << "ID" << "insert into CAIXA (VALOR) values (1)" << "GEN_CAIXA_ID";
    QTest::newRow("USUARIOS") << "USUARIOS" << "CODIGO" << "insert into USUARIOS (NOME) values ('U')" << "";
    QTest::newRow("ITEM_BORDERO") << "ITEM_BORDERO" << "CONTROLE" << "insert into ITEM_BORDERO (VALOR_CHEQUE) values (1)" << "";
    QTest::newRow("ITEM_CALCBORDERO") << "ITEM_CALCBORDERO" << "CONTROLE" << "insert into ITEM_CALCBORDERO (VALOR_CHEQUE) values (1)" << "";
    QTest::newRow("CH_DEVOLVIDO") << "CH_DEVOLVIDO" << "ID" << "insert into CH_DEVOLVIDO (NOME) values ('N')" << "";
}

void TstEsquema::chavesPeloBanco()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, insert);
    QFETCH(QString, generator);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    sql::Database &db = Dados->Conexao;

    // Two inserts are needed to show that the key advances. Only growth is required, not
    // consecutive numbers.
    QList<int> keys;
    for (int i = 0; i < 2; ++i) {
        // RETURNING reads the key as stored, after the trigger has run, so no second query is
        // needed to find the row.
        const QVariant k = db.scalar(insert + " returning " + key);
        QVERIFY2(k.isValid(), "no key assigned");
        keys << k.toInt();
    }
    QVERIFY(keys[1] > keys[0]);
    // Gen_Id with a step of 0 reads the generator without moving it. Its value must equal the last
    // key handed out, which shows that the trigger draws from this named generator and not from
    // another source.
    if (!generator.isEmpty())
        QCOMPARE(db.scalar("Select Cast(Gen_Id(" + generator + ",0) as Integer) as Codigo From Rdb$Database").toInt(),
                 keys[1]);
    // A row that comes with its key keeps it.
    const QString cols = insert.section('(', 1, 1).section(')', 0, 0);
    // Splitting at the opening bracket gives, for CLIENTES, the pieces "NOM_CLI) values " and
    // "'X')". Cutting each at its closing bracket leaves NOM_CLI and 'X', which are reused below
    // with the key column added in front.
    const QString vals = insert.section('(', 2, 2).section(')', 0, 0);
    db.execute("insert into " + table + " (" + key + ", " + cols + ") values (9999, " + vals + ")");
    // The count would be 0 if the trigger replaced a key that was supplied, so this guards the
    // trigger's test for a missing key.
    QCOMPARE(db.scalar("select count(*) from " + table + " where " + key + " = 9999").toInt(), 1);
}

void TstEsquema::padroes()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    sql::Database &db = Dados->Conexao;
    // The first row omits TIPO and must get B, even though TIPO_FACTORING is given. The second
    // names TIPO, and its F must survive the default.
    db.execute("insert into BORDERO (NUM_BORDERO, TIPO_FACTORING) values (1, 'C')");
    db.execute("insert into BORDERO (NUM_BORDERO, TIPO) values (2, 'F')");
    QCOMPARE(linhas(db, "select TIPO from BORDERO order by NUM_BORDERO"),
             (QList<QVariantList>{{"B"}, {"F"}}));
    // The select below has no where clause, so it relies on this being the only client in the
    // database.
    db.execute("insert into CLIENTES (NOM_CLI) values ('C')");
    QCOMPARE(db.scalar("select CANCELADO from CLIENTES").toString(), QStringLiteral("N"));
}

void TstEsquema::larguras_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("otherColumns");   // the rest of a valid row
    QTest::addColumn<QString>("otherValues");
    QTest::newRow("hash of a user password") << "USUARIOS" << "SENHA" << 128 << "" << "";
    QTest::newRow("protected mail password") << "EMPRESA" << "SENHA" << 255 << "" << "";
    // otherColumns and otherValues end in a comma and a space because larguras puts them directly
    // in front of the tested column and its parameter. MOVIMENTO is the one row here that needs a
    // companion column to be valid.
    QTest::newRow("movement cheque number") << "MOVIMENTO" << "NUM_CHEQUE" << 15 << "NUM_CONTA, " << "'1', ";
    QTest::newRow("stored calculation document") << "ITEM_CALCBORDERO" << "NUM_DOCUMENTO" << 15 << "" << "";
    QTest::newRow("returned cheque justification") << "CAIXA" << "JUSTIFICATIVA" << 113 << "" << "";
    QTest::newRow("client name") << "CLIENTES" << "NOM_CLI" << 62 << "" << "";
    QTest::newRow("rights string") << "USUARIOS" << "ACESSO" << 150 << "" << "";
}

void TstEsquema::larguras()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, length);
    QFETCH(QString, otherColumns);
    QFETCH(QString, otherValues);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // A value of that many characters (accented, to exercise the character set) is stored whole.
    const QString value = QString(length, QChar(0xE7));
    // Lengths count characters, not bytes: the letter used takes two bytes in UTF-8, so 113 of
    // them would be 226 bytes. The test shows that a column holds at least this width; it does not
    // show that a longer value is refused.
    Dados->Conexao.execute("insert into " + table + " (" + otherColumns + column + ") values ("
                               + otherValues + ":V)", {{"V", value}});
    QCOMPARE(Dados->Conexao.scalar("select count(*) from " + table + " where " + column + " = :V",
                                   {{"V", value}}).toInt(), 1);
}

void TstEsquema::recusas_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("kind");
    // This relies on the rate with code A that a fresh database already contains, since recusas
    // inserts no rate of its own.
    QTest::newRow("typed key twice") << "insert into TAXAS (CODIGO, VALOR) values ('A', 1)" << "unique";
    QTest::newRow("client document twice") << "insert into CLIENTES (NOM_CLI, CGCCPF) values ('Y', '111')" << "unique";
    QTest::newRow("item of no bordero") << "insert into ITEM_BORDERO (NUM_BORDERO) values (77)" << "fk";
    QTest::newRow("branch of no bank") << "insert into AGENCIAS (NUM_AGE, COD_BAN) values ('1', 5)" << "fk";
    // The setup in recusas gives client 1 a bordero, so deleting the clients would leave that
    // bordero without its parent.
    QTest::newRow("client with a bordero") << "delete from CLIENTES" << "fk";
    QTest::newRow("partner of no client") << "insert into SOCIOS (COD_SOCIO, COD_CLIENTE) values (1, 999)" << "fk";
}

void TstEsquema::recusas()
{
    QFETCH(QString, statement);
    QFETCH(QString, kind);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    sql::Database &db = Dados->Conexao;
    // The setup runs outside the try block, so an error in any of these inserts fails the test
    // instead of passing for the expected refusal. Client 1 has to exist before the bordero that
    // refers to it.
    db.execute("insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF) values (1, 'X', '111')");
    db.execute("insert into BORDERO (NUM_BORDERO, COD_CLIENTE) values (1, 1)");
    // Values without a parent where the system writes them freely.
    db.execute("insert into MODULOS (CHAVE, ID_USUARIO) values (1, 999)");
    db.execute("insert into CAIXA (NUM_BORDERO) values (999)");
    db.execute("insert into CH_DEVOLVIDO (ID_CAIXA) values (999)");
    // Bordero 1 exists, so the bank number 999 is the only reference here without a parent, and it
    // must be accepted.
    db.execute("insert into ITEM_BORDERO (NUM_BORDERO, NUM_BANCO) values (1, 999)");
    try {
        db.execute(statement);
        QFAIL("the database accepted the row");
    } catch (const sql::Error &e) {
        // The kind of error is checked as well as the refusal, so a statement rejected for another
        // reason, such as a misspelt column, still fails. The foreign key kind covers both a
        // missing parent on insert and remaining children on delete.
        if (kind == "unique")
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.text()));
        else
            QVERIFY2(e.isForeignKey(), qPrintable(e.text()));
    }
}

void TstEsquema::extensoesDaPartida()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // A fresh database already has all of these columns, so each statement has to raise an error.
    // If one succeeded, the schema script would have lost that column and the count of failures
    // would fall below 4.
    const QStringList alters = {"ALTER TABLE MODULOS ADD ACESSO CHAR(1)",
                                "ALTER TABLE MODULOS ADD ID_USUARIO INTEGER",
                                "ALTER TABLE PARAMETROS ADD COMPOSTO_FACTORING CHAR(1)",
                                "ALTER TABLE BORDERO ADD TIPO_JURO_FACTORING CHAR(1);"};
    int falhas = 0;
    for (const QString &a : alters) {
        try {
            Executa(Dados->ClienteAuxiliar, a);
        } catch (const sql::Error &) {
            ++falhas;   // the column is already there
        }
    }
    QCOMPARE(falhas, 4);
    // The database is as it was and still works through the same channel.
    QCOMPARE(Dados->Conexao.scalar("select count(*) from RDB$RELATION_FIELDS where "
                                   "(RDB$RELATION_NAME = 'MODULOS' and RDB$FIELD_NAME in ('ACESSO', 'ID_USUARIO')) or "
                                   "(RDB$RELATION_NAME = 'PARAMETROS' and RDB$FIELD_NAME = 'COMPOSTO_FACTORING') or "
                                   "(RDB$RELATION_NAME = 'BORDERO' and RDB$FIELD_NAME = 'TIPO_JURO_FACTORING')").toInt(), 4);
    // The same dataset that has just failed four times is reused here, which shows that an error
    // does not leave it or its transaction unusable.
    Abre(Dados->ClienteAuxiliar, "Select COMPOSTO_FACTORING from PARAMETROS");
    QCOMPARE(Dados->ClienteAuxiliar->field("COMPOSTO_FACTORING").asString(), QStringLiteral("N"));
}

void TstEsquema::jurosComp_data()
{
    QTest::addColumn<double>("capital");
    QTest::addColumn<double>("juros");
    QTest::addColumn<int>("prazo");
    QTest::addColumn<double>("montante");
    // The rate is monthly and compounds daily over 30-day months: 3% / 30 is 0.1% a day, and 1000
    // * 1.001^30 gives 1030.43908...
    QTest::newRow("30 days at 3%") << 1000.0 << 3.0 << 30 << 1030.4390875480991;
    QTest::newRow("no days") << 1000.0 << 3.0 << 0 << 1000.0;
    QTest::newRow("no rate") << 500.0 << 0.0 << 45 << 500.0;
    // Uses the same formula with 360 days, which makes twelve months of 30 days. The daily rate is
    // 2 / 100 / 30, and the exponent is the number of days, not of months.
    QTest::newRow("a year at 2%") << 2500.5 << 2.0 << 360 << 2500.5 * std::pow(1.0 + 2.0 / 100.0 / 30.0, 360);
}

void TstEsquema::jurosComp()
{
    QFETCH(double, capital);
    QFETCH(double, juros);
    QFETCH(int, prazo);
    QFETCH(double, montante);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    const QVariant v = Dados->Conexao.scalar("Select * from JUROSCOMP(:CAPITAL, :JUROS, :PRAZO)",
                                             {{"CAPITAL", QVariant::fromValue(Currency::fromDouble(capital))},
                                              {"JUROS", QVariant::fromValue(Currency::fromDouble(juros))},
                                              {"PRAZO", prazo}});
    // The narrow tolerance means the procedure must return the amount unrounded. A result cut to
    // two decimals, 1030.44 for the first row, would miss by about 0.0009 and fail.
    QVERIFY(qAbs(v.toDouble() - montante) < 1e-9);
}

void TstEsquema::processaCaixa()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    sql::Database &db = Dados->Conexao;
    struct R { const char *data; const char *es; const char *tipo; double valor; };
    // The three January rows feed only the opening balances and the March row must have no effect.
    // Kinds other than CHEQUE, such as DESPESA and FACTORING, move the cash balance. The value
    // 250.555 is there to exercise rounding.
    const R rows[] = {
        {"2024-01-20", "ENTRADA", "DINHEIRO", 1000},   // before the period
        {"2024-01-25", "SAIDA", "DESPESA", 100},
        {"2024-01-26", "ENTRADA", "CHEQUE", 300},
        {"2024-02-01", "SAIDA", "FACTORING", 250.555},
        {"2024-02-01", "ENTRADA", "CHEQUE", 800},
        {"2024-02-02", "SAIDA", "DINHEIRO", 50},
        {"2024-02-03", "SAIDA", "CHEQUE", 120},
        {"2024-02-03", "ENTRADA", "DINHEIRO", 10},
        {"2024-03-01", "ENTRADA", "DINHEIRO", 999},    // after the period
    };
    for (const R &r : rows)
        db.execute("insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR, JUSTIFICATIVA) values (:D, :E, :T, :V, 'J')",
                   {{"D", QDate::fromString(r.data, Qt::ISODate)}, {"E", r.es}, {"T", r.tipo}, {"V", r.valor}});

    // Runs the statement for February 2024 only. The last day is the 29th because that is a leap
    // year.
    auto extrato = [&](const QString &tipo) {
        return linhas(db, "Select CAIDAT, CAITIPO, CAICREDIN, CAIDEBIDIN, SALDODIN, CAICRECHE, CAIDEBCHE, SALDOCHE "
                          "from PROCESSA_CAIXA(:DATAINICIAL, :DATAFINAL, :TIPO)",
                      {{"DATAINICIAL", QDate(2024, 2, 1)}, {"DATAFINAL", QDate(2024, 2, 29)}, {"TIPO", tipo}});
    };
    const QDate d1(2024, 2, 1), d2(2024, 2, 2), d3(2024, 2, 3);
    // Opening balances: cash 1000 - 100 = 900, cheques 300. Amounts come back with two decimals.
    const QList<QVariantList> todos = {
        {d1, "FACTORING", 0.0, 250.56, 649.44, 0.0, 0.0, 300.0},
        {d1, "CHEQUE", 0.0, 0.0, 649.44, 800.0, 0.0, 1100.0},
        {d2, "DINHEIRO", 0.0, 50.0, 599.44, 0.0, 0.0, 1100.0},
        {d3, "CHEQUE", 0.0, 0.0, 599.44, 0.0, 120.0, 980.0},
        {d3, "DINHEIRO", 10.0, 0.0, 609.44, 0.0, 0.0, 980.0},
    };
    // Cash runs 900 - 250.56 = 649.44, then - 50 = 599.44, then + 10 = 609.44. Cheques run 300 +
    // 800 = 1100, then - 120 = 980. Each row repeats the balance it does not change. The list
    // comparison also fixes the order: by date, and within a day as inserted here.
    QCOMPARE(extrato(""), todos);
    // One kind: its own entries, balances from that kind's entries before the period.
    const QList<QVariantList> cheques = {
        {d1, "CHEQUE", 0.0, 0.0, 0.0, 800.0, 0.0, 1100.0},
        {d3, "CHEQUE", 0.0, 0.0, 0.0, 0.0, 120.0, 980.0},
    };
    // Cash stays at 0.0 instead of opening at 900, because the cash entries are filtered out of
    // the opening balance too. The cheque balances still match those of the full statement.
    QCOMPARE(extrato("CHEQUE"), cheques);
    // With no entries in the period the result is empty; there is no row carrying just an opening
    // balance.
    QVERIFY(linhas(db, "Select * from PROCESSA_CAIXA(:A, :B, '')", {{"A", QDate(2023, 1, 1)}, {"B", QDate(2023, 12, 31)}}).isEmpty());
}

void TstEsquema::bancoExterno()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    const QString arquivo = tdb.createExternal(false);
    sql::Database ext;
    // Connecting through the INI file, instead of directly by path, checks that the file written
    // for the external database can be read back and points to it.
    ext.open(sql::ConnectParams::fromFile(tdb.file("DATAEXTERNA.INI")));
    QCOMPARE(ext.params().database, arquivo);
    // CAIXA and its two tables of totals
    QCOMPARE(ext.scalar("select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0").toInt(), 3);
    // No ID is supplied, so the external database needs its own key trigger, just like the main
    // one.
    const int id1 = ext.scalar("insert into CAIXA (VALOR, ENT_SAI) values (1, 'ENTRADA') returning ID").toInt();
    const int id2 = ext.scalar("insert into CAIXA (VALOR, ENT_SAI) values (2, 'SAIDA') returning ID").toInt();
    QVERIFY(id2 > id1);
}

// A database in a folder that is not there: the folders are made; where they cannot be, a
// message in Portuguese and nothing left behind.
void TstEsquema::pastaAusente()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two levels, a and b, are missing, so creating only the immediate parent folder would not be
    // enough.
    const QString novo = dir.filePath("a/b/Bddados.gdb");
    CriaBancoExterno(novo);
    QVERIFY(QFileInfo(novo).isFile());

    // A plain file stands where a folder is needed. This blocks creation even for an account that
    // ignores folder permissions, so the failure does not depend on who runs the test.
    QFile arquivo(dir.filePath("arquivo"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // In the first path the file itself is the parent folder; in the second a folder would have to
    // be made beneath it. Both have to end in the same message.
    for (const QString &alvo : {dir.filePath("arquivo/Bddados.gdb"), dir.filePath("arquivo/c/Bddados.gdb")}) {
        try {
            CriaBancoExterno(alvo);
            QFAIL("created a database under a plain file");
        } catch (const sql::Error &e) {
            QVERIFY2(e.text().contains("não pôde ser criada"), qPrintable(e.text()));
        }
    }
    // The first, successful call accounts for a, and arquivo is the blocking file. Anything else
    // would be a leftover of a failed attempt.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), (QStringList{"a", "arquivo"}));
}

// An account other than SYSDBA works through the program's role on every table, generator and
// procedure, and only once the role is granted to it and the connection names it. The start-up
// pass grants what a database gained later.
void TstEsquema::papelDoPrograma()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // Opens the database as CAIXA1 with the given role and no password. The user and path stay
    // fixed, so the three connections below differ only in the role named and in what has been
    // granted by then.
    auto conecta = [&](sql::Database &db, const QString &papel) {
        sql::ConnectParams p;
        p.database = tdb.path();
        p.user = "CAIXA1";
        p.role = papel;
        db.open(p);
    };
    {
        sql::Database semPapel;
        // This sits outside the try block because connecting with a role not yet granted must
        // succeed. The refusal is expected only when a table is read.
        conecta(semPapel, "MERIVANE");
        try {
            semPapel.scalar("select count(*) from CLIENTES");
            QFAIL("an account without the role read CLIENTES");
        } catch (const sql::Error &e) {
            QVERIFY2(e.text().contains("no permission"), qPrintable(e.text()));
        }
    }
    // The account is passed in lower case while the connection uses CAIXA1, so the grant has to
    // reach the same account whatever the case. It must come before conta connects, since that
    // connection relies on the role.
    ConcedePapelPrograma(Dados->Conexao, {"caixa1"});
    // A table and a generator made after the database (as a later version adds them).
    Dados->Conexao.execute("CREATE TABLE NOVA_TABELA (ID INTEGER NOT NULL PRIMARY KEY)");
    Dados->Conexao.execute("CREATE GENERATOR GEN_NOVA_TABELA");
    ConcedePapelPrograma(Dados->Conexao);
    ConcedePapelPrograma(Dados->Conexao);   // nothing left to grant: no error

    sql::Database conta;
    conecta(conta, "MERIVANE");
    QStringList tabelas;
    // The names come from the catalogue, so a table added to the schema is covered without editing
    // this test. They are trimmed because the catalogue pads them with spaces, which would
    // otherwise end up inside the quoted identifier.
    for (const auto &r : linhas(Dados->Conexao, "select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))
        tabelas << r[0].toString();
    // Shows that the list really includes the table made after the first grant; without this, an
    // empty list would let the loop below pass having checked nothing.
    QVERIFY(tabelas.contains("NOVA_TABELA"));
    for (const QString &t : tabelas)
        conta.scalar("select count(*) from \"" + t + "\"");
    // A step of 0 needs the right to use the generator but leaves its value alone, so this loop
    // does not disturb the keys drawn by the inserts that follow.
    for (const auto &g : linhas(Dados->Conexao, "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS "
                                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))
        conta.scalar("select gen_id(\"" + g[0].toString() + "\", 0) from RDB$DATABASE");
    // Rows written through triggers and generators, and a procedure.
    conta.execute("insert into CLIENTES (NOM_CLI) values ('CONTA DO SERVIDOR')");
    conta.execute("insert into NOVA_TABELA (ID) values (gen_id(GEN_NOVA_TABELA, 1))");
    // At 3% a month for 30 days, 100 becomes about 103.04, so a value above 100 shows that the
    // procedure ran and calculated under the role.
    QVERIFY(conta.scalar("select MONTANTE from JUROSCOMP(100, 3, 30)").toDouble() > 100);
    conta.close();

    // Without naming the role the account has no rights, whatever was granted.
    sql::Database semNomear;
    // The role is still granted to the account at this point; only the name is left out when
    // connecting. The connection opens, and the select is what must throw.
    conecta(semNomear, QString());
    QVERIFY_THROWS_EXCEPTION(sql::Error, semNomear.scalar("select count(*) from CLIENTES"));
}

void TstEsquema::ferramentaComSenhaDoAmbiente()
{
    // A missing executable is reported here by name, instead of showing up later as a process that
    // never started.
    QVERIFY2(QFile::exists(ferramenta()), "merivane-createdb is not built");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString banco = dir.filePath("novo/Bddados.gdb");
    QDir().mkpath(dir.filePath("novo"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The user and password are given in lower case on purpose for the checks further down, which
    // expect MARIA and SEGREDO: the tool has to convert both to upper case before storing them.
    env.insert("MERIVANE_ADMIN_USER", "maria");
    env.insert("MERIVANE_ADMIN_PASSWORD", "segredo");
    env.insert("MERIVANE_PWHASH_LIMITS", "min");
    env.insert("MERIVANE_HOME", dir.path());
    // The file lies in the folder named by MERIVANE_HOME and must be written and closed before the
    // tool starts. Its Senha is the connection password expected in DATA.INI, separate from the
    // administrator's password set above.
    QFile conf(dir.filePath("merivane.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[Banco]\nSenha=outra-senha\n");
    conf.close();

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(ferramenta(), {"--data-ini", dir.filePath("DATA.INI"), banco});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    // The administrator's password came from the environment, so the tool must not generate and
    // announce one.
    QVERIFY(!p.readAllStandardOutput().contains("senha gerada"));

    QFile ini(dir.filePath("DATA.INI"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray texto = ini.readAll();
    const QList<QByteArray> l = texto.split('\n');
    // Splitting at the line feed gives 14 pieces, the last one empty. Together with the 13 CR LF
    // pairs counted next, this proves that no line ends in a bare line feed, and it is why the
    // pieces compared below keep their carriage return.
    QCOMPARE(l.size(), 14);   // 13 lines, each ended by CR LF
    QCOMPARE(texto.count("\r\n"), 13);
    QCOMPARE(l[0], ("Database=" + banco + "\r").toUtf8());
    QCOMPARE(l[6], QByteArray("Password=outra-senha\r"));
    QCOMPARE(l[10], QByteArray("Interbase TransIsolation=ReadCommited\r"));

    sql::Database db;
    db.open(sql::ConnectParams::fromFile(dir.filePath("DATA.INI")));
    const auto u = linhas(db, "select NOME, SENHA from USUARIOS");
    QCOMPARE(u.size(), 1);
    QCOMPARE(u[0][0].toString(), QStringLiteral("MARIA"));
    QVERIFY(ConfereSenha(u[0][1].toString(), "SEGREDO"));
    QCOMPARE(db.scalar("select count(*) from CONTADOR").toInt(), 1);
    // Closed before the file's time is read, so that this connection cannot change the file
    // between the two readings.
    db.close();

    // An existing file is left alone.
    const QDateTime antes = QFileInfo(banco).lastModified();
    QProcess again;
    again.setProcessEnvironment(env);
    again.start(ferramenta(), {banco});
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 1);
    // The exit code alone would not show that the file was spared; the unchanged time confirms
    // that the refused run did not write to it.
    QCOMPARE(QFileInfo(banco).lastModified(), antes);

    // An external cash-book database.
    QProcess ext;
    ext.setProcessEnvironment(env);
    ext.start(ferramenta(), {"--external", dir.filePath("externo.gdb")});
    QVERIFY(ext.waitForFinished(60000));
    QVERIFY2(ext.exitCode() == 0, ext.readAllStandardError().constData());
    sql::ConnectParams pe;
    pe.database = dir.filePath("externo.gdb");
    sql::Database edb;
    edb.open(pe);
    QCOMPARE(edb.scalar("select count(*) from CAIXA").toInt(), 0);
}

void TstEsquema::ferramentaSemSenha()
{
    QVERIFY2(QFile::exists(ferramenta()), "merivane-createdb is not built");
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test inherits the system environment, so values set in the shell that runs it have to be
    // removed or the tool would use them instead of generating a password.
    env.remove("MERIVANE_ADMIN_USER");
    env.remove("MERIVANE_ADMIN_PASSWORD");
    env.insert("MERIVANE_PWHASH_LIMITS", "min");
    QProcess p;
    p.setProcessEnvironment(env);
    // Input from the null device ends at once, so a tool that tried to read a password could not
    // leave the test waiting on a terminal.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(ferramenta(), {dir.filePath("Bddados.gdb")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The pattern captures everything up to the next white space, so a generated password must
    // contain none. A space in it would cut the capture short and make the final check fail.
    const QRegularExpressionMatch m = QRegularExpression("senha gerada: (\\S+)").match(out);
    QVERIFY2(m.hasMatch(), qPrintable(out));
    sql::ConnectParams cp;
    cp.database = dir.filePath("Bddados.gdb");
    sql::Database db;
    db.open(cp);
    const auto u = linhas(db, "select NOME, SENHA from USUARIOS");
    QCOMPARE(u[0][0].toString(), QStringLiteral("ADMIN"));
    // The printed password is checked exactly as captured, because the user has nothing else to
    // sign in with.
    QVERIFY(ConfereSenha(u[0][1].toString(), m.captured(1)));
}

// This main creates a QCoreApplication without a display, which ferramenta needs for the program's
// directory. The moc file is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"

// The checks run while a document is typed, against a real database: the watch lists, the
// drawer's open titles by client or overall, the number of the drawer's documents on the screen,
// the limit per document and the drawer's data from earlier items.
#include "core/untDados.h"
#include "operations/Bordero.h"
#include "operations/BorderoVerificacoes.h"
#include "platform/sql/Sql.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

namespace {

// Stores borderos through GravaBordero and compares the answers of the warning checks with sums
// worked out by hand. Every data row gets a new database with the same two borderos, which is why
// the tables can state exact limits. Qt Test runs the data functions before init, so they hold
// plain values and flags; the test bodies turn a flag into the number of the stored bordero and
// build the grid that stands for the screen.
const QString kDoc = QStringLiteral("11144477735");
Currency M(double v) { return Currency::fromDouble(v); }
// Looked up on every call instead of being kept, because each init makes a new TestDatabase.
sql::Database &db() { return Dados->Conexao; }

// The drawer's data follow from n, so a test can tell which item an answer came from: item 7 gives
// EMITENTE 7, phone 55517, bank 7, agency 0007 and account C7. BAIXADO "N" leaves the title open
// and "S" settles it.
ItemBordero item(int n, const QString &doc, double valor, const QString &baixado = QStringLiteral("N"))
{
    ItemBordero i;
    i.ITEM_BORDERO = n;
    i.DOC_CLIENTE = doc;
    i.NOM_CLIENTE = QStringLiteral("EMITENTE %1").arg(n);
    i.TEL_CLIENTE = QStringLiteral("5551%1").arg(n);
    i.NUM_BANCO = n;
    i.NUM_AGENCIA = QStringLiteral("000%1").arg(n);
    i.NUM_CONTA = QStringLiteral("C%1").arg(n);
    i.DATA_VENCIMENTO = QDate(2023, 4, 1);
    i.VALOR_CHEQUE = M(valor);
    i.VALOR_LIQUIDO = M(valor);
    i.BAIXADO = baixado;
    return i;
}

// Goes through the real store, so the titles reach the tables as a user's would. The number
// returned is the one the store assigned, which the tests pass on to leave that bordero out of a
// sum.
int guarda(int cliente, const QList<ItemBordero> &itens)
{
    Bordero b;
    b.Cabecalho.DATA_BORDERO = QDate(2023, 3, 1);
    b.Cabecalho.COD_CLIENTE = cliente;
    b.Cabecalho.NomeCliente = QStringLiteral("C");
    b.Itens = itens;
    return GravaBordero(db(), b).Numero;
}

} // namespace

class TestBorderoVerificacoes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listasESociedade();
    void historico_data();
    void historico();
    void quantidade_data();
    void quantidade();
    void limitePorDocumento_data();
    void limitePorDocumento();
    void ultimoEmitente();
    void alteracaoDeBorderoGuardado_data();
    void alteracaoDeBorderoGuardado();

private:
    std::unique_ptr<TestDatabase> m_tdb;
    int m_bordero1 = 0;   // client 1: 600 open + 900 settled of kDoc
    int m_bordero2 = 0;   // client 2: 400 open of kDoc
};

// Runs before every test and every data row, so what one row stores or inserts cannot shift the
// sums of the next.
void TestBorderoVerificacoes::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    for (int c : {1, 2})
        apoio::NovoCliente(db(), c)
            .nome(QStringLiteral("C"))
            .documento(QStringLiteral("1122233300018%1").arg(c))
            .taxa(QStringLiteral("A"))
            .com("DISPONIVEL", 100000)
            .grava();
    // The settled 900 and the 50 of another document are there to be ignored: a check that counted
    // either would miss the limits in the tables by far more than a cent.
    m_bordero1 = guarda(1, {item(1, kDoc, 600), item(2, kDoc, 900, QStringLiteral("S")), item(3, QStringLiteral("52998224725"), 50)});
    m_bordero2 = guarda(2, {item(1, kDoc, 400)});
}

void TestBorderoVerificacoes::cleanup()
{
    // Released here because the assignment in init would build the new database before destroying
    // the old one.
    m_tdb.reset();
}

void TestBorderoVerificacoes::listasESociedade()
{
    // The same document is a partner of client 1 and an employee of client 2, so each lookup has
    // to match the client as well as the document.
    db().execute(QStringLiteral("insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO, CPF_SOCIO) values (1, 1, 'SOCIO A', :D)"),
                 {{QStringLiteral("D"), kDoc}});
    db().execute(QStringLiteral("insert into FUNCIONARIOS (COD_FUN, COD_CLIENTE, NOME_FUN, CPF_FUN) values (1, 2, 'FUNC B', :D)"),
                 {{QStringLiteral("D"), kDoc}});
    QCOMPARE(SocioDoCliente(db(), QStringLiteral("1"), kDoc).value_or(QString()), QStringLiteral("SOCIO A"));
    QVERIFY(!SocioDoCliente(db(), QStringLiteral("2"), kDoc));
    QVERIFY(!SocioDoCliente(db(), QStringLiteral("1' or '1'='1"), kDoc));   // a typed code is only a value
    QCOMPARE(FuncionarioDoCliente(db(), QStringLiteral("2"), kDoc).value_or(QString()), QStringLiteral("FUNC B"));
    QVERIFY(!FuncionarioDoCliente(db(), QStringLiteral("1"), kDoc));

    QVERIFY(!DocumentoBloqueado(db(), kDoc));
    db().execute(QStringLiteral("insert into DOCRECUSADOS (CPFCGC_REC, DATA_REC) values (:D, '2023-02-10')"),
                 {{QStringLiteral("D"), kDoc}});
    // The date is stored as 2023-02-10 and shown with the day first.
    QCOMPARE(*DocumentoBloqueado(db(), kDoc), QStringLiteral("Este documento foi recusado dia 10/02/2023. Tecle <ENTER>."));
    // On both lists the blocked date is shown.
    db().execute(QStringLiteral("insert into CPFBLOQUEADOS (CPF_BLOQ, DAT_BLOQ) values (:D, '2023-01-05')"),
                 {{QStringLiteral("D"), kDoc}});
    // The block of 5 January is older than the refusal of 10 February and still wins, so the list
    // decides and not the later date.
    QCOMPARE(*DocumentoBloqueado(db(), kDoc), QStringLiteral("Este documento foi bloqueado dia 05/01/2023. Tecle <ENTER>."));
}

void TestBorderoVerificacoes::historico_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("porEmpresa");
    QTest::addColumn<double>("limite");
    QTest::addColumn<double>("naGrade");
    // A flag and not a number, because m_bordero1 is set in init, which runs after this function.
    QTest::addColumn<bool>("excetoBordero1");
    QTest::addColumn<bool>("dentro");

    // Open titles of kDoc: 600 (client 1) + 400 (client 2); the settled 900 never counts.
    QTest::newRow("all clients within") << kDoc << "N" << 1000.0 << 0.0 << false << true;
    // 600 + 400 = 1000 is a cent above the limit, while the row before shows that reaching the
    // limit exactly still passes.
    QTest::newRow("all clients over") << kDoc << "N" << 999.99 << 0.0 << false << false;
    QTest::newRow("this client only") << kDoc << "S" << 600.0 << 0.0 << false << true;
    // 600 stored plus 0.01 on the screen gives 600.01, over the limit of 600.
    QTest::newRow("the screen's items count") << kDoc << "S" << 600.0 << 0.01 << false << false;
    // Zero is a real limit here and does not switch the check off: 600 is more than 0.
    QTest::newRow("limit zero warns with any open title") << kDoc << "S" << 0.0 << 0.0 << false << false;
    // The stored bordero on the screen is counted from the screen, not twice.
    QTest::newRow("bordero on the screen left out") << kDoc << "S" << 0.0 << 0.0 << true << true;
    // The screen's 5000 would exceed the limit of zero, yet the answer is true: without an open
    // title in the database the grid's sum does not matter.
    QTest::newRow("no open title: whatever the screen holds")
        << QStringLiteral("12345678909") << "N" << 0.0 << 5000.0 << false << true;
}

void TestBorderoVerificacoes::historico()
{
    QFETCH(QString, documento);
    QFETCH(QString, porEmpresa);
    QFETCH(double, limite);
    QFETCH(double, naGrade);
    QFETCH(bool, excetoBordero1);
    QFETCH(bool, dentro);
    QList<ItemBordero> grade;
    if (naGrade > 0)
        grade << item(1, documento, naGrade);
    // Passing 0 leaves no bordero out, so all stored open titles count.
    QCOMPARE(VerificaHistoricoDocumento(db(), documento, QStringLiteral("1"), porEmpresa, M(limite), grade,
                                        excetoBordero1 ? m_bordero1 : 0),
             dentro);
}

void TestBorderoVerificacoes::quantidade_data()
{
    QTest::addColumn<int>("naGrade");
    QTest::addColumn<int>("limite");
    QTest::addColumn<int>("excetoItem");
    QTest::addColumn<bool>("dentro");
    QTest::newRow("empty grid") << 0 << 1 << 0 << true;
    QTest::newRow("one more within") << 1 << 2 << 0 << true;
    // The document being typed counts as one more: 2 + 1 = 3 is over 2.
    QTest::newRow("third of a limit of two") << 2 << 2 << 0 << false;
    // Leaving out item 2 gives 1 + 1 = 2, which is within the limit. The other rows pass 0, which
    // matches no item of the grid.
    QTest::newRow("the item being changed is not one more") << 2 << 2 << 2 << true;
}

void TestBorderoVerificacoes::quantidade()
{
    QFETCH(int, naGrade);
    QFETCH(int, limite);
    QFETCH(int, excetoItem);
    QFETCH(bool, dentro);
    // Item 9 belongs to another document and must not be counted, so the row called "empty grid"
    // is empty only of kDoc.
    QList<ItemBordero> grade{item(9, QStringLiteral("52998224725"), 10)};
    for (int i = 1; i <= naGrade; ++i)
        grade << item(i, kDoc, 10);
    QCOMPARE(VerificaQuantidadeDocumento(grade, kDoc, limite, excetoItem), dentro);
}

void TestBorderoVerificacoes::limitePorDocumento_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("limite");
    QTest::addColumn<bool>("excetoBordero1");
    QTest::addColumn<bool>("excedido");
    // 1000 open in the database (both clients) + 100 on the screen.
    QTest::newRow("within") << 400.0 << 1500.0 << false << false;
    // 1000 + 100 + 400.01 = 1500.01; with 400.00 the sum equals the limit and passes.
    QTest::newRow("over by a cent") << 400.01 << 1500.0 << false << true;
    QTest::newRow("limit zero") << 0.01 << 0.0 << false << true;
    // Without bordero 1 the database holds 400, so 400 + 100 + 1000 = 1500 just fits. Counting its
    // 600 as well would give 2100.
    QTest::newRow("the screen's stored bordero once") << 1000.0 << 1500.0 << true << false;
}

void TestBorderoVerificacoes::limitePorDocumento()
{
    QFETCH(double, valor);
    QFETCH(double, limite);
    QFETCH(bool, excetoBordero1);
    QFETCH(bool, excedido);
    const QList<ItemBordero> grade{item(1, kDoc, 100)};
    // True means exceeded here, the opposite of VerificaHistoricoDocumento, where true means
    // within the limit.
    QCOMPARE(LimitePorDocumentoExcedido(db(), kDoc, grade, M(valor), M(limite), excetoBordero1 ? m_bordero1 : 0),
             excedido);
}

void TestBorderoVerificacoes::ultimoEmitente()
{
    // init has already stored kDoc under other names and accounts. All these borderos carry the
    // same date, so the date alone could not single out this one.
    guarda(1, {item(7, kDoc, 10)});
    const std::optional<DadosEmitente> e = UltimoEmitente(db(), kDoc);
    QVERIFY(e);
    QCOMPARE(e->NOM_CLIENTE, QStringLiteral("EMITENTE 7"));   // the last one stored
    QCOMPARE(e->NUM_BANCO, 7);
    QCOMPARE(e->NUM_AGENCIA, QStringLiteral("0007"));
    QCOMPARE(e->NUM_CONTA, QStringLiteral("C7"));
    QCOMPARE(e->TEL_CLIENTE, QStringLiteral("55517"));
    // A document without any stored item gives an empty optional, not a record with blank fields.
    QVERIFY(!UltimoEmitente(db(), QStringLiteral("00000000000")));
}

void TestBorderoVerificacoes::alteracaoDeBorderoGuardado_data()
{
    QTest::addColumn<bool>("porDocumento");   // false: the drawer's titles (CREDITO_POR_CPF)
    QTest::addColumn<double>("limite");
    QTest::addColumn<bool>("avisa");
    // Stored bordero 1 on the screen, its item 1 of kDoc being changed to 600, its item 2 of kDoc
    // (300) beside it; the drawer's only other open title is bordero 2's 400. Counted once:
    // titles 400 + 300 = 700, by document 400 + 300 + 600 = 1300.
    QTest::newRow("titles: the other bordero alone passes") << false << 399.99 << true;
    // Counting item 1 from the screen as well would give 1300, and adding bordero 1's stored 600
    // would go higher still, so passing at 700 shows that both are left out.
    QTest::newRow("titles: within when counted once") << false << 700.0 << false;
    QTest::newRow("titles: over by a cent") << false << 699.99 << true;
    // Bordero 2's 400 is over the limit by itself, so leaving out the bordero on the screen must
    // not silence the warning for the others.
    QTest::newRow("document: the other bordero alone passes") << true << 399.99 << true;
    // The typed 600 counts as the new value. If the grid's item 1 were added too, the sum would be
    // 1900.
    QTest::newRow("document: within when counted once") << true << 1300.0 << false;
    QTest::newRow("document: over by a cent") << true << 1299.99 << true;
}

void TestBorderoVerificacoes::alteracaoDeBorderoGuardado()
{
    // Changing a stored bordero leaves its own stored items and the item being changed out of the
    // database's and the screen's sums, and still warns for the drawer's other open titles.
    QFETCH(bool, porDocumento);
    QFETCH(double, limite);
    QFETCH(bool, avisa);
    // Item 2 is an open 300 here but a settled 900 in the database, so the expected sums come out
    // only if the screen's version is used.
    const QList<ItemBordero> grade{item(1, kDoc, 600), item(2, kDoc, 300), item(3, QStringLiteral("52998224725"), 50)};
    // Both branches yield true for a warning, which is why the history check is negated. The last
    // argument, 1, is the item being changed.
    const bool aviso = porDocumento
                           ? LimitePorDocumentoExcedido(db(), kDoc, grade, M(600), M(limite), m_bordero1, 1)
                           : !VerificaHistoricoDocumento(db(), kDoc, QStringLiteral("1"), QStringLiteral("N"), M(limite),
                                                         grade, m_bordero1, 1);
    QCOMPARE(aviso, avisa);
}

// The checks open no window, so an application object without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestBorderoVerificacoes)
#include "tst_bordero_verificacoes.moc"

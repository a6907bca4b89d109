// The bordero in the database without the screen: the number from CONTADOR, storing a new and a
// changed bordero with its credit and cash rows, a store that fails half-way, deleting, and the
// checks against changes made by another workstation meanwhile.
#include "kernel/Clock.h"
#include "kernel/Rounding.h"
#include "core/untDados.h"
#include "operations/Bordero.h"
#include "platform/sql/Sql.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Datas.h"

#include <QtTest>

namespace {

using apoio::D;
// Every amount in these tests goes through this conversion, so fixtures and expected values are
// built in the same way as Currency.
Currency M(double v) { return Currency::fromDouble(v); }

// The connection is asked of Dados on each call and not kept, because init() builds a new test
// database for every test.
sql::Database &db() { return Dados->Conexao; }

// The document number is a fixed base plus the code, so each client gets its own: client 1 has
// 11222333000101, the number parcelas() passes as its client document.
void cliente(int codigo, const QString &nome, double disponivel)
{
    apoio::NovoCliente(db(), codigo)
        .nome(nome)
        .documento(QString::number(11222333000100LL + codigo))
        .taxa(QStringLiteral("A"))
        .limite(disponivel)
        .grava();
}

// The two sides of a client's credit. Storing a bordero lowers the first and raises the second by
// the same amount, so their sum stays at the limit given to cliente().
struct Credito {
    double disponivel, saldo;
};
Credito credito(int codigo)
{
    sql::Statement s(db(), QStringLiteral("select DISPONIVEL, SALDO_DEVEDOR from CLIENTES where CODIGO = :C"));
    s.bind(QStringLiteral("C"), codigo);
    s.execute();
    // A client that is not there reads as -1 on both sides. No test expects a negative amount, so
    // a missing row fails the comparison instead of passing for a client with no credit left.
    if (!s.fetch())
        return {-1, -1};
    return {s.value(0).toDouble(), s.value(1).toDouble()};
}

// The statement must use the parameter :N, which gets the bordero number.
int conta(const QString &sqlText, int numero)
{
    return db().scalar(sqlText, {{QStringLiteral("N"), numero}}).toInt();
}

// The taxes are fixed fractions of the face value, so expected totals can be worked out by hand: a
// cheque of 1000 carries IOF 1.00, CPMF 0.50, ISS 0.25 and ad valorem 2.00. The net is whatever
// the caller passes and does not follow from them. `n` is also the item number, so it has to
// differ within one bordero.
ItemBordero cheque(int n, double valor, double liquido, const QString &baixado = QStringLiteral("N"))
{
    ItemBordero i;
    i.ITEM_BORDERO = n;
    i.DOC_CLIENTE = QStringLiteral("1234567890%1").arg(n);
    i.NOM_CLIENTE = QStringLiteral("EMITENTE %1").arg(n);
    i.NUM_BANCO = 1;
    i.NUM_AGENCIA = QStringLiteral("0001");
    i.NUM_CONTA = QStringLiteral("123");
    i.NUM_DOCUMENTO = QStringLiteral("CH%1").arg(n);
    i.DATA_VENCIMENTO = D("31/03/2023");
    i.DATA_COMPENSA = D("03/04/2023");
    // Consistent with the dates: from 01/03/2023, the date novo() gives the header, to
    // compensation on 03/04/2023 is 33 days.
    i.DIAS = 33;
    i.VALOR_CHEQUE = M(valor);
    i.VALOR_LIQUIDO = M(liquido);
    i.TAXA_IOF = M(valor / 1000);
    i.TAXA_CPMF = M(valor / 2000);
    i.TAXA_ISS = M(valor / 4000);
    i.ADVALOREM = M(valor / 500);
    i.BAIXADO = baixado;
    return i;
}

// The number is left unset, which is what makes the bordero new for GravaBordero. The three
// charges take 5.00 off the net in all: + 0.50 rounding - 4.50 bank expense - 1.00 other expense.
// Tipo and the CPMF flag stay at their defaults, and novoBordero() checks how those are stored.
Bordero novo(int codCliente, const QString &nome, QList<ItemBordero> itens)
{
    Bordero b;
    CabecalhoBordero &c = b.Cabecalho;
    c.DATA_BORDERO = D("01/03/2023");
    c.HORA_BORDERO = QTime(10, 30, 15);
    c.Iof = true;
    c.COD_CLIENTE = codCliente;
    c.NomeCliente = nome;
    c.TAXA = 4;
    c.DESPESA_BANCARIA = 4.5;
    c.ARREDONDA = 0.5;
    c.OUTRA_DESPESA = 1;
    c.COD_ATENDENTE = 1;
    b.Itens = itens;
    return b;
}

// Stores a bordero of one open cheque of `valor` for client 1 and returns its number.
int guardado(double valor)
{
    // The net is 40 below the face value, so `valor` has to be larger than that. The object is
    // dropped here; a test that wants to change the bordero must load it again by its number.
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"), {cheque(1, valor, valor - 40)});
    return GravaBordero(db(), b).Numero;
}

} // namespace

// Qt Test runs init() and cleanup() around every test and around every row of a test with data, so
// each case starts from an empty set of borderos and its first number is 1. A slot ending in _data
// feeds the slot of the same name without the ending; renaming one of them alone breaks the pair.
class TestBordero : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void novoBordero();
    void numeroTomadoPorOutro();
    void borderoAlterado_data();
    void borderoAlterado();
    void totaisDeUmBorderoCarregado();
    void gravadoDuasVezes();
    void falhaNoMeioNadaGrava();
    void creditoNaoMovidoNadaGrava();
    void alteradoPorOutraEstacao_data();
    void alteradoPorOutraEstacao();
    void exclusao_data();
    void exclusao();
    void parcelas();
    void recalculoRefazODiaEACompensacao_data();
    void recalculoRefazODiaEACompensacao();

private:
    // Held only for the length of one test: made in init() and released in cleanup().
    std::unique_ptr<TestDatabase> m_tdb;
};

void TestBordero::init()
{
    // Has to come first, since cliente() below writes through the connection to this database.
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    // A fixed clock makes the change stamp predictable. It is set to 10:00, not to the 10:30:15 of
    // novo(), so a bordero time taken from the clock by mistake would show.
    Clock::set(QDateTime(D("01/03/2023"), QTime(10, 0)));
    // The limits differ, so credit moved at the wrong client cannot give the expected figures by
    // chance.
    cliente(1, QStringLiteral("CLIENTE UM"), 10000);
    cliente(2, QStringLiteral("CLIENTE DOIS"), 5000);
}

void TestBordero::cleanup()
{
    m_tdb.reset();
    // The clock is shared by the whole program, so the fixed time must not outlive the test.
    Clock::reset();
}

void TestBordero::novoBordero()
{
    // Two open cheques and one refused: the refused one is stored but counts in no total.
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"),
                     {cheque(1, 1000, 960.0051), cheque(2, 500, 480.125), cheque(3, 300, 290, QStringLiteral("C"))});
    const ResultadoGravacao r = GravaBordero(db(), b);
    // The number must agree in three places: the result, the counter in the database and the
    // header of the object passed in, which GravaBordero updates.
    QCOMPARE(r.Numero, 1);
    QCOMPARE(db().scalar(QStringLiteral("select COD_BORDERO from CONTADOR")).toInt(), 1);
    QCOMPARE(b.Cabecalho.NUM_BORDERO, 1);

    sql::Statement h(db(), QStringLiteral("select * from BORDERO where NUM_BORDERO = 1"));
    h.execute();
    QVERIFY(h.fetch());
    // novo() sets no Tipo, so these three columns show what a default header is stored as.
    QCOMPARE(h.value("TIPO").toString(), QStringLiteral("B"));
    QCOMPARE(h.value("TIPO_FACTORING").toString(), QStringLiteral("C"));
    QCOMPARE(h.value("TIPO_JURO_FACTORING").toString(), QStringLiteral("0"));
    // The document count is the exception: it includes the refused cheque.
    QCOMPARE(h.value("QTD_DOCUMENTO").toInt(), 3);
    QCOMPARE(h.value("TOTAL_BORDERO").toDouble(), 1500.0);
    // 960.0051 + 480.125 = 1440.1301 -> box 1440.13; + 0.50 - 4.50 - 1.00
    QCOMPARE(h.value("PAGO_BORDERO").toDouble(), 1435.13);
    // Only the open cheques count: 1000 / 1000 + 500 / 1000 = 1.50. The refused 300 would have
    // added 0.30.
    QCOMPARE(h.value("TOTAL_IOF").toDouble(), 1.5);
    // This column holds three charges together, each on the open 1500: CPMF 1500 / 2000 = 0.75, ad
    // valorem 1500 / 500 = 3.00 and ISS 1500 / 4000 = 0.375, in all 4.125.
    QCOMPARE(h.value("ADVALOREM").toDouble(), 0.75 + 3.0 + 0.375);
    QCOMPARE(h.value("IOF_BORDERO").toString(), QStringLiteral("1"));
    QCOMPARE(h.value("CPMF_BORDERO").toString(), QStringLiteral("0"));
    QCOMPARE(h.value("COD_ATENDENTE").toInt(), 1);
    QCOMPARE(h.value("COD_DIGITADO").toInt(), 1);
    QCOMPARE(h.value("HORA_BORDERO").toDateTime().time(), QTime(10, 30, 15));
    // The change stamp stays null until a stored bordero is stored again; borderoAlterado() checks
    // the other case.
    QVERIFY(h.value("DATA_ALTERADO").isNull());
    h.close();

    // Items: the number and the net at two places (cut one place further, then halves to even).
    sql::Statement i(db(), QStringLiteral("select ITEM_BORDERO, VALOR_LIQUIDO, BAIXADO, NUM_BORDERO "
                                          "from ITEM_BORDERO order by ITEM_BORDERO"));
    i.execute();
    QList<double> liquidos;
    while (i.fetch()) {
        QCOMPARE(i.value(3).toInt(), 1);
        liquidos << i.value(1).toDouble();
    }
    // 960.0051 is cut to 960.005 and the half goes to the even 960.00; rounded directly it would
    // be 960.01. 480.125 goes to 480.12 for the same reason. The stored nets of the open cheques
    // thus add up to 1440.12, one cent below the 1440.13 behind PAGO_BORDERO, because that total
    // is taken from the unrounded nets.
    QCOMPARE(liquidos, (QList<double>{960.0, 480.12, 290.0}));

    const Credito c = credito(1);
    // The credit moves by the face value of the open cheques, 10000 - 1500, and not by the net
    // paid out.
    QCOMPARE(c.disponivel, 8500.0);
    QCOMPARE(c.saldo, 1500.0);

    // Ordering by ID gives the rows in the order they were written: first the cheques coming in at
    // face value, then the money going out at the amount paid.
    sql::Statement cx(db(), QStringLiteral("select ENT_SAI, TIPO, VALOR, JUSTIFICATIVA, DATA from CAIXA "
                                           "where NUM_BORDERO = 1 order by ID"));
    cx.execute();
    QVERIFY(cx.fetch());
    QCOMPARE(cx.value(0).toString().trimmed(), QStringLiteral("ENTRADA"));
    QCOMPARE(cx.value(1).toString(), QStringLiteral("CHEQUE"));
    QCOMPARE(cx.value(2).toDouble(), 1500.0);
    QCOMPARE(cx.value(3).toString(), QStringLiteral("CLIENTE UM"));
    QCOMPARE(cx.value(4).toDate(), D("01/03/2023"));
    QVERIFY(cx.fetch());
    QCOMPARE(cx.value(0).toString().trimmed(), QStringLiteral("SAIDA"));
    QCOMPARE(cx.value(1).toString(), QStringLiteral("FACTORING"));
    QCOMPARE(cx.value(2).toDouble(), 1435.13);
    // A third row would mean that the refused cheque or a charge got a cash entry of its own.
    QVERIFY(!cx.fetch());
}

void TestBordero::numeroTomadoPorOutro()
{
    // Two workstations are proposed the same number; each gets its own when storing.
    const int proposto = ProximoNumeroProposto(db());
    QCOMPARE(proposto, 1);
    // The proposal reserved nothing: the number 1 just shown to one workstation still goes to the
    // one that stores first.
    QCOMPARE(guardado(100), 1);            // the other workstation stores first
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"), {cheque(1, 200, 190)});
    // The number is taken from the counter at the moment of storing. The counter stands at 1, so
    // this bordero becomes 2 whatever was proposed before.
    QCOMPARE(GravaBordero(db(), b).Numero, 2);
    QCOMPARE(b.Cabecalho.NUM_BORDERO, 2);
    QCOMPARE(ProximoNumeroProposto(db()), 3);
}

// The last two columns are the credit left to clients 1 and 2 after the second store.
void TestBordero::borderoAlterado_data()
{
    QTest::addColumn<double>("novoValor");
    QTest::addColumn<int>("novoCliente");
    QTest::addColumn<double>("disponivel1");
    QTest::addColumn<double>("disponivel2");

    // Stored at 1000 for client 1 (10000 -> 9000).
    QTest::newRow("stored again unchanged") << 1000.0 << 1 << 9000.0 << 5000.0;
    QTest::newRow("1000 to 1200 moves 200") << 1200.0 << 1 << 8800.0 << 5000.0;
    // The old client gets the whole stored 1000 back (9000 -> 10000) and the new one is charged
    // the new 1200 (5000 -> 3800). Moving only the difference of 200 would be wrong for both.
    QTest::newRow("moved to another client") << 1200.0 << 2 << 10000.0 << 3800.0;
}

void TestBordero::borderoAlterado()
{
    QFETCH(double, novoValor);
    QFETCH(int, novoCliente);
    QFETCH(double, disponivel1);
    QFETCH(double, disponivel2);

    const int numero = guardado(1000);
    QCOMPARE(credito(1).disponivel, 9000.0);

    // Works on what the database holds, as a screen opening an existing bordero would, and not on
    // the object that was first stored.
    std::optional<Bordero> b = CarregaBordero(db(), numero);
    QVERIFY(b);
    QVERIFY(!b->Novo());
    QCOMPARE(b->Itens.size(), 1);
    b->Itens[0].VALOR_CHEQUE = M(novoValor);
    b->Cabecalho.COD_CLIENTE = novoCliente;
    b->Cabecalho.NomeCliente = novoCliente == 1 ? QStringLiteral("CLIENTE UM") : QStringLiteral("CLIENTE DOIS");
    // The clock moves on to the next day, so the stamp checked below can only come from this
    // second store.
    Clock::set(QDateTime(D("02/03/2023"), QTime(9, 15)));
    QCOMPARE(GravaBordero(db(), *b).Numero, numero);

    QCOMPARE(credito(1).disponivel, disponivel1);
    QCOMPARE(credito(2).disponivel, disponivel2);
    // Whatever moved, used and available credit must still add up to each client's limit.
    QCOMPARE(credito(1).saldo, 10000.0 - disponivel1);
    QCOMPARE(credito(2).saldo, 5000.0 - disponivel2);
    QCOMPARE(db().scalar(QStringLiteral("select DATA_ALTERADO from BORDERO where NUM_BORDERO = :N"),
                         {{QStringLiteral("N"), numero}}).toDateTime(),
             QDateTime(D("02/03/2023"), QTime(9, 15)));
    // The item was rewritten, not added; still exactly two cash rows, of the new total.
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_BORDERO = :N"), numero), 1);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where NUM_BORDERO = :N"), numero), 2);
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where NUM_BORDERO = :N and TIPO = 'CHEQUE'"),
                         {{QStringLiteral("N"), numero}}).toDouble(), novoValor);
    // A stored bordero keeps its number: the counter is not taken again.
    QCOMPARE(db().scalar(QStringLiteral("select COD_BORDERO from CONTADOR")).toInt(), 1);
}

// The expected sums are those of cheque() for 1000 and 2000: IOF 1 + 2, and charges of CPMF 1.50,
// ad valorem 6.00 and ISS 0.75, together 8.25.
void TestBordero::totaisDeUmBorderoCarregado()
{
    // Loading and storing again without repricing keeps the tax totals (they are the items' sum).
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"), {cheque(1, 1000, 960), cheque(2, 2000, 1900)});
    const int numero = GravaBordero(db(), b).Numero;
    std::optional<Bordero> lido = CarregaBordero(db(), numero);
    QVERIFY(lido);
    // Summed from the loaded items alone, so a tax column lost in storing or loading would show
    // here before the second store.
    const TotaisBordero t = SomaBordero(*lido);
    QCOMPARE(t.Iof, 3.0);
    QCOMPARE(t.Encargos, 1.5 + 6.0 + 0.75);
    GravaBordero(db(), *lido);
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_IOF from BORDERO")).toDouble(), 3.0);
    QCOMPARE(db().scalar(QStringLiteral("select ADVALOREM from BORDERO")).toDouble(), 8.25);
}

void TestBordero::gravadoDuasVezes()
{
    // The same bordero stored twice in a row is stored once and then changed: one number, its
    // items once, two cash rows, the credit taken once.
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"), {cheque(1, 1000, 960), cheque(2, 500, 480)});
    const int numero = GravaBordero(db(), b).Numero;
    // The first store marks the object itself as stored, the header by its number and each item by
    // CONTROLE. The second store depends on these marks to change the rows instead of adding them
    // again.
    QVERIFY(!b.Novo());
    QVERIFY(b.Itens[0].CONTROLE && b.Itens[1].CONTROLE);
    b.Itens[1].BAIXADO = QStringLiteral("C");   // refused afterwards: out of the total
    QCOMPARE(GravaBordero(db(), b).Numero, numero);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from BORDERO")).toInt(), 1);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_BORDERO = :N"), numero), 2);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where NUM_BORDERO = :N"), numero), 2);
    QCOMPARE(db().scalar(QStringLiteral("select COD_BORDERO from CONTADOR")).toInt(), 1);
    // The first store took 1500. The second gives back the refused 500, so 9000 is left.
    QCOMPARE(credito(1).disponivel, 9000.0);
    QCOMPARE(credito(1).saldo, 1000.0);
}

void TestBordero::falhaNoMeioNadaGrava()
{
    // The header and the credit go in before the items; an item the database refuses (a name
    // longer than its column) must leave nothing of the bordero behind.
    ItemBordero ruim = cheque(2, 500, 480);
    // The bad item is the second one, so the header, the credit and a good item come before the
    // failure and all have to be undone.
    ruim.NOM_CLIENTE = QString(60, u'X');
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"), {cheque(1, 1000, 960), ruim});
    bool falhou = false;
    try {
        GravaBordero(db(), b);
    } catch (const Falha &f) {
        falhou = true;
        QVERIFY2(f.mensagem().startsWith(MsgDados::ErroInesperado), qPrintable(f.mensagem()));
    }
    // Without this flag the test would pass if the database accepted the long name and nothing was
    // thrown.
    QVERIFY(falhou);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from BORDERO")).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from ITEM_BORDERO")).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from CAIXA")).toInt(), 0);
    QCOMPARE(credito(1).disponivel, 10000.0);
    QCOMPARE(credito(1).saldo, 0.0);
    // The number taken stays used: the next bordero is 2.
    QCOMPARE(db().scalar(QStringLiteral("select COD_BORDERO from CONTADOR")).toInt(), 1);
    b.Itens[1].NOM_CLIENTE = QStringLiteral("EMITENTE 2");
    // With the number back at zero the bordero counts as new, so the retry takes a fresh number
    // instead of trying to change bordero 1, which does not exist.
    b.Cabecalho.NUM_BORDERO = 0;
    QCOMPARE(GravaBordero(db(), b).Numero, 2);
}

void TestBordero::creditoNaoMovidoNadaGrava()
{
    // The credit update that reaches no client row, as when the engine passes over a row other
    // workstations keep changing (here a client that is not there, its key to BORDERO removed):
    // the store must not commit a bordero whose credit never moved.
    db().execute(QStringLiteral("alter table BORDERO drop constraint FK_BORDERO__CLIENTES"));
    // init() creates only clients 1 and 2. With the foreign key gone the header for client 9 can
    // be inserted, and the credit update is the first step to find no row.
    Bordero b = novo(9, QStringLiteral("CLIENTE NOVE"), {cheque(1, 1000, 960)});
    try {
        GravaBordero(db(), b);
        // Reached only when nothing is thrown. QFAIL records the failure and leaves the test at
        // once.
        QFAIL("stored without moving the credit");
    } catch (const Falha &f) {
        QCOMPARE(f.mensagem(), MsgBordero::NovoNaoGravadoConcorrencia);
        // Losing to another workstation is an expected outcome with its own message, so it must
        // not be flagged as a grave error the way an unexpected one may be.
        QVERIFY(!f.erroGrave());
    }
    // The object must still count as new after the failure, or storing it again would try to
    // change a bordero that was never written.
    QVERIFY(b.Novo());
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from BORDERO")).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from ITEM_BORDERO")).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from CAIXA")).toInt(), 0);
}

void TestBordero::alteradoPorOutraEstacao_data()
{
    // What the other workstation does, as SQL statements separated by a semicolon and a space.
    QTest::addColumn<QString>("outra");
    QTest::newRow("bordero changed") << QStringLiteral(
        "update BORDERO set TOTAL_BORDERO = 2000, DATA_ALTERADO = '2023-03-01 11:00:00'");
    QTest::newRow("bordero deleted") << QStringLiteral("delete from CAIXA; delete from ITEM_BORDERO; delete from BORDERO");
    // Leaves the header row as it was, so this case is caught only if the store also compares the
    // items with what was loaded.
    QTest::newRow("item settled") << QStringLiteral("update ITEM_BORDERO set BAIXADO = 'S'");
}

// The order matters: load, then the change from outside, then store. The loaded copy must be out
// of date by the time GravaBordero gets it.
void TestBordero::alteradoPorOutraEstacao()
{
    QFETCH(QString, outra);
    const int numero = guardado(1000);
    std::optional<Bordero> b = CarregaBordero(db(), numero);
    QVERIFY(b);

    // A second connection to the same database, opened from the same settings file, so the change
    // arrives from outside the connection that stores.
    sql::Database outraEstacao;
    outraEstacao.open(sql::ConnectParams::fromFile(m_tdb->dataIni()));
    for (const QString &s : outra.split(QStringLiteral("; ")))
        outraEstacao.execute(s);
    // Read after the outside change and just before the store, so the comparison below shows only
    // what the refused store did.
    const double disponivel = credito(1).disponivel;

    // 1500 occurs nowhere else in this test, so the last check can look for it to prove that the
    // item was not written.
    b->Itens[0].VALOR_CHEQUE = M(1500);
    bool falhou = false;
    try {
        GravaBordero(db(), *b);
    } catch (const Falha &f) {
        falhou = true;
        QCOMPARE(f.mensagem(), MsgDados::AlteradoOutroUsuario);
    }
    QVERIFY(falhou);
    QCOMPARE(credito(1).disponivel, disponivel);
    QVERIFY(db().scalar(QStringLiteral("select count(*) from ITEM_BORDERO where VALOR_CHEQUE = 1500")).toInt() == 0);
}

void TestBordero::exclusao_data()
{
    QTest::addColumn<QString>("baixado");
    // The expected result travels as an int, which QFETCH can carry without registering the enum
    // as a metatype.
    QTest::addColumn<int>("resultado");
    QTest::newRow("open items") << QStringLiteral("N") << int(ResultadoExclusao::Excluido);
    QTest::newRow("item in collection") << QStringLiteral("D") << int(ResultadoExclusao::Excluido);
    // One settled item is enough to keep the whole bordero, although the other item is still open.
    QTest::newRow("settled item") << QStringLiteral("S") << int(ResultadoExclusao::ComBaixados);
}

void TestBordero::exclusao()
{
    QFETCH(QString, baixado);
    QFETCH(int, resultado);

    // With the second bordero of 300 below, the credit goes 10000 - 1700 - 300 = 8000.
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"), {cheque(1, 1000, 960), cheque(2, 700, 650)});
    const int numero = GravaBordero(db(), b).Numero;
    guardado(300);   // another bordero of the client stays as it is
    QCOMPARE(credito(1).disponivel, 8000.0);
    db().execute(QStringLiteral("update ITEM_BORDERO set BAIXADO = :B where NUM_BORDERO = :N and ITEM_BORDERO = 2"),
                 {{QStringLiteral("B"), baixado}, {QStringLiteral("N"), numero}});

    // Only the number is passed, so the item states and the total to give back must come from the
    // database, including the state just set by SQL.
    QCOMPARE(int(ExcluiBordero(db(), numero)), resultado);
    const bool excluido = resultado == int(ResultadoExclusao::Excluido);
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO where NUM_BORDERO = :N"), numero), excluido ? 0 : 1);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_BORDERO = :N"), numero), excluido ? 0 : 2);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where NUM_BORDERO = :N"), numero), excluido ? 0 : 2);
    // The stored total is given back, whatever a screen shows.
    QCOMPARE(credito(1).disponivel, excluido ? 9700.0 : 8000.0);
    // Deleted, only the other bordero's 300 is still owed; refused, the full 1700 + 300 remains.
    QCOMPARE(credito(1).saldo, excluido ? 300.0 : 2000.0);
    // Deleting again finds nothing and gives nothing back.
    if (excluido) {
        QCOMPARE(ExcluiBordero(db(), numero), ResultadoExclusao::NaoEncontrado);
        QCOMPARE(credito(1).disponivel, 9700.0);
    }
    // Two numbers were taken and the counter stays there: deleting gives no number back, so none
    // is used twice.
    QCOMPARE(db().scalar(QStringLiteral("select COD_BORDERO from CONTADOR")).toInt(), 2);
}

void TestBordero::parcelas()
{
    // The factor applies to the whole amount to give one instalment: 1000 x 0.2215 = 221.50, and
    // five of them make the 1107.50 passed as the total. The face value is split evenly, 1000 / 5
    // = 200.
    const QList<ItemBordero> p = GeraParcelas(5, 1000, M(0.2215), 1107.5, D("01/03/2023"),
                                              QStringLiteral("11222333000101"), QStringLiteral("CLIENTE UM"), 1);
    QCOMPARE(p.size(), 5);
    QList<QDate> vencimentos;
    for (const ItemBordero &i : p)
        vencimentos << i.DATA_VENCIMENTO;
    // The due dates are steps of 30 days from the bordero date, not the same day of each month,
    // which is why they drift from 31/03 to 29/07.
    QCOMPARE(vencimentos, (QList<QDate>{D("31/03/2023"), D("30/04/2023"), D("30/05/2023"), D("29/06/2023"),
                                        D("29/07/2023")}));
    QCOMPARE(p[4].ITEM_BORDERO, 5);
    QCOMPARE(*p[4].PARCELA, 5);
    QCOMPARE(p[0].VALOR_CHEQUE, M(200));
    QCOMPARE(p[0].VALOR_LIQUIDO, M(221.5));
    // Instalments carry no float: they clear on the day they fall due.
    QCOMPARE(p[0].DATA_COMPENSA, p[0].DATA_VENCIMENTO);
    QCOMPARE(p[0].NUM_DOCUMENTO, QStringLiteral(" "));

    // Stored as an instalment bordero: the credit moves by the gross value.
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"), p);
    b.Cabecalho.Tipo = TipoBordero::Parcelamento;
    // The charges of novo() are cleared so that the net is exactly the sum of the instalments, 5 x
    // 221.50.
    b.Cabecalho.DESPESA_BANCARIA = 0;
    b.Cabecalho.ARREDONDA = 0;
    b.Cabecalho.OUTRA_DESPESA = 0;
    const ResultadoGravacao r = GravaBordero(db(), b);
    QCOMPARE(r.Totais.TotalReceber, 1000.0);
    QCOMPARE(r.Totais.Liquido, 1107.5);
    QCOMPARE(credito(1).disponivel, 9000.0);
    std::optional<Bordero> lido = CarregaBordero(db(), r.Numero);
    QCOMPARE(lido->Cabecalho.Tipo, TipoBordero::Parcelamento);
    // Factor and entry date are needed to show or reprice the contract later, so they have to
    // survive storing and loading.
    QCOMPARE(*lido->Itens[2].FATOR, 0.2215);
    QCOMPARE(lido->Itens[2].DATA_LANCAMENTO, D("01/03/2023"));
}

// With the settings the test writes, each expected value is 30 plus the float setting less one: 30
// + 2 - 1 = 31 in town, 30 + 4 - 1 = 33 out of town, 30 + 5 - 1 = 34 for a slip. A slip out of
// town gives 33, so there the out-of-town setting wins over the slip's own.
void TestBordero::recalculoRefazODiaEACompensacao_data()
{
    QTest::addColumn<bool>("boleto");
    QTest::addColumn<bool>("fora");
    QTest::addColumn<int>("dias");   // days of the pricing: 30 to the due date + float days
    QTest::newRow("cheque in town") << false << false << 31;
    QTest::newRow("cheque out of town") << false << true << 33;
    QTest::newRow("slip") << true << false << 34;
    QTest::newRow("slip out of town") << true << true << 33;
}

void TestBordero::recalculoRefazODiaEACompensacao()
{
    // A repricing writes days, compensation date and net from the same calculation as the item's
    // own pricing, with the float days of its kind; a slip keeps the out-of-town flag it was
    // priced with.
    QFETCH(bool, boleto);
    QFETCH(bool, fora);
    QFETCH(int, dias);
    // Must run before the parameters are loaded below, because the cache is built from what the
    // table holds then. The _MAIOR values equal the plain ones, so the result does not depend on
    // which pair is used.
    db().execute(QStringLiteral("update PARAMETROS set MUDA_DIA_UTIL = 'N', DIA_MINIMO = 0, DIAS_DOC_DENTRO = 2, "
                                "DIAS_DOC_FORA = 4, DIAS_BOLETO = 5, DIA_ADICIONAL = 0, DIAS_DOC_DENTRO_MAIOR = 2, "
                                "DIAS_DOC_FORA_MAIOR = 4"));
    const CacheParametros cache = CacheParametros::De(CarregaParametros(db()));
    Bordero b = novo(1, QStringLiteral("CLIENTE UM"), {});
    b.Cabecalho.Tipo = boleto ? TipoBordero::Boleto : TipoBordero::Cheque;
    // The net starts at zero, so the one compared later comes from the pricing and not from the
    // fixture.
    ItemBordero i = cheque(1, 1000, 0);
    i.DATA_VENCIMENTO = D("31/03/2023");
    i.CHEQUE_FORA = fora ? QStringLiteral("S") : QStringLiteral("N");
    {
        // The price source and the holidays live only in this block; the recalculation further
        // down gets just the connection and the cache.
        FontePrecificacaoBanco fonte(db());
        FeriadosBanco feriados(db());
        PrecificaItem(i, boleto ? TipoItem::Boleto : TipoItem::Cheque, b.Cabecalho, fonte, cache, feriados);
    }
    QCOMPARE(i.DIAS, dias);
    // A copy of the correctly priced item, kept as the reference before the item is spoiled.
    const ItemBordero precificado = i;
    // Stale figures, as a kind or date changed meanwhile would leave them.
    i.DIAS = 47;
    // Neither this date nor the days and net beside it could come out of the pricing, so a field
    // that the recalculation leaves alone is noticed.
    i.DATA_COMPENSA = D("01/01/2024");
    i.VALOR_LIQUIDO = M(1);
    b.Itens = {i};
    RecalculaBordero(db(), b, cache);
    const ItemBordero &r = b.Itens.at(0);
    QCOMPARE(r.DIAS, precificado.DIAS);
    QCOMPARE(r.DATA_COMPENSA, precificado.DATA_COMPENSA);
    // Nets are compared at two places, so a difference in further decimals does not fail the test;
    // the IOF has to match exactly.
    QCOMPARE(ArredondaL(r.VALOR_LIQUIDO.toLongDouble(), 2), ArredondaL(precificado.VALOR_LIQUIDO.toLongDouble(), 2));
    QCOMPARE(r.TAXA_IOF, precificado.TAXA_IOF);
}

// Needs no window system: only a core application is created. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestBordero)
#include "tst_bordero.moc"

// The title service: settling alone and in a batch, the commission kind, sending to collection,
// debtor receipts with late interest, writing a debt off and reopening a settled title.
#include "kernel/Clock.h"
#include "core/untDados.h"
#include "operations/Titulos.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TitulosFixture.h"

#include <QtTest>

namespace {

// The fixed "today" of the tests: init() pins the clock to it, so the settlement dates the service
// writes, the ages in commission checks and the days late can be compared with exact values.
const QDate kHoje(2024, 5, 10);
const QString kConta = QStringLiteral("1234-5");
// Looks the connection up in Dados at each call instead of keeping a reference, since every test
// builds its own TestDatabase. Call it only once init() has made that database.
sql::Database &db() { return Dados->Conexao; }

// Both ends count: filtrosDaListagem gets titles due on 1 May and on 31 May from a filter over
// those two days. Client, bank and agency stay unset and so do not narrow the listing.
FiltroTitulos periodo(const QDate &inicio, const QDate &fim)
{
    FiltroTitulos f;
    f.Inicio = inicio;
    f.Fim = fim;
    return f;
}

// Reads a title through the service's own listings, picked by state: "N" open, "D" debtor,
// anything else settled. The result is a copy of the row as it stood at that moment. Several tests
// keep such a copy on purpose and use it after the title has changed, to play the part of a stale
// screen.
Titulo le(int controle, const QString &estado)
{
    // A century of due dates stands in for no date limit. The settled listing gets false as its
    // last argument so that it searches by due date; a debt written off has no settlement date and
    // would be missed otherwise.
    const QList<Titulo> ts = estado == QLatin1String("N")
                                 ? ListaTitulosAbertos(db(), periodo(QDate(2000, 1, 1), QDate(2100, 1, 1)))
                                 : estado == QLatin1String("D") ? ListaDevedores(db(), QDate(2000, 1, 1), QDate(2100, 1, 1))
                                                                : ListaBaixados(db(), QDate(2000, 1, 1), QDate(2100, 1, 1), false);
    for (const Titulo &t : ts)
        if (t.CONTROLE == controle)
            return t;
    // There is no Titulo to return here, so the whole test program is aborted instead of just this
    // test failing.
    qFatal("title %d not listed as %s", controle, qPrintable(estado));
}

QVariant campo(const char *sqlText, int controle)
{
    return db().scalar(QString::fromLatin1(sqlText), {{QStringLiteral("C"), controle}});
}

} // namespace

// The tests act through the service and then check the tables directly, so that a right return
// value cannot hide a wrong or missing row.
class TestTitulos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // Declared after m_tdb because members are destroyed in reverse order: the fixture works on
    // that database and has to go first.
    std::unique_ptr<titulos::Fixture> f;

private slots:
    // QtTest runs init() and cleanup() around each test, and around each row of a data-driven one,
    // so no row sees what another wrote. A slot ending in _data is not a test itself but supplies
    // the rows of the slot with the same name.
    void init();
    void cleanup();
    void loteBaixaOsMarcadosEGravaCaixa();
    void loteRelataFalhasECaixaLevaSoOBaixado();
    void tipoComissao_data();
    void tipoComissao();
    void comissaoPagaContinuaPaga();
    void filtrosDaListagem();
    void cobrancaSoDeTituloAberto();
    void saldoDevido_data();
    void saldoDevido();
    void recebimentosParciaisAteQuitar();
    void recebimentoComJurosQuita();
    void recebimentoInvalidoNadaGrava_data();
    void recebimentoInvalidoNadaGrava();
    void cancelamentoDoDebito();
    void reaberturaDesfazSoOQueEDoTitulo();
};

// Sets the starting point that later figures rely on: client 1 with 10000 available and nothing
// owed, served by seller 7, whose commission period of 0 makes the kind "C". The database must
// exist before the fixture, which is built on its connection.
void TestTitulos::init()
{
    Clock::set(QDateTime(kHoje, QTime(10, 0)));
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    f = std::make_unique<titulos::Fixture>(db());
    f->vendedor(7, QStringLiteral("VENDEDOR"), 0);
    f->cliente(1, QStringLiteral("CLIENTE UM"), 7, QDate(2024, 1, 1));
    f->conta(kConta, 1, QStringLiteral("BANCO UM"));
}

// Takes things down in the reverse order of init(). Resetting an empty pointer does nothing, so
// this also works when init() stopped before making the fixture.
void TestTitulos::cleanup()
{
    f.reset();
    m_tdb.reset();
    Clock::reset();
}

void TestTitulos::loteBaixaOsMarcadosEGravaCaixa()
{
    const int b = f->bordero(1, QDate(2024, 4, 1));
    // every title with the same document number: none of their movements may be lost
    const int t1 = f->titulo(b, 1, QStringLiteral("000123"), 100.00, QDate(2024, 5, 2));
    // Left out of the batch below, to show that a listed title that was not marked stays open and
    // adds nothing to the totals.
    const int t2 = f->titulo(b, 2, QStringLiteral("000123"), 250.50, QDate(2024, 5, 3));
    const int t3 = f->titulo(b, 3, QStringLiteral("000123"), 49.50, QDate(2024, 5, 4));
    const QList<Titulo> listados = ListaTitulosAbertos(db(), periodo(QDate(2024, 5, 1), QDate(2024, 5, 31)));
    QCOMPARE(listados.size(), 3);

    // The date given here goes to the cash rows only. The titles are stamped with today's date, so
    // the checks below expect 31 May in CAIXA but 10 May in DATA_BAIXA.
    const ResultadoLote r = BaixaLote(db(), {le(t1, "N"), le(t3, "N")}, kConta, QDate(2024, 5, 31));
    QCOMPARE(r.Baixados, (QList<int>{t1, t3}));
    QVERIFY(r.Falhas.isEmpty());
    QCOMPARE(r.Total, Currency::fromDouble(149.50));
    QVERIFY(r.CaixaGravado);

    QCOMPARE(f->baixado(t1), QStringLiteral("S"));
    QCOMPARE(f->baixado(t2), QStringLiteral("N"));
    QCOMPARE(campo("select DATA_BAIXA from ITEM_BORDERO where CONTROLE = :C", t3).toDate(), kHoje);
    // 10000 at the start plus 100.00 and 49.50. What the client owes drops by the same 149.50,
    // from 0 to a negative figure.
    QCOMPARE(f->disponivel(1), 10149.50);
    QCOMPARE(f->saldoDevedor(1), -149.50);

    // The batch total is written as a pair: money coming in and cheques going out, for the same
    // value. The rows name no bordero. The count without conditions that follows makes sure there
    // is no third row.
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from CAIXA where JUSTIFICATIVA = 'CH COMPENSADO' and VALOR = 149.5 "
                                       "and DATA = '2024-05-31' and NUM_BORDERO is null and "
                                       "((ENT_SAI = 'ENTRADA' and TIPO = 'DINHEIRO') or (ENT_SAI = 'SAIDA' and TIPO = 'CHEQUE'))")),
             2);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from CAIXA")), 2);

    // one movement per settled title, each linked to it
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 2);
    sql::Statement m(db(), QStringLiteral("select NUM_CONTA, NUM_CHEQUE, NUM_DOC, DATA_EMISSAO, DATA_COMPENSADO, VALOR, "
                                          "HISTORICO, DC, NUM_BORDERO from MOVIMENTO where CONTROLE = :C"));
    m.bind(QStringLiteral("C"), t3);
    m.execute();
    QVERIFY(m.fetch());
    QCOMPARE(m.value(0).toString(), kConta);
    QCOMPARE(m.value(1).toString(), QStringLiteral("000123"));
    QCOMPARE(m.value(2).toString(), QStringLiteral("11144477735"));
    // The issue date is that of the bordero, 1 April. The clearing date checked next is 5 May,
    // which is neither the due date of 4 May nor today.
    QCOMPARE(m.value(3).toDate(), QDate(2024, 4, 1));
    QCOMPARE(m.value(4).toDate(), QDate(2024, 5, 5));
    QCOMPARE(m.value(5).toDouble(), 49.50);
    QCOMPARE(m.value(6).toString(), QStringLiteral("DOCUMENTO COMPENSADO N.º 000123"));
    QCOMPARE(m.value(7).toString(), QStringLiteral("C"));
    QCOMPARE(m.value(8).toInt(), b);
    m.close();

    // the commission rows, unpaid, of kind "C" (period 0)
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES where PAGO = 'N' and TIPO_COM = 'C' "
                                       "and COD_VEN = 7 and NUM_BORDERO = :B"),
                        {{QStringLiteral("B"), b}}),
             2);
    QCOMPARE(campo("select DATA_DOC from COM_VENDEDORES where CONTROLE = :C", t1).toDate(), QDate(2024, 5, 2));

    // nothing given: nothing written
    const ResultadoLote vazio = BaixaLote(db(), {}, kConta, QDate(2024, 5, 31));
    QVERIFY(!vazio.CaixaGravado);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from CAIXA")), 2);

    // no deposit account: refused before anything
    try {
        // An account made only of a blank counts as missing. This refusal is thrown as a Falha,
        // unlike the trouble of a single title, which the batch reports in its result.
        BaixaLote(db(), {le(t2, "N")}, QStringLiteral(" "), QDate(2024, 5, 31));
        QFAIL("settled without an account");
    } catch (const Falha &e) {
        QCOMPARE(e.mensagem(), MsgTitulos::ContaDeposito);
    }
    QCOMPARE(f->baixado(t2), QStringLiteral("N"));
}

void TestTitulos::loteRelataFalhasECaixaLevaSoOBaixado()
{
    const int b = f->bordero(1, QDate(2024, 4, 1));
    const int t1 = f->titulo(b, 1, QStringLiteral("1"), 100.00, QDate(2024, 5, 2));
    const int t2 = f->titulo(b, 2, QStringLiteral("2"), 250.50, QDate(2024, 5, 3));
    const int t3 = f->titulo(b, 3, QStringLiteral("3"), 49.50, QDate(2024, 5, 4));
    // All three are read before anything is settled, so the copy of the first still says open when
    // the batch receives it.
    const Titulo a = le(t1, "N"), bb = le(t2, "N"), c = le(t3, "N");

    // the first settled singly before the batch (the screen still listed it marked), and the
    // movement of the second refused by the database
    QVERIFY(BaixaTitulo(db(), a, kConta));
    // A title settled alone leaves the bordero out of its movement, whereas a batch fills it in.
    QVERIFY(campo("select NUM_BORDERO from MOVIMENTO where CONTROLE = :C", t1).isNull());
    db().execute(QStringLiteral("create exception E_TESTE 'movimento recusado'"));
    // Refuses only the cheque numbered 2, so the failure comes from inside the database while the
    // second title is being settled. The third must still go through after it.
    db().execute(QStringLiteral("create trigger T_TESTE for MOVIMENTO before insert as begin "
                                "if (new.NUM_CHEQUE = '2') then exception E_TESTE; end"));

    // Failures come back in the order the titles were given: the first because it was already
    // settled, the second because of the trigger. Only the third counts in Baixados, in the total
    // and in the cash rows.
    const ResultadoLote r = BaixaLote(db(), {a, bb, c}, kConta, QDate(2024, 5, 31));
    QCOMPARE(r.Baixados, QList<int>{t3});
    QCOMPARE(r.Falhas.size(), 2);
    QCOMPARE(r.Falhas.at(0).CONTROLE, t1);
    QCOMPARE(r.Falhas.at(0).Mensagem, MsgDados::AlteradoOutroUsuario);
    QCOMPARE(r.Falhas.at(1).CONTROLE, t2);
    QVERIFY2(r.Falhas.at(1).Mensagem.contains(QLatin1String("movimento recusado")), qPrintable(r.Falhas.at(1).Mensagem));
    QCOMPARE(r.Total, Currency::fromDouble(49.50));

    // the refused title is left whole: open, no credit, no commission
    QCOMPARE(f->baixado(t2), QStringLiteral("N"));
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES where CONTROLE = :C"), {{QStringLiteral("C"), t2}}), 0);
    // The 100.00 comes from the settlement made alone and the 49.50 from the batch. The refused
    // 250.50 is absent.
    QCOMPARE(f->disponivel(1), 10000 + 100.00 + 49.50);
    // the first title's credit and movement moved once
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE = :C"), {{QStringLiteral("C"), t1}}), 1);
    // The sum covers the incoming and the outgoing row, hence twice 49.50. It also shows that
    // settling a title alone writes nothing of value to CAIXA.
    QCOMPARE(db().scalar(QStringLiteral("select sum(VALOR) from CAIXA")).toDouble(), 2 * 49.50);
}

// The kind is "C" while the client has been registered for no more days than the seller's period,
// so with a period of 30, day 30 is still "C" and day 31 is "M". A period of zero or less gives
// "C" whatever the age. With a positive period, a missing registration date gives "M".
void TestTitulos::tipoComissao_data()
{
    QTest::addColumn<double>("periodo");
    QTest::addColumn<int>("diasCadastro");   // -1: no registration date
    QTest::addColumn<QString>("tipo");
    QTest::newRow("30 days, period 30") << 30.0 << 30 << "C";
    QTest::newRow("31 days, period 30") << 30.0 << 31 << "M";
    QTest::newRow("period 0") << 0.0 << 5000 << "C";
    QTest::newRow("negative period") << -1.0 << 5000 << "C";
    QTest::newRow("no registration date") << 30.0 << -1 << "M";
    QTest::newRow("no date, period 0") << 0.0 << -1 << "C";
}

void TestTitulos::tipoComissao()
{
    QFETCH(double, periodo);
    QFETCH(int, diasCadastro);
    QFETCH(QString, tipo);
    // The -1 of the table becomes a null date, which the fixture then also stores for the client.
    const QDate cadastro = diasCadastro < 0 ? QDate() : kHoje.addDays(-diasCadastro);
    QCOMPARE(TipoComissao(periodo, cadastro, kHoje), tipo);

    // and as a settlement writes it
    f->vendedor(8, QStringLiteral("OUTRO"), periodo);
    f->cliente(2, QStringLiteral("CLIENTE DOIS"), 8, cadastro);
    const int t = f->titulo(f->bordero(2, kHoje), 1, QStringLiteral("9"), 10, kHoje);
    QVERIFY(BaixaTitulo(db(), le(t, "N"), kConta));
    QCOMPARE(campo("select TIPO_COM from COM_VENDEDORES where CONTROLE = :C", t).toString(), tipo);
}

// A commission row already exists for the title, with other data and marked as paid. Settling must
// refresh seller, bordero, document date and kind in that row, yet leave PAGO and the payment date
// alone, or the commission could be paid twice.
void TestTitulos::comissaoPagaContinuaPaga()
{
    f->vendedor(8, QStringLiteral("NOVO"), 30);
    // Client 1 moves to seller 8 with 100 days since registration. That is beyond the period of
    // 30, so the kind has to change from the stored "C" to "M".
    db().execute(QStringLiteral("update CLIENTES set COD_VEN = 8, DATA_CAD = :D"), {{QStringLiteral("D"), kHoje.addDays(-100)}});
    const int b = f->bordero(1, kHoje);
    const int t = f->titulo(b, 1, QStringLiteral("1"), 100, QDate(2024, 6, 1));
    db().execute(QStringLiteral("insert into COM_VENDEDORES (CONTROLE, COD_VEN, NUM_BORDERO, DATA_DOC, TIPO_COM, PAGO, DATA_PAG) "
                                "values (:C, 7, 999, '2020-01-01', 'C', 'S', '2020-02-01')"),
                 {{QStringLiteral("C"), t}});
    QVERIFY(BaixaTitulo(db(), le(t, "N"), kConta));
    sql::Statement s(db(), QStringLiteral("select COD_VEN, NUM_BORDERO, DATA_DOC, TIPO_COM, PAGO, DATA_PAG from COM_VENDEDORES"));
    s.execute();
    QVERIFY(s.fetch());
    QCOMPARE(s.value(0).toInt(), 8);
    QCOMPARE(s.value(1).toInt(), b);
    QCOMPARE(s.value(2).toDate(), QDate(2024, 6, 1));
    QCOMPARE(s.value(3).toString(), QStringLiteral("M"));
    QCOMPARE(s.value(4).toString(), QStringLiteral("S"));
    QCOMPARE(s.value(5).toDate(), QDate(2020, 2, 1));
    // A single row proves that the old one was updated and no second one inserted.
    QVERIFY(!s.fetch());
}

void TestTitulos::filtrosDaListagem()
{
    f->cliente(2, QStringLiteral("CLIENTE DOIS"));
    const int b1 = f->bordero(1, kHoje), b2 = f->bordero(2, kHoje);
    f->titulo(b1, 1, QStringLiteral("1"), 10, QDate(2024, 5, 1), QStringLiteral("N"), QStringLiteral("ZECA"));
    f->titulo(b1, 2, QStringLiteral("2"), 10, QDate(2024, 5, 31), QStringLiteral("N"), QStringLiteral("ANA"), {}, 2, QStringLiteral("77"));
    f->titulo(b1, 3, QStringLiteral("3"), 10, QDate(2024, 6, 1));                              // outside the period
    f->titulo(b1, 4, QStringLiteral("4"), 10, QDate(2024, 5, 5), QStringLiteral("S"));         // settled
    f->titulo(b2, 1, QStringLiteral("5"), 10, QDate(2024, 5, 5), QStringLiteral("N"), QStringLiteral("BETO"), {}, 2, QStringLiteral("88"));
    const int b3 = f->bordero(1, kHoje);
    // The kind is kept on the bordero, not on the title, so the listing has to look there to leave
    // this title out.
    db().execute(QStringLiteral("update BORDERO set TIPO = 'F' where NUM_BORDERO = :N"), {{QStringLiteral("N"), b3}});
    f->titulo(b3, 1, QStringLiteral("6"), 10, QDate(2024, 5, 5));                              // a financing

    auto nomes = [](const QList<Titulo> &ts) {
        QStringList r;
        for (const Titulo &t : ts)
            r << t.NOM_CLIENTE;
        return r;
    };
    FiltroTitulos fl = periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    // Sorted by name, not by due date or order of entry: ANA is due last, on 31 May, yet comes
    // first.
    QCOMPARE(nomes(ListaTitulosAbertos(db(), fl)), (QStringList{"ANA", "BETO", "ZECA"}));
    fl.Cliente = 1;
    QCOMPARE(nomes(ListaTitulosAbertos(db(), fl)), (QStringList{"ANA", "ZECA"}));
    // The conditions add up, so the client has to be cleared first: BETO belongs to client 2 and
    // would stay hidden under the bank filter.
    fl.Cliente.reset();
    fl.Banco = 2;
    QCOMPARE(nomes(ListaTitulosAbertos(db(), fl)), (QStringList{"ANA", "BETO"}));
    fl.Agencia = QStringLiteral("88");
    QCOMPARE(nomes(ListaTitulosAbertos(db(), fl)), QStringList{"BETO"});
}

// Going to collection changes the state from "N" to "D" and nothing else checked here: no
// settlement date, and no credit given back, since the title has not been paid.
void TestTitulos::cobrancaSoDeTituloAberto()
{
    const int t = f->titulo(f->bordero(1, kHoje), 1, QStringLiteral("1"), 100, kHoje);
    const Titulo aberto = le(t, "N");
    QVERIFY(EnviaCobranca(db(), aberto));
    QCOMPARE(f->baixado(t), QStringLiteral("D"));
    QVERIFY(campo("select DATA_BAIXA from ITEM_BORDERO where CONTROLE = :C", t).isNull());
    QCOMPARE(f->disponivel(1), 10000.0);
    // the screen's stale row: neither sent again nor settled
    QVERIFY(!EnviaCobranca(db(), aberto));
    QVERIFY(!BaixaTitulo(db(), aberto, kConta));
    QCOMPARE(f->baixado(t), QStringLiteral("D"));
    QCOMPARE(f->disponivel(1), 10000.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 0);
    QCOMPARE(ListaDevedores(db(), kHoje, kHoje).size(), 1);
}

// Simple interest at a monthly rate over 30 days, on what is left after the advance. For 1000 at 3
// and ten days late: 1000 x 0.03 x 10 / 30 = 10, so 1010. After an advance of 400 it runs on 600
// and gives 606. Paying five days early works as a discount of 5.
void TestTitulos::saldoDevido_data()
{
    QTest::addColumn<double>("adiantamento");
    QTest::addColumn<bool>("cobrar");
    QTest::addColumn<double>("taxa");
    QTest::addColumn<int>("diasAtraso");
    QTest::addColumn<double>("saldo");
    QTest::newRow("ten days late") << 0.0 << true << 3.0 << 10 << 1010.0;
    QTest::newRow("five days early") << 0.0 << true << 3.0 << -5 << 995.0;
    QTest::newRow("not charged") << 0.0 << false << 3.0 << 10 << 1000.0;
    QTest::newRow("rate zero") << 0.0 << true << 0.0 << 10 << 1000.0;
    QTest::newRow("after an advance") << 400.0 << true << 3.0 << 10 << 606.0;
}

void TestTitulos::saldoDevido()
{
    QFETCH(double, adiantamento);
    QFETCH(bool, cobrar);
    QFETCH(double, taxa);
    QFETCH(int, diasAtraso);
    QFETCH(double, saldo);
    // Negative days late put the due date ahead of today: -5 gives 15 May.
    const double r = CalculaSaldoDevido(Currency::fromDouble(1000), Currency::fromDouble(adiantamento), cobrar, taxa,
                                        kHoje.addDays(-diasAtraso), kHoje);
    QCOMPARE(ToCurrency(r), saldo);
}

// A debtor pays 1000 in two receipts. Each one adds to ADIANTAMENTO and writes its own movement,
// but the state, the credit and the commission move only with the receipt that clears the balance.
void TestTitulos::recebimentosParciaisAteQuitar()
{
    const int b = f->bordero(1, QDate(2024, 4, 1));
    const int t = f->titulo(b, 1, QStringLiteral("777"), 1000, QDate(2024, 5, 1), QStringLiteral("D"));
    const Titulo antes = le(t, "D");

    // The first amount is what is received, the second the balance due. 400 against 1000 leaves
    // the title a debtor.
    QCOMPARE(RecebeTitulo(db(), antes, Currency::fromDouble(400), Currency::fromDouble(1000), kConta), Recebimento::Parcial);
    QCOMPARE(campo("select ADIANTAMENTO from ITEM_BORDERO where CONTROLE = :C", t).toDouble(), 400.0);
    QCOMPARE(f->baixado(t), QStringLiteral("D"));
    QCOMPARE(f->disponivel(1), 10000.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES")), 0);

    // the row as listed before the first receipt no longer holds: nothing is recorded twice
    QCOMPARE(RecebeTitulo(db(), antes, Currency::fromDouble(400), Currency::fromDouble(1000), kConta), Recebimento::Alterado);

    const Titulo depois = le(t, "D");
    QCOMPARE(depois.ADIANTAMENTO, Currency::fromDouble(400));
    QCOMPARE(RecebeTitulo(db(), depois, Currency::fromDouble(600), Currency::fromDouble(600), kConta), Recebimento::Quitado);
    QCOMPARE(f->baixado(t), QStringLiteral("S"));
    QCOMPARE(campo("select DATA_BAIXA from ITEM_BORDERO where CONTROLE = :C", t).toDate(), kHoje);
    QCOMPARE(campo("select ADIANTAMENTO from ITEM_BORDERO where CONTROLE = :C", t).toDouble(), 1000.0);
    // The whole 1000 returns to the credit at once, with nothing given back at the partial
    // receipt.
    QCOMPARE(f->disponivel(1), 11000.0);
    QCOMPARE(f->saldoDevedor(1), -1000.0);

    // both receipts into the same account keep their movement
    sql::Statement m(db(), QStringLiteral("select VALOR, HISTORICO, NUM_CHEQUE, DATA_COMPENSADO, DATA_EMISSAO, NUM_BORDERO "
                                          "from MOVIMENTO where CONTROLE = :C order by VALOR"));
    m.bind(QStringLiteral("C"), t);
    m.execute();
    // Compared with a settlement, a receipt has its own text in HISTORICO, clears today and names
    // no bordero.
    for (double v : {400.0, 600.0}) {
        QVERIFY(m.fetch());
        QCOMPARE(m.value(0).toDouble(), v);
        QCOMPARE(m.value(1).toString(), QStringLiteral("DOCUMENTO DEVOLVIDO N.º 777"));
        QCOMPARE(m.value(2).toString(), QStringLiteral("777"));
        QCOMPARE(m.value(3).toDate(), kHoje);
        QCOMPARE(m.value(4).toDate(), QDate(2024, 4, 1));
        QVERIFY(m.value(5).isNull());
    }
    QVERIFY(!m.fetch());
    m.close();

    // A receipt that clears the debt writes the commission as already paid, without a payment
    // date. A normal settlement writes it as unpaid.
    QCOMPARE(campo("select PAGO from COM_VENDEDORES where CONTROLE = :C", t).toString(), QStringLiteral("S"));
    QVERIFY(campo("select DATA_PAG from COM_VENDEDORES where CONTROLE = :C", t).isNull());
    QCOMPARE(campo("select DATA_DOC from COM_VENDEDORES where CONTROLE = :C", t).toDate(), QDate(2024, 5, 1));
}

void TestTitulos::recebimentoComJurosQuita()
{
    const int t = f->titulo(f->bordero(1, kHoje), 1, QStringLiteral("1"), 1000, kHoje.addDays(-10), QStringLiteral("D"));
    const Titulo d = le(t, "D");
    // Ten days late at 3 makes 1010. Receiving exactly that clears the title, and ADIANTAMENTO
    // ends above the face value of 1000.
    const Currency saldo = Currency::fromDouble(CalculaSaldoDevido(d.VALOR_CHEQUE, d.ADIANTAMENTO, true, 3, d.DATA_VENCIMENTO, kHoje));
    QCOMPARE(RecebeTitulo(db(), d, saldo, saldo, kConta), Recebimento::Quitado);
    QCOMPARE(campo("select ADIANTAMENTO from ITEM_BORDERO where CONTROLE = :C", t).toDouble(), 1010.0);
    // the credit goes back by the face value, not by what was received
    QCOMPARE(f->disponivel(1), 11000.0);
}

// The amount must be above zero and no more than the balance: 1000.01 is one cent too much, while
// a receipt equal to the balance is accepted in the tests above.
void TestTitulos::recebimentoInvalidoNadaGrava_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("zero") << 0.0 << kConta << MsgTitulos::ValorAdiantamento;
    QTest::newRow("negative") << -5.0 << kConta << MsgTitulos::ValorAdiantamento;
    QTest::newRow("above the balance") << 1000.01 << kConta << MsgTitulos::ValorAdiantamento;
    QTest::newRow("no account") << 10.0 << QString() << MsgTitulos::ContaDeposito;
}

void TestTitulos::recebimentoInvalidoNadaGrava()
{
    QFETCH(double, valor);
    QFETCH(QString, conta);
    QFETCH(QString, mensagem);
    const int t = f->titulo(f->bordero(1, kHoje), 1, QStringLiteral("1"), 1000, kHoje, QStringLiteral("D"));
    try {
        // Bad input is thrown as a Falha, whereas a title changed meanwhile comes back as a
        // Recebimento value. Callers have to handle both.
        RecebeTitulo(db(), le(t, "D"), Currency::fromDouble(valor), Currency::fromDouble(1000), conta);
        QFAIL("receipt accepted");
    } catch (const Falha &e) {
        QCOMPARE(e.mensagem(), mensagem);
    }
    QCOMPARE(campo("select ADIANTAMENTO from ITEM_BORDERO where CONTROLE = :C", t).toDouble(), 0.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 0);
}

// Writing off takes a debtor to "S" with no settlement date, movement or commission of its own.
// The missing date is what tells it apart from a title that was paid.
void TestTitulos::cancelamentoDoDebito()
{
    const int t = f->titulo(f->bordero(1, kHoje), 1, QStringLiteral("1"), 1000, kHoje, QStringLiteral("D"));
    QCOMPARE(RecebeTitulo(db(), le(t, "D"), Currency::fromDouble(300), Currency::fromDouble(1000), kConta), Recebimento::Parcial);
    // Read again after the receipt, so that the copy carries the advance of 300.
    const Titulo d = le(t, "D");
    QVERIFY(CancelaDevedor(db(), d));
    QCOMPARE(f->baixado(t), QStringLiteral("S"));
    QVERIFY(campo("select DATA_BAIXA from ITEM_BORDERO where CONTROLE = :C", t).isNull());
    QCOMPARE(f->disponivel(1), 11000.0);   // in full, whatever was received
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 1);   // the receipt's only
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES")), 0);
    // The title is no longer a debtor, so the second call returns false and the 1000 is not
    // credited twice.
    QVERIFY(!CancelaDevedor(db(), d));
    QCOMPARE(f->disponivel(1), 11000.0);
    // found by due date, never by settlement date
    QCOMPARE(ListaBaixados(db(), kHoje, kHoje, false).size(), 1);
    // With true the listing goes by settlement date. A null date falls in no period, so even a
    // century finds nothing.
    QCOMPARE(ListaBaixados(db(), QDate(2000, 1, 1), QDate(2100, 1, 1), true).size(), 0);
}

void TestTitulos::reaberturaDesfazSoOQueEDoTitulo()
{
    const int b1 = f->bordero(1, kHoje), b2 = f->bordero(1, kHoje);
    // the same drawer document and cheque number in two borderos, and a hand-typed movement
    const int a = f->titulo(b1, 1, QStringLiteral("500"), 300, QDate(2024, 5, 20));
    const int b = f->titulo(b2, 1, QStringLiteral("500"), 200, QDate(2024, 5, 20));
    const int pago = f->titulo(b2, 2, QStringLiteral("501"), 50, QDate(2024, 5, 20));
    // Matches the first two titles in account, cheque number and document but has no CONTROLE.
    // Reopening that searched by those fields instead of by title would delete this row too.
    db().execute(QStringLiteral("insert into MOVIMENTO (NUM_CONTA, NUM_CHEQUE, NUM_DOC, VALOR, HISTORICO, DC) "
                                "values (:C, '500', '11144477735', 1, 'DIGITADO', 'D')"),
                 {{QStringLiteral("C"), kConta}});
    const ResultadoLote r = BaixaLote(db(), {le(a, "N"), le(b, "N"), le(pago, "N")}, kConta, kHoje);
    QCOMPARE(r.Baixados.size(), 3);
    db().execute(QStringLiteral("update COM_VENDEDORES set PAGO = 'S' where CONTROLE = :C"), {{QStringLiteral("C"), pago}});
    // Sets up the third case for reopening: one commission unpaid, one paid and one with a null
    // flag.
    db().execute(QStringLiteral("update COM_VENDEDORES set PAGO = null where CONTROLE = :C"), {{QStringLiteral("C"), b}});
    // 10000 plus 300, 200 and 50.
    QCOMPARE(f->disponivel(1), 10550.0);

    // settled on the 10th, due on the 20th
    QCOMPARE(ListaBaixados(db(), QDate(2024, 5, 10), QDate(2024, 5, 10), true).size(), 3);
    QCOMPARE(ListaBaixados(db(), QDate(2024, 5, 10), QDate(2024, 5, 10), false).size(), 0);
    const Titulo ta = le(a, "S");
    QVERIFY(ReabreTitulo(db(), ta));
    QCOMPARE(f->baixado(a), QStringLiteral("N"));
    QVERIFY(campo("select DATA_BAIXA from ITEM_BORDERO where CONTROLE = :C", a).isNull());
    QCOMPARE(f->disponivel(1), 10250.0);
    QCOMPARE(f->saldoDevedor(1), -250.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE = :C"), {{QStringLiteral("C"), a}}), 0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE = :C"), {{QStringLiteral("C"), b}}), 1);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE is null")), 1);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES where CONTROLE = :C"), {{QStringLiteral("C"), a}}), 0);
    // the batch's cash rows stay
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from CAIXA")), 2);

    // reopened once only
    QVERIFY(!ReabreTitulo(db(), ta));
    QCOMPARE(f->disponivel(1), 10250.0);

    // a paid commission stays, an empty flag counts as unpaid
    QVERIFY(ReabreTitulo(db(), le(pago, "S")));
    QVERIFY(ReabreTitulo(db(), le(b, "S")));
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES")), 1);
    QCOMPARE(campo("select PAGO from COM_VENDEDORES where CONTROLE = :C", pago).toString(), QStringLiteral("S"));
    // What is left is the movement typed by hand. The credit is back at its start: 10250 less 50
    // and 200.
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 1);
    QCOMPARE(f->disponivel(1), 10000.0);

    // settled again: its paid commission row is updated in place and stays paid
    QVERIFY(BaixaTitulo(db(), le(pago, "N"), kConta));
    QCOMPARE(campo("select PAGO from COM_VENDEDORES where CONTROLE = :C", pago).toString(), QStringLiteral("S"));
}

// Runs the tests without a graphical interface. Because the class is declared in a .cpp, its moc
// file has to be included after it.
QTEST_GUILESS_MAIN(TestTitulos)
#include "tst_titulos.moc"

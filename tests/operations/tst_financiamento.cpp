// The financing service: contracts of the four plans stored and read back, the client's credit
// through store, change, receipt, cancellation and deletion, a refused store leaving nothing
// behind, a store killed half-way leaving each contract whole or absent, and the amount proposed
// for an early, on-time or late instalment.
#include "core/untDados.h"
#include "kernel/Currency.h"
#include "operations/Financiamento.h"
#include "platform/sql/Sql.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QThread>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

sql::Database &db() { return Dados->Conexao; }
const QDate kHoje(2023, 3, 1);

double credito(const char *coluna)
{
    return db().scalar(QStringLiteral("select %1 from CLIENTES where CODIGO = 1").arg(QLatin1String(coluna))).toDouble();
}

int conta(const QString &sqlText) { return db().scalar(sqlText).toInt(); }

// A new contract of client 1 with the rows one line of the plan generates.
ContratoFinanciamento contrato(PlanoFinanciamento plano, double valor, double quantidade, double taxa,
                               double despesa = 0)
{
    ContratoFinanciamento c;
    c.Cabecalho.NUM_BORDERO = TomaNumeroBordero(db());
    c.Cabecalho.DATA_BORDERO = kHoje;
    c.Cabecalho.HORA_BORDERO = QTime(9, 30);
    c.Cabecalho.Plano = plano;
    c.Cabecalho.COD_CLIENTE = 1;
    c.Cabecalho.NomeCliente = QStringLiteral("CLIENTE UM");
    c.Cabecalho.TAXA = taxa;
    c.Cabecalho.DESPESA_BANCARIA = despesa;
    c.Cabecalho.COD_ATENDENTE = 1;
    LinhaParcelas l;
    l.Plano = plano;
    l.Valor = valor;
    l.Quantidade = quantidade;
    l.Taxa = taxa;
    l.Vencimento = kHoje.addMonths(1);
    l.Data = kHoje;
    l.NumBordero = c.Cabecalho.NUM_BORDERO;
    l.ValorParcela = CalculaValorParcela(plano, valor, quantidade, taxa).value_or(0);
    l.DocCliente = QStringLiteral("11.222.333/0001-81");
    l.NomCliente = QStringLiteral("CLIENTE UM");
    TotaisFinanciamento t;
    if (!IncluiParcelas(l, c.Parcelas, t).Aceita)
        qFatal("line refused");
    return c;
}

} // namespace

class TestFinanciamento : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void planosComoGravados_data();
    void planosComoGravados();
    void creditoPeloPrincipal();
    void contratoQuitadoDevolveOSaldo();
    void exclusao_data();
    void exclusao();
    void falhaNaoGravaNada();
    void gravacaoInterrompida();
    void valorAReceber_data();
    void valorAReceber();
    void baixaSoDaParcelaAberta();
    void totaisDoRecebimento();

private:
    std::unique_ptr<TestDatabase> m_tdb;
};

void TestFinanciamento::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    apoio::NovoCliente(db(), 1)
        .nome(QStringLiteral("CLIENTE UM"))
        .documento(QStringLiteral("11222333000181"))
        .taxa(QStringLiteral("A"))
        .com("LIMITE_CREDITO", 50000)
        .com("DISPONIVEL", 40000)
        .com("SALDO_DEVEDOR", 10000)
        .cancelado(false)
        .grava();
}

void TestFinanciamento::cleanup()
{
    m_tdb.reset();
}

void TestFinanciamento::planosComoGravados_data()
{
    QTest::addColumn<int>("plano");
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<double>("total");         // TOTAL_BORDERO
    QTest::addColumn<double>("principal1");    // VALOR_CHEQUE / VALOR_LIQUIDO of ITEM_BORDERO 1
    QTest::addColumn<double>("parcela1");
    QTest::addColumn<QString>("documento1");
    // Rows in cents; the rounding cent goes to the row generated last (item 3).
    QTest::newRow("Simples") << 0 << 1000.0 << 3 << 1060.0 << 333.33 << 353.33 << QStringLiteral("000001/1-3");
    QTest::newRow("Composto") << 1 << 1000.0 << 2 << 1030.1 << 500.0 << 515.05 << QStringLiteral("000001/1-2");
    QTest::newRow("PRICE") << 2 << 1000.0 << 2 << 1030.1 << 500.0 << 515.05 << QStringLiteral("000001/1-2");
    QTest::newRow("SAC") << 3 << 1200.0 << 12 << 1341.1 << 100.0 << 121.71 << QStringLiteral("000001/1-12");
}

void TestFinanciamento::planosComoGravados()
{
    QFETCH(int, plano);
    QFETCH(double, valor);
    QFETCH(int, parcelas);
    QFETCH(double, total);
    QFETCH(double, principal1);
    QFETCH(double, parcela1);
    QFETCH(QString, documento1);

    ContratoFinanciamento c = contrato(PlanoFinanciamento(plano), valor, parcelas, 2, 10);
    const TotaisContrato t = GravaFinanciamento(db(), c);
    QCOMPARE(t.Quantidade, parcelas);

    sql::Statement h(db(), QStringLiteral("select TIPO, TIPO_FINANCIAMENTO, QTD_DOCUMENTO, TOTAL_BORDERO, PAGO_BORDERO, "
                                          "DESPESA_BANCARIA, COD_ATENDENTE, COD_DIGITADO, IOF_BORDERO, TAXA_ABERTURA "
                                          "from BORDERO where NUM_BORDERO = 1"));
    h.execute();
    QVERIFY(h.fetch());
    QCOMPARE(h.value(0).toString(), QStringLiteral("F"));
    QCOMPARE(h.value(1).toString(), QString::number(plano));
    QCOMPARE(h.value(2).toInt(), parcelas);
    QCOMPARE(h.value(3).toDouble(), total);
    QCOMPARE(h.value(4).toDouble(), valor - 10);   // the shares less the bank expense
    QCOMPARE(h.value(5).toDouble(), 10.0);
    QCOMPARE(h.value(6).toInt(), 1);
    QCOMPARE(h.value(7).toInt(), 1);
    QCOMPARE(h.value(8).toString(), QStringLiteral("0"));
    QCOMPARE(h.value(9).toDouble(), 0.0);
    h.close();

    sql::Statement i(db(), QStringLiteral("select VALOR_CHEQUE, VALOR_LIQUIDO, NUM_DOCUMENTO, BAIXADO, NUM_AGENCIA, "
                                          "DOC_CLIENTE, DATA_VENCIMENTO, SALDO_DEVEDOR from ITEM_BORDERO "
                                          "where NUM_BORDERO = 1 order by ITEM_BORDERO"));
    i.execute();
    QVERIFY(i.fetch());
    QCOMPARE(i.value(0).toDouble(), principal1);
    QCOMPARE(i.value(1).toDouble(), parcela1);
    QCOMPARE(i.value(2).toString(), documento1);
    QCOMPARE(i.value(3).toString(), QStringLiteral("N"));
    QCOMPARE(i.value(4).toString(), QStringLiteral("0"));
    QCOMPARE(i.value(5).toString(), QStringLiteral("11222333000181"));
    QCOMPARE(i.value(6).toDate(), kHoje.addMonths(1));
    i.close();
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_BORDERO = 1")), parcelas);

    // Read back as stored, in ITEM_BORDERO order.
    const std::optional<ContratoFinanciamento> lido = CarregaFinanciamento(db(), 1);
    QVERIFY(lido);
    QCOMPARE(int(lido->Cabecalho.Plano), plano);
    QCOMPARE(lido->Parcelas.Linhas.size(), parcelas);
    QCOMPARE(lido->Parcelas.Linhas.first().Dados.ITEM_BORDERO, 1);
    QCOMPARE(lido->Lido->TOTAL_BORDERO, total);
    QCOMPARE(lido->Parcelas.Linhas.first().Dados.VALOR_LIQUIDO.toDouble(), parcela1);
    // A factoring bordero is not a financing contract.
    db().execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, TIPO) values (50, 1, 'B')"));
    QVERIFY(!CarregaFinanciamento(db(), 50));
}

void TestFinanciamento::creditoPeloPrincipal()
{
    // 1,000.00 in 3 Simples instalments at 2 %: the instalments total 1,060.00, the shares 1,000.00.
    ContratoFinanciamento c = contrato(PlanoFinanciamento::Simples, 1000, 3, 2);
    const TotaisContrato t = GravaFinanciamento(db(), c);
    QCOMPARE(t.TotalReceber, 1060.0);
    QCOMPARE(credito("DISPONIVEL"), 39000.0);
    QCOMPARE(credito("SALDO_DEVEDOR"), 11000.0);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where NUM_BORDERO = 1")), 2);
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where NUM_BORDERO = 1 and ENT_SAI = 'ENTRADA' "
                                        "and TIPO = 'CHEQUE'")).toDouble(), 1060.0);
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where NUM_BORDERO = 1 and ENT_SAI = 'SAIDA' "
                                        "and TIPO = 'FACTORING'")).toDouble(), 1000.0);

    // Stored again after loading, unchanged: nothing moves, still two cash rows.
    ContratoFinanciamento lido = *CarregaFinanciamento(db(), 1);
    GravaFinanciamento(db(), lido);
    QCOMPARE(credito("DISPONIVEL"), 39000.0);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where NUM_BORDERO = 1")), 2);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_BORDERO = 1")), 3);

    // One share raised by 64.00 and one row removed: the credit follows the shares left, each to
    // the cent.
    lido.Parcelas.Linhas[0].Dados.VALOR_CHEQUE = Currency::fromDouble(333.3333 + 64);
    lido.Excluidos << *lido.Parcelas.Linhas[2].CONTROLE;
    lido.Parcelas.Linhas.removeAt(2);
    GravaFinanciamento(db(), lido);
    QCOMPARE(credito("DISPONIVEL"), 40000 - (397.33 + 333.33));
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_BORDERO = 1")), 2);
    // The copy in memory is the stored one: storing it again moves nothing.
    GravaFinanciamento(db(), lido);
    QCOMPARE(credito("DISPONIVEL"), 40000 - (397.33 + 333.33));
}

void TestFinanciamento::contratoQuitadoDevolveOSaldo()
{
    ContratoFinanciamento c = contrato(PlanoFinanciamento::Price, 1000, 4, 3);
    GravaFinanciamento(db(), c);
    QCOMPARE(credito("SALDO_DEVEDOR"), 11000.0);

    // A receipt followed by its cancellation leaves everything as it was.
    QCOMPARE(BaixaParcela(db(), 1, 2, kHoje.addMonths(2), 269.03), ResultadoBaixa::Feita);
    QCOMPARE(credito("DISPONIVEL"), 39250.0);
    QCOMPARE(CancelaBaixaParcela(db(), 1, 2), ResultadoBaixa::Feita);
    QCOMPARE(credito("DISPONIVEL"), 39000.0);
    QCOMPARE(credito("SALDO_DEVEDOR"), 11000.0);
    sql::Statement s(db(), QStringLiteral("select BAIXADO, VALOR_RECEBIDO, DATA_RECEBIDO, DATA_BAIXA from ITEM_BORDERO "
                                          "where NUM_BORDERO = 1 and ITEM_BORDERO = 2"));
    s.execute();
    QVERIFY(s.fetch());
    QCOMPARE(s.value(0).toString(), QStringLiteral("N"));
    QCOMPARE(s.value(1).toDouble(), 0.0);
    QVERIFY(s.value(2).isNull() && s.value(3).isNull());
    s.close();
    // Cancelling an open instalment does nothing.
    QCOMPARE(CancelaBaixaParcela(db(), 1, 2), ResultadoBaixa::JaMudou);
    QCOMPARE(credito("DISPONIVEL"), 39000.0);

    // Every instalment received, late or early: the client's balance is back where it was.
    for (int item = 1; item <= 4; ++item)
        QCOMPARE(BaixaParcela(db(), 1, item, kHoje.addMonths(item).addDays(item % 2 ? 5 : -5), 270), ResultadoBaixa::Feita);
    QCOMPARE(credito("DISPONIVEL"), 40000.0);
    QCOMPARE(credito("SALDO_DEVEDOR"), 10000.0);
    // A contract with received instalments stored again holds nothing more of the credit.
    ContratoFinanciamento lido = *CarregaFinanciamento(db(), 1);
    GravaFinanciamento(db(), lido);
    QCOMPARE(credito("DISPONIVEL"), 40000.0);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where BAIXADO = 'S' and VALOR_RECEBIDO = 270")), 4);
}

void TestFinanciamento::exclusao_data()
{
    QTest::addColumn<QString>("baixado");    // the state given to instalment 1
    QTest::addColumn<bool>("excluido");
    QTest::newRow("open") << QStringLiteral("N") << true;
    QTest::newRow("in collection") << QStringLiteral("D") << true;
    QTest::newRow("received") << QStringLiteral("S") << false;
}

void TestFinanciamento::exclusao()
{
    QFETCH(QString, baixado);
    QFETCH(bool, excluido);
    ContratoFinanciamento c = contrato(PlanoFinanciamento::Simples, 900, 3, 2);
    GravaFinanciamento(db(), c);
    QCOMPARE(credito("DISPONIVEL"), 39100.0);
    db().execute(QStringLiteral("update ITEM_BORDERO set BAIXADO = :B where ITEM_BORDERO = 1"),
                 {{QStringLiteral("B"), baixado}});
    const ResultadoExclusao r = ExcluiFinanciamento(db(), 1);
    QCOMPARE(r == ResultadoExclusao::Excluido, excluido);
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), excluido ? 0 : 1);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), excluido ? 0 : 3);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), excluido ? 0 : 2);
    // Deleting gives back what the stored contract holds.
    QCOMPARE(credito("DISPONIVEL"), excluido ? 40000.0 : 39100.0);
    QCOMPARE(credito("SALDO_DEVEDOR"), excluido ? 10000.0 : 10900.0);
    QCOMPARE(ExcluiFinanciamento(db(), 99), ResultadoExclusao::NaoEncontrado);
}

void TestFinanciamento::falhaNaoGravaNada()
{
    // The database refuses the third instalment (a name longer than its column): nothing of the
    // contract lands, neither its header, its other rows, the credit nor the cash rows.
    ContratoFinanciamento c = contrato(PlanoFinanciamento::Simples, 900, 3, 2);
    c.Parcelas.Linhas[2].Dados.NOM_CLIENTE = QString(60, QLatin1Char('X'));
    try {
        GravaFinanciamento(db(), c);
        QFAIL("the store reported success");
    } catch (const Falha &f) {
        QVERIFY(!f.mensagem().isEmpty());
    }
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 0);
    QCOMPARE(credito("DISPONIVEL"), 40000.0);
    QVERIFY(c.Novo());
    QVERIFY(!c.Parcelas.Linhas[0].CONTROLE);
}

void TestFinanciamento::valorAReceber_data()
{
    QTest::addColumn<int>("dias");     // paid this many days after the due date (negative: early)
    QTest::addColumn<double>("esperado");
    QTest::newRow("10 days early") << -10 << 123.17;
    QTest::newRow("on the due date") << 0 << 124.0;
    // Late: the instalment itself compounded at 2 % / 30 a day, above the instalment.
    QTest::newRow("5 days late") << 5 << 124.41;
}

void TestFinanciamento::valorAReceber()
{
    QFETCH(int, dias);
    QFETCH(double, esperado);
    const QDate vencimento(2023, 5, 10);
    QCOMPARE(CalculaValorReceber(db(), 124, 2, vencimento, vencimento.addDays(dias)), esperado);
}

void TestFinanciamento::baixaSoDaParcelaAberta()
{
    ContratoFinanciamento c = contrato(PlanoFinanciamento::Simples, 300, 3, 2);
    GravaFinanciamento(db(), c);
    QCOMPARE(BaixaParcela(db(), 1, 3, kHoje, 105), ResultadoBaixa::Feita);
    // The same instalment again (another workstation's stale screen): nothing changes.
    QCOMPARE(BaixaParcela(db(), 1, 3, kHoje.addDays(1), 999), ResultadoBaixa::JaMudou);
    QCOMPARE(BaixaParcela(db(), 1, 9, kHoje, 105), ResultadoBaixa::JaMudou);
    QCOMPARE(credito("DISPONIVEL"), 39800.0);
    QCOMPARE(db().scalar(QStringLiteral("select VALOR_RECEBIDO from ITEM_BORDERO where ITEM_BORDERO = 3")).toDouble(), 105.0);
    QCOMPARE(db().scalar(QStringLiteral("select DATA_BAIXA from ITEM_BORDERO where ITEM_BORDERO = 3")).toDate(), kHoje);
    // Only the chosen instalment was written.
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where BAIXADO = 'S'")), 1);
}

void TestFinanciamento::totaisDoRecebimento()
{
    ContratoFinanciamento c = contrato(PlanoFinanciamento::Simples, 300, 3, 2);
    GravaFinanciamento(db(), c);
    BaixaParcela(db(), 1, 1, kHoje, 100.5);
    const ParcelasDoContrato p = CarregaParcelas(db(), QStringLiteral("1"));
    QCOMPARE(p.Parcelas.size(), 3);
    QCOMPARE(p.NOM_CLI, QStringLiteral("CLIENTE UM"));
    QCOMPARE(p.TAXA, 2.0);
    const TotaisRecebimento t = CalculaTotaisFinanciamento(p.Parcelas);
    QCOMPARE(t.TotalReceber, 318.0);
    QCOMPARE(t.TotalRecebido, 100.5);
    QCOMPARE(t.FaltaReceber, 212.0);
    QVERIFY(CarregaParcelas(db(), QStringLiteral("X")).Parcelas.isEmpty());
}

namespace {
constexpr double kValorMorto = 30000.00;
constexpr int kParcelasMorto = 24;

// The child of the kill test: stores 24-instalment contracts on the database of DATA.INI until
// it is killed, saying "pronto" once the first one landed.
int gravaAteMorrer(const QString &dataIni)
{
    Dados = new TDados();
    Dados->Conexao.open(sql::ConnectParams::fromFile(dataIni));
    for (int n = 0;; ++n) {
        ContratoFinanciamento c = contrato(PlanoFinanciamento(n % 4), kValorMorto, kParcelasMorto, 2);
        GravaFinanciamento(db(), c);
        if (n == 0) {
            std::puts("pronto");
            std::fflush(stdout);
        }
    }
}
} // namespace

void TestFinanciamento::gravacaoInterrompida()
{
    // A child storing contracts is killed at random moments: every contract in the database is
    // whole (its instalments, its two cash rows, totals agreeing) and the client's credit moved
    // by exactly the contracts that are there.
    const QString dataIni = m_tdb->dataIni();
    Dados->Conexao.close();   // the embedded engine lets one process at a time at the file
    for (int rodada = 0; rodada < 6; ++rodada) {
        QProcess filho;
        filho.setProgram(QCoreApplication::applicationFilePath());
        filho.setArguments({QStringLiteral("--grava-ate-morrer"), dataIni});
        filho.start();
        QVERIFY(filho.waitForStarted());
        QVERIFY2(filho.waitForReadyRead(30000), qPrintable(QString::fromLocal8Bit(filho.readAllStandardError())));
        QThread::msleep(QRandomGenerator::global()->bounded(5, 400));
        ::kill(pid_t(filho.processId()), SIGKILL);
        QVERIFY(filho.waitForFinished(30000));
    }
    Dados->Conexao.open(sql::ConnectParams::fromFile(dataIni));
    const int contratos = conta(QStringLiteral("select count(*) from BORDERO where TIPO = 'F'"));
    QVERIFY(contratos >= 6);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), contratos * kParcelasMorto);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), contratos * 2);
    QCOMPARE(conta(QStringLiteral(
                 "select count(*) from BORDERO B where B.QTD_DOCUMENTO <> (select count(*) from ITEM_BORDERO I "
                 "where I.NUM_BORDERO = B.NUM_BORDERO) "
                 "or B.TOTAL_BORDERO <> (select sum(VALOR_LIQUIDO) from ITEM_BORDERO I where I.NUM_BORDERO = B.NUM_BORDERO) "
                 "or B.TOTAL_BORDERO <> (select VALOR from CAIXA X where X.NUM_BORDERO = B.NUM_BORDERO and ENT_SAI = 'ENTRADA') "
                 "or B.PAGO_BORDERO <> (select VALOR from CAIXA X where X.NUM_BORDERO = B.NUM_BORDERO and ENT_SAI = 'SAIDA') "
                 "or B.PAGO_BORDERO <> (select sum(VALOR_CHEQUE) from ITEM_BORDERO I where I.NUM_BORDERO = B.NUM_BORDERO)")),
             0);
    QCOMPARE(ToCurrency(credito("DISPONIVEL")), ToCurrency(40000.0 - contratos * kValorMorto));
    QCOMPARE(ToCurrency(credito("SALDO_DEVEDOR")), ToCurrency(10000.0 + contratos * kValorMorto));
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--grava-ate-morrer") == 0) {
        QCoreApplication app(argc, argv);
        return gravaAteMorrer(QString::fromLocal8Bit(argv[2]));
    }
    // The test proper, as QTEST_GUILESS_MAIN runs it.
    QCoreApplication app(argc, argv);
    TestFinanciamento t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_financiamento.moc"

// Financing contracts on a Firebird server on loopback: contracts of every plan stored with rows,
// header and cash book agreeing to the cent; and two workstations receiving the same instalments
// at the same moment: each instalment is received once, the other workstation is told, and the
// client's credit gets each principal share back once.
#include "kernel/Currency.h"
#include "operations/Financiamento.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Client 1 with a limit of 100,000, all of it available.
void clienteUm(sql::Database &d)
{
    // The limit set here is the starting figure for the credit checks further down: 100,000 falls
    // to 90,000 with a 10,000 contract and must come back to 100,000.
    apoio::NovoCliente(d, 1).nome(QStringLiteral("CLIENTE UM")).documento(QStringLiteral("11222333000181"))
        .taxa(QStringLiteral("A")).limite(100000).grava();
}

} // namespace

// One server serves every slot, since Qt Test runs them on a single object. Each slot works on its
// own copy of the template database, so neither sees the other's client or contracts.
class TestFinanciamentoServidor : public QObject {
    Q_OBJECT
    FirebirdServer m_servidor;

private slots:
    void initTestCase();
    void centavosConferem();
    void duasEstacoesMesmaParcela();
};

void TestFinanciamentoServidor::initTestCase()
{
    // A skip raised in initTestCase skips the remaining slots too, so a machine without Firebird
    // reports a skip instead of failures.
    if (!m_servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + m_servidor.error()));
}

void TestFinanciamentoServidor::centavosConferem()
{
    const QString caminho = m_servidor.dir() + QStringLiteral("/Centavos.gdb");
    // QFile::copy refuses to overwrite, so a file left under this name must go first. The result
    // is ignored because normally there is nothing to remove.
    QFile::remove(caminho);
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    // The copy takes the template's permissions; a read-only template would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    sql::Database d;
    d.open(m_servidor.params(caminho));
    clienteUm(d);
    // Two of the amounts do not divide evenly: 3 x 333.33 is 999.99, a cent short, and 7 x 142.86
    // is 1,000.02, a cent over. 30,000 in 24 gives exactly 1,250.
    const struct { double valor; int parcelas; } casos[] = {{1000.00, 3}, {30000.00, 24}, {1000.01, 7}};
    for (int plano = 0; plano < 4; ++plano)
        for (const auto &caso : casos) {
            ContratoFinanciamento c;
            c.Cabecalho.NUM_BORDERO = TomaNumeroBordero(d);
            c.Cabecalho.DATA_BORDERO = QDate(2023, 3, 1);
            c.Cabecalho.Plano = PlanoFinanciamento(plano);
            c.Cabecalho.COD_CLIENTE = 1;
            c.Cabecalho.NomeCliente = QStringLiteral("CLIENTE UM");
            c.Cabecalho.TAXA = 2;
            LinhaParcelas l;
            l.Plano = PlanoFinanciamento(plano);
            l.Valor = caso.valor;
            l.Quantidade = caso.parcelas;
            l.Taxa = 2;
            l.Vencimento = QDate(2023, 4, 1);
            l.Data = c.Cabecalho.DATA_BORDERO;
            l.NumBordero = c.Cabecalho.NUM_BORDERO;
            l.ValorParcela = CalculaValorParcela(l.Plano, l.Valor, l.Quantidade, l.Taxa).value_or(0);
            l.NomCliente = c.Cabecalho.NomeCliente;
            TotaisFinanciamento t;
            QVERIFY(IncluiParcelas(l, c.Parcelas, t).Aceita);
            const TotaisContrato g = GravaFinanciamento(d, c);
            // The total accumulated while the rows were generated must equal the one returned by
            // the store.
            QCOMPARE(g.TotalReceber, double(t.TotalReceber));   // what the screen showed
            // No bank expense is set on the header, so the net amount is the whole principal.
            QCOMPARE(g.Liquido, caso.valor);

            const QString onde = QStringLiteral(" where NUM_BORDERO = %1").arg(c.Cabecalho.NUM_BORDERO);
            // Appends the contract's where clause, needed because all the contracts share one
            // database. The callers compare with ==, which lacks the tolerance QCOMPARE allows on
            // doubles.
            auto valor = [&](const QString &sqlText) { return ToCurrency(d.scalar(sqlText + onde).toDouble()); };
            const QString contexto = QStringLiteral("plano %1, %2 em %3").arg(plano).arg(caso.valor).arg(caso.parcelas);
            QVERIFY2(valor(QStringLiteral("select TOTAL_BORDERO from BORDERO")) == g.TotalReceber, qPrintable(contexto));
            QVERIFY2(valor(QStringLiteral("select sum(VALOR_LIQUIDO) from ITEM_BORDERO")) == g.TotalReceber, qPrintable(contexto));
            QVERIFY2(valor(QStringLiteral("select sum(VALOR_CHEQUE) from ITEM_BORDERO")) == caso.valor, qPrintable(contexto));
            QVERIFY2(valor(QStringLiteral("select PAGO_BORDERO from BORDERO")) == caso.valor, qPrintable(contexto));
            // The side is chosen inside the sum because the lambda adds its own where clause after
            // the text.
            QVERIFY2(valor(QStringLiteral("select sum(iif(ENT_SAI = 'ENTRADA', VALOR, 0)) from CAIXA")) == g.TotalReceber,
                     qPrintable(contexto));
            QVERIFY2(valor(QStringLiteral("select sum(iif(ENT_SAI = 'SAIDA', VALOR, 0)) from CAIXA")) == caso.valor,
                     qPrintable(contexto));
        }
}

void TestFinanciamentoServidor::duasEstacoesMesmaParcela()
{
    const QString caminho = m_servidor.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    constexpr int kParcelas = 10;
    {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        clienteUm(d);
        ContratoFinanciamento c;
        c.Cabecalho.NUM_BORDERO = TomaNumeroBordero(d);
        c.Cabecalho.DATA_BORDERO = QDate(2023, 3, 1);
        c.Cabecalho.COD_CLIENTE = 1;
        c.Cabecalho.NomeCliente = QStringLiteral("CLIENTE UM");
        c.Cabecalho.TAXA = 2;
        LinhaParcelas l;
        l.Plano = PlanoFinanciamento::Price;
        l.Valor = 10000;
        l.Quantidade = kParcelas;
        l.Taxa = 2;
        l.Vencimento = QDate(2023, 4, 1);
        l.Data = c.Cabecalho.DATA_BORDERO;
        l.NumBordero = c.Cabecalho.NUM_BORDERO;
        l.NomCliente = c.Cabecalho.NomeCliente;
        l.DocCliente = QStringLiteral("11222333000181");
        TotaisFinanciamento t;
        QVERIFY(IncluiParcelas(l, c.Parcelas, t).Aceita);
        GravaFinanciamento(d, c);
        // The credit drops by the principal, not by the instalments with interest: 100,000 -
        // 10,000.
        QCOMPARE(d.scalar(QStringLiteral("select DISPONIVEL from CLIENTES")).toDouble(), 90000.0);
    }

    std::atomic<int> prontas{0};
    // Each thread writes only the slot of its own index, so these need no lock; they are read
    // after both joins.
    QStringList falhas[2];
    int feitas[2] = {0, 0};
    int avisadas[2] = {0, 0};
    auto estacao = [&](int e) {
        sql::Database d;
        try {
            d.open(m_servidor.params(caminho));
        } catch (const sql::Error &err) {
            falhas[e] << err.text();
            // Counted even on failure, or the other station would wait forever for the second
            // arrival.
            ++prontas;
            return;
        }
        ++prontas;
        // Holds both stations until each has its connection, so that they go for the same
        // instalments together.
        while (prontas.load() < 2)
            std::this_thread::yield();
        for (int item = 1; item <= kParcelas; ++item) {
            try {
                // The amount marks the station: 1113.27 for station 0, 1114.27 for station 1. The
                // dates run from 1 April 2023 for item 1 to 1 January 2024 for item 10.
                const ResultadoBaixa r = BaixaParcela(d, 1, item, QDate(2023, 4, 1).addMonths(item - 1), 1113.27 + e);
                ++(r == ResultadoBaixa::Feita ? feitas[e] : avisadas[e]);
            } catch (const Falha &f) {
                falhas[e] << f.mensagem();
            }
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    // Both joins come before any check: a failing QVERIFY returns at once, and destroying a thread
    // still joinable ends the process.
    a.join();
    b.join();
    QVERIFY2(falhas[0].isEmpty() && falhas[1].isEmpty(), qPrintable((falhas[0] + falhas[1]).join(u'\n')));
    // Twenty attempts on ten instalments must split into ten receipts and ten refusals, whichever
    // station wins each one.
    QCOMPARE(feitas[0] + feitas[1], kParcelas);
    QCOMPARE(avisadas[0] + avisadas[1], kParcelas);

    sql::Database d;
    d.open(m_servidor.params(caminho));
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from ITEM_BORDERO where BAIXADO = 'S'")).toInt(), kParcelas);
    // Each instalment holds the amount of the one workstation that received it.
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from ITEM_BORDERO where VALOR_RECEBIDO = 1113.27")).toInt(), feitas[0]);
    // 90,000 plus the ten shares, 10,000 in all. A share given back twice would push this above
    // 100,000 and the debt below zero.
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select DISPONIVEL from CLIENTES")).toDouble()), 100000.0);
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select SALDO_DEVEDOR from CLIENTES")).toDouble()), 0.0);
}

QTEST_GUILESS_MAIN(TestFinanciamentoServidor)
#include "tst_financiamento_servidor.moc"

// Two workstations storing borderos for the same client at the same moment, through a Firebird
// server on loopback: every bordero lands with its own number and the client's credit moves by
// the sum of all totals.
#include "kernel/Currency.h"
#include "operations/Bordero.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

Bordero borderoDe(int estacao, int n)
{
    Bordero b;
    b.Cabecalho.DATA_BORDERO = QDate(2023, 3, 1);
    b.Cabecalho.HORA_BORDERO = QTime(10, 0);
    b.Cabecalho.COD_CLIENTE = 1;
    b.Cabecalho.NomeCliente = QStringLiteral("CLIENTE UM");
    b.Cabecalho.TAXA = 3;
    for (int i = 1; i <= 5; ++i) {
        ItemBordero it;
        it.ITEM_BORDERO = i;
        it.DOC_CLIENTE = QStringLiteral("11144477735");
        it.NOM_CLIENTE = QStringLiteral("E%1-%2").arg(estacao).arg(n);
        it.NUM_BANCO = 1;
        it.NUM_AGENCIA = QStringLiteral("1");
        it.NUM_CONTA = QStringLiteral("1");
        it.DATA_VENCIMENTO = QDate(2023, 4, 1);
        // every bordero of a workstation has its own total, so a lost update shows
        it.VALOR_CHEQUE = Currency::fromDouble(100 * estacao + n + i / 100.0);
        it.VALOR_LIQUIDO = Currency::fromDouble(90 * estacao + n);
        b.Itens.append(it);
    }
    return b;
}

} // namespace

class TestBorderoServidor : public QObject {
    Q_OBJECT
    FirebirdServer m_servidor;

private slots:
    void initTestCase();
    void duasEstacoesMesmoCliente();
};

void TestBorderoServidor::initTestCase()
{
    if (!m_servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + m_servidor.error()));
}

void TestBorderoServidor::duasEstacoesMesmoCliente()
{
    const QString caminho = m_servidor.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        d.execute(QStringLiteral("insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF, COD_TAXA, LIMITE_CREDITO, DISPONIVEL, "
                                 "SALDO_DEVEDOR) values (1, 'CLIENTE UM', '11222333000181', 'A', 1000000, 1000000, 0)"));
    }

    constexpr int kPorEstacao = 12;
    std::atomic<int> prontas{0};
    QStringList falhas[2];
    double totais[2] = {0, 0};
    auto estacao = [&](int e) {
        sql::Database d;
        try {
            d.open(m_servidor.params(caminho));
        } catch (const sql::Error &err) {
            falhas[e] << err.text();
            ++prontas;
            return;
        }
        ++prontas;
        while (prontas.load() < 2)
            std::this_thread::yield();
        for (int n = 1; n <= kPorEstacao; ++n) {
            Bordero b = borderoDe(e + 1, n);
            try {
                totais[e] += GravaBordero(d, b).Totais.TotalReceber;
            } catch (const FalhaBordero &f) {
                falhas[e] << f.mensagem();
            } catch (const sql::Error &err) {
                falhas[e] << err.text();
            }
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    QVERIFY2(falhas[0].isEmpty() && falhas[1].isEmpty(), qPrintable((falhas[0] + falhas[1]).join(u'\n')));

    sql::Database d;
    d.open(m_servidor.params(caminho));
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from BORDERO")).toInt(), 2 * kPorEstacao);
    QCOMPARE(d.scalar(QStringLiteral("select count(distinct NUM_BORDERO) from BORDERO")).toInt(), 2 * kPorEstacao);
    QCOMPARE(d.scalar(QStringLiteral("select max(NUM_BORDERO) from BORDERO")).toInt(), 2 * kPorEstacao);
    QCOMPARE(d.scalar(QStringLiteral("select COD_BORDERO from CONTADOR")).toInt(), 2 * kPorEstacao);
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from ITEM_BORDERO")).toInt(), 2 * kPorEstacao * 5);
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from CAIXA")).toInt(), 2 * 2 * kPorEstacao);
    const double soma = d.scalar(QStringLiteral("select sum(TOTAL_BORDERO) from BORDERO")).toDouble();
    QCOMPARE(ToCurrency(soma), ToCurrency(totais[0] + totais[1]));
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select DISPONIVEL from CLIENTES")).toDouble()), ToCurrency(1000000 - soma));
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select SALDO_DEVEDOR from CLIENTES")).toDouble()), ToCurrency(soma));
}

QTEST_GUILESS_MAIN(TestBorderoServidor)
#include "tst_bordero_servidor.moc"

// Stored calculations and the credit-bureau files through a Firebird server on loopback: two
// workstations numbering and storing calculations at the same moment get distinct consecutive
// numbers and every calculation lands whole; the export reads the server's rows.
#include "operations/CalculoBordero.h"
#include "operations/Serasa.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <mutex>
#include <thread>

// One server serves the whole run, started before the first test. The test makes its own database
// file in the server's directory.
class TestCalculoBorderoServidor : public QObject {
    Q_OBJECT
    FirebirdServer m_servidor;

private slots:
    void initTestCase();
    void duasEstacoes();
};

// A skip raised here makes QtTest skip every test of the class, so a machine without the server
// reports a skip and not a failure.
void TestCalculoBorderoServidor::initTestCase()
{
    if (!m_servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + m_servidor.error()));
}

void TestCalculoBorderoServidor::duasEstacoes()
{
    const QString caminho = m_servidor.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    // QFile::copy takes the permissions of the template along, so write access is given explicitly
    // for the case of a read-only template.
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    // The counter is read before the stations start, as the base for the numbers they must
    // receive. The block ends this connection's life before the threads open theirs.
    int inicial = 0;
    {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        apoio::NovoCliente(d, 1)
            .nome(QStringLiteral("C"))
            .documento(QStringLiteral("11222333000181"))
            .cadastro(QDate(2020, 1, 1))
            .grava();
        inicial = d.scalar(QStringLiteral("select COD_CALCBORDERO from CONTADOR")).toInt();
    }
    constexpr int kPorEstacao = 10;
    // Guards numeros and falhas, the two lists both threads append to.
    std::mutex trava;
    QList<int> numeros;
    QStringList falhas;
    // Each station opens a connection of its own, as two machines would. An exception leaving a
    // thread function would end the program, so it is caught here and kept as text for the main
    // thread to report.
    auto estacao = [&](int e) {
        try {
            sql::Database d;
            d.open(m_servidor.params(caminho));
            for (int n = 0; n < kPorEstacao; ++n) {
                CalculoBordero c;
                c.NUM_BORDERO = TomaNumeroCalculo(d);
                c.DATA_BORDERO = QDate(2023, 3, 1);
                c.COD_CLIENTE = 1;
                c.TAXA = 3;
                for (int i = 0; i < 3; ++i) {
                    ItemCalculo it;
                    it.DOC_CLIENTE = QStringLiteral("11144477735");
                    it.NOM_CLIENTE = QStringLiteral("E%1").arg(e);
                    it.NUM_DOCUMENTO = QStringLiteral("%1-%2").arg(n).arg(i);
                    it.DATA_VENCIMENTO = QDate(2023, 4, 1);
                    it.VALOR_CHEQUE = Currency::fromDouble(100);
                    // The net is set by hand: nothing is priced here, only numbering and storing
                    // are under test.
                    it.VALOR_LIQUIDO = Currency::fromDouble(90);
                    c.Itens.append(it);
                }
                GravaCalculo(d, c);
                // The lock is taken only after the store, so the two stations can really overlap
                // in the database, and a number is listed only when its calculation was stored.
                std::lock_guard<std::mutex> g(trava);
                numeros << c.NUM_BORDERO;
            }
        } catch (const std::exception &ex) {
            std::lock_guard<std::mutex> g(trava);
            falhas << QString::fromUtf8(ex.what());
        }
    };
    std::thread a(estacao, 1), b(estacao, 2);
    // After both joins no other thread touches the lists, so they are read without the lock.
    a.join();
    b.join();
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(u'\n')));
    // The numbers arrive in whatever order the threads finish. Sorted, they must run on from
    // inicial: from 5 they would be 5 to 24, and a duplicate or a gap breaks the comparison at
    // that place.
    std::sort(numeros.begin(), numeros.end());
    QCOMPARE(numeros.size(), 2 * kPorEstacao);
    for (int i = 0; i < numeros.size(); ++i)
        QCOMPARE(numeros[i], inicial + i);

    sql::Database d;
    d.open(m_servidor.params(caminho));
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from CALCBORDERO")).toInt(), 2 * kPorEstacao);
    // Two stations with 10 calculations of 3 items each make 60 rows; fewer would mean a
    // calculation stored in part.
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from ITEM_CALCBORDERO")).toInt(), 6 * kPorEstacao);

    // The export on the server.
    d.execute(QStringLiteral("update EMPRESA set CNPJ = '11222333000181'"));
    // The stored calculations have the same client and date but lie in other tables; this bordero,
    // dated inside the month exported below, is what the export has to find.
    d.execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO) values (1, 1, '2023-03-01')"));
    d.execute(QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, DOC_CLIENTE, NUM_DOCUMENTO, VALOR_CHEQUE, "
                             "DATA_VENCIMENTO) values (1, 1, '11144477735', 'X', 7.5, '2023-04-01')"));
    QTemporaryDir pasta;
    OpcoesSerasa o;
    o.Pasta = pasta.path();
    o.Periodicidade = QStringLiteral("M");
    o.Normal = true;
    o.Inicio = QDate(2023, 3, 1);
    o.Fim = QDate(2023, 3, 31);
    o.Hoje = QDate(2023, 6, 1);
    QCOMPARE(GeraArquivosSerasa(d, o), 1);
}

QTEST_GUILESS_MAIN(TestCalculoBorderoServidor)
#include "tst_calculobordero_servidor.moc"

// Workstations storing borderos for the same client at the same moment, through a Firebird
// server on loopback, while others change that client in the register: every bordero lands with
// its own number, the client's credit moves by the sum of all totals, and a store the contention
// refused leaves the bordero as it was, for the user to store again.
#include "kernel/Currency.h"
#include "operations/Bordero.h"
#include "platform/sql/Channel.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Runs real Bordero stores from several threads, each with its own sql::Database, then reads the
// tables back through a fresh connection. The server starts once, and each case works on its own
// copy of the template database with one client in it. borderoDe builds the input, a shared
// counter releases the threads together, and each thread adds the totals its stores return to its
// own slot. After the joins those sums must match the stored borderos and the client's credit. The
// first case accepts no refusal, while the second stores a refused bordero again.
Bordero borderoDe(int estacao, int n)
{
    Bordero b;
    b.Cabecalho.DATA_BORDERO = QDate(2023, 3, 1);
    b.Cabecalho.HORA_BORDERO = QTime(10, 0);
    b.Cabecalho.COD_CLIENTE = 1;
    b.Cabecalho.NomeCliente = QStringLiteral("CLIENTE UM");
    b.Cabecalho.TAXA = 3;
    // Cheques of workstation 1, bordero 1 run from 101.01 to 101.05 and add up to 505.15; its
    // bordero 2 adds up to 510.15. Both cases expect five ITEM_BORDERO rows per bordero, so this
    // count and theirs change together.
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

// The cases share one server and one directory, so their database files need different names:
// QFile::copy does not overwrite an existing file.
class TestBorderoServidor : public QObject {
    Q_OBJECT
    FirebirdServer m_servidor;

private slots:
    void initTestCase();
    void duasEstacoesMesmoCliente();
    void oitoEstacoesEDoisCadastros();
};

void TestBorderoServidor::initTestCase()
{
    // A skip in initTestCase makes Qt Test skip the cases as well, so a machine without a server
    // reports no failures.
    if (!m_servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + m_servidor.error()));
}

void TestBorderoServidor::duasEstacoesMesmoCliente()
{
    const QString caminho = m_servidor.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    // QFile::copy gives the copy the template's permissions, so a read-only template would yield a
    // database that refuses the stores.
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The block ends the set-up connection before the workstations open theirs. Client 1 has
        // to exist by then, since borderoDe puts that code in every header.
        sql::Database d;
        d.open(m_servidor.params(caminho));
        apoio::NovoCliente(d, 1)
            .nome(QStringLiteral("CLIENTE UM"))
            .documento(QStringLiteral("11222333000181"))
            .taxa(QStringLiteral("A"))
            .limite(1000000)
            .grava();
    }

    constexpr int kPorEstacao = 12;
    std::atomic<int> prontas{0};
    // Each thread touches only the element at its own index, so neither array needs a lock; the
    // main thread reads them after the joins.
    QStringList falhas[2];
    double totais[2] = {0, 0};
    auto estacao = [&](int e) {
        sql::Database d;
        try {
            d.open(m_servidor.params(caminho));
        } catch (const sql::Error &err) {
            falhas[e] << err.text();
            // A workstation that could not connect still counts itself as ready, or the other one
            // would wait forever for the count to reach 2.
            ++prontas;
            return;
        }
        ++prontas;
        // Waiting until both have connected makes the stores overlap. Otherwise the first thread
        // could be well through its borderos before the second begins.
        while (prontas.load() < 2)
            std::this_thread::yield();
        for (int n = 1; n <= kPorEstacao; ++n) {
            Bordero b = borderoDe(e + 1, n);
            try {
                totais[e] += GravaBordero(d, b).Totais.TotalReceber;
            } catch (const Falha &f) {
                // There is no retry here, so even one refusal for contention fails the case. The
                // errors are collected because an exception leaving a std::thread's function ends
                // the program.
                falhas[e] << f.mensagem();
            } catch (const sql::Error &err) {
                falhas[e] << err.text();
            }
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    // Both joins come before the first check: a failing QVERIFY2 returns from the function, and
    // destroying a thread that is still joinable ends the program.
    a.join();
    b.join();
    QVERIFY2(falhas[0].isEmpty() && falhas[1].isEmpty(), qPrintable((falhas[0] + falhas[1]).join(u'\n')));

    sql::Database d;
    d.open(m_servidor.params(caminho));
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from BORDERO")).toInt(), 2 * kPorEstacao);
    QCOMPARE(d.scalar(QStringLiteral("select count(distinct NUM_BORDERO) from BORDERO")).toInt(), 2 * kPorEstacao);
    // With the count, the distinct count and the maximum all at 24, numbers given from 1 upwards
    // have no duplicate and no gap. CONTADOR must stand at the last number given.
    QCOMPARE(d.scalar(QStringLiteral("select max(NUM_BORDERO) from BORDERO")).toInt(), 2 * kPorEstacao);
    QCOMPARE(d.scalar(QStringLiteral("select COD_BORDERO from CONTADOR")).toInt(), 2 * kPorEstacao);
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from ITEM_BORDERO")).toInt(), 2 * kPorEstacao * 5);
    // Each bordero leaves two cash book rows, so 24 borderos make 48.
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from CAIXA")).toInt(), 2 * 2 * kPorEstacao);
    const double soma = d.scalar(QStringLiteral("select sum(TOTAL_BORDERO) from BORDERO")).toDouble();
    // Compared as Currency, because doubles added in a different order can differ in their last
    // bits.
    QCOMPARE(ToCurrency(soma), ToCurrency(totais[0] + totais[1]));
    // The query has no where clause and relies on client 1 being the only row. What DISPONIVEL
    // loses from the limit, SALDO_DEVEDOR must gain.
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select DISPONIVEL from CLIENTES")).toDouble()), ToCurrency(1000000 - soma));
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select SALDO_DEVEDOR from CLIENTES")).toDouble()), ToCurrency(soma));
}

// Eight threads store 100 borderos each while two more change client 1's row 100 times each. A
// refusal for contention is an expected outcome here and is answered by storing the same Bordero
// object again.
void TestBorderoServidor::oitoEstacoesEDoisCadastros()
{
    const QString caminho = m_servidor.dir() + QStringLiteral("/Bddados8.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    // This case measures contention, not the disk: without forced writes a commit costs no
    // synchronous page write, and the thousand stores take seconds instead of minutes. Without
    // gfix the case only runs longer.
    QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"),
                                               QStringLiteral("async"), caminho});
    // The highest cheque is 8 * 100 + 100 + 0.05 = 900.05, so the cheques of all 800 borderos stay
    // below 3,700,000, far under this limit.
    constexpr double kLimite = 100000000;
    {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        apoio::NovoCliente(d, 1)
            .nome(QStringLiteral("CLIENTE UM"))
            .documento(QStringLiteral("11222333000181"))
            .taxa(QStringLiteral("A"))
            .limite(kLimite)
            .grava();
    }

    constexpr int kEstacoes = 8, kCadastros = 2, kVezes = 100;
    QElapsedTimer total;
    total.start();
    std::atomic<int> prontas{0};
    // Guards erros, tempos and the counters below; totais needs no lock, as each station adds to
    // its own element. The mutex is not recursive, so erro, which takes it, has to be called while
    // the caller does not hold it.
    std::mutex trava;
    QStringList erros;               // anything but a refusal for contention
    int recusas = 0;                 // stores refused for contention, stored on the next try
    int maisTentativas = 0;          // the most tries one bordero needed
    int alteracoesCadastro = 0, recusasCadastro = 0;
    double totais[kEstacoes] = {};
    QList<qint64> tempos;            // ms per store, refusals included
    auto erro = [&](const QString &t) { std::lock_guard<std::mutex> g(trava); erros << t; };
    auto conecta = [&](sql::Database &d) {
        try {
            d.open(m_servidor.params(caminho));
        } catch (const sql::Error &err) {
            erro(err.text());
        }
        // Counted after a failed open too, since the other nine threads wait for all ten. The
        // return value then tells the caller whether to go on.
        ++prontas;
        while (prontas.load() < kEstacoes + kCadastros)
            std::this_thread::yield();
        return d.isOpen();
    };

    auto estacao = [&](int e) {
        sql::Database d;
        if (!conecta(d))
            return;
        for (int n = 1; n <= kVezes; ++n) {
            Bordero b = borderoDe(e + 1, n);
            const Bordero digitado = b;
            // The loop has no upper bound: it ends with a successful store or an unexpected error.
            // A refused bordero is tried again at once, without a pause.
            for (int tentativa = 1;; ++tentativa) {
                QElapsedTimer t;
                t.start();
                try {
                    totais[e] += GravaBordero(d, b).Totais.TotalReceber;
                    // Taken only after the store has returned. Held during the store, it would let
                    // one station in at a time and remove the contention between them.
                    std::lock_guard<std::mutex> g(trava);
                    tempos << t.elapsed();
                    maisTentativas = std::max(maisTentativas, tentativa);
                    break;
                } catch (const Falha &f) {
                    {
                        // The inner block releases trava before the calls to erro below, which
                        // would otherwise deadlock.
                        std::lock_guard<std::mutex> g(trava);
                        tempos << t.elapsed();
                    }
                    // Only this message, and only when not marked grave, counts as contention; any
                    // other Falha fails the case.
                    if (f.mensagem() != MsgBordero::NovoNaoGravadoConcorrencia || f.erroGrave()) {
                        erro(f.mensagem());
                        break;
                    }
                    // What the screen holds is untouched: the same items, still a new bordero.
                    bool intacto = b.Novo() && b.Itens.size() == digitado.Itens.size();
                    // The sizes were compared first, so digitado is not indexed past its end, and
                    // the loop stops at the first difference.
                    for (int i = 0; intacto && i < b.Itens.size(); ++i)
                        intacto = !b.Itens[i].CONTROLE && b.Itens[i].VALOR_CHEQUE == digitado.Itens[i].VALOR_CHEQUE
                                  && b.Itens[i].NOM_CLIENTE == digitado.Itens[i].NOM_CLIENTE;
                    if (!intacto) {
                        erro(QStringLiteral("a refused store changed the bordero"));
                        break;
                    }
                    std::lock_guard<std::mutex> g(trava);
                    ++recusas;
                } catch (const sql::Error &err) {
                    erro(err.text());
                    break;
                }
            }
        }
    };

    // The register: the client's row read, one column changed and applied, the row held a moment
    // before the commit as a register's store does.
    auto cadastro = [&](int c) {
        sql::Database d;
        if (!conecta(d))
            return;
        sql::Channel ch(d, QStringLiteral("Clientes"));
        ch.setCommandText(QStringLiteral("Select * from CLIENTES where CODIGO = 1"));
        // n advances only after a commit, so a refused change is tried again under the same number
        // until 100 have gone through.
        for (int n = 1; n <= kVezes;) {
            try {
                ch.open();
                ch.edit();
                // Register 0 writes 11000000001 for n = 1 and register 1 writes 11100000001, so
                // every round has a real change to apply.
                ch.field(QStringLiteral("TELEFONE1")).setValue(QStringLiteral("11%1%2").arg(c).arg(n, 8, 10, QLatin1Char('0')));
                ch.post();
                sql::Transaction tr(d);
                ch.setTransaction(&tr);
                const int refused = ch.applyUpdates(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                if (refused == 0)
                    tr.commit();
                // The channel outlives tr, so it must let go of the pointer before tr goes out of
                // scope.
                ch.setTransaction(nullptr);
                std::lock_guard<std::mutex> g(trava);
                if (refused == 0) {
                    ++alteracoesCadastro;
                    ++n;
                } else {
                    ++recusasCadastro;
                }
            } catch (const sql::Error &) {
                // Unwinding has already destroyed tr here, while the channel may still point to
                // it.
                ch.setTransaction(nullptr);
                std::lock_guard<std::mutex> g(trava);
                ++recusasCadastro;
            }
            // Closing makes the next round read the row again instead of editing the values
            // fetched in this one.
            ch.close();
            // A user reads the message and stores again a moment later.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };

    std::vector<std::thread> threads;
    for (int e = 0; e < kEstacoes; ++e)
        threads.emplace_back(estacao, e);
    for (int c = 0; c < kCadastros; ++c)
        threads.emplace_back(cadastro, c);
    for (std::thread &t : threads)
        t.join();
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));

    // The percentiles below index into sorted times. With no refusals there are 800 entries, so
    // the median is entry 400 and the 99th percentile entry 792. The check on erros above ensures
    // that the list is not empty.
    std::sort(tempos.begin(), tempos.end());
    qInfo("%d stores by %d stations beside %d register changes (%d register refusals) in %lld ms; "
          "%d stores refused for contention and stored on the next try (at most %d tries); "
          "per store: median %lld ms, 99th percentile %lld ms, max %lld ms",
          kEstacoes * kVezes, kEstacoes, alteracoesCadastro, recusasCadastro, total.elapsed(), recusas, maisTentativas,
          tempos.at(tempos.size() / 2), tempos.at(tempos.size() * 99 / 100), tempos.last());

    sql::Database d;
    d.open(m_servidor.params(caminho));
    const int n = kEstacoes * kVezes;
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from BORDERO")).toInt(), n);
    // Duplicates fail here, but the highest number is not compared, so this case would accept gaps
    // in the numbering.
    QCOMPARE(d.scalar(QStringLiteral("select count(distinct NUM_BORDERO) from BORDERO")).toInt(), n);
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from ITEM_BORDERO")).toInt(), n * 5);
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from CAIXA")).toInt(), 2 * n);
    QCOMPARE(alteracoesCadastro, kCadastros * kVezes);
    double soma = 0;
    for (double t : totais)
        soma += t;
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select sum(TOTAL_BORDERO) from BORDERO")).toDouble()), ToCurrency(soma));
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select DISPONIVEL from CLIENTES")).toDouble()), ToCurrency(kLimite - soma));
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select SALDO_DEVEDOR from CLIENTES")).toDouble()), ToCurrency(soma));
}

QTEST_GUILESS_MAIN(TestBorderoServidor)
#include "tst_bordero_servidor.moc"

// Two workstations settling the same titles at the same moment through a Firebird server on
// loopback: each title is settled once, by one of them; the other is told; the client's credit,
// the movements and the cash rows count every title once.
#include "kernel/Clock.h"
#include "operations/Titulos.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TitulosFixture.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <thread>

// Starts a Firebird server once, copies the template database into its folder, fills it with open
// titles and lets two threads, each with its own connection, settle the same list. An atomic
// counter holds both threads until both have read their lists, so they start from the same view of
// the titles. The threads leave their outcomes in per-station slots; the main thread reads these
// after joining and then opens a fresh connection to count what was stored.
class TestTitulosServidor : public QObject {
    Q_OBJECT
    FirebirdServer m_servidor;

private slots:
    void initTestCase();
    void duasEstacoesMesmosTitulos();
};

void TestTitulosServidor::initTestCase()
{
    // QSKIP in initTestCase skips the whole class, so a machine without the server reports a skip
    // and not a failure.
    if (!m_servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + m_servidor.error()));
}

void TestTitulosServidor::duasEstacoesMesmosTitulos()
{
    Clock::set(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
    const QString caminho = m_servidor.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    // QFile::copy carries over the template's permissions, so owner write access is set here in
    // case the template is read-only.
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    constexpr int kTitulos = 25;
    double total = 0;
    {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        titulos::Fixture f(d);
        f.vendedor(7, QStringLiteral("VENDEDOR"));
        f.cliente(1, QStringLiteral("CLIENTE UM"), 7);
        f.conta(QStringLiteral("100"), 1, QStringLiteral("BANCO"));
        const int b = f.bordero(1, QDate(2024, 4, 1));
        for (int i = 1; i <= kTitulos; ++i) {
            // Title i is worth 100 + i, so the values run from 101 to 125 and the total is 2825.
            f.titulo(b, i, QStringLiteral("77"), 100 + i, QDate(2024, 5, 5), QStringLiteral("N"),
                     QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')));
            total += 100 + i;
        }
    }

    // Both list the same open titles (in the same order), then settle them at once: one title alone, then the batch.
    std::atomic<int> prontas{0};
    // Station e writes element e of these arrays and no other, so the threads need no lock; the
    // main thread reads them after both joins.
    bool sozinho[2] = {false, false};
    ResultadoLote lotes[2];
    QStringList erros[2];
    auto estacao = [&](int e) {
        sql::Database d;
        try {
            d.open(m_servidor.params(caminho));
            FiltroTitulos filtro;
            filtro.Inicio = QDate(2024, 5, 1);
            filtro.Fim = QDate(2024, 5, 31);
            QList<Titulo> ts = ListaTitulosAbertos(d, filtro);
            ++prontas;
            while (prontas.load() < 2)
                std::this_thread::yield();
            sozinho[e] = BaixaTitulo(d, ts.takeFirst(), QStringLiteral("100"));
            lotes[e] = BaixaLote(d, ts, QStringLiteral("100"), QDate(2024, 5, 31));
        } catch (const Falha &f) {
            erros[e] << f.mensagem();
        } catch (const sql::Error &err) {
            erros[e] << err.text();
        }
        // A station that threw before reaching its own increment counts itself here, or the other
        // would spin in the wait loop for good. Past that loop the counter is already 2 and
        // nothing is added.
        if (prontas.load() < 2)
            ++prontas;
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    QVERIFY2(erros[0].isEmpty() && erros[1].isEmpty(), qPrintable((erros[0] + erros[1]).join(u'\n')));

    // one settled the single title, the other was told it had changed
    QVERIFY(sozinho[0] != sozinho[1]);
    QSet<int> baixados;
    int falhas = 0;
    double caixa = 0;
    for (const ResultadoLote &r : lotes) {
        // Checked before the union below, because a set would silently absorb a title that both
        // batches claim.
        for (int c : r.Baixados)
            QVERIFY2(!baixados.contains(c), "a title settled twice");
        baixados.unite(QSet<int>(r.Baixados.begin(), r.Baixados.end()));
        for (const FalhaNoLote &f : r.Falhas)
            QCOMPARE(f.Mensagem, QStringLiteral("Este registro foi alterado ou excluído por outro usuário"));
        falhas += int(r.Falhas.size());
        caixa += r.Total.toDouble();
    }
    QCOMPARE(int(baixados.size()), kTitulos - 1);
    // Both stations took the first title off their lists, so each batch tries the same 24. Of
    // these 48 attempts 24 settle a title and 24 must be refused.
    QCOMPARE(falhas, kTitulos - 1);

    sql::Database d;
    d.open(m_servidor.params(caminho));
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from ITEM_BORDERO where BAIXADO = 'S'")).toInt(), kTitulos);
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), kTitulos);
    QCOMPARE(d.scalar(QStringLiteral("select count(distinct CONTROLE) from MOVIMENTO")).toInt(), kTitulos);
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from COM_VENDEDORES")).toInt(), kTitulos);
    QCOMPARE(d.scalar(QStringLiteral("select DISPONIVEL from CLIENTES")).toDouble(), 10000 + total);
    const double primeiro = 101;
    // The first title, worth 101, was settled outside the batches, so the batch totals and the
    // ENTRADA rows must both come to 2825 - 101 = 2724.
    QCOMPARE(ToCurrency(caixa), ToCurrency(total - primeiro));
    QCOMPARE(ToCurrency(d.scalar(QStringLiteral("select sum(VALOR) from CAIXA where ENT_SAI = 'ENTRADA'")).toDouble()),
             ToCurrency(total - primeiro));
    Clock::reset();
}

QTEST_GUILESS_MAIN(TestTitulosServidor)
#include "tst_titulos_servidor.moc"

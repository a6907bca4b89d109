// Work run again under a retry policy: which refusals are tried again and how often, the pauses
// between attempts, each attempt's transaction rolled back before the next, and a counter taken
// while another attachment holds its row.
#include "platform/sql/EmTransacao.h"
#include "tests/platform/sql/SqlTestUtil.h"

#include <QElapsedTimer>
#include <QtTest>

#include <ibase.h>

#include <stdexcept>

using namespace sql;

Q_DECLARE_METATYPE(QList<long>)

class TstEmTransacao : public QObject {
    Q_OBJECT
private slots:
    void tentativas_data();
    void tentativas();
    void pausaEntreTentativas();
    void tentativaDesfeitaAntesDaSeguinte();
    void contadorPresoPorOutraEstacao();
};

namespace {
Error erro(const QList<long> &codigos)
{
    return Error(QStringLiteral("recusado"), -913, codigos.value(0), codigos);
}
const QList<long> kConflito{isc_update_conflict, isc_concurrent_transaction};
const QList<long> kEsperaEsgotada{isc_lock_conflict, isc_lock_timeout, isc_concurrent_transaction};
} // namespace

void TstEmTransacao::tentativas_data()
{
    QTest::addColumn<QList<long>>("codigos");
    QTest::addColumn<int>("recusas");      // refusals before the work goes through
    QTest::addColumn<int>("tentativas");   // attempts the work expects to see
    QTest::addColumn<bool>("falha");       // the last refusal reaches the caller

    QTest::newRow("conflito, depois grava") << kConflito << 3 << 4 << false;
    QTest::newRow("conflito em todas") << kConflito << 100 << 6 << true;
    QTest::newRow("espera esgotada: desiste logo") << kEsperaEsgotada << 100 << 1 << true;
    QTest::newRow("chave duplicada: desiste logo") << QList<long>{isc_unique_key_violation} << 100 << 1 << true;
}

void TstEmTransacao::tentativas()
{
    QFETCH(QList<long>, codigos);
    QFETCH(int, recusas);
    QFETCH(int, tentativas);
    QFETCH(bool, falha);

    PoliticaRetentativa p;
    p.Tentativas = 6;
    p.PausaInicial = std::chrono::milliseconds(1);
    p.PausaMaxima = std::chrono::milliseconds(2);
    int vistas = 0;
    try {
        const int r = ComRetentativa(p, std::chrono::milliseconds(0), [&] {
            if (++vistas <= recusas)
                throw erro(codigos);
            return 42;
        });
        QVERIFY(!falha);
        QCOMPARE(r, 42);
    } catch (const Error &e) {
        QVERIFY(falha);
        QCOMPARE(e.gdsCodes(), codigos);
    }
    QCOMPARE(vistas, tentativas);
}

void TstEmTransacao::pausaEntreTentativas()
{
    // Every policy pauses between attempts, and a run that spends them all waits at least half
    // of the longest it may: the default one never keeps a user waiting many seconds.
    const PoliticaRetentativa &p = kPoliticaPadrao;
    QVERIFY(p.PausasNoMaximo() > std::chrono::milliseconds(1000));
    QVERIFY(p.PausasNoMaximo() < std::chrono::milliseconds(5000));

    PoliticaRetentativa curta;
    curta.Tentativas = 5;
    curta.PausaInicial = std::chrono::milliseconds(40);
    curta.PausaMaxima = std::chrono::milliseconds(80);
    QCOMPARE(curta.PausasNoMaximo(), std::chrono::milliseconds(40 + 80 + 80 + 80));
    QElapsedTimer t;
    t.start();
    QVERIFY_THROWS_EXCEPTION(Error, ComRetentativa(curta, std::chrono::milliseconds(0), [] { throw erro(kConflito); }));
    QVERIFY2(t.elapsed() >= (40 + 80 + 80 + 80) / 2, qPrintable(QString::number(t.elapsed())));
}

void TstEmTransacao::tentativaDesfeitaAntesDaSeguinte()
{
    ScratchDatabase s;
    s.db.execute(QStringLiteral("create table T (ID integer not null primary key)"));

    // The first attempt writes, then is refused: its row must not be there for the second.
    int vistas = 0;
    const int total = EmTransacao(s.db, kPoliticaPadrao, [&](Transaction &tr) {
        Statement(s.db, QStringLiteral("insert into T (ID) values (1)"), &tr).execute();
        if (++vistas == 1)
            throw erro(kConflito);
        Statement conta(s.db, QStringLiteral("select count(*) from T"), &tr);
        conta.execute();
        conta.fetch();
        return conta.value(0).toInt();
    });
    QCOMPARE(vistas, 2);
    QCOMPARE(total, 1);
    QCOMPARE(s.db.scalar(QStringLiteral("select count(*) from T")).toInt(), 1);

    // Work that finds nothing to do rolls back itself; another failure ends at once, undone.
    EmTransacao(s.db, kPoliticaPadrao, [&](Transaction &tr) {
        Statement(s.db, QStringLiteral("insert into T (ID) values (2)"), &tr).execute();
        tr.rollback();
    });
    vistas = 0;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, EmTransacao(s.db, kPoliticaPadrao, [&](Transaction &tr) {
                                 ++vistas;
                                 Statement(s.db, QStringLiteral("insert into T (ID) values (3)"), &tr).execute();
                                 throw std::runtime_error("outra falha");
                             }));
    QCOMPARE(vistas, 1);
    QCOMPARE(s.db.scalar(QStringLiteral("select count(*) from T")).toInt(), 1);
}

void TstEmTransacao::contadorPresoPorOutraEstacao()
{
    ScratchDatabase s;
    s.db.execute(QStringLiteral("create table CONTADOR (COD_A integer, COD_B integer)"));
    s.db.execute(QStringLiteral("insert into CONTADOR (COD_A, COD_B) values (7, null)"));
    QCOMPARE(TomaContador(s.db, QStringLiteral("COD_A")), 8);
    QCOMPARE(TomaContador(s.db, QStringLiteral("COD_B")), 1);

    // Another workstation holds the row: the wait runs out once (one lock timeout, here a second)
    // and the user hears of it then, not after every attempt has waited as long.
    auto outra = s.attachAgain();
    Transaction trava(*outra);
    Statement(*outra, QStringLiteral("update CONTADOR set COD_A = COD_A"), &trava).execute();
    ConnectParams p = s.params;
    p.lockTimeout = 1;
    Database estacao;
    estacao.open(p);
    QElapsedTimer t;
    t.start();
    const Error e = expectError([&] { TomaContador(estacao, QStringLiteral("COD_A")); });
    QVERIFY2(e.isUpdateConflict(), qPrintable(e.text()));
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    trava.commit();
    QCOMPARE(TomaContador(estacao, QStringLiteral("COD_A")), 9);
}

QTEST_GUILESS_MAIN(TstEmTransacao)
#include "tst_emtransacao.moc"

// The cash book on the Firebird server with several workstations at once: returned cheques
// received concurrently each keep the key of their own cash row, and one cheque received at the
// same time on two workstations is received once, with one cash row.
#include "operations/Caixa.h"
#include "operations/ChequesDevolvidos.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <thread>

// Each test copies the template into a new database on one shared server and fills it over one
// connection. Threads then stand in for workstations, each with its own connection, and once they
// are joined a fresh connection checks the rows they left.
class TestCaixaServidor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recebimentosSimultaneos();
    void mesmoChequeEmDuasEstacoes();

private:
    QString banco(const QString &nome);
    FirebirdServer m_servidor;
};

// A skip raised here skips the other tests too, so a machine without the server reports no
// failure.
void TestCaixaServidor::initTestCase()
{
    if (!m_servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + m_servidor.error()));
}

// Returns an empty string when the copy fails, which callers must check. QFile::copy does not
// overwrite, so each test needs its own file name.
QString TestCaixaServidor::banco(const QString &nome)
{
    const QString caminho = m_servidor.dir() + QLatin1Char('/') + nome;
    if (!QFile::copy(TestDatabase::templatePath(), caminho))
        return {};
    // The copy takes over the template's permissions, so a read-only template would give a
    // database that cannot be written.
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    return caminho;
}

void TestCaixaServidor::recebimentosSimultaneos()
{
    const QString caminho = banco(QStringLiteral("Simultaneos.gdb"));
    QVERIFY(!caminho.isEmpty());
    constexpr int kEstacoes = 4, kCheques = 10;
    {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        for (int e = 0; e < kEstacoes; ++e)
            for (int c = 0; c < kCheques; ++c) {
                ChequeDevolvido ch;
                ch.NOME = QStringLiteral("E%1 C%2").arg(e).arg(c);
                ch.VALOR = Currency::fromDouble(100);
                ch.DATA_VENCIMENTO = QDate(2024, 3, 1);
                QVERIFY(GravaDevolvido(d, ch));
            }
    }
    // Start barrier: each station counts itself in and spins until all four have, so connecting
    // and listing are done before the first receipt.
    std::atomic<int> prontas{0};
    // One list per station, so the threads record failures without a lock.
    QStringList falhas[kEstacoes];
    auto estacao = [&](int e) {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        QList<int> meus;
        // The name prefix gives each station its own ten cheques, so no receipt here competes for
        // the same cheque.
        for (const ChequeDevolvido &c : ListaDevolvidos(d, VisaoDevolvidos::Aberto))
            if (c.NOME.startsWith(QStringLiteral("E%1 ").arg(e)))
                meus << c.ID;
        ++prontas;
        while (prontas.load() < kEstacoes)
            std::this_thread::yield();
        for (int id : meus) {
            try {
                // Station 0 receives 101 for a cheque of 100 and station 3 receives 104, so the
                // cash rows are worth 1 to 4.
                RecebeDevolvido(d, id, QDate(2024, 3, 31), 100 + e + 1, 3);
                // A manual entry of the same workstation between receipts.
                IncluiLancamento(d, {QStringLiteral("SAIDA"), QStringLiteral("DESPESA"), QDate(2024, 3, 31), 1, QStringLiteral("X")});
            } catch (const Falha &f) {
                falhas[e] << f.mensagem();
            } catch (const std::exception &x) {
                falhas[e] << QString::fromUtf8(x.what());
            }
        }
    };
    std::vector<std::thread> t;
    for (int e = 0; e < kEstacoes; ++e)
        t.emplace_back(estacao, e);
    // Joined before any check, because a failing QVERIFY returns and destroying a joinable thread
    // ends the program.
    for (auto &x : t)
        x.join();
    for (const QStringList &f : falhas)
        QVERIFY2(f.isEmpty(), qPrintable(f.join(u'\n')));

    sql::Database d;
    d.open(m_servidor.params(caminho));
    // Every cheque points at the cash row written for its own name.
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from CH_DEVOLVIDO C join CAIXA X on X.ID = C.ID_CAIXA "
                                     "where X.JUSTIFICATIVA = 'CH DEVOLV. - ' || C.NOME and X.VALOR = C.VALOR_RECEBIDO - C.VALOR"))
                 .toInt(),
             kEstacoes * kCheques);
    // Also catches cash rows that no cheque points at, which the join cannot see. The 40 manual
    // entries are DESPESA and stay out of the count.
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from CAIXA where TIPO = 'DINHEIRO'")).toInt(), kEstacoes * kCheques);
}

void TestCaixaServidor::mesmoChequeEmDuasEstacoes()
{
    const QString caminho = banco(QStringLiteral("Mesmo.gdb"));
    QVERIFY(!caminho.isEmpty());
    constexpr int kRodadas = 8;
    QList<int> ids;
    {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        for (int r = 0; r < kRodadas; ++r) {
            ChequeDevolvido ch;
            ch.NOME = QStringLiteral("CHEQUE %1").arg(r);
            ch.VALOR = Currency::fromDouble(500);
            ch.DATA_VENCIMENTO = QDate(2024, 3, 1);
            QVERIFY(GravaDevolvido(d, ch));
            ids << ch.ID;
        }
    }
    std::atomic<int> ok{0}, recusados{0};
    QStringList outros;
    // Both stations walk the same ids in the same order, so they keep meeting on the same cheque.
    auto estacao = [&](int e) {
        sql::Database d;
        d.open(m_servidor.params(caminho));
        for (int id : ids) {
            try {
                // The amounts differ, 515 and 516, so the cash row is worth 15 or 16 depending on
                // which station gets the cheque.
                RecebeDevolvido(d, id, QDate(2024, 3, 16), 515 + e, 6);
                ++ok;
            } catch (const Falha &f) {
                // A Falha counts as the expected refusal of the second receipt; other exceptions
                // fail the test.
                ++recusados;
            } catch (const std::exception &x) {
                outros << QString::fromUtf8(x.what());
            }
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    QVERIFY2(outros.isEmpty(), qPrintable(outros.join(u'\n')));
    // Sixteen attempts on eight cheques must split into eight receipts and eight refusals.
    QCOMPARE(ok.load(), kRodadas);
    QCOMPARE(recusados.load(), kRodadas);
    sql::Database d;
    d.open(m_servidor.params(caminho));
    // Relies on the template having no cash rows of its own.
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from CAIXA")).toInt(), kRodadas);
    // Whichever station won, the amount stored on the cheque and its cash row must come from the
    // same receipt.
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from CH_DEVOLVIDO C join CAIXA X on X.ID = C.ID_CAIXA "
                                     "where X.VALOR = C.VALOR_RECEBIDO - C.VALOR")).toInt(),
             kRodadas);
}

QTEST_MAIN(TestCaixaServidor)
#include "tst_caixa_servidor.moc"

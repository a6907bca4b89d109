// Batches of titles killed half-way: a child process settles (then reopens) batches of titles
// and is killed with SIGKILL at random moments, on the embedded engine and on a Firebird server.
// After every kill each batch is whole or absent: its titles all settled or all open, one
// movement and one commission row per settled title, the client's credit moved by exactly the
// settled titles, and two cash rows of the batch's total for each batch settled.
//
// MERIVANE_MATAR_VEZES sets how many kills each case makes (a handful by default).
#include "kernel/Clock.h"
#include "core/untDados.h"
#include "operations/Titulos.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TitulosFixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

constexpr int kLotes = 8;
constexpr int kPorLote = 150;
const QDate kPrimeiroVencimento(2024, 6, 1);
const QString kConta = QStringLiteral("100");

QDate vencimentoDoLote(int k) { return kPrimeiroVencimento.addDays(k); }

int vezes()
{
    const int n = qEnvironmentVariableIntValue("MERIVANE_MATAR_VEZES");
    return n > 0 ? n : 6;
}

sql::ConnectParams parametrosDoFilho()
{
    sql::ConnectParams p;
    p.database = qEnvironmentVariable("MERIVANE_LOTE_BANCO");
    p.user = qEnvironmentVariable("MERIVANE_LOTE_USUARIO");
    p.password = qEnvironmentVariable("MERIVANE_LOTE_SENHA");
    return p;
}

// The child: settles (or reopens) every batch still to do, one batch per due date.
int filho()
{
    sql::Database db;
    db.open(parametrosDoFilho());
    const bool reabre = qEnvironmentVariable("MERIVANE_LOTE_MODO") == QLatin1String("reabre");
    for (int k = 0; k < kLotes; ++k) {
        const QDate d = vencimentoDoLote(k);
        const QList<Titulo> ts = reabre ? ListaBaixados(db, d, d, false) : ListaTitulosAbertos(db, [&] {
            FiltroTitulos f;
            f.Inicio = f.Fim = d;
            return f;
        }());
        if (ts.isEmpty())
            continue;
        const ResultadoLote r = reabre ? ReabreLote(db, ts) : BaixaLote(db, ts, kConta, d);
        // on a server, the commit of a child killed just after sending it may land after this
        // one listed the batch: its titles are then reported as changed elsewhere
        for (const FalhaNoLote &f : r.Falhas)
            if (f.Mensagem != MsgDados::AlteradoOutroUsuario)
                return 2;
    }
    return 0;
}

} // namespace

class TestTitulosLote : public QObject {
    Q_OBJECT
    double m_valores[kLotes] = {};

    void prepara(sql::Database &db);
    void confere(sql::Database &db, bool reabrindo, int *lotesBaixados);
    void mataEConfere(const sql::ConnectParams &p, const std::function<void(bool)> &confereTudo);

private slots:
    void loteMortoNoEmbutido();
    void loteMortoNoServidor();
};

void TestTitulosLote::prepara(sql::Database &db)
{
    titulos::Fixture f(db);
    f.vendedor(7, QStringLiteral("VENDEDOR"));
    f.cliente(1, QStringLiteral("CLIENTE UM"), 7);
    f.conta(kConta, 1, QStringLiteral("BANCO"));
    const int b = f.bordero(1, QDate(2024, 4, 1));
    sql::Transaction tr(db);
    sql::Statement s(db,
                     QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NUM_BANCO, NUM_AGENCIA, NUM_CONTA, "
                                    "NUM_DOCUMENTO, DOC_CLIENTE, NOM_CLIENTE, CHEQUE_FORA, DATA_VENCIMENTO, DATA_COMPENSA, "
                                    "VALOR_CHEQUE, VALOR_LIQUIDO, BAIXADO, BAIXAR) values (:B, :I, 1, '0001', '55', :CH, "
                                    "'11144477735', 'EMITENTE', 'N', :V, :V, :VAL, :VAL, 'N', '0')"),
                     &tr);
    for (int k = 0; k < kLotes; ++k) {
        m_valores[k] = 0;
        for (int i = 0; i < kPorLote; ++i) {
            const double v = 100 + (k * kPorLote + i) % 977 + (i % 100) / 100.0;
            s.bind(QStringLiteral("B"), b);
            s.bind(QStringLiteral("I"), k * kPorLote + i + 1);
            s.bind(QStringLiteral("CH"), QString::number(k * kPorLote + i));
            s.bind(QStringLiteral("V"), vencimentoDoLote(k));
            s.bind(QStringLiteral("VAL"), v);
            s.execute();
            m_valores[k] += v;
        }
    }
    tr.commit();
}

// Every batch whole or absent; `lotesBaixados` gets how many are settled.
void TestTitulosLote::confere(sql::Database &db, bool reabrindo, int *lotesBaixados)
{
    // one snapshot for every count: a commit the server finishes after its client was killed
    // lands wholly before or after it
    sql::Transaction tr(db, sql::Isolation::Snapshot, true, true);
    auto valor = [&](const QString &sqlText, const QVariantMap &p = {}) {
        sql::Statement s(db, sqlText, &tr);
        for (auto it = p.begin(); it != p.end(); ++it)
            s.bind(it.key(), it.value());
        s.execute();
        const QVariant v = s.fetch() ? s.value(0) : QVariant();
        s.close();
        return v;
    };
    int baixados = 0;
    double credito = 0;
    for (int k = 0; k < kLotes; ++k) {
        const QVariantMap p{{QStringLiteral("D"), vencimentoDoLote(k)}};
        const int s = valor(QStringLiteral("select count(*) from ITEM_BORDERO where DATA_VENCIMENTO = :D and BAIXADO = 'S'"), p)
                          .toInt();
        QVERIFY2(s == 0 || s == kPorLote, qPrintable(QStringLiteral("batch %1 has %2 of %3 titles settled").arg(k).arg(s).arg(kPorLote)));
        const int caixa = valor(QStringLiteral("select count(*) from CAIXA where DATA = :D"), p).toInt();
        const double soma = valor(QStringLiteral("select coalesce(sum(VALOR), 0) from CAIXA where DATA = :D"), p).toDouble();
        // reopening leaves the cash rows of the settlement as they were
        if (s == kPorLote || reabrindo) {
            QCOMPARE(caixa, 2);
            QCOMPARE(ToCurrency(soma), ToCurrency(2 * m_valores[k]));
        } else {
            QCOMPARE(caixa, 0);
        }
        if (s == kPorLote) {
            ++baixados;
            credito += m_valores[k];
        }
    }
    QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), baixados * kPorLote);
    QCOMPARE(valor(QStringLiteral("select count(*) from COM_VENDEDORES")).toInt(), baixados * kPorLote);
    QCOMPARE(valor(QStringLiteral("select count(*) from ITEM_BORDERO where BAIXADO = 'N' and DATA_BAIXA is not null")).toInt(), 0);
    QCOMPARE(ToCurrency(valor(QStringLiteral("select DISPONIVEL from CLIENTES where CODIGO = 1")).toDouble()),
             ToCurrency(10000 + credito));
    tr.commit();
    *lotesBaixados = baixados;
}

void TestTitulosLote::mataEConfere(const sql::ConnectParams &p, const std::function<void(bool)> &confereTudo)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MERIVANE_LOTE_FILHO"), QStringLiteral("1"));
    env.insert(QStringLiteral("MERIVANE_LOTE_BANCO"), p.database);
    env.insert(QStringLiteral("MERIVANE_LOTE_USUARIO"), p.user);
    env.insert(QStringLiteral("MERIVANE_LOTE_SENHA"), p.password);
    for (const char *modo : {"baixa", "reabre"}) {
        env.insert(QStringLiteral("MERIVANE_LOTE_MODO"), QLatin1String(modo));
        for (int vez = 0;; ++vez) {
            QProcess filho;
            filho.setProcessEnvironment(env);
            filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            filho.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(filho.waitForStarted());
            if (vez < vezes()) {
                // a moment somewhere in the child's walk: the attachment, a batch, a commit
                QThread::msleep(QRandomGenerator::global()->bounded(20, 700));
                ::kill(pid_t(filho.processId()), SIGKILL);
            }
            QVERIFY(filho.waitForFinished(120000));
            const bool terminou = filho.exitStatus() == QProcess::NormalExit;
            if (terminou)
                QCOMPARE(filho.exitCode(), 0);
            confereTudo(qstrcmp(modo, "reabre") == 0);
            if (QTest::currentTestFailed())
                return;
            if (terminou && vez >= vezes())
                break;
        }
    }
}

void TestTitulosLote::loteMortoNoEmbutido()
{
    TestDatabase tdb(TestDatabase::Options{false, true});
    REQUIRE_TEST_DATABASE(tdb);
    const sql::ConnectParams p = sql::ConnectParams::fromFile(tdb.dataIni());
    {
        sql::Database db;
        db.open(p);
        prepara(db);
    }
    int baixados = 0;
    mataEConfere(p, [&](bool reabrindo) {
        sql::Database db;
        db.open(p);
        confere(db, reabrindo, &baixados);
    });
    QCOMPARE(baixados, 0);   // every batch settled, then every batch reopened
}

void TestTitulosLote::loteMortoNoServidor()
{
    FirebirdServer servidor;
    if (!servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + servidor.error()));
    const QString caminho = servidor.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    const sql::ConnectParams p = servidor.params(caminho);
    {
        sql::Database db;
        db.open(p);
        prepara(db);
    }
    // one attachment stays open all along, as another workstation's would
    sql::Database outra;
    outra.open(p);
    int baixados = 0;
    mataEConfere(p, [&](bool reabrindo) { confere(outra, reabrindo, &baixados); });
    QCOMPARE(baixados, 0);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("MERIVANE_LOTE_FILHO")) {
        QCoreApplication app(argc, argv);
        try {
            return filho();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 3;
        }
    }
    QCoreApplication app(argc, argv);
    TestTitulosLote t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_titulos_lote.moc"

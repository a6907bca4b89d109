// A workstation working through a server account other than SYSDBA, as an office's IT person
// sets it up: the creation tool makes the database on the server and grants the account the
// program's role, writes the workstation's DATA.INI naming the account, and the program's own
// connection then stores a bordero, settles one of its titles and reads the cash report.
#include "core/untDados.h"
#include "kernel/Clock.h"
#include "kernel/Sessao.h"
#include "operations/Bordero.h"
#include "operations/Titulos.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "reports/RelatorioCaixa.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TitulosFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString ferramenta()
{
    // Resolved from the folder of the test binary, not from the working directory, so it relies on
    // the layout of the build tree.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../core/schema/merivane-createdb"));
}

void gravaConf(const QString &pasta, const QByteArray &texto)
{
    // Replaces any earlier content. The file is closed when `f` goes out of scope, so the tool
    // started afterwards reads the complete text.
    QFile f(pasta + QStringLiteral("/merivane.conf"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

// Runs the creation tool with `home` as MERIVANE_HOME; its exit code, its messages in `saida`.
int executa(const QString &home, const QStringList &args, QByteArray *saida = nullptr)
{
    // Starts from the inherited environment, so the tool keeps its paths and libraries, and
    // changes only this child process, not the test itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MERIVANE_HOME"), home);
    env.insert(QStringLiteral("MERIVANE_ADMIN_USER"), QStringLiteral("ADMIN"));
    env.insert(QStringLiteral("MERIVANE_ADMIN_PASSWORD"), QStringLiteral("ADMIN"));
    env.insert(QStringLiteral("MERIVANE_PWHASH_LIMITS"), QStringLiteral("min"));
    QProcess p;
    p.setProcessEnvironment(env);
    // With nothing to read on its input, the tool gets end of file if it asks for something,
    // instead of waiting for a person.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(ferramenta(), args);
    // False both when the tool cannot start and when it runs past two minutes. The result is then
    // -1 and `saida` is left untouched.
    if (!p.waitForFinished(120000))
        return -1;
    if (saida)
        *saida = p.readAllStandardOutput() + p.readAllStandardError();
    // A crash also gives -1, so it cannot be mistaken for the exit codes 0 and 1 that the tests
    // expect.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// One server is shared by the tests, and each uses a database file of its own, so neither depends
// on what the other leaves.
class TestContasServidor : public QObject {
    Q_OBJECT
    FirebirdServer m_servidor;

private slots:
    void initTestCase();
    void senhaRecusadaPeloServidor();
    void contaComOPapelDoPrograma();
};

void TestContasServidor::initTestCase()
{
    // A missing tool is a failure, but a missing server only skips, and a skip here skips every
    // test of the class.
    QVERIFY2(QFile::exists(ferramenta()), "merivane-createdb is not built");
    if (!m_servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + m_servidor.error()));
}

// A merivane.conf whose password is not the server's: the tool says which setting to fix and
// leaves nothing on the server.
void TestContasServidor::senhaRecusadaPeloServidor()
{
    QTemporaryDir home;
    gravaConf(home.path(), "[Banco]\nSenha=nao-e-a-do-servidor\n");
    const QString caminho = m_servidor.dir() + QStringLiteral("/Recusado.gdb");
    QByteArray saida;
    // Exactly 1 is expected: the tool ran to its end and refused, whereas -1 would mean that it
    // crashed or never finished.
    QCOMPARE(executa(home.path(), {m_servidor.connectionString(caminho)}, &saida), 1);
    // The message must name the setting and also the full path of the file that holds it, since
    // each home folder has its own.
    QVERIFY2(saida.contains("[Banco] Senha") && saida.contains(QFile::encodeName(home.filePath("merivane.conf"))),
             saida.constData());
    QVERIFY(!QFile::exists(caminho));
}

void TestContasServidor::contaComOPapelDoPrograma()
{
    // Two days after the titles fall due on 1 April, and inside the period of the cash report read
    // at the end.
    Clock::set(QDateTime(QDate(2023, 4, 3), QTime(10, 0)));
    m_servidor.createUser(QStringLiteral("CAIXA1"), QStringLiteral("senha-do-caixa"));
    const QString banco = m_servidor.connectionString(m_servidor.dir() + QStringLiteral("/Bddados.gdb"));

    // On the server: the database, its account granted.
    QTemporaryDir servidor;
    // No Usuario here: this file gives only the server's own password, unlike the workstation's
    // file further down.
    gravaConf(servidor.path(), "[Banco]\nSenha=" + m_servidor.password().toUtf8() + "\n");
    QByteArray saida;
    // The account is given in lower case although it was created as CAIXA1; the later connection
    // shows that the grant reached it.
    QVERIFY2(executa(servidor.path(), {QStringLiteral("--grant"), QStringLiteral("caixa1"), banco}, &saida) == 0,
             saida.constData());
    {
        // Adds the seller, the client and the account that the bordero and the settlement refer
        // to. The block closes this connection before the workstation's account comes into play.
        sql::Database d;
        d.open(m_servidor.params(m_servidor.dir() + QStringLiteral("/Bddados.gdb")));
        titulos::Fixture f(d);
        f.vendedor(7, QStringLiteral("VENDEDOR"));
        f.cliente(1, QStringLiteral("CLIENTE UM"), 7);
        f.conta(QStringLiteral("100"), 1, QStringLiteral("BANCO"));
    }

    // On the workstation: DATA.INI for the server's database with the workstation's account.
    QTemporaryDir estacao;
    gravaConf(estacao.path(), "[Banco]\nUsuario=CAIXA1\nSenha=senha-do-caixa\n");
    const QString ini = estacao.filePath(QStringLiteral("DATA.INI"));
    // Runs against the database created above and writes only the workstation's DATA.INI, with the
    // account taken from its merivane.conf.
    QVERIFY2(executa(estacao.path(), {QStringLiteral("--existing"), QStringLiteral("--data-ini"), ini, banco}, &saida) == 0,
             saida.constData());
    const sql::ConnectParams lido = sql::ConnectParams::fromFile(ini);
    QCOMPARE(lido.user, QStringLiteral("CAIXA1"));
    QCOMPARE(lido.database, banco);

    // ConectaBanco() takes no path, so the working directory and MERIVANE_HOME are both pointed at
    // the workstation's folder. The old directory is kept so it can be restored.
    const QString antes = QDir::currentPath();
    QVERIFY(QDir::setCurrent(estacao.path()));
    qputenv("MERIVANE_HOME", QFile::encodeName(estacao.path()));
    {
        // Lives only inside this block, so the program's connection is gone before the directory
        // and the environment are put back.
        TDados dados;
        Dados = &dados;
        Sessao().TentativaConexao = 1;
        ScriptedDialogs dialogs;   // nothing to ask or say
        QVERIFY(ConectaBanco());
        sql::Database &db = Dados->Conexao;
        // Asks the server itself who is connected, which proves that the steps below run with the
        // rights of CAIXA1 and not with those of the account that made the database.
        QCOMPARE(db.scalar(QStringLiteral("select trim(current_user) from RDB$DATABASE")).toString(), QStringLiteral("CAIXA1"));

        Bordero b;
        b.Cabecalho.DATA_BORDERO = QDate(2023, 3, 1);
        b.Cabecalho.HORA_BORDERO = QTime(10, 0);
        b.Cabecalho.COD_CLIENTE = 1;
        b.Cabecalho.NomeCliente = QStringLiteral("CLIENTE UM");
        b.Cabecalho.TAXA = 3;
        // Items count from 1, and the values follow the number: 100 with 95 net, then 200 with 190
        // net.
        for (int i = 1; i <= 2; ++i) {
            ItemBordero it;
            it.ITEM_BORDERO = i;
            it.DOC_CLIENTE = QStringLiteral("11144477735");
            it.NOM_CLIENTE = QStringLiteral("EMITENTE %1").arg(i);
            it.NUM_BANCO = 1;
            it.NUM_AGENCIA = QStringLiteral("1");
            it.NUM_CONTA = QStringLiteral("1");
            it.DATA_VENCIMENTO = QDate(2023, 4, 1);
            it.VALOR_CHEQUE = Currency::fromDouble(100 * i);
            it.VALOR_LIQUIDO = Currency::fromDouble(95 * i);
            b.Itens.append(it);
        }
        // Falha is caught so that its message appears in the test result; a right missing from the
        // role would show up here.
        try {
            // The first bordero of a new database gets number 1.
            QCOMPARE(GravaBordero(db, b).Numero, 1);
        } catch (const Falha &f) {
            QFAIL(qPrintable(f.mensagem()));
        }

        FiltroTitulos filtro;
        // The bordero dates from 1 March and its titles fall due on 1 April, so finding both shows
        // that the period applies to the due date.
        filtro.Inicio = QDate(2023, 4, 1);
        filtro.Fim = QDate(2023, 4, 30);
        const QList<Titulo> abertos = ListaTitulosAbertos(db, filtro);
        QCOMPARE(abertos.size(), 2);
        try {
            // "100" is the account registered through the fixture. One title is settled and the
            // other left open, hence the count of 1 below.
            QVERIFY(BaixaTitulo(db, abertos.first(), QStringLiteral("100")));
        } catch (const Falha &f) {
            QFAIL(qPrintable(f.mensagem()));
        }
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ITEM_BORDERO where BAIXADO = 'S'")).toInt(), 1);

        FiltroRelatorioCaixa periodo;
        // Starts in March so that the period covers the bordero of 1 March as well as the
        // settlement made on 3 April.
        periodo.DataInicial = QDate(2023, 3, 1);
        periodo.DataFinal = QDate(2023, 4, 30);
        const rpt::Report r = RelatorioCaixa::Prepara(db, periodo, false);
        QVERIFY(r.data(RelatorioCaixa::ConjuntoExtrato)->rowCount() >= 2);
        dialogs.verifyDone();
    }
    // Directory, environment variable and clock belong to the whole process. Leaving the temporary
    // folder comes first, as it is deleted when the function returns.
    QDir::setCurrent(antes);
    qunsetenv("MERIVANE_HOME");
    Clock::reset();
}

QTEST_MAIN(TestContasServidor)
#include "tst_contas_servidor.moc"

// The backup program: file names, the clean-up rule, its settings in Config.ini, a backup and a
// restore on the embedded engine and on a Firebird server, and the unattended run.
#include "backup/RotinaBackup.h"
#include "backup/UFrmBackup.h"

#include "core/CopiaBanco.h"
#include "core/untBiblioteca.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "platform/sql/Servicos.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/Interrompe.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QtTest>

#include <sys/stat.h>
#include <utime.h>

namespace {

// Exercises the backup and restore routine in this process, through its form, and in separate
// processes that are killed half-way. The typical path is to make a scratch database, point the
// settings at it and at a safe folder, run a backup, add clients, and tell from the client count
// which state a restore or an interruption left behind. The test binary doubles as a child
// process: the role it receives in filho either holds a database open or runs one restore. Small
// helpers count rows, list files and read permission bits, so the checks rest on what is on disk
// as well as on return values.
void insereClientes(const QString &banco, int de, int ate, const sql::ConnectParams *params = nullptr)
{
    // When params is given, banco is ignored and the connection comes from params alone; the
    // server tests still pass the path, but it plays no part.
    sql::ConnectParams p;
    if (params)
        p = *params;
    else
        p.database = banco;
    // The connection is local to the call. Tests go on to restore the same database, and a restore
    // refuses one that is still open.
    sql::Database d;
    d.open(p);
    // Both ends are included, so 1 to 50 adds 50 clients. The number also makes the document
    // distinct: client 7 gets 10000000007. A caller may use the same range again only after a
    // restore has taken those clients out.
    for (int i = de; i <= ate; ++i)
        apoio::NovoCliente(d, i)
            .nome(QStringLiteral("CLIENTE %1").arg(i))
            .documento(QStringLiteral("%1").arg(10000000000LL + i))
            .grava();
}

int contaClientes(const sql::ConnectParams &p)
{
    sql::Database d;
    d.open(p);
    return d.scalar(QStringLiteral("select count(*) from CLIENTES")).toInt();
}

// A file that cannot be opened gives an empty array, so two missing files would compare equal.
// Check that one of them exists before relying on a comparison.
QByteArray conteudo(const QString &f)
{
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int clientesDe(const QString &banco)
{
    sql::ConnectParams p;
    p.database = banco;
    return contaClientes(p);
}

int modo(const QString &arquivo)
{
    // The mask drops the file type and keeps the read, write and execute bits: 0100600 becomes
    // 0600. A missing file gives -1, which matches no expected mode.
    struct stat st {};
    return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The clients of a backup file restored into a scratch database, or -1 when it does not restore.
int clientesDoBackup(const QString &arquivo)
{
    // The scratch folder is removed on leaving the function, whether the restore worked or threw,
    // so repeated calls in the kill loops leave nothing behind.
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("conferencia.gdb"));
    try {
        sql::Servico s;
        s.conecta(QString(), QStringLiteral("SYSDBA"), QString());
        s.iniciaRestore(arquivo, banco, sql::Servico::CriaNovo, false);
        QString l;
        // The service's output is read to its end before the restored file is opened; the text
        // itself is not needed. A damaged backup surfaces as sql::Error and ends in the catch
        // below.
        while (s.proximaLinha(l)) {
        }
        s.desconecta();
        return clientesDe(banco);
    } catch (const sql::Error &) {
        // A count cannot be negative, so -1 keeps a backup that does not restore apart from one
        // that restores to an empty table.
        return -1;
    }
}

QStringList arquivos(const QString &pasta, const QStringList &filtro = {})
{
    // Hidden files are included because the temporaries of a backup start with a dot and would
    // otherwise escape the "*.tmp" checks. Folders are left out, and sorting by name makes the
    // result comparable with a literal list.
    return QDir(pasta).entryList(filtro, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A failing QVERIFY in a helper records the failure and returns from the helper only; the calling
// test carries on with its next line.
void escreveArquivo(const QString &arquivo, const QByteArray &texto)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

void envelhece(const QString &arquivo, int dias)
{
    // Sets both the access and the modification time back by whole days of 24 hours, so 30 days is
    // 2592000 seconds. Call it after writing the file, since a later write would bring the
    // modification time back to now.
    const time_t t = time(nullptr) - time_t(dias) * 24 * 3600;
    struct utimbuf u {t, t};
    QCOMPARE(::utime(QFile::encodeName(arquivo).constData(), &u), 0);
}

const QString kBackupExe = QStringLiteral(MERIVANE_BACKUP_EXE);

QProcessEnvironment ambienteBackup(const QString &home)
{
    // Starts from this process's environment and changes only two variables. The home folder is
    // where the started program finds its settings, and the role variable is removed so that a
    // role meant for this test binary does not reach the backup program. servidorInterrompido puts
    // the role back in its own copy.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("MERIVANE_HOME"), home);
    e.remove(QStringLiteral("MERIVANE_FILHO"));
    return e;
}

} // namespace

// The child of the kill tests and of the database held open by another program.
static int filho(const QString &modo)
{
    if (modo == QLatin1String("segura")) {
        sql::ConnectParams p;
        p.database = qEnvironmentVariable("MERIVANE_BANCO");
        sql::Database d;
        d.open(p);
        d.scalar(QStringLiteral("select count(*) from CLIENTES"));
        // The parent waits for this line, so it must come after the database has been opened and
        // queried. Qt::endl flushes; without that the text could sit in the buffer of the pipe
        // while the parent times out.
        QTextStream(stdout) << "aberto" << Qt::endl;
        // The parent kills this process once it has made its check. The limit of two minutes makes
        // the child end by itself if the parent is gone.
        QThread::sleep(120);
        return 0;
    }
    if (modo == QLatin1String("restaura")) {
        // A child shares no objects with the test that started it, so the routine is set up again
        // from the installation's account and settings, and the backup to restore arrives in
        // MERIVANE_ARQUIVO.
        RotinaBackup r;
        r.setConta(ContaBanco::daInstalacao());
        r.setConfig(ConfigBackup::le(TFrmBackup::ArquivoConfig()));
        QString erro;
        const bool ok = r.executaRestore(qEnvironmentVariable("MERIVANE_ARQUIVO"), nullptr, &erro);
        QTextStream(stdout) << erro << Qt::endl;
        // The parent reads success from the exit status and uses the printed error only to explain
        // a failure.
        return ok ? 0 : 1;
    }
    // An unknown role has its own status, distinct from the 1 of a restore that failed.
    return 2;
}

// Qt Test runs the private slots in the order they are declared and takes the rows of a test from
// the slot of the same name ending in _data. Each test makes its own folders and databases, so
// none depends on what another left.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void nomeArquivo_data();
    void nomeArquivo();
    void backupAntigo_data();
    void backupAntigo();
    void configMantemOutrasSecoes();
    void backupERestauraEmbutido();
    void segundoBackupDoDiaSubstituiCopia();
    void restauraRecusaBancoEmUso();
    void restauraFalhaInformada();
    void servidor();
    void automaticoTerminaComStatus_data();
    void automaticoTerminaComStatus();
    void backupInterrompidoMantemOsBackups();
    void restauraNoBancoDaInstalacao();
    void restauraInterrompidaMantemOBanco();
    void servidorInterrompido();
    void barraDeRestauracao();
    void limpezaAlcancaAPastaDoPrograma();
    void pastaSeguraPorLinkDentroDaOrigem();
    void execucaoAutomaticaTerminaSozinha_data();
    void execucaoAutomaticaTerminaSozinha();
    void escDesligaAutomatico();
};

void TestBackup::nomeArquivo_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("nome");
    // The name is built from day, month and year, a Portuguese weekday of three letters and an
    // extension that follows the database: Monday, 5 March 2012 gives 05032012-SEG, and .FDB in
    // either case gives .fbk while .gdb gives .gbk.
    QTest::newRow("fdb monday") << QDate(2012, 3, 5) << "C:/dados/BDDADOS.FDB" << "BACKUP-05032012-SEG.fbk";
    QTest::newRow("lower-case fdb") << QDate(2012, 3, 5) << "/dados/bddados.fdb" << "BACKUP-05032012-SEG.fbk";
    QTest::newRow("gdb sunday") << QDate(2012, 3, 4) << "/dados/Bddados.gdb" << "BACKUP-04032012-DOM.gbk";
    // A host in front of the path changes nothing, as only the ending counts. Saturday is written
    // SAB, without its accent, which keeps the file name plain ASCII.
    QTest::newRow("server path saturday") << QDate(2026, 12, 26) << "localhost:/var/db/x.gdb" << "BACKUP-26122026-SAB.gbk";
}

void TestBackup::nomeArquivo()
{
    QFETCH(QDate, hoje);
    QFETCH(QString, banco);
    QFETCH(QString, nome);
    QCOMPARE(NomeArquivoBackup(hoje, banco), nome);
}

void TestBackup::backupAntigo_data()
{
    QTest::addColumn<QDateTime>("criacao");
    QTest::addColumn<bool>("antigo");
    const QDate hoje(2024, 3, 20);
    // With today at 20 March 2024 and 7 days to keep, the limit is 13 March at 00:00. This file
    // dates from 12 March at 20:00, before the limit, so it is old.
    QTest::newRow("7 days and some hours before midnight") << QDateTime(hoje.addDays(-8), QTime(20, 0)) << true;
    // The comparison is strict: a file dated exactly at the limit is kept, while the next row, one
    // second earlier, is old.
    QTest::newRow("exactly 7 days at midnight") << QDateTime(hoje.addDays(-7), QTime(0, 0)) << false;
    QTest::newRow("a second more than 7 days") << QDateTime(hoje.addDays(-8), QTime(23, 59, 59)) << true;
    QTest::newRow("today") << QDateTime(hoje, QTime(9, 0)) << false;
}

void TestBackup::backupAntigo()
{
    QFETCH(QDateTime, criacao);
    QFETCH(bool, antigo);
    QCOMPARE(BackupAntigo(criacao, QDate(2024, 3, 20), 7), antigo);
}

void TestBackup::configMantemOutrasSecoes()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Config.ini"));
    {
        // The inner block closes the file, and so flushes it, before the settings are read from
        // it.
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text holds a section the backup does not own, a number of days that is not a number
        // and a lower-case yes. Reading must give 7 days for the bad number and accept the "s".
        f.write("[CONFIGURACAO]\r\nCorGrade=12\r\n[BACKUP_BANCO]\r\ndias_apaga_bkp=abc\r\nautomatico=s\r\n");
    }
    ConfigBackup c = ConfigBackup::le(ini);
    QCOMPARE(c.diasApagaBkp, 7);
    QVERIFY(c.automatico);
    c.servidor = QStringLiteral("/dados/Bddados.gdb");
    c.local[2] = QStringLiteral("/comum/3");
    c.apagaBkp = true;
    c.diasApagaBkp = 12;
    c.grava(ini);
    // Saving rewrites the backup's own section only; a value of another section in the same file
    // must survive.
    QCOMPARE(LeIni(ini, QStringLiteral("CONFIGURACAO"), QStringLiteral("CorGrade")), QStringLiteral("12"));
    const ConfigBackup d = ConfigBackup::le(ini);
    QCOMPARE(d.servidor, c.servidor);
    QCOMPARE(d.local[2], c.local[2]);
    QVERIFY(d.apagaBkp);
    QCOMPARE(d.diasApagaBkp, 12);
    // The flag was read from a lower-case "s" and not changed since, yet it is saved in upper
    // case.
    QCOMPARE(LeIni(ini, QStringLiteral("BACKUP_BANCO"), QStringLiteral("automatico")), QStringLiteral("S"));
    QCOMPARE(LeIni(ini, QStringLiteral("BACKUP_BANCO"), QStringLiteral("apaga_bkp")), QStringLiteral("S"));
}

void TestBackup::backupERestauraEmbutido()
{
    TestDatabase tdb(TestDatabase::Options{false, false});
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    insereClientes(tdb.path(), 1, 50);
    QTemporaryDir programa, seguro, xml;
    // Opening for writing creates the file; the temporary QFile closes it at the end of the
    // statement, leaving an empty nota.xml to be copied.
    QFile(xml.filePath(QStringLiteral("nota.xml"))).open(QIODevice::WriteOnly);

    ::umask(022);
    RotinaBackup r;
    r.setPastaPrograma(programa.path());
    ConfigBackup c;
    c.servidor = tdb.path();
    c.backup = seguro.path();
    c.xmlSaidaCaminho = xml.path();
    c.xmlSaidaSalvar = seguro.path();
    r.setConfig(c);
    QStringList log;
    connect(&r, &RotinaBackup::linha, this, [&](const QString &t) { log << t; });
    QVERIFY2(r.executaBackup(), qPrintable(log.join('\n')));
    const QString nome = NomeArquivoBackup(QDate::currentDate(), tdb.path());
    QVERIFY(QFile::exists(programa.filePath(nome)));
    // The safe folder gets a byte-for-byte copy of the backup made in the program's folder. The
    // line above has already shown that the original exists, so this does not compare two missing
    // files.
    QCOMPARE(conteudo(seguro.filePath(nome)), conteudo(programa.filePath(nome)));
    QVERIFY(log.contains(QStringLiteral("XML Saída : Backup realizado com sucesso.")));
    QVERIFY(QFile::exists(seguro.filePath(QFileInfo(xml.path()).fileName() + QStringLiteral("/nota.xml"))));
    QVERIFY(r.executado());
    // Backups and copies are for their owner's eyes only, whatever the umask.
    QCOMPARE(modo(programa.filePath(nome)), 0600);
    // With the umask of 022 set above, a new file would ordinarily get 0666 less 022, that is
    // 0644. Finding 0600 shows that the mode does not come from the umask.
    QCOMPARE(modo(seguro.filePath(nome)), 0600);
    QCOMPARE(modo(seguro.filePath(QFileInfo(xml.path()).fileName() + QStringLiteral("/nota.xml"))), 0600);

    // A second click in the same visit backs up nothing.
    log.clear();
    // The run counts as a success although nothing is copied, because the routine remembers that
    // it has already been executed. Tests that need a second real backup call setExecutado(false)
    // first.
    QVERIFY(r.executaBackup());
    QVERIFY(log.contains(QStringLiteral("Banco de dados não encontrado! Verifique as configurações.")));

    QString banco, erro;
    // Without DATA.INI in the program's folder the restore goes into the database of the settings.
    insereClientes(tdb.path(), 51, 60);
    QVERIFY2(r.executaRestore(programa.filePath(nome), &banco, &erro), qPrintable(erro));
    QCOMPARE(banco, tdb.path());
    // The backup was taken with 50 clients and the database had grown to 60, so 50 proves that the
    // rows come from the backup.
    QCOMPARE(clientesDe(banco), 50);
}

void TestBackup::segundoBackupDoDiaSubstituiCopia()
{
    TestDatabase tdb(TestDatabase::Options{false, false});
    QVERIFY(tdb.isValid());
    QTemporaryDir programa, seguro;
    RotinaBackup r;
    r.setPastaPrograma(programa.path());
    ConfigBackup c;
    c.servidor = tdb.path();
    c.backup = seguro.path();
    r.setConfig(c);
    QVERIFY(r.executaBackup());
    const QString nome = NomeArquivoBackup(QDate::currentDate(), tdb.path());
    const QByteArray primeiro = conteudo(seguro.filePath(nome));
    // The extra clients make the second backup differ in content, so an old copy left in the safe
    // folder would be noticed.
    insereClientes(tdb.path(), 1, 200);
    // Without this the next call would return true without making a backup, and the comparison
    // would see the first file twice.
    r.setExecutado(false);
    QVERIFY(r.executaBackup());
    const QByteArray segundo = conteudo(seguro.filePath(nome));
    QVERIFY(segundo != primeiro);
    // Being different from the first copy is not enough; the copy must be equal to the new backup,
    // which rules out a partly replaced file.
    QCOMPARE(segundo, conteudo(programa.filePath(nome)));

    // A safe folder that cannot be written is said in the log.
    QStringList log;
    connect(&r, &RotinaBackup::linha, this, [&](const QString &t) { log << t; });
    c.backup = programa.filePath(QStringLiteral("nao-existe"));
    r.setConfig(c);
    r.setExecutado(false);
    QVERIFY(!r.executaBackup());
    // Exactly one line speaks of the copy: the failure is neither kept quiet nor reported twice.
    QVERIFY2(log.filter(QStringLiteral("Cópia do backup")).size() == 1, qPrintable(log.join('\n')));
}

void TestBackup::restauraRecusaBancoEmUso()
{
    TestDatabase tdb(TestDatabase::Options{false, false});
    QVERIFY(tdb.isValid());
    QTemporaryDir programa;
    RotinaBackup r;
    r.setPastaPrograma(programa.path());
    ConfigBackup c;
    c.servidor = tdb.path();
    c.backup = programa.path();
    r.setConfig(c);
    QVERIFY(r.executaBackup());
    const QString arquivo = r.ultimoBackup();
    // The clients are added after the backup, so 5 means the database is untouched and 0 means it
    // was restored.
    insereClientes(tdb.path(), 1, 5);

    // The database is in use: the restore refuses to replace it.
    sql::ConnectParams p;
    p.database = tdb.path();
    sql::Database emUso;
    emUso.open(p);
    QString banco, erro;
    QVERIFY(!r.executaRestore(arquivo, nullptr, &erro));
    QVERIFY2(erro.contains(QStringLiteral("em uso")), qPrintable(erro));
    // A refusal comes before any change on disk: no replaced database and no half-made one may be
    // found in the folder.
    QCOMPARE(arquivos(tdb.dir(), {QStringLiteral("*.old"), QStringLiteral("*.tmp")}), QStringList());
    emUso.close();
    QCOMPARE(contaClientes(p), 5);

    // Held by another program through the embedded engine: said in Portuguese.
    {
        QProcess outro;
        outro.setProcessEnvironment(Interrompe::Ambiente(QStringLiteral("segura"),
                                                         {{QStringLiteral("MERIVANE_BANCO"), tdb.path()}}));
        outro.start(QCoreApplication::applicationFilePath(), {});
        // Waits for the child's line, which is written once it holds the database. Trying the
        // restore earlier could find the database still free.
        QVERIFY(outro.waitForReadyRead(20000));
        QVERIFY(!r.executaRestore(arquivo, nullptr, &erro));
        // The child must be gone before the restores that follow, as they need the database free.
        // The message is examined afterwards, so a mismatch there does not leave the child
        // running.
        outro.kill();
        outro.waitForFinished();
        QVERIFY2(erro.contains(QStringLiteral("feche o sistema")), qPrintable(erro));
    }

    // Free again: each restore keeps the database it replaced under a name of its own.
    QVERIFY2(r.executaRestore(arquivo, &banco, &erro), qPrintable(erro));
    QCOMPARE(banco, tdb.path());
    // The database that was replaced is kept beside the new one, still with its 5 clients.
    QCOMPARE(clientesDe(tdb.file(QStringLiteral("Bddados.old"))), 5);
    QVERIFY2(r.executaRestore(arquivo, nullptr, &erro), qPrintable(erro));
    // The second restore finds Bddados.old already taken and must choose another name, so two kept
    // databases are expected, not one overwritten.
    QCOMPARE(arquivos(tdb.dir(), {QStringLiteral("*.old")}).size(), 2);
    QCOMPARE(contaClientes(p), 0);
}

void TestBackup::restauraFalhaInformada()
{
    TestDatabase tdb(TestDatabase::Options{false, true});
    QVERIFY(tdb.isValid());
    insereClientes(tdb.path(), 1, 10);
    const QString falso = tdb.file(QStringLiteral("x.gbk"));
    // These bytes are no backup, so the file can be opened but the restore must fail on its
    // content.
    escreveArquivo(falso, QByteArray(4096, 'x'));
    RotinaBackup r;   // the home folder holds DATA.INI naming the database
    QString erro;
    QVERIFY(!r.executaRestore(falso, nullptr, &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("Erro na restauração")), qPrintable(erro));
    // The failed restore may not have touched the target: its 10 clients are there, and neither a
    // replaced database nor a temporary remains.
    QCOMPARE(clientesDe(tdb.path()), 10);
    QCOMPARE(arquivos(tdb.dir(), {QStringLiteral("*.old"), QStringLiteral("*.tmp")}), QStringList());
}

void TestBackup::servidor()
{
    FirebirdServer srv;
    if (!srv.start())
        QSKIP(qPrintable("Firebird server not available: " + srv.error()));
    const QString caminho = srv.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    // QFile::copy carries over the permissions of its source, so the copy is explicitly made
    // readable and writable for its owner.
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    const sql::ConnectParams p = srv.params(caminho);
    insereClientes(caminho, 1, 30, &p);

    RotinaBackup r;
    r.setPastaPrograma(srv.dir());
    ContaBanco conta;
    conta.usuario = srv.user();
    conta.senha = srv.password();
    r.setConta(conta);
    ConfigBackup c;
    c.servidor = p.database;   // 127.0.0.1/port:path
    QTemporaryDir seguro;
    c.backup = seguro.path();
    r.setConfig(c);
    QStringList log;
    connect(&r, &RotinaBackup::linha, this, [&](const QString &t) { log << t; });
    QVERIFY2(r.executaBackup(), qPrintable(log.join('\n')));
    QVERIFY(QFile::exists(seguro.filePath(QFileInfo(r.ultimoBackup()).fileName())));

    QString banco, erro;
    insereClientes(caminho, 31, 40, &p);
    QVERIFY2(r.executaRestore(r.ultimoBackup(), &banco, &erro), qPrintable(erro));
    // The restore reports the path as the server sees it, without host and port. That is why
    // connectionString is used below to reach the same file through the server again.
    QCOMPARE(banco, caminho);
    sql::ConnectParams q = p;
    q.database = srv.connectionString(banco);
    QCOMPARE(contaClientes(q), 30);
    q.database = srv.connectionString(srv.dir() + QStringLiteral("/Bddados.old"));
    // The database replaced on the server is kept too, with the 10 clients added after the backup.
    QCOMPARE(contaClientes(q), 40);

    // A damaged backup leaves the database as it was.
    const QString falso = srv.dir() + QStringLiteral("/falso.gbk");
    escreveArquivo(falso, QByteArray(4096, 'x'));
    QVERIFY(!r.executaRestore(falso, nullptr, &erro));
    QCOMPARE(contaClientes(p), 30);

    // A wrong password is a failure of the service, logged.
    conta.senha = QStringLiteral("errada");
    r.setConta(conta);
    // Needed for the wrong password to be tried at all; a routine already executed would return
    // true without contacting the service.
    r.setExecutado(false);
    log.clear();
    QVERIFY(!r.executaBackup());
    QVERIFY(!log.filter(QStringLiteral("Erro no backup")).isEmpty());
    QVERIFY(!r.executaRestore(r.ultimoBackup(), nullptr, &erro));
    conta.senha = srv.password();
    // The right account is put back so that the failure after the server stops cannot be due to
    // the password.
    r.setConta(conta);
    QCOMPARE(contaClientes(p), 30);

    // A stopped server: the restore fails and the file stays whole.
    srv.stop();
    QVERIFY(!r.executaRestore(r.ultimoBackup(), nullptr, &erro));
    // With the server stopped, the file is opened directly by its path, which shows that it is
    // whole on disk.
    QCOMPARE(clientesDe(caminho), 30);
    QCOMPARE(arquivos(srv.dir(), {QStringLiteral("*.tmp")}), QStringList());
}

void TestBackup::execucaoAutomaticaTerminaSozinha_data()
{
    QTest::addColumn<bool>("bancoValido");
    QTest::newRow("backup") << true;
    QTest::newRow("service error") << false;
}

void TestBackup::execucaoAutomaticaTerminaSozinha()
{
    QFETCH(bool, bancoValido);
    // The form reads its settings from the home folder, so this database must be made before
    // ArquivoConfig is asked for and before the form is built.
    TestDatabase tdb(TestDatabase::Options{false, true});   // its folder is the home folder
    QVERIFY(tdb.isValid());
    QString banco = tdb.path();
    if (!bancoValido) {
        banco = tdb.file(QStringLiteral("estragado.gdb"));
        QFile f(banco);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exists but is no database, so the run gets past a check for a missing file and
        // fails in the service itself.
        f.write("isto não é um banco");
    }
    QTemporaryDir seguro;
    ConfigBackup c;
    c.servidor = banco;
    c.backup = seguro.path();
    c.automatico = true;
    c.grava(TFrmBackup::ArquivoConfig());

    ScriptedDialogs dialogs;   // no dialog may stop the run
    TFrmBackup form;
    form.show();
    // The macro keeps the event loop turning while it waits, which the form's timer needs in order
    // to fire. No click is made: the form has to close by itself within 15 seconds, also after an
    // error.
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 15000);
    // A timer still running could start another run after the form has closed.
    QVERIFY(!form.Timer2->isActive());
    QCOMPARE(form.resultado(), bancoValido ? 0 : 1);
    // A failed run must not leave a file in the safe folder under the name of a good backup.
    QCOMPARE(QFile::exists(seguro.filePath(NomeArquivoBackup(QDate::currentDate(), banco))), bancoValido);
    if (!bancoValido)
        QVERIFY(form.findChild<QPlainTextEdit *>(QStringLiteral("mmAvisos"))->toPlainText().contains(QStringLiteral("Erro no backup")));
    dialogs.verifyDone();
}

void TestBackup::escDesligaAutomatico()
{
    TestDatabase tdb(TestDatabase::Options{false, true});
    QVERIFY(tdb.isValid());
    ConfigBackup c;
    c.automatico = true;          // no paths: the timer just stops
    c.grava(TFrmBackup::ArquivoConfig());
    ScriptedDialogs dialogs;
    // The message is announced before the key is pressed, because it opens while the key press is
    // being handled.
    dialogs.expectMessage(QStringLiteral("Acesse novamente o gerenciador de backup."));
    TFrmBackup form;
    form.show();
    QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("chckbxAutomatico"))->isChecked());
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    dialogs.verifyDone();
    // Escape has to change the saved setting, not just the form; otherwise the next start would be
    // automatic again.
    QVERIFY(!ConfigBackup::le(TFrmBackup::ArquivoConfig()).automatico);
}


void TestBackup::automaticoTerminaComStatus_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("saida");
    QTest::newRow("backup") << "backup" << 0 << "";
    QTest::newRow("nothing configured") << "vazio" << 1 << "Nada para copiar";
    QTest::newRow("database missing") << "sem banco" << 1 << "Banco de dados não encontrado!";
    QTest::newRow("database held by another program") << "aberto" << 1 << "feche o sistema";
}

// The unattended run of the installed program, as cron starts it.
void TestBackup::automaticoTerminaComStatus()
{
    QFETCH(QString, caso);
    QFETCH(int, status);
    QFETCH(QString, saida);
    TestDatabase tdb(TestDatabase::Options{false, false});
    QVERIFY(tdb.isValid());
    QTemporaryDir home, seguro;
    ConfigBackup c;
    // The "vazio" case writes no Config.ini, so the program starts from an empty home folder.
    if (caso != QLatin1String("vazio")) {
        c.servidor = caso == QLatin1String("sem banco") ? tdb.file(QStringLiteral("nao-existe.gdb")) : tdb.path();
        c.backup = seguro.path();
        c.automatico = true;
        c.grava(home.filePath(QStringLiteral("Config.ini")));
    }
    QProcess outro;
    if (caso == QLatin1String("aberto")) {
        outro.setProcessEnvironment(Interrompe::Ambiente(QStringLiteral("segura"),
                                                         {{QStringLiteral("MERIVANE_BANCO"), tdb.path()}}));
        outro.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(outro.waitForReadyRead(20000));
    }
    const Interrompe::Fim f = Interrompe::Roda(kBackupExe, {QStringLiteral("--automatico")}, ambienteBackup(home.path()));
    // Only the "aberto" case starts the other process; in the other rows it never ran and there is
    // nothing to kill.
    if (outro.state() != QProcess::NotRunning) {
        outro.kill();
        outro.waitForFinished();
    }
    const QString texto = QString::fromUtf8(f.saida);
    QVERIFY2(f.status == status, qPrintable(QStringLiteral("status %1\n%2").arg(f.status).arg(texto)));
    QVERIFY2(texto.contains(saida), qPrintable(texto));
    const QString nome = NomeArquivoBackup(QDate::currentDate(), tdb.path());
    // The copy must exist exactly when the status is 0. The name depends on the date and the
    // extension only, so tdb.path() serves for the missing database as well.
    QCOMPARE(QFile::exists(seguro.filePath(nome)), status == 0);
}

// Backups killed half-way: the day's earlier backup stays whole, and the next run cleans up.
void TestBackup::backupInterrompidoMantemOsBackups()
{
    TestDatabase tdb(TestDatabase::Options{false, false});
    QVERIFY(tdb.isValid());
    insereClientes(tdb.path(), 1, 40);
    QTemporaryDir home, seguro;
    ConfigBackup c;
    c.servidor = tdb.path();
    c.backup = seguro.path();
    c.automatico = true;
    c.grava(home.filePath(QStringLiteral("Config.ini")));
    const QProcessEnvironment env = ambienteBackup(home.path());
    qint64 ms = 0;
    // A first run without interruption leaves a good backup to protect and measures how long a run
    // takes.
    Interrompe::Fim f = Interrompe::Roda(kBackupExe, {QStringLiteral("--automatico")}, env, &ms);
    QVERIFY2(f.status == 0, f.saida.constData());
    const QStringList backups{QStringLiteral("*.gbk"), QStringLiteral("*.fbk")};
    for (int i = 0; i < Interrompe::Vezes(); ++i) {
        // The time for the kill is derived from the measured run plus a fifth: 500 ms gives 600.
        // Multiplying first matters, since 12 / 10 in integers is 1. A run may therefore finish
        // before it is killed, and status 0 is accepted too.
        f = Interrompe::RodaEMata(kBackupExe, {QStringLiteral("--automatico")}, env, int(ms * 12 / 10));
        QVERIFY2(f.morto || f.status == 0, f.saida.constData());
        QCOMPARE(clientesDe(tdb.path()), 40);
        for (const QString &pasta : {home.path(), seguro.path()}) {
            const QStringList feitos = arquivos(pasta, backups);
            // The runs of one day share one name, so each folder holds a single backup however
            // many runs were killed. Temporaries end in .tmp and are not matched by these
            // patterns.
            QCOMPARE(feitos.size(), 1);
            QCOMPARE(clientesDoBackup(QDir(pasta).filePath(feitos.first())), 40);
            QCOMPARE(modo(QDir(pasta).filePath(feitos.first())), 0600);
            // A killed run may leave temporaries behind, but they hold the same data as a backup
            // and must be just as private from the start.
            for (const QString &t : arquivos(pasta, {QStringLiteral("*.tmp")}))
                QCOMPARE(modo(QDir(pasta).filePath(t)), 0600);
        }
    }
    // One more run, left to finish, must remove what the killed ones left in both folders.
    f = Interrompe::Roda(kBackupExe, {QStringLiteral("--automatico")}, env);
    QVERIFY2(f.status == 0, f.saida.constData());
    QCOMPARE(arquivos(home.path(), {QStringLiteral("*.tmp")}), QStringList());
    QCOMPARE(arquivos(seguro.path(), {QStringLiteral("*.tmp")}), QStringList());
}

// The restore replaces the database DATA.INI names, whatever the case of its name, and keeps the
// database it replaced.
void TestBackup::restauraNoBancoDaInstalacao()
{
    TestDatabase tdb(TestDatabase::Options{false, true});
    QVERIFY(tdb.isValid());
    insereClientes(tdb.path(), 1, 50);
    QTemporaryDir seguro;
    RotinaBackup r;
    // No folder is set on this routine; it takes the home folder, which here is that of the test
    // database with its DATA.INI.
    QCOMPARE(r.pastaPrograma(), tdb.dir());
    ConfigBackup c;
    c.servidor = tdb.path();
    c.backup = seguro.path();
    r.setConfig(c);
    QVERIFY(r.executaBackup());
    insereClientes(tdb.path(), 51, 70);
    // The settings name some other database: DATA.INI decides.
    c.servidor = tdb.file(QStringLiteral("outro.gdb"));
    r.setConfig(c);
    QString banco, erro;
    QVERIFY2(r.executaRestore(r.ultimoBackup(), &banco, &erro), qPrintable(erro));
    QCOMPARE(banco, tdb.path());
    QCOMPARE(clientesDe(tdb.path()), 50);
    QCOMPARE(clientesDe(tdb.file(QStringLiteral("Bddados.old"))), 70);
    // The restore must reuse the existing spelling of the name. On a file system that tells cases
    // apart, another spelling would show up here as a second database.
    QCOMPARE(arquivos(tdb.dir(), {QStringLiteral("*.gdb"), QStringLiteral("*.fdb"), QStringLiteral("*.tmp")}),
             QStringList{QStringLiteral("Bddados.gdb")});
}

// Restores killed half-way: the database keeps its name, opens and holds its rows and users,
// and the next restore works.
void TestBackup::restauraInterrompidaMantemOBanco()
{
    TestDatabase tdb(TestDatabase::Options{false, true});
    QVERIFY(tdb.isValid());
    insereClientes(tdb.path(), 1, 50);
    QTemporaryDir seguro;
    {
        RotinaBackup r;
        ConfigBackup c;
        c.servidor = tdb.path();
        c.backup = seguro.path();
        c.grava(TFrmBackup::ArquivoConfig());
        r.setConfig(c);
        QVERIFY(r.executaBackup());
        // Moves the backup out of the program's folder under a fixed name, so the children have a
        // source that does not depend on the date.
        QVERIFY(QFile::rename(r.ultimoBackup(), seguro.filePath(QStringLiteral("bom.gbk"))));
    }
    insereClientes(tdb.path(), 51, 70);
    const QProcessEnvironment env = Interrompe::Ambiente(
        QStringLiteral("restaura"), {{QStringLiteral("MERIVANE_ARQUIVO"), seguro.filePath(QStringLiteral("bom.gbk"))}});
    qint64 ms = 0;
    Interrompe::Fim f = Interrompe::Roda(QCoreApplication::applicationFilePath(), {}, env, &ms);
    QVERIFY2(f.status == 0, f.saida.constData());
    // The measured restore brought the database back to 50 clients, so the same numbers can be
    // added again. From here 70 means the old database and 50 the restored one.
    insereClientes(tdb.path(), 51, 70);
    for (int i = 0; i < Interrompe::Vezes(); ++i) {
        f = Interrompe::RodaEMata(QCoreApplication::applicationFilePath(), {}, env, int(ms * 12 / 10));
        QVERIFY2(f.morto || f.status == 0, f.saida.constData());
        const int n = clientesDe(tdb.path());
        // The replacement is all or nothing: any other count would be a mixture. Once one run gets
        // through, the count stays at 50, since the loop adds no clients.
        QVERIFY2(n == 50 || n == 70, qPrintable(QString::number(n)));
        sql::ConnectParams p;
        p.database = tdb.path();
        // This connection belongs to one turn of the loop; kept open, it would make the next
        // restore refuse the database as in use.
        sql::Database d;
        d.open(p);
        QVERIFY(d.scalar(QStringLiteral("select count(*) from USUARIOS")).toInt() > 0);
    }
    f = Interrompe::Roda(QCoreApplication::applicationFilePath(), {}, env);
    QVERIFY2(f.status == 0, f.saida.constData());
    QCOMPARE(clientesDe(tdb.path()), 50);
    QCOMPARE(arquivos(tdb.dir(), {QStringLiteral("*.tmp")}), QStringList());
}

// Backups and restores through a Firebird server, killed half-way.
void TestBackup::servidorInterrompido()
{
    FirebirdServer srv;
    if (!srv.start())
        QSKIP(qPrintable("Firebird server not available: " + srv.error()));
    const QString caminho = srv.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    const sql::ConnectParams p = srv.params(caminho);
    insereClientes(caminho, 1, 30, &p);
    QTemporaryDir home, seguro;
    {
        // The settings object is confined to this block because its destructor writes the file,
        // which must be complete before the first child starts.
        QSettings conf(home.filePath(QStringLiteral("merivane.conf")), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Banco/Usuario"), srv.user());
        conf.setValue(QStringLiteral("Banco/Senha"), srv.password());
    }
    ConfigBackup c;
    c.servidor = p.database;
    c.backup = seguro.path();
    c.grava(home.filePath(QStringLiteral("Config.ini")));
    const QProcessEnvironment env = ambienteBackup(home.path());
    qint64 ms = 0;
    Interrompe::Fim f = Interrompe::Roda(kBackupExe, {QStringLiteral("--automatico")}, env, &ms);
    QVERIFY2(f.status == 0, f.saida.constData());
    // The name follows from the date and the extension, so it can be worked out here although the
    // backup was made by another process.
    const QString bom = seguro.filePath(NomeArquivoBackup(QDate::currentDate(), caminho));
    const QStringList backups{QStringLiteral("*.gbk"), QStringLiteral("*.fbk")};
    for (int i = 0; i < Interrompe::Vezes(); ++i) {
        f = Interrompe::RodaEMata(kBackupExe, {QStringLiteral("--automatico")}, env, int(ms * 12 / 10));
        QVERIFY2(f.morto || f.status == 0, f.saida.constData());
        // Each backup is proved by restoring it into a scratch database through clientesDoBackup,
        // so a file cut short by a kill would count as -1 and not 30.
        for (const QString &pasta : {home.path(), seguro.path()})
            for (const QString &b : arquivos(pasta, backups))
                QCOMPARE(clientesDoBackup(QDir(pasta).filePath(b)), 30);
    }

    insereClientes(caminho, 31, 40, &p);
    // The copy keeps the home folder, and with it the server's account, and adds the role and the
    // file for the restore child.
    QProcessEnvironment restaura = env;
    restaura.insert(QStringLiteral("MERIVANE_FILHO"), QStringLiteral("restaura"));
    restaura.insert(QStringLiteral("MERIVANE_ARQUIVO"), bom);
    // This overwrites ms with the length of a restore; the kill times below must not be based on
    // the length of a backup.
    f = Interrompe::Roda(QCoreApplication::applicationFilePath(), {}, restaura, &ms);
    QVERIFY2(f.status == 0, f.saida.constData());
    insereClientes(caminho, 31, 40, &p);
    for (int i = 0; i < Interrompe::Vezes(); ++i) {
        f = Interrompe::RodaEMata(QCoreApplication::applicationFilePath(), {}, restaura, int(ms * 12 / 10));
        QVERIFY2(f.morto || f.status == 0, f.saida.constData());
        // The server may still be finishing the service of the killed client.
        QTRY_VERIFY_WITH_TIMEOUT(OutrasConexoes(p.database, srv.user(), srv.password(), nullptr) == 0, 20000);
        const int n = contaClientes(p);
        // As in the embedded test, 40 is the database before the restore and 30 the one from the
        // backup; nothing between them is allowed.
        QVERIFY2(n == 30 || n == 40, qPrintable(QString::number(n)));
    }
    f = Interrompe::Roda(QCoreApplication::applicationFilePath(), {}, restaura);
    QVERIFY2(f.status == 0, f.saida.constData());
    QCOMPARE(contaClientes(p), 30);
}

// The restore page's bar starts from zero at each click and fills only when the restore worked;
// the message names the database restored.
void TestBackup::barraDeRestauracao()
{
    TestDatabase tdb(TestDatabase::Options{false, true});
    QVERIFY(tdb.isValid());
    QTemporaryDir seguro;
    QString bom;
    {
        // The routine and its settings are confined to this block, and Config.ini is saved in it
        // before the form is created.
        RotinaBackup r;
        ConfigBackup c;
        c.servidor = tdb.path();
        c.backup = seguro.path();
        c.grava(TFrmBackup::ArquivoConfig());
        r.setConfig(c);
        QVERIFY(r.executaBackup());
        bom = r.ultimoBackup();
    }
    const QString falso = tdb.file(QStringLiteral("falso.gbk"));
    escreveArquivo(falso, QByteArray(4096, 'x'));

    ScriptedDialogs dialogs;
    TFrmBackup form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *abas = form.findChild<QTabWidget *>(QStringLiteral("pcOpcoes"));
    QTabBar *barraAbas = abas->tabBar();
    // The tab is chosen with a real click in its middle, as a user would, so the page's own
    // handling of the change runs too.
    QTest::mouseClick(barraAbas, Qt::LeftButton, {}, barraAbas->tabRect(1).center());
    QCOMPARE(abas->currentWidget()->objectName(), QStringLiteral("tsRestaurar"));
    auto *barra = form.findChild<QProgressBar *>(QStringLiteral("BarraProgresso2"));
    auto *botao = form.findChild<QPushButton *>(QStringLiteral("btnRestaurar"));

    // The answers are queued before the click, because the file dialog and the message open while
    // the click is still being handled.
    dialogs.expectOpenFile(QStringLiteral("Restaurar Backup"), bom);
    dialogs.expectMessage(QStringLiteral("Restauração realizada com sucesso...!"));
    QTest::mouseClick(botao, Qt::LeftButton);
    dialogs.verifyDone();
    QVERIFY2(dialogs.shown().last().text.contains(tdb.path()), qPrintable(dialogs.shown().last().text));
    QCOMPARE(barra->value(), barra->maximum());

    dialogs.expectOpenFile(QStringLiteral("Restaurar Backup"), falso);
    dialogs.expectMessageBox(QStringLiteral("A restauração falhou"), dlg::Icon::Stop);
    QTest::mouseClick(botao, Qt::LeftButton);
    dialogs.verifyDone();
    // The restore before this one left the bar full, so 0 shows both that the click reset it and
    // that the failure did not fill it.
    QCOMPARE(barra->value(), 0);
    form.close();
}

// The clean-up rule reaches the program's folder too (its own backups only), and temporaries
// of a killed run are removed by the next one, not by the rule.
void TestBackup::limpezaAlcancaAPastaDoPrograma()
{
    TestDatabase tdb(TestDatabase::Options{false, false});
    QVERIFY(tdb.isValid());
    QTemporaryDir programa, seguro;
    // In the program's folder only names in the backup's own pattern may go, so this one is
    // deleted and guardado.gbk below stays. In the safe folder qualquer.fbk goes on its age
    // although its name does not follow the pattern.
    const QString velhoPrograma = programa.filePath(QStringLiteral("BACKUP-01012020-QUA.gbk"));
    const QString alheio = programa.filePath(QStringLiteral("guardado.gbk"));
    const QString velhoSeguro = seguro.filePath(QStringLiteral("qualquer.fbk"));
    const QString orfao = seguro.filePath(QStringLiteral(".BACKUP-01012020-QUA.gbk.4194303-abcDEF.tmp"));
    // The number in a temporary's name is a process id. This one carries the id of the running
    // test, so it counts as still in use, while the one above stands for a process that is gone.
    const QString vivo = seguro.filePath(QStringLiteral(".BACKUP-01012020-QUA.gbk.%1-abcDEF.tmp").arg(QCoreApplication::applicationPid()));
    // All five files are made 30 days old against a limit of 7, so age alone cannot explain which
    // of them remain.
    for (const QString &a : {velhoPrograma, alheio, velhoSeguro, orfao, vivo}) {
        escreveArquivo(a, "x");
        envelhece(a, 30);
    }
    RotinaBackup r;
    r.setPastaPrograma(programa.path());
    ConfigBackup c;
    c.servidor = tdb.path();
    c.backup = seguro.path();
    c.apagaBkp = true;
    c.diasApagaBkp = 7;
    r.setConfig(c);
    QVERIFY(r.executaBackup());
    QVERIFY(!QFile::exists(velhoPrograma));
    QVERIFY(QFile::exists(alheio));
    QVERIFY(!QFile::exists(velhoSeguro));
    QVERIFY(!QFile::exists(orfao));
    // It stays although it is older than the limit: a temporary goes when its process is gone, not
    // by the rule on days.
    QVERIFY(QFile::exists(vivo));
    QVERIFY(QFile::exists(r.ultimoBackup()));
}

// A safe folder reached through a link into the folder being copied is refused, and links out
// of the folder being copied are not followed.
void TestBackup::pastaSeguraPorLinkDentroDaOrigem()
{
    QTemporaryDir raiz;
    const QString origem = raiz.filePath(QStringLiteral("xml"));
    QVERIFY(QDir().mkpath(origem + QStringLiteral("/sub")));
    escreveArquivo(origem + QStringLiteral("/nota.xml"), "<nota/>");
    QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("fora"))));
    escreveArquivo(raiz.filePath(QStringLiteral("fora/segredo.txt")), "segredo");
    QVERIFY(QFile::link(raiz.filePath(QStringLiteral("fora")), origem + QStringLiteral("/pasta-fora")));
    QVERIFY(QFile::link(raiz.filePath(QStringLiteral("fora/segredo.txt")), origem + QStringLiteral("/arquivo-fora")));
    // The path of the safe folder looks as if it lay beside the source; only following the link
    // shows that it ends in xml/sub. Copying there would put the copy inside the folder being
    // read.
    QVERIFY(QFile::link(origem + QStringLiteral("/sub"), raiz.filePath(QStringLiteral("seguro"))));

    QString erro;
    QVERIFY(!CopiaPastaPara(origem, raiz.filePath(QStringLiteral("seguro")), &erro));
    QVERIFY2(erro.contains(QStringLiteral("dentro da pasta de origem")), qPrintable(erro));
    QCOMPARE(arquivos(origem + QStringLiteral("/sub")), QStringList());
    // The refusal must come before the first write, so neither files nor folders may appear in the
    // linked folder.
    QCOMPARE(QDir(origem + QStringLiteral("/sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    const QString destino = raiz.filePath(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    QVERIFY2(CopiaPastaPara(origem, destino, &erro), qPrintable(erro));
    // The good copy lands in a folder named after the source, and the same source with its links
    // is accepted once the destination lies outside it.
    QVERIFY(QFile::exists(destino + QStringLiteral("/xml/nota.xml")));
    QVERIFY(!QFileInfo::exists(destino + QStringLiteral("/xml/pasta-fora")));
    QVERIFY(!QFileInfo::exists(destino + QStringLiteral("/xml/arquivo-fora")));
}

// The main function made here also receives filho, so the same binary can act as a child when it
// is started with a role.
MERIVANE_TEST_MAIN_FILHO(TestBackup, filho)
#include "tst_backup.moc"

// The backup program: file names, the clean-up rule, its settings in Config.ini, a backup and a
// restore on the embedded engine and on a Firebird server, and the unattended run.
#include "backup/RotinaBackup.h"
#include "backup/UFrmBackup.h"

#include "core/untBiblioteca.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void insereClientes(const QString &banco, int de, int ate, const sql::ConnectParams *params = nullptr)
{
    sql::ConnectParams p;
    if (params)
        p = *params;
    else
        p.database = banco;
    sql::Database d;
    d.open(p);
    for (int i = de; i <= ate; ++i)
        d.execute(QStringLiteral("insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF) values (:c, :n, :d)"),
                  {{QStringLiteral("c"), i}, {QStringLiteral("n"), QStringLiteral("CLIENTE %1").arg(i)},
                   {QStringLiteral("d"), QStringLiteral("%1").arg(10000000000LL + i)}});
}

int contaClientes(const sql::ConnectParams &p)
{
    sql::Database d;
    d.open(p);
    return d.scalar(QStringLiteral("select count(*) from CLIENTES")).toInt();
}

QByteArray conteudo(const QString &f)
{
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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
    void execucaoAutomaticaTerminaSozinha_data();
    void execucaoAutomaticaTerminaSozinha();
    void escDesligaAutomatico();
};

void TestBackup::nomeArquivo_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("nome");
    QTest::newRow("fdb monday") << QDate(2012, 3, 5) << "C:/dados/BDDADOS.FDB" << "BACKUP-05032012-SEG.fbk";
    QTest::newRow("lower-case fdb") << QDate(2012, 3, 5) << "/dados/bddados.fdb" << "BACKUP-05032012-SEG.fbk";
    QTest::newRow("gdb sunday") << QDate(2012, 3, 4) << "/dados/Bddados.gdb" << "BACKUP-04032012-DOM.gbk";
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
    QTest::newRow("7 days and some hours before midnight") << QDateTime(hoje.addDays(-8), QTime(20, 0)) << true;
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
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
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
    QCOMPARE(LeIni(ini, QStringLiteral("CONFIGURACAO"), QStringLiteral("CorGrade")), QStringLiteral("12"));
    const ConfigBackup d = ConfigBackup::le(ini);
    QCOMPARE(d.servidor, c.servidor);
    QCOMPARE(d.local[2], c.local[2]);
    QVERIFY(d.apagaBkp);
    QCOMPARE(d.diasApagaBkp, 12);
    QCOMPARE(LeIni(ini, QStringLiteral("BACKUP_BANCO"), QStringLiteral("automatico")), QStringLiteral("S"));
    QCOMPARE(LeIni(ini, QStringLiteral("BACKUP_BANCO"), QStringLiteral("apaga_bkp")), QStringLiteral("S"));
}

void TestBackup::backupERestauraEmbutido()
{
    TestDatabase tdb(TestDatabase::Options{false, false});
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    insereClientes(tdb.path(), 1, 50);
    QTemporaryDir programa, seguro, xml;
    QFile(xml.filePath(QStringLiteral("nota.xml"))).open(QIODevice::WriteOnly);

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
    QCOMPARE(conteudo(seguro.filePath(nome)), conteudo(programa.filePath(nome)));
    QVERIFY(log.contains(QStringLiteral("XML Saída : Backup realizado com sucesso.")));
    QVERIFY(QFile::exists(seguro.filePath(QFileInfo(xml.path()).fileName() + QStringLiteral("/nota.xml"))));
    QVERIFY(r.executado());

    // A second click in the same visit backs up nothing.
    log.clear();
    QVERIFY(r.executaBackup());
    QVERIFY(log.contains(QStringLiteral("Banco de dados não encontrado! Verifique as configurações.")));

    QString banco, erro;
    QVERIFY2(r.executaRestore(programa.filePath(nome), &banco, &erro), qPrintable(erro));
    QCOMPARE(banco, programa.filePath(QStringLiteral("BDDADOS.gdb")));
    sql::ConnectParams p;
    p.database = banco;
    QCOMPARE(contaClientes(p), 50);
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
    insereClientes(tdb.path(), 1, 200);
    r.setExecutado(false);
    QVERIFY(r.executaBackup());
    const QByteArray segundo = conteudo(seguro.filePath(nome));
    QVERIFY(segundo != primeiro);
    QCOMPARE(segundo, conteudo(programa.filePath(nome)));

    // A safe folder that cannot be written is said in the log.
    QStringList log;
    connect(&r, &RotinaBackup::linha, this, [&](const QString &t) { log << t; });
    c.backup = programa.filePath(QStringLiteral("nao-existe"));
    r.setConfig(c);
    r.setExecutado(false);
    QVERIFY(r.executaBackup());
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
    QString banco, erro;
    QVERIFY(r.executaRestore(arquivo, &banco, &erro));

    // The restored database is now in use: a second restore refuses to rename it.
    sql::ConnectParams p;
    p.database = banco;
    sql::Database emUso;
    emUso.open(p);
    QVERIFY(!r.executaRestore(arquivo, nullptr, &erro));
    QVERIFY2(erro.contains(QStringLiteral("em uso")), qPrintable(erro));
    QVERIFY(!QFile::exists(programa.filePath(QStringLiteral("BDDADOS.old"))));
    emUso.close();

    // Free again: the old file is kept as BDDADOS.old; a second time that name is taken.
    QVERIFY2(r.executaRestore(arquivo, nullptr, &erro), qPrintable(erro));
    QVERIFY(QFile::exists(programa.filePath(QStringLiteral("BDDADOS.old"))));
    QVERIFY(!r.executaRestore(arquivo, nullptr, &erro));
    QVERIFY(erro.contains(QStringLiteral("BDDADOS.old")));
    QCOMPARE(contaClientes(p), 0);
}

void TestBackup::restauraFalhaInformada()
{
    QTemporaryDir programa;
    const QString falso = programa.filePath(QStringLiteral("x.fbk"));
    {
        QFile f(falso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    RotinaBackup r;
    r.setPastaPrograma(programa.path());
    QString erro;
    QVERIFY(!r.executaRestore(falso, nullptr, &erro));
    QVERIFY(erro.startsWith(QStringLiteral("Erro na restauração")));
}

void TestBackup::servidor()
{
    FirebirdServer srv;
    if (!srv.start())
        QSKIP(qPrintable("Firebird server not available: " + srv.error()));
    const QString caminho = srv.dir() + QStringLiteral("/Bddados.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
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
    QVERIFY2(r.executaRestore(r.ultimoBackup(), &banco, &erro), qPrintable(erro));
    sql::ConnectParams q = p;
    q.database = srv.connectionString(banco);
    QCOMPARE(contaClientes(q), 30);

    // A wrong password is a failure of the service, logged.
    conta.senha = QStringLiteral("errada");
    r.setConta(conta);
    r.setExecutado(false);
    log.clear();
    QVERIFY(!r.executaBackup());
    QVERIFY(!log.filter(QStringLiteral("Erro no backup")).isEmpty());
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
    TestDatabase tdb(TestDatabase::Options{false, true});   // its folder is the home folder
    QVERIFY(tdb.isValid());
    QString banco = tdb.path();
    if (!bancoValido) {
        banco = tdb.file(QStringLiteral("estragado.gdb"));
        QFile f(banco);
        QVERIFY(f.open(QIODevice::WriteOnly));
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
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 15000);
    QVERIFY(!form.Timer2->isActive());
    QCOMPARE(form.resultado(), bancoValido ? 0 : 1);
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
    dialogs.expectMessage(QStringLiteral("Acesse novamente o gerenciador de backup."));
    TFrmBackup form;
    form.show();
    QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("chckbxAutomatico"))->isChecked());
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    dialogs.verifyDone();
    QVERIFY(!ConfigBackup::le(TFrmBackup::ArquivoConfig()).automatico);
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"

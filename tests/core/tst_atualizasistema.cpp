// Update scripts (the parser and the runner, through the screen) and the copy of the database
// file with its refusals.
#include "core/AtualizaSistema.h"
#include "core/untAtualizaSistema.h"
#include "core/untBackup.h"
#include "core/untDados.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void escreve(const QString &arquivo, const QByteArray &texto)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestAtualizaSistema : public QObject {
    Q_OBJECT
private slots:
    void parser_data();
    void parser();
    void telaExecutaScript();
    void segundoComandoFalha();
    void copiaRecusas();
    void copiaCompleta();
};

void TestAtualizaSistema::parser_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("comandos");
    QTest::addColumn<QString>("sobra");
    QTest::newRow("first line never run")
        << "insert into A values (1)\n/**\ninsert into A values (2)\n/**\n"
        << QStringList{"insert into A values (2)"} << "";
    QTest::newRow("lines trimmed, blank lines dropped, statement of several lines")
        << "titulo\r\n  update A  \r\n\r\n   set X = 1 \r\n/**\r\n"
        << QStringList{"update A\nset X = 1"} << "";
    QTest::newRow("marker on the statement's own line drops the line")
        << "titulo\ninsert into A values (1) /**\ninsert into A values (2)\n/** fim\n"
        << QStringList{"insert into A values (2)"} << "";
    QTest::newRow("empty statements between markers")
        << "titulo\n/**\n/**\ndelete from A\n/**\n" << QStringList{"delete from A"} << "";
    QTest::newRow("no marker at all") << "titulo\ndelete from A\n" << QStringList{} << "delete from A";
    QTest::newRow("text after the last marker")
        << "titulo\ndelete from A\n/**\ndelete from B\n"
        << QStringList{"delete from A"} << "delete from B";
}

void TestAtualizaSistema::parser()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, comandos);
    QFETCH(QString, sobra);
    const ScriptAtualizacao s = LeScriptAtualizacao(texto);
    QCOMPARE(s.Comandos, comandos);
    QCOMPARE(s.Sobra, sobra);
}

void TestAtualizaSistema::telaExecutaScript()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    const QString script = tdb.file(QStringLiteral("script.sql"));
    escreve(script, "Atualizacao 2.1\r\n"
                    "create table TESTE_ATUALIZA (ID integer, NOME varchar(20))\r\n/**\r\n"
                    "insert into TESTE_ATUALIZA values (1, 'HORA 10:30')\r\n/**\r\n"
                    "insert into TESTE_ATUALIZA values (2, 'ESQUECIDO')\r\n");
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Atualização executada com sucesso!"));
    TfrmAtualizaSistema form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *box = form.findChild<QLineEdit *>(QStringLiteral("flnmedtScript"));
    auto *executa = form.findChild<QPushButton *>(QStringLiteral("btbtnExecutaAtualizacao"));
    QCOMPARE(box->text(), script);   // script.sql of the home folder is offered
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(executa->isEnabled());
    QVERIFY(form.findChild<QPlainTextEdit *>(QStringLiteral("mmScript"))->toPlainText().contains("TESTE_ATUALIZA"));
    executa->click();
    dialogs.verifyDone();
    const auto &msg = dialogs.shown().last().text;
    QVERIFY2(msg.contains(QStringLiteral("2 comandos executados")), qPrintable(msg));
    QVERIFY2(msg.contains(QStringLiteral("ESQUECIDO")), qPrintable(msg));   // the text never run is named
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOME from TESTE_ATUALIZA where ID = 1")).toString(),
             QStringLiteral("HORA 10:30"));
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select count(*) from TESTE_ATUALIZA")).toInt(), 1);

    // A file that does not exist.
    dialogs.expectMessage(QStringLiteral("Informe o arquivo corretamente! Tecle <ENTER>"));
    box->setText(tdb.file(QStringLiteral("nada.sql")));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    dialogs.verifyDone();
    QVERIFY(!executa->isEnabled());
}

void TestAtualizaSistema::segundoComandoFalha()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    const QString script = tdb.file(QStringLiteral("falha.sql"));
    escreve(script, "titulo\n"
                    "update PARAMETROS set JUROS_MORA = 7.5\n/**\n"
                    "update TABELA_QUE_NAO_EXISTE set X = 1\n/**\n"
                    "update PARAMETROS set JUROS_MORA = 9\n/**\n");
    ScriptedDialogs dialogs;
    TfrmAtualizaSistema form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *box = form.findChild<QLineEdit *>(QStringLiteral("flnmedtScript"));
    box->setText(script);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    form.findChild<QPushButton *>(QStringLiteral("btbtnExecutaAtualizacao"))->click();
    const QString view = form.findChild<QPlainTextEdit *>(QStringLiteral("mmScript"))->toPlainText();
    QVERIFY2(view.startsWith(QStringLiteral("Erro na execução da atualização ")), qPrintable(view));
    QVERIFY(view.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    QVERIFY(view.contains(QStringLiteral("1 comando executado antes do erro.")));
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select JUROS_MORA from PARAMETROS")).toDouble(), 7.5);
    dialogs.verifyDone();
}

void TestAtualizaSistema::copiaRecusas()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    QTemporaryDir destino;
    ScriptedDialogs dialogs;
    {
        TfrmBackup form;
        form.show();
        QVERIFY(!Dados->Conexao.isOpen());   // the screen works with the connection closed
        dialogs.expectMessageBox(QStringLiteral("Informe o caminho de destino corretamente."), dlg::Icon::Stop);
        form.findChild<QPushButton *>(QStringLiteral("btbtnIniciaBackup"))->click();
        dialogs.verifyDone();

        // The live database's own folder would overwrite it.
        dialogs.expectMessageBox(QStringLiteral("própria pasta do banco de dados"), dlg::Icon::Stop);
        form.findChild<QLineEdit *>(QStringLiteral("drctredtDirDestino"))->setText(tdb.dir());
        form.findChild<QPushButton *>(QStringLiteral("btbtnIniciaBackup"))->click();
        dialogs.verifyDone();

        // Another workstation is attached.
        sql::ConnectParams p;
        p.database = tdb.path();
        sql::Database outra;
        outra.open(p);
        dialogs.expectMessageBox(QStringLiteral("acessando o banco de dados"), dlg::Icon::Stop);
        form.findChild<QLineEdit *>(QStringLiteral("drctredtDirDestino"))->setText(destino.path());
        form.findChild<QPushButton *>(QStringLiteral("btbtnIniciaBackup"))->click();
        dialogs.verifyDone();
        QVERIFY(!QFile::exists(destino.filePath(QStringLiteral("Bddados.gdb"))));
        form.close();
    }
    QVERIFY(Dados->Conexao.isOpen());    // opened again on leaving
}

void TestAtualizaSistema::copiaCompleta()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    QTemporaryDir destino;
    escreve(destino.filePath(QStringLiteral("Bddados.gdb")), "copia antiga");
    ScriptedDialogs dialogs;
    dialogs.expectMessageBox(QStringLiteral("Backup realizado com sucesso! Tecle <ENTER>"), dlg::Icon::Information);
    TfrmBackup form;
    form.show();
    form.findChild<QLineEdit *>(QStringLiteral("drctredtDirDestino"))->setText(destino.path());
    form.findChild<QPushButton *>(QStringLiteral("btbtnIniciaBackup"))->click();
    dialogs.verifyDone();
    QCOMPARE(le(destino.filePath(QStringLiteral("Bddados.gdb"))), le(tdb.path()));
    QCOMPARE(form.findChild<QProgressBar *>(QStringLiteral("prgrssbrProgresso"))->value(), 100);
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);   // no temporary left
    form.close();
}

QTEST_MAIN(TestAtualizaSistema)
#include "tst_atualizasistema.moc"

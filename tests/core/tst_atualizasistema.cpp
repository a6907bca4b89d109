// Update scripts (the parser and the runner, through the screen) and the copy of the database
// file with its refusals.
#include "core/AtualizaSistema.h"
#include "core/untAtualizaSistema.h"
#include "core/untBackup.h"
#include "core/untDados.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "tests/support/Interrompe.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <QtTest>

namespace {

// WriteOnly empties an existing file, and without the Text flag the bytes go out as given, so
// "\r\n" and accented bytes reach the script unchanged. The file is closed on return, before
// anyone reads it.
void escreve(const QString &arquivo, const QByteArray &texto)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// A file that cannot be opened gives an empty array, the same as an empty file. Cases that depend
// on the content also check it in another way.
QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Chooses the script with the box's browse button, as the clerk does.
void escolheScript(QWidget &form, ScriptedDialogs &dialogs, const QString &arquivo)
{
    // The answer must be queued before the click, because the click opens the dialog and waits for
    // it.
    dialogs.expectOpenFile(QStringLiteral("Script de atualização"), arquivo);
    QTest::mouseClick(form.findChild<QToolButton *>(QStringLiteral("btnProcuraScript")), Qt::LeftButton);
}

// Opens a connection of its own, so it can count in a copy as well as in the live database. The
// connection ends with the function and does not stay attached to the file.
int clientes(const QString &banco)
{
    sql::ConnectParams p;
    p.database = banco;
    sql::Database d;
    d.open(p);
    return d.scalar(QStringLiteral("select count(*) from CLIENTES")).toInt();
}

} // namespace

// The other program of the copy tests: a station that writes to the database, and the copy.
static int filho(const QString &modo)
{
    // Runs in a second process started from this same executable. The database path comes by
    // environment variable, and the exit status tells the result: 0 for done, 1 for a refused copy
    // or a database error, 2 for an unknown mode.
    sql::ConnectParams p;
    p.database = qEnvironmentVariable("MERIVANE_BANCO");
    try {
        if (modo == QLatin1String("insere")) {
            // A station trying to get in during a copy; copiaSeguraOBanco() expects it to fail and
            // end in the catch below with status 1.
            sql::Database d;
            d.open(p);
            apoio::NovoCliente(d, 9999).nome(QStringLiteral("DE FORA")).documento(QStringLiteral("99999999999")).grava();
            return 0;
        }
        if (modo == QLatin1String("copia")) {
            QString erro;
            const bool ok = TfrmBackup::CopiaBanco(p, qEnvironmentVariable("MERIVANE_DESTINO"), &erro);
            // The parent collects this output and shows it when the status is not the expected
            // one.
            QTextStream(stdout) << erro << Qt::endl;
            return ok ? 0 : 1;
        }
    } catch (const sql::Error &e) {
        QTextStream(stdout) << e.text() << Qt::endl;
        return 1;
    }
    return 2;
}

// There is no init() here: each case that needs a database creates its own, so cases share neither
// data nor files.
class TestAtualizaSistema : public QObject {
    Q_OBJECT
private slots:
    void parser_data();
    void parser();
    void telaExecutaScript();
    void segundoComandoFalha();
    void copiaRecusas();
    void copiaCompleta();
    void scriptRecriaTabelaLida();
    void codificacaoDoScript_data();
    void codificacaoDoScript();
    void sobraLongaResumida();
    void scriptGrandeRecusado();
    void copiaSeguraOBanco();
    void copiaInterrompida();
};

void TestAtualizaSistema::parser_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("comandos");
    QTest::addColumn<QString>("sobra");
    // The first line is dropped as a title even when it is a statement. The first marker then
    // closes an empty statement, which leaves only the second insert.
    QTest::newRow("first line never run")
        << "insert into A values (1)\n/**\ninsert into A values (2)\n/**\n"
        << QStringList{"insert into A values (2)"} << "";
    // Each line is trimmed and the remaining ones are joined with a single "\n", whatever line
    // ends the file uses.
    QTest::newRow("lines trimmed, blank lines dropped, statement of several lines")
        << "titulo\r\n  update A  \r\n\r\n   set X = 1 \r\n/**\r\n"
        << QStringList{"update A\nset X = 1"} << "";
    QTest::newRow("marker on the statement's own line drops the line")
        << "titulo\ninsert into A values (1) /**\ninsert into A values (2)\n/** fim\n"
        << QStringList{"insert into A values (2)"} << "";
    QTest::newRow("empty statements between markers")
        << "titulo\n/**\n/**\ndelete from A\n/**\n" << QStringList{"delete from A"} << "";
    // Text not closed by a marker is never a command; it is returned apart in Sobra, so the screen
    // can tell the user about it.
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
    // After the title come two statements closed by markers and a third without one. The colon in
    // 'HORA 10:30' must reach the table as plain text and not be taken for a parameter such as :N.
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
    // Return in the box loads the script, which enables the execute button and fills the view.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(executa->isEnabled());
    QVERIFY(form.findChild<QPlainTextEdit *>(QStringLiteral("mmScript"))->toPlainText().contains("TESTE_ATUALIZA"));
    executa->click();
    dialogs.verifyDone();
    const auto &msg = dialogs.shown().last().text;
    // The create and the first insert; the last insert has no marker and is not counted.
    QVERIFY2(msg.contains(QStringLiteral("2 comandos executados")), qPrintable(msg));
    QVERIFY2(msg.contains(QStringLiteral("ESQUECIDO")), qPrintable(msg));   // the text never run is named
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOME from TESTE_ATUALIZA where ID = 1")).toString(),
             QStringLiteral("HORA 10:30"));
    // Only the row with ID 1: the unmarked insert was reported but not run.
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select count(*) from TESTE_ATUALIZA")).toInt(), 1);

    // A file that does not exist.
    dialogs.expectMessage(QStringLiteral("Informe o arquivo corretamente! Tecle <ENTER>"));
    box->setText(tdb.file(QStringLiteral("nada.sql")));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    dialogs.verifyDone();
    // The button was enabled by the earlier script, so a file that is not found must disable it
    // again.
    QVERIFY(!executa->isEnabled());
}

void TestAtualizaSistema::segundoComandoFalha()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    const QString script = tdb.file(QStringLiteral("falha.sql"));
    // The first statement works, the second names a table that does not exist, and the third would
    // set 9 if the run went on after the error.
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
    // The error is written to the view. No dialog is expected in this case.
    QVERIFY2(view.startsWith(QStringLiteral("Erro na execução da atualização ")), qPrintable(view));
    QVERIFY(view.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    QVERIFY(view.contains(QStringLiteral("1 comando executado antes do erro.")));
    // 7.5 proves two things: the first statement stays stored although a later one failed, and the
    // third was never run, or the value would be 9.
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
        // The destination box is still empty at this point.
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
        // A second connection is enough to stand for another workstation, even from this same
        // process. It stays open until the end of the block, so it is attached when the copy is
        // tried.
        outra.open(p);
        dialogs.expectMessageBox(QStringLiteral("acessando o banco de dados"), dlg::Icon::Stop);
        form.findChild<QLineEdit *>(QStringLiteral("drctredtDirDestino"))->setText(destino.path());
        form.findChild<QPushButton *>(QStringLiteral("btbtnIniciaBackup"))->click();
        dialogs.verifyDone();
        // A refused copy must not leave even a partial file at the destination.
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
    // An earlier copy is already there and has to be replaced by the new one.
    escreve(destino.filePath(QStringLiteral("Bddados.gdb")), "copia antiga");
    ScriptedDialogs dialogs;
    dialogs.expectMessageBox(QStringLiteral("Backup realizado com sucesso! Tecle <ENTER>"), dlg::Icon::Information);
    TfrmBackup form;
    form.show();
    form.findChild<QLineEdit *>(QStringLiteral("drctredtDirDestino"))->setText(destino.path());
    form.findChild<QPushButton *>(QStringLiteral("btbtnIniciaBackup"))->click();
    dialogs.verifyDone();
    // Page for page the database as it was; the header page alone changes when the engine lets
    // the file go at the end of the copy.
    const int pagina = 8192;
    // mid(pagina) leaves out the first 8192 bytes of both files. Two files that could not be read
    // would compare as equal, so the next check opens the copy as a database.
    QCOMPARE(le(destino.filePath(QStringLiteral("Bddados.gdb"))).mid(pagina), le(tdb.path()).mid(pagina));
    QCOMPARE(clientes(destino.filePath(QStringLiteral("Bddados.gdb"))), 0);
    QCOMPARE(form.findChild<QProgressBar *>(QStringLiteral("prgrssbrProgresso"))->value(), 100);
    // Hidden files are listed too, so a temporary with a leading dot would be counted.
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);   // no temporary left
    form.close();
}


// A script that drops and recreates a table this connection has just read.
void TestAtualizaSistema::scriptRecriaTabelaLida()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    Dados->Conexao.execute(QStringLiteral("create table TESTE_LIDA (ID integer)"));
    Dados->Conexao.execute(QStringLiteral("insert into TESTE_LIDA values (1)"));
    // This read is the point of the case: the connection has used the table before the script
    // drops it.
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select count(*) from TESTE_LIDA")).toInt(), 1);
    const QString script = tdb.file(QStringLiteral("recria.sql"));
    // The insert fills NOME, a column only the new table has, so it works only if the drop and the
    // create took effect first.
    escreve(script, "Recria\n"
                    "drop table TESTE_LIDA\n/**\n"
                    "create table TESTE_LIDA (ID integer, NOME varchar(10))\n/**\n"
                    "insert into TESTE_LIDA values (2, 'NOVO')\n/**\n");
    ScriptedDialogs dialogs;
    TfrmAtualizaSistema form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    escolheScript(form, dialogs, script);
    dialogs.expectMessage(QStringLiteral("Atualização executada com sucesso!"));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btbtnExecutaAtualizacao")), Qt::LeftButton);
    dialogs.verifyDone();
    // A failed run shows its error in the view, so on failure that text is printed with the test
    // result.
    QVERIFY2(!form.findChild<QPlainTextEdit *>(QStringLiteral("mmScript"))->toPlainText().startsWith(QStringLiteral("Erro")),
             qPrintable(form.findChild<QPlainTextEdit *>(QStringLiteral("mmScript"))->toPlainText()));
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOME from TESTE_LIDA")).toString(), QStringLiteral("NOVO"));
}

void TestAtualizaSistema::codificacaoDoScript_data()
{
    QTest::addColumn<QByteArray>("nome");     // the name as the file holds it
    QTest::addColumn<int>("linhaRecusada");   // 0: stored
    QTest::newRow("utf-8") << QByteArray("JOS\xC3\x89 A\xC3\x87\xC3\x83O") << 0;
    // The same name with one byte per accented letter. 0xC9 followed by a space is not valid
    // UTF-8, so the two encodings can be told apart.
    QTest::newRow("latin-1") << QByteArray("JOS\xC9 A\xC7\xC3O") << 0;
    QTest::newRow("character latin-1 cannot hold") << QByteArray("JOS\xC3\x89 \xE2\x82\xAC") << 5;
}

// Scripts saved as UTF-8 (a Linux editor's normal) and as Latin-1 store the same text; text the
// database cannot hold is refused before anything runs, naming its line.
void TestAtualizaSistema::codificacaoDoScript()
{
    QFETCH(QByteArray, nome);
    QFETCH(int, linhaRecusada);
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    const QString script = tdb.file(QStringLiteral("acentos.sql"));
    const QByteArray texto = "Acentos\n"
             "create table TESTE_ACENTO (ID integer, NOME varchar(20))\n/**\n"
             "insert into TESTE_ACENTO\nvalues (1, '" + nome + "')\n/**\n";
    escreve(script, texto);
    ScriptedDialogs dialogs;
    TfrmAtualizaSistema form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    escolheScript(form, dialogs, script);
    if (linhaRecusada > 0)
        dialogs.expectMessageBox(QStringLiteral("A linha %1 do script").arg(linhaRecusada), dlg::Icon::Stop);
    else
        dialogs.expectMessage(QStringLiteral("Atualização executada com sucesso!"));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btbtnExecutaAtualizacao")), Qt::LeftButton);
    dialogs.verifyDone();
    // Looks in Firebird's own list of tables. The create is the first statement of the script, so
    // a missing table means that not even that one ran.
    const QVariant n = Dados->Conexao.scalar(QStringLiteral(
        "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'TESTE_ACENTO'"));
    if (linhaRecusada > 0) {
        QCOMPARE(n.toInt(), 0);   // nothing ran
        // The select below would fail here, as the table was never created.
        return;
    }
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOME from TESTE_ACENTO")).toString(),
             QStringLiteral("JOSÉ AÇÃO"));
}

// The success message names a few lines of the text never run, not all of it.
void TestAtualizaSistema::sobraLongaResumida()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    // One proper statement, so the run succeeds and the message about the remaining text is shown
    // with the success.
    QByteArray texto = "titulo\nupdate PARAMETROS set JUROS_MORA = 3\n/**\n";
    for (int i = 1; i <= 40; ++i)
        texto += "update PARAMETROS set JUROS_MORA = " + QByteArray::number(i) + "\n";
    const QString script = tdb.file(QStringLiteral("sobra.sql"));
    escreve(script, texto);
    ScriptedDialogs dialogs;
    TfrmAtualizaSistema form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    escolheScript(form, dialogs, script);
    dialogs.expectMessage(QStringLiteral("Atualização executada com sucesso!"));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btbtnExecutaAtualizacao")), Qt::LeftButton);
    dialogs.verifyDone();
    const QString msg = dialogs.shown().last().text;
    // The line end in the searched text matters: without it "JUROS_MORA = 1" would also match 10
    // to 19.
    QVERIFY2(msg.contains(QStringLiteral("JUROS_MORA = 1\n")), qPrintable(msg));
    QVERIFY2(!msg.contains(QStringLiteral("JUROS_MORA = 40")), qPrintable(msg));
    // Of the 40 lines without a marker, the message quotes 5 and counts the other 35.
    QVERIFY2(msg.contains(QStringLiteral("mais 35 linhas")), qPrintable(msg));
}

// A script over the stated size is refused when chosen, with the limit.
void TestAtualizaSistema::scriptGrandeRecusado()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    const QString script = tdb.file(QStringLiteral("grande.sql"));
    // The content is a valid script, so the size is the only reason to refuse it.
    escreve(script, "titulo\nupdate PARAMETROS set JUROS_MORA = 3\n/**\n");
    {
        QFile f(script);
        // One byte over the limit, the smallest size that must be refused.
        QVERIFY(f.resize(TamanhoMaximoScript + 1));   // the rest is blank (a sparse file)
    }
    ScriptedDialogs dialogs;
    TfrmAtualizaSistema form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Both dialogs come out of the same click, first the file choice and then the refusal, so both
    // are queued before it. escolheScript() clicks by itself and would leave no room for the
    // second.
    dialogs.expectOpenFile(QStringLiteral("Script de atualização"), script);
    dialogs.expectMessageBox(QStringLiteral("pode ter até 10 MB"), dlg::Icon::Stop);
    QTest::mouseClick(form.findChild<QToolButton *>(QStringLiteral("btnProcuraScript")), Qt::LeftButton);
    dialogs.verifyDone();
    QVERIFY(!form.findChild<QPushButton *>(QStringLiteral("btbtnExecutaAtualizacao"))->isEnabled());
}

// While the file is copied no other program can attach and change it.
void TestAtualizaSistema::copiaSeguraOBanco()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    QTemporaryDir destino;
    // The copy runs with this program's own connection closed, as it does from the backup screen.
    Dados->Conexao.close();
    // -1 means the other program has not run yet. It also makes the case fail if the copy never
    // reports progress.
    int status = -1;
    QByteArray saida;
    QString erro;
    const bool ok = TfrmBackup::CopiaBanco(Dados->Conexao.params(), destino.path(), &erro, [&](int) {
        // The progress callback can come many times; the other program is started on the first
        // call only, while the copy is under way.
        if (status != -1)
            return;
        const Interrompe::Fim f = Interrompe::Roda(QCoreApplication::applicationFilePath(), {},
            Interrompe::Ambiente(QStringLiteral("insere"), {{QStringLiteral("MERIVANE_BANCO"), tdb.path()}}));
        status = f.status;
        saida = f.saida;
    });
    QVERIFY2(ok, qPrintable(erro));
    // Status 1 means that the station got a database error. 0 would mean that its row went in
    // during the copy.
    QVERIFY2(status == 1, saida.constData());
    // Neither the database nor the copy holds the client the station tried to insert.
    QCOMPARE(clientes(tdb.path()), 0);
    QCOMPARE(clientes(destino.filePath(QStringLiteral("Bddados.gdb"))), 0);
}

// Copies killed half-way leave the earlier copy or a whole one, the database untouched, and the
// next copy cleans up.
void TestAtualizaSistema::copiaInterrompida()
{
    TestDatabase tdb(TestDatabase::Options{false, true});
    QVERIFY(tdb.isValid());
    {
        // The block closes this connection before the copies start, since a copy is refused while
        // another one is attached.
        sql::ConnectParams p;
        p.database = tdb.path();
        sql::Database d;
        d.open(p);
        for (int i = 1; i <= 300; ++i)
            apoio::NovoCliente(d, i)
                .nome(QStringLiteral("CLIENTE %1").arg(i))
                .documento(QString::number(10000000000LL + i))
                .grava();
    }
    QTemporaryDir destino;
    const QString copia = destino.filePath(QStringLiteral("Bddados.gdb"));
    escreve(copia, "copia antiga");
    const QProcessEnvironment env = Interrompe::Ambiente(QStringLiteral("copia"),
        {{QStringLiteral("MERIVANE_BANCO"), tdb.path()}, {QStringLiteral("MERIVANE_DESTINO"), destino.path()}});
    qint64 ms = 0;
    // A full run that nobody interrupts, to prove the copy works and to measure how long it takes.
    Interrompe::Fim f = Interrompe::Roda(QCoreApplication::applicationFilePath(), {}, env, &ms);
    QVERIFY2(f.status == 0, f.saida.constData());
    // The timed run left a whole copy, so the marker text is put back for the killed runs to start
    // from an earlier copy.
    escreve(copia, "copia antiga");
    for (int i = 0; i < Interrompe::Vezes(); ++i) {
        // The limit is 120% of the measured time: 500 ms gives 600. A run may therefore end before
        // it is killed, and then it must have succeeded.
        f = Interrompe::RodaEMata(QCoreApplication::applicationFilePath(), {}, env, int(ms * 12 / 10));
        QVERIFY2(f.morto || f.status == 0, f.saida.constData());
        // Anything other than the marker text must open as a database with its 300 clients; a
        // half-written file would fail here. After the first finished copy, later rounds replace a
        // whole copy instead of the marker.
        if (le(copia) != "copia antiga")
            QCOMPARE(clientes(copia), 300);   // a whole copy
        // The source must still open and be complete after each kill.
        QCOMPARE(clientes(tdb.path()), 300);
    }
    f = Interrompe::Roda(QCoreApplication::applicationFilePath(), {}, env);
    QVERIFY2(f.status == 0, f.saida.constData());
    QCOMPARE(clientes(copia), 300);
    // The one file left is the copy itself: temporaries of the killed runs, hidden ones included,
    // must be gone after an undisturbed run.
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Bddados.gdb")});
}

// Passes filho to the main function, so the same executable serves as the test and as the second
// program that the copy cases start.
MERIVANE_TEST_MAIN_FILHO(TestAtualizaSistema, filho)
#include "tst_atualizasistema.moc"

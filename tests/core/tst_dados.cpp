// The data module: the messages of refused saves, the connection from DATA.INI with its three
// prompts, and the mirror of cash-book rows into the external cash-book database.
#include "core/Instalacao.h"
#include "kernel/Sessao.h"
#include "core/untDados.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(sql::UpdateKind)

namespace {

QByteArray conteudoDataIni(const QString &database, const QString &password)
{
    QByteArray out;
    for (const QString &l : Instalacao::LinhasDataIni(database, password))
        out += l.toUtf8() + "\r\n";
    return out;
}

QByteArray leArquivo(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravaArquivo(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Rows of the external CAIXA as "ENT_SAI/TIPO/VALOR/NUM_BORDERO/EXTERNO/JUSTIFICATIVA/DATA".
QStringList caixaExterna(sql::Database &ext)
{
    sql::Statement st(ext, "select ENT_SAI, TIPO, VALOR, NUM_BORDERO, EXTERNO, JUSTIFICATIVA, DATA "
                           "from CAIXA order by ID");
    st.execute();
    QStringList out;
    while (st.fetch()) {
        QStringList r;
        for (int i = 0; i < 6; ++i)
            r << st.value(i).toString();
        r << st.value(6).toDate().toString("dd/MM/yyyy");
        out << r.join('/');
    }
    return out;
}

} // namespace

class TstDados : public QObject {
    Q_OBJECT
private slots:
    void init() { Sessao().TentativaConexao = 1; LimpaEncerramentoSolicitado(); }

    void reconcilia_data();
    void reconcilia();
    void palavrasDaMensagem_data();
    void palavrasDaMensagem();
    void camposObrigatorios();

    void conectaSemDataIni();
    void conectaDataIniValido();
    void conectaTentativas_data();
    void conectaTentativas();
    void conectaArquivoInutilizavel_data();
    void conectaArquivoInutilizavel();
    void conectaBancoEmUso();
    void conectaPastaTravas();
    void conectaMantemConta();

    void exportaCaixa();
    void exportaCaixaDesligada_data();
    void exportaCaixaDesligada();
    void exportaCaixaInacessivel();
};

// --------------------------------------------------------------------------- refused saves

void TstDados::reconcilia_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("action");       // insert, edit, delete
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("other");        // run by another attachment after the read
    QTest::addColumn<QString>("message");      // exact, or the start of it when it ends with "..."
    QTest::addColumn<bool>("grave");

    // Codes 1 and 2 from the generator.
    QStringList doisClientes = {"insert into CLIENTES (NOM_CLI, CGCCPF) values ('UM', '111')",
                                "insert into CLIENTES (NOM_CLI, CGCCPF) values ('DOIS', '222')"};
    QTest::newRow("insert of a typed key that exists")
        << QStringList() << "Select * from TAXAS where CODIGO = 'Z'" << "insert"
        << QVariantMap{{"CODIGO", "A"}, {"VALOR", 2.0}} << ""
        << "Já existe um registro com esta identificação cadastrado" << false;
    QTest::newRow("insert of a document that exists")
        << doisClientes << "Select * from CLIENTES where CODIGO is null" << "insert"
        << QVariantMap{{"NOM_CLI", "TRES"}, {"CGCCPF", "111"}} << ""
        << "Este registro possui duplicidade no campo CGCCPF" << false;
    QTest::newRow("change to a document that exists")
        << doisClientes << "Select * from CLIENTES where CODIGO = 2" << "edit"
        << QVariantMap{{"CGCCPF", "111"}} << ""
        << "Este registro possui duplicidade no campo CGCCPF" << false;
    QTest::newRow("change of a typed key to one that exists")
        << QStringList{"insert into TAXAS (CODIGO, VALOR) values ('B', 1)"}
        << "Select * from TAXAS where CODIGO = 'B'" << "edit" << QVariantMap{{"CODIGO", "A"}} << ""
        << "Este registro possui duplicidade no campo CODIGO" << false;
    QTest::newRow("change of a row another user changed")
        << QStringList() << "Select * from TAXAS where CODIGO = 'A'" << "edit"
        << QVariantMap{{"VALOR", 5.0}} << "update TAXAS set VALOR = 9 where CODIGO = 'A'"
        << "Este registro foi alterado ou excluído por outro usuário" << true;
    QTest::newRow("change of a row another user deleted")
        << QStringList() << "Select * from TAXAS where CODIGO = 'A'" << "edit"
        << QVariantMap{{"VALOR", 5.0}} << "delete from TAXAS where CODIGO = 'A'"
        << "Este registro foi alterado ou excluído por outro usuário" << true;
    QTest::newRow("delete of a row another user deleted")
        << QStringList() << "Select * from TAXAS where CODIGO = 'A'" << "delete" << QVariantMap()
        << "delete from TAXAS where CODIGO = 'A'"
        << "Este registro foi alterado ou excluído por outro usuário" << true;
    QTest::newRow("delete of a row others refer to")
        << (QStringList(doisClientes) << "insert into BORDERO (NUM_BORDERO, COD_CLIENTE) values (1, 1)")
        << "Select * from CLIENTES where CODIGO = 1" << "delete" << QVariantMap() << ""
        << "Este registro não pode ser excluído pois violaria a integridade de BORDERO" << true;
    QTest::newRow("insert of a row with no parent")
        << QStringList() << "Select * from ITEM_BORDERO where CONTROLE is null" << "insert"
        << QVariantMap{{"NUM_BORDERO", 77}} << ""
        << "Este registro não pode ser incluído pois violaria a integridade de ITEM BORDERO" << true;
    QTest::newRow("any other refusal")
        << QStringList() << "Select * from CAIXA where ID is null" << "insert"
        << QVariantMap{{"JUSTIFICATIVA", QString(121, 'X')}} << ""
        << "Erro inesperado \n\n..." << true;
}

void TstDados::reconcilia()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, select);
    QFETCH(QString, action);
    QFETCH(QVariantMap, values);
    QFETCH(QString, other);
    QFETCH(QString, message);
    QFETCH(bool, grave);

    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    for (const QString &s : setup)
        Dados->Conexao.execute(s);

    sql::Channel *ch = Dados->ClientePrincipal;
    Abre(ch, select);
    if (!other.isEmpty()) {
        sql::Database outra;
        outra.open(sql::ConnectParams::fromFile(tdb.dataIni()));
        outra.execute(other);
    }
    if (action == "insert")
        ch->insert();
    else if (action == "edit")
        ch->edit();
    else
        ch->deleteRecord();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ch->field(it.key()).setValue(it.value());
    if (action != "delete")
        ch->post();

    const bool prefixo = message.endsWith("...");
    ScriptedDialogs dialogs;
    dialogs.expectMessageBox(prefixo ? message.chopped(3) : message, dlg::Icon::Stop);
    Dados->ErroGrave = !grave;
    QCOMPARE(ch->applyUpdates(-1), 1);
    dialogs.verifyDone();

    QCOMPARE(dialogs.shown().size(), 1);
    const auto &shown = dialogs.shown().first();
    if (prefixo)
        QVERIFY2(shown.text.startsWith(message.chopped(3)) && shown.text.size() > message.size(),
                 qPrintable(shown.text));
    else
        QCOMPARE(shown.text, message);
    QCOMPARE(shown.caption, QStringLiteral("NorvaskSoftware"));
    QCOMPARE(Dados->ErroGrave, grave);
    QCOMPARE(ch->changeCount(), 0);   // the refused change was dropped
}

void TstDados::palavrasDaMensagem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<sql::UpdateKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("grave");
    QTest::newRow("unique index, two words")
        << "attempt to store duplicate value (visible to active transactions) in unique index "
           "\"UNQ_CLIENTES__NOM_FAN\"\nProblematic key value is (\"NOM_FAN\" = 'x')"
        << sql::UpdateKind::Insert << "Este registro possui duplicidade no campo NOM FAN" << false;
    QTest::newRow("key without words in its name")
        << "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"MOVIMENTO\"\n"
           "Problematic key value is (\"NUM_CONTA\" = '1', \"NUM_CHEQUE\" = '2')"
        << sql::UpdateKind::Modify << "Este registro possui duplicidade no campo NUM CONTA NUM CHEQUE" << false;
    QTest::newRow("referring table of a delete")
        << "violation of FOREIGN KEY constraint \"FK_ITEM_CALCBORD__CALCBORDERO\" on table \"ITEM_CALCBORDERO\"\n"
           "Foreign key references are present for the record\nProblematic key value is (\"NUM_BORDERO\" = 3)"
        << sql::UpdateKind::Delete
        << "Este registro não pode ser excluído pois violaria a integridade de ITEM CALCBORDERO" << true;
    QTest::newRow("one-line server text")
        << "violation of FOREIGN KEY constraint \"FK_1\" on table \"CH_DEVOLVIDO\""
        << sql::UpdateKind::Insert
        << "Este registro não pode ser incluído pois violaria a integridade de CH DEVOLVIDO" << true;
    QTest::newRow("delete refused for another reason")
        << "lock conflict on no wait transaction" << sql::UpdateKind::Delete
        << "Erro inesperado \n\nlock conflict on no wait transaction" << true;
}

void TstDados::palavrasDaMensagem()
{
    QFETCH(QString, text);
    QFETCH(sql::UpdateKind, kind);
    QFETCH(QString, message);
    QFETCH(bool, grave);
    bool g = !grave;
    QCOMPARE(TDados::MensagemReconcile(sql::Error(text), kind, &g), message);
    QCOMPARE(g, grave);
}

void TstDados::camposObrigatorios()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // The schema's own NOT NULL columns are keys, which an insert may leave to the database.
    Dados->Conexao.execute("create table OBRIGATORIO (ID integer not null primary key, "
                           "NOME varchar(10) not null)");
    sql::Channel *ch = Dados->ClienteSecundario;
    Abre(ch, "Select * from OBRIGATORIO where ID is null");
    ch->insert();
    ch->field("ID").setValue(1);
    {
        ScriptedDialogs dialogs;
        dialogs.expectMessageBox("Campos obrigatórios não foram preenchidos", dlg::Icon::Stop);
        ch->post();
        dialogs.verifyDone();
    }
    QCOMPARE(ch->state(), sql::ChannelState::Browse);
    QCOMPARE(ch->recordCount(), 0);
    QCOMPARE(ch->applyUpdates(-1), 0);
    QCOMPARE(Dados->Conexao.scalar("select count(*) from OBRIGATORIO").toInt(), 0);

    QCOMPARE(TDados::MensagemPost(sql::Error("conversion error from string \"x\"")),
             QStringLiteral("Erro inesperado\n\nconversion error from string \"x\""));
}

// --------------------------------------------------------------------------- connection

void TstDados::conectaSemDataIni()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    Dados->Conexao.close();
    QVERIFY(QFile::remove(tdb.dataIni()));
    ScriptedDialogs dialogs;   // no prompt, no message
    QVERIFY(!ConectaBanco());
    dialogs.verifyDone();
    QVERIFY(dialogs.shown().isEmpty());
    QVERIFY(!Dados->Conexao.isOpen());
    QVERIFY(!EncerramentoSolicitado());
    QCOMPARE(Sessao().TentativaConexao, 1);
}

void TstDados::conectaDataIniValido()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    Dados->Conexao.close();
    ScriptedDialogs dialogs;
    QVERIFY(ConectaBanco());
    dialogs.verifyDone();
    QVERIFY(Dados->Conexao.isOpen());
    QCOMPARE(Dados->Conexao.scalar("select count(*) from CONTADOR").toInt(), 1);
    QCOMPARE(Sessao().TentativaConexao, 1);
}

void TstDados::conectaTentativas_data()
{
    // "DIR" stands for the test database's folder, "<cancel>" for a cancelled prompt.
    QTest::addColumn<QByteArray>("dataIni");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("database");   // Database line of DATA.INI afterwards; empty: untouched
    QTest::addColumn<int>("tentativa");
    QTest::addColumn<QString>("aviso");      // a stop message before the first prompt
    const QByteArray errado = "Database=/nao/existe/Bddados.gdb\r\nUser_Name=SYSDBA\r\n";
    QTest::newRow("three wrong folders")
        << errado << QStringList{"/nao/existe/1", "/nao/existe/2", "/nao/existe/3"} << false << "" << 4 << "";
    QTest::newRow("cancelled prompts")
        << errado << QStringList{"<cancel>", "<cancel>", "<cancel>"} << false << "" << 4 << "";
    QTest::newRow("right folder at the second prompt")
        << errado << QStringList{"<cancel>", "DIR"} << true << "DIR/Bddados.gdb" << 3 << "";
    QTest::newRow("right folder at the third prompt")
        << errado << QStringList{"/nao/existe/1", "<cancel>", "DIR"} << true << "DIR/Bddados.gdb" << 4 << "";
    QTest::newRow("malformed file naming a folder")
        << QByteArray("garbage line\n=\n;;;\nDatabase=DIR\nSQLDialect=x\n") << QStringList{"DIR"} << true
        << "DIR/Bddados.gdb" << 2 << "não é um banco de dados (é uma pasta)";
    QTest::newRow("server not answering")
        << QByteArray("Database=127.0.0.1/1:/srv/Bddados.gdb\r\n") << QStringList{"DIR"} << true
        << "DIR/Bddados.gdb" << 2 << "";
    // A server down at start and a cancelled prompt keep the server's name.
    QTest::newRow("server not answering, prompts cancelled")
        << QByteArray("Database=127.0.0.1/1:/srv/Bddados.gdb\r\nPassword=do-servidor\r\n")
        << QStringList{"<cancel>", "<cancel>", "<cancel>"} << false << "" << 4 << "";
    QTest::newRow("empty file") << QByteArray() << QStringList{"DIR"} << true << "DIR/Bddados.gdb" << 2 << "";
}

void TstDados::conectaTentativas()
{
    QFETCH(QByteArray, dataIni);
    QFETCH(QStringList, answers);
    QFETCH(bool, result);
    QFETCH(QString, database);
    QFETCH(int, tentativa);
    QFETCH(QString, aviso);

    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    Dados->Conexao.close();
    dataIni.replace("DIR", tdb.dir().toUtf8());
    gravaArquivo(tdb.dataIni(), dataIni);
    // The password written comes from the installation's settings.
    gravaArquivo(tdb.file("merivane.conf"), "[Banco]\nSenha=senha-da-instalacao\n");
    // The folders of caminho.txt are offered at every prompt.
    gravaArquivo(tdb.file("caminho.txt"), "/srv/a\r\n/srv/b\r\n");

    ScriptedDialogs dialogs;
    if (!aviso.isEmpty())
        dialogs.expectMessageBox(aviso, dlg::Icon::Stop);
    for (int i = 0; i < answers.size(); ++i) {
        const QString prompt = QStringLiteral("Informe o caminho %1.ª Tentativa").arg(i + 1);
        if (answers[i] == "<cancel>")
            dialogs.expectFolder(prompt, std::nullopt);
        else
            dialogs.expectFolder(prompt, QString(answers[i]).replace("DIR", tdb.dir()));
    }
    if (!result)
        dialogs.expectMessage(MsgDados::FalhaConexaoFinal);

    QCOMPARE(ConectaBanco(), result);
    dialogs.verifyDone();
    const int primeiro = aviso.isEmpty() ? 0 : 1;
    for (int i = 0; i < answers.size(); ++i) {
        QCOMPARE(dialogs.shown()[primeiro + i].kind, ScriptedDialogs::Kind::InputFolder);
        QCOMPARE(dialogs.shown()[primeiro + i].caption, QStringLiteral("Falha na conexão com o banco de dados"));
        QCOMPARE(dialogs.shown()[primeiro + i].choices, (QStringList{"/srv/a", "/srv/b"}));
    }
    if (!result)
        QCOMPARE(dialogs.shown().last().kind, ScriptedDialogs::Kind::ShowMessage);
    QCOMPARE(Dados->Conexao.isOpen(), result);
    QCOMPARE(EncerramentoSolicitado(), !result);
    QCOMPARE(Sessao().TentativaConexao, tentativa);
    if (database.isEmpty()) {
        QCOMPARE(leArquivo(tdb.dataIni()), dataIni);
    } else {
        QCOMPARE(leArquivo(tdb.dataIni()),
                 conteudoDataIni(QString(database).replace("DIR", tdb.dir()), "senha-da-instalacao"));
        // It carries the database password: its owner's alone, whatever the umask.
        const QFileDevice::Permissions modo = QFileInfo(tdb.dataIni()).permissions();
        QVERIFY(modo & QFileDevice::WriteOwner);
        QCOMPARE(modo & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        QCOMPARE(QDir(tdb.dir()).entryList({"DATA.INI.*"}), QStringList());
    }
}

// A database file that cannot be opened for what it is: its own message before the prompt.
void TstDados::conectaArquivoInutilizavel_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensagem");
    const QString naoBanco = "não é um banco de dados";
    QTest::newRow("read-only") << "somente-leitura" << "é somente leitura";
    QTest::newRow("zero bytes") << "vazio" << naoBanco;
    QTest::newRow("text") << "texto" << naoBanco;
    QTest::newRow("truncated") << "cortado" << naoBanco;
    QTest::newRow("folder") << "pasta" << naoBanco;
}

void TstDados::conectaArquivoInutilizavel()
{
    QFETCH(QString, tipo);
    QFETCH(QString, mensagem);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    Dados->Conexao.close();
    const QString alvo = tdb.file("outro/Bddados.gdb");
    QVERIFY(QDir(tdb.dir()).mkpath("outro"));
    const QByteArray banco = leArquivo(tdb.path());
    if (tipo == "somente-leitura") {
        QVERIFY(QFile::copy(tdb.path(), alvo));
        QVERIFY(QFile::setPermissions(alvo, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    } else if (tipo == "vazio") {
        gravaArquivo(alvo, QByteArray());
    } else if (tipo == "texto") {
        gravaArquivo(alvo, QByteArray("isto não é um banco\n").repeated(500));
    } else if (tipo == "cortado") {
        gravaArquivo(alvo, banco.left(banco.size() / 3));
    } else {
        QVERIFY(QDir().mkpath(alvo));
    }
    const QByteArray dataIni = conteudoDataIni(alvo, "");
    gravaArquivo(tdb.dataIni(), dataIni);
    Sessao().TentativaConexao = 3;   // the last attempt
    ScriptedDialogs dialogs;
    dialogs.expectMessageBox(mensagem, dlg::Icon::Stop);
    dialogs.expectFolder("Informe o caminho 3.ª Tentativa", std::nullopt);
    dialogs.expectMessage(MsgDados::FalhaConexaoFinal);
    QVERIFY(!ConectaBanco());
    dialogs.verifyDone();
    QCOMPARE(leArquivo(tdb.dataIni()), dataIni);
    if (tipo == "somente-leitura")
        QFile::setPermissions(alvo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TstDados::conectaBancoEmUso()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    Dados->Conexao.close();
    // Another program holds the file open with its own engine (its output unbuffered, so that
    // its answer shows when it is attached).
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start("stdbuf", {"-o0", "isql-fb", "-user", "SYSDBA", "-q", tdb.path()});
    if (!isql.waitForStarted(10000) || QStandardPaths::findExecutable("isql-fb").isEmpty())
        QSKIP("isql-fb is not available");
    isql.write("select 'pronto' from rdb$database;\n");
    QByteArray saida;
    QTRY_VERIFY_WITH_TIMEOUT((saida += isql.readAll()).contains("pronto") || isql.state() != QProcess::Running, 10000);
    QVERIFY2(isql.state() == QProcess::Running, saida.constData());

    Sessao().TentativaConexao = 3;   // the last attempt
    ScriptedDialogs dialogs;
    dialogs.expectMessageBox("está em uso por outro programa", dlg::Icon::Stop);
    dialogs.expectFolder("Informe o caminho 3.ª Tentativa", std::nullopt);
    dialogs.expectMessage(MsgDados::FalhaConexaoFinal);
    QVERIFY(!ConectaBanco());
    dialogs.verifyDone();
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(10000));
}

// A workstation of a server works with an account of its own: a folder typed at the prompt
// keeps the account and password DATA.INI held.
void TstDados::conectaMantemConta()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    Dados->Conexao.close();
    gravaArquivo(tdb.file("merivane.conf"), "[Banco]\nSenha=senha-da-instalacao\n");
    QByteArray dataIni;
    for (const QString &l : Instalacao::LinhasDataIni("127.0.0.1/1:/srv/Bddados.gdb", "senha-da-conta", false, "CAIXA1"))
        dataIni += l.toUtf8() + "\r\n";
    gravaArquivo(tdb.dataIni(), dataIni);
    ScriptedDialogs dialogs;
    dialogs.expectFolder("Informe o caminho 1.ª Tentativa", tdb.dir());
    QVERIFY(ConectaBanco());
    dialogs.verifyDone();
    QByteArray esperado;
    for (const QString &l : Instalacao::LinhasDataIni(tdb.path(), "senha-da-conta", false, "CAIXA1"))
        esperado += l.toUtf8() + "\r\n";
    QCOMPARE(leArquivo(tdb.dataIni()), esperado);
    QCOMPARE(Dados->Conexao.scalar("select trim(current_user) from RDB$DATABASE").toString(), QStringLiteral("CAIXA1"));
}

// The engine reads its lock folder once per process, so the case runs in a child of this test
// whose FIREBIRD_LOCK names a folder that cannot be made (under a plain file).
void TstDados::conectaPastaTravas()
{
    if (qEnvironmentVariableIsSet("MERIVANE_TESTE_TRAVAS")) {
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        gravaArquivo("DATA.INI", conteudoDataIni(dir.filePath("Bddados.gdb"), ""));
        TDados dados;
        Dados = &dados;
        ScriptedDialogs dialogs;
        dialogs.expectMessageBox("pasta de travas do banco, " + qEnvironmentVariable("FIREBIRD_LOCK") + ".",
                                 dlg::Icon::Stop);
        QVERIFY(!ConectaBanco());
        dialogs.verifyDone();
        QVERIFY(dialogs.shown()[0].text.contains("FIREBIRD_LOCK="));
        QVERIFY(EncerramentoSolicitado());
        Dados = nullptr;
        return;
    }
    QTemporaryDir dir;
    gravaArquivo(dir.filePath("arquivo"), "não é uma pasta");
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MERIVANE_TESTE_TRAVAS", "1");
    env.insert("FIREBIRD_LOCK", dir.filePath("arquivo/travas"));
    filho.setProcessEnvironment(env);
    filho.start(QCoreApplication::applicationFilePath(), {"conectaPastaTravas"});
    QVERIFY(filho.waitForFinished(60000));
    const QByteArray saida = filho.readAllStandardOutput(), erros = filho.readAllStandardError();
    QVERIFY2(filho.exitCode() == 0, (saida + erros).constData());
    // The engine's own words, for whoever reads the terminal or the session's log.
    QVERIFY2(erros.contains("merivane: ") && erros.contains(QFile::encodeName(dir.filePath("arquivo/travas"))),
             erros.constData());
}

// --------------------------------------------------------------------------- cash export

void TstDados::exportaCaixa()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    tdb.createExternal(true);
    sql::Database ext;
    ext.open(sql::ConnectParams::fromFile(tdb.file("DATAEXTERNA.INI")));

    ScriptedDialogs dialogs;
    Dados->ExportaCaixa("A", "15", "CLIENTE UM", "05/03/2024", 1000.0, 950.0);
    Dados->ExportaCaixa("A", "15", "CLIENTE UM", "06/03/2024", 1200.5, 1100.25);
    Dados->ExportaCaixa("A", "16", "CLIENTE DOIS", "07/03/2024", 10.0, 9.0);
    Dados->ExportaCaixa("B", "0", "CH COMPENSADO", "31/03/2024", 0.0, 500.0);
    QVERIFY(Dados->ConexaoExterna.isOpen());
    // Storing a bordero again replaces its pair; the settlement rows carry no bordero.
    QCOMPARE(caixaExterna(ext), (QStringList{
        "ENTRADA/CHEQUE/1200.5/15/S/CLIENTE UM/06/03/2024",
        "SAIDA/FACTORING/1100.25/15/S/CLIENTE UM/06/03/2024",
        "ENTRADA/CHEQUE/10/16/S/CLIENTE DOIS/07/03/2024",
        "SAIDA/FACTORING/9/16/S/CLIENTE DOIS/07/03/2024",
        "ENTRADA/DINHEIRO/500///CH COMPENSADO/31/03/2024",
        "SAIDA/CHEQUE/500///CH COMPENSADO/31/03/2024"}));

    // Deleting a bordero removes its rows only; a bad date reaches the caller and changes nothing.
    Dados->ExportaCaixa("E", "15", "", "", 0, 0);
    QVERIFY_THROWS_EXCEPTION(sql::Error, Dados->ExportaCaixa("A", "16", "X", "31/02/2024", 1, 1));
    const QStringList depois = {
        "ENTRADA/CHEQUE/10/16/S/CLIENTE DOIS/07/03/2024",
        "SAIDA/FACTORING/9/16/S/CLIENTE DOIS/07/03/2024",
        "ENTRADA/DINHEIRO/500///CH COMPENSADO/31/03/2024",
        "SAIDA/CHEQUE/500///CH COMPENSADO/31/03/2024"};
    QCOMPARE(caixaExterna(ext), depois);
    Dados->ExportaCaixa("X", "16", "", "", 0, 0);   // an unknown operation does nothing
    QCOMPARE(caixaExterna(ext), depois);
    dialogs.verifyDone();
    QVERIFY(dialogs.shown().isEmpty());

    // A row the external database refuses goes through the reconcile message; the second row of
    // the pair is not written.
    dialogs.expectMessageBox("Erro inesperado", dlg::Icon::Stop);
    Dados->ExportaCaixa("A", "17", QString(121, 'N'), "08/03/2024", 1, 1);
    dialogs.verifyDone();
    QVERIFY(Dados->ErroGrave);
    QCOMPARE(caixaExterna(ext), depois);
    // The main database's cash book is not touched.
    QCOMPARE(Dados->Conexao.scalar("select count(*) from CAIXA").toInt(), 0);
}

void TstDados::exportaCaixaDesligada_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::newRow("N") << QVariant("N");
    QTest::newRow("empty") << QVariant("");
    QTest::newRow("null") << QVariant();
    QTest::newRow("lower case s") << QVariant("s");
}

void TstDados::exportaCaixaDesligada()
{
    QFETCH(QVariant, flag);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    tdb.createExternal(true);
    Dados->Conexao.execute("update PARAMETROS set EXPORTA_CAIXA = :F", {{"F", flag}});
    ScriptedDialogs dialogs;
    Dados->ExportaCaixa("A", "15", "CLIENTE", "05/03/2024", 1, 1);
    Dados->ExportaCaixa("B", "0", "CH COMPENSADO", "05/03/2024", 1, 1);
    QVERIFY(!Dados->ConexaoExterna.isOpen());
    sql::Database ext;
    ext.open(sql::ConnectParams::fromFile(tdb.file("DATAEXTERNA.INI")));
    QCOMPARE(ext.scalar("select count(*) from CAIXA").toInt(), 0);
}

void TstDados::exportaCaixaInacessivel()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    Dados->Conexao.execute("update PARAMETROS set EXPORTA_CAIXA = 'S'");
    ScriptedDialogs dialogs;   // skipped in silence
    Dados->ExportaCaixa("A", "15", "CLIENTE", "05/03/2024", 1, 1);   // no DATAEXTERNA.INI
    QVERIFY(!Dados->ConexaoExterna.isOpen());
    QVERIFY(Instalacao::GravaDataIni(tdb.file("DATAEXTERNA.INI"), tdb.file("nada/Bddados.gdb"), "x", true));
    Dados->ExportaCaixa("A", "15", "CLIENTE", "05/03/2024", 1, 1);   // a file that is not there
    QVERIFY(!Dados->ConexaoExterna.isOpen());
    dialogs.verifyDone();
    QVERIFY(dialogs.shown().isEmpty());
}

QTEST_MAIN(TstDados)
#include "tst_dados.moc"

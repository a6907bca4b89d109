// The main window as the program brings it up: on a fresh database, with the dialogs scripted.
#include "app/Aplicacao.h"
#include "app/Inicio.h"
#include "app/untPrincipal.h"
#include "app/untSobre.h"
#include "app/untSplash.h"
#include "core/Telas.h"
#include "core/untAcesso.h"
#include "core/untCadastroUsuario.h"
#include "core/schema/Senha.h"
#include "kernel/Clock.h"
#include "kernel/Paths.h"
#include "kernel/Sessao.h"
#include "core/untDados.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Looks the column up in the Firebird system tables, so the answer is 0 or 1. Names are compared
// as plain text: pass them in upper case, as unquoted identifiers are stored, or an existing
// column counts as absent.
int ColunaExiste(const QString &tabela, const QString &coluna)
{
    return Dados->Conexao
        .scalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T "
                               "and RDB$FIELD_NAME = :C"),
                {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), coluna}})
        .toInt();
}

// Truncates the file, so it holds just the key of the latest call: a second call in the same test
// drops the first key. A QVERIFY failing in here marks the test as failed but returns from this
// helper alone, and the caller goes on.
void GravaConf(const QString &chave, const QString &linha)
{
    QFile f(Paths::homeFile(QStringLiteral("merivane.conf")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Programas]\n" + chave.toUtf8() + "=" + linha.toUtf8() + "\n");
}

// Answers the login dialog as a user would once it is up: picks the name, types the password and
// presses Ok, or presses Cancel.
void RespondeLogin(const QString &nome, const QString &senha, bool cancelar = false)
{
    // The login dialog blocks its caller in a modal loop, so the answer has to come from a timer
    // started beforehand. Call this before the step that opens the dialog; the function itself
    // returns at once.
    auto *timer = new QTimer(qApp);
    // Lives on the heap because the lambda copies its captures and outlasts this function. The
    // pass that stops the timer deletes it.
    auto *prazo = new QElapsedTimer;
    prazo->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto *f = qobject_cast<TfrmAcesso *>(QApplication::activeModalWidget());
        // Polls every 5 ms until the active modal window is the login dialog. After 10 seconds
        // without one it falls through, cleans up and leaves nothing answered, so a forgotten
        // timer cannot reply to a dialog of a much later test.
        if (!f && prazo->elapsed() < 10000)
            return;
        // Stop before any click: a click can open a nested event loop, and another tick there
        // would answer twice and read the deleted prazo. The timer is inside its own signal, hence
        // deleteLater instead of delete.
        timer->stop();
        timer->deleteLater();
        delete prazo;
        if (!f)
            return;
        if (cancelar) {
            QTest::mouseClick(f->btbtnCancelar(), Qt::LeftButton);
            return;
        }
        // An unknown name makes findText return -1, which leaves the box with no selection instead
        // of raising an error here.
        f->cmbbxNomeUsuario()->setCurrentIndex(f->cmbbxNomeUsuario()->findText(nome));
        QTest::keyClicks(f->edtSenha(), senha);
        QTest::mouseClick(f->btbtnOk(), Qt::LeftButton);
    });
    timer->start();
}

// Just schedules the answer; the login takes place when the caller next shows the window or calls
// FormShow.
void EntraComoAdmin()
{
    RespondeLogin(TestDatabase::AdminNome, TestDatabase::AdminSenha);
}

// Shows the window and logs in at its first showing.
bool MostraLogado(TfrmPrincipal &w)
{
    // The answer is queued before show(), since the dialog may already block during the showing.
    // The second wait is needed because an exposed window does not yet mean a finished login.
    // Failures come back as false so that the QVERIFY in the calling test stops that test.
    EntraComoAdmin();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    return QTest::qWaitFor([] { return Sessao().Logado; }, 10000);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Tests that need data create their own TestDatabase before the window,
// because the window's constructor already connects.
class TstPrincipal : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The session, the request to end and the screen
    // registry outlive a single window, so without this reset a login or a registered screen from
    // one test would show up in the next.
    void init()
    {
        Sessao() = TSessao();
        LimpaEncerramentoSolicitado();
        Telas::Limpa();
    }
    // Runs after failed tests too, so the fixed time set in relogio cannot leak into later tests.
    void cleanup() { Clock::reset(); }

    // ---- start ----
    void inicioNovoBanco();
    void inicioAcrescentaColunasQueFaltam();
    void semDataIni();
    void tresFalhasDeConexao();
    void figuras_data();
    void figuras();
    void splash();

    // ---- the window ----
    void menu_data();
    void menu();
    void todasAsChavesUmaVez();
    void pesquisaPadrao();
    void itemAbreTelaRegistrada();
    void relogio();
    void confirmacaoDeSaida();
    void loginCanceladoNoInicio();
    void direitosDoUsuario();
    void administradorRebaixado();
    void barraDeStatusMostraDica();
    void sobre();

    // ---- outside programs ----
    void reorganizacao_data();
    void reorganizacao();
    void calculadoraAusente();

    // ---- application-wide rules ----
    void filtrosDaAplicacao();
    void erroNaoTratadoMostraTexto();
};

// Follows a normal start in two stages: the constructor connects and sets the short title, then
// FormShow logs in and adds version and release. FormShow is called directly, so the login is over
// when it returns and the checks need no waiting.
void TstPrincipal::inicioNovoBanco()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;   // a start on a complete database shows nothing
    TfrmPrincipal w;
    QVERIFY(w.Conectado());
    QCOMPARE(frmPrincipal, &w);
    QCOMPARE(w.objectName(), QStringLiteral("frmPrincipal"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Sistema de Controle de Factoring"));
    QCOMPARE(Sessao().TentativaConexao, 1);

    // Set to true on purpose, so that the later check proves FormShow clears it and does not
    // merely find a value that was already false.
    Sessao().Autorizado = true;
    EntraComoAdmin();
    w.FormShow();
    // The expected date is worked out from the running test executable, because that is the file
    // whose date the title carries here; a fixed date would fail after the next build.
    const QString release = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date()
                                .toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(w.windowTitle(),
             QStringLiteral("Sistema de Controle de Factoring - Versão: 2.0 - Release: ") + release);
    QVERIFY(!Sessao().Autorizado);
    QVERIFY(Sessao().Logado);
    QCOMPARE(Sessao().UsuarioNome, TestDatabase::AdminNome);
    dialogs.verifyDone();

    // The release date is the file's own modification date.
    QFile antigo(tdb.file(QStringLiteral("Merivane")));
    QVERIFY(antigo.open(QIODevice::WriteOnly));
    QVERIFY(antigo.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(10, 0)), QFileDevice::FileModificationTime));
    antigo.close();
    QCOMPARE(TfrmPrincipal::DataRelease(antigo.fileName()), QStringLiteral("03/02/2001"));
    // A file that does not exist gives an empty text, not an invalid date or an error.
    QCOMPARE(TfrmPrincipal::DataRelease(tdb.file(QStringLiteral("nao-existe"))), QString());
}

void TstPrincipal::inicioAcrescentaColunasQueFaltam()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // A database of an earlier version: the columns are missing (MODULOS.ID_USUARIO is part of
    // the key of a fresh database and stays).
    const QList<QPair<QString, QString>> colunas = {
        {QStringLiteral("MODULOS"), QStringLiteral("ACESSO")},
        {QStringLiteral("PARAMETROS"), QStringLiteral("COMPOSTO_FACTORING")},
        {QStringLiteral("BORDERO"), QStringLiteral("TIPO_JURO_FACTORING")},
    };
    // Takes the columns away before any window exists, since it is the window's start that has to
    // put them back.
    for (const auto &c : colunas)
        Dados->Conexao.execute(QStringLiteral("ALTER TABLE %1 DROP %2").arg(c.first, c.second));
    // Confirms that the columns are really gone; otherwise the check after FormShow would pass
    // without anything having been added.
    for (const auto &c : colunas)
        QCOMPARE(ColunaExiste(c.first, c.second), 0);

    ScriptedDialogs dialogs;
    TfrmPrincipal w;
    EntraComoAdmin();
    w.FormShow();
    for (const auto &c : colunas)
        QVERIFY2(ColunaExiste(c.first, c.second) == 1, qPrintable(c.first + "." + c.second));

    // The next start finds them all present and goes on in silence.
    TfrmPrincipal w2;
    EntraComoAdmin();
    w2.FormShow();
    QVERIFY(Sessao().Logado);
    dialogs.verifyDone();
}

// Without the ini file the constructor shows one plain message and leaves a window that exists but
// is not connected. Callers therefore have to ask Conectado() instead of expecting construction to
// fail.
void TstPrincipal::semDataIni()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    QVERIFY(QFile::remove(tdb.dataIni()));
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral(
        "ocorreu um erro na abertura do banco de dados, entre em contato com o programador. (00) 5550-0100"));
    TfrmPrincipal w;
    QVERIFY(!w.Conectado());
    dialogs.verifyDone();
    QCOMPARE(dialogs.shown().first().kind, ScriptedDialogs::Kind::ShowMessage);
}

void TstPrincipal::tresFalhasDeConexao()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // The test database has already opened the shared connection. It is closed so that the window
    // has to connect by way of the ini file, which is then pointed at a path where no database was
    // created.
    Dados->Conexao.close();
    QFile ini(tdb.dataIni());
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("Database=" + tdb.file(QStringLiteral("nada/Bddados.gdb")).toUtf8() + "\r\n");
    ini.close();

    ScriptedDialogs dialogs;
    // The script is ordered: three requests for a folder, each answered with one that holds no
    // database, and then the final message. A fourth request or a different order would fail the
    // test.
    dialogs.expectFolder(QStringLiteral("Informe o caminho 1"), tdb.file(QStringLiteral("a")))
        .expectFolder(QStringLiteral("Informe o caminho 2"), tdb.file(QStringLiteral("b")))
        .expectFolder(QStringLiteral("Informe o caminho 3"), tdb.file(QStringLiteral("c")))
        .expectMessage(QStringLiteral("Erro na abertura do banco de dados"));
    TfrmPrincipal w;
    QVERIFY(!w.Conectado());
    // ConectaBanco gave its own final message; the window adds none.
    dialogs.verifyDone();
    for (const ScriptedDialogs::Shown &s : dialogs.shown())
        QVERIFY(!s.text.contains(QStringLiteral("entre em contato com o programador")));
    // ConectaBanco asked the application to end outside its message loop, which would end every
    // later modal run of this process at once: one pass of the loop clears the request.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Two rows: false leaves the tool bar picture out and makes the logo unreadable, true writes both
// pictures.
void TstPrincipal::figuras_data()
{
    QTest::addColumn<bool>("comFiguras");
    QTest::newRow("sem arquivos") << false;
    QTest::newRow("com arquivos") << true;
}

void TstPrincipal::figuras()
{
    QFETCH(bool, comFiguras);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    if (comFiguras) {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        // Red goes to the tool bar picture and blue to the wallpaper, so the pixel check below
        // also shows that the two files were not swapped. The differing case of the extensions
        // matters on file systems that tell upper from lower case.
        QVERIFY(img.save(Paths::currentFile(QStringLiteral("FundoBotao.BMP")), "BMP"));
        img.fill(Qt::blue);
        QVERIFY(img.save(Paths::currentFile(QStringLiteral("LogoMarca.bmp")), "BMP"));
    } else {
        // An unreadable picture counts as a missing one.
        QFile f(Paths::currentFile(QStringLiteral("LogoMarca.bmp")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    ScriptedDialogs dialogs;
    TfrmPrincipal w;
    EntraComoAdmin();
    w.FormShow();
    auto *papel = w.findChild<QLabel *>(QStringLiteral("mgPapelParede"));
    QVERIFY(papel);
    // With an unreadable file the label must still exist but hold a null pixmap, so the test looks
    // for the label first and for its picture second.
    QCOMPARE(!papel->pixmap().isNull(), comFiguras);
    if (comFiguras)
        QCOMPARE(papel->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
    auto *barra = w.findChild<QWidget *>(QStringLiteral("clbBotoes"));
    QVERIFY(barra);
    // A brush without a picture has a null texture, so this is true exactly when the tool bar kept
    // its plain background.
    QCOMPARE(barra->palette().brush(QPalette::Window).texture().isNull(), !comFiguras);
    QVERIFY(Sessao().Logado);
    dialogs.verifyDone();
}

void TstPrincipal::splash()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    TfrmPrincipal w;
    // Takes the pause out of the splash steps, so the test does not have to sit through them.
    w.PausaSplash = 0;
    // The window frees the splash during FormShow. A QPointer turns null at that moment, which
    // lets the test check the deletion without touching a dead object.
    QPointer<TfrmSplash> s = new TfrmSplash;
    QCOMPARE(s->size(), QSize(426, 284));
    QCOMPARE(s->Progresso()->geometry(), QRect(88, 249, 250, 8));
    QList<int> valores;
    // valueChanged is sent only when the value differs from the previous one, so further steps at
    // the full bar add no entries to the list.
    connect(s->Progresso(), &QProgressBar::valueChanged, this, [&valores](int v) { valores << v; });
    w.setSplash(s);
    EntraComoAdmin();
    w.FormShow();
    // Step i adds i; the bar reaches its end at the 14th step and stays there.
    QCOMPARE(valores, (QList<int>{1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66, 78, 91, 100}));
    QVERIFY(s.isNull());   // freed by the first showing
}

// Each row is one menu item: its key, object name, text, hint, short cut, matching tool button and
// the title of its menu. An empty short cut or button means the item has none. Texts are compared
// literally, with the & of the access keys and the exact case of the hints.
void TstPrincipal::menu_data()
{
    QTest::addColumn<int>("chave");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<QString>("atalho");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("menu");
    QTest::newRow("1") << 1 << "mnitmFactoring" << "Factoring" << "Operações->Factoring" << "F4"
                       << "tlbttnFactoring" << "&Operações";
    QTest::newRow("7") << 7 << "mnitmControleDevedores" << "Controle de Devedores"
                       << "Operações->controle de Devedores" << "" << "" << "&Operações";
    QTest::newRow("12") << 12 << "mnitmControleCaixa" << "Controle de Caixa" << "Operações->Controle de Caixa"
                        << "" << "tlbttnCaixa" << "&Operações";
    QTest::newRow("60") << 60 << "mnitmHistoricoCheques" << "Histórico de Cheques"
                        << "Operações->Histórico de Cheques" << "" << "tlbttnHistCheque" << "&Operações";
    QTest::newRow("27") << 27 << "mnitmComissaoVendedores" << "Comissão dos vendedores"
                        << "Relatórios->Eventuais->Comissão dos Vendedores" << "" << "" << "Eventuais";
    QTest::newRow("28") << 28 << "mnitmAgenciasBanco" << "Agências por Banco"
                        << "Relatórios->Diversos->Agência por Banco" << "" << "" << "Diversos";
    QTest::newRow("41") << 41 << "mnitmCpfInaceitaveis" << "C&npj/Cpf Inaceitáveis"
                        << "Tabelas->Situações Especiais->CNPJ/CPF Inaceitáveis" << "" << ""
                        << "Situações Especiais";
    QTest::newRow("44") << 44 << "mnitmClientesFactoring" << "&Clientes-Factoring"
                        << "Tabelas->Factoring->Clientes-Factoring" << "" << "tlbttnCliente" << "Factor&ing";
    QTest::newRow("55") << 55 << "mnitmControleAcessos" << "Controle de Acessos"
                        << "Utilitários->Controle de Usuário->Controle de Acessos" << "" << ""
                        << "Controle de &Usuário";
    QTest::newRow("57") << 57 << "mnitmReorganizarDados" << "Reorganizar Dados" << "Utilitários->Reorganizar Dados"
                        << "" << "" << "&Utilitários";
}

void TstPrincipal::menu()
{
    QFETCH(int, chave);
    QFETCH(QString, item);
    QFETCH(QString, texto);
    QFETCH(QString, dica);
    QFETCH(QString, atalho);
    QFETCH(QString, botao);
    QFETCH(QString, menu);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    TfrmPrincipal w;
    QAction *a = w.AcaoPorChave(chave);
    QVERIFY(a);
    QCOMPARE(a->objectName(), item);
    QCOMPARE(a->text(), texto);
    // The key is stored twice, as the property "chave" and as the action's data, and the two must
    // agree.
    QCOMPARE(a->property("chave").toInt(), chave);
    QCOMPARE(a->data().toInt(), chave);
    QCOMPARE(a->statusTip(), dica);
    QCOMPARE(a->toolTip(), dica);
    QCOMPARE(a->shortcut(), QKeySequence(atalho));
    QCOMPARE(a->property("botao").toString(), botao);
    // The item sits in its menu, in the main menu bar.
    QMenu *dono = nullptr;
    // The search also reaches nested menus, but contains() looks at a menu's own entries alone.
    // The match is thus the innermost menu: key 28 is found in "Diversos", not in the report menu
    // around it.
    for (QMenu *m : w.mnMenu()->findChildren<QMenu *>())
        if (m->actions().contains(a))
            dono = m;
    QVERIFY(dono);
    QCOMPARE(dono->title(), menu);
    if (!botao.isEmpty()) {
        // The button is an action of its own, named by the item's "botao" property, not the menu
        // item placed on the bar a second time. Its size and font belong to the QToolButton that
        // the bar created for it, hence widgetForAction.
        QAction *b = w.Acao(botao);
        QVERIFY(b);
        QVERIFY(w.tlbrBotoes()->actions().contains(b));
        auto *tb = qobject_cast<QToolButton *>(w.tlbrBotoes()->widgetForAction(b));
        QVERIFY(tb);
        QCOMPARE(tb->objectName(), botao);
        QCOMPARE(tb->size(), QSize(87, 53));
        QVERIFY(tb->font().bold());
        QCOMPARE(tb->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
}

void TstPrincipal::todasAsChavesUmaVez()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    TfrmPrincipal w;
    QList<int> chaves;
    for (QAction *a : w.findChildren<QAction *>()) {
        // Tool buttons, separators and menu headers have no "chave" property and are skipped, so
        // the list holds menu items alone.
        if (!a->property("chave").isValid())
            continue;
        chaves << a->property("chave").toInt();
        QVERIFY2(a->objectName().startsWith(QLatin1String("mnitm")), qPrintable(a->objectName()));
        QVERIFY2(!a->statusTip().isEmpty(), qPrintable(a->objectName()));
    }
    // Comparing the sorted list with the full expected one catches both a missing key and a key
    // used twice. Expected are 1 to 58 and 60, which makes 59 items; 59 itself is not in use.
    std::sort(chaves.begin(), chaves.end());
    QList<int> esperadas;
    for (int i = 1; i <= 58; ++i)
        esperadas << i;
    esperadas << 60;
    QCOMPARE(chaves, esperadas);
    // Headers, "&Sair do Sistema", "Sobre..." and "Help" carry no hint; only "Motivo das Dívidas"
    // starts hidden.
    for (const char *nome : {"mnitmSairSistema", "mnitmSobre", "mnitmHelp"}) {
        QVERIFY(w.Acao(QLatin1String(nome)));
        QVERIFY(w.Acao(QLatin1String(nome))->statusTip().isEmpty());
    }
    QCOMPARE(w.Acao(QStringLiteral("mnitmHelp"))->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(!w.AcaoPorChave(49)->isVisible());
    for (QMenu *m : w.mnMenu()->findChildren<QMenu *>())
        QVERIFY(m->menuAction()->statusTip().isEmpty());
    // The separator after "Gerar Arquivo Serasa" is hidden, the others are not.
    auto *operacoes = w.findChild<QMenu *>(QStringLiteral("mnitmOperacoes"));
    const QList<QAction *> acoes = operacoes->actions();
    const int serasa = acoes.indexOf(w.AcaoPorChave(4));
    // Finds the separators by their position next to key 4, so inserting an entry beside that item
    // means adapting these offsets.
    QVERIFY(acoes.at(serasa + 1)->isSeparator());
    QVERIFY(!acoes.at(serasa + 1)->isVisible());
    QVERIFY(acoes.at(serasa - 1)->isSeparator());
    QVERIFY(acoes.at(serasa - 1)->isVisible());
    // The tool bar, left to right.
    QStringList botoes;
    // Writes the whole bar as one text with | for each separator, so a single comparison covers
    // captions, order and grouping.
    for (QAction *a : w.tlbrBotoes()->actions())
        botoes << (a->isSeparator() ? QStringLiteral("|") : a->iconText());
    QCOMPARE(botoes.join(QLatin1Char(' ')),
             QStringLiteral("Factoring Fac. Externo Calc. Bordero Financiamento | Hist. Cheques Clientes | "
                            "Caixa Calculadora | Sair | Login"));
}

void TstPrincipal::pesquisaPadrao()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    TfrmPrincipal w;
    QList<ConfigPesquisa> abertas;
    QList<QWidget *> donos;
    // Stands in for the real search window: it records the configuration and the owner of each
    // request, so the test can read them without opening anything.
    Telas::RegistraPesquisaPadrao([&](const ConfigPesquisa &c, QWidget *owner) {
        abertas << c;
        donos << owner;
    });
    // The Tabelas item and the Clientes button open the same configured search.
    w.AcaoPorChave(35)->trigger();
    w.Acao(QStringLiteral("tlbttnCliente"))->trigger();
    QCOMPARE(abertas.size(), 2);
    QCOMPARE(donos, (QList<QWidget *>{&w, &w}));
    const ConfigPesquisa &ag = abertas.at(0);
    QCOMPARE(ag.Titulo, QStringLiteral("Agências"));
    // The blanks at both ends are part of the value. The query is built by plain joining, and
    // without them the table list would run into the "where" that follows.
    QCOMPARE(ag.Tabela, QStringLiteral(" AGENCIAS A,BANCOS B "));
    QCOMPARE(ag.Lista, QStringLiteral("A.NUM_AGE as Agencia, A.NOM_AGE as Descricao, A.COD_BAN as CodBanco, "
                                      "B.NOM_BAN as NomeBanco"));
    QCOMPARE(ag.Condicao, QStringLiteral(" where A.COD_BAN = B.NUM_BAN "));
    QCOMPARE(ag.Ordem, QStringLiteral(" ORDER BY A.NOM_AGE "));
    QCOMPARE(ag.Campos, QStringLiteral("Agencia, Descricao, CodBanco, NomeBanco"));
    QCOMPARE(ag.Titulos, QStringLiteral("Nº Agência, Nome, Nº Banco, Banco"));
    QCOMPARE(ag.NumColunas, 4);
    QCOMPARE(ag.ChaveTabela, QStringLiteral("AGENCIAS"));
    QVERIFY(ag.BotaoIncluir && ag.BotaoAlterar && ag.BotaoExcluir && ag.BotaoConsultar);
    // Reads seven widths from the array: the first four match NumColunas and the unused rest must
    // be zero.
    QCOMPARE(QList<int>(ag.Larguras, ag.Larguras + 7), (QList<int>{100, 250, 100, 250, 0, 0, 0}));
    const ConfigPesquisa &cl = abertas.at(1);
    QCOMPARE(cl.ChaveTabela, QStringLiteral("CLIENTES"));
    QCOMPARE(cl.Lista, QStringLiteral("Codigo, Nom_Cli as Nome, CgcCpf as Documento, Telefone1 as Telefone, Cancelado"));
    QCOMPARE(cl.NumColunas, 4);

    // Every search item of the Tabelas menu has its configuration, each with its own table key,
    // and its query reads on the fresh database.
    QStringList chavesTabela;
    // Key 43 is absent because it opens a registered screen of its own and no standard search;
    // itemAbreTelaRegistrada covers it.
    for (int chave : {35, 36, 37, 38, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50}) {
        // A missing property does not fail here but yields a default ConfigPesquisa, so the column
        // count is checked before the rest is used.
        const ConfigPesquisa c = w.AcaoPorChave(chave)->property("pesquisa").value<ConfigPesquisa>();
        QVERIFY2(c.NumColunas > 0, qPrintable(QString::number(chave)));
        chavesTabela << c.ChaveTabela;
        // Running the joined query proves that its tables, columns and aliases exist in the fresh
        // schema, even when it returns no rows.
        Abre(Dados->ClienteAuxiliar, QStringLiteral("Select ") + c.Lista + QStringLiteral(" from ") + c.Tabela
                                         + c.Condicao + c.Ordem);
        // Campos is split at the commas and trimmed, so " Descricao" is looked up as "Descricao".
        // Each name must be a column of the result, that is, an alias given in Lista where there
        // is one.
        for (const QString &campo : c.Campos.split(QLatin1Char(',')))
            QVERIFY2(Dados->ClienteAuxiliar->fieldIndex(campo.trimmed()) >= 0, qPrintable(campo));
        QCOMPARE(c.Titulos.split(QLatin1Char(',')).size(), c.Campos.split(QLatin1Char(',')).size());
    }
    chavesTabela.removeDuplicates();
    // Fifteen items were read, so fifteen keys must remain once duplicates are removed; fewer
    // would mean two searches sharing a table key.
    QCOMPARE(chavesTabela.size(), 15);
}

void TstPrincipal::itemAbreTelaRegistrada()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    TfrmPrincipal w;
    // Nothing registered yet: the item does nothing.
    w.AcaoPorChave(1)->trigger();
    QStringList abertas;
    for (const char *classe : {"TfrmControleFactoring", "TfrmCadastroHistoricoCheque", "TfrmReportRelacaoCliente"}) {
        const QString nome = QLatin1String(classe);
        // The name is captured by value because it changes with each turn of the loop. The handler
        // records its class and checks that the main window is passed as owner.
        Telas::Registra(nome, [&abertas, nome, &w](QWidget *owner) {
            QCOMPARE(owner, &w);
            abertas << nome;
        });
    }
    w.AcaoPorChave(1)->trigger();
    w.Acao(QStringLiteral("tlbttnFactoring"))->trigger();
    w.Acao(QStringLiteral("tlbttnHistCheque"))->trigger();   // the Tabelas item of key 43
    w.AcaoPorChave(60)->trigger();                           // carries a right only
    w.AcaoPorChave(23)->trigger();
    // Five triggers give four entries: item 1 and its button open the same screen, the cheque
    // history button and item 23 open one each, and item 60 opens nothing.
    QCOMPARE(abertas, (QStringList{"TfrmControleFactoring", "TfrmControleFactoring",
                                   "TfrmCadastroHistoricoCheque", "TfrmReportRelacaoCliente"}));
    // F4 reaches the item through its short cut.
    QVERIFY(MostraLogado(w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F4);
    QCOMPARE(abertas.size(), 5);
    // A hidden item's short cut does nothing.
    w.AcaoPorChave(1)->setVisible(false);
    QTest::keyClick(&w, Qt::Key_F4);
    QCOMPARE(abertas.size(), 5);
    // Hides instead of closing: close() would ask the exit question, and no scripted dialog is
    // here to answer it.
    w.hide();
}

void TstPrincipal::relogio()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    TfrmPrincipal w;
    QVERIFY(w.PainelRelogio()->text().isEmpty());
    QCOMPARE(w.PainelRelogio()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(w.PainelRelogio()->width() >= 100);
    QCOMPARE(w.PainelDica()->width(), 650);
    QVERIFY(w.tmrRelogio()->isActive());
    QCOMPARE(w.tmrRelogio()->interval(), 1000);
    Clock::set(QDateTime(QDate(2007, 3, 9), QTime(8, 5, 7)));
    // Calls the timer's slot directly, so the text is there at once and the test need not wait for
    // the 1000 ms tick. The chosen time has single digits throughout, which checks the leading
    // zeros.
    w.tmrRelogioTimer();
    QCOMPARE(w.PainelRelogio()->text(), QStringLiteral("09/03/2007 - 08:05:07"));
}

void TstPrincipal::confirmacaoDeSaida()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    TfrmPrincipal w;
    // The login comes first because the question belongs to a logged-in session; after a cancelled
    // login the window closes without asking.
    QVERIFY(MostraLogado(w));
    ScriptedDialogs dialogs;
    dialogs.expectQuestion(QStringLiteral("Deseja realmente sair do sistema?"), dlg::Button::No);
    // Answering No makes the window refuse the close event, so close() returns false and the
    // window stays up.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    const ScriptedDialogs::Shown pergunta = dialogs.shown().last();
    QCOMPARE(pergunta.defaultButton, dlg::Button::No);
    QCOMPARE(pergunta.icon, dlg::Icon::Question);
    QCOMPARE(pergunta.caption, QStringLiteral("NorvaskSoftware"));

    // The Sair button asks the same question.
    dialogs.expectQuestion(QStringLiteral("Deseja realmente sair do sistema?"), dlg::Button::No);
    w.Acao(QStringLiteral("tlbttnSair"))->trigger();
    QVERIFY(w.isVisible());

    dialogs.expectQuestion(QStringLiteral("Deseja realmente sair do sistema?"), dlg::Button::Yes);
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    dialogs.verifyDone();
}

void TstPrincipal::loginCanceladoNoInicio()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;   // the program ends without asking
    TfrmPrincipal w;
    RespondeLogin(QString(), QString(), true);
    w.show();
    // The login starts from the event loop after show(), so the closing has to be waited for. The
    // scripted dialogs hold no expectation, and an exit question would therefore fail the test.
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!Sessao().Logado);
    dialogs.verifyDone();
}

void TstPrincipal::direitosDoUsuario()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    const int admin = Dados->Conexao.scalar(QStringLiteral("select CODIGO from USUARIOS where NOME = :N"),
                                            {{QStringLiteral("N"), TestDatabase::AdminNome}}).toInt();
    // The user's rows hide Controle de Caixa.
    Dados->Conexao.execute(QStringLiteral("insert into MODULOS (CHAVE, DESCRICAO, ACESSO, ID_USUARIO) "
                                          "values (12, 'Operações->Controle de Caixa', 'N', :U)"),
                           {{QStringLiteral("U"), admin}});
    TfrmPrincipal w;
    QVERIFY(MostraLogado(w));
    QCOMPARE(Sessao().UsuarioCodigo, admin);
    // Sums up visibility as a short list, with "-" for a hidden entry. It pairs items 12 and 1
    // with their buttons, so one comparison shows that button and item follow the same right.
    auto estado = [&w] {
        return QStringList{w.AcaoPorChave(12)->isVisible() ? "12" : "-", w.Acao("tlbttnCaixa")->isVisible() ? "Caixa" : "-",
                           w.AcaoPorChave(1)->isVisible() ? "1" : "-", w.Acao("tlbttnFactoring")->isVisible() ? "Factoring" : "-",
                           w.AcaoPorChave(49)->isVisible() ? "49" : "-"};
    };
    // Item 12 and its button are gone. Item 49 starts hidden in a new window but is visible now,
    // because the login gave it an allowed row.
    QCOMPARE(estado(), (QStringList{"-", "-", "1", "Factoring", "49"}));
    // The first login wrote a row, allowed, for every other item.
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select count(*) from MODULOS where ID_USUARIO = :U"),
                                   {{QStringLiteral("U"), admin}}).toInt(), 59);

    // A user switch cancelled in the login dialog keeps the previous user and its rights.
    RespondeLogin(QString(), QString(), true);
    w.Acao(QStringLiteral("tlbttnAlteraUsuario"))->trigger();
    // After the cancelled switch Logado is false while the user code and the visible items are
    // unchanged, so Logado alone does not tell whose rights are in force.
    QVERIFY(!Sessao().Logado);
    QCOMPARE(Sessao().UsuarioCodigo, admin);
    QCOMPARE(estado(), (QStringList{"-", "-", "1", "Factoring", "49"}));
    QVERIFY(w.isVisible());
    w.hide();
}

// An administrator demoted on the users screen no longer sees the users, rights and updates
// items at the next login.
void TstPrincipal::administradorRebaixado()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // The password is stored as the result of HashSenha, because the login is later made with the
    // plain text CHF.
    Dados->Conexao.execute(QStringLiteral("insert into USUARIOS (NOME, FUNCAO, SENHA, \"ADMIN\", ACESSO) "
                                          "values ('CHEFE', 'GERENTE', :S, '1', '1')"),
                           {{QStringLiteral("S"), HashSenha(QStringLiteral("CHF"))}});
    auto restritos = [](TfrmPrincipal &w) {
        QStringList r;
        for (const int c : {54, 55, 56})
            r << (w.AcaoPorChave(c)->isVisible() ? QString::number(c) : QStringLiteral("-"));
        return r;
    };
    auto trocaPara = [](TfrmPrincipal &w, const QString &nome, const QString &senha) {
        RespondeLogin(nome, senha);
        w.Acao(QStringLiteral("tlbttnAlteraUsuario"))->trigger();
        // Checks the name as well as the flag, since Logado alone could still be true from the
        // previous user.
        return QTest::qWaitFor([&] { return Sessao().Logado && Sessao().UsuarioNome == nome; }, 10000);
    };
    TfrmPrincipal w;
    QVERIFY(MostraLogado(w));
    QVERIFY(trocaPara(w, QStringLiteral("CHEFE"), QStringLiteral("CHF")));
    QCOMPARE(restritos(w), (QStringList{"54", "55", "56"}));

    // The administrator takes the right away on the users screen.
    QVERIFY(trocaPara(w, TestDatabase::AdminNome, TestDatabase::AdminSenha));
    {
        TfrmCadastroUsuario f(&w);
        f.show();
        auto *m = f.dbgrdDados()->model();
        // Stays -1 when no row has the name in column 0, and the check after the loop then stops
        // the test before an invalid row is used.
        int linha = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toString() == QLatin1String("CHEFE"))
                linha = r;
        QVERIFY(linha >= 0);
        f.dbgrdDados()->setCurrentIndex(m->index(linha, 0));
        // The double click loads the selected row into the fields, so the steps that follow change
        // that user instead of adding one. Typing the same password keeps CHF good for the next
        // login.
        f.dbgrdDadosDblClick();
        f.chckbxAdministrador()->setChecked(false);
        QTest::keyClicks(f.edtSenha(), QStringLiteral("CHF"));
        QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
        QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Incluir"));
    }
    // The demotion shows only after CHEFE logs in again, because visibility is set at login. The
    // block above has already destroyed the users screen by then.
    QVERIFY(trocaPara(w, QStringLiteral("CHEFE"), QStringLiteral("CHF")));
    QCOMPARE(restritos(w), (QStringList{"-", "-", "-"}));
    // The item is disabled as well as hidden.
    QVERIFY(!w.AcaoPorChave(54)->isEnabled());
    w.hide();
}

void TstPrincipal::barraDeStatusMostraDica()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    TfrmPrincipal w;
    // Sends the same status tip event that Qt sends when the pointer rests on the item, so the
    // path through the window to the panel is tested without moving a mouse.
    w.AcaoPorChave(13)->showStatusText(w.mnMenu());
    QCOMPARE(w.PainelDica()->text(), QStringLiteral("Relatórios->Movimentações"));
    // An empty tip is what Qt sends when the pointer leaves an item; the panel must then be
    // cleared and not keep the last hint.
    QStatusTipEvent vazio{QString()};
    QCoreApplication::sendEvent(&w, &vazio);
    QCOMPARE(w.PainelDica()->text(), QString());
}

void TstPrincipal::sobre()
{
    TfrmSobre s;
    QCOMPARE(s.windowTitle(), QStringLiteral("Sobre..."));
    QCOMPARE(s.size(), QSize(529, 352));
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // Closed only by its close box.
    QTest::keyClick(&s, Qt::Key_Escape);
    QTest::keyClick(&s, Qt::Key_Return);
    QVERIFY(s.isVisible());
    QVERIFY(s.close());
}

void TstPrincipal::reorganizacao_data()
{
    QTest::addColumn<QString>("script");   // body of corrigir.sh; empty: no program at all
    QTest::addColumn<QString>("mensagem");
    // A failing exit code and a program that cannot be started lead to the same message, so the
    // user sees no difference between the two.
    QTest::newRow("ok") << "exit 0" << "Reorganização dos dados realizada com sucesso! Tecle <ENTER>.";
    QTest::newRow("falha") << "exit 3" << "Erro na execução. Verifique com o programador.";
    QTest::newRow("sem programa") << "" << "Erro na execução. Verifique com o programador.";
}

void TstPrincipal::reorganizacao()
{
    QFETCH(QString, script);
    QFETCH(QString, mensagem);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    if (script.isEmpty()) {
        // The configuration entry names a program that does not exist. The other rows write no
        // entry and rely on corrigir.sh in the home folder being picked up by default.
        GravaConf(QStringLiteral("Reorganizar"), tdb.file(QStringLiteral("nao-existe")));
    } else {
        // The file object ends with this block, which closes it and writes the script out before
        // the menu item runs it.
        QFile f(Paths::homeFile(QStringLiteral("corrigir.sh")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8() + "\n");
    }
    TfrmPrincipal w;
    ScriptedDialogs dialogs;
    dialogs.expectMessage(mensagem);
    w.AcaoPorChave(57)->trigger();
    dialogs.verifyDone();
    QCOMPARE(dialogs.shown().size(), 1);
}

void TstPrincipal::calculadoraAusente()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    GravaConf(QStringLiteral("Calculadora"), tdb.file(QStringLiteral("sem calculadora")));
    TfrmPrincipal w;
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Calculadora não encontrada! Tecle <ENTER>."));
    w.Acao(QStringLiteral("tlbttnCalculadora"))->trigger();
    dialogs.verifyDone();
    // A missing help program is ignored.
    GravaConf(QStringLiteral("Ajuda"), tdb.file(QStringLiteral("sem ajuda")));
    w.Acao(QStringLiteral("mnitmHelp"))->trigger();
    // Still the one message from the calculator: the help item added none.
    QCOMPARE(dialogs.shown().size(), 1);
}

void TstPrincipal::filtrosDaAplicacao()
{
    InstalaFiltros();
    QStandardItemModel modelo(10, 2);
    QTableView grade;
    grade.setModel(&modelo);
    grade.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grade));
    grade.activateWindow();
    grade.setFocus();
    grade.setCurrentIndex(modelo.index(4, 0));
    // Builds one wheel notch, 120 units of angle, and sends it to the viewport, which is the
    // widget of a table that receives wheel events. Without the filter the table would scroll and
    // leave the current row where it was.
    auto roda = [&](int delta) {
        const QPointF p(10, 10);
        QWheelEvent e(p, grade.viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grade.viewport(), &e);
    };
    roda(-120);   // towards the user: one row down
    QCOMPARE(grade.currentIndex().row(), 5);
    roda(-120);
    QCOMPARE(grade.currentIndex().row(), 6);
    roda(120);    // away from the user: one row up
    QCOMPARE(grade.currentIndex().row(), 5);

    // Enter moves to the next field.
    QWidget form;
    auto *nome = new QLineEdit(&form);
    auto *senha = new QLineEdit(&form);
    QWidget::setTabOrder(nome, senha);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    nome->setFocus();
    // Focus arrives once the window system has activated the form, so it is awaited; a key sent
    // too early would not test the move from nome to senha.
    QTRY_VERIFY(nome->hasFocus());
    QTest::keyClick(nome, Qt::Key_Return);
    QTRY_VERIFY(senha->hasFocus());
}

void TstPrincipal::erroNaoTratadoMostraTexto()
{
    // The handling of exceptions belongs to the application object, so the test first makes sure
    // that main() created a TAplicacao and not a plain QApplication.
    QVERIFY(qobject_cast<TAplicacao *>(QCoreApplication::instance()));
    ScriptedDialogs dialogs;
    dialogs.expectMessageBox(QStringLiteral("tabela inexistente"), dlg::Icon::Stop)
        .expectMessageBox(QStringLiteral("outro erro"), dlg::Icon::Stop);
    int depois = 0;
    // The exceptions are thrown from timers so that they leave through the event loop and not
    // through this function. The message shows the error's text alone, without the code -204.
    QTimer::singleShot(0, qApp, [] { throw sql::Error(QStringLiteral("tabela inexistente"), -204); });
    QTimer::singleShot(0, qApp, [] { throw std::runtime_error("outro erro"); });
    // Queued behind the two throwing timers, so the counter reaches 1 only if the loop outlived
    // both errors.
    QTimer::singleShot(0, qApp, [&depois] { ++depois; });
    QTRY_COMPARE(depois, 1);   // the program went on running
    dialogs.verifyDone();
}

// Written out instead of using QTEST_MAIN, because the tests need a TAplicacao. It has to exist
// before any widget is created and outlive the test object, which the order of the two locals
// ensures.
int main(int argc, char **argv)
{
    TAplicacao app(argc, argv);
    TstPrincipal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_principal.moc"

// Menu rights: rows made on the fly (hidden for the restricted keys of a non-administrator),
// items and their tool-bar buttons shown or hidden by the user's rows, hidden short cuts dead,
// and the rights screen that switches them.
#include "core/Acessos.h"
#include "core/untControleAcesso.h"

#include "core/Telas.h"
#include "core/untAtualizaSistema.h"
#include "core/untCadastroUsuario.h"

#include "kernel/Sessao.h"
#include "core/untDados.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

namespace {
// A main window built like the program's: items with "chave", hint and "botao", tool-bar
// actions named tlbttn..., headers and separators without rights.
struct JanelaTeste {
    // Owns the menus, the bar and their actions through Qt's parent links. The pointers and hashes
    // below only refer to them and hold as long as this struct lives.
    QMainWindow janela;
    QMenuBar *menu = nullptr;
    QToolBar *barra = nullptr;
    QHash<int, QAction *> itens;
    QHash<QString, QAction *> botoes;
    // How often the F4 item was triggered; atalhoOcultoNaoAge reads it.
    int disparos = 0;

    // Gives the action what the rights pass goes by: the key as a property, the hint that ends up
    // as the description of its row, and the name of its button if it has one.
    QAction *item(QMenu *m, const QString &texto, int chave, const QString &dica,
                  const QString &botao = {})
    {
        QAction *a = m->addAction(texto);
        a->setObjectName("mnitm" + QString::number(chave));
        a->setProperty("chave", chave);
        a->setStatusTip(dica);
        // Without a button the property is not set at all, which is the case where the button has
        // to be found by the key.
        if (!botao.isEmpty())
            a->setProperty("botao", botao);
        itens.insert(chave, a);
        return a;
    }

    // The order of the menus matters. falhaOcultaOQueFalta relies on keys 1, 60 and 12 coming
    // before 43, and other cases reach the first menu and its separator by position.
    JanelaTeste()
    {
        menu = janela.menuBar();
        barra = janela.addToolBar("tlbrBotoes");
        barra->setObjectName("tlbrBotoes");
        QMenu *op = menu->addMenu("&Operações");
        QAction *f4 = item(op, "Factoring", 1, "Operações->Factoring", "tlbttnFactoring");
        f4->setShortcut(Qt::Key_F4);
        QObject::connect(f4, &QAction::triggered, [this] { ++disparos; });
        item(op, "Histórico de Cheques", 60, "Operações->Histórico de Cheques", "tlbttnHistCheque");
        // Hidden from the start and without a key. primeiroLogin finds it at position 2 and checks
        // that the pass does not bring it up.
        op->addSeparator()->setVisible(false);
        item(op, "Controle de Caixa", 12, "Operações->Controle de Caixa", "tlbttnCaixa");
        op->addSeparator();
        op->addAction("&Sair do Sistema");
        QMenu *tab = menu->addMenu("&Tabelas");
        QMenu *esp = tab->addMenu("Situações Especiais");
        item(esp, "&Histórico do Cheque", 43, "Tabelas->Situações Especiais->Histórico do Cheque");
        QMenu *fac = tab->addMenu("Factor&ing");
        // No "botao" here: the button comes from the key's link.
        item(fac, "&Clientes-Factoring", 44, "Tabelas->Factoring->Clientes-Factoring");
        // Starts hidden, to show that a row with "S" makes such an item visible.
        item(tab, "&Motivo das Dívidas", 49, "Tabelas->Motivo das Dívidas")->setVisible(false);
        QMenu *ut = menu->addMenu("&Utilitários");
        QMenu *cu = ut->addMenu("Controle de &Usuário");
        item(cu, "Manutenção de Usuários", 54, "Utilitários->Controle de Usuário->Manutenção de Usuários");
        item(cu, "Controle de Acessos", 55, "Utilitários->Controle de Usuário->Controle de Acessos");
        item(ut, "&Atualizações", 56, "Utilitários->Atualizações");
        menu->addMenu("?")->addAction("Sobre...");
        // The last two buttons have no item in these menus and appear in no expected list, so they
        // must stay visible whatever the rights.
        for (const char *n : {"tlbttnFactoring", "tlbttnHistCheque", "tlbttnCliente", "tlbttnCaixa",
                              "tlbttnCalculadora", "tlbttnAlteraUsuario"}) {
            QAction *b = barra->addAction(QString::fromLatin1(n));
            b->setObjectName(QString::fromLatin1(n));
            botoes.insert(QString::fromLatin1(n), b);
        }
    }

    // Gives keys and button names in one list, sorted because a QHash has no fixed order. The
    // order is that of text, so "1", "12" and "54" come before "tlbttnCaixa", and expected lists
    // must be written the same way. An action's visibility is its own property, so the window need
    // not be shown.
    QStringList ocultos() const
    {
        QStringList r;
        for (auto it = itens.begin(); it != itens.end(); ++it)
            if (!it.value()->isVisible())
                r << QString::number(it.key());
        for (auto it = botoes.begin(); it != botoes.end(); ++it)
            if (!it.value()->isVisible())
                r << it.key();
        r.sort();
        return r;
    }
};

// "returning" hands back the new code in the same statement, so no second query has to look for
// the user. An empty admin stands for a user without the indication.
int insereUsuario(const QString &nome, const QString &admin)
{
    return Dados->Conexao
        .scalar("insert into USUARIOS (NOME, FUNCAO, SENHA, \"ADMIN\", ACESSO) "
                "values (:N, 'F', 'XYZ' || :N, :A, '1') returning CODIGO",
                {{"N", nome}, {"A", admin}})
        .toInt();
}

// Reads the stored rows, not the window, so a case can compare the two. The QMap sorts by key,
// which lets callers compare keys() with an ascending list. ACESSO is trimmed so that padding
// cannot upset the comparison.
QMap<int, QString> direitos(int usuario, QMap<int, QString> *descricoes = nullptr)
{
    QMap<int, QString> r;
    sql::Statement st(Dados->Conexao, "select CHAVE, ACESSO, DESCRICAO from MODULOS where ID_USUARIO = :U");
    st.bind("U", usuario);
    st.execute();
    while (st.fetch()) {
        r.insert(st.value(0).toInt(), st.value(1).toString().trimmed());
        if (descricoes)
            descricoes->insert(st.value(0).toInt(), st.value(2).toString());
    }
    return r;
}

// Sets a right whether or not the row exists, so it serves before and after a login. It also
// writes the description as "D" and the key, such as "D12", from which the cases of the rights
// screen read the key back.
void defineDireito(int usuario, int chave, const QString &acesso)
{
    Dados->Conexao.execute("update or insert into MODULOS (ID_USUARIO, CHAVE, DESCRICAO, ACESSO) "
                           "values (:U, :C, 'D' || :C, :A) matching (ID_USUARIO, CHAVE)",
                           {{"U", usuario}, {"C", chave}, {"A", acesso}});
}
} // namespace

// Most cases insert a user, set some rows, run AplicaAcessos over a JanelaTeste and compare what
// is hidden with a list; the others drive the rights screen or open the registered screens. The
// database and the dialog guard are made anew by init for each case, but the session and the
// screen registry belong to the process, so cases that change them put them back.
class TstDireitos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void primeiroLogin_data();
    void primeiroLogin();
    void ocultaItensEBotoes_data();
    void ocultaItensEBotoes();
    void atalhoOcultoNaoAge();
    void primeiroLoginEmDuasEstacoes();
    void falhaOcultaOQueFalta();
    void novaVersaoGanhaLinha();
    void telaDeDireitos();
    void restritasPeloAdministrador_data();
    void restritasPeloAdministrador();
    void telaDeDireitosNaoConcedeRestritas();
    void telasRegistradas();

private:
    // Pointers, because this object lives for the whole run while the database must be replaced
    // between cases.
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<ScriptedDialogs> semDialogos;   // any dialog a case does not expect fails it
};

void TstDireitos::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    semDialogos = std::make_unique<ScriptedDialogs>();
}

// Undoes init in reverse order, the dialogs before the database.
void TstDireitos::cleanup()
{
    semDialogos.reset();
    tdb.reset();
}

// An empty indication counts as not being an administrator. None of the three hidden keys has a
// button, so the lists hold keys alone.
void TstDireitos::primeiroLogin_data()
{
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QStringList>("ocultos");
    QTest::newRow("administrador") << "1" << QStringList{};
    QTest::newRow("operador") << "0" << QStringList{"54", "55", "56"};
    QTest::newRow("sem indicacao") << "" << QStringList{"54", "55", "56"};
}

void TstDireitos::primeiroLogin()
{
    QFETCH(QString, admin);
    QFETCH(QStringList, ocultos);
    const int u = insereUsuario("NOVO", admin);
    JanelaTeste j;
    AplicaAcessos(j.menu, j.barra, u);

    QMap<int, QString> descricoes;
    const QMap<int, QString> linhas = direitos(u, &descricoes);
    // All nine items get a row, including 49, which is hidden when the pass begins.
    QCOMPARE(linhas.keys(), (QList<int>{1, 12, 43, 44, 49, 54, 55, 56, 60}));
    for (auto it = linhas.begin(); it != linhas.end(); ++it) {
        // The row must say what the window shows. For the operator, key 54 is in the hidden list
        // and so needs "N", while 12 is not and needs "S".
        QCOMPARE(it.value(), ocultos.contains(QString::number(it.key())) ? QString("N") : QString("S"));
        QCOMPARE(descricoes.value(it.key()), j.itens.value(it.key())->statusTip());
    }
    QCOMPARE(j.ocultos(), ocultos);
    for (const QString &c : ocultos)
        QVERIFY(!j.itens.value(c.toInt())->isEnabled());
    // The start-hidden item comes up by its row; the hidden separator stays hidden.
    QVERIFY(j.itens.value(49)->isVisible());
    QVERIFY(!j.menu->actions().at(0)->menu()->actions().at(2)->isVisible());

    // A second login reads the rows made by the first and adds none.
    JanelaTeste k;
    AplicaAcessos(k.menu, k.barra, u);
    QCOMPARE(direitos(u), linhas);
    QCOMPARE(k.ocultos(), ocultos);
}

// The same user's first login on two workstations at once: the other station's rows land
// between this one's read and its inserts (held uncommitted meanwhile, then committed); every
// item is still decided, by the row that stands.
void TstDireitos::primeiroLoginEmDuasEstacoes()
{
    const int u = insereUsuario("NOVO", "0");
    // A second connection to the same database plays the other workstation. It needs its own
    // transaction, so that its rows can stay uncommitted while this one works.
    sql::Database outra;
    outra.open(Dados->Conexao.params());
    auto tr = std::make_unique<sql::Transaction>(outra);
    for (const int chave : {12, 44, 54}) {
        sql::Statement st(outra, "insert into MODULOS (CHAVE, DESCRICAO, ACESSO, ID_USUARIO) "
                                 "values (:C, 'OUTRA', :A, :U)", tr.get());
        st.bind("C", chave);
        st.bind("A", chave == 12 ? "N" : "S");   // the other station's own decisions stand
        st.bind("U", u);
        st.execute();
    }
    // The commit needs its own thread: AplicaAcessos blocks this one while it waits on the rows,
    // so a commit placed after the call would never be reached. The 400 ms leave the pass time to
    // read before the rows become visible.
    std::thread confirma([&tr] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tr->commit();
    });
    JanelaTeste j;
    AplicaAcessos(j.menu, j.barra, u);   // waits on the other station's rows, then goes on
    // The thread uses tr by reference, so it has to end before tr is released, and tr before its
    // connection is closed.
    confirma.join();
    tr.reset();
    const QMap<int, QString> linhas = direitos(u);
    QCOMPARE(linhas.keys(), (QList<int>{1, 12, 43, 44, 49, 54, 55, 56, 60}));
    // This station would have chosen "S" for 12 and "N" for 54. Finding the opposite shows that
    // the other station's rows were kept.
    QCOMPARE(linhas.value(12), QStringLiteral("N"));
    QCOMPARE(linhas.value(54), QStringLiteral("S"));
    // The other station's "S" for the users screen opens it to no one but an administrator.
    QCOMPARE(j.ocultos(), (QStringList{"12", "54", "55", "56", "tlbttnCaixa"}));
    outra.close();
}

// A failure half-way through the pass leaves nothing undecided in reach: the items not yet
// decided are hidden and disabled, with their buttons, and the error reaches the caller.
void TstDireitos::falhaOcultaOQueFalta()
{
    // An administrator, for whom no item would normally be hidden at first login, so whatever is
    // hidden below comes from the failure.
    const int u = insereUsuario("NOVO", "1");
    Dados->Conexao.execute("create exception RECUSA 'recusada'");
    // Makes the insert of key 43 fail. It is the fourth item in menu order, so the pass stops with
    // three items decided and six to go.
    Dados->Conexao.execute("create trigger MODULOS_RECUSA for MODULOS before insert as "
                           "begin if (new.CHAVE = 43) then exception RECUSA; end");
    JanelaTeste j;
    QVERIFY_THROWS_EXCEPTION(sql::Error, AplicaAcessos(j.menu, j.barra, u));
    // Decided before the failure: shown. From the failing one on: hidden and disabled.
    for (const int chave : {1, 60, 12})
        QVERIFY2(j.itens.value(chave)->isVisible() && j.itens.value(chave)->isEnabled(), qPrintable(QString::number(chave)));
    for (const int chave : {43, 44, 49, 54, 55, 56}) {
        QVERIFY2(!j.itens.value(chave)->isVisible(), qPrintable(QString::number(chave)));
        QVERIFY(!j.itens.value(chave)->isEnabled());
    }
    // Its item, 44, was not reached either. The button is tied to it by key alone, and has to be
    // hidden all the same.
    QVERIFY(!j.botoes.value("tlbttnCliente")->isVisible());
    QVERIFY(j.botoes.value("tlbttnFactoring")->isVisible());
}

// The user is an administrator in all rows, so what is hidden comes from the denied keys and not
// from the restriction on 54, 55 and 56. Key 44 hides its button through the link by key, 60
// through its property, and 43 has none.
void TstDireitos::ocultaItensEBotoes_data()
{
    QTest::addColumn<QList<int>>("negados");
    QTest::addColumn<QStringList>("ocultos");
    QTest::newRow("caixa") << QList<int>{12} << QStringList{"12", "tlbttnCaixa"};
    QTest::newRow("clientes pela chave") << QList<int>{44} << QStringList{"44", "tlbttnCliente"};
    QTest::newRow("historico de cheques") << QList<int>{60} << QStringList{"60", "tlbttnHistCheque"};
    QTest::newRow("historico do cheque nao tem botao") << QList<int>{43} << QStringList{"43"};
    // An administrator keeps the users screen whatever its row says.
    QTest::newRow("varios") << QList<int>{1, 12, 54}
                            << QStringList{"1", "12", "tlbttnCaixa", "tlbttnFactoring"};
}

void TstDireitos::ocultaItensEBotoes()
{
    QFETCH(QList<int>, negados);
    QFETCH(QStringList, ocultos);
    const int u = insereUsuario("OPERADOR", "1");
    // All nine rows are set in advance, so this pass decides by stored rows and has none to
    // create.
    for (int c : {1, 12, 43, 44, 49, 54, 55, 56, 60})
        defineDireito(u, c, negados.contains(c) ? "N" : "S");
    JanelaTeste j;
    AplicaAcessos(j.menu, j.barra, u);
    QCOMPARE(j.ocultos(), ocultos);

    // Another user's rights on the same window: everything comes back.
    const int v = insereUsuario("OUTRO", "1");
    AplicaAcessos(j.menu, j.barra, v);
    QCOMPARE(j.ocultos(), QStringList{});
    for (QAction *a : std::as_const(j.itens))
        QVERIFY(a->isEnabled());
}

void TstDireitos::atalhoOcultoNaoAge()
{
    const int u = insereUsuario("OPERADOR", "0");
    JanelaTeste j;
    j.janela.show();
    j.janela.activateWindow();
    // Short cuts work in the active window, so the key presses have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&j.janela));
    AplicaAcessos(j.menu, j.barra, u);
    QTest::keyClick(&j.janela, Qt::Key_F4);
    // The first press proves that the short cut reaches the window. Without it, a count that does
    // not move after the right is denied would prove nothing.
    QCOMPARE(j.disparos, 1);
    defineDireito(u, 1, "N");
    AplicaAcessos(j.menu, j.barra, u);
    QTest::keyClick(&j.janela, Qt::Key_F4);
    QCOMPARE(j.disparos, 1);
}

void TstDireitos::novaVersaoGanhaLinha()
{
    const int u = insereUsuario("OPERADOR", "0");
    JanelaTeste j;
    AplicaAcessos(j.menu, j.barra, u);
    // Changes a right after the first login. The next pass must add the missing row without
    // setting this one back to "S".
    defineDireito(u, 12, "N");
    // A later version adds an item: it gets its row, shown, with its hint as description.
    JanelaTeste k;
    // Added before the pass, to the first menu, with a key that has no row yet.
    k.item(k.menu->actions().at(0)->menu(), "Novo", 61, "Operações->Novo");
    AplicaAcessos(k.menu, k.barra, u);
    QMap<int, QString> descricoes;
    const QMap<int, QString> linhas = direitos(u, &descricoes);
    QCOMPARE(linhas.value(61), QStringLiteral("S"));
    QCOMPARE(descricoes.value(61), QStringLiteral("Operações->Novo"));
    QCOMPARE(k.ocultos(), (QStringList{"12", "54", "55", "56", "tlbttnCaixa"}));
}

// Walks through the screen as a user would: choose, show, switch, cancel, then show again, switch
// and save. It notes a cell's value before switching it instead of assuming which key is in which
// row.
void TstDireitos::telaDeDireitos()
{
    const int u = insereUsuario("OPERADOR", "0");
    for (int c : {1, 12, 44})
        defineDireito(u, c, "S");
    defineDireito(u, 60, "N");
    TfrmControleAcesso f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Controle de Acesso"));
    f.show();
    // Until a user's rights are shown there is nothing to change or save.
    QVERIFY(!f.btbtnGravar()->isEnabled());
    QVERIFY(!f.dbgrdDados()->isEnabled());
    const int indice = f.cmbbxUsuario()->findText("OPERADOR");
    QVERIFY(indice >= 0);
    f.cmbbxUsuario()->setCurrentIndex(indice);
    QTest::mouseClick(f.btbtnExibirAcesso(), Qt::LeftButton);
    QVERIFY(f.btbtnGravar()->isEnabled());
    // The choice of user is locked while rights are being changed, and free again after Cancel.
    QVERIFY(!f.pnlIdentificacao()->isEnabled());
    QTableView *g = f.dbgrdDados();
    // The grid lists the four rows the user has, not all the items a menu could hold.
    QCOMPARE(g->model()->rowCount(), 4);
    QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome do Modulo"));
    QCOMPARE(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Liberado"));

    auto linha = [g](int r) { return g->model()->data(g->model()->index(r, 1)).toString().trimmed(); };

    // A click on "Liberado" switches it; a click on the description does nothing; so does space
    // on the description column.
    const QString antes = linha(0);
    // A table takes mouse events on its viewport, and visualRect gives positions in the viewport's
    // coordinates.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    QCOMPARE(linha(0), antes == "S" ? QString("N") : QString("S"));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QCOMPARE(linha(0), antes == "S" ? QString("N") : QString("S"));
    // Space acts on the current cell, so it is put on "Liberado" first.
    g->setCurrentIndex(g->model()->index(1, 1));
    const QString antes1 = linha(1);
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(linha(1), antes1 == "S" ? QString("N") : QString("S"));
    // Ctrl+Delete must not remove a row of rights.
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(g->model()->rowCount(), 4);

    // Cancel drops the switches.
    QTest::mouseClick(f.btbtnCancelar(), Qt::LeftButton);
    // Read from the database: the two switches made above were not stored.
    QCOMPARE(direitos(u), (QMap<int, QString>{{1, "S"}, {12, "S"}, {44, "S"}, {60, "N"}}));
    QVERIFY(f.pnlIdentificacao()->isEnabled());

    // Desmarcar Todos, then one back on, and Gravar stores them.
    QTest::mouseClick(f.btbtnExibirAcesso(), Qt::LeftButton);
    f.PopupMenu()->actions().at(1)->trigger();
    for (int r = 0; r < 4; ++r)
        QCOMPARE(linha(r), QStringLiteral("N"));
    // Switching all rows leaves the first one current.
    QCOMPARE(g->currentIndex().row(), 0);
    f.PopupMenu()->actions().at(0)->trigger();
    for (int r = 0; r < 4; ++r)
        QCOMPARE(linha(r), QStringLiteral("S"));
    f.PopupMenu()->actions().at(1)->trigger();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 1)).center());
    // The description is "D" and the key, so mid(1) turns "D44" into 44. This tells which key is
    // in the third row without relying on the order of the grid.
    const int liberada = g->model()->data(g->model()->index(2, 0)).toString().mid(1).toInt();
    QTest::mouseClick(f.btbtnGravar(), Qt::LeftButton);
    QVERIFY(!f.btbtnGravar()->isEnabled());
    QVERIFY(f.isVisible());
    QMap<int, QString> esperado{{1, "N"}, {12, "N"}, {44, "N"}, {60, "N"}};
    // Text that is no number would give 0, and the assignment below would then add a key 0 to the
    // expected map.
    QVERIFY(esperado.contains(liberada));
    esperado[liberada] = "S";
    QCOMPARE(direitos(u), esperado);
}

// Rows that an earlier installation created allowed ("S") for every user, or rows that deny an
// administrator: the users, rights and updates screens follow the administrator's flag alone.
void TstDireitos::restritasPeloAdministrador_data()
{
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("acesso");
    QTest::addColumn<QStringList>("ocultos");
    QTest::newRow("operador com linhas liberadas") << "0" << "S" << QStringList{"54", "55", "56"};
    QTest::newRow("sem indicacao com linhas liberadas") << "" << "S" << QStringList{"54", "55", "56"};
    QTest::newRow("administrador com linhas negadas") << "1" << "N" << QStringList{};
}

void TstDireitos::restritasPeloAdministrador()
{
    QFETCH(QString, admin);
    QFETCH(QString, acesso);
    QFETCH(QStringList, ocultos);
    const int u = insereUsuario("ANTIGO", admin);
    for (int c : {1, 12, 43, 44, 49, 60})
        defineDireito(u, c, "S");
    // The restricted rows get the value that contradicts the user's flag, so following the rows
    // instead of the flag would fail in all three data rows.
    for (int c : {54, 55, 56})
        defineDireito(u, c, acesso);
    JanelaTeste j;
    AplicaAcessos(j.menu, j.barra, u);
    QCOMPARE(j.ocultos(), ocultos);
    for (int c : {54, 55, 56})
        QCOMPARE(j.itens.value(c)->isEnabled(), ocultos.isEmpty());

    // Logged in, the screens themselves open for the administrator only.
    Telas::Limpa();
    RegistraTelasAcesso();
    RegistraTelasUtilitarios();
    Sessao().UsuarioCodigo = u;
    Sessao().Logado = true;
    for (const QString &classe : {QString("TfrmCadastroUsuario"), QString("TfrmControleAcesso"),
                                  QString("TfrmAtualizaSistema")}) {
        QString aberta;
        // Opening a screen blocks in its modal loop, so the closing has to be queued beforehand.
        // The timer fires inside that loop, notes the name of the dialog and ends it; if no screen
        // opened, aberta stays empty.
        QTimer::singleShot(0, [&aberta] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                aberta = d->objectName();
                d->done(0);
            }
        });
        ScriptedDialogs respostas;
        if (!ocultos.isEmpty())
            respostas.expectMessage("Somente um administrador pode abrir esta tela.");
        // True for a refused user as well, so whether the screen came up has to be read from
        // aberta.
        QVERIFY(Telas::Abre(classe, nullptr));
        if (ocultos.isEmpty()) {
            QVERIFY2(!aberta.isEmpty(), qPrintable(classe));
        } else {
            QVERIFY2(aberta.isEmpty(), qPrintable(classe));
            respostas.verifyDone();
        }
        // If the screen was refused, the timer may still be waiting, and it refers to aberta,
        // which ends with this turn. It has to run now.
        QCoreApplication::processEvents();
    }
    // The session serves the whole process, so later cases would find this user still logged in.
    Sessao().Logado = false;
    Sessao().UsuarioCodigo = 0;
    Telas::Limpa();
}

// The rights screen shows those three rows as the administrator's and switches none of them,
// neither by a click, nor by space, nor by "Marcar Todos" / "Desmarcar Todos".
void TstDireitos::telaDeDireitosNaoConcedeRestritas()
{
    const int u = insereUsuario("OPERADOR", "0");
    defineDireito(u, 12, "S");
    defineDireito(u, 54, "N");
    defineDireito(u, 56, "S");
    TfrmControleAcesso f;
    f.show();
    f.cmbbxUsuario()->setCurrentIndex(f.cmbbxUsuario()->findText("OPERADOR"));
    QTest::mouseClick(f.btbtnExibirAcesso(), Qt::LeftButton);
    QTableView *g = f.dbgrdDados();
    QCOMPARE(g->model()->rowCount(), 3);
    // Finds the grid row of a key. mid(1, 2) takes two digits because a note follows them on
    // restricted rows: "D54 (somente administradores)" gives 54.
    QHash<int, int> linhaDa;
    for (int r = 0; r < 3; ++r)
        linhaDa.insert(g->model()->data(g->model()->index(r, 0)).toString().mid(1, 2).toInt(), r);
    for (int c : {54, 56}) {
        const int r = linhaDa.value(c);
        QCOMPARE(g->model()->data(g->model()->index(r, 1)).toString(), QStringLiteral("Adm."));
        QVERIFY(g->model()->data(g->model()->index(r, 0)).toString().endsWith("(somente administradores)"));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, 1)).center());
        g->setCurrentIndex(g->model()->index(r, 1));
        QTest::keyClick(g, Qt::Key_Space);
    }
    // The ordinary row is the counter-check: the same click that left the restricted rows alone
    // does switch this one.
    const int r12 = linhaDa.value(12);
    QCOMPARE(g->model()->data(g->model()->index(r12, 1)).toString().trimmed(), QStringLiteral("S"));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r12, 1)).center());
    QCOMPARE(g->model()->data(g->model()->index(r12, 1)).toString().trimmed(), QStringLiteral("N"));
    f.PopupMenu()->actions().at(0)->trigger();   // Marcar Todos
    QTest::mouseClick(f.btbtnGravar(), Qt::LeftButton);
    QCOMPARE(direitos(u), (QMap<int, QString>{{12, "S"}, {54, "N"}, {56, "S"}}));
    // Saving ended the editing, so the rights have to be shown again before the second change.
    QTest::mouseClick(f.btbtnExibirAcesso(), Qt::LeftButton);
    f.PopupMenu()->actions().at(1)->trigger();   // Desmarcar Todos
    QTest::mouseClick(f.btbtnGravar(), Qt::LeftButton);
    QCOMPARE(direitos(u), (QMap<int, QString>{{12, "N"}, {54, "N"}, {56, "S"}}));
}

void TstDireitos::telasRegistradas()
{
    Telas::Limpa();
    RegistraTelasAcesso();
    // The users and rights screens open for a logged-in administrator.
    Sessao().UsuarioCodigo = insereUsuario("CHEFE", "1");
    Sessao().Logado = true;
    // Runs on any way out, including a failed check, so the login does not reach the next case.
    auto sai = qScopeGuard([] {
        Sessao().Logado = false;
        Sessao().UsuarioCodigo = 0;
    });
    for (const QString &classe : {QString("TfrmCadastroUsuario"), QString("TfrmControleAcesso")}) {
        QString aberta;
        QTimer::singleShot(0, [&aberta] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                aberta = d->objectName();
                d->done(0);
            }
        });
        QVERIFY(Telas::Abre(classe, nullptr));
        QCOMPARE(aberta, classe == "TfrmCadastroUsuario" ? QString("frmCadastroUsuario")
                                                         : QString("frmControleAcesso"));
    }
    // Both global pointers must be null again once their screens have closed.
    QVERIFY(!frmCadastroUsuario);
    QVERIFY(!frmControleAcesso);
    Telas::Limpa();
}

QTEST_MAIN(TstDireitos)
#include "tst_direitos.moc"

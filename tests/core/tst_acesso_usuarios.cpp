// The users screen: the checks before a save, a password held by another user, a user saved
// again with its own password, the protected form stored, and the deletion.
#include "core/untCadastroUsuario.h"

#include "core/schema/Senha.h"
#include "core/untDados.h"
#include "kernel/Sessao.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// One row of USUARIOS without its name, which is the key in usuarios(). Looking up a missing name
// gives a default Linha with codigo 0 and empty texts.
struct Linha {
    int codigo = 0;
    QString funcao, senha, admin, acesso;
};

// Reads the table again on each call, so call it after the step being checked. The map is keyed by
// name: two rows of the same name would count as one in size().
QMap<QString, Linha> usuarios()
{
    QMap<QString, Linha> r;
    sql::Statement st(Dados->Conexao, "select CODIGO, NOME, FUNCAO, SENHA, \"ADMIN\", ACESSO from USUARIOS");
    st.execute();
    // The value indexes follow the column order of the select, with 1 being NOME, so the two must
    // be changed together.
    while (st.fetch())
        r.insert(st.value(1).toString(), Linha{st.value(0).toInt(), st.value(2).toString(),
                                               st.value(3).toString(), st.value(4).toString(),
                                               st.value(5).toString()});
    return r;
}

// FUNCAO is fixed to 'CAIXA', which alteracaoMantemSenha() expects to find in the form. No code is
// returned; the cases look it up by name through usuarios().
void insereUsuario(const QString &nome, const QString &senha, const QString &admin)
{
    Dados->Conexao.execute("insert into USUARIOS (NOME, FUNCAO, SENHA, \"ADMIN\", ACESSO) "
                           "values (:N, 'CAIXA', :S, :A, '1')",
                           {{"N", nome}, {"S", senha}, {"A", admin}});
}

// Gives the row's present position in the grid, or -1 when the name is not there. Column 0 of the
// model holds the name. Search again after a save or deletion, since positions can move.
int linhaDe(TfrmCadastroUsuario &f, const QString &nome)
{
    auto *m = f.dbgrdDados()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->data(m->index(r, 0)).toString() == nome)
            return r;
    return -1;
}

// QVERIFY returns from this helper only. A missing name records the failure and stops before an
// invalid row is made current, but the calling case runs on.
void abreParaAlterar(TfrmCadastroUsuario &f, const QString &nome)
{
    const int r = linhaDe(f, nome);
    QVERIFY(r >= 0);
    QTableView *g = f.dbgrdDados();
    // dbgrdDadosDblClick() takes no row, so the wanted one has to be made current first.
    g->setCurrentIndex(g->model()->index(r, 0));
    f.dbgrdDadosDblClick();
}

// Fills the session directly, without the login form. The user must already be in the table,
// otherwise the code becomes 0. The cases call it before they build the screen.
void entra(const QString &nome)
{
    Sessao().Logado = true;
    Sessao().UsuarioCodigo = usuarios().value(nome).codigo;
    Sessao().UsuarioNome = nome;
}

// The boxes are cleared first because keyClicks() adds to the text already there. Typing goes
// through the boxes' own input handling, so "maria" arrives as "MARIA". The administrator box is
// not touched; a case that needs it sets it.
void preencheUsuario(TfrmCadastroUsuario &f, const QString &nome, const QString &funcao, const QString &senha)
{
    f.edtNome()->clear();
    f.edtFuncao()->clear();
    f.edtSenha()->clear();
    QTest::keyClicks(f.edtNome(), nome);
    QTest::keyClicks(f.edtFuncao(), funcao);
    QTest::keyClicks(f.edtSenha(), senha);
}
} // namespace

class TstAcessoUsuarios : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void estadoInicial();
    void camposIncorretos_data();
    void camposIncorretos();
    void inclusao();
    void caractereNaoGravavel();
    void senhaDeOutroUsuario();
    void alteracaoMantemSenha();
    void exclusao();
    void primeiroAdministradorMantemSenha();
    void somenteAdministradorMexeEmAdministrador();
    void rebaixadoPerdeChavesRestritas();

private:
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<ScriptedDialogs> semDialogos;   // any dialog a case does not expect fails it
};

void TstAcessoUsuarios::initTestCase()
{
    // Set once, before the first init() hashes a password.
    UsaLimitesMinimosSenha(true);
}

void TstAcessoUsuarios::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    semDialogos = std::make_unique<ScriptedDialogs>();
    // With the administrator of the test database these two rows make three users, the count the
    // cases compare against. JOSE is a plain user with a hashed password, ANTIGO an administrator.
    insereUsuario("JOSE", HashSenha("JJJ"), "0");
    insereUsuario("ANTIGO", "CLARA", "1");   // kept in the clear by an earlier installation
    // The screen is used by the administrator.
    entra(TestDatabase::AdminNome);
}

void TstAcessoUsuarios::cleanup()
{
    // The dialog script goes before the database, the reverse of init().
    semDialogos.reset();
    tdb.reset();
}

void TstAcessoUsuarios::estadoInicial()
{
    TfrmCadastroUsuario f;
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Manutenção de Usuários"));
    QVERIFY(f.btbtnIncluir()->isEnabled());
    QVERIFY(!f.btbtnExcluir()->isEnabled());
    QVERIFY(!f.btbtnCancelar()->isEnabled());
    // The fields stay locked until a record is opened, by the include button or by a double click
    // in the grid.
    QVERIFY(!f.pnlDados()->isEnabled());
    QCOMPARE(f.edtSenha()->maxLength(), 10);   // as long as the login box takes
    // isEnabledTo() leaves out the disabled panel and tells whether the box itself is enabled;
    // isEnabled() would be false here for any user.
    QVERIFY(f.chckbxAdministrador()->isEnabledTo(f.pnlDados()));
    auto *m = f.dbgrdDados()->model();
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Função"));
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->data(m->index(0, 0)).toString(), TestDatabase::AdminNome);   // by name
    QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("ANTIGO"));

    // One button both opens a new record and saves it. Its caption tells which comes next, and the
    // other cases read it to learn whether a save went through: "&Incluir" after success,
    // "&Gravar" while the record is still open.
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Gravar"));
    QVERIFY(f.pnlDados()->isEnabled());
    // While a record is open the grid is locked, and Excluir stays disabled because a new record
    // has no row to delete.
    QVERIFY(!f.pnlGrid()->isEnabled());
    QVERIFY(!f.btbtnExcluir()->isEnabled());
    QTest::keyClicks(f.edtNome(), "ab");
    QCOMPARE(f.edtNome()->text(), QStringLiteral("AB"));
    QTest::mouseClick(f.btbtnCancelar(), Qt::LeftButton);
    QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Incluir"));
    QVERIFY(f.edtNome()->text().isEmpty());
    QVERIFY(f.pnlGrid()->isEnabled());
    // Cancelling stored nothing: still the three rows of init().
    QCOMPARE(usuarios().size(), 3);
}

void TstAcessoUsuarios::camposIncorretos_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("senha");
    // Each row has one wrong field and two good ones, so the refusal has a single cause. Three
    // spaces count as an empty function, and "AB" is one character shorter than the "JJJ" accepted
    // elsewhere.
    QTest::newRow("sem funcao") << "NOVO" << "" << "ABC";
    QTest::newRow("funcao em branco") << "NOVO" << "   " << "ABC";
    QTest::newRow("sem nome") << "" << "CAIXA" << "ABC";
    QTest::newRow("senha curta") << "NOVO" << "CAIXA" << "AB";
}

void TstAcessoUsuarios::camposIncorretos()
{
    QFETCH(QString, nome);
    QFETCH(QString, funcao);
    QFETCH(QString, senha);
    ScriptedDialogs s;
    // The message has to be expected before the click that raises it; verifyDone() then tells
    // whether it came.
    s.expectMessage("Existe campos que não foram preenchidos corretamente.");
    TfrmCadastroUsuario f;
    f.show();
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    preencheUsuario(f, nome, funcao, senha);
    // The second click on the same button is the save. The first one only opened the new record.
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    s.verifyDone();
    // The focus goes to the name whichever field was wrong, and the record stays open for
    // correction.
    QCOMPARE(f.focusWidget(), f.edtNome());
    QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Gravar"));
    QCOMPARE(usuarios().size(), 3);
}

void TstAcessoUsuarios::inclusao()
{
    TfrmCadastroUsuario f;
    f.show();
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    // Typed in small letters; the row must hold capitals, and the password is checked below as
    // "MAR12".
    preencheUsuario(f, "maria", "gerente", "mar12");
    f.chckbxAdministrador()->setChecked(true);
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);

    QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Incluir"));
    const Linha m = usuarios().value("MARIA");
    // A missing row would give the default codigo of 0, so this proves that MARIA was stored.
    QVERIFY(m.codigo > 0);
    QCOMPARE(m.funcao, QStringLiteral("GERENTE"));
    QCOMPARE(m.admin, QStringLiteral("1"));
    // A new user starts with an ACESSO text of 84 characters, each of them '1'.
    QCOMPARE(m.acesso, QString(84, '1'));
    QVERIFY(SenhaProtegida(m.senha));
    QVERIFY(ConfereSenha(m.senha, "MAR12"));
    // The grid must show the new user without the screen being opened again.
    QVERIFY(linhaDe(f, "MARIA") >= 0);
}

// A name the database cannot hold is refused before anything is written: no row, not even a
// blank one stored by the next save once the name is corrected.
void TstAcessoUsuarios::caractereNaoGravavel()
{
    ScriptedDialogs s;
    s.expectMessage("O caractere \"€\" da caixa \"Nome\" não pode ser gravado no banco de dados. Tecle <ENTER>.");
    TfrmCadastroUsuario f;
    f.show();
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    preencheUsuario(f, "", "CAIXA", "EUR12");
    // Only the euro sign is at fault: the same name without it, accents included, is accepted
    // further down.
    f.edtNome()->setText(QStringLiteral("JOÃO€"));
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    s.verifyDone();
    QCOMPARE(f.focusWidget(), f.edtNome());
    QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Gravar"));
    QCOMPARE(usuarios().size(), 3);

    // Corrects the record that is still open, without starting another.
    f.edtNome()->setText(QStringLiteral("JOÃO"));
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Incluir"));
    const QMap<QString, Linha> depois = usuarios();
    // The three rows of init() plus JOÃO. A blank row left by the refused save would make five.
    QCOMPARE(depois.size(), 4);
    QVERIFY(depois.contains(QStringLiteral("JOÃO")));
    QCOMPARE(f.dbgrdDados()->model()->rowCount(), 4);
}

void TstAcessoUsuarios::senhaDeOutroUsuario()
{
    // Hashed or still in the clear, another user's password is refused.
    for (const QString &senha : {QString("JJJ"), QString("CLARA")}) {
        // Each password gets a new form and dialog script, so the second round does not depend on
        // the state left by the first.
        ScriptedDialogs s;
        s.expectMessage("Senha incorreta, informe novamente.");
        TfrmCadastroUsuario f;
        f.show();
        QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
        preencheUsuario(f, "NOVO", "CAIXA", senha);
        QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
        s.verifyDone();
        // Here the focus goes to the password, the field to correct, and not to the name as for
        // incomplete fields.
        QCOMPARE(f.focusWidget(), f.edtSenha());
        QVERIFY(!usuarios().contains("NOVO"));

        // Nor can a user take it over on a change.
        s.expectMessage("Senha incorreta, informe novamente.");
        // The refused record is still open, so it is cancelled before another row is opened from
        // the grid.
        QTest::mouseClick(f.btbtnCancelar(), Qt::LeftButton);
        abreParaAlterar(f, TestDatabase::AdminNome);
        // "CHEFE" differs from the stored "ADMINISTRADOR", so the function found unchanged below
        // proves that the save was refused as a whole.
        preencheUsuario(f, TestDatabase::AdminNome, "CHEFE", senha);
        QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
        s.verifyDone();
        QCOMPARE(usuarios().value(TestDatabase::AdminNome).funcao, QStringLiteral("ADMINISTRADOR"));
    }
}

void TstAcessoUsuarios::alteracaoMantemSenha()
{
    TfrmCadastroUsuario f;
    f.show();
    abreParaAlterar(f, "JOSE");
    QCOMPARE(f.edtNome()->text(), QStringLiteral("JOSE"));
    QCOMPARE(f.edtFuncao()->text(), QStringLiteral("CAIXA"));
    // The stored password is not shown on a change, so the cases type one before each save.
    QVERIFY(f.edtSenha()->text().isEmpty());
    QVERIFY(!f.chckbxAdministrador()->isChecked());
    QVERIFY(f.btbtnExcluir()->isEnabled());
    QVERIFY(!f.pnlGrid()->isEnabled());
    // The same password again: the row being changed does not count.
    preencheUsuario(f, "JOSE", "SUPERVISOR", "JJJ");
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Incluir"));
    const Linha j = usuarios().value("JOSE");
    QCOMPARE(j.funcao, QStringLiteral("SUPERVISOR"));
    QCOMPARE(j.admin, QStringLiteral("0"));
    // "JJJ" is refused in senhaDeOutroUsuario() for other users, but here JOSE is its only holder
    // and may keep it.
    QVERIFY(ConfereSenha(j.senha, "JJJ"));
    QCOMPARE(usuarios().size(), 3);

    // A clear-text row changed keeps its password, now protected.
    abreParaAlterar(f, "ANTIGO");
    QVERIFY(f.chckbxAdministrador()->isChecked());
    // The password stays the same, yet the save must replace the clear text with the protected
    // form.
    preencheUsuario(f, "ANTIGO", "CAIXA", "CLARA");
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    QVERIFY(SenhaProtegida(usuarios().value("ANTIGO").senha));
    QCOMPARE(usuarios().value("ANTIGO").admin, QStringLiteral("1"));
}

void TstAcessoUsuarios::exclusao()
{
    // The code is taken now, because after the deletion the name no longer leads to it.
    const int jose = usuarios().value("JOSE").codigo;
    // One rights row for JOSE, to see what the deletion does with it.
    Dados->Conexao.execute("insert into MODULOS (ID_USUARIO, CHAVE, DESCRICAO, ACESSO) values (:U, 1, 'X', 'S')",
                           {{"U", jose}});
    ScriptedDialogs s;
    TfrmCadastroUsuario f;
    f.show();
    s.expectQuestion("Confirma a exclusão?", dlg::Button::No);
    // Opening the row is what enables Excluir.
    abreParaAlterar(f, "JOSE");
    QTest::mouseClick(f.btbtnExcluir(), Qt::LeftButton);
    QVERIFY(usuarios().contains("JOSE"));
    // Answering No also closes the open record, so the row has to be opened again for the second
    // try.
    QCOMPARE(f.btbtnIncluir()->text(), QStringLiteral("&Incluir"));

    s.expectQuestion("Confirma a exclusão?", dlg::Button::Yes);
    abreParaAlterar(f, "JOSE");
    QTest::mouseClick(f.btbtnExcluir(), Qt::LeftButton);
    s.verifyDone();
    // No is the default button, so pressing Enter without reading deletes nothing.
    QCOMPARE(s.shown().last().defaultButton, dlg::Button::No);
    QVERIFY(!usuarios().contains("JOSE"));
    QCOMPARE(linhaDe(f, "JOSE"), -1);
    // Its rights stay behind.
    QCOMPARE(Dados->Conexao.scalar("select count(*) from MODULOS where ID_USUARIO = :U", {{"U", jose}}).toInt(), 1);
}

// The administrator made with the database (a password of up to 10 characters, as the
// creation tool takes) is edited on the screen and keeps that password.
void TstAcessoUsuarios::primeiroAdministradorMantemSenha()
{
    // Written to the table directly, since this password does not come from the users screen. Its
    // 8 characters are within the 10 the password box takes.
    Dados->Conexao.execute("update USUARIOS set SENHA = :S where NOME = :N",
                           {{"S", HashSenha("SENHA123")}, {"N", TestDatabase::AdminNome}});
    TfrmCadastroUsuario f;
    f.show();
    abreParaAlterar(f, TestDatabase::AdminNome);
    QVERIFY(f.chckbxAdministrador()->isChecked());
    preencheUsuario(f, TestDatabase::AdminNome, "DIRETOR", "senha123");
    // The typed small letters must become the capitals that were hashed. Otherwise the save would
    // store a different password under the same keystrokes.
    QCOMPARE(f.edtSenha()->text(), QStringLiteral("SENHA123"));
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    const Linha a = usuarios().value(TestDatabase::AdminNome);
    QCOMPARE(a.funcao, QStringLiteral("DIRETOR"));
    QCOMPARE(a.admin, QStringLiteral("1"));
    QVERIFY(ConfereSenha(a.senha, "SENHA123"));
}

// A user who is not an administrator cannot tick the box, nor change or delete an
// administrator's row; the refusal holds at the save too, whatever the box says.
void TstAcessoUsuarios::somenteAdministradorMexeEmAdministrador()
{
    // Replaces the administrator set by init() with JOSE, whose ADMIN is "0". This comes before
    // the form is built, as the box is checked right after it is shown.
    entra("JOSE");
    const QString msg = "Somente um administrador pode alterar um administrador ou dar esse direito a um usuário.";
    TfrmCadastroUsuario f;
    f.show();
    // Asks about the box itself: the panel around it is disabled at this point for an
    // administrator too.
    QVERIFY(!f.chckbxAdministrador()->isEnabledTo(f.pnlDados()));
    {
        ScriptedDialogs s;
        s.expectMessage(msg);
        abreParaAlterar(f, "ANTIGO");
        s.verifyDone();
        // The refusal comes when the row is opened, so neither the fields nor Excluir become
        // available.
        QVERIFY(!f.pnlDados()->isEnabled());
        QVERIFY(!f.btbtnExcluir()->isEnabled());
    }
    // A new user made an administrator by a box ticked anyway: refused, nothing stored.
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    preencheUsuario(f, "INTRUSO", "CAIXA", "INT");
    // setChecked() also works on a disabled box, which takes the case past the screen's first
    // barrier to the check made at the save.
    f.chckbxAdministrador()->setChecked(true);
    {
        ScriptedDialogs s;
        s.expectMessage(msg);
        QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
        s.verifyDone();
    }
    QVERIFY(!usuarios().contains("INTRUSO"));
    // Its own row and plain users stay the user's to change.
    f.chckbxAdministrador()->setChecked(false);
    // The refused record is still open with its fields filled, so unticking the box is enough for
    // the same click to store it.
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    QCOMPARE(usuarios().value("INTRUSO").admin, QStringLiteral("0"));
}

// An administrator who stops being one loses the users, rights and updates items at once.
void TstAcessoUsuarios::rebaixadoPerdeChavesRestritas()
{
    const int antigo = usuarios().value("ANTIGO").codigo;
    // Key 1 serves as the control: it must keep 'S' while the other three lose it.
    for (const int chave : {1, 54, 55, 56})
        Dados->Conexao.execute("insert into MODULOS (CHAVE, DESCRICAO, ACESSO, ID_USUARIO) values (:C, 'D', 'S', :U)",
                               {{"C", chave}, {"U", antigo}});
    TfrmCadastroUsuario f;
    f.show();
    abreParaAlterar(f, "ANTIGO");
    // Opening the row ticked the box from ADMIN '1'; unticking it is the change that sets off the
    // loss of the rights.
    f.chckbxAdministrador()->setChecked(false);
    preencheUsuario(f, "ANTIGO", "CAIXA", "CLARA");
    QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
    QCOMPARE(usuarios().value("ANTIGO").admin, QStringLiteral("0"));
    // Sorted by key, so the list compared below has a fixed order.
    sql::Statement st(Dados->Conexao, "select CHAVE, ACESSO from MODULOS where ID_USUARIO = :U order by CHAVE");
    st.bind("U", antigo);
    st.execute();
    QStringList linhas;
    while (st.fetch())
        linhas << st.value(0).toString() + "=" + st.value(1).toString().trimmed();
    // The rows are not deleted: ACESSO turns from S to N for 54, 55 and 56, and key 1 is left
    // alone.
    QCOMPARE(linhas, (QStringList{"1=S", "54=N", "55=N", "56=N"}));
}

QTEST_MAIN(TstAcessoUsuarios)
#include "tst_acesso_usuarios.moc"

// Login and administrator prompt: short passwords never reach the database, the password decides
// between users of the same name, clear-text rows are accepted once and stored hashed, cancelling
// at start and on a switch, and the prompt for administrators, operators and wrong passwords.
#include "core/untAcesso.h"
#include "core/untAcessoSenha.h"

#include "kernel/Sessao.h"
#include "core/schema/Senha.h"
#include "core/untDados.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {
// Returns the CODIGO the database gave the new row, so a case can tell two users of the same name
// apart. The senhaGuardada text goes into SENHA as it comes: callers pass HashSenha(...) for a
// protected row, or plain text such as "VELHA" for a row still in the clear.
int insereUsuario(const QString &nome, const QString &senhaGuardada, const QString &admin)
{
    return Dados->Conexao
        .scalar("insert into USUARIOS (NOME, FUNCAO, SENHA, \"ADMIN\", ACESSO) "
                "values (:N, 'OPERADOR', :S, :A, '1') returning CODIGO",
                {{"N", nome}, {"S", senhaGuardada}, {"A", admin}})
        .toInt();
}

// Reads the column straight from the table, so a case checks what was really stored and not what
// the form reports.
QString senhaGuardada(int codigo)
{
    return Dados->Conexao.scalar("select SENHA from USUARIOS where CODIGO = :C", {{"C", codigo}}).toString();
}

// Selects the entry by its place among equal names, counted from 0. With "MARIA" at indexes 3 and
// 4, ocorrencia 1 passes over index 3 and selects 4. When no entry fits, the selection is cleared,
// which is how an empty name stands for "nobody chosen".
void escolheNome(TfrmAcesso &f, const QString &nome, int ocorrencia = 0)
{
    int achados = 0;
    for (int i = 0; i < f.cmbbxNomeUsuario()->count(); ++i) {
        // The order of the two tests matters: achados++ runs only when the name matches, so
        // entries with other names are not counted, and the value compared is the count before
        // this match.
        if (f.cmbbxNomeUsuario()->itemText(i) == nome && achados++ == ocorrencia) {
            f.cmbbxNomeUsuario()->setCurrentIndex(i);
            return;
        }
    }
    f.cmbbxNomeUsuario()->setCurrentIndex(-1);
}

// Ends a modal run that the scripted steps failed to close, so a fault fails the case at once.
struct GuardaModal {
    // The timer is a member, so leaving the block that holds the guard destroys it and cancels the
    // timeout. That is why each guarded call sits in a block of its own.
    QTimer t;
    GuardaModal()
    {
        t.setSingleShot(true);
        // The timeout is delivered by the event loop of the modal dialog itself. If no dialog is
        // active the cast gives null and nothing happens; otherwise done(-1) ends it with a result
        // that is neither Accepted nor Rejected.
        QObject::connect(&t, &QTimer::timeout, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->done(-1);
        });
        t.start(3000);
    }
};

// Sessao() outlives the forms, so a login left by one case would satisfy the checks of the next.
// It is cleared before and after each case, and also between logins inside one case.
void limpaSessao()
{
    Sessao().UsuarioCodigo = 0;
    Sessao().UsuarioNome.clear();
    Sessao().Logado = false;
    Sessao().Autorizado = false;
}
} // namespace

class TstAcesso : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listaDeNomes();
    void login_data();
    void login();
    void senhaCurtaNaoLeBanco();
    void senhaClaraReescrita();
    void teclasDoLogin();
    void cancelamento();
    void autorizacao_data();
    void autorizacao();
    void autorizacaoCancelada();

private:
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<ScriptedDialogs> semDialogos;   // any dialog a case does not expect fails it
    // Codes of the rows inserted by init(), which gives them new values for each case because the
    // database is new too.
    int maria1 = 0, maria2 = 0, jose = 0, chefe = 0;
};

void TstAcesso::initTestCase()
{
    // Runs once before the first init(), so the setting is in place when the passwords there are
    // hashed.
    UsaLimitesMinimosSenha(true);
}

void TstAcesso::init()
{
    // The database comes first, because insereUsuario() writes through Dados->Conexao.
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    semDialogos = std::make_unique<ScriptedDialogs>();
    limpaSessao();
    // The two MARIA rows differ only in code and password. CHEFE is the only administrator among
    // the four, and "AAA" and "CHF" are the shortest passwords the cases expect to be accepted.
    maria1 = insereUsuario("MARIA", HashSenha("AAA"), "0");
    maria2 = insereUsuario("MARIA", HashSenha("BBBB"), "0");
    jose = insereUsuario("JOSE", HashSenha("JOSE1"), "0");
    chefe = insereUsuario("CHEFE", HashSenha("CHF"), "1");
}

void TstAcesso::cleanup()
{
    // Torn down in the reverse order of init(): the dialog script first, then the database.
    semDialogos.reset();
    tdb.reset();
    limpaSessao();
}

void TstAcesso::listaDeNomes()
{
    TfrmAcesso f;
    QStringList nomes;
    for (int i = 0; i < f.cmbbxNomeUsuario()->count(); ++i)
        nomes << f.cmbbxNomeUsuario()->itemText(i);
    // The first name comes with the test database, the other four from init(). Both MARIA rows
    // must be listed, since equal names are not merged.
    QCOMPARE(nomes, (QStringList{TestDatabase::AdminNome, "CHEFE", "JOSE", "MARIA", "MARIA"}));
    QCOMPARE(f.cmbbxNomeUsuario()->currentIndex(), -1);
    QVERIFY(!f.cmbbxNomeUsuario()->isEditable());
    QCOMPARE(f.windowTitle(), QStringLiteral("Informações de Acesso "));
    QCOMPARE(f.Mensagem(), QStringLiteral("Mensagem..."));
    // senhaClaraReescrita() relies on this limit when it cuts a stored hash to 10 characters
    // before typing it.
    QCOMPARE(f.edtSenha()->maxLength(), 10);
    QCOMPARE(f.edtSenha()->echoMode(), QLineEdit::Password);
    // The hint line is empty unless the installation sets it.
    QVERIFY(f.Label1()->text().isEmpty());
    {
        // The inner block destroys the QSettings object, which writes its pending changes to the
        // file, before the second form is built.
        QSettings conf(tdb->file("merivane.conf"), QSettings::IniFormat);
        conf.setValue("Acesso/DicaSenha", "Senha do usuário DEMO: 123");
    }
    // A new form is needed, because the first one was built before the hint existed.
    TfrmAcesso g;
    QCOMPARE(g.Label1()->text(), QStringLiteral("Senha do usuário DEMO: 123"));
}

void TstAcesso::login_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("ocorrencia");   // which of the entries with that name is chosen
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("quem");     // expected user, empty when refused

    // If the list holds maria1 first, this row and the next each choose the entry of the other
    // MARIA: entry 1 with "AAA" must still log in maria1, and entry 0 with "BBBB" must log in
    // maria2.
    QTest::newRow("primeira maria") << "MARIA" << 1 << "AAA" << "maria1";
    QTest::newRow("segunda maria pela senha") << "MARIA" << 0 << "BBBB" << "maria2";
    QTest::newRow("minusculas viram maiusculas") << "JOSE" << 0 << "jose1" << "jose";
    // "JOSE1" is a valid password, but not for any MARIA, so the password must belong to a row
    // with the chosen name.
    QTest::newRow("senha de outro usuario") << "MARIA" << 0 << "JOSE1" << "";
    QTest::newRow("senha errada") << "CHEFE" << 0 << "CHX" << "";
    // No entry has an empty name, so escolheNome() leaves the index at -1. "CHF" is a valid
    // password, which leaves the missing name as the only reason to refuse.
    QTest::newRow("nenhum nome escolhido") << "" << 0 << "CHF" << "";
}

void TstAcesso::login()
{
    QFETCH(QString, nome);
    QFETCH(int, ocorrencia);
    QFETCH(QString, digitado);
    QFETCH(QString, quem);
    // The data rows carry labels instead of codes, because login_data() runs before init() has
    // inserted the users. CHEFE is left out since no row expects that user to get in.
    const QHash<QString, int> codigos{{"maria1", maria1}, {"maria2", maria2}, {"jose", jose}};

    TfrmAcesso f;
    // The form must be shown, because the checks below depend on its visibility and focus.
    f.show();
    escolheNome(f, nome, ocorrencia);
    QTest::keyClicks(f.edtSenha(), digitado);
    QTest::mouseClick(f.btbtnOk(), Qt::LeftButton);
    if (quem.isEmpty()) {
        QVERIFY(f.isVisible());
        QCOMPARE(f.Mensagem(), QStringLiteral("Senha ou nome de usuário incorreto"));
        QCOMPARE(f.edtSenha()->text(), QString());
        QCOMPARE(f.focusWidget(), f.cmbbxNomeUsuario());
        QVERIFY(!Sessao().Logado);
        // Still the 0 set by limpaSessao(): a refused try must write nothing to the session.
        QCOMPARE(Sessao().UsuarioCodigo, 0);
    } else {
        QVERIFY(!f.isVisible());
        // The cast gives both sides the type int, as QCOMPARE needs; Accepted is an enum value
        // while result() returns an int.
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(Sessao().Logado);
        QCOMPARE(Sessao().UsuarioCodigo, codigos.value(quem));
        QCOMPARE(Sessao().UsuarioNome, nome);
    }
}

void TstAcesso::senhaCurtaNaoLeBanco()
{
    TfrmAcesso f;
    f.show();
    // The form is built and the name chosen while the connection is still open, since the list is
    // filled from USUARIOS.
    escolheNome(f, "CHEFE");
    // With the database gone, only a check that never reads it can answer.
    Dados->Conexao.close();
    // Both are beginnings of the right password "CHF". The field has to be emptied after each
    // refusal: otherwise the second round would try "CCH", three characters long, instead of "CH".
    for (const QString &s : {QString("C"), QString("CH")}) {
        QTest::keyClicks(f.edtSenha(), s);
        QTest::mouseClick(f.btbtnOk(), Qt::LeftButton);
        QCOMPARE(f.Mensagem(), QStringLiteral("Senha ou nome de usuário incorreto"));
        QVERIFY(f.edtSenha()->text().isEmpty());
        QVERIFY(f.isVisible());
    }

    // The administrator prompt must refuse a short password in the same way, with the connection
    // still closed.
    TfrmAcessoSenha p;
    p.show();
    QTest::keyClicks(p.edtSenha(), "CH");
    QTest::mouseClick(p.btbtnOk(), Qt::LeftButton);
    QCOMPARE(p.Mensagem(), QStringLiteral("Senha incorreta, digite novamente."));
    QVERIFY(p.isVisible());
}

void TstAcesso::senhaClaraReescrita()
{
    const int antigo = insereUsuario("ANTIGO", "VELHA", "1");
    // The first pass logs in against the clear text and must leave a hash behind; the second logs
    // in against that hash. The session is cleared at the top of each pass, so a login from the
    // first cannot pass for one from the second.
    for (int vez = 0; vez < 2; ++vez) {
        limpaSessao();
        TfrmAcesso f;
        f.show();
        escolheNome(f, "ANTIGO");
        QTest::keyClicks(f.edtSenha(), "VELHA");
        QTest::mouseClick(f.btbtnOk(), Qt::LeftButton);
        QVERIFY2(Sessao().Logado, qPrintable(f.Mensagem()));
        QCOMPARE(Sessao().UsuarioCodigo, antigo);
        const QString guardada = senhaGuardada(antigo);
        QVERIFY(SenhaProtegida(guardada));
        QVERIFY(ConfereSenha(guardada, "VELHA"));
    }
    // The clear text of a stored hash is never accepted as a password.
    limpaSessao();
    TfrmAcesso f;
    f.show();
    escolheNome(f, "ANTIGO");
    // Cut to 10 characters, the most the password field takes.
    QTest::keyClicks(f.edtSenha(), senhaGuardada(antigo).left(10));
    QTest::mouseClick(f.btbtnOk(), Qt::LeftButton);
    QVERIFY(!Sessao().Logado);

    // The administrator prompt accepts such a row too and protects it.
    const int outro = insereUsuario("OUTRO", "ADMX", "1");
    TfrmAcessoSenha p;
    p.show();
    QTest::keyClicks(p.edtSenha(), "ADMX");
    QTest::mouseClick(p.btbtnOk(), Qt::LeftButton);
    // The session was cleared after the loop and the login just refused, so this flag can only
    // come from the prompt.
    QVERIFY(Sessao().Autorizado);
    QVERIFY(SenhaProtegida(senhaGuardada(outro)));
}

void TstAcesso::teclasDoLogin()
{
    TfrmAcesso f;
    f.show();
    // Return moves from the name to the password and from there to Ok; only Return on Ok tries the
    // login. The right password is already typed when Ok gets the focus, and still nobody is
    // logged in.
    f.cmbbxNomeUsuario()->setFocus();
    escolheNome(f, "CHEFE");
    QTest::keyClick(f.cmbbxNomeUsuario(), Qt::Key_Return);
    QCOMPARE(f.focusWidget(), f.edtSenha());
    QTest::keyClicks(f.edtSenha(), "CHF");
    QTest::keyClick(f.edtSenha(), Qt::Key_Return);
    QCOMPARE(f.focusWidget(), f.btbtnOk());
    QVERIFY(!Sessao().Logado);
    // Esc and the window's close do nothing.
    QTest::keyClick(&f, Qt::Key_Escape);
    // close() returns false when the form ignores the close event.
    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    // The name and password must have survived Esc and the refused close, because this login uses
    // them.
    QTest::keyClick(f.btbtnOk(), Qt::Key_Return);
    QVERIFY(Sessao().Logado);
}

void TstAcesso::cancelamento()
{
    // At start: nobody logs in and the caller is told to end the program.
    {
        TfrmAcesso f;
        f.Inicial = true;
        f.show();
        QTest::mouseClick(f.btbtnCancelar(), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QVERIFY(f.Encerrar);
        QVERIFY(!Sessao().Logado);
    }
    // Queued before ExecutaLogin(), which does not return until its form closes. The event loop of
    // that form then runs this step, with the form as the active modal widget.
    QTimer::singleShot(0, [] {
        auto *f = qobject_cast<TfrmAcesso *>(QApplication::activeModalWidget());
        QVERIFY(f);
        QVERIFY(f->Inicial);
        f->btbtnCancelar()->click();
    });
    {
        GuardaModal g;
        QVERIFY(!ExecutaLogin(nullptr, true));
    }

    // A switch: a successful one replaces the user; a cancelled one keeps the previous one.
    Sessao().UsuarioCodigo = chefe;
    // The session is filled by hand, as if CHEFE had logged in earlier.
    Sessao().UsuarioNome = "CHEFE";
    Sessao().Logado = true;
    QTimer::singleShot(0, [] {
        auto *f = qobject_cast<TfrmAcesso *>(QApplication::activeModalWidget());
        QVERIFY(f);
        QVERIFY(!f->Inicial);
        f->btbtnCancelar()->click();
        // The form still exists here, because ExecutaLogin() has not returned yet. Encerrar stays
        // false on a switch, while the same button sets it at start.
        QVERIFY(!f->Encerrar);
    });
    {
        GuardaModal g;
        QVERIFY(!ExecutaLogin(nullptr, false));
    }
    // Cancelling a switch turns Logado off but leaves the code and name of CHEFE, so a filled
    // UsuarioCodigo alone does not mean that someone is logged in.
    QVERIFY(!Sessao().Logado);
    QCOMPARE(Sessao().UsuarioCodigo, chefe);
    QCOMPARE(Sessao().UsuarioNome, QStringLiteral("CHEFE"));

    QTimer::singleShot(0, [] {
        auto *f = qobject_cast<TfrmAcesso *>(QApplication::activeModalWidget());
        QVERIFY(f);
        escolheNome(*f, "JOSE");
        f->edtSenha()->setText("JOSE1");
        f->btbtnOk()->click();
    });
    {
        GuardaModal g;
        QVERIFY(ExecutaLogin(nullptr, false));
    }
    QVERIFY(Sessao().Logado);
    QCOMPARE(Sessao().UsuarioCodigo, jose);
}

void TstAcesso::autorizacao_data()
{
    // The two lists run in parallel: autorizacao() reads one message for each try, so they must
    // have the same length.
    QTest::addColumn<QStringList>("tentativas");
    QTest::addColumn<QStringList>("mensagens");   // status after each try ("" when it closed)
    QTest::addColumn<bool>("autorizado");

    QTest::newRow("administrador") << QStringList{"CHF"} << QStringList{""} << true;
    QTest::newRow("administrador minusculo") << QStringList{"chf"} << QStringList{""} << true;
    // "AAA" is the valid password of a MARIA whose ADMIN is "0", so it is refused like a wrong
    // one, and the prompt stays open for the next try.
    QTest::newRow("operador, depois administrador")
        << QStringList{"AAA", "CHF"}
        << QStringList{"Senha incorreta, digite novamente.", ""} << true;   // only administrators are checked
    QTest::newRow("senha errada")
        << QStringList{"ZZZ"} << QStringList{"Senha incorreta, digite novamente."} << false;
    QTest::newRow("senha curta")
        << QStringList{"CH"} << QStringList{"Senha incorreta, digite novamente."} << false;
}

void TstAcesso::autorizacao()
{
    QFETCH(QStringList, tentativas);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, autorizado);

    // A refused try leaves the previous outcome in place until the prompt closes.
    Sessao().Autorizado = true;
    // Starts as true so that a refused try which changed the flag would show at once in the loop.
    const bool anterior = Sessao().Autorizado;
    TfrmAcessoSenha p;
    QCOMPARE(p.windowTitle(), QStringLiteral("Autorização de Acesso"));
    p.show();
    for (int i = 0; i < tentativas.size(); ++i) {
        QTest::keyClicks(p.edtSenha(), tentativas.at(i));
        QTest::mouseClick(p.btbtnOk(), Qt::LeftButton);
        if (mensagens.at(i).isEmpty()) {
            QVERIFY(!p.isVisible());
        } else {
            QVERIFY(p.isVisible());
            QCOMPARE(p.Mensagem(), mensagens.at(i));
            QVERIFY(p.edtSenha()->text().isEmpty());
            QCOMPARE(p.focusWidget(), p.edtSenha());
            QCOMPARE(Sessao().Autorizado, anterior);
        }
    }
    // Reached only by the rows that end in a refusal. Esc closes this prompt, unlike the login
    // form, and the flag that was true at the start must then be false.
    if (p.isVisible()) {
        QVERIFY(!p.close());   // Alt+F4 is refused
        QVERIFY(p.isVisible());
        QTest::keyClick(p.edtSenha(), Qt::Key_Escape);
        QVERIFY(!p.isVisible());
    }
    QCOMPARE(Sessao().Autorizado, autorizado);
}

void TstAcesso::autorizacaoCancelada()
{
    // An authorization granted earlier must not survive a cancelled prompt.
    Sessao().Autorizado = true;
    QTimer::singleShot(0, [] {
        auto *p = qobject_cast<TfrmAcessoSenha *>(QApplication::activeModalWidget());
        QVERIFY(p);
        p->btbtnCancelar()->click();
    });
    {
        GuardaModal g;
        QVERIFY(!AutorizaAdministrador(nullptr));
    }
    QVERIFY(!Sessao().Autorizado);

    QTimer::singleShot(0, [] {
        auto *p = qobject_cast<TfrmAcessoSenha *>(QApplication::activeModalWidget());
        QVERIFY(p);
        p->edtSenha()->setText("CHF");
        QTest::keyClick(p->edtSenha(), Qt::Key_Return);   // Enter only moves to Ok
        QVERIFY(p->isVisible());
        QTest::keyClick(p->btbtnOk(), Qt::Key_Return);
    });
    {
        GuardaModal g;
        QVERIFY(AutorizaAdministrador(nullptr));
    }
    QVERIFY(Sessao().Autorizado);
}

QTEST_MAIN(TstAcesso)
#include "tst_acesso.moc"

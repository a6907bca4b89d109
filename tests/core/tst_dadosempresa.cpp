// The company data screen: the EMPRESA row, its first insert and later changes, and the mail
// password that is stored protected and never shown.
#include "core/Segredo.h"
#include "core/untDados.h"
#include "core/untDadosEmpresa.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TMaskEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using apoio::filho;

namespace {

QLineEdit *edt(QWidget &f, const char *name) { return filho<QLineEdit>(f, QLatin1String(name)); }

// click() runs the connected slots before it returns, so the save attempt, with any message it
// raises, is over when salva comes back. The cases can then look at the form and the row at once,
// without waiting for events.
void salva(TfrmDadosEmpresa &f) { filho<QAbstractButton>(f, QStringLiteral("btbtnSalvar"))->click(); }

// Asks the connection directly and leaves ClienteAuxiliar as it was. A count still at 1 after a
// save is what tells a change of the row from a second insert.
int contaLinhas()
{
    return Dados->Conexao.scalar(QStringLiteral("Select count(*) from EMPRESA")).toInt();
}

// Takes the whole row as a map from column name to value, rereading it at each call. Comparing two
// such maps checks that nothing at all was stored, whichever column a wrong save might touch.
QVariantMap leLinha()
{
    Abre(Dados->ClienteAuxiliar, QStringLiteral("Select * from EMPRESA"));
    QVariantMap m;
    // With no row there is no record to read values from. The empty map then stands for an empty
    // table.
    if (Dados->ClienteAuxiliar->isEmpty())
        return m;
    for (const QString &f : Dados->ClienteAuxiliar->fieldNames())
        m.insert(f, Dados->ClienteAuxiliar->value(f));
    return m;
}

// Null comes out as an empty string, and so does a column name that is not in the row, so a
// misspelt name looks like an empty column. Each call runs the select again.
QString coluna(const char *nome) { return leLinha().value(QLatin1String(nome)).toString(); }

// Types into a box as a user does (the whole previous text replaced).
void digitaAcentuado(QWidget *w, const QString &text)
{
    w->setFocus();
    // The keys must go to the line edit inside the combo box. lineEdit() is null for a combo box
    // that is not editable, so the one given here has to be editable.
    if (auto *cb = qobject_cast<QComboBox *>(w))
        w = cb->lineEdit();
    auto *e = static_cast<QLineEdit *>(w);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    // One key event per character, accents included (QTest::keyClicks knows ASCII only).
    for (const QChar c : text) {
        // QLineEdit inserts the text of the event, not its key code, so "ã" needs no code of its
        // own. The text is one UTF-16 unit: a character outside the basic plane would arrive as
        // two halves.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &release);
    }
}

} // namespace

// The cases share no members; what they have in common is the global Dados, which each one uses
// after creating its own TestDatabase. The form is declared after the database and the scripted
// dialogs, so it is destroyed before them. The usual path is to take the row, open the form, fill
// boxes by their object names, click save, and read the row back through SQL or a second form.
class TstDadosEmpresa : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row, so the two must be renamed together.
    void cadaControleIdaEVolta_data();
    void cadaControleIdaEVolta();
    void primeiraGravacaoInsereDepoisAltera();
    void cep_data();
    void cep();
    void nomeFantasiaObrigatorio_data();
    void nomeFantasiaObrigatorio();
    void caractereNaoGravavel_data();
    void caractereNaoGravavel();
    void senhaNuncaMostradaEMantida();
    void senhaEmClaroAntigaPassaAProtegida();
    void chaveIndisponivelNaoGravaNada();
    void linhaAlteradaPorOutroUsuario();
    void tecladoEnterEEsc();
};

// Gives the box, its column, the text typed and the text expected in the column. Where the last
// two differ the box turns to upper case, accents included: "maringá" must be stored as "MARINGÁ".
void TstDadosEmpresa::cadaControleIdaEVolta_data()
{
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    // The object name of the box is also the name of the row, so a failure says which box it was.
    // The names must therefore stay distinct.
    auto row = [](const char *c, const char *col, const QString &typed, const QString &stored) {
        QTest::newRow(c) << QString::fromLatin1(c) << QString::fromLatin1(col) << typed << stored;
    };
    row("edtNomeFantasia", "FANTASIA", QStringLiteral("Fomento São João"), QStringLiteral("FOMENTO SÃO JOÃO"));
    row("edtNome", "RAZAO", QStringLiteral("Fomento Ltda"), QStringLiteral("FOMENTO LTDA"));
    row("edtEndereco", "ENDERECO", QStringLiteral("rua das flores, 10"), QStringLiteral("RUA DAS FLORES, 10"));
    row("edtBairro", "BAIRRO", QStringLiteral("centro"), QStringLiteral("CENTRO"));
    row("edtCidade", "CIDADE", QStringLiteral("maringá"), QStringLiteral("MARINGÁ"));
    row("cmbbxEstado", "ESTADO", QStringLiteral("pr"), QStringLiteral("PR"));
    row("mskedtTelefone1", "TELEFONE1", QStringLiteral("(44) 3025-1000"), QStringLiteral("(44) 3025-1000"));
    row("mskEdtTelefone2", "TELEFONE2", QStringLiteral("(44) 99999-0000"), QStringLiteral("(44) 99999-0000"));
    // The letter is there to show the case change: "r2" becomes "R2". The two telephone rows above
    // hold no letter that could show it.
    row("mskedtFax", "FAX", QStringLiteral("3025-1001 r2"), QStringLiteral("3025-1001 R2"));
    // The CNPJ box has no mask: what is typed is kept, punctuation and all.
    row("mskedtCnpj", "CNPJ", QStringLiteral("12.345.678/0001-95"), QStringLiteral("12.345.678/0001-95"));
    // From here to the end of the table the texts hold lower-case letters and must come back
    // unchanged. A box that turned to upper case would store "ISENTO 123" and fail.
    row("edtInscricao", "INSC_EST", QStringLiteral("Isento 123"), QStringLiteral("Isento 123"));
    row("edtAnfac", "ANFAC", QStringLiteral("Anf-77b"), QStringLiteral("Anf-77b"));
    row("edtEmail", "EMAIL", QStringLiteral("Contato@Fomento.com.br"), QStringLiteral("Contato@Fomento.com.br"));
    row("edtSite", "SITE", QStringLiteral("www.Fomento.com.br"), QStringLiteral("www.Fomento.com.br"));
    row("edtUsuario", "USUARIO", QStringLiteral("Caixa@Fomento.com.br"), QStringLiteral("Caixa@Fomento.com.br"));
    row("edtServidor", "SERVIDOR", QStringLiteral("smtp.Fomento.com.br"), QStringLiteral("smtp.Fomento.com.br"));
    // The port is text: a value that is no number is stored as typed.
    row("edtPorta", "PORTA", QStringLiteral("vinte e cinco"), QStringLiteral("vinte e cinco"));
    row("edtMandarPara", "MANDARPARA", QStringLiteral("Dono@Fomento.com.br"), QStringLiteral("Dono@Fomento.com.br"));
}

// Typing into a box lands in its column (in upper case where the box says so), and a stored
// value comes back into the same box.
void TstDadosEmpresa::cadaControleIdaEVolta()
{
    QFETCH(QString, controle);
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    const QVariantMap antes = leLinha();
    // An empty map would make the comparison loop below run zero times and pass without checking a
    // column.
    QVERIFY(!antes.isEmpty());

    {
        // The form has a block of its own, so it is gone before the second form is built, and the
        // value seen there can come from the database alone.
        TfrmDadosEmpresa f;
        f.show();
        QApplication::setActiveWindow(&f);
        QWidget *w = filho<QWidget>(f, controle);
        digitaAcentuado(w, digitado);
        salva(f);
        // A save refused by a check leaves the form open, as nomeFantasiaObrigatorio shows, so a
        // hidden form means that the boxes were accepted.
        QVERIFY(!f.isVisible());
    }
    dialogs.verifyDone();
    QCOMPARE(contaLinhas(), 1);
    const QVariantMap depois = leLinha();
    // Looks at the whole row, so text landing in a neighbouring column is caught too. SENHA and
    // CEP are left out because a save may rewrite them with their boxes untouched: a clear
    // password becomes protected, and an empty postal code is stored as its mask.
    for (auto it = antes.begin(); it != antes.end(); ++it) {
        if (it.key() == coluna)
            QCOMPARE(depois.value(it.key()).toString(), gravado);
        else if (it.key() != QLatin1String("SENHA") && it.key() != QLatin1String("CEP"))
            QVERIFY2(depois.value(it.key()).toString() == it.value().toString(), qPrintable(it.key()));
    }

    TfrmDadosEmpresa g;
    g.show();
    // QLineEdit::text() is not virtual, so a mask box is asked through its own type, and that cast
    // has to be tried before the plain line edit.
    QWidget *w = filho<QWidget>(g, controle);
    if (auto *cb = qobject_cast<QComboBox *>(w))
        QCOMPARE(cb->currentText(), gravado);
    else if (auto *m = qobject_cast<TMaskEdit *>(w))
        QCOMPARE(m->text(), gravado);
    else
        QCOMPARE(static_cast<QLineEdit *>(w)->text(), gravado);
}

// Covers both ways of saving: with the table empty the form must insert the row, and the next save
// must change that same row. The port is filled in the first pass alone, so finding "587" after
// the second shows that an untouched box keeps its column.
void TstDadosEmpresa::primeiraGravacaoInsereDepoisAltera()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    // Has to come before the form opens, so that the form finds no row.
    Executa(Dados->ClienteAuxiliar, QStringLiteral("Delete from EMPRESA"));

    {
        TfrmDadosEmpresa f;
        f.show();
        for (const char *n : {"edtNomeFantasia", "edtNome", "edtEmail", "edtSenha", "edtPorta"})
            QVERIFY2(edt(f, n)->text().isEmpty(), n);
        QCOMPARE(filho<QComboBox>(f, QStringLiteral("cmbbxEstado"))->currentText(), QString());
        edt(f, "edtNomeFantasia")->setText(QStringLiteral("PRIMEIRA"));
        edt(f, "edtPorta")->setText(QStringLiteral("587"));
        salva(f);
        QVERIFY(!f.isVisible());
    }
    QCOMPARE(contaLinhas(), 1);
    QCOMPARE(coluna("FANTASIA"), QStringLiteral("PRIMEIRA"));
    QCOMPARE(coluna("PORTA"), QStringLiteral("587"));

    {
        TfrmDadosEmpresa f;
        f.show();
        QCOMPARE(edt(f, "edtNomeFantasia")->text(), QStringLiteral("PRIMEIRA"));
        edt(f, "edtNomeFantasia")->setText(QStringLiteral("SEGUNDA"));
        salva(f);
    }
    QCOMPARE(contaLinhas(), 1);
    QCOMPARE(coluna("FANTASIA"), QStringLiteral("SEGUNDA"));
    QCOMPARE(coluna("PORTA"), QStringLiteral("587"));
    dialogs.verifyDone();
    // Tested after both blocks have ended, when both forms are already destroyed.
    QVERIFY2(!Dados->ClientePrincipal->isActive(), "closing the form closes the Principal channel");
}

// The column receives the text together with its mask: five places, a hyphen and three places,
// blanks where no digit was typed. So "870" is stored as "870", two blanks, the hyphen and three
// blanks, nine characters in all.
void TstDadosEmpresa::cep_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("vazio") << QString() << QStringLiteral("     -   ");
    QTest::newRow("completo") << QStringLiteral("87020100") << QStringLiteral("87020-100");
    QTest::newRow("incompleto") << QStringLiteral("870") << QStringLiteral("870  -   ");
}

void TstDadosEmpresa::cep()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    {
        TfrmDadosEmpresa f;
        f.show();
        QApplication::setActiveWindow(&f);
        auto *cep = filho<TMaskEdit>(f, QStringLiteral("mskedtCep"));
        // Removes the stored code first, or its digits would mix with the ones typed. home(false)
        // then puts the cursor on the first place without selecting, so the digits fill the mask
        // from the left.
        cep->setText(QString());
        cep->setFocus();
        cep->home(false);
        QTest::keyClicks(cep, digitado);
        salva(f);
    }
    QCOMPARE(coluna("CEP"), gravado);
    // The second form shows that the blanks survive the trip: an incomplete code comes back with
    // all nine places.
    TfrmDadosEmpresa g;
    g.show();
    QCOMPARE(filho<TMaskEdit>(g, QStringLiteral("mskedtCep"))->text(), gravado);
}

// The second row shows that a name made of spaces alone counts as empty.
void TstDadosEmpresa::nomeFantasiaObrigatorio_data()
{
    QTest::addColumn<QString>("nome");
    QTest::newRow("vazio") << QString();
    QTest::newRow("só espaços") << QStringLiteral("   ");
}

void TstDadosEmpresa::nomeFantasiaObrigatorio()
{
    QFETCH(QString, nome);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    const QVariantMap antes = leLinha();
    ScriptedDialogs dialogs;
    // The answer is set up before the save because the message comes up inside the click.
    dialogs.expectMessage(QStringLiteral("Nome Fantasia  obrigatório! Informe corretamente."));
    TfrmDadosEmpresa f;
    f.show();
    QApplication::setActiveWindow(&f);
    // QApplication::focusWidget() is null until the window is active, and the focus check at the
    // end depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    edt(f, "edtNomeFantasia")->setText(nome);
    // A valid change in another box, which the refused save must not store either. The focus is
    // then put on this box, so that finding it on the name afterwards proves that the save moved
    // it.
    edt(f, "edtNome")->setText(QStringLiteral("OUTRA RAZAO"));
    edt(f, "edtNome")->setFocus();
    salva(f);
    dialogs.verifyDone();
    QCOMPARE(dialogs.shown().first().kind, ScriptedDialogs::Kind::ShowMessage);
    QVERIFY(f.isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edt(f, "edtNomeFantasia")));
    QCOMPARE(leLinha(), antes);
}

// The last column is the name the message uses for the box, not its object name. All three
// characters lie outside ISO8859_1, one of them in a combo box.
void TstDadosEmpresa::caractereNaoGravavel_data()
{
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("caractere");
    QTest::addColumn<QString>("nomeCaixa");
    QTest::newRow("euro no endereço") << "edtEndereco" << QStringLiteral("Rua do €uro") << QStringLiteral("€") << "Endereço";
    // This character takes two UTF-16 units, so the message must quote the pair whole and not one
    // half.
    QTest::newRow("fora do plano básico") << "edtEmail" << QStringLiteral("a\U0001F600@b.com") << QStringLiteral("\U0001F600") << "E-Mail";
    QTest::newRow("estado") << "cmbbxEstado" << QStringLiteral("Ω") << QStringLiteral("Ω") << "Estado";
}

// A character the database cannot hold: a clear message, the focus on its box, nothing stored;
// corrected, the same form saves (accents of ISO8859_1 pass, and so does any character of the
// mail password, which is not stored as typed).
void TstDadosEmpresa::caractereNaoGravavel()
{
    QFETCH(QString, controle);
    QFETCH(QString, digitado);
    QFETCH(QString, caractere);
    QFETCH(QString, nomeCaixa);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    const QVariantMap antes = leLinha();
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("O caractere \"%1\" da caixa \"%2\" não pode ser gravado no banco de dados. Tecle <ENTER>.")
                              .arg(caractere, nomeCaixa));
    TfrmDadosEmpresa f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Accented but storable. The first save must hold it back along with the bad character, and
    // the second must store it from the same open form.
    edt(f, "edtNome")->setText(QStringLiteral("NOVA RAZÃO"));
    QWidget *w = filho<QWidget>(f, controle);
    digitaAcentuado(w, digitado);
    // A combo box fails the cast and keeps what was typed. A text box whose text differs from
    // digitado for another reason, such as a change of case, is set here as well.
    if (auto *e = qobject_cast<QLineEdit *>(w); e && e->text() != digitado)
        e->setText(digitado);   // a surrogate pair cannot be typed one half at a time: pasted
    edt(f, "edtNome")->setFocus();
    salva(f);
    dialogs.verifyDone();
    // first() may not be called on an empty list.
    QVERIFY(!dialogs.shown().isEmpty());
    QCOMPARE(dialogs.shown().first().kind, ScriptedDialogs::Kind::ShowMessage);
    QVERIFY(f.isVisible());
    QVERIFY(w->hasFocus());
    QCOMPARE(leLinha(), antes);

    // Goes on with the form that refused, replacing the bad text by letters that ISO8859_1 holds.
    digitaAcentuado(w, QStringLiteral("ÇÃO"));
    edt(f, "edtSenha")->setText(QStringLiteral("senha€"));
    salva(f);
    dialogs.verifyDone();
    QVERIFY(!f.isVisible());
    QCOMPARE(contaLinhas(), 1);
    QCOMPARE(coluna("RAZAO"), QStringLiteral("NOVA RAZÃO"));
    QCOMPARE(RevelaSegredo(coluna("SENHA")), QStringLiteral("senha€"));
}

// The box never shows the stored password; showing and saving keeps it as it was (not protected
// twice), typing a new one replaces it.
void TstDadosEmpresa::senhaNuncaMostradaEMantida()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    {
        TfrmDadosEmpresa f;
        f.show();
        QCOMPARE(edt(f, "edtSenha")->echoMode(), QLineEdit::Password);
        edt(f, "edtSenha")->setText(QStringLiteral("Primeira#1"));
        salva(f);
    }
    const QString primeira = coluna("SENHA");
    QVERIFY2(SegredoProtegido(primeira), qPrintable(primeira));
    // Together with the check above and the one below: the column has the protected form, shows no
    // part of the clear text, and still gives the password back.
    QVERIFY(!primeira.contains(QStringLiteral("Primeira")));
    QCOMPARE(RevelaSegredo(primeira), QStringLiteral("Primeira#1"));

    // The second turn saves a value that has already been through an untouched save. Comparing the
    // stored text is enough to catch a new protection, because protecting the same password again
    // gives a different text. The changed name gives each save something to write.
    for (int vez = 0; vez < 2; ++vez) {
        TfrmDadosEmpresa f;
        f.show();
        // An empty box means keep the password, not erase it.
        QCOMPARE(edt(f, "edtSenha")->text(), QString());
        edt(f, "edtNome")->setText(QStringLiteral("RAZAO %1").arg(vez));
        salva(f);
        QCOMPARE(coluna("SENHA"), primeira);
    }

    {
        TfrmDadosEmpresa f;
        f.show();
        edt(f, "edtSenha")->setText(QStringLiteral("Segunda#2"));
        salva(f);
    }
    const QString segunda = coluna("SENHA");
    QVERIFY(segunda != primeira);
    QCOMPARE(RevelaSegredo(segunda), QStringLiteral("Segunda#2"));
    dialogs.verifyDone();
}

// A password kept in the clear by an earlier installation is protected at the next save.
void TstDadosEmpresa::senhaEmClaroAntigaPassaAProtegida()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    // Written by SQL because a save through the form would protect it.
    Executa(Dados->ClienteAuxiliar, QStringLiteral("Update EMPRESA set SENHA = :P1"),
            {{QStringLiteral("P1"), QStringLiteral("antiga")}});
    TfrmDadosEmpresa f;
    f.show();
    QCOMPARE(edt(f, "edtSenha")->text(), QString());
    // No box was touched, so the form has to protect the old value by itself.
    salva(f);
    const QString s = coluna("SENHA");
    QVERIFY2(SegredoProtegido(s), qPrintable(s));
    QCOMPARE(RevelaSegredo(s), QStringLiteral("antiga"));
    dialogs.verifyDone();
}

// When the key cannot be made the save stops with a message and nothing is written.
void TstDadosEmpresa::chaveIndisponivelNaoGravaNada()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    const QVariantMap antes = leLinha();
    const QByteArray home = qgetenv("MERIVANE_HOME");
    // The directory does not exist, so no key file can be created in it.
    qputenv("MERIVANE_HOME", QFile::encodeName(tdb.file(QStringLiteral("nao-existe"))));
    ScriptedDialogs dialogs;
    dialogs.expectMessageBox(QStringLiteral("merivane.key"), dlg::Icon::Stop);
    TfrmDadosEmpresa f;
    f.show();
    edt(f, "edtNome")->setText(QStringLiteral("NAO GRAVA"));
    // A new password makes the save need the key.
    edt(f, "edtSenha")->setText(QStringLiteral("nova"));
    salva(f);
    // Put back before the checks, because a failed check leaves the slot at once and the variable
    // belongs to the whole process: later cases would look for their key in the wrong place.
    qputenv("MERIVANE_HOME", home);
    dialogs.verifyDone();
    QVERIFY(f.isVisible());
    QCOMPARE(leLinha(), antes);
}

// Two users on one row: the later save must not overwrite the earlier one. Unlike a refused box,
// this conflict closes the form, since the values it was opened with are out of date.
void TstDadosEmpresa::linhaAlteradaPorOutroUsuario()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    TfrmDadosEmpresa f;
    f.show();
    // Must run after the form has read the row and before it saves; done earlier, the form would
    // simply load the new value and there would be no conflict.
    Dados->Conexao.execute(QStringLiteral("Update EMPRESA set RAZAO = 'DE OUTRO USUARIO'"));
    edt(f, "edtNome")->setText(QStringLiteral("MINHA RAZAO"));
    dialogs.expectMessage(QStringLiteral("Este registro foi alterado ou excluído por outro usuário"));
    salva(f);
    dialogs.verifyDone();
    QVERIFY(!f.isVisible());
    QCOMPARE(contaLinhas(), 1);
    QCOMPARE(coluna("RAZAO"), QStringLiteral("DE OUTRO USUARIO"));
}

// Enter goes to the next box and Esc to the one before.
void TstDadosEmpresa::tecladoEnterEEsc()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    TfrmDadosEmpresa f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget *fantasia = edt(f, "edtNomeFantasia");
    QWidget *razao = edt(f, "edtNome");
    fantasia->setFocus();
    QTest::keyClick(fantasia, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), razao);
    QTest::keyClick(razao, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), fantasia);
    QVERIFY2(f.isVisible(), "Esc steps back, it does not close the form");
    // The focus is now on the first box, where there is no box to go back to. Esc must still leave
    // the form open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(f.isVisible());
    dialogs.verifyDone();
}

QTEST_MAIN(TstDadosEmpresa)
#include "tst_dadosempresa.moc"

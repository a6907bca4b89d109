// The register pattern on the bank and branch registers: the four modes, a row gone before it is
// opened, the required fields, a duplicate key left open for correction, a key changed in place,
// the deletion and its confirmation, a row changed by another workstation, Esc, the bank look-up
// and name check of the branch register, and what the bordero screen presets and reads back.
#include "platform/widgets/TComboEdit.h"
#include "registers/untCadastroAgenciaBancaria.h"
#include "registers/untCadastroBanco.h"

#include "ApoioCadastro.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TMaskEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace apoio;

// Drives the bank and branch forms against a real database and checks both the screen and the
// stored rows. A case opens a form with ExibeRegistro, shows it when focus or closing matters,
// acts on its fields and confirms, then reads the result back through valor or conta. Dialogs are
// scripted before the action that raises them, and verifyDone then checks the script. Cases share
// no rows: init and cleanup give each one its own database, so they can run alone or in a
// different order.
class TstCadastroBanco : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modos_data();
    void modos();
    void registroExcluidoPorOutro();
    void incluiComoBordero();
    void camposObrigatorios_data();
    void camposObrigatorios();
    void chaveDuplicadaFicaAberto();
    void alteraChave();
    void exclusao_data();
    void exclusao();
    void alteradoPorOutraEstacao();
    void numeroQueNaoENumero();
    void numeroSoAceitaDigitos();
    void escFecha();
    void agenciaPesquisaEConfereBanco();
    void agenciaCarregaEGrava();
    void agenciaPreenchidaPeloBordero();

private:
    // Held by pointer because the test object lives through the whole run, while the database has
    // to be built and dropped once per case.
    std::unique_ptr<TestDatabase> tdb;
};

// Qt Test calls this before each test function and again before each data row, so every row starts
// with exactly banks 1 and 237. escFecha counts on there being two; a third bank added here would
// break it.
void TstCadastroBanco::init()
{
    tdb = std::make_unique<TestDatabase>();
    // Comes before the inserts, since executa works through Dados->Conexao and needs the database
    // to be there.
    REQUIRE_TEST_DATABASE(*tdb);
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (1, 'BANCO DO BRASIL')");
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (237, 'BRADESCO')");
}

void TstCadastroBanco::cleanup()
{
    // Runs after the test function has returned, so forms declared as locals are already destroyed
    // when the database goes. A form kept as a member would outlive it.
    tdb.reset();
}

void TstCadastroBanco::modos_data()
{
    // Column names and types must match the QFETCH lines in modos; a mismatch shows up only at run
    // time.
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("botao");      // confirm caption, "" when hidden
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("nome");

    // Bank 237 exists, yet number and name are expected empty: Incluir must not load the row whose
    // key it is given.
    QTest::newRow("Incluir ignora a chave") << "Incluir" << "237" << "Incluir" << "" << "";
    QTest::newRow("Alterar") << "Alterar" << "237" << "Alterar" << "237" << "BRADESCO";
    QTest::newRow("Excluir") << "Excluir" << "1" << "Excluir" << "1" << "BANCO DO BRASIL";
    QTest::newRow("Consultar esconde o botao") << "Consultar" << "237" << "" << "237" << "BRADESCO";
}

void TstCadastroBanco::modos()
{
    QFETCH(QString, modo);
    QFETCH(QString, chave);
    QFETCH(QString, botao);
    QFETCH(QString, numero);
    QFETCH(QString, nome);

    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro(modo, chave));
    QCOMPARE(f.windowTitle(), "Cadastro de Bancos [" + modo + "]");
    // The form is never shown here, so isVisible would be false for every control. isVisibleTo
    // asks whether the button would appear if the form were shown.
    QCOMPARE(f.btbtnIncluir()->isVisibleTo(&f), !botao.isEmpty());
    if (!botao.isEmpty())
        QCOMPARE(f.btbtnIncluir()->text(), botao);
    QCOMPARE(f.edtCodigo()->text(), numero);
    QCOMPARE(f.edtNomeBanco()->text(), nome);
    // Every control stays enabled, also when nothing can be confirmed.
    QVERIFY(f.edtCodigo()->isEnabled() && f.edtNomeBanco()->isEnabled());
}

void TstCadastroBanco::registroExcluidoPorOutro()
{
    auto outra = outraEstacao();
    outra->execute("delete from BANCOS where NUM_BAN = 237");

    // The second pass gives an empty key, which must end in the same message and the same false
    // result as the deleted bank 237.
    for (const QString &chave : {QStringLiteral("237"), QString()}) {
        // Created inside the loop so that each pass has its own script and first() below is the
        // message of that pass.
        ScriptedDialogs d;
        d.expectMessageBox("Registro foi excluído por outro usuário", dlg::Icon::Stop);
        TfrmCadastroBanco f;
        QVERIFY(!f.ExibeRegistro("Alterar", chave));
        d.verifyDone();
        QCOMPARE(d.shown().first().caption, QStringLiteral("NorvaskSoftware"));
    }
}

void TstCadastroBanco::incluiComoBordero()
{
    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro("Incluir", "0"));
    QVERIFY(mostra(f));
    QCOMPARE(f.windowTitle(), QStringLiteral("Cadastro de Bancos [Incluir]"));
    digitaSemEnter(f.edtCodigo(), "341");
    // Return moves on to the next field here instead of confirming the form.
    tecla(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("edtNomeBanco"));
    QTest::keyClicks(f.edtNomeBanco(), "itau unibanco");
    // Typed in lower case: the field turns letters into capitals as they arrive, before anything
    // is saved.
    QCOMPARE(f.edtNomeBanco()->text(), QStringLiteral("ITAU UNIBANCO"));
    f.btbtnIncluir()->click();

    // Confirming hides the form but does not destroy it, which is why its fields can still be read
    // afterwards.
    QVERIFY(!f.isVisible());
    QCOMPARE(f.edtCodigo()->text(), QStringLiteral("341"));   // read back by the caller
    QCOMPARE(valor("select NOM_BAN from BANCOS where NUM_BAN = 341").toString(), QStringLiteral("ITAU UNIBANCO"));
}

void TstCadastroBanco::camposObrigatorios_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("grava");

    QTest::newRow("nome sem numero") << "" << "CAIXA" << false;
    QTest::newRow("numero sem nome") << "104" << "" << false;
    // The check is for an empty text, without trimming: two blanks pass as a name and the row for
    // 104 is written.
    QTest::newRow("brancos contam como preenchido") << "104" << "  " << true;
}

void TstCadastroBanco::camposObrigatorios()
{
    QFETCH(QString, numero);
    QFETCH(QString, nome);
    QFETCH(bool, grava);

    ScriptedDialogs d;   // no message either way
    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro("Incluir", "0"));
    QVERIFY(mostra(f));
    f.edtCodigo()->setText(numero);
    f.edtNomeBanco()->setText(nome);
    // Puts the focus on the name first, so that finding it on edtCodigo after the refusal proves
    // that the form moved it.
    f.edtNomeBanco()->setFocus();
    f.btbtnIncluir()->click();

    QCOMPARE(conta("BANCOS", "NUM_BAN = 104"), grava ? 1 : 0);
    QCOMPARE(f.isVisible(), !grava);
    if (!grava) {
        QCOMPARE(focado(), QStringLiteral("edtCodigo"));
        // A refusal leaves no half-made row waiting in the channel.
        QCOMPARE(Dados->ClienteSecundario->changeCount(), 0);
    }
}

void TstCadastroBanco::chaveDuplicadaFicaAberto()
{
    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro("Incluir", "0"));
    QVERIFY(mostra(f));
    f.edtCodigo()->setText("237");
    f.edtNomeBanco()->setText("OUTRO");
    {
        // The inner block ends this script before the second confirmation, which should succeed
        // without a dialog.
        ScriptedDialogs d;
        d.expectMessageBox("Já existe um registro com esta identificação cadastrado", dlg::Icon::Stop);
        f.btbtnIncluir()->click();
        d.verifyDone();
    }
    QVERIFY(f.isVisible());
    QCOMPARE(f.edtNomeBanco()->text(), QStringLiteral("OUTRO"));   // kept for correction
    // The rejected row must not stay pending, or it would still be waiting when the corrected
    // number is confirmed.
    QCOMPARE(Dados->ClienteSecundario->changeCount(), 0);

    f.edtCodigo()->setText("238");
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(valor("select NOM_BAN from BANCOS where NUM_BAN = 238").toString(), QStringLiteral("OUTRO"));
    // The correction adds 238 as a new row and leaves the bank that owned 237 as it was.
    QCOMPARE(valor("select NOM_BAN from BANCOS where NUM_BAN = 237").toString(), QStringLiteral("BRADESCO"));
}

void TstCadastroBanco::alteraChave()
{
    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro("Alterar", "237"));
    QVERIFY(mostra(f));
    f.edtCodigo()->setText("238");
    f.edtNomeBanco()->setText("BRADESCO S/A");
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    // Together with the next check this shows one row renumbered from 237 to 238; an insert would
    // have left 237 behind.
    QCOMPARE(conta("BANCOS", "NUM_BAN = 237"), 0);
    QCOMPARE(valor("select NOM_BAN from BANCOS where NUM_BAN = 238").toString(), QStringLiteral("BRADESCO S/A"));
}

void TstCadastroBanco::exclusao_data()
{
    QTest::addColumn<dlg::Button>("resposta");
    QTest::addColumn<bool>("comAgencia");     // a branch keeps the bank from being deleted
    QTest::addColumn<bool>("fica");           // the bank is still there
    QTest::addColumn<bool>("aberto");         // the form is still open

    QTest::newRow("Nao") << dlg::Button::No << false << true << true;
    QTest::newRow("Sim") << dlg::Button::Yes << false << false << false;
    // The one row where the two outcomes differ: the database refuses, so the bank stays, but the
    // form closes all the same.
    QTest::newRow("Sim recusado fecha") << dlg::Button::Yes << true << true << false;
}

void TstCadastroBanco::exclusao()
{
    QFETCH(dlg::Button, resposta);
    QFETCH(bool, comAgencia);
    QFETCH(bool, fica);
    QFETCH(bool, aberto);

    // The branch points to bank 237 through COD_BAN, and that reference is what makes the deletion
    // fail.
    if (comAgencia)
        executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0001', 237, 'CENTRO')");
    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro("Excluir", "237"));
    QVERIFY(mostra(f));
    ScriptedDialogs d;
    // The question comes first and the refusal only after a Yes, so first() below is the question.
    d.expectQuestion("Confirma a exclusão?", resposta);
    if (comAgencia)
        d.expectMessageBox("Este registro não pode ser excluído pois violaria a integridade de", dlg::Icon::Stop);
    f.btbtnIncluir()->click();
    d.verifyDone();
    // With No as the default, pressing Enter at the question deletes nothing.
    QCOMPARE(d.shown().first().defaultButton, dlg::Button::No);
    QCOMPARE(d.shown().first().icon, dlg::Icon::Question);
    QCOMPARE(conta("BANCOS", "NUM_BAN = 237") == 1, fica);
    QCOMPARE(f.isVisible(), aberto);
}

void TstCadastroBanco::alteradoPorOutraEstacao()
{
    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro("Alterar", "237"));
    QVERIFY(mostra(f));
    // Has to come after ExibeRegistro has loaded the row and before the confirmation; done
    // earlier, the form would load the new name and there would be no conflict. The second
    // attachment is a temporary, released at the end of this statement.
    outraEstacao()->execute("update BANCOS set NOM_BAN = 'BRADESCO SA' where NUM_BAN = 237");
    f.edtNomeBanco()->setText("MEU NOME");
    ScriptedDialogs d;
    d.expectMessageBox("Este registro foi alterado ou excluído por outro usuário", dlg::Icon::Stop);
    f.btbtnIncluir()->click();
    d.verifyDone();
    QVERIFY(!f.isVisible());   // a grave failure closes the register
    // The other workstation's name survives; MEU NOME is not written over it.
    QCOMPARE(valor("select NOM_BAN from BANCOS where NUM_BAN = 237").toString(), QStringLiteral("BRADESCO SA"));
}

void TstCadastroBanco::numeroQueNaoENumero()
{
    // The error reaches the application's handler; nothing stays pending and the form stays open.
    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro("Incluir", "0"));
    QVERIFY(mostra(f));
    // setText bypasses the filter on typed keys, which would have dropped the A, so the bad number
    // gets as far as the save.
    f.edtCodigo()->setText("12A");
    f.edtNomeBanco()->setText("X");
    // Calls the handler directly instead of clicking: Qt does not support exceptions passing
    // through its signal and event delivery, and here the error must reach the macro.
    QVERIFY_THROWS_EXCEPTION(sql::Error, f.btbtnIncluirClick());
    QVERIFY(f.isVisible());
    // Back in Browse, the channel can take a new insert, which the corrected number 12 then
    // proves.
    QCOMPARE(Dados->ClienteSecundario->state(), sql::ChannelState::Browse);
    f.edtCodigo()->setText("12");
    f.btbtnIncluirClick();
    QCOMPARE(conta("BANCOS", "NUM_BAN = 12"), 1);
}

void TstCadastroBanco::numeroSoAceitaDigitos()
{
    // Letters typed into a bank number never reach the integer column.
    TfrmCadastroBanco f;
    QVERIFY(f.ExibeRegistro("Incluir", "0"));
    QVERIFY(mostra(f));
    // The A, the b and the hyphen are dropped one by one, leaving 123.
    digitaSemEnter(f.edtCodigo(), "1A2b-3");
    QCOMPARE(f.edtCodigo()->text(), QStringLiteral("123"));
    digitaSemEnter(f.edtCodigo(), "4567890123");   // ten digits do not fit an integer column
    // Nine digits reach at most 999999999, which fits a 32-bit integer (limit 2147483647); a
    // ten-digit number such as 4567890123 does not.
    QCOMPARE(f.edtCodigo()->text().size(), 9);
    f.reject();

    TfrmCadastroAgenciaBancaria g;
    QVERIFY(g.ExibeRegistro("Incluir", "0", ""));
    QVERIFY(mostra(g));
    // The bank field of the branch form filters in the same way: X and y are lost, 34 stays.
    digitaSemEnter(g.cmbbxNumeroBanco(), "X3y4");
    QCOMPARE(g.cmbbxNumeroBanco()->text(), QStringLiteral("34"));
}

void TstCadastroBanco::escFecha()
{
    for (const QString &modo : {QStringLiteral("Consultar"), QStringLiteral("Incluir")}) {
        TfrmCadastroBanco f;
        QVERIFY(f.ExibeRegistro(modo, "237"));
        QVERIFY(mostra(f));
        // Leaves an unsaved edit in the form, so Esc is tested with something to discard. The
        // count of 2 shows that nothing was written.
        digitaSemEnter(f.edtNomeBanco(), "X");
        tecla(Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(conta("BANCOS"), 2);
    }
    TfrmCadastroAgenciaBancaria a;
    QVERIFY(a.ExibeRegistro("Incluir", "0", ""));
    QVERIFY(mostra(a));
    digitaSemEnter(a.edtNomeAgencia(), "X");
    tecla(Qt::Key_Escape);
    QVERIFY(!a.isVisible());
    // Closing the branch register closes its channels.
    QVERIFY(!Dados->ClientePrincipal->isActive());
}

// One form goes through all the steps, and each starts from what the last one left: the name found
// for 237 is the one expected to remain once the number is emptied. Reordering the steps changes
// what they test.
void TstCadastroBanco::agenciaPesquisaEConfereBanco()
{
    TfrmCadastroAgenciaBancaria f;
    QVERIFY(f.ExibeRegistro("Incluir", "0", ""));
    QVERIFY(mostra(f));
    QCOMPARE(focado(), QStringLiteral("cmbbxNumeroBanco"));   // first in tab order

    // The look-up: chosen, then cancelled (which empties the field).
    QString pedido;
    {
        Respostas r;
        // Stands in for the look-up window: it notes the title and table the form asked for, then
        // answers with bank 237.
        r.pesquisaRapida([&](const QString &titulo, const QString &tabela) {
            pedido = titulo + "|" + tabela;
            return QStringLiteral("237");
        });
        f.cmbbxNumeroBanco()->clickButton();
    }
    QCOMPARE(pedido, QStringLiteral("Banco|BANCOS"));
    QCOMPARE(f.cmbbxNumeroBanco()->text(), QStringLiteral("237"));
    QCOMPARE(focado(), QStringLiteral("cmbbxNumeroBanco"));
    // Leaving the field posts the bank check, and tecla runs posted work before returning, so the
    // name can be read on the next line.
    tecla(Qt::Key_Return);
    QCOMPARE(f.edtNomeBanco()->text(), QStringLiteral("BRADESCO"));
    QCOMPARE(focado(), QStringLiteral("edtNumeroAgencia"));   // the name box is no tab stop
    {
        Respostas r;
        r.pesquisaRapida([](const QString &, const QString &) { return QString(); });
        f.cmbbxNumeroBanco()->clickButton();
    }
    QCOMPARE(f.cmbbxNumeroBanco()->text(), QString());

    // Leaving an empty field keeps the name; an unknown number keeps the focus with the message.
    tecla(Qt::Key_Tab);
    QCOMPARE(f.edtNomeBanco()->text(), QStringLiteral("BRADESCO"));
    digitaSemEnter(f.cmbbxNumeroBanco(), "999");
    // Scripted before the Tab, because the message appears inside tecla, while it runs the posted
    // check.
    ScriptedDialogs d;
    d.expectMessage("Banco não encontrado! Verifique.");
    tecla(Qt::Key_Tab);
    d.verifyDone();
    QCOMPARE(focado(), QStringLiteral("cmbbxNumeroBanco"));
}

void TstCadastroBanco::agenciaCarregaEGrava()
{
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE, PRA_AGE) values ('0001', 237, 'CENTRO', 'S')");
    // Same branch number under another bank: a branch is identified by number and bank together,
    // and the save below must touch only the one of bank 237.
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE, PRA_AGE) values ('0001', 1, 'SE', 'N')");
    {
        TfrmCadastroAgenciaBancaria f;
        QVERIFY(f.ExibeRegistro("Alterar", "0001", "237"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Cadastro de Agências Bancárias [Alterar]"));
        QCOMPARE(f.edtNomeAgencia()->text(), QStringLiteral("CENTRO"));
        QCOMPARE(f.edtNomeBanco()->text(), QStringLiteral("BRADESCO"));
        // PRA_AGE 'S' loads as a ticked box. Unticking it below stores 'N', hence the joined
        // result CENTRO II plus N.
        QVERIFY(f.chckbxDaPraca()->isChecked());
        QVERIFY(mostra(f));
        f.chckbxDaPraca()->setChecked(false);
        f.edtNomeAgencia()->setText("CENTRO II");
        f.btbtnIncluir()->click();
        QVERIFY(!f.isVisible());
    }
    QCOMPARE(valor("select NOM_AGE || PRA_AGE from AGENCIAS where NUM_AGE = '0001' and COD_BAN = 237").toString(),
             QStringLiteral("CENTRO IIN"));
    QCOMPARE(valor("select NOM_AGE from AGENCIAS where NUM_AGE = '0001' and COD_BAN = 1").toString(), QStringLiteral("SE"));

    // Required: branch number and bank; the focus goes to the bank either way.
    TfrmCadastroAgenciaBancaria g;
    QVERIFY(g.ExibeRegistro("Incluir", "", ""));
    QVERIFY(mostra(g));
    // The bank is filled in and the branch number is the one missing, yet the focus is expected on
    // the bank.
    g.cmbbxNumeroBanco()->setText("1");
    g.edtNomeAgencia()->setFocus();
    g.btbtnIncluir()->click();
    QVERIFY(g.isVisible());
    QCOMPARE(focado(), QStringLiteral("cmbbxNumeroBanco"));
}

void TstCadastroBanco::agenciaPreenchidaPeloBordero()
{
    TfrmCadastroAgenciaBancaria f;
    // Called before the presets, as the bordero screen does: ExibeRegistro prepares the form, and
    // the values set afterwards must survive showing it.
    QVERIFY(f.ExibeRegistro("Incluir", "0", ""));
    // What the bordero screen presets before the modal run.
    f.edtNumeroAgencia()->setText("3344");
    f.cmbbxNumeroBanco()->setText("1");
    f.edtNomeBanco()->setText("BANCO DO BRASIL");
    QVERIFY(mostra(f));
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.edtNumeroAgencia()->text(), QStringLiteral("3344"));
    // The check box is never touched, and the stored value is still an explicit 'N'.
    QCOMPARE(valor("select PRA_AGE from AGENCIAS where NUM_AGE = '3344' and COD_BAN = 1").toString(), QStringLiteral("N"));
}

// Supplies main with a QApplication, which the forms need. The moc include after it is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstCadastroBanco)
#include "tst_cadastrobanco.moc"

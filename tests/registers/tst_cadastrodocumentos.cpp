// The document watch lists: the entering user shown and kept by its code, the document checked
// on its digits, the required fields (the blocked list also needs a client), the address list's
// flag and postal code, and a date that is no date.
#include "platform/widgets/TComboEdit.h"
#include "registers/untCadastroDocumentoBloqueado.h"
#include "registers/untCadastroDocumentoEndereco.h"
#include "registers/untCadastroDocumentoInaceitavel.h"
#include "registers/untCadastroHistoricoDevolucao.h"

#include "ApoioCadastro.h"
#include "kernel/Sessao.h"
#include "core/untBiblioteca.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace apoio;

namespace {
// The caller owns the form returned. A name that matches none of the three tests gives the returns
// history, so "HISTDEVOLUCOES" gets there by falling through and a misspelt table would too.
TfrmCadastroDocumentoPadrao *cria(const QString &tabela)
{
    if (tabela == "CPFBLOQUEADOS")
        return new TfrmCadastroDocumentoBloqueado;
    if (tabela == "CPFENDERECOS")
        return new TfrmCadastroDocumentoEndereco;
    if (tabela == "DOCRECUSADOS")
        return new TfrmCadastroDocumentoInaceitavel;
    return new TfrmCadastroHistoricoDevolucao;
}
} // namespace

// The four registers share TfrmCadastroDocumentoPadrao. What they have in common is run on all
// four in novoComUsuarioLogado() and otherwise on one of them; the client of the blocked list and
// the flag of the address list have tests of their own.
class TstCadastroDocumentos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void novoComUsuarioLogado_data();
    void novoComUsuarioLogado();
    void usuarioQueCadastrouFica();
    void documento_data();
    void documento();
    void bloqueadoPedeCliente();
    void enderecoMostraObservacao();
    void dataInvalidaNaoGrava();

private:
    std::unique_ptr<TestDatabase> tdb;
    // Code of the one client that init() inserts, read back from the database because it is
    // assigned there.
    int cliente = 0;
};

void TstCadastroDocumentos::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    apoio::NovoCliente(Dados->Conexao).nome("FIRMA").documento("1").grava();
    cliente = valor("select CODIGO from CLIENTES").toInt();
    // The forms take the user from the session. No row is added to USUARIOS for code 7, so the
    // name shown for it comes from here.
    Sessao().UsuarioCodigo = 7;
    Sessao().UsuarioNome = "MARIA";
}

void TstCadastroDocumentos::cleanup()
{
    // The session is shared by the whole process, so the user has to be taken out again by hand;
    // dropping the database does not do it.
    Sessao().UsuarioCodigo = 0;
    Sessao().UsuarioNome.clear();
    tdb.reset();
}

void TstCadastroDocumentos::novoComUsuarioLogado_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");   // the document column
    QTest::newRow("bloqueados") << "CPFBLOQUEADOS" << "CPF_BLOQ";
    QTest::newRow("enderecos") << "CPFENDERECOS" << "CPF_END";
    QTest::newRow("inaceitaveis") << "DOCRECUSADOS" << "CPFCGC_REC";
    QTest::newRow("devolucoes") << "HISTDEVOLUCOES" << "CPFCGC_HIST";
}

// The same steps go through all four forms, which works because they give the shared boxes the
// same names. Only the table and its document column differ, and both come from the rows above.
void TstCadastroDocumentos::novoComUsuarioLogado()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);

    std::unique_ptr<TfrmCadastroDocumentoPadrao> f(cria(tabela));
    QVERIFY(f->ExibeRegistro("Incluir", ""));
    // The code is padded to five characters and followed by a space, so "7" is followed by four
    // spaces of padding and one more before the name.
    QCOMPARE(filho<QLineEdit>(*f, "edtBloqueadorpor")->text(), QStringLiteral("7     MARIA"));
    QVERIFY(mostra(*f));
    QCOMPARE(focado(), QStringLiteral("mskedtDocumento"));
    digitaSemEnter(filho(*f, "mskedtDocumento"), "52998224725");
    // Return leaves the document box, so its check runs on the valid number and must let the focus
    // go on.
    tecla(Qt::Key_Return);
    digitaSemEnter(filho(*f, "edtNome"), "sacado");
    filho<TDateEdit>(*f, "mskedtData")->setDate(QDate(2024, 2, 1));
    // The blocked list alone has the client box, and it refuses to save without it; see
    // bloqueadoPedeCliente().
    if (tabela == "CPFBLOQUEADOS")
        filho<QLineEdit>(*f, "cmbbxCodigoEmpresa")->setText(QString::number(cliente));
    f->btbtnIncluir()->click();
    QVERIFY(!f->isVisible());
    QCOMPARE(valor("select COD_USU from " + tabela + " where " + coluna + " = '52998224725'").toInt(), 7);
    QCOMPARE(conta(tabela), 1);
}

void TstCadastroDocumentos::usuarioQueCadastrouFica()
{
    // Entered by a user whose code is longer than five characters; changed by another user.
    executa("insert into USUARIOS (CODIGO, NOME) values (123456, 'FULANO')");
    // The names of the columns carry the table's own suffix, and the user is stored by code alone.
    executa("insert into DOCRECUSADOS (CPFCGC_REC, NOM_REC, DATA_REC, MOT_REC, COD_USU) "
            "values ('52998224725', 'SACADO', '2024-01-02', 'CHEQUE SEM FUNDO', 123456)");
    TfrmCadastroDocumentoInaceitavel f;
    QVERIFY(f.ExibeRegistro("Alterar", "52998224725"));
    // Six digits overrun the padding and push the name along by one place. Taking the first five
    // characters of the text as the code would give 12345, so the code has to be kept apart from
    // what is shown.
    QCOMPARE(filho<QLineEdit>(f, "edtBloqueadorpor")->text(), QStringLiteral("123456 FULANO"));
    QCOMPARE(filho<QLineEdit>(f, "edtMotivo")->text(), QStringLiteral("CHEQUE SEM FUNDO"));
    QCOMPARE(filho<TDateEdit>(f, "mskedtData")->date(), QDate(2024, 1, 2));
    QVERIFY(mostra(f));
    filho<QLineEdit>(f, "edtMotivo")->setText("DEVOLVIDO DUAS VEZES");
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    // MARIA, code 7, made the change, yet the row keeps the user who entered it.
    QCOMPARE(valor("select COD_USU from DOCRECUSADOS").toInt(), 123456);
    QCOMPARE(valor("select MOT_REC from DOCRECUSADOS").toString(), QStringLiteral("DEVOLVIDO DUAS VEZES"));

    // A row whose user no longer exists shows the logged-in user, who is then stamped.
    executa("update DOCRECUSADOS set COD_USU = 99");
    // With no user 99 to name, the form falls back on the session. CodigoUsuario() must follow the
    // text shown and give 7, not the 99 still in the row.
    TfrmCadastroDocumentoInaceitavel g;
    QVERIFY(g.ExibeRegistro("Consultar", "52998224725"));
    QCOMPARE(filho<QLineEdit>(g, "edtBloqueadorpor")->text(), QStringLiteral("7     MARIA"));
    QCOMPARE(g.CodigoUsuario(), 7);
}

void TstCadastroDocumentos::documento_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("guardado");

    QTest::newRow("cpf com pontuacao e cpf") << "529.982.247-25" << "" << "52998224725";
    QTest::newRow("cpf digitos") << "52998224725" << "" << "52998224725";
    QTest::newRow("cpf invalido") << "52998224726" << "Cpf inválido, verifique! Tecle <ENTER>." << "";
    QTest::newRow("cnpj com pontuacao") << "11.222.333/0001-81" << "" << "11222333000181";
    // More than eleven characters are taken as a CNPJ. These are the first twelve of the valid one
    // above, without its two check digits, so the message is the one for a CNPJ.
    QTest::newRow("doze digitos sao cnpj") << "112223330001" << "Cnpj inválido, verifique! Tecle <ENTER>." << "";
    QTest::newRow("cnpj alfanumerico minusculo") << "12.abc.345/01de-35" << "" << "12ABC34501DE35";
    // The valid number ends in 35; here the two check digits are swapped.
    QTest::newRow("cnpj alfanumerico invalido") << "12ABC34501DE53" << "Cnpj inválido, verifique! Tecle <ENTER>." << "";
}

void TstCadastroDocumentos::documento()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, guardado);

    TfrmCadastroHistoricoDevolucao f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    digitaSemEnter(filho(f, "mskedtDocumento"), digitado);
    // Scripted after the typing and before Tab, since it is leaving the box that runs the check.
    ScriptedDialogs d;
    if (!mensagem.isEmpty())
        d.expectMessage(mensagem);
    tecla(Qt::Key_Tab);
    d.verifyDone();
    QCOMPARE(focado(), mensagem.isEmpty() ? QStringLiteral("edtNome") : QStringLiteral("mskedtDocumento"));
    if (guardado.isEmpty())
        return;
    filho<QLineEdit>(f, "edtNome")->setText("X");
    filho<TDateEdit>(f, "mskedtData")->setDate(QDate(2024, 2, 1));
    filho<QPlainTextEdit>(f, "mmObservacao")->setPlainText("DUAS DEVOLUCOES");
    f.btbtnIncluir()->click();
    // The observation is read along with the document, so the text of the multi-line box is shown
    // to reach its column.
    QCOMPARE(valor("select CPFCGC_HIST || '|' || DES_HIST from HISTDEVOLUCOES").toString(), guardado + "|DUAS DEVOLUCOES");
}

// The save is tried three times with one thing changed in between: without client, without date,
// then complete. The first two must leave the form open.
void TstCadastroDocumentos::bloqueadoPedeCliente()
{
    TfrmCadastroDocumentoBloqueado f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    filho<TMaskEdit>(f, "mskedtDocumento")->setText("52998224725");
    filho<QLineEdit>(f, "edtNome")->setText("SACADO");
    filho<TDateEdit>(f, "mskedtData")->setDate(QDate(2024, 2, 1));
    // The refusal sends the focus to the document box, which can only be noticed if it starts
    // elsewhere.
    filho(f, "edtMotivo")->setFocus();
    f.btbtnIncluir()->click();   // no client: refused in silence
    QVERIFY(f.isVisible());
    QCOMPARE(focado(), QStringLiteral("mskedtDocumento"));

    auto *empresa = filho<TComboEdit>(f, "cmbbxCodigoEmpresa");
    {
        // The look-up would open a window and wait for the user; the function set here answers in
        // its place with the client's code.
        Respostas r;
        r.pesquisaRapida([this](const QString &, const QString &) { return QString::number(cliente); });
        empresa->clickButton();
    }
    // The look-up brings only the code. The name is checked once Tab has left the client box.
    tecla(Qt::Key_Tab);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("FIRMA"));
    filho<TDateEdit>(f, "mskedtData")->clear();
    f.btbtnIncluir()->click();   // no date: refused too
    QVERIFY(f.isVisible());
    filho<TDateEdit>(f, "mskedtData")->setDate(QDate(2024, 2, 1));
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(valor("select COD_CLIENTE from CPFBLOQUEADOS").toInt(), cliente);
    QCOMPARE(valor("select DAT_BLOQ from CPFBLOQUEADOS").toDate(), QDate(2024, 2, 1));

    // When a row is opened the client's name is there at once, without the box being entered.
    TfrmCadastroDocumentoBloqueado g;
    QVERIFY(g.ExibeRegistro("Consultar", "52998224725"));
    QCOMPARE(filho<QLineEdit>(g, "edtNomeEmpresa")->text(), QStringLiteral("FIRMA"));
}

void TstCadastroDocumentos::enderecoMostraObservacao()
{
    TfrmCadastroDocumentoEndereco f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    filho<TMaskEdit>(f, "mskedtDocumento")->setText("52998224725");
    filho<QLineEdit>(f, "edtNome")->setText("SACADO");
    filho<TDateEdit>(f, "mskedtData")->setDate(QDate(2024, 2, 1));
    // Only digits are typed, but this table keeps the postal code with its hyphen: 01310100
    // becomes 01310-100. The client register stores the same code without it.
    digitaSemEnter(filho(f, "mskedtCep"), "01310100");
    filho<QCheckBox>(f, "chckbxMostraObs")->setChecked(true);
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(valor("select CEP_CLI_END || '|' || MOST_OBS_END from CPFENDERECOS").toString(), QStringLiteral("01310-100|1"));

    // The flag is a text column with "1" or "0". Opening the row again shows that it is read as
    // well as written, and clearing the box must write "0".
    TfrmCadastroDocumentoEndereco g;
    QVERIFY(g.ExibeRegistro("Alterar", "52998224725"));
    QVERIFY(filho<QCheckBox>(g, "chckbxMostraObs")->isChecked());
    QVERIFY(mostra(g));
    filho<QCheckBox>(g, "chckbxMostraObs")->setChecked(false);
    g.btbtnIncluir()->click();
    QCOMPARE(valor("select MOST_OBS_END from CPFENDERECOS").toString(), QStringLiteral("0"));
}

void TstCadastroDocumentos::dataInvalidaNaoGrava()
{
    TfrmCadastroDocumentoInaceitavel f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    filho<TMaskEdit>(f, "mskedtDocumento")->setText("52998224725");
    filho<QLineEdit>(f, "edtNome")->setText("SACADO");
    digitaSemEnter(filho(f, "mskedtData"), "31022024");
    // No message is scripted for leaving the date box; it is the save that has to report the date
    // and bring the focus back to it.
    filho(f, "edtNome")->setFocus();
    ScriptedDialogs d;
    d.expectMessageBox("Data Inválida", dlg::Icon::Stop);
    // The handler is called directly, not through the button, so the check is shown to belong to
    // the save itself.
    f.btbtnIncluirClick();
    d.verifyDone();
    QVERIFY(f.isVisible());
    QCOMPARE(focado(), QStringLiteral("mskedtData"));
    QCOMPARE(conta("DOCRECUSADOS"), 0);
    // The table is empty either way if a write was undone, so the count of changes is checked as
    // well.
    QCOMPARE(Dados->ClientePrincipal->changeCount(), 0);
}

QTEST_MAIN(TstCadastroDocumentos)
#include "tst_cadastrodocumentos.moc"

// The registers behind the standard search: every table key word opens its register, a change
// made in the register shows in the list with the cursor back on its row, the branch register
// gets both keys of its row, and a row removed meanwhile gives the message without the register.
#include "registers/RegistraTelasCadastro.h"
#include "platform/widgets/TComboEdit.h"
#include "registers/untCadastroAgenciaBancaria.h"
#include "registers/untCadastroBanco.h"
#include "registers/untCadastroCliente.h"
#include "reports/untReportContrato.h"

#include "ApoioCadastro.h"
#include "core/Telas.h"
#include "core/untPesquisaPadrao.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TMaskEdit.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace apoio;

namespace {
// Sets up the standard search over BANCOS, with the number in column 0 and the name in column 1.
// The list is ordered by name, so the banks from init() sit at BANCO DO BRASIL 0, BRADESCO 1 and
// ITAU 2; the tests rely on these positions.
void configuraBancos(TfrmPesquisaPadrao &f)
{
    f.ConfiguraPesquisa("Bancos", "BANCOS", " ORDER BY Nom_Ban ", "", "Num_Ban as Numero, Nom_Ban as Descricao",
                        "Numero, Descricao", "Nº Banco, Nome do Banco", 2, true, true, true, true, "BANCOS", 100,
                        500, 0, 0, 0, 0, 0);
}

// Runs `f` once the next modal form is up; fails (and closes it) when it never becomes the
// expected one.
template <class F>
void quandoAbrir(F f)
{
    // A zero timer fires only once an event loop runs, here the one of the modal form. Call this
    // before the click that opens the form, because that click does not return until the form
    // closes. For the same reason `f` has to close the form itself.
    QTimer::singleShot(0, [f] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            // QFAIL records the failure but leaves only this lambda; the test function carries on
            // after its click.
            QFAIL("no register opened");
            return;
        }
        f(modal);
    });
}
} // namespace

// init() and cleanup() run around every test, so each starts with a fresh database, fresh
// registrations and the same three banks.
class TstRegistraTelas : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void todasAsTabelas();
    void alteraPelaListaELocaliza();
    void incluiEExcluiPelaLista();
    void agenciaRecebeAsDuasChaves();
    void linhaRemovidaNaoAbre();
    void clienteOfereceContrato();

private:
    std::unique_ptr<TestDatabase> tdb;
};

void TstRegistraTelas::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    RegistraTelasCadastro();
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (1, 'BANCO DO BRASIL')");
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (237, 'BRADESCO')");
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (341, 'ITAU')");
}

// The first three calls are static and clear state that outlives any form, which would otherwise
// reach the next test. The explicit reset matters too: without it, the assignment in init() would
// build the new database before destroying the old one.
void TstRegistraTelas::cleanup()
{
    TfrmPesquisaPadrao::LimpaCadastros();
    TfrmCadastroCliente::InstalaContrato(nullptr);
    Telas::Limpa();
    tdb.reset();
}

void TstRegistraTelas::todasAsTabelas()
{
    // The key word doubles as the failure message, so a missing registration is named in the
    // output.
    for (const char *chave : {"ATENDENTE", "AGENCIAS", "BANCOS", "CONTAS", "CLIENTES", "VENDEDORES", "FERIADOS",
                              "MOTIVODIVIDAS", "TAXAS", "FUNCIONARIOS", "SOCIOS", "CPFBLOQUEADOS", "CPFENDERECOS",
                              "DOCRECUSADOS", "HISTDEVOLUCOES"})
        QVERIFY2(TfrmPesquisaPadrao::CadastroRegistrado(chave), chave);
    QVERIFY(Telas::PesquisaPadraoRegistrada());
}

void TstRegistraTelas::alteraPelaListaELocaliza()
{
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    QVERIFY(mostra(f));
    QTest::keyClicks(f.edtTextoPesquisa(), "BRA");
    QCOMPARE(f.TextoAtual(0), QStringLiteral("237"));

    QString titulo;
    quandoAbrir([&](QWidget *w) {
        auto *banco = qobject_cast<TfrmCadastroBanco *>(w);
        // The global pointer must refer to the open form, and line by line the test later expects
        // it to be null again once the form has closed.
        QVERIFY(banco && banco == frmCadastroBanco);
        titulo = banco->windowTitle();
        banco->edtNomeBanco()->setText("AAA BRADESCO");   // moves the row to the top of the list
        // The register confirms with btbtnIncluir in every mode: here it saves a change, and in
        // incluiEExcluiPelaLista it also adds and deletes.
        banco->btbtnIncluir()->click();
    });
    f.btbtnAlterar()->click();
    QCOMPARE(titulo, QStringLiteral("Cadastro de Bancos [Alterar]"));
    QVERIFY(!frmCadastroBanco);
    QCOMPARE(f.TextoCelula(0, 1), QStringLiteral("AAA BRADESCO"));
    // BRADESCO moved from row 1 to row 0 and is still current, so the cursor follows the key and
    // not the old position.
    QCOMPARE(f.TextoAtual(0), QStringLiteral("237"));
}

void TstRegistraTelas::incluiEExcluiPelaLista()
{
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    QVERIFY(mostra(f));
    f.IrParaLinha(2);   // ITAU
    quandoAbrir([](QWidget *w) {
        auto *banco = qobject_cast<TfrmCadastroBanco *>(w);
        QVERIFY(banco);
        QCOMPARE(banco->edtCodigo()->text(), QString());
        banco->edtCodigo()->setText("104");
        banco->edtNomeBanco()->setText("CAIXA");
        banco->btbtnIncluir()->click();
    });
    f.btbtnIncluir()->click();
    QCOMPARE(f.LinhasVisiveis(), 4);
    // CAIXA sorts before ITAU and pushes it from row 2 to row 3, yet 341 stays current. The
    // deletion below therefore acts on ITAU.
    QCOMPARE(f.TextoAtual(0), QStringLiteral("341"));   // back on the row that was current

    ScriptedDialogs d;
    d.expectQuestion("Confirma a exclusão?", dlg::Button::Yes);
    quandoAbrir([](QWidget *w) { qobject_cast<TfrmCadastroBanco *>(w)->btbtnIncluir()->click(); });
    f.btbtnExcluir()->click();
    d.verifyDone();
    QCOMPARE(f.LinhasVisiveis(), 3);
    QCOMPARE(conta("BANCOS", "NUM_BAN = 341"), 0);
}

// Both branches are numbered 0001, so the number alone cannot tell them apart. The register has to
// receive the bank as well, or it could open CENTRO of bank 1 in place of PRACA of bank 237.
void TstRegistraTelas::agenciaRecebeAsDuasChaves()
{
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0001', 1, 'CENTRO')");
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0001', 237, 'PRACA')");
    TfrmPesquisaPadrao f;
    f.ConfiguraPesquisa("Agências", " AGENCIAS A,BANCOS B ", " ORDER BY A.NOM_AGE ", " where A.COD_BAN = B.NUM_BAN ",
                        "A.NUM_AGE as Agencia, A.NOM_AGE as Descricao, A.COD_BAN as CodBanco, B.NOM_BAN as NomeBanco",
                        "Agencia, Descricao, CodBanco, NomeBanco", "Nº Agência, Nome, Nº Banco, Banco", 4, true, true,
                        true, true, "AGENCIAS", 100, 250, 100, 250, 0, 0, 0);
    QVERIFY(mostra(f));
    QTest::keyClicks(f.edtTextoPesquisa(), "PRA");
    QString visto;
    quandoAbrir([&](QWidget *w) {
        auto *ag = qobject_cast<TfrmCadastroAgenciaBancaria *>(w);
        QVERIFY(ag);
        // Joining the three fields lets one comparison after the click check them all and show
        // them together on failure.
        visto = ag->cmbbxNumeroBanco()->text() + "|" + ag->edtNomeAgencia()->text() + "|" + ag->edtNomeBanco()->text();
        ag->btbtnFechar()->click();
    });
    f.btbtnConsultar()->click();
    QCOMPARE(visto, QStringLiteral("237|PRACA|BRADESCO"));
}

void TstRegistraTelas::linhaRemovidaNaoAbre()
{
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    QVERIFY(mostra(f));
    f.IrParaLinha(1);
    // The delete comes from a second connection, so the list still shows BRADESCO when the change
    // is requested.
    outraEstacao()->execute("delete from BANCOS where NUM_BAN = 237");
    ScriptedDialogs d;
    d.expectMessageBox("Registro foi excluído por outro usuário", dlg::Icon::Stop);
    bool abriu = false;
    // A repeating timer is used because the form may never appear. If a register did open, the
    // click would block until something closed it; the timer closes it and abriu records the fact.
    QTimer guarda;   // closes a register that should not have opened
    guarda.setInterval(50);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget(); m && m != &f) {
            abriu = true;
            static_cast<QDialog *>(m)->reject();
        }
    });
    guarda.start();
    f.btbtnAlterar()->click();
    d.verifyDone();
    QVERIFY(!abriu);
    QCOMPARE(f.LinhasVisiveis(), 2);   // the list was read again
}

void TstRegistraTelas::clienteOfereceContrato()
{
    apoio::NovoCliente(Dados->Conexao).nome("FIRMA").documento("52998224725").cadastro(QDate(2024, 1, 1)).taxa("A").grava();
    const QString codigo = valor("select CODIGO from CLIENTES").toString();
    TfrmCadastroCliente f;
    // The record is loaded in change mode before the form is shown, so the save below updates an
    // existing client.
    QVERIFY(f.ExibeRegistro("Alterar", codigo));
    QVERIFY(mostra(f));
    ScriptedDialogs d;
    d.expectQuestion("Deseja imprimir o contrato para este cliente?", dlg::Button::Yes);
    QString preset;
    // Answering Yes opens the contract form as a child of the client form, with the client's code
    // already filled in. The code is copied out before reject(), since the contract form is gone
    // by the time the click returns.
    quandoAbrir([&](QWidget *w) {
        auto *contrato = qobject_cast<TfrmReportContrato *>(w);
        QVERIFY(contrato && contrato == frmReportContrato && contrato->parentWidget() == &f);
        preset = contrato->cmbbxCodigoEmpresa()->text();
        contrato->reject();
    });
    f.btbtnIncluir()->click();
    d.verifyDone();
    QCOMPARE(preset, codigo);
    // Saving closes the client form as well, even though the contract was dismissed without
    // printing.
    QVERIFY(!f.isVisible());
    QVERIFY(!frmReportContrato);
}

QTEST_MAIN(TstRegistraTelas)
#include "tst_registratelas.moc"

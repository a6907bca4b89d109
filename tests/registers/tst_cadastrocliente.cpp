// The client register: a new client (defaults, the code its own insert returned, the contract
// offer), the blinking SPC warning, the SPC codes, a seller or rate missing from its list, the
// available credit, the document and date checks, the required fields and the keyboard.
#include "registers/untCadastroCliente.h"

#include "ApoioCadastro.h"
#include "kernel/Clock.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace apoio;

namespace {
QComboBox *combo(QWidget &f, const char *nome) { return filho<QComboBox>(f, nome); }
TMaskEdit *mask(QWidget &f, const char *nome) { return filho<TMaskEdit>(f, nome); }

// A client with a rate ("A" unless the extra columns give one).
int cliente(const QString &nome, const QVariantMap &extra = {})
{
    // The name doubles as the document, so a client made here holds a document that is no CPF or
    // CNPJ. The tests that open one with "Alterar" and save it without entering that box still
    // expect the save to go through.
    apoio::NovoCliente c(Dados->Conexao);
    c.nome(nome).documento(nome).cadastro(QDate(2024, 1, 10)).taxa("A");
    // The extra columns are set after the defaults above, which is how {"COD_TAXA", "Z"} can
    // replace the rate "A". The Latin-1 copy of the key is a temporary that lives until the end of
    // the statement, so its pointer is good for this call alone.
    for (auto i = extra.begin(); i != extra.end(); ++i)
        c.com(i.key().toLatin1().constData(), i.value());
    return c.grava();
}

// Picks an entry of a combo by the keyboard, as a user does.
void escolhe(QComboBox *c, int indice)
{
    // Key presses make a combo emit activated(), which setCurrentIndex() does not, so this goes
    // the way of a real choice. The box must be on a shown form to take the focus. The index must
    // exist: past the last entry Down no longer moves and the loop would not end. From -1 (nothing
    // chosen) to 1 it takes two presses: 0, then 1.
    c->setFocus();
    while (c->currentIndex() < indice)
        QTest::keyClick(c, Qt::Key_Down);
    while (c->currentIndex() > indice)
        QTest::keyClick(c, Qt::Key_Up);
}
} // namespace

// Qt Test runs init() and cleanup() around each test function, and again around each row of its
// _data function, so a row starts from its own database and leaves nothing for the next. That is
// why several queries below select from CLIENTES with no where clause: the test has put a single
// client there.
class TstCadastroCliente : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void novoCliente();
    void codigoDoProprioInsert();
    void ofertaDoContrato_data();
    void ofertaDoContrato();
    void avisoSpc_data();
    void avisoSpc();
    void codigosSpc_data();
    void codigosSpc();
    void vendedorETaxaForaDaLista();
    void disponivelRecalculado();
    void documento_data();
    void documento();
    void datas();
    void obrigatorios();
    void tecladoEDicas();

private:
    // Owned here and not by the tests: their forms are locals, so they are destroyed before
    // cleanup() lets the database go.
    std::unique_ptr<TestDatabase> tdb;
};

void TstCadastroCliente::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    // A fixed day keeps the expected values constant: novoCliente() compares the registration date
    // with 15/03/2024 and avisoSpc() counts its days back from it.
    Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // ZECA has the lower code and ANA comes first by name, so a list sorted by code would show up
    // in novoCliente(). Only rate B is inserted here; the tests count on the new database having
    // rate A already.
    executa("insert into VENDEDORES (COD_VEN, NOM_VEN) values (1, 'ZECA')");
    executa("insert into VENDEDORES (COD_VEN, NOM_VEN) values (2, 'ANA')");
    executa("insert into TAXAS (CODIGO, VALOR) values ('B', 4.25)");
    executa("insert into ATENDENTES (NUM_ATE, NOM_ATE) values (7, 'PAULO')");
}

void TstCadastroCliente::cleanup()
{
    // The handler set by ofertaDoContrato() holds a reference to one of its locals and is kept by
    // the class, not by the form. Taking it out here also covers a check that failed and returned
    // early.
    TfrmCadastroCliente::InstalaContrato(nullptr);
    Clock::reset();
    tdb.reset();
}

// Follows one client from the empty form to its row: first the values the form proposes, then
// typing and saving, then the columns written. The form is only hidden by the save, so its boxes
// can still be read afterwards.
void TstCadastroCliente::novoCliente()
{
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    // The user cannot type a code. The box stays empty until the save fills it with the code of
    // the new row, which is compared further down.
    QVERIFY(!mask(f, "mskedtCodigo")->isEnabled());
    QCOMPARE(mask(f, "mskedtCodigo")->text(), QString());
    QCOMPARE(mask(f, "mskedtDataCadastro")->text(), QStringLiteral("15/03/2024"));
    QCOMPARE(combo(f, "cmbbxVendedor")->currentText(), QStringLiteral("ANA"));   // first by name
    // An entry is the code, a space and the value with a decimal comma and three places, so 4.25
    // under code B reads "B 4,250".
    QCOMPARE(combo(f, "cmbbxTaxa")->currentText(), QStringLiteral("A 3,000"));
    QCOMPARE(combo(f, "cmbbxTaxa")->itemText(1), QStringLiteral("B 4,250"));
    // PAULO is in the list but is not proposed, unlike the first seller. Left alone, the box has
    // to be stored as null, checked near the end.
    QCOMPARE(combo(f, "cmbbxAtentendeSpc")->currentText(), QString());
    QCOMPARE(combo(f, "cmbbxEstado")->currentText(), QString());   // no state until one is typed
    QVERIFY(!f.Timer1()->isActive());

    // The form must be on screen before anything is typed, since keys and focus need a shown
    // window.
    QVERIFY(mostra(f));
    QCOMPARE(filho<QTabWidget>(f, "pgcntrlDados")->currentWidget()->objectName(), QStringLiteral("tbshtEndereco"));
    // Typed in small letters, and looked for in capitals by the query after the save: the name box
    // turns the letters into capitals.
    digitaSemEnter(filho(f, "edtNome"), "comercio alfa");
    digitaSemEnter(mask(f, "mskedtCep"), "01310100");
    mask(f, "mskedtCnpjCpf")->setText("11222333000181");
    filho<TMoneyEdit>(f, "crrncedtLimiteCredito")->setValue(5000);
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    const int codigo = valor("select CODIGO from CLIENTES where NOM_CLI = 'COMERCIO ALFA'").toInt();
    QCOMPARE(mask(f, "mskedtCodigo")->text(), QString::number(codigo));
    // 2 is ANA's code. For a new client the proposed seller is written though nobody touched the
    // box; vendedorETaxaForaDaLista() shows that an existing client's seller is left alone.
    QCOMPARE(valor("select COD_VEN from CLIENTES where CODIGO = :C", {{"C", codigo}}).toInt(), 2);
    QCOMPARE(valor("select COD_TAXA from CLIENTES where CODIGO = :C", {{"C", codigo}}).toString(), QStringLiteral("A"));
    // With no debt yet, the available credit equals the limit: 5000 - 0 = 5000.
    QCOMPARE(valor("select DISPONIVEL from CLIENTES where CODIGO = :C", {{"C", codigo}}).toDouble(), 5000.0);
    QCOMPARE(valor("select CEP from CLIENTES where CODIGO = :C", {{"C", codigo}}).toString(), QStringLiteral("01310100"));
    // One string checks both columns. In SQL a null on either side of || makes the result null, so
    // an unset flag or date fails here too.
    QCOMPARE(valor("select CANCELADO || DATA_CAD from CLIENTES where CODIGO = :C", {{"C", codigo}}).toString(),
             QStringLiteral("N2024-03-15"));
    QVERIFY(valor("select NUM_ATENDENTE_SPC from CLIENTES where CODIGO = :C", {{"C", codigo}}).isNull());
    QCOMPARE(valor("select UF from CLIENTES where CODIGO = :C", {{"C", codigo}}).toString(), QString());
}

// Inserting inside the trigger fires it again, this time for 'DELES'; the test on the name stops
// it there. The second row is the later one, so a form that looked up the newest code after saving
// would show the wrong client.
void TstCadastroCliente::codigoDoProprioInsert()
{
    // Another workstation's client lands right after ours (here: in the same transaction, by a
    // trigger): the code shown is still ours.
    executa("create trigger OUTRA_ESTACAO for CLIENTES active after insert as begin "
            "if (new.NOM_CLI = 'NOSSO') then insert into CLIENTES (NOM_CLI, CGCCPF) values ('DELES', 'X'); end");
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    filho<QLineEdit>(f, "edtNome")->setText("NOSSO");
    mask(f, "mskedtCnpjCpf")->setText("52998224725");
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(mask(f, "mskedtCodigo")->text(), valor("select CODIGO from CLIENTES where NOM_CLI = 'NOSSO'").toString());
    QVERIFY(mask(f, "mskedtCodigo")->text() != valor("select CODIGO from CLIENTES where NOM_CLI = 'DELES'").toString());
}

void TstCadastroCliente::ofertaDoContrato_data()
{
    QTest::addColumn<bool>("instalado");
    QTest::addColumn<dlg::Button>("resposta");
    QTest::addColumn<bool>("abre");

    QTest::newRow("sem formulario de contrato") << false << dlg::Button::No << false;
    QTest::newRow("Nao") << true << dlg::Button::No << false;
    // Only "Sim" leads to the handler being called. In the first row no handler is installed, so
    // no question is scripted and the answer column is not used.
    QTest::newRow("Sim") << true << dlg::Button::Yes << true;
}

void TstCadastroCliente::ofertaDoContrato()
{
    QFETCH(bool, instalado);
    QFETCH(dlg::Button, resposta);
    QFETCH(bool, abre);

    const int codigo = cliente("JA EXISTE");
    // The handler writes the code it receives here, so an empty string at the end means it was not
    // called. It must be declared outside the if, because the handler refers to it when the button
    // is clicked.
    QString aberto;
    if (instalado)
        TfrmCadastroCliente::InstalaContrato([&](QWidget *, const QString &c) { aberto = c; });
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Alterar", QString::number(codigo)));
    QVERIFY(mostra(f));
    // The answer has to be scripted before the click, because the question comes up while the
    // click is still being handled.
    ScriptedDialogs d;
    if (instalado)
        d.expectQuestion("Deseja imprimir o contrato para este cliente?", resposta);
    f.btbtnIncluir()->click();
    d.verifyDone();
    QVERIFY(!f.isVisible());
    QCOMPARE(aberto, abre ? QString::number(codigo) : QString());
}

void TstCadastroCliente::avisoSpc_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QVariant>("dataSpc");
    QTest::addColumn<bool>("pisca");

    // CONSULTA_SPC is 30 days in a new database; today is 15/03/2024.
    QTest::newRow("vencida") << "Alterar" << QVariant(QDate(2024, 2, 13)) << true;
    // 2024 is a leap year, so 14/02 is 15 + 15 = 30 days before 15/03 and still within the limit,
    // while 13/02 in the row above is 31 days back and expired. The warning needs more than 30
    // days, not 30 or more.
    QTest::newRow("no limite") << "Consultar" << QVariant(QDate(2024, 2, 14)) << false;
    // A client that was never consulted has a null date and counts as expired.
    QTest::newRow("sem consulta") << "Excluir" << QVariant() << true;
    // The date is null here as well, so it is the mode alone that keeps the warning off.
    QTest::newRow("incluir nunca") << "Incluir" << QVariant() << false;
}

void TstCadastroCliente::avisoSpc()
{
    QFETCH(QString, modo);
    QFETCH(QVariant, dataSpc);
    QFETCH(bool, pisca);

    const int codigo = cliente("SPC");
    executa("update CLIENTES set DATA_SPC = :D", {{"D", dataSpc}});
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro(modo, QString::number(codigo)));
    QVERIFY(mostra(f));
    auto *aviso = filho<QLabel>(f, "lblAviso");
    // The label starts hidden even when the timer already runs; the first tick shows it.
    QVERIFY(!aviso->isVisible());
    QCOMPARE(f.Timer1()->isActive(), pisca);
    // The interval is checked in the quiet rows too, so it has to be set whether or not the timer
    // is started.
    QCOMPARE(f.Timer1()->interval(), 500);
    if (pisca) {
        // The tick is called by hand, which spares the test a wait of half a second for each
        // change.
        f.Timer1Timer();   // each tick shows or hides the warning
        QVERIFY(aviso->isVisible());
        QCOMPARE(aviso->text(), QStringLiteral("AVISO : CONSULTA AO SPC VENCIDA"));
        f.Timer1Timer();
        QVERIFY(!aviso->isVisible());
    }
    // Closing must stop the timer, since the form object outlives its window here and would go on
    // blinking unseen.
    f.btbtnFechar()->click();
    QVERIFY(!f.Timer1()->isActive());
}

void TstCadastroCliente::codigosSpc_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("tipoMostrado");
    QTest::addColumn<QString>("situacaoMostrada");
    QTest::addColumn<int>("escolhaTipo");       // -1: left as loaded
    QTest::addColumn<QString>("tipoGravado");
    QTest::addColumn<QString>("situacaoGravada");

    QTest::newRow("recheque positivo") << "R" << "P" << "RECHEQUE" << "POSITIVO" << -1 << "R" << "P";
    QTest::newRow("vazios ficam vazios") << "" << "" << "" << "" << -1 << "" << "";
    // X is not a known type, so the box shows nothing, yet saving must write X back and not the
    // empty text on screen.
    QTest::newRow("desconhecido fica guardado") << "X" << "N" << "" << "NEGATIVO" << -1 << "X" << "N";
    // The entry at index 3 is stored as C. The situation was not chosen and stays empty.
    QTest::newRow("escolhido pelo usuario") << "" << "" << "" << "" << 3 << "C" << "";
}

void TstCadastroCliente::codigosSpc()
{
    QFETCH(QString, tipo);
    QFETCH(QString, situacao);
    QFETCH(QString, tipoMostrado);
    QFETCH(QString, situacaoMostrada);
    QFETCH(int, escolhaTipo);
    QFETCH(QString, tipoGravado);
    QFETCH(QString, situacaoGravada);

    const int codigo = cliente("SPC");
    // 01/03 is 14 days before the fixed day, inside the 30 allowed, so the expiry warning plays no
    // part here.
    executa("update CLIENTES set TIPO_CONSULTA = :T, SITUACAO_SPC = :S, DATA_SPC = '2024-03-01'", {{"T", tipo}, {"S", situacao}});
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Alterar", QString::number(codigo)));
    QCOMPARE(combo(f, "cmbbxTipoConsulta")->currentText(), tipoMostrado);
    QCOMPARE(combo(f, "cmbbxSituacaoSpc")->currentText(), situacaoMostrada);
    // The loaded texts are compared before the form is shown, but a choice by keyboard needs it on
    // screen, so showing it stands between the two.
    QVERIFY(mostra(f));
    if (escolhaTipo >= 0)
        escolhe(combo(f, "cmbbxTipoConsulta"), escolhaTipo);
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    // coalesce makes null and empty text the same, so the rows with empty codes pass whichever of
    // the two the save writes.
    QCOMPARE(valor("select coalesce(TIPO_CONSULTA, '') from CLIENTES").toString(), tipoGravado);
    QCOMPARE(valor("select coalesce(SITUACAO_SPC, '') from CLIENTES").toString(), situacaoGravada);
}

void TstCadastroCliente::vendedorETaxaForaDaLista()
{
    // No seller 99 and no rate Z exist, so neither can be selected in its list, while attendant 7
    // is PAULO and can.
    const int codigo = cliente("ANTIGO", {{"COD_VEN", 99}, {"COD_TAXA", "Z"}, {"NUM_ATENDENTE_SPC", 7}});
    {
        TfrmCadastroCliente f;
        QVERIFY(f.ExibeRegistro("Alterar", QString::number(codigo)));
        // Nothing selected must not be read as "no seller": the save that follows has to leave 99
        // and Z as they were, or opening and saving an old client would wipe them.
        QCOMPARE(combo(f, "cmbbxVendedor")->currentIndex(), -1);
        QCOMPARE(combo(f, "cmbbxTaxa")->currentIndex(), -1);
        QCOMPARE(combo(f, "cmbbxAtentendeSpc")->currentText(), QStringLiteral("PAULO"));
        QVERIFY(mostra(f));
        f.btbtnIncluir()->click();
        QVERIFY(!f.isVisible());
    }
    QCOMPARE(valor("select COD_VEN from CLIENTES").toInt(), 99);
    QCOMPARE(valor("select COD_TAXA from CLIENTES").toString(), QStringLiteral("Z"));
    QCOMPARE(valor("select NUM_ATENDENTE_SPC from CLIENTES").toInt(), 7);

    // Chosen by the user, the boxes are written.
    TfrmCadastroCliente g;
    QVERIFY(g.ExibeRegistro("Alterar", QString::number(codigo)));
    QVERIFY(mostra(g));
    // Sellers are listed by name, ANA then ZECA, so index 1 is ZECA with code 1. Rates come as A
    // then B, so index 1 is B. Both boxes start at -1.
    escolhe(combo(g, "cmbbxVendedor"), 1);
    escolhe(combo(g, "cmbbxTaxa"), 1);
    g.btbtnIncluir()->click();
    QVERIFY(!g.isVisible());
    QCOMPARE(valor("select COD_VEN from CLIENTES").toInt(), 1);
    QCOMPARE(valor("select COD_TAXA from CLIENTES").toString(), QStringLiteral("B"));
}

void TstCadastroCliente::disponivelRecalculado()
{
    // The stored available credit is wrong on purpose. Saving without a change must work it out
    // again: 1000 - 250.55 = 749.45.
    const int codigo = cliente("CREDITO", {{"LIMITE_CREDITO", 1000}, {"SALDO_DEVEDOR", 250.55}, {"DISPONIVEL", 0}});
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Alterar", QString::number(codigo)));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtSaldoDevedor")->value(), 250.55);
    QVERIFY(mostra(f));
    f.btbtnIncluir()->click();
    QCOMPARE(valor("select DISPONIVEL from CLIENTES").toDouble(), 749.45);
    QCOMPARE(valor("select SALDO_DEVEDOR from CLIENTES").toDouble(), 250.55);
}

void TstCadastroCliente::documento_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");    // "" when accepted
    QTest::addColumn<QString>("guardado");

    // The check digits follow from the first nine. With weights 10 down to 2, 529982247 sums to
    // 295, which leaves 9 modulo 11, so the first digit is 11 - 9 = 2. With that digit added and
    // weights 11 down to 2 the sum is 347, which leaves 6, so the second is 5.
    QTest::newRow("cpf com pontuacao") << "529.982.247-25" << "" << "52998224725";
    QTest::newRow("cpf digitos") << "52998224725" << "" << "52998224725";
    QTest::newRow("cpf invalido") << "529.982.247-24" << "Cpf inválido, verifique! Tecle <ENTER>." << "";
    // For 112223330001 the weights 5 4 3 2 9 8 7 6 5 4 3 2 give 102, which leaves 3 modulo 11, so
    // the first check digit is 8. With the 8 added and a 6 put before the weights the sum is 120,
    // which leaves 10, so the second is 1.
    QTest::newRow("cnpj com pontuacao") << "11.222.333/0001-81" << "" << "11222333000181";
    QTest::newRow("cnpj invalido") << "11222333000180" << "Cnpj inválido, verifique! Tecle <ENTER>." << "";
    // A letter counts as its ASCII code less 48, so A is 17 and E is 21; the weights are those of
    // the numeric form. The sums are 459 and 424, which leave 8 and 6 modulo 11 and give the
    // digits 3 and 5.
    QTest::newRow("cnpj alfanumerico") << "12ABC34501DE35" << "" << "12ABC34501DE35";
    QTest::newRow("cnpj alfanumerico minusculo com pontuacao") << "12.abc.345/01de-35" << "" << "12ABC34501DE35";
    QTest::newRow("cnpj alfanumerico invalido") << "12ABC34501DE36" << "Cnpj inválido, verifique! Tecle <ENTER>." << "";
}

void TstCadastroCliente::documento()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, guardado);

    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    filho<QLineEdit>(f, "edtNome")->setText("DOC");
    // The document box is on the second page, and a box on a hidden page cannot take the focus.
    filho<QTabWidget>(f, "pgcntrlDados")->setCurrentIndex(1);
    digitaSemEnter(mask(f, "mskedtCnpjCpf"), digitado);
    // The check runs when the box loses the focus, so the message must be expected before Tab is
    // pressed.
    ScriptedDialogs d;
    if (!mensagem.isEmpty())
        d.expectMessage(mensagem);
    tecla(Qt::Key_Tab);
    d.verifyDone();
    QCOMPARE(focado(), mensagem.isEmpty() ? QStringLiteral("edtInscricao") : QStringLiteral("mskedtCnpjCpf"));
    // The refused rows end here, with the focus still in the box and nothing to save.
    if (guardado.isEmpty())
        return;
    // text() gives the bare characters, which are also what is stored, while the punctuation is
    // only in displayText().
    QCOMPARE(mask(f, "mskedtCnpjCpf")->text(), guardado);
    QVERIFY(mask(f, "mskedtCnpjCpf")->displayText().contains('.'));   // shown with its punctuation
    // Entering the box again lets another number of any length be typed.
    mask(f, "mskedtCnpjCpf")->setFocus();
    // A CPF has 11 characters and a CNPJ 14. The mask put on for one would not fit the other, so
    // it comes off when the box is entered while the text stays.
    QVERIFY(mask(f, "mskedtCnpjCpf")->editMask().isEmpty());
    QCOMPARE(mask(f, "mskedtCnpjCpf")->text(), guardado);
    f.btbtnIncluir()->click();
    QCOMPARE(valor("select CGCCPF from CLIENTES").toString(), guardado);
}

void TstCadastroCliente::datas()
{
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    TMaskEdit *inaug = mask(f, "mskedtDataInauguracao");
    digitaSemEnter(inaug, "150324");   // a two-digit year is widened
    tecla(Qt::Key_Tab);
    QCOMPARE(inaug->text(), QStringLiteral("15/03/2024"));

    // 31/02/2024 has eight digits but is no day of the calendar. The refusal empties the box and
    // keeps the focus in it.
    digitaSemEnter(inaug, "31022024");
    ScriptedDialogs d;
    d.expectMessageBox("Data Inválida", dlg::Icon::Stop);
    tecla(Qt::Key_Tab);
    d.verifyDone();
    QCOMPARE(focado(), QStringLiteral("mskedtDataInauguracao"));
    QVERIFY(inaug->isBlank());
}

void TstCadastroCliente::obrigatorios()
{
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    // click() does not move the focus by itself, so starting from a box that is not required shows
    // whether the form moved it.
    filho<QWidget>(f, "mskedtFax")->setFocus();
    f.btbtnIncluir()->click();   // no name: the focus goes to it
    QCOMPARE(focado(), QStringLiteral("edtNome"));
    filho<QLineEdit>(f, "edtNome")->setText("SEM DOCUMENTO");
    // Back to the fax box, as the refusal before left the focus on the name and "stays" could not
    // be told from it.
    filho<QWidget>(f, "mskedtFax")->setFocus();
    f.btbtnIncluir()->click();   // no document: nothing saved, the focus stays
    QCOMPARE(focado(), QStringLiteral("mskedtFax"));
    QVERIFY(f.isVisible());
    QCOMPARE(conta("CLIENTES"), 0);
}

// Return goes forward through the boxes and Escape goes back. At the last box of a page Return has
// to bring up the next page first, as its boxes cannot take the focus while hidden.
void TstCadastroCliente::tecladoEDicas()
{
    TfrmCadastroCliente f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    auto *barra = filho<QStatusBar>(f, "stsbrAjuda");
    filho(f, "edtNome")->setFocus();
    QCOMPARE(barra->currentMessage(), QStringLiteral("Campo obrigatório! Informe o nome do cliente."));
    tecla(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("mskedtDataInauguracao"));
    tecla(Qt::Key_Escape);   // back one control; the form stays
    QCOMPARE(focado(), QStringLiteral("edtNome"));
    QVERIFY(f.isVisible());
    filho(f, "edtEmail")->setFocus();
    tecla(Qt::Key_Return);   // the last field of Endereço opens Detalhes
    QCOMPARE(filho<QTabWidget>(f, "pgcntrlDados")->currentWidget()->objectName(), QStringLiteral("tbshtDetalhes"));
    QCOMPARE(focado(), QStringLiteral("mskedtCnpjCpf"));
    filho(f, "mskedtTelAvalista2")->setFocus();
    tecla(Qt::Key_Return);   // the last box of Detalhes opens Informações
    QCOMPARE(filho<QTabWidget>(f, "pgcntrlDados")->currentWidget()->objectName(), QStringLiteral("tbshtInformacoes"));
    QCOMPARE(focado(), QStringLiteral("mskedtDataSpc"));
    filho(f, "crrncedtQtdChequeFactoring")->setFocus();
    tecla(Qt::Key_Return);   // past the last page: the buttons
    QCOMPARE(focado(), QStringLiteral("btbtnIncluir"));
}

QTEST_MAIN(TstCadastroCliente)
#include "tst_cadastrocliente.moc"

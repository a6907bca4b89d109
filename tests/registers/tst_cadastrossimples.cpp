// The small registers: counter keys (the number shown before the form closes, a null counter,
// the gap a failed save leaves), Esc stepping back, the holiday key, the rate above zero, the
// deposit account's branch (its own bank's, stored as the number) and the seller's CPF and dates.
#include "platform/widgets/TComboEdit.h"
#include "registers/untCadastroAtendenteSpc.h"
#include "registers/untCadastroContaDeposito.h"
#include "registers/untCadastroFeriado.h"
#include "registers/untCadastroMotivoDivida.h"
#include "registers/untCadastroTaxa.h"
#include "registers/untCadastroVendedor.h"

#include "ApoioCadastro.h"
#include "core/untBiblioteca.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace apoio;

namespace {
// Builds the form that a data row of contador names. Two names are tested and whatever else
// arrives gives the debt reason form, so "MOTIVO" works by falling through and a misspelt name
// would too. The caller owns the returned pointer.
TfrmCadastroPadrao *criaContador(const QString &qual)
{
    if (qual == "ATENDENTE")
        return new TfrmCadastroAtendenteSpc;
    if (qual == "VENDEDOR")
        return new TfrmCadastroVendedor;
    return new TfrmCadastroMotivoDivida;
}
} // namespace

// Qt calls init and cleanup around each test function and around each row of a data-driven one, so
// a test starts from a fresh TestDatabase and inserts for itself the rows it needs. Slots ending
// in _data supply the rows of the test with the same name.
class TstCadastrosSimples : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void contador_data();
    void contador();
    void lacunaNoContador();
    void escVoltaUmCampo();
    void feriado();
    void mascaraVaziaDigitadaDoInicio_data();
    void mascaraVaziaDigitadaDoInicio();
    void taxa_data();
    void taxa();
    void contaMostraAgenciaDoProprioBanco();
    void contaGravaNumeroDaAgencia();
    void contaBancoSemAgencias();
    void vendedorCpf_data();
    void vendedorCpf();
    void vendedorDatasEValores();

private:
    // Held as a pointer so that init can build a new database and cleanup can drop it between
    // tests. The forms are locals of the tests, hence gone before cleanup runs.
    std::unique_ptr<TestDatabase> tdb;
};

// The database object must exist before REQUIRE_TEST_DATABASE looks at it. The fixed day, 15 March
// 2024, is the registration date that vendedorDatasEValores later expects.
void TstCadastrosSimples::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
}

// Runs after a failed test too, so the fixed clock doesn't leak into whatever runs next.
void TstCadastrosSimples::cleanup()
{
    Clock::reset();
    tdb.reset();
}

void TstCadastrosSimples::contador_data()
{
    QTest::addColumn<QString>("qual");
    QTest::addColumn<QString>("coluna");     // of CONTADOR
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QByteArray>("nome");   // the required field
    // What the counter holds before the form opens. An invalid QVariant is bound as null, and the
    // expected number is then 1, the same as when counting up from 0.
    QTest::addColumn<QVariant>("antes");
    QTest::addColumn<int>("numero");

    QTest::newRow("atendente") << "ATENDENTE" << "COD_ATENDENTE" << "ATENDENTES" << "NUM_ATE" << QByteArray("edtNomeAtendente") << QVariant(41) << 42;
    QTest::newRow("atendente contador nulo") << "ATENDENTE" << "COD_ATENDENTE" << "ATENDENTES" << "NUM_ATE" << QByteArray("edtNomeAtendente") << QVariant() << 1;
    QTest::newRow("vendedor") << "VENDEDOR" << "COD_VENDEDOR" << "VENDEDORES" << "COD_VEN" << QByteArray("edtNome") << QVariant(0) << 1;
    QTest::newRow("motivo contador nulo") << "MOTIVO" << "COD_MOTIVODIVIDA" << "MOTIVODIVIDAS" << "COD_MOT" << QByteArray("edtDescricao") << QVariant() << 1;
    QTest::newRow("motivo") << "MOTIVO" << "COD_MOTIVODIVIDA" << "MOTIVODIVIDAS" << "COD_MOT" << QByteArray("edtDescricao") << QVariant(7) << 8;
}

// Follows one number through three places: the disabled code box, the CONTADOR column and the key
// of the saved row. With 41 in the counter, the three must show 42 after the save.
void TstCadastrosSimples::contador()
{
    QFETCH(QString, qual);
    QFETCH(QString, coluna);
    QFETCH(QString, tabela);
    QFETCH(QString, chave);
    QFETCH(QByteArray, nome);
    QFETCH(QVariant, antes);
    QFETCH(int, numero);

    // A column name can't be bound as a parameter, so it is joined into the text while the value
    // is bound. There is no where clause: the test treats CONTADOR as a table of one row.
    executa("update CONTADOR set " + coluna + " = :V", {{"V", antes}});
    std::unique_ptr<TfrmCadastroPadrao> f(criaContador(qual));
    QVERIFY(f->ExibeRegistro("Incluir", ""));
    auto *codigo = f->findChild<QLineEdit *>("edtCodigo");
    // The user can't type the code; the form has to fill it in by itself.
    QVERIFY(codigo && !codigo->isEnabled());
    QVERIFY(mostra(*f));
    digitaSemEnter(filho(*f, nome.constData()), "NOVO");
    f->btbtnIncluir()->click();
    QVERIFY(!f->isVisible());
    // The form is hidden but still owned by f, so its code box can be read after the save has
    // closed it.
    QCOMPARE(codigo->text(), QString::number(numero));
    QCOMPARE(valor("select " + coluna + " from CONTADOR").toInt(), numero);
    QCOMPARE(conta(tabela, chave + " = :K", {{"K", numero}}), 1);
}

void TstCadastrosSimples::lacunaNoContador()
{
    // Another workstation already holds attendant 5: the save of number 5 fails, the number is
    // used up, and the corrected save takes 6.
    executa("update CONTADOR set COD_ATENDENTE = 4");
    executa("insert into ATENDENTES (NUM_ATE, NOM_ATE) values (5, 'DE OUTRA ESTACAO')");
    TfrmCadastroAtendenteSpc f;
    QVERIFY(f.ExibeRegistro("Incluir", "0"));
    QVERIFY(mostra(f));
    digitaSemEnter(filho(f, "edtNomeAtendente"), "MARIA");
    {
        // The braces end the script after the first click. The second click, further down, has to
        // save with no message expected.
        ScriptedDialogs d;
        d.expectMessageBox("Já existe um registro", dlg::Icon::Stop);
        f.btbtnIncluir()->click();
        d.verifyDone();
    }
    // The form stays open with the typed name in place, which is why the second click needs no
    // retyping.
    QVERIFY(f.isVisible());
    // The counter went from 4 to 5 although no row was saved under 5; the next save counts on from
    // there.
    QCOMPARE(valor("select COD_ATENDENTE from CONTADOR").toInt(), 5);
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(valor("select NOM_ATE from ATENDENTES where NUM_ATE = 6").toString(), QStringLiteral("MARIA"));
    // The failed save must not have overwritten the row that already held number 5.
    QCOMPARE(valor("select NOM_ATE from ATENDENTES where NUM_ATE = 5").toString(), QStringLiteral("DE OUTRA ESTACAO"));
}

// Checks Esc in two modes: in a consultation, where few controls can take the focus, and in an
// inclusion, where it goes from the second field to the first. In both the form must stay open.
void TstCadastrosSimples::escVoltaUmCampo()
{
    executa("insert into ATENDENTES (NUM_ATE, NOM_ATE) values (1, 'ANA')");
    TfrmCadastroAtendenteSpc a;
    QVERIFY(a.ExibeRegistro("Consultar", "1"));
    QVERIFY(mostra(a));
    filho(a, "edtNomeAtendente")->setFocus();
    tecla(Qt::Key_Escape);
    QVERIFY(a.isVisible());
    QCOMPARE(focado(), QStringLiteral("btbtnFechar"));   // the code is disabled, the confirm hidden

    TfrmCadastroFeriado f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    digitaSemEnter(filho(f, "edtDescricao"), "X");
    tecla(Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QCOMPARE(focado(), QStringLiteral("mskedtData"));
    // Return goes forward again, even though the date was left empty: leaving the box doesn't
    // demand a date, the save does.
    tecla(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("edtDescricao"));
}

void TstCadastrosSimples::feriado()
{
    TfrmCadastroFeriado f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    digitaSemEnter(filho(f, "edtDescricao"), "natal");
    f.btbtnIncluir()->click();   // no date: refused in silence
    QVERIFY(f.isVisible());
    // click() on a button doesn't move the focus, so it is still on the description, unlike the
    // refusal of a wrong date below, which moves it to the date box.
    QCOMPARE(focado(), QStringLiteral("edtDescricao"));
    // A day the month does not have is refused; 29/02 is a day.
    for (const char *errada : {"3102", "3104", "0013", "0001"}) {
        // The digits fill a day and month mask: 31/02, 31/04, 00/13 and 00/01. The box is emptied
        // first because the refused digits of the round before are still in it.
        filho<TMaskEdit>(f, "mskedtData")->clear();
        digitaSemEnter(filho(f, "mskedtData"), errada);
        // A new script for each round, so that verifyDone proves the message came for this value
        // and not for an earlier one.
        ScriptedDialogs d;
        d.expectMessageBox("Data inválida", dlg::Icon::Stop);
        f.btbtnIncluir()->click();
        d.verifyDone();
        QVERIFY(f.isVisible());
        QCOMPARE(focado(), QStringLiteral("mskedtData"));
    }
    // Asked of the function directly: saving 29/02 through the form would leave a second holiday
    // in the table, and the last select of this test has no filter.
    QVERIFY(ValidaDiaMes("29/02"));
    filho<TMaskEdit>(f, "mskedtData")->clear();
    digitaSemEnter(filho(f, "mskedtData"), "2512");
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    // The key is text, day and month with the slash and no year. The description typed in lower
    // case is stored in capitals.
    QCOMPARE(valor("select DES_FER from FERIADOS where DATA = '25/12'").toString(), QStringLiteral("NATAL"));

    TfrmCadastroFeriado g;
    QVERIFY(g.ExibeRegistro("Alterar", "25/12"));
    QCOMPARE(filho<TMaskEdit>(g, "mskedtData")->text(), QStringLiteral("25/12"));
    QVERIFY(mostra(g));
    // Changes the key itself: the form was opened by 25/12 and must save the same holiday under
    // 24/12.
    filho<TMaskEdit>(g, "mskedtData")->setText("24/12");
    g.btbtnIncluir()->click();
    QCOMPARE(valor("select DATA from FERIADOS").toString(), QStringLiteral("24/12"));
}

// The two ways of arriving at the empty box: the focus it gets when the form opens, and a mouse
// click past the place where typing should begin.
void TstCadastrosSimples::mascaraVaziaDigitadaDoInicio_data()
{
    QTest::addColumn<bool>("clique");
    QTest::newRow("foco ao abrir") << false;
    QTest::newRow("clique no fim da caixa") << true;
}

void TstCadastrosSimples::mascaraVaziaDigitadaDoInicio()
{
    // The holiday's date box is the first field: typing at once, or after a click at its right
    // end, fills it from the first position.
    QFETCH(bool, clique);
    TfrmCadastroFeriado f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    auto *data = filho<TMaskEdit>(f, "mskedtData");
    if (clique) {
        // The focus is first taken away, so that the click is what brings it back. The click falls
        // 3 pixels from the right edge, at half the height.
        filho(f, "edtDescricao")->setFocus();
        QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, QPoint(data->width() - 3, data->height() / 2));
    }
    // Must hold before typing, since the keys go to whichever widget has the focus and not to the
    // date box by name.
    QCOMPARE(focado(), QStringLiteral("mskedtData"));
    QTest::keyClicks(QApplication::focusWidget(), "2512");
    // Four digits are typed and the mask supplies the slash. Had typing begun at the click, the
    // digits would not fill the box like this.
    QCOMPARE(data->text(), QStringLiteral("25/12"));
}

void TstCadastrosSimples::taxa_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("valorTaxa");
    QTest::addColumn<bool>("grava");

    // The first three rows each break one rule: a rate of zero, a rate below zero, a missing code.
    // The last one is accepted and shows that the code is not turned into capitals.
    QTest::newRow("zero") << "B" << "0" << false;
    QTest::newRow("negativa") << "B" << "-1" << false;
    QTest::newRow("sem codigo") << "" << "2,5" << false;
    QTest::newRow("minuscula fica como digitada") << "b" << "2,5" << true;
}

void TstCadastrosSimples::taxa()
{
    QFETCH(QString, codigo);
    QFETCH(QString, valorTaxa);
    QFETCH(bool, grava);

    TfrmCadastroTaxa f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    digitaSemEnter(filho(f, "mskedtCodigo"), codigo);
    auto *v = filho<TMoneyEdit>(f, "crrncedtValorTaxa");
    // The value is set directly instead of typed, so that -1 reaches the save check whatever the
    // box accepts from the keyboard. StrToFloatDef reads the decimal comma: "2,5" becomes 2.5.
    v->setValue(Locale::StrToFloatDef(valorTaxa));
    v->setFocus();
    f.btbtnIncluir()->click();
    QCOMPARE(!f.isVisible(), grava);
    // The expected counts rest on a new database that already has one rate: still 1 after a
    // refusal, 2 after a save.
    QCOMPARE(conta("TAXAS"), grava ? 2 : 1);
    // The row is looked up by the small b that was typed. After a refusal the focus goes to the
    // code, also when the rate is what was wrong.
    if (grava)
        QCOMPARE(valor("select VALOR from TAXAS where CODIGO = 'b'").toDouble(), 2.5);
    else
        QCOMPARE(focado(), QStringLiteral("mskedtCodigo"));
}

// Both banks have a branch 1234 under different names, so a lookup by branch number alone could
// show the name from the wrong bank.
void TstCadastrosSimples::contaMostraAgenciaDoProprioBanco()
{
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (1, 'BANCO DO BRASIL')");
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (237, 'BRADESCO')");
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('1234', 1, 'OUTRO BANCO')");
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0777', 1, 'AVENIDA')");
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('1234', 237, 'CENTRO')");
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0001', 237, 'ALVORADA')");
    executa("insert into CONTAS (NUM_CON, TIT_CON, NUM_BAN, NUM_AGE, PORCENTAGEM) values ('55', 'EMPRESA', 237, '1234', 1.5)");

    TfrmCadastroContaDeposito f;
    QVERIFY(f.ExibeRegistro("Alterar", "55"));
    auto *ag = filho<QComboBox>(f, "cmbbxNomeAgencia");
    // On opening, the list holds just the branch of the account; the others come when the bank
    // field is left.
    QCOMPARE(ag->count(), 1);
    QCOMPARE(ag->currentText(), QStringLiteral("1234 CENTRO"));
    QCOMPARE(filho<QLineEdit>(f, "edtNomeBanco")->text(), QStringLiteral("BRADESCO"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrrncedtPorcentagem")->value(), 1.5);

    // Leaving the bank field lists all its branches and keeps the one shown.
    QVERIFY(mostra(f));
    filho(f, "cmbbxNumeroBanco")->setFocus();
    tecla(Qt::Key_Tab);
    QCOMPARE(ag->count(), 2);
    // Branch 0001 was inserted last but is listed first, so the list doesn't follow the order of
    // insertion.
    QCOMPARE(ag->itemText(0), QStringLiteral("0001 ALVORADA"));
    QCOMPARE(ag->currentText(), QStringLiteral("1234 CENTRO"));

    // Another bank: its branches, the first chosen, though it also has a branch 1234.
    auto *banco = filho<TComboEdit>(f, "cmbbxNumeroBanco");
    banco->setFocus();
    // Setting the text alone is not enough for the test: the name and the branches are looked up
    // on leaving the field, hence the Tab.
    banco->setText("1");
    tecla(Qt::Key_Tab);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeBanco")->text(), QStringLiteral("BANCO DO BRASIL"));
    QCOMPARE(ag->count(), 2);
    QCOMPARE(ag->currentText(), QStringLiteral("0777 AVENIDA"));
}

void TstCadastrosSimples::contaGravaNumeroDaAgencia()
{
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (237, 'BRADESCO')");
    executa("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('1234', 237, 'CENTRO')");
    TfrmCadastroContaDeposito f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    {
        // Answers the quick search with 237 whatever it is asked. It has to be alive while
        // clickButton runs, because the search is opened from there.
        Respostas r;
        r.pesquisaRapida([](const QString &, const QString &) { return QStringLiteral("237"); });
        filho<TComboEdit>(f, "cmbbxNumeroBanco")->clickButton();
    }
    // Leaving the bank field is what loads its branches; the search by itself just brings the
    // number.
    tecla(Qt::Key_Return);
    QCOMPARE(filho<QComboBox>(f, "cmbbxNomeAgencia")->currentText(), QStringLiteral("1234 CENTRO"));
    digitaSemEnter(filho(f, "edtNumeroConta"), "9876-5");
    digitaSemEnter(filho(f, "edtNomeTitular"), "merivane");
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    // The list shows "1234 CENTRO", but the account must store the number alone.
    QCOMPARE(valor("select NUM_AGE from CONTAS where NUM_CON = '9876-5'").toString(), QStringLiteral("1234"));
    QCOMPARE(valor("select NUM_BAN from CONTAS where NUM_CON = '9876-5'").toInt(), 237);
    // The form must leave neither of these two datasets open once it has saved and closed.
    QVERIFY(!Dados->ClientePrincipal->isActive() && !Dados->ClienteAuxiliar->isActive());
}

// A bank that exists but has no branches may be left with Tab; the save is what refuses the
// account. A bank that doesn't exist is stopped earlier, on leaving the field.
void TstCadastrosSimples::contaBancoSemAgencias()
{
    executa("insert into BANCOS (NUM_BAN, NOM_BAN) values (341, 'ITAU')");
    TfrmCadastroContaDeposito f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    digitaSemEnter(filho(f, "cmbbxNumeroBanco"), "341");
    tecla(Qt::Key_Tab);
    QCOMPARE(filho<QComboBox>(f, "cmbbxNomeAgencia")->count(), 0);
    digitaSemEnter(filho(f, "edtNumeroConta"), "1");
    f.btbtnIncluir()->click();
    QVERIFY(f.isVisible());
    // The missing branch is put down to the bank: the focus returns to the bank number, not to the
    // empty list.
    QCOMPARE(focado(), QStringLiteral("cmbbxNumeroBanco"));
    QCOMPARE(conta("CONTAS"), 0);

    ScriptedDialogs d;
    d.expectMessage("Banco não encontrado! Verifique.");
    filho<TComboEdit>(f, "cmbbxNumeroBanco")->setText("999");
    tecla(Qt::Key_Tab);
    d.verifyDone();
    QCOMPARE(focado(), QStringLiteral("cmbbxNumeroBanco"));
}

void TstCadastrosSimples::vendedorCpf_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("guardado");

    // The two last digits of a CPF are check digits. For 529982247 the weighted sum is 295, which
    // leaves 9 when divided by 11 and gives 2; with that digit included, 347 leaves 6 and gives 5.
    // So 25 passes and 24 fails.
    QTest::newRow("valido") << "52998224725" << true << "529.982.247-25";
    QTest::newRow("invalido") << "52998224724" << false << "";
    // An empty CPF is stored as the bare mask, blanks with dots and dash, not as null or an empty
    // text. A query for sellers without CPF must allow for that.
    QTest::newRow("vazio passa") << "" << true << "   .   .   -  ";
}

void TstCadastrosSimples::vendedorCpf()
{
    QFETCH(QString, digitado);
    QFETCH(bool, aceito);
    QFETCH(QString, guardado);

    TfrmCadastroVendedor f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    digitaSemEnter(filho(f, "edtNome"), "JOAO");
    digitaSemEnter(filho(f, "mskedtCpf"), digitado);
    ScriptedDialogs d;
    // The message is expected just for the refused number. The check runs on leaving the field, so
    // the script must be ready before the Tab.
    if (!aceito)
        d.expectMessage("Cpf inválido, verifique! Tecle <ENTER>. Deixe em branco para continuar.");
    tecla(Qt::Key_Tab);
    d.verifyDone();
    // A refusal holds the focus in the CPF box; an accepted or empty CPF lets it go on to the
    // first commission.
    QCOMPARE(focado(), aceito ? QStringLiteral("crrncedtComissao1") : QStringLiteral("mskedtCpf"));
    if (aceito) {
        f.btbtnIncluir()->click();
        QCOMPARE(valor("select CPF_VEN from VENDEDORES").toString(), guardado);
    }
}

void TstCadastrosSimples::vendedorDatasEValores()
{
    // A seller stored without registration date saves as such instead of failing.
    executa("insert into VENDEDORES (COD_VEN, NOM_VEN, PERIODO_COMISSAO, COMIS_VEN1) values (3, 'ANTIGO', 30, 2.5)");
    TfrmCadastroVendedor f;
    QVERIFY(f.ExibeRegistro("Alterar", "3"));
    QVERIFY(filho<TDateEdit>(f, "mskedtDataCadastro")->isEmpty());
    // The box named for a limit shows the column PERIODO_COMISSAO. The test checks both
    // directions: 30 is shown here and is still 30 in the table after the save.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLimiteComissao")->value(), 30.0);
    QVERIFY(mostra(f));
    filho<TMoneyEdit>(f, "crrncedtComissao2")->setValue(1.25);
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    // The empty date box must be written back as null, not as today or a zero date.
    QVERIFY(valor("select DAT_CAD_VEN from VENDEDORES where COD_VEN = 3").isNull());
    QCOMPARE(valor("select COMIS_VEN2 from VENDEDORES where COD_VEN = 3").toDouble(), 1.25);
    QCOMPARE(valor("select PERIODO_COMISSAO from VENDEDORES where COD_VEN = 3").toDouble(), 30.0);

    // A new seller is registered today.
    TfrmCadastroVendedor g;
    QVERIFY(g.ExibeRegistro("Incluir", ""));
    // Today comes from Clock, which init has fixed, and not from the machine's date.
    QCOMPARE(filho<TDateEdit>(g, "mskedtDataCadastro")->date(), QDate(2024, 3, 15));
    // The disabled code box is painted mid grey.
    QCOMPARE(filho(g, "edtCodigo")->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
}

// QTEST_MAIN creates the application object that the widgets need. The moc file is included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstCadastrosSimples)
#include "tst_cadastrossimples.moc"

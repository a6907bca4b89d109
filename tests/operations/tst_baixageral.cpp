// The settlement screen driven as a clerk works it: the period typed, the titles listed and
// unmarked, the batch settled with its cash rows mirrored outside; the pop-up's single
// settlement and collection; a title settled elsewhere meanwhile; the header checks; and the
// three title screens opened from the menu.
#include "kernel/Clock.h"
#include "core/Telas.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "operations/ModeloTitulos.h"
#include "operations/RegistraTelasOperacoes.h"
#include "operations/untControleBaixaGeral.h"
#include "operations/untControleCancelamentoBaixa.h"
#include "operations/untControleDevedores.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TMoneyEdit.h"
#include "platform/widgets/TComboEdit.h"
#include "platform/widgets/LarguraColunas.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TesteDeTela.h"
#include "tests/support/TitulosFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Lies after the three due dates of init and inside the default period of exibe. The batch's cash
// rows carry the period's last day instead, so the two dates must stay different.
const QDate kHoje(2024, 5, 10);
sql::Database &db() { return Dados->Conexao; }

// Finds an action by object name among the menu's own entries, without going into submenus. A
// missing name ends the whole run through qFatal, so callers may use the result without a null
// check.
QAction *acao(QMenu *m, const char *nome)
{
    for (QAction *a : m->actions())
        if (a->objectName() == QLatin1String(nome))
            return a;
    qFatal("no action %s", nome);
}

} // namespace

using namespace apoio;

// Every test starts from the three open titles made by init. Most then call abre and exibe and
// work on m_f, with the expected dialogs put into m_dlg before the step that raises them, since a
// dialog is answered while that step runs.
class TestBaixaGeral : public QObject, protected apoio::TesteDeTela<TfrmControleBaixaGeral> {
    Q_OBJECT
    std::unique_ptr<titulos::Fixture> f;
    // CONTROLE keys of the titles of ANA (100.00), BRUNO (250.50) and CARLA (49.50). They fall due
    // on 2, 3 and 4 May and are listed in that order, so with no filter index i is also grid row
    // i.
    int m_t[3] = {0, 0, 0};

    // The default period is the whole of May 2024, which holds the due date of every title these
    // tests create.
    void exibe(const QString &inicio = QStringLiteral("01052024"), const QString &fim = QStringLiteral("31052024"));
    QTableView *grade() { return filho<QTableView>(m_f.get(), "dbgrddados"); }
    double valor(const char *nome) { return filho<TMoneyEdit>(m_f.get(), nome)->value(); }

private slots:
    void init();
    void cleanup();
    void loteComoUsuario();
    void baixaECobrancaPeloMenu();
    void tituloBaixadoEmOutraEstacao();
    void verificacoesDoCabecalho();
    void agenciaDoBanco_data();
    void agenciaDoBanco();
    void codigoDesconhecidoUmaMensagem();
    void periodoInvertido();
    void baixaIndividualDeTituloAlterado();
    void telasRegistradas_data();
    void telasRegistradas();
    void escGuardaMarcasEColunasInteiras();
};

void TestBaixaGeral::init()
{
    // When the start fails there is no connection for the fixture, so the rest is skipped.
    if (!comeca(QDateTime(kHoje, QTime(10, 0))))
        return;
    f = std::make_unique<titulos::Fixture>(db());
    f->clienteComConta();
    db().execute(QStringLiteral("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0001', 1, 'CENTRO')"));
    const int b = f->bordero(1, QDate(2024, 4, 1));
    // The values add up to 400.00. Names and drawer documents begin differently (A, B, C and 111,
    // 222, 333), so a short prefix is enough to find one row in the search box.
    m_t[0] = f->titulo(b, 1, QStringLiteral("11"), 100.00, QDate(2024, 5, 2), QStringLiteral("N"), QStringLiteral("ANA"),
                       QStringLiteral("11144477735"));
    m_t[1] = f->titulo(b, 2, QStringLiteral("12"), 250.50, QDate(2024, 5, 3), QStringLiteral("N"), QStringLiteral("BRUNO"),
                       QStringLiteral("22255588846"));
    m_t[2] = f->titulo(b, 3, QStringLiteral("13"), 49.50, QDate(2024, 5, 4), QStringLiteral("N"), QStringLiteral("CARLA"),
                       QStringLiteral("33366699957"));
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestBaixaGeral::cleanup()
{
    // The fixture works on the test's connection and is dropped before termina closes the test.
    f.reset();
    termina();
}

void TestBaixaGeral::exibe(const QString &inicio, const QString &fim)
{
    // The dates go in first and the button is clicked last with the mouse, so each box has been
    // left, and its contents checked, before the listing is asked for.
    digita(filho<QWidget>(m_f.get(), "mskedtDataIni"), inicio);
    digita(filho<QWidget>(m_f.get(), "mskedtDataFim"), fim);
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnExibir"), Qt::LeftButton);
}

void TestBaixaGeral::loteComoUsuario()
{
    // The external database must be there before the screen settles anything, because the batch
    // writes its cash rows to it as well.
    m_tdb->createExternal(true);
    abre();
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(m_f.get(), "mskedtDataIni"));
    // Nothing is listed yet, so there is nothing to settle. The button is available only while a
    // listing is up.
    QVERIFY(!filho<QPushButton>(m_f.get(), "btbtnGravar")->isEnabled());
    QCOMPARE(filho<QComboBox>(m_f.get(), "cmbbxConta")->currentText(), QStringLiteral("1234-5 = BANCO UM"));
    exibe();
    QCOMPARE(grade()->model()->rowCount(), 3);
    // Titles arrive marked, so the total to settle starts equal to the general total: 100.00 +
    // 250.50 + 49.50 = 400.00.
    QCOMPARE(valor("crrncedtTotalGeral"), 400.00);
    QCOMPARE(valor("crrncedtTotalBaixar"), 400.00);
    // While a listing is up the screen cannot be closed with this button. It comes back once the
    // batch is settled.
    QVERIFY(!filho<QPushButton>(m_f.get(), "btbtnFechar")->isEnabled());
    // Column 3 holds the drawer and column 9 the value, formatted in the Brazilian way with a
    // decimal comma. Column 0, used below, holds the mark.
    QCOMPARE(grade()->model()->index(1, 3).data().toString(), QStringLiteral("BRUNO"));
    QCOMPARE(grade()->model()->index(1, 9).data().toString(), QStringLiteral("R$ 250,50"));

    // the second one unmarked, then marked and unmarked again
    for (int i = 0; i < 3; ++i)
        clica(grade(), 1, 0);
    // Three clicks are an odd number of changes, so the row ends unmarked: 400.00 - 250.50 =
    // 149.50.
    QCOMPARE(valor("crrncedtTotalBaixar"), 149.50);
    QCOMPARE(grade()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // a click elsewhere changes no mark
    clica(grade(), 0, 3);
    QCOMPARE(valor("crrncedtTotalBaixar"), 149.50);

    // locating: a name prefix, a document prefix
    auto *pesquisa = filho<QLineEdit>(m_f.get(), "edtPesquisa");
    // Lower case letters find CARLA in upper case, so the search ignores case. Digits typed into
    // the same box are matched against the drawer's document instead.
    QTest::keyClicks(pesquisa, QStringLiteral("car"));
    QCOMPARE(grade()->currentIndex().row(), 2);
    pesquisa->clear();
    QTest::keyClicks(pesquisa, QStringLiteral("222"));
    QCOMPARE(grade()->currentIndex().row(), 1);

    // The batch is settled without a question, so no dialog is scripted before the click.
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnGravar"), Qt::LeftButton);
    m_dlg->verifyDone();
    // back to idle
    QCOMPARE(grade()->model()->rowCount(), 0);
    QCOMPARE(valor("crrncedtTotalBaixar"), 0.0);
    QVERIFY(filho<QPushButton>(m_f.get(), "btbtnFechar")->isEnabled());

    QCOMPARE(f->baixado(m_t[0]), QStringLiteral("S"));
    QCOMPARE(f->baixado(m_t[1]), QStringLiteral("N"));
    QCOMPARE(f->baixado(m_t[2]), QStringLiteral("S"));
    // Only the marked titles give credit back: 10000 + 100.00 + 49.50 = 10149.50.
    QCOMPARE(f->disponivel(1), 10149.50);
    // Movements of a batch carry the bordero number, one row for each settled title. The single
    // settlement of the pop-up leaves that column null.
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO where NUM_CONTA = '1234-5' and NUM_BORDERO is not null")), 2);
    // The cash rows hold the batch's total, not one value per title, and are dated on the last day
    // of the period rather than on the clock's day.
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from CAIXA where VALOR = 149.5 and DATA = '2024-05-31'")), 2);
    sql::Database externo;
    // Opened through its own INI file, so the count reads what really reached the other database
    // and not the rows of the main one.
    externo.open(sql::ConnectParams::fromFile(m_tdb->file(QStringLiteral("DATAEXTERNA.INI"))));
    QCOMPARE(externo.scalar(QStringLiteral("select count(*) from CAIXA where VALOR = 149.5 and JUSTIFICATIVA = 'CH COMPENSADO'")).toInt(), 2);
}

void TestBaixaGeral::baixaECobrancaPeloMenu()
{
    abre();
    exibe();
    QMenu *menu = m_f->pppmnOpcoes();
    // The menu entries act on the grid's current row, so it has to be set first. Answering No must
    // leave the title open and listed.
    grade()->setCurrentIndex(grade()->model()->index(0, 1));
    m_dlg->expectQuestion(QStringLiteral("Confirma a baixa deste documento?"), dlg::Button::No);
    acao(menu, "Baixardocumento1")->trigger();
    QCOMPARE(f->baixado(m_t[0]), QStringLiteral("N"));
    m_dlg->expectQuestion(QStringLiteral("Confirma a baixa deste documento?"), dlg::Button::Yes);
    acao(menu, "Baixardocumento1")->trigger();
    QCOMPARE(f->baixado(m_t[0]), QStringLiteral("S"));
    QCOMPARE(grade()->model()->rowCount(), 2);
    // This settlement made the only movement so far, so the query needs no filter. It has no
    // bordero number and, unlike a batch, writes no cash rows.
    QVERIFY(db().scalar(QStringLiteral("select NUM_BORDERO from MOVIMENTO")).isNull());
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from CAIXA")), 0);

    // The settled title has left the grid, so row 0 is now BRUNO's, the second title.
    grade()->setCurrentIndex(grade()->model()->index(0, 1));
    m_dlg->expectQuestion(QStringLiteral("Confirma o envio deste documento para cobrança?"), dlg::Button::Yes);
    acao(menu, "Enviarparacobrana1")->trigger();
    QCOMPARE(f->baixado(m_t[1]), QStringLiteral("D"));
    QCOMPARE(grade()->model()->rowCount(), 1);
    // The 100.00 settled gave its credit back. The 250.50 sent to collection was not paid and
    // gives none.
    QCOMPARE(f->disponivel(1), 10100.0);

    // the totals follow the listing: only the title still listed counts
    QCOMPARE(valor("crrncedtTotalGeral"), 49.50);
    QCOMPARE(valor("crrncedtTotalBaixar"), 49.50);
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnGravar"), Qt::LeftButton);
    // The batch writes two cash rows with the same total, an entry and its counterpart, so the sum
    // is twice the one title left: 99.00.
    QCOMPARE(db().scalar(QStringLiteral("select sum(VALOR) from CAIXA")).toDouble(), 2 * 49.50);

    // the pop-up on an empty listing offers nothing
    emit menu->aboutToShow();
    // The signal is emitted by hand to run the screen's enabling code without opening the pop-up.
    // The batch just settled has emptied the listing.
    QVERIFY(!acao(menu, "Baixardocumento1")->isEnabled());
    QVERIFY(!acao(menu, "Enviarparacobrana1")->isEnabled());
    m_dlg->verifyDone();
}

void TestBaixaGeral::tituloBaixadoEmOutraEstacao()
{
    abre();
    exibe();
    // another workstation settles the first title after the listing
    Titulo t;
    // The key alone identifies the title to BaixaTitulo. The screen is not told, so it still shows
    // the title as open and marked.
    t.CONTROLE = m_t[0];
    QVERIFY(BaixaTitulo(db(), t, QStringLiteral("1234-5")));
    m_dlg->expectMessageBox(QStringLiteral("N.º 11 - ANA: Este registro foi alterado ou excluído por outro usuário"),
                            dlg::Icon::Warning);
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnGravar"), Qt::LeftButton);
    m_dlg->verifyDone();
    // 100.00 from the settlement made outside the screen and 300.00 from the batch. A second
    // credit for the first title would give 10500.
    QCOMPARE(f->disponivel(1), 10400.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE = :C"), {{QStringLiteral("C"), m_t[0]}}), 1);
    // The refused title is left out of the batch's total as well: 250.50 + 49.50 = 300.00.
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where ENT_SAI = 'ENTRADA'")).toDouble(), 300.0);
}

void TestBaixaGeral::verificacoesDoCabecalho()
{
    // Bank 2 gets two branches whose order by number and by insertion matters less than by name:
    // BAIRRO (0008) comes before ZONA SUL (0009). Only CARLA's title is moved to 0008.
    db().execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (2, 'BANCO DOIS')"));
    db().execute(QStringLiteral("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0009', 2, 'ZONA SUL')"));
    db().execute(QStringLiteral("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0008', 2, 'BAIRRO')"));
    db().execute(QStringLiteral("update ITEM_BORDERO set NUM_BANCO = 2, NUM_AGENCIA = '0008' where CONTROLE = :C"),
                 {{QStringLiteral("C"), m_t[2]}});
    db().execute(QStringLiteral("insert into TAXAS (CODIGO, VALOR) values ('B', 5)"));
    // Client 2 is stored, but with the code Z, for which no TAXAS row is added here. The screen
    // reports such a client as not found, just like a missing one.
    f->cliente(2, QStringLiteral("SEM TAXA"), std::nullopt, {}, QStringLiteral("Z"));
    abre();
    auto *empresa = filho<QLineEdit>(m_f.get(), "cmbbxCodigoEmpresa");
    m_dlg->expectMessage(QStringLiteral("Empresa não encontrada! Verifique."));
    digita(empresa, QStringLiteral("2"));
    // After the message the focus stays in the box, so the code can be corrected at once.
    QCOMPARE(QApplication::focusWidget(), empresa);
    m_dlg->verifyDone();
    // Stands in for the clerk's choice in the quick search: code 1 when the window is the client
    // search, 2 for another one.
    m_respostas->pesquisaRapida([](const QString &titulo, const QString &) {
        return titulo == QLatin1String("Clientes") ? QStringLiteral("1") : QStringLiteral("2");
    });
    // The button brings the chosen code into the box over the refused one. Enter then leaves the
    // box, which is when the name is looked up.
    filho<TComboEdit>(m_f.get(), "cmbbxCodigoEmpresa")->clickButton();
    QTest::keyClick(empresa, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(m_f.get(), "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));

    auto *banco = filho<QLineEdit>(m_f.get(), "cmbbxNumeroBanco");
    m_dlg->expectMessage(QStringLiteral("Banco não encontrado! Verifique."));
    digita(banco, QStringLiteral("9"));
    m_dlg->verifyDone();
    // a bank with branches selects the first (by name), which then filters the listing
    digita(banco, QStringLiteral("2"));
    QCOMPARE(filho<QLineEdit>(m_f.get(), "edtNomeBanco")->text(), QStringLiteral("BANCO DOIS"));
    QCOMPARE(filho<QComboBox>(m_f.get(), "cmbbxNomeAgencia")->currentText(), QStringLiteral("0008- BAIRRO"));
    // Client, bank and branch now filter together, so of the three titles only the one at bank 2,
    // branch 0008 is left.
    exibe();
    QCOMPARE(grade()->model()->rowCount(), 1);
    QCOMPARE(grade()->model()->index(0, 3).data().toString(), QStringLiteral("CARLA"));

    // an impossible date: told, nothing listed
    m_dlg->expectMessageBox(QStringLiteral("'31/02/2024' não é uma data válida"), dlg::Icon::Stop);
    exibe(QStringLiteral("31022024"));
    m_dlg->verifyDone();
    // The earlier listing is gone too, so the batch button cannot settle titles that no longer
    // match the header.
    QCOMPARE(grade()->model()->rowCount(), 0);
    QVERIFY(!filho<QPushButton>(m_f.get(), "btbtnGravar")->isEnabled());
}

void TestBaixaGeral::agenciaDoBanco_data()
{
    // The three columns are the bank typed, the way the branch is then changed and the drawers
    // expected in the grid, in order.
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("escolha");   // "", "teclado", "mouse" or "limpa"
    QTest::addColumn<QStringList>("listados");
    QTest::newRow("first branch") << "2" << "" << QStringList{QStringLiteral("CARLA")};
    QTest::newRow("chosen by keyboard") << "2" << "teclado" << QStringList{QStringLiteral("BRUNO")};
    QTest::newRow("chosen by mouse") << "2" << "mouse" << QStringList{QStringLiteral("BRUNO")};
    QTest::newRow("cleared: the whole bank") << "2" << "limpa" << QStringList{QStringLiteral("BRUNO"), QStringLiteral("CARLA")};
    // A bank with no branches on file must not filter by an empty branch: its title is still
    // found.
    QTest::newRow("bank without branches") << "3" << "" << QStringList{QStringLiteral("DIEGO")};
}

void TestBaixaGeral::agenciaDoBanco()
{
    QFETCH(QString, banco);
    QFETCH(QString, escolha);
    QFETCH(QStringList, listados);
    db().execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (2, 'BANCO DOIS')"));
    db().execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (3, 'BANCO TRES')"));
    db().execute(QStringLiteral("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0009', 2, 'ZONA SUL')"));
    db().execute(QStringLiteral("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0008', 2, 'BAIRRO')"));
    // BRUNO's title goes to ZONA SUL and CARLA's to BAIRRO, so the drawer listed tells which
    // branch was used. With no branch chosen both appear, in order of due date.
    db().execute(QStringLiteral("update ITEM_BORDERO set NUM_BANCO = 2, NUM_AGENCIA = '0009' where CONTROLE = :C"),
                 {{QStringLiteral("C"), m_t[1]}});
    db().execute(QStringLiteral("update ITEM_BORDERO set NUM_BANCO = 2, NUM_AGENCIA = '0008' where CONTROLE = :C"),
                 {{QStringLiteral("C"), m_t[2]}});
    // Branch 0100 appears on the title only and has no row in AGENCIAS. The due date of 6 May
    // keeps the title inside the period.
    f->titulo(f->bordero(1, QDate(2024, 4, 1)), 1, QStringLiteral("14"), 75.00, QDate(2024, 5, 6), QStringLiteral("N"),
              QStringLiteral("DIEGO"), QStringLiteral("44477711102"), 3, QStringLiteral("0100"));
    abre();
    // The header is typed here instead of through exibe, because the branch has to be chosen after
    // the bank and before the listing is asked for.
    digita(filho<QWidget>(m_f.get(), "mskedtDataIni"), QStringLiteral("01052024"));
    digita(filho<QWidget>(m_f.get(), "mskedtDataFim"), QStringLiteral("31052024"));
    digita(filho<QWidget>(m_f.get(), "cmbbxNumeroBanco"), banco);
    auto *agencia = filho<QComboBox>(m_f.get(), "cmbbxNomeAgencia");
    // Enter on the bank moves on to its branch
    QVERIFY(agencia->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == agencia);
    // The focus may be on the combo or on the edit inside it, so keys are sent to whichever has
    // it.
    QWidget *alvo = QApplication::focusWidget();
    if (escolha == QLatin1String("teclado")) {
        // Down moves from the first branch, BAIRRO, to the next by name, ZONA SUL.
        QTest::keyClick(alvo, Qt::Key_Down);
    } else if (escolha == QLatin1String("limpa")) {
        // Selecting the text and deleting it empties the branch, which lifts that filter and
        // leaves the bank's.
        QTest::keyClick(alvo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(alvo, Qt::Key_Backspace);
    } else if (escolha == QLatin1String("mouse")) {
        // The click lands near the right edge, on the arrow. In an editable combo a click on the
        // text would only place the cursor.
        QTest::mouseClick(agencia, Qt::LeftButton, {}, QPoint(agencia->width() - 8, agencia->height() / 2));
        QAbstractItemView *lista = agencia->view();
        QTRY_VERIFY(lista->isVisible());
        // the list ignores a release that follows its opening closer than a double click
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // Row 1 of the list is the second branch. Its rectangle is in viewport coordinates, so the
        // click goes to the viewport and not to the view itself.
        const QModelIndex i = lista->model()->index(1, 0);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(i).center());
        QTRY_VERIFY(!lista->isVisible());
    }
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnExibir"), Qt::LeftButton);
    m_dlg->verifyDone();
    QStringList vistos;
    for (int r = 0; r < grade()->model()->rowCount(); ++r)
        vistos << grade()->model()->index(r, 3).data().toString();
    // Compares the order as well as the names.
    QCOMPARE(vistos, listados);
    // what F4 settles is what is listed
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnGravar"), Qt::LeftButton);
    // No title was settled before, so the rows now marked S are exactly those of this batch, and
    // their number must equal the rows listed.
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from ITEM_BORDERO where BAIXADO = 'S'")), int(listados.size()));
}

void TestBaixaGeral::codigoDesconhecidoUmaMensagem()
{
    abre();
    // A valid period is typed first, so the unknown code is the only thing that can stop the
    // listing.
    digita(filho<QWidget>(m_f.get(), "mskedtDataIni"), QStringLiteral("01052024"));
    digita(filho<QWidget>(m_f.get(), "mskedtDataFim"), QStringLiteral("31052024"));
    auto *exibir = filho<QPushButton>(m_f.get(), "btbtnExibir");
    // a code typed and "Exibir" clicked at once: told once, on leaving the box
    for (auto [nome, mensagem] : {std::pair{"cmbbxCodigoEmpresa", "Empresa não encontrada! Verifique."},
                                  std::pair{"cmbbxNumeroBanco", "Banco não encontrado! Verifique."}}) {
        auto *caixa = filho<QLineEdit>(m_f.get(), nome);
        caixa->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(caixa, QStringLiteral("99"));
        m_dlg->expectMessage(QString::fromUtf8(mensagem));
        // The mouse press takes the focus from the box and so starts its check, and the same click
        // asks for the listing. The code must be refused once, not by both.
        QTest::mouseClick(exibir, Qt::LeftButton);
        m_dlg->verifyDone();
        QCOMPARE(QApplication::focusWidget(), caixa);
        QCOMPARE(grade()->model()->rowCount(), 0);
        // Emptied so that the next round has a single wrong code; otherwise the unknown client
        // would still be there when the bank is tried.
        caixa->clear();
    }
}

void TestBaixaGeral::periodoInvertido()
{
    abre();
    // Each date is valid by itself, so only the comparison of the two can raise this message.
    m_dlg->expectMessageBox(QStringLiteral("A data inicial é maior que a data final."), dlg::Icon::Warning);
    exibe(QStringLiteral("31052024"), QStringLiteral("01052024"));
    m_dlg->verifyDone();
    QCOMPARE(grade()->model()->rowCount(), 0);
}

void TestBaixaGeral::baixaIndividualDeTituloAlterado()
{
    abre();
    exibe();
    // another workstation sends the first title to collection and corrects its value
    db().execute(QStringLiteral("update ITEM_BORDERO set BAIXADO = 'D', VALOR_CHEQUE = 120 where CONTROLE = :C"),
                 {{QStringLiteral("C"), m_t[0]}});
    // The screen still shows the title as listed, open and worth 100.00, so the menu offers the
    // settlement and the question is asked before the change is noticed.
    grade()->setCurrentIndex(grade()->model()->index(0, 1));
    m_dlg->expectQuestion(QStringLiteral("Confirma a baixa deste documento?"), dlg::Button::Yes);
    m_dlg->expectMessageBox(QStringLiteral("Este registro foi alterado ou excluído por outro usuário"), dlg::Icon::Warning);
    acao(m_f->pppmnOpcoes(), "Baixardocumento1")->trigger();
    m_dlg->verifyDone();
    // the row stays, as it is stored now, and the totals with it
    QCOMPARE(grade()->model()->rowCount(), 3);
    QCOMPARE(grade()->model()->index(0, 9).data().toString(), QStringLiteral("R$ 120,00"));
    // The reread value replaces the old one in both totals: 400.00 - 100.00 + 120.00 = 420.00. The
    // refused settlement gives no credit.
    QCOMPARE(valor("crrncedtTotalGeral"), 420.00);
    QCOMPARE(valor("crrncedtTotalBaixar"), 420.00);
    QCOMPARE(f->baixado(m_t[0]), QStringLiteral("D"));
    QCOMPARE(f->disponivel(1), 10000.0);
}

void TestBaixaGeral::telasRegistradas_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("settlement") << "TfrmControleBaixaGeral" << "Baixa Geral";
    QTest::newRow("debtors") << "TfrmControleDevedores" << "Controle de Devedores";
    QTest::newRow("cancellation") << "TfrmControleCancelamentoBaixa" << "Cancelamento de baixa";
}

void TestBaixaGeral::telasRegistradas()
{
    QFETCH(QString, classe);
    QFETCH(QString, titulo);
    // The screens are registered anew for each row, so opening one by its class name depends on
    // RegistraTelasOperacoes alone and not on an earlier test.
    Telas::Limpa();
    RegistraTelasOperacoes();
    const QString visto = tituloDaJanela([&] { QVERIFY(Telas::Abre(classe, nullptr)); });
    QCOMPARE(visto, titulo);
    // The global pointer of each screen must be null once its window is closed; one left set would
    // point to a deleted screen.
    QVERIFY(!frmControleBaixaGeral && !frmControleDevedores && !frmControleCancelamentoBaixa);
    Telas::Limpa();
}

namespace {
// Every title and every value of the grid shows whole at the screen's default size.
void confereColunasInteiras(QTableView *g)
{
    // A failed QVERIFY2 returns from this helper only. The caller goes on, but the test is already
    // recorded as failed, with the column title or cell text in the message.
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        QVERIFY2(g->horizontalHeader()->sectionSizeHint(c) <= g->columnWidth(c),
                 qPrintable(g->model()->headerData(c, Qt::Horizontal).toString()));
        for (int r = 0; r < g->model()->rowCount(); ++r)
            QVERIFY2(LarguraColunas::LarguraTexto(g, r, c) <= g->columnWidth(c),
                     qPrintable(g->model()->index(r, c).data().toString()));
    }
}
} // namespace

// With marks changed only F12 may give them up: Esc leaves the screen, the marks and the total as
// they are. The due dates and a drawer's CNPJ show whole in the grid.
void TestBaixaGeral::escGuardaMarcasEColunasInteiras()
{
    // A row of long contents: a nine-digit number, a value in the millions, a long company name
    // and a fourteen-digit CNPJ. It falls due on the 20th, after the others, so BRUNO stays on row
    // 1.
    f->titulo(f->bordero(1, QDate(2024, 4, 2)), 1, QStringLiteral("987654321"), 12345678.90, QDate(2024, 5, 20),
              QStringLiteral("N"), QStringLiteral("DISTRIBUIDORA DE ALIMENTOS MERIDIONAL DO SUL LTDA"),
              QStringLiteral("11222333000181"), 1, QStringLiteral("123456"));
    abre();
    exibe();
    QCOMPARE(grade()->model()->rowCount(), 4);
    clica(grade(), 1, 0);
    // Taken after the click, so it is the total with BRUNO's 250.50 already left out, which Esc
    // must not bring back.
    const double total = valor("crrncedtTotalBaixar");
    grade()->setFocus();
    // Esc is tried both from the grid and from the form itself, as either may be the one to handle
    // the key.
    QTest::keyClick(grade(), Qt::Key_Escape);
    QTest::keyClick(m_f.get(), Qt::Key_Escape);
    QVERIFY(m_f->isVisible());
    QCOMPARE(grade()->model()->rowCount(), 4);
    QCOMPARE(valor("crrncedtTotalBaixar"), total);
    QCOMPARE(grade()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    confereColunasInteiras(grade());
    // Nothing was scripted, so Esc must not have asked a question either.
    QVERIFY(m_dlg->verifyDone());
}

QTEST_MAIN(TestBaixaGeral)
#include "tst_baixageral.moc"

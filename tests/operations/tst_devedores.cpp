// The debtors screen driven as a clerk works it: a title in collection opened, a partial
// receipt, then the rest with late interest paying it off; a receipt of the whole balance after
// the interest box was toggled; the receipt acting on the title opened, not on the grid's row;
// a wrong amount; and writing a debt off.
#include "kernel/Clock.h"
#include "core/untDados.h"
#include "operations/ModeloTitulos.h"
#include "operations/untControleDevedores.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TesteDeTela.h"
#include "tests/support/TitulosFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Handed to comeca() and used to count back both due dates, 30/04/2024 and 05/05/2024. Moving it
// also means moving the period 01/04 to 31/05 that abre() types, or the grid no longer lists two
// titles.
const QDate kHoje(2024, 5, 10);
sql::Database &db() { return Dados->Conexao; }

} // namespace

using namespace apoio;

// Each test opens the screen with abre(), double-clicks a grid row to open that title, acts on it
// and then checks the database as well as the boxes. An answer has to be queued in m_dlg before
// the click that raises its dialog.
class TestDevedores : public QObject, protected apoio::TesteDeTela<TfrmControleDevedores> {
    Q_OBJECT
    std::unique_ptr<titulos::Fixture> f;
    // CONTROLE keys of the two titles made in init(). The earlier due date puts m_a (1,000) in
    // grid row 0 and m_b (500) in row 1.
    int m_a = 0, m_b = 0;

    void abre();
    QTableView *grade() { return filho<QTableView>(m_f.get(), "dbgrdDados"); }
    TMoneyEdit *caixa(const char *nome) { return filho<TMoneyEdit>(m_f.get(), nome); }
    void grava(const QString &valor, bool confirma = true);
    // Reads the amount received so far from ITEM_BORDERO itself, so a check on it does not rest on
    // what the screen shows.
    double adiantamento(int c)
    {
        return db().scalar(QStringLiteral("select ADIANTAMENTO from ITEM_BORDERO where CONTROLE = :C"), {{QStringLiteral("C"), c}})
            .toDouble();
    }

private slots:
    void init();
    void cleanup();
    void recebimentosAteQuitarComJuros();
    void saldoInteiroDepoisDeMarcarJurosQuita();
    void ageSobreOTituloAberto();
    void valorErrado_data();
    void valorErrado();
    void cancelaDebito();
};

void TestDevedores::init()
{
    // On failure f and m_dlg stay unset, since the fixture can only be built on an open
    // connection.
    if (!comeca(QDateTime(kHoje, QTime(10, 0))))
        return;
    f = std::make_unique<titulos::Fixture>(db());
    f->clienteComConta();
    db().execute(QStringLiteral("update PARAMETROS set JUROS_MORA = 3"));
    const int b = f->bordero(1, QDate(2024, 3, 1));
    // Both titles start marked "D"; a partial receipt leaves that mark, while paying off or
    // writing off turns it into "S".
    m_a = f->titulo(b, 1, QStringLiteral("21"), 1000, kHoje.addDays(-10), QStringLiteral("D"), QStringLiteral("ANA"));
    m_b = f->titulo(b, 2, QStringLiteral("22"), 500, kHoje.addDays(-5), QStringLiteral("D"), QStringLiteral("BRUNO"));
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestDevedores::cleanup()
{
    // The fixture was built on the connection, so it goes before termina().
    f.reset();
    termina();
}

// Brings the screen to the state the tests start from: the interest box shows the 3 % set in
// init(), Gravar is disabled because no title is open, and the typed period lists both titles.
void TestDevedores::abre()
{
    m_f = std::make_unique<TfrmControleDevedores>();
    m_f->show();
    QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
    QCOMPARE(caixa("crrncedtJuros")->value(), 3.0);
    QVERIFY(!filho<QPushButton>(m_f.get(), "btbtnGravar")->isEnabled());
    digita(filho<QWidget>(m_f.get(), "mskedtDataIni"), QStringLiteral("01042024"));
    digita(filho<QWidget>(m_f.get(), "mskedtDataFim"), QStringLiteral("31052024"));
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnExibirDevedores"), Qt::LeftButton);
    QCOMPARE(grade()->model()->rowCount(), 2);
}

// Receives an amount on the title already open. Pass confirma as false when the amount is to be
// refused, because the confirming question is then not expected.
void TestDevedores::grava(const QString &valor, bool confirma)
{
    digita(caixa("crrncedtAdiantamento"), valor);
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(m_f.get(), "btbtnGravar"));
    if (confirma)
        m_dlg->expectQuestion(QStringLiteral("Confirma o recebimento dos dados informados?"), dlg::Button::Yes);
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnGravar"), Qt::LeftButton);
}

void TestDevedores::recebimentosAteQuitarComJuros()
{
    abre();
    duploClique(grade(), 0);
    QCOMPARE(filho<QLineEdit>(m_f.get(), "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
    QCOMPARE(caixa("crrncedtValor")->value(), 1000.0);
    QCOMPARE(caixa("crrncedtSaldoDevido")->value(), 1000.0);
    QCOMPARE(QApplication::focusWidget(), caixa("crrncedtAdiantamento"));

    grava(QStringLiteral("400"));
    m_dlg->verifyDone();
    QCOMPARE(adiantamento(m_a), 400.0);
    QCOMPARE(f->baixado(m_a), QStringLiteral("D"));
    QCOMPARE(grade()->model()->rowCount(), 2);
    QVERIFY(!filho<QPushButton>(m_f.get(), "btbtnGravar")->isEnabled());

    // the rest, with ten days of interest at 3 % a month
    duploClique(grade(), 0);
    QCOMPARE(caixa("crrncedtSaldoDevido")->value(), 600.0);
    // 600 x 3 % x 10/30 = 6, so the balance goes from 600 to 606.
    filho<QCheckBox>(m_f.get(), "chckbxCobrarJuros")->click();
    QCOMPARE(caixa("crrncedtSaldoDevido")->value(), 606.0);
    QCOMPARE(caixa("crrncedtRestante")->value(), 606.0);
    grava(QStringLiteral("606"));
    m_dlg->verifyDone();
    QCOMPARE(f->baixado(m_a), QStringLiteral("S"));
    // 400 + 606: the interest is counted in the amount received.
    QCOMPARE(adiantamento(m_a), 1006.0);
    // Rises by the title's 1,000, not by the 1,006 received; the 500 title likewise gives 10,500
    // from the same start of 10,000.
    QCOMPARE(f->disponivel(1), 11000.0);
    // One bank movement for each of the two receipts.
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE = :C and NUM_CONTA = '1234-5'"),
                        {{QStringLiteral("C"), m_a}}),
             2);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES where PAGO = 'S'")), 1);
    QCOMPARE(grade()->model()->rowCount(), 1);
}

void TestDevedores::saldoInteiroDepoisDeMarcarJurosQuita()
{
    abre();
    duploClique(grade(), 1);
    digita(caixa("crrncedtAdiantamento"), QStringLiteral("500"));
    QCOMPARE(caixa("crrncedtRestante")->value(), 0.0);
    // the interest box toggled on and off puts the whole balance back into "Restante"
    auto *juros = filho<QCheckBox>(m_f.get(), "chckbxCobrarJuros");
    juros->click();
    juros->click();
    QCOMPARE(caixa("crrncedtRestante")->value(), 500.0);
    // The steps of grava() are written out here because it would type the amount again; the
    // receipt must be made with "Restante" at 500 and the amount box still holding 500.
    m_dlg->expectQuestion(QStringLiteral("Confirma o recebimento dos dados informados?"), dlg::Button::Yes);
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnGravar"), Qt::LeftButton);
    m_dlg->verifyDone();
    QCOMPARE(f->baixado(m_b), QStringLiteral("S"));
    QCOMPARE(f->disponivel(1), 10500.0);
}

void TestDevedores::ageSobreOTituloAberto()
{
    abre();
    duploClique(grade(), 1);
    // the grid's current row moves on; the title opened stays the one shown
    grade()->setCurrentIndex(grade()->model()->index(0, 0));
    grava(QStringLiteral("100"));
    m_dlg->verifyDone();
    QCOMPARE(adiantamento(m_b), 100.0);
    QCOMPARE(adiantamento(m_a), 0.0);
}

void TestDevedores::valorErrado_data()
{
    QTest::addColumn<QString>("valor");
    QTest::newRow("zero") << "0";
    // One cent more than the 1,000 still owed, typed with a decimal comma.
    QTest::newRow("above the balance") << "1000,01";
}

void TestDevedores::valorErrado()
{
    QFETCH(QString, valor);
    abre();
    duploClique(grade(), 0);
    m_dlg->expectMessageBox(MsgTitulos::ValorAdiantamento, dlg::Icon::Warning);
    grava(valor, false);
    m_dlg->verifyDone();
    QCOMPARE(adiantamento(m_a), 0.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 0);
    // The title stays open after the refusal, so the amount can be corrected.
    QVERIFY(filho<QPushButton>(m_f.get(), "btbtnGravar")->isEnabled());
}

void TestDevedores::cancelaDebito()
{
    abre();
    auto *cancela = filho<QToolButton>(m_f.get(), "spdbttnCancelaDevedor");
    QVERIFY(!cancela->isEnabled());
    duploClique(grade(), 0);
    m_dlg->expectQuestion(QStringLiteral("Confirma o cancelamento deste débito?"), dlg::Button::Yes);
    cancela->click();
    m_dlg->verifyDone();
    QCOMPARE(f->baixado(m_a), QStringLiteral("S"));
    // A write-off marks the title "S" without a settlement date or a bank movement, yet the
    // client's available amount still goes up by the full 1,000.
    QVERIFY(db().scalar(QStringLiteral("select DATA_BAIXA from ITEM_BORDERO where CONTROLE = :C"), {{QStringLiteral("C"), m_a}})
                .isNull());
    QCOMPARE(f->disponivel(1), 11000.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 0);
    QCOMPARE(grade()->model()->rowCount(), 1);
    QVERIFY(!cancela->isEnabled());
}

QTEST_MAIN(TestDevedores)
#include "tst_devedores.moc"

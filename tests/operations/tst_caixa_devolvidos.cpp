// Returned cheques: the amount due with late interest, the receipt with its cash row in one
// transaction (never twice, never without a due date), deleting with and without the cash row,
// the three views with their totals, and the page driven as a clerk works it.
#include "kernel/Clock.h"
#include "core/untDados.h"
#include "operations/ChequesDevolvidos.h"
#include "operations/untControleCaixa.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

using apoio::D;
using apoio::filho;

// Looks the connection up at each call, so a test holds no reference across init(), which builds a
// new TestDatabase.
sql::Database &db() { return Dados->Conexao; }
// For count(*) queries: a value that is not a number would come back from toInt() as 0 and look
// like an empty table.
int conta(const QString &sqlText) { return db().scalar(sqlText).toInt(); }

// Stores an open cheque through the same GravaDevolvido the page's service offers and returns the
// ID it leaves in the record. A null QDate gives a cheque with no due date, as
// recebimentoRecusado() needs.
int cheque(const QString &nome, double valor, const QDate &vencimento)
{
    ChequeDevolvido c;
    c.NOME = nome;
    c.VALOR = Currency::fromDouble(valor);
    c.DATA_VENCIMENTO = vencimento;
    GravaDevolvido(db(), c);
    return c.ID;
}

ChequeDevolvido le(int id)
{
    for (const ChequeDevolvido &c : ListaDevolvidos(db(), VisaoDevolvidos::Todos))
        if (c.ID == id)
            return c;
    // An ID that is not in the list gives a default record instead of an error.
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around it, and juros_data()
// feeds juros() row by row. The tests share no rows: each stores its own cheques, so their order
// does not matter.
class TestCaixaDevolvidos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void juros_data();
    void juros();
    void recebimento();
    void recebimentoRecusado();
    void exclusao();
    void visoesETotais();
    void paginaComoUsuario();
    void recebimentoSemValor();

private:
    std::unique_ptr<TestDatabase> m_tdb;
    // Answers the dialogs the page opens. An expectation has to be queued before the click or key
    // that raises the dialog.
    std::unique_ptr<ScriptedDialogs> m_dlg;
};

void TestCaixaDevolvidos::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    // A fixed "today" keeps the results the same on any day the tests run. The service does not
    // hold receipts to it: exclusao() receives on 31/03/2024, after this date.
    Clock::set(QDateTime(D("20/03/2024"), QTime(10, 0)));
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestCaixaDevolvidos::cleanup()
{
    // Torn down in the reverse order of init(), with the real clock back last so that the fixed
    // date does not leak into the next test.
    m_dlg.reset();
    m_tdb.reset();
    Clock::reset();
}

void TestCaixaDevolvidos::juros_data()
{
    QTest::addColumn<QDate>("recebimento");
    QTest::addColumn<double>("taxa");
    QTest::addColumn<double>("mora");
    QTest::addColumn<double>("digitado");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("credito");
    QTest::addColumn<double>("taxaMostrada");   // -1: the interest box is left alone
    // Interest is value x days x rate / 3000, a monthly rate over 30-day months: 500 x 15 x 6 /
    // 3000 = 15. The rate given wins over the late interest of 2, which would give only 5.
    QTest::newRow("15 dias a 6%") << D("16/03/2024") << 6.0 << 2.0 << 0.0 << 515.0 << 15.0 << -1.0;
    // With no rate the late interest takes its place, 500 x 15 x 3 / 3000 = 7.5, and is handed
    // back to be shown in the interest box.
    QTest::newRow("taxa zero: juros de mora") << D("16/03/2024") << 0.0 << 3.0 << 0.0 << 507.5 << 7.5 << 3.0;
    // 2024 is a leap year, so 25/02 is 5 days before 01/03. The days count as negative and the
    // interest becomes a discount: 500 x -5 x 6 / 3000 = -5.
    QTest::newRow("antes do vencimento") << D("25/02/2024") << 6.0 << 0.0 << 0.0 << 495.0 << -5.0 << -1.0;
    // With neither rate there is nothing to compute: the typed 520 stands and the credit is what
    // exceeds the cheque, 520 - 500 = 20.
    QTest::newRow("sem taxa: o valor digitado") << D("16/03/2024") << 0.0 << 0.0 << 520.0 << 520.0 << 20.0 << -1.0;
}

void TestCaixaDevolvidos::juros()
{
    QFETCH(QDate, recebimento);
    QFETCH(double, taxa);
    QFETCH(double, mora);
    QFETCH(double, digitado);
    QFETCH(double, valor);
    QFETCH(double, credito);
    QFETCH(double, taxaMostrada);
    const CalculoJuros j = CalculaJuros(500, D("01/03/2024"), recebimento, taxa, mora, digitado);
    QCOMPARE(j.Valor, valor);
    QCOMPARE(j.Credito, credito);
    // An empty Taxa becomes -1 here, which matches the rows where the box is left alone.
    QCOMPARE(j.Taxa.value_or(-1), taxaMostrada);
}

void TestCaixaDevolvidos::recebimento()
{
    const int id = cheque(QStringLiteral("JOAO"), 500, D("01/03/2024"));
    // A cash row that belongs to no cheque. It has to survive untouched, and it is one of the two
    // rows counted at the end.
    db().execute(QStringLiteral("insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR) values ('2024-03-01', 'ENTRADA', 'CHEQUE', 1)"));
    const ResultadoRecebimento r = RecebeDevolvido(db(), id, D("16/03/2024"), 515, 6);
    // The credit is the amount received less the cheque's value, 515 - 500.
    QCOMPARE(r.Credito.toDouble(), 15.0);
    const ChequeDevolvido c = le(id);
    QCOMPARE(c.VALOR_RECEBIDO.toDouble(), 515.0);
    QCOMPARE(c.DATA_RECEBIMENTO, D("16/03/2024"));
    QCOMPARE(c.JUROS, 6.0);
    QCOMPARE(c.Dias().value_or(-1), 15);
    // The link is the row this receipt wrote: only the interest, as cash.
    QCOMPARE(c.ID_CAIXA, r.IdCaixa);
    sql::Statement st(db(), QStringLiteral("select ENT_SAI, TIPO, DATA, VALOR, JUSTIFICATIVA from CAIXA where ID = :I"));
    st.bind(QStringLiteral("I"), c.ID_CAIXA);
    st.execute();
    QVERIFY(st.fetch());
    QCOMPARE(st.value(0).toString(), QStringLiteral("ENTRADA"));
    QCOMPARE(st.value(1).toString(), QStringLiteral("DINHEIRO"));
    QCOMPARE(st.value(2).toDate(), D("16/03/2024"));
    QCOMPARE(st.value(3).toDouble(), 15.0);
    QCOMPARE(st.value(4).toString(), QStringLiteral("CH DEVOLV. - JOAO"));
    st.close();

    // Paid early: negative credit, no cash row, no link.
    const int cedo = cheque(QStringLiteral("MARIA"), 500, D("01/03/2024"));
    // 26/02 is 4 days early, which at 6% would give 496. The credit of -5 therefore comes from the
    // amount passed in, 495 - 500, and not from the rate.
    const ResultadoRecebimento r2 = RecebeDevolvido(db(), cedo, D("26/02/2024"), 495, 6);
    QCOMPARE(r2.Credito.toDouble(), -5.0);
    QCOMPARE(le(cedo).ID_CAIXA, 0);
    // The row inserted at the start and JOAO's interest; MARIA's receipt added none.
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 2);
}

void TestCaixaDevolvidos::recebimentoRecusado()
{
    const int id = cheque(QStringLiteral("JOAO"), 500, D("01/03/2024"));
    RecebeDevolvido(db(), id, D("16/03/2024"), 515, 6);
    const int semVencimento = cheque(QStringLiteral("SEM DATA"), 300, QDate());
    struct Caso { int id; QString mensagem; };
    // Three refusals, each with its own message: a cheque already received, one with no due date,
    // and an ID that matches no cheque, which is reported as changed by another user.
    for (const Caso &c : {Caso{id, MsgChequeJaRecebido}, Caso{semVencimento, MsgChequeSemVencimento},
                          Caso{9999, MsgDados::AlteradoOutroUsuario}}) {
        try {
            // The date and amount differ from the first receipt, so an overwrite would show in the
            // checks after the loop.
            RecebeDevolvido(db(), c.id, D("18/03/2024"), 600, 6);
            QFAIL("receipt accepted");
        } catch (const Falha &e) {
            QCOMPARE(e.mensagem(), c.mensagem);
        }
    }
    // Nothing more was written: the first receipt and its one cash row stand.
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 1);
    QCOMPARE(le(id).VALOR_RECEBIDO.toDouble(), 515.0);
    QCOMPARE(le(id).DATA_RECEBIMENTO, D("16/03/2024"));
    QVERIFY(!le(semVencimento).Recebido());
}

void TestCaixaDevolvidos::exclusao()
{
    const int a = cheque(QStringLiteral("A"), 100, D("01/03/2024"));
    const int b = cheque(QStringLiteral("B"), 100, D("01/03/2024"));
    // 100 x 30 x 10 / 3000 = 10 of interest, so both receipts leave a positive credit and a cash
    // row to delete or keep.
    const int caixaA = RecebeDevolvido(db(), a, D("31/03/2024"), 110, 10).IdCaixa;
    const int caixaB = RecebeDevolvido(db(), b, D("31/03/2024"), 110, 10).IdCaixa;
    // The last argument decides the fate of the linked cash row: true deletes it with the cheque,
    // false leaves it in CAIXA.
    ExcluiDevolvido(db(), a, true);
    ExcluiDevolvido(db(), b, false);
    QCOMPARE(conta(QStringLiteral("select count(*) from CH_DEVOLVIDO")), 0);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from CAIXA where ID = :I"), {{QStringLiteral("I"), caixaA}}).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from CAIXA where ID = :I"), {{QStringLiteral("I"), caixaB}}).toInt(), 1);
}

void TestCaixaDevolvidos::visoesETotais()
{
    const int a = cheque(QStringLiteral("A"), 100, D("01/03/2024"));
    cheque(QStringLiteral("B"), 250, D("01/03/2024"));
    RecebeDevolvido(db(), a, D("31/03/2024"), 110, 10);
    ChequeDevolvido vazio;
    QVERIFY(!GravaDevolvido(db(), vazio));           // no name, no value: nothing stored
    vazio.NOME = QStringLiteral("C");
    // A name alone is not enough; without a value the cheque is still turned down.
    QVERIFY(!GravaDevolvido(db(), vazio));
    QCOMPARE(ListaDevolvidos(db(), VisaoDevolvidos::Aberto).size(), 1);
    QCOMPARE(ListaDevolvidos(db(), VisaoDevolvidos::Recebido).size(), 1);
    const TotaisDevolvidos t = SomaDevolvidos(ListaDevolvidos(db(), VisaoDevolvidos::Todos));
    // Total adds the face values of open and received cheques, 100 + 250, while TotalRecebido adds
    // what was paid, interest included.
    QCOMPARE(t.Total.toDouble(), 350.0);
    QCOMPARE(t.TotalRecebido.toDouble(), 110.0);
    // A cheque not yet received has no day count, which is different from zero days.
    QVERIFY(!ListaDevolvidos(db(), VisaoDevolvidos::Aberto).first().Dias());
}

void TestCaixaDevolvidos::paginaComoUsuario()
{
    // Set before the form exists, so the page finds the 6% whenever it reads the parameter.
    db().execute(QStringLiteral("update PARAMETROS set JUROS_MORA = 6"));
    TfrmControleCaixa f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    filho<QTabWidget>(&f, "pgctrlPrincipal")->setCurrentIndex(1);
    // F4 acts from this page too.
    QVERIFY(f.actIncluir()->isEnabled());
    auto *nome = filho<QLineEdit>(&f, "edtNome");
    QCOMPARE(QApplication::focusWidget(), nome);
    QTest::keyClicks(nome, QStringLiteral("jose silva"));
    // Enter moves the focus on, so the next keys go to whichever box holds it. This checks the tab
    // order of name, value and date as well as the typing.
    QTest::keyClick(nome, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("500"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The date is typed as bare digits, day first; the box supplies the separators.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01032024"));
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnDevolvido"), Qt::LeftButton);
    QCOMPARE(f.Devolvidos().size(), 1);
    // Typed in lower case, stored in capitals.
    QCOMPARE(f.Devolvidos().first().NOME, QStringLiteral("JOSE SILVA"));
    QCOMPARE(f.Devolvidos().first().DATA_VENCIMENTO, D("01/03/2024"));
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtValorTotalDevolvido")->value(), 500.0);
    // The boxes are emptied after saving, ready for the next cheque.
    QCOMPARE(nome->text(), QString());

    // F12 fills the boxes for a change.
    auto *grade = filho<QTableView>(&f, "dbgrdChequeDevolvido");
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 0));
    QTest::keyClick(grade, Qt::Key_F12);
    QCOMPARE(nome->text(), QStringLiteral("JOSE SILVA"));
    filho<TMoneyEdit>(&f, "crrncedtValorDevolvido")->setValue(600);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnDevolvido"), Qt::LeftButton);
    // The same button now changes the loaded cheque: still one row, with the new value, and no
    // second cheque.
    QCOMPARE(f.Devolvidos().size(), 1);
    QCOMPARE(f.Devolvidos().first().VALOR.toDouble(), 600.0);

    // The receipt: leaving the date computes the amount with the parameters' rate.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    f.dbgrdChequeDevolvidoDblClick();
    QVERIFY(filho<QWidget>(&f, "pnlRecebimento")->isVisible());
    // The entry boxes are locked while the receipt panel is open.
    QVERIFY(!filho<QWidget>(&f, "grpbxChequeDevolvido")->isEnabled());
    auto *data = filho<QLineEdit>(&f, "dtedtDataRecebimento");
    QCOMPARE(QApplication::focusWidget(), data);
    QTest::keyClicks(data, QStringLiteral("11032024"));
    QTest::keyClick(data, Qt::Key_Return);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtValorRecebimento")->value(), 612.0);   // 600 + 600 x 10 x 6 / 3000
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtJuro")->value(), 6.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtCredito")->value(), 12.0);
    m_dlg->expectQuestion(QStringLiteral("Confirma o recebimento do cheque selecionado?"), dlg::Button::Yes);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnSalvaRecebimento"), Qt::LeftButton);
    m_dlg->verifyDone();
    QVERIFY(!filho<QWidget>(&f, "pnlRecebimento")->isVisible());
    // The page is still on the open view, so the received cheque drops out of the list.
    QCOMPARE(f.Devolvidos().size(), 0);   // no longer open
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where VALOR = 12 and TIPO = 'DINHEIRO'")), 1);

    // "Recebido": the cheque with its days; Delete asks twice and takes the cash row too.
    QTest::mouseClick(filho<QRadioButton>(&f, "rdbtnRecebido"), Qt::LeftButton);
    QCOMPARE(f.Devolvidos().size(), 1);
    // Column 4 shows the days from due date to receipt, 01/03 to 11/03.
    QCOMPARE(grade->model()->index(0, 4).data().toInt(), 10);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtTotalRecebido")->value(), 612.0);
    // A received cheque is not received again.
    m_dlg->expectMessage(MsgChequeJaRecebido);
    f.dbgrdChequeDevolvidoDblClick();
    QVERIFY(!filho<QWidget>(&f, "pnlRecebimento")->isVisible());
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 0));
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o item selecionado?"), dlg::Button::Yes);
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir também do CAIXA?"), dlg::Button::Yes);
    QTest::keyClick(grade, Qt::Key_Delete);
    m_dlg->verifyDone();
    QCOMPARE(f.Devolvidos().size(), 0);
    // The interest of 12 was the only cash row, so a yes to the second question empties CAIXA.
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from CH_DEVOLVIDO")), 0);
}

// A receipt with a date and no amount (no rate and no late interest in the parameters) is
// refused with a message on the screen and by the service; a cheque stored earlier with a receipt
// date and nothing received is still open, and is received like any other.
void TestCaixaDevolvidos::recebimentoSemValor()
{
    // With a zero rate the page cannot compute an amount, so the receipt box stays at 0 until the
    // clerk types one.
    db().execute(QStringLiteral("update PARAMETROS set JUROS_MORA = 0"));
    const int antigo = cheque(QStringLiteral("ANTIGO"), 200, D("01/03/2024"));
    // Written by SQL because the service refuses such a receipt. It has a date but nothing
    // received, and must still count as open.
    db().execute(QStringLiteral("update CH_DEVOLVIDO set VALOR_RECEBIDO = 0, DATA_RECEBIMENTO = '2024-03-05' where ID = :I"),
                 {{QStringLiteral("I"), antigo}});
    // Zero and negative amounts are refused alike, even with a valid date.
    for (double v : {0.0, -1.0}) {
        try {
            RecebeDevolvido(db(), antigo, D("10/03/2024"), v, 0);
            QFAIL("receipt of nothing accepted");
        } catch (const Falha &e) {
            QCOMPARE(e.mensagem(), MsgValorRecebimento);
        }
    }

    TfrmControleCaixa f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    filho<QTabWidget>(&f, "pgctrlPrincipal")->setCurrentIndex(1);
    QCOMPARE(f.Devolvidos().size(), 1);   // "Aberto"
    auto *grade = filho<QTableView>(&f, "dbgrdChequeDevolvido");
    grade->setCurrentIndex(grade->model()->index(0, 0));
    f.dbgrdChequeDevolvidoDblClick();
    QVERIFY(filho<QWidget>(&f, "pnlRecebimento")->isVisible());
    auto *salva = filho<QPushButton>(&f, "btbtnSalvaRecebimento");
    // No date: the message names it and the focus goes there.
    m_dlg->expectMessage(QStringLiteral("Informe a data do recebimento corretamente! Tecle <ENTER>."));
    QTest::mouseClick(salva, Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    auto *data = filho<QLineEdit>(&f, "dtedtDataRecebimento");
    QCOMPARE(QApplication::focusWidget(), data);
    QTest::keyClicks(data, QStringLiteral("10032024"));
    QTest::keyClick(data, Qt::Key_Return);
    auto *valor = filho<TMoneyEdit>(&f, "crrncedtValorRecebimento");
    // Leaving the date gives no amount here, unlike in paginaComoUsuario(), where the rate is 6.
    QCOMPARE(valor->value(), 0.0);
    m_dlg->expectMessage(MsgValorRecebimento);
    QTest::mouseClick(salva, Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(QApplication::focusWidget(), valor);
    // The refusal came before anything was stored.
    QCOMPARE(le(antigo).VALOR_RECEBIDO.toDouble(), 0.0);
    // The refusal left the focus on this box. 210 for a cheque of 200 leaves a credit of 10, the
    // cash row checked below.
    QTest::keyClicks(valor, QStringLiteral("210"));
    m_dlg->expectQuestion(QStringLiteral("Confirma o recebimento do cheque selecionado?"), dlg::Button::Yes);
    QTest::mouseClick(salva, Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(le(antigo).VALOR_RECEBIDO.toDouble(), 210.0);
    // The new receipt date replaces the old 05/03/2024.
    QCOMPARE(le(antigo).DATA_RECEBIMENTO, D("10/03/2024"));
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where VALOR = 10 and TIPO = 'DINHEIRO'")), 1);
    QCOMPARE(f.Devolvidos().size(), 0);
}

// Supplies main() with a QApplication, which the form needs. The .moc include follows because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestCaixaDevolvidos)
#include "tst_caixa_devolvidos.moc"

// Seller commissions: the unpaid rows listed (an empty flag counts as unpaid), the totals at the
// seller's two rates, paying in one transaction, and the payout screen driven as a clerk works
// it, down to the closing report it offers.
#include "kernel/Clock.h"
#include "core/Telas.h"
#include "core/untDados.h"
#include "operations/Comissoes.h"
#include "operations/RegistraTelasOperacoes.h"
#include "operations/Titulos.h"
#include "operations/untControleBaixaComissaoVendedor.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TitulosFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Today for every test: init() pins the clock to it, and the payout test expects this date in
// DATA_PAG.
const QDate kHoje(2024, 5, 10);
// Dereferences Dados at each call, so it can be used only while Dados is set; init() therefore
// creates the test database before the first call.
sql::Database &db() { return Dados->Conexao; }

// Builds a row in memory for the totals tests, filling just the value, the kind and the tick; the
// remaining fields keep their defaults.
LinhaComissao linha(double valor, const char *tipo, bool pagar)
{
    LinhaComissao l;
    l.VALOR_CHEQUE = Currency::fromDouble(valor);
    l.TIPO_COM = QLatin1String(tipo);
    l.Pagar = pagar;
    return l;
}

} // namespace

using namespace apoio;

// init() and cleanup() run around each test function and each data row, so every case starts from
// the same seven commission rows and may pay them without affecting the next one.
class TestComissao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    // Built on the database's connection, so it is declared after m_tdb and released before it.
    std::unique_ptr<titulos::Fixture> f;
    std::unique_ptr<ScriptedDialogs> m_dlg;
    QList<int> m_c;   // the commission rows of seller 7, by document date

    // A settled title with a commission row of `vendedor`.
    int comissao(int vendedor, double valor, const char *tipo, const char *pago, const QDate &data)
    {
        // Each commission gets a bordero of its own, always for client 1, whichever seller the
        // commission belongs to. Seller and client are therefore independent in the data.
        const int b = f->bordero(1, data);
        // The title's number doubles as the CONTROLE of the commission row, which ties the two
        // together. The drawer's name carries the value, so 600 gives "EMITENTE 600" and a listed
        // row can be recognised by its name.
        const int c = f->titulo(b, 1, QStringLiteral("CH"), valor, data, QStringLiteral("S"),
                                QStringLiteral("EMITENTE %1").arg(valor));
        // A null `pago` binds an empty QVariant rather than an empty text, which is how the row
        // without a flag is made.
        db().execute(QStringLiteral("insert into COM_VENDEDORES (CONTROLE, COD_VEN, NUM_BORDERO, DATA_DOC, TIPO_COM, PAGO) "
                                    "values (:C, :V, :B, :D, :T, :P)"),
                     {{QStringLiteral("C"), c},
                      {QStringLiteral("V"), vendedor},
                      {QStringLiteral("B"), b},
                      {QStringLiteral("D"), data},
                      {QStringLiteral("T"), QString::fromLatin1(tipo)},
                      {QStringLiteral("P"), pago ? QVariant(QString::fromLatin1(pago)) : QVariant()}});
        return c;
    }
    // Reads the flag from the database instead of the screen. It is trimmed so that column padding
    // cannot upset the comparisons, and a row without a flag gives an empty string.
    QString pago(int c)
    {
        return db().scalar(QStringLiteral("select PAGO from COM_VENDEDORES where CONTROLE = :C"), {{QStringLiteral("C"), c}})
            .toString()
            .trimmed();
    }

private slots:
    void init();
    void cleanup();
    void totais_data();
    void totais();
    void listaSoOQueNaoFoiPago();
    void pagamentoNumaTransacao();
    void telaPagaEOfereceFechamento();
    void nadaMarcadoNadaPaga();
    void periodoVazio();
    void telaRegistrada();
};

void TestComissao::init()
{
    Clock::set(QDateTime(kHoje, QTime(10, 0)));
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    f = std::make_unique<titulos::Fixture>(db());
    // two sellers of one name, told apart by their code
    f->vendedor(7, QStringLiteral("VENDEDOR"), 0, 2.5, 1.0);
    // These rates differ from those of seller 7, so totals worked out with the wrong seller's
    // rates would not match.
    f->vendedor(8, QStringLiteral("VENDEDOR"), 0, 10, 10);
    f->cliente(1, QStringLiteral("CLIENTE UM"), 7);
    m_c.clear();
    // Entered in ascending date order, so m_c is also the order the list must return: index 0 is
    // 1000 C, 1 is 600 C without a flag, 2 is 400 M and 3 is 300 C. The tests address the rows by
    // these indexes.
    m_c << comissao(7, 1000, "C", "N", QDate(2024, 5, 1)) << comissao(7, 600, "C", nullptr, QDate(2024, 5, 2))
        << comissao(7, 400, "M", "N", QDate(2024, 5, 3)) << comissao(7, 300, "C", "N", QDate(2024, 5, 4));
    comissao(7, 999, "C", "S", QDate(2024, 5, 5));      // paid earlier
    comissao(7, 888, "C", "N", QDate(2024, 6, 1));      // outside the period
    comissao(8, 777, "C", "N", QDate(2024, 5, 2));      // the other seller's
    m_dlg = std::make_unique<ScriptedDialogs>();
}

// Releases in the reverse order of init(), the database last among the objects, and then gives the
// clock back so the pinned date does not outlive the test.
void TestComissao::cleanup()
{
    m_dlg.reset();
    f.reset();
    m_tdb.reset();
    Clock::reset();
}

void TestComissao::totais_data()
{
    QTest::addColumn<QList<LinhaComissao>>("linhas");
    QTest::addColumn<double>("geral");
    QTest::addColumn<double>("comissao");
    QTest::addColumn<double>("manutencao");
    // The general total counts all four rows, ticked or not: 1000 + 600 + 400 + 300 = 2300. Only
    // ticked rows earn: 1600 of kind C at 2.5 % is 40, and 400 of kind M at 1 % is 4.
    QTest::newRow("three ticked, one not")
        << QList<LinhaComissao>{linha(1000, "C", true), linha(600, "C", true), linha(400, "M", true), linha(300, "C", false)}
        << 2300.0 << 40.0 << 4.0;
    // An empty kind takes the second rate: 500 at 1 % is 5, with nothing under commission.
    QTest::newRow("empty kind is maintenance") << QList<LinhaComissao>{linha(500, "", true)} << 500.0 << 0.0 << 5.0;
    QTest::newRow("nothing ticked") << QList<LinhaComissao>{linha(500, "C", false)} << 500.0 << 0.0 << 0.0;
}

void TestComissao::totais()
{
    QFETCH(QList<LinhaComissao>, linhas);
    QFETCH(double, geral);
    QFETCH(double, comissao);
    QFETCH(double, manutencao);
    const TotaisComissao t = CalculaTotaisComissao(linhas, 2.5, 1.0);
    QCOMPARE(t.Geral.toDouble(), geral);
    QCOMPARE(t.Comissao, comissao);
    QCOMPARE(t.Manutencao, manutencao);
    // The amount to pay is the sum of both parts, 44 in the first case, and never includes
    // unticked rows.
    QCOMPARE(t.Pagar, comissao + manutencao);
}

void TestComissao::listaSoOQueNaoFoiPago()
{
    // Both ends of the period are given. The paid row of 5 May falls inside it and must be dropped
    // for its flag, while the row of 1 June must be dropped for its date.
    const QList<LinhaComissao> l = ComissoesAbertas(db(), 7, QDate(2024, 5, 1), QDate(2024, 5, 31));
    QList<int> controles;
    for (const LinhaComissao &x : l)
        controles << x.CONTROLE;
    QCOMPARE(controles, m_c);   // the empty flag included, by document date
    QCOMPARE(l.at(1).VALOR_CHEQUE, Currency::fromDouble(600));
    // The name shown is the drawer of the title, not the client of the bordero, which would be
    // "CLIENTE UM".
    QCOMPARE(l.at(1).NOM_CLIENTE, QStringLiteral("EMITENTE 600"));
    QCOMPARE(ComissoesAbertas(db(), 8, QDate(2024, 5, 1), QDate(2024, 5, 31)).size(), 1);
}

void TestComissao::pagamentoNumaTransacao()
{
    // The result is the number of rows paid. The second one has no flag, so paying must accept an
    // empty flag as well as "N".
    QCOMPARE(PagaComissoes(db(), {m_c.at(0), m_c.at(1)}), 2);
    QCOMPARE(pago(m_c.at(1)), QStringLiteral("S"));
    QCOMPARE(db().scalar(QStringLiteral("select DATA_PAG from COM_VENDEDORES where CONTROLE = :C"), {{QStringLiteral("C"), m_c.at(1)}})
                 .toDate(),
             kHoje);
    // a row already paid elsewhere: nothing of the payout is written
    try {
        // The open row comes first and the paid one second on purpose: the failure arises after
        // the first row has had its turn, so the check below that it is still "N" shows that the
        // whole payout was undone.
        PagaComissoes(db(), {m_c.at(2), m_c.at(0)});
        QFAIL("paid twice");
    } catch (const Falha &e) {
        QCOMPARE(e.mensagem(), MsgDados::AlteradoOutroUsuario);
    }
    QCOMPARE(pago(m_c.at(2)), QStringLiteral("N"));
}

void TestComissao::telaPagaEOfereceFechamento()
{
    // Must exist before the payout, because it collects the preview that the closing report opens.
    rpt::CapturePreviews previas;
    TfrmControleBaixaComissaoVendedor t;
    t.show();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    auto *vendedor = filho<QComboBox>(&t, "cmbbxNomeVendedor");
    QCOMPARE(vendedor->count(), 2);
    // Both sellers show the same name, so the entry is chosen by the code stored with it; a search
    // by text could not tell them apart.
    vendedor->setCurrentIndex(vendedor->findData(7));
    digita(filho<QWidget>(&t, "mskedtDataIni"), QStringLiteral("01052024"));
    digita(filho<QWidget>(&t, "mskedtDataFim"), QStringLiteral("31052024"));
    QTest::mouseClick(filho<QPushButton>(&t, "btbtnExibir"), Qt::LeftButton);
    auto *grade = filho<QTableView>(&t, "dbgrddados");
    QCOMPARE(grade->model()->rowCount(), 4);
    // With rows on the grid, the close button and the header panel are disabled. The close button
    // comes back after the payout, once the grid is empty.
    QVERIFY(!filho<QPushButton>(&t, "btbtnFechar")->isEnabled());
    QVERIFY(!filho<QWidget>(&t, "pnlCabecalho")->isEnabled());

    // every row ticked, then the last one unticked
    t.pppmnMenu()->actions().at(0)->trigger();
    // A click on the first column toggles the tick, so this leaves the 300 row out. The general
    // total stays at 2300 because it also counts unticked rows, while the amount to pay comes to
    // 40 + 4.
    clica(grade, 3, 0);
    QCOMPARE(filho<TMoneyEdit>(&t, "crrncedtTotalGeral")->value(), 2300.0);
    QCOMPARE(filho<TMoneyEdit>(&t, "crrncedtTotalComissao")->value(), 40.0);
    QCOMPARE(filho<TMoneyEdit>(&t, "crrncedtTotalManutencao")->value(), 4.0);
    QCOMPARE(filho<TMoneyEdit>(&t, "crrncedtTotalPagar")->value(), 44.0);

    // Both answers are queued before the click, since the questions come up while the click is
    // being handled. Their order matters: confirm the payout first, then print the closing.
    m_dlg->expectQuestion(QStringLiteral("Deseja realmente baixar as comissões selecionadas?"), dlg::Button::Yes);
    m_dlg->expectQuestion(QStringLiteral("Deseja imprimir o fechamento das comissões?"), dlg::Button::Yes);
    QTest::mouseClick(filho<QPushButton>(&t, "btbtnGravar"), Qt::LeftButton);
    m_dlg->verifyDone();
    QCOMPARE(pago(m_c.at(0)), QStringLiteral("S"));
    QCOMPARE(pago(m_c.at(1)), QStringLiteral("S"));
    QCOMPARE(pago(m_c.at(2)), QStringLiteral("S"));
    QCOMPARE(pago(m_c.at(3)), QStringLiteral("N"));
    // The grid is emptied even though the 300 row is still unpaid: the screen starts over instead
    // of listing what is left.
    QCOMPARE(grade->model()->rowCount(), 0);
    QVERIFY(filho<QPushButton>(&t, "btbtnFechar")->isEnabled());

    // the closing lists every row of the seller in the period, paid or not, and the amount paid
    QCOMPARE(previas.count(), 1);
    const QString texto = previas.last().text();
    QVERIFY(texto.contains(QStringLiteral("FECHAMENTO DE COMISSÕES")));
    QVERIFY(texto.contains(QStringLiteral("Período : 01/05/2024 até 31/05/2024")));
    QVERIFY(texto.contains(QStringLiteral("5 Movimentos")));
    // 1000 + 600 + 400 + 300 + 999 = 3299. The row paid earlier and the unticked one are both
    // included, which also gives the five movements; the row of June is not.
    QVERIFY2(texto.contains(QStringLiteral("R$ 3.299,00")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("R$ 44,00")));
    QVERIFY(texto.contains(QStringLiteral("Assinatura : VENDEDOR")));
    // The value of the other seller's row. It would appear if the report picked its rows by the
    // seller's name instead of the code.
    QVERIFY(!texto.contains(QStringLiteral("777")));
    // Writes the report to a PDF only when the variable names a folder; no check depends on it.
    const QString pdf = qEnvironmentVariable("MERIVANE_PDF_DIR");
    if (!pdf.isEmpty())
        rpt::exportPdf(previas.last(), pdf + QStringLiteral("/fechamento.pdf"));
}

void TestComissao::nadaMarcadoNadaPaga()
{
    TfrmControleBaixaComissaoVendedor t;
    t.show();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    auto *vendedor = filho<QComboBox>(&t, "cmbbxNomeVendedor");
    vendedor->setCurrentIndex(vendedor->findData(7));
    digita(filho<QWidget>(&t, "mskedtDataIni"), QStringLiteral("01052024"));
    digita(filho<QWidget>(&t, "mskedtDataFim"), QStringLiteral("31052024"));
    QTest::mouseClick(filho<QPushButton>(&t, "btbtnExibir"), Qt::LeftButton);
    // The confirmation is asked even with nothing ticked. Only this one question is queued,
    // because no closing is offered when nothing was paid.
    m_dlg->expectQuestion(QStringLiteral("Deseja realmente baixar as comissões selecionadas?"), dlg::Button::Yes);
    QTest::mouseClick(filho<QPushButton>(&t, "btbtnGravar"), Qt::LeftButton);
    m_dlg->verifyDone();
    // The single paid row is the 999 one that init() stored as paid, so the click added none.
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES where PAGO = 'S'")), 1);
    // The list stays as it was, unlike after a real payout, which empties it.
    QCOMPARE(filho<QTableView>(&t, "dbgrddados")->model()->rowCount(), 4);

    // the other seller of the same name has rows of its own
    filho<QPushButton>(&t, "btbtnCancelar")->click();
    // Cancelling comes first, because the header is locked while rows are listed; the seller and
    // the period are then entered afresh.
    vendedor->setCurrentIndex(vendedor->findData(8));
    digita(filho<QWidget>(&t, "mskedtDataIni"), QStringLiteral("01052024"));
    digita(filho<QWidget>(&t, "mskedtDataFim"), QStringLiteral("31052024"));
    QTest::mouseClick(filho<QPushButton>(&t, "btbtnExibir"), Qt::LeftButton);
    QCOMPARE(filho<QTableView>(&t, "dbgrddados")->model()->rowCount(), 1);
    QCOMPARE(filho<TMoneyEdit>(&t, "crrncedtTotalGeral")->value(), 777.0);
}

void TestComissao::periodoVazio()
{
    TfrmControleBaixaComissaoVendedor t;
    t.show();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    // Only the start date is typed. The missing end date must bring the message and leave the grid
    // empty.
    digita(filho<QWidget>(&t, "mskedtDataIni"), QStringLiteral("01052024"));
    m_dlg->expectMessage(QStringLiteral("Informe o período corretamente."));
    QTest::mouseClick(filho<QPushButton>(&t, "btbtnExibir"), Qt::LeftButton);
    m_dlg->verifyDone();
    QCOMPARE(filho<QTableView>(&t, "dbgrddados")->model()->rowCount(), 0);
    // no row in the period
    filho<QComboBox>(&t, "cmbbxNomeVendedor")->setCurrentIndex(filho<QComboBox>(&t, "cmbbxNomeVendedor")->findData(7));
    m_dlg->expectMessage(QStringLiteral("Não existe comissão a ser paga neste período para o vendedor selecionado."));
    // The period is complete but lies after the last May row, dated the 5th, so the search itself
    // finds nothing.
    digita(filho<QWidget>(&t, "mskedtDataIni"), QStringLiteral("20052024"));
    digita(filho<QWidget>(&t, "mskedtDataFim"), QStringLiteral("21052024"));
    QTest::mouseClick(filho<QPushButton>(&t, "btbtnExibir"), Qt::LeftButton);
    m_dlg->verifyDone();
}

void TestComissao::telaRegistrada()
{
    // The register of screens is shared by the whole process, so it is cleared before, to prove
    // that the registration below is enough, and again at the end.
    Telas::Limpa();
    RegistraTelasOperacoes();
    const QString visto =
        tituloDaJanela([] { QVERIFY(Telas::Abre(QStringLiteral("TfrmControleBaixaComissaoVendedor"), nullptr)); });
    QCOMPARE(visto, QStringLiteral("Controle de Comissão de Vendedores"));
    // The global pointer to the screen must be null again once the screen has closed.
    QVERIFY(!frmControleBaixaComissaoVendedor);
    Telas::Limpa();
}

// Supplies the QApplication that the widgets need. The .moc include after it is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestComissao)
#include "tst_comissao.moc"

// The cancellation screen driven as a clerk works it: settled titles listed by settlement date
// and by due date, one reopened with its own movements, then every listed one at once.
#include "kernel/Clock.h"
#include "core/untDados.h"
#include "operations/ModeloTitulos.h"
#include "operations/Titulos.h"
#include "operations/untControleCancelamentoBaixa.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TesteDeTela.h"
#include "tests/support/TitulosFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// The day the clock is set to and both titles are settled on. It differs from their due date, the
// 20th, so a period holding one of the two days tells which date the screen filters by.
const QDate kHoje(2024, 5, 10);
sql::Database &db() { return Dados->Conexao; }

} // namespace

using namespace apoio;

// Each test builds its own screen in m_f after init has settled two titles. The screen is driven
// through widgets found by object name, and the results are read back from the database through f.
class TestBaixaCancelamento : public QObject, protected apoio::TesteDeTela<TfrmControleCancelamentoBaixa> {
    Q_OBJECT
    std::unique_ptr<titulos::Fixture> f;
    // CONTROLE keys of the 300 title (ANA) and the 200 title (BRUNO), filled anew by init.
    int m_a = 0, m_b = 0;

    QTableView *grade() { return filho<QTableView>(m_f.get(), "dbgrdDados"); }
    // Dates are given as the eight digits a clerk types, day first: "20052024" is 20 May 2024. The
    // date kind is left as the screen has it, so a test that wants settlement dates picks that
    // option before calling this.
    void exibe(const QString &inicio, const QString &fim)
    {
        digita(filho<QWidget>(m_f.get(), "mskedtDataIni"), inicio);
        digita(filho<QWidget>(m_f.get(), "mskedtDataFim"), fim);
        QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnExibirDados"), Qt::LeftButton);
    }

private slots:
    void init();
    void cleanup();
    void cancelaUmEDepoisTodos();
    void todosComUmAlteradoEmOutraEstacao();
    void dataImpossivelUmaMensagem();
};

void TestBaixaCancelamento::init()
{
    // Without a started test there is no database to fill, so nothing below may run.
    if (!comeca(QDateTime(kHoje, QTime(10, 0))))
        return;
    f = std::make_unique<titulos::Fixture>(db());
    f->clienteComConta();
    // the same drawer document and cheque number in two borderos, both settled on the 10th
    m_a = f->titulo(f->bordero(1, QDate(2024, 4, 1)), 1, QStringLiteral("31"), 300, QDate(2024, 5, 20), QStringLiteral("N"),
                    QStringLiteral("ANA"));
    m_b = f->titulo(f->bordero(1, QDate(2024, 4, 2)), 1, QStringLiteral("31"), 200, QDate(2024, 5, 20), QStringLiteral("N"),
                    QStringLiteral("BRUNO"));
    // Only the key is set on each Titulo, which is enough for BaixaLote to settle it with the
    // stored value. The batch must settle both: the available credit goes from 10000 to 10500, the
    // figure the later checks count down from.
    QList<Titulo> ts;
    for (int c : {m_a, m_b}) {
        Titulo t;
        t.CONTROLE = c;
        ts << t;
    }
    QCOMPARE(BaixaLote(db(), ts, QStringLiteral("1234-5"), kHoje).Baixados.size(), 2);
    // Marks the second title's commission as paid, so that the two cancellations can be told
    // apart: an unpaid commission goes with its settlement, a paid one stays.
    db().execute(QStringLiteral("update COM_VENDEDORES set PAGO = 'S' where CONTROLE = :C"), {{QStringLiteral("C"), m_b}});
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestBaixaCancelamento::cleanup()
{
    // The fixture was built on the test's connection, so it goes before termina ends the test.
    f.reset();
    termina();
}

void TestBaixaCancelamento::cancelaUmEDepoisTodos()
{
    m_f = std::make_unique<TfrmControleCancelamentoBaixa>();
    m_f->show();
    QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
    auto *cancela = filho<QToolButton>(m_f.get(), "spdbttnCancelaDevedor");
    // nothing listed: nothing asked, nothing changed
    cancela->click();

    // due on the 20th: not found by settlement date in a period that holds the 20th only
    filho<QGroupBox>(m_f.get(), "rdgrpFiltraPor")->findChildren<QRadioButton *>().at(1)->click();
    // Expected before the click, because the message comes up while exibe is still running.
    m_dlg->expectMessage(QStringLiteral("Nada encontrado! Tecle <ENTER>."));
    exibe(QStringLiteral("20052024"), QStringLiteral("20052024"));
    m_dlg->verifyDone();
    exibe(QStringLiteral("10052024"), QStringLiteral("10052024"));
    QCOMPARE(grade()->model()->rowCount(), 2);

    // The double click brings the row into the fields, and the cancel button then works on that
    // title. The 300 shown proves that the first row is m_a.
    duploClique(grade(), 0);
    QCOMPARE(filho<TMoneyEdit>(m_f.get(), "crrncedtValor")->value(), 300.0);
    m_dlg->expectQuestion(QStringLiteral("Confirma o cancelamento desta baixa?"), dlg::Button::Yes);
    cancela->click();
    m_dlg->verifyDone();
    QCOMPARE(f->baixado(m_a), QStringLiteral("N"));
    QCOMPARE(f->baixado(m_b), QStringLiteral("S"));
    // Only the first title's 300 is taken back: 10500 - 300 = 10200.
    QCOMPARE(f->disponivel(1), 10200.0);
    // open again is open without a settlement date
    QVERIFY(db().scalar(QStringLiteral("select DATA_BAIXA from ITEM_BORDERO where CONTROLE = :C"), {{QStringLiteral("C"), m_a}}).isNull());
    // only its own movement went
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE = :C"), {{QStringLiteral("C"), m_b}}), 1);
    // Both movements had cheque number 31, so a deletion by number would have left none. One
    // remaining row shows that the right one was picked by its title.
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 1);
    // The cancelled title leaves the listing and the fields are emptied, so a second click cannot
    // act on it again.
    QCOMPARE(grade()->model()->rowCount(), 1);
    QCOMPARE(filho<TMoneyEdit>(m_f.get(), "crrncedtValor")->value(), 0.0);

    // every listed one: the listing ends empty
    m_dlg->expectQuestion(QStringLiteral("Confirma o cancelamento de TODAS as baixa?"), dlg::Button::Yes);
    // After the last cancellation the screen lists the same period again and finds nothing, hence
    // this message after the question.
    m_dlg->expectMessage(QStringLiteral("Nada encontrado! Tecle <ENTER>."));
    m_f->PopupMenu1()->actions().at(0)->trigger();
    m_dlg->verifyDone();
    QCOMPARE(f->baixado(m_b), QStringLiteral("N"));
    QCOMPARE(f->disponivel(1), 10000.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 0);
    // the paid commission stays, the unpaid one went; the batch's cash rows stay
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES where CONTROLE = :C"), {{QStringLiteral("C"), m_b}}), 1);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from COM_VENDEDORES")), 1);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from CAIXA")), 2);
}

void TestBaixaCancelamento::todosComUmAlteradoEmOutraEstacao()
{
    m_f = std::make_unique<TfrmControleCancelamentoBaixa>();
    m_f->show();
    QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
    // The date option is left untouched here, and the 20th finds both titles, so the screen starts
    // out filtering by due date.
    exibe(QStringLiteral("20052024"), QStringLiteral("20052024"));
    QCOMPARE(grade()->model()->rowCount(), 2);
    // another workstation reopens the first one after the listing
    {
        // The inner scope ends the second connection before the screen goes on. The final false
        // makes ListaBaixados search by due date, and its first row is the 300 title, as the check
        // after the block confirms.
        sql::Database outra;
        outra.open(sql::ConnectParams::fromFile(m_tdb->dataIni()));
        QVERIFY(ReabreTitulo(outra, ListaBaixados(outra, QDate(2024, 5, 20), QDate(2024, 5, 20), false).at(0)));
    }
    QCOMPARE(f->baixado(m_a), QStringLiteral("N"));
    m_dlg->expectQuestion(QStringLiteral("Confirma o cancelamento de TODAS as baixa?"), dlg::Button::Yes);
    // The refused title does not stop the batch. Its number, drawer and reason are gathered into
    // one warning, shown after the other title has been reopened and before the empty listing is
    // reported.
    m_dlg->expectMessageBox(QStringLiteral("As baixas abaixo não foram canceladas:\n"
                                           "N.º 31 - ANA: Este registro foi alterado ou excluído por outro usuário"),
                            dlg::Icon::Warning);
    m_dlg->expectMessage(QStringLiteral("Nada encontrado! Tecle <ENTER>."));
    m_f->PopupMenu1()->actions().at(0)->trigger();
    m_dlg->verifyDone();
    // the other one reopened once, the first one's credit taken once
    QCOMPARE(f->baixado(m_b), QStringLiteral("N"));
    // 10500 - 300 from the other connection - 200 from this screen = 10000. Taking the first
    // title's credit twice would give 9700.
    QCOMPARE(f->disponivel(1), 10000.0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from MOVIMENTO")), 0);
    QCOMPARE(f->quantos(QStringLiteral("select count(*) from ITEM_BORDERO where DATA_BAIXA is not null")), 0);
}

void TestBaixaCancelamento::dataImpossivelUmaMensagem()
{
    m_f = std::make_unique<TfrmControleCancelamentoBaixa>();
    m_f->show();
    QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
    exibe(QStringLiteral("20052024"), QStringLiteral("20052024"));
    QCOMPARE(grade()->model()->rowCount(), 2);
    // The box is left and the button clicked with the same bad date, yet a single message is
    // scripted. A valid listing was made first, so the date is the one thing that changed.
    m_dlg->expectMessageBox(QStringLiteral("'31/02/2024' não é uma data válida"), dlg::Icon::Stop);
    exibe(QStringLiteral("31022024"), QStringLiteral("20052024"));
    m_dlg->verifyDone();
}

QTEST_MAIN(TestBaixaCancelamento)
#include "tst_baixa_cancelamento.moc"

// The financing and receipt screens driven as a user works them: a contract typed, stored with F5
// and printed with its additive term and notes; a stored contract loaded, changed and deleted; the
// rows deleted from the grid; a refused store; the rate under the administrator's password; and an
// instalment received and its receipt cancelled on the receipt screen.
#include "core/Telas.h"
#include "core/untAcessoSenha.h"
#include "core/untDados.h"
#include "core/untMensagens.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "kernel/Clock.h"
#include "kernel/Sessao.h"
#include "operations/Financiamento.h"
#include "operations/RegistraTelasOperacoes.h"
#include "operations/untControleBaixaFinanciamento.h"
#include "operations/untControleFinanciamento.h"
#include "operations/untPesquisaBordero.h"
#include "tests/operations/ContratoGuardado.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "reports/untEmissaoNotaPromissoria.h"
#include "kernel/Locale.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TesteDeTela.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// The fixed "today" of these tests. init() sets the clock to 10:00 on this day, so the dates and
// interest below do not depend on the day of the run: the due date 31/03/2023 lies exactly 30 days
// ahead.
const QDate kHoje(2023, 3, 1);
// Looks the connection up at each call instead of keeping a reference, so Dados must already be
// set up when a test or helper calls it.
sql::Database &db() { return Dados->Conexao; }
// A null or non-numeric result reads as 0 through QVariant::toInt, so a comparison with 0 does not
// tell a missing value from a real zero.
int conta(const QString &sqlText) { return db().scalar(sqlText).toInt(); }
// The column name is pasted into the SQL because a column cannot be bound as a parameter; callers
// pass literals such as "DISPONIVEL". The client is the one init() stores.
double credito(const char *coluna)
{
    return db().scalar(QStringLiteral("select %1 from CLIENTES where CODIGO = 1").arg(QLatin1String(coluna))).toDouble();
}

using apoio::digita;
using apoio::duploClique;
using apoio::filho;

// A stored contract of client 1 through the plain service.
int guardado(PlanoFinanciamento plano, double valor, int parcelas, double despesa = 0)
{
    // Stores without touching the screen and returns the contract number for localiza() to load.
    // The credit of client 1 drops by the principal: 1,200.00 lent leaves 48,800.00 of the
    // 50,000.00, with or without an expense.
    return apoio::guardaContrato(db(), kHoje, {1, QStringLiteral("CLIENTE UM"), QStringLiteral("11222333000181"), 1}, plano,
                                 valor, parcelas, despesa);
}

} // namespace

// QtTest runs init() and cleanup() around each slot and each data row, so a test starts with
// client 1, a 50,000.00 limit and a 2 % rate. A typical test scripts the answers first, drives the
// screen by keys and mouse, and then checks the boxes, the tables and the credit. The base class
// supplies the screen (m_f), the canned look-up answers (m_respostas) and the dialog script
// (m_dlg).
class TestControleFinanciamento : public QObject, protected apoio::TesteDeTela<TfrmControleFinanciamento> {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void novoContratoComoUsuario();
    void contratoEmQualquerOrdem_data();
    void contratoEmQualquerOrdem();
    void celulaEditadaEF5();
    void incluirECancelarGastaONumero();
    void contratoGuardadoAlterado();
    void exclusaoDeLinhas_data();
    void exclusaoDeLinhas();
    void exclusaoDoContrato();
    void falhaNaGravacaoMostraMotivo();
    void taxaSobSenha_data();
    void taxaSobSenha();
    void entradaInvalida();
    void recebimentoComoUsuario();
    void recebimentoDeParcelaJaRecebida();
    void telasRegistradas();
    void cancelarPerguntaComParcelas();

private:
    // Loads a stored contract with F9; the screen must already be open through abre(). A check
    // that fails inside this helper leaves the helper alone, and the calling test carries on.
    void localiza(int numero);
    // Fills the instalment panel and presses Gravar. The boxes are filled in the order due date,
    // count, amount, which differs from the order of the parameters.
    void linha(const QString &documento, const QString &vencimento, const QString &valor, const QString &parcelas);

    // Answer given to each message with options. The handler reads it when the message appears, so
    // a test can change it any time before the key that brings the message up.
    int m_respostaMensagem = 0;
    // Texts of those messages in the order they appeared, so a test can check that one came up or
    // that none did.
    QStringList m_mensagens;
};

void TestControleFinanciamento::init()
{
    // If the base class cannot start, nothing below runs and the database is left untouched.
    if (!comeca())
        return;
    // Set before a screen opens, because the date and time of a stored contract come from this
    // clock; novoContratoComoUsuario finds both in BORDERO.
    Clock::set(QDateTime(kHoje, QTime(10, 0)));
    // The session is shared state, so it is reset here to keep a test from starting already
    // authorised.
    Sessao().Autorizado = false;
    apoio::NovoCliente(db(), 1)
        .nome(QStringLiteral("CLIENTE UM"))
        .documento(QStringLiteral("11222333000181"))
        .taxa(QStringLiteral("A"))
        .limite(50000)
        .cancelado(false)
        .grava();
    // The client carries the rate code A, so this row is where the 2 % shown on the screen comes
    // from. contratoEmQualquerOrdem changes it to 1 % before opening the screen.
    db().execute(QStringLiteral("update TAXAS set VALOR = 2 where CODIGO = 'A'"));
    db().execute(QStringLiteral("update PARAMETROS set TERMO_SIMPLES = 'N'"));
    m_mensagens.clear();
    m_respostaMensagem = 0;
    // The handler captures this object, not the values, so each text is added to m_mensagens and
    // the current m_respostaMensagem is returned.
    m_respostas->mensagens([this](const QString &texto, QChar, const QList<int> &) {
        m_mensagens << texto;
        return m_respostaMensagem;
    });
    // The look-up titled "Clientes" picks client 1; a look-up with another title gets an empty
    // string, as if nothing had been chosen.
    m_respostas->pesquisaRapida([](const QString &titulo, const QString &) {
        return titulo == QLatin1String("Clientes") ? QStringLiteral("1") : QString();
    });
    // A new script for each test, so expectations that one test left unanswered do not reach the
    // next.
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestControleFinanciamento::cleanup()
{
    // QtTest calls this after a failed test as well, so the base class gets to close down in
    // either case.
    termina();
}

void TestControleFinanciamento::localiza(int numero)
{
    // Prepared before F9, because the search is answered while the key is being handled. The
    // number is captured by value since the handler outlives this function. A search for a type
    // other than "F" gets an empty string, which makes the checks below fail.
    m_respostas->pesquisaBordero([numero](const QString &tipo) {
        return tipo == QLatin1String("F") ? QString::number(numero) : QString();
    });
    QTest::keyClick(m_f.get(), Qt::Key_F9);
    // A loaded contract must not count as a new one, otherwise F5 would be tested on the wrong
    // path.
    QVERIFY(!m_f->NovoFinanciamento());
    QCOMPARE(filho<QLineEdit>(m_f.get(), "edtNumBordero")->text(), QString::number(numero));
}

void TestControleFinanciamento::linha(const QString &documento, const QString &vencimento, const QString &valor,
                                      const QString &parcelas)
{
    TfrmControleFinanciamento *f = m_f.get();
    auto *doc = filho<TMaskEdit>(f, "mskedtDocumento");
    doc->setFocus(Qt::MouseFocusReason);
    doc->setText(documento);   // typed as it stands (QTest types ASCII only)
    QTest::keyClick(doc, Qt::Key_Return);
    // The count goes in before the amount here; contratoEmQualquerOrdem shows that the order of
    // typing does not change the rows.
    digita(filho<QWidget>(f, "mskedtVencimento"), vencimento);
    digita(filho<QWidget>(f, "crrncedtParcela"), parcelas);
    digita(filho<QWidget>(f, "crrncedtValor"), valor);
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    // Lets events queued by the click run before the caller reads the rows and the focus.
    QCoreApplication::processEvents();
}

void TestControleFinanciamento::novoContratoComoUsuario()
{
    // Stored before the screen opens so that the name can be picked later. The contract keeps the
    // code, not the name: COD_ATENDENTE is expected to be 7.
    db().execute(QStringLiteral("insert into USUARIOS (CODIGO, NOME) values (7, 'ANA')"));
    // Collects the printed documents for the checks further down, so it must exist before F5 and
    // live until they are read.
    rpt::CapturePreviews previas;
    abre();
    TfrmControleFinanciamento *f = m_f.get();
    // Until F4 or F9 the screen is idle and its header cannot be edited.
    QVERIFY(!filho<QWidget>(f, "pnlCabecalho")->isEnabled());
    QTest::keyClick(f, Qt::Key_F4);
    QVERIFY(f->NovoFinanciamento());
    QCOMPARE(filho<QLineEdit>(f, "edtNumBordero")->text(), QStringLiteral("1"));
    // The number is taken from the counter as soon as F4 is pressed, not when the contract is
    // stored.
    QCOMPARE(conta(QStringLiteral("select COD_BORDERO from CONTADOR")), 1);

    // Enter in the empty client box opens the look-up; Enter again reads the client.
    auto *clienteBox = filho<QLineEdit>(f, "cmbbxCodigoEmpresa");
    QCOMPARE(QApplication::focusWidget(), clienteBox);
    QTest::keyClick(clienteBox, Qt::Key_Return);
    QCOMPARE(clienteBox->text(), QStringLiteral("1"));
    QTest::keyClick(clienteBox, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
    // Reading the client also fetches the value of rate code A and the credit limit, both set up
    // in init().
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTaxa")->value(), 2.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLimiteConcedido")->value(), 50000.0);
    filho<QComboBox>(f, "cmbbxAtendente")->setCurrentText(QStringLiteral("ANA"));

    // 1,000.00 in three "Simples" instalments at 2 %, the first due on 31/03.
    linha(QString(), QStringLiteral("31032023"), QStringLiteral("1000"), QStringLiteral("3"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtValorParcela")->value(), 0.0);   // the panel is cleared
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtDocumento"));
    const ContratoFinanciamento &c = f->Contrato();
    QCOMPARE(c.Parcelas.Linhas.size(), 3);
    QCOMPARE(c.Parcelas.Linhas[0].Dados.ITEM_BORDERO, 3);   // newest first
    // Due dates advance by 30 days, not by calendar month: 31/03, 30/04, 30/05. A monthly step
    // would have given 31/05.
    QCOMPARE(c.Parcelas.Linhas[0].Dados.DATA_VENCIMENTO, QDate(2023, 5, 30));
    // The document box was left empty, so the screen made up a document from contract number 1,
    // padded to six digits.
    QCOMPARE(c.Parcelas.Linhas[0].Dados.NUM_DOCUMENTO, QStringLiteral("000001/3-3"));
    // Simple interest on the whole term: 1,000.00 x 2 % x 3 = 60.00 on top of the principal.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1060.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), 1000.0);
    QCOMPARE(filho<QLineEdit>(f, "edtQtdDocumento")->text(), QStringLiteral("3"));
    // A bank expense taken off "Líquido".
    digita(filho<QWidget>(f, "crrncedtDespesaBancaria"), QStringLiteral("10"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), 990.0);

    // F5 stores; the definitive sheet with the additive term, then the notes.
    m_respostaMensagem = 2;
    // Both questions are scripted before the key is pressed, because they come up while F5 is
    // still being handled.
    m_dlg->expectQuestion(QStringLiteral("Deseja imprimir o TERMO ADITIVO?"), dlg::Button::Yes);
    m_dlg->expectQuestion(QStringLiteral("Deseja gera a NOTA PROMISSÓRIA para este Financiamento?"), dlg::Button::Yes);
    QString numeroNota, tipoNota;
    // The first lambda opens the notes window and the second works in it. What the test needs is
    // copied into local strings there, so nothing reads the window after it is closed.
    QVERIFY(apoio::naJanela<TfrmEmissaoNotaPromissoria>([&] { QTest::keyClick(f, Qt::Key_F5); },
                                                        [&](TfrmEmissaoNotaPromissoria *n) {
                                                            numeroNota = n->NumBordero;
                                                            tipoNota = n->Tipo;
                                                            n->btbtnImprimir()->click();
                                                            n->btbtnFechar()->click();
                                                        }));
    QVERIFY(m_dlg->verifyDone());
    // Comparing the whole list also proves that the print options came up exactly once.
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("ESCOLHA UMA OPÇÃO ABAIXO.")});
    QCOMPARE(numeroNota, QStringLiteral("1"));
    QCOMPARE(tipoNota, QString());
    QCOMPARE(previas.count(), 3);   // definitive sheet, additive term, notes
    QVERIFY(previas.documents[0].text().contains(QStringLiteral("Documentos aceitos : 3")));
    QVERIFY(previas.documents[1].text().contains(QStringLiteral("60,00")));   // factor: 1,060 - 990 - 10
    // Back to idle.
    QVERIFY(filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
    QVERIFY(!filho<QWidget>(f, "pnlCabecalho")->isEnabled());

    sql::Statement h(db(), QStringLiteral("select TIPO, TIPO_FINANCIAMENTO, TOTAL_BORDERO, PAGO_BORDERO, QTD_DOCUMENTO, "
                                          "COD_ATENDENTE, DESPESA_BANCARIA, TAXA, DATA_BORDERO, HORA_BORDERO "
                                          "from BORDERO where NUM_BORDERO = 1"));
    h.execute();
    QVERIFY(h.fetch());
    QCOMPARE(h.value(0).toString(), QStringLiteral("F"));
    QCOMPARE(h.value(1).toString(), QStringLiteral("0"));
    // TOTAL_BORDERO is what the client will pay back, 1,060.00 with interest; PAGO_BORDERO is what
    // the client was handed, 1,000.00 less the 10.00 expense.
    QCOMPARE(h.value(2).toDouble(), 1060.0);
    QCOMPARE(h.value(3).toDouble(), 990.0);
    QCOMPARE(h.value(4).toInt(), 3);
    QCOMPARE(h.value(5).toInt(), 7);
    QCOMPARE(h.value(6).toDouble(), 10.0);
    QCOMPARE(h.value(7).toDouble(), 2.0);
    QCOMPARE(h.value(8).toDate(), kHoje);
    // The column is read as a date with a time and the time part alone is compared.
    QCOMPARE(h.value(9).toDateTime().time(), QTime(10, 0));
    h.close();
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_BORDERO = 1 and BAIXADO = 'N'")), 3);
    // The credit used is the principal: 50,000.00 - 1,000.00. Neither the 60.00 of interest nor
    // the 10.00 expense changes it, and the debt in the next line follows the same rule.
    QCOMPARE(credito("DISPONIVEL"), 49000.0);
    QCOMPARE(credito("SALDO_DEVEDOR"), 1000.0);
    // One row for the money going out and one for the money expected back; the bank expense gets
    // no row of its own.
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where NUM_BORDERO = 1")), 2);

    // Incluir right after: the expense box keeps its amount and "Líquido" starts at minus it.
    f->activateWindow();   // back from the notes dialog
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTest::keyClick(f, Qt::Key_F4);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtDespesaBancaria")->value(), 10.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), -10.0);
    QCOMPARE(filho<QLineEdit>(f, "edtNumBordero")->text(), QStringLiteral("2"));
}

// Types `texto` into the box that has the focus and presses Enter, as the tab order leads.
void naSequencia(const QString &texto)
{
    // Works on whichever box has the focus, so a run of calls follows the tab order and puts a
    // value in the wrong box if that order changes. A null focus ends this helper but not the
    // calling test.
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    // An empty text leaves the box as it is and just presses Enter, which is also how the Gravar
    // button is pressed from the keyboard.
    if (!texto.isEmpty())
        QTest::keyClicks(w, texto);
    QTest::keyClick(w, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void TestControleFinanciamento::contratoEmQualquerOrdem_data()
{
    // QtTest pairs this function with contratoEmQualquerOrdem by its name. The column names must
    // match the QFETCH names there, and the values must be streamed in the order the columns are
    // added.
    QTest::addColumn<int>("plano");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QStringList>("parcelas");   // instalments 1, 2, 3
    QTest::addColumn<QString>("total");
    const QStringList ordens = {QStringLiteral("valor, qtd, taxa"), QStringLiteral("qtd, valor, taxa"),
                                QStringLiteral("taxa primeiro"), QStringLiteral("data por ultimo")};
    // Indexed by plan: Simples, Composto, Price, SAC. Simples gives 333.33 x 1.06 = 353.33 and
    // 333.34 x 1.06 = 353.34. Composto and Price give the level instalment 1,000.00 x 0.02 / (1 -
    // 1.02^-3) = 346.75. SAC falls by 6.03 from each instalment to the next.
    const QStringList parcelas[4] = {{"353,33", "353,33", "353,34"},
                                     {"346,75", "346,75", "346,75"},
                                     {"346,75", "346,75", "346,75"},
                                     {"351,42", "345,39", "339,36"}};
    // Sums of the rounded instalments, not rounded sums: 3 x 346.75 = 1,040.25, while the
    // unrounded instalments would add up to 1,040.26.
    const QString totais[4] = {"1.060,00", "1.040,25", "1.040,25", "1.036,17"};
    // Four plans by four orders make sixteen rows, each with its own init(), so the contract
    // number is 1 in every run.
    for (int plano = 0; plano < 4; ++plano)
        for (const QString &ordem : ordens)
            QTest::addRow("plano %d, %s", plano, qPrintable(ordem)) << plano << ordem << parcelas[plano] << totais[plano];
}

void TestControleFinanciamento::contratoEmQualquerOrdem()
{
    // 1.000,00 in 3 instalments at 2 % (the client's rate is 1 %), first due 31/03, typed in
    // different orders: the same rows on the screen, in the database, the cash book and the
    // definitive document, the shares adding up to 1.000,00.
    QFETCH(int, plano);
    QFETCH(QString, ordem);
    QFETCH(QStringList, parcelas);
    QFETCH(QString, total);
    // The client's rate differs from the typed 2 %, so a result worked out with the wrong one
    // shows up in the totals.
    db().execute(QStringLiteral("update TAXAS set VALOR = 1 where CODIGO = 'A'"));
    // Typing a rate other than the client's asks for authorisation. It is granted here, otherwise
    // the box would fall back to 1 %.
    m_respostas->autorizacao([] { return true; });
    rpt::CapturePreviews previas;
    abre();
    TfrmControleFinanciamento *f = m_f.get();
    QTest::keyClick(f, Qt::Key_F4);
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    // In the order of the plan numbers, so the plan of the data row picks its button directly.
    const char *radios[] = {"rdbtnSimples", "rdbtnComposto", "rdbtnPrice", "rdbtnSac"};
    auto *radio = filho<QRadioButton>(f, radios[plano]);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));   // on the button's circle
    QVERIFY(radio->isChecked());
    auto *taxa = filho<QWidget>(f, "crrncedtTaxa");
    auto *gravar = filho<QPushButton>(f, "btbtnGravar");
    auto clica = [](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    // Clicks into the document box once and then relies on Enter to reach the due date, the amount
    // and the count, so the tab order is tested along with the figures.
    auto linhaNaOrdem = [&](const QString &vencimento) {
        clica(filho<QWidget>(f, "mskedtDocumento"));
        naSequencia(QString());            // N.º Documento
        naSequencia(vencimento);           // Vencimento
        naSequencia(QStringLiteral("1000"));   // Valor Financiado
        naSequencia(QStringLiteral("3"));      // Qtd. Parc.
    };
    if (ordem == QLatin1String("valor, qtd, taxa")) {
        // The rate comes last, when amount and count were already typed under the client's 1 %.
        // Instalments kept from then would add up to 1,030.00 for Simples instead of 1,060.00.
        linhaNaOrdem(QStringLiteral("31032023"));
        digita(taxa, QStringLiteral("2"));
        clica(gravar);
    } else if (ordem == QLatin1String("qtd, valor, taxa")) {
        // Each box is reached directly here, with the count in place before there is an amount to
        // divide.
        digita(filho<QWidget>(f, "mskedtVencimento"), QStringLiteral("31032023"));
        digita(filho<QWidget>(f, "crrncedtParcela"), QStringLiteral("3"));
        digita(filho<QWidget>(f, "crrncedtValor"), QStringLiteral("1000"));
        digita(taxa, QStringLiteral("2"));
        clica(gravar);
    } else if (ordem == QLatin1String("taxa primeiro")) {
        digita(taxa, QStringLiteral("2"));
        linhaNaOrdem(QStringLiteral("31032023"));
        // Enter in the count box must lead to Gravar, because the next step presses Enter on
        // whatever has the focus.
        QCOMPARE(QApplication::focusWidget(), gravar);
        naSequencia(QString());            // Enter on Gravar
    } else {
        digita(taxa, QStringLiteral("2"));
        // A first due date one day early, corrected in the next step after everything else is
        // filled in. If the screen kept it, the grid would show 30/03, 29/04 and 29/05.
        linhaNaOrdem(QStringLiteral("30032023"));
        digita(filho<QWidget>(f, "mskedtVencimento"), QStringLiteral("31032023"));
        clica(gravar);
    }
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTaxa")->value(), 2.0);

    // The grid, newest first.
    QAbstractItemModel *m = filho<QTableView>(f, "dbgrddados")->model();
    QCOMPARE(m->rowCount(), 3);
    // The last share takes the cent left by the division: 333.33 + 333.33 + 333.34 = 1,000.00.
    const QStringList cotas = {"333,33", "333,33", "333,34"};
    const QStringList vencimentos = {"31/03/2023", "30/04/2023", "30/05/2023"};
    for (int item = 1; item <= 3; ++item) {
        // Newly typed rows stand in reverse, so instalment 1 is in row 2 and instalment 3 in row
        // 0. Column 0 is the instalment number, 2 the due date, 3 the share of the principal and 8
        // the amount with interest.
        const int r = 3 - item;
        QCOMPARE(m->index(r, 0).data().toInt(), item);
        QCOMPARE(m->index(r, 2).data().toString(), vencimentos[item - 1]);
        QCOMPARE(m->index(r, 3).data().toString(), cotas[item - 1]);
        QCOMPARE(m->index(r, 8).data().toString(), parcelas[item - 1]);
    }
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->text(), QStringLiteral("R$ 1.000,00"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->text(), QStringLiteral("R$ ") + total);

    // F5: the definitive document, no additive term, no notes.
    m_respostaMensagem = 2;
    // SAC brings no question about the additive term. Scripting one for it would leave an
    // expectation unanswered and fail verifyDone().
    if (plano != 3)
        m_dlg->expectQuestion(QStringLiteral("Deseja imprimir o TERMO ADITIVO?"), dlg::Button::No);
    // Part of the question is enough for the script to match it; novoContratoComoUsuario gives the
    // full wording of the same question.
    m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    // With the term and the notes declined, the definitive document is the only one printed.
    QCOMPARE(previas.count(), 1);
    QVERIFY2(previas.documents[0].text().contains(QStringLiteral("Total : ") + total), qPrintable(previas.documents[0].text()));

    // Formats database amounts the way the expected texts are written, so both sides compare as
    // strings with two decimals.
    auto moeda = [](const QVariant &v) { return Locale::FormatFloat(QStringLiteral("#,0.00"), v.toDouble()); };
    sql::Statement i(db(), QStringLiteral("select ITEM_BORDERO, VALOR_CHEQUE, VALOR_LIQUIDO from ITEM_BORDERO "
                                          "where NUM_BORDERO = 1 order by ITEM_BORDERO"));
    i.execute();
    for (int item = 1; item <= 3; ++item) {
        QVERIFY(i.fetch());
        QCOMPARE(i.value(0).toInt(), item);
        // VALOR_CHEQUE holds the share of the principal and VALOR_LIQUIDO the instalment with
        // interest. The query sorts ascending, so the item number indexes the expected lists
        // without the reversal used for the grid.
        QCOMPARE(moeda(i.value(1)), cotas[item - 1]);
        QCOMPARE(moeda(i.value(2)), parcelas[item - 1]);
        QCOMPARE(ToCurrency(i.value(2).toDouble()), i.value(2).toDouble());   // cents, nothing below
    }
    QVERIFY(!i.fetch());
    i.close();
    QCOMPARE(moeda(db().scalar(QStringLiteral("select TOTAL_BORDERO from BORDERO where NUM_BORDERO = 1"))), total);
    // No filter by contract is needed, as this is the one contract in the table. The rows must add
    // up to the header total to the cent.
    QCOMPARE(moeda(db().scalar(QStringLiteral("select sum(VALOR_LIQUIDO) from ITEM_BORDERO"))), total);
    QCOMPARE(db().scalar(QStringLiteral("select PAGO_BORDERO from BORDERO where NUM_BORDERO = 1")).toDouble(), 1000.0);
    // The cash book takes in the total with interest and pays out the principal alone; the
    // difference is the gain on the contract.
    QCOMPARE(moeda(db().scalar(QStringLiteral("select VALOR from CAIXA where NUM_BORDERO = 1 and ENT_SAI = 'ENTRADA'"))), total);
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where NUM_BORDERO = 1 and ENT_SAI = 'SAIDA'")).toDouble(), 1000.0);
    QCOMPARE(credito("DISPONIVEL"), 49000.0);
}

void TestControleFinanciamento::celulaEditadaEF5()
{
    // An instalment typed into its cell and F5 pressed before leaving it: the store takes it.
    const int numero = guardado(PlanoFinanciamento::Simples, 1200, 3);   // 3 x 424.00
    abre();
    localiza(numero);
    TfrmControleFinanciamento *f = m_f.get();
    auto *grade = filho<QTableView>(f, "dbgrddados");
    // Row 0 is instalment 1 here: a loaded contract is listed in ascending order, unlike rows just
    // typed. Column 8 is the amount with interest.
    apoio::clica(grade, 0, 8);
    QTest::keyClick(grade, Qt::Key_A, Qt::ControlModifier);
    // Typing on the grid opens the cell editor, which takes the focus. The check below makes sure
    // of that before the digit is replaced by the full amount.
    QTest::keyClicks(grade, QStringLiteral("5"));
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grade);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("500,00"));
    m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
    // Sent to the editor itself while the cell is still open, so the store has to take over the
    // pending text first; without that 424.00 would be stored.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(db().scalar(QStringLiteral("select VALOR_LIQUIDO from ITEM_BORDERO where ITEM_BORDERO = 1")).toDouble(), 500.0);
    // 500.00 + 424.00 + 424.00. The incoming row of the cash book follows the new total.
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from BORDERO")).toDouble(), 1348.0);
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where ENT_SAI = 'ENTRADA'")).toDouble(), 1348.0);

    // An instalment of 0,00 is not stored.
    localiza(numero);
    apoio::clica(grade, 0, 8);
    QTest::keyClicks(grade, QStringLiteral("0"));
    editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("0"));
    // The zero is refused at F5, after the editor has taken it, and the total of the previous
    // store must survive.
    m_dlg->expectMessageBox(MsgParcelaSemValor, dlg::Icon::Stop);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from BORDERO")).toDouble(), 1348.0);
}

void TestControleFinanciamento::incluirECancelarGastaONumero()
{
    abre();
    QTest::keyClick(m_f.get(), Qt::Key_F4);
    QTest::keyClick(m_f.get(), Qt::Key_F12);
    // The number was used up by F4, so giving the contract up leaves a gap in the numbering and no
    // row in BORDERO.
    QCOMPARE(conta(QStringLiteral("select COD_BORDERO from CONTADOR")), 1);
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
    // In the idle state the keys of the disabled buttons do nothing.
    QTest::keyClick(m_f.get(), Qt::Key_F5);
    QTest::keyClick(m_f.get(), Qt::Key_F6);
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
    // F5 on a new contract without instalments: the message, nothing stored.
    QTest::keyClick(m_f.get(), Qt::Key_F4);
    // Here F5 is enabled, so the refusal comes from checking the contract rather than from a
    // disabled button.
    m_dlg->expectMessage(QStringLiteral("Verifique se todas as informações do bordero foi preenchida corretamente."));
    QTest::keyClick(m_f.get(), Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
}

void TestControleFinanciamento::contratoGuardadoAlterado()
{
    const int numero = guardado(PlanoFinanciamento::Simples, 1200, 3, 10);
    QCOMPARE(credito("DISPONIVEL"), 48800.0);
    abre();
    localiza(numero);
    TfrmControleFinanciamento *f = m_f.get();
    auto *liquido = filho<TMoneyEdit>(f, "crrncedtLiquido");
    // 1,200.00 lent less the 10.00 expense, worked out again from the stored contract.
    QCOMPARE(liquido->value(), 1190.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtDespesaBancaria")->value(), 10.0);
    QVERIFY(filho<QRadioButton>(f, "rdbtnSimples")->isChecked());
    // Leaving the expense box unchanged keeps "Líquido"; 15.00 lowers it by 5.00.
    digita(filho<QWidget>(f, "crrncedtDespesaBancaria"), QStringLiteral("10"));
    QCOMPARE(liquido->value(), 1190.0);
    digita(filho<QWidget>(f, "crrncedtDespesaBancaria"), QStringLiteral("15"));
    QCOMPARE(liquido->value(), 1185.0);

    // The share of the first instalment edited in the grid: 400.00 to 464.00.
    auto *grade = filho<QTableView>(f, "dbgrddados");
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 3));
    // Checked apart because setData() is called straight on the model, which skips the editable
    // flag that the grid respects for a user.
    QVERIFY(grade->model()->flags(grade->currentIndex()) & Qt::ItemIsEditable);
    QVERIFY(grade->model()->setData(grade->currentIndex(), QStringLiteral("464,00")));
    filho<QWidget>(f, "cmbbxAtendente")->setFocus();   // leaving the grid rebuilds the totals
    // 464.00 + 400.00 + 400.00 = 1,264.00, less the expense of 15.00 typed above.
    QCOMPARE(liquido->value(), 1264.0 - 15);

    m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    // The credit reflects the new principal alone: the 1,200.00 used before is given back. Taking
    // both amounts would leave 47,536.00.
    QCOMPARE(credito("DISPONIVEL"), 50000.0 - 1264);
    // Storing a changed contract replaces its two cash-book rows instead of adding two more.
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 2);
    QCOMPARE(db().scalar(QStringLiteral("select PAGO_BORDERO from BORDERO")).toDouble(), 1249.0);

    // Loaded and stored again unchanged: nothing moves.
    localiza(numero);
    m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(credito("DISPONIVEL"), 50000.0 - 1264);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), 3);
}

void TestControleFinanciamento::exclusaoDeLinhas_data()
{
    QTest::addColumn<int>("plano");
    QTest::addColumn<int>("restam");
    // In a Simples contract the deletion takes out one row and leaves the others. For SAC,
    // deleting any one row is expected to empty the whole schedule.
    QTest::newRow("Simples: the row") << 0 << 2;
    QTest::newRow("SAC: the schedule") << 3 << 0;
}

void TestControleFinanciamento::exclusaoDeLinhas()
{
    QFETCH(int, plano);
    QFETCH(int, restam);
    const int numero = guardado(PlanoFinanciamento(plano), 900, 3);
    abre();
    localiza(numero);
    TfrmControleFinanciamento *f = m_f.get();
    auto *grade = filho<QTableView>(f, "dbgrddados");
    grade->setFocus();
    // The middle row is chosen so that its deletion leaves a gap in the numbering, which the
    // checks below expect to be closed.
    grade->setCurrentIndex(grade->model()->index(1, 1));
    // Ctrl+Delete does nothing; Delete asks.
    QTest::keyClick(grade, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f->Contrato().Parcelas.Linhas.size(), 3);
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::Yes);
    QTest::keyClick(grade, Qt::Key_Delete);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(f->Contrato().Parcelas.Linhas.size(), restam);
    QCOMPARE(filho<QLineEdit>(f, "edtQtdDocumento")->text(), QString::number(restam));
    if (restam == 2) {
        // Old instalment 3 has become number 2, so the rows run from 1 without a gap, on the
        // screen and later in the table.
        QCOMPARE(f->Contrato().Parcelas.Linhas[0].Dados.ITEM_BORDERO, 1);
        QCOMPARE(f->Contrato().Parcelas.Linhas[1].Dados.ITEM_BORDERO, 2);
        // Two shares of 300.00 remain, each worth 300.00 x 1.06 = 318.00 with interest. "Líquido"
        // falls to the 600.00 of principal, and so does the credit used once F5 has stored it.
        QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 636.0);
        QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), 600.0);
        m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
        QTest::keyClick(f, Qt::Key_F5);
        QVERIFY(m_dlg->verifyDone());
        QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), 2);
        QCOMPARE(conta(QStringLiteral("select max(ITEM_BORDERO) from ITEM_BORDERO")), 2);
        QCOMPARE(credito("DISPONIVEL"), 49400.0);
    }
    // A received instalment is not deleted from the grid.
    if (restam == 0)   // the deletions were not stored: F12 asks before giving them up
        m_dlg->expectQuestion(QStringLiteral("Deseja cancelar o financiamento?"), dlg::Button::Yes);
    QTest::keyClick(f, Qt::Key_F12);
    QVERIFY(m_dlg->verifyDone());
    // Marks instalment 1 as received straight in the table, so the screen learns of it when the
    // contract is loaded again.
    db().execute(QStringLiteral("update ITEM_BORDERO set BAIXADO = 'S', VALOR_RECEBIDO = 1 where ITEM_BORDERO = 1"));
    if (conta(QStringLiteral("select count(*) from ITEM_BORDERO")) == 0)
        return;
    localiza(numero);
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 1));
    // Red text is how the grid tells a received instalment from an open one.
    QCOMPARE(grade->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The refusal comes after the user confirms, so both dialogs are scripted, in this order.
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::Yes);
    m_dlg->expectMessage(QStringLiteral("Não é possível excluir uma parcela já recebida!"));
    QTest::keyClick(grade, Qt::Key_Delete);
    QVERIFY(m_dlg->verifyDone());
    // Nothing was removed: the grid still matches the table, with two rows for Simples and three
    // for SAC, whose deletion was given up with F12.
    QCOMPARE(f->Contrato().Parcelas.Linhas.size(), conta(QStringLiteral("select count(*) from ITEM_BORDERO")));
}

void TestControleFinanciamento::exclusaoDoContrato()
{
    const int numero = guardado(PlanoFinanciamento::Price, 1000, 2);
    QCOMPARE(credito("DISPONIVEL"), 49000.0);
    abre();
    localiza(numero);
    m_dlg->expectQuestion(QStringLiteral("Confirma a exclusão deste bordero?"), dlg::Button::No);
    QTest::keyClick(m_f.get(), Qt::Key_F6);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 1);

    // One instalment received: refused.
    BaixaParcela(db(), numero, 1, kHoje, 515.05);
    m_dlg->expectQuestion(QStringLiteral("Confirma a exclusão deste bordero?"), dlg::Button::Yes);
    m_dlg->expectMessage(QStringLiteral("Não é possível excluir um bordero com documentos baixado! Tecle <ENTER>."));
    QTest::keyClick(m_f.get(), Qt::Key_F6);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 1);

    // Received no more: deleted, and the credit it held given back.
    CancelaBaixaParcela(db(), numero, 1);
    // The same loaded contract is deleted without a new F9, since the service has just undone the
    // receipt.
    m_dlg->expectQuestion(QStringLiteral("Confirma a exclusão deste bordero?"), dlg::Button::Yes);
    QTest::keyClick(m_f.get(), Qt::Key_F6);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 0);
    // The contract, its two cash-book rows and its hold on the credit go together, which puts the
    // client back to the full 50,000.00 and no debt.
    QCOMPARE(credito("DISPONIVEL"), 50000.0);
    QCOMPARE(credito("SALDO_DEVEDOR"), 0.0);
    QVERIFY(filho<QPushButton>(m_f.get(), "btbtnIncluir")->isEnabled());
}

void TestControleFinanciamento::falhaNaGravacaoMostraMotivo()
{
    // The database refuses the third instalment: the user is told and nothing is stored.
    db().execute(QStringLiteral("CREATE EXCEPTION E_RECUSA 'Parcela recusada pelo banco'"));
    // Instalments 1 and 2 pass the trigger, so the zero counts below show that the store is undone
    // as a whole and does not keep the part the database accepted.
    db().execute(QStringLiteral("CREATE TRIGGER T_RECUSA FOR ITEM_BORDERO BEFORE INSERT AS BEGIN "
                                "IF (NEW.ITEM_BORDERO = 3) THEN EXCEPTION E_RECUSA; END"));
    abre();
    TfrmControleFinanciamento *f = m_f.get();
    QTest::keyClick(f, Qt::Key_F4);
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    linha(QString(), QStringLiteral("31032023"), QStringLiteral("900"), QStringLiteral("3"));
    // The failure must reach the user as a box with the Stop icon; the checks after it look at
    // what is left in the tables.
    m_dlg->expectMessageBox(QString(), dlg::Icon::Stop);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 0);
    QCOMPARE(credito("DISPONIVEL"), 50000.0);
    QVERIFY(m_mensagens.isEmpty());   // no print options after a failed store
}

void TestControleFinanciamento::taxaSobSenha_data()
{
    QTest::addColumn<bool>("autoriza");
    QTest::addColumn<double>("taxaFinal");
    // Authorised, the typed 3.5 % stays; cancelled, the box returns to the client's own 2 %.
    QTest::newRow("authorised") << true << 3.5;
    QTest::newRow("cancelled") << false << 2.0;
}

void TestControleFinanciamento::taxaSobSenha()
{
    QFETCH(bool, autoriza);
    QFETCH(double, taxaFinal);
    int perguntas = 0;
    // Counts the requests as well as answering them, so the test can tell no request from a
    // refused one.
    m_respostas->autorizacao([&] {
        ++perguntas;
        return autoriza;
    });
    abre();
    TfrmControleFinanciamento *f = m_f.get();
    QTest::keyClick(f, Qt::Key_F4);
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    auto *taxa = filho<TMoneyEdit>(f, "crrncedtTaxa");
    // Retyping the client's own rate is no change, so no password may be asked.
    digita(taxa, QStringLiteral("2"));
    // The focus is moved explicitly so that the box has surely been left by the time the count is
    // checked.
    filho<QWidget>(f, "mskedtDocumento")->setFocus();
    QCOMPARE(perguntas, 0);
    digita(taxa, QStringLiteral("3,5"));
    filho<QWidget>(f, "mskedtDocumento")->setFocus();
    // Exactly one request, even though the box is confirmed with Enter and then left again.
    QCOMPARE(perguntas, 1);
    QCOMPARE(taxa->value(), taxaFinal);
}

void TestControleFinanciamento::entradaInvalida()
{
    abre();
    TfrmControleFinanciamento *f = m_f.get();
    QTest::keyClick(f, Qt::Key_F4);
    // No client yet: the limit warning (no limit read), and no rows.
    m_dlg->expectMessage(QStringLiteral("Limite de crédito do cliente foi ultrapassado"));
    m_dlg->expectMessageBox(QStringLiteral("Campos obrigatórios não foram preenchidos"), dlg::Icon::Stop);
    linha(QString(), QStringLiteral("31032023"), QStringLiteral("900"), QStringLiteral("3"));
    QVERIFY(m_dlg->verifyDone());
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    // An impossible due date, a document longer than its column, a character the database cannot
    // hold, no amount: a message each, no rows.
    m_dlg->expectMessage(QStringLiteral("Data inválida!"));
    linha(QString(), QStringLiteral("31022023"), QStringLiteral("900"), QStringLiteral("3"));
    m_dlg->expectMessage(QStringLiteral("no máximo 15 caracteres"));
    // Sixteen characters, one more than the column takes.
    linha(QStringLiteral("1234567890123456"), QStringLiteral("31032023"), QStringLiteral("900"), QStringLiteral("3"));
    m_dlg->expectMessage(QStringLiteral("não pode ser gravado"));
    linha(QStringLiteral("NF€1"), QStringLiteral("31032023"), QStringLiteral("900"), QStringLiteral("3"));
    // Letters are not taken by an amount box: left with no amount.
    filho<TMoneyEdit>(f, "crrncedtValor")->clear();
    m_dlg->expectMessage(QStringLiteral("Verifique se todos os dados foram informados corretamente."));
    linha(QString(), QStringLiteral("31032023"), QStringLiteral("abc"), QStringLiteral("3"));
    QVERIFY(m_dlg->verifyDone());
    // None of the refused attempts may have added rows, so a valid line typed next must give
    // exactly three.
    QCOMPARE(f->Contrato().Parcelas.Linhas.size(), 0);
    // Letters in an amount and an impossible date typed into the grid are refused.
    linha(QString(), QStringLiteral("31032023"), QStringLiteral("900"), QStringLiteral("3"));
    QCOMPARE(f->Contrato().Parcelas.Linhas.size(), 3);
    QAbstractItemModel *m = filho<QTableView>(f, "dbgrddados")->model();
    // Queued in the order of the two edits below: the amount first, then the date.
    m_dlg->expectMessage(QStringLiteral("Valor inválido!"));
    m_dlg->expectMessage(QStringLiteral("Data inválida!"));
    // setData() reports the refusal by returning false, and the cell keeps its old value: 300.00 x
    // 1.06 = 318.00.
    QVERIFY(!m->setData(m->index(0, 8), QStringLiteral("12a")));
    QVERIFY(!m->setData(m->index(0, 2), QStringLiteral("30/02/2023")));
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(f->Contrato().Parcelas.Linhas[0].Dados.VALOR_LIQUIDO.toDouble(), 318.0);
    // An impossible contract date is refused by the store.
    auto *data = filho<TDateEdit>(f, "mskedtData");
    // Put in as raw text. The three rows are valid by now, so the contract date is what stops F5.
    data->setText(QStringLiteral("30/02/2023"));
    m_dlg->expectMessage(QStringLiteral("Data inválida!"));
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
}

void TestControleFinanciamento::recebimentoComoUsuario()
{
    const int numero = guardado(PlanoFinanciamento::Simples, 372, 3);   // 3 x 124.00 + 7.44 interest each
    QCOMPARE(credito("DISPONIVEL"), 49628.0);
    // The receipt screen is built here on the stack because the base class manages the financing
    // screen.
    TfrmControleBaixaFinanciamento f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *grade = filho<QTableView>(&f, "dbgrddados");
    QCOMPARE(filho<QPushButton>(&f, "btbtnFechar")->text(), QStringLiteral("Fechar"));
    QVERIFY(!filho<QWidget>(&f, "grpbxRecebimento")->isEnabled());
    // A number that is not a contract loads nothing.
    db().execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, TIPO) values (40, 1, 'B')"));
    // The number exists in BORDERO but with type 'B', so the screen must look at the type and not
    // just at the number.
    digita(filho<QWidget>(&f, "cmbbxBordero"), QStringLiteral("40"));
    grade->setFocus();
    QCOMPARE(grade->model()->rowCount(), 0);
    // Enter in the empty box opens the search for financing contracts.
    m_respostas->pesquisaBordero([numero](const QString &tipo) {
        return tipo == QLatin1String("F") ? QString::number(numero) : QString();
    });
    auto *numeroBox = filho<QLineEdit>(&f, "cmbbxBordero");
    numeroBox->setFocus();
    numeroBox->clear();
    QTest::keyClick(numeroBox, Qt::Key_Return);
    QCOMPARE(numeroBox->text(), QString::number(numero));
    // The first Enter filled the box from the search; this one loads the contract.
    QTest::keyClick(numeroBox, Qt::Key_Return);
    QCOMPARE(grade->model()->rowCount(), 3);
    QCOMPARE(filho<QLineEdit>(&f, "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtTaxa")->value(), 2.0);
    // 3 x 131.44. Nothing is received yet, so the amount still to receive is the same.
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtTotalReceber")->value(), 394.32);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtFaltaReceber")->value(), 394.32);

    // Instalment 2 (131.44, due 01/05) paid 10 days early; then the grid moves to row 3 before
    // storing: the chosen instalment is the one received.
    Clock::set(QDateTime(QDate(2023, 4, 21), QTime(9, 0)));
    // The double click fixes instalment 2 in the receipt boxes. Storing works from that choice,
    // while the current row of the grid may move on.
    duploClique(grade, 1, 0);
    QCOMPARE(filho<QLineEdit>(&f, "edtParcela")->text(), QStringLiteral("2"));
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtValorLiquido")->value(), 131.44);
    auto *dataRec = filho<TDateEdit>(&f, "dtedtDataRecebimento");
    QCOMPARE(dataRec->date(), QDate(2023, 4, 21));
    filho<QWidget>(&f, "crrncedtValorReceber")->setFocus();   // leaving the date proposes the amount
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtValorReceber")->value(), 130.56);   // 131.44 - 131.44 x 2 % x 10/30
    grade->setCurrentIndex(grade->model()->index(2, 0));
    m_dlg->expectQuestion(QStringLiteral("Tem certeza que deseja baixar a parcela?"), dlg::Button::Yes);
    filho<QPushButton>(&f, "btbtnGravar")->click();
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(db().scalar(QStringLiteral("select VALOR_RECEBIDO from ITEM_BORDERO where ITEM_BORDERO = 2")).toDouble(), 130.56);
    QCOMPARE(db().scalar(QStringLiteral("select BAIXADO from ITEM_BORDERO where ITEM_BORDERO = 3")).toString(), QStringLiteral("N"));
    // What comes back to the credit is the 124.00 share of the principal, not the 130.56 received:
    // 49,628.00 + 124.00.
    QCOMPARE(credito("DISPONIVEL"), 49752.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtTotalRecebido")->value(), 130.56);
    // The open amount falls by the whole instalment, 394.32 - 131.44 = 262.88; the discount for
    // paying early is not left as a debt.
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtFaltaReceber")->value(), 262.88);
    QVERIFY(filho<QLineEdit>(&f, "edtParcela")->text().isEmpty());

    // A received instalment is not chosen again; an open one is not cancelled.
    duploClique(grade, 1, 0);
    QVERIFY(filho<QLineEdit>(&f, "edtParcela")->text().isEmpty());
    grade->setCurrentIndex(grade->model()->index(0, 0));
    // No question is scripted, as cancelling an instalment that is still open should do nothing.
    filho<QAction>(f.pmnDados(), "CancelarRecebimento1")->trigger();

    // Instalment 3 paid 5 days late: its own amount compounded.
    Clock::set(QDateTime(QDate(2023, 6, 6), QTime(9, 0)));
    duploClique(grade, 2, 0);
    filho<QWidget>(&f, "crrncedtValorReceber")->setFocus();
    const double atrasado = filho<TMoneyEdit>(&f, "crrncedtValorReceber")->value();
    // Only the direction is checked: paid late, the proposal must exceed the 131.44 due. The
    // message shows the figure if it does not.
    QVERIFY2(atrasado > 131.44, qPrintable(QString::number(atrasado)));

    // The receipt of instalment 2 cancelled: the credit back as it was.
    grade->setCurrentIndex(grade->model()->index(1, 0));
    m_dlg->expectQuestion(QStringLiteral("Tem certeza que deseja cancelar a baixar desta parcela?"), dlg::Button::Yes);
    filho<QAction>(f.pmnDados(), "CancelarRecebimento1")->trigger();
    QVERIFY(m_dlg->verifyDone());
    // The 124.00 given back at the receipt is taken again, which restores the credit to its level
    // after the loan.
    QCOMPARE(credito("DISPONIVEL"), 49628.0);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where BAIXADO = 'S'")), 0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtTotalRecebido")->value(), 0.0);
}

void TestControleFinanciamento::recebimentoDeParcelaJaRecebida()
{
    // Another workstation receives the instalment while this screen shows it open.
    const int numero = guardado(PlanoFinanciamento::Simples, 300, 3);
    TfrmControleBaixaFinanciamento f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.CarregaParcelas(QString::number(numero));
    auto *grade = filho<QTableView>(&f, "dbgrddados");
    duploClique(grade, 0, 0);
    filho<QWidget>(&f, "crrncedtValorReceber")->setFocus();
    // Comes after the double click, so the screen still believes instalment 1 is open when its
    // Gravar button is pressed.
    QCOMPARE(BaixaParcela(db(), numero, 1, kHoje, 50), ResultadoBaixa::Feita);
    m_dlg->expectQuestion(QStringLiteral("Tem certeza que deseja baixar a parcela?"), dlg::Button::Yes);
    // The question still appears because the screen does not know yet; the conflict is found when
    // the receipt is stored.
    m_dlg->expectMessage(MsgParcelaJaMudou);
    filho<QPushButton>(&f, "btbtnGravar")->click();
    QVERIFY(m_dlg->verifyDone());
    // The first receipt stands: the amount proposed on this screen must not overwrite the 50.00.
    QCOMPARE(db().scalar(QStringLiteral("select VALOR_RECEBIDO from ITEM_BORDERO where ITEM_BORDERO = 1")).toDouble(), 50.0);
    // 50,000.00 - 300.00 + 100.00. The share of the instalment is given back once; a second
    // release would show 49,900.00.
    QCOMPARE(credito("DISPONIVEL"), 49800.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtTotalRecebido")->value(), 50.0);   // the list shows it now
}

void TestControleFinanciamento::telasRegistradas()
{
    // The register of screens is shared state. It is emptied before the test so that just the
    // operations screens are in it, and again at the end so that they do not remain for other
    // tests.
    Telas::Limpa();
    RegistraTelasOperacoes();
    const QList<QPair<QString, QString>> telas = {
        {QStringLiteral("TfrmControleFinanciamento"), QStringLiteral("Controle de Financiamento")},
        {QStringLiteral("TfrmControleBaixaFinanciamento"), QStringLiteral("Baixa de Financiamento")}};
    for (const auto &[classe, caption] : telas) {
        QString titulo;
        // The window has to be handled from a callback because opening the screen waits for it to
        // close. The inner QVERIFY leaves just the lambda it stands in.
        QVERIFY(apoio::naJanela<QDialog>([&] { QVERIFY(Telas::Abre(classe, nullptr)); },
                                         [&](QDialog *t) {
                                             // The title is copied before the close button is
                                             // pressed and compared once the window is done with.
                                             titulo = t->windowTitle();
                                             filho<QPushButton>(t, "btbtnFechar")->click();
                                         }));
        QCOMPARE(titulo, caption);
    }
    // Closing a screen must also clear its global pointer, so that no other code reaches a screen
    // that is gone.
    QVERIFY(!frmControleFinanciamento && !frmControleBaixaFinanciamento);
    Telas::Limpa();
}

// F12 with instalments typed and not stored asks first (No keeps them); Esc does nothing.
void TestControleFinanciamento::cancelarPerguntaComParcelas()
{
    abre();
    TfrmControleFinanciamento *f = m_f.get();
    QTest::keyClick(f, Qt::Key_F4);
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    linha(QString(), QStringLiteral("31032023"), QStringLiteral("900"), QStringLiteral("3"));
    QCOMPARE(f->Contrato().Parcelas.Linhas.size(), 3);
    // A QDialog closes on Esc by default, which would lose the typed rows without a question, so
    // the screen has to swallow the key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    const QString pergunta = QStringLiteral("Deseja cancelar o financiamento? As parcelas informadas serão perdidas.");
    m_dlg->expectQuestion(pergunta, dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F12);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(f->Contrato().Parcelas.Linhas.size(), 3);
    // The new contract is still being edited after "No"; Incluir becomes available again in the
    // idle state.
    QVERIFY(!filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
    m_dlg->expectQuestion(pergunta, dlg::Button::Yes);
    QTest::keyClick(f, Qt::Key_F12);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(f->Contrato().Parcelas.Linhas.isEmpty());
    QVERIFY(filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
    // A new contract without instalments is given up without a question.
    QTest::keyClick(f, Qt::Key_F4);
    QTest::keyClick(f, Qt::Key_F12);
    // No dialog was scripted for this F12, so the screen must go back to idle without asking.
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestControleFinanciamento)
#include "tst_controlefinanciamento.moc"

// Bank movements: the list of one account with its totals and filters, the entry form for a new
// or changed movement, the deletion of exactly one movement, and the screen driven as a clerk
// works it (dates typed, the account chosen, a change, a deletion, an entry and the statement).
#include "core/Telas.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "operations/MovimentoBancario.h"
#include "operations/RegistraTelasOperacoes.h"
#include "operations/untControleMovimentoBancario.h"
#include "operations/untLancamentoCheque.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "platform/widgets/TComboEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

using apoio::D;
using apoio::digita;
using apoio::filho;

// The connection is asked of Dados at each call and no reference is kept, because init() builds a
// new test database before each test function and each data row.
sql::Database &db() { return Dados->Conexao; }

// Writes one row to MOVIMENTO without going through the form and returns the ID the database gave
// it. A null compensado stands for a movement not yet cleared, and leaving out controle makes the
// row look like one typed by a clerk; a number there, such as 77, makes it a settlement's
// movement.
int mov(const QString &conta, const QString &cheque, const QString &doc, const char *emissao, const char *compensado,
        double valor, const QString &historico, const QString &dc, QVariant controle = {})
{
    sql::Statement st(db(), QStringLiteral(
        "insert into MOVIMENTO (NUM_CONTA, NUM_CHEQUE, NUM_DOC, DATA_EMISSAO, DATA_COMPENSADO, VALOR, HISTORICO, DC, "
        "CONTROLE) values (:CO, :CH, :DO, :E, :C, :V, :H, :DC, :CT) returning ID"));
    st.bind(QStringLiteral("CO"), conta);
    st.bind(QStringLiteral("CH"), cheque);
    st.bind(QStringLiteral("DO"), doc);
    st.bind(QStringLiteral("E"), D(emissao));
    // D() needs a text, so a null pointer must be caught here; it is bound as an empty QVariant in
    // place of a date.
    st.bind(QStringLiteral("C"), compensado ? QVariant(D(compensado)) : QVariant());
    st.bind(QStringLiteral("V"), valor);
    st.bind(QStringLiteral("H"), historico);
    st.bind(QStringLiteral("DC"), dc);
    st.bind(QStringLiteral("CT"), controle);
    st.execute();
    // The ID comes back as a result row of the insert, so it has to be fetched before value(0) can
    // be read.
    st.fetch();
    const int id = st.value(0).toInt();
    st.close();
    return id;
}

// Runs a query that yields one number, here the count(*) checks on the table. In mov() and
// filtro() a parameter of the same name, the account, hides this function.
int conta(const QString &sqlText) { return db().scalar(sqlText).toInt(); }

// A filter for the whole of March 2024, both end days given. By default it goes by issue date and
// leaves DC empty, which lets debits and credits through; Ordem stays as FiltroExtrato sets it
// until a test changes it.
FiltroExtrato filtro(const QString &conta, const QString &dc = {}, bool compensado = false)
{
    FiltroExtrato f;
    f.DataInicial = D("01/03/2024");
    f.DataFinal = D("31/03/2024");
    f.PorCompensado = compensado;
    f.Conta = conta;
    f.DC = dc;
    return f;
}

} // namespace

// QtTest runs the private slots in the order they are declared, with init() before and cleanup()
// after each of them, and once per row where a _data slot exists. No test therefore sees rows,
// queued answers or open work of the one before.
class TestMovimento : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void totaisEFiltros_data();
    void totaisEFiltros();
    void valoresVinculadosEOrdemFixa();
    void exclusaoRemoveSoALinha();
    void lancamentoInexistenteNaoAbre();
    void lancamentoPeloFormulario();
    void alteracaoComDataVaziaMantemData();
    void entradaInvalida_data();
    void entradaInvalida();
    void telaComoUsuario();
    void telaRegistrada();

private:
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<apoio::Respostas> m_respostas;
    std::unique_ptr<ScriptedDialogs> m_dlg;
};

// Builds the fixed stock the tests count on: two banks, two accounts and five movements. Several
// checks compare against the number 5 and the exact sums, so a row added here changes expectations
// in other tests.
void TestMovimento::init()
{
    m_respostas = std::make_unique<apoio::Respostas>();
    m_tdb = std::make_unique<TestDatabase>();
    // Stands ahead of the first db() call, since the inserts below need the database it checks.
    REQUIRE_TEST_DATABASE(*m_tdb);
    db().execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (1, 'BANCO UM')"));
    // ALFA has the higher bank number but the earlier name, so a list ordered by bank name differs
    // from one ordered by number or by time of insertion.
    db().execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (2, 'ALFA')"));
    db().execute(QStringLiteral("insert into CONTAS (NUM_CON, TIT_CON, NUM_BAN, NUM_AGE) values ('1234-5', 'EMPRESA', 1, '0001')"));
    // The doubled quote is SQL's way to write one quote; the account stored is O'NEIL-1.
    db().execute(QStringLiteral("insert into CONTAS (NUM_CON, TIT_CON, NUM_BAN, NUM_AGE) values ('O''NEIL-1', 'EMPRESA', 2, '0002')"));
    // March on 1234-5: two credits, one debit; one movement outside the period; one in the other account.
    mov(QStringLiteral("1234-5"), QStringLiteral("100"), QStringLiteral("DOC A"), "05/03/2024", "07/03/2024", 1000, QStringLiteral("DEPOSITO"), QStringLiteral("C"));
    // Issued in March but cleared on 2 April: it counts in the period by issue date and drops out
    // by clearing date.
    mov(QStringLiteral("1234-5"), QStringLiteral("101"), QStringLiteral("DOC B"), "10/03/2024", "02/04/2024", 250.5, QStringLiteral("CHEQUE DEVOLVIDO"), QStringLiteral("D"));
    // The reverse case, issued in February and cleared on 12 March. The 77 in CONTROLE marks it as
    // a settlement's movement, which the change test relies on.
    mov(QStringLiteral("1234-5"), QStringLiteral("102"), QStringLiteral("DOC C"), "20/02/2024", "12/03/2024", 300, QStringLiteral("TITULO"), QStringLiteral("C"), 77);
    // Both dates lie in April, so neither kind of filter may let it into March.
    mov(QStringLiteral("1234-5"), QStringLiteral("103"), QStringLiteral("DOC D"), "15/04/2024", "16/04/2024", 999, QStringLiteral("FORA"), QStringLiteral("C"));
    // In the period by both dates and with the same cheque number as DOC A, so it would show up at
    // once if a query forgot the account.
    mov(QStringLiteral("O'NEIL-1"), QStringLiteral("100"), QStringLiteral("DOC E"), "06/03/2024", "06/03/2024", 40, QStringLiteral("OUTRA"), QStringLiteral("D"));
    m_dlg = std::make_unique<ScriptedDialogs>();
}

// The scripted dialogs and answers are released before the database. reset() on an empty pointer
// does nothing, so this also holds when init() stopped half way.
void TestMovimento::cleanup()
{
    m_dlg.reset();
    m_respostas.reset();
    m_tdb.reset();
}

// Each row gives the kind of date, the D/C filter and the expected count and sums for account
// 1234-5 in March.
void TestMovimento::totaisEFiltros_data()
{
    QTest::addColumn<bool>("compensado");
    QTest::addColumn<QString>("dc");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<double>("debito");
    QTest::addColumn<double>("credito");
    // By issue date March holds DOC A, a credit of 1000, and DOC B, a debit of 250.5. DOC C of
    // 20/02 and DOC D of 15/04 stay out.
    QTest::newRow("emissão, todos") << false << QString() << 2 << 250.5 << 1000.0;
    // A filtered list has zero on the other side, because the totals are made from the rows listed
    // and not from the whole account.
    QTest::newRow("emissão, recebidos") << false << QStringLiteral("C") << 1 << 0.0 << 1000.0;
    QTest::newRow("emissão, devolvidos") << false << QStringLiteral("D") << 1 << 250.5 << 0.0;
    // By clearing date the debit cleared in April leaves, the title credit of February enters.
    QTest::newRow("compensado, todos") << true << QString() << 2 << 0.0 << 1300.0;
}

void TestMovimento::totaisEFiltros()
{
    QFETCH(bool, compensado);
    QFETCH(QString, dc);
    QFETCH(int, linhas);
    QFETCH(double, debito);
    QFETCH(double, credito);
    // The three columns become one filter; the rows it selects are the sole input of SomaMovimento
    // below, so a wrong selection also shows in the sums.
    const QList<LinhaMovimento> l = ConsultaMovimento(db(), filtro(QStringLiteral("1234-5"), dc, compensado));
    QCOMPARE(l.size(), linhas);
    const TotaisMovimento t = SomaMovimento(l);
    QCOMPARE(t.Debito.toDouble(), debito);
    QCOMPARE(t.Credito.toDouble(), credito);
    // The balance is credit less debit: 1000 - 250.5 = 749.5 for the first row, and -250.5 when
    // just the debit is listed.
    QCOMPARE(t.Saldo().toDouble(), credito - debito);
}

// Account numbers go to the database as bound values, while the sort column, which cannot be
// bound, is matched against known columns.
void TestMovimento::valoresVinculadosEOrdemFixa()
{
    // A quote in the account number is a value like any other.
    const QList<LinhaMovimento> l = ConsultaMovimento(db(), filtro(QStringLiteral("O'NEIL-1")));
    // A failed QCOMPARE leaves the test here, so l[0] below is not reached with an empty list.
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0].NUM_DOC, QStringLiteral("DOC E"));
    // An unknown account gives an empty optional; value_or turns that into an empty text, which
    // fails the comparison instead of reading a value that is not there.
    QCOMPARE(BancoDaConta(db(), QStringLiteral("O'NEIL-1")).value_or(QString()), QStringLiteral("ALFA"));
    // Joined into the statement, this text would make the condition true for each account and find
    // some bank. As a bound value it is just an account number that does not exist.
    QVERIFY(!BancoDaConta(db(), QStringLiteral("X' or '1'='1")));
    QCOMPARE(ConsultaMovimento(db(), filtro(QStringLiteral("1234-5' or '1'='1"))).size(), 0);

    // The order is one of the columns; any other text orders by the issue date.
    FiltroExtrato f = filtro(QStringLiteral("1234-5"));
    f.Ordem = QStringLiteral("VALOR");
    // The order is ascending: 250.5 of DOC B comes before 1000 of DOC A.
    QCOMPARE(ConsultaMovimento(db(), f).first().NUM_DOC, QStringLiteral("DOC B"));
    f.Ordem = QStringLiteral("VALOR; delete from MOVIMENTO");
    // Looks at the statement's text itself, so the foreign words are shown to be left out before
    // anything is run.
    QVERIFY(!ComandoExtrato(f).contains(QStringLiteral("delete")));
    // Back on issue date, DOC A of 05/03 comes before DOC B of 10/03, the opposite of the order by
    // value, so the two cases cannot be confused.
    QCOMPARE(ConsultaMovimento(db(), f).first().NUM_DOC, QStringLiteral("DOC A"));
    // The five movements of init() are still there.
    QCOMPARE(conta(QStringLiteral("select count(*) from MOVIMENTO")), 5);

    // Accounts of the box: ordered by the bank's name, "number = bank".
    const QList<ContaDeposito> contas = ContasDeposito(db());
    QCOMPARE(contas.size(), 2);
    QCOMPARE(contas[0].Item(), QStringLiteral("O'NEIL-1 = ALFA"));
    // ContaDoItem is the way back from the text shown in the box to the account number, so it has
    // to follow any change in the format Item() writes.
    QCOMPARE(ContaDoItem(contas[1].Item()), QStringLiteral("1234-5"));
}

void TestMovimento::exclusaoRemoveSoALinha()
{
    // A settlement's movement with the same account and cheque number as a typed one stays.
    const int manual = mov(QStringLiteral("1234-5"), QStringLiteral("500"), QStringLiteral("X"), "01/03/2024", "01/03/2024", 10, QStringLiteral("A"), QStringLiteral("C"));
    const int titulo = mov(QStringLiteral("1234-5"), QStringLiteral("500"), QStringLiteral("X"), "01/03/2024", "01/03/2024", 10, QStringLiteral("A"), QStringLiteral("C"), 9);
    QVERIFY(ExcluiMovimento(db(), manual));
    QCOMPARE(conta(QStringLiteral("select count(*) from MOVIMENTO where NUM_CHEQUE = '500'")), 1);
    // The count alone would also be 1 if the wrong row had gone; the ID shows that the
    // settlement's row is the one left.
    QCOMPARE(db().scalar(QStringLiteral("select ID from MOVIMENTO where NUM_CHEQUE = '500'")).toInt(), titulo);
    QVERIFY(!ExcluiMovimento(db(), manual));   // already gone: nothing deleted, nothing raised
}

void TestMovimento::lancamentoInexistenteNaoAbre()
{
    // The expected box is queued before the call that raises it, since the answer must be ready
    // when the form asks.
    m_dlg->expectMessageBox(QStringLiteral("Registro foi excluído por outro usuário"), dlg::Icon::Stop);
    TfrmLancamentoCheque f;
    // No movement of the account has cheque 999. The form reports this through its return value,
    // and the same object can be opened again afterwards.
    QVERIFY(!f.ExibeRegistro(QStringLiteral("Alterar"), QStringLiteral("1234-5"), QStringLiteral("999")));
    m_dlg->verifyDone();
    // The two-part key opens the typed movement.
    QVERIFY(f.ExibeRegistro(QStringLiteral("Alterar"), QStringLiteral("1234-5"), QStringLiteral("101")));
    QCOMPARE(filho<QLineEdit>(&f, "edtDocCliente")->text(), QStringLiteral("DOC B"));
    // The movement holds just the account number; the bank's name is reached through the account,
    // here bank 1.
    QCOMPARE(filho<QLineEdit>(&f, "edtNomeBanco")->text(), QStringLiteral("BANCO UM"));
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtValor")->value(), 250.5);
}

// Types a whole movement with the keyboard, following the focus from box to box, then reads the
// saved row from the database. A second form then tries to save the same cheque.
void TestMovimento::lancamentoPeloFormulario()
{
    // Stands in for the quick search window. It gives an account just for the expected title and
    // table; any other call gets an empty text, and the check on the account box then fails.
    m_respostas->pesquisaRapida([](const QString &titulo, const QString &tabela) {
        return titulo == QStringLiteral("Conta Depósito") && tabela == QLatin1String("CONTAS") ? QStringLiteral("O'NEIL-1")
                                                                                                 : QString();
    });
    TfrmLancamentoCheque f;
    // A new movement has no key yet, so "-" is passed for both account and cheque number.
    QVERIFY(f.ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("-"), QStringLiteral("-")));
    QCOMPARE(filho<QPushButton>(&f, "btbtnIncluir")->text(), QStringLiteral("&Gravar"));
    f.show();
    // Qt reports no focus widget while no window of the program is active, so the focus checks
    // below need this wait.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *contaBox = filho<TComboEdit>(&f, "cmbbxConta");
    QCOMPARE(QApplication::focusWidget(), contaBox);
    // Pressing the box's button asks the quick search, which the handler above answers with
    // O'NEIL-1.
    contaBox->clickButton();
    QCOMPARE(contaBox->text(), QStringLiteral("O'NEIL-1"));
    // Return confirms the account: the form looks up its bank's name and moves on to the issue
    // date.
    QTest::keyClick(contaBox, Qt::Key_Return);
    // Lets posted events run before the name and the focus are looked at.
    QCoreApplication::processEvents();
    QCOMPARE(filho<QLineEdit>(&f, "edtNomeBanco")->text(), QStringLiteral("ALFA"));
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(&f, "dtedtDataEmissao"));
    // digita() types the text and leaves the box, so the calls down to D/C must keep the form's
    // tab order. The date is typed as bare digits and is stored as 11/03/2024.
    digita(filho<QWidget>(&f, "dtedtDataEmissao"), QStringLiteral("11032024"));
    digita(filho<QWidget>(&f, "dtedtDataCompensando"), QStringLiteral("12032024"));
    // The comma is the decimal mark; the column must end up with 1234.56.
    digita(filho<QWidget>(&f, "crrncedtValor"), QStringLiteral("1234,56"));
    // Typed in small letters, stored in capitals. The quote checks that the text is also written
    // as a bound value.
    digita(filho<QWidget>(&f, "edtDescricao"), QStringLiteral("deposito d'agua"));
    digita(filho<QWidget>(&f, "edtDocCliente"), QStringLiteral("doc 9"));
    digita(filho<QWidget>(&f, "edtNumeroCheque"), QStringLiteral("777"));
    // D/C takes only D or C: anything else keeps the focus there.
    auto *dc = filho<QLineEdit>(&f, "mskedtDC");
    // The cheque number is the last box before D/C, so the focus is there without a click.
    QCOMPARE(QApplication::focusWidget(), dc);
    m_dlg->expectMessage(QStringLiteral("No campo D/C informe D (débito) ou C (crédito)."));
    digita(dc, QStringLiteral("X"));
    // The message must have come up by now, while the X is still in the box; the focus check after
    // it shows that the box was not left.
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(QApplication::focusWidget(), dc);
    // A small c is accepted and saved as C. The focus then moves on, which gives the Esc below a
    // box to step back from.
    digita(dc, QStringLiteral("c"));
    // Esc steps back one box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), dc);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnIncluir"), Qt::LeftButton);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Reads the table and not the form, so it shows what was really written.
    sql::Statement st(db(), QStringLiteral("select NUM_DOC, HISTORICO, VALOR, DC, DATA_EMISSAO, DATA_COMPENSADO, CONTROLE "
                                           "from MOVIMENTO where NUM_CONTA = 'O''NEIL-1' and NUM_CHEQUE = '777'"));
    st.execute();
    QVERIFY(st.fetch());
    QCOMPARE(st.value(0).toString(), QStringLiteral("DOC 9"));
    QCOMPARE(st.value(1).toString(), QStringLiteral("DEPOSITO D'AGUA"));
    QCOMPARE(st.value(2).toDouble(), 1234.56);
    QCOMPARE(st.value(3).toString(), QStringLiteral("C"));
    QCOMPARE(st.value(4).toDate(), D("11/03/2024"));
    QCOMPARE(st.value(5).toDate(), D("12/03/2024"));
    // A movement typed in the form has no CONTROLE; that null is what tells it from a settlement's
    // row.
    QVERIFY(st.value(6).isNull());
    st.close();

    // The same cheque of the same account typed again is refused and nothing is written.
    TfrmLancamentoCheque g;
    QVERIFY(g.ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("-"), QStringLiteral("-")));
    // The box is found by its object name and filled directly, so no key or focus event runs for
    // this form. Saving has to check the contents by itself.
    filho<QLineEdit>(&g, "cmbbxConta")->setText(QStringLiteral("O'NEIL-1"));
    // The value must not be zero, or the form would refuse the line for that reason before it
    // looks for a duplicate.
    filho<TMoneyEdit>(&g, "crrncedtValor")->setValue(5);
    filho<QLineEdit>(&g, "edtNumeroCheque")->setText(QStringLiteral("777"));
    m_dlg->expectMessageBox(QStringLiteral("Já existe um registro"), dlg::Icon::Stop);
    g.btbtnIncluirClick();
    m_dlg->verifyDone();
    QCOMPARE(conta(QStringLiteral("select count(*) from MOVIMENTO where NUM_CHEQUE = '777'")), 1);
}

// Changes a settlement's movement opened by its ID. An emptied issue date means "leave it as it
// was", and CONTROLE has to outlive the change.
void TestMovimento::alteracaoComDataVaziaMantemData()
{
    // Cheque 102 is DOC C, issued on 20/02/2024, with 77 in CONTROLE.
    const int id = db().scalar(QStringLiteral("select ID from MOVIMENTO where NUM_CHEQUE = '102'")).toInt();
    TfrmLancamentoCheque f;
    QVERIFY(f.ExibeRegistroId(QStringLiteral("Alterar"), id));
    filho<TDateEdit>(&f, "dtedtDataEmissao")->clear();
    filho<TMoneyEdit>(&f, "crrncedtValor")->setValue(310);
    // A settlement's movement may share its cheque number with a typed one.
    filho<QLineEdit>(&f, "edtNumeroCheque")->setText(QStringLiteral("100"));
    f.btbtnIncluirClick();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Read back by ID, because after the change DOC A and this row both have cheque 100 in the
    // same account.
    sql::Statement st(db(), QStringLiteral("select DATA_EMISSAO, VALOR, NUM_CHEQUE, CONTROLE from MOVIMENTO where ID = :ID"));
    st.bind(QStringLiteral("ID"), id);
    st.execute();
    QVERIFY(st.fetch());
    // The box was empty when saved, yet the old date is still in the row and was not replaced by
    // null or today.
    QCOMPARE(st.value(0).toDate(), D("20/02/2024"));
    QCOMPARE(st.value(1).toDouble(), 310.0);
    QCOMPARE(st.value(2).toString(), QStringLiteral("100"));
    // The link to the settlement is kept although the form changed other columns of the row.
    QCOMPARE(st.value(3).toInt(), 77);
    st.close();
}

// Each row spoils one entry and leaves the other required ones valid, so the message can be put
// down to that entry.
void TestMovimento::entradaInvalida_data()
{
    QTest::addColumn<QString>("contaTexto");
    QTest::addColumn<QString>("cheque");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("mensagem");
    const QString dados = QStringLiteral("Informe os dados corretamente");
    QTest::newRow("sem conta") << QString() << QStringLiteral("1") << 10.0 << QString() << QString() << dados;
    QTest::newRow("sem cheque") << QStringLiteral("1234-5") << QString() << 10.0 << QString() << QString() << dados;
    QTest::newRow("valor zero") << QStringLiteral("1234-5") << QStringLiteral("1") << 0.0 << QString() << QString() << dados;
    // The box is filled, so this passes the check for missing data and fails at the lookup of the
    // account.
    QTest::newRow("conta desconhecida") << QStringLiteral("9999") << QStringLiteral("1") << 10.0 << QString() << QString()
                                        << QStringLiteral("Conta não encontrada! Verifique.");
    // ISO 8859-1 has the É but not the euro sign, so it is the second character that cannot be
    // stored.
    QTest::newRow("fora do ISO8859_1") << QStringLiteral("1234-5") << QStringLiteral("1") << 10.0 << QStringLiteral("CAFÉ €")
                                       << QString() << QStringLiteral("não pode ser gravado");
    // February 2024 has 29 days; the text has the form of a date but names no day.
    QTest::newRow("data impossível") << QStringLiteral("1234-5") << QStringLiteral("1") << 10.0 << QString()
                                     << QStringLiteral("31/02/2024") << QStringLiteral("Data");
}

void TestMovimento::entradaInvalida()
{
    QFETCH(QString, contaTexto);
    QFETCH(QString, cheque);
    QFETCH(double, valor);
    QFETCH(QString, descricao);
    QFETCH(QString, data);
    QFETCH(QString, mensagem);
    TfrmLancamentoCheque f;
    QVERIFY(f.ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("-"), QStringLiteral("-")));
    filho<QLineEdit>(&f, "cmbbxConta")->setText(contaTexto);
    filho<QLineEdit>(&f, "edtNumeroCheque")->setText(cheque);
    filho<TMoneyEdit>(&f, "crrncedtValor")->setValue(valor);
    filho<QLineEdit>(&f, "edtDescricao")->setText(descricao);
    // With an empty column the date stays as the form set it on opening, so an empty text is not
    // tested as a date here.
    if (!data.isEmpty())
        filho<QLineEdit>(&f, "dtedtDataEmissao")->setText(data);
    m_dlg->expectMessage(mensagem);
    f.btbtnIncluirClick();
    m_dlg->verifyDone();
    // The form was never accepted, so a clerk could correct the entry and save again.
    QVERIFY(f.result() != int(QDialog::Accepted));
    QCOMPARE(conta(QStringLiteral("select count(*) from MOVIMENTO")), 5);
    // Besides the table, the data set in memory must be left without a pending change, which a
    // later save could otherwise write.
    QCOMPARE(Dados->ClientePrincipal->changeCount(), 0);
}

// One long session on the screen. Each step starts from the list, order and filter the step before
// left, so steps cannot be moved or removed without working out the later sums again.
void TestMovimento::telaComoUsuario()
{
    // Must exist before anything is printed: it collects the previews so that they can be counted
    // and read.
    rpt::CapturePreviews previas;
    TfrmControleMovimentoBancario f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *contas = filho<QComboBox>(&f, "cmbbxConta");
    QCOMPARE(contas->count(), 2);
    // The boxes follow the bank's name, so ALFA's account is first and selected on opening.
    QCOMPARE(contas->currentText(), QStringLiteral("O'NEIL-1 = ALFA"));
    // The screen starts on the clearing date, which is why the issue date is chosen by a click
    // further down.
    QVERIFY(filho<QRadioButton>(&f, "rdbtnCompensado")->isChecked());

    // Without dates: the message, the focus in the start date.
    m_dlg->expectMessage(QStringLiteral("Informe os dados corretamente! Tecle <ENTER>."));
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnGerar"), Qt::LeftButton);
    m_dlg->verifyDone();
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(&f, "dtedtDataInicial"));

    digita(filho<QWidget>(&f, "dtedtDataInicial"), QStringLiteral("01032024"));
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(&f, "dtedtDataFinal"));
    digita(filho<QWidget>(&f, "dtedtDataFinal"), QStringLiteral("31032024"));
    // Without this click March would hold DOC A and DOC C, with a debit of 0 and a credit of 1300,
    // instead of the sums checked below.
    QTest::mouseClick(filho<QRadioButton>(&f, "rdbtnEmissao"), Qt::LeftButton);
    // The second entry is 1234-5, after O'NEIL-1.
    contas->setCurrentIndex(1);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnGerar"), Qt::LeftButton);
    QCOMPARE(f.Linhas().size(), 2);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtDebito")->value(), 250.5);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtCredito")->value(), 1000.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoAtual")->value(), 749.5);
    auto *grade = filho<QTableView>(&f, "dbgrdDados");
    // Row 0 is DOC A, as the list is still in order of issue date; column 5 shows the value as
    // money with a point for the thousands.
    QCOMPARE(grade->model()->index(0, 5).data().toString(), QStringLiteral("R$1.000,00"));
    QCOMPARE(grade->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(166, 202, 240));

    // "Recebidos": credits only; a click on the "Valor" title orders by it.
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnRecebido"), Qt::LeftButton);
    QCOMPARE(f.Linhas().size(), 1);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtDebito")->value(), 0.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoAtual")->value(), 1000.0);
    // The credits filter would hide DOC B, so it is taken off before the order by value is
    // checked.
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnTodos"), Qt::LeftButton);
    // Sends the header's own signal, which spares working out where the title stands on the
    // screen.
    grade->horizontalHeader()->sectionClicked(5);
    QCOMPARE(f.Ordem(), QStringLiteral("VALOR"));
    QCOMPARE(f.Linhas().first().NUM_DOC, QStringLiteral("DOC B"));

    // A double click opens the movement; the change shows in the list and its totals at once.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    // The first function opens the entry form and the second works on it while it is open. A
    // QCOMPARE that fails inside it leaves just that function, not the test.
    QVERIFY(apoio::naJanela<TfrmLancamentoCheque>([&] { f.dbgrdDadosDblClick(); }, [](TfrmLancamentoCheque *l) {
        QCOMPARE(l->windowTitle(), QStringLiteral("Controle de Lançamento [Alterar]"));
        QCOMPARE(filho<QLineEdit>(l, "edtDocCliente")->text(), QStringLiteral("DOC B"));
        filho<TMoneyEdit>(l, "crrncedtValor")->setValue(200);
        filho<QPushButton>(l, "btbtnIncluir")->click();
    }));
    // The list was read again with the order by value kept: 200 is still below 1000, so the row
    // stays first.
    QCOMPARE(f.Linhas().first().VALOR.toDouble(), 200.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtDebito")->value(), 200.0);

    // "Lançamento": a new movement of the account appears in the list.
    QVERIFY(apoio::naJanela<TfrmLancamentoCheque>([&] { QTest::mouseClick(filho<QPushButton>(&f, "btbtnLancamento"), Qt::LeftButton); },
                                           [](TfrmLancamentoCheque *l) {
        filho<QLineEdit>(l, "cmbbxConta")->setText(QStringLiteral("1234-5"));
        // The date lies in March, otherwise the new row would be saved but not listed.
        filho<QLineEdit>(l, "dtedtDataEmissao")->setText(QStringLiteral("15/03/2024"));
        filho<TMoneyEdit>(l, "crrncedtValor")->setValue(50);
        filho<QLineEdit>(l, "edtNumeroCheque")->setText(QStringLiteral("900"));
        filho<QPushButton>(l, "btbtnIncluir")->click();
    }));
    QCOMPARE(f.Linhas().size(), 3);
    // D/C was not touched in the form and the movement counts as a debit: 200 + 50 = 250.
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtDebito")->value(), 250.0);

    // The right button's "Excluir Lançamento": No keeps it, Yes deletes that one row and the
    // totals follow.
    grade->setCurrentIndex(grade->model()->index(2, 0));   // the 1.000,00 credit
    // By value the rows are 50, 200 and 1000. This makes sure the right row is current before it
    // is deleted.
    QCOMPARE(f.Linhas().at(2).NUM_DOC, QStringLiteral("DOC A"));
    // The menu's action is found by name and triggered directly, without opening the menu.
    QAction *excluir = filho<QAction>(f.pmnDados(), "ExcluirLanamento1");
    // The first answer is No and the list must still have three rows; the same question is queued
    // again with Yes for the second trigger.
    m_dlg->expectQuestion(QStringLiteral("Tem certeza que deseja excluir o lançamento selecionado?"), dlg::Button::No);
    excluir->trigger();
    QCOMPARE(f.Linhas().size(), 3);
    m_dlg->expectQuestion(QStringLiteral("Tem certeza que deseja excluir o lançamento selecionado?"), dlg::Button::Yes);
    excluir->trigger();
    m_dlg->verifyDone();
    QCOMPARE(f.Linhas().size(), 2);
    QCOMPARE(conta(QStringLiteral("select count(*) from MOVIMENTO where NUM_DOC = 'DOC A'")), 0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtCredito")->value(), 0.0);
    // With the one credit gone, 0 - 250 gives a negative balance, and the statement below has to
    // print the sign as well.
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoAtual")->value(), -250.0);

    // "&Imprimir": the statement of what the list shows, with its totals.
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnImprimir"), Qt::LeftButton);
    QCOMPARE(previas.count(), 1);
    const QString texto = previas.last().text();
    // On failure the whole statement is printed, so one can see what stands in the place of the
    // period.
    QVERIFY2(texto.contains(QStringLiteral("Período : 01/03/2024 a 31/03/2024")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("Saldo : R$ -250,00")));
    QVERIFY(texto.contains(QStringLiteral("DOC B")));

    // An account without movements: an empty list, zero totals, nothing printed.
    contas->setCurrentIndex(0);
    // The dates are set as text with their separators, as no key is typed this time.
    filho<QLineEdit>(&f, "dtedtDataInicial")->setText(QStringLiteral("01/01/2020"));
    filho<QLineEdit>(&f, "dtedtDataFinal")->setText(QStringLiteral("31/01/2020"));
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnGerar"), Qt::LeftButton);
    QCOMPARE(f.Linhas().size(), 0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoAtual")->value(), 0.0);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnImprimir"), Qt::LeftButton);
    // Still the one preview from before: printing an empty list made none.
    QCOMPARE(previas.count(), 1);
}

// Opens the screen by its name through the register, as opposed to building the form directly, and
// follows the global pointer from opening to closing.
void TestMovimento::telaRegistrada()
{
    // Emptied first, so the screen can be found just because RegistraTelasOperacoes() entered it.
    Telas::Limpa();
    RegistraTelasOperacoes();
    QString titulo;
    QVERIFY(apoio::naJanela<TfrmControleMovimentoBancario>(
        [] { QVERIFY(Telas::Abre(QStringLiteral("TfrmControleMovimentoBancario"), nullptr)); },
        [&](TfrmControleMovimentoBancario *t) {
            // Copied while the form is open, because it is closed before the title is compared.
            titulo = t->windowTitle();
            QCOMPARE(frmControleMovimentoBancario, t);
            filho<QPushButton>(t, "btbtnFechar")->click();
        }));
    QCOMPARE(titulo, QStringLiteral("Movimento Bancário"));
    // Closing must set the global pointer back to null, or later code would take the screen as
    // still open.
    QVERIFY(!frmControleMovimentoBancario);
    Telas::Limpa();
}

// The forms are widgets and need the QApplication this macro creates.
QTEST_MAIN(TestMovimento)
#include "tst_movimento.moc"

// The cheque history inquiry (document before name, names and cheque numbers by their beginning,
// the text taken literally, totals by state, the bordero of the row, the printed list) and the
// instalment factor table (only changed rows written, a refused row keeps the edits).
#include "registers/untCadastroHistoricoCheque.h"
#include "registers/untPlanilhaFatorParcelamento.h"

#include "core/untDados.h"
#include "kernel/Locale.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using apoio::filho;

namespace {

// Loads the data that all the cheque searches run against: client 1, bordero 7 of that client, and
// six items of that bordero. It writes through Dados->Conexao, so a TestDatabase has to exist
// before the call. Totals, row orders and expected names in the tests below are worked out from
// these rows, so a changed date, value or name here shifts several of them at once.
void fixture()
{
    sql::Database &d = Dados->Conexao;
    apoio::NovoCliente(d, 1)
        .nome(QStringLiteral("FACTORADA LTDA"))
        .documento(QStringLiteral("11222333000181"))
        .com("CIDADE", QStringLiteral("CAMPINAS"))
        .com("TELEFONE1", QStringLiteral("(19)3232-1000"))
        .grava();
    // COD_CLIENTE 1 ties the bordero to the client just written; borderoDaLinha reaches FACTORADA
    // LTDA and CAMPINAS from a cheque row through this link.
    d.execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO) "
                             "values (7, 1, '2024-03-01', 'B')"));
    struct It { int item; const char *doc, *nome, *cheque, *venc; double valor; const char *baixado; };
    // BAIXADO decides which total a cheque falls into: S settled, D returned, N open, C cancelled.
    // Due dates are deliberately out of item order, so a list in item order differs from one in
    // due-date order. The last name holds a real % and _, for the searches that take those
    // characters literally.
    const It itens[] = {
        {1, "11144477735", "JOAO SILVA", "000101", "2024-04-10", 100.00, "S"},
        {2, "11144477735", "JOAO SILVA", "000102", "2024-04-01", 250.50, "D"},
        {3, "11144477735", "JOAO SILVA", "000103", "2024-05-10", 49.505, "N"},
        {4, "52998224725", "MARIA JOAO", "JO0104", "2024-04-20", 10.00, "C"},
        {5, "39053344705", "JOAQUIM PEREIRA", "000105", "2024-04-05", 5.00, "N"},
        {6, "39053344705", "J%_ COMERCIO", "000106", "2024-04-06", 7.00, "N"},
    };
    // The due date is parsed from ISO text and bound as a QDate, so the insert does not depend on
    // how the database reads date strings.
    for (const It &i : itens)
        d.execute(QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, DOC_CLIENTE, NOM_CLIENTE, "
                                 "NUM_DOCUMENTO, DATA_VENCIMENTO, VALOR_CHEQUE, BAIXADO, NUM_BANCO, NUM_AGENCIA) "
                                 "values (7, :i, :d, :n, :c, :v, :valor, :b, 1, '0001')"),
                  {{"i", i.item}, {"d", QString::fromLatin1(i.doc)}, {"n", QString::fromLatin1(i.nome)},
                   {"c", QString::fromLatin1(i.cheque)}, {"v", QDate::fromString(QString::fromLatin1(i.venc), Qt::ISODate)},
                   {"valor", i.valor}, {"b", QString::fromLatin1(i.baixado)}});
}

// Reads a total from the money box itself, so the figure compared is the one after the box's
// rounding and not the raw sum.
double valor(QWidget &f, const char *nome) { return filho<TMoneyEdit>(f, nome)->value(); }

// Collects the displayed text of one grid column from top to bottom. Comparing the resulting list
// checks the number of rows and their order as well as their content.
QStringList coluna(TfrmCadastroHistoricoCheque &f, int c)
{
    QStringList out;
    auto *m = f.dbgrdDados()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase once before the
// others. pesquisa_data is not a test of its own: it supplies the rows with which pesquisa is
// repeated. Each test builds its own TestDatabase, so nothing written by one is left for the next.
class TestHistoricoCheque : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Locale::apply(); }
    void pesquisa_data();
    void pesquisa();
    void totaisZeradosSemResultado();
    void borderoDaLinha();
    void relatorio();
    void fatorSoLinhasAlteradas();
    void fatorRecusadoMantemEdicoes();
};

void TestHistoricoCheque::pesquisa_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("sacados");
    QTest::newRow("document, in due-date order") << "11144477735"
                                                 << QStringList{"JOAO SILVA", "JOAO SILVA", "JOAO SILVA"};
    // By due date the matches fall on 1 April (JOAO), 5 April (JOAQUIM), 10 April and 10 May (both
    // JOAO), which is the order expected here. MARIA JOAO, due 20 April, contains the text but
    // does not begin with it, so she stays out.
    QTest::newRow("name begins with, not contains") << "JOA"
                                                    << QStringList{"JOAO SILVA", "JOAQUIM PEREIRA", "JOAO SILVA", "JOAO SILVA"};
    // No name starts with JO01; the hit comes from cheque JO0104, which shows that one text is
    // tried against both names and cheque numbers.
    QTest::newRow("cheque number begins with") << "JO01" << QStringList{"MARIA JOAO"};
    // Taken as a wildcard, J% would also bring in every JOAO and JOAQUIM row.
    QTest::newRow("percent is a plain character") << "J%" << QStringList{"J%_ COMERCIO"};
    // As a wildcard, the underscore would match the third letter of JOAO and JOAQUIM, and the 0 in
    // cheque JO0104. Taken literally it matches nothing, so this row also covers the empty result.
    QTest::newRow("underscore is a plain character") << "JO_" << QStringList{};
}

void TestHistoricoCheque::pesquisa()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, sacados);
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    // The message is scripted before the click because the search raises it while the click is
    // still running. Rows with results script nothing.
    if (sacados.isEmpty())
        dialogs.expectMessage(QStringLiteral("Nada encontrado! Tecle <ENTER>."));
    TfrmCadastroHistoricoCheque f;
    f.show();
    // Key events and the focus check further down depend on the form being the active window.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.edtPesquisa()->setFocus();
    QTest::keyClicks(f.edtPesquisa(), texto.toLower());   // typed in upper case
    QCOMPARE(f.edtPesquisa()->text(), texto);
    QTest::keyClick(f.edtPesquisa(), Qt::Key_Return);       // Enter goes to the button
    QCOMPARE(QApplication::focusWidget(), filho<QPushButton>(f, "btbtnPesquisa"));
    filho<QPushButton>(f, "btbtnPesquisa")->click();
    QCOMPARE(coluna(f, 1), sacados);
    dialogs.verifyDone();
}

// Three searches run on one form, so each must replace the totals of the one before: the second
// expects 10.00, not 410.01. The last finds nothing and must bring all five boxes back to zero.
void TestHistoricoCheque::totaisZeradosSemResultado()
{
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    TfrmCadastroHistoricoCheque f;
    f.show();
    f.edtPesquisa()->setText(QStringLiteral("11144477735"));
    filho<QPushButton>(f, "btbtnPesquisa")->click();
    QCOMPARE(valor(f, "crrncedtTotalBaixado"), 100.00);
    QCOMPARE(valor(f, "crrncedtTotalDevolvido"), 250.50);
    QCOMPARE(valor(f, "crrncedtTotalAberto"), 49.51);   // 49,505 on the box: two decimals, half up
    QCOMPARE(valor(f, "crrncedtTotalCancelado"), 0.0);
    QCOMPARE(valor(f, "crrncedtTotal"), 400.01);         // 400,005 summed to the cent of the box

    f.edtPesquisa()->setText(QStringLiteral("52998224725"));
    filho<QPushButton>(f, "btbtnPesquisa")->click();
    QCOMPARE(valor(f, "crrncedtTotalCancelado"), 10.00);
    QCOMPARE(valor(f, "crrncedtTotal"), 10.00);

    dialogs.expectMessage(QStringLiteral("Nada encontrado! Tecle <ENTER>."));
    f.edtPesquisa()->setText(QStringLiteral("NINGUEM"));
    filho<QPushButton>(f, "btbtnPesquisa")->click();
    dialogs.verifyDone();
    QCOMPARE(f.dbgrdDados()->model()->rowCount(), 0);
    for (const char *t : {"crrncedtTotalBaixado", "crrncedtTotalDevolvido", "crrncedtTotalAberto",
                          "crrncedtTotalCancelado", "crrncedtTotal"})
        QCOMPARE(valor(f, t), 0.0);

    // Printing an empty result does nothing.
    rpt::CapturePreviews previews;
    filho<QPushButton>(f, "btbtnImprime")->click();
    QCOMPARE(previews.count(), 0);
}

void TestHistoricoCheque::borderoDaLinha()
{
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    TfrmCadastroHistoricoCheque f;
    f.show();
    f.edtPesquisa()->setText(QStringLiteral("JOAQUIM"));
    filho<QPushButton>(f, "btbtnPesquisa")->click();
    // The click goes to the viewport, which is the widget that receives mouse events in an item
    // view and whose coordinates visualRect uses. Row 0 is the only match for JOAQUIM.
    QTest::mouseClick(f.dbgrdDados()->viewport(), Qt::LeftButton, {},
                      f.dbgrdDados()->visualRect(f.dbgrdDados()->model()->index(0, 1)).center());
    QCOMPARE(filho<QLineEdit>(f, "edtNumeroBordero")->text(), QStringLiteral("7"));
    QCOMPARE(filho<QLineEdit>(f, "mskedtDataBordero")->text(), QStringLiteral("01/03/2024"));
    QCOMPARE(filho<QLineEdit>(f, "edtNomeCliente")->text(), QStringLiteral("FACTORADA LTDA"));
    QCOMPARE(filho<QLineEdit>(f, "edtCidade")->text(), QStringLiteral("CAMPINAS"));
    // A new search clears the bordero of the earlier one.
    f.edtPesquisa()->setText(QStringLiteral("JOAO"));
    filho<QPushButton>(f, "btbtnPesquisa")->click();
    // JOAO finds three cheques, all of bordero 7, so the empty box shows that a search leaves the
    // bordero blank until a row is chosen.
    QCOMPARE(filho<QLineEdit>(f, "edtNumeroBordero")->text(), QString());
}

// Follows the list from search to paper: the print button produces a preview, the preview is
// exported to PDF, and the text read back from that PDF is checked.
void TestHistoricoCheque::relatorio()
{
    TestDatabase tdb;
    fixture();
    Dados->Conexao.execute(QStringLiteral("update EMPRESA set FANTASIA = 'NORVASK FOMENTO'"));
    ScriptedDialogs dialogs;
    TfrmCadastroHistoricoCheque f;
    f.show();
    f.edtPesquisa()->setText(QStringLiteral("11144477735"));
    filho<QPushButton>(f, "btbtnPesquisa")->click();
    rpt::CapturePreviews previews;
    filho<QPushButton>(f, "btbtnImprime")->click();
    QCOMPARE(previews.count(), 1);
    QTemporaryDir dir;
    rpt::exportPdf(previews.last(), dir.filePath(QStringLiteral("h.pdf")));
    // The temporary directory is deleted when the test ends, hence the copy. QFile::copy does not
    // overwrite, so an existing historico.pdf in the target directory stays as it is.
    if (!qEnvironmentVariableIsEmpty("MERIVANE_PDF_DIR"))   // a copy to look at
        QFile::copy(dir.filePath(QStringLiteral("h.pdf")), qEnvironmentVariable("MERIVANE_PDF_DIR") + "/historico.pdf");
    // simplified() turns line breaks and runs of spaces into single spaces, so a phrase such as
    // "Total Geral : 400,01" is found however the PDF text was split.
    const QString texto = reporttest::pdfPages(dir.filePath(QStringLiteral("h.pdf"))).join('\n').simplified();
    // 49,51 and 400,01 are the same rounded figures as on the screen, so print and form must round
    // 49.505 and 400.005 alike.
    for (const char *t : {"Histórico de Cheques", "NORVASK FOMENTO", "Vencto", "Agência", "Doc. Cliente", "01/04/2024",
                          "250,50", "49,51", "Quant.: 3", "Total Geral : 400,01"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
}

void TestHistoricoCheque::fatorSoLinhasAlteradas()
{
    TestDatabase tdb;
    sql::Database &d = Dados->Conexao;
    for (int p = 1; p <= 3; ++p)
        d.execute(QStringLiteral("insert into TABELA_FATOR (PARCELA, FATOR) values (:p, :f)"),
                  {{"p", p}, {"f", 1.0 + p / 10.0}});
    ScriptedDialogs dialogs;
    // Created with new because WA_DeleteOnClose, set below, makes Qt delete the form when it
    // closes; an object on the stack would then be destroyed twice.
    auto *f = new TfrmPlanilhaFatorParcelamento;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QCOMPARE(f->modelo().rowCount(), 3);
    QCOMPARE(f->modelo().index(1, 1).data().toString(), QStringLiteral("1,2000"));
    // Another workstation changes row 3 meanwhile: saving row 2 must not touch it.
    d.execute(QStringLiteral("update TABELA_FATOR set FATOR = 9 where PARCELA = 3"));
    // The edit stays in the model until Save. Row index 1 is PARCELA 2, loaded as 1.2.
    QVERIFY(f->modelo().setData(f->modelo().index(1, 1), QStringLiteral("1,2345"), Qt::EditRole));
    // A new row below the last one.
    f->DBGrid1()->setCurrentIndex(f->modelo().index(2, 0));
    // Pressing Down on the last row is what adds the fourth one.
    QTest::keyClick(f->DBGrid1(), Qt::Key_Down);
    QCOMPARE(f->modelo().rowCount(), 4);
    QVERIFY(f->modelo().setData(f->modelo().index(3, 0), QStringLiteral("4"), Qt::EditRole));
    QVERIFY(f->modelo().setData(f->modelo().index(3, 1), QStringLiteral("1,5"), Qt::EditRole));
    QPointer<TfrmPlanilhaFatorParcelamento> vivo(f);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->findChild<QPushButton *>(QStringLiteral("btbtnSalvar"))->click();
    // The deletion can wait for the event loop, so the check is retried until the QPointer turns
    // null.
    QTRY_VERIFY(vivo.isNull());   // saved and closed
    QCOMPARE(d.scalar(QStringLiteral("select FATOR from TABELA_FATOR where PARCELA = 2")).toDouble(), 1.2345);
    // The form still holds the 1.3 it loaded for PARCELA 3. Writing the whole table back would
    // replace the other workstation's 9 with it.
    QCOMPARE(d.scalar(QStringLiteral("select FATOR from TABELA_FATOR where PARCELA = 3")).toDouble(), 9.0);
    QCOMPARE(d.scalar(QStringLiteral("select FATOR from TABELA_FATOR where PARCELA = 4")).toDouble(), 1.5);
    dialogs.verifyDone();
}

// Takes one set of edits through a refused save, a cancelled close and a successful save. The form
// lives on the stack without WA_DeleteOnClose, so it can still be inspected after it closes.
void TestHistoricoCheque::fatorRecusadoMantemEdicoes()
{
    TestDatabase tdb;
    sql::Database &d = Dados->Conexao;
    d.execute(QStringLiteral("insert into TABELA_FATOR (PARCELA, FATOR) values (1, 1.1)"));
    d.execute(QStringLiteral("insert into TABELA_FATOR (PARCELA, FATOR) values (2, 1.2)"));
    ScriptedDialogs dialogs;
    TfrmPlanilhaFatorParcelamento f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(f.modelo().setData(f.modelo().index(0, 1), QStringLiteral("1,15"), Qt::EditRole));
    const int nova = f.modelo().acrescenta();
    QVERIFY(f.modelo().setData(f.modelo().index(nova, 0), QStringLiteral("2"), Qt::EditRole));   // PARCELA 2 exists
    QVERIFY(f.modelo().setData(f.modelo().index(nova, 1), QStringLiteral("3"), Qt::EditRole));
    dialogs.expectMessageBox(QStringLiteral("Já existe um registro"), dlg::Icon::Stop);
    f.findChild<QPushButton *>(QStringLiteral("btbtnSalvar"))->click();
    dialogs.verifyDone();
    QVERIFY(f.isVisible());                       // the form stays open with its edits
    QCOMPARE(f.modelo().rowCount(), 3);
    // The two pending changes are the edited PARCELA 1 and the new row.
    QCOMPARE(f.ClienteAuxiliar().changeCount(), 2);
    // The edit to PARCELA 1 is valid by itself, yet the table still has 1.1: a refused row keeps
    // the whole batch out of the database.
    QCOMPARE(d.scalar(QStringLiteral("select FATOR from TABELA_FATOR where PARCELA = 1")).toDouble(), 1.1);

    // Closing with the edits pending asks first; No keeps the form.
    dialogs.expectQuestion(QStringLiteral("As alterações não foram salvas"), dlg::Button::No);
    f.findChild<QPushButton *>(QStringLiteral("btbtnFechar"))->click();
    QVERIFY(f.isVisible());
    // Mended row saves.
    QVERIFY(f.modelo().setData(f.modelo().index(nova, 0), QStringLiteral("3"), Qt::EditRole));
    f.findChild<QPushButton *>(QStringLiteral("btbtnSalvar"))->click();
    QTRY_VERIFY(!f.isVisible());
    // Moving the new row from 2 to 3 removes the clash, and the edit kept since the first attempt
    // is saved along with it.
    QCOMPARE(d.scalar(QStringLiteral("select count(*) from TABELA_FATOR")).toInt(), 3);
    QCOMPARE(d.scalar(QStringLiteral("select FATOR from TABELA_FATOR where PARCELA = 1")).toDouble(), 1.15);
    dialogs.verifyDone();
}

QTEST_MAIN(TestHistoricoCheque)
#include "tst_historicocheque.moc"

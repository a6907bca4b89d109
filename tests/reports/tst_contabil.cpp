// The accounting report: net, IOF and loss per operation (collection titles left out of the net,
// counted as loss; financing by face value), the typed invoice numbers stored for the edited rows
// only, a question before unsaved numbers are given up, and the printed list.
#include "reports/RelatorioContabil.h"
#include "reports/untRelatorioContabil.h"

#include "core/untDados.h"
#include "kernel/Locale.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QLineEdit>
#include <QWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks the accounting report from its sums up to the printed page. fixture() loads four borderos
// whose items differ in type and settlement flag, and exibe() fills the form's period and presses
// its button. One test reads the figures directly through RelatorioContabil; the others drive the
// form, editing invoice numbers in the grid and then looking in BORDERO to see what was stored.
// Dialogs are scripted before the action that raises them, and previews are captured so that
// printing can be counted.
void fixture()
{
    sql::Database &d = Dados->Conexao;
    d.execute(QStringLiteral("update EMPRESA set RAZAO = 'NORVASK FOMENTO MERCANTIL LTDA'"));
    apoio::NovoCliente(d, 1).nome(QStringLiteral("FACTORADA LTDA")).documento(QStringLiteral("11222333000181")).grava();
    struct B { int n; const char *data, *tipo; };
    // Each bordero has its own part: 10 is an ordinary operation, 11 is financing (type F), 12
    // will hold nothing but a collection title, and 13 falls in April, outside the period the
    // tests ask for.
    for (const B &b : {B{10, "2024-03-05", "B"}, B{11, "2024-03-10", "F"}, B{12, "2024-03-12", "B"}, B{13, "2024-04-02", "B"}})
        d.execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO, NOTA_FISCAL) "
                                 "values (:n, 1, :d, :t, 'NF-OLD')"),
                  {{"n", b.n}, {"d", QDate::fromString(QLatin1String(b.data), Qt::ISODate)}, {"t", QLatin1String(b.tipo)}});
    struct I { int b, item; double cheque, liquido, iof; const char *baixado; };
    // The flag D marks a collection title, while N and S both count towards the net. Face value
    // and net differ in each item, so a sum taken from the wrong column gives a different result.
    const I itens[] = {
        {10, 1, 100, 90, 1.1, "N"}, {10, 2, 50, 45, 0.5, "S"}, {10, 3, 35, 30, 0.4, "D"},
        {11, 1, 100, 103, 0, "N"},  {11, 2, 100, 103, 0, "S"}, {11, 3, 50, 52, 0, "D"},
        {12, 1, 80, 70, 0.9, "D"},  {13, 1, 10, 9, 0.1, "N"},
    };
    for (const I &i : itens)
        d.execute(QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, VALOR_CHEQUE, VALOR_LIQUIDO, "
                                 "TAXA_IOF, BAIXADO) values (:b, :i, :c, :l, :f, :s)"),
                  {{"b", i.b}, {"i", i.item}, {"c", i.cheque}, {"l", i.liquido}, {"f", i.iof}, {"s", QLatin1String(i.baixado)}});
}

// Sets the boxes directly and clicks at once, so a message or question the click may raise has to
// be scripted before this is called.
void exibe(TfrmRelatorioContabil &f, const QString &ini, const QString &fim)
{
    f.mskedtDataIni->setText(ini);
    f.mskedtDataFim->setText(fim);
    f.btbtnExibir->click();
}

} // namespace

class TestContabil : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Locale::apply(); }
    void linhasETotais();
    void notasSoLinhasEditadas();
    void exibirPerguntaAntesDeDescartar();
    void periodoVazio();
    void impressao();
    void saidasLevamANotaDigitada_data();
    void saidasLevamANotaDigitada();
};

void TestContabil::linhasETotais()
{
    TestDatabase tdb;
    fixture();
    const QList<LinhaContabil> l = RelatorioContabil::Le(Dados->Conexao, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(l.size(), 2);   // bordero 12 has only collection titles; 13 is out of the period
    QCOMPARE(l[0].NUM_BORDERO, 10);
    // Items 1 and 2 only: 90 + 45 = 135. The collection title's 30 is left out.
    QCOMPARE(l[0].LIQUIDO.toDouble(), 135.0);
    // The tax follows the same rule, 1.1 + 0.5 = 1.6, without the 0.4 of the collection title.
    QCOMPARE(l[0].IOF.toDouble(), 1.6);
    // The loss is the collection title's net value of 30, not its face value of 35.
    QCOMPARE(l[0].PREJUIZO.toDouble(), 30.0);
    QCOMPARE(l[1].NUM_BORDERO, 11);
    // The nets would give 103 + 103 = 206, so 200 proves that the cheque values were used.
    QCOMPARE(l[1].LIQUIDO.toDouble(), 200.0);   // financing: face values
    // The loss of a financing is a face value too: 50, not 52.
    QCOMPARE(l[1].PREJUIZO.toDouble(), 50.0);
    QCOMPARE(l[1].NOTA_FISCAL, QStringLiteral("NF-OLD"));
    const TotaisContabil t = RelatorioContabil::Totais(l);
    QCOMPARE(t.Liquido.toDouble(), 335.0);
    // 30 + 50 = 80. The 70 of bordero 12 is not in it, because a bordero with only collection
    // titles does not enter the list at all.
    QCOMPARE(t.Prejuizo.toDouble(), 80.0);
}

void TestContabil::notasSoLinhasEditadas()
{
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    {
        // The form lives in its own block so that it is gone before the database is read and a
        // second form is opened.
        TfrmRelatorioContabil f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        exibe(f, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        QCOMPARE(f.Modelo()->rowCount(), 2);
        // The screen's total must agree with the one the reader computes: 135 + 200.
        QCOMPARE(f.findChild<TMoneyEdit *>(QStringLiteral("crrncedtTotalLiquido"))->value(), 335.0);
        // Typed in the grid's cell as a clerk does.
        f.dbgrdDados->setFocus();
        f.dbgrdDados->setCurrentIndex(f.Modelo()->index(0, ModeloContabil::ColunaNota));
        f.dbgrdDados->edit(f.dbgrdDados->currentIndex());
        // The grid's cell editor is reached as the widget in focus, which is why the window had to
        // be active first.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "nf-12345678901");   // longer than the column: cut at 10, as typed
        QTest::keyClick(editor, Qt::Key_Return);
        // Polls instead of comparing once, because the delegate may commit only after the key
        // event has returned.
        QTRY_COMPARE(f.Linhas()[0].NOTA_FISCAL, QStringLiteral("nf-1234567"));   // committed by the delegate
        // Meanwhile another workstation records the other bordero's number.
        Dados->Conexao.execute(QStringLiteral("update BORDERO set NOTA_FISCAL = 'OUTRA' where NUM_BORDERO = 11"));
        // One question covers the edited row; answering Yes stores it and lets the form close.
        dialogs.expectQuestion(QStringLiteral("Deseja gravá-los antes de sair?"), dlg::Button::Yes);
        f.btbtnFechar->click();
        QVERIFY(!f.isVisible());
    }
    dialogs.verifyDone();
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOTA_FISCAL from BORDERO where NUM_BORDERO = 10")).toString(),
             QStringLiteral("nf-1234567"));
    // The form still holds NF-OLD for this bordero from when it was loaded. Writing back all rows
    // would put that over OUTRA, so only edited rows may be saved.
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOTA_FISCAL from BORDERO where NUM_BORDERO = 11")).toString(),
             QStringLiteral("OUTRA"));
    // Reloaded, the stored number shows; closing untouched asks nothing and writes nothing.
    TfrmRelatorioContabil g;
    g.show();
    exibe(g, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    QCOMPARE(g.Modelo()->index(0, ModeloContabil::ColunaNota).data().toString(), QStringLiteral("nf-1234567"));
    // No question is scripted here, since a form without edits must close without asking.
    g.btbtnFechar->click();
    dialogs.verifyDone();
}

void TestContabil::exibirPerguntaAntesDeDescartar()
{
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    TfrmRelatorioContabil f;
    f.show();
    exibe(f, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    // Row 1 is bordero 11. Setting the model directly is enough to mark the row as edited, without
    // opening an editor.
    QVERIFY(f.Modelo()->setData(f.Modelo()->index(1, ModeloContabil::ColunaNota), QStringLiteral(""), Qt::EditRole));
    // Showing a period reloads the rows and would lose the edit, hence the question. With No the
    // edit is dropped and the stored number stays.
    dialogs.expectQuestion(QStringLiteral("antes de exibir o período?"), dlg::Button::No);
    exibe(f, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    dialogs.verifyDone();
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOTA_FISCAL from BORDERO where NUM_BORDERO = 11")).toString(),
             QStringLiteral("NF-OLD"));
    // An emptied cell, stored, is an empty number.
    QVERIFY(f.Modelo()->setData(f.Modelo()->index(1, ModeloContabil::ColunaNota), QStringLiteral(""), Qt::EditRole));
    dialogs.expectQuestion(QStringLiteral("antes de exibir o período?"), dlg::Button::Yes);
    exibe(f, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    dialogs.verifyDone();
    // Comparing with an empty QString accepts both a null and an empty column, as Qt treats the
    // two as equal.
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOTA_FISCAL from BORDERO where NUM_BORDERO = 11")).toString(),
             QString());
    // A character the database cannot hold is refused in the cell.
    dialogs.expectMessage(QStringLiteral("O caractere \"€\" da caixa \"Nº Nota Fiscal\" não pode ser gravado"));
    // The refusal happens in setData(), which returns false. Nothing is left pending, so the close
    // below raises no question.
    QVERIFY(!f.Modelo()->setData(f.Modelo()->index(0, ModeloContabil::ColunaNota), QStringLiteral("NF€1"), Qt::EditRole));
    dialogs.verifyDone();
    f.btbtnFechar->click();
}

void TestContabil::periodoVazio()
{
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    TfrmRelatorioContabil f;
    f.show();
    // An empty box and an impossible date such as 31 February are refused with different messages.
    dialogs.expectMessage(QStringLiteral("Informe o período corretamente! Tecle <ENTER>."));
    exibe(f, QString(), QStringLiteral("31/03/2024"));
    dialogs.expectMessage(QStringLiteral("Data inválida"));
    exibe(f, QStringLiteral("31/02/2024"), QStringLiteral("31/03/2024"));
    dialogs.verifyDone();
    // The fixture does have rows in March, so an empty grid shows that neither attempt loaded
    // anything.
    QCOMPARE(f.Modelo()->rowCount(), 0);
    rpt::CapturePreviews previews;
    // With no rows in the grid, printing opens no preview.
    f.btbtnImprimir->click();
    QCOMPARE(previews.count(), 0);
}

void TestContabil::impressao()
{
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    TfrmRelatorioContabil f;
    f.show();
    exibe(f, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    // The edit is left unsaved on purpose, to see that printing stores it.
    QVERIFY(f.Modelo()->setData(f.Modelo()->index(0, ModeloContabil::ColunaNota), QStringLiteral("777"), Qt::EditRole));
    rpt::CapturePreviews previews;
    f.btbtnImprimir->click();   // stores the typed number, then prints
    QCOMPARE(previews.count(), 1);
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOTA_FISCAL from BORDERO where NUM_BORDERO = 10")).toString(),
             QStringLiteral("777"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
    rpt::exportPdf(previews.last(), pdf);
    if (!qEnvironmentVariableIsEmpty("MERIVANE_PDF_DIR"))
        QFile::copy(pdf, qEnvironmentVariable("MERIVANE_PDF_DIR") + "/contabil.pdf");
    // Squeezing the runs of spaces lets the total line be matched as one text, whatever the gaps
    // between the columns.
    const QString texto = reporttest::pdfPages(pdf).join('\n').simplified();
    // The totals are in the order tax, net, loss: 1,60, 135 + 200 = 335,00 and 30 + 50 = 80,00.
    // The typed 777 must be on the page as well as in the table.
    for (const char *t : {"Relatório Contábil", "NORVASK FOMENTO MERCANTIL LTDA", "Período : 01/03/2024 até 31/03/2024",
                          "Nº Nota Fiscal", "777", "FACTORADA LTDA", "135,00", "Quant.: 2", "Total Geral : 1,60 335,00 80,00"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + " in " + texto));
    f.btbtnFechar->click();
}

// A number still in its cell editor is taken by every way out, which then asks the one question;
// Imprimir stores it before printing. "Editar Relatório" is there for every user.
void TestContabil::saidasLevamANotaDigitada_data()
{
    QTest::addColumn<QString>("saida");
    QTest::newRow("Fechar") << "Fechar";
    QTest::newRow("Alt+F") << "Alt+F";
    QTest::newRow("Esc") << "Esc";
    // The text x matches none of the names tested in saidasLevamANotaDigitada() and so reaches its
    // last branch. A new row with a misspelt name would also end up there.
    QTest::newRow("close box") << "x";
    QTest::newRow("Imprimir") << "Imprimir";
}

void TestContabil::saidasLevamANotaDigitada()
{
    QFETCH(QString, saida);
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    rpt::CapturePreviews previews;
    TfrmRelatorioContabil f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    bool editar = false;
    // Looks through all the button's actions, so the position of the entry in the menu does not
    // matter.
    for (QAction *a : f.btbtnImprimir->actions())
        editar |= a->objectName() == QLatin1String("EditarRelatorio1");
    QVERIFY(editar);
    f.mskedtDataIni->setFocus(Qt::TabFocusReason);
    // Only digits are typed; the box's mask supplies the slashes.
    QTest::keyClicks(f.mskedtDataIni, QStringLiteral("01032024"));
    QTest::keyClick(f.mskedtDataIni, Qt::Key_Return);
    QTest::keyClicks(f.mskedtDataFim, QStringLiteral("31032024"));
    QTest::keyClick(f.mskedtDataFim, Qt::Key_Return);
    QTest::keyClick(f.btbtnExibir, Qt::Key_Space);
    QCOMPARE(f.Modelo()->rowCount(), 2);
    // Showing the period must leave the focus in the grid, because the next key is meant to start
    // editing right away.
    QCOMPARE(QApplication::focusWidget(), f.dbgrdDados);
    // The key that opens the editor is also its first character, so N followed by "f 7" gives "Nf
    // 7".
    QTest::keyClick(f.dbgrdDados, 'N');   // opens the cell's editor
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(foco));
    // At this point the text exists only in the editor. The model does not have it yet, so each
    // way out must commit it before checking for unsaved numbers.
    QTest::keyClicks(foco, QStringLiteral("f 7"));   // no Enter
    // Printing asks nothing, so no question is scripted on this branch.
    if (saida == QLatin1String("Imprimir")) {
        QTest::mouseClick(f.btbtnImprimir, Qt::LeftButton);
        QCOMPARE(previews.count(), 1);
    } else {
        dialogs.expectQuestion(QStringLiteral("Deseja gravá-los antes de sair?"), dlg::Button::Yes);
        // The keys go to the cell editor, not the form, as they would for a clerk still typing.
        // Esc is the delicate case: a standard Qt item editor drops its text on that key, but here
        // the number must survive. The close box is reproduced through the window handle, which
        // exists because the form has been shown.
        if (saida == QLatin1String("Fechar"))
            QTest::mouseClick(f.btbtnFechar, Qt::LeftButton);
        else if (saida == QLatin1String("Alt+F"))
            QTest::keyClick(foco, Qt::Key_F, Qt::AltModifier);
        else if (saida == QLatin1String("Esc"))
            QTest::keyClick(foco, Qt::Key_Escape);
        else
            f.windowHandle()->close();
        QTRY_VERIFY(!f.isVisible());   // a mnemonic clicks its button a moment later
        QVERIFY(dialogs.verifyDone());
    }
    // The same result is required of all five ways out: the number typed without Enter is stored
    // in bordero 10, the first row.
    QCOMPARE(Dados->Conexao.scalar(QStringLiteral("select NOTA_FISCAL from BORDERO where NUM_BORDERO = 10")).toString(),
             QStringLiteral("Nf 7"));
}

QTEST_MAIN(TestContabil)
#include "tst_contabil.moc"

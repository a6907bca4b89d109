// The bordero simulator driven as a user works it: the client found by its look-up, documents
// typed and priced, a row changed and rows deleted with the total following, the checks of the
// document line, the simulation sheet, and nothing left in the database.
#include "core/Telas.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "kernel/Clock.h"
#include "operations/RegistraTelasOperacoes.h"
#include "operations/untCalculaBordero.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/operations/ClienteDoSimulador.h"
#include "tests/operations/TelaRegistrada.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TesteDeTela.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

using apoio::D;
using apoio::digita;
using apoio::filho;
sql::Database &db() { return Dados->Conexao; }

} // namespace

// QtTest runs these slots against the screen in m_f. That pointer, m_dlg, m_respostas and the
// calls comeca, abre and termina come from the base class, so every slot starts from the state
// init leaves and opens the screen itself. QObject stays first among the bases, as moc requires.
class TestCalculaBordero : public QObject, protected apoio::TesteDeTela<TfrmCalculaBordero> {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void simulacaoComoUsuario();
    void totalSomaAsLinhas();
    void avisosDaLinha_data();
    void avisosDaLinha();
    void telaRegistrada();
    void saidaGuardaDocumentos();

private:
    void documento(const QString &venc, const QString &valor, bool fora = false);
};

// QtTest calls this before each test and again before each row of avisosDaLinha, so no test can
// count on what another one changed.
void TestCalculaBordero::init()
{
    if (!comeca())
        return;
    apoio::clienteDoSimulador(db()).grava();
    // With no shift to a business day, no minimum of days and both charges at zero, a net depends
    // only on value, rate and days, and can be worked by hand. The 2 and 3 are the float days for
    // documents in and out of town.
    db().execute(QStringLiteral("update PARAMETROS set MUDA_DIA_UTIL = 'N', DIA_MINIMO = 0, DIAS_DOC_DENTRO = 2, "
                                "DIAS_DOC_FORA = 3, IOF_COBRAR = 0, CPMF_COBRAR = 0"));
    db().execute(QStringLiteral("update EMPRESA set RAZAO = 'FOMENTO MERCANTIL LTDA'"));
    // Stands in for the user picking a client: the look-up titled "Clientes" answers code 1, and a
    // look-up with another title answers an empty string.
    m_respostas->pesquisaRapida([](const QString &titulo, const QString &) {
        return titulo == QLatin1String("Clientes") ? QStringLiteral("1") : QString();
    });
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestCalculaBordero::cleanup()
{
    // This runs after a failed test too, so a check that returns early does not leave its screen
    // to the next test.
    termina();
    Telas::Limpa();
}

// Enters one document as the user does. The box for out of town is set after the value was typed,
// so the ticked state has to count in the price by the time the row is stored: the 484,00 expected
// for 500 at 32 days proves that it does.
void TestCalculaBordero::documento(const QString &venc, const QString &valor, bool fora)
{
    digita(filho<QWidget>(m_f.get(), "mskedtVencimento"), venc);
    digita(filho<QWidget>(m_f.get(), "crrncedtValor"), valor);
    filho<QCheckBox>(m_f.get(), "chckbxFora")->setChecked(fora);
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnGravar"), Qt::LeftButton);
    QCoreApplication::processEvents();
}

void TestCalculaBordero::simulacaoComoUsuario()
{
    abre();
    TfrmCalculaBordero *f = m_f.get();
    // The date box must open filled with this day, since every day count worked out in these tests
    // starts from 01/03/2023.
    QCOMPARE(filho<TDateEdit>(f, "mskedtData")->date(), D("01/03/2023"));
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtData"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto *cliente = filho<QLineEdit>(f, "cmbbxCodigoEmpresa");
    QCOMPARE(QApplication::focusWidget(), cliente);
    QTest::keyClick(cliente, Qt::Key_Return);   // empty: the look-up
    QCOMPARE(cliente->text(), QStringLiteral("1"));
    QTest::keyClick(cliente, Qt::Key_Return);   // filled: on, and the client is read
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
    // The rate arrives with the client and is a monthly one: 3 % over 30 days is the 0,1 % a day
    // used below.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTaxa")->value(), 3.0);

    // 10 days + 2 float days - 1 = 11 days at 0,1 % a day.
    digita(filho<QWidget>(f, "mskedtVencimento"), QStringLiteral("11032023"));
    // 11 days at 0,1 % take 1,1 % of 1000, which is 11, and leave 989. The net is checked before
    // the row is stored, so leaving the value box is enough to price the document.
    digita(filho<QWidget>(f, "crrncedtValor"), QStringLiteral("1000"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtValorLiquido")->value(), 989.0);
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    QCOMPARE(f->Linhas().size(), 1);
    // The compensation date is the due date plus both float days, 11/03 to 13/03, while the price
    // counts one day less.
    QCOMPARE(f->Linhas()[0].DATA_COMPENSA, D("13/03/2023"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalLiquido")->value(), 989.0);
    QVERIFY(filho<TDateEdit>(f, "mskedtVencimento")->isEmpty());

    // Out of town: 30 + 3 - 1 = 32 days.
    documento(QStringLiteral("31032023"), QStringLiteral("500"), true);
    QCOMPARE(f->Linhas().size(), 2);
    // 32 days take 3,2 % of 500, which is 16, so the second net is 484 and the total 989 + 484 =
    // 1473.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalLiquido")->value(), 1473.0);

    // The simulation sheet: the rows, the company, and the totals handed over.
    {
        // The inner block limits the capture to this one print; the print without rows further
        // down gets a capture of its own, counted from zero.
        rpt::CapturePreviews previas;
        QTest::mouseClick(filho<QPushButton>(f, "btbtnImprimir"), Qt::LeftButton);
        QCOMPARE(previas.count(), 1);
        // Collapsing the white space lets a whole row be looked for as one string, however the
        // cells are spaced on the page. In that row 03/04/2023 is the due date 31/03 plus the 3
        // float days.
        const QString t = QString(previas.last().text()).simplified();
        for (const char *s : {"FOMENTO MERCANTIL LTDA", "Empresa : CLIENTE UM", "Data : 01/03/2023", "Documentos : 2",
                              "R$ 1.500,00", "R$ 1.473,00", "Assinatura do funcionário", "31/03/2023 03/04/2023 500,00 484,00 S"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        // Has no part in the checks: when the variable holds a path, the captured sheet is also
        // written there as a PDF to be looked at.
        if (qEnvironmentVariableIsSet("MERIVANE_PDF"))
            rpt::exportPdf(previas.last(), qEnvironmentVariable("MERIVANE_PDF"));
    }

    // A row changed: its net replaces the old one in the total.
    auto *grade = filho<QTableView>(f, "dbgrddados");
    grade->setCurrentIndex(grade->model()->index(0, 0));   // the out-of-town row went in first
    QCOMPARE(f->Linhas()[0].VALOR_DOCUMENTO, Currency::fromDouble(500));
    // Emitting the signal opens the row for change without having to aim a mouse at a cell; the
    // current index set above says which row.
    emit grade->doubleClicked(grade->currentIndex());
    // While NovoDocumento is false, storing replaces the opened row, which is why the count is
    // still 2 after the next click.
    QVERIFY(!f->NovoDocumento());
    QVERIFY(filho<QCheckBox>(f, "chckbxFora")->isChecked());
    digita(filho<QWidget>(f, "crrncedtValor"), QStringLiteral("1000"));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    QCOMPARE(f->Linhas().size(), 2);
    // At 32 days 1000 costs 32 and nets 968. The total goes from 1473 to 1473 - 484 + 968 = 1957;
    // adding without taking the old net off would give 2441.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalLiquido")->value(), 989.0 + 968.0);

    // Deleting: No keeps the row, Yes takes it and its net away; the last one leaves 0.
    grade->setFocus();
    // The answer has to be queued before the key is sent, because the question comes up while the
    // key is being handled.
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::No);
    QTest::keyClick(grade, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f->Linhas().size(), 2);
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::Yes);
    QTest::keyClick(grade, Qt::Key_Delete, Qt::ControlModifier);
    // The row taken away is the changed one: 1957 - 968 = 989.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalLiquido")->value(), 989.0);
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::Yes);
    // Delete without Ctrl must work the same way as the Ctrl+Delete used above.
    QTest::keyClick(grade, Qt::Key_Delete);
    QVERIFY(f->Linhas().isEmpty());
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalLiquido")->value(), 0.0);
    m_dlg->verifyDone();

    // Without rows the sheet prints nothing.
    {
        rpt::CapturePreviews previas;
        QTest::mouseClick(filho<QPushButton>(f, "btbtnImprimir"), Qt::LeftButton);
        QCOMPARE(previas.count(), 0);
    }

    // "Cancelar" clears the whole simulation.
    documento(QStringLiteral("11032023"), QStringLiteral("100"));
    // The document typed just before gives the button something to clear; without it the checks on
    // rows and total would already hold from the deletions above.
    QTest::mouseClick(filho<QPushButton>(f, "btbtnCancelar"), Qt::LeftButton);
    QVERIFY(f->Linhas().isEmpty());
    QVERIFY(cliente->text().isEmpty());
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalLiquido")->value(), 0.0);

    m_f->close();
    // From here on f, cliente and grade point to destroyed objects, so only the database may be
    // used.
    m_f.reset();
    // The rows lived in memory: no table was made and nothing was stored.
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting with 'CALCULO'"))
                 .toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from ITEM_BORDERO")).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from ITEM_CALCBORDERO")).toInt(), 0);
}

void TestCalculaBordero::totalSomaAsLinhas()
{
    // Two documents of 1.234,56 at 4 % a month priced for 17 days: 1.206,65 each, and the total
    // on the screen and on the sheet is what the rows show added.
    db().execute(QStringLiteral("update TAXAS set VALOR = 4 where CODIGO = 'A'"));
    // The screen opens after the rate was changed, so the client is read with 4 %.
    abre();
    TfrmCalculaBordero *f = m_f.get();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // Data
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // the client look-up
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // the client read
    // 4 / 30 is 0,133 a day at three places, and 17 days make 2,261 %. That is 27,9134 on 1.234,56
    // and leaves 1.206,6466, shown as 1.206,65.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTaxa")->value(), 4.0);
    documento(QStringLiteral("17032023"), QStringLiteral("1234,56"));
    documento(QStringLiteral("17032023"), QStringLiteral("1234,56"));
    QAbstractItemModel *m = filho<QTableView>(f, "dbgrddados")->model();
    QCOMPARE(m->rowCount(), 2);
    // The column is found by its caption, so moving columns does not break the test. If no caption
    // matches, the loop ends at columnCount, the index is invalid, its text is empty and the
    // comparison fails.
    int coluna = 0;
    while (coluna < m->columnCount() && m->headerData(coluna, Qt::Horizontal).toString() != QString::fromUtf8("Liquído"))
        ++coluna;
    for (int r = 0; r < 2; ++r)
        QCOMPARE(m->index(r, coluna).data().toString(), QStringLiteral("R$ 1.206,65"));
    // This value tells the two ways of adding apart: rounded rows give 2 x 1.206,65 = 2.413,30,
    // while the unrounded nets would add up to 2.413,2932 and show 2.413,29.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalLiquido")->value(), 2413.30);
    rpt::CapturePreviews previas;
    QTest::mouseClick(filho<QPushButton>(f, "btbtnImprimir"), Qt::LeftButton);
    QCOMPARE(previas.count(), 1);
    QVERIFY(QString(previas.last().text()).contains(QStringLiteral("R$ 2.413,30")));
}

void TestCalculaBordero::avisosDaLinha_data()
{
    // An empty vencimento or valor means that the box is not typed into at all, which differs from
    // typing a zero.
    QTest::addColumn<QString>("vencimento");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("aviso");
    // Equal to the opening date of the screen: the boundary case, since the due date must be later
    // and not merely not earlier.
    QTest::newRow("vencimento igual a data") << "01032023" << "" << "A data de vencimento deve ser maior que a data do bordero.";
    QTest::newRow("vencimento impossivel") << "31022023" << "" << "Data inválida! Verifique.";
    QTest::newRow("valor zero") << "11032023" << "0" << "Informe os dados corretamente.";
    QTest::newRow("sem vencimento") << "" << "100" << "Informe os dados corretamente.";
}

void TestCalculaBordero::avisosDaLinha()
{
    QFETCH(QString, vencimento);
    QFETCH(QString, valor);
    QFETCH(QString, aviso);
    abre();
    TfrmCalculaBordero *f = m_f.get();
    // The wording of the message decides the path: those starting with "A data" or "Data" come up
    // on leaving the due date box, the others only on the button. A new row whose message starts
    // differently is driven through the button.
    const bool naSaida = aviso.startsWith(QLatin1String("A data")) || aviso.startsWith(QLatin1String("Data"));
    m_dlg->expectMessage(aviso);
    auto *venc = filho<TDateEdit>(f, "mskedtVencimento");
    if (!vencimento.isEmpty())
        digita(venc, vencimento);
    if (naSaida) {
        // Waits instead of comparing at once, because the focus may come back only after further
        // events have run.
        QTRY_COMPARE(QApplication::focusWidget(), venc);   // the focus stays in the box
        QVERIFY(venc->isEmpty());
    } else {
        if (!valor.isEmpty())
            digita(filho<QWidget>(f, "crrncedtValor"), valor);
        QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
        // Both refusals of the button send the user to the due date, even when the value was the
        // box at fault.
        QCOMPARE(QApplication::focusWidget(), venc);
    }
    m_dlg->verifyDone();
    // Whatever the path, a refused line must not have reached the simulation.
    QVERIFY(f->Linhas().isEmpty());
}

void TestCalculaBordero::telaRegistrada()
{
    apoio::abreTelaRegistrada(QStringLiteral("TfrmCalculaBordero"), frmCalculaBordero, QStringLiteral("Calcula Bordero"));
}

// Esc never throws the simulated documents away; Fechar asks first while there are some.
void TestCalculaBordero::saidaGuardaDocumentos()
{
    // No client is looked up in this test, so it also shows that a document can be entered without
    // one.
    abre();
    TfrmCalculaBordero *f = m_f.get();
    auto *fechar = filho<QPushButton>(f, "btbtnFechar");
    documento(QStringLiteral("11032023"), QStringLiteral("1000"));
    QCOMPARE(f->Linhas().size(), 1);
    // No question is queued for Esc: the key must leave the screen open by itself, without asking.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    const QString pergunta = QStringLiteral("Deseja fechar a simulação? Os documentos informados serão perdidos.");
    m_dlg->expectQuestion(pergunta, dlg::Button::No);
    QTest::mouseClick(fechar, Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(f->isVisible());
    QCOMPARE(f->Linhas().size(), 1);
    m_dlg->expectQuestion(pergunta, dlg::Button::Yes);
    QTest::mouseClick(fechar, Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    // Closing only hides the screen, which m_f still owns, so f can be asked here. Once abre is
    // called again it must not be used, hence m_f.get() below.
    QVERIFY(!f->isVisible());
    // Without documents it closes at once.
    abre();
    QTest::mouseClick(filho<QPushButton>(m_f.get(), "btbtnFechar"), Qt::LeftButton);
    QVERIFY(!m_f->isVisible());
    QVERIFY(m_dlg->verifyDone());
}

// The screen tests need widgets, so the main function has to create a QApplication. The moc file
// is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCalculaBordero)
#include "tst_calculabordero.moc"

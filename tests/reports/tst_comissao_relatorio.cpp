// The seller commissions report: the four sums at the seller's two rates, the paid filter, and
// the filter form's checks.
#include "kernel/Clock.h"
#include "core/Telas.h"
#include "core/untDados.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untRelatorioComissaoVendedor.h"
#include "reports/untReportComissaoVendedor.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TitulosFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Checks the seller commissions report against amounts that can be worked out by hand, and the
// form that asks for its period and seller. init() builds a new database before each test function
// and each data row, with six commissions of which four belong to seller 7 in May 2024.
// quatroSomas() calls the report directly with each paid filter, and filtroRecusaOQueFalta()
// reaches it through the form's fields and button. Previews are captured rather than shown, so
// their count tells whether a report came out.
sql::Database &db() { return Dados->Conexao; }

} // namespace

class TestComissaoRelatorio : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;

    // Writes one commission with the bordero and the title it hangs on. A null `pago` stores a
    // null flag, which the report must treat as not paid.
    void comissao(int vendedor, double valor, const char *tipo, const char *pago, const QDate &data)
    {
        titulos::Fixture f(db());
        const int b = f.bordero(1, data);
        const int c = f.titulo(b, 1, QStringLiteral("CH"), valor, data, QStringLiteral("S"));
        // The commission row holds no amount of its own. The value sits on the title, and TIPO_COM
        // decides which of the seller's two rates applies: C takes 2.5 % and M takes 1 % for
        // seller 7.
        db().execute(QStringLiteral("insert into COM_VENDEDORES (CONTROLE, COD_VEN, NUM_BORDERO, DATA_DOC, TIPO_COM, PAGO, DATA_PAG) "
                                    "values (:C, :V, :B, :D, :T, :P, :DP)"),
                     {{QStringLiteral("C"), c},
                      {QStringLiteral("V"), vendedor},
                      {QStringLiteral("B"), b},
                      {QStringLiteral("D"), data},
                      {QStringLiteral("T"), QString::fromLatin1(tipo)},
                      {QStringLiteral("P"), pago ? QVariant(QString::fromLatin1(pago)) : QVariant()},
                      {QStringLiteral("DP"), pago && *pago == 'S' ? QVariant(data.addDays(3)) : QVariant()}});
    }

private slots:
    void init();
    void cleanup();
    void quatroSomas_data();
    void quatroSomas();
    void filtroRecusaOQueFalta();
};

void TestComissaoRelatorio::init()
{
    // Fixes the current date after the May period, so the run does not depend on the day it
    // happens; cleanup() undoes it.
    Clock::set(QDateTime(QDate(2024, 6, 10), QTime(10, 0)));
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    titulos::Fixture f(db());
    f.vendedor(7, QStringLiteral("VENDEDOR SETE"), 0, 2.5, 1.0);
    // The high rates make a leak obvious: the 5000 of seller 8 would add 2.500,00 to the open
    // commissions.
    f.vendedor(8, QStringLiteral("OUTRO"), 0, 50, 50);
    f.cliente(1, QStringLiteral("CLIENTE UM"), 7);
    comissao(7, 1000, "C", "S", QDate(2024, 5, 1));   // paid at 2.5 %: 25.00
    comissao(7, 400, "M", "S", QDate(2024, 5, 2));    // paid at 1 %: 4.00
    comissao(7, 600, "C", "N", QDate(2024, 5, 3));    // open at 2.5 %: 15.00
    comissao(7, 200, "M", nullptr, QDate(2024, 5, 4)); // open (empty flag) at 1 %: 2.00
    comissao(7, 5000, "C", "N", QDate(2024, 6, 1));   // outside the period
    comissao(8, 5000, "C", "N", QDate(2024, 5, 1));   // another seller's
}

void TestComissaoRelatorio::cleanup()
{
    // The database is dropped after each test, so the next init() starts without leftover rows.
    m_tdb.reset();
    Clock::reset();
}

void TestComissaoRelatorio::quatroSomas_data()
{
    QTest::addColumn<QString>("pagas");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("pago");
    QTest::addColumn<QString>("aberto");
    // The total adds title values, 1000 + 400 + 600 + 200 = 2200, while the last two columns add
    // commissions: 25 + 4 = 29 paid and 15 + 2 = 17 open.
    QTest::newRow("TODAS") << "TODAS" << 4 << "R$ 2.200,00" << "R$ 29,00" << "R$ 17,00";
    QTest::newRow("SIM") << "SIM" << 2 << "R$ 1.400,00" << "R$ 29,00" << "R$ 0,00";
    // The row with the null flag counts here: 600 + 200 = 800, with 15 + 2 = 17 open.
    QTest::newRow("NÃO") << QStringLiteral("NÃO") << 2 << "R$ 800,00" << "R$ 0,00" << "R$ 17,00";
}

void TestComissaoRelatorio::quatroSomas()
{
    QFETCH(QString, pagas);
    QFETCH(int, linhas);
    QFETCH(QString, total);
    QFETCH(QString, pago);
    QFETCH(QString, aberto);
    // Must exist before the report runs, so that the preview is captured.
    rpt::CapturePreviews previas;
    TfrmReportComissaoVendedor r;
    r.GeraRelatorio(QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"), QStringLiteral("7"), pagas);
    QCOMPARE(previas.count(), 1);
    QCOMPARE(r.ClienteRelatorio.rowCount(), linhas);
    const QString texto = previas.last().text();
    QVERIFY(texto.contains(QStringLiteral("RELATÓRIO DE COMISSÕES")));
    QVERIFY(texto.contains(QStringLiteral("Período : 01/05/2024 até 31/05/2024")));
    QVERIFY(texto.contains(QStringLiteral("Vendedor :")));
    QVERIFY2(texto.contains(QStringLiteral("%1 Movimentos").arg(linhas)), qPrintable(texto));
    QVERIFY2(texto.contains(total), qPrintable(texto));
    const QStringList l = previas.last().lines(0);
    // value(0) gives an empty string when no line matches, so a missing summary fails the next
    // check with a message instead of an index error.
    const QString resumo = l.filter(QStringLiteral("Total de comissões :")).value(0);
    // The open sum must close the line. With the paid one only searched for, swapped sums are
    // still caught, since they differ in each data row.
    QVERIFY2(resumo.contains(pago) && resumo.endsWith(aberto), qPrintable(resumo));
    const QString pdf = qEnvironmentVariable("MERIVANE_PDF_DIR");
    // Only one data row writes the copy, as the file name is the same for all three.
    if (!pdf.isEmpty() && pagas == QLatin1String("TODAS"))
        rpt::exportPdf(previas.last(), pdf + QStringLiteral("/comissoes.pdf"));

    // no record in the period: nothing shown
    TfrmReportComissaoVendedor vazio;
    vazio.GeraRelatorio(QStringLiteral("01/01/2020"), QStringLiteral("31/01/2020"), QStringLiteral("7"), pagas);
    // The count is still that of the May report above.
    QCOMPARE(previas.count(), 1);
}

void TestComissaoRelatorio::filtroRecusaOQueFalta()
{
    rpt::CapturePreviews previas;
    ScriptedDialogs dlg;
    TfrmRelatorioComissaoVendedor f;
    f.show();
    // The focus checks further down need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("Relatório de comissões de vendedores"));
    QCOMPARE(f.cmbbxComissaoPaga->currentText(), QStringLiteral("TODAS"));
    f.mskedtDataIni->setText(QStringLiteral("01/05/2024"));
    f.mskedtDataFim->setText(QStringLiteral("31/05/2024"));
    // The answer is scripted before the click, because the message comes up while the click is
    // being handled. The dates are filled in, so the missing seller is what gets refused.
    dlg.expectMessage(QStringLiteral("Informe os dados corretamente."));
    f.btbtnImprimir->click();
    dlg.verifyDone();
    QCOMPARE(previas.count(), 0);

    f.cmbbxCodigoVendedor->setFocus();
    // The fixture has no seller 99; the message must leave the focus in the box so that the code
    // can be corrected.
    QTest::keyClicks(f.cmbbxCodigoVendedor, QStringLiteral("99"));
    dlg.expectMessage(QStringLiteral("Vendedor não encontrado! Verifique."));
    QTest::keyClick(f.cmbbxCodigoVendedor, Qt::Key_Return);
    dlg.verifyDone();
    QCOMPARE(QApplication::focusWidget(), f.cmbbxCodigoVendedor);
    // Without the selection the 7 would be added to the rejected 99 rather than replace it.
    f.cmbbxCodigoVendedor->selectAll();
    QTest::keyClicks(f.cmbbxCodigoVendedor, QStringLiteral("7"));
    QTest::keyClick(f.cmbbxCodigoVendedor, Qt::Key_Return);
    QCOMPARE(f.edtNomeVendedor->text(), QStringLiteral("VENDEDOR SETE"));
    f.btbtnImprimir->click();
    QCOMPARE(previas.count(), 1);
    // cleared for the next one
    QCOMPARE(f.cmbbxCodigoVendedor->text(), QString());
    // An emptied date box still returns its mask, so blank means the two slashes and not an empty
    // string.
    QCOMPARE(TfrmRelatorio::TextoControle(f.mskedtDataIni).trimmed(), QStringLiteral("/  /"));

    // Cleared first so that the entry found can come only from the registration call, and again at
    // the end so that none is left behind.
    Telas::Limpa();
    RegistraTelasDocumentos();
    QVERIFY(Telas::Registrada(QStringLiteral("TfrmRelatorioComissaoVendedor")));
    Telas::Limpa();
}

QTEST_MAIN(TestComissaoRelatorio)
#include "tst_comissao_relatorio.moc"

// The movement and due-date reports from their filter forms: rows and totals as the PDF reads,
// the factoring and financing halves with their amounts in the same columns, the branch groups
// per bank, the due-date order, the per-day sums, and the checks of the boxes.
#include "tests/reports/ApoioRelatorios.h"

#include "core/Telas.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untRelatorioMovimentacao.h"
#include "reports/untRelatorioTituloClienteVencimento.h"
#include "reports/untRelatorioVencimento.h"
#include "reports/untRelatorioVencimentoPorCliente.h"
#include "reports/untReportMovimento.h"
#include "reports/untReportVencimento.h"
#include "core/untBiblioteca.h"

#include <QCheckBox>
#include <QTimer>

using namespace apoio;

// Drives the movement and due-date filter forms and checks the reports they print. A test fills
// the boxes, prints, and compares the text lines of the captured document with literals, so the
// sums below stand for the rows of the test database. That database is opened before and closed
// after each test function and each data row, and the capture object counts the previews: an
// unchanged count is how the tests prove that a print showed nothing.
class TstRelMovimento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Inicia(); }
    // Qt Test calls this before each test function and again before each row of a data-driven one,
    // so no open connection is carried from one run to the next.
    void init() { m_banco.abre(); }
    void cleanup() { m_banco.fecha(); }

    void menuOpensTheForms();
    void movimentacaoBothHalves();
    void movimentacaoChecksTheBoxes();
    void vencimentoLayouts_data();
    void vencimentoLayouts();
    void vencimentoNetValueHidden();
    void vencimentoPorCliente_data();
    void vencimentoPorCliente();
    void tituloClienteVencimento();

private:
    BancoRelatorios m_banco;
};

void TstRelMovimento::menuOpensTheForms()
{
    // The screen list is emptied first, so that what the menu opens comes from the registration on
    // the next line and not from an earlier one.
    Telas::Limpa();
    RegistraTelasDocumentos();
    // Forms and titles are listed in the same order; a form added here needs its title at the same
    // position in the list below.
    const QStringList formas{"TfrmRelatorioMovimentacao", "TfrmRelatorioVencimento", "TfrmRelatorioVencimentoPorCliente",
                             "TfrmRelatorioTituloClienteVencimento"};
    const QStringList titulos{"Relatório de Movimentações", "Relatório de Vencimentos", "Relatório de Vencimentos por Cliente",
                              "Relatório de títulos por Cliente e Vencimento"};
    AbreDoMenu(formas, titulos);
}

// One form is printed several times and keeps its filters between prints, so each stage has to
// undo the boxes of the stage before it. The preview count runs 1, 2, 2, 3, 4, 4 over the six
// prints.
void TstRelMovimento::movimentacaoBothHalves()
{
    rpt::CapturePreviews cap;
    // No message is scripted here: these prints have to run without a dialog, including the ones
    // that find nothing.
    ScriptedDialogs nenhum;
    TfrmRelatorioMovimentacao f;
    f.show();
    // Qt reports a focus widget only within the active window, so the focus check further down
    // depends on this call.
    QApplication::setActiveWindow(&f);
    QCOMPARE(f.cmbbxTipo->currentText(), QStringLiteral("CHEQUE"));
    Periodo(&f, "01/03/2024", "31/03/2024");
    Lista(&f, "cmbbxTipo", "TODOS");
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Relação de Movimentações - Período : 01/03/2024 a 31/03/2024 - TODOS"));
    VERIFICA_LINHA(l, QStringLiteral("MARIA"));
    // The factoring title: face value under "A Pagar", net value under "Líquido"; the financing
    // instalment: its amount under "A Pagar", its principal share under "Líquido".
    VERIFICA_LINHA(l, QStringLiteral("100 BOM PAO/ANA 950,00 01/03/2024 1.000,00 CH001 1 MARIA"));
    VERIFICA_LINHA(l, QStringLiteral("200 /MERCADO SOL LTDA 250,00 02/03/2024 265,00 200/1 1 MARIA"));
    // Four factoring titles (net 1.900,00, face 2.000,00) plus four instalments of 250,00 and
    // 265,00 give 8 items, 2.900,00 and 3.060,00.
    VERIFICA_LINHA(l, QStringLiteral("Total de Créditos : 8 2 2.900,00 3.060,00"));
    QCOMPARE(QApplication::focusWidget(), f.mskedtDataIni);

    // Financing alone ignores the document type; factoring of bank slips finds nothing.
    Radio(&f, "rdgrpTipo", 2);
    // In this radio group 0 prints both halves, 1 factoring and 2 financing. With CHEQUE chosen
    // the four instalments still come out, 4 x 265,00 = 1.060,00.
    Lista(&f, "cmbbxTipo", "CHEQUE");
    Imprime(&f);
    QCOMPARE(cap.count(), 2);
    VERIFICA_LINHA(Linhas(cap.last()), QStringLiteral("Total de Créditos : 4 1 1.000,00 1.060,00"));
    Radio(&f, "rdgrpTipo", 1);
    Lista(&f, "cmbbxTipo", "BOLETO");
    Imprime(&f);
    // Still 2: a filter that matches no row opens no preview.
    QCOMPARE(cap.count(), 2);

    // A situation and a bank with its branch.
    Radio(&f, "rdgrpTipo", 0);
    Lista(&f, "cmbbxTipo", "TODOS");
    Lista(&f, "cmbbxSituacao", "BAIXADO");
    Imprime(&f);
    QCOMPARE(cap.count(), 3);
    const QStringList b = Linhas(cap.last());
    VERIFICA_LINHA(b, QStringLiteral("Relação de Movimentações - Período : 01/03/2024 a 31/03/2024 - BAIXADO"));
    // ANA's title and the first instalment: 950,00 + 250,00 net and 1.000,00 + 265,00 gross.
    VERIFICA_LINHA(b, QStringLiteral("Total de Créditos : 2 2 1.200,00 1.265,00"));
    Lista(&f, "cmbbxSituacao", "TODOS");
    Texto(&f, "cmbbxNumeroBanco", "237");
    // The exit handler is called by hand before a branch is picked. Selecting index 1 in a combo
    // box that has no such entry would leave it without a selection.
    f.cmbbxNumeroBancoExit();
    f.cmbbxNomeAgencia->setCurrentIndex(1);
    Imprime(&f);
    QCOMPARE(cap.count(), 4);
    // BETO and DUDA, the two titles at bank 237: 480,00 + 280,00 and 500,00 + 300,00.
    VERIFICA_LINHA(Linhas(cap.last()), QStringLiteral("Total de Créditos : 2 1 760,00 800,00"));

    // A period without movements: no preview and no message.
    Texto(&f, "cmbbxNumeroBanco", "");
    // Bank and branch are reset so that the period alone is the reason for the empty result.
    f.cmbbxNomeAgencia->setCurrentIndex(0);
    Periodo(&f, "01/01/2023", "31/01/2023");
    Imprime(&f);
    QCOMPARE(cap.count(), 4);
    nenhum.verifyDone();
}

// Both prints must stop at the date check. The expected message is scripted before the click,
// because the dialog comes up while the print is still running.
void TstRelMovimento::movimentacaoChecksTheBoxes()
{
    rpt::CapturePreviews cap;
    TfrmRelatorioMovimentacao f;
    f.show();
    QApplication::setActiveWindow(&f);
    ScriptedDialogs d;
    d.expectMessage(QStringLiteral("Informe o período corretamente."));
    // Only the mask's separators: this is how an unfilled date box reads. The end date is the
    // missing one, yet the focus is expected on the start date.
    Periodo(&f, "01/03/2024", "  /  /    ");
    Imprime(&f);
    QCOMPARE(QApplication::focusWidget(), f.mskedtDataIni);
    d.verifyDone();
    // An impossible date: its message, nothing shown.
    d.expectMessage(QStringLiteral("'31/02/2024' não é uma data válida"));
    Periodo(&f, "01/02/2024", "31/02/2024");
    Imprime(&f);
    d.verifyDone();
    QCOMPARE(cap.count(), 0);
    // The global report form is still null, so a refused print leaves no report form behind.
    QVERIFY(!frmReportMovimento);
}

void TstRelMovimento::vencimentoLayouts_data()
{
    // The index in the report type group: 0 groups by bank and branch, 1 sums per day, 2 is the
    // plain list.
    QTest::addColumn<int>("tipo");
    // Line beginnings that pick what is compared. The picked lines must equal the expected list in
    // full and in order, so an extra line with one of these beginnings also fails the row.
    QTest::addColumn<QStringList>("inicios");
    // Amounts come first and net values last. BANCO DO BRASIL holds ANA, CAIO and three
    // instalments: 1.000,00 + 200,00 + 3 x 265,00 = 1.995,00. With the 800,00 of BRADESCO the
    // total is 2.795,00.
    QTest::addColumn<QStringList>("linhas");
    // The same branch number at two banks makes two groups, each with its bank's name.
    QTest::newRow("grouped by bank and branch")
        << 0 << QStringList{"BANCO DO BRASIL", "BRADESCO", "Total :", "Total de"}
        << QStringList{"BANCO DO BRASIL AGÊNCIA : 0001", "Total : 5 Movimentos 1.995,00 1.890,00", "BRADESCO AGÊNCIA : 0001",
                       "Total : 2 Movimentos 800,00 760,00", "Total de Créditos : 7 2.795,00 2.650,00"};
    // Plain: in due-date order.
    QTest::newRow("plain by due date")
        << 2 << QStringList{"100 ", "200 ", "Total :"}
        << QStringList{"100 1 BOM PAO/CAIO 200,00 05/03/2024 CH003 190,00", "100 1 BOM PAO/ANA 1.000,00 10/03/2024 CH001 950,00",
                       "100 1 BOM PAO/BETO 500,00 15/03/2024 CH002 480,00", "200 2 /MERCADO SOL LTDA 265,00 18/03/2024 200/1 250,00",
                       "100 1 BOM PAO/DUDA 300,00 20/03/2024 CH004 280,00", "200 2 /MERCADO SOL LTDA 265,00 25/03/2024 200/2 250,00",
                       "200 2 /MERCADO SOL LTDA 265,00 28/03/2024 200/4 250,00", "Total : 7 Movimentos 2.795,00 2.650,00"};
    // Only the lines of ANA and MERCADO are picked, so the days of CAIO, BETO and DUDA appear here
    // as a heading and a daily total. The seven daily totals add up to 2.795,00 and 2.650,00.
    QTest::newRow("per day")
        << 1 << QStringList{"Dia :", "Totalizador", "Total Geral", "ANA", "MERCADO"}
        << QStringList{"Dia : 05/03/2024", "Totalizador Diário : 200,00 190,00", "Dia : 10/03/2024", "ANA 1.000,00 950,00",
                       "Totalizador Diário : 1.000,00 950,00", "Dia : 15/03/2024", "Totalizador Diário : 500,00 480,00",
                       "Dia : 18/03/2024", "MERCADO SOL LTDA 265,00 250,00", "Totalizador Diário : 265,00 250,00",
                       "Dia : 20/03/2024", "Totalizador Diário : 300,00 280,00", "Dia : 25/03/2024",
                       "MERCADO SOL LTDA 265,00 250,00", "Totalizador Diário : 265,00 250,00", "Dia : 28/03/2024",
                       "MERCADO SOL LTDA 265,00 250,00", "Totalizador Diário : 265,00 250,00",
                       "Total Geral : 2.795,00 2.650,00"};
}

void TstRelMovimento::vencimentoLayouts()
{
    QFETCH(int, tipo);
    QFETCH(QStringList, inicios);
    QFETCH(QStringList, linhas);
    rpt::CapturePreviews cap;
    ScriptedDialogs nenhum;
    TfrmRelatorioVencimento f;
    f.show();
    Periodo(&f, "01/03/2024", "31/03/2024");
    Lista(&f, "cmbbxTipo", "TODOS");
    // The expected rows end with the net value, so the box has to be ticked; the next test covers
    // the layouts without it.
    f.chckbxExibeValorLiquido->setChecked(true);
    Radio(&f, "rdgrpTipoRelatorio", tipo);
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Relação de Vencimentos - Período : 01/03/2024 a 31/03/2024"));
    QCOMPARE(LinhasCom(l, inicios), linhas);

    // The same layout over a period without titles: the count stays at 1 and no message appears.
    Periodo(&f, "01/01/2023", "31/01/2023");
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    nenhum.verifyDone();
}

// Builds the reports through Prepara, without the filter form, because the check needs the colour
// of single texts and the line comparison sees only their words.
void TstRelMovimento::vencimentoNetValueHidden()
{
    // Unticked: the net column keeps its place in white on the grouped and plain layouts, and
    // leaves the per-day layout.
    auto colorOf = [](const rpt::Document &doc, const QString &texto) {
        // Looks at the first page only and takes the first text that matches exactly.
        for (const rpt::Item &i : doc.pages.at(0).items)
            if (i.kind == rpt::Item::Text && i.text == texto)
                return QColor::fromRgba(i.color);
        // A text that is not found gives an invalid colour, which equals neither white nor black,
        // so a missing column cannot pass for a hidden one.
        return QColor();
    };
    for (int tipo : {0, 2}) {
        TfrmReportVencimento r;
        rpt::Report *rep = r.Prepara("01/03/2024", "31/03/2024", "0", false, "TODOS", "", "", "", 0, tipo);
        QVERIFY(rep);
        const rpt::Document doc = rep->render();
        QCOMPARE(colorOf(doc, "950,00"), QColor(Qt::white));
        QCOMPARE(colorOf(doc, "Líquido"), QColor(Qt::white));
        // The face value stays black, which shows that the white is limited to the net column.
        QCOMPARE(colorOf(doc, "1.000,00"), QColor(Qt::black));
    }
    TfrmReportVencimento r;
    rpt::Report *rep = r.Prepara("01/03/2024", "31/03/2024", "0", false, "TODOS", "", "", "", 0, 1);
    const QStringList l = Linhas(rep->render());
    // The line ends at the face value; with the box ticked it went on with 950,00.
    VERIFICA_LINHA(l, QStringLiteral("ANA 1.000,00"));
    VERIFICA_LINHA(l, QStringLiteral("Total Geral : 2.795,00"));
}

void TstRelMovimento::vencimentoPorCliente_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("situacao");
    // In the total layout "1 " and "2 " pick the client lines by their code. Its final "2
    // registros" counts those client lines, not the titles behind them.
    QTest::addColumn<QStringList>("inicios");
    QTest::addColumn<QStringList>("linhas");
    // One line per client and half; a client without a trade name shows its corporate name.
    QTest::newRow("total per client")
        << 0 << "TODOS" << QStringList{"1 ", "2 ", "Total", "Situação"}
        << QStringList{"Situação : TODOS", "1 BOM PAO 2.000,00 1.900,00", "2 MERCADO SOL LTDA 795,00 750,00",
                       "Total : 2 registros 2.795,00 2.650,00"};
    // The subtotal of a client has no label, so it is picked by its amount, "500,00" or "265,00".
    // The open items are BETO's title and the second instalment: 500,00 + 265,00 = 765,00 and
    // 480,00 + 250,00 = 730,00.
    QTest::newRow("detailed, open")
        << 1 << "ABERTO" << QStringList{"Cliente :", "BETO", "MERCADO", "500,00", "265,00", "Total", "Situação"}
        << QStringList{"Vencimentos por Cliente - Período : 01/03/2024 a 31/03/2024", "Situação : ABERTO", "Cliente : BOM PAO",
                       "BETO 15/03/2024 CH002 500,00 480,00", "500,00 480,00", "Cliente : MERCADO SOL LTDA",
                       "MERCADO SOL LTDA 25/03/2024 200/2 265,00 250,00", "265,00 250,00", "Total Geral 765,00 730,00"};
}

void TstRelMovimento::vencimentoPorCliente()
{
    QFETCH(int, tipo);
    QFETCH(QString, situacao);
    QFETCH(QStringList, inicios);
    QFETCH(QStringList, linhas);
    rpt::CapturePreviews cap;
    TfrmRelatorioVencimentoPorCliente f;
    f.show();
    // The date boxes of this form have other names than the helper's defaults, so they are passed
    // along.
    Periodo(&f, "01/03/2024", "31/03/2024", "dtedtDataInicial", "dtedtDataFinal");
    Lista(&f, "cmbbxTipo", "TODOS");
    Lista(&f, "cmbbxSituacao", situacao);
    Radio(&f, "rdgrpTipoRelatorio", tipo);
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    const QStringList l = Linhas(cap.last());
    // "Vencimentos" is added for both rows, but only the detailed one expects a title beginning
    // with it; in the total layout such a line would fail the test. On failure the whole report
    // text is printed.
    QVERIFY2(LinhasCom(l, inicios + QStringList{"Vencimentos"}) == linhas, qPrintable(l.join(QLatin1Char('\n'))));
}

// Follows one form through a refused print, a successful one that clears its boxes, and one that
// finds nothing.
void TstRelMovimento::tituloClienteVencimento()
{
    rpt::CapturePreviews cap;
    TfrmRelatorioTituloClienteVencimento f;
    f.show();
    QApplication::setActiveWindow(&f);
    ScriptedDialogs d;
    // The client code is required as the dates are.
    d.expectMessage(QStringLiteral("Informe o período corretamente."));
    Periodo(&f, "01/03/2024", "31/03/2024");
    Imprime(&f);
    // The dates are filled and the client is not, so the focus goes to the client box.
    QCOMPARE(QApplication::focusWidget(), f.cmbbxCodigoEmpresa);
    d.verifyDone();

    // Only the open factoring titles of the client.
    Texto(&f, "cmbbxCodigoEmpresa", "1");
    f.cmbbxCodigoEmpresaExit();
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("RELATÓRIO DE TÍTULOS POR CLIENTES E VENCIMENTO Pagina : 1"));
    VERIFICA_LINHA(l, QStringLiteral("Empresa : PADARIA BOM PAO LTDA"));
    VERIFICA_LINHA(l, QStringLiteral("Com vencimento entre : 01/03/2024 a 31/03/2024"));
    // The due days of all four factoring titles of the client are picked, so a title that is not
    // open would show up here if it were listed. Only BETO's, due on 15/03, may remain.
    QCOMPARE(LinhasCom(l, {"15/03", "10/03", "05/03", "20/03", "Quantidade"}),
             (QStringList{"15/03/2024 BETO 237 0001 55501 CH002 R$ 500,00", "Quantidade : 1 Total : R$ 500,00"}));
    // The boxes are cleared for the next client.
    QVERIFY(f.CodigoEmpresa().isEmpty());
    QVERIFY(f.edtNomeEmpresa->text().isEmpty());
    // Trimming takes the outer blanks of an empty date mask and leaves the two between the
    // separators.
    QCOMPARE(AllTrim(f.DataIni()), QStringLiteral("/  /"));
    QCOMPARE(QApplication::focusWidget(), f.cmbbxCodigoEmpresa);

    // The financing client has no factoring title.
    Texto(&f, "cmbbxCodigoEmpresa", "2");
    // The successful print cleared the dates. Without filling them again the form would ask for
    // the period instead of searching.
    Periodo(&f, "01/03/2024", "31/03/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    d.verifyDone();
}

// Supplies main() with the application object the forms need. The moc include below it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstRelMovimento)
#include "tst_relmovimento.moc"

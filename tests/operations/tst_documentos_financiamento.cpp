// The financing documents over two stored contracts: the preview sheet (list and SAC schedule),
// the full definitive sheet with the additive term, the simple sheet and the SAC definitive
// sheet. Checked on the text a reader sees in the PDF of what the preview received. Kept with the
// operations tests: the contracts are written through the financing service.
#include "tests/platform/report/ReportTestUtil.h"

#include "core/untDados.h"
#include "operations/Financiamento.h"
#include "tests/operations/ContratoGuardado.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "reports/untReportFinancimamentoDefinitivo.h"
#include "reports/untReportFinanciamentoPrevia.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QtTest>

using reporttest::lineWith;

namespace {

sql::Database &db() { return Dados->Conexao; }
// Contract date. Instalments fall due on the 15th of the following months: 15/04 to 15/06/2024 for
// contract 1, and up to 15/03/2025 for contract 2.
const QDate kData(2024, 3, 15);

// Contract 1: "Simples", 1,000.00 in 3 instalments at 2 %, bank expense 10.00 (total 1,060.00,
// net 990.00); contract 2: "SAC", 1,200.00 in 12 at 2 %. Client 10 at the rate "B" (3.5 % now).
void contratos()
{
    // An UPDATE, so it counts on the test database already holding the EMPRESA row. The values are
    // searched for later in the printed text.
    db().execute(QStringLiteral("UPDATE EMPRESA SET RAZAO = 'MERIVANE FOMENTO MERCANTIL LTDA', CNPJ = '11.222.333/0001-81', "
                                "ANFAC = '12345', CIDADE = 'CURITIBA'"));
    db().execute(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (50, 'MARIA')"));
    // Kept different from the contracts' 2 %, so the "Taxa" line of the preview shows which of the
    // two rates was read.
    db().execute(QStringLiteral("INSERT INTO TAXAS (CODIGO, VALOR) VALUES ('B', 3.5)"));
    apoio::NovoCliente(db(), 10)
        .nome(QStringLiteral("COMERCIAL ALFA LTDA"))
        .documento(QStringLiteral("04252011000110"))
        .endereco(QStringLiteral("RUA DAS FLORES"), QStringLiteral("100"), QStringLiteral("CENTRO"), QStringLiteral("CURITIBA"),
                  QStringLiteral("PR"))
        .com("CEP", QStringLiteral("80000-000"))
        .com("TELEFONE1", QStringLiteral("(41) 3333-4444"))
        .taxa(QStringLiteral("B"))
        .com("CONTRATO", QStringLiteral("77"))
        .com("DISPONIVEL", 50000)
        .com("SALDO_DEVEDOR", 0)
        .grava();
    // Fixes the date, client 10 and attendant 50, which is why the user and the client are written
    // above. The tests ask for the contracts as "1" and "2", so the order of the two calls below
    // matters.
    auto contrato = [](PlanoFinanciamento plano, double valor, int parcelas, double despesa) {
        apoio::guardaContrato(db(), kData, {10, QStringLiteral("COMERCIAL ALFA LTDA"), QStringLiteral("04252011000110"), 50},
                              plano, valor, parcelas, despesa);
    };
    // Interest is 1,000 x 2 % x 3 = 60, or 20 per instalment. The shares are 333.33, 333.33 and
    // 333.34, giving instalments of 353.33, 353.33 and 353.34, which add up to 1,060. The expense
    // of 10 comes off the net amount and is not added to the total.
    contrato(PlanoFinanciamento::Simples, 1000, 3, 10);
    // Constant amortisation of 1,200 / 12 = 100 a month, with interest on a falling balance.
    contrato(PlanoFinanciamento::Sac, 1200, 12, 0);
}

} // namespace

// Each test puts a CapturePreviews in place before it runs a report, so that the document is
// caught instead of shown, then turns it into text with paginas() and looks for lines in it.
// init() stores both contracts anew for every test, so the receipts booked in one do not count in
// another.
class TstDocumentosFinanciamento : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void previaLista();
    void previaParcelasSac();
    void definitivoCompletoEAditivo();
    void definitivoSimples_data();
    void definitivoSimples();
    void definitivoSac();
    void semLinhasNadaMostra();

private:
    QStringList paginas(const rpt::Document &doc, const QString &nome);
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<QTemporaryDir> m_pasta;
};

void TstDocumentosFinanciamento::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    // Has to come before contratos(), which writes through the connection at once.
    REQUIRE_TEST_DATABASE(*m_tdb);
    m_pasta = std::make_unique<QTemporaryDir>();
    contratos();
}

void TstDocumentosFinanciamento::cleanup()
{
    m_tdb.reset();
    // QTemporaryDir deletes its folder when destroyed, and the exported PDFs go with it.
    m_pasta.reset();
}

// Exports the document and reads it back, one string per page. Within one test nome must differ
// for each document, as the files share a folder.
QStringList TstDocumentosFinanciamento::paginas(const rpt::Document &doc, const QString &nome)
{
    const QString pdf = m_pasta->filePath(nome + QStringLiteral(".pdf"));
    rpt::exportPdf(doc, pdf);
    return reporttest::pdfPages(pdf);
}

void TstDocumentosFinanciamento::previaLista()
{
    // Every instalment, received or not.
    BaixaParcela(db(), 1, 1, kData.addMonths(1), 353.33);
    rpt::CapturePreviews previas;
    TfrmReportFinanciamentoPrevia f;
    f.GeraRelatorio(QStringLiteral("1"));
    QCOMPARE(previas.count(), 1);
    const QStringList p = paginas(previas.last(), QStringLiteral("previa"));
    QCOMPARE(p.size(), 1);
    QVERIFY(p[0].contains(QStringLiteral("ATENÇÃO: BORDERO PRÉVIO, DEPENDE DE APROVAÇÃO PELA DIRETORIA")));
    QVERIFY(p[0].contains(QStringLiteral("MERIVANE FOMENTO MERCANTIL LTDA")));
    QVERIFY(p[0].contains(QStringLiteral("Atendente : MARIA")));
    // The client's current rate, not the contract's.
    QVERIFY(p[0].contains(QStringLiteral("Taxa : 3,500")));
    // Each row: the share, the interest 20,00 (also on the row that took the rounding cent) and
    // the instalment.
    QCOMPARE(lineWith(p[0], QStringLiteral("000001/1-3")),
             QStringLiteral("1 000001/1-3 15/04/2024 333,33 20,00 353,33"));
    // The last share takes the rounding cent: 1,000 - 2 x 333.33 = 333.34. Its interest stays at
    // 20,00, so the instalment is 353,34.
    QCOMPARE(lineWith(p[0], QStringLiteral("000001/3-3")),
             QStringLiteral("3 000001/3-3 15/06/2024 333,34 20,00 353,34"));
    QVERIFY(lineWith(p[0], QStringLiteral("Totais :")).contains(QStringLiteral("990,00 1.060,00")));
    QVERIFY(p[0].contains(QStringLiteral("Documentos : 3")));
    // Interest of 60 plus the bank expense of 10, which is also the gap between 1.060,00 and
    // 990,00.
    QVERIFY(lineWith(p[0], QStringLiteral("Despesas :")).contains(QStringLiteral("70,00")));
    QVERIFY(p[0].contains(QStringLiteral("Recebi em")));
}

void TstDocumentosFinanciamento::previaParcelasSac()
{
    rpt::CapturePreviews previas;
    TfrmReportFinanciamentoPrevia f;
    f.GeraRelatorioParcelas(QStringLiteral("2"));
    QCOMPARE(previas.count(), 1);
    // The pages are joined so that the checks do not depend on where a page break falls.
    const QString p = paginas(previas.last(), QStringLiteral("previa_sac")).join(u'\n');
    QVERIFY(lineWith(p, QStringLiteral("Saldo Inicial")).contains(QStringLiteral("Amortização")));
    // Row 1: balance 1.200,00, interest 21,705, updated balance 1.221,71, amortisation 100,00,
    // instalment 121,71, balance left 1.100,00.
    const QString linha1 = lineWith(p, QStringLiteral("15/04/2024"));
    // The interest of 21,705 lies on half a cent, so the text is matched only up to "21,7" and the
    // check holds for either rounding. On failure the whole line is printed.
    QVERIFY2(linha1.startsWith(QStringLiteral("1 15/04/2024 1.200,00 21,7")), qPrintable(linha1));
    QVERIFY2(linha1.endsWith(QStringLiteral("1.221,71 100,00 121,71 1.100,00")), qPrintable(linha1));
    QVERIFY(p.contains(QStringLiteral("Documentos : 12")));
}

void TstDocumentosFinanciamento::definitivoCompletoEAditivo()
{
    // Instalment 2 received: it is left out of the count, and "Total : " stays the contract's.
    BaixaParcela(db(), 1, 2, kData.addMonths(2), 353.33);
    rpt::CapturePreviews previas;
    ScriptedDialogs dlg;
    // Queued before the report runs, because the question is raised inside GeraRelatorio(). The
    // answer Yes is what brings the second document.
    dlg.expectQuestion(QStringLiteral("Deseja imprimir o TERMO ADITIVO?"), dlg::Button::Yes);
    TfrmReportFinancimamentoDefinitivo f;
    f.GeraRelatorio(QStringLiteral("N"), QStringLiteral("1"));
    QVERIFY(dlg.verifyDone());
    QVERIFY(f.AditivoImpresso);
    // The sheet comes first and the additive term second; the indexes used below rely on that
    // order.
    QCOMPARE(previas.count(), 2);
    const QString p = paginas(previas.documents[0], QStringLiteral("definitivo")).join(u'\n');
    QVERIFY(p.simplified().contains(QStringLiteral("Termo Aditivo ao Contrato de Fomento Mercantil - Convencional - Numero -> 1")));
    QVERIFY(p.contains(QStringLiteral("Emrpesa : COMERCIAL ALFA LTDA")));
    QVERIFY(p.contains(QStringLiteral("ANFAC : 12345")));
    QVERIFY(p.contains(QStringLiteral("FOMENTO MERCANTIL CONVENCIONAL (COMPRA DE CREDITOS A VISTA)")));
    QCOMPARE(lineWith(p, QStringLiteral("000001/1-3")), QStringLiteral("1 000001/1-3 15/04/2024 353,33"));
    QVERIFY(lineWith(p, QStringLiteral("000001/2-3")).isEmpty());
    // The two instalments left add up to 353.33 + 353.34 = 706.67, so 1.060,00 shows that the
    // total is not summed from the listed rows.
    QVERIFY(lineWith(p, QStringLiteral("Documentos aceitos : 2")).contains(QStringLiteral("Total : 1.060,00")));
    QVERIFY(p.contains(QStringLiteral("Declaro que todos os ativos constantes deste bordero são produtos de vendas mercantis,")));
    QVERIFY(p.contains(QStringLiteral("Recebi em")));
    // The additive term: factor 1.060,00 - 990,00 - 10,00 = 60,00; no IOF, CPMF or charges.
    const QString a = paginas(previas.documents[1], QStringLiteral("aditivo")).join(u'\n');
    QVERIFY(lineWith(a, QStringLiteral("Fator de compra")).contains(QStringLiteral("60,00")));
    QVERIFY(lineWith(a, QStringLiteral("IOF")).contains(QStringLiteral("0,00")));
    QVERIFY(lineWith(a, QStringLiteral("Despesas bancárias")).contains(QStringLiteral("10,00")));
    QVERIFY(lineWith(a, QStringLiteral("Valor líquido pago")).contains(QStringLiteral("990,00")));
}

// Only an upper case "N" asks for the full sheet with the term. The three values here, the lower
// case one and the empty one included, must all give the simple sheet.
void TstDocumentosFinanciamento::definitivoSimples_data()
{
    QTest::addColumn<QString>("termo");
    QTest::newRow("S") << QStringLiteral("S");
    QTest::newRow("lower case n") << QStringLiteral("n");
    QTest::newRow("empty") << QString();
}

void TstDocumentosFinanciamento::definitivoSimples()
{
    QFETCH(QString, termo);
    rpt::CapturePreviews previas;
    ScriptedDialogs dlg;   // no additive term is offered
    TfrmReportFinancimamentoDefinitivo f;
    f.GeraRelatorio(termo, QStringLiteral("1"));
    QCOMPARE(previas.count(), 1);
    const QString p = paginas(previas.last(), QStringLiteral("simples")).join(u'\n');
    QVERIFY(!p.contains(QStringLiteral("Termo Aditivo")));
    QVERIFY(lineWith(p, QStringLiteral("Documento")).contains(QStringLiteral("Data Venc.")));
    // The simple row carries the instalment alone, without the share and interest columns of the
    // preview.
    QCOMPARE(lineWith(p, QStringLiteral("000001/3-3")), QStringLiteral("3 000001/3-3 15/06/2024 353,34"));
    QVERIFY(lineWith(p, QStringLiteral("Documentos aceitos : 3")).contains(QStringLiteral("Total : 1.060,00")));
}

void TstDocumentosFinanciamento::definitivoSac()
{
    rpt::CapturePreviews previas;
    ScriptedDialogs dlg;
    TfrmReportFinancimamentoDefinitivo f;
    // With "N" this sheet comes as a single document and no question is queued, unlike
    // GeraRelatorio(), where "N" offers a separate term.
    f.GeraRelatorioParcelas(QStringLiteral("N"), QStringLiteral("2"));
    QCOMPARE(previas.count(), 1);
    const QString p = paginas(previas.last(), QStringLiteral("definitivo_sac")).join(u'\n');
    QVERIFY(p.contains(QStringLiteral("Termo Aditivo ao Contrato de Fomento Mercantil")));
    QVERIFY(lineWith(p, QStringLiteral("Saldo Inícial")).contains(QStringLiteral("Prestação")));
    // The twelfth instalment, a year after the contract date, must bring the balance down to
    // exactly zero.
    QVERIFY(lineWith(p, QStringLiteral("15/03/2025")).endsWith(QStringLiteral("0,00")));
    // 1.200,00 of amortisation plus 141,10 of interest over the twelve months.
    QVERIFY(lineWith(p, QStringLiteral("Documentos aceitos : 12")).contains(QStringLiteral("Total : 1.341,10")));
    QVERIFY(p.contains(QStringLiteral("COMERCIAL ALFA LTDA")));
}

void TstDocumentosFinanciamento::semLinhasNadaMostra()
{
    // One capture serves the whole test and its count adds up over all the reports, so it must
    // still be 0 until the last call.
    rpt::CapturePreviews previas;
    ScriptedDialogs dlg;   // nothing shown, nothing asked
    // Every instalment received: the definitive sheets print nothing.
    for (int i = 1; i <= 3; ++i)
        BaixaParcela(db(), 1, i, kData, 353.33);
    TfrmReportFinancimamentoDefinitivo d;
    d.GeraRelatorio(QStringLiteral("N"), QStringLiteral("1"));
    // Contract 1 is asked for here too, as its instalments are the ones marked received above.
    d.GeraRelatorioParcelas(QStringLiteral("N"), QStringLiteral("1"));
    QCOMPARE(previas.count(), 0);
    // A contract whose attendant is not registered yields no document at all.
    db().execute(QStringLiteral("update BORDERO set COD_ATENDENTE = 99 where NUM_BORDERO = 2"));
    TfrmReportFinanciamentoPrevia p;
    // No user 99 exists, so contract 2 gives no document rather than one with an empty attendant.
    p.GeraRelatorioParcelas(QStringLiteral("2"));
    // The number arrives as text; one that is not numeric must yield nothing instead of an error.
    p.GeraRelatorio(QStringLiteral("x"));
    QCOMPARE(previas.count(), 0);
    // The preview still lists the received ones.
    p.GeraRelatorio(QStringLiteral("1"));
    QCOMPARE(previas.count(), 1);
}

QTEST_MAIN(TstDocumentosFinanciamento)
#include "tst_documentos_financiamento.moc"

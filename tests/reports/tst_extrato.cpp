// The printed bank statement: the rows the filter selects, the period and the filter in the
// header, and the totals as the caller passed them (a negative balance with its sign and the
// locale's separators), read back from the PDF a user gets.
#include "tests/platform/report/ReportTestUtil.h"
#include "kernel/Locale.h"
#include "core/untDados.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "reports/untReportExtratoBancario.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Adds one movement to account 77-1, the account that filtro() asks for. The parameter :E is used
// twice, so issue and clearing dates are equal, and the history is built from the document: DOC2
// gives "HISTORICO DOC2". It writes through Dados->Conexao, so the tests create their TestDatabase
// first.
void mov(const QString &cheque, const QString &doc, const QDate &emissao, double valor, const QString &dc)
{
    Dados->Conexao.execute(QStringLiteral("insert into MOVIMENTO (NUM_CONTA, NUM_CHEQUE, NUM_DOC, DATA_EMISSAO, "
                                          "DATA_COMPENSADO, VALOR, HISTORICO, DC) values ('77-1', :CH, :DO, :E, :E, :V, "
                                          "'HISTORICO ' || :DO, :DC)"),
                           {{QStringLiteral("CH"), cheque}, {QStringLiteral("DO"), doc}, {QStringLiteral("E"), emissao},
                            {QStringLiteral("V"), valor}, {QStringLiteral("DC"), dc}});
}

FiltroExtrato filtro(const QString &dc)
{
    FiltroExtrato f;
    f.DataInicial = QDate(2024, 3, 1);
    f.DataFinal = QDate(2024, 3, 31);
    f.Conta = QStringLiteral("77-1");
    f.DC = dc;
    return f;
}

} // namespace

class TstExtrato : public QObject {
    Q_OBJECT
private slots:
    // The expected amounts, such as "R$ 2.234,56", need these separators in place before a report
    // is generated.
    void initTestCase() { Locale::apply(); }
    void extratoComSaldoNegativo();
    void filtroNoCabecalho_data();
    void filtroNoCabecalho();
    void semLinhasNadaMostra();

private:
    QTemporaryDir m_pdf;
};

// The rows alone would give 500 - 2234.56 = -1734.56. The debit handed over is 3734.56, so the
// balance has to print as -3.234,56, and a report that summed its rows would fail here.
void TstExtrato::extratoComSaldoNegativo()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    mov(QStringLiteral("1"), QStringLiteral("DOC1"), QDate(2024, 3, 4), 500, QStringLiteral("C"));
    mov(QStringLiteral("2"), QStringLiteral("DOC2"), QDate(2024, 3, 9), 2234.56, QStringLiteral("D"));
    // Has to exist before GeraRelatorio runs, because the checks read the previews it has
    // collected.
    rpt::CapturePreviews previas;
    TfrmReportExtratoBancario r;
    // The totals printed are those handed over, not a sum of the rows.
    r.GeraRelatorio(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), filtro({}), 500, 3734.56);
    QCOMPARE(previas.count(), 1);
    const QString pdf = m_pdf.filePath(QStringLiteral("extrato.pdf"));
    rpt::exportPdf(previas.last(), pdf);
    const QString texto = reporttest::pdfPages(pdf).join(QLatin1Char('\n'));
    for (const char *esperado : {"EXTRATO BANCÁRIO", "Período : 01/03/2024 a 31/03/2024", "Todos Documentos",
                                 "Data Emissão", "Data Compensado", "DOC1", "HISTORICO DOC2", "R$ 2.234,56",
                                 "Nº Doc. : 2", "Crédito : R$ 500,00", "Débito : R$ 3.734,56",
                                 "Saldo : R$ -3.234,56", "Pagina : 1"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + "\n" + texto));
}

// The fixture has one credit and one debit, so either filter must leave exactly one row.
void TstExtrato::filtroNoCabecalho_data()
{
    QTest::addColumn<QString>("dc");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("linhas");
    QTest::newRow("recebidos") << QStringLiteral("C") << QStringLiteral("Documentos Recebidos") << 1;
    QTest::newRow("devolvidos") << QStringLiteral("D") << QStringLiteral("Documentos Devolvidos") << 1;
}

void TstExtrato::filtroNoCabecalho()
{
    QFETCH(QString, dc);
    QFETCH(QString, titulo);
    QFETCH(int, linhas);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    mov(QStringLiteral("1"), QStringLiteral("DOC1"), QDate(2024, 3, 4), 500, QStringLiteral("C"));
    mov(QStringLiteral("2"), QStringLiteral("DOC2"), QDate(2024, 3, 9), 20, QStringLiteral("D"));
    rpt::CapturePreviews previas;
    TfrmReportExtratoBancario r;
    r.GeraRelatorio(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), filtro(dc), 0, 0);
    QCOMPARE(previas.count(), 1);
    QVERIFY(previas.last().text().contains(titulo));
    // The header could name the right filter over unfiltered rows; the row count shows that the
    // filter reached the data too.
    QCOMPARE(r.ClienteRelatorio.rowCount(), linhas);
}

// No movement is inserted, yet the credit handed over is 10: a total other than zero must not be
// enough to open a preview.
void TstExtrato::semLinhasNadaMostra()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    rpt::CapturePreviews previas;
    TfrmReportExtratoBancario r;
    r.GeraRelatorio(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), filtro({}), 10, 0);
    QCOMPARE(previas.count(), 0);
}

QTEST_MAIN(TstExtrato)
#include "tst_extrato.moc"

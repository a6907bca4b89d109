// The cash book's printed reports read from their template files: the extract with its running
// balances and the grouped list with its filters, as a reader sees them in the PDF, and the
// e-mail presets taken from the company's account.
#include "tests/platform/report/ReportTestUtil.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "core/Segredo.h"
#include "core/untDados.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/report/Template.h"
#include "platform/sql/Sql.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/RelatorioCaixa.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Prints the cash book from five known movements and reads the result back. The tests that need
// data build a TestDatabase, fill it through movimento() and linha(), and ask RelatorioCaixa for a
// report over the March range that marco() gives. pdf() turns a report into a file and back into
// text, so wording and amounts are checked as a reader sees them, while row counts come straight
// from the report's dataset. db() goes through the global Dados on each call, so the database must
// be set up before its first use.
sql::Database &db() { return Dados->Conexao; }

void linha(const QDate &data, const char *es, const char *tipo, double valor, const char *just)
{
    // Values are bound by name, so the date and the amount reach the database typed, with no
    // dependence on the locale's date or decimal format.
    db().execute(QStringLiteral("insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR, JUSTIFICATIVA) values (:D, :E, :T, :V, :J)"),
                 {{QStringLiteral("D"), data}, {QStringLiteral("E"), QString::fromLatin1(es)},
                  {QStringLiteral("T"), QString::fromLatin1(tipo)}, {QStringLiteral("V"), valor},
                  {QStringLiteral("J"), QString::fromLatin1(just)}});
}

void movimento()
{
    // This is an update, so it relies on the test database already having an EMPRESA row; the
    // extract test looks for this name in the printed text.
    db().execute(QStringLiteral("update EMPRESA set RAZAO = 'NORVASK FOMENTO LTDA'"));
    // Dated before March on purpose: it must stay out of the listed rows, yet open the extract's
    // running cash balance at 1.000,00.
    linha(QDate(2024, 2, 28), "ENTRADA", "DINHEIRO", 1000, "SALDO INICIAL");
    linha(QDate(2024, 3, 4), "ENTRADA", "CHEQUE", 2500, "BORDERO 12");
    // Same day and same text as the cheque line above, but leaving the cash book: the cheque does
    // not count towards the cash balance, while this amount does.
    linha(QDate(2024, 3, 4), "SAIDA", "FACTORING", 2300, "BORDERO 12");
    linha(QDate(2024, 3, 8), "SAIDA", "DESPESA", 150.75, "ALUGUEL");
    linha(QDate(2024, 3, 9), "ENTRADA", "DINHEIRO", 40, "CH DEVOLV. - JOAO");
}

// An empty direction or type means no restriction, so marco() alone selects all four March lines.
FiltroRelatorioCaixa marco(const QString &es = {}, const QString &tipo = {})
{
    return {QDate(2024, 3, 1), QDate(2024, 3, 31), es, tipo};
}

} // namespace

class TstCaixaRelatorio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Locale::apply(); }
    void modelosEntregues_data();
    void modelosEntregues();
    void extrato();
    void agrupadoComFiltros();
    void emailDaEmpresa();

private:
    // The name becomes the file name inside m_pdf, so two reports of the same run need different
    // names to keep both files.
    QString pdf(const rpt::Report &r, const QString &nome);
    QTemporaryDir m_pdf;
};

QString TstCaixaRelatorio::pdf(const rpt::Report &r, const QString &nome)
{
    const QString caminho = m_pdf.filePath(nome + QStringLiteral(".pdf"));
    r.exportPdf(caminho);
    // Pages are joined with a line break, so one search covers the whole report, but a text split
    // across two pages would not be found.
    return reporttest::pdfPages(caminho).join(QLatin1Char('\n'));
}

void TstCaixaRelatorio::modelosEntregues_data()
{
    // The column names must match the QFETCH names in modelosEntregues(), which Qt runs once for
    // each row added here.
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("conjunto");
    QTest::newRow("extrato") << RelatorioCaixa::ArquivoExtrato << RelatorioCaixa::ConjuntoExtrato;
    QTest::newRow("agrupado") << RelatorioCaixa::ArquivoAgrupado << RelatorioCaixa::ConjuntoAgrupado;
}

void TstCaixaRelatorio::modelosEntregues()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, conjunto);
    const QByteArray padrao = Documentos::ModeloPadrao(arquivo);
    QVERIFY(!padrao.isEmpty());
    const rpt::ReportDef def = rpt::parseTemplate(padrao);
    QCOMPARE(def.blocks.front().dataset, conjunto);
    // The shipped template and the layout built in code must describe the same report, so a change
    // to one of them alone fails here.
    QCOMPARE(def, arquivo == RelatorioCaixa::ArquivoExtrato ? RelatorioCaixa::LayoutExtrato() : RelatorioCaixa::LayoutAgrupado());
}

void TstCaixaRelatorio::extrato()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    movimento();
    // The last argument chooses the report: false prepares the extract, true the grouped list.
    const rpt::Report r = RelatorioCaixa::Prepara(db(), marco(QStringLiteral("SAIDA")), false);
    // The template went to the home folder on first use.
    QVERIFY(QFile::exists(Paths::homeFile(QStringLiteral("Caixa.fr3"))));
    // The direction is not a filter of the extract: the four lines of March.
    QCOMPARE(r.data(RelatorioCaixa::ConjuntoExtrato)->rowCount(), 4);
    const QString texto = pdf(r, QStringLiteral("extrato"));
    for (const char *esperado : {"NORVASK FOMENTO LTDA", "EXTRATO DO CAIXA", "Período : 01/03/2024 a 31/03/2024",
                                 "BORDERO 12", "2.500,00", "2.300,00", "ALUGUEL", "150,75", "CH DEVOLV. - JOAO",
                                 "Lançamentos : 4", "Saldo Dinheiro", "-1.410,75"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + "\n" + texto));
    // The running cash balance: 1.000,00 before March, then -1.300,00, -1.450,75, -1.410,75.
    QVERIFY(reporttest::lineWith(texto, QStringLiteral("ALUGUEL")).contains(QStringLiteral("-1.450,75")));
}

void TstCaixaRelatorio::agrupadoComFiltros()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    movimento();
    const rpt::Report todos = RelatorioCaixa::Prepara(db(), marco(), true);
    QCOMPARE(todos.data(RelatorioCaixa::ConjuntoAgrupado)->rowCount(), 4);
    const QString texto = pdf(todos, QStringLiteral("agrupado"));
    // Only March is summed: 2.500,00 + 40,00 = 2.540,00 in and 2.300,00 + 150,75 = 2.450,75 out.
    // The 1.000,00 of February would show up as 3.540,00 in.
    for (const char *esperado : {"MOVIMENTO DO CAIXA POR TIPO", "Tipo : CHEQUE", "Tipo : DESPESA", "Tipo : DINHEIRO",
                                 "Tipo : FACTORING", "Entradas : 2.540,00", "Saídas : 2.450,75"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + "\n" + texto));
    // The grouped list does honour the direction, unlike the extract: FACTORING and DESPESA
    // remain. Adding the type DESPESA below narrows them to one.
    QCOMPARE(RelatorioCaixa::Prepara(db(), marco(QStringLiteral("SAIDA")), true).data(RelatorioCaixa::ConjuntoAgrupado)->rowCount(), 2);
    QCOMPARE(RelatorioCaixa::Prepara(db(), marco(QStringLiteral("SAIDA"), QStringLiteral("DESPESA")), true)
                 .data(RelatorioCaixa::ConjuntoAgrupado)->rowCount(), 1);
    // A quote in a filter is a value, never SQL.
    QCOMPARE(RelatorioCaixa::Prepara(db(), marco({}, QStringLiteral("X' OR 'A'='A")), true).data(RelatorioCaixa::ConjuntoAgrupado)->rowCount(), 0);
}

void TstCaixaRelatorio::emailDaEmpresa()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    movimento();
    // The password is stored in protected form and must come back from EmailDaEmpresa() as the
    // plain text; the port is stored as text and must come back as a number.
    db().execute(QStringLiteral("update EMPRESA set USUARIO = 'caixa@norvask.com.br', SERVIDOR = 'smtp.norvask.com.br', "
                                "PORTA = '587', MANDARPARA = 'diretoria@norvask.com.br', SENHA = :S"),
                 {{QStringLiteral("S"), ProtegeSegredo(QStringLiteral("s3gr3do"))}});
    rpt::MailPreset m = RelatorioCaixa::EmailDaEmpresa(db());
    QCOMPARE(m.to, QStringLiteral("diretoria@norvask.com.br"));
    QCOMPARE(m.subject, QStringLiteral("Relatório"));
    QCOMPARE(m.account.host, QStringLiteral("smtp.norvask.com.br"));
    QCOMPARE(m.account.port, 587);
    QCOMPARE(m.account.user, QStringLiteral("caixa@norvask.com.br"));
    // The one USUARIO column serves both as the login and as the sender's address.
    QCOMPARE(m.account.senderAddress, QStringLiteral("caixa@norvask.com.br"));
    QCOMPARE(m.account.password, QStringLiteral("s3gr3do"));
    // A port that is not a number falls back to 25 instead of failing.
    db().execute(QStringLiteral("update EMPRESA set PORTA = 'vinte e cinco'"));
    QCOMPARE(RelatorioCaixa::EmailDaEmpresa(db()).account.port, 25);

    // The preview offers the e-mail with those presets.
    rpt::CapturePreviews previas;
    QVERIFY(RelatorioCaixa::Visualiza(db(), marco(), true));
    // QVERIFY leaves the test on failure, so the next line never reads an empty optional.
    QVERIFY(previas.options.back().mail.has_value());
    QCOMPARE(previas.options.back().mail->to, QStringLiteral("diretoria@norvask.com.br"));
    // No rows: nothing shown.
    QVERIFY(!RelatorioCaixa::Visualiza(db(), {QDate(2020, 1, 1), QDate(2020, 1, 31), {}, {}}, false));
    // Still the single preview of the March call; the empty period of 2020 added none.
    QCOMPARE(previas.count(), 1);
}

QTEST_MAIN(TstCaixaRelatorio)
#include "tst_caixa_relatorio.moc"

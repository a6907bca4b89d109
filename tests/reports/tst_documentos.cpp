// The bordero documents: the preview sheet, the full and simple definitive sheets with the
// additive term, and the instalment sheet, over a small stored bordero. Checked on the text a
// reader sees in the PDF of what the preview received.
#include "tests/platform/report/ReportTestUtil.h"

#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "core/untDados.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/report/Template.h"
#include "reports/Aditivo.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReportBorderoDefinitivo.h"
#include "reports/untReportBorderoParcelamento.h"
#include "reports/untReportBorderoPrevia.h"
#include "reports/untReportDuplicataBordero.h"
#include "reports/untReportContrato.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using reporttest::lineWith;

// The page holds the text, runs of spaces counting as one.
static bool tem(const QString &pagina, const QString &texto)
{
    // Simplifying the page also turns its line breaks into spaces, so text that wraps is still
    // found. Use lineWith when the words must stand on one line.
    return pagina.simplified().contains(texto.simplified());
}

namespace {

void exec(const QString &sqlText, const QVariantMap &params = {})
{
    Dados->Conexao.execute(sqlText, params);
}

// Client 10 with its rate, attendant 50, the company, and bordero 101: two accepted titles and a
// refused one. Bordero 102 has accepted titles only, 103 is an instalment bordero, 104 holds
// refused titles only and 105 names an attendant that does not exist.
void borderoPequeno()
{
    // No WHERE and no new row: the UPDATE relies on EMPRESA already holding one.
    exec("UPDATE EMPRESA SET RAZAO = 'MERIVANE FOMENTO MERCANTIL LTDA', CNPJ = '11.222.333/0001-81', "
         "ANFAC = '12345', CIDADE = 'CURITIBA', ESTADO = 'PR'");
    exec("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (50, 'MARIA')");
    apoio::NovoCliente(Dados->Conexao, 10)
        .nome(QStringLiteral("COMERCIAL ALFA LTDA"))
        .documento(QStringLiteral("04252011000110"))
        .endereco(QStringLiteral("RUA DAS FLORES"), QStringLiteral("100"), QStringLiteral("CENTRO"), QStringLiteral("CURITIBA"),
                  QStringLiteral("PR"))
        .com("COMPLEMENTO", QStringLiteral("SALA 2"))
        .com("CEP", QStringLiteral("80000-000"))
        .com("TELEFONE1", QStringLiteral("(41) 3333-4444"))
        .taxa(QStringLiteral("A"))
        .com("CONTRATO", QStringLiteral("77"))
        .grava();
    // Every bordero gets the same stored totals, 3000 gross and 2800 paid, whatever its items add
    // up to. The tests depend on that difference to tell a stored total from one summed over the
    // rows, so do not bring the two into line.
    auto bordero = [](int num, const char *tipoFactoring, int atendente) {
        exec("INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO_FACTORING, TOTAL_BORDERO, "
             "PAGO_BORDERO, TOTAL_IOF, ADVALOREM, DESPESA_BANCARIA, OUTRA_DESPESA, TAXA_ABERTURA, ARREDONDA, "
             "COD_ATENDENTE) VALUES (:N, 10, '2024-03-15', :T, 3000, 2800, 12.34, 45, 5, 3, 10, 0, :A)",
             {{"N", num}, {"T", QString::fromLatin1(tipoFactoring)}, {"A", atendente}});
    };
    // CONTROLE goes on counting across borderos; the lambda holds the counter by reference so that
    // no number is used twice.
    int controle = 0;
    // The sheets take a title with baixado C as refused and one with N as accepted. The item
    // number doubles as the instalment number, the due date doubles as the clearing date, and DIAS
    // is a fixed 31 that is not worked out from the dates.
    auto item = [&controle](int num, int item, const char *baixado, const char *nome, double valor, double liquido,
                            const QDate &venc) {
        exec("INSERT INTO ITEM_BORDERO (CONTROLE, NUM_BORDERO, ITEM_BORDERO, PARCELA, NUM_BANCO, NUM_AGENCIA, "
             "NUM_CONTA, NUM_DOCUMENTO, DOC_CLIENTE, NOM_CLIENTE, TEL_CLIENTE, CHEQUE_FORA, DATA_LANCAMENTO, "
             "DATA_VENCIMENTO, DATA_COMPENSA, DIAS, VALOR_CHEQUE, VALOR_LIQUIDO, BAIXADO) VALUES (:C, :N, :I, :I, "
             "341, '1234', '56789-0', :D, '12345678909', :NOME, '(41) 9999-0000', 'N', '2024-03-15', :V, :V, 31, "
             ":VALOR, :LIQ, :B)",
             {{"C", ++controle}, {"N", num}, {"I", item}, {"D", QStringLiteral("DOC%1").arg(item)},
              {"NOME", QString::fromUtf8(nome)}, {"V", venc}, {"VALOR", valor}, {"LIQ", liquido},
              {"B", QString::fromLatin1(baixado)}});
    };
    bordero(101, "C", 50);
    // The accepted titles add up to 2500 and 2398 net, and with the refused one to 3000 and 2878.
    // None of the net sums is the stored 2800, so a sheet that printed a sum would be noticed.
    item(101, 1, "N", "JOAO DA SILVA", 1000, 968, QDate(2024, 4, 15));
    item(101, 2, "N", "MARIA SOUZA", 1500, 1430, QDate(2024, 5, 15));
    item(101, 3, "C", "PEDRO RECUSADO", 500, 480, QDate(2024, 5, 20));
    bordero(102, "C", 50);
    item(102, 1, "N", "JOAO DA SILVA", 3000, 2800, QDate(2024, 4, 15));
    bordero(103, "P", 50);
    // The instalments carry no drawer name, so the tests find their rows by due date. The two
    // accepted ones add up to 2000 gross and 1800 net, again different from the stored totals.
    item(103, 1, "N", "", 1000, 900, QDate(2024, 4, 15));
    item(103, 2, "N", "", 1000, 900, QDate(2024, 5, 15));
    item(103, 3, "C", "", 1000, 900, QDate(2024, 6, 15));
    bordero(104, "C", 50);
    item(104, 1, "C", "PEDRO RECUSADO", 500, 480, QDate(2024, 5, 20));
    // The title of this bordero is accepted, so the missing attendant 99 is the only reason for
    // its sheets to stay empty.
    bordero(105, "C", 99);
    item(105, 1, "N", "JOAO DA SILVA", 500, 480, QDate(2024, 5, 20));
}

// Switches the IOF lines for the whole database through PARAMETROS. The test previa has a local
// variable of the same name and therefore has to call this as ::exibeIof.
void exibeIof(bool exibe)
{
    exec("UPDATE PARAMETROS SET EXIBE_IOF_BORDERO = :E", {{"E", exibe ? QStringLiteral("S") : QStringLiteral("N")}});
}

// The pages a reader sees in the PDF of a captured document.
QStringList paginas(const rpt::Document &doc, const QString &pasta, const QString &nome)
{
    // Rows of one test that use the same name overwrite each other's PDF, so a kept folder holds
    // the one written last.
    const QString pdf = pasta + QLatin1Char('/') + nome + QStringLiteral(".pdf");
    rpt::exportPdf(doc, pdf);
    return reporttest::pdfPages(pdf);
}

} // namespace

class TstDocumentos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void previa_data();
    void previa();
    void semLinhasNadaMostra_data();
    void semLinhasNadaMostra();
    void definitivoCompletoEAditivo_data();
    void definitivoCompletoEAditivo();
    void definitivoSemRecusados();
    void definitivoSimples_data();
    void definitivoSimples();
    void parcelamento();
    void fator_data();
    void fator();
    void aditivoLeModeloDaPastaDoPrograma();
    void modelosPadraoSaoOsEmbutidos_data();
    void modelosPadraoSaoOsEmbutidos();

private:
    QTemporaryDir m_pdf;
};

void TstDocumentos::initTestCase()
{
    Locale::apply();
    // The clock is pinned to the date of the stored borderos, so a sheet that prints the current
    // date gives the same text on every run.
    Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    QVERIFY(m_pdf.isValid());
    // MERIVANE_MANTEM_PDF=1 keeps the PDFs to look at.
    if (qEnvironmentVariableIntValue("MERIVANE_MANTEM_PDF") == 1) {
        m_pdf.setAutoRemove(false);
        qInfo("PDFs em %s", qPrintable(m_pdf.path()));
    }
}

void TstDocumentos::previa_data()
{
    QTest::addColumn<bool>("exibeIof");
    QTest::newRow("com IOF e ISS") << true;
    QTest::newRow("sem IOF e ISS") << false;
}

// Every item is listed whatever its state; the ISS line prints the ISS passed, not the charges.
void TstDocumentos::previa()
{
    QFETCH(bool, exibeIof);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoPequeno();
    ::exibeIof(exibeIof);
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;

    TfrmReportBorderoPrevia f;
    // The ISS comes in as an argument, while the IOF the sheet prints is the 12,34 stored with the
    // bordero.
    f.GeraRelatorio(QStringLiteral("101"), 7.89);
    QCOMPARE(cap.count(), 1);
    QCOMPARE(cap.last().orientation, rpt::Orientation::Landscape);
    QCOMPARE(cap.last().title, QStringLiteral("Prévia do Bordero"));
    const QStringList pg = paginas(cap.last(), m_pdf.path(), QStringLiteral("previa"));
    QCOMPARE(pg.size(), 1);
    const QString p = pg.first();
    QVERIFY(tem(p, QStringLiteral("MERIVANE FOMENTO MERCANTIL LTDA")));
    QVERIFY(tem(p, QStringLiteral("ATENÇÃO: BORDERO PRÉVIO, DEPENDE DE APROVAÇÃO PELA DIRETORIA")));
    // Checking within the line found proves that both values stand side by side, not merely
    // somewhere on the page.
    QVERIFY(lineWith(p, QStringLiteral("Bordero : 101")).contains(QStringLiteral("Data : 15/03/2024")));
    QVERIFY(lineWith(p, QStringLiteral("Atendente : MARIA")).contains(QStringLiteral("Taxa : 3,000")));
    QVERIFY(lineWith(p, QStringLiteral("Empresa : COMERCIAL ALFA LTDA")).contains(QStringLiteral("cnpj : 04252011000110")));
    QVERIFY(tem(p, QStringLiteral("Endereço : RUA DAS FLORES 100 SALA 2")));
    // The 32,00 is the discount, 1.000,00 less the net 968,00. The two equal dates are the due
    // date and the clearing date, which the small bordero stores alike.
    QCOMPARE(lineWith(p, QStringLiteral("JOAO DA SILVA")),
             QStringLiteral("1 JOAO DA SILVA 12345678909 DOC1 56789-0 1234 341 15/04/2024 1.000,00 N 15/04/2024 31 32,00 968,00"));
    // The N is CHEQUE_FORA and not the state of the title: this title is refused, with C in
    // BAIXADO, and still prints N. Its discount is 500 - 480 = 20,00.
    QVERIFY(lineWith(p, QStringLiteral("PEDRO RECUSADO")).endsWith(QStringLiteral("500,00 N 20/05/2024 31 20,00 480,00")));
    QVERIFY(tem(p, QStringLiteral("Data Compensa")));
    // The count includes the refused title. The expenses are 3000 - 2800 = 200,00 and the net
    // total is the stored 2.800,00, where the three rows would add up to 2.878,00.
    const QString resumo = lineWith(p, QStringLiteral("Documentos : 3"));
    QVERIFY2(resumo.contains(QStringLiteral("Despesas : 200,00")), qPrintable(resumo));
    QVERIFY2(resumo.contains(QStringLiteral("Totais : 3.000,00 2.800,00")), qPrintable(resumo));
    // lineWith gives an empty string when no line matches, so one comparison covers both the
    // printed and the hidden case.
    QCOMPARE(lineWith(p, QStringLiteral("Valor da IOF")), exibeIof ? QStringLiteral("Valor da IOF : 12,34") : QString());
    QCOMPARE(lineWith(p, QStringLiteral("Valor do ISS")), exibeIof ? QStringLiteral("Valor do ISS : 7,89") : QString());
    QVERIFY(tem(p, QStringLiteral("Recebi em ____/____/________")));
    // The client's name also stands in the heading, so the search starts at the receipt line to
    // prove that it is repeated below it for the signature.
    const int recibo = p.indexOf(QStringLiteral("Recebi em"));
    QVERIFY(recibo > 0 && p.indexOf(QStringLiteral("COMERCIAL ALFA LTDA"), recibo) > recibo);
    dialogs.verifyDone();
}

void TstDocumentos::semLinhasNadaMostra_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("numero");
    QTest::newRow("prévia de bordero inexistente") << "previa" << "999";
    // The space must not be dropped, which would turn the text into the existing bordero 101.
    QTest::newRow("prévia de número que não é número") << "previa" << "10 1";
    // Bordero 105 exists and has a title, but its attendant has no row in USUARIOS, and that alone
    // leaves the sheet without rows.
    QTest::newRow("prévia sem atendente cadastrado") << "previa" << "105";
    // The definitive sheets start from the accepted titles, so a bordero with nothing but refused
    // ones counts as empty.
    QTest::newRow("definitivo só com recusados") << "definitivo" << "104";
    QTest::newRow("definitivo simples só com recusados") << "simples" << "104";
    QTest::newRow("definitivo de bordero inexistente") << "definitivo" << "999";
    QTest::newRow("definitivo sem atendente cadastrado") << "definitivo" << "105";
    QTest::newRow("parcelamento inexistente") << "parcelamento" << "999";
    QTest::newRow("parcelamento vazio") << "parcelamento" << "";
}

// No rows: no preview, no message, and the additive term is not offered.
void TstDocumentos::semLinhasNadaMostra()
{
    QFETCH(QString, documento);
    QFETCH(QString, numero);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoPequeno();
    exibeIof(true);
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;   // any dialog fails the test
    if (documento == QLatin1String("previa")) {
        TfrmReportBorderoPrevia f;
        f.GeraRelatorio(numero, 1);
    } else if (documento == QLatin1String("definitivo") || documento == QLatin1String("simples")) {
        TfrmReportBorderoDefinitivo f;
        // S asks for the simple sheet and N for the full one. The four amounts are arbitrary,
        // since nothing gets printed.
        f.GeraRelatorio(documento == QLatin1String("simples") ? QStringLiteral("S") : QStringLiteral("N"), numero, 1, 2,
                        3, 4);
        // The flag must stay false when the sheet had no rows, because the additive term was not
        // even offered.
        QVERIFY(!f.AditivoImpresso);
    } else {
        TfrmReportBorderoParcelamento f;
        f.GeraRelatorio(numero);
    }
    QCOMPARE(cap.count(), 0);
    dialogs.verifyDone();
}

void TstDocumentos::definitivoCompletoEAditivo_data()
{
    QTest::addColumn<bool>("imprimeAditivo");
    QTest::newRow("aceita o termo aditivo") << true;
    QTest::newRow("recusa o termo aditivo") << false;
}

void TstDocumentos::definitivoCompletoEAditivo()
{
    QFETCH(bool, imprimeAditivo);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoPequeno();
    exibeIof(true);
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;
    // The question has to be announced before the sheet is made, because GeraRelatorio asks it
    // before returning.
    dialogs.expectQuestion(QStringLiteral("Deseja imprimir o TERMO ADITIVO?"),
                           imprimeAditivo ? dlg::Button::Yes : dlg::Button::No);

    TfrmReportBorderoDefinitivo f;
    // After the number come the IOF of 12.34 and the charges of 45; the last value, 15, is the
    // CPMF. The ISS and the CPMF are already inside the 45, as the additive term below shows.
    f.GeraRelatorio(QStringLiteral("N"), QStringLiteral("101"), 12.34, 45, 20, 15);
    dialogs.verifyDone();
    // The default is No, so pressing Enter by reflex does not print the term.
    QCOMPARE(dialogs.shown().first().defaultButton, dlg::Button::No);
    QCOMPARE(dialogs.shown().first().icon, dlg::Icon::Question);
    // The additive term is a document of its own, captured after the sheet: the sheet is the first
    // one and the term the last.
    QCOMPARE(cap.count(), imprimeAditivo ? 2 : 1);
    QCOMPARE(f.AditivoImpresso, imprimeAditivo);

    const QStringList pg = paginas(cap.documents.front(), m_pdf.path(), QStringLiteral("definitivo"));
    QCOMPARE(pg.size(), 1);
    const QString p = pg.first();
    QVERIFY(tem(p, QStringLiteral("Termo Aditivo ao Contrato de Fomento Mercantil - Convencional - Numero -> 101")));
    // Client and company stand in two columns, so each pair of values must come out on the same
    // line of the PDF.
    QVERIFY(lineWith(p, QStringLiteral("CONTRATANTE")).contains(QStringLiteral("CONTRATADA")));
    QVERIFY(lineWith(p, QStringLiteral("Empresa : COMERCIAL ALFA LTDA")).contains(QStringLiteral("Empresa : MERIVANE FOMENTO")));
    QVERIFY(lineWith(p, QStringLiteral("CNPJ : 04252011000110")).contains(QStringLiteral("CNPJ : 11.222.333/0001-81")));
    QVERIFY(lineWith(p, QStringLiteral("Endereço : RUA DAS FLORES 100 SALA 2")).contains(QStringLiteral("ANFAC : 12345")));
    QVERIFY(tem(p, QStringLiteral("Cep : 80000-000")));
    QVERIFY(tem(p, QStringLiteral("FOMENTO MERCANTIL CONVENCIONAL (COMPRA DE CREDITOS A VISTA)")));
    // The order on the page matters: each heading has to come before the titles of its group.
    QVERIFY(p.indexOf(QStringLiteral("**** Documentos Aceitos ****")) < p.indexOf(QStringLiteral("JOAO DA SILVA")));
    // The full sheet shows the telephone and the document of the drawer, which the simple sheet in
    // definitivoSimples leaves out.
    QCOMPARE(lineWith(p, QStringLiteral("MARIA SOUZA")),
             QStringLiteral("2 MARIA SOUZA (41) 9999-0000 12345678909 DOC2 56789-0 1234 341 15/05/2024 1.500,00 N"));
    // The accepted total is the stored bordero total, not the sum of the accepted rows.
    QCOMPARE(lineWith(p, QStringLiteral("Documentos aceitos")), QStringLiteral("Documentos aceitos : 2 Total : 3.000,00"));
    QVERIFY(p.indexOf(QStringLiteral("**** Documentos Recusados ****")) < p.indexOf(QStringLiteral("PEDRO RECUSADO")));
    // The 500,00 is the value of the single refused title, whereas the accepted total above comes
    // from the bordero.
    QCOMPARE(lineWith(p, QStringLiteral("Documentos recusados")), QStringLiteral("Documentos recusados : 1 Total : 500,00"));
    QVERIFY(tem(p, QStringLiteral("Declaro que todos os ativos constantes deste bordero são produtos de vendas mercantis,")));
    QVERIFY(tem(p, QStringLiteral("incorrendo nas penas cabiveis da lei se esta declaração não for verdadeira.")));
    QCOMPARE(lineWith(p, QStringLiteral("Valor da IOF")), QStringLiteral("Valor da IOF : 12,34"));
    QVERIFY(!tem(p, QStringLiteral("Valor Desconto")));
    const int recibo = p.indexOf(QStringLiteral("Recebi em"));
    QVERIFY(recibo > 0 && p.indexOf(QStringLiteral("COMERCIAL ALFA LTDA"), recibo) > recibo);

    if (!imprimeAditivo)
        return;
    // The charges hold the ISS and the CPMF: FATOR = 3000 - 2800 - 12,34 - 45 - 5 - 3 - 10.
    const QString a = paginas(cap.last(), m_pdf.path(), QStringLiteral("aditivo")).value(0);
    QCOMPARE(cap.last().title, QStringLiteral("Termo Aditivo"));
    QVERIFY(tem(a, QStringLiteral("TERMO ADITIVO AO CONTRATO DE FOMENTO MERCANTIL")));
    QCOMPARE(lineWith(a, QStringLiteral("Contrato nº")), QStringLiteral("Contrato nº 77"));
    QVERIFY(tem(a, QStringLiteral("Bordero nº 101, de 15/03/2024")));
    QCOMPARE(lineWith(a, QStringLiteral("Fator de compra")), QStringLiteral("Fator de compra 124,66"));
    QCOMPARE(lineWith(a, QStringLiteral("Encargos")), QStringLiteral("Encargos (ad valorem, CPMF e ISS) 45,00"));
    QCOMPARE(lineWith(a, QStringLiteral("IOF")), QStringLiteral("IOF 12,34"));
    // Shown for information only: the 15,00 is part of the 45,00 of charges and is not deducted a
    // second time.
    QCOMPARE(lineWith(a, QStringLiteral("CPMF (")), QStringLiteral("CPMF (incluída nos encargos) 15,00"));
    QCOMPARE(lineWith(a, QStringLiteral("Tarifa de abertura")), QStringLiteral("Tarifa de abertura de crédito 10,00"));
    QCOMPARE(lineWith(a, QStringLiteral("Valor de face")), QStringLiteral("Valor de face dos títulos 3.000,00"));
    // The deductions are the face value less the amount paid, 3000 - 2800. The parts agree with
    // it: 124,66 + 45 + 12,34 + 5 + 3 + 10 = 200.
    QCOMPARE(lineWith(a, QStringLiteral("Total das deduções")), QStringLiteral("Total das deduções 200,00"));
    QCOMPARE(lineWith(a, QStringLiteral("Valor líquido pago")), QStringLiteral("Valor líquido pago 2.800,00"));
    QVERIFY(tem(a, QStringLiteral("CURITIBA, 15/03/2024")));
    // After the term has been printed, its template is in the program's folder, where the company
    // can change it.
    QVERIFY(QFileInfo::exists(Paths::homeFile(QStringLiteral("Aditivo.rav"))));
}

// Accepted titles only: the refused block keeps its title but its count and total are blank.
void TstDocumentos::definitivoSemRecusados()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoPequeno();
    exibeIof(false);
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;
    // Part of the question is enough here; the full wording is checked in
    // definitivoCompletoEAditivo.
    dialogs.expectQuestion(QStringLiteral("TERMO ADITIVO"), dlg::Button::No);
    TfrmReportBorderoDefinitivo f;
    f.GeraRelatorio(QStringLiteral("N"), QStringLiteral("102"), 0, 0, 0, 0);
    dialogs.verifyDone();
    QCOMPARE(cap.count(), 1);
    const QString p = paginas(cap.last(), m_pdf.path(), QStringLiteral("semrecusados")).value(0);
    QCOMPARE(lineWith(p, QStringLiteral("Documentos aceitos")), QStringLiteral("Documentos aceitos : 1 Total : 3.000,00"));
    QVERIFY(tem(p, QStringLiteral("**** Documentos Recusados ****")));
    // The search is case-sensitive: the block title, with a capital R, stays on the page, while
    // the count line with a small r must be missing.
    QVERIFY(!tem(p, QStringLiteral("Documentos recusados")));
    QVERIFY(!tem(p, QStringLiteral("Valor da IOF")));
    // The refused titles sit in a dataset of their own, and an empty one does not stop the sheet
    // from printing.
    QCOMPARE(f.ClienteRecusados.rowCount(), 0);
}

void TstDocumentos::definitivoSimples_data()
{
    QTest::addColumn<QString>("termoSimples");
    QTest::newRow("S") << "S";
    // The comparison with N is case-sensitive, so a small n gives the simple sheet, and so does an
    // empty value.
    QTest::newRow("n minúsculo") << "n";
    QTest::newRow("vazio") << "";
}

// Any TermoSimples other than "N": the accepted titles on stationery, no refused block, no IOF, no
// additive term.
void TstDocumentos::definitivoSimples()
{
    QFETCH(QString, termoSimples);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoPequeno();
    exibeIof(true);
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;
    // No question is announced, so offering the additive term here would fail the test.
    TfrmReportBorderoDefinitivo f;
    f.GeraRelatorio(termoSimples, QStringLiteral("101"), 12.34, 45, 20, 15);
    dialogs.verifyDone();
    QCOMPARE(cap.count(), 1);
    const QString p = paginas(cap.last(), m_pdf.path(), QStringLiteral("simples")).value(0);
    // The heading is left out because the sheet is printed on stationery.
    QVERIFY(!tem(p, QStringLiteral("Termo Aditivo")));
    QVERIFY(!tem(p, QStringLiteral("PEDRO RECUSADO")));
    QVERIFY(!tem(p, QStringLiteral("Recusados")));
    // IOF display is switched on for this test, so the line is missing because of the kind of
    // sheet and not because of the setting.
    QVERIFY(!tem(p, QStringLiteral("Valor da IOF")));
    QCOMPARE(lineWith(p, QStringLiteral("JOAO DA SILVA")),
             QStringLiteral("1 JOAO DA SILVA DOC1 56789-0 1234 341 15/04/2024 1.000,00 N"));
    // The total is again the stored 3.000,00, although the two titles listed add up to 2.500,00.
    QCOMPARE(lineWith(p, QStringLiteral("Documentos aceitos")), QStringLiteral("Documentos aceitos : 2 Total : 3.000,00"));
    // The rows start below the empty stationery header of 286 units (75,7 mm).
    double topo = 1e9;
    // Looks for the column heading Nome to learn where the table begins. If it is not found, topo
    // keeps its huge starting value and the upper limit below fails the test.
    for (const rpt::Item &it : cap.last().pages.front().items)
        if (it.kind == rpt::Item::Text && it.text == QLatin1String("Nome"))
            topo = it.rect.top();
    // The range leaves a little room under the 75,7 mm, since the text sits slightly inside its
    // band. A table that starts higher would print over the letterhead.
    QVERIFY2(topo > 75 && topo < 78, qPrintable(QString::number(topo)));
}

void TstDocumentos::parcelamento()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoPequeno();
    exibeIof(true);
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;   // no additive term
    TfrmReportBorderoParcelamento f;
    f.GeraRelatorio(QStringLiteral("103"));
    dialogs.verifyDone();
    QCOMPARE(cap.count(), 1);
    const QString p = paginas(cap.last(), m_pdf.path(), QStringLiteral("parcelamento")).value(0);
    QVERIFY(tem(p, QStringLiteral("Termo Aditivo ao Contrato de Fomento Mercantil - Convencional - Numero -> 103")));
    QVERIFY(lineWith(p, QStringLiteral("Data Lançamento")).contains(QStringLiteral("Valor Líquido Parc.")));
    // The columns are item, entry date, instalment, gross value, due date and net value; item and
    // instalment are equal because both are stored from the same number.
    QCOMPARE(lineWith(p, QStringLiteral("15/05/2024")), QStringLiteral("2 15/03/2024 2 1.000,00 15/05/2024 900,00"));
    QVERIFY(!tem(p, QStringLiteral("15/06/2024")));   // the refused instalment
    // Two instalments are counted, but both totals are the stored ones: the accepted rows alone
    // would give 2.000,00 gross and 1.800,00 net.
    QCOMPARE(lineWith(p, QStringLiteral("Documentos aceitos")), QStringLiteral("Documentos aceitos : 2 Total Bruto : 3.000,00"));
    QCOMPARE(lineWith(p, QStringLiteral("Total Líquido")), QStringLiteral("Total Líquido : 2.800,00"));
    QVERIFY(tem(p, QStringLiteral("incorrendo nas penas cabiveis da lei")));
    // The instalment sheet never gets the IOF line here, even with the setting switched on.
    QVERIFY(!tem(p, QStringLiteral("Valor da IOF")));
    const int recibo = p.indexOf(QStringLiteral("Recebi em"));
    QVERIFY(recibo > 0 && p.indexOf(QStringLiteral("COMERCIAL ALFA LTDA"), recibo) > recibo);
}

void TstDocumentos::fator_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("pago");
    QTest::addColumn<double>("bancaria");
    QTest::addColumn<double>("outra");
    QTest::addColumn<double>("abertura");
    QTest::addColumn<double>("iof");
    QTest::addColumn<double>("despesas");
    QTest::addColumn<double>("esperado");
    // 3000 - 2800 - 5 - 3 - 10 = 182.
    QTest::newRow("sem impostos") << 3000.0 << 2800.0 << 5.0 << 3.0 << 10.0 << 0.0 << 0.0 << 182.0;
    // The charges (45) already hold ISS and CPMF: they are not subtracted again.
    QTest::newRow("com impostos") << 3000.0 << 2800.0 << 5.0 << 3.0 << 10.0 << 12.34 << 45.0 << 124.66;
    // Each column is rounded to four decimals before the subtraction: 0,30004 becomes 0,3000 and
    // 0,10006 becomes 0,1001, which leaves 0,1999. Subtracting first would give 0,19998.
    QTest::newRow("colunas lidas como dinheiro") << 0.30004 << 0.10006 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.1999;
}

void TstDocumentos::fator()
{
    QFETCH(double, total);
    QFETCH(double, pago);
    QFETCH(double, bancaria);
    QFETCH(double, outra);
    QFETCH(double, abertura);
    QFETCH(double, iof);
    QFETCH(double, despesas);
    QFETCH(double, esperado);
    // A dataset in memory with just the columns the calculation needs, so this test runs without a
    // database. The values in addRow follow the order of these names.
    rpt::DataSet cab({"TOTAL_BORDERO", "PAGO_BORDERO", "DESPESA_BANCARIA", "OUTRA_DESPESA", "TAXA_ABERTURA"});
    cab.addRow(QVariantList{total, pago, bancaria, outra, abertura});
    // QCOMPARE allows doubles a tiny relative error, enough for binary fractions but far too small
    // to hide the rounding case of 0,1999 against 0,19998.
    QCOMPARE(Aditivo::CalculaFator(cab, iof, despesas), esperado);
    const Aditivo::Parametros p = Aditivo::MontaParametros(cab, iof, despesas, 1234567.891);
    // The template receives finished text and not numbers, so the format is applied here and not
    // by the template.
    QCOMPARE(p.FATOR, Locale::FormatFloat(QStringLiteral("##,###,##0.00"), esperado));
    // Shows the Brazilian format, with dots for thousands and a comma for decimals, and the third
    // decimal rounded away.
    QCOMPARE(p.CPMF, QStringLiteral("1.234.567,89"));
}

// A template of the company's own in the program's folder receives the dataset and the parameters.
void TstDocumentos::aditivoLeModeloDaPastaDoPrograma()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoPequeno();
    rpt::ReportDef d;
    d.name = QStringLiteral("MeuAditivo");
    rpt::Block &b = d.addBlock(QStringLiteral("A"), QStringLiteral("rvdtstConexao"));
    // Mixes a field of the dataset, NOM_CLI, with values passed as parameters, to prove that a
    // template from outside can reach both.
    b.addDetail(QStringLiteral("D"), 6).addMemo(QStringLiteral("[NOM_CLI] FATOR=[FATOR] IOF=[IOF] TAC=[TAXAABERTURA]"), 0, 0, 180, 5);
    // Has to be in place before Monta, which reads the template while it builds the report.
    rpt::saveTemplate(d, Paths::homeFile(QStringLiteral("Aditivo.rav")));
    // Monta only builds the report, without preview or question, so neither CapturePreviews nor
    // ScriptedDialogs is needed.
    const rpt::Report r = Aditivo::Monta(QStringLiteral("101"), 12.34, 45, 20, 15);
    QCOMPARE(r.render().text(), QStringLiteral("COMERCIAL ALFA LTDA FATOR=124,66 IOF=12,34 TAC=10,00"));
}

void TstDocumentos::modelosPadraoSaoOsEmbutidos_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("NotaPromissoria.fr3") << "NotaPromissoria.fr3";
    QTest::newRow("contrato.fr3") << "contrato.fr3";
    QTest::newRow("Aditivo.rav") << "Aditivo.rav";
}

// The files shipped in reports/modelos are the built-in layouts, so that the program prints the
// same with and without them. MERIVANE_GRAVA_MODELOS=1 rewrites them from the built-in layouts.
void TstDocumentos::modelosPadraoSaoOsEmbutidos()
{
    QFETCH(QString, arquivo);
    rpt::ReportDef embutido;
    // The data rows name three files; the last branch stands for Aditivo.rav, so a new row needs a
    // branch of its own.
    if (arquivo == QLatin1String("NotaPromissoria.fr3"))
        embutido = TfrmReportDuplicataBordero::LayoutPadrao();
    else if (arquivo == QLatin1String("contrato.fr3"))
        embutido = TfrmReportContrato::CapaPadrao();
    else
        embutido = Aditivo::LayoutPadrao();
    // In this mode the test writes the file into the source tree and stops. The comparison is
    // skipped because the default inside the running program is still the old one until the next
    // build.
    if (qEnvironmentVariableIntValue("MERIVANE_GRAVA_MODELOS") == 1) {
        const QString fonte = qEnvironmentVariable("MERIVANE_TEST_SOURCE");
        // Without the source folder the path would start at the root of the file system, so the
        // run stops before it writes.
        QVERIFY(!fonte.isEmpty());
        rpt::saveTemplate(embutido, fonte + QStringLiteral("/reports/modelos/") + arquivo);
        QSKIP("modelo regravado");
    }
    const QByteArray padrao = Documentos::ModeloPadrao(arquivo);
    QVERIFY(!padrao.isEmpty());
    // Compares the parsed layouts and not the bytes, so a difference in formatting alone does not
    // count.
    QVERIFY2(rpt::parseTemplate(padrao) == embutido,
             "reports/modelos differs from the built-in layout: run with MERIVANE_GRAVA_MODELOS=1 and rebuild");

    // Installing puts the default where it is missing and leaves an existing file alone.
    QTemporaryDir dir;
    const QString alvo = dir.filePath(arquivo);
    // Only the target path is passed, so the file name at its end decides which default is
    // installed.
    QVERIFY(Documentos::InstalaModelo(alvo));
    QFile f(alvo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The installed file is a byte-for-byte copy of the default.
    QCOMPARE(f.readAll(), padrao);
    // The same QFile object is opened again in another mode, and Qt refuses to open one that is
    // still open.
    f.close();
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("meu");
    f.close();
    // Finding the file already there also counts as success, so callers need not check for it
    // first.
    QVERIFY(Documentos::InstalaModelo(alvo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The company's own content has survived the second call.
    QCOMPARE(f.readAll(), QByteArray("meu"));
}

// Supplies the main function with a QApplication for the report forms; the moc include below is
// needed because the test class is declared in this .cpp file.
QTEST_MAIN(TstDocumentos)
#include "tst_documentos.moc"

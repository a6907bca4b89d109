// Promissory notes: the note rows built from the titles, the notes of a stored bordero as a
// reader sees them in the PDF, the emission dialog with its guarantors, and the template file.
#include "kernel/Sessao.h"
#include "tests/platform/report/ReportTestUtil.h"

#include "core/Extenso.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "core/untDados.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/report/Template.h"
#include "platform/report/TemplateEditor.h"
#include "platform/widgets/TMaskEdit.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untEmissaoNotaPromissoria.h"
#include "reports/untReportDuplicataBordero.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Runs one statement on the connection of the global Dados, so the tests that use it set up their
// TestDatabase first. Entries of params bind by name to the :NAME marks in the text.
void exec(const QString &sqlText, const QVariantMap &params = {})
{
    Dados->Conexao.execute(sqlText, params);
}

// Bordero 7 (factoring) of client 20 with three titles: open, refused and settled. The first one
// is large enough for its amount in words to pass 100 characters.
void borderoDeTresTitulos()
{
    // There is no WHERE, and an UPDATE adds no row: the company row has to be in the test database
    // already. Without it the checks on the issuer's name and on "pagável em CURITIBA/PR" would
    // have nothing to find.
    exec("UPDATE EMPRESA SET RAZAO = 'MERIVANE FOMENTO MERCANTIL LTDA', CNPJ = '11.222.333/0001-81', "
         "CIDADE = 'CURITIBA', ESTADO = 'PR'");
    // The first guarantor's name has 59 characters, so a length limit in the dialog or on the note
    // would show up as a cut name. The second guarantor has a name and no document, which lets the
    // dialog test type over both fields.
    apoio::NovoCliente(Dados->Conexao, 20)
        .nome(QStringLiteral("COMERCIAL BETA LTDA"))
        .documento(QStringLiteral("04252011000110"))
        .endereco(QStringLiteral("AV. BRASIL"), QStringLiteral("500"), QStringLiteral("CENTRO"), QStringLiteral("LONDRINA"),
                  QStringLiteral("PR"))
        .com("NOME_AVALISTA1", QStringLiteral("JOSE AVALISTA DE OLIVEIRA E SOUZA SANTOS FILHO NETO BISNETO"))
        .com("DOC_AVALISTA1", QStringLiteral("111.222.333-44"))
        .com("TEL_AVALISTA1", QStringLiteral("(43) 3333-0000"))
        .com("NOME_AVALISTA2", QStringLiteral("AVALISTA DOIS"))
        .grava();
    exec("INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TOTAL_BORDERO) VALUES (7, 20, '2024-03-01', 0)");
    // Columns are item number, face value, net value, due date and settlement code. Face and net
    // differ in each row, so a factoring note that printed the net value would be caught: the
    // first must read 1.234.567,89 and not 1.200.000,00.
    const QList<QVariantList> itens = {
        {1, 1234567.89, 1200000.0, QDate(2024, 3, 5), "N"},
        {2, 250.0, 240.0, QDate(2024, 4, 10), "C"},
        {3, 10.5, 10.0, QDate(2024, 5, 31), "S"},
    };
    // The item number fills both CONTROLE and ITEM_BORDERO, so a second bordero added by the same
    // loop would repeat the control numbers. The stored document is 'CH' in each row, which means
    // that a "1/3" on the note cannot come from that column.
    for (const QVariantList &i : itens)
        exec("INSERT INTO ITEM_BORDERO (CONTROLE, NUM_BORDERO, ITEM_BORDERO, NUM_DOCUMENTO, VALOR_CHEQUE, "
             "VALOR_LIQUIDO, DATA_VENCIMENTO, BAIXADO) VALUES (:I, 7, :I, 'CH', :V, :L, :D, :B)",
             {{"I", i[0]}, {"V", i[1]}, {"L", i[2]}, {"D", i[3]}, {"B", i[4]}});
}

// Builds in memory the title rows that MontaNotas turns into notes, so the field-by-field cases
// need no database. The type is the same in the three rows and decides which amount and which
// document number the note takes.
rpt::DataSet titulos(const QString &tipo)
{
    // The values in the rows below are matched to these names by position, so a field added here
    // needs a value at the same place in all three rows.
    rpt::DataSet t({"NUM_BORDERO", "DATA_BORDERO", "TOTAL_BORDERO", "DATA_VENCIMENTO", "VALOR_LIQUIDO",
                    "ITEM_BORDERO", "NOM_CLI", "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "NUM_DOCUMENTO",
                    "CIDADE", "UF", "CGCCPF", "RAZAO", "CIDADE_EMP", "ESTADO", "TIPO", "VALOR_CHEQUE", "CNPJ"});
    // The rows are made to tell the sources apart. Row 0 has a net value of 100 against a face
    // value of 1100.5; row 1 has a net value with a stray fraction, 200.00004, that must come out
    // as 200; row 2 has no due date.
    const QList<QVariantList> linhas = {
        {7, QDate(2024, 3, 1), 0.0, QDate(2024, 3, 5), 100.0, 1, "CLIENTE", "RUA", "1", "", "BAIRRO", "CT-9/1",
         "LONDRINA", "PR", "123", "EMPRESA", "CURITIBA", "PR", tipo, 1100.5, "11"},
        {7, QDate(2024, 3, 1), 0.0, QDate(2024, 12, 25), 200.00004, 2, "CLIENTE", "RUA", "1", "", "BAIRRO",
         "CT-9/2", "LONDRINA", "PR", "123", "EMPRESA", "CURITIBA", "PR", tipo, 1000000.0, "11"},
        {7, QDate(2024, 3, 1), 0.0, QVariant(), 300.0, 3, "CLIENTE", "RUA", "1", "", "BAIRRO", "CT-9/3",
         "LONDRINA", "PR", "123", "EMPRESA", "CURITIBA", "PR", tipo, 3.0, "11"},
    };
    for (const QVariantList &l : linhas)
        t.addRow(l);
    return t;
}

// Writes the document to the given path and reads the text back from that file, so the checks see
// what the PDF holds and not what the document in memory holds. Pages are joined by a form feed,
// and the page count is stored when the caller asks for it.
QString paginaPdf(const rpt::Document &doc, const QString &pdf, int *paginas = nullptr)
{
    rpt::exportPdf(doc, pdf);
    const QStringList pg = reporttest::pdfPages(pdf);
    if (paginas)
        *paginas = int(pg.size());
    return pg.join(QLatin1Char('\f'));
}

} // namespace

class TstNota : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void montaNotas_data();
    void montaNotas();
    void notasDeUmBorderoDeTresTitulos();
    void dialogoLevaOsAvalistasDigitados();
    void borderoInexistenteNadaMostra();
    void modeloDaPastaDoPrograma_data();
    void modeloDaPastaDoPrograma();
    void editarRelatorio();

private:
    // Shared by the whole run and removed together with the test object, unless initTestCase turns
    // the removal off. Each test that writes here needs its own file name.
    QTemporaryDir m_pdf;
};

// Runs once before the other tests. The clock stands on 1 March 2024, the date of the stored
// bordero, so results do not depend on the day of the run.
void TstNota::initTestCase()
{
    Locale::apply();
    Clock::set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    QVERIFY(m_pdf.isValid());
    // An unset or non-numeric variable reads as 0, so the PDFs are kept just for the value 1. The
    // folder has a generated name, hence the message with its path.
    if (qEnvironmentVariableIntValue("MERIVANE_MANTEM_PDF") == 1) {
        m_pdf.setAutoRemove(false);
        qInfo("PDFs em %s", qPrintable(m_pdf.path()));
    }
}

// Each case names one cell of the result: linha is the zero-based row of titulos(), campo the
// field. An invalid QVariant in esperado means that the cell must be empty.
void TstNota::montaNotas_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("esperado");
    // Row 1 holds item 2 of bordero 7, which gives the note number "7/2".
    QTest::newRow("número da nota") << "B" << 1 << "NUM_BORDERO" << QVariant("7/2");
    // With type "B" the document is the item over the number of titles, 1 of 3, and the stored
    // "CT-9/1" is not used. With "F", further down, the stored text is kept.
    QTest::newRow("factoring: documento item/títulos") << "B" << 0 << "NUM_DOCUMENTO" << QVariant("1/3");
    QTest::newRow("factoring: valor de face") << "B" << 0 << "VALOR_LIQUIDO" << QVariant(1100.5);
    QTest::newRow("factoring: extenso") << "B" << 0 << "EXTENSO" << QVariant("Um Mil, Cem Reais e Cinquenta Centavos");
    QTest::newRow("dia com dois dígitos") << "B" << 0 << "DIA" << QVariant("05");
    QTest::newRow("mês por nome") << "B" << 1 << "MES" << QVariant("Dezembro");
    QTest::newRow("ano") << "B" << 1 << "ANO" << QVariant("2024");
    QTest::newRow("vencimento por extenso") << "B" << 1 << "DIA_EXTENSO"
                                            << QVariant("dia vinte e cinco do mês de dezembro do ano de dois mil e vinte e quatro");
    QTest::newRow("cidade da empresa") << "B" << 0 << "CIDADE_1" << QVariant("CURITIBA");
    QTest::newRow("avalista") << "B" << 2 << "AVALISTA2" << QVariant("SEGUNDO");
    QTest::newRow("documento do avalista") << "B" << 2 << "DOCAVALISTA1" << QVariant("DOC1");
    // The source rows carry 0.0 in this field, so copying it would give the text "0" and fail the
    // check for an empty cell.
    QTest::newRow("total não preenchido") << "B" << 0 << "TOTAL_BORDERO" << QVariant();
    QTest::newRow("financiamento: documento gravado") << "F" << 1 << "NUM_DOCUMENTO" << QVariant("CT-9/2");
    // With type "F" the amount is the net value of the row, 200.00004, rounded to cents. The face
    // value of the same row is 1000000, so taking the wrong column cannot pass.
    QTest::newRow("financiamento: a parcela, como dinheiro") << "F" << 1 << "VALOR_LIQUIDO" << QVariant(200.0);
    QTest::newRow("financiamento: extenso da parcela") << "F" << 1 << "EXTENSO" << QVariant("Duzentos Reais");
    // Row 2 has a null due date. The parts of the date stay empty, while the amount of 300 is
    // still put into words: a missing date must not cost the note its other fields.
    QTest::newRow("sem vencimento: sem dia") << "F" << 2 << "DIA" << QVariant();
    QTest::newRow("sem vencimento: sem extenso da data") << "F" << 2 << "DIA_EXTENSO" << QVariant();
    QTest::newRow("sem vencimento: o valor ainda vale") << "F" << 2 << "EXTENSO" << QVariant("Trezentos Reais");
}

// Builds all three notes for each case and then looks at a single cell, so a failure names the
// field that went wrong.
void TstNota::montaNotas()
{
    QFETCH(QString, tipo);
    QFETCH(int, linha);
    QFETCH(QString, campo);
    QFETCH(QVariant, esperado);
    const rpt::DataSet notas = TfrmReportDuplicataBordero::MontaNotas(titulos(tipo), QStringLiteral("PRIMEIRO"),
                                                                      QStringLiteral("DOC1"), QStringLiteral("SEGUNDO"),
                                                                      QStringLiteral("DOC2"));
    // Checked in each case, so a title without a due date must still give a note, and the field
    // list must match CamposNota() in order as well as in content.
    QCOMPARE(notas.rowCount(), 3);
    QCOMPARE(notas.fields(), TfrmReportDuplicataBordero::CamposNota());
    const QVariant v = notas.value(linha, campo);
    // A plain comparison of texts would also pass here, but the message would not show what was
    // found in the cell.
    if (!esperado.isValid())
        QVERIFY2(v.toString().isEmpty(), qPrintable(v.toString()));
    else if (esperado.typeId() == QMetaType::Double)
        QCOMPARE(v.toDouble(), esperado.toDouble());
    else
        QCOMPARE(v.toString(), esperado.toString());
}

// Every title gets its note, refused and settled ones too, three notes to a page; the amount in
// words of a large amount is printed whole.
void TstNota::notasDeUmBorderoDeTresTitulos()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoDeTresTitulos();
    // Has to be alive before GeraRelatorio runs, because the preview it opens is what cap.last()
    // gives back.
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;
    TfrmReportDuplicataBordero f;
    // These guarantors are not the ones in the client's register, so finding them on the notes
    // shows that the arguments are printed and not the stored names.
    f.GeraRelatorio(QStringLiteral("AVALISTA UM"), QStringLiteral("111.222.333-44"), QStringLiteral("(43) 1"),
                    QStringLiteral("AVALISTA DOIS"), QStringLiteral("555.666.777-88"), QStringLiteral("(43) 2"),
                    QStringLiteral("7"), QStringLiteral("B"));
    dialogs.verifyDone();
    QCOMPARE(cap.count(), 1);
    int paginas = 0;
    const QString texto = paginaPdf(cap.last(), m_pdf.filePath(QStringLiteral("notas.pdf")), &paginas);
    QCOMPARE(paginas, 1);
    // Line breaks in the PDF depend on where the text wraps. Reducing each run of white space to
    // one blank, the form feed between pages included, lets whole sentences be searched for.
    const QString corrido = texto.simplified();
    QCOMPARE(corrido.count(QStringLiteral("NOTA PROMISSÓRIA a MERIVANE")), 3);
    for (int i = 1; i <= 3; ++i) {
        QVERIFY2(corrido.contains(QStringLiteral("Nº 7/%1").arg(i)), qPrintable(corrido));
        QVERIFY(corrido.contains(QStringLiteral("Documento : %1/3").arg(i)));
    }
    // The expected words come from ValorExtenso itself, so this checks that the text is printed
    // whole and not how it is worded. The length check keeps the case worth having if the amount
    // in the fixture is ever changed.
    const QString extenso = ValorExtenso(1234567.89);
    QVERIFY(extenso.size() > 100);
    QVERIFY2(corrido.contains(QStringLiteral("R$ 1.234.567,89 (") + extenso + QStringLiteral("), em moeda corrente")),
             qPrintable(corrido));
    // The due date of the first title, 5 March 2024, appears in three forms: in words, as digits
    // and with the name of the month.
    QVERIFY(corrido.contains(QStringLiteral("No dia cinco do mês de março do ano de dois mil e vinte e quatro, pagarei")));
    QVERIFY(corrido.contains(QStringLiteral("Vencimento : 05/03/2024")));
    QVERIFY(corrido.contains(QStringLiteral("Vence em 05 de Março de 2024")));
    QVERIFY(corrido.contains(QStringLiteral("R$ 250,00 (Duzentos e Cinquenta Reais)")));
    QVERIFY(corrido.contains(QStringLiteral("R$ 10,50 (Dez Reais e Cinquenta Centavos)")));
    QVERIFY(corrido.contains(QStringLiteral("pagável em CURITIBA/PR")));
    QVERIFY(corrido.contains(QStringLiteral("Emitente : COMERCIAL BETA LTDA")));
    QVERIFY(corrido.contains(QStringLiteral("Endereço : AV. BRASIL 500 - CENTRO - LONDRINA/PR")));
    QVERIFY(corrido.contains(QStringLiteral("Emissão : 01/03/2024")));
    // Three notes with both guarantors on each give a count of three for each name and document.
    QCOMPARE(corrido.count(QStringLiteral("Avalista : AVALISTA UM")), 3);
    QCOMPARE(corrido.count(QStringLiteral("Doc. : 555.666.777-88")), 3);
    QVERIFY(!corrido.contains(QStringLiteral("(43)")));   // the telephones are not printed
}

// The dialog shows the client's guarantors; what the user types reaches the notes and leaves the
// client's register as it was. A guarantor's name is shown whole, as long as the register holds it.
void TstNota::dialogoLevaOsAvalistasDigitados()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoDeTresTitulos();
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;
    TfrmEmissaoNotaPromissoria f;
    // The number and type must be set before show(): right after it the fields are expected to be
    // filled from the bordero.
    f.NumBordero = QStringLiteral("7");
    f.Tipo = QStringLiteral("B");
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Emissão de Nota Promissória"));
    QCOMPARE(f.edtNomeCliente()->text(), QStringLiteral("COMERCIAL BETA LTDA"));
    QCOMPARE(f.edtNumBordero()->text(), QStringLiteral("7"));
    QCOMPARE(f.edtDataEmissao()->text(), QStringLiteral("01/03/2024"));
    QCOMPARE(f.edtAvalista1()->text(), QStringLiteral("JOSE AVALISTA DE OLIVEIRA E SOUZA SANTOS FILHO NETO BISNETO"));
    QCOMPARE(f.edtDocAvalista1()->text(), QStringLiteral("111.222.333-44"));
    QCOMPARE(f.mskedtTelAvalista1()->text(), QStringLiteral("(43) 3333-0000"));
    QCOMPARE(f.edtAvalista2()->text(), QStringLiteral("AVALISTA DOIS"));
    QVERIFY(f.edtNomeCliente()->isReadOnly() && f.edtNomeCliente()->focusPolicy() == Qt::NoFocus);

    // Typing through key events tests the change to capitals as the user would meet it, and the
    // field is cleared first so that the old name does not stay in front of the new one. The
    // document below is set directly, since no conversion is expected of it.
    f.edtAvalista2()->clear();
    f.edtAvalista2()->setFocus();
    QTest::keyClicks(f.edtAvalista2(), QStringLiteral("novo avalista"));
    QCOMPARE(f.edtAvalista2()->text(), QStringLiteral("NOVO AVALISTA"));
    f.edtDocAvalista2()->setText(QStringLiteral("999"));
    f.btbtnImprimir()->click();
    QCOMPARE(cap.count(), 1);
    const QString texto = cap.last().text().simplified();
    QCOMPARE(texto.count(QStringLiteral("Avalista : NOVO AVALISTA")), 3);
    QCOMPARE(texto.count(QStringLiteral("Avalista : JOSE AVALISTA DE OLIVEIRA E SOUZA SANTOS FILHO NETO BISNETO")), 3);
    // Read straight from the table, because the dialog itself already shows the typed name.
    QCOMPARE(Dados->Conexao.scalar("Select NOME_AVALISTA2 from CLIENTES where CODIGO = 20").toString(),
             QStringLiteral("AVALISTA DOIS"));
    dialogs.verifyDone();
}

// The fixture holds bordero 7, so 999 finds nothing in tables that do have rows. The form then
// opens with empty fields, and printing from it gives neither a preview nor a message.
void TstNota::borderoInexistenteNadaMostra()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoDeTresTitulos();
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;
    TfrmEmissaoNotaPromissoria f;
    f.NumBordero = QStringLiteral("999");
    f.show();
    QVERIFY(f.edtNomeCliente()->text().isEmpty());
    QVERIFY(f.edtNumBordero()->text().isEmpty());
    f.btbtnImprimir()->click();
    QCOMPARE(cap.count(), 0);
    dialogs.verifyDone();
}

void TstNota::modeloDaPastaDoPrograma_data()
{
    QTest::addColumn<bool>("proprio");
    QTest::newRow("sem modelo: o padrão é instalado") << false;
    QTest::newRow("modelo da empresa") << true;
}

// Runs the same print with and without a template in the program's folder. An existing file must
// be used as it is; a missing one must be created from LayoutPadrao().
void TstNota::modeloDaPastaDoPrograma()
{
    QFETCH(bool, proprio);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoDeTresTitulos();
    const QString arquivo = Paths::homeFile(QStringLiteral("NotaPromissoria.fr3"));
    QCOMPARE(TfrmReportDuplicataBordero::ArquivoModelo(), arquivo);
    if (proprio) {
        rpt::ReportDef d;
        rpt::Block &b = d.addBlock(QStringLiteral("N"), QStringLiteral("frxDBDataset1"));
        // One short memo per note makes the output unmistakable: text in the standard layout's
        // form would not match the expected three lines.
        b.addDetail(QStringLiteral("D"), 6).addMemo(QStringLiteral("NOTA [NUM_BORDERO] [DIA]/[MES]"), 0, 0, 150, 5);
        rpt::saveTemplate(d, arquivo);
    } else {
        // Earlier tests print notes too, and printing installs the template, so this holds as long
        // as the program's folder starts fresh for each TestDatabase.
        QVERIFY(!QFileInfo::exists(arquivo));
    }
    rpt::CapturePreviews cap;
    TfrmReportDuplicataBordero f;
    f.GeraRelatorio({}, {}, {}, {}, {}, {}, QStringLiteral("7"), {});
    QCOMPARE(cap.count(), 1);
    if (proprio) {
        // One line per title, with the due dates 5 March, 10 April and 31 May; DIA keeps its
        // leading zero.
        QCOMPARE(cap.last().text(), QStringLiteral("NOTA 7/1 05/Março\nNOTA 7/2 10/Abril\nNOTA 7/3 31/Maio"));
    } else {
        QVERIFY(QFileInfo::exists(arquivo));
        // Comparing the loaded file with the layout in code also shows that nothing of the
        // definition is lost in saving and loading.
        QCOMPARE(rpt::loadTemplate(arquivo), TfrmReportDuplicataBordero::LayoutPadrao());
        QCOMPARE(cap.last().title, QStringLiteral("Nota Promissória"));
    }
}

// "Editar Relatório" on the pop-up menu of "&Imprimir" opens the template editor on the file of
// the program's folder (the default put there first), its preview fed with the bordero's notes.
void TstNota::editarRelatorio()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    borderoDeTresTitulos();
    {
        // Nobody logged in (or an operator): the shared template is not offered for editing.
        Sessao().Logado = false;
        // The actions are checked without calling show(), so the choice is made while the form is
        // constructed. The session state therefore has to be set before the form exists, here and
        // for the second form below.
        TfrmEmissaoNotaPromissoria semDireito;
        QVERIFY(semDireito.btbtnImprimir()->actions().isEmpty());
    }
    Sessao().Logado = true;
    Sessao().UsuarioCodigo =
        Dados->Conexao.scalar(QStringLiteral("Select min(CODIGO) from USUARIOS")).toInt();
    TfrmEmissaoNotaPromissoria f;
    f.NumBordero = QStringLiteral("7");
    f.show();
    const QList<QAction *> menu = f.btbtnImprimir()->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.first()->text(), QStringLiteral("Editar Relatório"));
    // With this policy Qt builds the context menu from the widget's own actions; with another one
    // the action would exist but not appear on a right click.
    QCOMPARE(f.btbtnImprimir()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QString caminho;
    bool padrao = false;
    // trigger() does not return until the editor closes, so the timer must be armed before it. The
    // callback runs inside the editor's event loop, copies the path and compares the definition
    // while the editor still exists, and then rejects it so that the test can go on.
    QTimer::singleShot(0, [&] {
        if (auto *e = qobject_cast<rpt::TemplateEditor *>(QApplication::activeModalWidget())) {
            caminho = e->path();
            padrao = e->definition() == TfrmReportDuplicataBordero::LayoutPadrao();
            e->reject();
        }
    });
    menu.first()->trigger();
    // caminho stays empty if the editor was not the active modal window, so this also fails when
    // no editor opened.
    QCOMPARE(caminho, TfrmReportDuplicataBordero::ArquivoModelo());
    QVERIFY(padrao);
    QVERIFY(QFileInfo::exists(caminho));
    // No report form may be left behind the global pointer once the editor has closed.
    QCOMPARE(frmReportDuplicataBordero, nullptr);
}

QTEST_MAIN(TstNota)
#include "tst_nota.moc"

// The contract print: the cover sheet with and without its template, the client code, the
// contract document in the word processor (stand-in programs on PATH), and the offer after a
// client is saved.
#include "kernel/Sessao.h"
#include "tests/platform/report/ReportTestUtil.h"

#include "core/Telas.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/report/Template.h"
#include "platform/report/TemplateEditor.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReportContrato.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Goes through the global Dados, so each test builds its TestDatabase before it calls this,
// directly or through clienteComContrato.
void exec(const QString &sqlText, const QVariantMap &params = {})
{
    Dados->Conexao.execute(sqlText, params);
}

// Client 30 without an address complement, and a company without a district.
void clienteComContrato()
{
    // The UPDATE has no WHERE and adds no row, so it relies on EMPRESA already holding one. The
    // fax is stored although the built-in cover leaves it out; capaComModelo reads it through its
    // own template.
    exec("UPDATE EMPRESA SET RAZAO = 'MERIVANE FOMENTO MERCANTIL LTDA', CNPJ = '11.222.333/0001-81', "
         "ENDERECO = 'AV. SETE DE SETEMBRO, 1000', CIDADE = 'CURITIBA', CEP = '80000-000', ESTADO = 'PR', "
         "TELEFONE1 = '(41) 3000-1000', FAX = '(41) 3000-1001'");
    // Code 30 is what the tests type or pass to the form. No CEP, complement or fax is given, so
    // the cover has gaps to close: the address line must read RUA DAS PALMEIRAS, 45, JARDIM and
    // the city line MARINGA, PR, with no stray commas.
    apoio::NovoCliente(Dados->Conexao, 30)
        .nome(QStringLiteral("COMERCIAL GAMA LTDA"))
        .documento(QStringLiteral("04252011000110"))
        .com("INSCESTADUAL", QStringLiteral("123.456.789"))
        .endereco(QStringLiteral("RUA DAS PALMEIRAS"), QStringLiteral("45"), QStringLiteral("JARDIM"), QStringLiteral("MARINGA"),
                  QStringLiteral("PR"))
        .com("TELEFONE1", QStringLiteral("(44) 3222-1111"))
        .com("CONTRATO", QStringLiteral("2024/15"))
        .grava();
}

// A stand-in program that writes its arguments, one per line, to <name>.log beside it.
void programaFalso(const QString &dir, const QString &nome)
{
    // The name must be the one the form starts, since the program is found by looking it up on
    // PATH. A failing QVERIFY in here leaves only this helper; the calling test goes on.
    QFile f(dir + QLatin1Char('/') + nome);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The arguments go to a .tmp file that is then renamed, so a reader polling for the log sees
    // either no file or a complete one. The path /bin/mv is absolute because the script inherits a
    // PATH that holds nothing but the test's own folder; printf is built into the shell.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && /bin/mv \"$0.tmp\" \"$0.log\"\n");
    // Closed before anything runs it: the script has to be on disk in full, and Linux refuses to
    // execute a file that is still open for writing.
    f.close();
    // Without the execute permission the look-up on PATH would pass the file over, as if the
    // program were not installed.
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Reads back the log of programaFalso as one entry per argument. A log that does not exist yet
// gives an empty list, which lets the caller poll for it, or take the empty list as proof that the
// program did not run. The last newline leaves no entry of its own.
QStringList registro(const QString &dir, const QString &nome)
{
    QFile f(dir + QLatin1Char('/') + nome + QStringLiteral(".log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs `verifica` on the modal dialog that opens next and then closes it.
void aoAbrirModal(std::function<void(QWidget *)> verifica)
{
    // The zero timer fires once an event loop runs, and that is the loop of the modal dialog
    // opened afterwards. So this must be called before the action that opens the dialog, because
    // that action does not return until the dialog closes. The function is copied into the timer,
    // but whatever it captured by reference must still exist when the timer fires.
    QTimer::singleShot(0, [verifica] {
        QWidget *w = QApplication::activeModalWidget();
        // The widget is null when no modal dialog is open, so each function passed in has to cope
        // with null.
        verifica(w);
        // Closing the dialog ends its event loop and lets the blocked call in the test return;
        // otherwise the test would hang there.
        if (w)
            w->close();
    });
}

} // namespace

class TstContrato : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // PATH belongs to the whole process and contratoNoEditorDeTextos replaces it. Qt Test runs
    // init and cleanup around each data row, and cleanup also runs after a failed check, so the
    // next row starts from the real value.
    void init() { m_path = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", m_path); }
    void juntaPartes_data();
    void juntaPartes();
    void capaSemModelo();
    void capaComModelo();
    void capaDeCodigoSemCliente();
    void editarCapa();
    void codigoDoCliente_data();
    void codigoDoCliente();
    void pesquisaDeClientes();
    void contratoNoEditorDeTextos_data();
    void contratoNoEditorDeTextos();
    void ofereceContratoAposGravarCliente_data();
    void ofereceContratoAposGravarCliente();
    void menuAbreAImpressaoDeContrato();

private:
    QByteArray m_path;
    // Deleted with its contents when the test object goes away, unless initTestCase turns that
    // off.
    QTemporaryDir m_pdf;
};

void TstContrato::initTestCase()
{
    Locale::apply();
    QVERIFY(m_pdf.isValid());
    // Only the value 1 keeps the folder; an unset or non-numeric variable reads as 0. The path is
    // logged because the folder name is random.
    if (qEnvironmentVariableIntValue("MERIVANE_MANTEM_PDF") == 1) {
        m_pdf.setAutoRemove(false);
        qInfo("PDFs em %s", qPrintable(m_pdf.path()));
    }
}

void TstContrato::juntaPartes_data()
{
    QTest::addColumn<QStringList>("partes");
    QTest::addColumn<QString>("texto");
    QTest::newRow("todas") << QStringList{"RUA A", "10", "SALA 2", "CENTRO"} << "RUA A, 10, SALA 2, CENTRO";
    QTest::newRow("sem complemento") << QStringList{"RUA A", "10", "", "CENTRO"} << "RUA A, 10, CENTRO";
    // Null and empty strings both count as missing, so no separator is left in front of the one
    // part that remains.
    QTest::newRow("só o bairro") << QStringList{"", "", QString(), "CENTRO"} << "CENTRO";
    // Parts are trimmed before the empty ones are dropped: the second part is two spaces, becomes
    // empty and takes its comma with it.
    QTest::newRow("brancos aparados") << QStringList{" RUA A ", "  "} << "RUA A";
    QTest::newRow("nada") << QStringList{QString(), QString()} << "";
}

void TstContrato::juntaPartes()
{
    QFETCH(QStringList, partes);
    QFETCH(QString, texto);
    QCOMPARE(TfrmReportContrato::JuntaPartes(partes), texto);
}

// Without contrato.fr3 in the current folder the built-in cover prints (and the shipped default,
// the same cover, is put there for the next time).
void TstContrato::capaSemModelo()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    clienteComContrato();
    // A template left in the current folder would be used in place of the built-in cover, as
    // capaComModelo shows, and the checks below would then say nothing about the built-in one.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("contrato.fr3"))));
    rpt::CapturePreviews cap;
    // No dialog is expected here, so a message shown while printing fails the test.
    ScriptedDialogs dialogs;
    TfrmReportContrato f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Impressão de Contrato"));
    f.cmbbxCodigoEmpresa()->setText(QStringLiteral("30"));
    f.btbtnImprimirCapa()->click();
    dialogs.verifyDone();
    QCOMPARE(cap.count(), 1);
    const QString pdf = m_pdf.filePath(QStringLiteral("capa.pdf"));
    // The checks read the text back from the exported PDF, so the export is covered together with
    // the layout.
    rpt::exportPdf(cap.last(), pdf);
    const QStringList pg = reporttest::pdfPages(pdf);
    QCOMPARE(pg.size(), 1);
    const QString p = pg.first();
    // The long contract title wraps on the page. Collapsing the white space joins its lines for
    // the contains checks, while lineWith needs the page with its line breaks.
    const QString corrido = p.simplified();
    QVERIFY(corrido.contains(QStringLiteral("CONTRATO DE FOMENTO MERCANTIL")));
    QVERIFY(corrido.contains(QStringLiteral("CONTRATO DE FOMENTO COMERCIAL ATRAVÉS DE PROMESSA DE ALIENAÇÃO "
                                            "TRANSFERÊNCIA DE TÍTULOS DE CRÉDITO, POR ENDOSSO, PRESTAÇÃO DE "
                                            "SERVIÇOS E OUTRAS AVENÇAS.")));
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("Número")), QStringLiteral("Número : 2024/15"));
    QVERIFY(corrido.indexOf(QStringLiteral("QUADRO I - CONTRATANTE")) < corrido.indexOf(QStringLiteral("COMERCIAL GAMA")));
    // Client and company blocks use the same labels, so the search text includes the start of the
    // value to pick the right line: CNPJ : 0425 finds the client and CNPJ : 11 the company.
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("Razão Social : COMERCIAL")),
             QStringLiteral("Razão Social : COMERCIAL GAMA LTDA"));
    // The client's document is printed as stored, digits only; the company's shows punctuation
    // because it was stored with it.
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("CNPJ : 0425")),
             QStringLiteral("CNPJ : 04252011000110 Insc. Estadual : 123.456.789"));
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("PALMEIRAS")), QStringLiteral("Endereço : RUA DAS PALMEIRAS, 45, JARDIM"));
    // The client has no CEP, so the middle part disappears; the company line below shows all three
    // parts.
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("MARINGA")), QStringLiteral("Município/CEP/UF : MARINGA, PR"));
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("(44)")), QStringLiteral("Telefone/Fax : (44) 3222-1111"));
    QVERIFY(corrido.indexOf(QStringLiteral("QUADRO II - CONTRATADA")) < corrido.indexOf(QStringLiteral("MERIVANE")));
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("Razão Social : MERIVANE")),
             QStringLiteral("Razão Social : MERIVANE FOMENTO MERCANTIL LTDA"));
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("CNPJ : 11")), QStringLiteral("CNPJ : 11.222.333/0001-81"));
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("SETEMBRO")), QStringLiteral("Endereço : AV. SETE DE SETEMBRO, 1000"));
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("CURITIBA")), QStringLiteral("Município/CEP/UF : CURITIBA, 80000-000, PR"));
    // The label names the fax too, but only the telephone is printed, although the company has
    // 3000-1001 stored as its fax.
    QCOMPARE(reporttest::lineWith(p, QStringLiteral("(41)")), QStringLiteral("Telefone/Fax : (41) 3000-1000"));
    // The file was absent at the start of the test, so printing the cover is what put it there.
    QVERIFY(QFileInfo::exists(QDir::current().filePath(QStringLiteral("contrato.fr3"))));
}

void TstContrato::capaComModelo()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    clienteComContrato();
    rpt::ReportDef d;
    // The dataset name is the link between template and form: the block takes its rows from the
    // dataset the form supplies under this name.
    rpt::Block &b = d.addBlock(QStringLiteral("C"), QStringLiteral("frxDBDataset1"));
    b.addDetail(QStringLiteral("D"), 6).addMemo(QStringLiteral("CAPA [NOMECLIENTE] [NUMEROCONTRATO] FAX [FAXEMPRESA]"), 0, 0, 180, 5);
    // Saved before the click, since this file decides which cover is printed.
    rpt::saveTemplate(d, QDir::current().filePath(QStringLiteral("contrato.fr3")));
    rpt::CapturePreviews cap;
    TfrmReportContrato f;
    f.cmbbxCodigoEmpresa()->setText(QStringLiteral("30"));
    f.btbtnImprimirCapa()->click();
    QCOMPARE(cap.count(), 1);
    // Client, contract and company fields all resolve in a template from outside, including the
    // fax that the built-in cover does not print.
    QCOMPARE(cap.last().text(), QStringLiteral("CAPA COMERCIAL GAMA LTDA 2024/15 FAX (41) 3000-1001"));
}

void TstContrato::capaDeCodigoSemCliente()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    clienteComContrato();
    rpt::CapturePreviews cap;
    ScriptedDialogs dialogs;
    TfrmReportContrato f;
    // An unknown number, an empty code and text that is not a number. The last one has a space
    // inside and must not be read as 3 or as 30. The print button stays silent for all of them;
    // the message about an unknown client belongs to cmbbxCodigoEmpresaExit.
    for (const char *codigo : {"999", "", "3 0"}) {
        f.cmbbxCodigoEmpresa()->setText(QLatin1String(codigo));
        f.btbtnImprimirCapa()->click();
    }
    QCOMPARE(cap.count(), 0);
    dialogs.verifyDone();
}

// "Editar Capa" needs no client: the template editor on contrato.fr3 of the current folder.
void TstContrato::editarCapa()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    QString caminho;
    // Armed here, but it fires only inside the editor's event loop, after the click further down.
    // If some other dialog opened, the path would stay empty and the comparison at the end would
    // fail.
    aoAbrirModal([&](QWidget *w) {
        if (auto *e = qobject_cast<rpt::TemplateEditor *>(w))
            caminho = e->path();
    });
    {
        // The session is global and is set before each form is built, so a separate form is needed
        // for each state. The inner block destroys the first form before the session changes.
        Sessao().Logado = false;
        TfrmReportContrato semDireito;
        // The form is never shown, so isVisible would be false in both states; isHidden tells
        // whether the button itself was hidden.
        QVERIFY(semDireito.btbtnEditarCapa()->isHidden());
    }
    Sessao().Logado = true;
    // Takes a user that really exists in the database instead of a fixed code.
    Sessao().UsuarioCodigo =
        Dados->Conexao.scalar(QStringLiteral("Select min(CODIGO) from USUARIOS")).toInt();
    TfrmReportContrato f;
    QVERIFY(!f.btbtnEditarCapa()->isHidden());
    f.btbtnEditarCapa()->click();
    // Comparing QFileInfo objects asks whether both paths name the same file, so a different
    // spelling of the path does not matter.
    QCOMPARE(QFileInfo(caminho), QFileInfo(QDir::current().filePath(QStringLiteral("contrato.fr3"))));
    // This test writes no template itself, so the file the editor was opened on must have been
    // filled with the default cover.
    QCOMPARE(rpt::loadTemplate(caminho), TfrmReportContrato::CapaPadrao());
}

void TstContrato::codigoDoCliente_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("achou");
    QTest::addColumn<QString>("nome");
    QTest::newRow("cliente cadastrado") << "30" << true << "COMERCIAL GAMA LTDA";
    // A failed look-up leaves the name field as it was; it is not cleared.
    QTest::newRow("código sem cliente") << "999" << false << "ANTERIOR";
    QTest::newRow("código que não é número") << "ABC" << false << "ANTERIOR";
    // An empty code is accepted without a message, so the user can leave the field, and the name
    // is not touched.
    QTest::newRow("código vazio") << "" << true << "ANTERIOR";
}

void TstContrato::codigoDoCliente()
{
    QFETCH(QString, codigo);
    QFETCH(bool, achou);
    QFETCH(QString, nome);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    clienteComContrato();
    ScriptedDialogs dialogs;
    // The message has to be announced before the call, and verifyDone at the end fails if it never
    // came.
    if (!achou)
        dialogs.expectMessage(QStringLiteral("Empresa não encontrada! Verifique."));
    TfrmReportContrato f;
    // A marker value: it shows whether the look-up wrote the name or left it alone.
    f.edtNomeEmpresa()->setText(QStringLiteral("ANTERIOR"));
    f.cmbbxCodigoEmpresa()->setText(codigo);
    // Called directly because the form is not on screen, so no focus change would trigger it.
    QCOMPARE(f.cmbbxCodigoEmpresaExit(), achou);
    QCOMPARE(f.edtNomeEmpresa()->text(), nome);
    dialogs.verifyDone();
}

// Enter on an empty code opens the quick look-up of the clients that are not cancelled.
void TstContrato::pesquisaDeClientes()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    clienteComContrato();
    QStringList pedidos;
    apoio::Respostas respostas;
    // Answers the quick look-up in place of its window: it records the title and table asked for
    // and returns 30 as the client chosen.
    respostas.pesquisaRapida([&](const QString &titulo, const QString &tabela) {
        pedidos << titulo + QLatin1Char('/') + tabela;
        return QStringLiteral("30");
    });
    TfrmReportContrato f;
    QTest::keyClick(f.cmbbxCodigoEmpresa(), Qt::Key_Return);
    // A list with exactly one entry also proves that a single key press opens the look-up once.
    QCOMPARE(pedidos, QStringList{QStringLiteral("Clientes/CLIENTES")});
    QCOMPARE(f.cmbbxCodigoEmpresa()->text(), QStringLiteral("30"));
}

void TstContrato::contratoNoEditorDeTextos_data()
{
    QTest::addColumn<bool>("imprimir");
    QTest::addColumn<bool>("arquivo");
    QTest::addColumn<QString>("programa");   // the stand-in installed, empty for none
    QTest::addColumn<QString>("mensagem");   // the message expected, empty for none
    QTest::newRow("imprime no LibreOffice") << true << true << "libreoffice" << "";
    QTest::newRow("abre no programa da área de trabalho") << false << true << "xdg-open" << "";
    // The program is installed in this row and the next, so the test can also prove it is not
    // started when the document is missing.
    QTest::newRow("imprimir sem o documento") << true << false << "libreoffice" << "Arquivo do contrato não encontrado";
    QTest::newRow("editar sem o documento") << false << false << "xdg-open" << "Arquivo do contrato não encontrado";
    QTest::newRow("imprimir sem editor de textos") << true << true << "" << "Não foi possível imprimir o contrato";
    QTest::newRow("editar sem editor de textos") << false << true << "" << "Não foi possível abrir o contrato";
}

void TstContrato::contratoNoEditorDeTextos()
{
    QFETCH(bool, imprimir);
    QFETCH(bool, arquivo);
    QFETCH(QString, programa);
    QFETCH(QString, mensagem);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    QTemporaryDir bin;
    qputenv("PATH", bin.path().toLocal8Bit());
    if (!programa.isEmpty())
        programaFalso(bin.path(), programa);
    // Absolute, because the logged argument is compared with it as text.
    const QString doc = QDir::current().absoluteFilePath(QStringLiteral("CONTRATO.DOC"));
    if (arquivo) {
        // The inner block closes the file, so its content is on disk before the button is clicked.
        QFile f(doc);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("contrato");
    }
    ScriptedDialogs dialogs;
    if (!mensagem.isEmpty())
        dialogs.expectMessageBox(mensagem, dlg::Icon::Stop);
    TfrmReportContrato f;   // no client is needed
    (imprimir ? f.btbtnImprimirContrato() : f.btbtnEditarContrato())->click();
    dialogs.verifyDone();
    if (mensagem.isEmpty()) {
        // Printing passes three arguments, the switches --headless and -p and then the document;
        // editing passes the document alone.
        const QStringList esperado = imprimir ? QStringList{QStringLiteral("--headless"), QStringLiteral("-p"), doc}
                                              : QStringList{doc};
        // The program runs as a process of its own and may finish after the click returns, so the
        // log is polled until it matches or the time runs out.
        QTRY_COMPARE(registro(bin.path(), programa), esperado);
    } else if (!programa.isEmpty()) {
        // There is nothing to poll for when no start is expected. The short wait gives a program
        // started by mistake time to write its log.
        QTest::qWait(50);
        QVERIFY(registro(bin.path(), programa).isEmpty());
    }
}

void TstContrato::ofereceContratoAposGravarCliente_data()
{
    QTest::addColumn<bool>("aceita");
    QTest::newRow("aceita") << true;
    QTest::newRow("recusa") << false;
}

void TstContrato::ofereceContratoAposGravarCliente()
{
    QFETCH(bool, aceita);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    clienteComContrato();
    ScriptedDialogs dialogs;
    dialogs.expectQuestion(QStringLiteral("Deseja imprimir o contrato para este cliente?"),
                           aceita ? dlg::Button::Yes : dlg::Button::No);
    bool aberto = false;
    QString codigo, nome;
    aoAbrirModal([&](QWidget *w) {
        auto *f = qobject_cast<TfrmReportContrato *>(w);
        // The form on screen must be the very one the global points to, not a second copy.
        aberto = f && f == frmReportContrato;
        // The fields are copied while the dialog is open, because the form is gone once
        // OfereceContrato returns.
        if (f) {
            codigo = f->cmbbxCodigoEmpresa()->text();
            nome = f->edtNomeEmpresa()->text();
        }
    });
    OfereceContrato(nullptr, 30);
    // On refusal no modal loop has run, so the timer is still pending. It has to fire here, while
    // the locals it refers to exist; it finds no modal dialog and leaves aberto false.
    if (!aceita)
        QCoreApplication::processEvents();   // lets the check run: no dialog is open
    dialogs.verifyDone();
    QCOMPARE(dialogs.shown().first().defaultButton, dlg::Button::No);
    QCOMPARE(aberto, aceita);
    if (aceita) {
        QCOMPARE(codigo, QStringLiteral("30"));
        QCOMPARE(nome, QStringLiteral("COMERCIAL GAMA LTDA"));
    }
    // The global is null after either answer, so no pointer to a destroyed form is left behind.
    QVERIFY(!frmReportContrato);
}

void TstContrato::menuAbreAImpressaoDeContrato()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // The register of screens is global. Emptying it first proves that the entry found below comes
    // from RegistraTelasDocumentos.
    Telas::Limpa();
    RegistraTelasDocumentos();
    QVERIFY(Telas::Registrada(QStringLiteral("TfrmReportContrato")));
    QString titulo;
    aoAbrirModal([&](QWidget *w) { titulo = w ? w->windowTitle() : QString(); });
    // Returns only after the timer has closed the dialog, so the title is already filled in for
    // the next check.
    QVERIFY(Telas::Abre(QStringLiteral("TfrmReportContrato"), nullptr));
    QCOMPARE(titulo, QStringLiteral("Impressão de Contrato"));
    // Leaves no registered screens behind for whatever runs after this test.
    Telas::Limpa();
}

// Creates the QApplication that the widgets need. The moc include below is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstContrato)
#include "tst_contrato.moc"

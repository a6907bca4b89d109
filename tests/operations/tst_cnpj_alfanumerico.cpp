// A company with a CNPJ of letters and digits, from its register to the credit-bureau files: the
// client typed in the client register (in lower case, with punctuation), a bordero typed for it
// with a cheque whose drawer's CNPJ has letters too, stored with F5, and the files of the
// credit-bureau screen carrying both documents, and the company's own, as stored.
#include "core/untDados.h"
#include "core/untMensagens.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "kernel/Clock.h"
#include "operations/untControleFactoring.h"
#include "operations/untControleGerarArquivoSerasa.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TMaskEdit.h"
#include "registers/untCadastroCliente.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using apoio::digita;
using apoio::filho;

namespace {

sql::Database &db() { return Dados->Conexao; }

// A file that is missing or cannot be opened gives an empty array, so the checks on its contents
// fail normally.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Types into a box without pressing Enter, then leaves it with Tab, as the register is worked.
void digitaESai(QWidget *box, const QString &texto)
{
    // Focus given with the Tab reason makes a plain QLineEdit select its contents, so typing
    // replaces them.
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClicks(box, texto);
    QTest::keyClick(box, Qt::Key_Tab);
    // Leaving a box can post further work; it is delivered here so that the next box is not filled
    // before that work is done.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestCnpjAlfanumerico : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void doCadastroAoArquivoDoSerasa();

private:
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<apoio::Respostas> m_respostas;
};

void TestCnpjAlfanumerico::init()
{
    // The scripted answers are made before any screen exists, and the test only adds its own
    // handlers to them.
    m_respostas = std::make_unique<apoio::Respostas>();
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    // The fixed day places the bordero in August 2026, inside the period asked of the
    // credit-bureau screen, and is the date expected in relacionamento.txt.
    Clock::set(QDateTime(QDate(2026, 8, 3), QTime(10, 0)));
    db().execute(QStringLiteral("insert into VENDEDORES (COD_VEN, NOM_VEN) values (1, 'ZECA')"));
    // The cheque typed later names bank 1 and agency 0001, so both are put in the registers here.
    db().execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (1, 'BANCO UM')"));
    db().execute(QStringLiteral("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE, PRA_AGE) values ('0001', 1, 'CENTRO', 'S')"));
    db().execute(QStringLiteral("update PARAMETROS set MUDA_DIA_UTIL = 'N'"));
    // The company's own document has letters as well, so the header file is tested along with the
    // others.
    db().execute(QStringLiteral("update EMPRESA set CNPJ = 'ABCDEFGHIJKL80'"));
}

void TestCnpjAlfanumerico::cleanup()
{
    // The clock is global to the program, so it is put back along with the database; otherwise the
    // fixed day would outlast the test.
    m_respostas.reset();
    m_tdb.reset();
    Clock::reset();
}

// One chain of three screens: the code found after the first feeds the look-up of the second, and
// the bordero stored there is what the third exports. A failure in one step therefore ends the
// test.
void TestCnpjAlfanumerico::doCadastroAoArquivoDoSerasa()
{
    // 1. The client register: name, document typed in lower case with its punctuation, limit.
    int codigo = 0;
    {
        ScriptedDialogs nenhum;
        TfrmCadastroCliente f;
        QVERIFY(f.ExibeRegistro(QStringLiteral("Incluir"), QString()));
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        digitaESai(filho<QWidget>(&f, "edtNome"), QStringLiteral("empresa nova"));
        // The document box is on the second tab, which has to be shown before the box can take the
        // focus.
        filho<QTabWidget>(&f, "pgcntrlDados")->setCurrentIndex(1);
        auto *documento = filho<TMaskEdit>(&f, "mskedtCnpjCpf");
        digitaESai(documento, QStringLiteral("12.abc.345/01de-35"));
        // The box keeps two forms: text() is the bare document in capitals, 14 characters, and
        // displayText() the same with its punctuation. The bare one is what the select below looks
        // for.
        QCOMPARE(documento->text(), QStringLiteral("12ABC34501DE35"));
        QCOMPARE(documento->displayText(), QStringLiteral("12.ABC.345/01DE-35"));
        digitaESai(filho<QWidget>(&f, "crrncedtLimiteCredito"), QStringLiteral("50000"));
        QTest::mouseClick(f.btbtnIncluir(), Qt::LeftButton);
        // The register closes itself once the client is stored, so a screen still visible means
        // that the inclusion was refused.
        QVERIFY(!f.isVisible());
        nenhum.verifyDone();
        // The code is looked up by document, as the test does not choose it. Finding no row gives
        // 0, which the next check refuses.
        codigo = db().scalar(QStringLiteral("select CODIGO from CLIENTES where CGCCPF = '12ABC34501DE35'")).toInt();
        QVERIFY(codigo > 0);
    }

    // 2. A bordero for it: the client by the look-up, one cheque whose drawer's CNPJ is typed in
    //    lower case, stored with F5.
    m_respostas->pesquisaRapida([codigo](const QString &titulo, const QString &) {
        return titulo == QLatin1String("Clientes") ? QString::number(codigo) : QString();
    });
    QStringList mensagens;
    m_respostas->mensagens([&mensagens](const QString &texto, QChar, const QList<int> &) {
        mensagens << texto;
        return 1;   // the preview
    });
    {
        // Declared before the screen, the capture and the dialogs are destroyed after it and so
        // cover it to the end.
        rpt::CapturePreviews previas;
        ScriptedDialogs dlg;
        TfrmControleFactoring f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F4);
        QVERIFY(f.NovoBordero());
        auto *clienteBox = filho<QLineEdit>(&f, "cmbbxCodigoEmpresa");
        // The first Enter, on the empty box, calls the look-up and fills in the code; the second,
        // on the filled box, reads the client.
        QTest::keyClick(clienteBox, Qt::Key_Return);
        QTest::keyClick(clienteBox, Qt::Key_Return);
        // The name was typed in small letters in the register and comes back in capitals.
        QCOMPARE(filho<QLineEdit>(&f, "edtNomeEmpresa")->text(), QStringLiteral("EMPRESA NOVA"));

        digita(filho<QWidget>(&f, "mskedtCnpjCpf"), QStringLiteral("a1b2c3d4e5f668"));
        // The focus moving on to the name shows that the box accepted a CNPJ with letters.
        QCOMPARE(QApplication::focusWidget(), filho<QWidget>(&f, "edtNome"));
        digita(filho<QWidget>(&f, "edtNome"), QStringLiteral("SACADO NOVO"));
        digita(filho<QWidget>(&f, "cmbbxNumeroBanco"), QStringLiteral("1"));
        digita(filho<QWidget>(&f, "cmbbxNumeroAgencia"), QStringLiteral("0001"));
        digita(filho<QWidget>(&f, "edtNumeroConta"), QStringLiteral("12345"));
        digita(filho<QWidget>(&f, "mskedtDocumento"), QStringLiteral("000101"));
        digita(filho<QWidget>(&f, "mskedtVencimento"), QStringLiteral("02092026"));
        digita(filho<QWidget>(&f, "crrncedtValor"), QStringLiteral("1000"));
        QTest::mouseClick(filho<QPushButton>(&f, "btbtnGravar"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(f.BorderoAtual().Itens.size(), 1);
        // The small letters are already capitals in the line held in memory, before anything is
        // stored.
        QCOMPARE(f.BorderoAtual().Itens[0].DOC_CLIENTE, QStringLiteral("A1B2C3D4E5F668"));

        // Queued before F5, since the question comes up while the key is handled. With the
        // promissory note declined, exactly one preview is expected.
        dlg.expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
        filho<QWidget>(&f, "mskedtCnpjCpf")->setFocus();
        QTest::keyClick(&f, Qt::Key_F5);
        dlg.verifyDone();
        QCOMPARE(previas.count(), 1);
    }
    // Number 1 can be relied on because init makes a new test database for the test.
    QCOMPARE(db().scalar(QStringLiteral("select COD_CLIENTE from BORDERO where NUM_BORDERO = 1")).toInt(), codigo);
    QCOMPARE(db().scalar(QStringLiteral("select DOC_CLIENTE from ITEM_BORDERO where NUM_BORDERO = 1")).toString(),
             QStringLiteral("A1B2C3D4E5F668"));

    // 3. The credit-bureau files of the month: the client's and the drawer's documents as stored.
    QTemporaryDir pasta;
    {
        ScriptedDialogs dlg;
        TfrmControleGerarArquivoSerasa f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The folder is set directly, not typed; the temporary directory and the files in it are
        // removed when pasta goes out of scope, so they are read before the test ends.
        filho<QLineEdit>(&f, "drctedtLocalArquivo")->setText(pasta.path());
        QTest::mouseClick(filho<QRadioButton>(&f, "rdbtnNormal"), Qt::LeftButton);
        digita(filho<QWidget>(&f, "mskedtDataIni"), QStringLiteral("01082026"));
        digita(filho<QWidget>(&f, "mskedtDataFim"), QStringLiteral("31082026"));
        QTest::mouseClick(filho<QPushButton>(&f, "btbtnGeraArquivo"), Qt::LeftButton);
        dlg.verifyDone();
    }
    // The company's CNPJ follows the fixed text directly, without punctuation.
    QVERIFY(le(QDir(pasta.path()).filePath(QStringLiteral("header.txt"))).startsWith("00RELATO COMP NEGOCIOSABCDEFGHIJKL80"));
    const QByteArray titulos = le(QDir(pasta.path()).filePath(QStringLiteral("titulos.txt")));
    QVERIFY2(titulos.startsWith("01A1B2C3D4E5F66805"), titulos.constData());
    // The value is written with ten digits, a comma and two decimals, so 1000 becomes
    // 0000001000,00; the due date 02/09/2026 follows as year, month and day. The two literals are
    // joined into one string by the compiler and are split only for reading.
    QVERIFY2(titulos.contains("0000001000,00" "20260902"), titulos.constData());
    const QByteArray relacionamentos = le(QDir(pasta.path()).filePath(QStringLiteral("relacionamento.txt")));
    // Here the client's document is expected, not the drawer's, followed by the fixed day of the
    // clock as 20260803.
    QVERIFY2(relacionamentos.startsWith("0112ABC34501DE3501" "20260803"), relacionamentos.constData());
}

QTEST_MAIN(TestCnpjAlfanumerico)
#include "tst_cnpj_alfanumerico.moc"

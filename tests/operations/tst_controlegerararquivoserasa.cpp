// The credit-bureau screen driven as a user works it: opened from its menu entry, the folder
// chosen, the period typed, "Gerar Arquivo"; the checks of an empty folder and of impossible dates.
#include "core/Telas.h"
#include "core/untDados.h"
#include "kernel/Clock.h"
#include "operations/RegistraTelasOperacoes.h"
#include "operations/untControleGerarArquivoSerasa.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

using apoio::D;
using apoio::digita;
using apoio::filho;
// A file that can't be opened reads as empty, the same as an empty one, so a file the screen did
// not write shows up as a failed comparison in the caller.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots, with init() and cleanup() around each test and each data row, so
// no row sees what an earlier one changed. Q_OBJECT sits in a .cpp, which is why the .moc is
// included at the end.
class TestControleGerarArquivoSerasa : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void geraPeloMenu();
    void entradaInvalida_data();
    void entradaInvalida();

private:
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<ScriptedDialogs> m_dlg;
};

void TestControleGerarArquivoSerasa::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    // Fixed clock, so the outcome does not hang on the day the test is run.
    Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    m_dlg = std::make_unique<ScriptedDialogs>();
    // The normal case needs a company CNPJ; the "empresa sem CNPJ" row sets it back to NULL.
    Dados->Conexao.execute(QStringLiteral("update EMPRESA set CNPJ = '11222333000181'"));
    apoio::NovoCliente(Dados->Conexao, 1)
        .nome(QStringLiteral("C"))
        .documento(QStringLiteral("11222333000181"))
        .cadastro(QDate(2023, 1, 1))
        .cancelado(false)
        .grava();
    // The bordero date, 3 June, lies inside the period typed later (1 to 30 June), while the
    // cheque falls due on 3 July, outside it. The title is still expected in the output.
    Dados->Conexao.execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO) values (7, 1, '2024-06-03')"));
    Dados->Conexao.execute(QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, DOC_CLIENTE, NUM_DOCUMENTO, "
                                          "VALOR_CHEQUE, DATA_VENCIMENTO) values (7, 1, '11144477735', 'CH1', 7.5, '2024-07-03')"));
}

void TestControleGerarArquivoSerasa::cleanup()
{
    m_dlg.reset();
    m_tdb.reset();
    Clock::reset();
    Telas::Limpa();
}

void TestControleGerarArquivoSerasa::geraPeloMenu()
{
    QTemporaryDir pasta;
    // Scripted before the screen opens, since the folder dialog comes up in the middle of the
    // button click.
    m_dlg->expectChooseFolder(QStringLiteral("Local a ser salvo os arquivos"), pasta.path());
    Telas::Limpa();
    RegistraTelasOperacoes();
    bool feito = false;
    QString titulo;
    QTimer espera;
    // Telas::Abre does not return until the screen closes, so the user's steps run from this
    // timer, inside the modal loop. It polls every 10 ms until the active modal widget is this
    // form.
    connect(&espera, &QTimer::timeout, this, [&] {
        auto *f = qobject_cast<TfrmControleGerarArquivoSerasa *>(QApplication::activeModalWidget());
        if (!f || feito)
            return;
        // Set before any click: a step that runs the event loop again must not start the sequence
        // a second time.
        feito = true;
        espera.stop();
        titulo = f->windowTitle();
        QVERIFY(frmControleGerarArquivoSerasa == f);
        QCOMPARE(filho<QComboBox>(f, "cmbbxPeriodicidade")->currentText(), QStringLiteral("D=Diário"));
        QVERIFY(!filho<QRadioButton>(f, "rdbtnNormal")->isChecked());
        QVERIFY(!filho<QRadioButton>(f, "rdbtnCorrecao")->isChecked());
        filho<QToolButton>(f, "btnProcuraPasta")->click();
        auto *local = filho<QLineEdit>(f, "drctedtLocalArquivo");
        QCOMPARE(local->text(), pasta.path());
        // Enter moves on from the folder box.
        local->setFocus();
        QTest::keyClick(local, Qt::Key_Return);
        QVERIFY(!local->hasFocus());
        filho<QComboBox>(f, "cmbbxPeriodicidade")->setCurrentIndex(1);
        QTest::mouseClick(filho<QRadioButton>(f, "rdbtnNormal"), Qt::LeftButton);
        // Digits only, day first: 01062024 is 1 June 2024 and reaches the header as 20240601.
        digita(filho<QWidget>(f, "mskedtDataIni"), QStringLiteral("01062024"));
        digita(filho<QWidget>(f, "mskedtDataFim"), QStringLiteral("30062024"));
        QTest::mouseClick(filho<QPushButton>(f, "btbtnGeraArquivo"), Qt::LeftButton);
        QCOMPARE(local->text(), pasta.path() + QLatin1Char('/'));   // the separator is appended
        // Closing the form ends the modal loop and lets Telas::Abre return.
        filho<QPushButton>(f, "btbtnFechar")->click();
    });
    espera.start(10);
    QVERIFY(Telas::Abre(QStringLiteral("TfrmControleGerarArquivoSerasa"), nullptr));
    espera.stop();
    // Proves the steps in the timer really ran, not just that the screen opened and closed.
    QVERIFY(feito);
    QCOMPARE(titulo, QStringLiteral("Gerador de Arquivo para o Serasa"));
    QVERIFY(!frmControleGerarArquivoSerasa);
    m_dlg->verifyDone();

    const QByteArray header = le(QDir(pasta.path()).filePath(QStringLiteral("header.txt")));
    QVERIFY(header.contains("2024060120240630M"));
    // The whole file is compared, so exactly one record is allowed. The value 7.5 becomes
    // 0000000007,50, thirteen characters with a decimal comma; dates are year first; 99 blanks
    // bring the record to 146 characters before the CRLF.
    QCOMPARE(le(QDir(pasta.path()).filePath(QStringLiteral("titulos.txt"))),
             QByteArray("0111144477735") + "05CH1" + "20240603" + "0000000007,50" + "20240703" + QByteArray(99, ' ') + "\r\n");
    QCOMPARE(le(QDir(pasta.path()).filePath(QStringLiteral("trailler.txt"))).left(3), QByteArray("991"));
}

void TestControleGerarArquivoSerasa::entradaInvalida_data()
{
    QTest::addColumn<bool>("comPasta");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("empresa sem CNPJ") << true << "01062024" << "30062024"
                                      << "O CNPJ da empresa não está informado. Informe-o em Utilitários, Dados da Empresa";
    QTest::newRow("sem pasta") << false << "01062024" << "30062024" << "Informe o caminho corretamente! Tecle <ENTER>.";
    // An empty start date means nothing is typed in that field; the expected message is the same
    // as for a missing folder.
    QTest::newRow("sem data") << true << "" << "30062024" << "Informe o caminho corretamente! Tecle <ENTER>.";
    // Eight digits, so the field is full, but February has no 31st.
    QTest::newRow("data impossivel") << true << "31022024" << "30062024" << "Data inválida! Verifique.";
    QTest::newRow("periodo invertido") << true << "30062024" << "01062024"
                                       << "A data inicial deve ser menor ou igual à data final.";
}

void TestControleGerarArquivoSerasa::entradaInvalida()
{
    QFETCH(bool, comPasta);
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    // The expected message doubles as the switch for this case: only the row that mentions the
    // CNPJ clears it.
    if (mensagem.contains(QLatin1String("CNPJ")))
        Dados->Conexao.execute(QStringLiteral("update EMPRESA set CNPJ = NULL"));
    // Shown directly, not through Telas::Abre, so the test keeps control and needs no timer.
    TfrmControleGerarArquivoSerasa f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    if (comPasta)
        filho<QLineEdit>(&f, "drctedtLocalArquivo")->setText(pasta.path());
    if (!ini.isEmpty())
        digita(filho<QWidget>(&f, "mskedtDataIni"), ini);
    digita(filho<QWidget>(&f, "mskedtDataFim"), fim);
    // Must come before the click, because the message appears while the click is being handled.
    m_dlg->expectMessage(mensagem);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnGeraArquivo"), Qt::LeftButton);
    m_dlg->verifyDone();
    // A refused request must leave no file behind in the folder.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), 0);
}

QTEST_MAIN(TestControleGerarArquivoSerasa)
#include "tst_controlegerararquivoserasa.moc"

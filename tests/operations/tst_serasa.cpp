// The credit-bureau files byte for byte from a small fixture: the header (normal and correction),
// the relationship codes around the 365-day boundary and for a cancelled client, a CPF client,
// titles with and without a settlement date, a value with a rounding tie, the trailer, an empty
// period, and a failed export that leaves the earlier files as they were; an empty company CNPJ,
// line breaks stored in texts, temporaries left behind, and exports killed part way.
#include "core/untDados.h"
#include "operations/Serasa.h"
#include "platform/sql/Sql.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Datas.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

using apoio::D;
sql::Database &db() { return Dados->Conexao; }
QByteArray sp(int n) { return QByteArray(n, ' '); }

QByteArray le(const QString &pasta, const char *nome)
{
    QFile f(QDir(pasta).filePath(QString::fromLatin1(nome)));
    if (!f.open(QIODevice::ReadOnly))
        return "<ausente>";
    return f.readAll();
}

const QDate kHoje = D("15/06/2024");

void cliente(int codigo, const char *cgc, const QDate &cadastro, const char *cancelado)
{
    apoio::NovoCliente(db(), codigo)
        .nome(QStringLiteral("CLIENTE"))
        .documento(QString::fromLatin1(cgc))
        .cadastro(cadastro)
        .com("CANCELADO", QString::fromLatin1(cancelado))
        .grava();
}

void bordero(int numero, int cliente, const QDate &data)
{
    db().execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO) values (:N, :C, :D, 'B')"),
                 {{QStringLiteral("N"), numero}, {QStringLiteral("C"), cliente}, {QStringLiteral("D"), data}});
}

// A title with a settlement date is settled unless `estado` says otherwise.
void titulo(int numero, int item, const char *doc, const char *numDoc, double valor, const QDate &venc,
            const QDate &baixa = {}, const char *estado = nullptr)
{
    const QString bx = QLatin1String(estado ? estado : baixa.isValid() ? "S" : "N");
    db().execute(QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, DOC_CLIENTE, NUM_DOCUMENTO, "
                                "VALOR_CHEQUE, DATA_VENCIMENTO, DATA_BAIXA, BAIXADO) values (:N, :I, :D, :ND, :V, :DV, :DB, :BX)"),
                 {{QStringLiteral("N"), numero}, {QStringLiteral("I"), item}, {QStringLiteral("D"), QString::fromLatin1(doc)},
                  {QStringLiteral("ND"), QString::fromLatin1(numDoc)}, {QStringLiteral("V"), valor},
                  {QStringLiteral("DV"), venc}, {QStringLiteral("DB"), baixa.isValid() ? QVariant(baixa) : QVariant()},
                  {QStringLiteral("BX"), bx}});
}

} // namespace

class TestSerasa : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void header_data();
    void header();
    void periodoCompleto();
    void periodoVazio();
    void falhaNaoTocaArquivosAnteriores();
    void cnpjDaEmpresaVazio_data();
    void cnpjDaEmpresaVazio();
    void quebrasDeLinhaViramEspacos();
    void temporariosAntigosRemovidos();
    void exportacaoMortaNoMeio();

private:
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<QTemporaryDir> m_pasta;
    OpcoesSerasa opcoes(const QDate &ini, const QDate &fim) const
    {
        OpcoesSerasa o;
        o.Pasta = m_pasta->path();
        o.Periodicidade = QStringLiteral("M=Mensal");
        o.Normal = true;
        o.Inicio = ini;
        o.Fim = fim;
        o.Hoje = kHoje;
        return o;
    }
};

void TestSerasa::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    m_pasta = std::make_unique<QTemporaryDir>();
    db().execute(QStringLiteral("update EMPRESA set CNPJ = '11.222.333/0001-81'"));
}

void TestSerasa::cleanup()
{
    m_pasta.reset();
    m_tdb.reset();
}

void TestSerasa::header_data()
{
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("periodicidade");
    QTest::addColumn<QByteArray>("esperado");
    const QByteArray base = "00RELATO COMP NEGOCIOS11.222.333/000";
    QTest::newRow("normal") << true << "Q=Quinzenal" << base + "2024060120240630Q" + sp(47) + "V.01" + sp(26) + "\r\n";
    QTest::newRow("correcao") << false << "D=Diário" << base + "CORRECAO20240630D" + sp(47) + "V.01" + sp(26) + "\r\n";
    QTest::newRow("texto digitado") << true << "XYZ" << base + "2024060120240630X" + sp(47) + "V.01" + sp(26) + "\r\n";
}

void TestSerasa::header()
{
    QFETCH(bool, normal);
    QFETCH(QString, periodicidade);
    QFETCH(QByteArray, esperado);
    OpcoesSerasa o = opcoes(D("01/06/2024"), D("30/06/2024"));
    o.Normal = normal;
    o.Periodicidade = periodicidade;
    GeraArquivosSerasa(db(), o);
    QCOMPARE(le(o.Pasta, "header.txt"), esperado);
}

void TestSerasa::periodoCompleto()
{
    cliente(1, "11222333000181", kHoje.addDays(-387), "N");   // long-standing: "1"
    cliente(2, "52998224725", kHoje.addDays(-365), "N");      // CPF, exactly a year: "2"
    cliente(3, "11444777000161", kHoje.addDays(-366), "N");   // a year and a day: "1"
    cliente(4, "22333444000155", kHoje.addDays(-10), "S");    // cancelled: "3"
    // Entered out of order: the files follow the bordero number, then the item.
    bordero(20, 2, D("10/06/2024"));
    bordero(10, 1, D("05/06/2024"));
    bordero(30, 3, D("30/06/2024"));
    bordero(40, 4, D("01/06/2024"));
    bordero(50, 1, D("01/07/2024"));   // outside the period
    titulo(20, 1, "12345678909", "000777", 1.005, D("10/07/2024"));
    titulo(10, 2, "11144477735", "CH2", 1234.5, D("06/07/2024"));
    titulo(10, 1, "11144477735", "CH1", 7.5, D("05/07/2024"), D("08/07/2024"));
    // reopened by an older version, which kept its settlement date: sent without one
    titulo(30, 1, "11144477735", "X", 100, D("30/07/2024"), D("29/07/2024"), "N");
    titulo(40, 1, "11144477735", "Y", 2.675, D("01/07/2024"));
    titulo(50, 1, "11144477735", "Z", 9, D("01/08/2024"));

    const OpcoesSerasa o = opcoes(D("01/06/2024"), D("30/06/2024"));
    QCOMPARE(GeraArquivosSerasa(db(), o), 5);

    auto rel = [](const char *doc, const QDate &cad, char codigo) {
        return QByteArray("01") + doc + "01" + cad.toString(QStringLiteral("yyyyMMdd")).toLatin1() + codigo + sp(103) + "\r\n";
    };
    const QByteArray r1 = rel("11222333000181", kHoje.addDays(-387), '1');
    QCOMPARE(r1.size(), 132);
    const QByteArray esperadoRel = r1 + r1 + rel("52998224725", kHoje.addDays(-365), '2')
        + rel("11444777000161", kHoje.addDays(-366), '1') + rel("22333444000155", kHoje.addDays(-10), '3');
    QCOMPARE(le(o.Pasta, "relacionamento.txt"), esperadoRel);

    const QByteArray esperadoTit =
        "0111144477735" "05" "CH1" "20240605" "0000000007,50" "20240705" "20240708" + sp(99) + "\r\n"
        "0111144477735" "05" "CH2" "20240605" "0000001234,50" "20240706" + sp(99) + "\r\n"
        "0112345678909" "05" "000777" "20240610" "0000000001,01" "20240710" + sp(99) + "\r\n"
        "0111144477735" "05" "X" "20240630" "0000000100,00" "20240730" + sp(99) + "\r\n"
        "0111144477735" "05" "Y" "20240601" "0000000002,68" "20240701" + sp(99) + "\r\n";
    QCOMPARE(le(o.Pasta, "titulos.txt"), esperadoTit);
    QCOMPARE(le(o.Pasta, "trailler.txt"), "995" + sp(44) + "5" + sp(61) + "\r\n");
}

void TestSerasa::periodoVazio()
{
    const OpcoesSerasa o = opcoes(D("01/01/2020"), D("31/01/2020"));
    QCOMPARE(GeraArquivosSerasa(db(), o), 0);
    QCOMPARE(le(o.Pasta, "relacionamento.txt"), QByteArray());
    QCOMPARE(le(o.Pasta, "titulos.txt"), QByteArray());
    QCOMPARE(le(o.Pasta, "trailler.txt"), "990" + sp(44) + "0" + sp(61) + "\r\n");
    QCOMPARE(le(o.Pasta, "header.txt").size(), 132);
    QCOMPARE(QDir(o.Pasta).entryList(QDir::Files).size(), 4);   // no temporary file left
}

void TestSerasa::falhaNaoTocaArquivosAnteriores()
{
    OpcoesSerasa o = opcoes(D("01/01/2020"), D("31/01/2020"));
    GeraArquivosSerasa(db(), o);
    const QByteArray antes = le(o.Pasta, "header.txt");
    // The trailer's temporary name is taken by a folder: the export fails part way.
    QVERIFY(QDir(o.Pasta).mkdir(QStringLiteral("trailler.txt.tmp")));
    o.Normal = false;
    QVERIFY_THROWS_EXCEPTION(Falha, GeraArquivosSerasa(db(), o));
    QCOMPARE(le(o.Pasta, "header.txt"), antes);
    QVERIFY(!QFile::exists(QDir(o.Pasta).filePath(QStringLiteral("header.txt.tmp"))));
}

void TestSerasa::cnpjDaEmpresaVazio_data()
{
    QTest::addColumn<QVariant>("cnpj");
    QTest::newRow("null") << QVariant();
    QTest::newRow("vazio") << QVariant(QString());
    QTest::newRow("só a máscara") << QVariant(QStringLiteral("  .   .   /    -  "));
}

void TestSerasa::cnpjDaEmpresaVazio()
{
    QFETCH(QVariant, cnpj);
    OpcoesSerasa o = opcoes(D("01/01/2020"), D("31/01/2020"));
    GeraArquivosSerasa(db(), o);
    const QByteArray antes = le(o.Pasta, "header.txt");
    db().execute(QStringLiteral("update EMPRESA set CNPJ = :C"), {{QStringLiteral("C"), cnpj}});
    o.Normal = false;
    try {
        GeraArquivosSerasa(db(), o);
        QFAIL("exported without the company CNPJ");
    } catch (const Falha &f) {
        QVERIFY2(f.mensagem().contains(QStringLiteral("Dados da Empresa")), qPrintable(f.mensagem()));
    }
    QCOMPARE(le(o.Pasta, "header.txt"), antes);
    QCOMPARE(QDir(o.Pasta).entryList(QDir::Files).size(), 4);
}

// Texts written by other paths than the screens may hold line breaks: each becomes a space, so
// every record stays one line and the trailer's count matches the lines.
void TestSerasa::quebrasDeLinhaViramEspacos()
{
    cliente(1, "1122233300\r\n81", kHoje.addDays(-10), "N");
    bordero(10, 1, D("05/06/2024"));
    titulo(10, 1, "111444777\n35", "CH\r1", 7.5, D("05/07/2024"));
    const OpcoesSerasa o = opcoes(D("01/06/2024"), D("30/06/2024"));
    QCOMPARE(GeraArquivosSerasa(db(), o), 1);
    QCOMPARE(le(o.Pasta, "relacionamento.txt"),
             "011122233300  8101" + kHoje.addDays(-10).toString(QStringLiteral("yyyyMMdd")).toLatin1() + "2" + sp(103) + "\r\n");
    QCOMPARE(le(o.Pasta, "titulos.txt"),
             "01111444777 35" "05" "CH 1" "20240605" "0000000007,50" "20240705" + sp(99) + "\r\n");
}

void TestSerasa::temporariosAntigosRemovidos()
{
    const OpcoesSerasa o = opcoes(D("01/01/2020"), D("31/01/2020"));
    for (const char *n : Serasa::Arquivos) {
        QFile t(QDir(o.Pasta).filePath(QString::fromLatin1(n) + QStringLiteral(".tmp")));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("restos de uma exportação interrompida");
    }
    GeraArquivosSerasa(db(), o);
    QCOMPARE(QDir(o.Pasta).entryList(QDir::Files), QStringList({"header.txt", "relacionamento.txt", "titulos.txt", "trailler.txt"}));
    const QFile::Permissions dono = QFile::ReadOwner | QFile::WriteOwner;
    for (const char *n : Serasa::Arquivos)
        QCOMPARE(QFile::permissions(QDir(o.Pasta).filePath(QString::fromLatin1(n))) & ~(dono | QFile::ReadUser | QFile::WriteUser), QFile::Permissions());
}

namespace {

// Two exports that differ in every file: June (three titles, "Normal") and July (two, correction).
void doisPeriodos()
{
    cliente(1, "11222333000181", kHoje.addDays(-400), "N");
    bordero(10, 1, D("05/06/2024"));
    bordero(20, 1, D("05/07/2024"));
    for (int i = 1; i <= 3; ++i)
        titulo(10, i, "11144477735", "CH", 10 * i, D("05/08/2024"));
    for (int i = 1; i <= 2; ++i)
        titulo(20, i, "11144477735", "CH", 10 * i, D("05/08/2024"));
}

OpcoesSerasa periodo(const QString &pasta, bool junho)
{
    OpcoesSerasa o;
    o.Pasta = pasta;
    o.Periodicidade = QStringLiteral("M=Mensal");
    o.Normal = junho;
    o.Inicio = junho ? D("01/06/2024") : D("01/07/2024");
    o.Fim = junho ? D("30/06/2024") : D("31/07/2024");
    o.Hoje = kHoje;
    return o;
}

// The child of the kill test: exports June and July into the folder one after the other until it
// is killed.
int exportaSemParar(const QString &pasta)
{
    TestDatabase tdb;
    if (!tdb.isValid())
        return 2;
    db().execute(QStringLiteral("update EMPRESA set CNPJ = '11222333000181'"));
    doisPeriodos();
    bool junho = true;
    for (int n = 0;; ++n, junho = !junho) {
        GeraArquivosSerasa(db(), periodo(pasta, junho));
        if (n == 1) {
            std::fputs("pronto\n", stdout);
            std::fflush(stdout);
        }
    }
}

} // namespace

// A kill at any moment leaves each file whole, of one export or the other; the files of the new
// export come first in the order of the moves, so a trailer of an export means all four are of it;
// the next export removes what was left and writes all four.
void TestSerasa::exportacaoMortaNoMeio()
{
    const QDir pasta(m_pasta->path());
    {
        // What each file holds after a June or a July export, from this process's own database.
        db().execute(QStringLiteral("update EMPRESA set CNPJ = '11222333000181'"));
        doisPeriodos();
    }
    QByteArray esperado[2][4];
    for (int v = 0; v < 2; ++v) {
        QTemporaryDir d;
        GeraArquivosSerasa(db(), periodo(d.path(), v == 0));
        for (int i = 0; i < 4; ++i)
            esperado[v][i] = le(d.path(), Serasa::Arquivos[i]);
    }
    auto *rng = QRandomGenerator::global();
    for (int volta = 0; volta < 12; ++volta) {
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SERASA_EXPORTA_SEM_PARAR"), pasta.path());
        filho.setProcessEnvironment(env);
        filho.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(filho.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT((saida += filho.readAllStandardOutput()).contains("pronto") || filho.state() != QProcess::Running, 30000);
        QVERIFY2(filho.state() == QProcess::Running, filho.readAllStandardError().constData());
        QThread::usleep(rng->bounded(30000));
        ::kill(pid_t(filho.processId()), SIGKILL);
        QVERIFY(filho.waitForFinished());

        int versao[4];
        for (int i = 0; i < 4; ++i) {
            const QByteArray b = le(pasta.path(), Serasa::Arquivos[i]);
            versao[i] = b == esperado[0][i] ? 0 : b == esperado[1][i] ? 1 : -1;
            QVERIFY2(versao[i] >= 0, qPrintable(QStringLiteral("%1 not whole after the kill").arg(QLatin1String(Serasa::Arquivos[i]))));
        }
        int trocas = 0;
        for (int i = 1; i < 4; ++i)
            trocas += versao[i] != versao[i - 1];
        QVERIFY2(trocas <= 1, "the files of two exports are interleaved");
    }
    // The next export leaves no temporary behind and all four files of its own.
    GeraArquivosSerasa(db(), periodo(pasta.path(), true));
    QCOMPARE(pasta.entryList(QDir::Files), QStringList({"header.txt", "relacionamento.txt", "titulos.txt", "trailler.txt"}));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(le(pasta.path(), Serasa::Arquivos[i]), esperado[0][i]);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString pasta = qEnvironmentVariable("SERASA_EXPORTA_SEM_PARAR");
    if (!pasta.isEmpty())
        return exportaSemParar(pasta);
    TestSerasa t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_serasa.moc"

// The register listings and the mailing: the rows each one prints from a small fixture, read from
// the PDF text, the visit date arithmetic, the bold cancelled client and the two-column labels.
#include "reports/untRelatorioListagens.h"
#include "reports/untReportListagens.h"

#include "core/untDados.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Sessao.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fills the database in order of dependency: banks and sellers first, then clients, then the
// partners, employees and bordero that refer to them. The counts and totals in the tests come from
// these rows, so one more row here changes several expectations. A TestDatabase must be alive when
// it is called.
void fixture()
{
    sql::Database &d = Dados->Conexao;
    const char *const antes[] = {
        "update EMPRESA set RAZAO = 'NORVASK FOMENTO LTDA', FANTASIA = 'NORVASK'",
        "insert into BANCOS (NUM_BAN, NOM_BAN) values (1, 'BANCO DO BRASIL')",
        "insert into BANCOS (NUM_BAN, NOM_BAN) values (341, 'ITAU')",
        "insert into AGENCIAS (COD_BAN, NUM_AGE, NOM_AGE, PRA_AGE) values (1, '0001', 'CENTRO', 'S')",
        "insert into AGENCIAS (COD_BAN, NUM_AGE, NOM_AGE, PRA_AGE) values (1, '0002', 'SUL', 'N')",
        "insert into AGENCIAS (COD_BAN, NUM_AGE, NOM_AGE, PRA_AGE) values (341, '0001', 'PAULISTA', 'S')",
        "insert into VENDEDORES (COD_VEN, NOM_VEN, COMIS_VEN1, COMIS_VEN2) values (1, 'VENDEDOR UM', 1.5, 0.5)",
        "insert into VENDEDORES (COD_VEN, NOM_VEN, COMIS_VEN1) values (2, 'VENDEDOR DOIS', 2)",
    };
    for (const char *s : antes)
        d.execute(QString::fromUtf8(s));
    // Returns the builder with the common fields set, so that a call can add an address or a
    // telephone; each chain below ends with grava().
    auto cliente = [&](int codigo, const char *nome, const char *cgc, const char *taxa, int vendedor, bool cancelado,
                       const QDate &visita) -> apoio::NovoCliente {
        apoio::NovoCliente c(d, codigo);
        c.nome(QString::fromLatin1(nome)).documento(QString::fromLatin1(cgc)).taxa(QString::fromLatin1(taxa));
        c.com("COD_VEN", vendedor).cancelado(cancelado).com("DATA_VISITA", visita);
        return c;
    };
    cliente(1, "ALFA COMERCIO", "11222333000181", "A", 1, false, QDate(2023, 2, 13))
        .endereco(QStringLiteral("RUA UM"), QStringLiteral("10"), QStringLiteral("CENTRO"), QStringLiteral("CAMPINAS"),
                  QStringLiteral("SP"))
        .com("CEP", QStringLiteral("13000-000"))
        .com("TELEFONE1", QStringLiteral("(19)3232-1000"))
        .grava();
    // Cancelled, and with the oldest visit date of the four: only the cancellation can keep this
    // client off the list of visits due.
    cliente(2, "BETA INDUSTRIA", "11444777000161", "A", 2, true, QDate(2023, 1, 1))
        .endereco(QStringLiteral("RUA DOIS"), QStringLiteral("20"), QStringLiteral("VILA"), QStringLiteral("SANTOS"),
                  QStringLiteral("SP"))
        .com("CEP", QStringLiteral("11000-000"))
        .grava();
    // Rate code Z drops this client from the client listings, while the visit list with option 1
    // and the mailing still count it.
    cliente(3, "GAMA SEM TAXA", "52998224725", "Z", 1, false, QDate(2023, 2, 14)).grava();
    cliente(4, "DELTA VISITADO", "39053344705", "A", 1, false, QDate(2023, 2, 14)).grava();
    // The three items share one name but have only two documents, and two of them fall due in
    // April. sacados() relies on this to tell repeated debtors from distinct ones.
    const char *const depois[] = {
        "insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO) values (1, 1, 'ANA SOCIA')",
        "insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO) values (2, 1, 'BRUNO SOCIO')",
        "insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO) values (3, 2, 'CARLA SOCIA')",
        "insert into FUNCIONARIOS (COD_FUN, COD_CLIENTE, NOME_FUN, CARGO, ASSINABORDERO) values (1, 1, 'DIEGO', 'GERENTE', 'S')",
        "insert into FUNCIONARIOS (COD_FUN, COD_CLIENTE, NOME_FUN, CARGO, ASSINABORDERO) values (2, 2, 'ELISA', 'CAIXA', 'N')",
        "insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO) values (1, 1, '2023-03-01', 'B')",
        "insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NOM_CLIENTE, DOC_CLIENTE, DATA_VENCIMENTO) values "
        "(1, 1, 'JOAO SACADO', '11144477735', '2023-04-10')",
        "insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NOM_CLIENTE, DOC_CLIENTE, DATA_VENCIMENTO) values "
        "(1, 2, 'JOAO SACADO', '11144477735', '2023-04-20')",
        "insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NOM_CLIENTE, DOC_CLIENTE, DATA_VENCIMENTO) values "
        "(1, 3, 'JOAO SACADO', '52998224725', '2023-05-10')",
        "update PARAMETROS set DIAS_VISITA_CLIENTE = 30",
    };
    for (const char *s : depois)
        d.execute(QString::fromUtf8(s));
}

// Exports to a newly numbered file on each call, so one test can read several reports without
// overwriting an earlier one. simplified() turns line breaks and runs of spaces into single
// spaces, which is why expectations such as "0001 CENTRO S" can span columns.
QString Texto(const rpt::Document &doc)
{
    static QTemporaryDir dir;
    static int n = 0;
    const QString pdf = dir.filePath(QStringLiteral("l%1.pdf").arg(++n));
    rpt::exportPdf(doc, pdf);
    // Keeps a copy for viewing when the variable is set, named after the slot and the counter, as
    // in agencias-1.pdf. QFile::copy does not overwrite, so a file left by an earlier run stays as
    // it was.
    if (!qEnvironmentVariableIsEmpty("MERIVANE_PDF_DIR"))
        QFile::copy(pdf, qEnvironmentVariable("MERIVANE_PDF_DIR") + QStringLiteral("/%1-%2.pdf")
                             .arg(QString::fromLatin1(QTest::currentTestFunction())).arg(n));
    return reporttest::pdfPages(pdf).join(QLatin1Char('\n')).simplified();
}

// QVERIFY2 returns from this helper only: on a failure the slot is marked as failed but goes on
// with its next statement.
void Contem(const QString &texto, std::initializer_list<const char *> partes)
{
    for (const char *p : partes)
        QVERIFY2(texto.contains(QString::fromUtf8(p)), qPrintable(QString::fromUtf8(p) + QStringLiteral(" não está em: ") + texto));
}

// Compares substrings of the whole text, so a part given here must not occur inside anything the
// report is expected to print.
void NaoContem(const QString &texto, std::initializer_list<const char *> partes)
{
    for (const char *p : partes)
        QVERIFY2(!texto.contains(QString::fromUtf8(p)), p);
}

} // namespace

class TestListagens : public QObject {
    Q_OBJECT
private slots:
    // The amounts expected below use the locale's decimal comma, and the visit report prints this
    // user name.
    void initTestCase()
    {
        Locale::apply();
        Sessao().UsuarioNome = QStringLiteral("MARIA");
    }
    // Runs after every slot, even a failed one, so the date fixed by clientesAVisitar() does not
    // leak into the next test.
    void cleanup() { Clock::reset(); }
    void agencias();
    void clientes();
    void sociosEFuncionarios();
    void vendedores();
    void clientesAVisitar();
    void semanaDaVisita_data();
    void semanaDaVisita();
    void sacados();
    void malaDireta();
    void formulariosPeloTeclado();
};

// Narrows the same listing step by step: no filter gives 3 agencies, bank 1 gives 2, and bank 1
// with agency 0002 gives 1. An unknown bank gives no rows.
void TestListagens::agencias()
{
    TestDatabase tdb;
    fixture();
    rpt::CapturePreviews p;
    TfrmReportAgenciaBanco r;
    r.GeraRelatorio(QString(), QString());
    QString t = Texto(p.last());
    Contem(t, {"LISTAGEM DE AGÊNCIAS POR BANCO", "Banco : 1 - BANCO DO BRASIL", "0001 CENTRO S", "0002 SUL N",
               "Total parcial de agência : 2", "Banco : 341 - ITAU", "PAULISTA", "Total geral de agências : 3"});
    // Banks must come in order, 1 before 341; the text search alone would accept either order.
    QVERIFY(t.indexOf(QStringLiteral("BANCO DO BRASIL")) < t.indexOf(QStringLiteral("ITAU")));
    TfrmReportAgenciaBanco so;
    so.GeraRelatorio(QStringLiteral("1"), QString());
    t = Texto(p.last());
    Contem(t, {"CENTRO", "SUL", "Total geral de agências : 2"});
    NaoContem(t, {"PAULISTA"});
    TfrmReportAgenciaBanco uma;
    uma.GeraRelatorio(QStringLiteral("1"), QStringLiteral("0002"));
    Contem(Texto(p.last()), {"SUL", "Total geral de agências : 1"});
    TfrmReportAgenciaBanco nenhuma;
    nenhuma.GeraRelatorio(QStringLiteral("999"), QString());
    QCOMPARE(p.count(), 3);   // no rows, no preview
}

// Both listings keep the cancelled BETA and drop GAMA, so 3 of the 4 clients are printed. The card
// shows the rate as money, 3,00, and the list shows it with three decimals, 3,000.
void TestListagens::clientes()
{
    TestDatabase tdb;
    fixture();
    rpt::CapturePreviews p;
    TfrmReportCliente cartao;
    cartao.GeraRelatorio(QString());
    QString t = Texto(p.last());
    Contem(t, {"LISTAGEM DE CLIENTES", "NORVASK", "Nome : ALFA COMERCIO", "Vendedor : VENDEDOR UM", "Taxa : R$ 3,00",
               "Cidade : CAMPINAS", "BETA INDUSTRIA", "DELTA VISITADO"});
    NaoContem(t, {"GAMA SEM TAXA"});   // its rate code has no TAXAS row
    TfrmReportRelacaoCliente lista;
    lista.GeraRelatorio();
    t = Texto(p.last());
    Contem(t, {"Relação de clientes cadastrados", "ALFA COMERCIO", "BETA INDUSTRIA", "3,000", "Total de clientes listado : 3"});
    NaoContem(t, {"GAMA SEM TAXA"});
    // The cancelled client's line is bold, the others regular.
    const rpt::Document &doc = p.last();
    // Both flags start at the value that fails, so a name that is not found on the page breaks the
    // test instead of passing unnoticed.
    bool betaNegrito = false, alfaNegrito = true;
    for (const rpt::Item &i : doc.pages.front().items) {
        if (i.text == QLatin1String("BETA INDUSTRIA"))
            betaNegrito = doc.qfont(i.font).bold();
        if (i.text == QLatin1String("ALFA COMERCIO"))
            alfaNegrito = doc.qfont(i.font).bold();
    }
    QVERIFY(betaNegrito);
    QVERIFY(!alfaNegrito);
}

// Client 1 has two partners and client 2 has one, hence a partial total of 2 and a general total
// of 3. With a client code the name does filter, and only BRUNO remains. For employees, the stored
// S and N print as SIM and NÃO.
void TestListagens::sociosEFuncionarios()
{
    TestDatabase tdb;
    fixture();
    rpt::CapturePreviews p;
    TfrmReportSocio todos;
    todos.GeraRelatorio(QString(), QStringLiteral("ANA SOCIA"));   // a name without a client is ignored
    QString t = Texto(p.last());
    Contem(t, {"LISTAGEM DE SÓCIOS POR CLIENTE", "Cliente : 1 - ALFA COMERCIO", "ANA SOCIA", "BRUNO SOCIO",
               "Total parcial de sócios : 2", "Cliente : 2 - BETA INDUSTRIA", "CARLA SOCIA", "Total geral de sócios : 3"});
    TfrmReportSocio um;
    um.GeraRelatorio(QStringLiteral("1"), QStringLiteral("BRUNO SOCIO"));
    t = Texto(p.last());
    Contem(t, {"BRUNO SOCIO", "Total geral de sócios : 1"});
    NaoContem(t, {"ANA SOCIA"});
    TfrmReportFuncionario f;
    f.GeraRelatorio(QString(), QString());
    Contem(Texto(p.last()), {"LISTAGEM DE FUNCIONÁRIOS POR CLIENTE", "DIEGO", "Assina bordero : SIM", "ELISA",
                             "Assina bordero : NÃO", "Total geral de funcionários : 2"});
}

// The first rate, 1.5, prints as "1,500%". The second, 0.5, would print as "0,500", which is not
// part of "1,500", so its absence can be checked by text.
void TestListagens::vendedores()
{
    TestDatabase tdb;
    fixture();
    rpt::CapturePreviews p;
    TfrmReportVendedor v;
    v.GeraRelatorio(QString());
    const QString t = Texto(p.last());
    Contem(t, {"LISTAGEM DE VENDEDORES", "VENDEDOR DOIS", "VENDEDOR UM", "Comissão : 1,500%", "Total de vendedores : 2"});
    NaoContem(t, {"0,500"});   // the second rate is not printed
}

void TestListagens::clientesAVisitar()
{
    TestDatabase tdb;
    fixture();
    // The report counts back from the current date, so the clock is fixed before it runs; with the
    // real date the expected clients would change from day to day.
    Clock::set(QDateTime(QDate(2023, 3, 15), QTime(9, 0)));
    rpt::CapturePreviews p;
    TfrmReportEventuaisClienteVisita r;
    r.GeraRelatorio(0);
    QString t = Texto(p.last());
    // 30 days before 15/03/2023 is 13/02: ALFA (13/02) is due, DELTA (14/02) is not, BETA is cancelled.
    Contem(t, {"NORVASK", "Usuário : MARIA", "ALFA COMERCIO", "RUA UM 10 CENTRO CAMPINAS", "A visitar em : 15/03/2023"});
    NaoContem(t, {"DELTA VISITADO", "BETA INDUSTRIA"});
    TfrmReportEventuaisClienteVisita todos;
    // Option 1 ignores the visit dates and lists every client that is not cancelled, including the
    // one without a rate.
    todos.GeraRelatorio(1);
    t = Texto(p.last());
    Contem(t, {"ALFA COMERCIO", "DELTA VISITADO", "GAMA SEM TAXA"});
    NaoContem(t, {"BETA INDUSTRIA"});
}

// Days are numbered from Sunday as 1, and the start lies weekday + 2 days back: 4 + 2 = 6, 1 + 2 =
// 3 and 7 + 2 = 9. The three dates belong to the same Sunday to Saturday week, so all of them lead
// to Thursday 9 March.
void TestListagens::semanaDaVisita_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("inicio");
    QTest::newRow("wednesday") << QDate(2023, 3, 15) << QDate(2023, 3, 9);   // weekday 4: back 6 days
    QTest::newRow("sunday") << QDate(2023, 3, 12) << QDate(2023, 3, 9);      // weekday 1: back 3 days
    QTest::newRow("saturday") << QDate(2023, 3, 18) << QDate(2023, 3, 9);    // weekday 7: back 9 days
}

// The period has seven days with both ends counted, here 9 to 15 March. Semana is static and takes
// the date as an argument, so neither a database nor the clock is needed.
void TestListagens::semanaDaVisita()
{
    QFETCH(QDate, hoje);
    QFETCH(QDate, inicio);
    const auto s = TfrmReportEventuaisClienteVisita::Semana(hoje);
    QCOMPARE(s.first, inicio);
    QCOMPARE(s.second, inicio.addDays(6));
}

// The last argument picks the date that the period applies to. With "0" it is the bordero date: 1
// March brings in all three items, and the repeated name and document collapse to 2 lines. With
// "1" it is the due date: April brings in two items with the same document, so 1 line.
void TestListagens::sacados()
{
    TestDatabase tdb;
    fixture();
    rpt::CapturePreviews p;
    TfrmReportRelacaoSacado r;
    r.GeraRelatorio(QStringLiteral("01/03/2023"), QStringLiteral("31/03/2023"), QStringLiteral("0"));
    const QString t = Texto(p.last());
    Contem(t, {"Relação de Sacados", "JOAO SACADO 11144477735", "JOAO SACADO 52998224725", "Total de Registros : 2"});
    TfrmReportRelacaoSacado venc;
    venc.GeraRelatorio(QStringLiteral("01/04/2023"), QStringLiteral("30/04/2023"), QStringLiteral("1"));
    Contem(Texto(p.last()), {"Total de Registros : 1"});
}

// The first argument is the status (1 active, 0 all), the second the form (0 letters, 1 labels),
// and the third a client code, empty for no restriction. Three of the four clients are active, so
// the letters take three pages.
void TestListagens::malaDireta()
{
    TestDatabase tdb;
    fixture();
    rpt::CapturePreviews p;
    TfrmReportClienteMalaDireta cartas;
    cartas.GeraRelatorio(1, 0, QString());   // active clients, letters: one page each
    QCOMPARE(int(p.last().pages.size()), 3);
    Contem(Texto(p.last()), {"ALFA COMERCIO", "RUA UM - 10 -", "CENTRO - CAMPINAS", "CAMPINAS - SP"});
    TfrmReportClienteMalaDireta etiquetas;
    etiquetas.GeraRelatorio(0, 1, QString());   // every client, labels in two columns
    const rpt::Document &doc = p.last();
    QCOMPARE(int(doc.pages.size()), 1);
    // Collects the side on which each of the two names starts, left being below 100. A set holds
    // two values only if both sides were used, so labels stacked in one column would fail.
    QSet<int> colunas;
    for (const rpt::Item &i : doc.pages.front().items)
        if (i.text.endsWith(QLatin1String("COMERCIO")) || i.text.endsWith(QLatin1String("INDUSTRIA")))
            colunas.insert(i.rect.left() < 100 ? 0 : 1);
    QCOMPARE(colunas.size(), 2);   // ALFA on the left, BETA on the right
    TfrmReportClienteMalaDireta uma;
    uma.GeraRelatorio(0, 0, QStringLiteral("2"));   // a cancelled client by its code, status "Todos"
    QCOMPARE(int(p.last().pages.size()), 1);
    Contem(Texto(p.last()), {"BETA INDUSTRIA"});
}

// Each form lives in its own block and is destroyed before the next one opens. The preview list
// and the scripted dialogs last for the whole test, so later blocks compare the number of previews
// before and after a click instead of expecting a fixed count.
void TestListagens::formulariosPeloTeclado()
{
    TestDatabase tdb;
    fixture();
    ScriptedDialogs dialogs;
    rpt::CapturePreviews p;
    {
        TfrmRelatorioSocio f;
        f.show();
        // Key events and focus need an active window, and activation is asynchronous.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.cmbbxCodigoEmpresa->setFocus();
        QTest::keyClicks(f.cmbbxCodigoEmpresa, "1");
        QTest::keyClick(f.cmbbxCodigoEmpresa, Qt::Key_Return);   // the code is checked and the names listed
        QCOMPARE(f.edtNomeEmpresa->text(), QStringLiteral("ALFA COMERCIO"));
        // Client 1 has two partners, and the list carries one entry besides them.
        QCOMPARE(f.cmbbxNomeSocio->count(), 3);
        f.cmbbxNomeSocio->setCurrentText(QStringLiteral("ANA SOCIA"));
        f.btbtnImprimir->click();
        Contem(Texto(p.last()), {"ANA SOCIA", "Total geral de sócios : 1"});
        // Printing clears the client code, leaving the form ready for another query.
        QCOMPARE(f.cmbbxCodigoEmpresa->text(), QString());
    }
    {
        TfrmRelatorioRelacaoSacado f;
        f.show();
        // The message has to be announced before the click that raises it; verifyDone() then
        // confirms that it appeared. The dates are still blank at this point, so nothing is
        // printed yet.
        dialogs.expectMessage(QStringLiteral("Informe o período corretamente."));
        f.btbtnImprimir->click();
        dialogs.verifyDone();
        f.mskedtDataIni->setText(QStringLiteral("01/03/2023"));
        f.mskedtDataFim->setText(QStringLiteral("31/03/2023"));
        const int antes = p.count();
        f.btbtnImprimir->click();
        QCOMPARE(p.count(), antes + 1);
    }
    {
        TfrmRelatorioClienteMalaDireta f;
        f.show();
        // The message belongs to the label option: it starts hidden and appears once the second
        // button is clicked. isVisible() is true only while the form itself is shown, hence the
        // show() above.
        QVERIFY(f.rxlblMensagem->isHidden());
        f.rdgrpSelecione->findChildren<QRadioButton *>().at(1)->click();
        QVERIFY(f.rxlblMensagem->isVisible());
        const int antes = p.count();
        f.btbtnImprimir->click();
        QCOMPARE(p.count(), antes + 1);
        // Letters take a page per client, so a single page for this fixture confirms that the
        // option chosen on the form reached the report.
        QCOMPARE(p.last().pages.size(), size_t(1));   // labels
    }
    {
        TfrmRelatorioVendedor f;
        f.show();
        QCOMPARE(f.cmbbxNomeVendedor->count(), 3);   // the empty entry and the two sellers
    }
    // Checks once more, after the last form has closed, that no scripted dialog is still waiting.
    dialogs.verifyDone();
}

QTEST_MAIN(TestListagens)
#include "tst_listagens.moc"

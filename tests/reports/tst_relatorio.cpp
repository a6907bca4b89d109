// The report pattern: the codes and conditions of the filter forms, the factoring and financing
// halves, the filter-form base (period check, client and bank look-ups, branch list) and the
// layout base (bound query, preview only with rows, the layout freed when it raises).
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Sessao.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "reports/RelatorioConsulta.h"
#include "reports/untRelatorio.h"
#include "reports/untReport.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace RelatorioConsulta;

namespace {

// Two borderos in March 2024: a factoring one of cheques (face 1000, net 950) for PADARIA and a
// financing contract (principal share 500, instalment 530) for MERCADO; a bank-slip bordero in April.
void carregaMovimento()
{
    sql::Database &db = Dados->Conexao;
    // kCorpo joins USUARIOS through COD_ATENDENTE, and each bordero below carries attendant 7.
    // Without this row the inner join would drop all of them.
    db.execute(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (7, 'MARIA')"));
    // The trade name differs from the registered name on purpose: the layout prints and sorts by
    // NOM_FAN, while the filter form shows the registered one. BOM PAO sorts before SOL, which
    // fixes the order of the expected rows.
    apoio::NovoCliente(db, 1)
        .nome(QStringLiteral("PADARIA BOM PAO LTDA"))
        .com("NOM_FAN", QStringLiteral("BOM PAO"))
        .documento(QStringLiteral("1"))
        .taxa(QStringLiteral("A"))
        .cancelado(false)
        .grava();
    apoio::NovoCliente(db, 2)
        .nome(QStringLiteral("MERCADO SOL LTDA"))
        .com("NOM_FAN", QStringLiteral("SOL"))
        .documento(QStringLiteral("2"))
        .taxa(QStringLiteral("A"))
        .cancelado(false)
        .grava();
    db.execute(QStringLiteral("INSERT INTO BANCOS (NUM_BAN, NOM_BAN) VALUES (1, 'BANCO DO BRASIL')"));
    // Inserted in descending order, so the branch list of the filter form comes out as 0001, 0002
    // only if it is sorted.
    db.execute(QStringLiteral("INSERT INTO AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) VALUES ('0002', 1, 'CENTRO')"));
    db.execute(QStringLiteral("INSERT INTO AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) VALUES ('0001', 1, 'AVENIDA')"));
    // A null tipoFactoring is stored as SQL NULL and not as an empty text. The financing bordero
    // uses this, so a condition on TIPO_FACTORING would leave it out.
    auto bordero = [&](int num, int cliente, const char *tipo, const char *tipoFactoring, const QDate &data) {
        db.execute(QStringLiteral("INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO, TIPO_FACTORING, "
                                  "COD_ATENDENTE) VALUES (:N, :C, :D, :T, :TF, 7)"),
                   {{QStringLiteral("N"), num}, {QStringLiteral("C"), cliente}, {QStringLiteral("D"), data},
                    {QStringLiteral("T"), QString::fromLatin1(tipo)},
                    {QStringLiteral("TF"), tipoFactoring ? QVariant(QString::fromLatin1(tipoFactoring)) : QVariant()}});
    };
    // Adds the single item of a bordero, always as ITEM_BORDERO 1, open and due on 20 March. The
    // control number doubles as the document number, so it has to differ from call to call.
    auto item = [&](int controle, int num, double cheque, double liquido, const char *agencia) {
        db.execute(QStringLiteral("INSERT INTO ITEM_BORDERO (CONTROLE, NUM_BORDERO, ITEM_BORDERO, NUM_BANCO, NUM_AGENCIA, "
                                  "NUM_DOCUMENTO, NOM_CLIENTE, VALOR_CHEQUE, VALOR_LIQUIDO, BAIXADO, DATA_VENCIMENTO) "
                                  "VALUES (:K, :N, 1, 1, :A, :K, 'JOSE', :V, :L, 'N', '2024-03-20')"),
                   {{QStringLiteral("K"), controle}, {QStringLiteral("N"), num}, {QStringLiteral("A"), QString::fromLatin1(agencia)},
                    {QStringLiteral("V"), cheque}, {QStringLiteral("L"), liquido}});
    };
    bordero(10, 1, "B", "C", QDate(2024, 3, 5));
    item(1, 10, 1000, 950, "0002");
    // In a financing row VALOR_CHEQUE holds the principal share and VALOR_LIQUIDO the instalment.
    // The reports want the instalment in the first column, so these two numbers come out in the
    // opposite order, 530 and then 500.
    bordero(11, 2, "F", nullptr, QDate(2024, 3, 6));
    item(2, 11, 500, 530, "0001");
    // Lies outside March to show that the period condition works: without it the March results
    // would have a third row, and the bank-slip case would not be empty.
    bordero(12, 1, "B", "B", QDate(2024, 4, 10));
    item(3, 12, 80, 70, "0002");
}

// The order of the columns matters. C.NOM_FAN is the seventh, and " order by 7" in the calls to
// MontaConsulta refers to it by position; a column put in front of it would change the sort
// without any error.
const QString kLista = QStringLiteral(
    "B.NUM_BORDERO, I.NUM_BANCO, I.NUM_DOCUMENTO, B.DATA_BORDERO, I.VALOR_CHEQUE, I.VALOR_LIQUIDO, C.NOM_FAN, U.NOME, "
    "E.RAZAO, I.NOM_CLIENTE");
// Ends inside the WHERE clause, so the filter text, whose conditions start with " and ", can
// follow directly. EMPRESA has no join condition: each result row is repeated for each company
// row, and the expected counts rest on there being one.
const QString kCorpo = QStringLiteral(
    " from BORDERO B, ITEM_BORDERO I, CLIENTES C, USUARIOS U, EMPRESA E where B.NUM_BORDERO = I.NUM_BORDERO"
    " and B.COD_CLIENTE = C.CODIGO and B.COD_ATENDENTE = U.CODIGO");

// A layout on the pattern: the movements of a period with the type and the filters.
class TfrmReportTeste : public TfrmReport {
public:
    // Number of layouts alive, raised by the constructor and lowered by the destructor. The tests
    // expect 0 after each run, which shows that the layout was freed and not just that the global
    // pointer was cleared.
    static int vivos;
    rpt::Report QuickRep1;

    // Sets up the page once: headings, one detail line per row of "ClienteRelatorio", and a
    // summary. No data is read here; that waits for GeraRelatorio.
    explicit TfrmReportTeste(QObject *owner) : TfrmReport(owner)
    {
        ++vivos;
        rpt::ReportDef &d = QuickRep1.def();
        PadraoRelatorio::CabecalhoPadrao(d);
        // The same list feeds the headings and the detail, so they stay aligned. The two amounts
        // stand at 80 and 115 with a width of 30, and the totals in the summary repeat these
        // numbers by hand: move a column and its total must move too.
        const QList<PadraoRelatorio::Coluna> colunas{
            {QStringLiteral("Nr."), QStringLiteral("NUM_BORDERO"), 0, 15, {}},
            {QStringLiteral("Cliente"), QStringLiteral("NOM_FAN"), 16, 60, {}},
            {QStringLiteral("A Pagar"), QStringLiteral("VALOR_CHEQUE"), 80, 30, QStringLiteral("#,0.00"), rpt::Align::Right},
            {QStringLiteral("Líquido"), QStringLiteral("VALOR_LIQUIDO"), 115, 30, QStringLiteral("#,0.00"), rpt::Align::Right}};
        PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("ChildBand1"), colunas);
        PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Itens"), QStringLiteral("ClienteRelatorio")),
                                        QStringLiteral("Detalhe"), colunas);
        rpt::Band &s = d.addSummary(QStringLiteral("Sumario"), 8);
        s.addMemo(QStringLiteral("Total de Créditos : [COUNT()]"), 0, 2, 60, 4);
        s.addField(QStringLiteral("SUM(VALOR_CHEQUE)"), 80, 2, 30, 4, QStringLiteral("#,0.00")).right();
        s.addField(QStringLiteral("SUM(VALOR_LIQUIDO)"), 115, 2, 30, 4, QStringLiteral("#,0.00")).right();
    }
    ~TfrmReportTeste() override { --vivos; }

    // Turns the filter values into conditions and parameters, opens the query and shows the
    // preview if there are rows. Dates arrive as typed text, and one that does not convert raises
    // out of this method; freeing the layout is then left to ExecutaLayout.
    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &Tipo, const QString &TipoDocumento,
                       const QString &CodEmpresa)
    {
        FiltroRelatorio f;
        f.Periodo(QStringLiteral("B.DATA_BORDERO"), DataIni, DataFim);
        // The type is passed along with the document type because financing has no cheques or bank
        // slips: for code "2" this call adds no condition.
        f.TipoDocumento(TipoDocumento, TipoDoCodigo(Tipo));
        f.Cliente(CodEmpresa);
        // The text and the parameters must come from the same filter, since the conditions refer
        // to the values by name. A result of 0 rows ends the method quietly, with no preview and
        // no message.
        if (AbreRelatorio(MontaConsulta(TipoDoCodigo(Tipo), kLista, kCorpo, f.Texto(), QStringLiteral(" order by C.NOM_FAN"),
                                        QStringLiteral(" order by 7")),
                          f.Parametros()) == 0)
            return;
        // Title and user depend on the run, so they are filled in here, after the rows are known
        // to exist and before the preview is made.
        QuickRep1.setText(QStringLiteral("qrlblTituloPeriodo"), TituloPeriodo(QStringLiteral("Relação de Teste"), DataIni, DataFim));
        QuickRep1.setText(QStringLiteral("qrlblUsuario"), UsuarioLogado());
        Visualiza(QuickRep1);
    }
};
int TfrmReportTeste::vivos = 0;
// ExecutaLayout points this at the layout while it runs and sets it back to null afterwards, also
// when the run ends in an exception.
TfrmReportTeste *frmReportTeste = nullptr;

// A filter form on the pattern, its controls built in code.
class TfrmRelatorioTeste : public TfrmRelatorio {
public:
    // The form has no designer file, so its widgets are created here under fixed object names.
    // PreparaControles then connects them with the base class.
    TfrmRelatorioTeste()
    {
        auto *l = new QVBoxLayout(this);
        // The object name is what counts: the base's pointers, such as mskedtDataIni, are not
        // assigned anywhere in this class, so the base has to find the controls by name. A
        // misspelt name would leave one of them unconnected.
        auto add = [&](QWidget *w, const char *name) {
            w->setObjectName(QLatin1String(name));
            l->addWidget(w);
            return w;
        };
        // The tests cast the two date fields back to TDateEdit with static_cast, so their class
        // here must not change without those casts.
        add(new TDateEdit(this), "mskedtDataIni");
        add(new TDateEdit(this), "mskedtDataFim");
        add(new QLineEdit(this), "cmbbxCodigoEmpresa");
        add(new QLineEdit(this), "edtNomeEmpresa");
        add(new QLineEdit(this), "cmbbxNumeroBanco");
        add(new QLineEdit(this), "edtNomeBanco");
        add(new QComboBox(this), "cmbbxNomeAgencia");
        add(new QComboBox(this), "cmbbxSituacao");
        add(new QComboBox(this), "cmbbxTipo");
        add(new QGroupBox(QStringLiteral("Tipo"), this), "rdgrpTipo");
        add(new QPushButton(QStringLiteral("&Imprimir"), this), "btbtnImprimir");
        add(new QPushButton(QStringLiteral("&Fechar"), this), "btbtnFechar");
        PreparaControles();
    }
    // Counts the runs that got as far as a layout. This separates a click stopped by the period
    // check from a click that ran but found no rows, as neither leaves a preview.
    int executados = 0;
    // The period is checked before the layout is created, so a missing date costs no layout and no
    // query. The filter values are read from the controls inside the callback, at the moment of
    // the run.
    void btbtnImprimirClick() override
    {
        if (!VerificaPeriodo())
            return;
        ExecutaLayout(this, frmReportTeste, [&](TfrmReportTeste &r) {
            ++executados;
            r.GeraRelatorio(DataIni(), DataFim(), CodigoTipo(), TipoDocumento(), CodigoEmpresa());
        });
    }
};

} // namespace

class TestRelatorio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void codesSelectConditions_data();
    void codesSelectConditions();
    void financingHalfSwapsTheAmounts_data();
    void financingHalfSwapsTheAmounts();
    void halvesAgainstTheDatabase_data();
    void halvesAgainstTheDatabase();
    void filterFormChecks();
    void layoutPreviewsOnlyWithRows();
    void layoutFreedWhenItRaises();
};

// Runs once before the other tests and fixes the clock in the middle of the March period that the
// fixture uses.
void TestRelatorio::initTestCase()
{
    Locale::apply();
    Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
}

void TestRelatorio::codesSelectConditions_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("condition");
    QTest::newRow("situation TODOS") << CondicaoSituacao(0) << "";
    QTest::newRow("situation ABERTO") << CondicaoSituacao(1) << "I.BAIXADO = 'N'";
    QTest::newRow("situation BAIXADO") << CondicaoSituacao(2) << "I.BAIXADO = 'S'";
    QTest::newRow("situation CANCELADO") << CondicaoSituacao(3) << "I.BAIXADO = 'C'";
    QTest::newRow("situation DEVOLVIDO") << CondicaoSituacao(4) << "I.BAIXADO = 'D'";
    QTest::newRow("document TODOS, trimmed") << CondicaoTipoDocumento(QStringLiteral(" TODOS ")) << "";
    QTest::newRow("document CHEQUE") << CondicaoTipoDocumento(QStringLiteral("CHEQUE")) << "B.TIPO_FACTORING = 'C'";
    QTest::newRow("document BOLETO") << CondicaoTipoDocumento(QStringLiteral("BOLETO")) << "B.TIPO_FACTORING = 'B'";
    QTest::newRow("document other") << CondicaoTipoDocumento(QStringLiteral("PARCELAMENTO")) << "B.TIPO_FACTORING = 'P'";
    // A text that is not one of the known names falls into the same branch as "PARCELAMENTO" and
    // gives 'P'; it does not lift the filter.
    QTest::newRow("document typed") << CondicaoTipoDocumento(QStringLiteral("XYZ")) << "B.TIPO_FACTORING = 'P'";
    // Starts a new filter for each case, so no condition is carried over from the one before. The
    // generic parameter lets each case pass its own lambda.
    auto filtro = [](auto f) {
        FiltroRelatorio x;
        f(x);
        return x.Texto();
    };
    QTest::newRow("financing ignores the document type")
        << filtro([](FiltroRelatorio &f) { f.TipoDocumento(QStringLiteral("CHEQUE"), TipoDoCodigo(QStringLiteral("2"))); }) << "";
    // The blanks around both values do not turn up in the text: it holds the names of the
    // parameters, and the values travel separately in Parametros().
    QTest::newRow("client code bound")
        << filtro([](FiltroRelatorio &f) { f.Cliente(QStringLiteral(" 12 ")); f.Agencia(QStringLiteral("0002 ")); })
        << " and C.CODIGO = :CodCliente and I.NUM_AGENCIA = :NumAgencia";
    // A value made of blanks counts as empty, as the bank's " " shows, and leaves the query
    // unrestricted.
    QTest::newRow("empty values add nothing")
        << filtro([](FiltroRelatorio &f) { f.Cliente(QString()); f.Banco(QStringLiteral(" ")); f.Agencia(QString()); }) << "";
    // A bank that cannot be read as a number gives a condition that is false for each row.
    // Ignoring the value would print the movements of all banks under a filter the user believes
    // to be set.
    QTest::newRow("a code that is not a number matches nothing")
        << filtro([](FiltroRelatorio &f) { f.Banco(QStringLiteral("1'; DELETE")); }) << " and 1 = 0";
}

void TestRelatorio::codesSelectConditions()
{
    QFETCH(QString, got);
    QFETCH(QString, condition);
    QCOMPARE(got, condition);
}

// The swap changes where a value is read from, while the output names stay put, so the layout can
// use the same fields for both halves.
void TestRelatorio::financingHalfSwapsTheAmounts_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("trocada");
    // A bare column needs an alias after the swap. Without it the financing half would deliver its
    // columns under each other's names.
    QTest::newRow("bare columns keep their names")
        << "B.NUM_BORDERO, I.VALOR_CHEQUE, I.VALOR_LIQUIDO, C.NOM_FAN"
        << "B.NUM_BORDERO, I.VALOR_LIQUIDO AS VALOR_CHEQUE, I.VALOR_CHEQUE AS VALOR_LIQUIDO, C.NOM_FAN";
    QTest::newRow("sums trade places")
        << "I.DATA_VENCIMENTO, SUM(I.VALOR_CHEQUE) AS VALOR_CHEQUE, SUM(I.VALOR_LIQUIDO) AS VALOR_LIQUIDO"
        << "I.DATA_VENCIMENTO, SUM(I.VALOR_LIQUIDO) AS VALOR_CHEQUE, SUM(I.VALOR_CHEQUE) AS VALOR_LIQUIDO";
    // The commas inside iif() must not be taken for the end of a column. In the difference both
    // operands trade places, so the sign of X turns round: for 500 and 530 it goes from -30 to 30.
    QTest::newRow("expressions and commas inside calls")
        << "iif(C.NOM_FAN <> '', C.NOM_FAN, C.NOM_CLI) AS NOME_CLI, SUM(I.VALOR_CHEQUE - I.VALOR_LIQUIDO) AS X"
        << "iif(C.NOM_FAN <> '', C.NOM_FAN, C.NOM_CLI) AS NOME_CLI, SUM(I.VALOR_LIQUIDO - I.VALOR_CHEQUE) AS X";
    // Names are compared whole: VALOR_CHEQUE_X merely begins like a swapped column and has to stay
    // as it is.
    QTest::newRow("other columns untouched") << "I.VALOR_RECEBIDO, I.VALOR_CHEQUE_X" << "I.VALOR_RECEBIDO, I.VALOR_CHEQUE_X";
}

void TestRelatorio::financingHalfSwapsTheAmounts()
{
    QFETCH(QString, lista);
    QFETCH(QString, trocada);
    QCOMPARE(TrocaValores(lista), trocada);
}

// Cases for the same query the layout uses, run against the March period. Each expected list also
// fixes the order and the number of the rows.
void TestRelatorio::halvesAgainstTheDatabase_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tipoDocumento");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QStringList>("rows");   // NUM_BORDERO VALOR_CHEQUE VALOR_LIQUIDO, in order
    // Todos: the factoring row with face and net value, the financing row with instalment and
    // principal share in the same two columns, ordered by the trade name.
    QTest::newRow("Todos") << "0" << "TODOS" << "" << QStringList{"10 1000 950", "11 530 500"};
    QTest::newRow("Factoring") << "1" << "TODOS" << "" << QStringList{"10 1000 950"};
    // The financing bordero has a null TIPO_FACTORING, so applying the cheque condition here would
    // give an empty list.
    QTest::newRow("Financiamento ignores CHEQUE") << "2" << "CHEQUE" << "" << QStringList{"11 530 500"};
    // The fixture does have a bank-slip bordero, number 12, but it is dated in April, so both
    // conditions together leave nothing.
    QTest::newRow("Factoring, bank slips") << "1" << "BOLETO" << "" << QStringList{};
    QTest::newRow("a client") << "0" << "TODOS" << "2" << QStringList{"11 530 500"};
    QTest::newRow("a client not registered") << "0" << "TODOS" << "99" << QStringList{};
    // "A1" must give no rows at all. An unfiltered result with both borderos would mean that the
    // bad code had been ignored.
    QTest::newRow("a code that is no number") << "0" << "TODOS" << "A1" << QStringList{};
}

// Builds the filter and the query as GeraRelatorio does, but reads the rows straight into a data
// set, so a failure here points at the SQL and not at the layout.
void TestRelatorio::halvesAgainstTheDatabase()
{
    QFETCH(QString, tipo);
    QFETCH(QString, tipoDocumento);
    QFETCH(QString, cliente);
    QFETCH(QStringList, rows);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    carregaMovimento();
    FiltroRelatorio f;
    f.Periodo(QStringLiteral("B.DATA_BORDERO"), QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    f.TipoDocumento(tipoDocumento, TipoDoCodigo(tipo));
    f.Cliente(cliente);
    const rpt::DataSet ds = rpt::DataSet::fromQuery(
        Dados->Conexao,
        MontaConsulta(TipoDoCodigo(tipo), kLista, kCorpo, f.Texto(), QStringLiteral(" order by C.NOM_FAN"), QStringLiteral(" order by 7")),
        f.Parametros());
    QStringList got;
    // Each row becomes one short text, so that a failed comparison shows readable rows. The
    // amounts of the fixture are whole numbers and print without decimals: "11 530 500".
    for (int r = 0; r < ds.rowCount(); ++r)
        got << QStringLiteral("%1 %2 %3").arg(ds.value(r, QStringLiteral("NUM_BORDERO")).toInt())
                   .arg(ds.value(r, QStringLiteral("VALOR_CHEQUE")).toDouble())
                   .arg(ds.value(r, QStringLiteral("VALOR_LIQUIDO")).toDouble());
    QCOMPARE(got, rows);
}

// Goes through the form as a user would, in one sequence: period, client, look-up, bank, branches.
// The steps share the form and the dialog script, so verifyDone() after a group keeps a message
// that did not come from being counted in the next.
void TestRelatorio::filterFormChecks()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    carregaMovimento();
    TfrmRelatorioTeste w;
    w.show();
    // Focus is reported for the active window, so without this the focusWidget() checks below
    // could see nothing.
    QApplication::setActiveWindow(&w);
    QCOMPARE(w.cmbbxSituacao->currentText(), QStringLiteral("TODOS"));
    QCOMPARE(w.CodigoTipo(), QStringLiteral("0"));

    // An empty start or end date: the message, the focus on the start date, no layout made.
    ScriptedDialogs dialogs;
    // One message for each of the two clicks that follow. They are announced beforehand, because
    // the message appears while click() is still running.
    dialogs.expectMessage(QStringLiteral("Informe o período corretamente."));
    dialogs.expectMessage(QStringLiteral("Informe o período corretamente."));
    // The focus is put on the end date first; otherwise finding it on the start date would not
    // show that the check moved it.
    w.mskedtDataFim->setFocus();
    w.btbtnImprimir->click();
    QCOMPARE(QApplication::focusWidget(), w.mskedtDataIni);
    // Now the end date alone is missing, and the focus still goes to the start date.
    static_cast<TDateEdit *>(w.mskedtDataIni)->setDate(QDate(2024, 3, 1));
    w.mskedtDataFim->setFocus();
    w.btbtnImprimir->click();
    QCOMPARE(QApplication::focusWidget(), w.mskedtDataIni);
    QCOMPARE(w.executados, 0);
    dialogs.verifyDone();

    // The client: a code with no row gives the message and the focus back; a row gives its name.
    dialogs.expectMessage(QStringLiteral("Empresa não encontrada! Verifique."));
    w.cmbbxCodigoEmpresa->setText(QStringLiteral("99"));
    // Setting the text does not make the field lose the focus, so the exit handler is called
    // directly, here and for the bank.
    w.cmbbxCodigoEmpresaExit();
    QCOMPARE(QApplication::focusWidget(), w.cmbbxCodigoEmpresa);
    dialogs.verifyDone();
    w.cmbbxCodigoEmpresa->setText(QStringLiteral("1"));
    w.cmbbxCodigoEmpresaExit();
    QCOMPARE(w.edtNomeEmpresa->text(), QStringLiteral("PADARIA BOM PAO LTDA"));
    QVERIFY(w.edtNomeEmpresa->isReadOnly());

    // The look-up button puts the chosen code in the box.
    QString titulo;
    {
        // The block limits the prepared answer to this one look-up. The callback notes the title
        // and the table it is asked for, and returns the code a user would have picked.
        apoio::Respostas respostas;
        respostas.pesquisaRapida([&](const QString &t, const QString &tabela) {
            titulo = t + QLatin1Char('/') + tabela;
            return QStringLiteral("2");
        });
        w.cmbbxCodigoEmpresa->actions().first()->trigger();
    }
    QCOMPARE(titulo, QStringLiteral("Clientes/CLIENTES"));
    QCOMPARE(w.CodigoEmpresa(), QStringLiteral("2"));

    // The bank: unknown number, then a bank whose branches list after an empty first entry.
    dialogs.expectMessage(QStringLiteral("Banco não encontrado! Verifique."));
    // The fixture registers bank 1 alone, so this number is not found.
    w.cmbbxNumeroBanco->setText(QStringLiteral("341"));
    w.cmbbxNumeroBancoExit();
    dialogs.verifyDone();
    w.cmbbxNumeroBanco->setText(QStringLiteral("1"));
    w.cmbbxNumeroBancoExit();
    QCOMPARE(w.edtNomeBanco->text(), QStringLiteral("BANCO DO BRASIL"));
    QStringList itens;
    for (int i = 0; i < w.cmbbxNomeAgencia->count(); ++i)
        itens << w.cmbbxNomeAgencia->itemText(i);
    QCOMPARE(itens, (QStringList{QString(), QStringLiteral("0001 - AVENIDA"), QStringLiteral("0002 - CENTRO")}));
    QCOMPARE(w.cmbbxNomeAgencia->currentIndex(), 0);
    // The empty first entry stands for no branch and gives an empty text, which adds no condition
    // to the filter. Index 2 below is "0002 - CENTRO", of which just the number is returned.
    QCOMPARE(w.Agencia(), QString());
    w.cmbbxNomeAgencia->setCurrentIndex(2);
    QCOMPARE(w.Agencia(), QStringLiteral("0002"));
}

// Presses the print button twice on the same form, first for March 2024 and then for a month
// without movements, and compares what each click leaves behind.
void TestRelatorio::layoutPreviewsOnlyWithRows()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    carregaMovimento();
    Sessao().UsuarioNome = QStringLiteral("MARIA");
    rpt::CapturePreviews previews;
    ScriptedDialogs noDialogs;   // no message in either case
    TfrmRelatorioTeste w;
    static_cast<TDateEdit *>(w.mskedtDataIni)->setDate(QDate(2024, 3, 1));
    static_cast<TDateEdit *>(w.mskedtDataFim)->setDate(QDate(2024, 3, 31));
    // findText gives -1 for a missing entry, which would clear the selection, so this relies on
    // PreparaControles having filled the list.
    w.cmbbxTipo->setCurrentIndex(w.cmbbxTipo->findText(QStringLiteral("TODOS")));
    w.btbtnImprimir->click();
    QCOMPARE(previews.count(), 1);
    const QStringList lines = previews.last().lines(0);
    QVERIFY2(lines.contains(QStringLiteral("Relação de Teste - Período : 01/03/2024 a 31/03/2024")), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral("MARIA")));
    QVERIFY(lines.contains(QStringLiteral("10 BOM PAO 1.000,00 950,00")));
    // The instalment comes first, as the financing half has its amounts swapped. Stored as 500 and
    // 530, they print as 530,00 and 500,00.
    QVERIFY2(lines.contains(QStringLiteral("11 SOL 530,00 500,00")), qPrintable(lines.join(QLatin1Char('\n'))));
    // Two rows, with 1000 + 530 = 1530 and 950 + 500 = 1450. The April bordero takes no part.
    QVERIFY(lines.contains(QStringLiteral("Total de Créditos : 2 1.530,00 1.450,00")));   // both kinds add up
    QCOMPARE(int(previews.options.back().zoom), int(rpt::Zoom::PageWidth));

    // A period without rows: no preview and no message.
    static_cast<TDateEdit *>(w.mskedtDataIni)->setDate(QDate(2023, 1, 1));
    static_cast<TDateEdit *>(w.mskedtDataFim)->setDate(QDate(2023, 1, 31));
    w.btbtnImprimir->click();
    // Two runs but one preview: the second click passed the period check and ran the layout, which
    // then stopped at the empty result.
    QCOMPARE(w.executados, 2);
    QCOMPARE(previews.count(), 1);
    QCOMPARE(TfrmReportTeste::vivos, 0);
    QVERIFY(!frmReportTeste);
    noDialogs.verifyDone();
}

// Makes a run fail in two ways, by a date that does not convert and by a query the database
// refuses, and checks after each that no layout is left.
void TestRelatorio::layoutFreedWhenItRaises()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    QObject owner;
    // A QPointer becomes null when its object is destroyed, so it shows the deletion independently
    // of the global pointer and of the count of living layouts.
    QPointer<TfrmReportTeste> seen;
    // A partly typed date does not convert: the error leaves GeraRelatorio and the layout is freed.
    try {
        ExecutaLayout(&owner, frmReportTeste, [&](TfrmReportTeste &r) {
            seen = &r;
            // The global pointer must already be set while the callback runs. A failed QCOMPARE
            // returns from the lambda alone, so the test would then go on to the QFAIL below.
            QCOMPARE(frmReportTeste, &r);
            r.GeraRelatorio(QStringLiteral("12/0 /2024"), QStringLiteral("31/03/2024"), QStringLiteral("0"), QStringLiteral("TODOS"),
                            QString());
        });
        // Reached only if the callback returned normally. Without it the test would pass even if
        // the bad date were accepted.
        QFAIL("no error");
    } catch (const EConvertError &e) {
        // The message must quote the text as typed, blank included, so that the user can see which
        // date was wrong.
        QVERIFY(e.text().contains(QStringLiteral("'12/0 /2024'")));
    }
    QVERIFY(seen.isNull());
    QVERIFY(!frmReportTeste);
    QCOMPARE(TfrmReportTeste::vivos, 0);

    // A query the database refuses raises too, and frees the layout the same way.
    struct Falha : TfrmReportTeste {
        using TfrmReportTeste::TfrmReportTeste;
        // Opens a query on a table that does not exist. The class inherits the constructor that
        // takes the owner, so ExecutaLayout can create it, and its instances count in vivos like
        // the others.
        void roda() { AbreRelatorio(QStringLiteral("Select NADA from TABELA_QUE_NAO_EXISTE")); }
    };
    // ExecutaLayout works with a pointer of the layout's own type, so this class needs one of its
    // own and cannot borrow frmReportTeste.
    Falha *global = nullptr;
    QVERIFY_THROWS_EXCEPTION(sql::Error, ExecutaLayout(&owner, global, [](Falha &f) { f.roda(); }));
    QVERIFY(!global);
    QCOMPARE(TfrmReportTeste::vivos, 0);
    // The layouts were created with this owner, so an empty list of children shows that neither of
    // the two failed runs left one attached to it.
    QVERIFY(owner.children().isEmpty());
}

// The tests use widgets, so the main function made by this macro has to create a QApplication; it
// does so when QtWidgets is part of the build.
QTEST_MAIN(TestRelatorio)
#include "tst_relatorio.moc"

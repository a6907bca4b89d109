// The quick look-up: locate and filter on the rows in memory (quotes and wildcards taken
// literally), title marks and multi-column sort, display formats, the value returned, and speed
// on a large client table.
#include "core/untPesquisaRapidaPadrao.h"

#include "core/untDados.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// The name is a QVariant so that a null can be stored as well as a text. No code is given here;
// the tests count on the codes running from 1 in the order of insertion.
void insereCliente(const QVariant &nome, const QString &doc, const QString &fone, double limite)
{
    apoio::NovoCliente(Dados->Conexao)
        .com("NOM_CLI", nome)
        .documento(doc)
        .com("TELEFONE1", fone)
        .com("LIMITE_CREDITO", limite)
        .grava();
}

// ANA(1) D'AVILA COMERCIO(2) BRUNO D'AVILA(3) CARLA(4) 50% OFF(5) <null>(6) CARLOS(7)
void clientesPadrao()
{
    // The telephones repeat on purpose: 3333-0001 belongs to codes 2, 3 and 7 and 3333-0002 to 4
    // and 5. A sort by telephone therefore leaves ties that only a second key can settle.
    insereCliente("ANA", "111", "3333-0003", 1500.5);
    insereCliente("D'AVILA COMERCIO", "222", "3333-0001", 20);
    insereCliente("BRUNO D'AVILA", "333", "3333-0001", 1234.5678);
    insereCliente("CARLA", "444", "3333-0002", 0);
    insereCliente("50% OFF", "555", "3333-0002", 10);
    // A null name, not an empty one: the filter drops this row even when the search text is empty,
    // and a sort by name puts it first.
    insereCliente(QVariant(), "666", "3333-0004", 1);
    insereCliente("CARLOS", "777", "3333-0001", 5);
}

// The order by CODIGO makes row n hold code n + 1 until a sort or a filter is applied. The blanks
// after the commas in the titles matter, since they come back in the header texts that
// ordenacaoPorTitulo compares. Four columns are shown; the fifth field stays behind them.
void configuraClientes(TfrmPesquisaRapidaPadrao &f, const QString &condicao = "")
{
    f.ConfiguraPesquisa("Clientes", "CLIENTES", " ORDER BY CODIGO ", condicao,
                        "Codigo,Nom_Cli,CgcCpf,Telefone1,LIMITE_CREDITO",
                        "Codigo, Nom_Cli ,CgcCpf,Telefone1,LIMITE_CREDITO",
                        "Código, Nome do Cliente, CNPJ/CPF, Telefone,R$ Limite", 4, Qt::AlignRight);
}

// Reads through the view's own model, so the row number is the one on screen after filter and
// sort, and the text is the formatted one.
QString celula(const TfrmPesquisaRapidaPadrao &f, int linha, int coluna)
{
    auto *m = f.dbgrdDados()->model();
    return m->data(m->index(linha, coluna)).toString();
}

// Gives an empty text when the grid has no current row, which is how the rows of test data with
// nothing left in the grid express their expected cursor.
QString codigoAtual(const TfrmPesquisaRapidaPadrao &f)
{
    const QModelIndex i = f.dbgrdDados()->currentIndex();
    return i.isValid() ? celula(f, i.row(), 0) : QString();
}

// Lists the codes from top to bottom as displayed, so a single comparison checks which rows remain
// and in what order.
QStringList primeiraColuna(const TfrmPesquisaRapidaPadrao &f)
{
    QStringList r;
    for (int i = 0; i < f.dbgrdDados()->model()->rowCount(); ++i)
        r << celula(f, i, 0);
    return r;
}

QStringList titulos(const TfrmPesquisaRapidaPadrao &f)
{
    QStringList r;
    auto *m = f.dbgrdDados()->model();
    for (int i = 0; i < 4; ++i)
        r << m->headerData(i, Qt::Horizontal).toString();
    return r;
}

// Sends a real mouse click to the header's viewport, the widget that receives the mouse. The point
// is the middle of the section, because near its edges a press takes hold of the resize handle
// instead of the title.
void clicaTitulo(TfrmPesquisaRapidaPadrao &f, int coluna, bool ctrl)
{
    QHeaderView *h = f.dbgrdDados()->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, p);
}
} // namespace

// Qt Test calls init and cleanup around every row of test data, so each row has a database of its
// own and the codes can be written as constants.
class TstPesquisaRapida : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void localizaEFiltra_data();
    void localizaEFiltra();
    void ordenacaoPorTitulo();
    void colunasEFormatos();
    void retorno_data();
    void retorno();
    void qualquerParteGuardada();
    void tabelaGrande();

private:
    std::unique_ptr<TestDatabase> tdb;
};

void TstPesquisaRapida::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
}

void TstPesquisaRapida::cleanup()
{
    // Released here and not left to the next init, where make_unique would build the new database
    // while the old one was still open.
    tdb.reset();
}

// With qualquerParte false the typed text only moves the cursor to the first name that begins with
// it, and all seven rows stay. With true it keeps the names that contain it, and the cursor goes
// to the first one left.
void TstPesquisaRapida::localizaEFiltra_data()
{
    QTest::addColumn<bool>("qualquerParte");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("linhas");   // codes the grid shows
    QTest::addColumn<QString>("atual");        // code of the current row

    const QStringList todas{"1", "2", "3", "4", "5", "6", "7"};
    QTest::newRow("localiza inicio com aspa") << false << "d'av" << todas << "2";
    // CARLA (4) matches as far as CARL; the last letter has to carry the cursor on to CARLOS (7).
    QTest::newRow("localiza sem diferenca de caixa") << false << "carlo" << todas << "7";
    QTest::newRow("localiza nao achado fica") << false << "ZZZ" << todas << "1";
    // BRUNO D'AVILA and D'AVILA COMERCIO contain the text but do not begin with it, so the cursor
    // stays on row 1.
    QTest::newRow("localiza nao acha no meio") << false << "AVILA" << todas << "1";
    QTest::newRow("filtra com aspa") << true << "D'AVILA" << QStringList{"2", "3"} << "2";
    QTest::newRow("filtra qualquer parte") << true << "RL" << QStringList{"4", "7"} << "4";
    QTest::newRow("filtra por cento literal") << true << "0%" << QStringList{"5"} << "5";
    // Taken as a wildcard, the underscore would match any letter after an A, as in ANA or CARLA.
    // Taken literally it is in no name, so the grid is empty and has no current row.
    QTest::newRow("filtra sublinhado literal") << true << "A_" << QStringList{} << "";
    QTest::newRow("filtra aspa sozinha") << true << "'" << QStringList{"2", "3"} << "2";
}

void TstPesquisaRapida::localizaEFiltra()
{
    QFETCH(bool, qualquerParte);
    QFETCH(QString, digitado);
    QFETCH(QStringList, linhas);
    QFETCH(QString, atual);

    // The rows must be stored before the screen is configured, because ConfiguraPesquisa runs the
    // query.
    clientesPadrao();
    TfrmPesquisaRapidaPadrao f;
    configuraClientes(f);
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Pesquisa rápida de Clientes"));
    f.chckbxPesquisa()->setChecked(qualquerParte);
    QTest::keyClicks(f.edtTextoPesquisa(), digitado);
    QCOMPARE(f.edtTextoPesquisa()->text(), digitado.toUpper());
    QCOMPARE(primeiraColuna(f), linhas);
    QCOMPARE(codigoAtual(f), atual);

    if (qualquerParte) {
        // An empty text keeps every row whose name is not null.
        f.edtTextoPesquisa()->clear();
        QCOMPARE(primeiraColuna(f), (QStringList{"1", "2", "3", "4", "5", "7"}));
    } else {
        // A letter typed on the grid brings the cursor back to the first match.
        f.dbgrdDados()->setCurrentIndex(f.dbgrdDados()->model()->index(5, 1));
        // The cursor was just put on row index 5, code 6, whose null name matches nothing. The X
        // does not join the search text; it only makes the search run again with the text already
        // there.
        QTest::keyClick(f.dbgrdDados(), Qt::Key_X);
        // For the two texts that no name begins with, the cursor has to stay on code 6 instead of
        // going back to the first row.
        const bool achado = digitado != "ZZZ" && digitado != "AVILA";
        QCOMPARE(codigoAtual(f), achado ? atual : QString("6"));
        QCOMPARE(f.edtTextoPesquisa()->text(), digitado.toUpper());
    }
}

void TstPesquisaRapida::ordenacaoPorTitulo()
{
    clientesPadrao();
    TfrmPesquisaRapidaPadrao f;
    configuraClientes(f);
    f.show();
    const QStringList configurados{"Código", " Nome do Cliente", " CNPJ/CPF", " Telefone"};
    QCOMPARE(titulos(f), configurados);

    // Plain clicks: one key; clicking again marks it once.
    clicaTitulo(f, 1, false);
    clicaTitulo(f, 1, false);
    QCOMPARE(titulos(f), (QStringList{"Código", " Nome do Cliente (1)", " CNPJ/CPF", " Telefone"}));
    QCOMPARE(f.ChavesOrdenacao(), QStringLiteral("NOM_CLI"));
    // Ascending by name: the null (6), then 50% OFF, ANA, BRUNO, CARLA, CARLOS and D'AVILA.
    QCOMPARE(primeiraColuna(f), (QStringList{"6", "5", "1", "3", "4", "7", "2"}));

    // A plain click on another title replaces the key; Ctrl-clicks extend it.
    clicaTitulo(f, 3, false);
    clicaTitulo(f, 2, true);
    QCOMPARE(titulos(f), (QStringList{"Código", " Nome do Cliente", " CNPJ/CPF  (2)", " Telefone (1)"}));
    QCOMPARE(f.ChavesOrdenacao(), QStringLiteral("TELEFONE1;CGCCPF"));
    // Telephone first, then document: 3333-0001 gives 222, 333, 777 (codes 2, 3, 7), 3333-0002
    // gives 444, 555 (4, 5), and then come codes 1 and 6.
    QCOMPARE(primeiraColuna(f), (QStringList{"2", "3", "7", "4", "5", "1", "6"}));

    // Ctrl-click on a column already in the key changes nothing.
    clicaTitulo(f, 2, true);
    QCOMPARE(f.ChavesOrdenacao(), QStringLiteral("TELEFONE1;CGCCPF"));
    QCOMPARE(titulos(f).at(2), QStringLiteral(" CNPJ/CPF  (2)"));

    // The filter works within the order; the search column stays the name.
    f.chckbxPesquisa()->setChecked(true);
    QTest::keyClicks(f.edtTextoPesquisa(), "CARL");
    // By code or by name CARLA (4) would come first. The telephone key puts CARLOS (3333-0001)
    // ahead of CARLA (3333-0002), which shows that filtering keeps the order.
    QCOMPARE(primeiraColuna(f), (QStringList{"7", "4"}));

    // A new opening starts with the query's order.
    TfrmPesquisaRapidaPadrao g;
    configuraClientes(g);
    g.show();
    // The first screen is still alive with its own keys, so this also shows that the keys belong
    // to one screen and are not shared.
    QCOMPARE(g.ChavesOrdenacao(), QString());
    // With no key yet, a Ctrl-click starts the list just as a plain click would, and the column
    // gets mark 1.
    clicaTitulo(g, 0, true);
    QCOMPARE(g.ChavesOrdenacao(), QStringLiteral("CODIGO"));
    QCOMPARE(titulos(g).at(0), QStringLiteral("Código  (1)"));
}

void TstPesquisaRapida::colunasEFormatos()
{
    insereCliente("ANA", "111", "3333-0003", 1500.5);
    insereCliente("FOMENTO MERCANTIL DE CREDITO SAO JOAO LTDA", "112", "3333-0004", 1);
    TfrmPesquisaRapidaPadrao f;
    f.ConfiguraPesquisa("Clientes", "CLIENTES", "", "", "Codigo, Nom_Cli, LIMITE_CREDITO, LIMITE_CREDITO as L2, CGCCPF",
                        "Codigo,Nom_Cli,LIMITE_CREDITO,L2,CGCCPF,TELEFONE1,CODIGO",
                        "Código,Nome,R$ Limite, R$ Limite,Doc,Fone,Cod", 4, Qt::AlignLeft,
                        Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter);
    f.show();
    QTableView *g = f.dbgrdDados();
    // Seven display fields are named and four are to be shown, so columns 0 to 3 are visible and 4
    // to 6 hidden.
    for (int c = 0; c < 7; ++c)
        QCOMPARE(g->isColumnHidden(c), c >= 4);
    QCOMPARE(celula(f, 0, 2), QStringLiteral("1.500,50"));
    // This is the same 1500.5 under the same title, but the alias L2 is shown with three decimals
    // where LIMITE_CREDITO has two: the format follows the field name, not the value or the title.
    QCOMPARE(celula(f, 0, 3), QStringLiteral("1.500,500"));
    auto *m = g->model();
    // The alignments are given one per shown column: left, left, right, centre. The mask removes
    // the vertical part, so only the horizontal one is compared.
    QCOMPARE(Qt::Alignment(m->data(m->index(0, 2), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(Qt::Alignment(m->data(m->index(0, 3), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    // A long name shows whole: its column is as wide as the text.
    const QString longo = celula(f, 1, 1);
    QCOMPARE(longo, QStringLiteral("FOMENTO MERCANTIL DE CREDITO SAO JOAO LTDA"));
    QVERIFY(g->columnWidth(1) >= QFontMetrics(g->font()).horizontalAdvance(longo));

    // A query the database refuses is the caller's fault and is reported to it.
    TfrmPesquisaRapidaPadrao h;
    QVERIFY_THROWS_EXCEPTION(sql::Error, h.ConfiguraPesquisa("X", "TABELA_QUE_NAO_EXISTE", "", "",
                                                             "A", "A", "A", 1));
}

void TstPesquisaRapida::retorno_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QString>("esperado");
    // Typing BRU puts the cursor on BRUNO D'AVILA, code 3, so each way of choosing must return 3.
    // The ways of closing must return nothing although the cursor is on that same row.
    QTest::newRow("selecionar") << "selecionar" << "" << "3";
    QTest::newRow("enter na grade") << "enter" << "" << "3";
    QTest::newRow("duplo clique") << "duplo" << "" << "3";
    QTest::newRow("fechar") << "fechar" << "" << "";
    QTest::newRow("alt+f") << "altf" << "" << "";
    // The condition brings its own "where" and blanks. No code is below zero, so the grid is empty
    // from the start.
    QTest::newRow("sem linhas") << "selecionar" << " where CODIGO < 0 " << "";
    QTest::newRow("filtro vazio") << "filtro vazio" << "" << "";
}

void TstPesquisaRapida::retorno()
{
    QFETCH(QString, modo);
    QFETCH(QString, condicao);
    QFETCH(QString, esperado);
    clientesPadrao();
    TfrmPesquisaRapidaPadrao f;
    configuraClientes(f, condicao);
    f.show();
    if (modo == "filtro vazio") {
        f.chckbxPesquisa()->setChecked(true);
        QTest::keyClicks(f.edtTextoPesquisa(), "NINGUEM");
        // Makes sure the grid really is empty, so that Selecionar is pressed with no row to take a
        // code from.
        QCOMPARE(f.LinhasVisiveis(), 0);
    } else {
        QTest::keyClicks(f.edtTextoPesquisa(), "BRU");
    }
    if (modo == "selecionar" || modo == "filtro vazio") {
        QTest::mouseClick(f.btbtnSelecionar(), Qt::LeftButton);
    } else if (modo == "enter") {
        // Enter in the search box moves to the grid; Enter there chooses.
        QTest::keyClick(f.edtTextoPesquisa(), Qt::Key_Return);
        QVERIFY(f.isVisible());
        QCOMPARE(f.focusWidget(), f.dbgrdDados());
        QTest::keyClick(f.dbgrdDados(), Qt::Key_Return);
    } else if (modo == "duplo") {
        QTableView *g = f.dbgrdDados();
        // visualRect answers in viewport coordinates, so the clicks below go to the viewport and
        // not to the table itself.
        const QRect r = g->visualRect(g->currentIndex());
        // A double click is a click followed by a second press (QTest needs the first one).
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    } else if (modo == "fechar") {
        // Esc only steps back one control.
        f.dbgrdDados()->setFocus();
        QTest::keyClick(f.dbgrdDados(), Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QTest::mouseClick(f.btbtnFechar(), Qt::LeftButton);
    } else if (modo == "altf") {
        f.activateWindow();
        // Qt delivers a mnemonic only in the active window; without this wait Alt+F could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(f.edtTextoPesquisa(), Qt::Key_F, Qt::AltModifier);
    }
    QTRY_VERIFY(!f.isVisible());   // a mnemonic clicks its button after a short delay
    QCOMPARE(f.Retorno, esperado);
}

// The state of the box outlives the screen through Config.ini. Both ways out are covered: Fechar
// stores S, and a later Selecionar stores N.
void TstPesquisaRapida::qualquerParteGuardada()
{
    clientesPadrao();
    {
        // The inner block destroys this screen before the file is read and the second screen
        // opens, so the setting can reach the second one only through storage.
        TfrmPesquisaRapidaPadrao f;
        configuraClientes(f);
        f.show();
        QVERIFY(!f.chckbxPesquisa()->isChecked());
        // Tab from the search box must not stop at the check box.
        QVERIFY(f.chckbxPesquisa()->focusPolicy() != Qt::TabFocus &&
                f.chckbxPesquisa()->focusPolicy() != Qt::StrongFocus);
        f.chckbxPesquisa()->setChecked(true);
        f.btbtnFechar()->click();
    }
    QFile ini(tdb->file("Config.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(ini.readAll());
    QVERIFY2(texto.contains("[CONFIGURACAO]") && texto.contains("pesquisa_parte=S"), qPrintable(texto));
    // Closed so that the later open succeeds and reads the file again from its beginning; QFile
    // refuses to open a file that is already open.
    ini.close();
    TfrmPesquisaRapidaPadrao g;
    configuraClientes(g);
    g.show();
    QVERIFY(g.chckbxPesquisa()->isChecked());
    g.chckbxPesquisa()->setChecked(false);
    g.btbtnSelecionar()->click();
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromLatin1(ini.readAll()).contains("pesquisa_parte=N"));
}

void TstPesquisaRapida::tabelaGrande()
{
    // 100,000 clients made by the server itself.
    Dados->Conexao.execute(
        "execute block as declare i integer = 0; begin "
        "while (i < 100000) do begin "
        "insert into CLIENTES (NOM_CLI, CGCCPF, TELEFONE1, LIMITE_CREDITO) "
        "values ('CLIENTE ' || lpad(:i, 6, '0'), :i, '3333', :i * 1.5); "
        "i = i + 1; end end");
    // Started after the insertion, so only the work of the screen is timed.
    QElapsedTimer t;
    t.start();
    TfrmPesquisaRapidaPadrao f;
    f.ConfiguraPesquisa("Clientes", "CLIENTES", " ORDER BY Nom_Cli ", "",
                        "Codigo,Nom_Cli,CgcCpf,Telefone1", "Codigo,Nom_Cli,CgcCpf,Telefone1",
                        "Código, Nome do Cliente, CNPJ/CPF, Telefone", 4);
    f.show();
    QCOMPARE(f.LinhasVisiveis(), 100000);
    QTest::keyClicks(f.edtTextoPesquisa(), "CLIENTE 0999");
    // The names run from CLIENTE 000000 to CLIENTE 099999 and are sorted, so the first one
    // beginning with "CLIENTE 0999" is number 99900.
    QCOMPARE(celula(f, f.dbgrdDados()->currentIndex().row(), 1), QStringLiteral("CLIENTE 099900"));
    f.edtTextoPesquisa()->clear();
    f.chckbxPesquisa()->setChecked(true);
    QTest::keyClicks(f.edtTextoPesquisa(), "77");
    // Of the 100,000 five-digit endings, 96,309 have no two sevens side by side, which leaves
    // 3,691. The leading zero of the six digits adds none.
    QCOMPARE(f.LinhasVisiveis(), 3691);
    clicaTitulo(f, 2, false);
    const qint64 ms = t.elapsed();
    qInfo("open, locate, filter and sort of 100,000 rows: %lld ms", ms);
    // The limit covers opening, each typed key, the filter and the sort together, so a search that
    // became slow per key would show here.
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
}

QTEST_MAIN(TstPesquisaRapida)
#include "tst_pesquisarapida.moc"

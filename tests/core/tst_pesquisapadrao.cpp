// The standard search: configuration of the grid, sorting by title clicks with their marks,
// locate and filter on the rows in memory, cancelled clients in bold, the "any part" choice kept
// in Config.ini, and the dispatch to a register by table key with the list read again and the
// cursor back on the row that was current.
#include "core/untPesquisaPadrao.h"

#include "kernel/Paths.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {
// The values go in as bound parameters, so a name holding a quote, such as D'AVILA, needs no
// escaping. The registers in the tests below also call this to change the table during a dispatch.
void banco(int numero, const QString &nome)
{
    Dados->Conexao.execute("insert into BANCOS (NUM_BAN, NOM_BAN) values (:N, :D)", {{"N", numero}, {"D", nome}});
}

// CAIXA(104) D'AVILA(10) BANCO DO BRASIL(1) BRADESCO(237) BRASIL SUL(41) ITAU(341)
void bancosPadrao()
{
    // The rows go in neither by name nor by number: 104, 10, 1, 237, 41, 341. A list left in the
    // order of insertion would therefore fail the checks of both sorts.
    banco(104, "CAIXA");
    banco(10, "D'AVILA");
    banco(1, "BANCO DO BRASIL");
    banco(237, "BRADESCO");
    banco(41, "BRASIL SUL");
    banco(341, "ITAU");
}

// Sets up the two-column bank list: number in column 0, 100 pixels wide, and name in column 1, 500
// wide, sorted by name. botoes switches the Incluir and Excluir buttons together, while Alterar
// and Consultar stay enabled. The second "BANCOS" is the key under which the tests register their
// handler.
void configuraBancos(TfrmPesquisaPadrao &f, bool botoes = true)
{
    f.ConfiguraPesquisa("Bancos", "BANCOS", " ORDER BY Nom_Ban ", "", "Num_Ban as Numero, Nom_Ban as Descricao",
                        "Numero, Descricao", "Nº Banco, Nome do Banco", 2, botoes, true, botoes, true,
                        "BANCOS", 100, 500, 0, 0, 0, 0, 0);
}

// Reads the texts of column c from the rows now visible, top to bottom, so one comparison checks
// both the filter and the order. With no visible rows the list is empty.
QStringList coluna(const TfrmPesquisaPadrao &f, int c)
{
    QStringList r;
    for (int i = 0; i < f.LinhasVisiveis(); ++i)
        r << f.TextoCelula(i, c);
    return r;
}

// Takes the titles from the model's header data, so the sort marks " <<" and " >>" are part of the
// text compared.
QStringList titulos(const TfrmPesquisaPadrao &f, int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << f.dbgrdDados()->model()->headerData(i, Qt::Horizontal).toString();
    return r;
}

// Sends a real click to the header's viewport, which is the widget that receives the mouse in a
// scroll area. It aims at the middle of the section, because a press near an edge would grab the
// resize handle instead of the title.
void clicaTitulo(TfrmPesquisaPadrao &f, int c)
{
    QHeaderView *h = f.dbgrdDados()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

// One call received by a register: the operation word and a copy of the row handed over, kept so
// that it can be checked after the table has changed.
struct Chamada {
    QString modo;
    QStringList linha;
};
} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, and also
// around every data row of a test that has a _data slot. Each case thus starts from its own
// database and an empty set of registers.
class TstPesquisaPadrao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void configura();
    void ordenacaoPorTitulo();
    void pesquisa_data();
    void pesquisa();
    void desmarcarDevolveLinhas();
    void canceladosEmNegrito();
    void documentoCabeNaColuna_data();
    void documentoCabeNaColuna();
    void qualquerParteGuardada();
    void despachoELocaliza();
    void despachoListaVazia();
    void agenciaRecebeBancoDaTerceiraColuna();
    void erroDoCadastroNaoRele();
    void teclas();

private:
    // Made again by init and released by cleanup. The forms are locals of the tests, so they are
    // gone before it is.
    std::unique_ptr<TestDatabase> tdb;
};

void TstPesquisaPadrao::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    // The registers are static and outlive any one form, so they are cleared before each test as
    // well as after it.
    TfrmPesquisaPadrao::LimpaCadastros();
}

void TstPesquisaPadrao::cleanup()
{
    // The handlers capture locals of the test by reference; left registered, they would point to
    // variables that no longer exist.
    TfrmPesquisaPadrao::LimpaCadastros();
    Telas::Limpa();
    tdb.reset();
}

void TstPesquisaPadrao::configura()
{
    bancosPadrao();
    Dados->Conexao.execute("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0001', 237, 'CENTRO')");
    TfrmPesquisaPadrao f;
    // Four fields are selected and four titles given, but NumColunas is 3, so the bank name is cut
    // off. The four flags after it are set alternately to show which button each one governs.
    f.ConfiguraPesquisa("Agências", " AGENCIAS A,BANCOS B ", " ORDER BY A.NOM_AGE ", " where A.COD_BAN = B.NUM_BAN ",
                        "A.NUM_AGE as Agencia, A.NOM_AGE as Descricao, A.COD_BAN as CodBanco, B.NOM_BAN as NomeBanco",
                        "Agencia, Descricao, CodBanco, NomeBanco, Descricao", "Nº Agência, Nome, Nº Banco, Banco", 3,
                        true, false, true, false, "AGENCIAS", 100, 250, 100, 250, 0, 0, 0);
    QCOMPARE(f.windowTitle(), QStringLiteral("Pesquisa de Agências"));
    // The titles are split at the commas only: the blank after each comma stays in the text.
    QCOMPARE(titulos(f, 4), (QStringList{"Nº Agência", " Nome", " Nº Banco", " Banco"}));
    QCOMPARE(f.TextoAtual(0), QStringLiteral("0001"));
    QCOMPARE(f.TextoAtual(2), QStringLiteral("237"));
    QCOMPARE(f.TextoAtual(3), QString());   // at or beyond NumColunas: hidden and empty
    // There are seven columns, one for each width argument. Columns 0 to 2 show and 3 to 6 are
    // hidden, even column 3, which was given 250 pixels.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f.dbgrdDados()->isColumnHidden(i), i >= 3);
    QCOMPARE(f.dbgrdDados()->columnWidth(1), 250);
    QVERIFY(f.btbtnIncluir()->isEnabled() && !f.btbtnAlterar()->isEnabled());
    QVERIFY(f.btbtnExcluir()->isEnabled() && !f.btbtnConsultar()->isEnabled());

    // Rates show their two decimals.
    Dados->Conexao.execute("insert into TAXAS (CODIGO, VALOR) values ('B', 2.5)");
    TfrmPesquisaPadrao t;
    t.ConfiguraPesquisa("Taxas", "TAXAS", " ORDER BY Codigo ", "", "Codigo, Valor", "Codigo, Valor",
                        "Código, Valor das Taxas", 2, true, true, true, true, "TAXAS", 100, 250, 0, 0, 0, 0, 0);
    QAbstractItemModel *m = t.dbgrdDados()->model();
    // Only B is inserted above, so this relies on the test database already holding a rate of 3
    // whose code sorts before B.
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("3,00"));
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("2,50"));

    // A failing select is not swallowed: the sql::Error from the unknown table reaches the caller
    // of ConfiguraPesquisa.
    TfrmPesquisaPadrao g;
    QVERIFY_THROWS_EXCEPTION(sql::Error, g.ConfiguraPesquisa("X", "NAO_EXISTE", "", "", "A", "A", "A", 1, true,
                                                             true, true, true, "X", 0, 0, 0, 0, 0, 0, 0));
}

void TstPesquisaPadrao::ordenacaoPorTitulo()
{
    bancosPadrao();
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    f.show();
    // The list opens ascending by name, which is why the first click on that title turns it round.
    QCOMPARE(coluna(f, 1).first(), QStringLiteral("BANCO DO BRASIL"));

    clicaTitulo(f, 1);   // first click: descending
    QCOMPARE(titulos(f, 2), (QStringList{"Nº Banco", "Nome do Banco <<"}));
    QCOMPARE(coluna(f, 1).first(), QStringLiteral("ITAU"));
    clicaTitulo(f, 1);   // the same title again: ascending
    QCOMPARE(titulos(f, 2), (QStringList{"Nº Banco", "Nome do Banco >>"}));
    QCOMPARE(coluna(f, 1).first(), QStringLiteral("BANCO DO BRASIL"));
    // Leaves the name column descending again, so the next click proves that a new title does not
    // inherit the direction.
    clicaTitulo(f, 1);
    clicaTitulo(f, 0);   // another title after a descending sort: ascending, marks moved
    QCOMPARE(titulos(f, 2), (QStringList{"Nº Banco >>", "Nome do Banco"}));
    // The numbers sort by value. Sorted as text they would come out as 1, 10, 104, 237, 341, 41.
    QCOMPARE(coluna(f, 0), (QStringList{"1", "10", "41", "104", "237", "341"}));

    // The clicked column is the search column now.
    QCOMPARE(f.ColunaPesquisa(), 0);
    // Typed after the click on the number title, "23" is looked up among the numbers and finds
    // 237; no bank name begins with it.
    QTest::keyClicks(f.edtTextoPesquisa(), "23");
    QCOMPARE(f.TextoAtual(1), QStringLiteral("BRADESCO"));
}

// With qualquerParte false the typing only moves the cursor and all rows stay; with true it
// filters the rows. linhas holds the bank numbers expected in view and atual the number on the
// current row.
void TstPesquisaPadrao::pesquisa_data()
{
    QTest::addColumn<bool>("qualquerParte");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("atual");

    // The six bank numbers in the order of their names, from BANCO DO BRASIL to ITAU.
    const QStringList todas{"1", "237", "41", "104", "10", "341"};
    // BRADESCO comes earlier but parts at the fourth letter, and BANCO DO BRASIL has the text only
    // inside, so the cursor lands on BRASIL SUL, 41.
    QTest::newRow("localiza inicio") << false << "bras" << todas << "41";
    QTest::newRow("localiza com aspa") << false << "d'a" << todas << "10";
    // A text that is not found leaves the cursor where it was, here on the first row.
    QTest::newRow("localiza nao achado fica") << false << "ZZ" << todas << "1";
    QTest::newRow("filtra qualquer parte") << true << "BRASIL" << QStringList{"1", "41"} << "1";
    QTest::newRow("filtra aspa literal") << true << "'" << QStringList{"10"} << "10";
    // As a wildcard the percent sign would match every bank. Taken literally it matches none, and
    // with no current row TextoAtual gives an empty text.
    QTest::newRow("filtra por cento literal") << true << "%" << QStringList{} << "";
}

void TstPesquisaPadrao::pesquisa()
{
    QFETCH(bool, qualquerParte);
    QFETCH(QString, digitado);
    QFETCH(QStringList, linhas);
    QFETCH(QString, atual);

    bancosPadrao();
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    f.show();
    // Set before typing and in both cases, so the result does not hang on the choice the form
    // loaded from Config.ini.
    f.chckbxPesquisa()->setChecked(qualquerParte);
    QTest::keyClicks(f.edtTextoPesquisa(), digitado);
    QCOMPARE(f.edtTextoPesquisa()->text(), digitado.toUpper());
    QCOMPARE(coluna(f, 0), linhas);
    QCOMPARE(f.TextoAtual(0), atual);
}

void TstPesquisaPadrao::desmarcarDevolveLinhas()
{
    // A filter typed with the box ticked, then the box cleared: the next typing locates in all rows.
    bancosPadrao();
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    f.show();
    f.chckbxPesquisa()->setChecked(true);
    // The final x makes the text match no bank, so the list is empty before the box is cleared.
    QTest::keyClicks(f.edtTextoPesquisa(), "brasilx");
    QCOMPARE(f.LinhasVisiveis(), 0);
    f.chckbxPesquisa()->setChecked(false);
    f.edtTextoPesquisa()->clear();
    QCOMPARE(coluna(f, 0), (QStringList{"1", "237", "41", "104", "10", "341"}));
    QTest::keyClicks(f.edtTextoPesquisa(), "ita");
    QCOMPARE(f.TextoAtual(0), QStringLiteral("341"));
}

void TstPesquisaPadrao::canceladosEmNegrito()
{
    apoio::NovoCliente(Dados->Conexao).nome("ATIVO").documento("1").cancelado(false).grava();
    apoio::NovoCliente(Dados->Conexao).nome("CANCELADO").documento("2").cancelado(true).grava();
    TfrmPesquisaPadrao f;
    // Cancelado is selected but is not among the four fields shown. It stays in the model as
    // hidden column 4.
    f.ConfiguraPesquisa("Clientes", "CLIENTES", " ORDER BY Nom_Cli ", "",
                        "Codigo, Nom_Cli as Nome, CgcCpf as Documento, Telefone1 as Telefone, Cancelado",
                        "Codigo, Nome, Documento, Telefone", "Código, Nome do Cliente, CNPJ / CPF, Telefone", 4,
                        true, true, true, true, "CLIENTES", 80, 400, 140, 100, 0, 0, 0);
    auto *m = f.dbgrdDados()->model();
    // Asks the model for the font it gives the view for a cell, so the check needs no drawing.
    auto negrito = [m](int linha, int c) { return m->data(m->index(linha, c), Qt::FontRole).value<QFont>().bold(); };
    QCOMPARE(f.TextoCelula(0, 1), QStringLiteral("ATIVO"));
    for (int c = 0; c < 4; ++c) {
        QVERIFY(!negrito(0, c));
        QVERIFY(negrito(1, c));
    }
    QVERIFY(f.dbgrdDados()->isColumnHidden(4));

    bancosPadrao();
    TfrmPesquisaPadrao g;
    configuraBancos(g);
    // Bold is not limited to cancelled clients: the bank list, which selects no Cancelado field,
    // is expected in bold too.
    QVERIFY(g.dbgrdDados()->model()->data(g.dbgrdDados()->model()->index(0, 1), Qt::FontRole).value<QFont>().bold());
}

// coluna is the column measured, 1 for the name and 2 for the document. The document rows must be
// shown whole even when configured at 100 pixels; the name of sixty W must stay cut at its own
// 400.
void TstPesquisaPadrao::documentoCabeNaColuna_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<int>("largura");    // of the document column
    QTest::addColumn<bool>("inteiro");   // shown whole, or cut at the configured width
    QTest::newRow("cnpj em 140") << "CANCELADO" << "11222333000181" << 2 << 140 << true;
    QTest::newRow("cnpj em 100") << "CANCELADO" << "11222333000181" << 2 << 100 << true;
    QTest::newRow("cpf com pontuacao") << "CANCELADO" << "529.982.247-25" << 2 << 100 << true;
    QTest::newRow("nome longo") << QString(60, QChar('W')) << "1" << 1 << 140 << false;
}

void TstPesquisaPadrao::documentoCabeNaColuna()
{
    // The clients' list: 400 pixels for the name, the document's width of the row, in bold (cancelled).
    QFETCH(QString, nome);
    QFETCH(QString, documento);
    QFETCH(int, coluna);
    QFETCH(int, largura);
    QFETCH(bool, inteiro);
    apoio::NovoCliente(Dados->Conexao).nome(nome).documento(documento).cancelado(true).grava();
    TfrmPesquisaPadrao f;
    f.ConfiguraPesquisa("Clientes", "CLIENTES", " ORDER BY Nom_Cli ", "",
                        "Codigo, Nom_Cli as Nome, CgcCpf as Documento, Telefone1 as Telefone, Cancelado",
                        "Codigo, Nome, Documento, Telefone", "Código, Nome do Cliente, CNPJ / CPF, Telefone", 4,
                        true, true, true, true, "CLIENTES", 80, 400, largura, 100, 0, 0, 0);
    auto *m = f.dbgrdDados()->model();
    // The width is measured with the font of the cell itself, since bold text is wider than the
    // same text in the regular face.
    const QFont fonte = m->data(m->index(0, coluna), Qt::FontRole).value<QFont>();
    QVERIFY(fonte.bold());
    QVERIFY(QFontMetrics(fonte).height() <= 15);
    const int texto = QFontMetrics(fonte).horizontalAdvance(f.TextoCelula(0, coluna));
    const int mostrada = f.dbgrdDados()->columnWidth(coluna);
    // A whole text needs at least 8 pixels to spare in its column, so the column may have to end
    // up wider than largura. The name column does not grow for a long text.
    if (inteiro)
        QVERIFY2(texto + 8 <= mostrada, qPrintable(QString("text %1 px in a column of %2 px").arg(texto).arg(mostrada)));
    else
        QCOMPARE(mostrada, 400);
    QCOMPARE(f.dbgrdDados()->columnWidth(0), 80);   // a column its texts fit keeps its width
}

void TstPesquisaPadrao::qualquerParteGuardada()
{
    const QString ini = Paths::homeFile("Config.ini");
    // Written before the form exists, because the form takes its starting choice from the file: S
    // means ticked and N cleared.
    GravaIni(ini, "CONFIGURACAO", "pesquisapadrao_parte", "S");
    {
        // The block destroys the first form before the file is read, so the second form can only
        // learn the choice from Config.ini.
        TfrmPesquisaPadrao f;
        configuraBancos(f);
        f.show();
        QVERIFY(f.chckbxPesquisa()->isChecked());
        f.chckbxPesquisa()->setChecked(false);
        f.btbtnFechar()->click();
    }
    QCOMPARE(LeIni(ini, "CONFIGURACAO", "pesquisapadrao_parte"), QStringLiteral("N"));
    TfrmPesquisaPadrao g;
    configuraBancos(g);
    g.show();
    QVERIFY(!g.chckbxPesquisa()->isChecked());
}

void TstPesquisaPadrao::despachoELocaliza()
{
    bancosPadrao();
    QList<Chamada> chamadas;
    // A register that changes the table the way the four operations do.
    TfrmPesquisaPadrao::RegistraCadastro("BANCOS", [&](QWidget *owner, const QString &Modo, const QStringList &Linha) {
        // Inside a lambda a failed QVERIFY marks the test as failed but returns only from the
        // lambda. The comparison needs frmPesquisaPadrao to point to the form before any button is
        // clicked.
        QVERIFY(owner == frmPesquisaPadrao);
        chamadas.append({Modo, Linha});
        if (Modo == "Incluir")
            banco(2000, "AAA NOVO");
        else if (Modo == "Excluir")
            Dados->Conexao.execute("delete from BANCOS where NUM_BAN = :N", {{"N", Linha.value(0).toInt()}});
        else if (Modo == "Alterar")
            Dados->Conexao.execute("update BANCOS set NOM_BAN = 'A BRADESCO' where NUM_BAN = :N", {{"N", Linha.value(0).toInt()}});
    });
    TfrmPesquisaPadrao::Registra();
    QVERIFY(Telas::PesquisaPadraoRegistrada());

    TfrmPesquisaPadrao f;
    // The global is set by hand to a local form, and is put back to null at the end, before that
    // form is destroyed.
    frmPesquisaPadrao = &f;
    configuraBancos(f);
    f.show();
    QTest::keyClicks(f.edtTextoPesquisa(), "BRADE");
    QCOMPARE(f.TextoAtual(0), QStringLiteral("237"));

    f.btbtnIncluir()->click();   // back on the row that was current, not on the new one
    QCOMPARE(f.TextoAtual(0), QStringLiteral("237"));
    QCOMPARE(f.LinhasVisiveis(), 7);

    f.btbtnAlterar()->click();   // the row moved in the order: the cursor follows its key
    QCOMPARE(f.TextoAtual(1), QStringLiteral("A BRADESCO"));

    // IrParaLinha takes a row position, so the position of the key is looked up in the list as it
    // now stands.
    f.IrParaLinha(coluna(f, 0).indexOf("10"));
    // With 10 deleted, no key equals "10", and 104 is the first that begins with it.
    f.btbtnExcluir()->click();   // gone: the first row beginning with the key's text
    QCOMPARE(f.TextoAtual(0), QStringLiteral("104"));
    f.IrParaLinha(coluna(f, 0).indexOf("341"));
    f.btbtnExcluir()->click();   // nothing begins with 341: the first row
    QCOMPARE(f.LinhaAtual(), 0);

    f.btbtnConsultar()->click();
    QCOMPARE(chamadas.size(), 5);
    QCOMPARE(chamadas[0].modo, QStringLiteral("Incluir"));
    // The register gets seven values, one per column, with empty texts past the two in use. They
    // are the values from before the operation, hence BRADESCO and not the later name.
    QCOMPARE(chamadas[0].linha, (QStringList{"237", "BRADESCO", "", "", "", "", ""}));
    QCOMPARE(chamadas[1].modo, QStringLiteral("Alterar"));
    QCOMPARE(chamadas[2].linha.value(0), QStringLiteral("10"));
    QCOMPARE(chamadas[4].modo, QStringLiteral("Consultar"));
    frmPesquisaPadrao = nullptr;
}

// No banks are inserted here. The register is still called, for Incluir and Alterar alike, and
// receives an empty key.
void TstPesquisaPadrao::despachoListaVazia()
{
    QStringList chaves;
    TfrmPesquisaPadrao::RegistraCadastro("BANCOS", [&](QWidget *, const QString &, const QStringList &Linha) {
        chaves << Linha.value(0);
    });
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    f.show();
    QCOMPARE(f.LinhaAtual(), -1);
    f.btbtnIncluir()->click();
    f.btbtnAlterar()->click();
    QCOMPARE(chaves, (QStringList{"", ""}));

    // An unknown key word opens nothing.
    TfrmPesquisaPadrao g;
    // The table key is matched with its case: "bancos" does not find the register stored as
    // "BANCOS", so the count of calls stays at 2.
    g.ConfiguraPesquisa("Bancos", "BANCOS", "", "", "Num_Ban", "Num_Ban", "N", 1, true, true, true, true,
                        "bancos", 0, 0, 0, 0, 0, 0, 0);
    g.btbtnAlterar()->click();
    QCOMPARE(chaves.size(), 2);
}

void TstPesquisaPadrao::agenciaRecebeBancoDaTerceiraColuna()
{
    bancosPadrao();
    // Both agencies have the number 0001, so only the bank number in the third column tells the
    // register which one was chosen.
    Dados->Conexao.execute("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0001', 237, 'CENTRO')");
    Dados->Conexao.execute("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) values ('0001', 1, 'ZONA SUL')");
    QStringList linha;
    TfrmPesquisaPadrao::RegistraCadastro("AGENCIAS", [&](QWidget *, const QString &, const QStringList &l) { linha = l; });
    TfrmPesquisaPadrao f;
    f.ConfiguraPesquisa("Agências", " AGENCIAS A,BANCOS B ", " ORDER BY A.NOM_AGE ", " where A.COD_BAN = B.NUM_BAN ",
                        "A.NUM_AGE as Agencia, A.NOM_AGE as Descricao, A.COD_BAN as CodBanco, B.NOM_BAN as NomeBanco",
                        "Agencia, Descricao, CodBanco, NomeBanco", "Nº Agência, Nome, Nº Banco, Banco", 4, true, true,
                        true, true, "AGENCIAS", 100, 250, 100, 250, 0, 0, 0);
    f.show();
    clicaTitulo(f, 3);   // sorted by the bank name, searched by it
    // After the click on the bank title the search runs on bank names: BANCO finds BANCO DO
    // BRASIL, whose agency is ZONA SUL, and passes over BRADESCO.
    QTest::keyClicks(f.edtTextoPesquisa(), "BANCO");
    QCOMPARE(f.TextoAtual(1), QStringLiteral("ZONA SUL"));
    f.btbtnAlterar()->click();
    QCOMPARE(linha.value(0), QStringLiteral("0001"));
    QCOMPARE(linha.value(2), QStringLiteral("1"));
}

void TstPesquisaPadrao::erroDoCadastroNaoRele()
{
    bancosPadrao();
    TfrmPesquisaPadrao::RegistraCadastro("BANCOS", [](QWidget *, const QString &, const QStringList &) {
        // The row is inserted before the error, so the list would show 7 rows if it were read
        // again. The 6 checked below prove that it was not.
        banco(2, "AAA");
        throw sql::Error("falhou");
    });
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    f.show();
    // Called directly and not through a button, because Qt does not support exceptions thrown
    // through its signal and event handling.
    QVERIFY_THROWS_EXCEPTION(sql::Error, f.ExecutaOperacao("Alterar"));
    QCOMPARE(f.LinhasVisiveis(), 6);
}

void TstPesquisaPadrao::teclas()
{
    bancosPadrao();
    QStringList modos;
    TfrmPesquisaPadrao::RegistraCadastro("BANCOS", [&](QWidget *, const QString &Modo, const QStringList &) { modos << Modo; });
    TfrmPesquisaPadrao f;
    configuraBancos(f);
    f.show();
    // focusWidget returns null while no window of the application is active, so the focus checks
    // must wait for the activation.
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(QApplication::focusWidget(), f.edtTextoPesquisa());
    // Return in the search box only moves the focus to the grid; a second Return, on the grid,
    // runs Alterar. Escape then closes the form.
    QTest::keyClick(f.edtTextoPesquisa(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.dbgrdDados());
    QTest::keyClick(f.dbgrdDados(), Qt::Key_Return);
    QCOMPARE(modos, QStringList{"Alterar"});
    QTest::keyClick(f.dbgrdDados(), Qt::Key_Escape);
    QVERIFY(!f.isVisible());
}

// Supplies a main with a QApplication, which widgets need. The class with Q_OBJECT is declared in
// this source file, so the moc output has to be included after it.
QTEST_MAIN(TstPesquisaPadrao)
#include "tst_pesquisapadrao.moc"

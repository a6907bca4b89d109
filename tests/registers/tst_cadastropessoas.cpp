// Partners and employees of client firms: counter codes, today's registration date, the client
// field's look-up and name check, the CPF check, the partner's signing flag, its dates, its
// credit-bureau words and user stamp, and rows kept without registration date.
#include "platform/widgets/TComboEdit.h"
#include "registers/untCadastroFuncionario.h"
#include "registers/untCadastroSocio.h"

#include "ApoioCadastro.h"
#include "kernel/Clock.h"
#include "kernel/Sessao.h"
#include "core/untBiblioteca.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace apoio;

namespace {
TMaskEdit *mask(QWidget &f, const char *nome) { return filho<TMaskEdit>(f, nome); }
} // namespace

// Partners and employees have separate forms on the common base TfrmCadastroPadrao. cpf() and
// semDataDeCadastro() run on either of them through a pointer to that base, and a "socio" column
// in their rows picks the form.
class TstCadastroPessoas : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void novoFuncionario();
    void campoEmpresa();
    void cpf_data();
    void cpf();
    void socioAssina_data();
    void socioAssina();
    void socioDatasEUsuario();
    void socioSpcETeclado();
    void caixaRecusadaAntesDoContador_data();
    void caixaRecusadaAntesDoContador();
    void semDataDeCadastro_data();
    void semDataDeCadastro();

private:
    std::unique_ptr<TestDatabase> tdb;
    // Codes of the two client firms, one active and one cancelled, read back after init() inserts
    // them.
    int ativo = 0, cancelado = 0;
};

void TstCadastroPessoas::init()
{
    tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*tdb);
    Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // The documents "1" and "2" serve as keys to find the two codes again just below.
    apoio::NovoCliente(Dados->Conexao).nome("FIRMA ATIVA").documento("1").cancelado(false).grava();
    apoio::NovoCliente(Dados->Conexao).nome("FIRMA CANCELADA").documento("2").cancelado(true).grava();
    ativo = valor("select CODIGO from CLIENTES where CGCCPF = '1'").toInt();
    cancelado = valor("select CODIGO from CLIENTES where CGCCPF = '2'").toInt();
    executa("insert into ATENDENTES (NUM_ATE, NOM_ATE) values (3, 'BIA')");
    // Differs from the user 1 stored by socioDatasEUsuario(), so the stamp left by a save can be
    // recognised.
    Sessao().UsuarioCodigo = 12;
    Sessao().UsuarioNome = "OPERADOR";
}

void TstCadastroPessoas::cleanup()
{
    Sessao().UsuarioCodigo = 0;
    Sessao().UsuarioNome.clear();
    Clock::reset();
    tdb.reset();
}

void TstCadastroPessoas::novoFuncionario()
{
    // The counter holds the last number given out, so with 9 stored the new employee gets 10.
    executa("update CONTADOR set COD_FUNCIONARIO = 9");
    TfrmCadastroFuncionario f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QCOMPARE(f.windowTitle(), QStringLiteral("Cadastro de Funcionários [Incluir]"));
    QVERIFY(!mask(f, "mskedtCodigo")->isEnabled());
    QCOMPARE(mask(f, "mskedtDataCadastro")->text(), QStringLiteral("15/03/2024"));
    QVERIFY(mask(f, "mskedtDataCadastro")->isReadOnly());
    QVERIFY(mostra(f));
    digitaSemEnter(filho(f, "edtNome"), "carlos");
    tecla(Qt::Key_Return);
    QCOMPARE(focado(), QStringLiteral("cmbbxCodigoEmpresa"));
    QString tabela;
    {
        Respostas r;
        // The title and the table asked for are noted so they can be compared after the click, and
        // the answer is the code of the active firm.
        r.pesquisaRapida([&](const QString &titulo, const QString &t) {
            tabela = titulo + "|" + t;
            return QString::number(ativo);
        });
        filho<TComboEdit>(f, "cmbbxCodigoEmpresa")->clickButton();
    }
    QCOMPARE(tabela, QStringLiteral("Clientes|CLIENTES"));
    // Return leaves the client box: the name is filled in from the code and the focus moves on to
    // the CPF.
    tecla(Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("FIRMA ATIVA"));
    QCOMPARE(focado(), QStringLiteral("mskedtCpf"));
    QTest::keyClicks(mask(f, "mskedtCpf"), "52998224725");
    tecla(Qt::Key_Return);
    digitaSemEnter(filho(f, "edtCargo"), "gerente");
    filho<QCheckBox>(f, "chckbxAssina")->setChecked(true);
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(mask(f, "mskedtCodigo")->text(), QStringLiteral("10"));
    // Six columns are compared in one string, and a null in one of them would make all of it null.
    // The signing flag is "S" for an employee, whereas a partner has "1" or "0".
    QCOMPARE(valor("select NOME_FUN || '|' || CPF_FUN || '|' || CARGO || '|' || ASSINABORDERO || '|' || DAT_CAD || '|' || COD_CLIENTE "
                   "from FUNCIONARIOS where COD_FUN = 10").toString(),
             QString("CARLOS|52998224725|GERENTE|S|2024-03-15|%1").arg(ativo));
}

// Takes the client box through its cases in turn: a cancelled firm, a code that does not exist,
// and a look-up closed without a choice.
void TstCadastroPessoas::campoEmpresa()
{
    TfrmCadastroSocio f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    auto *empresa = filho<TComboEdit>(f, "cmbbxCodigoEmpresa");
    // A cancelled client is accepted when its code is typed.
    digitaSemEnter(empresa, QString::number(cancelado));
    tecla(Qt::Key_Tab);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("FIRMA CANCELADA"));
    ScriptedDialogs d;
    d.expectMessage("Empresa não encontrada! Verifique.");
    empresa->setFocus();
    // No client has the code 999, so Tab must give the message and leave the focus where it is.
    empresa->setText("999");
    tecla(Qt::Key_Tab);
    d.verifyDone();
    QCOMPARE(focado(), QStringLiteral("cmbbxCodigoEmpresa"));
    {
        Respostas r;
        // An empty answer stands for a look-up closed without a choice. The 999 still in the box
        // has to go.
        r.pesquisaRapida([](const QString &, const QString &) { return QString(); });
        empresa->clickButton();   // nothing chosen empties the field
    }
    QCOMPARE(empresa->text(), QString());
}

void TstCadastroPessoas::cpf_data()
{
    QTest::addColumn<bool>("socio");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceito");

    QTest::newRow("socio com pontuacao") << true << "529.982.247-25" << true;
    // The right check digits for 529982247 are 25, not 00.
    QTest::newRow("socio invalido") << true << "52998224700" << false;
    QTest::newRow("funcionario valido") << false << "52998224725" << true;
    // For nine ones the weighted sums are 54 and 65, which both leave 10 modulo 11 and give the
    // check digits 1 and 1. The final 2 is therefore wrong.
    QTest::newRow("funcionario invalido") << false << "11111111112" << false;
}

void TstCadastroPessoas::cpf()
{
    QFETCH(bool, socio);
    QFETCH(QString, digitado);
    QFETCH(bool, aceito);

    std::unique_ptr<TfrmCadastroPadrao> f;
    if (socio)
        f.reset(new TfrmCadastroSocio);
    else
        f.reset(new TfrmCadastroFuncionario);
    QVERIFY(f->ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(*f));
    // Only the partner's form has to be turned to its second page before the CPF box can be typed
    // in.
    if (socio)
        filho<QTabWidget>(*f, "pgcntrlDados")->setCurrentIndex(1);
    digitaSemEnter(mask(*f, "mskedtCpf"), digitado);
    ScriptedDialogs d;
    if (!aceito)
        d.expectMessage("Cpf inválido, verifique! Tecle <ENTER>.");
    tecla(Qt::Key_Tab);
    d.verifyDone();
    // Both sides are bools: the focus is still in the box exactly when the number was refused.
    QCOMPARE(focado() == QStringLiteral("mskedtCpf"), !aceito);
    // The digits typed stay in the box in either case, so a refused number can be corrected. The
    // punctuation is put on only when the number is accepted, as the last check shows.
    const QString digitos = QString(digitado).remove('.').remove('-');
    QCOMPARE(mask(*f, "mskedtCpf")->text(), digitos);
    QCOMPARE(mask(*f, "mskedtCpf")->displayText().contains('.'), aceito);
}

void TstCadastroPessoas::socioAssina_data()
{
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<bool>("marcado");

    // A null flag is shown as ticked, and the save then writes "1": opening and saving such a
    // partner turns the null into a real value.
    QTest::newRow("vazio marca") << QVariant() << true;
    QTest::newRow("0 desmarca") << QVariant("0") << false;
    QTest::newRow("1 marca") << QVariant("1") << true;
}

void TstCadastroPessoas::socioAssina()
{
    QFETCH(QVariant, guardado);
    QFETCH(bool, marcado);

    executa("insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO, CPF_SOCIO, DATA_CAD, ASSINABORDERO) "
            "values (1, :C, 'JOSE', '52998224725', '2020-01-01', :A)", {{"C", ativo}, {"A", guardado}});
    TfrmCadastroSocio f;
    QVERIFY(f.ExibeRegistro("Alterar", "1"));
    QCOMPARE(filho<QCheckBox>(f, "chckbxAssina")->isChecked(), marcado);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("FIRMA ATIVA"));
    QVERIFY(mostra(f));
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(valor("select ASSINABORDERO from SOCIOS").toString(), marcado ? QStringLiteral("1") : QStringLiteral("0"));
}

// Of the three dates, one is emptied, one changed and one left alone, and only the changed one may
// alter the row. The user stamp goes from 1 to 12, unlike the watch lists, which keep the user who
// entered the row.
void TstCadastroPessoas::socioDatasEUsuario()
{
    executa("insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO, CPF_SOCIO, DATA_CAD, DATA_NASCIMENTO, DATA_SPC, COD_USU) "
            "values (4, :C, 'JOSE', '52998224725', '2020-01-01', '1970-05-06', '2023-01-01', 1)", {{"C", ativo}});
    TfrmCadastroSocio f;
    QVERIFY(f.ExibeRegistro("Alterar", "4"));
    QCOMPARE(filho<TDateEdit>(f, "mskedtDataNascimento")->date(), QDate(1970, 5, 6));
    QCOMPARE(mask(f, "mskedtDataCadastro")->text(), QStringLiteral("01/01/2020"));
    QVERIFY(mostra(f));
    filho<TDateEdit>(f, "mskedtDataNascimento")->clear();          // an emptied date stays stored
    filho<TDateEdit>(f, "mskedtDataSpc")->setDate(QDate(2024, 3, 1));
    f.btbtnIncluir()->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(valor("select DATA_NASCIMENTO from SOCIOS").toDate(), QDate(1970, 5, 6));
    QCOMPARE(valor("select DATA_SPC from SOCIOS").toDate(), QDate(2024, 3, 1));
    QCOMPARE(valor("select DATA_CAD from SOCIOS").toDate(), QDate(2020, 1, 1));
    QCOMPARE(valor("select COD_USU from SOCIOS").toInt(), 12);   // the user who saved it
}

void TstCadastroPessoas::socioSpcETeclado()
{
    // Prepares the second half: with the counter null the new partner must get 1, though a partner
    // 8 already exists. The number comes from the counter and not from the highest code.
    executa("update CONTADOR set COD_SOCIO = null");
    // This table keeps the words themselves, where the client register keeps one-letter codes.
    // "OUTRA COISA" is not in the list, so its box shows nothing, but the save must leave it in
    // the row.
    executa("insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO, CPF_SOCIO, DATA_CAD, CONSULTA_SPC, SITUACAO_SPC, NUM_ATENDENTE_SPC, ESTADOCIVIL) "
            "values (8, :C, 'ANTIGO', '52998224725', '2020-01-01', 'RECHEQUE', 'OUTRA COISA', 3, 'CASADO')", {{"C", ativo}});
    {
        TfrmCadastroSocio f;
        QVERIFY(f.ExibeRegistro("Alterar", "8"));
        QCOMPARE(filho<QComboBox>(f, "cmbbxTipoConsulta")->currentText(), QStringLiteral("RECHEQUE"));
        QCOMPARE(filho<QComboBox>(f, "cmbbxSituacaoSpc")->currentText(), QString());
        QCOMPARE(filho<QComboBox>(f, "cmbbxAtentendeSpc")->currentText(), QStringLiteral("BIA"));
        QCOMPARE(filho<QComboBox>(f, "cmbbxEstadoCivil")->currentText(), QStringLiteral("CASADO"));
        QVERIFY(mostra(f));
        f.btbtnIncluir()->click();
        QVERIFY(!f.isVisible());
    }
    QCOMPARE(valor("select CONSULTA_SPC || '|' || SITUACAO_SPC || '|' || NUM_ATENDENTE_SPC from SOCIOS").toString(),
             QStringLiteral("RECHEQUE|OUTRA COISA|3"));

    // A new partner: the first number of a null counter, the keyboard through the pages.
    TfrmCadastroSocio g;
    QVERIFY(g.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(g));
    QCOMPARE(filho<QTabWidget>(g, "pgcntrlDados")->currentWidget()->objectName(), QStringLiteral("tbshtEndereco"));
    // The last box of the address page: Return from here must bring the next page to the front
    // before it can give the focus to the CPF.
    filho(g, "mskedtTelefone2")->setFocus();
    tecla(Qt::Key_Return);
    QCOMPARE(filho<QTabWidget>(g, "pgcntrlDados")->currentWidget()->objectName(), QStringLiteral("tbshtDetalhes"));
    QCOMPARE(focado(), QStringLiteral("mskedtCpf"));
    // Escape on the first box of the page goes back and must not close the form.
    tecla(Qt::Key_Escape);
    QVERIFY(g.isVisible());
    QVERIFY(focado() != QStringLiteral("mskedtCpf"));
    // This refused save must not use up a number, or the partner saved below would not get code 1.
    g.btbtnIncluir()->click();   // nothing filled: focus on the name
    QCOMPARE(focado(), QStringLiteral("edtNome"));
    filho<QLineEdit>(g, "edtNome")->setText("NOVO");
    filho<QLineEdit>(g, "cmbbxCodigoEmpresa")->setText(QString::number(ativo));
    mask(g, "mskedtCpf")->setText("52998224725");
    g.btbtnIncluir()->click();
    QVERIFY(!g.isVisible());
    QCOMPARE(valor("select NOME_SOCIO from SOCIOS where COD_SOCIO = 1").toString(), QStringLiteral("NOVO"));
}

void TstCadastroPessoas::caixaRecusadaAntesDoContador_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("pagina");
    QTest::newRow("data impossivel") << "mskedtDataNascimento" << "31021980" << "Data Inválida" << "tbshtDetalhes";
    // Four digits are a day and a month without a year, refused in the same way as a date that
    // does not exist.
    QTest::newRow("data pela metade") << "mskedtDataSpc" << "0503" << "Data Inválida" << "tbshtDetalhes";
    // An empty page name stands for a box that is on no page, so the refusal has no page to bring
    // up.
    QTest::newRow("euro no nome") << "edtNome" << "€" << "O caractere \"€\" da caixa \"Nome\" não pode ser gravado no banco de dados. Tecle <ENTER>."
                                  << "";   // above the pages: the page stays
    QTest::newRow("euro noutra pagina") << "edtEndereco" << "RUA €" << "O caractere \"€\" da caixa \"Endereço\" não pode ser gravado no banco de dados. Tecle <ENTER>."
                                        << "tbshtEndereco";
}

void TstCadastroPessoas::caixaRecusadaAntesDoContador()
{
    // A box the database cannot take gives its message before a counter number is spent.
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, pagina);
    // The counter must still hold 5 after the refusal. A number taken before the boxes were
    // checked would leave it at 6.
    executa("update CONTADOR set COD_SOCIO = 5");
    TfrmCadastroSocio f;
    QVERIFY(f.ExibeRegistro("Incluir", ""));
    QVERIFY(mostra(f));
    // The required boxes get good values first, so that the box under test is the only reason left
    // to refuse. In the row for the name, this one is overwritten below.
    filho<QLineEdit>(f, "edtNome")->setText("NOVO");
    filho<QLineEdit>(f, "cmbbxCodigoEmpresa")->setText(QString::number(ativo));
    mask(f, "mskedtCpf")->setText("52998224725");
    auto *paginas = filho<QTabWidget>(f, "pgcntrlDados");
    paginas->setCurrentWidget(filho(f, "tbshtEndereco"));
    QWidget *w = filho(f, caixa.toLatin1().constData());
    // The date boxes are on the details page and are typed in with keys, so that page has to be in
    // front. The other boxes have their text set directly and need no page change.
    if (qobject_cast<TDateEdit *>(w)) {
        paginas->setCurrentWidget(filho(f, "tbshtDetalhes"));
        digitaSemEnter(w, digitado);
    } else {
        // The cast gives null for a widget that is no QLineEdit, so a new row may only name a date
        // box or a line edit.
        qobject_cast<QLineEdit *>(w)->setText(digitado);   // the test keyboard has no euro key
    }
    processa();
    // The page in front is another than the box's, which the refusal brings to the front.
    paginas->setCurrentWidget(filho(f, pagina == "tbshtDetalhes" ? "tbshtEndereco" : "tbshtDetalhes"));
    // With no page named, the line above has put the details page in front, so that is the page
    // expected to stay. For "tbshtEndereco" the details page is in front as well, but must give
    // way.
    if (pagina.isEmpty())
        pagina = "tbshtDetalhes";
    {
        ScriptedDialogs d;
        // A wrong date comes in a message box with an icon, the character in a plain message, and
        // the two are scripted by different calls.
        if (mensagem == "Data Inválida")
            d.expectMessageBox(mensagem, dlg::Icon::Stop);
        else
            d.expectMessage(mensagem);
        f.btbtnIncluir()->click();
        d.verifyDone();
    }
    QVERIFY(f.isVisible());
    QCOMPARE(focado(), caixa);
    QCOMPARE(paginas->currentWidget()->objectName(), pagina);
    QCOMPARE(conta("SOCIOS"), 0);
    QCOMPARE(valor("select COD_SOCIO from CONTADOR").toInt(), 5);
    // Trimmed first, so that a box holding only blanks counts as empty: no code was shown for a
    // partner that was not saved.
    QVERIFY(AllTrim(mask(f, "mskedtCodigo")->text()).isEmpty());
}

void TstCadastroPessoas::semDataDeCadastro_data()
{
    QTest::addColumn<bool>("socio");
    QTest::newRow("socio") << true;
    QTest::newRow("funcionario") << false;
}

// The insert leaves out the registration date, so it is null. Saving a new name must go through
// and must not put the fixed day, 15/03/2024, in its place.
void TstCadastroPessoas::semDataDeCadastro()
{
    QFETCH(bool, socio);
    std::unique_ptr<TfrmCadastroPadrao> f;
    if (socio) {
        executa("insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO, CPF_SOCIO) values (2, :C, 'SEM DATA', '52998224725')", {{"C", ativo}});
        f.reset(new TfrmCadastroSocio);
    } else {
        executa("insert into FUNCIONARIOS (COD_FUN, COD_CLIENTE, NOME_FUN, CPF_FUN) values (2, :C, 'SEM DATA', '52998224725')", {{"C", ativo}});
        f.reset(new TfrmCadastroFuncionario);
    }
    QVERIFY(f->ExibeRegistro("Alterar", "2"));
    QVERIFY(mostra(*f));
    filho<QLineEdit>(*f, "edtNome")->setText("COM NOME NOVO");
    f->btbtnIncluirClick();
    QVERIFY(!f->isVisible());
    const QString tabela = socio ? "SOCIOS" : "FUNCIONARIOS";
    // The two tables name the column differently, so the count below is built from both names.
    const QString data = socio ? "DATA_CAD" : "DAT_CAD";
    // Counting rows with a null date tells null from any stored value, and the 1 also shows that
    // the save added no second row.
    QCOMPARE(conta(tabela, data + " is null"), 1);
    QCOMPARE(valor("select " + QString(socio ? "NOME_SOCIO" : "NOME_FUN") + " from " + tabela).toString(),
             QStringLiteral("COM NOME NOVO"));
}

QTEST_MAIN(TstCadastroPessoas)
#include "tst_cadastropessoas.moc"

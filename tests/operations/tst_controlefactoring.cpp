// The bordero screen driven as a user works it: a new bordero typed and stored with F5, then the
// changes that move money (a stored bordero changed, moved to another client, deleted), the
// function keys of disabled buttons, the rate under the administrator's password, the TAC box,
// and the faults of the item changes.
#include "kernel/Clock.h"
#include "kernel/Rounding.h"
#include "kernel/Sessao.h"
#include "core/untAcessoSenha.h"
#include "core/untDados.h"
#include "core/untMensagens.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "core/Telas.h"
#include "operations/Bordero.h"
#include "operations/RegistraTelasOperacoes.h"
#include "reports/untEmissaoNotaPromissoria.h"
#include "operations/untControleFactoring.h"
#include "operations/untPesquisaBordero.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "platform/widgets/TComboEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using apoio::D;
using apoio::digita;
using apoio::duploClique;
using apoio::filho;

namespace {

sql::Database &db() { return Dados->Conexao; }

void cliente(int codigo, const QString &nome, const QString &cgc, const QString &taxa, double limite)
{
    db().execute(QStringLiteral("insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF, COD_TAXA, LIMITE_CREDITO, DISPONIVEL, "
                                "SALDO_DEVEDOR, CANCELADO) values (:C, :N, :D, :T, :L, :L, 0, 'N')"),
                 {{QStringLiteral("C"), codigo}, {QStringLiteral("N"), nome}, {QStringLiteral("D"), cgc},
                  {QStringLiteral("T"), taxa}, {QStringLiteral("L"), limite}});
}

double disponivel(int codigo)
{
    return db().scalar(QStringLiteral("select DISPONIVEL from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), codigo}})
        .toDouble();
}

int conta(const QString &sqlText) { return db().scalar(sqlText).toInt(); }

// A stored bordero of cheques for the client, written through the plain store.
int borderoGuardado(int codCliente, const QString &nome, const QList<double> &valores, double taxa = 3,
                    bool iof = false)
{
    Bordero b;
    CabecalhoBordero &c = b.Cabecalho;
    c.DATA_BORDERO = Clock::today();
    c.HORA_BORDERO = QTime(9, 0);
    c.COD_CLIENTE = codCliente;
    c.NomeCliente = nome;
    c.TAXA = taxa;
    c.Iof = iof;
    c.COD_ATENDENTE = 1;
    int n = 0;
    for (double v : valores) {
        ItemBordero i;
        i.ITEM_BORDERO = ++n;
        i.DOC_CLIENTE = QStringLiteral("11144477735");
        i.NOM_CLIENTE = QStringLiteral("EMITENTE");
        i.NUM_BANCO = 1;
        i.NUM_AGENCIA = QStringLiteral("0001");
        i.NUM_CONTA = QStringLiteral("55");
        i.NUM_DOCUMENTO = QStringLiteral("CH%1").arg(n);
        i.DATA_VENCIMENTO = Clock::today().addDays(30);
        i.VALOR_CHEQUE = Currency::fromDouble(v);
        FontePrecificacaoBanco fonte(db());
        FeriadosBanco feriados(db());
        PrecificaItem(i, TipoItem::Cheque, c, fonte, CacheParametros::De(CarregaParametros(db())), feriados);
        b.Itens.append(i);
    }
    return GravaBordero(db(), b).Numero;
}

// A stored slip bordero of client 1 with one slip of the drawer 11144477735 (bank 0).
void boletoGuardado(const QString &telefone)
{
    Bordero b;
    b.Cabecalho.DATA_BORDERO = Clock::today();
    b.Cabecalho.COD_CLIENTE = 1;
    b.Cabecalho.Tipo = TipoBordero::Boleto;
    ItemBordero i;
    i.ITEM_BORDERO = 1;
    i.DOC_CLIENTE = QStringLiteral("11144477735");
    i.NOM_CLIENTE = QStringLiteral("EMITENTE");
    i.TEL_CLIENTE = telefone;
    i.NUM_BANCO = 0;
    i.NUM_AGENCIA = QStringLiteral("0");
    i.NUM_CONTA = QStringLiteral("0");
    i.DATA_VENCIMENTO = Clock::today().addDays(30);
    i.VALOR_CHEQUE = Currency::fromDouble(100);
    b.Itens << i;
    GravaBordero(db(), b);
}

} // namespace

class TestControleFactoring : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void novoBorderoComoUsuario();
    void borderoGuardadoAlterado_data();
    void borderoGuardadoAlterado();
    void exclusao();
    void excluirBorderoNovoSoDescarta();
    void teclasDeBotoesDesabilitados();
    void taxaSobSenha_data();
    void taxaSobSenha();
    void tacSegueACaixa();
    void alteracaoDeItens();
    void falhaNaGravacaoMostraMotivo();
    void gravacaoSobConcorrencia();
    void tipoFixoECancelarPergunta();
    void dataEHoraVerificadas_data();
    void dataEHoraVerificadas();
    void enterDoCabecalhoSegueParaAPagina();
    void chequeExigeBancoCadastrado();
    void chequeIncompletoNomeiaOCampo();
    void pesquisaDeBancoEAgencia();
    void totaisAoSairDaGrade();
    void telefoneDoBoleto_data();
    void telefoneDoBoleto();
    void avisosDoDocumento_data();
    void avisosDoDocumento();
    void avisosDeVencimentoEValor_data();
    void avisosDeVencimentoEValor();
    void parcelamento();
    void parcelamentoEmCentavos();
    void exportacaoFalhaNaoDesfaz();
    void clienteRecusado_data();
    void clienteRecusado();
    void bancoDesconhecidoCadastrado();
    void voltaDeOutraJanelaParaOutroCampo();
    void telaRegistrada();

private:
    void abre();
    void localiza(int numero);
    void novo();
    QModelIndex linha(int r, int coluna = 0);
    // Types a cheque of the drawer on the cheque page (bank 1, branch 0001) and presses Gravar.
    void digitaCheque(const QString &doc, const QString &numero, const QString &vencimento, const QString &valor,
                      const QString &bancoNum = QStringLiteral("1"));

    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<apoio::Respostas> m_respostas;
    std::unique_ptr<TfrmControleFactoring> m_f;
    std::unique_ptr<ScriptedDialogs> m_dlg;
    int m_respostaMensagem = 0;
    double m_limiteNaMensagem = -1;   // "Limite disponível" as the print choice is asked
    QStringList m_mensagens;
    QList<int> m_botoes;
};

void TestControleFactoring::init()
{
    m_respostas = std::make_unique<apoio::Respostas>();
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    Clock::set(QDateTime(D("01/03/2023"), QTime(10, 0)));
    Sessao().Autorizado = false;
    cliente(1, QStringLiteral("CLIENTE UM"), QStringLiteral("11222333000181"), QStringLiteral("A"), 50000);
    cliente(2, QStringLiteral("CLIENTE DOIS"), QStringLiteral("11444777000161"), QStringLiteral("A"), 20000);
    db().execute(QStringLiteral("insert into TAXAS (CODIGO, VALOR) values ('B', 5)"));
    db().execute(QStringLiteral("update CLIENTES set COD_TAXA = 'B' where CODIGO = 2"));
    db().execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (1, 'BANCO UM')"));
    db().execute(QStringLiteral("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE, PRA_AGE) values ('0001', 1, 'CENTRO', 'S')"));
    db().execute(QStringLiteral("update PARAMETROS set IOF_COBRAR = 1.5, TAXA_CHEQUE = 1.5, MUDA_DIA_UTIL = 'N'"));
    m_mensagens.clear();
    m_respostaMensagem = 0;
    m_respostas->mensagens([this](const QString &texto, QChar, const QList<int> &botoes) {
        m_mensagens << texto;
        m_botoes = botoes;
        if (m_f)
            if (auto *l = m_f->findChild<TMoneyEdit *>(QStringLiteral("crrncedtLimiteDisponivel")))
                m_limiteNaMensagem = l->value();
        return m_respostaMensagem;
    });
    m_respostas->pesquisaRapida([](const QString &titulo, const QString &) {
        return titulo == QLatin1String("Clientes") ? QStringLiteral("1") : QString();
    });
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestControleFactoring::cleanup()
{
    m_f.reset();
    m_dlg.reset();
    m_respostas.reset();
    m_tdb.reset();
    Clock::reset();
}

void TestControleFactoring::abre()
{
    m_f = std::make_unique<TfrmControleFactoring>();
    m_f->show();
    QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
}

void TestControleFactoring::novo()
{
    QTest::keyClick(m_f.get(), Qt::Key_F4);
    QVERIFY(m_f->NovoBordero());
    QCOMPARE(filho<QPushButton>(m_f.get(), "btbtnGravarBordero")->isEnabled(), true);
}

void TestControleFactoring::localiza(int numero)
{
    m_respostas->pesquisaBordero([numero](const QString &tipo) {
        return tipo == QLatin1String("B") ? QString::number(numero) : QString();
    });
    QTest::keyClick(m_f.get(), Qt::Key_F9);
    QVERIFY(!m_f->NovoBordero());
    QCOMPARE(filho<QLineEdit>(m_f.get(), "edtNumBordero")->text(), QString::number(numero));
}

QModelIndex TestControleFactoring::linha(int r, int coluna)
{
    auto *g = filho<QTableView>(m_f.get(), "dbgrddados");
    const QModelIndex i = g->model()->index(r, coluna);
    g->setFocus(Qt::MouseFocusReason);
    g->setCurrentIndex(i);
    return i;
}

void TestControleFactoring::novoBorderoComoUsuario()
{
    m_tdb->createExternal(true);
    rpt::CapturePreviews previas;
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    QCOMPARE(filho<QLineEdit>(f, "edtNumBordero")->text(), QStringLiteral("1"));
    // The parameters charge IOF and the cheque fee: a new bordero starts with both ticked.
    QVERIFY(filho<QCheckBox>(f, "chckbxIof")->isChecked());
    QVERIFY(filho<QCheckBox>(f, "chckbxTaxaCheque")->isChecked());

    // Enter in the empty client box opens the look-up; Enter again reads the client.
    auto *clienteBox = filho<QLineEdit>(f, "cmbbxCodigoEmpresa");
    QCOMPARE(QApplication::focusWidget(), clienteBox);
    QTest::keyClick(clienteBox, Qt::Key_Return);
    QCOMPARE(clienteBox->text(), QStringLiteral("1"));
    QTest::keyClick(clienteBox, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTaxa")->value(), 3.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLimiteConcedido")->value(), 50000.0);

    auto cheque = [&](const QString &doc, const QString &nome, const QString &agencia, const QString &numero,
                      const QString &vencimento, const QString &valor, bool fora) {
        digita(filho<QWidget>(f, "mskedtCnpjCpf"), doc);
        QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "edtNome"));
        digita(filho<QWidget>(f, "edtNome"), nome);
        digita(filho<QWidget>(f, "cmbbxNumeroBanco"), QStringLiteral("1"));
        QCOMPARE(filho<QLineEdit>(f, "edtNomeBanco")->text(), QStringLiteral("BANCO UM"));
        digita(filho<QWidget>(f, "cmbbxNumeroAgencia"), agencia);
        digita(filho<QWidget>(f, "edtNumeroConta"), QStringLiteral("12345"));
        digita(filho<QWidget>(f, "mskedtDocumento"), numero);
        digita(filho<QWidget>(f, "mskedtVencimento"), vencimento);
        filho<QCheckBox>(f, "chckbxFora")->setChecked(fora);
        digita(filho<QWidget>(f, "crrncedtValor"), valor);
        QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
        QCoreApplication::processEvents();
    };

    // 1: out of town.
    cheque(QStringLiteral("11144477735"), QStringLiteral("JOAO DA SILVA"), QStringLiteral(""),
           QStringLiteral("000101"), QStringLiteral("31032023"), QStringLiteral("1000"), true);
    // The bank's only branch came with the bank.
    QCOMPARE(m_f->BorderoAtual().Itens.size(), 1);
    QCOMPARE(m_f->BorderoAtual().Itens[0].NUM_AGENCIA, QStringLiteral("0001"));
    QCOMPARE(m_f->BorderoAtual().Itens[0].CHEQUE_FORA, QStringLiteral("S"));
    // 2: refused and released afterwards.
    cheque(QStringLiteral("52998224725"), QStringLiteral("MARIA SOUZA"), QStringLiteral(""), QStringLiteral("000202"),
           QStringLiteral("15042023"), QStringLiteral("500"), false);
    // 3: a branch nobody registered: its register opens and the user saves it there.
    auto *agencia = filho<QLineEdit>(f, "cmbbxNumeroAgencia");
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), QStringLiteral("12345678909"));
    digita(filho<QWidget>(f, "edtNome"), QStringLiteral("PEDRO ALVES"));
    digita(filho<QWidget>(f, "cmbbxNumeroBanco"), QStringLiteral("1"));
    agencia->clear();
    bool registrou = false;
    QTimer espera;
    connect(&espera, &QTimer::timeout, this, [&] {
        QWidget *reg = QApplication::activeModalWidget();
        if (!reg || reg == f)
            return;
        espera.stop();
        QVERIFY(reg->windowTitle().endsWith(QStringLiteral("[Incluir]")));
        QCOMPARE(filho<QLineEdit>(reg, "edtNumeroAgencia")->text(), QStringLiteral("0777"));
        QCOMPARE(filho<QLineEdit>(reg, "cmbbxNumeroBanco")->text(), QStringLiteral("1"));
        filho<QLineEdit>(reg, "edtNomeAgencia")->setText(QStringLiteral("AGENCIA NOVA"));
        filho<QPushButton>(reg, "btbtnIncluir")->click();
        registrou = true;
    });
    espera.start(10);
    digita(agencia, QStringLiteral("0777"));
    espera.stop();
    QVERIFY(registrou);
    QCOMPARE(conta(QStringLiteral("select count(*) from AGENCIAS where NUM_AGE = '0777' and COD_BAN = 1")), 1);
    QCOMPARE(f->focusWidget(), agencia);   // back in the branch box
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QCOMPARE(QApplication::focusWidget(), agencia);
    QTest::keyClick(agencia, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeAgencia")->text(), QStringLiteral("AGENCIA NOVA"));
    digita(filho<QWidget>(f, "edtNumeroConta"), QStringLiteral("999"));
    digita(filho<QWidget>(f, "mskedtDocumento"), QStringLiteral("000303"));
    digita(filho<QWidget>(f, "mskedtVencimento"), QStringLiteral("30032023"));
    digita(filho<QWidget>(f, "crrncedtValor"), QStringLiteral("250,50"));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    QCOMPARE(m_f->BorderoAtual().Itens.size(), 3);
    QCOMPARE(filho<QLineEdit>(f, "edtQtdDocumento")->text(), QStringLiteral("3"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1750.5);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtDespesaBancaria")->value(), 4.5);   // 3 x 1,50

    // Refuse the second cheque, then release it.
    linha(1);
    filho<QAction>(f->pmnDados(), "mnitmCancela")->trigger();
    QCOMPARE(m_f->BorderoAtual().Itens[1].BAIXADO, QStringLiteral("C"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtCancelado")->value(), 500.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1250.5);
    auto *grade = filho<QTableView>(f, "dbgrddados");
    QCOMPARE(grade->model()->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    linha(1);
    filho<QAction>(f->pmnDados(), "mnitmLibera")->trigger();
    QCOMPARE(m_f->BorderoAtual().Itens[1].BAIXADO, QStringLiteral("N"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1750.5);

    const TotaisPrecificacao impostos = m_f->TotaisImpostos();
    QVERIFY(impostos.Iof > 0);

    // F5 stores it; the preview is chosen; no promissory note.
    m_respostaMensagem = 1;
    m_dlg->expectQuestion(QStringLiteral("Deseja gera a NOTA PROMISSÓRIA para este Bordero?"), dlg::Button::No);
    filho<QWidget>(f, "mskedtCnpjCpf")->setFocus();
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("ESCOLHA UMA OPÇÃO ABAIXO.")});
    QCOMPARE(previas.count(), 1);
    // While the print is chosen the screen shows the credit left after the store.
    QCOMPARE(m_limiteNaMensagem, db().scalar(QStringLiteral("select DISPONIVEL from CLIENTES where CODIGO = 1")).toDouble());
    // Back to idle.
    QVERIFY(filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
    QVERIFY(!filho<QWidget>(f, "pnlCabecalho")->isEnabled());

    // The database: header, items, credit, two cash rows, and their mirror outside.
    sql::Statement h(db(), QStringLiteral("select TOTAL_BORDERO, PAGO_BORDERO, QTD_DOCUMENTO, TOTAL_IOF, COD_CLIENTE, "
                                          "TAXA, IOF_BORDERO, TAXA_CHEQUE, DESPESA_BANCARIA, COD_ATENDENTE, TIPO "
                                          "from BORDERO where NUM_BORDERO = 1"));
    h.execute();
    QVERIFY(h.fetch());
    QCOMPARE(h.value(0).toDouble(), 1750.5);
    const double pago = h.value(1).toDouble();
    QVERIFY(pago > 1600 && pago < 1750.5);
    QCOMPARE(h.value(2).toInt(), 3);
    QCOMPARE(h.value(3).toDouble(), ToCurrency(impostos.Iof));
    QCOMPARE(h.value(4).toInt(), 1);
    QCOMPARE(h.value(5).toDouble(), 3.0);
    QCOMPARE(h.value(6).toString(), QStringLiteral("1"));
    QCOMPARE(h.value(7).toString(), QStringLiteral("1"));
    QCOMPARE(h.value(8).toDouble(), 4.5);
    QCOMPARE(h.value(9).toInt(), 1);
    QCOMPARE(h.value(10).toString(), QStringLiteral("B"));
    h.close();
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_BORDERO = 1 and BAIXADO = 'N'")), 3);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where CHEQUE_FORA = 'S'")), 1);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where NUM_AGENCIA = '0777'")), 1);
    QCOMPARE(disponivel(1), 50000 - 1750.5);
    QCOMPARE(db().scalar(QStringLiteral("select SALDO_DEVEDOR from CLIENTES where CODIGO = 1")).toDouble(), 1750.5);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA where NUM_BORDERO = 1")), 2);
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where NUM_BORDERO = 1 and TIPO = 'FACTORING'")).toDouble(),
             pago);

    sql::Database externo;
    externo.open(sql::ConnectParams::fromFile(m_tdb->file(QStringLiteral("DATAEXTERNA.INI"))));
    QCOMPARE(externo.scalar(QStringLiteral("select count(*) from CAIXA where NUM_BORDERO = 1 and EXTERNO = 'S'")).toInt(), 2);
    QCOMPARE(externo.scalar(QStringLiteral("select VALOR from CAIXA where TIPO = 'CHEQUE'")).toDouble(), 1750.5);
}

void TestControleFactoring::borderoGuardadoAlterado_data()
{
    QTest::addColumn<QString>("novoCliente");
    QTest::addColumn<double>("novoValor");
    QTest::addColumn<double>("disponivel1");
    QTest::addColumn<double>("disponivel2");
    QTest::addColumn<double>("taxa");
    QTest::addColumn<int>("documento");   // answer of the print choice: 0 none, 1 preview, 2 definitive
    // A stored bordero of 1000 for client 1 at 4 % (the client's rate is 3 %).
    QTest::newRow("1000 to 1200") << QString() << 1200.0 << 50000.0 - 1200 << 20000.0 << 4.0 << 0;
    QTest::newRow("stored again as it was") << QString() << 1000.0 << 49000.0 << 20000.0 << 4.0 << 2;
    QTest::newRow("moved to another client") << QStringLiteral("2") << 1000.0 << 50000.0 << 19000.0 << 5.0 << 1;
}

void TestControleFactoring::borderoGuardadoAlterado()
{
    QFETCH(QString, novoCliente);
    QFETCH(double, novoValor);
    QFETCH(double, disponivel1);
    QFETCH(double, disponivel2);
    QFETCH(double, taxa);
    QFETCH(int, documento);

    rpt::CapturePreviews previas;
    const int numero = borderoGuardado(1, QStringLiteral("CLIENTE UM"), {1000}, 4, true);
    const double iofGuardado = db().scalar(QStringLiteral("select TOTAL_IOF from BORDERO")).toDouble();
    QVERIFY(iofGuardado > 0);
    QCOMPARE(disponivel(1), 49000.0);
    abre();
    localiza(numero);
    TfrmControleFactoring *f = m_f.get();
    auto *taxaBox = filho<TMoneyEdit>(f, "crrncedtTaxa");
    QCOMPARE(taxaBox->value(), 4.0);
    // Leaving the client box of the loaded bordero keeps its rate.
    auto *clienteBox = filho<QLineEdit>(f, "cmbbxCodigoEmpresa");
    clienteBox->setFocus(Qt::MouseFocusReason);
    if (!novoCliente.isEmpty()) {
        clienteBox->selectAll();
        QTest::keyClicks(clienteBox, novoCliente);
    }
    QTest::keyClick(clienteBox, Qt::Key_Return);
    QCOMPARE(taxaBox->value(), taxa);

    if (novoValor != 1000) {
        auto *grade = filho<QTableView>(f, "dbgrddados");
        const QModelIndex i = linha(0, 3);
        duploClique(grade, i);
        QVERIFY(!m_f->NovoItem());
        digita(filho<QWidget>(f, "crrncedtValor"), QString::number(novoValor).replace(u'.', u','));
        QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
        QCOMPARE(m_f->BorderoAtual().Itens.size(), 1);
        QCOMPARE(m_f->BorderoAtual().Itens[0].VALOR_CHEQUE, Currency::fromDouble(novoValor));
    }
    m_respostaMensagem = documento;
    m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(m_botoes, (QList<int>{0, 1, 2}));
    QCOMPARE(previas.count(), documento == 0 ? 0 : 1);

    QCOMPARE(disponivel(1), disponivel1);
    QCOMPARE(disponivel(2), disponivel2);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 2);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), 1);
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from BORDERO")).toDouble(), novoValor);
    QCOMPARE(db().scalar(QStringLiteral("select COD_CLIENTE from BORDERO")).toInt(), novoCliente.isEmpty() ? 1 : 2);
    // The tax totals come from the items: a bordero stored again without repricing keeps them.
    if (novoValor == 1000 && novoCliente.isEmpty())
        QCOMPARE(db().scalar(QStringLiteral("select TOTAL_IOF from BORDERO")).toDouble(), iofGuardado);
    else
        QVERIFY(db().scalar(QStringLiteral("select TOTAL_IOF from BORDERO")).toDouble() > 0);
}

void TestControleFactoring::exclusao()
{
    const int numero = borderoGuardado(1, QStringLiteral("CLIENTE UM"), {1000, 500});
    m_tdb->createExternal(true);
    sql::Database externo;
    externo.open(sql::ConnectParams::fromFile(m_tdb->file(QStringLiteral("DATAEXTERNA.INI"))));
    externo.execute(QStringLiteral("insert into CAIXA (ENT_SAI, TIPO, VALOR, NUM_BORDERO, EXTERNO) "
                                   "values ('ENTRADA', 'CHEQUE', 1500, :N, 'S')"),
                    {{QStringLiteral("N"), numero}});
    QCOMPARE(disponivel(1), 48500.0);
    db().execute(QStringLiteral("update ITEM_BORDERO set BAIXADO = 'S' where ITEM_BORDERO = 2"));
    abre();
    localiza(numero);
    TfrmControleFactoring *f = m_f.get();
    m_dlg->expectQuestion(QStringLiteral("Confirma a exclusão deste bordero?"), dlg::Button::Yes);
    m_dlg->expectMessage(QStringLiteral("Não é possível excluir um bordero com documentos baixado!"));
    QTest::keyClick(f, Qt::Key_F6);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 1);
    QCOMPARE(disponivel(1), 48500.0);

    // In collection ("D") it can go; the screen showing another total does not change what is
    // given back.
    db().execute(QStringLiteral("update ITEM_BORDERO set BAIXADO = 'D' where ITEM_BORDERO = 2"));
    filho<TMoneyEdit>(f, "crrncedtTotalReceber")->setValue(99999);
    ScriptedDialogs segunda;
    segunda.expectQuestion(QStringLiteral("Confirma a exclusão deste bordero?"), dlg::Button::Yes);
    QTest::keyClick(f, Qt::Key_F6);
    QVERIFY(segunda.verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 0);
    QCOMPARE(disponivel(1), 50000.0);
    QVERIFY(filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
    // The mirrored cash rows go too.
    QCOMPARE(externo.scalar(QStringLiteral("select count(*) from CAIXA")).toInt(), 0);
}

void TestControleFactoring::excluirBorderoNovoSoDescarta()
{
    abre();
    novo();
    QCOMPARE(filho<QLineEdit>(m_f.get(), "edtNumBordero")->text(), QStringLiteral("1"));
    // Meanwhile another workstation stores bordero 1.
    const int outro = borderoGuardado(2, QStringLiteral("CLIENTE DOIS"), {700});
    QCOMPARE(outro, 1);
    m_dlg->expectQuestion(QStringLiteral("Confirma a exclusão deste bordero?"), dlg::Button::Yes);
    QTest::keyClick(m_f.get(), Qt::Key_F6);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO where NUM_BORDERO = 1")), 1);
    QCOMPARE(disponivel(2), 19300.0);
    QVERIFY(filho<QPushButton>(m_f.get(), "btbtnIncluir")->isEnabled());
}

void TestControleFactoring::teclasDeBotoesDesabilitados()
{
    abre();
    TfrmControleFactoring *f = m_f.get();
    // Idle: F5, F6 and F12 belong to disabled buttons and do nothing (no dialog at all).
    QTest::keyClick(f, Qt::Key_F5);
    QTest::keyClick(f, Qt::Key_F6);
    QTest::keyClick(f, Qt::Key_F12);
    QVERIFY(!f->actGravar()->isEnabled());
    QVERIFY(filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
    // Entering: F4 and F9 do nothing; the proposal stays.
    novo();
    filho<QLineEdit>(f, "cmbbxCodigoEmpresa")->setText(QStringLiteral("1"));
    QTest::keyClick(f, Qt::Key_F4);
    QTest::keyClick(f, Qt::Key_F9);
    QCOMPARE(filho<QLineEdit>(f, "cmbbxCodigoEmpresa")->text(), QStringLiteral("1"));
    QVERIFY(!f->actIncluir()->isEnabled());
    // F5 with no item: the check message, nothing written.
    m_dlg->expectMessage(QStringLiteral("Verifique se todas as informações do bordero foi preenchida corretamente."));
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select COD_BORDERO from CONTADOR")), 0);
    // Esc does not close the screen; F12 goes back to idle.
    QTest::keyClick(f, Qt::Key_Escape);
    QVERIFY(f->isVisible());
    QTest::keyClick(f, Qt::Key_F12);
    QVERIFY(f->actIncluir()->isEnabled());
}

void TestControleFactoring::taxaSobSenha_data()
{
    QTest::addColumn<bool>("autoriza");
    QTest::addColumn<double>("taxaFinal");
    QTest::newRow("refused") << false << 3.0;
    QTest::newRow("administrator") << true << 6.0;
}

void TestControleFactoring::taxaSobSenha()
{
    QFETCH(bool, autoriza);
    QFETCH(double, taxaFinal);
    const int numero = borderoGuardado(1, QStringLiteral("CLIENTE UM"), {1000}, 3);
    const double liquidoAntes = db().scalar(QStringLiteral("select VALOR_LIQUIDO from ITEM_BORDERO")).toDouble();
    int perguntas = 0;
    m_respostas->autorizacao([&] {
        ++perguntas;
        return autoriza;
    });
    abre();
    localiza(numero);
    TfrmControleFactoring *f = m_f.get();
    auto *taxa = filho<TMoneyEdit>(f, "crrncedtTaxa");
    // Typed back to the value it had: no prompt.
    digita(taxa, QStringLiteral("3"));
    filho<QWidget>(f, "mskedtCnpjCpf")->setFocus();
    QCOMPARE(perguntas, 0);
    digita(taxa, QStringLiteral("6"));
    filho<QWidget>(f, "mskedtCnpjCpf")->setFocus();
    QCOMPARE(perguntas, 1);
    QCOMPARE(taxa->value(), taxaFinal);
    QCOMPARE(f->TaxaBordero(), taxaFinal);
    // The accepted rate reprices the items at once.
    const double liquido = f->BorderoAtual().Itens[0].VALOR_LIQUIDO.toDouble();
    if (autoriza)
        QVERIFY(liquido < liquidoAntes);
    else
        QCOMPARE(liquido, liquidoAntes);
    // A rate typed and stored straight away with F5 is not taken without the password.
    if (!autoriza) {
        taxa->setFocus();
        taxa->selectAll();
        QTest::keyClicks(taxa, QStringLiteral("9"));
        m_respostaMensagem = 0;
        m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
        QTest::keyClick(f, Qt::Key_F5);
        QVERIFY(m_dlg->verifyDone());
        QCOMPARE(db().scalar(QStringLiteral("select TAXA from BORDERO")).toDouble(), 3.0);
    }
}

void TestControleFactoring::tacSegueACaixa()
{
    db().execute(QStringLiteral("update PARAMETROS set TAC_COBRAR = 1"));   // 1 % of the limit
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    auto *tac = filho<QCheckBox>(f, "chckbxTAC");
    auto *despesa = filho<TMoneyEdit>(f, "crrncedtDespesaBancaria");
    QVERIFY(tac->isChecked());           // the parameters charge it
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    QCOMPARE(despesa->value(), 500.0);   // 1 % of 50.000 once the limit is known
    // Leaving the box again and again charges it once.
    for (int i = 0; i < 3; ++i) {
        tac->setFocus(Qt::MouseFocusReason);
        filho<QWidget>(f, "chckbxTaxaCheque")->setFocus(Qt::TabFocusReason);
    }
    QCOMPARE(despesa->value(), 500.0);
    QTest::mouseClick(tac, Qt::LeftButton);   // cleared: the fee goes
    QVERIFY(!tac->isChecked());
    QCOMPARE(despesa->value(), 0.0);
    QTest::mouseClick(tac, Qt::LeftButton);
    QCOMPARE(despesa->value(), 500.0);
    // The fee recomputation keeps it.
    f->CalculaDespesaBancaria();
    QCOMPARE(despesa->value(), 500.0);
    auto *liquido = filho<TMoneyEdit>(f, "crrncedtLiquido");
    QCOMPARE(liquido->value(), -500.0);
    // The rounding box adds to the net, the service charges take from it, each once per value.
    digita(filho<QWidget>(f, "crrncedtArredondar"), QStringLiteral("0,75"));
    digita(filho<QWidget>(f, "crrncedtOutraDespesa"), QStringLiteral("20"));
    QCOMPARE(liquido->value(), -519.25);
    digita(filho<QWidget>(f, "crrncedtArredondar"), QStringLiteral("0,25"));
    // Enter went on to the service charges box, which gives its value back while it is entered.
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "crrncedtOutraDespesa"));
    QCOMPARE(liquido->value(), -499.75);
    filho<QWidget>(f, "mskedtCnpjCpf")->setFocus();
    QCOMPARE(liquido->value(), -519.75);
}

void TestControleFactoring::alteracaoDeItens()
{
    // Two bank slips; the first is changed while the grid's current row is the second.
    db().execute(QStringLiteral("update PARAMETROS set CPMF_COBRAR = 0.38"));
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    auto *boleto = filho<QCheckBox>(f, "chckbxBoleto");
    QTest::mouseClick(boleto, Qt::LeftButton);
    QVERIFY(boleto->isChecked());
    filho<QWidget>(f, "mskedtCnpjCpf1")->setFocus();
    QCOMPARE(filho<QTabWidget>(f, "pgcntrlDados")->currentWidget(), filho<QWidget>(f, "tbshtBoleto"));
    auto slip = [&](const QString &numero, const QString &valor) {
        digita(filho<QWidget>(f, "mskedtCnpjCpf1"), QStringLiteral("11222333000181"));
        digita(filho<QWidget>(f, "edtNome1"), QStringLiteral("SACADO LTDA"));
        digita(filho<QWidget>(f, "mskedtDocumento1"), numero);
        digita(filho<QWidget>(f, "mskedtVencimento1"), QStringLiteral("31032023"));
        digita(filho<QWidget>(f, "crrncedtValor1"), valor);
        QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar1"), Qt::LeftButton);
    };
    // The drawer is the client itself: the client's own document gives no warning here.
    slip(QStringLiteral("NF1"), QStringLiteral("1000"));
    slip(QStringLiteral("NF2"), QStringLiteral("2000"));
    QCOMPARE(f->BorderoAtual().Itens.size(), 2);
    const TotaisPrecificacao antes = f->TotaisImpostos();
    QCOMPARE(ToCurrency(antes.Cpmf), 11.4);

    auto *grade = filho<QTableView>(f, "dbgrddados");
    const QModelIndex primeira = linha(0, 3);
    duploClique(grade, primeira);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtValor1")->value(), 1000.0);
    grade->setCurrentIndex(grade->model()->index(1, 0));   // the user moves on in the grid
    digita(filho<QWidget>(f, "crrncedtValor1"), QStringLiteral("1500"));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar1"), Qt::LeftButton);
    QCOMPARE(f->BorderoAtual().Itens[0].VALOR_CHEQUE, Currency::fromDouble(1500));
    QCOMPARE(f->BorderoAtual().Itens[1].VALOR_CHEQUE, Currency::fromDouble(2000));
    QCOMPARE(f->BorderoAtual().Itens[0].NUM_DOCUMENTO, QStringLiteral("NF1"));
    // The tax totals are those of the items now, not the old amounts plus the new.
    QCOMPARE(ToCurrency(f->TotaisImpostos().Cpmf), 13.3);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 3500.0);

    // Ctrl+Delete removes the first and renumbers the second.
    linha(0);
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::Yes);
    QTest::keyClick(grade, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(f->BorderoAtual().Itens.size(), 1);
    QCOMPARE(f->BorderoAtual().Itens[0].ITEM_BORDERO, 1);
    QCOMPARE(filho<QLineEdit>(f, "edtQtdDocumento")->text(), QStringLiteral("1"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 2000.0);

    // Only the net column can be typed over; leaving the grid adds the items up again.
    QVERIFY(!(grade->model()->flags(linha(0, 8)) & Qt::ItemIsEditable));
    const QModelIndex liquido = linha(0, 11);
    QVERIFY(grade->model()->flags(liquido) & Qt::ItemIsEditable);
    grade->edit(liquido);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1900,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the grid takes the typed value once the key is handled
    QCOMPARE(f->BorderoAtual().Itens[0].VALOR_LIQUIDO, Currency::fromDouble(1900.5));
    filho<QWidget>(f, "mskedtCnpjCpf1")->setFocus();
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), 1900.5);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 2000.0);
}

void TestControleFactoring::falhaNaGravacaoMostraMotivo()
{
    // Another workstation deletes the bordero while it is on this screen: the store says why and
    // writes nothing.
    const int numero = borderoGuardado(1, QStringLiteral("CLIENTE UM"), {1000});
    abre();
    localiza(numero);
    sql::Database outra;
    outra.open(sql::ConnectParams::fromFile(m_tdb->dataIni()));
    outra.execute(QStringLiteral("update BORDERO set DATA_ALTERADO = '2023-03-01 10:30:00', TOTAL_BORDERO = 1"));
    m_dlg->expectMessageBox(QStringLiteral("Este registro foi alterado ou excluído por outro usuário"), dlg::Icon::Stop);
    QTest::keyClick(m_f.get(), Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(disponivel(1), 49000.0);
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from BORDERO")).toDouble(), 1.0);
    // The screen stays with the bordero as it was, for the user to decide.
    QVERIFY(m_f->isVisible());
    QVERIFY(!m_f->NovoBordero());
    QCOMPARE(m_f->BorderoAtual().Itens.size(), 1);
}

void TestControleFactoring::gravacaoSobConcorrencia()
{
    // Another workstation holds the client's row (a register change not yet committed): the
    // store waits the lock timeout, says what happened and keeps the screen with its items; F5
    // again stores it once the row is free.
    Dados->Conexao.close();
    sql::ConnectParams p = sql::ConnectParams::fromFile(m_tdb->dataIni());
    p.lockTimeout = 1;
    Dados->Conexao.open(p);
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    for (const char *numero : {"000101", "000102", "000103"})
        digitaCheque(QStringLiteral("11144477735"), QString::fromLatin1(numero), QStringLiteral("31032023"),
                     QStringLiteral("1000"));
    QCOMPARE(f->BorderoAtual().Itens.size(), 3);

    sql::Database outra;
    outra.open(sql::ConnectParams::fromFile(m_tdb->dataIni()));
    auto tr = std::make_unique<sql::Transaction>(outra);
    sql::Statement u(outra, QStringLiteral("update CLIENTES set TELEFONE1 = '1133334444' where CODIGO = 1"), tr.get());
    u.execute();

    m_dlg->expectMessageBox(MsgBordero::NovoNaoGravadoConcorrencia, dlg::Icon::Stop);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(f->isVisible());
    QVERIFY(f->NovoBordero());
    QCOMPARE(f->BorderoAtual().Itens.size(), 3);
    QCOMPARE(filho<QTableView>(f, "dbgrddados")->model()->rowCount(), 3);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 3000.0);
    QVERIFY(filho<QPushButton>(f, "btbtnGravarBordero")->isEnabled());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), 0);

    tr->commit();
    m_dlg->expectQuestion(QStringLiteral("Deseja gera a NOTA PROMISSÓRIA para este Bordero?"), dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(conta(QStringLiteral("select count(*) from BORDERO")), 1);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO")), 3);
    QCOMPARE(disponivel(1), 47000.0);
    QCOMPARE(db().scalar(QStringLiteral("select TELEFONE1 from CLIENTES where CODIGO = 1")).toString(),
             QStringLiteral("1133334444"));
}

void TestControleFactoring::tipoFixoECancelarPergunta()
{
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    auto *boleto = filho<QCheckBox>(f, "chckbxBoleto");
    auto *parcelamento = filho<QCheckBox>(f, "chckbxParcelamento");
    QVERIFY(boleto->isEnabled() && parcelamento->isEnabled());
    // Nothing typed yet: F12 resets at once.
    QTest::keyClick(f, Qt::Key_F12);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(filho<QPushButton>(f, "btbtnIncluir")->isEnabled());

    novo();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    digitaCheque(QStringLiteral("11144477735"), QStringLiteral("000101"), QStringLiteral("31032023"),
                 QStringLiteral("1000"));
    QCOMPARE(f->BorderoAtual().Itens.size(), 1);
    // The cheque was priced for a cheque bordero: the kind can no longer change.
    QVERIFY(!boleto->isEnabled() && !parcelamento->isEnabled());

    // F12 asks first; No keeps the bordero, Yes drops it.
    m_dlg->expectQuestion(QStringLiteral("Deseja cancelar o bordero? Os documentos informados serão perdidos."),
                          dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F12);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(m_dlg->shown().last().defaultButton, dlg::Button::No);
    QCOMPARE(f->BorderoAtual().Itens.size(), 1);
    QVERIFY(filho<QPushButton>(f, "btbtnGravarBordero")->isEnabled());

    // The only item deleted: the kind is free again.
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::Yes);
    linha(0);
    QTest::keyClick(filho<QTableView>(f, "dbgrddados"), Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(f->BorderoAtual().Itens.isEmpty());
    QVERIFY(boleto->isEnabled() && parcelamento->isEnabled());

    // Nothing left to lose: the button resets without a question.
    filho<QPushButton>(f, "btbtnCancelar")->click();
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
}

void TestControleFactoring::dataEHoraVerificadas_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");   // empty: accepted
    QTest::newRow("31/02") << "mskedtData" << "31022024" << "Data inválida! Verifique.";
    QTest::newRow("29/02 of a leap year") << "mskedtData" << "29022024" << "";
    QTest::newRow("hour 25:99:99") << "mskedtHora" << "259999" << "Hora inválida! Verifique.";
    QTest::newRow("hour 23:59:59") << "mskedtHora" << "235959" << "";
    QTest::newRow("due date 31/02") << "mskedtVencimento" << "31022023" << "Data inválida! Verifique.";
}

void TestControleFactoring::dataEHoraVerificadas()
{
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    abre();
    novo();
    auto *box = m_f->findChild<QWidget *>(caixa);
    QVERIFY(box);
    if (!mensagem.isEmpty())
        m_dlg->expectMessage(mensagem);
    digita(box, texto);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(m_dlg->shown().size(), mensagem.isEmpty() ? 0 : 1);
    if (!mensagem.isEmpty())
        QCOMPARE(QApplication::focusWidget(), box);   // back in the box
    else
        QVERIFY(QApplication::focusWidget() != box);
}

void TestControleFactoring::enterDoCabecalhoSegueParaAPagina()
{
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    auto *recalcula = filho<QPushButton>(f, "btbtnRecalcula");
    recalcula->setFocus(Qt::TabFocusReason);
    QTest::keyClick(recalcula, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtCnpjCpf"));
    filho<QCheckBox>(f, "chckbxBoleto")->setChecked(true);
    recalcula->setFocus(Qt::TabFocusReason);
    QTest::keyClick(recalcula, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtCnpjCpf1"));
}

void TestControleFactoring::chequeExigeBancoCadastrado()
{
    // The drawer's last stored item is a bank slip (bank 0, not registered): its bank does not
    // come to the cheque page, and a cheque is not stored with a bank that does not exist.
    boletoGuardado(QStringLiteral("(11)5555-0000"));

    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), QStringLiteral("11144477735"));
    QCOMPARE(filho<QLineEdit>(f, "edtNome")->text(), QStringLiteral("EMITENTE"));
    QCOMPARE(filho<QLineEdit>(f, "cmbbxNumeroBanco")->text(), QString());

    filho<QLineEdit>(f, "cmbbxNumeroBanco")->setText(QStringLiteral("77"));
    filho<QLineEdit>(f, "cmbbxNumeroAgencia")->setText(QStringLiteral("0001"));
    filho<QLineEdit>(f, "edtNumeroConta")->setText(QStringLiteral("1"));
    filho<QLineEdit>(f, "mskedtDocumento")->setText(QStringLiteral("1"));
    filho<TDateEdit>(f, "mskedtVencimento")->setDate(D("31/03/2023"));
    filho<TMoneyEdit>(f, "crrncedtValor")->setValue(100);
    m_dlg->expectMessage(QStringLiteral("Banco não cadastrado! Verifique."));
    filho<QPushButton>(f, "btbtnGravar")->click();
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(f->BorderoAtual().Itens.isEmpty());
}

// A cheque missing a box is refused naming it; a slip typed on the cheque page (no bank, no branch)
// is told to tick Boleto.
void TestControleFactoring::chequeIncompletoNomeiaOCampo()
{
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), QStringLiteral("11144477735"));
    filho<QLineEdit>(f, "edtNome")->setText(QStringLiteral("EMITENTE"));
    filho<QLineEdit>(f, "mskedtDocumento")->setText(QStringLiteral("BOL-1"));
    filho<TDateEdit>(f, "mskedtVencimento")->setDate(D("31/03/2023"));
    filho<TMoneyEdit>(f, "crrncedtValor")->setValue(100);
    m_dlg->expectMessage(QStringLiteral("informe o campo N.º Banco do cheque. Para lançar um boleto neste bordero, marque Boleto."));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(f->BorderoAtual().Itens.isEmpty());
    filho<QLineEdit>(f, "cmbbxNumeroBanco")->setText(QStringLiteral("1"));
    filho<QLineEdit>(f, "cmbbxNumeroAgencia")->setText(QStringLiteral("0001"));
    filho<TMoneyEdit>(f, "crrncedtValor")->setValue(0);
    m_dlg->expectMessage(QStringLiteral("informe o campo Valor do cheque."));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(!m_dlg->shown().last().text.contains(QStringLiteral("Boleto")));
    QVERIFY(f->BorderoAtual().Itens.isEmpty());
}

void TestControleFactoring::pesquisaDeBancoEAgencia()
{
    // The look-up buttons of the bank and branch boxes open their look-ups; the chosen code goes
    // into the box, and leaving it reads its name (a long bank name shows from its start).
    db().execute(QStringLiteral("update BANCOS set NOM_BAN = 'CAIXA ECONÔMICA FEDERAL S/A SP' where NUM_BAN = 1"));
    QStringList pedidas;
    m_respostas->pesquisaRapida([&](const QString &titulo, const QString &tabela) {
        pedidas << tabela;
        return tabela == QLatin1String("BANCOS") ? QStringLiteral("1") : QStringLiteral("0001");
    });
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    auto *bancoBox = filho<TComboEdit>(f, "cmbbxNumeroBanco");
    auto *agenciaBox = filho<TComboEdit>(f, "cmbbxNumeroAgencia");
    bancoBox->setFocus(Qt::MouseFocusReason);
    emit bancoBox->buttonClick();
    QCOMPARE(bancoBox->text(), QStringLiteral("1"));
    agenciaBox->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    auto *nomeBanco = filho<QLineEdit>(f, "edtNomeBanco");
    QVERIFY(nomeBanco->text().startsWith(QStringLiteral("CAIXA ECONÔMICA")));
    QCOMPARE(nomeBanco->cursorPosition(), 0);
    agenciaBox->clear();
    emit agenciaBox->buttonClick();
    QCOMPARE(agenciaBox->text(), QStringLiteral("0001"));
    QCOMPARE(pedidas, (QStringList{QStringLiteral("BANCOS"), QStringLiteral("AGENCIAS")}));
}

void TestControleFactoring::totaisAoSairDaGrade()
{
    // Leaving the grid, "Recalcular" and the store show one net: the items' net plus rounding,
    // less the bank fees and the other charges.
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    digitaCheque(QStringLiteral("11144477735"), QStringLiteral("000101"), QStringLiteral("31032023"), QStringLiteral("1000"));
    digitaCheque(QStringLiteral("11144477735"), QStringLiteral("000102"), QStringLiteral("15042023"), QStringLiteral("500"));
    digita(filho<QWidget>(f, "crrncedtArredondar"), QStringLiteral("0,5"));
    digita(filho<QWidget>(f, "crrncedtOutraDespesa"), QStringLiteral("2"));
    auto *liquido = filho<TMoneyEdit>(f, "crrncedtLiquido");
    long double itens = 0;
    for (const ItemBordero &i : f->BorderoAtual().Itens)
        itens += i.VALOR_LIQUIDO.toLongDouble();
    const double esperado = double(ArredondaL(itens + 0.5L - 3.0L - 2.0L, 2));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtDespesaBancaria")->value(), 3.0);
    QCOMPARE(liquido->value(), esperado);
    linha(1);
    filho<QWidget>(f, "mskedtCnpjCpf")->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(liquido->value(), esperado);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1500.0);
    filho<QPushButton>(f, "btbtnRecalcula")->click();
    QCOMPARE(liquido->value(), esperado);
}

void TestControleFactoring::telefoneDoBoleto_data()
{
    QTest::addColumn<QString>("guardado");   // the drawer's number stored before ("": none)
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("mobile of 11 digits") << "" << "11987654321" << "(11)98765-4321";
    QTest::newRow("landline of 10 digits") << "" << "1155550000" << "(11)5555-0000";
    QTest::newRow("a 12th digit is not taken") << "" << "119876543210" << "(11)98765-4321";
    QTest::newRow("stored mobile comes back whole") << "(11)98765-4321" << "" << "(11)98765-4321";
    QTest::newRow("stored text kept as it is") << "11 5555-0000 R2" << "" << "11 5555-0000 R2";
    QTest::newRow("stored bare digits shown formatted") << "11977776666" << "" << "(11)97777-6666";
}

void TestControleFactoring::telefoneDoBoleto()
{
    QFETCH(QString, guardado);
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    if (!guardado.isEmpty())
        boletoGuardado(guardado);
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    filho<QCheckBox>(f, "chckbxBoleto")->setChecked(true);
    filho<QWidget>(f, "chckbxBoleto")->setFocus(Qt::MouseFocusReason);
    digita(filho<QWidget>(f, "mskedtCnpjCpf1"), QStringLiteral("11144477735"));
    if (guardado.isEmpty())
        digita(filho<QWidget>(f, "edtNome1"), QStringLiteral("EMITENTE"));
    auto *tel = filho<TMaskEdit>(f, "mskedtTelefone1");
    if (!digitado.isEmpty()) {
        tel->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClicks(tel, digitado);
        QTest::keyClick(tel, Qt::Key_Return);
    }
    QCOMPARE(tel->text(), mostrado);
    digita(filho<QWidget>(f, "mskedtDocumento1"), QStringLiteral("NF1"));
    digita(filho<QWidget>(f, "mskedtVencimento1"), QStringLiteral("31032023"));
    digita(filho<QWidget>(f, "crrncedtValor1"), QStringLiteral("100"));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar1"), Qt::LeftButton);
    QCOMPARE(f->BorderoAtual().Itens.size(), 1);
    QCOMPARE(f->BorderoAtual().Itens[0].TEL_CLIENTE, mostrado);
}

void TestControleFactoring::digitaCheque(const QString &doc, const QString &numero, const QString &vencimento,
                                         const QString &valor, const QString &bancoNum)
{
    TfrmControleFactoring *f = m_f.get();
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), doc);
    digita(filho<QWidget>(f, "edtNome"), QStringLiteral("EMITENTE"));
    digita(filho<QWidget>(f, "cmbbxNumeroBanco"), bancoNum);
    digita(filho<QWidget>(f, "cmbbxNumeroAgencia"), QStringLiteral("0001"));
    digita(filho<QWidget>(f, "edtNumeroConta"), QStringLiteral("12345"));
    digita(filho<QWidget>(f, "mskedtDocumento"), numero);
    digita(filho<QWidget>(f, "mskedtVencimento"), vencimento);
    digita(filho<QWidget>(f, "crrncedtValor"), valor);
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    QCoreApplication::processEvents();
}

void TestControleFactoring::avisosDoDocumento_data()
{
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("ficaNaCaixa");

    const QString bloqueado = QStringLiteral("insert into CPFBLOQUEADOS (CPF_BLOQ, DAT_BLOQ) values ('11144477735', '2023-01-05')");
    QTest::newRow("valid CPF") << QStringList() << "11144477735" << QStringList() << false;
    QTest::newRow("invalid CPF") << QStringList() << "12345678900"
                                 << QStringList{"Cpf inválido, verifique! Tecle <ENTER>."} << true;
    QTest::newRow("invalid CNPJ") << QStringList() << "11222333000180"
                                  << QStringList{"Cnpj inválido, verifique! Tecle <ENTER>."} << true;
    QTest::newRow("partner: no list check")
        << QStringList{"insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO, CPF_SOCIO) values (1, 1, 'SOCIO A', '11144477735')",
                       bloqueado}
        << "11144477735" << QStringList{"Este documento pertence ao sócio SOCIO A. Tecle <ENTER>."} << false;
    QTest::newRow("employee")
        << QStringList{"insert into FUNCIONARIOS (COD_FUN, COD_CLIENTE, NOME_FUN, CPF_FUN) values (1, 1, 'FUNC B', '11144477735')"}
        << "11144477735" << QStringList{"Este documento pertence ao funcionário FUNC B. Tecle <ENTER>."} << false;
    QTest::newRow("blocked and refused")
        << QStringList{bloqueado, "insert into DOCRECUSADOS (CPFCGC_REC, DATA_REC) values ('11144477735', '2023-02-10')"}
        << "11144477735"
        << QStringList{"Este documento foi bloqueado dia 05/01/2023. Tecle <ENTER>.",
                       "Documentos com histórico de problemas! Tecle <ENTER>."}
        << false;
    QTest::newRow("open titles over the drawer's limit")
        << QStringList{"update PARAMETROS set CREDITO_POR_CPF = 0",
                       "insert into BORDERO (NUM_BORDERO, COD_CLIENTE) values (50, 2)",
                       "insert into ITEM_BORDERO (NUM_BORDERO, DOC_CLIENTE, NOM_CLIENTE, VALOR_CHEQUE, BAIXADO) "
                       "values (50, '11144477735', 'EMITENTE ANTIGO', 10, 'N')"}
        << "11144477735" << QStringList{"Limite do documento excedido! Tecle <ENTER>."} << false;
}

void TestControleFactoring::avisosDoDocumento()
{
    QFETCH(QStringList, preparo);
    QFETCH(QString, documento);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, ficaNaCaixa);
    for (const QString &s : preparo)
        db().execute(s);
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    for (const QString &m : mensagens)
        m_dlg->expectMessage(m);
    auto *doc = filho<QWidget>(f, "mskedtCnpjCpf");
    digita(doc, documento);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(QApplication::focusWidget() == doc, ficaNaCaixa);
}

void TestControleFactoring::avisosDeVencimentoEValor_data()
{
    QTest::addColumn<QString>("parametros");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("mensagens");

    QTest::newRow("due date on the bordero date") << QString() << "mskedtVencimento" << "01032023"
        << QStringList{"A data de vencimento deve ser maior que a data do bordero."};
    QTest::newRow("due date within the limit") << QString() << "mskedtVencimento" << "31032023" << QStringList();
    QTest::newRow("due date past the limit") << "update PARAMETROS set LIMITE_PRAZO = 29" << "mskedtVencimento"
        << "31032023" << QStringList{"Limite de prazo foi ultrapassado! Tecle <ENTER>."};
    QTest::newRow("value within") << QString() << "crrncedtValor" << "1000" << QStringList();
    QTest::newRow("value over the limit per document") << "update PARAMETROS set CREDITO_POR_DOC = 999.99"
        << "crrncedtValor" << "1000" << QStringList{"Limite por documento foi ultrapassado! Tecle <ENTER>."};
    QTest::newRow("value over the client's credit") << "update PARAMETROS set CREDITO_POR_DOC = 100000"
        << "crrncedtValor" << "50000,01" << QStringList{"Limite de crédito do cliente foi ultrapassado"};
}

void TestControleFactoring::avisosDeVencimentoEValor()
{
    QFETCH(QString, parametros);
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QStringList, mensagens);
    if (!parametros.isEmpty())
        db().execute(parametros);
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), QStringLiteral("11144477735"));
    for (const QString &m : mensagens)
        m_dlg->expectMessage(m);
    auto *box = filho<QWidget>(f, caixa.toLatin1().constData());
    digita(box, texto);
    QVERIFY(m_dlg->verifyDone());
    if (caixa == QLatin1String("mskedtVencimento") && !mensagens.isEmpty() && mensagens.first().startsWith(u'A')) {
        // refused: emptied, and the focus stays for another date
        QVERIFY(static_cast<TDateEdit *>(box)->isEmpty());
        QCOMPARE(QApplication::focusWidget(), box);
    }
}

void TestControleFactoring::parcelamento()
{
    db().execute(QStringLiteral("insert into TABELA_FATOR (PARCELA, FATOR) values (3, 0.36)"));
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    auto *parcelamento = filho<QCheckBox>(f, "chckbxParcelamento");
    QTest::mouseClick(parcelamento, Qt::LeftButton);
    QCOMPARE(filho<QTabWidget>(f, "pgcntrlDados")->currentWidget(), filho<QWidget>(f, "tbshtParcelamento"));
    // A count without a factor row clears the factor and cannot be stored.
    digita(filho<QWidget>(f, "crrncedtQtdParcela"), QStringLiteral("4"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtFator")->value(), 0.0);
    digita(filho<QWidget>(f, "crrncedtQtdParcela"), QStringLiteral("3"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtFator")->value(), 0.36);
    digita(filho<QWidget>(f, "crrncedtValorBrutoParcela"), QStringLiteral("1000"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtValorLiquido")->value(), 1080.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtValorLiquidoParcela")->value(), 360.0);
    digita(filho<QWidget>(f, "dtedtLancamentoParcela"), QStringLiteral("01032023"));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravaParcela"), Qt::LeftButton);
    const QList<ItemBordero> &itens = f->BorderoAtual().Itens;
    QCOMPARE(itens.size(), 3);
    QCOMPARE(itens[2].DATA_VENCIMENTO, D("30/05/2023"));
    QCOMPARE(itens[2].DOC_CLIENTE, QStringLiteral("11222333000181"));   // the client's own document
    QCOMPARE(itens[2].NOM_CLIENTE, QStringLiteral("CLIENTE UM"));
    QCOMPARE(filho<QLineEdit>(f, "edtQtdDocumento")->text(), QStringLiteral("3"));
    // The screen shows what the store will write: the face values and the instalments.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1000.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), 1080.0);
    // Instalments take no cheque fee.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtDespesaBancaria")->value(), 0.0);

    // The promissory notes are offered for the stored number and the kind of bordero.
    m_respostaMensagem = 0;
    m_dlg->expectQuestion(QStringLiteral("Deseja gera a NOTA PROMISSÓRIA para este Bordero?"), dlg::Button::Yes);
    QString nota;
    QTimer espera;
    connect(&espera, &QTimer::timeout, this, [&] {
        auto *n = qobject_cast<TfrmEmissaoNotaPromissoria *>(QApplication::activeModalWidget());
        if (!n)
            return;
        espera.stop();
        nota = n->NumBordero + u'/' + n->Tipo;
        n->reject();
    });
    espera.start(10);
    QTest::keyClick(f, Qt::Key_F5);
    espera.stop();
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(nota, QStringLiteral("1/P"));
    QCOMPARE(m_botoes, (QList<int>{1, 2}));   // no preview for an instalment bordero
    QCOMPARE(db().scalar(QStringLiteral("select TIPO_FACTORING from BORDERO")).toString(), QStringLiteral("P"));
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from BORDERO")).toDouble(), 1000.0);
    QCOMPARE(db().scalar(QStringLiteral("select PAGO_BORDERO from BORDERO")).toDouble(), 1080.0);
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where FATOR = 0.36 and PARCELA = 3")), 1);
}

void TestControleFactoring::parcelamentoEmCentavos()
{
    // 3 instalments of a gross 1.000,01 at factor 0,3457, typed along the page (Enter from box to
    // box): the rows split both amounts in cents and the stored bordero holds what the screen shows.
    db().execute(QStringLiteral("insert into TABELA_FATOR (PARCELA, FATOR) values (3, 0.3457)"));
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    QTest::mouseClick(filho<QCheckBox>(f, "chckbxParcelamento"), Qt::LeftButton);
    QWidget *qtd = filho<QWidget>(f, "crrncedtQtdParcela");
    qtd->setFocus(Qt::MouseFocusReason);
    for (const QString &texto : {QStringLiteral("3"), QStringLiteral("1000,01"), QStringLiteral("01032023"), QString()}) {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClicks(w, texto);
        QTest::keyClick(w, Qt::Key_Return);   // the last Enter presses Gravar
        QCoreApplication::processEvents();
    }
    const QList<ItemBordero> &itens = f->BorderoAtual().Itens;
    QCOMPARE(itens.size(), 3);
    Currency bruto, liquido;
    for (const ItemBordero &i : itens) {
        bruto += i.VALOR_CHEQUE;
        liquido += i.VALOR_LIQUIDO;
    }
    QCOMPARE(bruto.toPlainString(), QStringLiteral("1000.0100"));
    QCOMPARE(liquido.toPlainString(), QStringLiteral("1037.1100"));
    QCOMPARE(itens[0].VALOR_LIQUIDO.toPlainString(), QStringLiteral("345.7000"));
    QCOMPARE(itens[2].VALOR_LIQUIDO.toPlainString(), QStringLiteral("345.7100"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1000.01);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), 1037.11);

    m_respostaMensagem = 0;
    m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from BORDERO")).toDouble(), 1000.01);
    QCOMPARE(db().scalar(QStringLiteral("select PAGO_BORDERO from BORDERO")).toDouble(), 1037.11);
    QCOMPARE(ToCurrency(db().scalar(QStringLiteral("select sum(VALOR_LIQUIDO) from ITEM_BORDERO")).toDouble()), 1037.11);
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where ENT_SAI = 'SAIDA'")).toDouble(), 1037.11);
}

void TestControleFactoring::exportacaoFalhaNaoDesfaz()
{
    // The external cash book is on but cannot take the rows: the bordero stays stored and the
    // user is told.
    const QString externo = m_tdb->createExternal(true);
    {
        sql::Database e;
        e.open(sql::ConnectParams::fromFile(m_tdb->file(QStringLiteral("DATAEXTERNA.INI"))));
        // Its CAIXA gone (with the cash procedure that reads it).
        e.execute(QStringLiteral("drop procedure PROCESSA_CAIXA"));
        e.execute(QStringLiteral("drop table CAIXA"));
    }
    QVERIFY(!externo.isEmpty());
    const int numero = borderoGuardado(1, QStringLiteral("CLIENTE UM"), {1000});
    abre();
    localiza(numero);
    m_respostaMensagem = 0;
    m_dlg->expectMessageBox(QStringLiteral("O bordero foi gravado, mas o caixa externo não foi atualizado."),
                            dlg::Icon::Stop);
    m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
    QTest::keyClick(m_f.get(), Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(!db().scalar(QStringLiteral("select DATA_ALTERADO from BORDERO")).isNull());
    QCOMPARE(conta(QStringLiteral("select count(*) from CAIXA")), 2);
    QCOMPARE(disponivel(1), 49000.0);
}

void TestControleFactoring::clienteRecusado_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("unknown") << "77" << "Empresa não encontrada! Verifique.";
    QTest::newRow("not a number") << "X1" << "Empresa não encontrada! Verifique.";
    QTest::newRow("without a rate row") << "3" << "Empresa não encontrada! Verifique.";
    QTest::newRow("cancelled") << "4" << "Cliente cancelado! Verifique o seu cadastro.";
}

void TestControleFactoring::clienteRecusado()
{
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    cliente(3, QStringLiteral("SEM TAXA"), QStringLiteral("3"), QStringLiteral("Z"), 1000);
    cliente(4, QStringLiteral("CANCELADO"), QStringLiteral("4"), QStringLiteral("A"), 1000);
    db().execute(QStringLiteral("update CLIENTES set CANCELADO = 'S' where CODIGO = 4"));
    Sessao().Autorizado = true;
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    auto *box = filho<QWidget>(f, "cmbbxCodigoEmpresa");
    digita(box, QStringLiteral("1"));   // a client first: the header keeps it on a refusal
    m_dlg->expectMessage(mensagem);
    digita(box, codigo);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
    QCOMPARE(Sessao().Autorizado, !codigo.startsWith(u'4'));
}

void TestControleFactoring::bancoDesconhecidoCadastrado()
{
    // A bordero stored without a rate shows the client's rate when loaded.
    const int numero = borderoGuardado(2, QStringLiteral("CLIENTE DOIS"), {100}, 0);
    abre();
    localiza(numero);
    TfrmControleFactoring *f = m_f.get();
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTaxa")->value(), 5.0);
    QCOMPARE(f->TaxaBordero(), 5.0);

    // An unknown bank opens the bank register; the number saved there comes back.
    bool registrou = false;
    QTimer espera;
    connect(&espera, &QTimer::timeout, this, [&] {
        QWidget *reg = QApplication::activeModalWidget();
        if (!reg || reg == f)
            return;
        espera.stop();
        QCOMPARE(reg->windowTitle(), QStringLiteral("Cadastro de Bancos [Incluir]"));
        filho<QLineEdit>(reg, "edtCodigo")->setText(QStringLiteral("33"));
        filho<QLineEdit>(reg, "edtNomeBanco")->setText(QStringLiteral("BANCO NOVO"));
        filho<QPushButton>(reg, "btbtnIncluir")->click();
        registrou = true;
    });
    espera.start(10);
    auto *bancoBox = filho<QLineEdit>(f, "cmbbxNumeroBanco");
    digita(bancoBox, QStringLiteral("33"));
    espera.stop();
    QVERIFY(registrou);
    QCOMPARE(bancoBox->text(), QStringLiteral("33"));
    QCOMPARE(f->focusWidget(), bancoBox);
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTest::keyClick(bancoBox, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeBanco")->text(), QStringLiteral("BANCO NOVO"));
}

void TestControleFactoring::voltaDeOutraJanelaParaOutroCampo()
{
    // The client is chosen, another window takes the focus (as the look-up does) and a click on
    // the document box brings the screen back: the client box was left, so the client is read.
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    auto *clienteBox = filho<QLineEdit>(f, "cmbbxCodigoEmpresa");
    QCOMPARE(QApplication::focusWidget(), clienteBox);
    clienteBox->setText(QStringLiteral("1"));
    QWidget outra;
    outra.show();
    outra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    QVERIFY(filho<QLineEdit>(f, "edtNomeEmpresa")->text().isEmpty());
    filho<QWidget>(f, "mskedtCnpjCpf")->setFocus(Qt::MouseFocusReason);
    outra.hide();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtCnpjCpf"));
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLimiteConcedido")->value(), 50000.0);
}

void TestControleFactoring::telaRegistrada()
{
    // Operações > Factoring opens the screen by name, modally, and releases it afterwards.
    Telas::Limpa();
    RegistraTelasOperacoes();
    QVERIFY(Telas::Registrada(QStringLiteral("TfrmControleFactoring")));
    QString titulo;
    bool instancia = false;
    QTimer espera;
    connect(&espera, &QTimer::timeout, this, [&] {
        auto *t = qobject_cast<TfrmControleFactoring *>(QApplication::activeModalWidget());
        if (!t)
            return;
        espera.stop();
        titulo = t->windowTitle();
        instancia = frmControleFactoring == t;
        filho<QPushButton>(t, "btbtnFechar")->click();
    });
    espera.start(10);
    QVERIFY(Telas::Abre(QStringLiteral("TfrmControleFactoring"), nullptr));
    espera.stop();
    QCOMPARE(titulo, QStringLiteral("Factoring"));
    QVERIFY(instancia);
    QVERIFY(!frmControleFactoring);
    Telas::Limpa();
}

QTEST_MAIN(TestControleFactoring)
#include "tst_controlefactoring.moc"

// The bordero screen driven as a user works it: a new bordero typed and stored with F5, then the
// changes that move money (a stored bordero changed, moved to another client, deleted), the
// function keys of disabled buttons, the rate under the administrator's password, the TAC box,
// the faults of the item changes and of the store, and the screen opened from the menu.
#include "tests/operations/TelaBorderoTeste.h"

using namespace telabordero;

class TestControleFactoring : public QObject, protected telabordero::TelaBorderoTeste {
    Q_OBJECT
private slots:
    void init() { inicia(); }
    void cleanup() { encerra(); }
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
    void exportacaoFalhaNaoDesfaz();
    void telaRegistrada();
};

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

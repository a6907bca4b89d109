// Typing on the bordero screen: the checks made on leaving each box of the header and of a
// cheque or slip (dates and hours, bank and branch, the drawer's document and phone, due dates and
// values), the instalments, the totals, a refused client, and coming back from another window.
#include "tests/operations/TelaBorderoTeste.h"

using namespace telabordero;

// Drives the bordero screen through its widgets, as a user would, and checks what each box does
// when it is left. Each test prepares database rows first, opens the screen with abre and starts a
// bordero with novo or loads one with localiza, then types with digita and compares the boxes, the
// focus, BorderoAtual and sometimes the tables. Expected messages are queued on m_dlg before the
// action that raises them and confirmed with verifyDone afterwards. Modal windows block the test
// while they are open, so a running timer answers them.
class TestDigitacaoBordero : public QObject, protected telabordero::TelaBorderoTeste {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after every test function, and once per row for the
    // tests with a data table, so the SQL one row executes is not meant to be counted on by the
    // next.
    void init() { inicia(); }
    void cleanup() { encerra(); }
    // Qt Test pairs a table with its test by name, the test's name plus _data. Renaming only one
    // of the two leaves the test without rows, and its QFETCH then fails.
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
    void clienteRecusado_data();
    void clienteRecusado();
    void bancoDesconhecidoCadastrado();
    void voltaDeOutraJanelaParaOutroCampo();
};

void TestDigitacaoBordero::dataEHoraVerificadas_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");   // empty: accepted
    // The digits go in without separators: 31022024 is day 31, month 02, year 2024. The next row
    // is the counterpart, since 2024 is a leap year and 29022024 must be accepted.
    QTest::newRow("31/02") << "mskedtData" << "31022024" << "Data inválida! Verifique.";
    QTest::newRow("29/02 of a leap year") << "mskedtData" << "29022024" << "";
    QTest::newRow("hour 25:99:99") << "mskedtHora" << "259999" << "Hora inválida! Verifique.";
    QTest::newRow("hour 23:59:59") << "mskedtHora" << "235959" << "";
    // The due date belongs to the cheque page, not the header, yet it must give the same message
    // as the header's date.
    QTest::newRow("due date 31/02") << "mskedtVencimento" << "31022023" << "Data inválida! Verifique.";
}

void TestDigitacaoBordero::dataEHoraVerificadas()
{
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    abre();
    novo();
    // The box comes from the row, and dates and hours need not share an edit class, so it is
    // looked up by object name as a plain QWidget.
    auto *box = m_f->findChild<QWidget *>(caixa);
    QVERIFY(box);
    // The check runs while digita leaves the box, so the expectation has to be queued before the
    // typing.
    if (!mensagem.isEmpty())
        m_dlg->expectMessage(mensagem);
    digita(box, texto);
    QVERIFY(m_dlg->verifyDone());
    // Counting the messages shown also catches one raised for a row that should be accepted, where
    // nothing was queued.
    QCOMPARE(m_dlg->shown().size(), mensagem.isEmpty() ? 0 : 1);
    if (!mensagem.isEmpty())
        QCOMPARE(QApplication::focusWidget(), box);   // back in the box
    else
        QVERIFY(QApplication::focusWidget() != box);
}

// Enter on the last header button must go to the first box of whichever page is in use:
// mskedtCnpjCpf for cheques, mskedtCnpjCpf1 once Boleto is ticked.
void TestDigitacaoBordero::enterDoCabecalhoSegueParaAPagina()
{
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    auto *recalcula = filho<QPushButton>(f, "btbtnRecalcula");
    recalcula->setFocus(Qt::TabFocusReason);
    QTest::keyClick(recalcula, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtCnpjCpf"));
    filho<QCheckBox>(f, "chckbxBoleto")->setChecked(true);
    // The first Enter moved the focus to the cheque page, so it is put back on the button to
    // repeat the same step with the other page.
    recalcula->setFocus(Qt::TabFocusReason);
    QTest::keyClick(recalcula, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtCnpjCpf1"));
}

void TestDigitacaoBordero::chequeExigeBancoCadastrado()
{
    // The drawer's last stored item is a bank slip (bank 0, not registered): its bank does not
    // come to the cheque page, and a cheque is not stored with a bank that does not exist.
    boletoGuardado(QStringLiteral("(11)5555-0000"));

    // The slip above is stored before the screen opens, so typing the drawer's document finds it:
    // the name EMITENTE is brought over and the bank box stays empty.
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), QStringLiteral("11144477735"));
    QCOMPARE(filho<QLineEdit>(f, "edtNome")->text(), QStringLiteral("EMITENTE"));
    QCOMPARE(filho<QLineEdit>(f, "cmbbxNumeroBanco")->text(), QString());

    // setText fills the boxes without entering and leaving them, so the refusal expected below
    // comes from the store button and not from the check on leaving the bank box.
    filho<QLineEdit>(f, "cmbbxNumeroBanco")->setText(QStringLiteral("77"));
    filho<QLineEdit>(f, "cmbbxNumeroAgencia")->setText(QStringLiteral("0001"));
    filho<QLineEdit>(f, "edtNumeroConta")->setText(QStringLiteral("1"));
    filho<QLineEdit>(f, "mskedtDocumento")->setText(QStringLiteral("1"));
    filho<TDateEdit>(f, "mskedtVencimento")->setDate(D("31/03/2023"));
    filho<TMoneyEdit>(f, "crrncedtValor")->setValue(100);
    m_dlg->expectMessage(QStringLiteral("Banco não cadastrado! Verifique."));
    filho<QPushButton>(f, "btbtnGravar")->click();
    QVERIFY(m_dlg->verifyDone());
    // A refused store must leave the bordero without items, not with a half-filled one.
    QVERIFY(f->BorderoAtual().Itens.isEmpty());
}

// A cheque missing a box is refused naming it; a slip typed on the cheque page (no bank, no branch)
// is told to tick Boleto.

void TestDigitacaoBordero::chequeIncompletoNomeiaOCampo()
{
    abre();
    TfrmControleFactoring *f = m_f.get();
    novo();
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), QStringLiteral("11144477735"));
    filho<QLineEdit>(f, "edtNome")->setText(QStringLiteral("EMITENTE"));
    filho<QLineEdit>(f, "mskedtDocumento")->setText(QStringLiteral("BOL-1"));
    filho<TDateEdit>(f, "mskedtVencimento")->setDate(D("31/03/2023"));
    // Document, due date and value are all filled, so the bank is the first thing missing. With
    // the branch empty as well, the message adds the hint about Boleto.
    filho<TMoneyEdit>(f, "crrncedtValor")->setValue(100);
    m_dlg->expectMessage(QStringLiteral("informe o campo N.º Banco do cheque. Para lançar um boleto neste bordero, marque Boleto."));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    QVERIFY(f->BorderoAtual().Itens.isEmpty());
    filho<QLineEdit>(f, "cmbbxNumeroBanco")->setText(QStringLiteral("1"));
    filho<QLineEdit>(f, "cmbbxNumeroAgencia")->setText(QStringLiteral("0001"));
    // With bank and branch now present the only gap is the value: zero counts as not informed.
    filho<TMoneyEdit>(f, "crrncedtValor")->setValue(0);
    m_dlg->expectMessage(QStringLiteral("informe o campo Valor do cheque."));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    QVERIFY(m_dlg->verifyDone());
    // The hint belongs to an entry that looks like a slip. This one has a bank and a branch, so
    // the last message must name the box and say nothing of Boleto.
    QVERIFY(!m_dlg->shown().last().text.contains(QStringLiteral("Boleto")));
    QVERIFY(f->BorderoAtual().Itens.isEmpty());
}

void TestDigitacaoBordero::pesquisaDeBancoEAgencia()
{
    // The look-up buttons of the bank and branch boxes open their look-ups; the chosen code goes
    // into the box, and leaving it reads its name (a long bank name shows from its start).
    db().execute(QStringLiteral("update BANCOS set NOM_BAN = 'CAIXA ECONÔMICA FEDERAL S/A SP' where NUM_BAN = 1"));
    // The answer below appends to this list by reference, so it must live as long as the screen
    // can open a look-up.
    QStringList pedidas;
    // Stands in for the look-up window: it notes which table was asked for and returns the code a
    // user would have picked, 1 for a bank and 0001 for a branch.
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
    // Emitting the signal runs the look-up as a click on the box's button would, without depending
    // on where that button is drawn.
    emit bancoBox->buttonClick();
    QCOMPARE(bancoBox->text(), QStringLiteral("1"));
    // The look-up only fills in the code. The bank's name is read when the focus leaves the box,
    // and pending events are processed before the name is checked.
    agenciaBox->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    auto *nomeBanco = filho<QLineEdit>(f, "edtNomeBanco");
    QVERIFY(nomeBanco->text().startsWith(QStringLiteral("CAIXA ECONÔMICA")));
    // A text longer than its box scrolls to the cursor, so the cursor must be at 0 for the start
    // of the name to be seen.
    QCOMPARE(nomeBanco->cursorPosition(), 0);
    // Emptied first, so that the 0001 compared below can only have come from the look-up.
    agenciaBox->clear();
    emit agenciaBox->buttonClick();
    QCOMPARE(agenciaBox->text(), QStringLiteral("0001"));
    // Comparing the whole list proves that each button asked for its own table, once and in this
    // order.
    QCOMPARE(pedidas, (QStringList{QStringLiteral("BANCOS"), QStringLiteral("AGENCIAS")}));
}

void TestDigitacaoBordero::totaisAoSairDaGrade()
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
    // For two cheques the bank fee is 3.00, so the net is the items' net + 0.50 - 3.00 - 2.00,
    // which is 4.50 less than the items alone. The sum is kept in long double and rounded to cents
    // once, at the end.
    const double esperado = double(ArredondaL(itens + 0.5L - 3.0L - 2.0L, 2));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtDespesaBancaria")->value(), 3.0);
    QCOMPARE(liquido->value(), esperado);
    // Goes to a grid row and then leaves for the document box, which makes the screen work out the
    // totals again. The rounding and the charges must be neither lost nor applied twice.
    linha(1);
    filho<QWidget>(f, "mskedtCnpjCpf")->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(liquido->value(), esperado);
    // The total to receive is the sum of the face values, 1000 + 500, and the charges do not touch
    // it.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1500.0);
    filho<QPushButton>(f, "btbtnRecalcula")->click();
    QCOMPARE(liquido->value(), esperado);
}

void TestDigitacaoBordero::telefoneDoBoleto_data()
{
    QTest::addColumn<QString>("guardado");   // the drawer's number stored before ("": none)
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("mobile of 11 digits") << "" << "11987654321" << "(11)98765-4321";
    QTest::newRow("landline of 10 digits") << "" << "1155550000" << "(11)5555-0000";
    // Eleven digits fill the mask, so the final 0 is dropped and the number does not shift.
    QTest::newRow("a 12th digit is not taken") << "" << "119876543210" << "(11)98765-4321";
    QTest::newRow("stored mobile comes back whole") << "(11)98765-4321" << "" << "(11)98765-4321";
    // Text that is more than a bare number, here with an R2 at the end, must not be forced into
    // the mask, or part of it would be lost. The next row, digits alone, is formatted.
    QTest::newRow("stored text kept as it is") << "11 5555-0000 R2" << "" << "11 5555-0000 R2";
    QTest::newRow("stored bare digits shown formatted") << "11977776666" << "" << "(11)97777-6666";
}

// A row either types a phone or finds one stored on an earlier slip of the same drawer. Both paths
// end by storing a slip, to prove that the item keeps exactly the text shown.
void TestDigitacaoBordero::telefoneDoBoleto()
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
    // With a stored slip the drawer's name comes back with the document. Without one it has to be
    // typed.
    if (guardado.isEmpty())
        digita(filho<QWidget>(f, "edtNome1"), QStringLiteral("EMITENTE"));
    auto *tel = filho<TMaskEdit>(f, "mskedtTelefone1");
    if (!digitado.isEmpty()) {
        // The digits are sent key by key to the focused box, so the mask has to accept or refuse
        // each one, as the 12-digit row needs.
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

void TestDigitacaoBordero::avisosDoDocumento_data()
{
    // Each row gives the SQL to run before the screen opens, the document typed, the messages in
    // the order expected, and whether the focus stays in the box.
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("ficaNaCaixa");

    const QString bloqueado = QStringLiteral("insert into CPFBLOQUEADOS (CPF_BLOQ, DAT_BLOQ) values ('11144477735', '2023-01-05')");
    QTest::newRow("valid CPF") << QStringList() << "11144477735" << QStringList() << false;
    // Only an invalid number holds the user in the box. The warnings further down inform and let
    // the typing go on.
    QTest::newRow("invalid CPF") << QStringList() << "12345678900"
                                 << QStringList{"Cpf inválido, verifique! Tecle <ENTER>."} << true;
    QTest::newRow("invalid CNPJ") << QStringList() << "11222333000180"
                                  << QStringList{"Cnpj inválido, verifique! Tecle <ENTER>."} << true;
    // The document is also blocked here, yet only the partner message is expected: a partner's
    // match ends the checks before the blocked list is read.
    QTest::newRow("partner: no list check")
        << QStringList{"insert into SOCIOS (COD_SOCIO, COD_CLIENTE, NOME_SOCIO, CPF_SOCIO) values (1, 1, 'SOCIO A', '11144477735')",
                       bloqueado}
        << "11144477735" << QStringList{"Este documento pertence ao sócio SOCIO A. Tecle <ENTER>."} << false;
    QTest::newRow("employee")
        << QStringList{"insert into FUNCIONARIOS (COD_FUN, COD_CLIENTE, NOME_FUN, CPF_FUN) values (1, 1, 'FUNC B', '11144477735')"}
        << "11144477735" << QStringList{"Este documento pertence ao funcionário FUNC B. Tecle <ENTER>."} << false;
    // Being blocked does not hide the refused list: both messages appear, blocked first. The
    // stored 2023-01-05 is shown as 05/01/2023.
    QTest::newRow("blocked and refused")
        << QStringList{bloqueado, "insert into DOCRECUSADOS (CPFCGC_REC, DATA_REC) values ('11144477735', '2023-02-10')"}
        << "11144477735"
        << QStringList{"Este documento foi bloqueado dia 05/01/2023. Tecle <ENTER>.",
                       "Documentos com histórico de problemas! Tecle <ENTER>."}
        << false;
    // The limit per drawer is 0 and an open title of 10 exists, so 10 exceeds 0. The title sits in
    // a bordero of client 2 while client 1 is typed, so the sum goes by document across clients.
    QTest::newRow("open titles over the drawer's limit")
        << QStringList{"update PARAMETROS set CREDITO_POR_CPF = 0",
                       "insert into BORDERO (NUM_BORDERO, COD_CLIENTE) values (50, 2)",
                       "insert into ITEM_BORDERO (NUM_BORDERO, DOC_CLIENTE, NOM_CLIENTE, VALOR_CHEQUE, BAIXADO) "
                       "values (50, '11144477735', 'EMITENTE ANTIGO', 10, 'N')"}
        << "11144477735" << QStringList{"Limite do documento excedido! Tecle <ENTER>."} << false;
}

void TestDigitacaoBordero::avisosDoDocumento()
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
    // Comparing two booleans lets one line cover both outcomes: staying in the box for an invalid
    // number and moving on after a warning.
    QCOMPARE(QApplication::focusWidget() == doc, ficaNaCaixa);
}

void TestDigitacaoBordero::avisosDeVencimentoEValor_data()
{
    QTest::addColumn<QString>("parametros");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("mensagens");

    // The typed date equals the bordero's own date, 01/03/2023. The due date must be later, so the
    // same day is refused.
    QTest::newRow("due date on the bordero date") << QString() << "mskedtVencimento" << "01032023"
        << QStringList{"A data de vencimento deve ser maior que a data do bordero."};
    QTest::newRow("due date within the limit") << QString() << "mskedtVencimento" << "31032023" << QStringList();
    // From 01/03 to 31/03 is 30 days, one more than the limit of 29. The row before has the same
    // date without the lowered limit and passes.
    QTest::newRow("due date past the limit") << "update PARAMETROS set LIMITE_PRAZO = 29" << "mskedtVencimento"
        << "31032023" << QStringList{"Limite de prazo foi ultrapassado! Tecle <ENTER>."};
    QTest::newRow("value within") << QString() << "crrncedtValor" << "1000" << QStringList();
    // 1000 is one cent over 999.99, so the comparison has to be made in cents.
    QTest::newRow("value over the limit per document") << "update PARAMETROS set CREDITO_POR_DOC = 999.99"
        << "crrncedtValor" << "1000" << QStringList{"Limite por documento foi ultrapassado! Tecle <ENTER>."};
    // The limit per document is raised to 100000 so that it does not answer first. The value is
    // then one cent over the client's credit of 50000.
    QTest::newRow("value over the client's credit") << "update PARAMETROS set CREDITO_POR_DOC = 100000"
        << "crrncedtValor" << "50000,01" << QStringList{"Limite de crédito do cliente foi ultrapassado"};
}

void TestDigitacaoBordero::avisosDeVencimentoEValor()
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
    // Client and drawer go in first, because the credit check on the value needs a client to
    // compare with.
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("1"));
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), QStringLiteral("11144477735"));
    for (const QString &m : mensagens)
        m_dlg->expectMessage(m);
    auto *box = filho<QWidget>(f, caixa.toLatin1().constData());
    digita(box, texto);
    QVERIFY(m_dlg->verifyDone());
    // Of the messages in the table only the refusal of a date not later than the bordero's begins
    // with A. The term warning begins with L and leaves the date in place, so it must not enter
    // this branch.
    if (caixa == QLatin1String("mskedtVencimento") && !mensagens.isEmpty() && mensagens.first().startsWith(u'A')) {
        // refused: emptied, and the focus stays for another date
        QVERIFY(static_cast<TDateEdit *>(box)->isEmpty());
        QCOMPARE(QApplication::focusWidget(), box);
    }
}

void TestDigitacaoBordero::parcelamento()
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
    // Each instalment is gross times factor, 1000 x 0.36 = 360, and the net is the three together,
    // 1080. The factor applies to each instalment, not to the whole.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtValorLiquido")->value(), 1080.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtValorLiquidoParcela")->value(), 360.0);
    digita(filho<QWidget>(f, "dtedtLancamentoParcela"), QStringLiteral("01032023"));
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravaParcela"), Qt::LeftButton);
    const QList<ItemBordero> &itens = f->BorderoAtual().Itens;
    QCOMPARE(itens.size(), 3);
    // The instalments fall due every 30 days from the launch date: 01/03 gives 31/03, 30/04 and,
    // for the third, 30/05.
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
    // F5 does not return while the note window is open, so the timer, started beforehand, looks
    // for it every 10 ms from inside that window's event loop.
    connect(&espera, &QTimer::timeout, this, [&] {
        auto *n = qobject_cast<TfrmEmissaoNotaPromissoria *>(QApplication::activeModalWidget());
        if (!n)
            return;
        // Stopped as soon as the window is found, so that no later tick handles it again. The
        // number and kind are read before reject closes it.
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
    // PARCELA holds the position of the instalment, not their count, so of the three rows only the
    // last one matches 3.
    QCOMPARE(conta(QStringLiteral("select count(*) from ITEM_BORDERO where FATOR = 0.36 and PARCELA = 3")), 1);
}

void TestDigitacaoBordero::parcelamentoEmCentavos()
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
    // The focused box is read again on each turn, so a text lands wherever the last Enter led and
    // a wrong tab order fails the test. The empty text types nothing and only sends Enter to the
    // button.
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
    // Currency gives four decimals exactly, so the sums can be compared as text. Splitting 1000,01
    // in three must not lose or gain a cent.
    QCOMPARE(bruto.toPlainString(), QStringLiteral("1000.0100"));
    QCOMPARE(liquido.toPlainString(), QStringLiteral("1037.1100"));
    // 1000.01 x 0.3457 = 345.703457, and three times that is 1037.11 in cents. Three rows of
    // 345.70 make only 1037.10, so the last row takes the missing cent and becomes 345.71.
    QCOMPARE(itens[0].VALOR_LIQUIDO.toPlainString(), QStringLiteral("345.7000"));
    QCOMPARE(itens[2].VALOR_LIQUIDO.toPlainString(), QStringLiteral("345.7100"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1000.01);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), 1037.11);

    m_respostaMensagem = 0;
    // Answering No opens no note window, so this test needs no timer.
    m_dlg->expectQuestion(QStringLiteral("NOTA PROMISSÓRIA"), dlg::Button::No);
    QTest::keyClick(f, Qt::Key_F5);
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from BORDERO")).toDouble(), 1000.01);
    QCOMPARE(db().scalar(QStringLiteral("select PAGO_BORDERO from BORDERO")).toDouble(), 1037.11);
    // The database adds the rows up in its own number type, so the sum goes through ToCurrency
    // before it is compared.
    QCOMPARE(ToCurrency(db().scalar(QStringLiteral("select sum(VALOR_LIQUIDO) from ITEM_BORDERO")).toDouble()), 1037.11);
    // The cash entry pays out the net, the same amount as PAGO_BORDERO.
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where ENT_SAI = 'SAIDA'")).toDouble(), 1037.11);
}

void TestDigitacaoBordero::clienteRecusado_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("unknown") << "77" << "Empresa não encontrada! Verifique.";
    QTest::newRow("not a number") << "X1" << "Empresa não encontrada! Verifique.";
    // Client 3 is registered by the test but has no rate, and must be refused with the same
    // message as a code that does not exist.
    QTest::newRow("without a rate row") << "3" << "Empresa não encontrada! Verifique.";
    QTest::newRow("cancelled") << "4" << "Cliente cancelado! Verifique o seu cadastro.";
}

void TestDigitacaoBordero::clienteRecusado()
{
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    cliente(3, QStringLiteral("SEM TAXA"), QStringLiteral("3"), QStringLiteral("Z"), 1000);
    cliente(4, QStringLiteral("CANCELADO"), QStringLiteral("4"), QStringLiteral("A"), 1000);
    db().execute(QStringLiteral("update CLIENTES set CANCELADO = 'S' where CODIGO = 4"));
    // Set beforehand, because the test also checks who clears it: the cancelled client does, and
    // the other refusals leave it as it was.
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
    // Only the code of the cancelled client begins with 4, so the flag is expected false for that
    // row and true for the rest.
    QCOMPARE(Sessao().Autorizado, !codigo.startsWith(u'4'));
}

void TestDigitacaoBordero::bancoDesconhecidoCadastrado()
{
    // A bordero stored without a rate shows the client's rate when loaded.
    const int numero = borderoGuardado(2, QStringLiteral("CLIENTE DOIS"), {100}, 0);
    abre();
    localiza(numero);
    TfrmControleFactoring *f = m_f.get();
    // The bordero was stored with rate 0, so the 5.0 can only be the rate of client 2. The box and
    // TaxaBordero must agree on it.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTaxa")->value(), 5.0);
    QCOMPARE(f->TaxaBordero(), 5.0);

    // An unknown bank opens the bank register; the number saved there comes back.
    bool registrou = false;
    QTimer espera;
    // Leaving the bank box opens the register modally inside digita, so the timer fills it in from
    // there. A modal window that is the bordero screen itself is passed over, as it has none of
    // the register's boxes.
    connect(&espera, &QTimer::timeout, this, [&] {
        QWidget *reg = QApplication::activeModalWidget();
        if (!reg || reg == f)
            return;
        espera.stop();
        QCOMPARE(reg->windowTitle(), QStringLiteral("Cadastro de Bancos [Incluir]"));
        filho<QLineEdit>(reg, "edtCodigo")->setText(QStringLiteral("33"));
        filho<QLineEdit>(reg, "edtNomeBanco")->setText(QStringLiteral("BANCO NOVO"));
        filho<QPushButton>(reg, "btbtnIncluir")->click();
        // Set last, so the check after the typing fails if the register never opened or a
        // comparison above ended the handler early.
        registrou = true;
    });
    espera.start(10);
    auto *bancoBox = filho<QLineEdit>(f, "cmbbxNumeroBanco");
    digita(bancoBox, QStringLiteral("33"));
    espera.stop();
    QVERIFY(registrou);
    QCOMPARE(bancoBox->text(), QStringLiteral("33"));
    // The window's own focus widget is asked, because after the register closes the screen may not
    // be the active window yet and the application-wide one could be null.
    QCOMPARE(f->focusWidget(), bancoBox);
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    // Coming back leaves the focus in the bank box with the code filled in. The new bank's name is
    // read only on leaving it, which this Enter does.
    QTest::keyClick(bancoBox, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeBanco")->text(), QStringLiteral("BANCO NOVO"));
}

void TestDigitacaoBordero::voltaDeOutraJanelaParaOutroCampo()
{
    // The client is chosen, another window takes the focus (as the look-up does) and a click on
    // the document box brings the screen back: the client box was left, so the client is read.
    abre();
    novo();
    TfrmControleFactoring *f = m_f.get();
    auto *clienteBox = filho<QLineEdit>(f, "cmbbxCodigoEmpresa");
    QCOMPARE(QApplication::focusWidget(), clienteBox);
    // setText changes the client code without leaving the box, so nothing has been read yet.
    clienteBox->setText(QStringLiteral("1"));
    QWidget outra;
    outra.show();
    outra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    // Losing the focus to another window does not count as leaving the box: the name must still be
    // empty, or the look-up itself would set off the check.
    QVERIFY(filho<QLineEdit>(f, "edtNomeEmpresa")->text().isEmpty());
    // While the screen is inactive this only changes which of its boxes will get the focus on
    // return, just as a click on that box would.
    filho<QWidget>(f, "mskedtCnpjCpf")->setFocus(Qt::MouseFocusReason);
    outra.hide();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtCnpjCpf"));
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
    // The credit limit arrives with the name, which shows that the client was read in full and not
    // merely named.
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLimiteConcedido")->value(), 50000.0);
}

// Supplies a main with a QApplication, which the widgets need. The .moc include has to follow
// because a class with Q_OBJECT is defined in this source and its meta-object code must be
// compiled with it.
QTEST_MAIN(TestDigitacaoBordero)
#include "tst_controlefactoring_digitacao.moc"

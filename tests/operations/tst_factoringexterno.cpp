// The stored bordero calculations driven as a user works them: a new calculation typed and
// stored with F5 (its number from the counter, the ticks stored, the sheet printed), found again
// with F9 and repriced to the same nets, its documents deleted down to zero totals, the whole
// calculation deleted; the checks of the document line, a cancelled client, the function keys
// of disabled buttons, and the search that finds the calculations.
#include "core/Telas.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "kernel/Clock.h"
#include "kernel/Sessao.h"
#include "operations/RegistraTelasOperacoes.h"
#include "operations/untFactoringExterno.h"
#include "operations/untPesquisaCalculoBordero.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/operations/ClienteDoSimulador.h"
#include "tests/operations/TelaRegistrada.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TesteDeTela.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

using apoio::D;
using apoio::digita;
using apoio::filho;
sql::Database &db() { return Dados->Conexao; }
// For queries that give a single number, such as a count or the counter.
int conta(const char *sqlText) { return db().scalar(QString::fromLatin1(sqlText)).toInt(); }

} // namespace

// A calculation is started with F4, given its client by cliente() and its rows by documento(),
// then stored with F5. Look-ups are answered through m_respostas and messages through m_dlg; both
// must be set before the key or click that needs them.
class TestFactoringExterno : public QObject, protected apoio::TesteDeTela<TfrmFactoringExterno> {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void calculoComoUsuario();
    void numerosConsecutivosETeclas();
    void avisosDoDocumento_data();
    void avisosDoDocumento();
    void clienteCancelado();
    void pesquisaDeCalculos();
    void telaRegistrada();

private:
    void documento(const QString &doc, const QString &numDoc, const QString &venc, const QString &valor, bool fora);
    void cliente();
};

void TestFactoringExterno::init()
{
    if (!comeca())
        return;
    apoio::clienteDoSimulador(db())
        .com("AD_VALOREM", 1.5)
        .endereco(QStringLiteral("RUA A"), QStringLiteral("10"), QStringLiteral("CENTRO"), QStringLiteral("SAO PAULO"),
                  QStringLiteral("SP"))
        .com("TELEFONE1", QStringLiteral("1155550000"))
        .grava();
    // The cancelled client, used for the refusal in clienteCancelado() and as the second name in
    // pesquisaDeCalculos().
    apoio::NovoCliente(db(), 2)
        .nome(QStringLiteral("CLIENTE CANCELADO"))
        .documento(QStringLiteral("11444777000161"))
        .taxa(QStringLiteral("A"))
        .cancelado(true)
        .grava();
    // The amounts and dates checked below follow from these values. With MUDA_DIA_UTIL at "N" a
    // compensation date stays where it falls: 12/03/2023 is a Sunday and is kept.
    db().execute(QStringLiteral("update PARAMETROS set MUDA_DIA_UTIL = 'N', DIA_MINIMO = 0, DIAS_DOC_DENTRO = 2, "
                                "DIAS_DOC_FORA = 3, IOF_COBRAR = 1.5, CPMF_COBRAR = 0.38, ISS_COBRAR = 5"));
    // The client look-up always picks client 1; a search with another title comes back empty, as
    // if nothing had been chosen.
    m_respostas->pesquisaRapida([](const QString &titulo, const QString &) {
        return titulo == QLatin1String("Clientes") ? QStringLiteral("1") : QString();
    });
    // Set for every test, because clienteCancelado() expects the screen to turn it off.
    Sessao().Autorizado = true;
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestFactoringExterno::cleanup()
{
    termina();
    Telas::Limpa();
}

// To be called right after F4, while the focus is in the client box. The first Enter relies on the
// look-up answer given in init().
void TestFactoringExterno::cliente()
{
    auto *c = filho<QLineEdit>(m_f.get(), "cmbbxCodigoEmpresa");
    QCOMPARE(QApplication::focusWidget(), c);
    QTest::keyClick(c, Qt::Key_Return);   // empty: the look-up
    QTest::keyClick(c, Qt::Key_Return);   // filled: on
    QCOMPARE(filho<QLineEdit>(m_f.get(), "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE UM"));
}

// Types one document in the order of the boxes and stores it with the button. The caller must
// already have a calculation open with its client chosen.
void TestFactoringExterno::documento(const QString &doc, const QString &numDoc, const QString &venc,
                                     const QString &valor, bool fora)
{
    TfrmFactoringExterno *f = m_f.get();
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), doc);
    // The focus moving on shows that the number was accepted; an invalid one sends it back, as
    // avisosDoDocumento() checks.
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(f, "edtNome"));
    // Typed in lower case on purpose: the stored row must read "JOAO DA SILVA".
    digita(filho<QWidget>(f, "edtNome"), QStringLiteral("joao da silva"));
    digita(filho<QWidget>(f, "edtNumeroBanco"), QStringLiteral("1"));
    digita(filho<QWidget>(f, "edtNumeroAgencia"), QStringLiteral("0001"));
    digita(filho<QWidget>(f, "edtNumeroConta"), QStringLiteral("12345"));
    digita(filho<QWidget>(f, "mskedtDocumento"), numDoc);
    digita(filho<QWidget>(f, "mskedtVencimento"), venc);
    digita(filho<QWidget>(f, "crrncedtValor"), valor);
    filho<QCheckBox>(f, "chckbxFora")->setChecked(fora);
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    // Lets pending events run before the caller looks at the list and the totals.
    QCoreApplication::processEvents();
}

void TestFactoringExterno::calculoComoUsuario()
{
    // Read before the screen opens, since this is the number the new calculation must take.
    const int contador = conta("select COD_CALCBORDERO from CONTADOR");
    abre();
    TfrmFactoringExterno *f = m_f.get();
    QVERIFY(!f->actGravar()->isEnabled());
    QTest::keyClick(f, Qt::Key_F4);
    QVERIFY(f->Editando());
    QVERIFY(filho<QPushButton>(f, "btbtnLocalizar")->isEnabled());   // F4 leaves "F9 - Localizar" on
    QVERIFY(!filho<QPushButton>(f, "btbtnIncluir")->isEnabled());
    QCOMPARE(filho<QLineEdit>(f, "edtNumBordero")->text(), QString::number(contador));
    QCOMPARE(filho<TDateEdit>(f, "mskedtData")->date(), D("01/03/2023"));
    cliente();
    // CPMF is left unticked, so the stored flags have one 0 among them.
    for (const char *c : {"chckbxIof", "chckbxAdValorem", "chckbxISS"})
        QTest::mouseClick(filho<QCheckBox>(f, c), Qt::LeftButton);

    // The document number takes what its column takes.
    auto *numDoc = filho<QLineEdit>(f, "mskedtDocumento");
    numDoc->setFocus();
    QTest::keyClicks(numDoc, QStringLiteral("123456789012345678"));
    // Of the 18 digits typed, 15 stay. The box is emptied afterwards so that documento() starts
    // from a blank one.
    QCOMPARE(numDoc->text().size(), 15);
    numDoc->clear();

    documento(QStringLiteral("11144477735"), QStringLiteral("ch1"), QStringLiteral("11032023"), QStringLiteral("1000"), false);
    QCOMPARE(f->Calculo().Itens.size(), 1);
    // A copy, not a reference: the next document goes in front of this one, and index 0 will then
    // mean another row.
    const ItemCalculo i1 = f->Calculo().Itens[0];
    QCOMPARE(i1.NOM_CLIENTE, QStringLiteral("JOAO DA SILVA"));
    QCOMPARE(i1.NUM_DOCUMENTO, QStringLiteral("CH1"));
    QCOMPARE(i1.DATA_COMPENSA, D("12/03/2023"));   // due + 2 - 1
    // 11 days at 0,1 %: 989; IOF 0,406479; ad valorem 5,50; ISS 0,275; the row in cents.
    QCOMPARE(i1.VALOR_LIQUIDO, Currency::fromDouble(982.82));
    // Out of town, due 09/03 with 3 float days: compensation on 11/03.
    documento(QStringLiteral("52998224725"), QStringLiteral("CH2"), QStringLiteral("09032023"), QStringLiteral("500"), true);
    QCOMPARE(f->Calculo().Itens.size(), 2);
    // 09/03 + 3 - 1 = 11/03, a day before the first document, so the row typed last now stands at
    // index 0.
    QCOMPARE(f->Calculo().Itens[0].DATA_COMPENSA, D("11/03/2023"));
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 1500.0);
    // Kept for two later comparisons: with the stored PAGO_BORDERO, and with the total after the
    // calculation is loaded and repriced.
    const double liquido = filho<TMoneyEdit>(f, "crrncedtLiquido")->value();

    // F5 stores header and documents and prints the sheet.
    {
        rpt::CapturePreviews previas;
        QTest::keyClick(f, Qt::Key_F5);
        QCOMPARE(previas.count(), 1);
        // Runs of blanks are folded into one, so a row can be matched as a single text whatever
        // the spacing between its columns.
        const QString t = QString(previas.last().text()).simplified();
        for (const char *s : {"BORDERO", "Bordero : 1", "Empresa : CLIENTE UM", "Cnpj : 11222333000181",
                              "Endereço : RUA A - 10/ - CENTRO - SAO PAULO - SP", "Telefone : 1155550000",
                              "Documentos : 2", "R$ 1.500,00", "JOAO DA SILVA 11144477735 CH1 12345 0001 1 11/03/2023 1.000,00 N",
                              "Controle:"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        // With this variable set to a path, the sheet is also written there as a PDF to be looked
        // at; the test itself does not need it.
        if (qEnvironmentVariableIsSet("MERIVANE_PDF"))
            rpt::exportPdf(previas.last(), qEnvironmentVariable("MERIVANE_PDF"));
    }
    QVERIFY(!f->Editando());
    // The four flags in the order IOF, CPMF, ad valorem, ISS: "1011" is everything but CPMF.
    QCOMPARE(db().scalar(QStringLiteral("select IOF_BORDERO || CPMF_BORDERO || ADVALOREM_BORDERO || ISS_BORDERO "
                                        "from CALCBORDERO")).toString(), QStringLiteral("1011"));
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from CALCBORDERO")).toDouble(), 1500.0);
    QCOMPARE(db().scalar(QStringLiteral("select PAGO_BORDERO from CALCBORDERO")).toDouble(), liquido);
    QCOMPARE(conta("select count(*) from ITEM_CALCBORDERO"), 2);
    // Storing a calculation must not create a real bordero.
    QCOMPARE(conta("select count(*) from BORDERO"), 0);

    // F9 loads it: the ticks come back, and repricing gives the same nets.
    m_respostas->pesquisaCalculo([contador] { return QString::number(contador); });
    QTest::keyClick(f, Qt::Key_F9);
    QVERIFY(f->Editando());
    QVERIFY(filho<QCheckBox>(f, "chckbxAdValorem")->isChecked());
    QVERIFY(filho<QCheckBox>(f, "chckbxISS")->isChecked());
    QVERIFY(!filho<QCheckBox>(f, "chckbxCpmf")->isChecked());
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), liquido);
    // Index 1 is the document typed first, which must come back at the same 982.82.
    QCOMPARE(f->Calculo().Itens[1].VALOR_LIQUIDO, i1.VALOR_LIQUIDO);
    // While a calculation is open the screen cannot be closed by its button.
    QVERIFY(!filho<QPushButton>(f, "btbtnFechar")->isEnabled());

    // Deleting the documents down to none leaves both totals at 0.
    auto *grade = filho<QTableView>(f, "dbgrddados");
    // Row 0 is deleted twice, as the remaining document moves up. The focus is put back on the
    // grid each time because the key is meant for it, and each deletion asks its own question.
    for (int n = 0; n < 2; ++n) {
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(0, 0));
        m_dlg->expectQuestion(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::Yes);
        QTest::keyClick(grade, Qt::Key_Delete, Qt::ControlModifier);
    }
    QVERIFY(f->Calculo().Itens.isEmpty());
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtTotalReceber")->value(), 0.0);
    QCOMPARE(filho<TMoneyEdit>(f, "crrncedtLiquido")->value(), 0.0);

    // F6 deletes the stored calculation with its documents.
    m_dlg->expectQuestion(QStringLiteral("Confirma a exclusão deste calculo de bordero?"), dlg::Button::Yes);
    QTest::keyClick(f, Qt::Key_F6);
    m_dlg->verifyDone();
    QVERIFY(!f->Editando());
    // The header and its documents must both be gone.
    QCOMPARE(conta("select count(*) from CALCBORDERO"), 0);
    QCOMPARE(conta("select count(*) from ITEM_CALCBORDERO"), 0);
}

// A number is used up by F4 itself, not by storing. If the counter stands at 1, the first F4 shows
// 1; after F12 drops that calculation the next F4 shows 2, and the counter ends at 3 with nothing
// stored.
void TestFactoringExterno::numerosConsecutivosETeclas()
{
    const int contador = conta("select COD_CALCBORDERO from CONTADOR");
    abre();
    TfrmFactoringExterno *f = m_f.get();
    // Keys of disabled buttons do nothing.
    QTest::keyClick(f, Qt::Key_F5);
    QTest::keyClick(f, Qt::Key_F6);
    QVERIFY(!f->Editando());
    QTest::keyClick(f, Qt::Key_F4);
    QCOMPARE(filho<QLineEdit>(f, "edtNumBordero")->text(), QString::number(contador));
    QTest::keyClick(f, Qt::Key_F4);   // disabled while editing
    // The ignored F4 must not have drawn another number.
    QCOMPARE(filho<QLineEdit>(f, "edtNumBordero")->text(), QString::number(contador));
    // F5 without documents stores nothing.
    m_dlg->expectMessage(QStringLiteral("Verifique se todas as informações do calculo do bordero foi preenchida corretamente."));
    QTest::keyClick(f, Qt::Key_F5);
    m_dlg->verifyDone();
    QTest::keyClick(f, Qt::Key_F12);
    QVERIFY(!f->Editando());
    QTest::keyClick(f, Qt::Key_F4);
    QCOMPARE(filho<QLineEdit>(f, "edtNumBordero")->text(), QString::number(contador + 1));
    QCOMPARE(conta("select COD_CALCBORDERO from CONTADOR"), contador + 2);
    QCOMPARE(conta("select count(*) from CALCBORDERO"), 0);
}

// An empty doc, venc or valor means that the box is not touched, so each row reaches just the
// check it is about.
void TestFactoringExterno::avisosDoDocumento_data()
{
    QTest::addColumn<QString>("doc");
    QTest::addColumn<QString>("venc");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("aviso");
    // One digit off the valid 11144477735 used elsewhere; the next row does the same to a valid
    // Cnpj.
    QTest::newRow("cpf invalido") << "11144477736" << "" << "" << "Cpf inválido, verifique! Tecle <ENTER>.";
    QTest::newRow("cnpj invalido") << "11222333000182" << "" << "" << "Cnpj inválido, verifique! Tecle <ENTER>.";
    // Due on the very day of the calculation, 01/03/2023: the due date has to be later, and an
    // equal one is refused.
    QTest::newRow("vencimento na data") << "" << "01032023" << ""
                                        << "A data de vencimento deve ser maior que a data do calculo do bordero.";
    QTest::newRow("vencimento impossivel") << "" << "30022023" << "" << "Data inválida! Verifique.";
    // Number, date and value are all good here, but the name and bank boxes stay empty, so the
    // refusal comes on storing.
    QTest::newRow("documento incompleto") << "11144477735" << "11032023" << "100"
                                          << "Verifique se todos os dados foram informados corretamente.";
}

void TestFactoringExterno::avisosDoDocumento()
{
    QFETCH(QString, doc);
    QFETCH(QString, venc);
    QFETCH(QString, valor);
    QFETCH(QString, aviso);
    abre();
    TfrmFactoringExterno *f = m_f.get();
    QTest::keyClick(f, Qt::Key_F4);
    cliente();
    // Queued before anything is typed, since most of these messages come up as a box is left.
    m_dlg->expectMessage(aviso);
    if (!doc.isEmpty()) {
        digita(filho<QWidget>(f, "mskedtCnpjCpf"), doc);
        // Picks out the "Cpf" and "Cnpj" messages, after which the focus must return to the
        // number. It is waited for, as it may come back only once events have run.
        if (aviso.startsWith(QLatin1String("C"))) {
            QTRY_COMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtCnpjCpf"));
        }
    }
    if (!venc.isEmpty()) {
        digita(filho<QWidget>(f, "mskedtVencimento"), venc);
        // Without a value the row is about the date itself: the box must be emptied and take the
        // focus again.
        if (valor.isEmpty()) {
            QTRY_COMPARE(QApplication::focusWidget(), filho<QWidget>(f, "mskedtVencimento"));
            QVERIFY(filho<TDateEdit>(f, "mskedtVencimento")->isEmpty());
        }
    }
    if (!valor.isEmpty()) {
        digita(filho<QWidget>(f, "crrncedtValor"), valor);
        QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    }
    m_dlg->verifyDone();
    // Whatever the message, no document may have been added.
    QVERIFY(f->Calculo().Itens.isEmpty());
}

void TestFactoringExterno::clienteCancelado()
{
    abre();
    TfrmFactoringExterno *f = m_f.get();
    QTest::keyClick(f, Qt::Key_F4);
    m_dlg->expectMessage(QStringLiteral("Cliente cancelado! Verifique o seu cadastro."));
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("2"));
    m_dlg->verifyDone();
    // Choosing a cancelled client ends the editing and takes away the authorisation, though the
    // name stays on the screen. That is why F4 is pressed again before trying code 99.
    QVERIFY(!f->Editando());
    QVERIFY(!Sessao().Autorizado);
    QCOMPARE(filho<QLineEdit>(f, "edtNomeEmpresa")->text(), QStringLiteral("CLIENTE CANCELADO"));
    m_dlg->expectMessage(QStringLiteral("Empresa não encontrada! Verifique."));
    QTest::keyClick(f, Qt::Key_F4);
    digita(filho<QWidget>(f, "cmbbxCodigoEmpresa"), QStringLiteral("99"));
    m_dlg->verifyDone();
    // An unknown code, unlike a cancelled client, brings the focus back to the client box for
    // another try.
    QTRY_COMPARE(QApplication::focusWidget(), filho<QWidget>(f, "cmbbxCodigoEmpresa"));
}

void TestFactoringExterno::pesquisaDeCalculos()
{
    // The older calculation belongs to the client whose name sorts last, so ordering by date and
    // ordering by name put different rows in the second place.
    db().execute(QStringLiteral("insert into CALCBORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO) values (5, 1, '2023-01-10')"));
    db().execute(QStringLiteral("insert into CALCBORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO) values (6, 2, '2023-02-10')"));
    TfrmPesquisaCalculoBordero p;
    bool feito = false;
    // exec() blocks until the dialog closes, so the steps are scheduled beforehand and run inside
    // its event loop. Clicking btbtnSelecionar at the end is what lets exec() return.
    QTimer::singleShot(0, &p, [&] {
        auto *grade = filho<QTableView>(&p, "dbgrdCalculos");
        auto *texto = filho<TMaskEdit>(&p, "edtTextoPesquisa");
        // Newest first; the box is on the date.
        QCOMPARE(filho<QComboBox>(&p, "cmbbxCampo")->currentText(), QStringLiteral("Data Emissão"));
        QCOMPARE(grade->model()->data(grade->model()->index(0, 0)).toString(), QStringLiteral("6"));
        // Emits the header's signal directly, standing in for a click on the second column's
        // title.
        grade->horizontalHeader()->sectionClicked(1);
        QCOMPARE(p.Ordem(), QStringLiteral(" ORDER BY Nom_Cli"));
        QCOMPARE(grade->model()->data(grade->model()->index(1, 1)).toString(), QStringLiteral("CLIENTE UM"));
        QCOMPARE(grade->currentIndex().row(), 0);
        // Both names begin with "cliente "; the "u" is the first letter that tells them apart, and
        // it moves the selection from row 0 to row 1.
        QTest::keyClicks(texto, QStringLiteral("cliente u"));   // located as typed
        QCOMPARE(grade->currentIndex().row(), 1);
        QTest::mouseClick(filho<QPushButton>(&p, "btbtnSelecionar"), Qt::LeftButton);
        feito = true;
    });
    p.exec();
    // A failed check inside the lambda leaves only the lambda, so the flag tells whether it ran to
    // its end.
    QVERIFY(feito);
    // The search hands back the number of the selected calculation, here the one of client 1.
    QCOMPARE(p.Retorno, QStringLiteral("5"));
}

void TestFactoringExterno::telaRegistrada()
{
    apoio::abreTelaRegistrada(QStringLiteral("TfrmFactoringExterno"), frmFactoringExterno, QStringLiteral("Calcula Bordero"));
}

QTEST_MAIN(TestFactoringExterno)
#include "tst_factoringexterno.moc"

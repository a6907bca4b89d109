// The cash book: the nine balances of a day over a month of every kind of row, the running
// balances of the extract procedure, the manual entries, and the day view driven as a clerk works
// it (the month's day tabs, F4, F8, Delete).
#include "kernel/Clock.h"
#include "core/Telas.h"
#include "core/untDados.h"
#include "operations/Caixa.h"
#include "operations/RegistraTelasOperacoes.h"
#include "operations/untControleCaixa.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

using apoio::D;
using apoio::filho;

sql::Database &db() { return Dados->Conexao; }

void linha(const char *data, const char *es, const char *tipo, double valor, const char *just = "")
{
    db().execute(QStringLiteral("insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR, JUSTIFICATIVA) values (:D, :E, :T, :V, :J)"),
                 {{QStringLiteral("D"), D(data)}, {QStringLiteral("E"), QString::fromLatin1(es)},
                  {QStringLiteral("T"), QString::fromLatin1(tipo)}, {QStringLiteral("V"), valor},
                  {QStringLiteral("J"), QString::fromLatin1(just)}});
}

// February: earlier balances; March up to the 15th; expenses after it, one in May.
void mesDeMarco()
{
    linha("10/02/2024", "ENTRADA", "DINHEIRO", 1000);
    linha("10/02/2024", "SAIDA", "FACTORING", 300);
    linha("11/02/2024", "SAIDA", "DESPESA", 50);
    linha("12/02/2024", "SAIDA", "DINHEIRO", 100);
    linha("10/02/2024", "ENTRADA", "CHEQUE", 2000);
    linha("20/02/2024", "SAIDA", "CHEQUE", 500);
    linha("15/02/2024", "ENTRADA", "DESPESA", 999);      // counted nowhere
    linha("05/03/2024", "ENTRADA", "CHEQUE", 800);
    linha("15/03/2024", "ENTRADA", "CHEQUE", 200, "BORDERO 7");
    linha("15/03/2024", "SAIDA", "FACTORING", 700, "BORDERO 7");
    linha("10/03/2024", "ENTRADA", "DINHEIRO", 150);
    linha("12/03/2024", "SAIDA", "DESPESA", 20);
    linha("14/03/2024", "SAIDA", "CHEQUE", 100);
    linha("15/03/2024", "ENTRADA", "FACTORING", 5000);   // counted nowhere
    linha("20/03/2024", "SAIDA", "DESPESA", 30);
    linha("10/05/2024", "SAIDA", "DESPESA", 45);
    linha("16/03/2024", "ENTRADA", "CHEQUE", 10000);
}

QList<double> valores(const SaldosCaixa &s)
{
    return {s.SaldoDinheiroAnterior.toDouble(), s.SaldoChequeAnterior.toDouble(), s.MovimentoMes.toDouble(),
            s.SaldoDinheiro.toDouble(),         s.SaldoCheque.toDouble(),         s.SaldoTotal.toDouble(),
            s.LucroDia.toDouble(),              s.LucroMes.toDouble(),            s.DespesaFutura.toDouble()};
}

} // namespace

class TestCaixa : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saldos_data();
    void saldos();
    void extratoDoProcedimento();
    void lancamentosManuais();
    void telaComoUsuario();
    void paginaRelatorios();
    void telaRegistrada();
    void mesTrocadoETeclasDeQualquerPagina();
    void valorAlemDoCampo();

private:
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<ScriptedDialogs> m_dlg;
};

void TestCaixa::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    Clock::set(QDateTime(D("15/03/2024"), QTime(9, 30)));
    mesDeMarco();
    m_dlg = std::make_unique<ScriptedDialogs>();
}

void TestCaixa::cleanup()
{
    m_dlg.reset();
    m_tdb.reset();
    Clock::reset();
}

void TestCaixa::saldos_data()
{
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QList<double>>("esperado");
    // Ant. Dinheiro, Ant. Cheque, Movimento do Mês, Dinheiro, Cheque, Total, Lucro dia, Lucro mês, Despesa Futura
    QTest::newRow("15/03") << D("15/03/2024") << QList<double>{550, 1500, 1000, -20, 2400, 2380, -500, 280, 75};
    // A day without rows still counts the month up to it.
    QTest::newRow("13/03 sem linhas") << D("13/03/2024") << QList<double>{550, 1500, 800, 680, 2300, 2980, 0, 780, 75};
    // No earlier rows: both previous balances are zero; every expense is still to come.
    QTest::newRow("janeiro") << D("31/01/2024") << QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 145};
}

void TestCaixa::saldos()
{
    QFETCH(QDate, dia);
    QFETCH(QList<double>, esperado);
    const std::optional<SaldosCaixa> s = CalculaSaldos(db(), dia);
    QVERIFY(s);
    QCOMPARE(valores(*s), esperado);
    QVERIFY(!CalculaSaldos(db(), QDate(2024, 2, 31)));
}

void TestCaixa::extratoDoProcedimento()
{
    struct Linha { QString tipo; double credin, debidin, saldodin, creche, debche, saldoche; };
    auto le = [](const QString &tipo) {
        QList<Linha> r;
        sql::Statement st(db(), QStringLiteral("Select * from PROCESSA_CAIXA(:I, :F, :T)"));
        st.bind(QStringLiteral("I"), D("01/03/2024"));
        st.bind(QStringLiteral("F"), D("15/03/2024"));
        st.bind(QStringLiteral("T"), tipo);
        st.execute();
        while (st.fetch())
            r.append({st.value(QStringLiteral("CAITIPO")).toString(), st.value(QStringLiteral("CAICREDIN")).toDouble(),
                      st.value(QStringLiteral("CAIDEBIDIN")).toDouble(), st.value(QStringLiteral("SALDODIN")).toDouble(),
                      st.value(QStringLiteral("CAICRECHE")).toDouble(), st.value(QStringLiteral("CAIDEBCHE")).toDouble(),
                      st.value(QStringLiteral("SALDOCHE")).toDouble()});
        return r;
    };
    // Every type: seven lines of the period in date order, running from the earlier balances to
    // the balances of the day view.
    const QList<Linha> todos = le(QString());
    QCOMPARE(todos.size(), 7);
    QCOMPARE(todos.first().creche, 800.0);
    QCOMPARE(todos.first().saldoche, 2300.0);
    QCOMPARE(todos.first().saldodin, 550.0);
    QCOMPARE(todos.last().saldodin, -20.0);
    QCOMPARE(todos.last().saldoche, 2400.0);
    const auto factoringEntrada = std::find_if(todos.begin(), todos.end(), [](const Linha &l) {
        return l.tipo == QLatin1String("FACTORING") && l.debidin == 0;
    });
    QVERIFY(factoringEntrada != todos.end());
    QCOMPARE(factoringEntrada->credin + factoringEntrada->creche, 0.0);
    // One type: its own lines, from its own earlier balance.
    const QList<Linha> cheques = le(QStringLiteral("CHEQUE"));
    QCOMPARE(cheques.size(), 3);
    QCOMPARE(cheques.first().saldoche, 2300.0);
    QCOMPARE(cheques.last().saldoche, 2400.0);
    QCOMPARE(cheques.last().saldodin, 0.0);
}

void TestCaixa::lancamentosManuais()
{
    LancamentoCaixa l{QStringLiteral("SAIDA"), QStringLiteral("DESPESA"), D("15/03/2024"), 12.5, QStringLiteral("LUZ")};
    const int id = IncluiLancamento(db(), l);
    QVERIFY(id > 0);
    QVERIFY(db().scalar(QStringLiteral("select DATA_ALTERADO from CAIXA where ID = :I"), {{QStringLiteral("I"), id}}).isNull());
    Clock::set(QDateTime(D("16/03/2024"), QTime(11, 5, 7)));
    l.VALOR = 13;
    AlteraLancamento(db(), id, l);
    QCOMPARE(db().scalar(QStringLiteral("select DATA_ALTERADO from CAIXA where ID = :I"), {{QStringLiteral("I"), id}}).toDateTime(),
             QDateTime(D("16/03/2024"), QTime(11, 5, 7)));
    QVERIFY(ExcluiLancamento(db(), id));
    // Changing a row another workstation removed says so.
    try {
        AlteraLancamento(db(), id, l);
        QFAIL("changed a row that is gone");
    } catch (const Falha &e) {
        QCOMPARE(e.mensagem(), MsgDados::AlteradoOutroUsuario);
    }
    QVERIFY(!ExcluiLancamento(db(), id));
    QCOMPARE(ValidaLancamento({QStringLiteral("ENTRADA"), QStringLiteral("DINHEIRO"), QDate(), 10, {}}),
             QStringLiteral("Informe os dados corretamente! Tecle <ENTER>."));
    QCOMPARE(ValidaLancamento({QStringLiteral("ENTRADA"), QStringLiteral("DINHEIRO"), D("01/03/2024"), 0, {}}),
             QStringLiteral("Informe os dados corretamente! Tecle <ENTER>."));
}

void TestCaixa::telaComoUsuario()
{
    TfrmControleCaixa f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTabBar *dias = f.PageControl2();
    QCOMPARE(dias->count(), 31);
    QCOMPARE(dias->tabText(dias->currentIndex()), QStringLiteral("15"));
    QCOMPARE(f.LinhasDoDia().size(), 3);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoTotal")->value(), 2380.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoFuturo")->value(), 75.0);
    auto *grade = filho<QTableView>(&f, "DBGrid1");
    QCOMPARE(grade->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 255, 255));

    // A click on a day tab shows that day.
    QTest::mouseClick(dias, Qt::LeftButton, {}, dias->tabRect(12).center());
    QCOMPARE(f.DiaSelecionado(), D("13/03/2024"));
    QCOMPARE(f.LinhasDoDia().size(), 0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtMovimentoMes")->value(), 800.0);
    QVERIFY(!f.actAlterar()->isEnabled());

    // April has thirty day tabs: a 31st cannot be chosen.
    dias->setCurrentIndex(30);
    filho<QComboBox>(&f, "cmbbxMes")->setCurrentIndex(3);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnExibir"), Qt::LeftButton);
    QCOMPARE(dias->count(), 30);
    QCOMPARE(f.DiaSelecionado(), D("30/04/2024"));
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoFuturo")->value(), 45.0);
    filho<QComboBox>(&f, "cmbbxMes")->setCurrentIndex(1);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnExibir"), Qt::LeftButton);
    QCOMPARE(dias->count(), 29);   // 2024 is a leap year
    filho<QComboBox>(&f, "cmbbxMes")->setCurrentIndex(2);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnExibir"), Qt::LeftButton);
    QTest::mouseClick(dias, Qt::LeftButton, {}, dias->tabRect(14).center());

    // F4: a new expense; the type chosen first turns the direction to SAIDA.
    QTest::keyClick(&f, Qt::Key_F4);
    QWidget *painel = filho<QWidget>(&f, "pnlLancamento");
    QVERIFY(painel->isVisible());
    QVERIFY(!filho<QWidget>(&f, "pgctrlPrincipal")->isEnabled());
    QVERIFY(!f.actIncluir()->isEnabled());
    auto *es = filho<QComboBox>(&f, "cmbbxEntradaSaida");
    QCOMPARE(QApplication::focusWidget(), es);
    QTest::keyClick(es, Qt::Key_Return);
    auto *tipo = filho<QComboBox>(&f, "cmbbxTipo");
    QCOMPARE(QApplication::focusWidget(), tipo);
    tipo->setCurrentIndex(3);   // DESPESA
    QTest::keyClick(tipo, Qt::Key_Return);
    QCOMPARE(es->currentText(), QStringLiteral("SAIDA"));
    // Without a date: the message and nothing written.
    m_dlg->expectMessage(QStringLiteral("Informe os dados corretamente! Tecle <ENTER>."));
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnSalvar"), Qt::LeftButton);
    m_dlg->verifyDone();
    QVERIFY(painel->isVisible());
    filho<TDateEdit>(&f, "dtedtData")->setText(QStringLiteral("15/03/2024"));
    filho<TMoneyEdit>(&f, "crrncedtValor")->setValue(40);
    filho<QLineEdit>(&f, "edtJustificativa")->setText(QStringLiteral("AGUA"));
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnSalvar"), Qt::LeftButton);
    QVERIFY(!painel->isVisible());
    QCOMPARE(f.LinhasDoDia().size(), 4);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtLucroMes")->value(), 240.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoDinheiro")->value(), -60.0);

    // F8 on the new row: the boxes come from it, and the change is stamped.
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(3, 0));
    QTest::keyClick(&f, Qt::Key_F8);
    QVERIFY(painel->isVisible());
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtValor")->value(), 40.0);
    QCOMPARE(filho<QLineEdit>(&f, "edtJustificativa")->text(), QStringLiteral("AGUA"));
    filho<TMoneyEdit>(&f, "crrncedtValor")->setValue(45);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnSalvar"), Qt::LeftButton);
    QCOMPARE(f.LinhasDoDia().at(3).VALOR.toDouble(), 45.0);
    QCOMPARE(f.LinhasDoDia().at(3).DATA_ALTERADO, QDateTime(D("15/03/2024"), QTime(9, 30)));
    QVERIFY(!f.LinhasDoDia().at(0).DATA_ALTERADO.isValid());

    // Delete in the grid: No keeps it, Yes removes that row.
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(3, 0));
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o item selecionado?"), dlg::Button::No);
    QTest::keyClick(grade, Qt::Key_Delete);
    QCOMPARE(f.LinhasDoDia().size(), 4);
    m_dlg->expectQuestion(QStringLiteral("Deseja excluir o item selecionado?"), dlg::Button::Yes);
    QTest::keyClick(grade, Qt::Key_Delete);
    m_dlg->verifyDone();
    QCOMPARE(f.LinhasDoDia().size(), 3);
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from CAIXA where JUSTIFICATIVA = 'AGUA'")).toInt(), 0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoTotal")->value(), 2380.0);
}

void TestCaixa::paginaRelatorios()
{
    rpt::CapturePreviews previas;
    TfrmControleCaixa f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    filho<QTabWidget>(&f, "pgctrlPrincipal")->setCurrentIndex(2);
    QVERIFY(filho<QRadioButton>(&f, "rdbtnExtrato")->isChecked());
    m_dlg->expectMessage(QStringLiteral("Informe o período corretamente! Tecle <ENTER>."));
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnImprimir"), Qt::LeftButton);
    m_dlg->verifyDone();
    QCOMPARE(previas.count(), 0);
    filho<QLineEdit>(&f, "dtedtDataInicial")->setText(QStringLiteral("01/03/2024"));
    filho<QLineEdit>(&f, "dtedtDataFinal")->setText(QStringLiteral("15/03/2024"));
    // The extract of the cheques: the direction box plays no part.
    filho<QComboBox>(&f, "cmbbxEntradaSaidaRelatorio")->setCurrentIndex(2);
    filho<QComboBox>(&f, "cmbbxTipoRelatorio")->setCurrentIndex(2);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnImprimir"), Qt::LeftButton);
    QCOMPARE(previas.count(), 1);
    QVERIFY(previas.options.back().mail.has_value());
    QVERIFY(previas.last().text().contains(QStringLiteral("EXTRATO DO CAIXA")));
    QCOMPARE(previas.last().text().count(QStringLiteral("CHEQUE")), 3);
    // The grouped list applies both boxes: the one cheque leaving.
    QTest::mouseClick(filho<QRadioButton>(&f, "rdbtnAgrupado"), Qt::LeftButton);
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnImprimir"), Qt::LeftButton);
    QCOMPARE(previas.count(), 2);
    QVERIFY(previas.last().text().contains(QStringLiteral("Saídas : 100,00")));
    QVERIFY(previas.last().text().contains(QStringLiteral("Lançamentos : 1")));
}

// A month chosen without "Exibir" gives its own day tabs, so a tab clicked shows a day of it and
// never the rows of the day before; F4 and F8 act from every page; Esc keeps a typed entry; the
// report dates take digits typed after a click into them.
void TestCaixa::mesTrocadoETeclasDeQualquerPagina()
{
    TfrmControleCaixa f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTabBar *dias = f.PageControl2();
    QCOMPARE(f.LinhasDoDia().size(), 3);
    auto *mes = filho<QComboBox>(&f, "cmbbxMes");
    mes->setFocus(Qt::TabFocusReason);
    QTest::keyClick(mes, Qt::Key_Up);   // FEVEREIRO
    QCOMPARE(mes->currentIndex(), 1);
    QCOMPARE(dias->count(), 29);
    QTest::mouseClick(dias, Qt::LeftButton, {}, dias->tabRect(dias->count() - 1).center());
    QCOMPARE(f.DiaSelecionado(), D("29/02/2024"));
    QCOMPARE(f.LinhasDoDia().size(), 0);
    QTest::mouseClick(dias, Qt::LeftButton, {}, dias->tabRect(9).center());
    QCOMPARE(f.LinhasDoDia().size(), 3);   // 10/02
    QTest::keyClick(mes, Qt::Key_Down);    // back to MARÇO
    QCOMPARE(dias->count(), 31);

    auto *paginas = filho<QTabWidget>(&f, "pgctrlPrincipal");
    QWidget *painel = filho<QWidget>(&f, "pnlLancamento");
    QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(2).center());
    QCOMPARE(paginas->currentIndex(), 2);
    // The report dates, empty, take the digits typed after a click at their end.
    auto *inicial = filho<TDateEdit>(&f, "dtedtDataInicial");
    QTest::mouseClick(inicial, Qt::LeftButton, {}, QPoint(inicial->width() - 30, inicial->height() / 2));
    QTest::keyClicks(inicial, QStringLiteral("01032024"));
    QCOMPARE(inicial->date(), D("01/03/2024"));
    QTest::keyClick(inicial, Qt::Key_F4);
    QVERIFY(painel->isVisible());
    // A complete entry typed: Esc leaves it as it is.
    auto *es = filho<QComboBox>(&f, "cmbbxEntradaSaida");
    QCOMPARE(QApplication::focusWidget(), es);
    QTest::keyClick(es, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto *data = filho<TDateEdit>(&f, "dtedtData");
    QCOMPARE(QApplication::focusWidget(), data);
    data->selectAll();
    QTest::keyClicks(data, QStringLiteral("15032024"));
    QTest::keyClick(data, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto *just = filho<QLineEdit>(&f, "edtJustificativa");
    QCOMPARE(QApplication::focusWidget(), just);
    QTest::keyClicks(just, QStringLiteral("troco"));
    QTest::keyClick(just, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QVERIFY(painel->isVisible());
    QCOMPARE(just->text(), QStringLiteral("TROCO"));
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnSalvar"), Qt::LeftButton);
    QVERIFY(!painel->isVisible());
    QCOMPARE(db().scalar(QStringLiteral("select VALOR from CAIXA where JUSTIFICATIVA = 'TROCO'")).toDouble(), 12.5);

    // F8 from the returned cheques page changes the current row of the day.
    QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(1).center());
    QCOMPARE(paginas->currentIndex(), 1);
    auto *nome = filho<QLineEdit>(&f, "edtNome");
    QTest::mouseClick(nome, Qt::LeftButton);
    QTest::keyClick(nome, Qt::Key_F8);
    QVERIFY(painel->isVisible());
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtValor")->value(), f.LinhasDoDia().first().VALOR.toDouble());
    QTest::mouseClick(filho<QPushButton>(&f, "btbtnVoltar"), Qt::LeftButton);
    QVERIFY(!painel->isVisible());
}

// Digits beyond the value box are refused with a message; an amount at the box's limit stored
// earlier, summed with the other rows past the money type, still lets the screen open.
void TestCaixa::valorAlemDoCampo()
{
    {
        TfrmControleCaixa f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F4);
        auto *valor = filho<TMoneyEdit>(&f, "crrncedtValor");
        filho<TDateEdit>(&f, "dtedtData")->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10032024"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), valor);
        for (int i = 0; i < 3; ++i)
            m_dlg->expectMessage(QStringLiteral("no máximo 14 dígitos"));
        QTest::keyClicks(valor, QString(17, QLatin1Char('9')));
        QVERIFY(m_dlg->verifyDone());
        QTest::keyClick(valor, Qt::Key_Return);
        QCOMPARE(valor->value(), 99999999999999.0);
        QTest::mouseClick(filho<QPushButton>(&f, "btbtnSalvar"), Qt::LeftButton);
    }
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from CAIXA where VALOR = 99999999999999")).toInt(), 1);
    TfrmControleCaixa f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(m_dlg->verifyDone());
    QCOMPARE(m_dlg->shown().size(), 3);
    QCOMPARE(f.LinhasDoDia().size(), 3);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoCheque")->value(), 2400.0);
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoDinheiro")->value(), 99999999999999.0 + 150 - 700 - 20 + 550);
    // The total passes what a box can show: the box shows its largest amount.
    QCOMPARE(filho<TMoneyEdit>(&f, "crrncedtSaldoTotal")->value(), 99999999999999.99);
}

void TestCaixa::telaRegistrada()
{
    // Operações > Controle de Caixa and the tool button "Caixa" open the screen by name.
    Telas::Limpa();
    RegistraTelasOperacoes();
    QString titulo;
    QVERIFY(apoio::naJanela<TfrmControleCaixa>([] { QVERIFY(Telas::Abre(QStringLiteral("TfrmControleCaixa"), nullptr)); },
                                               [&](TfrmControleCaixa *t) {
                                                   titulo = t->windowTitle();
                                                   QCOMPARE(frmControleCaixa, t);
                                                   filho<QPushButton>(t, "btbtnFechar")->click();
                                               }));
    QCOMPARE(titulo, QStringLiteral("Controle de Caixa"));
    QVERIFY(!frmControleCaixa);
    Telas::Limpa();
}

QTEST_MAIN(TestCaixa)
#include "tst_caixa.moc"

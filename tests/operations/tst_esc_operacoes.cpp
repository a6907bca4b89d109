// The operation screens: Esc never closes one, whatever the user was typing (they close by their
// Fechar button only), and every grid shows its column titles whole at the screen's default size.
#include "core/untDados.h"
#include "operations/untCalculaBordero.h"
#include "operations/untControleBaixaComissaoVendedor.h"
#include "operations/untControleBaixaGeral.h"
#include "operations/untControleCaixa.h"
#include "operations/untControleCancelamentoBaixa.h"
#include "operations/untControleDevedores.h"
#include "operations/untControleMovimentoBancario.h"
#include "operations/untFactoringExterno.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

using Fabrica = std::function<QDialog *()>;
// Lets a Fabrica travel inside a QVariant, which is how QtTest passes a data column to QFETCH.
Q_DECLARE_METATYPE(Fabrica)

class TestEscOperacoes : public QObject {
    Q_OBJECT
private slots:
    void escNaoFecha_data();
    void escNaoFecha();
    // QtTest finds a test's table by the suffix _data, so this reuses the same list of screens.
    void titulosDasColunasInteiros_data() { escNaoFecha_data(); }
    void titulosDasColunasInteiros();
};

// The rows hold factories, not screens, because the table is filled before the test body has its
// TestDatabase. Each call makes a new screen that the caller owns. The explicit Fabrica matters: a
// bare lambda would not have the column's type.
void TestEscOperacoes::escNaoFecha_data()
{
    QTest::addColumn<Fabrica>("fabrica");
    QTest::newRow("Baixa Geral") << Fabrica([] { return new TfrmControleBaixaGeral; });
    QTest::newRow("Caixa") << Fabrica([] { return new TfrmControleCaixa; });
    QTest::newRow("Devedores") << Fabrica([] { return new TfrmControleDevedores; });
    QTest::newRow("Cancelar Baixa") << Fabrica([] { return new TfrmControleCancelamentoBaixa; });
    QTest::newRow("Comissões") << Fabrica([] { return new TfrmControleBaixaComissaoVendedor; });
    QTest::newRow("Movimento Bancário") << Fabrica([] { return new TfrmControleMovimentoBancario; });
    QTest::newRow("simulador") << Fabrica([] { return new TfrmCalculaBordero; });
    QTest::newRow("Factoring Externo") << Fabrica([] { return new TfrmFactoringExterno; });
}

void TestEscOperacoes::escNaoFecha()
{
    QFETCH(Fabrica, fabrica);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    // Declared after the database and the dialogs, so it is destroyed before them.
    std::unique_ptr<QDialog> f(fabrica());
    f->show();
    // Without an active window there is no focus widget to type into.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // Something typed in the box that has the focus, then Esc there and on the screen itself.
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(foco);
    if (auto *e = qobject_cast<QLineEdit *>(foco); e && !e->isReadOnly())
        QTest::keyClicks(e, QStringLiteral("12"));
    QTest::keyClick(foco, Qt::Key_Escape);
    // A QDialog by default answers Esc with reject(), which hides it; staying visible shows that
    // the screen holds the key back.
    QVERIFY(f->isVisible());
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    QCOMPARE(f->result(), 0);
    QVERIFY(dialogs.verifyDone());
    f->hide();
}

void TestEscOperacoes::titulosDasColunasInteiros()
{
    QFETCH(Fabrica, fabrica);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    std::unique_ptr<QDialog> f(fabrica());
    f->show();
    // Being exposed is enough here, since widths are measured and nothing is typed.
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    for (QTableView *g : f->findChildren<QTableView *>()) {
        // A grid without a model or with a hidden header has no titles to cut off.
        if (!g->model() || g->horizontalHeader()->isHidden())
            continue;
        // A title fits when the width its header asks for is no more than the column's width.
        // Hidden columns are passed over, and a failure names the grid and the title.
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                QVERIFY2(g->horizontalHeader()->sectionSizeHint(c) <= g->columnWidth(c),
                         qPrintable(g->objectName() + QLatin1String(": ")
                                    + g->model()->headerData(c, Qt::Horizontal).toString()));
    }
    f->hide();
}

QTEST_MAIN(TestEscOperacoes)
#include "tst_esc_operacoes.moc"

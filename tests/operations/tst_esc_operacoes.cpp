// Esc on the operation screens: it never closes a screen, whatever the user was typing; they
// close by their Fechar button only.
#include "core/untDados.h"
#include "operations/untCalculaBordero.h"
#include "operations/untControleBaixaComissaoVendedor.h"
#include "operations/untControleBaixaGeral.h"
#include "operations/untControleCaixa.h"
#include "operations/untControleCancelamentoBaixa.h"
#include "operations/untControleDevedores.h"
#include "operations/untControleMovimentoBancario.h"
#include "operations/untFactoringExterno.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

using Fabrica = std::function<QDialog *()>;
Q_DECLARE_METATYPE(Fabrica)

class TestEscOperacoes : public QObject {
    Q_OBJECT
private slots:
    void escNaoFecha_data();
    void escNaoFecha();
};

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
    std::unique_ptr<QDialog> f(fabrica());
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // Something typed in the box that has the focus, then Esc there and on the screen itself.
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(foco);
    if (auto *e = qobject_cast<QLineEdit *>(foco); e && !e->isReadOnly())
        QTest::keyClicks(e, QStringLiteral("12"));
    QTest::keyClick(foco, Qt::Key_Escape);
    QVERIFY(f->isVisible());
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    QCOMPARE(f->result(), 0);
    QVERIFY(dialogs.verifyDone());
    f->hide();
}

QTEST_MAIN(TestEscOperacoes)
#include "tst_esc_operacoes.moc"

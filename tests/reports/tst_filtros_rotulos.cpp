// What the filter forms of the reports show: the labels of their boxes, the look-up buttons, a
// window wide enough for its caption, and the mailing form going back to the letter.
#include "reports/untRelatorioComissaoVendedor.h"
#include "reports/untRelatorioListagens.h"
#include "reports/untRelatorioTotalizador.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <memory>

using Cria = std::function<QWidget *()>;
// Lets a Cria travel through a QTest data column, which addColumn and QFETCH need below.
Q_DECLARE_METATYPE(Cria)

namespace {

// The texts of the labels beside `caixa` (same parent), in order.
QStringList RotulosDe(QWidget *form, const char *caixa)
{
    QStringList out;
    auto *c = form->findChild<QWidget *>(QLatin1String(caixa));
    // A missing box comes back as a readable text instead of a null dereference, so rotulos()
    // fails with the name of the box in its message.
    if (!c)
        return {QStringLiteral("sem a caixa ") + QLatin1String(caixa)};
    // Labels nested in an inner container are left out, so a matching text elsewhere in the form
    // cannot satisfy the check.
    for (QLabel *l : c->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        out << l->text();
    return out;
}

} // namespace

// One database serves all the slots, as no test here inserts rows of its own.
class TstFiltrosRotulos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
private slots:
    // A failed check here makes QtTest skip the remaining slots, so no form is built without a
    // valid database.
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    }
    void cleanupTestCase() { m_db.reset(); }

    // Each row carries a factory rather than a widget, so a form is built only when its own row
    // runs. The expected texts keep the "&", because QLabel::text() returns the mnemonic mark as
    // written.
    void rotulos_data()
    {
        QTest::addColumn<Cria>("cria");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QStringList>("rotulos");
        QTest::newRow("média do totalizador") << Cria([] { return new TfrmRelatorioTotalizador; }) << "mskedtDataFim"
                                             << QStringList{QStringLiteral("Data Inícial"), QStringLiteral("Data Final")};
        QTest::newRow("agências por banco") << Cria([] { return new TfrmRelatorioAgenciaBanco; }) << "cmbbxNumeroBanco"
                                           << QStringList{QStringLiteral("&N.º Banco"), QStringLiteral("Nome")};
        QTest::newRow("ficha de clientes") << Cria([] { return new TfrmRelatorioCliente; }) << "edtNomeEmpresa"
                                          << QStringList{QStringLiteral("Código :"), QStringLiteral("Nome do cliente")};
        QTest::newRow("mala direta") << Cria([] { return new TfrmRelatorioClienteMalaDireta; }) << "edtNomeEmpresa"
                                    << QStringList{QStringLiteral("Código :"), QStringLiteral("Nome da empresa")};
    }
    // Looks for each expected label among those beside the box; extra labels and a different order
    // are accepted.
    void rotulos()
    {
        QFETCH(Cria, cria);
        QFETCH(QString, caixa);
        QFETCH(QStringList, rotulos);
        // The form has no parent, so this pointer is what deletes it.
        std::unique_ptr<QWidget> f(cria());
        const QStringList vistos = RotulosDe(f.get(), qPrintable(caixa));
        for (const QString &r : rotulos)
            QVERIFY2(vistos.contains(r), qPrintable(vistos.join(QStringLiteral(" | "))));
        // A mnemonic in a QLabel moves the focus only when a buddy is set, so the right text alone
        // would not prove that the shortcut works.
        if (caixa == QLatin1String("cmbbxNumeroBanco")) {
            // Alt+N goes to the bank number.
            for (QLabel *l : f->findChildren<QLabel *>())
                if (l->text() == QStringLiteral("&N.º Banco"))
                    QCOMPARE(l->buddy(), f->findChild<QWidget *>(caixa));
        }
    }

    // Measures the caption in bold and adds 100 pixels for the rest of the title bar: a caption
    // 300 pixels wide needs a window of at least 400.
    void janelaCabeOTitulo()
    {
        TfrmRelatorioEventuaisClienteVisita f;
        f.show();
        QFont negrito = f.font();
        negrito.setBold(true);
        QVERIFY2(f.width() >= QFontMetrics(negrito).horizontalAdvance(f.windowTitle()) + 100,
                 qPrintable(QString::number(f.width())));
    }

    void pesquisaDoVendedorAparece()
    {
        TfrmRelatorioComissaoVendedor f;
        auto *a = f.findChild<QAction *>(QStringLiteral("actPesquisaVendedor"));
        QVERIFY(a);
        QVERIFY(!a->icon().isNull());
    }

    void malaDiretaVoltaACartaAoAtivar()
    {
        TfrmRelatorioClienteMalaDireta f;
        f.show();
        // The form returns to the letter when it is activated, so the first activation must be
        // over before the label option is chosen, or it could undo that choice.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto *grupo = f.findChild<QGroupBox *>(QStringLiteral("rdgrpSelecione"));
        auto *etiqueta = grupo->findChildren<QRadioButton *>().at(1);
        etiqueta->setFocus();
        QTest::keyClick(etiqueta, Qt::Key_Space);
        QVERIFY(etiqueta->isChecked());
        // Another window comes in front (the preview) and goes away.
        {
            // Lives only in this block: its destruction removes it from the front before the form
            // is activated again.
            QWidget outra;
            outra.show();
            outra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&outra));
        }
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Polls instead of checking once, because the option may change slightly after the window
        // reports itself active.
        QTRY_VERIFY(grupo->findChildren<QRadioButton *>().at(0)->isChecked());
    }
};

QTEST_MAIN(TstFiltrosRotulos)
#include "tst_filtros_rotulos.moc"

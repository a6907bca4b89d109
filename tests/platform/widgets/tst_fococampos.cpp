// The Enter and Exit handlers of a form's boxes, driven with Tab and with a second window.
#include "platform/widgets/FocoCampos.h"

#include <QHash>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

namespace {
// Three boxes a, b, c in tab order; every handler writes its line in `log`, then an Exit runs
// what `depois` holds for its box.
struct Form {
    QWidget w;
    QLineEdit *a, *b, *c;
    QStringList log, erros;
    QHash<QString, std::function<void()>> depois;
    FocoCampos *foco;

    Form()
    {
        auto *l = new QVBoxLayout(&w);
        for (QLineEdit **e : {&a, &b, &c}) {
            *e = new QLineEdit;
            l->addWidget(*e);
        }
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        c->setObjectName(QStringLiteral("c"));
        foco = new FocoCampos(&w, [this](const std::function<void()> &f) {
            try {
                f();
            } catch (const std::exception &e) {
                erros << QString::fromUtf8(e.what());
            }
        });
        for (QLineEdit *e : {a, b, c})
            foco->Registra(e, [this, e] { log << QStringLiteral("entra ") + e->objectName(); },
                           [this, e] {
                               log << QStringLiteral("sai ") + e->objectName();
                               if (depois.contains(e->objectName()))
                                   depois[e->objectName()]();
                           });
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        a->setFocus(Qt::OtherFocusReason);
        log.clear();
    }
    ~Form() { delete foco; }
};
}

class TstFocoCampos : public QObject {
    Q_OBJECT
private slots:
    void tabRunsExitThenEnter()
    {
        Form f;
        QTest::keyClick(f.a, Qt::Key_Tab);
        QTest::keyClick(f.b, Qt::Key_Tab);
        QCOMPARE(f.log, QStringList({"sai a", "entra b", "sai b", "entra c"}));
        QCOMPARE(QApplication::focusWidget(), f.c);
    }

    void exitKeepsTheFocusWithNoHandlerOnTheWay()
    {
        Form f;
        f.depois[QStringLiteral("a")] = [&] { f.foco->Direciona(f.a); };
        QTest::keyClick(f.a, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.a);
        QCOMPARE(f.log, QStringList({"sai a"}));   // b was never entered nor left
        // From a box sent elsewhere: the focus goes there, its Enter not run.
        f.depois[QStringLiteral("a")] = [&] { f.foco->Direciona(f.c); };
        f.log.clear();
        QTest::keyClick(f.a, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.c);
        QCOMPARE(f.log, QStringList({"sai a"}));
        f.depois.clear();
        QTest::keyClick(f.c, Qt::Key_Tab);   // c was entered: its Exit runs
        QCOMPARE(f.log.mid(1), QStringList({"sai c", "entra a"}));
    }

    void silenceAndGuard()
    {
        Form f;
        {
            FocoCampos::Silencio s(*f.foco);
            f.b->setFocus(Qt::OtherFocusReason);
        }
        QCOMPARE(f.log, QStringList());
        f.depois[QStringLiteral("b")] = [] { throw std::runtime_error("recusado"); };
        QTest::keyClick(f.b, Qt::Key_Tab);   // b was entered in silence: its Exit is due
        QCOMPARE(f.log, QStringList({"sai b", "entra c"}));
        QCOMPARE(f.erros, QStringList({"recusado"}));
        QCOMPARE(QApplication::focusWidget(), f.c);
    }

    void boxLeftForAnotherWindow()
    {
        Form f;
        QWidget outra;
        auto *e = new QLineEdit(&outra);
        outra.show();
        outra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&outra));
        e->setFocus();
        QCOMPARE(f.log, QStringList());   // a is not left for another window
        // Back into the same box: not entered again.
        f.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        QTRY_COMPARE(QApplication::focusWidget(), f.a);
        QCOMPARE(f.log, QStringList());
        // Back into another control: the box is left then.
        outra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&outra));
        f.c->setFocus(Qt::OtherFocusReason);   // the form is not active: no focus events yet
        QCOMPARE(f.log, QStringList());
        f.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        QTRY_COMPARE(QApplication::focusWidget(), f.c);
        QCOMPARE(f.log, QStringList({"sai a"}));
    }
};

QTEST_MAIN(TstFocoCampos)
#include "tst_fococampos.moc"

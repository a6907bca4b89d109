// The Qt dialogs (driven with keys on the offscreen platform) and the scripted answerer.
#include "platform/dialogs/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QAbstractItemModel>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {
// Runs `act` on the modal dialog as soon as it is up.
void whenModal(std::function<void(QWidget *)> act)
{
    // A modal dialog blocks its caller in a nested event loop, so the action has to be armed
    // beforehand and run from a timer inside that loop. The lambda holds a copy of `act`, but
    // whatever `act` captured by reference must outlive the dialog call.
    auto *t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, act]() {
        if (QWidget *w = QApplication::activeModalWidget()) {
            // Stopped before `act` runs: an action that spins the event loop, as the file dialog
            // one does with qWaitFor, would otherwise be started again by the next tick.
            t->stop();
            // The timer is still emitting its own signal here, so its deletion has to wait for the
            // event loop.
            t->deleteLater();
            act(w);
        }
    });
    t->start();
}
} // namespace

// Two groups of cases share the dlg entry points. The first four tests drive the real Qt dialogs:
// whenModal is armed, the blocking call is made, and the values grabbed from the widget are
// checked after it returns. The scripted ones put a ScriptedDialogs on the stack, which takes over
// dlg::current() for its lifetime, queue expectations and then call the same functions without a
// window.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void questionKeys_data();
    void questionKeys();
    void messageCaptions();
    void folderPrompt();
    void fileDialogInProgramLocale();
    void scriptedAnswersInOrder();
    void scriptedUnexpectedDialogFails();
    void scriptedNeverShownFails();
    void scriptedRestoresPrevious();
};

void TestDialogs::questionKeys_data()
{
    QTest::addColumn<dlg::Button>("defaultButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<dlg::Button>("expected");
    QTest::newRow("Enter, default No") << dlg::Button::No << int(Qt::Key_Return) << dlg::Button::No;
    QTest::newRow("Enter, default Yes") << dlg::Button::Yes << int(Qt::Key_Return) << dlg::Button::Yes;
    // Esc answers No even though Yes is the default, so Esc does not follow the default button.
    QTest::newRow("Esc, default Yes") << dlg::Button::Yes << int(Qt::Key_Escape) << dlg::Button::No;
}

void TestDialogs::questionKeys()
{
    QFETCH(dlg::Button, defaultButton);
    QFETCH(int, key);
    QFETCH(dlg::Button, expected);
    QString caption;
    // The caption is read before the key is sent, because the key closes the dialog.
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        QTest::keyClick(w, Qt::Key(key));
    });
    QCOMPARE(dlg::Question(QStringLiteral("Deseja realmente sair do sistema?"), defaultButton), expected);
    QCOMPARE(caption, QStringLiteral("NorvaskSoftware"));
}

void TestDialogs::messageCaptions()
{
    QApplication::setApplicationName(QStringLiteral("Merivane"));
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    auto grab = [&](QWidget *w) {
        caption = w->windowTitle();
        // Text and icon are taken just from a QMessageBox; for another kind of widget they keep
        // the values of the previous dialog, and the comparison would show it.
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            text = box->text();
            icon = box->icon();
        }
        QTest::keyClick(w, Qt::Key_Return);
    };
    whenModal(grab);
    dlg::Stop(QStringLiteral("Data Inválida"));
    QCOMPARE(caption, QStringLiteral("NorvaskSoftware"));
    QCOMPARE(text, QStringLiteral("Data Inválida"));
    QCOMPARE(icon, QMessageBox::Critical);

    whenModal(grab);
    dlg::ShowMessage(QStringLiteral("Informe os dados corretamente! Tecle <ENTER>."));
    // ShowMessage takes the application name set above as its caption, while Stop has a fixed one.
    QCOMPARE(caption, QStringLiteral("Merivane"));
    // The Stop box left Critical in `icon`, so NoIcon here must have come from this second box.
    QCOMPARE(icon, QMessageBox::NoIcon);

    whenModal(grab);
    dlg::MessageBox(QStringLiteral("x"), dlg::Icon::Warning, QStringLiteral("Outro"));
    QCOMPARE(caption, QStringLiteral("Outro"));
}

void TestDialogs::folderPrompt()
{
    QStringList items;
    QString title;
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        auto *combo = w->findChild<QComboBox *>();
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The typed path is not among the offered choices, so this also shows that the list is a
        // set of suggestions and not a limit.
        combo->setEditText(QStringLiteral("/dados/novo"));
        QTest::keyClick(combo, Qt::Key_Return); // the default button confirms
    });
    QString value = QStringLiteral("antigo");
    QVERIFY(dlg::current().inputFolder(QStringLiteral("Banco"), QStringLiteral("Informe o caminho"), value,
                                       {QStringLiteral("/a"), QStringLiteral("/b")}));
    QCOMPARE(value, QStringLiteral("/dados/novo"));
    // The starting value "antigo" does not join the list; the choices appear as given and in the
    // given order.
    QCOMPARE(items, QStringList({QStringLiteral("/a"), QStringLiteral("/b")}));
    QCOMPARE(title, QStringLiteral("Banco"));

    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    value = QStringLiteral("antigo");
    // `value` goes in as the start and comes out as the answer, so a cancelled prompt must both
    // return false and leave it untouched.
    QVERIFY(!dlg::current().inputFolder(QStringLiteral("Banco"), QStringLiteral("Informe"), value));
    QCOMPARE(value, QStringLiteral("antigo"));
}

void TestDialogs::fileDialogInProgramLocale()
{
    // The dates of the files read as the program writes dates; the name typed is saved.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("extrato.pdf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QString data;
    // The lookups go by the object names inside Qt's own widget file dialog, "treeView" and
    // "fileNameEdit"; a native platform dialog would have neither.
    whenModal([&](QWidget *w) {
        auto *view = w->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel *m = view->model();
        // The file system model reads the folder in the background, so the rows may arrive after
        // the dialog is up; up to 5 seconds are allowed.
        QVERIFY(QTest::qWaitFor([&] { return m->rowCount(view->rootIndex()) > 0; }, 5000));
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
            if (m->index(r, 0, view->rootIndex()).data().toString() == QStringLiteral("extrato.pdf"))
                data = m->index(r, 3, view->rootIndex()).data().toString();
        auto *nome = w->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        nome->setFocus();
        QTest::keyClicks(nome, QStringLiteral("saida.pdf"));
        QTest::keyClick(nome, Qt::Key_Return);
    });
    const QString escolhido = dlg::current().saveFile(QStringLiteral("Salvar relatório"), dir.path(), QString());
    // A bare name typed into the field is resolved against the folder the dialog was opened on.
    QCOMPARE(escolhido, dir.filePath(QStringLiteral("saida.pdf")));
    QCOMPARE(data, QLocale().toString(QFileInfo(f).lastModified(), QLocale::ShortFormat));
    // The comparison above would also hold for a two-digit year if the locale produced one, so the
    // shape is pinned too: 10/05/2024 10:00 matches, 10/05/24 10:00 does not.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(data).hasMatch(), qPrintable(data));
}

void TestDialogs::scriptedAnswersInOrder()
{
    ScriptedDialogs s;
    // Expectations are consumed in the order queued, and the text is a fragment to be found in the
    // dialog: "sair do sistema" matches the longer question asked below. A nullopt input and an
    // empty file name stand for a cancelled dialog.
    s.expectQuestion(QStringLiteral("sair do sistema"), dlg::Button::Yes)
        .expectMessage(QStringLiteral("Tecle <ENTER>"))
        .expectMessageBox(QStringLiteral("Inválida"), dlg::Icon::Stop)
        .expectFolder(QStringLiteral("caminho"), QStringLiteral("/tmp/x"))
        .expectInput(QStringLiteral("Senha"), std::nullopt)
        .expectOpenFile(QStringLiteral("Abrir"), QStringLiteral("/tmp/a.sql"))
        .expectSaveFile(QStringLiteral("Salvar"), QString());

    QCOMPARE(dlg::Question(QStringLiteral("Deseja realmente sair do sistema?")), dlg::Button::Yes);
    dlg::ShowMessage(QStringLiteral("Informe os dados corretamente! Tecle <ENTER>."));
    // Stop reaches the script as a message box with the Stop icon, which is why expectMessageBox
    // answers it.
    dlg::Stop(QStringLiteral("Data Inválida"));
    QString folder = QStringLiteral("antes");
    QVERIFY(dlg::current().inputFolder(QStringLiteral("Conexão"), QStringLiteral("Informe o caminho 1"),
                                       folder, {QStringLiteral("/srv")}));
    QCOMPARE(folder, QStringLiteral("/tmp/x"));
    QString pwd = QStringLiteral("keep");
    QVERIFY(!dlg::current().inputText(QStringLiteral("Senha"), QStringLiteral("Senha:"), pwd, true));
    QCOMPARE(pwd, QStringLiteral("keep"));
    QCOMPARE(dlg::current().openFile(QStringLiteral("Abrir script"), {}, {}), QStringLiteral("/tmp/a.sql"));
    QCOMPARE(dlg::current().saveFile(QStringLiteral("Salvar"), {}, {}), QString());
    QVERIFY(s.verifyDone());

    QCOMPARE(s.shown().size(), 7);
    QCOMPARE(s.shown()[0].kind, ScriptedDialogs::Kind::Question);
    // The question was asked without a default button, so this pins No as the default argument.
    QCOMPARE(s.shown()[0].defaultButton, dlg::Button::No);
    QCOMPARE(s.shown()[0].caption, QStringLiteral("NorvaskSoftware"));
    QCOMPARE(s.shown()[0].icon, dlg::Icon::Question);
    QCOMPARE(s.shown()[1].kind, ScriptedDialogs::Kind::ShowMessage);
    QCOMPARE(s.shown()[2].icon, dlg::Icon::Stop);
    QCOMPARE(s.shown()[3].choices, QStringList({QStringLiteral("/srv")}));
    QCOMPARE(s.shownTexts().at(2), QStringLiteral("Data Inválida"));
    QCOMPARE(s.unexpectedCount(), 0);
}

void TestDialogs::scriptedUnexpectedDialogFails()
{
    // Each of these must fail the test: a dialog with no expectation, one of another kind,
    // one whose text does not match, and a message box with another icon.
    ScriptedDialogs s;
    s.expectMessage(QStringLiteral("primeira"))
        .expectQuestion(QStringLiteral("confirma"), dlg::Button::Yes)
        .expectMessageBox(QStringLiteral("erro"), dlg::Icon::Stop);
    // The expected failure is used up by the first check reached, the one ScriptedDialogs makes
    // while answering. The QCOMPARE on the next line is then an ordinary check that must pass. If
    // the script wrongly accepted the dialog, that QCOMPARE would be reported as an unexpected
    // pass.
    QEXPECT_FAIL("", "a question where a message was expected fails the test", Continue);
    QCOMPARE(dlg::Question(QStringLiteral("primeira")), dlg::Button::No); // harmless answer
    // A mismatch does not consume the expectation: all three are still waiting, and the next call
    // can match the first.
    QCOMPARE(s.pending(), 3);
    dlg::ShowMessage(QStringLiteral("a primeira mensagem"));
    QEXPECT_FAIL("", "a question with another text fails the test", Continue);
    // The caller's default is Yes and the answer is still No, so a mismatched question does not
    // fall back on the default.
    QCOMPARE(dlg::Question(QStringLiteral("outra coisa"), dlg::Button::Yes), dlg::Button::No);
    QCOMPARE(dlg::Question(QStringLiteral("confirma?")), dlg::Button::Yes);
    QEXPECT_FAIL("", "a box with another icon fails the test", Continue);
    dlg::MessageBox(QStringLiteral("erro"), dlg::Icon::Information);
    dlg::Stop(QStringLiteral("erro grave"));
    QEXPECT_FAIL("", "a dialog after the script fails the test", Continue);
    dlg::ShowMessage(QStringLiteral("sobra"));
    QCOMPARE(s.unexpectedCount(), 4);
    // Seven dialogs were raised: three matched the script and four did not. Refused ones are
    // recorded as shown too.
    QCOMPARE(s.shown().size(), 7);
    // True in spite of the four mismatches: verifyDone looks at expectations left over, and the
    // mismatches have already failed on their own.
    QVERIFY(s.verifyDone());
}

void TestDialogs::scriptedNeverShownFails()
{
    ScriptedDialogs s;
    s.expectMessage(QStringLiteral("nunca"));
    QEXPECT_FAIL("", "an expected dialog that never came fails the test", Continue);
    // Kept apart from the QVERIFY so that the expected failure is used up inside verifyDone and
    // the check of its result counts normally.
    const bool done = s.verifyDone();
    QVERIFY(!done);
    QCOMPARE(s.pending(), 0); // reported once, not again on destruction
}

void TestDialogs::scriptedRestoresPrevious()
{
    // Scripts nest like a stack: each one remembers the answerer it replaced and puts it back when
    // destroyed, so they must end in reverse order of creation, as scopes guarantee.
    dlg::Dialogs *qt = &dlg::current();
    {
        ScriptedDialogs outer;
        {
            ScriptedDialogs inner;
            QCOMPARE(&dlg::current(), static_cast<dlg::Dialogs *>(&inner));
        }
        QCOMPARE(&dlg::current(), static_cast<dlg::Dialogs *>(&outer));
    }
    QCOMPARE(&dlg::current(), qt);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

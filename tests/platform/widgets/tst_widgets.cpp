// Enter as Tab, wheel to arrows, and the money, rate, masked and date edits, driven with keys.
#include "kernel/Clock.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/LarguraColunas.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "platform/widgets/Telefone.h"
#include "platform/widgets/TRateEdit.h"
#include "platform/widgets/WheelToArrowFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {
// A form with one field of each kind, in tab order.
struct Form {
    QWidget w;
    QLineEdit *edt = nullptr;
    QComboBox *cmb = nullptr;
    QCheckBox *chk = nullptr;
    TMoneyEdit *money = nullptr;
    QPlainTextEdit *memo = nullptr;
    QTableWidget *grid = nullptr;
    QLineEdit *excl = nullptr;
    QPushButton *btn = nullptr;
    QLineEdit *last = nullptr;

    // Tab order follows the order in which the fields are added here, and enterMovesFocus_data
    // relies on it: moving a field changes which box each Enter is expected to reach.
    Form()
    {
        auto *l = new QVBoxLayout(&w);
        // Returns the widget with its own type, so each member can be assigned in the same line
        // that names it and puts it in the layout.
        auto add = [&](auto *x, const char *name) {
            x->setObjectName(QLatin1String(name));
            l->addWidget(x);
            return x;
        };
        edt = add(new QLineEdit, "edt");
        cmb = add(new QComboBox, "cmb");
        cmb->setEditable(true);
        chk = add(new QCheckBox(QStringLiteral("IOF")), "chk");
        money = add(new TMoneyEdit, "money");
        memo = add(new QPlainTextEdit, "memo");
        grid = add(new QTableWidget(3, 2), "grid");
        excl = add(new QLineEdit, "excl");
        btn = add(new QPushButton(QStringLiteral("Gravar")), "btn");
        last = add(new QLineEdit, "last");
        // Only this box is excluded; edt and last are plain line edits too, but Enter still moves
        // on from them.
        EnterAsTabFilter::exclude(excl);
        w.show();
        w.activateWindow();
    }
    // Gives null for a name no field has, so the names in the data rows must match those set in
    // the constructor.
    QWidget *named(const QString &n) { return w.findChild<QWidget *>(n); }
};

} // namespace

// Drives real widgets in shown windows with synthetic keys, clicks and wheel events. The two
// application-wide filters go in once, before the first test, and stay for all of them, so a
// Return sent in a money test passes through the same filter as in the Enter tests. Tests that
// send keys wait for their window to become active first, because focus is not given to a widget
// of an inactive window.
class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        EnterAsTabFilter::install();
        WheelToArrowFilter::install();
    }
    // Runs after each test function and after each data row, also when one fails, so the day fixed
    // in dateEdit cannot leak into another test.
    void cleanup() { Clock::reset(); }

    void enterMovesFocus_data();
    void enterMovesFocus();
    void enterSideEffects();
    void enterPerForm();
    void enterAcceptsQtDialogs();
    void wheelToArrows();

    void moneyTyped_data();
    void moneyTyped();
    void moneySetValueAndFormats();
    void rateEdit();
    void moneyWithoutNegatives();
    void moneyRefusesDigitsAloud();
    void telephoneBox_data();
    void telephoneBox();

    void maskTyped_data();
    void maskTyped();
    void maskChangeKeepsDigits();
    void dateEdit();
    void gridColumnsShowWholeValues();
    void emptyDateTakesDigits_data();
    void emptyDateTakesDigits();
};

// Each row names the box that gets Enter and the box that must have the focus afterwards. The same
// name twice means the widget keeps the key for itself.
void TestWidgets::enterMovesFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("line edit") << "edt" << "cmb";
    QTest::newRow("editable combo") << "cmb" << "chk";
    QTest::newRow("check box") << "chk" << "money";
    QTest::newRow("money edit") << "money" << "memo";
    QTest::newRow("multi-line edit keeps Enter") << "memo" << "memo";
    QTest::newRow("grid keeps Enter") << "grid" << "grid";
    QTest::newRow("excluded box keeps Enter") << "excl" << "excl";
}

void TestWidgets::enterMovesFocus()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Form f;
    QVERIFY(QTest::qWaitForWindowActive(&f.w));
    QWidget *src = f.named(from);
    src->setFocus(Qt::OtherFocusReason);
    // Makes sure the focus really arrived; otherwise a row that expects no move could pass or fail
    // for the wrong reason.
    QCOMPARE(QApplication::focusWidget(), src);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // With no focused widget the name compared is empty, so the row fails with a readable message
    // instead of reading through a null pointer.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), to);
}

void TestWidgets::enterSideEffects()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowActive(&f.w));
    // The memo takes the new line itself.
    f.memo->setFocus();
    QTest::keyClicks(f.memo, QStringLiteral("a"));
    // The text check that follows proves the key was delivered once: a swallowed Enter would leave
    // "a", a doubled one "a\n\n".
    QTest::keyClick(f.memo, Qt::Key_Return);
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("a\n"));
    // An excluded box still sees its own Enter.
    QSignalSpy returned(f.excl, &QLineEdit::returnPressed);
    f.excl->setFocus();
    QTest::keyClick(f.excl, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    // Enter on a focused button clicks it and does not move on.
    QSignalSpy clicked(f.btn, &QPushButton::clicked);
    f.btn->setFocus();
    // Key_Enter with the keypad modifier is the Enter of the numeric keypad, a different key code
    // from the Key_Return used elsewhere, so both codes are covered.
    QTest::keyClick(f.btn, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(QApplication::focusWidget(), f.btn);
    // Shift+Enter is not Tab.
    f.edt->setFocus();
    QTest::keyClick(f.edt, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f.edt);
}

void TestWidgets::enterPerForm()
{
    // Only inside its form when installed for one form; the global filter moves the rest.
    QWidget a, b;
    auto *a1 = new QLineEdit(&a);
    auto *a2 = new QLineEdit(&a);
    a2->move(0, 40);
    // Given a form, install makes that form the filter's parent, so the filter is destroyed with
    // it and needs no delete here.
    EnterAsTabFilter *f = EnterAsTabFilter::install(&a);
    QCOMPARE(f->parent(), &a);
    a.show();
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a1->setFocus();
    QTest::keyClick(a1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), a2);
}

void TestWidgets::enterAcceptsQtDialogs()
{
    // In Qt's own file dialog Enter on the file name saves, with the program's filter in place.
    EnterAsTabFilter::install();
    QTemporaryDir dir;
    QFileDialog d(nullptr, QStringLiteral("Salvar"), dir.path());
    // The native dialog has no Qt child widgets, so the search for fileNameEdit below needs Qt's
    // own one.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    // exec() blocks in its own event loop, so the typing is queued first and runs once that loop
    // is turning.
    QTimer::singleShot(0, &d, [&] {
        auto *nome = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        nome->setFocus();
        QTest::keyClicks(nome, QStringLiteral("extrato.pdf"));
        QTest::keyClick(nome, Qt::Key_Return);
        // If Enter did not close the dialog, rejecting it ends exec(), and the test fails on the
        // result instead of hanging.
        if (d.isVisible())
            d.reject();
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QCOMPARE(d.selectedFiles(), QStringList{dir.filePath(QStringLiteral("extrato.pdf"))});
}

void TestWidgets::wheelToArrows()
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *list = new QListWidget;
    for (int i = 0; i < 6; ++i)
        list->addItem(QString::number(i));
    auto *other = new QListWidget;
    other->addItem(QStringLiteral("x"));
    other->addItem(QStringLiteral("y"));
    l->addWidget(list);
    l->addWidget(other);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    list->setFocus();
    // Starting at row 2 of 0 to 5 leaves room both ways. The current row goes 2, 1, 2, 3, 4
    // through the test and never meets an end of the list, where a lost key would look like a key
    // with no effect.
    list->setCurrentRow(2);
    other->setCurrentRow(0);

    // Builds a wheel turn with only an angle delta; 120 is one notch of an ordinary wheel. It is
    // sent to the viewport, the child of a list that lies under the mouse.
    auto wheel = [](QWidget *target, int dy) {
        QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        return QApplication::sendEvent(target, &e);
    };
    wheel(list->viewport(), 120);       // away from the user: Up
    QCOMPARE(list->currentRow(), 1);
    wheel(list->viewport(), -120);      // towards the user: Down
    wheel(list->viewport(), -120);
    QCOMPARE(list->currentRow(), 3);
    // The key goes to the focused widget, not to the one under the mouse.
    wheel(other->viewport(), -120);
    QCOMPARE(list->currentRow(), 4);
    QCOMPARE(other->currentRow(), 0);
    // A widget kept out of the translation scrolls as usual.
    WheelToArrowFilter::keepWheel(other);
    // The focused list must stay at row 4: had the turn still become a Down key, it would now be
    // at 5.
    wheel(other->viewport(), -120);
    QCOMPARE(list->currentRow(), 4);
}

// The half cases are chosen because the double nearest to 2.675 or 1.005 lies just below it:
// rounding the binary value would give 2.67 and 1.00, while the box must give 2.68 and 1.01. The
// negative row checks that halves go away from zero, to -2.68 and not -2.67.
void TestWidgets::moneyTyped_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("half away, typed comma") << "2,675" << 2.68 << "R$ 2,68";
    QTest::newRow("typed dot is the decimal comma") << "2.675" << 2.68 << "R$ 2,68";
    QTest::newRow("1,005") << "1,005" << 1.01 << "R$ 1,01";
    QTest::newRow("thousands shown") << "1234,565" << 1234.57 << "R$ 1.234,57";
    QTest::newRow("below half") << "10,004" << 10.0 << "R$ 10,00";
    QTest::newRow("negative") << "-2,675" << -2.68 << "-R$ 2,68";
    // The second comma is dropped but the digit after it is kept, so the text becomes 3,55.
    QTest::newRow("second comma ignored") << "3,5,5" << 3.55 << "R$ 3,55";
    QTest::newRow("letters refused") << "12a" << 12.0 << "R$ 12,00";
    QTest::newRow("empty") << "" << 0.0 << "R$ 0,00";
    QTest::newRow("no more digits than the money columns hold")   // the two refused with a message each
        << "1234567890123456" << 12345678901234.0 << "R$ 12.345.678.901.234,00";
}

void TestWidgets::moneyTyped()
{
    QFETCH(QString, keys);
    QFETCH(double, value);
    QFETCH(QString, shown);
    ScriptedDialogs dialogs;
    // Expects one message for each digit after the fourteenth: the 16-digit row expects two, and
    // the other rows expect none.
    for (int i = 14; i < keys.count(QRegularExpression(QStringLiteral("[0-9]"))); ++i)
        dialogs.expectMessage(QStringLiteral("no máximo 14 dígitos"));
    QWidget w;
    auto *money = new TMoneyEdit(&w);
    // A value other than zero at the start shows that the keys replace it, and that the empty row
    // really clears it.
    money->setValue(9.99);
    money->setDisplayFormat(QStringLiteral("R$ ,0.00"));
    auto *next = new QLineEdit(&w);
    next->move(0, 40);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The focus is put elsewhere first, so the box shows its display format and the later setFocus
    // is a real entry into it.
    next->setFocus();
    QCOMPARE(money->QLineEdit::text(), QStringLiteral("R$ 9,99"));
    // Entering with the Tab reason selects the whole text, so the first key typed replaces 9,99
    // instead of adding to it.
    money->setFocus(Qt::TabFocusReason);
    QCOMPARE(money->QLineEdit::text(), QStringLiteral("9,99")); // plain number while editing
    QVERIFY(money->hasSelectedText());
    // No keys would leave 9,99 in place, so the empty row deletes the selection; an empty box then
    // counts as 0.
    if (keys.isEmpty())
        QTest::keyClick(money, Qt::Key_Delete);
    else
        QTest::keyClicks(money, keys);
    QCOMPARE(money->value(), value);  // rounded already while typing
    // Leaving may change only how the number is shown: the value is compared again after the Tab
    // and must be the one seen while typing.
    QTest::keyClick(money, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(money->value(), value);
    QCOMPARE(money->QLineEdit::text(), shown);
}

void TestWidgets::moneySetValueAndFormats()
{
    TMoneyEdit m;
    QSignalSpy changed(&m, &TMoneyEdit::valueChanged);
    m.setValue(1.005);
    QCOMPARE(m.value(), 1.01);
    QCOMPARE(m.QLineEdit::text(), QStringLiteral("1,01"));
    // 1.005 was already stored as 1.01, so setting 1.01 changes nothing and the count stays at 1.
    m.setValue(1.01);
    QCOMPARE(changed.count(), 1); // no signal for the same value
    m.setDisplayFormat(QStringLiteral("R$ ,0.00"));
    m.setValue(1234567.891);
    QCOMPARE(m.QLineEdit::text(), QStringLiteral("R$ 1.234.567,89"));
    // Rounds to zero at two decimals. The sign bit is checked apart because -0.0 compares equal to
    // 0.0 and could still be shown with a minus.
    m.setValue(-0.004);
    QCOMPARE(m.value(), 0.0);
    QVERIFY(!std::signbit(m.value()));
    // The value is already 0, so the box must empty at once, without a new setValue.
    m.setZeroEmpty(true);
    QCOMPARE(m.QLineEdit::text(), QString());
    m.setMaxValue(99.0);
    // Values outside the range are brought to its nearest end, not refused: 150 becomes 99.
    m.setValue(150.0);
    QCOMPARE(m.value(), 99.0);
    m.setValue(-5.0); // minValue 0 with a maximum set
    QCOMPARE(m.value(), 0.0);
    // Goes through Qt's property system by name; the value must be rounded there just as in a
    // direct call, 12.345 to 12.35.
    m.setProperty("value", 12.345);
    QCOMPARE(m.property("value").toDouble(), 12.35);
}

void TestWidgets::moneyWithoutNegatives()
{
    TMoneyEdit m;
    m.setAllowNegative(false);
    m.setIntegerDigits(3);
    int pos = 0;
    // The loop variable is a copy because validate takes its text by non-const reference and may
    // alter it.
    for (QString t : {QStringLiteral("-1"), QStringLiteral("1234"), QStringLiteral("1.234")})
        QCOMPARE(m.validator()->validate(t, pos), QValidator::Invalid);
    // Intermediate is accepted as well as Acceptable, since either lets the user go on typing.
    for (QString t : {QStringLiteral("123,45"), QStringLiteral("1.23")})
        QVERIFY(m.validator()->validate(t, pos) != QValidator::Invalid);
    m.setValue(-7);
    QCOMPARE(m.value(), 0.0);
    // Three integer digits and two decimals hold at most 999.99, so 5000 stops there. Values set
    // by code obey the same limits as typed ones.
    m.setValue(5000);
    QCOMPARE(m.value(), 999.99);
}

// Digits beyond what the box holds are refused with a message each, never dropped in silence;
// decimals and a digit over a selection are still taken.
void TestWidgets::moneyRefusesDigitsAloud()
{
    ScriptedDialogs dialogs;
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *antes = new QLineEdit;
    auto *m = new TMoneyEdit;
    l->addWidget(antes);
    l->addWidget(m);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m);
    // The three messages are announced before the typing, because they appear while the keys are
    // being sent: 17 digits less the 14 held.
    for (int i = 0; i < 3; ++i)
        dialogs.expectMessage(QStringLiteral("no máximo 14 dígitos"));
    QTest::keyClicks(m, QString(17, QLatin1Char('9')));
    QVERIFY(dialogs.verifyDone());
    // The integer part is full, yet the comma and a decimal still go in, giving 99999999999999,5
    // with no further message.
    QTest::keyClicks(m, QStringLiteral(",5"));
    QTest::keyClick(m, Qt::Key_Return);
    QCOMPARE(m->value(), 99999999999999.5);
    m->selectAll();
    // The digit replaces the whole selection, so it counts as the first digit and not as one too
    // many. The number of messages therefore stays at 3.
    QTest::keyClicks(m, QStringLiteral("7"));
    QTest::keyClick(m, Qt::Key_Return);
    QCOMPARE(m->value(), 7.0);
    QCOMPARE(dialogs.shown().size(), 3);
}

// Eleven digits are shown as two, five and four, and ten as two, four and four. Text that is not a
// complete number in one of these forms must come back exactly as typed.
void TestWidgets::telephoneBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("mobile, bare") << "11987654321" << "(11)98765-4321";
    QTest::newRow("fixed line, bare") << "1133334444" << "(11)3333-4444";
    QTest::newRow("mobile with signs") << "(11) 98765-4321" << "(11)98765-4321";
    QTest::newRow("too short: as typed") << "98765" << "98765";
    QTest::newRow("with an extension: as typed") << "3025-1001 R2" << "3025-1001 R2";
}

void TestWidgets::telephoneBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget w;
    auto *tel = new QLineEdit(&w);
    CaixaTelefone(tel);
    auto *next = new QLineEdit(&w);
    next->move(0, 40);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    tel->setFocus();
    QTest::keyClicks(tel, typed);
    // The text is compared only after the box has been left, with the finished number in it.
    QTest::keyClick(tel, Qt::Key_Tab);
    QCOMPARE(tel->text(), shown);
    // A stored number comes back whole, whatever its form.
    tel->setText(QStringLiteral("(11)98765-4321"));
    QCOMPARE(tel->text(), QStringLiteral("(11)98765-4321"));
    // Text that is not a number passes through the formatter unchanged, so a note kept in a
    // telephone field is not lost.
    QCOMPARE(FormataTelefone(QStringLiteral("ramal 22")), QStringLiteral("ramal 22"));
}

void TestWidgets::rateEdit()
{
    TRateEdit r;
    r.setValue(2.5);
    QCOMPARE(r.QLineEdit::text(), QStringLiteral("% 2,50"));
    // The decimals are raised before the value is set, so that 1.2345675 is rounded at the sixth
    // place, to 1.234568, and not at the second.
    r.setDecimals(6);
    r.setValue(1.2345675);
    QCOMPARE(r.value(), 1.234568);
    QCOMPARE(r.QLineEdit::text(), QStringLiteral("% 1,234568"));
    // A format with the same six decimals must leave the shown text as it was.
    r.setProperty("displayFormat", QStringLiteral("% ,0.000000"));
    QCOMPARE(r.QLineEdit::text(), QStringLiteral("% 1,234568"));
}

// The masks have up to three parts split by semicolons: the pattern, whether text() includes the
// literal signs (1) or leaves them out (0), and the character shown for a blank. A backslash makes
// the next character a literal. The expected text always has a space for each unfilled position,
// whatever character is shown there.
void TestWidgets::maskTyped_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty date") << "!99/99/9999;1;_" << "" << "  /  /    " << "__/__/____";
    QTest::newRow("date") << "!99/99/9999;1;_" << "01022005" << "01/02/2005" << "01/02/2005";
    QTest::newRow("partial date") << "!99/99/9999;1;_" << "0102" << "01/02/    " << "01/02/____";
    QTest::newRow("CEP without hyphen") << "99999\\-999;0;_" << "12345678" << "12345678" << "12345-678";
    QTest::newRow("CEP with hyphen") << "99999-999;1;_" << "12345678" << "12345-678" << "12345-678";
    QTest::newRow("CPF") << "999\\.999\\.999\\-99;0;" << "12345678901" << "12345678901" << "123.456.789-01";
    QTest::newRow("CNPJ") << "99\\.999\\.999\\/9999\\-99;0;" << "11222333000181" << "11222333000181"
                          << "11.222.333/0001-81";
    QTest::newRow("telephone") << "(99)9999-9999;1; " << "1155551234" << "(11)5555-1234" << "(11)5555-1234";
    QTest::newRow("time") << "99:99:99;1; " << "123456" << "12:34:56" << "12:34:56";
    // The two letters take up no position: three digits go in, and the other eight of the eleven
    // positions stay blank.
    QTest::newRow("digits only refuse letters") << "99999999999;0;" << "12ab3" << "123        "
                                                << "123________";
    QTest::newRow("holiday day/month") << "99\\/99" << "2512" << "25/12" << "25/12";
    QTest::newRow("no mask") << "" << "abc 1" << "abc 1" << "abc 1";
}

void TestWidgets::maskTyped()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QWidget w;
    auto *e = new TMaskEdit(&w);
    e->setEditMask(mask);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    e->setFocus();
    // Puts the cursor on the first position with nothing selected, so the keys fill the mask from
    // its start.
    e->home(false);
    QTest::keyClicks(e, keys);
    QCOMPARE(e->text(), text);
    QCOMPARE(e->editText(), shown);
    // What text() gives goes back in unchanged.
    TMaskEdit copy;
    // The mask is set before the text, because the text has to be read against it.
    copy.setEditMask(mask);
    copy.setText(text);
    QCOMPARE(copy.text(), text);
    // Only the row with no keys is blank, even though its text() still contains the slashes.
    QCOMPARE(copy.isBlank(), keys.isEmpty());
}

void TestWidgets::maskChangeKeepsDigits()
{
    TMaskEdit e;
    e.setEditMask(QStringLiteral("99999999999;0;"));
    e.setText(QStringLiteral("12345678901"));
    // The eleven digits stay and are laid out anew around the signs. text() remains bare because
    // this mask also leaves literals out.
    e.setEditMask(QStringLiteral("999\\.999\\.999\\-99;0;"));
    QCOMPARE(e.text(), QStringLiteral("12345678901"));
    QCOMPARE(e.editText(), QStringLiteral("123.456.789-01"));
    // Without a mask the box must hold the bare digits, not the dots and hyphen it was showing.
    e.setEditMask(QString());
    QCOMPARE(e.text(), QStringLiteral("12345678901"));
    e.setEditMask(QStringLiteral("99999999999999;0;"));
    // The mask has digit positions only, so the signs of a formatted number are skipped and its 14
    // digits fill the box exactly.
    e.setText(QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(e.text(), QStringLiteral("11222333000181"));

    TMaskEdit up;
    up.setUpperCase(true);
    up.setMaxLength(5);
    up.show();
    up.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&up));
    // The space counts towards the limit of five, so typing stops after "JOAO ". The setText below
    // checks that text set by code is put in capitals too, accented letters included.
    QTest::keyClicks(&up, QStringLiteral("joao silva"));
    QCOMPARE(up.text(), QStringLiteral("JOAO "));
    up.setText(QStringLiteral("joão"));
    QCOMPARE(up.text(), QStringLiteral("JOÃO"));
}

void TestWidgets::dateEdit()
{
    // Fixes the program's day, so the results below cannot depend on when the test is run;
    // cleanup() undoes it.
    Clock::set(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    QWidget w;
    auto *d = new TDateEdit(&w);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(d->isEmpty());
    QCOMPARE(d->text(), QStringLiteral("  /  /    "));
    // Trimming an empty date does not give an empty string, because the slashes remain. Code that
    // asks whether a date was filled in needs isEmpty().
    QCOMPARE(d->text().trimmed(), QStringLiteral("/  /"));
    QVERIFY(!d->date().isValid());

    d->setFocus();
    d->home(false);
    // Six digits fill day, month and two places of the year, which leaves the last two blank; 05
    // is then read as 2005.
    QTest::keyClicks(d, QStringLiteral("010205"));
    QCOMPARE(d->text(), QStringLiteral("01/02/05  "));
    QCOMPARE(d->date(), QDate(2005, 2, 1));

    d->setDate(QDate(2010, 3, 5));
    QCOMPARE(d->text(), QStringLiteral("05/03/2010"));
    QCOMPARE(d->property("date").toDate(), QDate(2010, 3, 5));
    // A date that does not exist is neither valid nor empty, so a wrong entry can be told apart
    // from a missing one.
    d->setText(QStringLiteral("31/02/2020"));
    QVERIFY(!d->date().isValid());
    QVERIFY(!d->isEmpty());
    d->setDate(QDate());
    QVERIFY(d->isEmpty());
}

// Narrow columns widen to their titles and values, on the first load and on every later one, and
// a wide column keeps its width; no cell wraps.
void TestWidgets::gridColumnsShowWholeValues()
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *grade = new QTableView;
    l->addWidget(grade);
    // The model starts with no rows, so the first check covers the titles alone.
    QStandardItemModel m(0, 3);
    m.setHorizontalHeaderLabels({QStringLiteral("Vencimento"), QStringLiteral("CNPJ/CPF do emitente"), QStringLiteral("Nº")});
    grade->setModel(&m);
    // 20 pixels is too narrow for the first two titles, so those columns have to grow. The third
    // gets 300, far more than it needs, to show that columns are not shrunk.
    for (int c = 0; c < 3; ++c)
        grade->setColumnWidth(c, 20);
    grade->setColumnWidth(2, 300);
    LarguraColunas::Acompanha(grade);
    w.show();
    // Checks that the first two columns fit their title and every value, with 4 pixels to spare,
    // and that the third is still 300 wide. It is called after each change to the model, and takes
    // the row count afresh each time.
    auto confere = [&] {
        for (int c = 0; c < 2; ++c) {
            QVERIFY(grade->horizontalHeader()->sectionSizeHint(c) <= grade->columnWidth(c));
            for (int r = 0; r < m.rowCount(); ++r)
                QVERIFY2(grade->fontMetrics().horizontalAdvance(m.index(r, c).data().toString()) + 4 <= grade->columnWidth(c),
                         qPrintable(m.index(r, c).data().toString()));
        }
        QCOMPARE(grade->columnWidth(2), 300);
    };
    confere();
    m.appendRow({new QStandardItem(QStringLiteral("20/11/2024")), new QStandardItem(QStringLiteral("11.222.333/0001-81")),
                 new QStandardItem(QStringLiteral("1"))});
    confere();
    // Changes a cell in place, with no row added, so the widths must follow edits as well as new
    // rows.
    m.item(0, 1)->setText(QStringLiteral("11.222.333/0001-81 E MAIS UM NOME COMPRIDO"));
    confere();
    // Wrapping is on by default in a QTableView, so this shows that Acompanha turned it off.
    QVERIFY(!grade->wordWrap());
}

// A cleared box leaves Qt's cursor after the mask; however the box gets the focus, the digits
// typed next must fill it from its first position.
void TestWidgets::emptyDateTakesDigits_data()
{
    QTest::addColumn<int>("como");
    QTest::newRow("focus by code") << 0;
    QTest::newRow("Tab") << 1;
    QTest::newRow("click at its end") << 2;
    QTest::newRow("click while focused") << 3;
}

void TestWidgets::emptyDateTakesDigits()
{
    QFETCH(int, como);
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *antes = new QLineEdit;
    auto *d = new TDateEdit;
    l->addWidget(antes);
    l->addWidget(d);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A date is set and then cleared to leave the cursor at 10, after the last of the ten mask
    // positions. The check below confirms that starting point, without which the test would prove
    // nothing.
    d->setDate(QDate(2020, 1, 1));
    d->clear();
    QCOMPARE(d->cursorPosition(), 10);
    // A point near the right edge, so that a click there asks for a cursor position at the end of
    // the text.
    const QPoint fim(d->width() - 30, d->height() / 2);
    switch (como) {
    case 0: d->setFocus(); break;
    case 1:
        antes->setFocus();
        QTest::keyClick(antes, Qt::Key_Tab);
        break;
    case 2: QTest::mouseClick(d, Qt::LeftButton, {}, fim); break;
    case 3:
        d->setFocus();
        // The box already has the focus and its cursor is put back at the end, so only the
        // handling of the click itself can bring it to the start.
        d->setCursorPosition(10);
        QTest::mouseClick(d, Qt::LeftButton, {}, fim);
        break;
    }
    QCOMPARE(QApplication::focusWidget(), d);
    // Typed from the first position, the eight digits give 20/11/2026. From position 10 there
    // would be no place left for any of them.
    QTest::keyClicks(d, QStringLiteral("20112026"));
    QCOMPARE(d->date(), QDate(2026, 11, 20));
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"

// The shared routines: texts, check digits, dates, rounding, business days, the folder prompt,
// fonts, INI files, masks and generators.
#include "kernel/Clock.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A file that can't be opened reads as an empty array, so a missing file and an empty one look the
// same here; the comparisons against expected bytes then fail instead of crashing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opened without text mode, so the CR LF and LF given by a test reach the disk unchanged. QVERIFY
// returns only from this helper: when the open fails the failure is recorded, but the calling test
// goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Runs in a temporary current folder and returns to the previous one.
struct InFolder {
    QTemporaryDir dir;
    // Initialised before the constructor body changes folder, so it holds the folder the test
    // started in.
    QString previous = QDir::currentPath();
    InFolder() { QDir::setCurrent(dir.path()); }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder by the time QTemporaryDir deletes it. Some platforms refuse to delete the
    // current folder.
    ~InFolder() { QDir::setCurrent(previous); }
};
} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row.
class TestBiblioteca : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, even when a check returned
    // early, so the time fixed by validaData can't leak into another test.
    void cleanup() { Clock::reset(); }

    void texts_data();
    void texts();
    void checkDigits_data();
    void checkDigits();
    void validaData_data();
    void validaData();
    void dates();
    void arredonda_data();
    void arredonda();
    void nomeMesAndIIf();
    void proximoDiaUtil_data();
    void proximoDiaUtil();
    void inputCaminho();
    void limpaEdits();
    void ajustaFonte();
    void iniKeepsTheRestOfTheFile();
    void iniReadsAndEncodings();
    void proximoDiaUtilOnTheDatabase();
    void valorGenerator();
};

// One table serves seven routines: the first column names the routine to call, and arg carries its
// second parameter as text, either a number or a separator. Routines with one parameter leave it
// empty.
void TestBiblioteca::texts_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("expected");
    // The trim takes more than blanks from the ends: an accented capital in first place goes with
    // them. The next row shows that accents inside the text stay.
    QTest::newRow("AllTrim accented capital and blanks") << "AllTrim" << "  Ábaco  " << "" << "baco";
    QTest::newRow("AllTrim inner accents kept") << "AllTrim" << " São Paulo " << "" << "São Paulo";
    QTest::newRow("AllTrim control characters") << "AllTrim" << "\t x y \r\n" << "" << "x y";
    QTest::newRow("AllTrim all blank") << "AllTrim" << "   " << "" << "";
    // The leading blank takes no place in the limit: 301 characters come in and 255 letters come
    // out, where cutting before trimming would leave 254.
    QTest::newRow("AllTrim at most 255") << "AllTrim" << (" " + QString(300, 'a')) << "" << QString(255, 'a');
    // The zeros are counted from the untrimmed length: 5 - 3 gives two of them, then the blank is
    // dropped, so the result has four characters and not five.
    QTest::newRow("ZeroEsquerda leading blank") << "ZeroEsquerda" << " 12" << "5" << "0012";
    QTest::newRow("ZeroEsquerda") << "ZeroEsquerda" << "12" << "5" << "00012";
    QTest::newRow("ZeroEsquerda too long") << "ZeroEsquerda" << "123456" << "5" << "123456";
    QTest::newRow("StrZero") << "StrZero" << "7" << "2" << "07";
    QTest::newRow("StrZero too long") << "StrZero" << "123" << "2" << "123";
    // Unlike ZeroEsquerda, the blank is kept: 3 - 2 gives one zero, put in front of the text as it
    // stands.
    QTest::newRow("StrZero untrimmed") << "StrZero" << " 7" << "3" << "0 7";
    QTest::newRow("Replicate") << "Replicate" << "ab" << "3" << "ababab";
    QTest::newRow("Replicate zero") << "Replicate" << "ab" << "0" << "";
    QTest::newRow("Replicate negative") << "Replicate" << "ab" << "-2" << "";
    QTest::newRow("CopiaAte blank") << "CopiaAte" << "12 - Banco" << " " << "12";
    QTest::newRow("CopiaAte none") << "CopiaAte" << "abc" << "-" << "abc";
    // A separator of two characters isn't found even where the text contains it, so the whole text
    // comes back, as it does when the separator is absent.
    QTest::newRow("CopiaAte long separator") << "CopiaAte" << "a--b" << "--" << "a--b";
    QTest::newRow("CopiaAte first character") << "CopiaAte" << "-x" << "-" << "";
    QTest::newRow("RetiraMascara CNPJ") << "RetiraMascara" << "11.222.333/0001-81" << "" << "11222333000181";
    // The blank after the area code isn't a mask character for this routine; only the parentheses
    // and the hyphen go.
    QTest::newRow("RetiraMascara telephone") << "RetiraMascara" << "(11) 5555-1234" << "" << "11 55551234";
    QTest::newRow("RetiraMascara time and comma") << "RetiraMascara" << "12:34,5" << "" << "12345";
    QTest::newRow("DocumentoDigitado CNPJ") << "DocumentoDigitado" << "11.222.333/0001-81" << "" << "11222333000181";
    // Blanks and mask go and letters become capitals, which gives the very form that ValidaCNPJ
    // accepts in the check digit table.
    QTest::newRow("DocumentoDigitado lower case") << "DocumentoDigitado" << " 12.abc.345/01de-35 " << "" << "12ABC34501DE35";
    QTest::newRow("DocumentoDigitado CPF") << "DocumentoDigitado" << "529.982.247-25" << "" << "52998224725";
}

void TestBiblioteca::texts()
{
    QFETCH(QString, routine);
    QFETCH(QString, text);
    QFETCH(QString, arg);
    QFETCH(QString, expected);
    // A routine name that matches no branch leaves this null, and a null QString equals an empty
    // one. A misspelt name would therefore still pass in a row that expects an empty result.
    QString got;
    if (routine == "AllTrim")
        got = AllTrim(text);
    else if (routine == "ZeroEsquerda")
        got = ZeroEsquerda(text, arg.toInt());
    else if (routine == "StrZero")
        got = StrZero(text, arg.toInt());
    else if (routine == "Replicate")
        got = Replicate(text, arg.toInt());
    else if (routine == "CopiaAte")
        got = CopiaAte(text, arg);
    else if (routine == "RetiraMascara")
        got = RetiraMascara(text);
    else if (routine == "DocumentoDigitado")
        got = DocumentoDigitado(text);
    QCOMPARE(got, expected);
}

void TestBiblioteca::checkDigits_data()
{
    QTest::addColumn<bool>("cnpj");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    // Weights 10 down to 2 over the first nine digits sum to 295, which leaves 9 on division by
    // 11, so the first digit is 11 - 9 = 2. With weights 11 down to 2 over ten digits the sum is
    // 347, remainder 6, giving 5.
    QTest::newRow("CPF valid") << false << "52998224725" << true;
    // The sum is 210, remainder 1, and 11 - 1 = 10 doesn't fit in one digit, so it is written as
    // 0.
    QTest::newRow("CPF first check digit zero") << false << "12345678909" << true;
    QTest::newRow("CPF wrong last digit") << false << "52998224724" << false;
    QTest::newRow("CPF wrong first check digit") << false << "52998224715" << false;
    // Eleven ones satisfy the arithmetic: the first sum is 54, remainder 10, and 11 - 10 = 1. The
    // second is 65, again remainder 10. No separate rule turns repeated digits away.
    QTest::newRow("CPF repeated digits pass") << false << "11111111111" << true;
    QTest::newRow("CPF with mask") << false << "529.982.247-25" << false;
    QTest::newRow("CPF short") << false << "5299822472" << false;
    QTest::newRow("CPF letter") << false << "5299822472a" << false;
    // Only the first eleven characters count; what follows them doesn't change the answer.
    QTest::newRow("CPF extra characters ignored") << false << "52998224725xyz" << true;
    QTest::newRow("CPF empty") << false << "" << false;
    // The weights 5 4 3 2 9 8 7 6 5 4 3 2 give 102, remainder 3, so the first digit is 8. Starting
    // from 6 and taking in that 8, the sum is 120, remainder 10, so the second is 1.
    QTest::newRow("CNPJ valid") << true << "11222333000181" << true;
    QTest::newRow("CNPJ valid 2") << true << "11444777000161" << true;
    QTest::newRow("CNPJ wrong digit") << true << "11222333000180" << false;
    QTest::newRow("CNPJ wrong first check digit") << true << "11222333000171" << false;
    QTest::newRow("CNPJ with mask") << true << "11.222.333/0001-81" << false;
    QTest::newRow("CNPJ short") << true << "1122233300018" << false;
    QTest::newRow("CNPJ a CPF") << true << "52998224725" << false;
    // Alphanumeric CNPJ: each of the first twelve characters is worth its code minus 48.
    QTest::newRow("CNPJ alphanumeric, published example") << true << "12ABC34501DE35" << true;
    // A is worth 17 and E 21. The first sum is 459, remainder 8, digit 3; the second is 424,
    // remainder 6, digit 5. Only 35 can close this number.
    QTest::newRow("CNPJ alphanumeric, wrong second digit") << true << "12ABC34501DE36" << false;
    QTest::newRow("CNPJ alphanumeric, wrong first digit") << true << "12ABC34501DE45" << false;
    QTest::newRow("CNPJ all letters") << true << "ABCDEFGHIJKL80" << true;
    QTest::newRow("CNPJ all Z") << true << "ZZZZZZZZZZZZ62" << true;
    QTest::newRow("CNPJ mixed") << true << "A1B2C3D4E5F668" << true;
    // A single 17 in twelfth place isolates the weights: 17 x 2 = 34 leaves 1, which is written as
    // 0, and 17 x 3 = 51 leaves 7, which gives 4.
    QTest::newRow("CNPJ one letter at the end") << true << "00000000000A04" << true;
    // The validator doesn't change case; DocumentoDigitado does that, so typed text has to go
    // through it first.
    QTest::newRow("CNPJ lower case") << true << "12abc34501de35" << false;
    // Letters are accepted only in the first twelve places; the last two must be digits.
    QTest::newRow("CNPJ letter in a check digit") << true << "12ABC34501DE3A" << false;
    QTest::newRow("CNPJ other character") << true << "12ABC3450*DE35" << false;
    // Decoded from UTF-8, the accented letter is one character, so the text keeps its fourteen
    // characters and is refused for the letter, not for its length.
    QTest::newRow("CNPJ accented letter") << true << QString::fromUtf8("12ÁBC34501DE35") << false;
}

void TestBiblioteca::checkDigits()
{
    QFETCH(bool, cnpj);
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(cnpj ? ValidaCNPJ(number) : ValidaCPF(number), valid);
}

void TestBiblioteca::validaData_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("after");
    QTest::newRow("dd/mm/yy widened") << "01/02/05" << true << "01/02/2005";
    // The two-digit year takes the century of the clock, which the test fixes in 2026, so 80
    // becomes 2080 and not 1980.
    QTest::newRow("current century, not the window") << "01/02/80" << true << "01/02/2080";
    QTest::newRow("from a masked box") << "01/02/05  " << true << "01/02/2005";
    QTest::newRow("d/m/yyyy not widened") << "1/2/2005" << true << "1/2/2005";
    QTest::newRow("full date unchanged") << "01/02/2005" << true << "01/02/2005";
    // An untouched date mask counts as valid and stays as it is, whereas a truly empty text, in
    // the last row, is refused.
    QTest::newRow("empty mask") << "  /  /    " << true << "  /  /    ";
    // 2005 isn't a leap year. The refused text keeps its short year: widening shows only on a
    // valid date.
    QTest::newRow("no leap day") << "29/02/05" << false << "29/02/05";
    QTest::newRow("day 32") << "32/01/2005" << false << "32/01/2005";
    QTest::newRow("empty text") << "" << false << "";
}

void TestBiblioteca::validaData()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, after);
    // Fixed so that the century used for two-digit years doesn't depend on the day the test runs.
    Clock::set(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    ScriptedDialogs dialogs;
    // The message has to be queued before ValidaData runs, since the call itself shows it. For
    // valid rows nothing is queued.
    if (!valid)
        dialogs.expectMessageBox(QStringLiteral("Data Inválida"), dlg::Icon::Stop);
    // ValidaData writes the widened date back into its argument, so both the return value and this
    // variable are checked.
    QString data = text;
    QCOMPARE(ValidaData(data), valid);
    QCOMPARE(data, after);
    QVERIFY(dialogs.verifyDone());
    if (!valid)
        QCOMPARE(dialogs.shown().first().caption, QStringLiteral("NorvaskSoftware"));
}

void TestBiblioteca::dates()
{
    // Days count from Sunday as 1 to Saturday as 7, returned as text. QDate::dayOfWeek counts from
    // Monday as 1, so the two numberings can't be mixed.
    QCOMPARE(DiaSemana(QStringLiteral("06/02/2005")), QStringLiteral("1")); // Sunday
    QCOMPARE(DiaSemana(QStringLiteral("01/02/2005")), QStringLiteral("3")); // Tuesday
    QCOMPARE(DiaSemana(QStringLiteral("05/02/2005")), QStringLiteral("7")); // Saturday
    QVERIFY_THROWS_EXCEPTION(EConvertError, DiaSemana(QStringLiteral("31/02/2005")));
    QCOMPARE(DataExtenso(QDate(2010, 3, 5)), QStringLiteral("05 de Março de 2010"));
    QCOMPARE(DataExtenso(QDate(2024, 12, 25)), QStringLiteral("25 de Dezembro de 2024"));
    // A null date throws here, while NomeMes returns an empty text for one.
    QVERIFY_THROWS_EXCEPTION(EConvertError, DataExtenso(QDate()));
    QVERIFY_THROWS_EXCEPTION(EConvertError, DataPorExtenso(QDate()));
}

void TestBiblioteca::arredonda_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<double>("expected");
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("2.5 to even") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5 to even") << 3.5 << 0 << 4.0;
    QTest::newRow("0.125") << 0.125 << 2 << 0.12;
    // Half to even on the decimal 15.5 would give 16, yet 0.15 is expected. The nearest double to
    // 0.155 lies slightly below it.
    QTest::newRow("0.155 cut first") << 0.155 << 2 << 0.15;
    QTest::newRow("1.005 cut first") << 1.005 << 2 << 1.0;
    QTest::newRow("0.136") << 0.136 << 2 << 0.14;
    QTest::newRow("negative half") << -2.5 << 0 << -2.0;
    QTest::newRow("daily rate") << 1.23456789 << 6 << 1.234568;
}

void TestBiblioteca::arredonda()
{
    QFETCH(double, valor);
    QFETCH(int, casas);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows a relative difference of about one in 10^12, far finer than the
    // decimals tested here.
    QCOMPARE(Arredonda(valor, casas), expected);
}

void TestBiblioteca::nomeMesAndIIf()
{
    QCOMPARE(NomeMes(1), QStringLiteral("Janeiro"));
    QCOMPARE(NomeMes(12), QStringLiteral("Dezembro"));
    // Month numbers outside 1 to 12 give an empty text instead of an error, and so does text that
    // isn't a number.
    QCOMPARE(NomeMes(13), QString());
    QCOMPARE(NomeMes(0), QString());
    QCOMPARE(NomeMes(QStringLiteral("3")), QStringLiteral("Março"));
    QCOMPARE(NomeMes(QStringLiteral("abc")), QString());
    // A fractional month is rounded half to even: 2.5 becomes 2, February, and 3.5 becomes 4,
    // April.
    QCOMPARE(NomeMes(2.5), QStringLiteral("Fevereiro"));
    QCOMPARE(NomeMes(3.5), QStringLiteral("Abril"));
    QCOMPARE(NomeMes(QDate(2010, 3, 5)), QStringLiteral("Março"));
    QCOMPARE(NomeMes(QDate()), QString());

    QCOMPARE(IIf(true, 1, 2), 1);
    QCOMPARE(IIf(false, QStringLiteral("S"), QStringLiteral("N")), QStringLiteral("N"));
    QCOMPARE(IIf(true, QVariant(1), QVariant(QStringLiteral("x"))), QVariant(1));
}

void TestBiblioteca::proximoDiaUtil_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("holidays");
    QTest::addColumn<QString>("expected");
    // 1 June 2024 is a Saturday.
    QTest::newRow("business day itself") << QDate(2024, 6, 4) << QStringList() << "04/06/2024";
    // Traced: Saturday 1 and Sunday 2 are skipped, Monday 3 is in the holiday set, so the answer
    // is Tuesday 4. Each day reached must pass both tests again.
    QTest::newRow("Saturday before a Monday holiday") << QDate(2024, 6, 1) << QStringList{"03/06"} << "04/06/2024";
    QTest::newRow("Sunday") << QDate(2024, 6, 2) << QStringList() << "03/06/2024";
    QTest::newRow("Friday holiday") << QDate(2024, 5, 31) << QStringList{"31/05"} << "03/06/2024";
    QTest::newRow("Friday and Monday holidays") << QDate(2024, 5, 31) << QStringList{"31/05", "03/06"}
                                                << "04/06/2024";
    // A holiday that falls on a weekend isn't carried over to Monday.
    QTest::newRow("holiday on a Saturday") << QDate(2024, 6, 1) << QStringList{"01/06"} << "03/06/2024";
    // Holidays are kept as day and month without a year, so the same entry applies to 2030.
    QTest::newRow("Christmas, any year") << QDate(2030, 12, 25) << QStringList{"25/12"} << "26/12/2030";
}

void TestBiblioteca::proximoDiaUtil()
{
    QFETCH(QDate, date);
    QFETCH(QStringList, holidays);
    QFETCH(QString, expected);
    const QSet<QString> set(holidays.begin(), holidays.end());
    QCOMPARE(ProximoDiaUtil(date, set), expected);
    QVERIFY_THROWS_EXCEPTION(EConvertError, ProximoDiaUtil(QDate(), set));
}

void TestBiblioteca::inputCaminho()
{
    // InputCaminho looks for caminho.txt in the current folder, so an empty temporary one
    // guarantees that the first prompt finds no list.
    InFolder folder;
    {
        ScriptedDialogs dialogs;
        // The expected text is only a part of the prompt that is passed, which ends in a 1.
        dialogs.expectFolder(QStringLiteral("Informe o caminho"), QStringLiteral("/srv/novo"));
        QString valor = QStringLiteral("antigo");
        InputCaminho(QStringLiteral("Banco de dados"), QStringLiteral("Informe o caminho 1"), valor);
        QCOMPARE(valor, QStringLiteral("/srv/novo"));
        QVERIFY(dialogs.verifyDone());
        QVERIFY(dialogs.shown().first().choices.isEmpty()); // no caminho.txt
        QCOMPARE(dialogs.shown().first().caption, QStringLiteral("Banco de dados"));
    }
    // Mixed line ends and UTF-8 bytes: the choices must come out without a trailing CR and with
    // the accents intact.
    writeFile(folder.dir.filePath(QStringLiteral("caminho.txt")), "/srv/a\r\n/srv/b\n/srv/ção\r\n");
    ScriptedDialogs dialogs;
    // No folder stands for a cancelled prompt, after which the caller's value must be left alone.
    dialogs.expectFolder(QStringLiteral("caminho"), std::nullopt);
    QString valor = QStringLiteral("antigo");
    InputCaminho(QStringLiteral("Banco"), QStringLiteral("Informe o caminho 2"), valor);
    QCOMPARE(valor, QStringLiteral("antigo")); // cancelled
    QVERIFY(dialogs.verifyDone());
    QCOMPARE(dialogs.shown().first().choices,
             (QStringList{QStringLiteral("/srv/a"), QStringLiteral("/srv/b"), QStringLiteral("/srv/ção")}));
}

void TestBiblioteca::limpaEdits()
{
    // Adding the widgets to the layout makes them children of the form, which deletes them when it
    // goes out of scope.
    QWidget form;
    auto *l = new QVBoxLayout(&form);
    auto *edt = new QLineEdit(QStringLiteral("nome"));
    auto *msk = new TMaskEdit;
    msk->setEditMask(QStringLiteral("99999\\-999;0;_"));
    msk->setText(QStringLiteral("12345678"));
    auto *dt = new TDateEdit;
    dt->setDate(QDate(2020, 1, 2));
    auto *money = new TMoneyEdit;
    money->setValue(5.5);
    auto *memo = new QPlainTextEdit(QStringLiteral("obs"));
    auto *rich = new QTextEdit(QStringLiteral("obs"));
    auto *combo = new QComboBox;
    combo->setEditable(true);
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    // A typed text that isn't among the items: clearing must remove it and still leave both items
    // in the list.
    combo->setEditText(QStringLiteral("X"));
    // A combo that isn't editable and a spin box are left as they are, so a caller that wants them
    // reset must do it itself.
    auto *fixed = new QComboBox;
    fixed->addItems({QStringLiteral("A"), QStringLiteral("B")});
    fixed->setCurrentIndex(1);
    auto *spin = new QSpinBox;
    spin->setValue(5);
    auto *group = new QGroupBox;
    // A child of the group and not of the form, so it is cleared only if LimpaEdits goes down
    // through nested containers.
    auto *inner = new QLineEdit(QStringLiteral("dentro"), group);
    for (QWidget *w : std::initializer_list<QWidget *>{edt, msk, dt, money, memo, rich, combo, fixed, spin, group})
        l->addWidget(w);

    LimpaEdits(&form);
    QCOMPARE(edt->text(), QString());
    QVERIFY(msk->isBlank());
    QVERIFY(dt->isEmpty());
    QCOMPARE(money->value(), 0.0);
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(rich->toPlainText(), QString());
    QCOMPARE(combo->currentText(), QString());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(fixed->currentIndex(), 1);
    QCOMPARE(spin->value(), 5);
    QCOMPARE(inner->text(), QString());
}

void TestBiblioteca::ajustaFonte()
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("Arial"), 9));
    AjustaFonte(&form, true);
    // QFont::family returns the family asked for, not the one the system substitutes, so this
    // holds on machines without the font.
    QCOMPARE(form.font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(form.font().pointSize(), 10);
    // Calling it twice must not enlarge the font twice; the family already being in place is what
    // stops the second change.
    AjustaFonte(&form, true); // already Segoe UI: unchanged
    QCOMPARE(form.font().pointSize(), 10);

    QWidget other;
    other.setFont(QFont(QStringLiteral("Arial"), 9));
    // With false the family becomes Tahoma and the size stays at 9.
    AjustaFonte(&other, false);
    QCOMPARE(other.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(other.font().pointSize(), 9);
}

void TestBiblioteca::iniKeepsTheRestOfTheFile()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Config.ini"));
    // Reading from a file that doesn't exist gives an empty text and no exception.
    QCOMPARE(LeIni(ini, QStringLiteral("CONFIGURACAO"), QStringLiteral("PESQUISA")), QString());

    writeFile(ini, "; Configuração comum\n"
                   "[BACKUP_BANCO]\n"
                   "Caminho = /srv/backup\n"
                   "Dias=7\n"
                   "\n"
                   "[configuracao]\n"
                   ";PESQUISA=comentario\n"
                   "Pesquisa=N\n"
                   "\n"
                   "[ARQUIVO_COMUM]\n"
                   "Pasta=\"/srv/comum\"\n");
    // Section and key match whatever their case, and the spelling in the file is kept. The
    // commented PESQUISA line must be passed over, so that only the N below it becomes S.
    GravaIni(ini, QStringLiteral("CONFIGURACAO"), QStringLiteral("PESQUISA"), QStringLiteral("S"));
    // A value has to stay on one line, so CR and LF each become a blank, which gives the two
    // blanks expected. The new key goes after the last entry of its section, before the blank line
    // that closes it.
    GravaIni(ini, QStringLiteral("Configuracao"), QStringLiteral("Parte"), QStringLiteral("linha1\r\nlinha2"));
    // An unknown section is added at the end of the file, with no blank line before it.
    GravaIni(ini, QStringLiteral("NOVA"), QStringLiteral("X"), QStringLiteral("1"));
    // The whole file is compared: comments, quotes, blanks around the equals sign and UTF-8 bytes
    // survive, while the LF line ends all become CR LF.
    QCOMPARE(readAll(ini), QByteArray("; Configura\xc3\xa7\xc3\xa3o comum\r\n"
                                      "[BACKUP_BANCO]\r\n"
                                      "Caminho = /srv/backup\r\n"
                                      "Dias=7\r\n"
                                      "\r\n"
                                      "[configuracao]\r\n"
                                      ";PESQUISA=comentario\r\n"
                                      "Pesquisa=S\r\n"
                                      "Parte=linha1  linha2\r\n"
                                      "\r\n"
                                      "[ARQUIVO_COMUM]\r\n"
                                      "Pasta=\"/srv/comum\"\r\n"
                                      "[NOVA]\r\n"
                                      "X=1\r\n"));
    // A new file is made with its section.
    const QString fresh = dir.filePath(QStringLiteral("novo.ini"));
    GravaIni(fresh, QStringLiteral("CONFIGURACAO"), QStringLiteral("PESQUISA"), QStringLiteral("S"));
    QCOMPARE(readAll(fresh), QByteArray("[CONFIGURACAO]\r\nPESQUISA=S\r\n"));
    // The missing parent folder makes the write throw, so a failed save can't pass unnoticed.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             GravaIni(dir.filePath(QStringLiteral("nao/existe/Config.ini")),
                                      QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
}

void TestBiblioteca::iniReadsAndEncodings()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Config.ini"));
    writeFile(ini, "[BACKUP_BANCO]\r\n"
                   "  Caminho =  /srv/backup  \r\n"
                   "Vazio=\r\n"
                   "Pasta='/srv/comum'\r\n"
                   "[CONFIGURACAO]\r\n"
                   "Caminho=outro\r\n"
                   "Nome=Jo\xe3o\r\n"); // ISO8859_1 file
    // Blanks around both key and value are dropped, and the lookup ignores case.
    QCOMPARE(LeIni(ini, QStringLiteral("backup_banco"), QStringLiteral("CAMINHO")), QStringLiteral("/srv/backup"));
    QCOMPARE(LeIni(ini, QStringLiteral("CONFIGURACAO"), QStringLiteral("caminho")), QStringLiteral("outro"));
    QCOMPARE(LeIni(ini, QStringLiteral("BACKUP_BANCO"), QStringLiteral("Pasta")), QStringLiteral("/srv/comum"));
    // An empty value, a key found only in another section and an unknown section all read as
    // empty; a caller can't tell them apart.
    QCOMPARE(LeIni(ini, QStringLiteral("BACKUP_BANCO"), QStringLiteral("Vazio")), QString());
    QCOMPARE(LeIni(ini, QStringLiteral("BACKUP_BANCO"), QStringLiteral("Nome")), QString());
    QCOMPARE(LeIni(ini, QStringLiteral("OUTRA"), QStringLiteral("Caminho")), QString());
    // The byte E3 followed by a plain o isn't valid UTF-8, so the name comes out right only when
    // the file is read as ISO 8859-1.
    QCOMPARE(LeIni(ini, QStringLiteral("CONFIGURACAO"), QStringLiteral("Nome")), QStringLiteral("João"));
    // Written back in its own encoding.
    GravaIni(ini, QStringLiteral("CONFIGURACAO"), QStringLiteral("Cidade"), QStringLiteral("São Paulo"));
    QVERIFY(readAll(ini).endsWith("Nome=Jo\xe3o\r\nCidade=S\xe3o Paulo\r\n"));
    QCOMPARE(LeIni(ini, QStringLiteral("CONFIGURACAO"), QStringLiteral("Cidade")), QStringLiteral("São Paulo"));
}

void TestBiblioteca::proximoDiaUtilOnTheDatabase()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // The table keeps the day and month as text without a year, the same form as the holiday set
    // used by the other overload.
    Executa(Dados->ClienteApoio, QStringLiteral("insert into FERIADOS (DATA, DES_FER) values (:P1, :P2)"),
            {{QStringLiteral("P1"), QStringLiteral("03/06")}, {QStringLiteral("P2"), QStringLiteral("Feriado")}});
    Executa(Dados->ClienteApoio, QStringLiteral("insert into FERIADOS (DATA, DES_FER) values (:P1, :P2)"),
            {{QStringLiteral("P1"), QStringLiteral("25/12")}, {QStringLiteral("P2"), QStringLiteral("Natal")}});
    // This overload takes no set: it depends on the rows inserted above.
    QCOMPARE(ProximoDiaUtil(QDate(2024, 6, 1)), QStringLiteral("04/06/2024")); // Saturday before a Monday holiday
    QCOMPARE(ProximoDiaUtil(QDate(2024, 6, 5)), QStringLiteral("05/06/2024"));
    QCOMPARE(ProximoDiaUtil(QDate(2024, 12, 25)), QStringLiteral("26/12/2024"));
    // Compared as a whole set, so the test database must start with no holidays of its own.
    QCOMPARE(FeriadosCadastrados(Dados->Conexao), (QSet<QString>{QStringLiteral("03/06"), QStringLiteral("25/12")}));
}

void TestBiblioteca::valorGenerator()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // In Firebird gen_id with a step of 0 returns the current value without advancing it, and
    // rdb$database supplies exactly one row.
    const int before = Dados->Conexao.scalar(QStringLiteral("select gen_id(GEN_CAIXA_ID, 0) from rdb$database")).toInt();
    QCOMPARE(ValorGenerator(QStringLiteral("GEN_CAIXA_ID"), Dados->Conexao), before);
    // Also shows that the generator name is accepted in lower case.
    QCOMPARE(ValorGenerator(QStringLiteral("gen_caixa_id"), Dados->Conexao), before); // unchanged by reading
    // Generators are outside transaction control, so this step of 7 isn't undone by a rollback.
    // That is why the checks compare with a value read at run time and not with a fixed number.
    Dados->Conexao.scalar(QStringLiteral("select gen_id(GEN_CLIENTES_ID, 7) from rdb$database"));
    QCOMPARE(ValorGenerator(QStringLiteral("GEN_CLIENTES_ID"), Dados->Conexao),
             Dados->Conexao.scalar(QStringLiteral("select gen_id(GEN_CLIENTES_ID, 0) from rdb$database")).toInt());
    // Text that would close the call and add a second select must end in sql::Error, not return a
    // value; so must a well-formed name that doesn't exist.
    QVERIFY_THROWS_EXCEPTION(sql::Error, ValorGenerator(QStringLiteral("GEN_CAIXA_ID,0) as Integer) as Codigo from rdb$database union select 1 "), Dados->Conexao));
    QVERIFY_THROWS_EXCEPTION(sql::Error, ValorGenerator(QStringLiteral("GEN_NAO_EXISTE"), Dados->Conexao));
}

// With Qt Widgets this creates a QApplication, which the widget tests need. The moc file is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestBiblioteca)
#include "tst_biblioteca.moc"

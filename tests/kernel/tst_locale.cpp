// Number masks, amounts, number reading and dates of the one locale.
#include "kernel/Clock.h"
#include "kernel/Locale.h"

#include <QtTest>

class TestLocale : public QObject {
    Q_OBJECT
private slots:
    // strToDate fixes the clock; putting it back after each row keeps that year from reaching the
    // other tests.
    void cleanup() { Clock::reset(); }

    void formatFloat_data();
    void formatFloat();
    void roundHalfAway_data();
    void roundHalfAway();
    void currencyAndPlainText();
    void strToFloat_data();
    void strToFloat();
    void strToDate_data();
    void strToDate();
    void dateTexts();
};

// In a mask the comma asks for grouping and the dot marks the decimals, while the result uses them
// the other way round: "#,0.00" turns 1234.567 into 1.234,57. A 0 is a digit that is always
// written and a # one that is written only when needed.
void TestLocale::formatFloat_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("grouped") << "#,0.00" << 1234.567 << "1.234,57";
    QTest::newRow("currency literal") << "R$ #,0.00" << 1234.567 << "R$ 1.234,57";
    QTest::newRow("currency edit mask") << "R$ ,0.00" << 1500.0 << "R$ 1.500,00";
    // The percent sign is plain text here: 2.5 is not multiplied by 100.
    QTest::newRow("percent literal") << "% ,0.00" << 2.5 << "% 2,50";
    QTest::newRow("wide grouped") << "###,##0.00" << 1234.567 << "1.234,57";
    QTest::newRow("millions") << "##,###,##0.00" << 123456789.5 << "123.456.789,50";
    // The mask sets a minimum of integer digits, never a maximum, so no leading digit is cut.
    QTest::newRow("more digits than placeholders") << "#,0.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("three decimals") << "#,0.000" << 1234.5678 << "1.234,568";
    QTest::newRow("four decimals") << "#,0.0000" << 1.23456 << "1,2346";
    QTest::newRow("integer grouped, half up") << ",0" << 1234.5 << "1.235";
    QTest::newRow("integer half of one") << ",0" << 0.5 << "1";
    QTest::newRow("no grouping") << "0.00" << 1234.567 << "1234,57";
    QTest::newRow("two digits padded") << "00" << 7.0 << "07";
    QTest::newRow("two digits overflow") << "00" << 123.0 << "123";
    QTest::newRow("zero padded") << "0000000000.00" << 12.3 << "0000000012,30";
    QTest::newRow("six zeros") << "000000" << 42.0 << "000042";
    QTest::newRow("zero") << "#,0.00" << 0.0 << "0,00";
    QTest::newRow("below one") << "#,0.00" << 0.5 << "0,50";
    // Rounding must come before grouping: 999.995 becomes 1000.00 and only then needs its
    // separator.
    QTest::newRow("carry into thousands") << "#,##0.00" << 999.995 << "1.000,00";
    // The nearest double to 2.675 lies slightly below it, and rounding the binary value would give
    // 2,67. The expected result follows the decimal number as typed.
    QTest::newRow("typed 2.675") << "#,0.00" << 2.675 << "2,68";
    QTest::newRow("typed 1.005") << "#,0.00" << 1.005 << "1,01";
    // 0.125 is exact in binary, a true tie; rounding half to even would give 0,12.
    QTest::newRow("exact half") << "0.00" << 0.125 << "0,13";
    QTest::newRow("negative") << "#,0.00" << -1234.567 << "-1.234,57";
    QTest::newRow("negative half away") << "0.00" << -2.675 << "-2,68";
    QTest::newRow("negative before literal") << "R$ #,0.00" << -5.0 << "-R$ 5,00";
    // The sign is decided after rounding, so an amount that rounds to zero shows no minus.
    QTest::newRow("negative rounding to zero") << "#,0.00" << -0.001 << "0,00";
    QTest::newRow("optional digits only") << "#.##" << 5.0 << "5";
    // The zero before the comma is left out because # does not ask for it. In the row above, the
    // comma goes too, as no decimals remain.
    QTest::newRow("optional integer") << "#.##" << 0.5 << ",5";
    QTest::newRow("optional decimals") << "0.##" << 1.2 << "1,2";
    // The blank between the placeholders is literal text. The # writes nothing for 3.5, so the
    // result begins with that blank.
    QTest::newRow("literal between placeholders") << "# ,0.000" << 3.5 << " 3,500";
    QTest::newRow("quoted text") << "\"Total: \"#,0.00" << 10.0 << "Total: 10,00";
    // The second section serves negative values and brings its own sign, here the parentheses, so
    // no minus is added. A third section, as in the next row, serves zero.
    QTest::newRow("negative section") << "#,0.00;(#,0.00)" << -12.5 << "(12,50)";
    QTest::newRow("zero section") << "#,0.00;-#,0.00;\"nada\"" << 0.0 << "nada";
    QTest::newRow("trillion") << "#,0" << 1e12 << "1.000.000.000.000";
}

void TestLocale::formatFloat()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(Locale::FormatFloat(mask, value), expected);
}

void TestLocale::roundHalfAway_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("-2.675") << -2.675 << 2 << -2.68;
    QTest::newRow("1234.565") << 1234.565 << 2 << 1234.57;
    QTest::newRow("2.5 to units") << 2.5 << 0 << 3.0;
    QTest::newRow("below half") << 1.2344 << 3 << 1.234;
    // 0.1 + 0.2 is 0.30000000000000004 as a double, and the excess must vanish.
    QTest::newRow("sum noise") << (0.1 + 0.2) << 2 << 0.3;
    QTest::newRow("zero") << 0.0 << 2 << 0.0;
}

void TestLocale::roundHalfAway()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // QCOMPARE on doubles accepts a tiny relative difference, so this checks the rounded amount
    // and not its last bit.
    QCOMPARE(Locale::RoundHalfAway(value, decimals), expected);
}

void TestLocale::currencyAndPlainText()
{
    QCOMPARE(Locale::FormatCurrency(1234.567), QStringLiteral("R$1.234,57"));
    // A negative amount takes parentheses and a blank after the symbol, which the positive one
    // does not have.
    QCOMPARE(Locale::FormatCurrency(-1234.567), QStringLiteral("(R$ 1.234,57)"));
    QCOMPARE(Locale::FormatCurrency(0.0), QStringLiteral("R$0,00"));

    QCOMPARE(Locale::FloatToStr(1234.5), QStringLiteral("1234,5"));
    // Without a number of decimals the shortest sensible text is expected, not the noise of the
    // binary sum; with one, as further down, the decimals are fixed and 1 becomes 1,00.
    QCOMPARE(Locale::FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    QCOMPARE(Locale::FloatToStr(100.0), QStringLiteral("100"));
    QCOMPARE(Locale::FloatToStr(-0.5), QStringLiteral("-0,5"));
    QCOMPARE(Locale::FloatToStr(1234.567, 2), QStringLiteral("1234,57"));
    QCOMPARE(Locale::FloatToStr(1.0, 2), QStringLiteral("1,00"));
    QCOMPARE(Locale::FloatToStr(7.4, 0), QStringLiteral("7"));
}

void TestLocale::strToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("grouped") << "1.234,57" << true << 1234.57;
    QTest::newRow("plain comma") << "1234,57" << true << 1234.57;
    QTest::newRow("lone dot two decimals") << "1234.57" << true << 1234.57;
    QTest::newRow("lone dot one decimal") << "1.5" << true << 1.5;
    QTest::newRow("dot as thousands") << "1.234" << true << 1234.0;
    QTest::newRow("two groups") << "1.234.567" << true << 1234567.0;
    QTest::newRow("currency") << "R$ 1.234,57" << true << 1234.57;
    QTest::newRow("currency no space") << "R$1.234,57" << true << 1234.57;
    QTest::newRow("negative") << "-1.234,57" << true << -1234.57;
    // Parentheses mean a minus, so the negative texts written by FormatCurrency can be read back.
    QTest::newRow("negative currency format") << "(R$ 1,00)" << true << -1.0;
    QTest::newRow("blanks around") << "  12  " << true << 12.0;
    QTest::newRow("fraction only") << ",5" << true << 0.5;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("bad group") << "12.34,5" << false << 0.0;
    // Four digits after the dot are neither a group of three nor one or two decimals, so the text
    // is refused and not guessed at.
    QTest::newRow("dot with four decimals") << "1.2345" << false << 0.0;
    QTest::newRow("dot after comma") << "1,234.5" << false << 0.0;
    QTest::newRow("symbol only") << "R$" << false << 0.0;
    QTest::newRow("inner blank") << "1 234" << false << 0.0;
}

void TestLocale::strToFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = -99.0;
    QCOMPARE(Locale::StrToFloat(text, v), ok);
    if (ok)
        QCOMPARE(v, value);
    // A refused text must give the default. The row worth -1 equals that default, so there the
    // StrToFloat check above is the one that tells them apart.
    QCOMPARE(Locale::StrToFloatDef(text, -1.0), ok ? value : -1.0);
}

// A two-digit year falls in the hundred years from 50 before the clock's year to 49 after it. With
// 2026 that is 1976 to 2075, so 75 is 2075 and 76 is 1976; with 2000 it is 1950 to 2049. An
// invalid QDate stands for a refused text.
void TestLocale::strToDate_data()
{
    QTest::addColumn<int>("clockYear");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("full") << 2026 << "01/02/2005" << QDate(2005, 2, 1);
    QTest::newRow("short day and month") << 2026 << "1/2/2005" << QDate(2005, 2, 1);
    QTest::newRow("two-digit year, this century") << 2026 << "01/02/05" << QDate(2005, 2, 1);
    QTest::newRow("window upper end") << 2026 << "01/02/75" << QDate(2075, 2, 1);
    QTest::newRow("window lower end") << 2026 << "01/02/76" << QDate(1976, 2, 1);
    QTest::newRow("window in 2000, 49") << 2000 << "01/02/49" << QDate(2049, 2, 1);
    QTest::newRow("window in 2000, 50") << 2000 << "01/02/50" << QDate(1950, 2, 1);
    QTest::newRow("masked blanks in year") << 2026 << "01/02/05  " << QDate(2005, 2, 1);
    QTest::newRow("leap day") << 2026 << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("no leap day") << 2026 << "29/02/05" << QDate();
    QTest::newRow("empty mask") << 2026 << "  /  /    " << QDate();
    QTest::newRow("day 32") << 2026 << "32/01/2020" << QDate();
    QTest::newRow("month 13") << 2026 << "01/13/2020" << QDate();
    QTest::newRow("letters") << 2026 << "aa/bb/cccc" << QDate();
    QTest::newRow("hyphens") << 2026 << "01-02-2005" << QDate();
}

void TestLocale::strToDate()
{
    QFETCH(int, clockYear);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // The clock must be set before the call, because the window for two-digit years moves with it.
    Clock::set(QDateTime(QDate(clockYear, 6, 15), QTime(10, 0)));
    QCOMPARE(Locale::StrToDate(text), expected);
}

void TestLocale::dateTexts()
{
    const QDateTime dt(QDate(2005, 2, 1), QTime(8, 5, 9));
    QCOMPARE(Locale::DateToStr(dt.date()), QStringLiteral("01/02/2005"));
    QCOMPARE(Locale::DateToStr(QDate()), QString());
    QCOMPARE(Locale::DateTimeToStr(dt), QStringLiteral("01/02/2005 08:05:09"));
    QCOMPARE(Locale::TimeToStr(dt.time()), QStringLiteral("08:05:09"));
    QCOMPARE(Locale::StrToDateTime(QStringLiteral("01/02/2005 08:05:09")), dt);
    QCOMPARE(Locale::StrToDateTime(QStringLiteral("01/02/2005")), QDateTime(dt.date(), QTime(0, 0)));
    // An impossible hour spoils the whole value; the good date in front of it is not kept.
    QVERIFY(!Locale::StrToDateTime(QStringLiteral("01/02/2005 25:00")).isValid());
    QCOMPARE(Locale::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), dt), QStringLiteral("01/02/2005 08:05"));
    // After hh, mm means minutes: the month would give 08:02 here.
    QCOMPARE(Locale::FormatDateTime(QStringLiteral("hh:mm"), dt), QStringLiteral("08:05"));

    // The format is shared by the whole process, so the test puts it back for whatever runs
    // afterwards.
    const QString saved = Locale::shortDateFormat();
    Locale::setShortDateFormat(QStringLiteral("YYYYMMDD"));
    QCOMPARE(Locale::DateToStr(dt.date()), QStringLiteral("20050201"));
    Locale::setShortDateFormat(saved);
    QCOMPARE(Locale::shortDateFormat(), QStringLiteral("dd/mm/yyyy"));
}

// Nothing here needs a window, so the test runs on QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"

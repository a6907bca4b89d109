// Amounts and dates in words.
#include "core/Extenso.h"
#include "core/untBiblioteca.h"

#include <QtTest>

// Checks the Portuguese wording of amounts and dates by comparing the results of ExtensoTrio,
// ValorExtenso and DataPorExtenso with exact strings. Each test slot has a partner ending in _data
// that fills a table; Qt Test calls the partner first and then runs the slot once per row. QFETCH
// finds a column by its name and type, so both must agree between partner and slot. Rows share no
// state.
class TestExtenso : public QObject {
    Q_OBJECT
private slots:
    void trio_data();
    void trio();
    void valor_data();
    void valor();
    void data_data();
    void data();
};

void TestExtenso::trio_data()
{
    QTest::addColumn<QString>("trio");
    QTest::addColumn<QString>("words");
    // An all-zero group gives an empty text; the word "Zero" comes only from ValorExtenso.
    QTest::newRow("000") << "000" << "";
    // Exactly 100 is "Cem", but 101 and 110 start with "Cento e".
    QTest::newRow("100") << "100" << "Cem";
    QTest::newRow("101") << "101" << "Cento e Um";
    QTest::newRow("110") << "110" << "Cento e Dez";
    QTest::newRow("111") << "111" << "Cento e Onze";
    QTest::newRow("021") << "021" << "Vinte e Um";
    QTest::newRow("305") << "305" << "Trezentos e Cinco";
    QTest::newRow("019") << "019" << "Dezenove";
    QTest::newRow("010") << "010" << "Dez";
    QTest::newRow("200") << "200" << "Duzentos";
    QTest::newRow("999") << "999" << "Novecentos e Noventa e Nove";
    // A text of fewer than three digits counts from the right: "7" reads like "007".
    QTest::newRow("short text") << "7" << "Sete";
}

void TestExtenso::trio()
{
    QFETCH(QString, trio);
    QFETCH(QString, words);
    QCOMPARE(ExtensoTrio(trio), words);
}

void TestExtenso::valor_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("words");
    // Without cents, "e" joins the last two groups. With cents, as in the next row, "e" moves in
    // front of the cents and a comma separates the groups.
    QTest::newRow("1.100,00") << 1100.0 << "Um Mil e Cem Reais";
    QTest::newRow("1.100,50") << 1100.5 << "Um Mil, Cem Reais e Cinquenta Centavos";
    QTest::newRow("1,00") << 1.0 << "Um Real";
    QTest::newRow("2,00") << 2.0 << "Dois Reais";
    // Below one real the reais part is left out altogether.
    QTest::newRow("0,01") << 0.01 << "Um Centavo";
    QTest::newRow("0,25") << 0.25 << "Vinte e Cinco Centavos";
    QTest::newRow("0") << 0.0 << "Zero";
    QTest::newRow("1.000,00") << 1000.0 << "Um Mil Reais";
    // "de" stands before "Reais" only when no smaller group follows the millions or billions;
    // compare 1.001.001,00 below.
    QTest::newRow("1.000.000,00") << 1000000.0 << "Um Milhao de Reais";
    QTest::newRow("1.000.000,50") << 1000000.5 << "Um Milhao de Reais e Cinquenta Centavos";
    QTest::newRow("2.000.000.000,00") << 2e9 << "Dois Bilhoes de Reais";
    // Groups of zeros are skipped: neither millions nor thousands are mentioned.
    QTest::newRow("1.000.000.001,00") << 1000000001.0 << "Um Bilhao e Um Reais";
    QTest::newRow("1.001.001,00") << 1001001.0 << "Um Milhao, Um Mil e Um Reais";
    QTest::newRow("305,10") << 305.1 << "Trezentos e Cinco Reais e Dez Centavos";
    QTest::newRow("largest") << 999999999999.99
                             << "Novecentos e Noventa e Nove Bilhoes, Novecentos e Noventa e Nove Milhoes, "
                                "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais e "
                                "Noventa e Nove Centavos";
    QTest::newRow("-1") << -1.0 << "Um Reais";
    QTest::newRow("-2,50") << -2.5 << "Dois Reais e Cinquenta Centavos";
    // Words come from the amount rounded to two decimals.
    QTest::newRow("1,9967 rounds to 2,00") << 1.9967 << "Dois Reais";
    QTest::newRow("0,999 rounds to 1,00") << 0.999 << "Um Real";
    // The double nearest to 0.995 lies slightly below it, yet the amount must still round up.
    QTest::newRow("0,995 rounds to 1,00") << 0.995 << "Um Real";
    QTest::newRow("0,005 rounds to 0,01") << 0.005 << "Um Centavo";
    QTest::newRow("0,004 rounds to 0") << 0.004 << "Zero";
    // 10.125 is exact in binary, so this row fixes halves as rounding up to 13 cents, not to the
    // even 12.
    QTest::newRow("10,125") << 10.125 << "Dez Reais e Treze Centavos";
    // From a trillion on: the digits.
    QTest::newRow("a trillion") << 1e12 << "1.000.000.000.000,00";
    // Rounding comes before the limit check, so this amount already counts as a trillion.
    QTest::newRow("rounds up to a trillion") << 999999999999.995 << "1.000.000.000.000,00";
    QTest::newRow("negative trillion") << -2.5e12 << "2.500.000.000.000,00";
}

void TestExtenso::valor()
{
    QFETCH(double, valor);
    QFETCH(QString, words);
    QCOMPARE(ValorExtenso(valor), words);
}

void TestExtenso::data_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("words");
    QTest::newRow("25/12/2013") << QDate(2013, 12, 25)
                                << "dia vinte e cinco do mês de dezembro do ano de dois mil e treze";
    QTest::newRow("31st") << QDate(2020, 1, 31) << "dia trinta e um do mês de janeiro do ano de dois mil e vinte";
    QTest::newRow("first, 2000") << QDate(2000, 3, 1) << "dia primeiro do mês de março do ano de dois mil";
    QTest::newRow("third") << QDate(2015, 5, 3) << "dia treis do mês de maio do ano de dois mil e quinze";
    // The comparison covers the whole string, so the blank at the end is part of the expected
    // text.
    QTest::newRow("2027 ends with a blank") << QDate(2027, 5, 3)
                                            << "dia treis do mês de maio do ano de dois mil e vinte e sete ";
    QTest::newRow("2041 ends with a blank") << QDate(2041, 2, 9)
                                            << "dia nove do mês de fevereiro do ano de dois mil e quarenta e um ";
    QTest::newRow("2049") << QDate(2049, 11, 23)
                          << "dia vinte e tres do mês de novembro do ano de dois mil e quarenta e nove";
    QTest::newRow("2050") << QDate(2050, 6, 10) << "dia dez do mês de junho do ano de dois mil e cinquenta";
    QTest::newRow("2001") << QDate(2001, 7, 19) << "dia dezenove do mês de julho do ano de dois mil e um";
    // 2000 and 2050 are put in words above; their neighbours 1999 and 2051 keep their digits.
    QTest::newRow("before the table") << QDate(1999, 12, 31) << "dia trinta e um do mês de dezembro do ano de 1999";
    QTest::newRow("after the table") << QDate(2051, 1, 2) << "dia dois do mês de janeiro do ano de 2051";
}

void TestExtenso::data()
{
    QFETCH(QDate, date);
    QFETCH(QString, words);
    QCOMPARE(DataPorExtenso(date), words);
}

QTEST_GUILESS_MAIN(TestExtenso)
#include "tst_extenso.moc"

// The money type refuses amounts beyond its columns instead of wrapping them around.
#include "kernel/Currency.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Each amount is tried on fits, fromDouble and ToCurrency, which must agree on what the type can
// hold.
class TstCurrency : public QObject {
    Q_OBJECT
private slots:
    void limites_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("the largest amount") << 99999999999999.99 << true;
        QTest::newRow("the smallest amount") << -99999999999999.99 << true;
        QTest::newRow("an ordinary amount") << 1234.5678 << true;
        QTest::newRow("one quadrillion (a limit typed too long)") << 1e15 << false;
        QTest::newRow("just past the columns") << 100000000000000.0 << false;
        QTest::newRow("below the columns") << -1e15 << false;
        // Above the largest signed 64-bit integer, about 9.22e18, so the range has to be checked
        // before any conversion to an integer.
        QTest::newRow("beyond 64 bits") << 1e19 << false;
        // Every ordered comparison with NaN is false, so a check that only looks for "too large"
        // or "too small" would let it in.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    }
    void limites()
    {
        QFETCH(double, valor);
        QFETCH(bool, aceito);
        QCOMPARE(Currency::fits(valor), aceito);
        if (aceito) {
            QCOMPARE(Currency::fromDouble(valor).toDouble(), ToCurrency(valor));
            // Leaves room for rounding to cents: 1234.5678 against 1234.57 differs by 0.0022.
            QVERIFY(std::fabs(Currency::fromDouble(valor).toDouble() - valor) < 0.01);
            return;
        }
        try {
            ToCurrency(valor);
            // Reached only when ToCurrency returns instead of throwing.
            QFAIL("an amount beyond the money type was taken");
        } catch (const CurrencyRangeError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("fora do limite")), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TstCurrency)
#include "tst_currency.moc"

// The expressions of report elements and the display of their values.
#include "kernel/Locale.h"
#include "platform/report/Expression.h"

#include <QtTest>

using namespace rpt;

namespace {
// One row of fields; totals are not part of these cases.
class Row : public EvalContext {
public:
    // Keys are upper case, qualified ones as QUALIFIER.NAME. The map matches case exactly, so
    // "valor_cheque" is found only if the name is already folded to upper case when identifier()
    // gets it.
    QVariantMap fields;
    QVariant identifier(const QString &qualifier, const QString &name) override
    {
        const QString key = qualifier.isEmpty() ? name : qualifier + QLatin1Char('.') + name;
        // Tests for the key, not for a valid value: NADA exists with a null value and must come
        // back as null, not end in the error below.
        if (fields.contains(key))
            return fields.value(key);
        if (name == QStringLiteral("PAGE"))
            return 3;
        throw Error(QStringLiteral("Campo desconhecido: %1").arg(name));
    }
    // The only SUM texts in these cases are expected to fail in parse(), so no total is ever asked
    // of this row.
    QVariant aggregate(int) override { return QVariant(); }
};
} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name; the QFETCH names and
// types must match the columns added there.
class TestExpression : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Locale::apply(); }
    void evaluates_data();
    void evaluates();
    void memoTexts_data();
    void memoTexts();
    void rejectsBadText_data();
    void rejectsBadText();
};

// Returns a fresh row by value. The value types matter: date arithmetic needs a real QDate and a
// whole number of days.
static Row sampleRow()
{
    Row r;
    r.fields = {{QStringLiteral("NOM_FAN"), QStringLiteral("PADARIA BOM PAO E CONFEITARIA REAL")},
                {QStringLiteral("NOM_CLIENTE"), QStringLiteral("JOSE DA SILVA")},
                {QStringLiteral("VALOR_CHEQUE"), 1060.0},
                {QStringLiteral("VALOR_LIQUIDO"), 1000.0},
                {QStringLiteral("QTD"), 3},
                {QStringLiteral("CANCELADO"), QStringLiteral("S")},
                {QStringLiteral("DATA_VISITA"), QDate(2024, 2, 20)},
                {QStringLiteral("DIAS_VISITA"), 15},
                {QStringLiteral("NADA"), QVariant()},
                {QStringLiteral("FRXDBDATASET1.RAZAO"), QStringLiteral("FOMENTO LTDA")}};
    return r;
}

void TestExpression::evaluates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("shown");
    QTest::newRow("field with mask") << "VALOR_CHEQUE" << "#,0.00" << "1.060,00";
    QTest::newRow("currency mask") << "VALOR_CHEQUE" << "R$ #,0.00" << "R$ 1.060,00";
    QTest::newRow("difference") << "VALOR_CHEQUE - VALOR_LIQUIDO" << "#,0.00" << "60,00";
    // 1000 + (1060 * 2 / 4) = 1000 + 530; working strictly left to right would give 1030.
    QTest::newRow("precedence") << "VALOR_LIQUIDO + VALOR_CHEQUE * 2 / 4" << "" << "1530";
    QTest::newRow("parentheses, unary minus") << "-(VALOR_CHEQUE - VALOR_LIQUIDO) * QTD" << "#,0.00" << "-180,00";
    // COPY counts from 1, so (1, 4) takes JOSE; the tenth character of NOM_FAN is the O of BOM.
    QTest::newRow("left and join") << "LEFT(NOM_FAN, 10) + '/' + COPY(NOM_CLIENTE, 1, 4)" << "" << "PADARIA BO/JOSE";
    QTest::newRow("number joined to text") << "'Documentos : ' + QTD" << "" << "Documentos : 3";
    QTest::newRow("condition") << "IIF(CANCELADO = 'S', 'SIM', 'NÃO')" << "" << "SIM";
    QTest::newRow("condition, and/or") << "IF(QTD > 2 AND NOT (CANCELADO <> 'S') OR 1 = 0, 'a', 'b')" << "" << "a";
    // 2024 is a leap year: 9 days lead to 29 February, the other 6 to 6 March.
    QTest::newRow("date plus days") << "DATA_VISITA + DIAS_VISITA" << "" << "06/03/2024";
    QTest::newRow("date picture") << "INCDAY(DATA_VISITA, 1)" << "dd/mm/yyyy" << "21/02/2024";
    QTest::newRow("days between dates") << "(DATA_VISITA + 10) - DATA_VISITA" << "" << "10";
    // Null takes the neutral value of its neighbour: empty text here, zero in the sum below.
    QTest::newRow("null is empty text") << "'[' + NADA + ']'" << "" << "[]";
    QTest::newRow("null in arithmetic") << "NADA + 5" << "" << "5";
    // The result must be empty even with a numeric mask, which must not turn it into 0,00.
    QTest::newRow("division by zero is empty") << "VALOR_CHEQUE / 0" << "#,0.00" << "";
    QTest::newRow("qualified field") << "frxDBDataset1.RAZAO" << "" << "FOMENTO LTDA";
    QTest::newRow("quoted field name") << "frxDBDataset1.\"RAZAO\"" << "" << "FOMENTO LTDA";
    QTest::newRow("names ignore case") << "valor_cheque" << "#,0" << "1.060";
    QTest::newRow("format function") << "'Total : ' + FORMATFLOAT('##,###,##0.00', VALOR_CHEQUE)" << "" << "Total : 1.060,00";
    QTest::newRow("zero padded") << "STRZERO(DAY(DATA_VISITA) - 15, 2)" << "" << "05";
    QTest::newRow("quote inside text") << "'d''Ávila'" << "" << "d'Ávila";
    QTest::newRow("page number") << "PAGE" << "" << "3";
}

void TestExpression::evaluates()
{
    QFETCH(QString, expression);
    QFETCH(QString, mask);
    QFETCH(QString, shown);
    Row row = sampleRow();
    const QVariant v = Expression::parse(expression).evaluate(row);
    QCOMPARE(formatValue(v, mask), shown);
}

void TestExpression::memoTexts_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Recebi em ____/____/________" << "Recebi em ____/____/________";
    QTest::newRow("expressions") << "Pagina : [PAGE] - [NOM_CLIENTE]" << "Pagina : 3 - JOSE DA SILVA";
    // The bracket inside the quotes must not end the expression: QTD is 3, so it yields "]", and
    // the "!" after it stays literal.
    QTest::newRow("bracket in a quoted text") << "[IIF(QTD = 3, ']', 'x')]!" << "]!";
    // Doubled brackets print as single ones and nothing is evaluated; looking up Date or x in the
    // row would throw.
    QTest::newRow("literal brackets") << "[[Date]] [[x]]" << "[Date] [x]";
}

void TestExpression::memoTexts()
{
    QFETCH(QString, memo);
    QFETCH(QString, shown);
    Row row = sampleRow();
    QString out;
    // A part with a null expression is literal text; the others are evaluated and joined in memo
    // order, without a mask.
    for (const MemoPart &p : parseMemo(memo))
        out += p.expr.isNull() ? p.literal : toText(p.expr.evaluate(row));
    QCOMPARE(out, shown);
}

void TestExpression::rejectsBadText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("open parenthesis") << "(VALOR_CHEQUE + 1";
    QTest::newRow("trailing operator") << "VALOR_CHEQUE *";
    QTest::newRow("open text") << "'abc";
    QTest::newRow("stray character") << "VALOR_CHEQUE ; DROP";
    QTest::newRow("star outside count") << "SUM(*)";
    // The second argument names the scope of the total and must be a quoted text, not a field.
    QTest::newRow("scope not a text") << "SUM(VALOR_CHEQUE, QTD)";
    QTest::newRow("empty") << "";
}

void TestExpression::rejectsBadText()
{
    QFETCH(QString, text);
    // Only parse() is called, so the error must come from the syntax check, before any row is
    // involved.
    QVERIFY_THROWS_EXCEPTION(Error, Expression::parse(text));
}

QTEST_MAIN(TestExpression)
#include "tst_expression.moc"

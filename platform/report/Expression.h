#pragma once
// The expressions of report elements: field names, literals, arithmetic, text joins, conditions,
// functions and per-group / per-report totals. No code of any other kind can be expressed.
//
//   NUM_BORDERO                      a field of the band's dataset (or a report variable)
//   frxDBDataset1.NOM_CLI            a field of a named dataset ("DS"."FIELD" is accepted too)
//   'Total : ' + STR(COUNT())        text join (+ with a text operand joins)
//   VALOR_CHEQUE - VALOR_LIQUIDO     arithmetic (+ - * /; a division by zero gives null)
//   DATA_VISITA + 30                 a date plus n days; date - date gives days
//   IIF(CANCELADO = 'S', 'Sim', 'Não')
//   LEFT(NOM_FAN, 25) + '/' + COPY(NOM_CLIENTE, 1, 30)
//   SUM(VALOR_CHEQUE), COUNT(), AVG(x), MIN(x), MAX(x)   totals of the enclosing group, block or
//   SUM(VALOR_CHEQUE, 'Agencia')     report, or of the named group / block ('REPORT' for the report)
//   PAGE, DATE, TIME, NOW, LINE      page number, print date and time, row number in the block
// Operators: OR, AND, NOT, = <> < > <= >=, + -, * /, unary -. Names are case-insensitive.
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace rpt {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

struct Node;

// What an expression reads while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // A name, optionally qualified by a dataset (both in upper case); throws Error when unknown.
    virtual QVariant identifier(const QString &qualifier, const QString &name) = 0;
    // The current value of a total (see Expression::aggregates()).
    virtual QVariant aggregate(int slot) = 0;
};

// A total found in an expression, for the engine that keeps its running value.
struct AggregateRef {
    QString function;   // SUM, COUNT, AVG, MIN, MAX (upper case)
    QString scope;      // explicit scope name, empty for the enclosing one
    Node *node = nullptr;
};

class Expression {
public:
    Expression() = default;
    // Throws Error with the position of the fault.
    static Expression parse(const QString &text);

    bool isNull() const { return !m_root; }
    QString text() const { return m_text; }
    QVariant evaluate(EvalContext &ctx) const;

    // The totals of the expression; the engine gives each a slot and evaluates their argument
    // once per row with evaluateArgument().
    std::vector<AggregateRef> aggregates() const;
    static void setSlot(Node *aggregate, int slot);
    // The argument of a total on the current row; an invalid QVariant for COUNT() without one.
    static QVariant evaluateArgument(const Node *aggregate, EvalContext &ctx);
    static bool hasArgument(const Node *aggregate);

private:
    std::shared_ptr<Node> m_root;
    QString m_text;
};

// A text with embedded expressions: "Pagina : [PAGE]"; "[[" is a literal "[".
struct MemoPart {
    QString literal;
    Expression expr;   // null for a literal part
};
std::vector<MemoPart> parseMemo(const QString &text);   // throws Error

// Value helpers shared by the engine and the outputs.
bool isNumeric(const QVariant &v);
double toNumber(const QVariant &v);       // null and non-numeric text -> 0
QString toText(const QVariant &v);        // the text a report shows without a mask
// The display of a value with a mask: numbers through Locale::FormatFloat, dates with a
// "dd/mm/yyyy"-style picture; without a mask toText().
QString formatValue(const QVariant &v, const QString &mask);
// A date picture in the style of the masks ("dd/mm/yyyy hh:nn:ss") turned into Qt's format.
QString qtDateFormat(const QString &picture);

} // namespace rpt

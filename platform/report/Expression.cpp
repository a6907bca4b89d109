/*
 * Turns report expression text into a tree, evaluates that tree against an EvalContext, and splits
 * memo texts into literal and bracketed expression parts. Parser reads one token ahead and builds
 * shared Node objects by recursive descent, one method per precedence level. Evaluation walks the
 * tree and asks the context for identifiers and for aggregate results. An aggregate is not
 * computed here: aggregates() hands out its nodes, setSlot() must give each one a slot before
 * evaluate(), and evaluateArgument() supplies the value to accumulate. The value helpers at the
 * end decide how nulls, numbers, dates and texts convert, and the operators and functions rely on
 * them.
 */
#include "platform/report/Expression.h"

#include "kernel/Currency.h"
#include "kernel/Locale.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace rpt {

// Binary operators and the two unary ones, Not and Neg, share this enum. None is the value of
// nodes without an operator and also tells parseCompare that the current token is no comparison.
enum class Op { None, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Neg };

// One tree node; kind decides which fields have meaning. A Unary node has one entry in args, a
// Binary node has two with the left operand first, and a Call has its arguments in written order.
// An Aggregate holds at most one argument, because parseCall moves the scope out of args.
struct Node {
    enum Kind { Literal, Ident, Unary, Binary, Call, Aggregate, Star } kind = Literal;
    QVariant value;
    QString name;        // identifier or function (upper case for functions)
    QString qualifier;   // dataset of a qualified identifier
    Op op = Op::None;
    std::vector<std::shared_ptr<Node>> args;
    // Stays -1 until Expression::setSlot() is called, and eval passes it to the context unchecked,
    // so slots must be assigned before the first evaluation.
    int slot = -1;       // aggregates: the engine's accumulator
    // Kept in the case it was written, unlike names and qualifiers, which are folded to upper
    // case. Empty when the call gave no scope.
    QString scope;       // aggregates: explicit scope
};

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// A '#' may appear inside a name but not start one, so "NUM#" is one identifier while "#NUM" is
// rejected as an invalid character.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#'); }

// Expects a name already in upper case. A name listed here makes parseCall build an Aggregate
// node, so it never reaches callFunction.
bool isAggregateName(const QString &n)
{
    return n == QLatin1String("SUM") || n == QLatin1String("COUNT") || n == QLatin1String("AVG")
        || n == QLatin1String("MIN") || n == QLatin1String("MAX");
}

// The lexer's unit. Star has its own type because the same character means multiplication in
// parseMul and "all rows" as an argument in parseCall. The words AND, OR and NOT arrive as Op, not
// Ident.
struct Token {
    enum Type { End, Number, String, Ident, Op, LParen, RParen, Comma, Dot, Star } type = End;
    QString text;
    double number = 0;
    bool integral = false;
    int pos = 0;
};

// Precedence from loosest to tightest is OR, AND, NOT, comparison, + and -, * and /, unary sign,
// primary. Each method expects tok to be the first token of its part and leaves tok on the first
// token after it; a new rule must keep to this.
class Parser {
public:
    explicit Parser(const QString &t) : s(t) { advance(); }

    // The check for End makes leftover input an error. Without it "A B" would be accepted as just
    // A.
    std::shared_ptr<Node> parseAll()
    {
        auto n = parseOr();
        if (tok.type != Token::End)
            fail(QStringLiteral("símbolo inesperado \"%1\"").arg(tok.text));
        return n;
    }

private:
    // Only a reference is kept, so the text must outlive the parser. Expression::parse meets this
    // by using the parser as a local variable.
    const QString &s;
    int i = 0;
    Token tok;

    // Reports the start of the current token, counted from 1. For a text without a closing quote
    // that is the position of its opening quote, since advance() sets tok.pos before it scans.
    [[noreturn]] void fail(const QString &what) const
    {
        throw Error(QStringLiteral("Expressão inválida (%1, posição %2): %3").arg(what).arg(tok.pos + 1).arg(s));
    }

    // Replaces tok with the next token and moves i past it. At the end of the input tok keeps the
    // default type End, so calling it again there is harmless.
    void advance()
    {
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        tok = Token();
        tok.pos = i;
        if (i >= s.size())
            return;
        const QChar c = s.at(i);
        // A dot starts a number only when a digit follows, so ".5" is a number while the dot in
        // "DS.FIELD" falls through to the Dot case. Signs are left to parseUnary, and exponents
        // are not read: "1e3" gives the number 1 followed by the identifier e3, which parseAll
        // rejects.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s.at(i + 1).isDigit())) {
            int j = i;
            while (j < s.size() && s.at(j).isDigit())
                ++j;
            bool integral = true;
            if (j < s.size() && s.at(j) == QLatin1Char('.')) {
                integral = false;
                ++j;
                while (j < s.size() && s.at(j).isDigit())
                    ++j;
            }
            tok.type = Token::Number;
            tok.text = s.mid(i, j - i);
            tok.number = tok.text.toDouble();
            tok.integral = integral;
            i = j;
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString out;
            int j = i + 1;
            for (;;) {
                if (j >= s.size())
                    fail(QStringLiteral("texto sem fim"));
                if (s.at(j) == c) {
                    // A doubled quote stands for one quote inside the text: 'a''b' yields a'b. The
                    // other kind of quote needs no doubling.
                    if (j + 1 < s.size() && s.at(j + 1) == c) {
                        out += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                out += s.at(j++);
            }
            // A double-quoted text right after a dot names a field: DS."FIELD".
            tok.type = (c == QLatin1Char('"') && prevWasDot) ? Token::Ident : Token::String;
            tok.text = out;
            i = j;
            prevWasDot = false;
            return;
        }
        // The string branch above has to read this flag before it is cleared here. Spaces between
        // the dot and a quoted name do not matter, because they are skipped without touching the
        // flag.
        prevWasDot = false;
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < s.size() && isIdentChar(s.at(j)))
                ++j;
            tok.type = Token::Ident;
            tok.text = s.mid(i, j - i);
            i = j;
            const QString up = tok.text.toUpper();
            // The words count as operators in any letter case, so a field with such a name can be
            // reached only in the quoted form after its dataset, as in DS."AND", which does not
            // pass through this branch.
            if (up == QLatin1String("AND") || up == QLatin1String("OR") || up == QLatin1String("NOT")) {
                tok.type = Token::Op;
                tok.text = up;
            }
            return;
        }
        auto two = [&](const char *t) { return s.mid(i, 2) == QLatin1String(t); };
        // Two-character operators must be tried before the single ones; otherwise "<=" would be
        // read as "<" and "=". "!=" is stored as "<>" so that parseCompare has one spelling to
        // test.
        if (two("<>") || two("<=") || two(">=") || two("!=")) {
            tok.type = Token::Op;
            tok.text = s.mid(i, 2);
            if (tok.text == QLatin1String("!="))
                tok.text = QStringLiteral("<>");
            i += 2;
            return;
        }
        switch (c.unicode()) {
        case '+': case '-': case '/': case '=': case '<': case '>':
            tok.type = Token::Op;
            tok.text = QString(c);
            ++i;
            return;
        case '*':
            tok.type = Token::Star;
            tok.text = QStringLiteral("*");
            ++i;
            return;
        case '(':
            tok.type = Token::LParen; tok.text = QStringLiteral("("); ++i; return;
        case ')':
            tok.type = Token::RParen; tok.text = QStringLiteral(")"); ++i; return;
        case ',':
            tok.type = Token::Comma; tok.text = QStringLiteral(","); ++i; return;
        case '.':
            tok.type = Token::Dot; tok.text = QStringLiteral("."); ++i; prevWasDot = true; return;
        default:
            tok.text = QString(c);
            fail(QStringLiteral("caractere inválido \"%1\"").arg(c));
        }
    }
    bool prevWasDot = false;

    bool isOp(const char *t) const { return tok.type == Token::Op && tok.text == QLatin1String(t); }

    static std::shared_ptr<Node> binary(Op op, std::shared_ptr<Node> a, std::shared_ptr<Node> b)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // The loop makes the operator left associative: the tree built so far becomes the left operand
    // of the next one. The levels for AND, comparison, sums and products work the same way.
    std::shared_ptr<Node> parseOr()
    {
        auto l = parseAnd();
        while (isOp("OR")) {
            advance();
            l = binary(Op::Or, l, parseAnd());
        }
        return l;
    }
    std::shared_ptr<Node> parseAnd()
    {
        auto l = parseNot();
        while (isOp("AND")) {
            advance();
            l = binary(Op::And, l, parseNot());
        }
        return l;
    }
    // NOT binds looser than a comparison, so NOT A = B means NOT (A = B). For the same reason it
    // cannot stand directly to the right of a comparison: A = NOT B fails in parsePrimary, while A
    // = (NOT B) parses.
    std::shared_ptr<Node> parseNot()
    {
        if (isOp("NOT")) {
            advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Unary;
            n->op = Op::Not;
            n->args = {parseNot()};
            return n;
        }
        return parseCompare();
    }
    // Comparisons chain from the left, so 1 < 2 < 3 compares the boolean result of 1 < 2 with 3;
    // it is not a range test.
    std::shared_ptr<Node> parseCompare()
    {
        auto l = parseAdd();
        for (;;) {
            Op op = Op::None;
            if (isOp("=")) op = Op::Eq;
            else if (isOp("<>")) op = Op::Ne;
            else if (isOp("<")) op = Op::Lt;
            else if (isOp(">")) op = Op::Gt;
            else if (isOp("<=")) op = Op::Le;
            else if (isOp(">=")) op = Op::Ge;
            if (op == Op::None)
                return l;
            advance();
            l = binary(op, l, parseAdd());
        }
    }
    // Left association matters for subtraction: 10 - 4 - 3 becomes (10 - 4) - 3 = 3.
    std::shared_ptr<Node> parseAdd()
    {
        auto l = parseMul();
        for (;;) {
            if (isOp("+")) { advance(); l = binary(Op::Add, l, parseMul()); }
            else if (isOp("-")) { advance(); l = binary(Op::Sub, l, parseMul()); }
            else return l;
        }
    }
    std::shared_ptr<Node> parseMul()
    {
        auto l = parseUnary();
        for (;;) {
            if (tok.type == Token::Star) { advance(); l = binary(Op::Mul, l, parseUnary()); }
            else if (isOp("/")) { advance(); l = binary(Op::Div, l, parseUnary()); }
            else return l;
        }
    }
    // The sign binds tighter than * and /, and it may follow them, so 2 * -3 is valid. A plus sign
    // leaves no node behind, so +X keeps the type of X, whereas -X always goes through a number.
    std::shared_ptr<Node> parseUnary()
    {
        if (isOp("-")) {
            advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Unary;
            n->op = Op::Neg;
            n->args = {parseUnary()};
            return n;
        }
        if (isOp("+")) {
            advance();
            return parseUnary();
        }
        return parsePrimary();
    }
    std::shared_ptr<Node> parsePrimary()
    {
        auto n = std::make_shared<Node>();
        switch (tok.type) {
        case Token::Number:
            n->kind = Node::Literal;
            // Whole literals become 64-bit integers while the double that carried them still holds
            // every integer exactly, which is true up to 2^53, about 9.007e15. Larger ones, and
            // any literal with a dot such as "2.0", stay double.
            if (tok.integral && std::fabs(tok.number) < 9e15)
                n->value = qlonglong(tok.number);
            else
                n->value = tok.number;
            advance();
            return n;
        case Token::String:
            n->kind = Node::Literal;
            n->value = tok.text;
            advance();
            return n;
        case Token::LParen: {
            advance();
            auto inner = parseOr();
            if (tok.type != Token::RParen)
                fail(QStringLiteral("falta \")\""));
            advance();
            return inner;
        }
        case Token::Ident: {
            // Copied before advance(), which overwrites tok. The next token then decides between a
            // call, a qualified name and a plain name.
            const QString name = tok.text;
            advance();
            if (tok.type == Token::LParen)
                return parseCall(name);
            n->kind = Node::Ident;
            n->name = name.toUpper();
            // Only one qualifier is accepted. In A.B.C the second dot is left as the current token
            // and ends in an error.
            if (tok.type == Token::Dot) {
                advance();
                if (tok.type != Token::Ident)
                    fail(QStringLiteral("falta o nome do campo"));
                n->qualifier = name.toUpper();
                n->name = tok.text.toUpper();
                advance();
            }
            return n;
        }
        default:
            fail(tok.type == Token::End ? QStringLiteral("expressão incompleta")
                                        : QStringLiteral("símbolo inesperado \"%1\"").arg(tok.text));
        }
    }
    // Called with tok on the opening parenthesis. An empty list is allowed here; for ordinary
    // functions the number of arguments is checked at evaluation by needArgs, but aggregates are
    // checked completely below.
    std::shared_ptr<Node> parseCall(const QString &name)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Call;
        n->name = name.toUpper();
        advance(); // (
        if (tok.type != Token::RParen) {
            for (;;) {
                if (tok.type == Token::Star) {
                    auto st = std::make_shared<Node>();
                    st->kind = Node::Star;
                    n->args.push_back(st);
                    advance();
                } else {
                    n->args.push_back(parseOr());
                }
                if (tok.type == Token::Comma) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (tok.type != Token::RParen)
            fail(QStringLiteral("falta \")\""));
        advance();
        if (isAggregateName(n->name)) {
            n->kind = Node::Aggregate;
            // SUM(x, 'Scope'), COUNT(), COUNT(*), COUNT(x), COUNT(*, 'Scope')
            if (n->args.size() == 2) {
                const auto &sc = n->args[1];
                if (sc->kind != Node::Literal || sc->value.typeId() != QMetaType::QString)
                    fail(QStringLiteral("o segundo argumento de %1 é o nome do grupo entre aspas").arg(n->name));
                n->scope = sc->value.toString();
                n->args.pop_back();
            }
            if (n->args.size() > 1)
                fail(QStringLiteral("argumentos demais em %1").arg(n->name));
            if (!n->args.empty() && n->args[0]->kind == Node::Star)
                n->args.clear();
            if (n->args.empty() && n->name != QLatin1String("COUNT"))
                fail(QStringLiteral("%1 precisa de um argumento").arg(n->name));
        } else {
            for (const auto &a : n->args)
                if (a->kind == Node::Star)
                    fail(QStringLiteral("\"*\" fora de COUNT"));
        }
        return n;
    }
};

// Visits a node before its arguments, so an outer aggregate precedes one nested inside it. The
// pointers added to out are not owning and stay valid only as long as the tree does.
void collectAggregates(Node *n, std::vector<AggregateRef> &out)
{
    if (n->kind == Node::Aggregate)
        out.push_back({n->name, n->scope, n});
    for (auto &a : n->args)
        collectAggregates(a.get(), out);
}

bool isDateLike(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

// Returns a negative, zero or positive value. A null counts as 0 beside a number, so null = 0
// holds. Two dates compare as date and time, a plain date standing for the start of its day, so it
// is less than the same day at 08:00. All other pairs, two nulls included, compare as the
// case-sensitive texts of toText, which makes null equal to an empty text.
int compareValues(const QVariant &a, const QVariant &b)
{
    if ((isNumeric(a) || a.isNull()) && (isNumeric(b) || b.isNull()) && !(a.isNull() && b.isNull())) {
        const double x = toNumber(a), y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateLike(a) && isDateLike(b)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(toText(a), toText(b));
}

// Decides IF, AND, OR and NOT. Null is false, and so are the texts "", "0", "FALSE" and "N" in any
// case and with surrounding spaces. Any other text is true, even "0.0", since texts are not
// converted to numbers here.
bool truth(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumeric(v))
        return toNumber(v) != 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return !s.isEmpty() && s != QLatin1String("0") && s != QLatin1String("FALSE") && s != QLatin1String("N");
    }
    return true;
}

// Sums, differences, products and quotients are worked out in long double and narrowed once here.
// The result is a double even for whole operands; toText later shows 3.0 as "3".
QVariant numberResult(long double v)
{
    return double(v);
}

// Drops the time of a date-time and parses texts by the system's date rules. Any other type,
// numbers included, gives an invalid date, which callers must test.
QDate asDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QString)
        return Locale::StrToDate(v.toString());
    return QDate();
}

// Keeps the type of its input: a date-time retains its time of day. Fractions of a day are rounded
// to whole days, so 1.5 adds 2. An invalid plain date gives null.
QVariant addDays(const QVariant &d, double days)
{
    const qint64 n = qint64(std::llround(days));
    if (d.typeId() == QMetaType::QDateTime)
        return d.toDateTime().addDays(n);
    const QDate x = d.toDate();
    return x.isValid() ? QVariant(x.addDays(n)) : QVariant();
}

QVariant eval(const Node *n, EvalContext &ctx);

// Evaluates the argument afresh on each call and gives null for one that is absent. Callers
// therefore fetch only the arguments they need.
QVariant arg(const Node *n, int k, EvalContext &ctx)
{
    return k < int(n->args.size()) ? eval(n->args[k].get(), ctx) : QVariant();
}

// Runs at evaluation, so a wrong argument count raises no error at parse time, nor in an IF branch
// that is not taken.
void needArgs(const Node *n, int min, int max)
{
    const int c = int(n->args.size());
    if (c < min || c > max)
        throw Error(QStringLiteral("Número de argumentos inválido em %1").arg(n->name));
}

// Function names arrive in upper case from parseCall. An unknown name parses without complaint and
// throws only when it is evaluated.
QVariant callFunction(const Node *n, EvalContext &ctx)
{
    const QString &f = n->name;
    if (f == QLatin1String("IF") || f == QLatin1String("IIF")) {
        needArgs(n, 3, 3);
        // Only the chosen branch is evaluated, so errors in the other one do not surface.
        return truth(arg(n, 0, ctx)) ? arg(n, 1, ctx) : arg(n, 2, ctx);
    }
    if (f == QLatin1String("COPY") || f == QLatin1String("MID") || f == QLatin1String("SUBSTR")) {
        needArgs(n, 2, 3);
        const QString s = toText(arg(n, 0, ctx));
        // Positions count from 1, and smaller ones are raised to 1. COPY('ABCDE', 2, 3) becomes
        // mid(1, 3) and gives BCD. Without a third argument the rest of the text is taken.
        const int start = qMax(1, int(toNumber(arg(n, 1, ctx))));
        const int len = n->args.size() > 2 ? int(toNumber(arg(n, 2, ctx))) : int(s.size());
        // The test is needed because QString::mid takes a negative length as "to the end".
        return len <= 0 ? QString() : s.mid(start - 1, len);
    }
    if (f == QLatin1String("LEFT")) {
        needArgs(n, 2, 2);
        // A negative count is raised to 0 because QString::left would otherwise return the whole
        // text; RIGHT does the same.
        return toText(arg(n, 0, ctx)).left(qMax(0, int(toNumber(arg(n, 1, ctx)))));
    }
    if (f == QLatin1String("RIGHT")) {
        needArgs(n, 2, 2);
        return toText(arg(n, 0, ctx)).right(qMax(0, int(toNumber(arg(n, 1, ctx)))));
    }
    if (f == QLatin1String("UPPER") || f == QLatin1String("UPPERCASE")) {
        needArgs(n, 1, 1);
        return toText(arg(n, 0, ctx)).toUpper();
    }
    if (f == QLatin1String("LOWER") || f == QLatin1String("LOWERCASE")) {
        needArgs(n, 1, 1);
        return toText(arg(n, 0, ctx)).toLower();
    }
    if (f == QLatin1String("TRIM")) {
        needArgs(n, 1, 1);
        return toText(arg(n, 0, ctx)).trimmed();
    }
    if (f == QLatin1String("LENGTH") || f == QLatin1String("LEN")) {
        needArgs(n, 1, 1);
        return qlonglong(toText(arg(n, 0, ctx)).size());
    }
    if (f == QLatin1String("STR") || f == QLatin1String("TOSTR")) {
        needArgs(n, 1, 1);
        return toText(arg(n, 0, ctx));
    }
    if (f == QLatin1String("FORMATFLOAT")) {
        needArgs(n, 2, 2);
        return Locale::FormatFloat(toText(arg(n, 0, ctx)), toNumber(arg(n, 1, ctx)));
    }
    if (f == QLatin1String("FORMATDATE") || f == QLatin1String("FORMATDATETIME")) {
        needArgs(n, 2, 2);
        // The mask is the first argument in the expression but the second one of formatValue.
        return formatValue(arg(n, 1, ctx), toText(arg(n, 0, ctx)));
    }
    if (f == QLatin1String("DATETOSTR")) {
        needArgs(n, 1, 1);
        return Locale::DateToStr(asDate(arg(n, 0, ctx)));
    }
    if (f == QLatin1String("INCDAY")) {
        needArgs(n, 2, 2);
        QVariant d = arg(n, 0, ctx);
        // Texts are parsed first, because addDays handles only date types. A text that is no date
        // ends as null.
        if (d.typeId() == QMetaType::QString)
            d = asDate(d);
        return addDays(d, toNumber(arg(n, 1, ctx)));
    }
    if (f == QLatin1String("DAY") || f == QLatin1String("MONTH") || f == QLatin1String("YEAR")) {
        needArgs(n, 1, 1);
        const QDate d = asDate(arg(n, 0, ctx));
        if (!d.isValid())
            return QVariant();
        return qlonglong(f == QLatin1String("DAY") ? d.day() : f == QLatin1String("MONTH") ? d.month() : d.year());
    }
    if (f == QLatin1String("STRZERO") || f == QLatin1String("ZEROPAD")) {
        needArgs(n, 2, 2);
        const int w = int(toNumber(arg(n, 1, ctx)));
        // Pads on the left up to the width: STRZERO(7, 3) gives 007. A longer text is kept whole,
        // not cut.
        return toText(arg(n, 0, ctx)).trimmed().rightJustified(w, QLatin1Char('0'));
    }
    if (f == QLatin1String("ISNULL")) {
        needArgs(n, 1, 1);
        const QVariant v = arg(n, 0, ctx);
        // An empty text counts as null here, but not in COALESCE, which passes over real nulls
        // only and returns an empty text as a value.
        return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    }
    if (f == QLatin1String("COALESCE")) {
        for (int k = 0; k < int(n->args.size()); ++k) {
            const QVariant v = arg(n, k, ctx);
            if (!v.isNull())
                return v;
        }
        return QVariant();
    }
    if (f == QLatin1String("ABS")) {
        needArgs(n, 1, 1);
        return std::fabs(toNumber(arg(n, 0, ctx)));
    }
    if (f == QLatin1String("ROUND")) {
        needArgs(n, 1, 2);
        const int d = n->args.size() > 1 ? int(toNumber(arg(n, 1, ctx))) : 0;
        // A negative digit count rounds to the left of the decimal point: ROUND(1234, -2) computes
        // 12.34, rounds it to 12 and gives 1200. Halves go away from zero.
        const long double p = std::pow(10.0L, d);
        return double(std::round(toNumber(arg(n, 0, ctx)) * p) / p);
    }
    if (f == QLatin1String("PAGE") || f == QLatin1String("DATE") || f == QLatin1String("TIME")
        || f == QLatin1String("NOW") || f == QLatin1String("LINE")) {
        needArgs(n, 0, 0);
        // The form with parentheses asks the context for the same name as the bare identifier, so
        // PAGE() and PAGE agree.
        return ctx.identifier(QString(), f);
    }
    throw Error(QStringLiteral("Função desconhecida: %1").arg(n->name));
}

// Reads the tree without changing it; row data and totals come from ctx. The order of the cases
// matters for AND and OR, which are settled before both operands are evaluated below.
QVariant eval(const Node *n, EvalContext &ctx)
{
    switch (n->kind) {
    case Node::Literal:
        return n->value;
    case Node::Ident:
        return ctx.identifier(n->qualifier, n->name);
    case Node::Aggregate:
        return ctx.aggregate(n->slot);
    case Node::Call:
        return callFunction(n, ctx);
    case Node::Star:
        return QVariant();
    case Node::Unary: {
        const QVariant v = eval(n->args[0].get(), ctx);
        if (n->op == Op::Not)
            return !truth(v);
        // A negated null stays null, while NOT null is true because null counts as false.
        if (v.isNull())
            return QVariant();
        return -toNumber(v);
    }
    case Node::Binary:
        break;
    }
    // AND and OR evaluate the right side only when the left one has not settled the result, and
    // give a boolean whatever the operand types.
    if (n->op == Op::And)
        return truth(eval(n->args[0].get(), ctx)) && truth(eval(n->args[1].get(), ctx));
    if (n->op == Op::Or)
        return truth(eval(n->args[0].get(), ctx)) || truth(eval(n->args[1].get(), ctx));
    const QVariant a = eval(n->args[0].get(), ctx);
    const QVariant b = eval(n->args[1].get(), ctx);
    switch (n->op) {
    case Op::Add:
        // One text operand is enough to turn + into joining, so '1' + 2 gives "12" and a null
        // beside a text adds nothing. This must come before the date and number rules.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return toText(a) + toText(b);
        if (isDateLike(a) && (isNumeric(b) || b.isNull()))
            return addDays(a, toNumber(b));
        if (isDateLike(b) && isNumeric(a))
            return addDays(b, toNumber(a));
        // Arithmetic gives null only when both sides are null. With a number on the other side a
        // null counts as 0, so null + 5 is 5 and null * 5 is 0.
        if (a.isNull() && b.isNull())
            return QVariant();
        return numberResult(static_cast<long double>(toNumber(a)) + toNumber(b));
    case Op::Sub:
        // The difference of two dates is a count of whole days, positive when the left one is
        // later: 10 March minus 1 March is 9. Times of day are ignored.
        if (isDateLike(a) && isDateLike(b))
            return qlonglong(asDate(b).daysTo(asDate(a)));
        if (isDateLike(a))
            return addDays(a, -toNumber(b));
        if (a.isNull() && b.isNull())
            return QVariant();
        return numberResult(static_cast<long double>(toNumber(a)) - toNumber(b));
    case Op::Mul:
        if (a.isNull() && b.isNull())
            return QVariant();
        return numberResult(static_cast<long double>(toNumber(a)) * toNumber(b));
    case Op::Div: {
        const double d = toNumber(b);
        // A zero divisor gives null instead of an error. A null or a text that holds no number
        // also converts to 0 and ends here.
        if (d == 0)
            return QVariant();
        return numberResult(static_cast<long double>(toNumber(a)) / d);
    }
    case Op::Eq: return compareValues(a, b) == 0;
    case Op::Ne: return compareValues(a, b) != 0;
    case Op::Lt: return compareValues(a, b) < 0;
    case Op::Gt: return compareValues(a, b) > 0;
    case Op::Le: return compareValues(a, b) <= 0;
    case Op::Ge: return compareValues(a, b) >= 0;
    default:
        return QVariant();
    }
}

} // namespace

// Throws Error when the text is not one complete expression; an empty text is such a case.
Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_text = text;
    Parser p(text);
    e.m_root = p.parseAll();
    return e;
}

// An Expression without a tree, such as the one in a literal memo part, evaluates to null.
QVariant Expression::evaluate(EvalContext &ctx) const
{
    return m_root ? eval(m_root.get(), ctx) : QVariant();
}

// Lists the aggregate calls so that the caller can give each a slot. The nodes belong to this
// expression's tree, so the pointers must not outlive it.
std::vector<AggregateRef> Expression::aggregates() const
{
    std::vector<AggregateRef> out;
    if (m_root)
        collectAggregates(m_root.get(), out);
    return out;
}

// Writes into the tree itself, so every later evaluation of that node reads this slot.
void Expression::setSlot(Node *aggregate, int slot) { aggregate->slot = slot; }

// Gives the value of the argument for the context's current data, or null when there is none, as
// in COUNT(*). hasArgument() tells that case apart from an argument whose value is null.
QVariant Expression::evaluateArgument(const Node *aggregate, EvalContext &ctx)
{
    return aggregate->args.empty() ? QVariant() : eval(aggregate->args[0].get(), ctx);
}

bool Expression::hasArgument(const Node *aggregate) { return !aggregate->args.empty(); }

// Literal text gathers in lit until an expression or the end flushes it, so neighbouring literals
// form one part and empty ones are not stored. "Total: [SUM(V)] [[x]]" gives the literal "Total:
// ", the expression SUM(V) and the literal " [x]". A single "]" outside an expression is kept as
// it is.
std::vector<MemoPart> parseMemo(const QString &text)
{
    std::vector<MemoPart> parts;
    QString lit;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('[')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
                lit += c;
                i += 2;
                continue;
            }
            // Find the closing bracket outside quoted texts.
            int j = i + 1;
            // Holds the quote character that is open, or null outside quotes, so the "]" in
            // ['a]b'] does not end the expression. A doubled quote closes and reopens at once and
            // needs no special case.
            QChar quote;
            for (; j < text.size(); ++j) {
                const QChar d = text.at(j);
                if (!quote.isNull()) {
                    if (d == quote)
                        quote = QChar();
                } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                    quote = d;
                } else if (d == QLatin1Char(']')) {
                    break;
                }
            }
            if (j >= text.size())
                throw Error(QStringLiteral("Expressão sem \"]\" no texto: %1").arg(text));
            if (!lit.isEmpty()) {
                parts.push_back({lit, Expression()});
                lit.clear();
            }
            parts.push_back({QString(), Expression::parse(text.mid(i + 1, j - i - 1))});
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char(']') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char(']')) {
            lit += c;
            i += 2;
            continue;
        }
        lit += c;
        ++i;
    }
    if (!lit.isEmpty())
        parts.push_back({lit, Expression()});
    return parts;
}

// Booleans are not numeric here, although toNumber turns them into 1 or 0; this keeps them out of
// number masks.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        // Currency is a custom type whose id is assigned at run time, so it cannot be a case
        // label.
        return v.metaType() == QMetaType::fromType<Currency>();
    }
}

// Never fails: null, dates and texts that are not numbers give 0. Text is read with a dot as the
// decimal separator whatever the locale, so "1.5" is 1.5 but "1,5" is 0.
double toNumber(const QVariant &v)
{
    if (v.isNull())
        return 0;
    // Must come before the isNumeric branch, which also accepts Currency but reads it through
    // QVariant's own conversion.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    if (isNumeric(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return 0;
}

QString toText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QDate:
        return Locale::DateToStr(v.toDate());
    case QMetaType::QDateTime:
        return Locale::DateTimeToStr(v.toDateTime());
    case QMetaType::QTime:
        return Locale::TimeToStr(v.toTime());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return QString::number(v.toLongLong());
    default:
        break;
    }
    if (isNumeric(v)) {
        const double d = toNumber(v);
        // Whole values print without decimals, so 3.0 shows as "3". The limit keeps the cast to a
        // 64-bit integer in range; larger or fractional values go to the locale's format.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return Locale::FloatToStr(d);
    }
    return v.toString();
}

// Works on runs of the same letter, ignoring case. "dd/mm/yyyy hh:mm" becomes "dd/MM/yyyy hh:mm":
// the first "mm" follows a day and is the month, the second follows an hour and is minutes.
QString qtDateFormat(const QString &picture)
{
    // d, m (month), y, h, n (minutes), s as in the masks of the system; "mm" right after an hour
    // means minutes. Other characters are kept, quoted so that Qt leaves them alone.
    QString out;
    bool afterHour = false;
    int i = 0;
    while (i < picture.size()) {
        const QChar c = picture.at(i).toLower();
        int j = i;
        while (j < picture.size() && picture.at(j).toLower() == c)
            ++j;
        const int run = j - i;
        switch (c.unicode()) {
        case 'd': out += QString(run, QLatin1Char('d')); afterHour = false; break;
        case 'y': out += QString(run, QLatin1Char('y')); afterHour = false; break;
        case 'h': out += QString(qMin(run, 2), QLatin1Char('h')); afterHour = true; break;
        case 'n': out += QString(qMin(run, 2), QLatin1Char('m')); afterHour = false; break;
        case 's': out += QString(qMin(run, 2), QLatin1Char('s')); afterHour = false; break;
        case 'z': out += QString(qMin(run, 3), QLatin1Char('z')); break;
        case 'm':
            // Separators do not clear afterHour, so the ":" in "hh:mm" keeps the hour in force.
            // Three or more letters mean a month even after an hour.
            out += afterHour && run <= 2 ? QString(run, QLatin1Char('m')) : QString(run, QLatin1Char('M'));
            afterHour = false;
            break;
        default:
            for (int k = i; k < j; ++k) {
                const QChar x = picture.at(k);
                if (x.isLetter())
                    out += QLatin1Char('\'') + QString(x) + QLatin1Char('\'');
                else
                    out += x;
            }
            break;
        }
        i = j;
    }
    return out;
}

// The mask is read by the type of the value: as a number picture for numbers and numeric texts, as
// a date picture for dates and times. Without a mask, and for types such as booleans, the result
// is that of toText; a null gives an empty text.
QString formatValue(const QVariant &v, const QString &mask)
{
    if (mask.isEmpty() || v.isNull())
        return toText(v);
    if (isNumeric(v))
        return Locale::FormatFloat(mask, toNumber(v));
    const QLocale loc;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return loc.toString(v.toDate(), qtDateFormat(mask));
    case QMetaType::QDateTime:
        return loc.toString(v.toDateTime(), qtDateFormat(mask));
    case QMetaType::QTime:
        return loc.toString(v.toTime(), qtDateFormat(mask));
    case QMetaType::QString: {
        // A numeric mask on a text column formats a text that holds a number.
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? Locale::FormatFloat(mask, d) : v.toString();
    }
    default:
        return toText(v);
    }
}

} // namespace rpt

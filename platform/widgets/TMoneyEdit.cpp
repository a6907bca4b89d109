/*
 * Keeps an amount in m_value, apart from the text that shows it. New values pass through
 * normalise, and refreshText writes the text, plain while m_editing is set and formatted
 * otherwise. Typed text is parsed by commitTyped on Enter or when the focus leaves, and by value()
 * in between. Qt's modified flag tells typed text from text written by refreshText, so code that
 * changes the text must keep that flag right.
 */
#include "platform/widgets/TMoneyEdit.h"

#include "kernel/Locale.h"
#include "platform/dialogs/Dialogs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>

namespace {
// The prefix "% " with 2 decimals gives "% ,0.00", and with 0 decimals "% ,0".
QString defaultFormat(const QString &prefix, int decimals)
{
    return prefix
           + (decimals > 0 ? QStringLiteral(",0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral(",0"));
}
}

TMoneyEdit::TMoneyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator must exist before updateValidator, which only changes the expression of the
    // one installed.
    setValidator(new QRegularExpressionValidator(this));
    updateValidator();
    connect(this, &QLineEdit::returnPressed, this, &TMoneyEdit::commitTyped);
    refreshText();
}

void TMoneyEdit::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 10);
    if (!m_customFormat)
        m_displayFormat = defaultFormat(m_prefix, m_decimals);
    // Fewer decimals round the held value for good, and here valueChanged is not emitted.
    m_value = normalise(m_value);
    refreshText();
}

void TMoneyEdit::setDefaultFormatPrefix(const QString &prefix)
{
    m_prefix = prefix;
    if (!m_customFormat)
        m_displayFormat = defaultFormat(m_prefix, m_decimals);
    refreshText();
}

void TMoneyEdit::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    // From here on, changes of decimals or prefix leave the format alone.
    m_customFormat = true;
    refreshText();
}

void TMoneyEdit::setMinValue(double v)
{
    m_min = v;
    // Setting the held value again brings it inside the new limit and emits valueChanged if that
    // moved it.
    setValue(m_value);
}

void TMoneyEdit::setMaxValue(double v)
{
    m_max = v;
    setValue(m_value);
}

void TMoneyEdit::updateValidator()
{
    // Digits (at most integerDigits before the comma), one decimal separator, a sign in front
    // where negatives are allowed; thousands dots only when pasted.
    const QString re = QStringLiteral("^\\s*%1\\.*(?:[0-9]\\.*){0,%2}(,[0-9]*)?\\s*$")
                           .arg(m_allowNegative ? QStringLiteral("-?") : QString())
                           .arg(m_integerDigits);
    // validator() returns a const pointer, hence the cast; the constructor guarantees the type.
    static_cast<QRegularExpressionValidator *>(const_cast<QValidator *>(validator()))
        ->setRegularExpression(QRegularExpression(re));
}

void TMoneyEdit::setIntegerDigits(int digits)
{
    m_integerDigits = qBound(1, digits, 14);
    updateValidator();
    setValue(m_value);
}

void TMoneyEdit::setAllowNegative(bool on)
{
    m_allowNegative = on;
    updateValidator();
    setValue(m_value);
}

void TMoneyEdit::setZeroEmpty(bool on)
{
    m_zeroEmpty = on;
    refreshText();
}

double TMoneyEdit::normalise(double v) const
{
    // NaN and infinities become zero before the rounding and the comparisons below.
    if (!std::isfinite(v))
        v = 0.0;
    v = Locale::RoundHalfAway(v, m_decimals);
    // Equal limits, as in a new box where both are 0, mean no limits at all.
    if (m_max != m_min)
        v = qBound(m_min, v, m_max);
    // The largest amount the digits of the box can show.
    const double limite = std::pow(10.0, m_integerDigits) - std::pow(10.0, -m_decimals);
    v = qBound(m_allowNegative ? -limite : 0.0, v, limite);
    if (v == 0.0)
        v = 0.0; // no negative zero
    return v;
}

bool TMoneyEdit::parseTyped(double &out) const
{
    const QString t = QLineEdit::text().trimmed();
    // An emptied box, or a minus sign with no digits yet, reads as zero instead of failing.
    if (t.isEmpty() || t == QStringLiteral("-")) {
        out = 0.0;
        return true;
    }
    double v = 0.0;
    if (!Locale::StrToFloat(t, v))
        return false;
    out = normalise(v);
    return true;
}

double TMoneyEdit::value() const
{
    // While the user types, the text is parsed on each call without being committed: m_value, the
    // text and the signal stay untouched. Text that cannot be read gives the last held value.
    if (m_editing && isModified()) {
        double v = 0.0;
        if (parseTyped(v))
            return v;
    }
    return m_value;
}

void TMoneyEdit::setValue(double v)
{
    const double n = normalise(v);
    const bool changed = n != m_value;
    m_value = n;
    // The text is rewritten even when the value is the same, so "2,5" typed over 2,50 is still
    // completed. This comes before the signal, so a slot that calls value() gets the new amount
    // and not the typed text.
    refreshText();
    if (changed)
        emit valueChanged(m_value);
}

void TMoneyEdit::clear() { setValue(0.0); }

QString TMoneyEdit::editText() const
{
    return Locale::FloatToStr(m_value, m_decimals);
}

void TMoneyEdit::refreshText()
{
    // The zeroEmpty setting matters only out of focus; during editing a zero is shown as a number.
    if (m_editing)
        QLineEdit::setText(editText());
    else if (m_zeroEmpty && m_value == 0.0)
        QLineEdit::setText(QString());
    else
        QLineEdit::setText(Locale::FormatFloat(m_displayFormat, m_value));
    // The text now stands for m_value; left as modified, value() and commitTyped would try to
    // parse it as typed.
    setModified(false);
}

void TMoneyEdit::commitTyped()
{
    // Text the user has not touched is not parsed, so passing through the box leaves the value as
    // it was.
    if (!isModified())
        return;
    double v = m_value;
    if (parseTyped(v))
        setValue(v);
    else
        refreshText(); // unreadable text: the box keeps its value
}

void TMoneyEdit::focusInEvent(QFocusEvent *e)
{
    if (!m_editing && !isReadOnly()) {
        m_editing = true;
        refreshText();
    }
    QLineEdit::focusInEvent(e);
    // Arriving by keyboard selects the whole amount, so typing replaces it; a mouse click keeps
    // the cursor where it fell.
    if (m_editing && (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
                      || e->reason() == Qt::ShortcutFocusReason))
        selectAll();
}

void TMoneyEdit::focusOutEvent(QFocusEvent *e)
{
    // A popup, such as the context menu, takes the focus only for a while, so the editing goes on.
    // Otherwise the typed text is committed first, then the box leaves editing and is redrawn with
    // the display format. The base class comes last because it emits editingFinished, whose slots
    // then find the new value.
    if (e->reason() != Qt::PopupFocusReason && m_editing) {
        commitTyped();
        m_editing = false;
        refreshText();
    }
    QLineEdit::focusOutEvent(e);
}

void TMoneyEdit::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    if (!isReadOnly() && (t == QStringLiteral(".") || t == QStringLiteral(","))) {
        // The selection goes first, so a comma inside it does not count as one already present:
        // with ",50" selected in "12,50" the key gives "12,".
        if (hasSelectedText())
            del();
        if (!QLineEdit::text().contains(QLatin1Char(',')) && m_decimals > 0)
            insert(QStringLiteral(","));
        // The key ends here even when no comma was put in, for a second separator or a box without
        // decimals.
        return;
    }
    // Has to come before the base class, whose validator would reject the digit without a word.
    if (!isReadOnly() && t.size() == 1 && t.at(0).isDigit() && semLugarPara(t)) {
        // A digit the box cannot hold is refused out loud, not dropped.
        dlg::ShowMessage(QStringLiteral("O valor não cabe neste campo: ele aceita no máximo %1 dígitos antes da vírgula. "
                                        "Tecle <ENTER>.")
                             .arg(m_integerDigits));
        return;
    }
    QLineEdit::keyPressEvent(e);
}

bool TMoneyEdit::semLugarPara(const QString &digito) const
{
    // The text the key would give: the selection replaced, or the digit put at the cursor.
    QString t = QLineEdit::text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        t.remove(pos, selectedText().size());
    }
    t.insert(pos, digito);
    // With integerDigits 3, a 9 put after the 1 of "123,45" gives "1923,45", four digits before
    // the comma, so there is no room. Put after the comma it gives "123,945" and is let through.
    const int virgula = t.indexOf(QLatin1Char(','));
    if (virgula >= 0 && pos > virgula)
        return false;   // decimals: the value rounds them
    int digitos = 0;
    for (int i = 0; i < (virgula >= 0 ? virgula : t.size()); ++i)
        digitos += t.at(i).isDigit();
    return digitos > m_integerDigits;
}

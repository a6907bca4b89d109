/*
 * Translates the screens' masks into Qt input masks and converts between Qt's display text and the
 * text the screens expect. qtInputMask does the translation; applyMask installs it and fills
 * m_positions, one entry per displayed character. text, setText, rawInput and isBlank all read
 * that list, and an empty list means there is no mask. Whatever changes the mask must therefore
 * take rawInput before applyMask and put it back afterwards.
 */
#include "platform/widgets/TMaskEdit.h"

namespace {
// Characters with a meaning in a Qt mask; as literals they need a backslash.
const QString kQtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");

void appendLiteral(QString &qt, QChar c)
{
    if (kQtMeta.contains(c))
        qt += QLatin1Char('\\');
    qt += c;
}
} // namespace

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    // textEdited comes only from the user's edits, so the setText below does not call this again.
    // With a mask, the case conversion is left to the mask itself.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_upper || !m_positions.isEmpty())
            return;
        const QString u = t.toUpper();
        if (u != t) {
            // setText moves the cursor to the end and clears the modified flag, so both are
            // restored; otherwise typing in the middle of a word would jump.
            const int pos = cursorPosition();
            QLineEdit::setText(u);
            setCursorPosition(pos);
            setModified(true);
        }
    });
}

QString TMaskEdit::qtInputMask(const QString &mask, bool *keepLiterals, QChar *blank)
{
    // Split "mask;keep;blank" at the first two unescaped semicolons.
    QString body;
    QStringList fields;
    int i = 0;
    for (; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // The backslash and its character are copied as a pair, so an escaped semicolon does not
        // end the body; the second loop resolves the escape.
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            body += c;
            body += mask[++i];
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            body += c;
        }
    }
    if (i < mask.size())
        fields = mask.mid(i + 1).split(QLatin1Char(';'));
    // Only a "0" drops the literals; a missing field or any other value keeps them.
    const bool keep = fields.isEmpty() || fields[0].trimmed() != QStringLiteral("0");
    QChar bl = QLatin1Char('_');
    if (fields.size() >= 2 && !fields[1].isEmpty())
        bl = fields[1].at(0);
    if (keepLiterals)
        *keepLiterals = keep;
    if (blank)
        *blank = bl;
    if (body.isEmpty())
        return QString();

    QString qt;
    // Character by character into Qt's notation: "!99/99/9999;1; " becomes "00/00/0000; " and
    // "999\.999;0;" becomes "000.000;_".
    for (int k = 0; k < body.size(); ++k) {
        const QChar c = body[k];
        switch (c.unicode()) {
        case '\\':
            if (k + 1 < body.size())
                appendLiteral(qt, body[++k]);
            break;
        // Left out because in a Qt mask '!' ends case conversion, which is what "<>" and "><" are
        // turned into below.
        case '!': break;
        case '>':
            if (k + 1 < body.size() && body[k + 1] == QLatin1Char('<')) {
                qt += QLatin1Char('!');
                ++k;
            } else {
                qt += QLatin1Char('>');
            }
            break;
        case '<':
            if (k + 1 < body.size() && body[k + 1] == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++k;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        // The two digits swap: in Qt '9' is the required digit and '0' the optional one.
        case '0': qt += QLatin1Char('9'); break;
        case '9': qt += QLatin1Char('0'); break;
        case '#': qt += QLatin1Char('#'); break;
        case 'L': qt += QLatin1Char('A'); break;
        case 'l': qt += QLatin1Char('a'); break;
        case 'A': qt += QLatin1Char('N'); break;
        case 'a': qt += QLatin1Char('n'); break;
        case 'C': qt += QLatin1Char('X'); break;
        case 'c': qt += QLatin1Char('x'); break;
        case '_': qt += QLatin1Char(' '); break;
        default: appendLiteral(qt, c); break;
        }
    }
    return qt + QLatin1Char(';') + bl;
}

void TMaskEdit::setEditMask(const QString &mask)
{
    // Has to be read before applyMask, since rawInput picks out the characters by the positions of
    // the old mask.
    const QString typed = rawInput();
    m_mask = mask;
    applyMask();
    setText(typed);
}

void TMaskEdit::setUpperCase(bool on)
{
    if (m_upper == on)
        return;
    const QString typed = rawInput();
    m_upper = on;
    applyMask();
    setText(typed);
    if (m_upper && m_positions.isEmpty())
        QLineEdit::setText(QLineEdit::text().toUpper());
}

void TMaskEdit::applyMask()
{
    m_positions.clear();
    QString qt = qtInputMask(m_mask, &m_keepLiterals, &m_blank);
    if (qt.isEmpty()) {
        setInputMask(QString());
        return;
    }
    // A mask that opens with its own case mark keeps it. A leading '!' from "<>" still wins,
    // because it comes after the '>' put in front.
    if (m_upper && !qt.startsWith(QLatin1Char('>')) && !qt.startsWith(QLatin1Char('<')))
        qt.prepend(QLatin1Char('>'));
    // Positions of the display text: input positions and literals.
    const int semi = qt.lastIndexOf(QLatin1Char(';'));
    const QString body = qt.left(semi);
    static const QString inputChars = QStringLiteral("AaNnXx90Dd#HhBb");
    for (int k = 0; k < body.size(); ++k) {
        const QChar c = body[k];
        if (c == QLatin1Char('\\') && k + 1 < body.size()) {
            m_positions.append({true, body[++k]});
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) {
            // Case marks take no room on the screen; an entry for them would shift each later
            // position against displayText().
            continue;
        } else if (inputChars.contains(c)) {
            m_positions.append({false, QChar()});
        } else {
            m_positions.append({true, c});
        }
    }
    setInputMask(qt);
}

QString TMaskEdit::rawInput() const
{
    // With a mask, only the filled input positions are returned, without literals: "12/0_/____"
    // gives "120".
    if (m_positions.isEmpty())
        return QLineEdit::text();
    const QString shown = displayText();
    QString out;
    for (int i = 0; i < m_positions.size() && i < shown.size(); ++i)
        if (!m_positions[i].literal && shown[i] != m_blank)
            out += shown[i];
    return out;
}

QString TMaskEdit::text() const
{
    if (m_positions.isEmpty())
        return QLineEdit::text();
    // displayText() is used because QLineEdit::text() leaves out the blanks, and the position of
    // each character would be lost. For the mask "999\.999;0;" showing "12_.___" the result is
    // "12" followed by four spaces.
    const QString shown = displayText();
    QString out;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        if (p.literal) {
            if (m_keepLiterals)
                out += p.ch;
        } else {
            const QChar c = i < shown.size() ? shown[i] : m_blank;
            out += (c == m_blank) ? QLatin1Char(' ') : c;
        }
    }
    return out;
}

void TMaskEdit::setText(const QString &text)
{
    if (m_positions.isEmpty()) {
        QLineEdit::setText(m_upper ? text.toUpper() : text);
        return;
    }
    // A text with one character per position (as text() gives it with the literals kept)
    // goes in position by position, spaces as empty positions.
    bool positional = text.size() == m_positions.size();
    for (int i = 0; positional && i < text.size(); ++i)
        if (m_positions[i].literal && text[i] != m_positions[i].ch)
            positional = false;
    QString in;
    if (positional) {
        // A space at an input position is handed to Qt as the blank, the form an empty position
        // has there.
        for (int i = 0; i < text.size(); ++i)
            in += (!m_positions[i].literal && text[i] == QLatin1Char(' ')) ? m_blank : text[i];
    } else {
        // The characters to type, literals skipped where they match (Qt fits them into the mask).
        in = text;
        int p = 0;
        QString typed;
        // p follows the position each character will fall on, passing over literals the text does
        // not contain. In "01022005" the third character meets the first slash, so p moves from 2
        // to 3 before it is taken as input.
        for (QChar c : text) {
            while (p < m_positions.size() && m_positions[p].literal && m_positions[p].ch != c)
                ++p;
            if (p < m_positions.size() && !m_positions[p].literal && c == QLatin1Char(' '))
                typed += m_blank;
            else
                typed += c;
            ++p;
        }
        in = typed;
    }
    QLineEdit::setText(in);
}

bool TMaskEdit::isBlank() const
{
    if (m_positions.isEmpty())
        return QLineEdit::text().trimmed().isEmpty();
    // The literals do not count, and a position filled with a space counts as empty.
    return rawInput().trimmed().isEmpty();
}

#pragma once
// The masked edit of the screens (CPF, CNPJ, CEP, telephone, time, document boxes). The mask is
// written as the screens declare it, "mask;keepLiterals;blank":
//   0 digit, 9 optional digit, # digit or sign, L/l letter, A/a letter or digit, C/c any character
//   (upper case required, lower case optional), > upper case, < lower case, <> no conversion,
//   \x the literal x, ! (blanks leading) accepted and ignored, any other character a literal;
//   keepLiterals 1 (default) keeps the literals in text(), 0 leaves them out; blank (default '_')
//   is the character shown in empty positions.
// text() and setText() follow the box's mask: with a mask, text() holds one character per
// position (a space for an empty one), literals only when kept: an empty "!99/99/9999;1;_" box
// gives "  /  /    " and "999\.999\.999\-99;0;" typed full gives the eleven digits.
// Changing the mask keeps the characters typed. Without a mask it is a plain line edit.
// Call them through TMaskEdit (QLineEdit::text() gives Qt's own view).
#include <QLineEdit>
#include <QVector>

class TMaskEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)
public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    QString editMask() const { return m_mask; }
    void setEditMask(const QString &mask);
    bool upperCase() const { return m_upper; }
    void setUpperCase(bool on);

    QString text() const;
    void setText(const QString &text);
    QString editText() const { return displayText(); }   // as shown, blanks included
    bool isBlank() const;                                   // no position filled

    // The Qt input mask for a mask of the screens (empty for an empty mask).
    static QString qtInputMask(const QString &mask, bool *keepLiterals = nullptr, QChar *blank = nullptr);

private:
    struct Position {
        bool literal;
        QChar ch;
    };
    void applyMask();
    QString rawInput() const;

    QString m_mask;
    bool m_keepLiterals = true;
    QChar m_blank = QLatin1Char('_');
    bool m_upper = false;
    QVector<Position> m_positions;
};

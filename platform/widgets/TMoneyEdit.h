#pragma once
// The currency edit of the screens. It holds a value rounded to `decimals` places (two by
// default), halves away from zero, decided on the decimal digits typed (2,675 gives 2,68); the
// rounding is applied whenever a value is put in: setValue, typing (on leaving the box or Enter)
// and value() while typing. Out of focus the box shows the value with `displayFormat`
// (",0.00" by default: "1.234,56"; the screens use "R$ ,0.00", "% ,0.00" ...); in focus it shows
// the plain number ("1234,56") for editing. Typing '.' or ',' puts the decimal comma.
// With minValue != maxValue the value is kept inside [minValue, maxValue].
// The box takes no more digits before the comma than `integerDigits` (14 by default, what the
// money columns hold), and no minus sign when `allowNegative` is off (limits, face values,
// rates); a value put in beyond those is kept inside them. A digit typed beyond them is refused
// with a message.
#include <QLineEdit>

class TMoneyEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool zeroEmpty READ zeroEmpty WRITE setZeroEmpty)
    Q_PROPERTY(int integerDigits READ integerDigits WRITE setIntegerDigits)
    Q_PROPERTY(bool allowNegative READ allowNegative WRITE setAllowNegative)
public:
    explicit TMoneyEdit(QWidget *parent = nullptr);

    double value() const;
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    double minValue() const { return m_min; }
    void setMinValue(double v);
    double maxValue() const { return m_max; }
    void setMaxValue(double v);
    bool zeroEmpty() const { return m_zeroEmpty; }   // show nothing for 0 when out of focus
    void setZeroEmpty(bool on);
    int integerDigits() const { return m_integerDigits; }
    void setIntegerDigits(int digits);
    bool allowNegative() const { return m_allowNegative; }
    void setAllowNegative(bool on);

    void clear();   // value 0

public slots:
    void setValue(double v);

signals:
    void valueChanged(double value);

protected:
    // Text put before the default display format (",0.00" with the decimals set), e.g. "% ".
    void setDefaultFormatPrefix(const QString &prefix);

    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    double normalise(double v) const;
    bool parseTyped(double &out) const;
    void commitTyped();
    void refreshText();
    void updateValidator();
    QString editText() const;
    bool semLugarPara(const QString &digito) const;   // typing it would pass integerDigits

    double m_value = 0.0;
    int m_decimals = 2;
    QString m_displayFormat = QStringLiteral(",0.00");
    bool m_customFormat = false;
    QString m_prefix;
    double m_min = 0.0;
    double m_max = 0.0;
    bool m_zeroEmpty = false;
    bool m_editing = false;
    int m_integerDigits = 14;
    bool m_allowNegative = true;
};

/*
 * Rewrites telephone texts into their usual form. FormataTelefone does the conversion alone;
 * CaixaTelefone connects it to the end of editing in a line edit.
 */
#include "platform/widgets/Telefone.h"

#include <QLineEdit>

QString FormataTelefone(const QString &texto)
{
    QString d;
    for (QChar c : texto) {
        // The first character that is neither a digit nor usual punctuation returns the whole text
        // untouched.
        if (c.isDigit())
            d += c;
        else if (!QStringLiteral("()- ").contains(c))
            return texto;
    }
    // "1234567890" gives "(12)3456-7890". A text already in this form gives itself again, so
    // repeated calls change nothing.
    if (d.size() == 10)
        return QStringLiteral("(%1)%2-%3").arg(d.left(2), d.mid(2, 4), d.mid(6));
    if (d.size() == 11)
        return QStringLiteral("(%1)%2-%3").arg(d.left(2), d.mid(2, 5), d.mid(7));
    return texto;
}

void CaixaTelefone(QLineEdit *caixa)
{
    if (!caixa)
        return;
    caixa->setInputMask(QString());
    // Room for "(99)99999-9999" at least; a longer stored text is never cut.
    if (caixa->maxLength() < 14)
        caixa->setMaxLength(15);
    QObject::connect(caixa, &QLineEdit::editingFinished, caixa, [caixa] {
        const QString f = FormataTelefone(caixa->text());
        // Writing only a different text keeps the modified flag and the cursor when nothing
        // changes.
        if (f != caixa->text())
            caixa->setText(f);
    });
}

/*
 * Copies the text without its mask characters; letters and blanks stay as they are.
 */
#include "kernel/Mascara.h"

QString RetiraMascara(const QString &Texto)
{
    static const QString mask = QStringLiteral("./,-():");
    QString out;
    out.reserve(Texto.size());
    for (QChar c : Texto)
        if (!mask.contains(c))
            out += c;
    return out;
}

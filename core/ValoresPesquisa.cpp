/*
 * Turns the variant values of search rows into text and puts them in order. The comparison picks a
 * rule by the types of both values and falls back on their text when no typed rule fits both.
 */
#include "core/ValoresPesquisa.h"

#include "kernel/Locale.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace pesquisa {

bool ehNumero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString textoDoValor(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Double: case QMetaType::Float: return Locale::FloatToStr(v.toDouble());
    case QMetaType::QDate: return Locale::DateToStr(v.toDate());
    case QMetaType::QDateTime: return Locale::DateTimeToStr(v.toDateTime());
    case QMetaType::QTime: return Locale::TimeToStr(v.toTime());
    default: return v.toString();
    }
}

int compara(const QVariant &a, const QVariant &b)
{
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    // Two nulls tie, so a sort moves on to its next key; a single null comes first.
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (ehNumero(a) && ehNumero(b)) {
        // Both sides become double so that different numeric types compare by value, such as an
        // integer 2 and a floating-point 2.5.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString());
    // Mixed types compare as text, so the number 10 comes before the string "9".
    return textoDoValor(a).compare(textoDoValor(b));
}

} // namespace pesquisa

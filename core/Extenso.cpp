/*
 * Spells an amount in Portuguese by writing it as a fixed 15-character picture and reading that in
 * groups of three digits. ValorExtenso cuts the picture into billions, millions, thousands, units
 * and cents, has ExtensoTrio word each group, and adds the scale names, joining words and
 * currency. An empty result from ExtensoTrio means the group is zero and is left out.
 */
#include "core/Extenso.h"

#include "kernel/Locale.h"

#include <cmath>

namespace {
const char *const kCentenas[] = {"", "Cem", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos",
                                 "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
// Indexed by the tens digit; 0 and 1 are blank because 10 to 19 come from kDez.
const char *const kDezenas[] = {"", "", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta",
                                "Setenta", "Oitenta", "Noventa"};
const char *const kDez[] = {"Dez", "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis",
                            "Dezessete", "Dezoito", "Dezenove"};
const char *const kUnidades[] = {"", "Um", "Dois", "Tres", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};

int digitAt(const QString &s, int i)
{
    const QChar c = s.at(i);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
}
} // namespace

QString ExtensoTrio(const QString &Trio)
{
    QString t = Trio.right(3);
    if (t.size() < 3)
        t = QString(3 - t.size(), QLatin1Char('0')) + t;
    const int h = digitAt(t, 0), d = digitAt(t, 1), u = digitAt(t, 2);
    QString w;
    // Both strings have three digits, so the text comparison orders them as numbers: "100" gives
    // "Cem", "115" gives "Cento" and then " e Quinze".
    if (h != 0)
        w = (h == 1 && t > QStringLiteral("100")) ? QStringLiteral("Cento") : QLatin1String(kCentenas[h]);
    if (d != 1) {
        if (!w.isEmpty() && d >= 2)
            w += QStringLiteral(" e ");
        if (d >= 2)
            w += QLatin1String(kDezenas[d]);
        if (u > 0) {
            if (!w.isEmpty())
                w += QStringLiteral(" e ");
            w += QLatin1String(kUnidades[u]);
        }
    } else {
        if (!w.isEmpty())
            w += QStringLiteral(" e ");
        w += QLatin1String(kDez[u]);
    }
    return w;
}

QString ValorExtenso(double Valor)
{
    // Every word comes from the amount rounded to the two decimals that are read out.
    const double v = std::isfinite(Valor) ? Locale::RoundHalfAway(std::fabs(Valor), 2) : 0.0;
    // Keeps the sign only for the singular test below: 1 reads "Um Real", -1 reads "Um Reais".
    const double signedValue = Valor < 0 ? -v : v;
    QString pic = Locale::FloatToStr(v, 2);   // "1234,57"
    // Fifteen characters are twelve integer digits, the comma and two decimals, so 999999999999,99
    // is the largest amount put into words.
    if (pic.size() > 15)
        return Locale::FormatFloat(QStringLiteral("#,0.00"), v); // a trillion or more: the digits
    // "1234,57" becomes "000000001234,57": groups 000, 000, 001 and 234, with the cents at
    // position 13, past the comma.
    pic = QString(15 - pic.size(), QLatin1Char('0')) + pic;

    const QString g1 = pic.mid(0, 3), g2 = pic.mid(3, 3), g3 = pic.mid(6, 3), g4 = pic.mid(9, 3);
    const QString cents = pic.mid(13, 2);
    const bool hasFraction = cents != QStringLiteral("00");
    const double intPart = std::trunc(signedValue);

    QString r;
    QString w = ExtensoTrio(g1);
    if (g1.toInt() == 1)
        r = w + QStringLiteral(" Bilhao");
    else if (!w.isEmpty())
        r = w + QStringLiteral(" Bilhoes");

    w = ExtensoTrio(g2);
    if (!w.isEmpty()) {
        if (!r.isEmpty())
            r += QStringLiteral(", ");
        r += w + (g2.toInt() == 1 ? QStringLiteral(" Milhao") : QStringLiteral(" Milhoes"));
    }
    w = ExtensoTrio(g3);
    if (!w.isEmpty()) {
        if (!r.isEmpty())
            r += QStringLiteral(", ");
        r += w + QStringLiteral(" Mil");
    }
    w = ExtensoTrio(g4);
    if (!w.isEmpty()) {
        // 1100,00 reads "Um Mil e Cem Reais"; with cents the " e " is kept for them: "Um Mil, Cem
        // Reais e Cinquenta Centavos".
        if (!r.isEmpty())
            r += hasFraction ? QStringLiteral(", ") : QStringLiteral(" e ");
        r += w;
    }
    // No thousands and no units, as in 2000000,00: "Dois Milhoes de Reais".
    if (pic.mid(6, 6) == QStringLiteral("000000"))
        r += QStringLiteral(" de Reais");
    else
        r += intPart == 1.0 ? QStringLiteral(" Real") : QStringLiteral(" Reais");
    // Below one real the branch above has still added " de Reais"; clearing it lets 0,50 read
    // "Cinquenta Centavos".
    if (intPart == 0.0)
        r.clear();

    w = ExtensoTrio(QLatin1Char('0') + cents);
    if (!w.isEmpty()) {
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        r += w + (w == QStringLiteral("Um") ? QStringLiteral(" Centavo") : QStringLiteral(" Centavos"));
    }
    // Also reached by amounts that round to zero, such as 0,004, and by NaN and infinities, which
    // were turned into 0 at the start.
    if (v == 0.0)
        r = QStringLiteral("Zero");
    return r;
}

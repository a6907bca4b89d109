#pragma once
// Amounts in words, in reais and centavos, as the promissory notes print them.
#include <QString>

// The words of one group of three digits ("101" -> "Cento e Um"; "000" -> "").
QString ExtensoTrio(const QString &Trio);

// The words of an amount: "Um Mil, Cem Reais e Cinquenta Centavos". The amount is first rounded
// to two decimals (halves away from zero) and every word comes from that rounded value; a
// negative amount reads as its absolute value (with "Reais" also for -1); 0 gives "Zero".
// From one trillion on, the amount is written in digits ("1.000.000.000.000,00").
QString ValorExtenso(double Valor);

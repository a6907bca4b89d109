#pragma once
// The one place that sets and formats dates and amounts the Brazilian way:
// dd/mm/yyyy, decimal comma, thousands dot, "R$" before the amount (currency format 0: "R$1,00";
// negative currency format 14: "(R$ 1,00)"), two-digit years read with the window 50.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace Locale {

// Applies the locale process-wide (QLocale default: Portuguese/Brazil). Called once at start.
void apply();

QChar decimalSeparator();   // ','
QChar thousandSeparator();  // '.'
QString currencyString();   // "R$"
QString shortDateFormat();  // "dd/mm/yyyy" (the credit-bureau export may switch it)
void setShortDateFormat(const QString &fmt);
int twoDigitYearWindow();   // 50

// Formats a number with a numeric mask as the screens and reports use them:
// "#,0.00" -> "1.234,57"; "R$ #,0.00" -> "R$ 1.234,57"; "###,##0.00" -> "1.234,57";
// "#,0.000" -> "1.234,568"; ",0" -> "1.235"; "0.00" -> "1234,57"; "00" -> "07".
// Rounds half away from zero at the mask's decimals. Negative values get a leading "-".
// '0' digit, '#' optional digit, ',' before the point turns on grouping, '.' the decimal point,
// quoted text and any other character are copied; "pos;neg;zero" sections as usual.
QString FormatFloat(const QString &mask, double value);
// Rounds half away from zero at `decimals` places, deciding on the value's 15 significant
// decimal digits (a typed 2.675 gives 2.68, 1.005 gives 1.01): what a money box does.
double RoundHalfAway(double value, int decimals);
// "R$1.234,57" (currency format 0, no space), negatives "(R$ 1.234,57)" (negative format 14).
QString FormatCurrency(double value);
// Plain number with the decimal comma and the given decimals, no thousands ("1234,57").
QString FloatToStr(double value, int decimals = -1);   // -1: shortest exact text ("1234,5")
// Reads "1.234,57", "1234,57", "1234.57" (a lone dot with 1-2 decimals is a decimal point),
// "R$ 1.234,57"; returns false on anything else.
bool StrToFloat(const QString &text, double &out);
double StrToFloatDef(const QString &text, double def = 0.0);

QString DateToStr(const QDate &d);            // short date; invalid -> ""
// Date/time with the tokens d dd m mm yy yyyy h hh n nn s ss (m right after h: minutes).
QString FormatDateTime(const QString &format, const QDateTime &dt);
QString DateTimeToStr(const QDateTime &dt);   // "dd/mm/yyyy hh:mm:ss"
QString TimeToStr(const QTime &t);            // "hh:mm:ss"
// Reads "dd/mm/yyyy", "d/m/yyyy" and "dd/mm/yy"; a two-digit year falls in the hundred years that
// start 50 years before the clock's current year (2026: 76..99 -> 19yy, 00..75 -> 20yy); invalid -> QDate().
QDate StrToDate(const QString &text);
int ExpandYear(int twoDigitYear);             // the window above: 5 -> 2005, 80 -> 1980 (in 2026)
QDateTime StrToDateTime(const QString &text);

} // namespace Locale

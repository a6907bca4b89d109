#pragma once
// The one source of "today" and "now". Tests set a fixed moment; the program runs on the system clock.
#include <QDateTime>

namespace Clock {
QDate today();
QDateTime now();
QTime time();
// Fixes the clock at the given moment (tests); an invalid value returns to the system clock.
void set(const QDateTime &fixed);
void reset();
}

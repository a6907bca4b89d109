/*
 * today() and time() go through now(), so a valid g_fixed governs the answers of all three.
 */
#include "kernel/Clock.h"

namespace {
QDateTime g_fixed;
}

namespace Clock {
QDateTime now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
QTime time() { return now().time(); }
void set(const QDateTime &fixed) { g_fixed = fixed; }
void reset() { g_fixed = QDateTime(); }
}

#include "kernel/Rounding.h"

#include <cmath>

namespace {
// Powers of ten for the usual places; others fall back to powl.
constexpr long double kPow10[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L, 100000.0L,
                                  1000000.0L, 10000000.0L, 100000000.0L, 1000000000.0L};
}

long double ArredondaL(long double Valor, int Casas)
{
    long double p = (Casas >= 0 && Casas < 10) ? kPow10[Casas] : std::pow(10.0L, Casas);
    // One extra digit, truncated, keeps the decision on the digit after the last kept one.
    long double t = std::trunc(Valor * p * 10.0L) / 10.0L;
    // Half to even in the default rounding mode; rint gives the same value as nearbyint there
    // and is cheaper, as it need not save and restore the inexact flag.
    long double r = std::rint(t);
    return r / p;
}

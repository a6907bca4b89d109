#include "core/kernel/Rounding.h"

#include <cmath>

long double ArredondaL(long double Valor, int Casas)
{
    long double p = std::pow(10.0L, Casas);
    // One extra digit, truncated, keeps the decision on the digit after the last kept one.
    long double t = std::trunc(Valor * p * 10.0L) / 10.0L;
    long double r = std::nearbyint(t); // the FPU's default mode: half to even
    return r / p;
}

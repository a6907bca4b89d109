#include "kernel/ArredondamentoCaixa.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

long double ArredondaCaixa(long double valor)
{
    if (!std::isfinite(valor) || valor == 0.0L)
        return valor;
    // "d.dddddddddddddde±x": the 15 significant digits and the decimal exponent.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.14Le", valor);
    const char *p = buf;
    const bool negativo = (*p == '-');
    if (negativo)
        ++p;
    char digitos[16];
    int n = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < 15)
            digitos[n++] = *p;
    const int expoente = (*p == 'e') ? std::atoi(p + 1) : 0;

    // valor x 100 = digitos x 10^(expoente + 2 - 14); keep its whole part and look at the next digit.
    const int inteiros = expoente + 2 + 1;   // digits of the whole part of valor x 100
    if (inteiros > 15)
        return valor;                         // no decimals beyond cents in 15 digits: nothing to round
    int64_t centavos = 0;
    for (int i = 0; i < inteiros; ++i)
        centavos = centavos * 10 + (digitos[i] - '0');
    const int seguinte = inteiros >= 0 ? inteiros : -1;
    if (seguinte >= 0 && seguinte < 15 && digitos[seguinte] >= '5')
        ++centavos;
    long double r = static_cast<long double>(centavos) / 100.0L;
    return negativo ? -r : r;
}

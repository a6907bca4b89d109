#pragma once
// Rounding in extended precision: multiply by 10^(Casas+1), truncate, divide by ten,
// round half to even, divide back. So 2.5 -> 2, 0.125 -> 0.12 and 0.155 -> 0.15 at two places.
long double ArredondaL(long double Valor, int Casas);

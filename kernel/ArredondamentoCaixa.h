#pragma once
// Rounding of the money boxes of the operation screens: a value put into a box keeps two
// decimals, halves away from zero, decided on the value's decimal text (15 significant digits)
// so that binary noise does not move a half: 960.005 -> 960.01, 2.675 -> 2.68, -0.125 -> -0.13.
long double ArredondaCaixa(long double valor);

#pragma once
// How the two search screens show, order and hand over the values of their rows in memory.
#include <QString>
#include <QVariant>

namespace pesquisa {
bool ehNumero(const QVariant &v);
// The text of a value as the list shows it and hands it to its caller.
QString textoDoValor(const QVariant &v);
// Ascending order: nulls first, numbers by value, dates by time, texts by code.
int compara(const QVariant &a, const QVariant &b);
}

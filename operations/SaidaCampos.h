#pragma once
// What the calculation screens share besides their boxes' Enter and Exit handlers (those are
// platform/widgets/FocoCampos): the guard of their actions and the client look-up.
#include <QString>

#include <functional>

class QWidget;

namespace SaidaCampos {
// Runs `f`, showing a database or input error as a message; false when it raised.
bool Protegido(const std::function<void()> &f);
}

// The client look-up of the calculation screens ("Clientes", not cancelled, by name); the chosen
// code, empty when none.
QString PesquisaClienteCalculo(QWidget *owner);

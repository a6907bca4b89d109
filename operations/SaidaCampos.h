#pragma once
// What the calculation screens share besides their boxes' Enter and Exit handlers (those are
// platform/widgets/FocoCampos) and the guard of their actions (dlg::Protegido): the client look-up.
#include <QString>

class QWidget;

// The client look-up of the calculation screens ("Clientes", not cancelled, by name); the chosen
// code, empty when none.
QString PesquisaClienteCalculo(QWidget *owner);

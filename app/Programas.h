#pragma once
// The outside programs of the main window, each a command line in the installation settings
// (home folder, merivane.conf, section [Programas]); the line is split into a program and its
// arguments, never handed to a shell.
#include <QString>
#include <QStringList>

struct LinhaComando {
    QString programa;
    QStringList argumentos;
};

namespace Programas {
// [Programas] Calculadora; default: the first of gnome-calculator, kcalc, galculator, xcalc on PATH.
LinhaComando Calculadora();
// [Programas] Ajuda; default: xdg-open with Help.html of the home folder.
LinhaComando Ajuda();
// [Programas] Reorganizar; default: sh with corrigir.sh of the home folder.
LinhaComando Reorganizar();
}

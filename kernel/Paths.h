#pragma once
// "The executable's folder" is the program's home folder: MERIVANE_HOME when set,
// else the folder of the running executable. "The current folder" stays the process's one.
#include <QString>

namespace Paths {
QString home();                       // no trailing slash
QString homeFile(const QString &name); // home() + "/" + name
QString current();
QString currentFile(const QString &name);
// The program's own executable file (its modification date goes into the main window's caption).
QString executable();
}

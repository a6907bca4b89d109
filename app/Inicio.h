#pragma once
// The start of the main program, in its order: splash, title, data module, screens of every
// library, main window (locale and connection), message dialog, message loop.
class TAplicacao;

// The keyboard and mouse rules of every screen: Enter moves to the next field, a wheel turn
// becomes an arrow key for the focused control. Installed once, application-wide.
void InstalaFiltros();

// Registers the screens of every library in the screen registry (core/Telas.h).
void RegistraTelas();

// Loads and installs Qt's Portuguese (Brazil) translations; false when they are not installed.
bool CarregaTraducoes();

// Runs the program; returns the process's exit code (non-zero when no database could be opened).
int ExecutaPrograma(TAplicacao &app);

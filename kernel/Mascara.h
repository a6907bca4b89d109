#pragma once
// Document numbers as they are stored: the typed text without its mask.
#include <QString>

// The text without the mask characters . / , - ( ) :
QString RetiraMascara(const QString &Texto);

#pragma once
// The program's own pictures, drawn at run time: the splash card, the about-box background
// and the tool-bar icons.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace Figuras {
QPixmap Splash(const QSize &tamanho);
QPixmap FundoSobre(const QSize &tamanho);
// One frame of the about box's animated emblem (quadro 0..11).
QPixmap Emblema(int quadro, int lado);
// Icon of a tool-bar button, by the button's objectName ("tlbttnFactoring").
QIcon IconeBotao(const QString &botao);
}

#pragma once
// The Enter key of the data forms, which moves on to the next control.
#include <QKeyEvent>

// Enter or the keypad's Enter, without Ctrl, Alt or Shift.
inline bool ehEnter(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}

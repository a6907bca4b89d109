/*
 * Puts a look-up action at the end of a masked edit. A click on it and Alt+Down both pass through
 * clickButton, the single place that emits buttonClick.
 */
#include "platform/widgets/TComboEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace {
// Three dots, the mark of a look-up button.
QIcon iconeReticencias()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 40, 40));
    for (int i = 0; i < 3; ++i)
        g.drawEllipse(QPointF(3.5 + i * 4.5, 11.0), 1.4, 1.4);
    return QIcon(p);
}
} // namespace

TComboEdit::TComboEdit(QWidget *parent) : TMaskEdit(parent)
{
    m_botao = addAction(iconeReticencias(), QLineEdit::TrailingPosition);
    m_botao->setToolTip(QStringLiteral("Pesquisar"));
    connect(m_botao, &QAction::triggered, this, &TComboEdit::clickButton);
}

void TComboEdit::clickButton()
{
    // Only a disabled box stays silent; a read-only one still emits.
    if (isEnabled())
        emit buttonClick();
}

void TComboEdit::keyPressEvent(QKeyEvent *e)
{
    // The modifiers must be exactly Alt: with Shift or Ctrl held as well, the key goes on to the
    // masked edit.
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier) {
        clickButton();
        e->accept();
        return;
    }
    TMaskEdit::keyPressEvent(e);
}

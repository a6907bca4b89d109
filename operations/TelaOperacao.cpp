/*
 * Stops Esc before QDialog can reject the window, and sets m_mostrado ahead of FormShow so a
 * nested show cannot repeat it.
 */
#include "operations/TelaOperacao.h"

#include <QKeyEvent>

void TelaOperacao::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TelaOperacao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

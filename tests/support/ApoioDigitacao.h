#pragma once
// Typing into a box as a user does: the box takes the focus (as a click gives it), its text is
// selected, the keys are typed and Enter is pressed.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace apoio {

inline void digita(QWidget *box, const QString &texto)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    if (auto *m = qobject_cast<QLineEdit *>(box))
        m->selectAll();
    QTest::keyClicks(box, texto);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace apoio

#pragma once
// What the screen tests of the titles and commissions do as a user would: find a control by
// name, type into a box and press Enter, click or double-click a grid cell.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QtTest>

namespace tela {

template <class T>
T *filho(QObject *o, const char *nome)
{
    T *w = o->findChild<T *>(QLatin1String(nome));
    if (!w)
        qFatal("no child %s", nome);
    return w;
}

// Types `texto` into the box (given the focus as a click would) and presses Enter.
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

inline void clica(QTableView *grade, int linha, int coluna)
{
    const QModelIndex i = grade->model()->index(linha, coluna);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(i).center());
}

// A double click on a cell as the window system delivers it: press, release, press, double click.
inline void duploClique(QTableView *grade, int linha, int coluna = 1)
{
    const QModelIndex i = grade->model()->index(linha, coluna);
    grade->setCurrentIndex(i);
    QWidget *vp = grade->viewport();
    const QPoint p = grade->visualRect(i).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, p);
    QTest::mousePress(vp, Qt::LeftButton, {}, p);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, vp->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &dbl);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
}

} // namespace tela

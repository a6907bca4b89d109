#pragma once
// What the screen tests do as a user would: find a control by name (the test stops when it is
// missing), type into a box, click or double-click a grid cell, run code on the modal window a
// call opens; and a date from "dd/mm/yyyy" (Datas.h).
#include "tests/support/Datas.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace apoio {

template <class T = QWidget>
T *filho(const QObject *o, const QString &nome)
{
    T *w = o->findChild<T *>(nome);
    if (!w)
        qFatal("no child %s", qPrintable(nome));
    return w;
}

template <class T = QWidget>
T *filho(const QObject &o, const QString &nome)
{
    return filho<T>(&o, nome);
}

// Types `texto` into the box (given the focus as a click would, its text selected) and presses Enter.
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

// Types `texto` into the box reached with Tab, pressing no Enter: the register screens, whose
// checks run on leaving the box. A masked box is typed from its first position.
inline void digitaSemEnter(QWidget *box, const QString &texto)
{
    box->setFocus(Qt::TabFocusReason);
    if (auto *le = qobject_cast<QLineEdit *>(box); le && !le->inputMask().isEmpty())
        le->setCursorPosition(0);
    QTest::keyClicks(box, texto);
}

inline void clica(QTableView *grade, int linha, int coluna)
{
    const QModelIndex i = grade->model()->index(linha, coluna);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(i).center());
}

// A double click on a cell as the window system delivers it: press, release, press, double click.
inline void duploClique(QTableView *grade, const QModelIndex &i)
{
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

inline void duploClique(QTableView *grade, int linha, int coluna = 1)
{
    duploClique(grade, grade->model()->index(linha, coluna));
}

// Runs `f` on the modal window of class W that opens while `abre` runs; true when it opened.
template <class W>
bool naJanela(const std::function<void()> &abre, const std::function<void(W *)> &f)
{
    bool visto = false;
    QTimer espera;
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || visto)
            return;
        visto = true;
        espera.stop();
        f(w);
    });
    espera.start(10);
    abre();
    espera.stop();
    return visto;
}

// The title of the modal window that opens while `abre` runs; its button `fechar` then closes it.
inline QString tituloDaJanela(const std::function<void()> &abre, const char *fechar = "btbtnFechar")
{
    QString titulo;
    naJanela<QDialog>(abre, [&](QDialog *w) {
        titulo = w->windowTitle();
        filho<QPushButton>(w, QString::fromLatin1(fechar))->click();
    });
    return titulo;
}

} // namespace apoio

/*
 * Catches wheel events for the whole application and sends the focused widget an arrow key press
 * and release instead. install() puts the single filter in place, while keepWheel() marks a widget
 * with a property that eventFilter looks up.
 */
#include "platform/widgets/WheelToArrowFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace {
const char *const kKeepWheel = "wheelToArrowKeep";
QPointer<WheelToArrowFilter> g_filter;
}

WheelToArrowFilter *WheelToArrowFilter::install()
{
    // The application owns the filter; the guarded pointer turns null when it is destroyed, so a
    // later call makes a new one.
    if (!g_filter) {
        g_filter = new WheelToArrowFilter(qApp);
        qApp->installEventFilter(g_filter);
    }
    return g_filter;
}

void WheelToArrowFilter::keepWheel(QWidget *w, bool keep)
{
    if (w)
        w->setProperty(kKeepWheel, keep);
}

bool WheelToArrowFilter::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    if (auto *w = qobject_cast<QWidget *>(obj)) {
        // The parents are searched too, so a mark on a container also covers the widgets inside
        // it.
        for (QWidget *p = w; p; p = p->parentWidget())
            if (p->property(kKeepWheel).toBool())
                return false;
    }
    QWidget *target = QApplication::focusWidget();
    // With nothing focused, the wheel keeps its normal effect.
    if (!target)
        return false;
    const auto *we = static_cast<QWheelEvent *>(event);
    const Qt::Key key = we->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    return true;
}

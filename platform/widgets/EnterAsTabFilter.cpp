#include "platform/widgets/EnterAsTabFilter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>

namespace {
const char *const kExcluded = "enterAsTabExcluded";
QPointer<EnterAsTabFilter> g_global;
}

EnterAsTabFilter::EnterAsTabFilter(QWidget *scope, QObject *parent)
    : QObject(parent), m_scope(scope)
{
}

EnterAsTabFilter *EnterAsTabFilter::install(QWidget *scope)
{
    if (!scope) {
        if (!g_global) {
            g_global = new EnterAsTabFilter(nullptr, qApp);
            qApp->installEventFilter(g_global);
        }
        return g_global;
    }
    auto *f = new EnterAsTabFilter(scope, scope);
    qApp->installEventFilter(f);
    return f;
}

void EnterAsTabFilter::exclude(QWidget *w, bool excluded)
{
    if (w)
        w->setProperty(kExcluded, excluded);
}

bool EnterAsTabFilter::isExcluded(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (p->property(kExcluded).toBool())
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

bool EnterAsTabFilter::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
        return false;
    if ((ke->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *w = qobject_cast<QWidget *>(obj);
    // Act once, where the key is first delivered: the widget with the focus.
    if (!w || w != QApplication::focusWidget())
        return false;
    if (m_scope && w != m_scope && !m_scope->isAncestorOf(w))
        return false;
    if (isExcluded(w))
        return false;
    if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return false;
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(p))
            return false; // grids, lists and their cell editors
        if (p->isWindow())
            break;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (!qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w)) {
            if (b->isEnabled())
                b->click();
            return true;
        }
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
    return true;
}

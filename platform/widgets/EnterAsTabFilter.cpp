#include "platform/widgets/EnterAsTabFilter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {
const char *const kExcluded = "enterAsTabExcluded";
const char *const kWalkPages = "enterWalksPages";
QPointer<EnterAsTabFilter> g_global;

// The innermost tab widget marked to walk its pages that holds `w` on one of its pages, and
// that page's index.
QTabWidget *pagesOf(QWidget *w, int *page)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(p); tabs && tabs->property(kWalkPages).toBool()) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w)) {
                    *page = i;
                    return tabs;
                }
        }
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// Qt's own dialogs (choosing a file, a colour, a font, a printer; a message box; a prompt) give
// Enter its usual meaning: it accepts the dialog. Only the program's own forms move on with it.
bool inQtDialog(const QWidget *w)
{
    static const char *const kQtDialogs[] = {"QFileDialog", "QColorDialog", "QFontDialog", "QInputDialog",
                                              "QMessageBox", "QErrorMessage", "QProgressDialog",
                                              "QAbstractPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog",
                                              "QWizard"};
    const QWidget *win = w->window();
    for (const char *name : kQtDialogs)
        if (win->inherits(name))
            return true;
    return false;
}

// The first box of a page that Tab would stop at, in the form's focus order.
QWidget *firstBoxOf(QWidget *page)
{
    QWidget *start = page->window();
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && w->isVisibleTo(page->window()) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}
}

void EnterAsTabFilter::walkPages(QTabWidget *tabs)
{
    if (tabs)
        tabs->setProperty(kWalkPages, true);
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
    if (isExcluded(w) || inQtDialog(w))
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
    int page = -1;
    QTabWidget *tabs = pagesOf(w, &page);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
    if (tabs && !tabs->currentWidget()->isAncestorOf(QApplication::focusWidget())) {
        // The focus left the page: the next page with a box takes it.
        for (int i = page + 1; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            if (QWidget *first = firstBoxOf(tabs->widget(i))) {
                first->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    return true;
}

#pragma once
// Enter moves to the next field, as Tab does, on edits, combo boxes, check boxes, date and
// spin boxes. Enter keeps its own meaning in multi-line edits, grids and their cell editors,
// and on a focused push or tool button it clicks the button. Qt's own dialogs (file, colour, font
// and print dialogs, message boxes, prompts) are left alone: there Enter accepts the dialog.
// A widget (or a whole form) that handles Enter itself opts out with
// EnterAsTabFilter::exclude(widget): the filter then leaves that widget and its children alone.
// A tab widget marked with walkPages(): Enter on the last box of one page goes on to the first
// box of the next page (brought to the front) instead of leaving the pages.
#include <QObject>

class QTabWidget;
class QWidget;

class EnterAsTabFilter : public QObject {
    Q_OBJECT
public:
    // Application-wide (scope null; installed once) or for one form and its children (the
    // filter is then owned by the form).
    static EnterAsTabFilter *install(QWidget *scope = nullptr);
    static void exclude(QWidget *w, bool excluded = true);
    static bool isExcluded(const QWidget *w);
    static void walkPages(QTabWidget *tabs);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    explicit EnterAsTabFilter(QWidget *scope, QObject *parent);
    QWidget *m_scope;
};

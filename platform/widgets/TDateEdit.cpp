/*
 * Fixes a date mask on the masked edit and converts between its text and QDate through the locale.
 * The text is the only store of the date: date() parses it on each call and setDate() writes it.
 * The calendar popup goes through setDate() too, then announces the pick.
 */
#include "platform/widgets/TDateEdit.h"

#include "kernel/Clock.h"
#include "kernel/Locale.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyle>

TDateEdit::TDateEdit(QWidget *parent) : TMaskEdit(parent)
{
    setEditMask(QStringLiteral("!99/99/9999;1; "));
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("actCalendario"));
    pick->setToolTip(QStringLiteral("Calendário"));
    connect(pick, &QAction::triggered, this, &TDateEdit::popupCalendar);
}

QDate TDateEdit::date() const { return Locale::StrToDate(text()); }

void TDateEdit::setDate(const QDate &d)
{
    if (d.isValid())
        setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clear();
}

// text() keeps the slashes of the mask, so an empty box never gives an empty string; the trimmed
// slashes are what to compare with.
bool TDateEdit::isEmpty() const { return text().trimmed() == QStringLiteral("/  /"); }

void TDateEdit::clear() { setText(QString()); }

void TDateEdit::focusInEvent(QFocusEvent *e)
{
    TMaskEdit::focusInEvent(e);
    if (isEmpty())
        setCursorPosition(0);
}

void TDateEdit::mousePressEvent(QMouseEvent *e)
{
    // The base class places the cursor where the click fell, so the move to the start has to come
    // after it.
    TMaskEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && isEmpty())
        setCursorPosition(0);
}

void TDateEdit::popupCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto *cal = new QCalendarWidget(this);
    cal->setWindowFlags(Qt::Popup);
    // A new calendar is made for each popup and deletes itself on closing.
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setSelectedDate(date().isValid() ? date() : Clock::today());
    connect(cal, &QCalendarWidget::clicked, this, [this, cal](const QDate &d) {
        setDate(d);
        // setDate() goes through QLineEdit::setText, which clears the modified flag; it is set
        // again so that a pick counts as an edit by the user, before dateChosen is emitted.
        setModified(true);
        emit dateChosen(d);
        cal->close();
        setFocus(Qt::PopupFocusReason);
    });
    cal->move(mapToGlobal(QPoint(0, height())));
    cal->show();
}

#pragma once
// The date box: the mask "!99/99/9999;1; " (empty it reads "  /  /    ", trimmed "/  /"),
// dd/mm/yyyy, empty allowed; a two-digit year typed ("01/02/05") reads through the locale's
// century window. A button beside the text opens a calendar.
#include "platform/widgets/TMaskEdit.h"

#include <QDate>

class TDateEdit : public TMaskEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate USER true)
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    QDate date() const;              // invalid when empty or not a date
    void setDate(const QDate &d);    // an invalid date empties the box
    bool isEmpty() const;            // the empty mask
    void clear();

signals:
    void dateChosen(const QDate &d); // picked in the calendar

protected:
    // An empty box puts the cursor at its first position, so the digits typed land in the mask.
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void popupCalendar();
};

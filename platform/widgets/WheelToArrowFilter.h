#pragma once
// Application-wide translation of mouse-wheel turns into arrow keys: a turn away from the user
// (positive delta) sends Up, any other turn Down, to the widget that has the focus; the wheel
// event itself is dropped. So a grid moves its current row by one and a list or combo box its
// selection. A widget under the mouse can keep the plain wheel with keepWheel(widget).
#include <QObject>

class QWidget;

class WheelToArrowFilter : public QObject {
    Q_OBJECT
public:
    static WheelToArrowFilter *install();   // once per application
    static void keepWheel(QWidget *w, bool keep = true);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    using QObject::QObject;
};

#pragma once
// The combo edit of the registers: an edit box with a look-up button at its right end. The
// button (or Alt+Down in the box) emits buttonClick(); the screen then opens its quick look-up
// and puts the chosen code into the box. Upper case and masks as TMaskEdit.
#include "platform/widgets/TMaskEdit.h"

class QAction;

class TComboEdit : public TMaskEdit {
    Q_OBJECT
public:
    explicit TComboEdit(QWidget *parent = nullptr);

    QAction *botao() const { return m_botao; }
    // Presses the look-up button, as a click on it does.
    void clickButton();

signals:
    void buttonClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QAction *m_botao;
};

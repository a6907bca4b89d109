#pragma once
// What the title and commission screens do alike as windows: Esc does not close them (what is
// typed or marked would be thrown away; they close by "Fechar" only, btbtnFecharClick), and
// FormShow runs once, the first time the screen is shown.
#include <QDialog>

class TelaOperacao : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // The screen's opening; nothing unless the screen has one.
    virtual void FormShow() {}

public slots:
    void btbtnFecharClick() { close(); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};

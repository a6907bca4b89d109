#pragma once
// The about box: the system's name over a background picture with an animated emblem.
#include <QDialog>

namespace Ui { class TfrmSobre; }
class QTimer;

class TfrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *parent = nullptr);
    ~TfrmSobre() override;

public slots:
    void lblSiteClick();
    void lblEmailClick();

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Anima();

    Ui::TfrmSobre *ui;
    QTimer *m_animacao;
    int m_quadro = 0;
};

#pragma once
// The window shown while the program comes up: a picture and a progress bar.
#include <QDialog>

namespace Ui { class TfrmSplash; }
class QProgressBar;

class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    ~TfrmSplash() override;

    QProgressBar *Progresso() const;
    // Moves the bar forward by `passo` (it stops at its end) and paints it at once.
    void Avanca(int passo);

private:
    Ui::TfrmSplash *ui;
};

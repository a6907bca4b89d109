#pragma once
// The backup program's one window: back up, restore, and the settings page.
#include "backup/RotinaBackup.h"

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui { class TFrmBackup; }

class TFrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget *parent = nullptr);
    ~TFrmBackup() override;

    Ui::TFrmBackup *ui;
    QTimer *Timer2;
    RotinaBackup &rotina() { return m_rotina; }
    // Config.ini of the home folder.
    static QString ArquivoConfig();
    // The exit status of an unattended run: 0, or 1 when its backup failed.
    int resultado() const { return m_resultado; }

public slots:
    void FormShow();
    void Timer2Timer();
    void btnBackupClick();
    void btnRestaurarClick();
    void btnFecharClick();
    void tsBackupShow();
    void tsRestaurarShow();
    void TabSheet1Show();
    void FormKeyPress();   // Esc

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void LeConfig();
    ConfigBackup ConfigDaTela() const;
    void GravaConfig();
    void escolheArquivo(class QLineEdit *edit, const QString &filtro);
    void escolhePasta(class QLineEdit *edit);
    RotinaBackup m_rotina;
    bool m_mostrado = false;
    bool m_gravado = false;
    int m_resultado = 0;
};

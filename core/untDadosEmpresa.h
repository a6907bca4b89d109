#pragma once
// "Dados da Empresa": the factoring company's own EMPRESA row and the mail account through which
// the cash book report is sent. The first save inserts the row, later saves change it.
// The mail password is stored protected (core/Segredo.h) and never shown: its box starts empty and
// the stored value is kept unless a new password is typed.
#include <QDialog>
#include <QList>

#include <memory>

class QCloseEvent;
class QKeyEvent;
class QShowEvent;

namespace Ui {
class TfrmDadosEmpresa;
}

class TfrmDadosEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDadosEmpresa(QWidget *owner = nullptr);
    ~TfrmDadosEmpresa() override;


    // The text controls and the EMPRESA column each one edits (the password box is not among them).
    struct Campo {
        const char *controle;
        const char *coluna;
    };
    static const QList<Campo> &Campos();

    static const QString MsgFantasiaObrigatoria;  // "Nome Fantasia  obrigatório! Informe corretamente."

public slots:
    void FormShow();
    void btbtnSalvarClick();
    void btbtnFecharClick();
    // Enter in an edit moves to the next control.
    void edtNomeKeyDown(QKeyEvent *event);
    // Esc moves to the previous control.
    void FormKeyPress(QKeyEvent *event);
    // Closes the Principal channel.
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmDadosEmpresa> m_ui;
    bool m_fechado = false;
};

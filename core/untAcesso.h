#pragma once
// The login dialog: picks a user by name and password and fills the logged-in-user fields of
// Sessao() (UsuarioCodigo, UsuarioNome, Logado). It runs at start (Inicial true: cancelling ends
// the program) and at every user switch (Inicial false: cancelling keeps the previous user).
#include <QDialog>

#include <memory>

namespace Ui { class TfrmAcesso; }
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmAcesso : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAcesso(QWidget *parent = nullptr);
    ~TfrmAcesso() override;

    // True at program start, false for a user switch.
    bool Inicial = true;
    // Set when a start-up login was cancelled: the program is to end.
    bool Encerrar = false;

    QComboBox *cmbbxNomeUsuario() const;
    QLineEdit *edtSenha() const;
    QLabel *Label1() const;
    QPushButton *btbtnOk() const;
    QPushButton *btbtnCancelar() const;
    QString Mensagem() const;   // text of status panel 0

public slots:
    void btbtnOkClick();
    void btbtnCancelarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;   // Esc does nothing
    void closeEvent(QCloseEvent *e) override;    // Alt+F4 does not close the dialog
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void FormCreate();
    void Recusa();

    std::unique_ptr<Ui::TfrmAcesso> ui;
    QLabel *m_painel = nullptr;
};

// Runs the login for the main window. Returns true when a user logged in. At start (`inicio`) a
// cancelled login returns false and the caller ends the program; on a switch a cancelled login
// returns false, sets Logado false and keeps the previous user's code and name.
bool ExecutaLogin(QWidget *owner, bool inicio);

// The hint line under the password box: an installation setting ([Acesso] DicaSenha of
// merivane.conf), empty unless set.
QString DicaSenha();

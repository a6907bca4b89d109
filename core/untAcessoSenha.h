#pragma once
// The administrator prompt: grants a rate change only for the password of an administrator by
// setting Sessao().Autorizado; Cancel or Esc clear it. Nothing else closes the prompt, so after
// every showing Autorizado holds its outcome.
#include <QDialog>

#include <functional>
#include <memory>

namespace Ui { class TfrmAcessoSenha; }
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmAcessoSenha : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAcessoSenha(QWidget *parent = nullptr);
    ~TfrmAcessoSenha() override;

    QLineEdit *edtSenha() const;
    QPushButton *btbtnOk() const;
    QPushButton *btbtnCancelar() const;
    QString Mensagem() const;   // text of status panel 0

public slots:
    void btbtnOkClick();
    void btbtnCancelarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;   // Esc acts as Cancelar
    void closeEvent(QCloseEvent *e) override;    // Alt+F4 is refused
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Recusa(const QString &texto);

    std::unique_ptr<Ui::TfrmAcessoSenha> ui;
    QLabel *m_painel = nullptr;
};

// Shows the prompt owned by `owner` and returns Sessao().Autorizado afterwards.
bool AutorizaAdministrador(QWidget *owner);

// Tests of the screens that ask for the prompt: when an answerer is installed,
// AutorizaAdministrador shows nothing and Autorizado becomes the answer. Returns the previous one.
using RespondedorAutorizacao = std::function<bool()>;
RespondedorAutorizacao InstalaRespondedorAutorizacao(RespondedorAutorizacao r);

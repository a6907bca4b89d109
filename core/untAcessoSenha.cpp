/*
 * Asks for a password and reports through Sessao().Autorizado whether it belongs to an
 * administrator. AutorizaAdministrador is the entry: it takes the answer from an installed
 * function or else shows the dialog, whose two closing handlers write the flag before they close
 * it. A refused password leaves both the flag and the dialog as they are, so the flag is
 * meaningful only once the dialog has ended.
 */
#include "core/untAcessoSenha.h"

#include "ui_untAcessoSenha.h"

#include "core/Acessos.h"
#include "kernel/Sessao.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

namespace {
const QString MsgSenhaIncorreta = QStringLiteral("Senha incorreta, digite novamente.");

// Built on first use and empty until a function is installed; empty means that the dialog is
// shown.
RespondedorAutorizacao &respondedor()
{
    static RespondedorAutorizacao r;
    return r;
}
} // namespace

TfrmAcessoSenha::TfrmAcessoSenha(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(new Ui::TfrmAcessoSenha)
{
    ui->setupUi(this);
    setModal(true);
    m_painel = new QLabel(QStringLiteral("Mensagem..."), this);
    ui->stbrMensagem->addWidget(m_painel, 1);
    ui->edtSenha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    acesso::MaiusculasAoDigitar(ui->edtSenha);
    ui->edtSenha->installEventFilter(this);
    connect(ui->btbtnOk, &QPushButton::clicked, this, &TfrmAcessoSenha::btbtnOkClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmAcessoSenha::btbtnCancelarClick);
}

TfrmAcessoSenha::~TfrmAcessoSenha() = default;

QLineEdit *TfrmAcessoSenha::edtSenha() const { return ui->edtSenha; }
QPushButton *TfrmAcessoSenha::btbtnOk() const { return ui->btbtnOk; }
QPushButton *TfrmAcessoSenha::btbtnCancelar() const { return ui->btbtnCancelar; }
QString TfrmAcessoSenha::Mensagem() const { return m_painel->text(); }

// Clears the box and returns the focus to it, so the next attempt can be typed straight away.
void TfrmAcessoSenha::Recusa(const QString &texto)
{
    m_painel->setText(texto);
    ui->edtSenha->clear();
    ui->edtSenha->setFocus(Qt::OtherFocusReason);
}

void TfrmAcessoSenha::btbtnOkClick()
{
    const QString senha = ui->edtSenha->text();
    // Too short for SenhaAceita, so no user is read and no hash computed.
    if (senha.size() < 3) {
        Recusa(MsgSenhaIncorreta);
        return;
    }
    // Only an administrator's password authorises: the other rows are not checked at all.
    QList<acesso::Usuario> administradores;
    for (const acesso::Usuario &u : acesso::LeUsuarios())
        if (u.Admin == QLatin1String("1"))
            administradores << u;
    // A negative index means no match. No name is asked for, so any administrator's password will
    // do, and which one matched is not kept.
    if (acesso::PrimeiroQueConfere(administradores, senha) < 0) {
        Recusa(MsgSenhaIncorreta);
        return;
    }
    // Must precede accept, as the caller reads the flag and not the dialog's result.
    Sessao().Autorizado = true;
    accept();
}

void TfrmAcessoSenha::btbtnCancelarClick()
{
    Sessao().Autorizado = false;
    reject();
}

void TfrmAcessoSenha::keyPressEvent(QKeyEvent *e)
{
    // Goes through the cancel handler because QDialog's own handling of Esc would close the prompt
    // without clearing Autorizado, and a true from an earlier prompt would remain.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        btbtnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmAcessoSenha::closeEvent(QCloseEvent *e)
{
    e->ignore();
}

bool TfrmAcessoSenha::eventFilter(QObject *obj, QEvent *e)
{
    // Enter only moves the focus on from the password; confirming takes a separate press on the
    // button.
    if (e->type() == QEvent::KeyPress && obj == ui->edtSenha) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

RespondedorAutorizacao InstalaRespondedorAutorizacao(RespondedorAutorizacao r)
{
    // The old function is moved out before the new one takes its place. Passing the returned value
    // back in restores the earlier state, and an empty one brings the dialog back.
    RespondedorAutorizacao anterior = std::move(respondedor());
    respondedor() = std::move(r);
    return anterior;
}

bool AutorizaAdministrador(QWidget *owner)
{
    // The answer is stored in the session as well as returned, so code that reads the flag later
    // sees the same outcome as with the dialog.
    if (respondedor()) {
        Sessao().Autorizado = respondedor()();
        return Sessao().Autorizado;
    }
    TfrmAcessoSenha f(owner);
    f.exec();
    return Sessao().Autorizado;
}

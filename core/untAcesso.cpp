/*
 * Checks a chosen name and typed password and, on a match, fills the session before closing the
 * dialog. The names are listed once, at construction, while each press of OK reads the users
 * afresh and tests only rows with the chosen name. A refusal keeps the dialog open for another
 * try. Esc and window closing are swallowed, which leaves Cancelar as the user's way out without a
 * login, and its effect depends on Inicial.
 */
#include "core/untAcesso.h"

#include "ui_untAcesso.h"

#include "core/Acessos.h"
#include "core/Instalacao.h"
#include "kernel/Sessao.h"
#include "core/untDados.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>

namespace {
const QString MsgSenhaIncorreta = QStringLiteral("Senha ou nome de usuário incorreto");
}

QString DicaSenha()
{
    QSettings s(Instalacao::ArquivoConfiguracao(), QSettings::IniFormat);
    return s.value(QStringLiteral("Acesso/DicaSenha")).toString();
}

TfrmAcesso::TfrmAcesso(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(new Ui::TfrmAcesso)
{
    ui->setupUi(this);
    // The size is fixed at what the layout asks for, but never below 300 by 190.
    setFixedSize(sizeHint().expandedTo(QSize(300, 190)));
    m_painel = new QLabel(QStringLiteral("Mensagem..."), this);
    ui->stbrMensagem->addWidget(m_painel, 1);
    // 42 is the character code of the asterisk, shown in place of each typed character.
    ui->edtSenha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    acesso::MaiusculasAoDigitar(ui->edtSenha);
    // An installation without a hint gives an empty text, and the label is then hidden.
    ui->Label1->setText(DicaSenha());
    ui->Label1->setVisible(!ui->Label1->text().isEmpty());

    ui->cmbbxNomeUsuario->installEventFilter(this);
    ui->edtSenha->installEventFilter(this);
    connect(ui->btbtnOk, &QPushButton::clicked, this, &TfrmAcesso::btbtnOkClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmAcesso::btbtnCancelarClick);
    FormCreate();
}

TfrmAcesso::~TfrmAcesso() = default;

QComboBox *TfrmAcesso::cmbbxNomeUsuario() const { return ui->cmbbxNomeUsuario; }
QLineEdit *TfrmAcesso::edtSenha() const { return ui->edtSenha; }
QLabel *TfrmAcesso::Label1() const { return ui->Label1; }
QPushButton *TfrmAcesso::btbtnOk() const { return ui->btbtnOk; }
QPushButton *TfrmAcesso::btbtnCancelar() const { return ui->btbtnCancelar; }
QString TfrmAcesso::Mensagem() const { return m_painel->text(); }

void TfrmAcesso::FormCreate()
{
    ui->cmbbxNomeUsuario->clear();
    Abre(Dados->ClienteAuxiliar, QStringLiteral("Select Nome from Usuarios order by Nome"));
    sql::Channel *ch = Dados->ClienteAuxiliar;
    for (ch->first(); !ch->eof(); ch->next())
        ui->cmbbxNomeUsuario->addItem(ch->field(0).asString());
    // Adding items to an empty box selects the first one; -1 undoes that, so the user must choose
    // a name and OK before a choice is refused.
    ui->cmbbxNomeUsuario->setCurrentIndex(-1);
}

// One message covers a wrong name and a wrong password alike, and the focus returns to the name
// because either may be at fault.
void TfrmAcesso::Recusa()
{
    m_painel->setText(MsgSenhaIncorreta);
    ui->edtSenha->clear();
    ui->cmbbxNomeUsuario->setFocus(Qt::OtherFocusReason);
}

void TfrmAcesso::btbtnOkClick()
{
    const QString senha = ui->edtSenha->text();
    // Shorter than the minimum of SenhaAceita, so it is refused without reading the users.
    if (senha.size() < 3) {
        Recusa();
        return;
    }
    // Without a selected item the name stays empty, and the loop below then skips every row.
    const QString nome = ui->cmbbxNomeUsuario->currentIndex() >= 0 ? ui->cmbbxNomeUsuario->currentText()
                                                                    : QString();
    const QList<acesso::Usuario> usuarios = acesso::LeUsuarios();
    for (const acesso::Usuario &u : usuarios) {
        // The name is compared first: it is cheap, and only a row of that name can be the user.
        if (nome.isEmpty() || u.Nome != nome)
            continue;
        if (acesso::ConfereSenhaUsuario(u, senha)) {
            // Set before accept, so the session is complete when exec returns to the caller.
            Sessao().UsuarioCodigo = u.Codigo;
            Sessao().UsuarioNome = u.Nome;
            Sessao().Logado = true;
            accept();
            return;
        }
    }
    Recusa();
}

void TfrmAcesso::btbtnCancelarClick()
{
    // A cancelled start leaves the session as it was and only raises Encerrar; a cancelled switch
    // clears Logado but keeps the code and name.
    if (Inicial) {
        Encerrar = true;   // the caller ends the program
    } else {
        Sessao().Logado = false;
    }
    reject();
}

// QDialog would reject on Esc and bypass the handler of Cancelar, leaving Encerrar or Logado
// unset.
void TfrmAcesso::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmAcesso::closeEvent(QCloseEvent *e)
{
    e->ignore();
}

// Enter in either box moves to the next control. Returning true keeps the key from QDialog, which
// would otherwise press the default button.
bool TfrmAcesso::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (obj == ui->cmbbxNomeUsuario || obj == ui->edtSenha)) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

bool ExecutaLogin(QWidget *owner, bool inicio)
{
    TfrmAcesso f(owner);
    f.Inicial = inicio;
    return f.exec() == QDialog::Accepted;
}

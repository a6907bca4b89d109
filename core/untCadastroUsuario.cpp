/*
 * Keeps the users of USUARIOS through one dialog whose grid and saves share the channel
 * Dados->ClienteAuxiliar. Showing the screen loads the list; Incluir or a double click on a row
 * then unlocks the edit panel, locks the grid and sets m_modo, and the same button, now captioned
 * Gravar, leads to Grava. A save checks the texts, the administrator's right and the password
 * before it touches the channel, then applies the row inside a transaction. A cancel, a delete and
 * a finished save end in btbtnCancelarClick, which resets the mode and reads the list again.
 * m_modo and m_codigoAlterado change together, since Grava picks its row by both.
 */
#include "core/untCadastroUsuario.h"

#include "ui_untCadastroUsuario.h"

#include "core/Acessos.h"
#include "core/schema/Senha.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"

#include <QHeaderView>
#include <QKeyEvent>

TfrmCadastroUsuario *frmCadastroUsuario = nullptr;

namespace {
const QString MsgCamposIncorretos = QStringLiteral("Existe campos que não foram preenchidos corretamente.");
const QString MsgSenhaRepetida = QStringLiteral("Senha incorreta, informe novamente.");
const QString MsgSomenteAdministrador =
    QStringLiteral("Somente um administrador pode alterar um administrador ou dar esse direito a um usuário.");
// The caption doubles as the button's state: btbtnIncluirClick compares it with CaptionGravar to
// tell a save from a new record, so the text must be set from these two constants.
const QString CaptionIncluir = QStringLiteral("&Incluir");
const QString CaptionGravar = QStringLiteral("&Gravar");
}

// These window hints give a title bar without a close button, which goes with keyPressEvent
// swallowing Escape.
TfrmCadastroUsuario::TfrmCadastroUsuario(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(new Ui::TfrmCadastroUsuario)
{
    ui->setupUi(this);
    ui->edtSenha->setMaxLength(SenhaMaxima);
    // 42 is the character code of the asterisk, drawn for each typed character while the box is in
    // password echo mode.
    ui->edtSenha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    for (QLineEdit *e : {ui->edtNome, ui->edtFuncao, ui->edtSenha})
        acesso::MaiusculasAoDigitar(e);
    // Enter moves on from these three through eventFilter. The password box is left out, so Enter
    // there goes on to QDialog, which presses the default button if the dialog has one.
    for (QWidget *w : {static_cast<QWidget *>(ui->edtNome), static_cast<QWidget *>(ui->edtFuncao),
                       static_cast<QWidget *>(ui->chckbxAdministrador)})
        w->installEventFilter(this);

    // The grid shows two columns, but the channel holds every field of the select, which is how
    // dbgrdDadosDblClick can read CODIGO and ADMIN from the same row.
    m_modelo = new sql::ChannelModel(Dados->ClienteAuxiliar, this);
    m_modelo->setColumns({QStringLiteral("NOME"), QStringLiteral("FUNCAO")},
                         {QStringLiteral("Nome"), QStringLiteral("Função")});
    ui->dbgrdDados->setModel(m_modelo);
    ui->dbgrdDados->horizontalHeader()->setStretchLastSection(true);
    ui->dbgrdDados->verticalHeader()->setVisible(false);

    connect(ui->btbtnIncluir, &QPushButton::clicked, this, &TfrmCadastroUsuario::btbtnIncluirClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmCadastroUsuario::btbtnCancelarClick);
    connect(ui->btbtnExcluir, &QPushButton::clicked, this, &TfrmCadastroUsuario::btbtnExcluirClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmCadastroUsuario::btbtnFecharClick);
    connect(ui->dbgrdDados, &QTableView::doubleClicked, this, &TfrmCadastroUsuario::dbgrdDadosDblClick);
}

// The grid lets go of the model before Qt deletes the children. The global pointer is cleared only
// when it points to this dialog, so destroying a second instance leaves the first one reachable.
TfrmCadastroUsuario::~TfrmCadastroUsuario()
{
    ui->dbgrdDados->setModel(nullptr);
    if (frmCadastroUsuario == this)
        frmCadastroUsuario = nullptr;
}

QPushButton *TfrmCadastroUsuario::btbtnIncluir() const { return ui->btbtnIncluir; }
QPushButton *TfrmCadastroUsuario::btbtnCancelar() const { return ui->btbtnCancelar; }
QPushButton *TfrmCadastroUsuario::btbtnExcluir() const { return ui->btbtnExcluir; }
QPushButton *TfrmCadastroUsuario::btbtnFechar() const { return ui->btbtnFechar; }
QWidget *TfrmCadastroUsuario::pnlDados() const { return ui->pnlDados; }
QWidget *TfrmCadastroUsuario::pnlGrid() const { return ui->pnlGrid; }
QLineEdit *TfrmCadastroUsuario::edtNome() const { return ui->edtNome; }
QLineEdit *TfrmCadastroUsuario::edtFuncao() const { return ui->edtFuncao; }
QLineEdit *TfrmCadastroUsuario::edtSenha() const { return ui->edtSenha; }
QCheckBox *TfrmCadastroUsuario::chckbxAdministrador() const { return ui->chckbxAdministrador; }
QTableView *TfrmCadastroUsuario::dbgrdDados() const { return ui->dbgrdDados; }

// A spontaneous show comes from the window system, for example when a minimized window is
// restored. Reacting to it would reload the list and lock the panel in the middle of an edit.
void TfrmCadastroUsuario::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormActivate();
}

void TfrmCadastroUsuario::AbreLista()
{
    Abre(Dados->ClienteAuxiliar, QStringLiteral("Select * from USUARIOS order by Nome"));
    m_modelo->reload();
    // A name of 20 upper-case letters fits on one line of the grid.
    ui->dbgrdDados->setWordWrap(false);
    ui->dbgrdDados->setColumnWidth(
        0, ui->dbgrdDados->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('N'))) + 12);
    if (m_modelo->rowCount() > 0)
        ui->dbgrdDados->setCurrentIndex(m_modelo->index(0, 0));
}

// The administrator's right read here serves the tick box and the double click; Grava asks for it
// again, because it may have changed while the screen was open.
void TfrmCadastroUsuario::FormActivate()
{
    ui->btbtnIncluir->setEnabled(true);
    ui->btbtnExcluir->setEnabled(false);
    ui->btbtnCancelar->setEnabled(false);
    ui->pnlDados->setEnabled(false);
    ui->btbtnIncluir->setFocus(Qt::OtherFocusReason);
    // The Administrador box is for administrators to tick.
    m_administrador = acesso::UsuarioAdministrador();
    ui->chckbxAdministrador->setEnabled(m_administrador);
    AbreLista();
}

void TfrmCadastroUsuario::btbtnIncluirClick()
{
    if (ui->btbtnIncluir->text() == CaptionGravar) {
        Grava();
        return;
    }
    ui->btbtnIncluir->setText(CaptionGravar);
    ui->btbtnCancelar->setEnabled(true);
    ui->pnlDados->setEnabled(true);
    ui->pnlGrid->setEnabled(false);
    m_modo = Modo::Inclusao;
    m_codigoAlterado = 0;
    ui->edtNome->setFocus(Qt::OtherFocusReason);
}

// Loads the current row into the boxes for a change. Without the administrator's right a user may
// open ordinary rows and their own: for session user 5, row 3 with ADMIN "1" is refused, while row
// 5 opens whatever its flag.
void TfrmCadastroUsuario::dbgrdDadosDblClick()
{
    sql::Channel *ch = Dados->ClienteAuxiliar;
    const QModelIndex i = ui->dbgrdDados->currentIndex();
    if (!ch->isActive() || ch->isEmpty() || !i.isValid())
        return;
    // The grid row is used as the record number, and the field reads below depend on this move.
    ch->setRecNo(i.row());
    const bool linhaAdministrador = ch->field(QStringLiteral("ADMIN")).asString().trimmed() == QLatin1String("1");
    if (linhaAdministrador && !m_administrador
        && ch->field(QStringLiteral("CODIGO")).asInteger() != Sessao().UsuarioCodigo) {
        dlg::ShowMessage(MsgSomenteAdministrador);
        return;
    }
    ui->edtNome->setText(ch->field(QStringLiteral("NOME")).asString());
    ui->edtFuncao->setText(ch->field(QStringLiteral("FUNCAO")).asString());
    // The stored password is a hash and cannot be shown, so the box starts empty and Grava hashes
    // what is typed in it.
    ui->edtSenha->clear();
    // Ticked for an administrator only: the same reading of the flag as the administrator prompt.
    ui->chckbxAdministrador->setChecked(ch->field(QStringLiteral("ADMIN")).asString().trimmed() ==
                                        QLatin1String("1"));
    // The key is kept rather than the row position: Grava and btbtnExcluirClick find the record
    // again with locate.
    m_codigoAlterado = ch->field(QStringLiteral("CODIGO")).asInteger();

    ui->btbtnIncluir->setText(CaptionGravar);
    ui->btbtnExcluir->setEnabled(true);
    ui->btbtnCancelar->setEnabled(true);
    ui->pnlDados->setEnabled(true);
    ui->pnlGrid->setEnabled(false);
    m_modo = Modo::Alteracao;
    ui->edtNome->setFocus(Qt::OtherFocusReason);
}

// Each refusal before the channel is touched returns with the mode and the boxes as they were, so
// the user can correct and save again. The trim serves the emptiness test only; the name is stored
// as typed, outer blanks included.
void TfrmCadastroUsuario::Grava()
{
    const QString nome = ui->edtNome->text();
    const QString funcao = ui->edtFuncao->text();
    const QString senha = ui->edtSenha->text();
    if (nome.trimmed().isEmpty() || funcao.trimmed().isEmpty() || !SenhaAceita(senha)) {
        dlg::ShowMessage(MsgCamposIncorretos);
        ui->edtNome->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ConfereTextosGravaveis({ui->edtNome, ui->edtFuncao}))
        return;
    // Who may give or take the administrator's right, or change an administrator, is read
    // from the database at the moment of the save.
    const bool administrador = acesso::UsuarioAdministrador();
    // A new user counts as "0" before the save, and so does any stored flag other than "1", which
    // makes the comparison with the tick box a plain "0" or "1" on both sides.
    QString adminAntes = QStringLiteral("0");
    const QList<acesso::Usuario> usuarios = acesso::LeUsuarios();
    for (const acesso::Usuario &u : usuarios)
        if (m_modo == Modo::Alteracao && u.Codigo == m_codigoAlterado)
            adminAntes = u.Admin == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    const QString adminDepois = ui->chckbxAdministrador->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const bool proprio = m_modo == Modo::Alteracao && m_codigoAlterado == Sessao().UsuarioCodigo;
    // Traced for someone who is not an administrator: "0" to "0" passes, "0" to "1" is refused,
    // and "1" to "1" passes only on their own row.
    if (!administrador && (adminDepois != adminAntes || (adminAntes == QLatin1String("1") && !proprio))) {
        dlg::ShowMessage(MsgSomenteAdministrador);
        return;
    }
    // The password must not be another user's: the row being changed does not count, so a user
    // can be saved again with the same password.
    QList<acesso::Usuario> outros;
    for (const acesso::Usuario &u : usuarios)
        if (!(m_modo == Modo::Alteracao && u.Codigo == m_codigoAlterado))
            outros << u;
    if (acesso::PrimeiroQueConfere(outros, senha) >= 0) {
        dlg::ShowMessage(MsgSenhaRepetida);
        ui->edtSenha->setFocus(Qt::OtherFocusReason);
        return;
    }

    sql::Channel *ch = Dados->ClienteAuxiliar;
    // The list may stand on any record by now, so a change looks its row up by key before editing
    // it.
    if (m_modo == Modo::Inclusao) {
        ch->append();
    } else {
        if (!ch->locate(QStringLiteral("CODIGO"), m_codigoAlterado, false, false))
            return;
        ch->edit();
    }
    try {
        ch->field(QStringLiteral("NOME")).setValue(nome);
        ch->field(QStringLiteral("FUNCAO")).setValue(funcao);
        ch->field(QStringLiteral("SENHA")).setValue(HashSenha(senha));
        ch->field(QStringLiteral("ADMIN")).setValue(adminDepois);
        // Only a new row gets this starting text; a change leaves the stored ACESSO alone.
        if (m_modo == Modo::Inclusao)
            ch->field(QStringLiteral("ACESSO")).setValue(QString(84, QLatin1Char('1')));
    } catch (...) {
        // A row left half-filled would be stored by the next save: it is dropped here.
        ch->cancel();
        throw;
    }
    // post() keeps the row in the channel; it reaches the database with applyUpdates below. A
    // state other than Browse means the row was not accepted, so nothing is applied.
    ch->post();
    if (ch->state() != sql::ChannelState::Browse)
        return;   // the data module's post handler already told the user
    // The flag belongs to the shared data module and may still be set from an earlier operation;
    // clearing it makes the test after applyUpdates speak of this save alone.
    Dados->ErroGrave = false;
    // The row and, for an administrator who stops being one, the rights that only
    // administrators keep (users, rights, updates) land together.
    sql::Transaction tr(Dados->Conexao);
    // The channel borrows a local transaction, so both the normal path and the catch must take it
    // back before tr goes out of scope, or the channel would keep a dangling pointer.
    ch->setTransaction(&tr);
    int recusadas = 0;
    try {
        recusadas = ch->applyUpdates(-1);
        // Going from "1" to "0" runs the update; "0" to "0" or "1" to "1" skips it. The commit
        // needs zero refused rows, and an exception from the update skips it too.
        if (recusadas == 0 && adminAntes == QLatin1String("1") && adminDepois != QLatin1String("1")) {
            sql::Statement st(Dados->Conexao,
                              QStringLiteral("update MODULOS set ACESSO = 'N' where ID_USUARIO = :P1 "
                                             "and CHAVE in (54, 55, 56)"),
                              &tr);
            st.bind(QStringLiteral("P1"), m_codigoAlterado);
            st.execute();
        }
        if (recusadas == 0)
            tr.commit();
    } catch (...) {
        ch->setTransaction(nullptr);
        throw;
    }
    ch->setTransaction(nullptr);
    // reject() closes the channels through done(), so the return must follow at once:
    // btbtnCancelarClick would open the list again. A refusal without ErroGrave only ends the edit
    // and reloads the list.
    if (recusadas > 0 && Dados->ErroGrave) {
        reject();
        return;
    }
    btbtnCancelarClick();
}

// Any answer other than Yes also ends the edit and drops what was typed. deleteRecord takes the
// row out of the channel; applyUpdates sends the deletion to the database.
void TfrmCadastroUsuario::btbtnExcluirClick()
{
    if (dlg::Question(QStringLiteral("Confirma a exclusão?"), dlg::Button::No) == dlg::Button::Yes) {
        sql::Channel *ch = Dados->ClienteAuxiliar;
        if (ch->isActive() && ch->locate(QStringLiteral("CODIGO"), m_codigoAlterado, false, false)) {
            ch->deleteRecord();
            Dados->ErroGrave = false;
            if (ch->applyUpdates(-1) > 0 && Dados->ErroGrave) {
                reject();
                return;
            }
        }
    }
    btbtnCancelarClick();
}

void TfrmCadastroUsuario::btbtnCancelarClick()
{
    ui->btbtnIncluir->setText(CaptionIncluir);
    ui->btbtnExcluir->setEnabled(false);
    ui->btbtnCancelar->setEnabled(false);
    ui->pnlDados->setEnabled(false);
    ui->pnlGrid->setEnabled(true);
    LimpaEdits(this);
    m_modo = Modo::Nenhum;
    m_codigoAlterado = 0;
    // The list shows what the database holds now (changes refused by it are dropped).
    AbreLista();
    ui->btbtnIncluir->setFocus(Qt::OtherFocusReason);
}

void TfrmCadastroUsuario::btbtnFecharClick()
{
    accept();
}

// accept() and reject() both pass through here, so the shared channels are closed whichever way
// the dialog ends; FormActivate opens the list again at the next show.
void TfrmCadastroUsuario::done(int r)
{
    Dados->ClienteAuxiliar->close();
    Dados->ClienteSecundario->close();
    QDialog::done(r);
}

void TfrmCadastroUsuario::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();   // the screen closes through Fechar only
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returning true keeps the key from the dialog, where it could press the default button.
// Key_Return is the main key and Key_Enter the one on the numeric keypad.
bool TfrmCadastroUsuario::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

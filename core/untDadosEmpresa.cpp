/*
 * Loads the first row of EMPRESA into the form's boxes and writes it back, or inserts a row when
 * the table has none. One table of control and column pairs drives both directions, while the
 * password travels apart because it is stored protected. Loading and saving borrow the shared
 * channel Dados->ClientePrincipal, so a save first makes sure that the channel still holds this
 * form's query, and closing the form closes the channel. Enter and Escape are taken over to move
 * the focus forwards and backwards.
 */
#include "core/untDadosEmpresa.h"
#include "platform/widgets/Telefone.h"

#include "ui_untDadosEmpresa.h"

#include "core/Segredo.h"
#include "core/TeclaEnter.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/TMaskEdit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QValidator>

namespace {

const QString SelectEmpresa = QStringLiteral("Select * from EMPRESA");
const QString SelectNovaEmpresa = QStringLiteral("Select * from EMPRESA where FANTASIA is null");

// Turns what is typed into upper case, letter by letter (the length never changes).
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Returning Acceptable for every input means that nothing typed is refused. The cursor
    // position can be ignored because each letter is replaced in place.
    State validate(QString &input, int &) const override
    {
        for (QChar &c : input)
            c = c.toUpper();
        return Acceptable;
    }
};

} // namespace

const QString TfrmDadosEmpresa::MsgFantasiaObrigatoria =
    QStringLiteral("Nome Fantasia  obrigatório! Informe corretamente.");

// Each control name must match an object name in the form. One that matches nothing is skipped
// when loading, but a save would write an empty text to its column. SENHA is left out because it
// needs its own handling.
const QList<TfrmDadosEmpresa::Campo> &TfrmDadosEmpresa::Campos()
{
    static const QList<Campo> campos = {
        {"edtNomeFantasia", "FANTASIA"}, {"edtNome", "RAZAO"},
        {"edtEndereco", "ENDERECO"},     {"edtBairro", "BAIRRO"},
        {"edtCidade", "CIDADE"},         {"cmbbxEstado", "ESTADO"},
        {"mskedtCep", "CEP"},            {"mskedtTelefone1", "TELEFONE1"},
        {"mskEdtTelefone2", "TELEFONE2"}, {"mskedtFax", "FAX"},
        {"mskedtCnpj", "CNPJ"},          {"edtInscricao", "INSC_EST"},
        {"edtAnfac", "ANFAC"},           {"edtEmail", "EMAIL"},
        {"edtSite", "SITE"},             {"edtUsuario", "USUARIO"},
        {"edtServidor", "SERVIDOR"},     {"edtPorta", "PORTA"},
        {"edtMandarPara", "MANDARPARA"},
    };
    return campos;
}

TfrmDadosEmpresa::TfrmDadosEmpresa(QWidget *owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfrmDadosEmpresa>())
{
    m_ui->setupUi(this);
    // Telephones of 10 or 11 digits, in their usual form.
    for (QLineEdit *t : {m_ui->mskedtTelefone1, m_ui->mskEdtTelefone2, m_ui->mskedtFax})
        CaixaTelefone(t);
    setObjectName(QStringLiteral("frmDadosEmpresa"));
    m_ui->cmbbxEstado->lineEdit()->setMaxLength(2);

    auto *maiusculas = new Maiusculas(this);
    for (QLineEdit *e : {m_ui->edtNomeFantasia, m_ui->edtNome, m_ui->edtEndereco, m_ui->edtBairro,
                         m_ui->edtCidade, m_ui->cmbbxEstado->lineEdit()})
        e->setValidator(maiusculas);

    connect(m_ui->btbtnSalvar, &QPushButton::clicked, this, &TfrmDadosEmpresa::btbtnSalvarClick);
    connect(m_ui->btbtnFechar, &QPushButton::clicked, this, &TfrmDadosEmpresa::btbtnFecharClick);
    // The search is recursive, so it also reaches the line edit inside the editable combo box. It
    // must follow setupUi, since only controls that already exist get the filter.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
    }
}

// Defined here, where the Ui class is complete, as unique_ptr needs to delete it.
TfrmDadosEmpresa::~TfrmDadosEmpresa() = default;

void TfrmDadosEmpresa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Reloading then would overwrite edits not yet saved.
    if (!event->spontaneous())
        FormShow();
}

bool TfrmDadosEmpresa::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ehEnter(ke)) {
            edtNomeKeyDown(ke);
            // The key is consumed here, so it does not go on to QDialog, where Enter would press
            // the default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmDadosEmpresa::edtNomeKeyDown(QKeyEvent *event)
{
    if (!ehEnter(event))
        return;
    focusNextChild();
    event->accept();
}

void TfrmDadosEmpresa::keyPressEvent(QKeyEvent *event)
{
    // A plain Escape must not reach QDialog, which would reject and close the form.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FormKeyPress(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDadosEmpresa::FormKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return;
    focusPreviousChild();
    event->accept();
}

void TfrmDadosEmpresa::FormShow()
{
    sql::Channel *ch = Dados->ClientePrincipal;
    Abre(ch, SelectEmpresa);
    const bool temLinha = !ch->isEmpty();
    if (temLinha)
        ch->first();
    for (const Campo &c : Campos()) {
        QWidget *w = findChild<QWidget *>(QLatin1String(c.controle));
        const QString coluna = QLatin1String(c.coluna);
        // With no row, or a column the table lacks, the box is emptied instead of keeping its
        // earlier text.
        const QString valor = temLinha && ch->fieldIndex(coluna) >= 0 ? ch->field(coluna).asString()
                                                                       : QString();
        if (auto *cb = qobject_cast<QComboBox *>(w))
            cb->setCurrentText(valor);
        else if (auto *m = qobject_cast<TMaskEdit *>(w))
            m->setText(valor);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(valor);
    }
    // The stored password is never shown; an empty box keeps it.
    m_ui->edtSenha->clear();
    m_ui->edtNomeFantasia->setFocus();
}

void TfrmDadosEmpresa::btbtnSalvarClick()
{
    if (m_ui->edtNomeFantasia->text().trimmed().isEmpty()) {
        dlg::ShowMessage(MsgFantasiaObrigatoria);
        m_ui->edtNomeFantasia->setFocus();
        return;
    }

    QList<QWidget *> caixas;
    for (const Campo &c : Campos())
        caixas << findChild<QWidget *>(QLatin1String(c.controle));
    // Runs before the channel is touched, so a refusal leaves the texts on screen and the row
    // unchanged.
    if (!ConfereTextosGravaveis(caixas))
        return;

    sql::Channel *ch = Dados->ClientePrincipal;
    // Another screen may have used the channel since the form was shown. A failed insert also
    // leaves SelectNovaEmpresa as its command, so the next save asks again whether a row exists.
    if (!ch->isActive() || ch->commandText() != SelectEmpresa)
        Abre(ch, SelectEmpresa);
    const bool temLinha = !ch->isEmpty();

    // The password is protected before anything is written, so a key that cannot be made leaves
    // the row untouched. A value already protected is kept as it is; a clear one left by an earlier
    // installation is protected now.
    QString senha;
    try {
        const QString digitada = m_ui->edtSenha->text();
        // The typed password is not trimmed, so a box holding only spaces counts as a new
        // password. With an empty box and no row, senha stays empty.
        if (!digitada.isEmpty()) {
            senha = ProtegeSegredo(digitada);
        } else if (temLinha) {
            ch->first();
            const QString guardada = ch->field(QStringLiteral("SENHA")).asString();
            senha = SegredoProtegido(guardada) ? guardada : ProtegeSegredo(guardada);
        }
    } catch (const SegredoError &e) {
        dlg::Stop(e.text());
        return;
    }

    if (temLinha) {
        ch->first();
        ch->edit();
    } else {
        // Opens the table's columns for an insert without loading the rows this form stores, since
        // it refuses a blank FANTASIA.
        Abre(ch, SelectNovaEmpresa);
        ch->insert();
    }
    try {
        for (const Campo &c : Campos()) {
            const QWidget *w = findChild<QWidget *>(QLatin1String(c.controle));
            QString valor;
            if (auto *cb = qobject_cast<const QComboBox *>(w))
                valor = cb->currentText();
            else if (auto *m = qobject_cast<const TMaskEdit *>(w))
                // Masked texts keep their literal characters, blanks as spaces: "     -   " when empty.
                valor = m->text();
            else if (auto *e = qobject_cast<const QLineEdit *>(w))
                valor = e->text();
            ch->field(QLatin1String(c.coluna)).setValue(valor);
        }
        ch->field(QStringLiteral("SENHA")).setValue(senha);
    } catch (...) {
        // A row left half-filled would be stored by the next save: it is dropped here.
        ch->cancel();
        throw;
    }
    ch->post();
    if (ch->state() != sql::ChannelState::Browse)
        return;   // the post failed and was reported
    // The channel's reconcile handler has already run by the time the count returns, so ErroGrave
    // holds the verdict on this very save.
    if (ch->applyUpdates(-1) > 0) {
        // Refused and reported: a grave error closes the form, any other leaves it open.
        if (Dados->ErroGrave)
            btbtnFecharClick();
        return;
    }
    btbtnFecharClick();
}

void TfrmDadosEmpresa::btbtnFecharClick()
{
    close();
}

void TfrmDadosEmpresa::FormClose()
{
    // Can run twice for one closing, because QDialog's close event rejects a visible dialog and so
    // passes through done() as well.
    if (Dados && Dados->ClientePrincipal)
        Dados->ClientePrincipal->close();
}

void TfrmDadosEmpresa::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // An ignored close event leaves the form open, and its channel must then stay open too.
    if (event->isAccepted())
        FormClose();
}

// Covers accept() and reject(), which can end the dialog without a close event.
void TfrmDadosEmpresa::done(int r)
{
    QDialog::done(r);
    FormClose();
}

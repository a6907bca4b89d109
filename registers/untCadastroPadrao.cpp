/*
 * Carries the common life of a register form: opening a record in a mode, checking the boxes,
 * saving or deleting, and closing. A subclass builds its widgets, calls Prepara, and supplies the
 * overrides that move values between boxes and channel. ExibeRegistro opens the record in the data
 * module's shared channel; the main button then checks, writes and applies it, and done() closes
 * the channels the definition names. An event filter on the child widgets routes Esc, Enter and
 * focus changes to callbacks registered for each widget.
 */
#include "registers/untCadastroPadrao.h"

#include "kernel/Locale.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"
#include "platform/sql/EmTransacao.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

const QString TfrmCadastroPadrao::MsgRegistroExcluido = QStringLiteral("Registro foi excluído por outro usuário");
const QString TfrmCadastroPadrao::MsgConfirmaExclusao = QStringLiteral("Confirma a exclusão?");
const QColor TfrmCadastroPadrao::CorInfo = QColor(0xFF, 0xFF, 0xE1);

TfrmCadastroPadrao::TfrmCadastroPadrao(QWidget *parent, const Definicao &def)
    : QDialog(parent), m_def(def)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!def.SemBordas)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(f);
}

TfrmCadastroPadrao::~TfrmCadastroPadrao() = default;

// To be called after the subclass's setupUi: the two buttons are found by object name, and only
// widgets that exist by now get the event filter.
void TfrmCadastroPadrao::Prepara()
{
    setWindowTitle(m_def.Caption);
    m_btbtnIncluir = findChild<QPushButton *>(QStringLiteral("btbtnIncluir"));
    m_btbtnFechar = findChild<QPushButton *>(QStringLiteral("btbtnFechar"));
    Q_ASSERT(m_btbtnIncluir && m_btbtnFechar);
    // Without this a QDialog would press one of the buttons on Enter, while here Enter moves on
    // like Tab.
    for (QPushButton *b : {m_btbtnIncluir, m_btbtnFechar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_btbtnIncluir, &QPushButton::clicked, this, [this] { btbtnIncluirClick(); });
    connect(m_btbtnFechar, &QPushButton::clicked, this, &TfrmCadastroPadrao::btbtnFecharClick);

    // Editable combos (the state codes) start empty, not on their first entry.
    for (QComboBox *c : findChildren<QComboBox *>())
        if (c->isEditable())
            c->setCurrentIndex(-1);

    EnterAsTabFilter::install(this);
    // The form sees every key first (Esc), and the focus changes of its controls.
    const QList<QWidget *> filhos = findChildren<QWidget *>();
    // Qt runs the filter installed last first, so this loop stays after the EnterAsTabFilter
    // installation.
    for (QWidget *w : filhos)
        w->installEventFilter(this);
}

sql::Channel *TfrmCadastroPadrao::Canal() const
{
    return Dados->ClientePrincipal;
}

// Binds the key as text. A register with a numeric key overrides this and passes the key through
// ChaveInteira.
bool TfrmCadastroPadrao::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    return AbreRegistro(Modo, {{QStringLiteral("P1"), Chave}});
}

bool TfrmCadastroPadrao::AbreRegistro(const QString &Modo, const QVariantMap &Chave)
{
    CadastroModo = Modo;
    setWindowTitle(m_def.Caption + QStringLiteral(" [") + Modo + QLatin1Char(']'));
    // The caption is more than a label: btbtnIncluirClick reads it back to choose what to do. In
    // "Consultar" the button is hidden, so nothing can be saved.
    if (Modo == QLatin1String("Alterar") || Modo == QLatin1String("Excluir") ||
        Modo == QLatin1String("Incluir"))
        m_btbtnIncluir->setText(Modo);
    else if (Modo == QLatin1String("Consultar"))
        m_btbtnIncluir->hide();

    PreparaModo();

    sql::Channel *c = Canal();
    // An insertion opens a query meant to return no rows, just to give the channel its columns.
    // The new record is started only on saving, in GravaNoCanal, so leaving the form before that
    // has nothing to undo.
    if (Modo == QLatin1String("Incluir")) {
        Abre(c, m_def.SqlVazio);
        return true;
    }
    Abre(c, m_def.SqlRegistro, Chave);
    if (c->isEmpty()) {
        dlg::Stop(MsgRegistroExcluido);
        return false;
    }
    CarregaCampos();
    // Changes are counted from the record as loaded, so marks left from an earlier record are
    // dropped.
    LimpaAlteracoes();
    return true;
}

void TfrmCadastroPadrao::btbtnIncluirClick()
{
    const QString acao = AllTrim(m_btbtnIncluir->text());
    sql::Channel *c = Canal();
    if (acao == QLatin1String("Incluir") || acao == QLatin1String("Alterar")) {
        if (!CamposPreenchidos())
            return;
        if (!ConfereCaixas())
            return;
        // A refused save keeps the form open with the typed values, unless a serious error has
        // already closed it.
        if (GravaNoCanal(acao == QLatin1String("Incluir")))
            btbtnFecharClick();
    } else if (acao == QLatin1String("Excluir")) {
        if (dlg::Question(MsgConfirmaExclusao, dlg::Button::No) != dlg::Button::Yes)
            return;
        c->deleteRecord();
        c->applyUpdates(-1);
        // Deleted or refused (after the data module's message), the form closes.
        btbtnFecharClick();
    }
}

// The order matters on an insertion: start the record, take the number, show it, then save. If the
// counter gives 57, MostraCodigo puts it in the code box, and a GravaRegistro such as the debt
// reasons' reads "57" from there.
bool TfrmCadastroPadrao::GravaNoCanal(bool Inclusao)
{
    sql::Channel *c = Canal();
    if (Inclusao) {
        c->insert();
        if (!m_def.ColunaContador.isEmpty()) {
            int numero = 0;
            if (!TomaContador(numero)) {
                // TomaContador may already have closed the form, and with it the channel, so the
                // state is checked before cancelling.
                if (c->state() == sql::ChannelState::Insert)
                    c->cancel();
                return false;
            }
            MostraCodigo(numero);
        }
    } else {
        c->edit();
    }
    try {
        return GravaRegistro();
    } catch (...) {
        // Nothing half-written stays pending in the channel.
        if (c->state() == sql::ChannelState::Insert || c->state() == sql::ChannelState::Edit)
            c->cancel();
        throw;
    }
}

void TfrmCadastroPadrao::btbtnFecharClick()
{
    reject();
}

// Returns true only when the record was both posted to the channel and applied to the database. A
// positive result from applyUpdates counts as failure; the form then closes if the data module
// marked the error as serious, and otherwise stays open for another try.
bool TfrmCadastroPadrao::PostaEAplica()
{
    sql::Channel *c = Canal();
    c->post();
    if (c->postAborted())
        return false;   // the data module showed why and dropped the change
    if (c->applyUpdates(-1) > 0) {
        if (Dados->ErroGrave)
            btbtnFecharClick();
        return false;
    }
    return true;
}

bool TfrmCadastroPadrao::TomaContador(int &Numero)
{
    // One statement reads and raises the counter, committed at once: two workstations never
    // take the same number, and a record that then fails to save leaves a gap.
    try {
        Numero = sql::TomaContador(Dados->Conexao, m_def.ColunaContador);
        return true;
    } catch (const sql::Error &e) {
        // Starts as serious, so an error that MensagemReconcile leaves unclassified closes the
        // form.
        bool grave = true;
        const QString msg = TDados::MensagemReconcile(e, sql::UpdateKind::Modify, &grave);
        Dados->ErroGrave = grave;
        dlg::Stop(msg);
        if (grave)
            btbtnFecharClick();
        return false;
    }
}

sql::Field TfrmCadastroPadrao::Campo(const QString &Nome) const
{
    return Canal()->field(Nome);
}

QString TfrmCadastroPadrao::Texto(const QString &Nome) const
{
    return Canal()->field(Nome).asString();
}

void TfrmCadastroPadrao::Grava(const QString &Nome, const QVariant &Valor)
{
    Canal()->field(Nome).setValue(Valor);
}

// An untouched date box is not an empty string: "  /  /    " trimmed gives "/  /", which counts as
// empty as well.
bool TfrmCadastroPadrao::DataVazia(const QString &Texto)
{
    const QString t = AllTrim(Texto);
    return t.isEmpty() || t == QLatin1String("/  /");
}

// An empty date becomes a null value for the column. Text that is not a date throws, and during a
// save GravaNoCanal then cancels the pending record before passing the exception on.
QVariant TfrmCadastroPadrao::ValorData(const QString &Texto)
{
    if (DataVazia(Texto))
        return QVariant();
    const QDate d = Locale::StrToDate(Texto.trimmed());
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(Texto));
    return d;
}

QString TfrmCadastroPadrao::TextoData(const QVariant &Valor)
{
    if (Valor.isNull() || !Valor.isValid())
        return QString();
    if (Valor.typeId() == QMetaType::QDate)
        return Locale::DateToStr(Valor.toDate());
    if (Valor.typeId() == QMetaType::QDateTime)
        return Locale::DateToStr(Valor.toDateTime().date());
    return Valor.toString();
}

// Anything that is not a whole number within int range gives a null key. Bound to an equality in
// SQL, null matches no row, so bad input ends as "not found" instead of an error.
QVariant TfrmCadastroPadrao::ChaveInteira(const QString &Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

void TfrmCadastroPadrao::AoSair(QWidget *w, std::function<void()> f)
{
    m_aoSair.insert(w, std::move(f));
}

void TfrmCadastroPadrao::AoTeclarEnter(QWidget *w, std::function<void()> f)
{
    // The widget is taken out of the Enter-as-Tab handling, so that Enter runs its callback
    // instead of moving the focus.
    EnterAsTabFilter::exclude(w);
    m_aoEnter.insert(w, std::move(f));
}

void TfrmCadastroPadrao::AoEntrar(QWidget *w, std::function<void()> f)
{
    m_aoEntrar.insert(w, std::move(f));
}

void TfrmCadastroPadrao::VoltaFoco(QWidget *w)
{
    if (w && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

void TfrmCadastroPadrao::Pinta(QWidget *w, const QColor &Fundo, const QColor &Texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Fundo);
    // Leaving out the text colour, or passing an invalid one, keeps the text as it was.
    if (Texto.isValid())
        p.setColor(QPalette::Text, Texto);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void TfrmCadastroPadrao::Maiusculas(QComboBox *c)
{
    if (QLineEdit *le = c->lineEdit()) {
        // textEdited fires for the user's typing and not for setText, so the replacement does not
        // call this handler again. The cursor is put back because setText moves it to the end.
        connect(le, &QLineEdit::textEdited, le, [le](const QString &t) {
            const QString u = t.toUpper();
            if (u != t) {
                const int pos = le->cursorPosition();
                le->setText(u);
                le->setCursorPosition(pos);
            }
        });
    }
}

void TfrmCadastroPadrao::SoDigitos(QLineEdit *e)
{
    // Nine digits at most keep the number at or below 999999999, which fits the int that
    // ChaveInteira converts to. The box owns the validator.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
}

namespace {
// A masked box holding a date: the date box, or a mask of day, month and four-digit year.
bool ehCaixaData(QWidget *w)
{
    if (qobject_cast<TDateEdit *>(w))
        return true;
    auto *m = qobject_cast<TMaskEdit *>(w);
    return m && m->editMask().startsWith(QLatin1String("!99/99/9999"));
}

void trazAbaParaFrente(QWidget *w)
{
    // Goes through all the tab widgets of the window, so a control on nested tabs has every page
    // above it brought forward. A control on a hidden page could not show the focus it is given
    // next.
    for (QTabWidget *abas : w->window()->findChildren<QTabWidget *>())
        for (int i = 0; i < abas->count(); ++i)
            if (abas->widget(i)->isAncestorOf(w))
                abas->setCurrentIndex(i);
}
} // namespace

bool TfrmCadastroPadrao::ConfereCaixas()
{
    // The boxes in tab order, the form's own ones only.
    QList<QWidget *> caixas;
    // The focus chain is a ring, so the walk ends on coming back to the form itself.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (w->window() == this)
            caixas << w;

    // Dates are checked first, then characters. The first box refused gets the focus and stops the
    // save, so the user corrects one box at a time.
    for (QWidget *w : caixas) {
        if (!ehCaixaData(w))
            continue;
        // The cast relies on ehCaixaData accepting only TMaskEdit and TDateEdit, the latter being
        // a kind of TMaskEdit.
        QString texto = static_cast<TMaskEdit *>(w)->text();
        if (DataVazia(texto) || ValidaData(texto))
            continue;
        trazAbaParaFrente(w);
        w->setFocus(Qt::OtherFocusReason);
        return false;
    }

    for (QWidget *w : caixas) {
        QString texto;
        // Each kind of box is read through its own type, the masked box before the general
        // QLineEdit. The line edit inside a combo is skipped, since the combo already gave its
        // text; other widgets give an empty text and pass.
        if (auto *c = qobject_cast<QComboBox *>(w))
            texto = c->isEditable() ? c->currentText() : QString();
        else if (auto *m = qobject_cast<TMaskEdit *>(w))
            texto = m->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            texto = qobject_cast<QComboBox *>(e->parentWidget()) ? QString() : e->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            texto = p->toPlainText();
        const QString caractere = CaractereNaoGravavel(texto);
        if (caractere.isEmpty())
            continue;
        dlg::ShowMessage(MsgCaractereNaoGravavel.arg(caractere, NomeDaCaixa(w)));
        trazAbaParaFrente(w);
        w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Widgets that already have an entry callback keep it and show no hint, so a subclass registers
// its own callbacks before calling this.
void TfrmCadastroPadrao::MostraDicas(QStatusBar *barra)
{
    const QList<QWidget *> filhos = findChildren<QWidget *>();
    for (QWidget *w : filhos) {
        const QString dica = w->statusTip();
        if (dica.isEmpty() || m_aoEntrar.contains(w))
            continue;
        AoEntrar(w, [barra, dica] { barra->showMessage(dica); });
    }
}

void TfrmCadastroPadrao::Vigia(QComboBox *c)
{
    // activated comes from a choice by the user and not from setCurrentIndex, so loading a record
    // does not mark the combo as changed.
    connect(c, &QComboBox::activated, this, [this, c] { m_alterados.insert(c, true); });
}

bool TfrmCadastroPadrao::Alterado(QComboBox *c) const
{
    return m_alterados.value(c, false);
}

void TfrmCadastroPadrao::LimpaAlteracoes()
{
    m_alterados.clear();
}

// Reads the first column of the first row through the shared auxiliary channel, replacing the
// query it had open. Achou tells a missing row from a row whose name is blank; callers that don't
// need this may pass null.
QString TfrmCadastroPadrao::LeNome(const QString &Sql, const QVariant &Chave, bool *Achou)
{
    sql::Channel *aux = Dados->ClienteAuxiliar;
    Abre(aux, Sql, {{QStringLiteral("P1"), Chave}});
    const bool achou = !aux->isEmpty();
    if (Achou)
        *Achou = achou;
    return achou ? aux->field(0).asString() : QString();
}

// An empty document passes, so a form that requires one must check that itself. The digits are
// tested under a bare eleven-digit mask; if refused, the box keeps that mask for retyping, and if
// accepted it gets MascaraValida and the digits are set again under it.
bool TfrmCadastroPadrao::ConfereCpf(TMaskEdit *Campo, const QString &Mensagem, const QString &MascaraValida)
{
    const QString digitos = RetiraMascara(Campo->text()).remove(QLatin1Char(' '));
    if (digitos.isEmpty())
        return true;
    Campo->setEditMask(QStringLiteral("99999999999"));
    Campo->setText(digitos);
    if (!ValidaCPF(AllTrim(Campo->text()))) {
        dlg::ShowMessage(Mensagem);
        VoltaFoco(Campo);
        return false;
    }
    Campo->setEditMask(MascaraValida);
    Campo->setText(digitos);
    return true;
}

void TfrmCadastroPadrao::PesquisaBanco(QLineEdit *Campo)
{
    Campo->setText(TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Banco"), QStringLiteral("BANCOS"), QStringLiteral(" ORDER BY Nom_Ban "),
        QStringLiteral(" "), QStringLiteral("Num_Ban, Nom_Ban"), QStringLiteral("Num_Ban, Nom_Ban"),
        QStringLiteral("Nº Banco,Nome do Banco"), 2));
    Campo->setFocus(Qt::OtherFocusReason);
}

// An empty box passes, and Nome is then left as it was. A code that is unknown or not a number
// shows the message and takes the focus back; Nome may be null when the form shows no bank name.
bool TfrmCadastroPadrao::ConfereBanco(QLineEdit *Campo, QLineEdit *Nome)
{
    if (Campo->text().isEmpty())
        return true;
    bool achou = false;
    const QString nome = LeNome(QStringLiteral("Select NOM_BAN from BANCOS where NUM_BAN = :P1"),
                                ChaveInteira(Campo->text()), &achou);
    if (!achou) {
        dlg::ShowMessage(QStringLiteral("Banco não encontrado! Verifique."));
        VoltaFoco(Campo);
        return false;
    }
    if (Nome)
        Nome->setText(nome);
    return true;
}

void TfrmCadastroPadrao::PesquisaCliente(QLineEdit *Campo)
{
    // The search offers clients whose CANCELADO differs from 'S'. A null there is left out too,
    // since in SQL a comparison with null is not true.
    Campo->setText(TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), QStringLiteral(" ORDER BY Nom_Cli "),
        QStringLiteral(" where CANCELADO <> 'S'"), QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
        QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
        QStringLiteral("Código, Nome do Cliente, CNPJ/CPF, Telefone"), 4,
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight}));
    Campo->setFocus(Qt::OtherFocusReason);
}

// Follows the same rules as ConfereBanco: empty passes, and an unknown code gets the message and
// the focus.
bool TfrmCadastroPadrao::ConfereCliente(QLineEdit *Campo, QLineEdit *Nome)
{
    if (Campo->text().isEmpty())
        return true;
    bool achou = false;
    const QString nome = LeNome(QStringLiteral("Select NOM_CLI, CODIGO from CLIENTES where CODIGO = :P1"),
                                ChaveInteira(Campo->text()), &achou);
    if (!achou) {
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        VoltaFoco(Campo);
        return false;
    }
    if (Nome)
        Nome->setText(nome);
    return true;
}

// Depending on the definition, Esc closes the form or steps back to the previous control, as
// Shift+Tab does.
void TfrmCadastroPadrao::TeclaEsc()
{
    if (m_def.EscFecha)
        btbtnFecharClick();
    else
        focusNextPrevChild(false);
}

void TfrmCadastroPadrao::keyPressEvent(QKeyEvent *e)
{
    // Reached when the key comes to the form itself and not through a filtered child. It must not
    // go on to QDialog, which would close the form on Esc even when EscFecha is off.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        TeclaEsc();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmCadastroPadrao::eventFilter(QObject *obj, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            TeclaEsc();
            return true;
        }
        // The keypad flag is masked out, so both Enter keys count, while Enter with Shift, Ctrl or
        // Alt goes on to normal handling.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto it = m_aoEnter.constFind(obj);
            if (it != m_aoEnter.constEnd()) {
                // The callback is copied before the call, so it can change the map of callbacks
                // without destroying itself while it runs.
                const auto f = it.value();
                f();
                return true;
            }
        }
        break;
    }
    // Pressing the mouse puts the cursor where the user clicked, so an empty masked box is
    // corrected on release, after that has happened.
    case QEvent::MouseButtonRelease:
        CursorNoInicio(obj);
        break;
    case QEvent::FocusIn: {
        // The keyboard's Tab puts the cursor on the first blank of a masked box; focus given by
        // the form (opening, a refused check) leaves it where the text ended.
        if (static_cast<QFocusEvent *>(e)->reason() != Qt::MouseFocusReason)
            CursorNoInicio(obj);
        auto it = m_aoEntrar.constFind(obj);
        if (it != m_aoEntrar.constEnd()) {
            const auto f = it.value();
            f();
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(e)->reason();
        // Leaving the window (a message box, a look-up) is not leaving the field.
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            break;
        auto it = m_aoSair.constFind(obj);
        if (it != m_aoSair.constEnd()) {
            // Run once the focus has settled on the next control, so that the check may show
            // its message and give the focus back.
            QPointer<TfrmCadastroPadrao> eu(this);
            const auto f = it.value();
            QMetaObject::invokeMethod(
                this,
                [eu, f] {
                    // The call is queued, so the form may be closed or destroyed before it runs;
                    // the guarded pointer and the visibility test then skip the check.
                    if (eu && eu->isVisible())
                        f();
                },
                Qt::QueuedConnection);
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmCadastroPadrao::CursorNoInicio(QObject *obj)
{
    // An empty masked box (only its literals, such as "  /  /    ") is typed from its first
    // position wherever it was entered or clicked.
    auto *le = qobject_cast<QLineEdit *>(obj);
    // A selection is left alone, because moving the cursor would drop it.
    if (!le || le->inputMask().isEmpty() || le->hasSelectedText())
        return;
    const QString t = le->QLineEdit::text();
    // One letter or digit is enough to leave the cursor in place: "  /  /    " sends it to the
    // start, "12/  /    " does not.
    if (std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        le->setCursorPosition(0);
}

// Accepting, rejecting and the window's close button all end here, which makes it the one place to
// release the channels. Dados is tested because the form may close when the data module is not
// there.
void TfrmCadastroPadrao::done(int r)
{
    if (Dados) {
        if (m_def.FechaPrincipal)
            Dados->ClientePrincipal->close();
        if (m_def.FechaAuxiliar)
            Dados->ClienteAuxiliar->close();
    }
    QDialog::done(r);
}

/*
 * Lists the debts due in a period and lets the user open one, see what is owed, record a receipt
 * or write the debt off. m_lista fills the grid and the detail boxes, while a double click copies
 * the chosen title into m_aberto. The balance, the receipt and the write-off work from that copy,
 * not from the grid row, and do nothing while it is empty. Once a receipt or write-off has been
 * tried, fimDaOperacao lists the period again and empties the copy, so a title has to be opened
 * anew for the next operation.
 */
#include "operations/untControleDevedores.h"
#include "ui_untControleDevedores.h"

#include "kernel/Clock.h"
#include "core/TeclaEnter.h"
#include "core/untDados.h"
#include "operations/ListagemTitulos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

TfrmControleDevedores *frmControleDevedores = nullptr;

namespace {

const QString kCaption = QStringLiteral("NorvaskSoftware");

} // namespace

TfrmControleDevedores::TfrmControleDevedores(QWidget *owner)
    : TelaOperacao(owner), ui(std::make_unique<Ui::TfrmControleDevedores>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Built after setupUi, since caixasDe takes the boxes that setupUi creates. The eleven field
    // names and eleven numbers run in the same order (NUM_BORDERO with 80, NOM_CLIENTE with 285),
    // so a column added to one list needs its entry at the same place in the other.
    m_lista = std::make_unique<ListagemTitulos>(
        ListagemTitulos::caixasDe(*ui),
        QStringList{QStringLiteral("NUM_BORDERO"), QStringLiteral("NOM_CLIENTE"), QStringLiteral("DOC_CLIENTE"),
                    QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("VALOR_CHEQUE"), QStringLiteral("ADIANTAMENTO"),
                    QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("NUM_CONTA"), QStringLiteral("NUM_AGENCIA"),
                    QStringLiteral("NUM_BANCO"), QStringLiteral("NOM_CLI")},
        QList<int>{80, 285, 0, 65, 70, 70, 0, 80, 45, 40, 0}, this);

    connect(ui->btbtnExibirDevedores, &QPushButton::clicked, this, &TfrmControleDevedores::btbtnExibirDevedoresClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleDevedores::btbtnFecharClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmControleDevedores::btbtnGravarClick);
    connect(ui->spdbttnCancelaDevedor, &QToolButton::clicked, this, &TfrmControleDevedores::spdbttnCancelaDevedorClick);
    connect(ui->edtPesquisa, &QLineEdit::textChanged, this, &TfrmControleDevedores::edtPesquisaChange);
    connect(ui->dbgrdDados, &QTableView::doubleClicked, this, &TfrmControleDevedores::dbgrdDadosDblClick);
    connect(ui->chckbxCobrarJuros, &QCheckBox::clicked, this, &TfrmControleDevedores::chckbxCobrarJurosClick);
    ui->crrncedtAdiantamento->installEventFilter(this);
    m_foco = new FocoCampos(this, [](const std::function<void()> &f) { f(); });
    // Once the box has taken the typed amount.
    m_foco->Saida(ui->crrncedtAdiantamento, [this] {
        // Queued, so the handler runs from the event loop after the focus change is over and reads
        // the new amount. With this as the receiver, Qt drops the call if the dialog is destroyed
        // first.
        QMetaObject::invokeMethod(this, &TfrmControleDevedores::crrncedtAdiantamentoExit, Qt::QueuedConnection);
    });
    // Enter in this box is handled by eventFilter below, which jumps to btbtnGravar and not to the
    // next box in tab order.
    EnterAsTabFilter::exclude(ui->crrncedtAdiantamento);
    EnterAsTabFilter::install(this);
    frmControleDevedores = this;
}

TfrmControleDevedores::~TfrmControleDevedores()
{
    delete m_foco;   // the child controls go after this body; their focus changes must not reach it
    // A screen built later may have taken the pointer over; only the screen it still names resets
    // it.
    if (frmControleDevedores == this)
        frmControleDevedores = nullptr;
}

ModeloTitulos *TfrmControleDevedores::modelo() const
{
    return m_lista->modelo();
}

bool TfrmControleDevedores::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == ui->crrncedtAdiantamento) {
        if (e->type() == QEvent::KeyPress && ehEnter(static_cast<QKeyEvent *>(e))) {
            ui->crrncedtAdiantamento->clearFocus();   // takes the typed amount
            ui->btbtnGravar->setFocus();
            // The key stops here, so the dialog does not also take Enter as a press of its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleDevedores::FormShow()
{
    // A database error here just shows its message: the dates and the disabled buttons below are
    // still set, and the screen opens.
    try {
        CarregaContas(ui->cmbbxConta);
        Abre(Dados->ClienteAuxiliar, QStringLiteral("Select JUROS_MORA from PARAMETROS"));
        // With no row in PARAMETROS the interest box keeps what it holds.
        if (!Dados->ClienteAuxiliar->isEmpty())
            ui->crrncedtJuros->setValue(Dados->ClienteAuxiliar->field(QStringLiteral("JUROS_MORA")).value().toDouble());
        Dados->ClienteAuxiliar->close();
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    ui->mskedtDataIni->setDate(Clock::today());
    ui->mskedtDataFim->setDate(Clock::today());
    ui->btbtnGravar->setEnabled(false);
    ui->spdbttnCancelaDevedor->setEnabled(false);
}

void TfrmControleDevedores::ExibeDevedores()
{
    QDate inicio, fim;
    if (m_lista->periodo(inicio, fim) != Periodo::Lido)
        return;
    bool achou = false;
    try {
        // An SQL error returns from the catch, so the "nothing found" message below appears only
        // when the query itself worked and brought no rows.
        achou = m_lista->mostra(ListaDevedores(Dados->Conexao, inicio, fim));
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
        return;
    }
    if (!achou)
        dlg::ShowMessage(QStringLiteral("Nada encontrado! Tecle <ENTER>."));
}

void TfrmControleDevedores::btbtnExibirDevedoresClick()
{
    if (ui->mskedtDataIni->isEmpty() || ui->mskedtDataFim->isEmpty())
        return;
    ExibeDevedores();
    // Runs even when the listing failed or came back empty, so a title opened from the former list
    // cannot be received or cancelled afterwards.
    LimpaDetalhe();
}

void TfrmControleDevedores::edtPesquisaChange()
{
    m_lista->localiza();
}

void TfrmControleDevedores::LimpaDetalhe()
{
    m_aberto.reset();
    m_lista->limpaDetalhe();
    for (TMoneyEdit *e : {ui->crrncedtSaldoDevido, ui->crrncedtAdiantamento, ui->crrncedtRestante})
        e->clear();
    ui->btbtnGravar->setEnabled(false);
    ui->spdbttnCancelaDevedor->setEnabled(false);
}

void TfrmControleDevedores::dbgrdDadosDblClick()
{
    for (TMoneyEdit *e : {ui->crrncedtSaldoDevido, ui->crrncedtAdiantamento, ui->crrncedtRestante})
        e->clear();
    const Titulo *t = m_lista->abreAtual();
    if (!t)
        return;
    // A copy, because t points to data held by the list, which is filled again after an operation.
    m_aberto = *t;
    // opened without interest, whatever the box says, until it is toggled
    ui->crrncedtSaldoDevido->setValue(::CalculaSaldoDevido(t->VALOR_CHEQUE, t->ADIANTAMENTO, false, 0, {}, {}));
    ui->btbtnGravar->setEnabled(true);
    ui->spdbttnCancelaDevedor->setEnabled(true);
    ui->crrncedtAdiantamento->setFocus();
}

void TfrmControleDevedores::CalculaSaldoDevido()
{
    if (!m_aberto)
        return;   // no title open: no balance changes
    // The leading :: picks the free function; without it the name would mean this method, which
    // takes no arguments. Interest runs from the due date to today, at the rate now in the box.
    const double saldo = ::CalculaSaldoDevido(m_aberto->VALOR_CHEQUE, m_aberto->ADIANTAMENTO, ui->chckbxCobrarJuros->isChecked(),
                                              ui->crrncedtJuros->value(), m_aberto->DATA_VENCIMENTO, Clock::today());
    ui->crrncedtSaldoDevido->setValue(saldo);
    // The whole balance is shown as remaining, even if an amount is already typed; leaving the
    // amount box or recording the receipt subtracts it.
    ui->crrncedtRestante->setValue(saldo);
}

void TfrmControleDevedores::chckbxCobrarJurosClick()
{
    CalculaSaldoDevido();
}

void TfrmControleDevedores::crrncedtAdiantamentoExit()
{
    // With a balance of zero or less the box stays blank. Otherwise 500.00 owed and 200.00 typed
    // leave 300.00. A larger amount gives a negative figure here and is refused in
    // btbtnGravarClick.
    ui->crrncedtRestante->clear();
    if (ui->crrncedtSaldoDevido->value() > 0)
        ui->crrncedtRestante->setValue(ui->crrncedtSaldoDevido->value() - ui->crrncedtAdiantamento->value());
}

void TfrmControleDevedores::fimDaOperacao()
{
    ExibeDevedores();
    LimpaDetalhe();
}

void TfrmControleDevedores::btbtnGravarClick()
{
    if (!m_aberto)
        return;
    // what is left is worked out again from the boxes as they are now
    crrncedtAdiantamentoExit();
    const Currency valor = Currency::fromDouble(ui->crrncedtAdiantamento->value());
    const Currency saldo = Currency::fromDouble(ui->crrncedtSaldoDevido->value());
    // Accepts amounts above zero up to the whole balance: with 500.00 owed, 0.00 and 500.01 are
    // refused and 500.00 passes.
    if (valor <= Currency() || valor > saldo) {
        dlg::MessageBox(MsgTitulos::ValorAdiantamento, dlg::Icon::Warning);
        return;
    }
    if (dlg::Question(QStringLiteral("Confirma o recebimento dos dados informados?"), dlg::Button::Yes, kCaption)
        != dlg::Button::Yes)
        return;
    try {
        // Alterado is no exception: the user is warned, and the code then goes on to
        // fimDaOperacao, so the list is read again with the current data.
        if (RecebeTitulo(Dados->Conexao, *m_aberto, valor, saldo, ContaSelecionada(ui->cmbbxConta)) == Recebimento::Alterado)
            dlg::MessageBox(MsgDados::AlteradoOutroUsuario, dlg::Icon::Warning);
    } catch (const Falha &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
        if (!f.erroGrave())
            return;   // a box to put right: the title stays open
    }
    fimDaOperacao();
}

void TfrmControleDevedores::spdbttnCancelaDevedorClick()
{
    if (!m_aberto)
        return;
    if (dlg::Question(QStringLiteral("Confirma o cancelamento deste débito?"), dlg::Button::Yes, kCaption) != dlg::Button::Yes)
        return;
    try {
        if (!CancelaDevedor(Dados->Conexao, *m_aberto))
            dlg::MessageBox(MsgDados::AlteradoOutroUsuario, dlg::Icon::Warning);
    } catch (const Falha &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
    }
    // Reached after success, a changed title or a failure alike. Unlike btbtnGravarClick, no
    // failure keeps the title open, as there is no typed amount to correct.
    fimDaOperacao();
}

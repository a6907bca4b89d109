/*
 * Lists the settled titles of a period and reopens either the current one or the whole list. The
 * period boxes, the search, the grid and the detail are worked through m_lista, while the handlers
 * here ask for confirmation and show the messages. ExibeBaixas reads the period, queries and fills
 * the list; btbtnExibirDadosClick wraps it with the error and empty-result messages. Both
 * cancellations act on what the last listing loaded, then call that same handler so the grid shows
 * the database state again.
 */
#include "operations/untControleCancelamentoBaixa.h"
#include "ui_untControleCancelamentoBaixa.h"

#include "core/untDados.h"
#include "operations/ListagemTitulos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QKeyEvent>
#include <QMenu>

TfrmControleCancelamentoBaixa *frmControleCancelamentoBaixa = nullptr;

namespace {

const QString kCaption = QStringLiteral("NorvaskSoftware");
const QString kNadaEncontrado = QStringLiteral("Nada encontrado! Tecle <ENTER>.");

} // namespace

TfrmControleCancelamentoBaixa::TfrmControleCancelamentoBaixa(QWidget *owner)
    : TelaOperacao(owner), ui(std::make_unique<Ui::TfrmControleCancelamentoBaixa>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Built after setupUi, since caixasDe takes the widgets of the form. The names and the numbers
    // run in parallel, ten of each: the two zeros fall on DOC_CLIENTE and NUM_DOCUMENTO, so a
    // field added to one list needs its entry at the same place in the other.
    m_lista = std::make_unique<ListagemTitulos>(
        ListagemTitulos::caixasDe(*ui),
        QStringList{QStringLiteral("NUM_BORDERO"), QStringLiteral("NOM_CLIENTE"), QStringLiteral("DOC_CLIENTE"),
                    QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("DATA_VENCIMENTO"),
                    QStringLiteral("VALOR_CHEQUE"), QStringLiteral("NUM_CONTA"), QStringLiteral("NUM_AGENCIA"),
                    QStringLiteral("NUM_BANCO"), QStringLiteral("NOM_CLI")},
        QList<int>{80, 250, 0, 0, 65, 70, 80, 45, 40, 240}, this);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_todos = m_menu->addAction(QStringLiteral("Cancelar todos os documentos"));
    m_todos->setObjectName(QStringLiteral("Cancelartodososdocumentos1"));

    connect(ui->btbtnExibirDados, &QPushButton::clicked, this, &TfrmControleCancelamentoBaixa::btbtnExibirDadosClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleCancelamentoBaixa::btbtnFecharClick);
    connect(ui->spdbttnCancelaDevedor, &QToolButton::clicked, this, &TfrmControleCancelamentoBaixa::spdbttnCancelaDevedorClick);
    connect(ui->edtPesquisa, &QLineEdit::textChanged, this, &TfrmControleCancelamentoBaixa::edtPesquisaChange);
    connect(ui->dbgrdDados, &QTableView::doubleClicked, this, &TfrmControleCancelamentoBaixa::dbgrdDadosDblClick);
    connect(m_todos, &QAction::triggered, this, &TfrmControleCancelamentoBaixa::Cancelartodososdocumentos1Click);
    // Qt emits this signal only under the Qt::CustomContextMenu policy, and for a scroll area the
    // point is in viewport coordinates, hence the mapping through viewport().
    connect(ui->dbgrdDados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        m_menu->popup(ui->dbgrdDados->viewport()->mapToGlobal(p));
    });
    EnterAsTabFilter::install(this);
    frmControleCancelamentoBaixa = this;
}

TfrmControleCancelamentoBaixa::~TfrmControleCancelamentoBaixa()
{
    // A later instance may have taken the global over: if A is created, then B, destroying A must
    // leave the pointer on B.
    if (frmControleCancelamentoBaixa == this)
        frmControleCancelamentoBaixa = nullptr;
}

ModeloTitulos *TfrmControleCancelamentoBaixa::modelo() const
{
    return m_lista->modelo();
}

bool TfrmControleCancelamentoBaixa::ExibeBaixas()
{
    QDate inicio, fim;
    m_dataInvalida = false;
    const Periodo p = m_lista->periodo(inicio, fim);
    // Kept for btbtnExibirDadosClick, because the false returned below does not tell a bad date
    // from a period that yielded nothing.
    m_dataInvalida = p == Periodo::Invalido;   // already told
    if (p != Periodo::Lido)
        return false;
    return m_lista->mostra(ListaBaixados(Dados->Conexao, inicio, fim, ui->rdbtnBaixa->isChecked()));
}

void TfrmControleCancelamentoBaixa::btbtnExibirDadosClick()
{
    bool achou = false;
    try {
        achou = ExibeBaixas();
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
        return;
    }
    // Focus returns to the first date box in both cases, but a database error has already left
    // above without moving it.
    if (!achou) {
        if (!m_dataInvalida)
            dlg::ShowMessage(kNadaEncontrado);
        ui->mskedtDataIni->setFocus();
    }
}

void TfrmControleCancelamentoBaixa::LimpaDetalhe()
{
    m_lista->limpaDetalhe();
}

void TfrmControleCancelamentoBaixa::dbgrdDadosDblClick()
{
    m_lista->abreAtual();
}

void TfrmControleCancelamentoBaixa::edtPesquisaChange()
{
    m_lista->localiza();
}

void TfrmControleCancelamentoBaixa::spdbttnCancelaDevedorClick()
{
    const Titulo *atual = m_lista->atual();
    if (!atual)
        return;   // no current title: nothing to cancel
    // Copied before the question box runs its event loop, so the title reopened is the one that
    // was current when the user was asked.
    const Titulo t = *atual;
    if (dlg::Question(QStringLiteral("Confirma o cancelamento desta baixa?"), dlg::Button::Yes, kCaption) != dlg::Button::Yes)
        return;
    try {
        if (!ReabreTitulo(Dados->Conexao, t))
            dlg::MessageBox(MsgDados::AlteradoOutroUsuario, dlg::Icon::Warning);
    } catch (const Falha &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
    }
    // Reached after success, a false result or a Falha alike, so a row changed by another user is
    // also read afresh.
    LimpaDetalhe();
    btbtnExibirDadosClick();
}

void TfrmControleCancelamentoBaixa::Cancelartodososdocumentos1Click()
{
    if (modelo()->vazio())
        return;
    if (dlg::Question(QStringLiteral("Confirma o cancelamento de TODAS as baixa?"), dlg::Button::Yes, kCaption)
        != dlg::Button::Yes)
        return;
    // one transaction for them all: the ones that could not be reopened are reported, the others
    // land together
    try {
        // Takes the titles held by the model, not the date boxes, which may have been edited since
        // the listing. With 10 listed and 2 in Falhas, 8 are reopened and the message names the 2;
        // a thrown Falha means none was.
        const ResultadoLote r = ReabreLote(Dados->Conexao, modelo()->titulos());
        if (!r.Falhas.isEmpty())
            dlg::MessageBox(QStringLiteral("As baixas abaixo não foram canceladas:\n") + TextoFalhas(r.Falhas),
                            dlg::Icon::Warning);
    } catch (const Falha &f) {
        dlg::MessageBox(QStringLiteral("Nenhuma baixa foi cancelada:\n") + f.mensagem(), dlg::Icon::Stop);
    }
    btbtnExibirDadosClick();
}

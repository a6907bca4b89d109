#include "operations/untControleCancelamentoBaixa.h"
#include "ui_untControleCancelamentoBaixa.h"

#include "core/untDados.h"
#include "operations/ModeloTitulos.h"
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
    : QDialog(owner), ui(std::make_unique<Ui::TfrmControleCancelamentoBaixa>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_modelo = new ModeloTitulos({{QStringLiteral("NUM_BORDERO"), QStringLiteral("N.º Documento"), 80},
                                  {QStringLiteral("NOM_CLIENTE"), QStringLiteral("Nome do sacado"), 250},
                                  {QStringLiteral("DOC_CLIENTE"), QStringLiteral("Doc. Cliente"), 0},
                                  {QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("N.º Cheque"), 0},
                                  {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 65},
                                  {QStringLiteral("VALOR_CHEQUE"), QStringLiteral("Valor"), 70},
                                  {QStringLiteral("NUM_CONTA"), QStringLiteral("N.º Conta"), 80},
                                  {QStringLiteral("NUM_AGENCIA"), QStringLiteral("Agência"), 45},
                                  {QStringLiteral("NUM_BANCO"), QStringLiteral("Banco"), 40},
                                  {QStringLiteral("NOM_CLI"), QStringLiteral("Nome do Cliente"), 240}},
                                 this);
    ConfiguraGrade(ui->dbgrdDados, m_modelo);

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
    connect(ui->dbgrdDados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        m_menu->popup(ui->dbgrdDados->viewport()->mapToGlobal(p));
    });
    EnterAsTabFilter::install(this);
    frmControleCancelamentoBaixa = this;
}

TfrmControleCancelamentoBaixa::~TfrmControleCancelamentoBaixa()
{
    if (frmControleCancelamentoBaixa == this)
        frmControleCancelamentoBaixa = nullptr;
}

void TfrmControleCancelamentoBaixa::btbtnFecharClick()
{
    close();
}

bool TfrmControleCancelamentoBaixa::ExibeBaixas()
{
    QDate inicio, fim;
    m_dataInvalida = false;
    const Periodo p = LePeriodo(ui->mskedtDataIni, ui->mskedtDataFim, inicio, fim);
    m_dataInvalida = p == Periodo::Invalido;   // already told
    if (p != Periodo::Lido)
        return false;
    m_modelo->define(ListaBaixados(Dados->Conexao, inicio, fim, ui->rdbtnBaixa->isChecked()));
    if (!m_modelo->vazio())
        ui->dbgrdDados->setCurrentIndex(m_modelo->index(0, 0));
    return !m_modelo->vazio();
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
    if (!achou) {
        if (!m_dataInvalida)
            dlg::ShowMessage(kNadaEncontrado);
        ui->mskedtDataIni->setFocus();
    }
}

void TfrmControleCancelamentoBaixa::LimpaDetalhe()
{
    ui->edtNomeEmpresa->clear();
    ui->edtNumBordero->clear();
    ui->mskedtDataVencimento->clear();
    ui->mskedtDataEmissao->clear();
    ui->crrncedtValor->clear();
}

void TfrmControleCancelamentoBaixa::dbgrdDadosDblClick()
{
    const QModelIndex i = ui->dbgrdDados->currentIndex();
    if (m_modelo->vazio() || !i.isValid())
        return;
    const Titulo &t = m_modelo->titulo(i.row());
    ui->mskedtDataVencimento->setDate(t.DATA_VENCIMENTO);
    ui->mskedtDataEmissao->setDate(t.DATA_BORDERO);
    ui->edtNomeEmpresa->setText(t.NOM_CLI);
    ui->edtNumBordero->setText(QString::number(t.NUM_BORDERO));
    ui->crrncedtValor->setValue(t.VALOR_CHEQUE.toDouble());
}

void TfrmControleCancelamentoBaixa::edtPesquisaChange()
{
    const int linha = LocalizaTitulo(m_modelo->titulos(), ui->edtPesquisa->text());
    if (linha >= 0)
        ui->dbgrdDados->setCurrentIndex(m_modelo->index(linha, qMax(0, ui->dbgrdDados->currentIndex().column())));
}

void TfrmControleCancelamentoBaixa::spdbttnCancelaDevedorClick()
{
    const QModelIndex i = ui->dbgrdDados->currentIndex();
    if (m_modelo->vazio() || !i.isValid())
        return;   // no current title: nothing to cancel
    if (dlg::Question(QStringLiteral("Confirma o cancelamento desta baixa?"), dlg::Button::Yes, kCaption) != dlg::Button::Yes)
        return;
    try {
        if (!ReabreTitulo(Dados->Conexao, m_modelo->titulo(i.row())))
            dlg::MessageBox(MsgDados::AlteradoOutroUsuario, dlg::Icon::Warning);
    } catch (const FalhaTitulo &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
    }
    LimpaDetalhe();
    btbtnExibirDadosClick();
}

void TfrmControleCancelamentoBaixa::Cancelartodososdocumentos1Click()
{
    if (m_modelo->vazio())
        return;
    if (dlg::Question(QStringLiteral("Confirma o cancelamento de TODAS as baixa?"), dlg::Button::Yes, kCaption)
        != dlg::Button::Yes)
        return;
    // one transaction for them all: the ones that could not be reopened are reported, the others
    // land together
    try {
        const ResultadoLote r = ReabreLote(Dados->Conexao, m_modelo->titulos());
        if (!r.Falhas.isEmpty())
            dlg::MessageBox(QStringLiteral("As baixas abaixo não foram canceladas:\n") + TextoFalhas(r.Falhas),
                            dlg::Icon::Warning);
    } catch (const FalhaTitulo &f) {
        dlg::MessageBox(QStringLiteral("Nenhuma baixa foi cancelada:\n") + f.mensagem(), dlg::Icon::Stop);
    }
    btbtnExibirDadosClick();
}

void TfrmControleCancelamentoBaixa::keyPressEvent(QKeyEvent *e)
{
    // Esc would throw away what is typed or marked: the screen closes by Fechar only.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

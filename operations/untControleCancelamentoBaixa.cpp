#include "operations/untControleCancelamentoBaixa.h"

#include "core/untDados.h"
#include "operations/ModeloTitulos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmControleCancelamentoBaixa *frmControleCancelamentoBaixa = nullptr;

namespace {

const QString kCaption = QStringLiteral("NorvaskSoftware");
const QString kNadaEncontrado = QStringLiteral("Nada encontrado! Tecle <ENTER>.");

template <class W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace

TfrmControleCancelamentoBaixa::TfrmControleCancelamentoBaixa(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmControleCancelamentoBaixa"));
    setWindowTitle(QStringLiteral("Cancelamento de baixa"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *raiz = new QVBoxLayout(this);
    auto *cab = new QHBoxLayout;
    raiz->addLayout(cab);
    auto *pesquisa = new QVBoxLayout;
    cab->addLayout(pesquisa, 1);
    pesquisa->addWidget(new QLabel(QStringLiteral("Digite o nome do sacado ou o CPF/CNPJ para localizar"), this));
    edtPesquisa = nomeado(new QLineEdit(this), "edtPesquisa");
    pesquisa->addWidget(edtPesquisa);
    auto *grupo = new QGroupBox(QStringLiteral("Informe o período desejado"), this);
    cab->addWidget(grupo);
    auto *gp = new QHBoxLayout(grupo);
    mskedtDataIni = nomeado(new TDateEdit(grupo), "mskedtDataIni");
    gp->addWidget(mskedtDataIni);
    gp->addWidget(new QLabel(QStringLiteral("até"), grupo));
    mskedtDataFim = nomeado(new TDateEdit(grupo), "mskedtDataFim");
    gp->addWidget(mskedtDataFim);
    auto *filtro = nomeado(new QGroupBox(QStringLiteral("Filtrar por..."), this), "rdgrpFiltraPor");
    cab->addWidget(filtro);
    auto *fl = new QHBoxLayout(filtro);
    m_vencimento = new QRadioButton(QStringLiteral("Vencimento"), filtro);
    m_baixa = new QRadioButton(QStringLiteral("Baixa"), filtro);
    m_vencimento->setChecked(true);
    fl->addWidget(m_vencimento);
    fl->addWidget(m_baixa);
    btbtnExibirDados = nomeado(new QPushButton(QStringLiteral("Exibir"), this), "btbtnExibirDados");
    btbtnExibirDados->setAutoDefault(false);
    cab->addWidget(btbtnExibirDados);

    dbgrdDados = nomeado(new QTableView(this), "dbgrdDados");
    dbgrdDados->setContextMenuPolicy(Qt::CustomContextMenu);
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
    ConfiguraGrade(dbgrdDados, m_modelo);
    raiz->addWidget(dbgrdDados, 1);
    auto *dicas = new QHBoxLayout;
    raiz->addLayout(dicas);
    dicas->addWidget(new QLabel(QStringLiteral("Clique duplo para exibir os dados do documento"), this));
    dicas->addStretch(1);
    dicas->addWidget(new QLabel(QStringLiteral("Clique com o botão direito para cancelar todas as baixas."), this));

    auto *det = new QGridLayout;
    raiz->addLayout(det);
    auto soLeitura = [](QLineEdit *e) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    det->addWidget(new QLabel(QStringLiteral("Nome da empresa"), this), 0, 0);
    edtNomeEmpresa = soLeitura(nomeado(new QLineEdit(this), "edtNomeEmpresa"));
    det->addWidget(edtNomeEmpresa, 1, 0);
    det->addWidget(new QLabel(QStringLiteral("Nº bordero"), this), 0, 1);
    edtNumBordero = soLeitura(nomeado(new QLineEdit(this), "edtNumBordero"));
    det->addWidget(edtNumBordero, 1, 1);
    det->addWidget(new QLabel(QStringLiteral("Vencido em"), this), 0, 2);
    mskedtDataVencimento = nomeado(new TDateEdit(this), "mskedtDataVencimento");
    soLeitura(mskedtDataVencimento);
    det->addWidget(mskedtDataVencimento, 1, 2);
    det->addWidget(new QLabel(QStringLiteral("Data emissão"), this), 0, 3);
    mskedtDataEmissao = nomeado(new TDateEdit(this), "mskedtDataEmissao");
    soLeitura(mskedtDataEmissao);
    det->addWidget(mskedtDataEmissao, 1, 3);
    det->addWidget(new QLabel(QStringLiteral("Valor "), this), 0, 4);
    crrncedtValor = nomeado(new TMoneyEdit(this), "crrncedtValor");
    crrncedtValor->setDisplayFormat(QStringLiteral("R$ ,0.00"));
    crrncedtValor->setReadOnly(true);
    crrncedtValor->setFocusPolicy(Qt::NoFocus);
    det->addWidget(crrncedtValor, 1, 4);
    det->setColumnStretch(0, 1);

    auto *botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    spdbttnCancelaDevedor = nomeado(new QToolButton(this), "spdbttnCancelaDevedor");
    spdbttnCancelaDevedor->setText(QStringLiteral("Cancelar Baixa"));
    spdbttnCancelaDevedor->setAutoRaise(true);
    botoes->addWidget(spdbttnCancelaDevedor);
    botoes->addStretch(1);
    btbtnFechar = nomeado(new QPushButton(QStringLiteral("&Fechar"), this), "btbtnFechar");
    btbtnFechar->setFocusPolicy(Qt::ClickFocus);
    btbtnFechar->setAutoDefault(false);
    botoes->addWidget(btbtnFechar);

    m_menu = nomeado(new QMenu(this), "PopupMenu1");
    m_todos = m_menu->addAction(QStringLiteral("Cancelar todos os documentos"));
    m_todos->setObjectName(QStringLiteral("Cancelartodososdocumentos1"));

    connect(btbtnExibirDados, &QPushButton::clicked, this, &TfrmControleCancelamentoBaixa::btbtnExibirDadosClick);
    connect(btbtnFechar, &QPushButton::clicked, this, &TfrmControleCancelamentoBaixa::btbtnFecharClick);
    connect(spdbttnCancelaDevedor, &QToolButton::clicked, this, &TfrmControleCancelamentoBaixa::spdbttnCancelaDevedorClick);
    connect(edtPesquisa, &QLineEdit::textChanged, this, &TfrmControleCancelamentoBaixa::edtPesquisaChange);
    connect(dbgrdDados, &QTableView::doubleClicked, this, &TfrmControleCancelamentoBaixa::dbgrdDadosDblClick);
    connect(m_todos, &QAction::triggered, this, &TfrmControleCancelamentoBaixa::Cancelartodososdocumentos1Click);
    connect(dbgrdDados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        m_menu->popup(dbgrdDados->viewport()->mapToGlobal(p));
    });
    EnterAsTabFilter::install(this);
    resize(900, 560);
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
    const Periodo p = LePeriodo(mskedtDataIni, mskedtDataFim, inicio, fim);
    m_dataInvalida = p == Periodo::Invalido;   // already told
    if (p != Periodo::Lido)
        return false;
    m_modelo->define(ListaBaixados(Dados->Conexao, inicio, fim, m_baixa->isChecked()));
    if (!m_modelo->vazio())
        dbgrdDados->setCurrentIndex(m_modelo->index(0, 0));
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
        mskedtDataIni->setFocus();
    }
}

void TfrmControleCancelamentoBaixa::LimpaDetalhe()
{
    edtNomeEmpresa->clear();
    edtNumBordero->clear();
    mskedtDataVencimento->clear();
    mskedtDataEmissao->clear();
    crrncedtValor->clear();
}

void TfrmControleCancelamentoBaixa::dbgrdDadosDblClick()
{
    const QModelIndex i = dbgrdDados->currentIndex();
    if (m_modelo->vazio() || !i.isValid())
        return;
    const Titulo &t = m_modelo->titulo(i.row());
    mskedtDataVencimento->setDate(t.DATA_VENCIMENTO);
    mskedtDataEmissao->setDate(t.DATA_BORDERO);
    edtNomeEmpresa->setText(t.NOM_CLI);
    edtNumBordero->setText(QString::number(t.NUM_BORDERO));
    crrncedtValor->setValue(t.VALOR_CHEQUE.toDouble());
}

void TfrmControleCancelamentoBaixa::edtPesquisaChange()
{
    const int linha = LocalizaTitulo(m_modelo->titulos(), edtPesquisa->text());
    if (linha >= 0)
        dbgrdDados->setCurrentIndex(m_modelo->index(linha, qMax(0, dbgrdDados->currentIndex().column())));
}

void TfrmControleCancelamentoBaixa::spdbttnCancelaDevedorClick()
{
    const QModelIndex i = dbgrdDados->currentIndex();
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

#include "operations/untControleDevedores.h"

#include "kernel/Clock.h"
#include "core/TeclaEnter.h"
#include "core/untDados.h"
#include "operations/ModeloTitulos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmControleDevedores *frmControleDevedores = nullptr;

namespace {

const QString kCaption = QStringLiteral("NorvaskSoftware");

template <class W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

TMoneyEdit *moeda(const char *nome, QWidget *pai, bool soLeitura)
{
    auto *e = nomeado(new TMoneyEdit(pai), nome);
    e->setDisplayFormat(QStringLiteral("R$ ,0.00"));
    e->setReadOnly(soLeitura);
    if (soLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TfrmControleDevedores::TfrmControleDevedores(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmControleDevedores"));
    setWindowTitle(QStringLiteral("Controle de Devedores"));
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
    btbtnExibirDevedores = nomeado(new QPushButton(QStringLiteral("Exibir devedores"), this), "btbtnExibirDevedores");
    btbtnExibirDevedores->setAutoDefault(false);
    cab->addWidget(btbtnExibirDevedores);

    dbgrdDados = nomeado(new QTableView(this), "dbgrdDados");
    m_modelo = new ModeloTitulos({{QStringLiteral("NUM_BORDERO"), QStringLiteral("N.º Documento"), 80},
                                  {QStringLiteral("NOM_CLIENTE"), QStringLiteral("Nome do sacado"), 285},
                                  {QStringLiteral("DOC_CLIENTE"), QStringLiteral("Doc. Cliente"), 0},
                                  {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 65},
                                  {QStringLiteral("VALOR_CHEQUE"), QStringLiteral("Valor"), 70},
                                  {QStringLiteral("ADIANTAMENTO"), QStringLiteral("Adiantamento"), 70},
                                  {QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("N.º Cheque"), 0},
                                  {QStringLiteral("NUM_CONTA"), QStringLiteral("N.º Conta"), 80},
                                  {QStringLiteral("NUM_AGENCIA"), QStringLiteral("Agência"), 45},
                                  {QStringLiteral("NUM_BANCO"), QStringLiteral("Banco"), 40},
                                  {QStringLiteral("NOM_CLI"), QStringLiteral("Nome do Cliente"), 0}},
                                 this);
    ConfiguraGrade(dbgrdDados, m_modelo);
    raiz->addWidget(dbgrdDados, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Clique duplo para exibir os dados do documento"), this));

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
    crrncedtValor = moeda("crrncedtValor", this, true);
    det->addWidget(crrncedtValor, 1, 4);
    det->setColumnStretch(0, 1);

    auto *baixo = new QHBoxLayout;
    raiz->addLayout(baixo);
    auto *contas = new QVBoxLayout;
    baixo->addLayout(contas, 1);
    auto *lblConta = new QLabel(QStringLiteral("Selecione a Conta para Depósito"), this);
    lblConta->setStyleSheet(QStringLiteral("color: red"));
    contas->addWidget(lblConta);
    cmbbxConta = nomeado(new QComboBox(this), "cmbbxConta");
    cmbbxConta->setFocusPolicy(Qt::ClickFocus);
    contas->addWidget(cmbbxConta);
    spdbttnCancelaDevedor = nomeado(new QToolButton(this), "spdbttnCancelaDevedor");
    spdbttnCancelaDevedor->setText(QStringLiteral("Cancelar devedor"));
    spdbttnCancelaDevedor->setAutoRaise(true);
    contas->addWidget(spdbttnCancelaDevedor, 0, Qt::AlignLeft);
    contas->addStretch(1);

    auto *valores = new QGridLayout;
    baixo->addLayout(valores);
    valores->addWidget(new QLabel(QStringLiteral("Saldo devido........"), this), 0, 0);
    crrncedtSaldoDevido = moeda("crrncedtSaldoDevido", this, false);
    valores->addWidget(crrncedtSaldoDevido, 0, 1);
    valores->addWidget(new QLabel(QStringLiteral("Adiantamento......."), this), 1, 0);
    crrncedtAdiantamento = moeda("crrncedtAdiantamento", this, false);
    valores->addWidget(crrncedtAdiantamento, 1, 1);
    valores->addWidget(new QLabel(QStringLiteral("Restante.............."), this), 2, 0);
    crrncedtRestante = moeda("crrncedtRestante", this, true);
    valores->addWidget(crrncedtRestante, 2, 1);
    valores->addWidget(new QLabel(QStringLiteral("Juros de Mora :"), this), 0, 2);
    crrncedtJuros = nomeado(new TMoneyEdit(this), "crrncedtJuros");
    crrncedtJuros->setDecimals(3);
    crrncedtJuros->setDisplayFormat(QStringLiteral("% ,0.000"));
    valores->addWidget(crrncedtJuros, 0, 3);
    chckbxCobrarJuros = nomeado(new QCheckBox(QStringLiteral("Cobrar ?"), this), "chckbxCobrarJuros");
    valores->addWidget(chckbxCobrarJuros, 1, 3);
    btbtnGravar = nomeado(new QPushButton(QStringLiteral("Gravar"), this), "btbtnGravar");
    btbtnFechar = nomeado(new QPushButton(QStringLiteral("&Fechar"), this), "btbtnFechar");
    btbtnFechar->setFocusPolicy(Qt::ClickFocus);
    for (QPushButton *b : {btbtnGravar, btbtnFechar})
        b->setAutoDefault(false);
    valores->addWidget(btbtnGravar, 2, 2);
    valores->addWidget(btbtnFechar, 2, 3);

    connect(btbtnExibirDevedores, &QPushButton::clicked, this, &TfrmControleDevedores::btbtnExibirDevedoresClick);
    connect(btbtnFechar, &QPushButton::clicked, this, &TfrmControleDevedores::btbtnFecharClick);
    connect(btbtnGravar, &QPushButton::clicked, this, &TfrmControleDevedores::btbtnGravarClick);
    connect(spdbttnCancelaDevedor, &QToolButton::clicked, this, &TfrmControleDevedores::spdbttnCancelaDevedorClick);
    connect(edtPesquisa, &QLineEdit::textChanged, this, &TfrmControleDevedores::edtPesquisaChange);
    connect(dbgrdDados, &QTableView::doubleClicked, this, &TfrmControleDevedores::dbgrdDadosDblClick);
    connect(chckbxCobrarJuros, &QCheckBox::clicked, this, &TfrmControleDevedores::chckbxCobrarJurosClick);
    crrncedtAdiantamento->installEventFilter(this);
    EnterAsTabFilter::exclude(crrncedtAdiantamento);
    EnterAsTabFilter::install(this);
    resize(900, 620);
    frmControleDevedores = this;
}

TfrmControleDevedores::~TfrmControleDevedores()
{
    if (frmControleDevedores == this)
        frmControleDevedores = nullptr;
}

void TfrmControleDevedores::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

bool TfrmControleDevedores::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == crrncedtAdiantamento) {
        if (e->type() == QEvent::KeyPress && ehEnter(static_cast<QKeyEvent *>(e))) {
            crrncedtAdiantamento->clearFocus();   // takes the typed amount
            btbtnGravar->setFocus();
            return true;
        }
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
                // after the box has taken the typed amount
                const bool res = QDialog::eventFilter(obj, e);
                QMetaObject::invokeMethod(this, &TfrmControleDevedores::crrncedtAdiantamentoExit, Qt::QueuedConnection);
                return res;
            }
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleDevedores::FormShow()
{
    try {
        CarregaContas(cmbbxConta);
        Abre(Dados->ClienteAuxiliar, QStringLiteral("Select JUROS_MORA from PARAMETROS"));
        if (!Dados->ClienteAuxiliar->isEmpty())
            crrncedtJuros->setValue(Dados->ClienteAuxiliar->field(QStringLiteral("JUROS_MORA")).value().toDouble());
        Dados->ClienteAuxiliar->close();
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    mskedtDataIni->setDate(Clock::today());
    mskedtDataFim->setDate(Clock::today());
    btbtnGravar->setEnabled(false);
    spdbttnCancelaDevedor->setEnabled(false);
}

void TfrmControleDevedores::btbtnFecharClick()
{
    close();
}

void TfrmControleDevedores::ExibeDevedores()
{
    QDate inicio, fim;
    if (LePeriodo(mskedtDataIni, mskedtDataFim, inicio, fim) != Periodo::Lido)
        return;
    try {
        m_modelo->define(ListaDevedores(Dados->Conexao, inicio, fim));
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
        return;
    }
    if (m_modelo->vazio())
        dlg::ShowMessage(QStringLiteral("Nada encontrado! Tecle <ENTER>."));
    else
        dbgrdDados->setCurrentIndex(m_modelo->index(0, 0));
}

void TfrmControleDevedores::btbtnExibirDevedoresClick()
{
    if (mskedtDataIni->isEmpty() || mskedtDataFim->isEmpty())
        return;
    ExibeDevedores();
    LimpaDetalhe();
}

void TfrmControleDevedores::edtPesquisaChange()
{
    const int linha = LocalizaTitulo(m_modelo->titulos(), edtPesquisa->text());
    if (linha >= 0)
        dbgrdDados->setCurrentIndex(m_modelo->index(linha, qMax(0, dbgrdDados->currentIndex().column())));
}

void TfrmControleDevedores::LimpaDetalhe()
{
    m_aberto.reset();
    edtNomeEmpresa->clear();
    edtNumBordero->clear();
    mskedtDataVencimento->clear();
    mskedtDataEmissao->clear();
    crrncedtValor->clear();
    crrncedtSaldoDevido->clear();
    crrncedtAdiantamento->clear();
    crrncedtRestante->clear();
    btbtnGravar->setEnabled(false);
    spdbttnCancelaDevedor->setEnabled(false);
}

void TfrmControleDevedores::dbgrdDadosDblClick()
{
    crrncedtSaldoDevido->clear();
    crrncedtAdiantamento->clear();
    crrncedtRestante->clear();
    const QModelIndex i = dbgrdDados->currentIndex();
    if (m_modelo->vazio() || !i.isValid())
        return;
    const Titulo &t = m_modelo->titulo(i.row());
    m_aberto = t;
    mskedtDataVencimento->setDate(t.DATA_VENCIMENTO);
    mskedtDataEmissao->setDate(t.DATA_BORDERO);
    edtNomeEmpresa->setText(t.NOM_CLI);
    edtNumBordero->setText(QString::number(t.NUM_BORDERO));
    crrncedtValor->setValue(t.VALOR_CHEQUE.toDouble());
    // opened without interest, whatever the box says, until it is toggled
    crrncedtSaldoDevido->setValue(::CalculaSaldoDevido(t.VALOR_CHEQUE, t.ADIANTAMENTO, false, 0, {}, {}));
    btbtnGravar->setEnabled(true);
    spdbttnCancelaDevedor->setEnabled(true);
    crrncedtAdiantamento->setFocus();
}

void TfrmControleDevedores::CalculaSaldoDevido()
{
    if (!m_aberto)
        return;   // no title open: no balance changes
    const double saldo = ::CalculaSaldoDevido(m_aberto->VALOR_CHEQUE, m_aberto->ADIANTAMENTO, chckbxCobrarJuros->isChecked(),
                                              crrncedtJuros->value(), m_aberto->DATA_VENCIMENTO, Clock::today());
    crrncedtSaldoDevido->setValue(saldo);
    crrncedtRestante->setValue(saldo);
}

void TfrmControleDevedores::chckbxCobrarJurosClick()
{
    CalculaSaldoDevido();
}

void TfrmControleDevedores::crrncedtAdiantamentoExit()
{
    crrncedtRestante->clear();
    if (crrncedtSaldoDevido->value() > 0)
        crrncedtRestante->setValue(crrncedtSaldoDevido->value() - crrncedtAdiantamento->value());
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
    const Currency valor = Currency::fromDouble(crrncedtAdiantamento->value());
    const Currency saldo = Currency::fromDouble(crrncedtSaldoDevido->value());
    if (valor <= Currency() || valor > saldo) {
        dlg::MessageBox(MsgTitulos::ValorAdiantamento, dlg::Icon::Warning);
        return;
    }
    if (dlg::Question(QStringLiteral("Confirma o recebimento dos dados informados?"), dlg::Button::Yes, kCaption)
        != dlg::Button::Yes)
        return;
    try {
        if (RecebeTitulo(Dados->Conexao, *m_aberto, valor, saldo, ContaSelecionada(cmbbxConta)) == Recebimento::Alterado)
            dlg::MessageBox(MsgDados::AlteradoOutroUsuario, dlg::Icon::Warning);
    } catch (const FalhaTitulo &f) {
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
    } catch (const FalhaTitulo &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
    }
    fimDaOperacao();
}

void TfrmControleDevedores::keyPressEvent(QKeyEvent *e)
{
    // Esc would throw away what is typed or marked: the screen closes by Fechar only.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

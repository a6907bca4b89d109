#include "operations/untControleFactoring.h"

#include "ui_untControleFactoring.h"

#include "core/Telas.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Sessao.h"
#include "core/untAcessoSenha.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "core/untMensagens.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "kernel/ArredondamentoCaixa.h"
#include "operations/BorderoVerificacoes.h"
#include "operations/CabecalhoCliente.h"
#include "operations/TeclasDocumento.h"
#include "operations/ItensBorderoModelo.h"
#include "operations/untPesquisaBordero.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "platform/widgets/TComboEdit.h"

#if __has_include("registers/untCadastroBanco.h")
#include "registers/untCadastroBanco.h"
#define MERIVANE_CADASTRO_BANCO 1
#endif
#if __has_include("registers/untCadastroAgenciaBancaria.h")
#include "registers/untCadastroAgenciaBancaria.h"
#define MERIVANE_CADASTRO_AGENCIA 1
#endif
#if __has_include("reports/untReportBorderoPrevia.h")
#include "reports/untReportBorderoPrevia.h"
#define MERIVANE_BORDERO_PREVIA 1
#endif
#if __has_include("reports/untReportBorderoDefinitivo.h")
#include "reports/untReportBorderoDefinitivo.h"
#define MERIVANE_BORDERO_DEFINITIVO 1
#endif
#if __has_include("reports/untReportBorderoParcelamento.h")
#include "reports/untReportBorderoParcelamento.h"
#define MERIVANE_BORDERO_PARCELAMENTO 1
#endif
#if __has_include("reports/untEmissaoNotaPromissoria.h")
#include "reports/untEmissaoNotaPromissoria.h"
#define MERIVANE_NOTA_PROMISSORIA 1
#endif

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cmath>

TfrmControleFactoring *frmControleFactoring = nullptr;

namespace {

sql::Database &banco() { return Dados->Conexao; }

const QString kVerifiqueItem = QStringLiteral("Verifique se todos os dados foram informados corretamente.");
const QString kVerifiqueBordero =
    QStringLiteral("Verifique se todas as informações do bordero foi preenchida corretamente.");
const QString kDataInvalida = QStringLiteral("Data inválida! Verifique.");
const QString kHoraInvalida = QStringLiteral("Hora inválida! Verifique.");
const QString kBancoNaoCadastrado = QStringLiteral("Banco não cadastrado! Verifique.");
const QString kCancelaBordero = QStringLiteral("Deseja cancelar o bordero? Os documentos informados serão perdidos.");
const QString kMascaraCpf = QStringLiteral("999\\.999\\.999\\-99;0;");
const QString &kMascaraCnpj = MascaraCnpj;

double caixa(long double v) { return double(ArredondaCaixa(v)); }

std::optional<int> inteiro(const QString &t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString somenteDigitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// A telephone of 10 or 11 digits, typed bare or with its usual signs, as "(99)9999-9999" or
// "(99)99999-9999"; any other text is kept as it is, so a stored number is never cut.
QString formataTelefone(const QString &t)
{
    const QString d = somenteDigitos(t);
    for (QChar c : t)
        if (!c.isDigit() && !QStringLiteral("()- ").contains(c))
            return t;
    if (d.size() == 10)
        return QStringLiteral("(%1)%2-%3").arg(d.left(2), d.mid(2, 4), d.mid(6));
    if (d.size() == 11)
        return QStringLiteral("(%1)%2-%3").arg(d.left(2), d.mid(2, 5), d.mid(7));
    return t;
}

TfrmControleFactoring::AbreCadastroBanco &cadastroBanco()
{
    static TfrmControleFactoring::AbreCadastroBanco f = [](QWidget *owner) -> QString {
#ifdef MERIVANE_CADASTRO_BANCO
        std::unique_ptr<TfrmCadastroBanco> form(new TfrmCadastroBanco(owner));
        frmCadastroBanco = form.get();
        struct Limpa { ~Limpa() { frmCadastroBanco = nullptr; } } limpa;
        if (form->ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("0")))
            form->exec();
        return form->edtCodigo()->text().trimmed();
#else
        Telas::Abre(QStringLiteral("TfrmCadastroBanco"), owner);
        return QString();
#endif
    };
    return f;
}

TfrmControleFactoring::AbreCadastroAgencia &cadastroAgencia()
{
    static TfrmControleFactoring::AbreCadastroAgencia f =
        [](QWidget *owner, const QString &agencia, const QString &banco, const QString &nomeBanco) -> QString {
#ifdef MERIVANE_CADASTRO_AGENCIA
        std::unique_ptr<TfrmCadastroAgenciaBancaria> form(new TfrmCadastroAgenciaBancaria(owner));
        frmCadastroAgenciaBancaria = form.get();
        struct Limpa { ~Limpa() { frmCadastroAgenciaBancaria = nullptr; } } limpa;
        if (form->ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("0"), QString())) {
            form->edtNumeroAgencia()->setText(agencia);
            form->cmbbxNumeroBanco()->setText(banco);
            form->edtNomeBanco()->setText(nomeBanco);
            form->exec();
        }
        return form->edtNumeroAgencia()->text().trimmed();
#else
        Q_UNUSED(banco);
        Q_UNUSED(nomeBanco);
        Telas::Abre(QStringLiteral("TfrmCadastroAgenciaBancaria"), owner);
        return agencia;
#endif
    };
    return f;
}

} // namespace

struct TfrmControleFactoring::Silencio : FocoCampos::Silencio {
    explicit Silencio(TfrmControleFactoring *f) : FocoCampos::Silencio(*f->m_foco) {}
};

TfrmControleFactoring::AbreCadastroBanco TfrmControleFactoring::InstalaCadastroBanco(AbreCadastroBanco f)
{
    AbreCadastroBanco antes = cadastroBanco();
    cadastroBanco() = std::move(f);
    return antes;
}

TfrmControleFactoring::AbreCadastroAgencia TfrmControleFactoring::InstalaCadastroAgencia(AbreCadastroAgencia f)
{
    AbreCadastroAgencia antes = cadastroAgencia();
    cadastroAgencia() = std::move(f);
    return antes;
}

TfrmControleFactoring::TfrmControleFactoring(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmControleFactoring>())
{
    ui->setupUi(this);

    m_modelo = new ItensBorderoModelo(&m_bordero.Itens, this);
    ui->dbgrddados->setModel(m_modelo);
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, [this] { m_itensAlterados = true; });
    ui->dbgrddados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbgrddados->verticalHeader()->setVisible(false);
    ui->dbgrddados->verticalHeader()->setDefaultSectionSize(22);
    ui->dbgrddados->setWordWrap(false);
    ui->dbgrddados->horizontalHeader()->setStretchLastSection(true);
    // Each column fits its title and its widest usual content in the grid's own font.
    const QFontMetrics fmCelula(ui->dbgrddados->font());
    const QFontMetrics fmTitulo(ui->dbgrddados->horizontalHeader()->font());
    for (int c = 0; c < ItensBorderoModelo::cTotal; ++c) {
        const QString titulo = m_modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int largura = std::max({ItensBorderoModelo::LarguraMinima(c), fmTitulo.horizontalAdvance(titulo) + 20,
                                      fmCelula.horizontalAdvance(ItensBorderoModelo::Amostra(c)) + 14});
        ui->dbgrddados->setColumnWidth(c, largura);
    }

    // Function keys through actions, enabled with their buttons.
    auto acao = [this](const QString &nome, Qt::Key tecla, void (TfrmControleFactoring::*slot)()) {
        return AcaoTecla(this, nome, tecla, [this, slot] { (this->*slot)(); });
    };
    m_actIncluir = acao(QStringLiteral("actIncluir"), Qt::Key_F4, &TfrmControleFactoring::btbtnIncluirClick);
    m_actGravar = acao(QStringLiteral("actGravar"), Qt::Key_F5, &TfrmControleFactoring::btbtnGravarBorderoClick);
    m_actExcluir = acao(QStringLiteral("actExcluir"), Qt::Key_F6, &TfrmControleFactoring::btbtnExcluirClick);
    m_actLocalizar = acao(QStringLiteral("actLocalizar"), Qt::Key_F9, &TfrmControleFactoring::btbtnLocalizarClick);
    m_actCancelar = acao(QStringLiteral("actCancelar"), Qt::Key_F12, &TfrmControleFactoring::cancelaPeloUsuario);
    m_botoes = {ui->btbtnIncluir, ui->btbtnLocalizar, ui->btbtnFechar, ui->btbtnGravarBordero, ui->btbtnExcluir,
                ui->btbtnCancelar, m_actIncluir, m_actLocalizar, m_actGravar, m_actExcluir, m_actCancelar,
                {ui->pnlCabecalho, ui->pnlCheque, ui->pnlDados}, nullptr};

    connect(ui->btbtnIncluir, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnIncluirClick);
    connect(ui->btbtnGravarBordero, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnGravarBorderoClick);
    connect(ui->btbtnExcluir, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnExcluirClick);
    connect(ui->btbtnLocalizar, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnLocalizarClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmControleFactoring::cancelaPeloUsuario);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnFecharClick);
    connect(ui->btbtnRecalcula, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnRecalculaClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnGravarClick);
    connect(ui->btbtnGravar1, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnGravar1Click);
    connect(ui->btbtnGravaParcela, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnGravaParcelaClick);
    connect(ui->btbtnCancelaItem, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnCancelaItemClick);
    connect(ui->btbtnCancelaItem1, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnCancelaItem1Click);
    connect(ui->btbtnCancelaItem2, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnCancelaItem2Click);
    connect(ui->cmbbxCodigoEmpresa, &TComboEdit::buttonClick, this,
            &TfrmControleFactoring::cmbbxCodigoEmpresaButtonClick);
    connect(ui->cmbbxNumeroBanco, &TComboEdit::buttonClick, this, &TfrmControleFactoring::cmbbxNumeroBancoButtonClick);
    connect(ui->cmbbxNumeroAgencia, &TComboEdit::buttonClick, this,
            &TfrmControleFactoring::cmbbxNumeroAgenciaButtonClick);
    connect(ui->chckbxTAC, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxTACClick);
    connect(ui->chckbxBoleto, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxBoletoClick);
    connect(ui->chckbxParcelamento, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxParcelamentoClick);
    connect(ui->dbgrddados, &QAbstractItemView::doubleClicked, this, &TfrmControleFactoring::dbgrddadosDblClick);
    connect(ui->dbgrddados->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            &TfrmControleFactoring::dbgrddadosColEnter);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmnDados"));
    m_mnitmCancela = m_menu->addAction(QStringLiteral("Cancelar"));
    m_mnitmCancela->setObjectName(QStringLiteral("mnitmCancela"));
    m_mnitmLibera = m_menu->addAction(QStringLiteral("Liberar"));
    m_mnitmLibera->setObjectName(QStringLiteral("mnitmLibera"));
    connect(m_mnitmCancela, &QAction::triggered, this, &TfrmControleFactoring::mnitmCancelaClick);
    connect(m_mnitmLibera, &QAction::triggered, this, &TfrmControleFactoring::mnitmLiberaClick);
    connect(ui->dbgrddados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = ui->dbgrddados->indexAt(p);
        if (i.isValid())
            ui->dbgrddados->setCurrentIndex(i);
        if (!m_bordero.Itens.isEmpty())
            m_menu->exec(ui->dbgrddados->viewport()->mapToGlobal(p));
    });

    // Enter and Exit handlers of the boxes.
    m_foco = new FocoCampos(this, [](const std::function<void()> &f) { dlg::Protegido(f); });
    m_botoes.Foco = m_foco;
    m_cabecalho = new CabecalhoCliente(this, {ui->cmbbxCodigoEmpresa, ui->edtNomeEmpresa, ui->crrncedtTaxa,
                                              ui->crrncedtLimiteConcedido, ui->crrncedtLimiteDisponivel}, m_foco);
    registraFoco(ui->cmbbxCodigoEmpresa, {}, [this] { cmbbxCodigoEmpresaExit(); });
    registraFoco(ui->crrncedtTaxa, [this] { crrncedtTaxaEnter(); }, [this] { crrncedtTaxaExit(); });
    registraFoco(ui->chckbxTAC, {}, [this] { chckbxTACExit(); });
    registraFoco(ui->crrncedtArredondar, [this] { crrncedtArredondarEnter(); }, [this] { crrncedtArredondarExit(); });
    registraFoco(ui->crrncedtOutraDespesa, [this] { crrncedtOutraDespesaEnter(); },
                 [this] { crrncedtOutraDespesaExit(); });
    registraFoco(ui->chckbxBoleto, {}, [this] { chckbxBoletoExit(); });
    registraFoco(ui->chckbxParcelamento, {}, [this] { chckbxParcelamentoExit(); });
    registraFoco(ui->mskedtData, {}, [this] {
        if (verificaData(ui->mskedtData))
            mskedtVencimentoExit();
    });
    registraFoco(ui->mskedtHora, {}, [this] { mskedtHoraExit(); });
    registraFoco(ui->mskedtCnpjCpf, [this] { mskedtCnpjCpfEnter(); }, [this] { mskedtCnpjCpfExit(); });
    registraFoco(ui->mskedtCnpjCpf1, [this] { mskedtCnpjCpf1Enter(); }, [this] { mskedtCnpjCpf1Exit(); });
    registraFoco(ui->cmbbxNumeroBanco, [this] { cmbbxNumeroBancoEnter(); }, [this] { cmbbxNumeroBancoExit(); });
    registraFoco(ui->cmbbxNumeroAgencia, {}, [this] { cmbbxNumeroAgenciaExit(); });
    registraFoco(ui->mskedtVencimento, {}, [this] { mskedtVencimentoExit(); });
    registraFoco(ui->mskedtVencimento1, {}, [this] { mskedtVencimento1Exit(); });
    registraFoco(ui->crrncedtValor, {}, [this] { crrncedtValorExit(); });
    registraFoco(ui->crrncedtValor1, {}, [this] { crrncedtValor1Exit(); });
    registraFoco(ui->mskedtTelefone1, {}, [this] {
        ui->mskedtTelefone1->setText(formataTelefone(ui->mskedtTelefone1->text().trimmed()));
    });
    registraFoco(ui->crrncedtQtdParcela, {}, [this] { crrncedtQtdParcelaExit(); });
    registraFoco(ui->crrncedtValorBrutoParcela, {}, [this] { crrncedtValorBrutoParcelaExit(); });
    m_foco->Grade(ui->dbgrddados, [this] { dbgrddadosExit(); });

    // The client box handles Enter itself; every other box moves on with it.
    EnterAsTabFilter::exclude(ui->cmbbxCodigoEmpresa);
    EnterAsTabFilter::install(this);
    qApp->installEventFilter(this);

    ui->crrncedtQtdParcela->setMaxValue(999);
    ui->crrncedtQtdParcela->setMinValue(0);
}

TfrmControleFactoring::~TfrmControleFactoring()
{
    // The child controls go after this body, and their focus changes must not reach it.
    delete m_foco;
    qApp->removeEventFilter(this);
    if (frmControleFactoring == this)
        frmControleFactoring = nullptr;
}

void TfrmControleFactoring::registraFoco(QWidget *w, std::function<void()> entrada, std::function<void()> saida)
{
    m_foco->Registra(w, std::move(entrada), std::move(saida));
}

void TfrmControleFactoring::DirecionaFoco(QWidget *w)
{
    m_foco->Direciona(w);
}

bool TfrmControleFactoring::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, e);
    auto *w = qobject_cast<QWidget *>(obj);
    if (!w || w->window() != this)
        return QDialog::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (w == ui->mskedtCnpjCpf) {
        const QString s = k->text();
        const QChar c = s.size() == 1 ? s.at(0).toUpper() : QChar();
        if (s.size() == 1 && c.isPrint() && !c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;   // only digits, the letters of a CNPJ (and the editing keys) are typed
    }
    if (w == ui->mskedtTelefone1) {
        // Digits only, up to the 11 of a mobile number with its area code.
        const QString s = k->text();
        if (s.size() == 1 && s.at(0).isPrint()
            && (!s.at(0).isDigit()
                || (somenteDigitos(ui->mskedtTelefone1->text()).size() >= 11
                    && !ui->mskedtTelefone1->hasSelectedText())))
            return true;
    }
    if (w == ui->btbtnRecalcula && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The end of the header: on to the first box of the page of the bordero's kind.
        primeiraCaixaDaPagina()->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (w == ui->dbgrddados && k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
        dbgrddadosKeyDown();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleFactoring::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        frmControleFactoring = this;
        dlg::Protegido([this] { FormShow(); });
    }
}

void TfrmControleFactoring::closeEvent(QCloseEvent *e)
{
    // FormClose: the data module's channels and the item list are closed.
    if (Dados) {
        Dados->ClienteAuxiliar->close();
        Dados->ClienteSecundario->close();
        Dados->ClientePrincipal->close();
    }
    {
        Silencio s(this);
        m_bordero = Bordero();
        m_modelo->recarrega();
    }
    QDialog::closeEvent(e);
}

void TfrmControleFactoring::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();   // the screen closes by Fechar only
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// States

void TfrmControleFactoring::FormShow()
{
    Dados->ClienteSecundario->close();
    carregaAtendentes();
    btbtnCancelarClick();
    m_novoBordero = true;
    m_novoItem = true;
}

void TfrmControleFactoring::carregaAtendentes()
{
    ui->cmbbxAtendente->clear();
    ui->cmbbxAtendente->addItems(NomesAtendentes(banco()));
}

void TfrmControleFactoring::carregaParametros()
{
    m_parametros = CarregaParametros(banco());
    m_cache = CacheParametros::De(m_parametros);
    if (m_cache.Composto)
        ui->rdbtnComposto->setChecked(true);
    else
        ui->rdbtnSimples->setChecked(true);
    marcaEncargosDosParametros();
}

void TfrmControleFactoring::marcaEncargosDosParametros()
{
    if (m_parametros.IOF_COBRAR > Currency())
        ui->chckbxIof->setChecked(true);
    if (m_parametros.CPMF_COBRAR > Currency())
        ui->chckbxCpmf->setChecked(true);
    if (m_parametros.ISS_COBRAR > Currency())
        ui->chckbxISS->setChecked(true);
    if (m_parametros.TAC_COBRAR > 0)
        ui->chckbxTAC->setChecked(true);
    if (m_parametros.TAXA_CHEQUE > Currency())
        ui->chckbxTaxaCheque->setChecked(true);
}

void TfrmControleFactoring::btbtnCancelarClick()
{
    FinalizaOperacao();
    ui->btbtnCancelar->setEnabled(false);
    m_actCancelar->setEnabled(false);
    dlg::Protegido([this] { carregaParametros(); });
}

void TfrmControleFactoring::cancelaPeloUsuario()
{
    if (!ui->btbtnCancelar->isEnabled())
        return;
    // Items typed or changed and not stored are lost by a reset: the user confirms it first.
    const bool pendentes = m_itensAlterados && (!m_bordero.Itens.isEmpty() || !m_novoBordero);
    if (pendentes && !dlg::Confirm(kCancelaBordero, dlg::Button::No))
        return;
    btbtnCancelarClick();
}

void TfrmControleFactoring::btbtnFecharClick()
{
    close();
}

void TfrmControleFactoring::LimpaCampos()
{
    Silencio s(this);
    for (QLineEdit *e : {static_cast<QLineEdit *>(ui->edtNumBordero), static_cast<QLineEdit *>(ui->edtDataAlterado),
                         static_cast<QLineEdit *>(ui->edtNomeEmpresa), static_cast<QLineEdit *>(ui->edtQtdDocumento)})
        e->clear();
    ui->mskedtData->clear();
    ui->mskedtHora->setText(QString());
    ui->cmbbxCodigoEmpresa->setText(QString());
    for (TMoneyEdit *m : {static_cast<TMoneyEdit *>(ui->crrncedtTaxa), ui->crrncedtTotalReceber, ui->crrncedtLiquido,
                          ui->crrncedtArredondar, ui->crrncedtDespesaBancaria, ui->crrncedtOutraDespesa,
                          ui->crrncedtTaxaAbertura, ui->crrncedtLimiteConcedido, ui->crrncedtLimiteDisponivel})
        m->clear();
    // cheque page
    ui->mskedtCnpjCpf->setEditMask(QString());
    for (TMaskEdit *m : {ui->mskedtCnpjCpf, ui->edtNome, ui->mskedtTelefone, static_cast<TMaskEdit *>(ui->cmbbxNumeroBanco),
                         static_cast<TMaskEdit *>(ui->cmbbxNumeroAgencia), ui->edtNumeroConta, ui->mskedtDocumento})
        m->setText(QString());
    ui->edtNomeBanco->clear();
    ui->edtNomeAgencia->clear();
    ui->mskedtVencimento->clear();
    ui->crrncedtValor->clear();
    // slip page
    ui->mskedtCnpjCpf1->setEditMask(QString());
    for (TMaskEdit *m : {ui->mskedtCnpjCpf1, ui->edtNome1, ui->mskedtTelefone1, ui->mskedtDocumento1})
        m->setText(QString());
    ui->mskedtVencimento1->clear();
    ui->crrncedtValor1->clear();
    // instalment page
    ui->crrncedtQtdParcela->clear();
    ui->crrncedtValorBrutoParcela->clear();
    ui->dtedtLancamentoParcela->clear();
    ui->crrncedtFator->clear();
    ui->crrncedtValorLiquidoParcela->clear();
    ui->crrncedtValorLiquido->clear();
    for (QCheckBox *c : {ui->chckbxIof, ui->chckbxCpmf, ui->chckbxAdValorem, ui->chckbxISS, ui->chckbxTaxaCheque,
                         ui->chckbxTAC, ui->chckbxFora, ui->chckbxBoleto, ui->chckbxParcelamento})
        c->setChecked(false);
    if (ui->cmbbxAtendente->count() > 0)
        ui->cmbbxAtendente->setCurrentIndex(0);
    m_clienteLido.clear();
    m_cgccpf.clear();
    m_limiteCredito = 0;
    m_limiteQtdCheque = 0;
    m_taxaBordero = 0;
    m_taxaEntrada = 0;
    m_tacAplicado = 0;
    m_itemAlterado = 0;
    m_novoItem = true;
    m_itensAlterados = false;
}

void TfrmControleFactoring::FinalizaOperacao()
{
    Silencio s(this);
    LimpaCampos();
    if (Dados)
        Dados->ClienteSecundario->close();
    m_bordero = Bordero();
    atualizaGrade();
    ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
    m_botoes.Habilita(true);
    m_botoes.HabilitaPaineis(false);
    ui->btbtnIncluir->setFocus();
}

void TfrmControleFactoring::btbtnIncluirClick()
{
    if (!ui->btbtnIncluir->isEnabled())
        return;
    dlg::Protegido([this] {
        Silencio s(this);
        m_novoBordero = true;
        m_bordero = Bordero();
        m_botoes.HabilitaPaineis(true);
        LimpaCampos();
        ui->mskedtData->setDate(Clock::today());
        ui->mskedtHora->setText(Locale::TimeToStr(Clock::time()));
        m_botoes.Habilita(false);
        // A new bordero starts with the charges the parameters ask for.
        marcaEncargosDosParametros();
        m_numeroProposto = ProximoNumeroProposto(banco());
        atualizaGrade();
        ui->edtNumBordero->setText(QString::number(m_numeroProposto));
        ui->edtQtdDocumento->setText(QStringLiteral("0"));
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
    });
    ui->cmbbxCodigoEmpresa->setFocus();
}

void TfrmControleFactoring::btbtnLocalizarClick()
{
    if (!ui->btbtnLocalizar->isEnabled())
        return;
    const QString numero = TfrmPesquisaBordero::Pesquisa(this, QStringLiteral("B"));
    ui->edtNumBordero->setText(numero);
    if (const std::optional<int> n = inteiro(numero))
        CarregaBordero(*n);
    else
        btbtnCancelarClick();
}

void TfrmControleFactoring::CarregaBordero(int numero)
{
    std::optional<Bordero> lido;
    try {
        lido = ::CarregaBordero(banco(), numero);
    } catch (const sql::Error &e) {
        dlg::Stop(e.text(), dlg::defaultCaption());
        btbtnCancelarClick();
        return;
    }
    if (!lido) {
        dlg::Stop(MsgDados::AlteradoOutroUsuario, dlg::defaultCaption());
        btbtnCancelarClick();
        return;
    }
    dlg::Protegido([&] {
        Silencio s(this);
        LimpaCampos();
        m_numeroProposto = numero;
        m_novoBordero = false;
        m_botoes.Habilita(false);
        m_botoes.HabilitaPaineis(true);
        m_bordero = *lido;
        const CabecalhoBordero &c = m_bordero.Cabecalho;
        ui->edtNumBordero->setText(QString::number(numero));
        ui->mskedtData->setDate(c.DATA_BORDERO);
        ui->mskedtHora->setText(c.HORA_BORDERO.isValid() ? Locale::TimeToStr(c.HORA_BORDERO) : QString());
        ui->edtDataAlterado->setText(m_bordero.Lido->DATA_ALTERADO.isValid()
                                         ? Locale::DateTimeToStr(m_bordero.Lido->DATA_ALTERADO)
                                         : QString());
        ui->chckbxBoleto->setChecked(c.Tipo == TipoBordero::Boleto);
        ui->chckbxParcelamento->setChecked(c.Tipo == TipoBordero::Parcelamento);
        (c.Composto ? ui->rdbtnComposto : ui->rdbtnSimples)->setChecked(true);
        ui->crrncedtTaxa->setValue(c.TAXA);
        m_taxaBordero = ui->crrncedtTaxa->value();
        ui->chckbxIof->setChecked(c.Iof);
        ui->chckbxCpmf->setChecked(c.Cpmf);
        ui->chckbxAdValorem->setChecked(c.AdValorem);
        ui->chckbxISS->setChecked(c.Iss);
        ui->chckbxTaxaCheque->setChecked(c.TaxaCheque);
        ui->chckbxTAC->setChecked(c.Tac);
        int qtd = int(m_bordero.Itens.size());
        double pago = 0;
        if (const std::optional<SituacaoBordero> situacao = LeSituacaoBordero(banco(), numero)) {
            qtd = situacao->QTD_DOCUMENTO;
            pago = situacao->PAGO_BORDERO;
        }
        ui->edtQtdDocumento->setText(QString::number(qtd));
        ui->crrncedtTotalReceber->setValue(m_bordero.Lido->TOTAL_BORDERO);
        ui->crrncedtLiquido->setValue(pago);
        ui->crrncedtArredondar->setValue(c.ARREDONDA);
        ui->crrncedtDespesaBancaria->setValue(c.DESPESA_BANCARIA);
        ui->crrncedtOutraDespesa->setValue(c.OUTRA_DESPESA);
        ui->crrncedtTaxaAbertura->setValue(c.TAXA_ABERTURA);
        ui->cmbbxCodigoEmpresa->setText(c.COD_CLIENTE ? QString::number(c.COD_CLIENTE) : QString());
        if (!textoCliente().isEmpty()) {
            // A bordero stored without a rate shows the client's; any other keeps its own.
            m_clienteLido = c.TAXA == 0 ? QString() : textoCliente();
            leCliente(false, c.TAXA == 0, false);
            m_clienteLido = textoCliente();
        }
        if (c.COD_ATENDENTE) {
            if (const std::optional<QString> nome = NomeAtendente(banco(), *c.COD_ATENDENTE)) {
                for (int i = 0; i < ui->cmbbxAtendente->count(); ++i)
                    if (ui->cmbbxAtendente->itemText(i).trimmed() == *nome) {
                        ui->cmbbxAtendente->setCurrentIndex(i);
                        break;
                    }
            }
        }
        // The TAC in the stored fees is the one of the client's limit.
        m_tacAplicado = c.Tac ? ValorTAC(m_parametros.TAC_COBRAR, m_limiteCredito) : 0.0L;
        atualizaGrade(m_bordero.Itens.isEmpty() ? -1 : 0);
        mostraPagina();
    });
}

// ---------------------------------------------------------------------------------------------
// Header

QString TfrmControleFactoring::textoCliente() const
{
    return ui->cmbbxCodigoEmpresa->text().trimmed();
}

void TfrmControleFactoring::cmbbxCodigoEmpresaButtonClick()
{
    m_cabecalho->Pesquisa();
}

bool TfrmControleFactoring::leCliente(bool testaCancelado, bool podeMudarTaxa, bool ajustaTAC)
{
    const QString codigo = textoCliente();
    if (codigo.isEmpty())
        return false;
    const std::optional<ClienteCabecalho> c =
        m_cabecalho->Le(testaCancelado, [this] { DirecionaFoco(ui->cmbbxCodigoEmpresa); });
    if (!c)
        return false;
    // The rate follows the client only when the client changes: leaving the box of a loaded
    // bordero keeps the bordero's rate.
    const bool outroCliente = codigo != m_clienteLido;
    if (podeMudarTaxa && outroCliente) {
        ui->crrncedtTaxa->setValue(c->Taxa);
        m_taxaBordero = ui->crrncedtTaxa->value();
        m_taxaEntrada = m_taxaBordero;
    }
    m_cabecalho->Mostra(*c);
    m_cgccpf = c->CGCCPF;
    m_limiteCredito = c->LIMITE_CREDITO;
    m_limiteQtdCheque = c->LIMITE_QTD_CHEQUE;
    m_clienteLido = codigo;
    // The TAC is a share of the client's limit: another client, another TAC.
    if (ajustaTAC && outroCliente && ui->chckbxTAC->isChecked())
        aplicaTAC();
    return true;
}

void TfrmControleFactoring::cmbbxCodigoEmpresaExit()
{
    if (!textoCliente().isEmpty())
        leCliente(true, true);
}

void TfrmControleFactoring::crrncedtTaxaEnter()
{
    m_taxaEntrada = ui->crrncedtTaxa->value();
}

void TfrmControleFactoring::crrncedtTaxaExit()
{
    if (m_cabecalho->SaiTaxa(m_taxaEntrada) != CabecalhoCliente::Taxa::Autorizada)
        return;
    m_taxaBordero = m_taxaEntrada;
    btbtnRecalculaClick();
}

void TfrmControleFactoring::aplicaTAC()
{
    const double tacCobrar = TacCobrar(banco());
    const DespesaBancaria r = AplicaTAC(ui->crrncedtDespesaBancaria->value(), ui->crrncedtLiquido->value(),
                                        m_tacAplicado, tacCobrar, ui->crrncedtLimiteConcedido->value(),
                                        ui->chckbxTAC->isChecked());
    ui->crrncedtDespesaBancaria->setValue(caixa(r.Despesa));
    ui->crrncedtLiquido->setValue(caixa(r.Liquido));
}

void TfrmControleFactoring::chckbxTACClick()
{
    DirecionaFoco(ui->chckbxTaxaCheque);
}

void TfrmControleFactoring::chckbxTACExit()
{
    aplicaTAC();
}

void TfrmControleFactoring::crrncedtArredondarEnter()
{
    m_arredondarEntrada = ui->crrncedtArredondar->value();
    ui->crrncedtLiquido->setValue(caixa((long double)ui->crrncedtLiquido->value() - m_arredondarEntrada));
}

void TfrmControleFactoring::crrncedtArredondarExit()
{
    ui->crrncedtLiquido->setValue(
        caixa((long double)ui->crrncedtLiquido->value() + ui->crrncedtArredondar->value()));
}

void TfrmControleFactoring::crrncedtOutraDespesaEnter()
{
    m_outraDespesaEntrada = ui->crrncedtOutraDespesa->value();
    ui->crrncedtLiquido->setValue(caixa((long double)ui->crrncedtLiquido->value() + m_outraDespesaEntrada));
}

void TfrmControleFactoring::crrncedtOutraDespesaExit()
{
    ui->crrncedtLiquido->setValue(
        caixa((long double)ui->crrncedtLiquido->value() - ui->crrncedtOutraDespesa->value()));
}

void TfrmControleFactoring::chckbxBoletoClick()
{
    DirecionaFoco(ui->crrncedtOutraDespesa);
}

void TfrmControleFactoring::chckbxParcelamentoClick()
{
    DirecionaFoco(ui->crrncedtOutraDespesa);
}

void TfrmControleFactoring::chckbxBoletoExit()
{
    if (ui->chckbxBoleto->isChecked()) {
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtBoleto);
        ui->chckbxParcelamento->setChecked(false);
    } else {
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
    }
}

void TfrmControleFactoring::chckbxParcelamentoExit()
{
    if (ui->chckbxParcelamento->isChecked()) {
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtParcelamento);
        ui->chckbxBoleto->setChecked(false);
    } else {
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
    }
}

CabecalhoBordero TfrmControleFactoring::montaCabecalho() const
{
    CabecalhoBordero c = m_bordero.Cabecalho;
    c.NUM_BORDERO = m_novoBordero ? 0 : m_numeroProposto;
    c.DATA_BORDERO = ui->mskedtData->date();
    c.HORA_BORDERO = QTime::fromString(ui->mskedtHora->text().trimmed(), QStringLiteral("HH:mm:ss"));
    c.Tipo = ui->chckbxBoleto->isChecked()         ? TipoBordero::Boleto
             : ui->chckbxParcelamento->isChecked() ? TipoBordero::Parcelamento
                                                   : TipoBordero::Cheque;
    c.Composto = ui->rdbtnComposto->isChecked();
    c.Iof = ui->chckbxIof->isChecked();
    c.Cpmf = ui->chckbxCpmf->isChecked();
    c.AdValorem = ui->chckbxAdValorem->isChecked();
    c.Iss = ui->chckbxISS->isChecked();
    c.TaxaCheque = ui->chckbxTaxaCheque->isChecked();
    c.Tac = ui->chckbxTAC->isChecked();
    c.COD_CLIENTE = inteiro(textoCliente()).value_or(0);
    c.NomeCliente = ui->edtNomeEmpresa->text();
    // The rate the items are priced at: the rate box changes it only under the administrator's
    // password.
    c.TAXA = m_taxaBordero;
    c.ARREDONDA = ui->crrncedtArredondar->value();
    c.DESPESA_BANCARIA = ui->crrncedtDespesaBancaria->value();
    c.OUTRA_DESPESA = ui->crrncedtOutraDespesa->value();
    c.TAXA_ABERTURA = ui->crrncedtTaxaAbertura->value();
    return c;
}

int TfrmControleFactoring::numeroBordero() const
{
    return inteiro(ui->edtNumBordero->text()).value_or(m_numeroProposto);
}

TotaisPrecificacao TfrmControleFactoring::TotaisImpostos() const
{
    return TotaisDosItens(m_bordero.Itens);
}

// ---------------------------------------------------------------------------------------------
// Pricing

ResultadoPrecificacao TfrmControleFactoring::CalculaValorLiquido(ItemBordero &item, TipoItem tipo)
{
    FontePrecificacaoBanco fonte(banco());
    FeriadosBanco feriados(banco());
    return PrecificaItem(item, tipo, montaCabecalho(), fonte, m_cache, feriados);
}

void TfrmControleFactoring::CalculaDespesaBancaria()
{
    const DespesaBancaria r = ::CalculaDespesaBancaria(
        ui->crrncedtLiquido->value(), ui->crrncedtDespesaBancaria->value(), int(m_bordero.Itens.size()), m_cache,
        ui->chckbxBoleto->isChecked(), ui->chckbxTaxaCheque->isChecked(), ui->chckbxParcelamento->isChecked(),
        m_tacAplicado);
    ui->crrncedtDespesaBancaria->setValue(caixa(r.Despesa));
    ui->crrncedtLiquido->setValue(caixa(r.Liquido));
}

void TfrmControleFactoring::btbtnRecalculaClick()
{
    dlg::Protegido([this] {
        m_bordero.Cabecalho = montaCabecalho();
        const int linha = linhaAtual();
        const ResultadoRecalculo r = RecalculaBordero(banco(), m_bordero, m_cache);
        ui->crrncedtTotalReceber->setValue(caixa(r.TotalReceber));
        ui->crrncedtLiquido->setValue(caixa(r.Liquido));
        ui->crrncedtCancelado->setValue(caixa(r.Cancelado));
        ui->crrncedtTaxaAbertura->setValue(caixa(r.TaxaAbertura));
        atualizaGrade(linha);
    });
}

void TfrmControleFactoring::crrncedtQtdParcelaExit()
{
    const std::optional<Currency> f = CarregaFator(banco(), int(std::lround(ui->crrncedtQtdParcela->value())));
    if (f)
        ui->crrncedtFator->setValue(f->toDouble());
    else
        ui->crrncedtFator->clear();
    // A count changed after the gross value: the net values follow the new factor.
    crrncedtValorBrutoParcelaExit();
}

void TfrmControleFactoring::crrncedtValorBrutoParcelaExit()
{
    ui->crrncedtValorLiquido->clear();
    ui->crrncedtValorLiquidoParcela->clear();
    const auto v = CalculaValoresParcelamento(ui->crrncedtValorBrutoParcela->value(),
                                              Currency::fromDouble(ui->crrncedtFator->value()),
                                              int(std::lround(ui->crrncedtQtdParcela->value())));
    if (v) {
        ui->crrncedtValorLiquido->setValue(caixa(v->ValorLiquido));
        ui->crrncedtValorLiquidoParcela->setValue(caixa(v->ValorLiquidoParcela));
    }
}

// ---------------------------------------------------------------------------------------------
// Document checks

QString TfrmControleFactoring::digitos(QWidget *box) const
{
    // the letters of an alphanumeric CNPJ count, in upper case
    return DocumentoDigitado(static_cast<TMaskEdit *>(box)->text());
}

void TfrmControleFactoring::mostraDocumento(QWidget *box, bool comMascara)
{
    auto *m = static_cast<TMaskEdit *>(box);
    const QString d = DocumentoDigitado(m->text());
    if (!comMascara || (d.size() != 11 && d.size() != 14)) {
        m->setEditMask(QString());
        m->setText(d);
        return;
    }
    m->setEditMask(d.size() == 11 ? kMascaraCpf : kMascaraCnpj);
    m->setText(d);
}

void TfrmControleFactoring::mskedtCnpjCpfEnter()
{
    mostraDocumento(ui->mskedtCnpjCpf, false);
}

void TfrmControleFactoring::mskedtCnpjCpf1Enter()
{
    mostraDocumento(ui->mskedtCnpjCpf1, false);
}

bool TfrmControleFactoring::VerificaDocumentoBloqueado(const QString &documento)
{
    if (const std::optional<QString> msg = DocumentoBloqueado(banco(), documento)) {
        dlg::ShowMessage(*msg);
        return false;
    }
    return true;
}

bool TfrmControleFactoring::VerificaHistoricoDocumento(const QString &documento, const QString &codCliente,
                                                       const QString &porEmpresa, Currency limite)
{
    return ::VerificaHistoricoDocumento(banco(), documento, codCliente, porEmpresa, limite, m_bordero.Itens,
                                        m_novoBordero ? 0 : m_numeroProposto, m_novoItem ? 0 : m_itemAlterado);
}

bool TfrmControleFactoring::VerificaQuantidadeDocumento(const QString &documento, int limite)
{
    return ::VerificaQuantidadeDocumento(m_bordero.Itens, documento, limite, m_novoItem ? 0 : m_itemAlterado);
}

bool TfrmControleFactoring::verificaDocumento(bool cheque)
{
    TMaskEdit *box = cheque ? ui->mskedtCnpjCpf : ui->mskedtCnpjCpf1;
    const QString doc = digitos(box);
    // 1. check digits
    if (doc.isEmpty())
        return false;
    if (doc.size() > 11) {
        if (!ValidaCNPJ(doc)) {
            dlg::ShowMessage(QStringLiteral("Cnpj inválido, verifique! Tecle <ENTER>."));
            DirecionaFoco(box);
            return false;
        }
    } else if (!ValidaCPF(doc)) {
        dlg::ShowMessage(QStringLiteral("Cpf inválido, verifique! Tecle <ENTER>."));
        DirecionaFoco(box);
        return false;
    }
    const QString cliente = textoCliente();
    // 2-3. the client's own partners and employees
    if (cheque) {
        if (const auto nome = SocioDoCliente(banco(), cliente, doc)) {
            dlg::ShowMessage(QStringLiteral("Este documento pertence ao sócio %1. Tecle <ENTER>.").arg(*nome));
            return false;
        }
        if (const auto nome = FuncionarioDoCliente(banco(), cliente, doc)) {
            dlg::ShowMessage(QStringLiteral("Este documento pertence ao funcionário %1. Tecle <ENTER>.").arg(*nome));
            return false;
        }
    }
    // 4. watch lists
    if (!VerificaDocumentoBloqueado(doc))
        dlg::ShowMessage(QStringLiteral("Documentos com histórico de problemas! Tecle <ENTER>."));
    // 5. the drawer's open titles
    if (!VerificaHistoricoDocumento(doc, cliente, m_cache.POR_EMPRESA, m_cache.CREDITO_POR_CPF))
        dlg::ShowMessage(QStringLiteral("Limite do documento excedido! Tecle <ENTER>."));
    // 6. number of the drawer's documents
    if (cheque && m_limiteQtdCheque > 0 && !VerificaQuantidadeDocumento(doc, m_limiteQtdCheque))
        dlg::ShowMessage(QStringLiteral("Quantidade Limite do documento excedido! Tecle <ENTER>."));
    // 7. display mask
    mostraDocumento(box, true);
    // 8. the drawer's data from earlier items
    if (!m_novoItem)
        return true;
    if (const std::optional<DadosEmitente> e = UltimoEmitente(banco(), doc)) {
        if (cheque) {
            ui->edtNome->setText(e->NOM_CLIENTE);
            ui->mskedtTelefone->setText(formataTelefone(e->TEL_CLIENTE));
            // The drawer's last item may be a bank slip, whose bank 0 is no bank.
            if (bancoCadastrado(e->NUM_BANCO)) {
                ui->cmbbxNumeroBanco->setText(QString::number(e->NUM_BANCO));
                ui->edtNumeroConta->setText(e->NUM_CONTA);
                ui->cmbbxNumeroAgencia->setText(e->NUM_AGENCIA);
            }
            DirecionaFoco(ui->edtNome);
        } else {
            ui->edtNome1->setText(e->NOM_CLIENTE);
            ui->mskedtTelefone1->setText(formataTelefone(e->TEL_CLIENTE));
            DirecionaFoco(ui->edtNome1);
        }
        return true;
    }
    for (int i = 0; i < m_bordero.Itens.size(); ++i) {
        const ItemBordero &it = m_bordero.Itens.at(i);
        if (it.DOC_CLIENTE != doc)
            continue;
        if (cheque) {
            ui->edtNome->setText(it.NOM_CLIENTE);
            ui->mskedtTelefone->setText(formataTelefone(it.TEL_CLIENTE));
            if (bancoCadastrado(it.NUM_BANCO)) {
                ui->cmbbxNumeroBanco->setText(QString::number(it.NUM_BANCO));
                ui->edtNumeroConta->setText(it.NUM_CONTA);
                ui->cmbbxNumeroAgencia->setText(it.NUM_AGENCIA);
            }
            DirecionaFoco(ui->edtNome);
        } else {
            ui->edtNome1->setText(it.NOM_CLIENTE);
            ui->mskedtTelefone1->setText(formataTelefone(it.TEL_CLIENTE));
            ui->dbgrddados->setCurrentIndex(m_modelo->index(i, 0));
            DirecionaFoco(ui->edtNome1);
        }
        break;
    }
    return true;
}

void TfrmControleFactoring::mskedtCnpjCpfExit()
{
    verificaDocumento(true);
}

void TfrmControleFactoring::mskedtCnpjCpf1Exit()
{
    verificaDocumento(false);
}

void TfrmControleFactoring::verificaLimites(bool cheque)
{
    const QString doc = digitos(cheque ? ui->mskedtCnpjCpf : ui->mskedtCnpjCpf1);
    const double valor = (cheque ? ui->crrncedtValor : ui->crrncedtValor1)->value();
    const int exceto = m_novoItem ? 0 : m_itemAlterado;
    if (LimitePorDocumentoExcedido(banco(), doc, m_bordero.Itens, Currency::fromDouble(valor), m_cache.CREDITO_POR_DOC,
                                   m_novoBordero ? 0 : m_numeroProposto, exceto))
        dlg::ShowMessage(QStringLiteral("Limite por documento foi ultrapassado! Tecle <ENTER>."));
    // A changed item's old value is already in the total.
    const double total = ui->crrncedtTotalReceber->value() - (m_novoItem ? 0.0 : m_valorAntigo);
    if (caixa((long double)total + valor) > m_limiteCredito)
        dlg::ShowMessage(QStringLiteral("Limite de crédito do cliente foi ultrapassado"));
}

void TfrmControleFactoring::crrncedtValorExit()
{
    verificaLimites(true);
}

void TfrmControleFactoring::crrncedtValor1Exit()
{
    verificaLimites(false);
}

void TfrmControleFactoring::verificaVencimento(QWidget *box)
{
    auto *v = static_cast<TDateEdit *>(box);
    if (v->isEmpty() || !verificaData(v))
        return;
    const QDate vencimento = v->date();
    const QDate data = ui->mskedtData->date();
    if (!vencimento.isValid() || !data.isValid())
        return;
    if (data >= vencimento) {
        dlg::ShowMessage(QStringLiteral("A data de vencimento deve ser maior que a data do bordero."));
        v->clear();
        DirecionaFoco(v);
        return;
    }
    if (data.daysTo(vencimento) > m_cache.LIMITE_PRAZO)
        dlg::ShowMessage(QStringLiteral("Limite de prazo foi ultrapassado! Tecle <ENTER>."));
}

bool TfrmControleFactoring::verificaData(TDateEdit *box)
{
    if (box->isEmpty() || box->date().isValid())
        return true;
    dlg::ShowMessage(kDataInvalida);
    DirecionaFoco(box);
    return false;
}

void TfrmControleFactoring::mskedtHoraExit()
{
    const QString t = ui->mskedtHora->text();
    if (somenteDigitos(t).isEmpty() || QTime::fromString(t.trimmed(), QStringLiteral("HH:mm:ss")).isValid())
        return;
    dlg::ShowMessage(kHoraInvalida);
    DirecionaFoco(ui->mskedtHora);
}

void TfrmControleFactoring::mskedtVencimentoExit()
{
    verificaVencimento(ui->mskedtVencimento);
}

void TfrmControleFactoring::mskedtVencimento1Exit()
{
    verificaVencimento(ui->mskedtVencimento1);
}

// ---------------------------------------------------------------------------------------------
// Bank and branch

void TfrmControleFactoring::cmbbxNumeroBancoEnter()
{
    if (m_cache.BANCO_AUTOMATICO != QLatin1String("S"))
        return;
    // The bank numbered 0 and its first branch by name.
    const std::optional<QString> nome = NomeBanco(banco(), 0);
    if (!nome)
        return;
    ui->cmbbxNumeroBanco->setText(QStringLiteral("0"));
    ui->edtNomeBanco->setText(*nome);
    if (const std::optional<Agencia> a = PrimeiraAgenciaPorNome(banco(), 0)) {
        ui->cmbbxNumeroAgencia->setText(a->NUM_AGE);
        ui->edtNomeAgencia->setText(a->NOM_AGE);
    }
}

void TfrmControleFactoring::cmbbxNumeroBancoExit()
{
    const QString texto = ui->cmbbxNumeroBanco->text().trimmed();
    if (texto.isEmpty())
        return;
    const std::optional<int> n = inteiro(texto);
    const std::optional<QString> nome = n ? NomeBanco(banco(), *n) : std::nullopt;
    if (nome) {
        ui->edtNomeBanco->setText(*nome);
        ui->edtNomeBanco->setCursorPosition(0);
        // A bank of one branch fills the branch in.
        const QList<Agencia> agencias = AgenciasDoBanco(banco(), *n, 2);
        if (agencias.size() == 1) {
            ui->cmbbxNumeroAgencia->setText(agencias.first().NUM_AGE);
            ui->edtNomeAgencia->setText(agencias.first().NOM_AGE);
        }
        return;
    }
    // A bank not yet registered: its register opens for it at once.
    const QString codigo = cadastroBanco()(this);
    ui->cmbbxNumeroBanco->setText(codigo);
    DirecionaFoco(ui->cmbbxNumeroBanco);
}

bool TfrmControleFactoring::bancoCadastrado(int numero)
{
    return BancoCadastrado(banco(), numero);
}

void TfrmControleFactoring::cmbbxNumeroBancoButtonClick()
{
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Bancos"), QStringLiteral("BANCOS"), QStringLiteral(" ORDER BY Nom_Ban "), QString(),
        QStringLiteral("Num_Ban,Nom_Ban"), QStringLiteral("Num_Ban,Nom_Ban"), QStringLiteral("Número, Nome do Banco"), 2,
        {Qt::AlignRight, Qt::AlignLeft});
    if (!r.trimmed().isEmpty())
        ui->cmbbxNumeroBanco->setText(r.trimmed());
    DirecionaFoco(ui->cmbbxNumeroBanco);
}

void TfrmControleFactoring::cmbbxNumeroAgenciaButtonClick()
{
    // The branches of the bank in the bank box (a number, written by the program), else of all.
    const std::optional<int> n = inteiro(ui->cmbbxNumeroBanco->text());
    const QString condicao = n ? QStringLiteral(" where COD_BAN = %1").arg(*n) : QString();
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Agências"), QStringLiteral("AGENCIAS"), QStringLiteral(" ORDER BY Nom_Age "), condicao,
        QStringLiteral("Num_Age,Nom_Age,Cod_Ban"), QStringLiteral("Num_Age,Nom_Age,Cod_Ban"),
        QStringLiteral("Agência, Nome da Agência, Banco"), 3, {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    if (!r.trimmed().isEmpty())
        ui->cmbbxNumeroAgencia->setText(r.trimmed());
    DirecionaFoco(ui->cmbbxNumeroAgencia);
}

void TfrmControleFactoring::cmbbxNumeroAgenciaExit()
{
    const QString agencia = ui->cmbbxNumeroAgencia->text().trimmed();
    const QString bancoTexto = ui->cmbbxNumeroBanco->text().trimmed();
    if (agencia.isEmpty() || bancoTexto.isEmpty())
        return;
    const std::optional<int> n = inteiro(bancoTexto);
    if (n) {
        if (const std::optional<Agencia> a = LeAgencia(banco(), agencia, *n)) {
            ui->cmbbxNumeroAgencia->setText(a->NUM_AGE);
            ui->edtNomeAgencia->setText(a->NOM_AGE);
            return;
        }
    }
    const QString codigo = cadastroAgencia()(this, agencia, bancoTexto, ui->edtNomeBanco->text());
    ui->cmbbxNumeroAgencia->setText(codigo);
    DirecionaFoco(ui->cmbbxNumeroAgencia);
}

// ---------------------------------------------------------------------------------------------
// Items

int TfrmControleFactoring::linhaAtual() const
{
    const QModelIndex i = ui->dbgrddados->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TfrmControleFactoring::linhaDoItem(int numeroItem) const
{
    for (int i = 0; i < m_bordero.Itens.size(); ++i)
        if (m_bordero.Itens.at(i).ITEM_BORDERO == numeroItem)
            return i;
    return -1;
}

void TfrmControleFactoring::atualizaGrade(int linha)
{
    const int coluna = ui->dbgrddados->currentIndex().isValid() ? ui->dbgrddados->currentIndex().column() : 0;
    m_modelo->recarrega();
    // Once the grid has items the kind of bordero is fixed: its items were priced for that kind.
    const bool vazio = m_bordero.Itens.isEmpty();
    ui->chckbxBoleto->setEnabled(vazio);
    ui->chckbxParcelamento->setEnabled(vazio);
    if (linha >= 0 && linha < m_bordero.Itens.size())
        ui->dbgrddados->setCurrentIndex(m_modelo->index(linha, coluna));
}

QWidget *TfrmControleFactoring::primeiraCaixaDaPagina() const
{
    if (ui->chckbxBoleto->isChecked())
        return ui->mskedtCnpjCpf1;
    if (ui->chckbxParcelamento->isChecked())
        return ui->crrncedtQtdParcela;
    return ui->mskedtCnpjCpf;
}

void TfrmControleFactoring::mostraPagina()
{
    if (ui->chckbxBoleto->isChecked())
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtBoleto);
    else if (ui->chckbxParcelamento->isChecked())
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtParcelamento);
    else
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
}

void TfrmControleFactoring::ClienteBorderoAfterPost()
{
    mostraPagina();
}

bool TfrmControleFactoring::postaItem(const ItemBordero &item)
{
    // The columns the item list requires (ClienteBorderoPostError).
    const bool falta = item.DOC_CLIENTE.isEmpty() || item.NOM_CLIENTE.isEmpty() || item.NUM_AGENCIA.isEmpty()
                       || item.NUM_CONTA.isEmpty() || !item.DATA_VENCIMENTO.isValid();
    if (falta) {
        dlg::Stop(MsgDados::CamposObrigatorios, dlg::defaultCaption());
        return false;
    }
    const int linha = item.CONTROLE || !m_novoItem ? linhaDoItem(item.ITEM_BORDERO) : -1;
    if (!m_novoItem && linha >= 0)
        m_bordero.Itens[linha] = item;
    else
        m_bordero.Itens.append(item);
    m_itensAlterados = true;
    atualizaGrade(!m_novoItem && linha >= 0 ? linha : int(m_bordero.Itens.size()) - 1);
    ClienteBorderoAfterPost();
    return true;
}

bool TfrmControleFactoring::GravaDocumento()
{
    bool ok = false;
    dlg::Protegido([&] {
        if (ui->chckbxParcelamento->isChecked())
            ok = gravaParcelas();
        else if (ui->chckbxBoleto->isChecked())
            ok = gravaBoleto();
        else
            ok = gravaCheque();
    });
    return ok;
}

bool TfrmControleFactoring::gravaCheque()
{
    const QString doc = digitos(ui->mskedtCnpjCpf);
    const std::optional<int> bancoNum = inteiro(ui->cmbbxNumeroBanco->text());
    const double valor = ui->crrncedtValor->value();
    // The message names the first box missing; without bank and branch the item is likely a slip.
    const bool semBanco = !bancoNum && ui->cmbbxNumeroAgencia->text().trimmed().isEmpty();
    const struct { bool falta; const char *campo; QWidget *box; } campos[] = {
        {doc.isEmpty(), "Cnpj/Cpf", ui->mskedtCnpjCpf},
        {ui->edtNome->text().trimmed().isEmpty(), "Nome", ui->edtNome},
        {!bancoNum, "N.º Banco", ui->cmbbxNumeroBanco},
        {ui->cmbbxNumeroAgencia->text().trimmed().isEmpty(), "N.º Agência", ui->cmbbxNumeroAgencia},
        {ui->mskedtDocumento->text().trimmed().isEmpty(), "N.º do documento", ui->mskedtDocumento},
        {!ui->mskedtVencimento->date().isValid(), "Vencimento", ui->mskedtVencimento},
        {valor <= 0, "Valor", ui->crrncedtValor},
    };
    for (const auto &c : campos) {
        if (!c.falta)
            continue;
        QString msg = kVerifiqueItem.chopped(1) + QStringLiteral(": informe o campo %1 do cheque.").arg(QString::fromUtf8(c.campo));
        if (semBanco)
            msg += QStringLiteral(" Para lançar um boleto neste bordero, marque Boleto.");
        dlg::ShowMessage(msg);
        DirecionaFoco(c.box);
        return false;
    }
    if (!bancoCadastrado(*bancoNum)) {
        dlg::ShowMessage(kBancoNaoCadastrado);
        DirecionaFoco(ui->cmbbxNumeroBanco);
        return false;
    }
    ItemBordero item;
    const int linha = m_novoItem ? -1 : linhaDoItem(m_itemAlterado);
    if (linha >= 0)
        item = m_bordero.Itens.at(linha);
    item.NUM_BORDERO = numeroBordero();
    item.ITEM_BORDERO = linha >= 0 ? m_itemAlterado : ui->edtQtdDocumento->text().toInt() + 1;
    item.DOC_CLIENTE = doc.left(14);
    item.NOM_CLIENTE = ui->edtNome->text().trimmed();
    item.NUM_BANCO = *bancoNum;
    item.NUM_AGENCIA = ui->cmbbxNumeroAgencia->text().trimmed();
    item.NUM_CONTA = ui->edtNumeroConta->text().trimmed();
    item.VALOR_CHEQUE = Currency::fromDouble(valor);
    item.DATA_VENCIMENTO = ui->mskedtVencimento->date();
    item.TEL_CLIENTE = ui->mskedtTelefone->text().trimmed();
    item.BAIXADO = QStringLiteral("N");
    item.BAIXAR = QStringLiteral("0");
    item.NUM_DOCUMENTO = ui->mskedtDocumento->text().trimmed().left(15);
    item.CHEQUE_FORA = ui->chckbxFora->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    CalculaValorLiquido(item, TipoItem::Cheque);
    const bool novo = linha < 0;
    if (!novo)
        m_novoItem = false;
    if (!postaItem(item))
        return false;
    SomaItemNaTela(novo, valor, item);
    return true;
}

// A stored or changed cheque or slip moves the face and net totals of the screen (a change takes
// its old figures out first), then the fees follow.
void TfrmControleFactoring::SomaItemNaTela(bool novo, double valor, const ItemBordero &item)
{
    const long double liquido = item.VALOR_LIQUIDO.toLongDouble();
    if (novo) {
        ui->crrncedtTotalReceber->setValue(caixa((long double)ui->crrncedtTotalReceber->value() + valor));
        ui->crrncedtLiquido->setValue(caixa((long double)ui->crrncedtLiquido->value() + liquido));
        ui->edtQtdDocumento->setText(QString::number(ui->edtQtdDocumento->text().toInt() + 1));
    } else {
        ui->crrncedtTotalReceber->setValue(
            caixa((long double)ui->crrncedtTotalReceber->value() - m_valorAntigo + valor));
        ui->crrncedtLiquido->setValue(
            caixa((long double)ui->crrncedtLiquido->value() - m_liquidoAntigo + liquido));
    }
    CalculaDespesaBancaria();
}

bool TfrmControleFactoring::gravaBoleto()
{
    const QString doc = digitos(ui->mskedtCnpjCpf1);
    const double valor = ui->crrncedtValor1->value();
    if (doc.isEmpty() || ui->edtNome1->text().trimmed().isEmpty() || ui->mskedtDocumento1->text().trimmed().isEmpty()
        || !ui->mskedtVencimento1->date().isValid() || valor <= 0) {
        dlg::ShowMessage(kVerifiqueItem);
        return false;
    }
    ItemBordero item;
    // A changed slip is the one being changed, found by its number.
    const int linha = m_novoItem ? -1 : linhaDoItem(m_itemAlterado);
    if (linha >= 0)
        item = m_bordero.Itens.at(linha);
    item.NUM_BORDERO = numeroBordero();
    item.ITEM_BORDERO = linha >= 0 ? m_itemAlterado : ui->edtQtdDocumento->text().toInt() + 1;
    item.DOC_CLIENTE = doc.left(14);
    item.NOM_CLIENTE = ui->edtNome1->text().trimmed();
    item.NUM_BANCO = 0;
    item.NUM_AGENCIA = QStringLiteral("0");
    item.NUM_CONTA = QStringLiteral("0");
    item.VALOR_CHEQUE = Currency::fromDouble(valor);
    item.DATA_VENCIMENTO = ui->mskedtVencimento1->date();
    const QString tel = ui->mskedtTelefone1->text();
    item.TEL_CLIENTE = somenteDigitos(tel).isEmpty() ? QString() : formataTelefone(tel.trimmed());
    item.BAIXADO = QStringLiteral("N");
    item.BAIXAR = QStringLiteral("0");
    item.NUM_DOCUMENTO = ui->mskedtDocumento1->text().trimmed().left(15);
    // A slip is priced out of town by the cheque page's "Doc. de Fora" box; the item keeps the
    // flag so that a repricing gives it the same days.
    item.CHEQUE_FORA = ui->chckbxFora->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    CalculaValorLiquido(item, TipoItem::Boleto);
    const bool novo = linha < 0;
    if (!postaItem(item))
        return false;
    SomaItemNaTela(novo, valor, item);
    return true;
}

bool TfrmControleFactoring::gravaParcelas()
{
    crrncedtValorBrutoParcelaExit();   // the net values from the boxes as they stand
    const int quantidade = int(std::lround(ui->crrncedtQtdParcela->value()));
    const double bruto = ui->crrncedtValorBrutoParcela->value();
    const double fator = ui->crrncedtFator->value();
    const double liquido = ui->crrncedtValorLiquido->value();
    if (quantidade <= 0 || bruto <= 0 || fator <= 0 || liquido <= 0 || !ui->dtedtLancamentoParcela->date().isValid()) {
        dlg::ShowMessage(kVerifiqueItem);
        return false;
    }
    const int primeiro = ui->edtQtdDocumento->text().toInt() + 1;
    QList<ItemBordero> parcelas =
        GeraParcelas(quantidade, bruto, Currency::fromDouble(fator), liquido,
                     ui->dtedtLancamentoParcela->date(), m_cgccpf, ui->edtNomeEmpresa->text().trimmed(), primeiro);
    m_novoItem = true;
    for (ItemBordero &p : parcelas) {
        p.NUM_BORDERO = numeroBordero();
        if (!postaItem(p))
            return false;
        ui->edtQtdDocumento->setText(QString::number(ui->edtQtdDocumento->text().toInt() + 1));
        CalculaDespesaBancaria();
    }
    // What is received is the sum of the instalments' face values, what is paid their net.
    ui->crrncedtTotalReceber->setValue(caixa((long double)ui->crrncedtTotalReceber->value() + bruto));
    ui->crrncedtLiquido->setValue(caixa((long double)ui->crrncedtLiquido->value() + liquido));
    return true;
}

void TfrmControleFactoring::btbtnGravarClick()
{
    if (GravaDocumento())
        btbtnCancelaItemClick();
}

void TfrmControleFactoring::btbtnGravar1Click()
{
    if (GravaDocumento())
        btbtnCancelaItem1Click();
}

void TfrmControleFactoring::btbtnGravaParcelaClick()
{
    if (GravaDocumento())
        btbtnCancelaItem2Click();
}

void TfrmControleFactoring::btbtnCancelaItemClick()
{
    Silencio s(this);
    m_novoItem = true;
    m_itemAlterado = 0;
    ui->mskedtCnpjCpf->setEditMask(QString());
    for (TMaskEdit *m : {ui->mskedtCnpjCpf, ui->edtNome, ui->mskedtTelefone, static_cast<TMaskEdit *>(ui->cmbbxNumeroBanco),
                         static_cast<TMaskEdit *>(ui->cmbbxNumeroAgencia), ui->edtNumeroConta, ui->mskedtDocumento})
        m->setText(QString());
    ui->edtNomeBanco->clear();
    ui->edtNomeAgencia->clear();
    ui->mskedtVencimento->clear();
    ui->crrncedtValor->clear();
    ui->chckbxFora->setChecked(false);
    ui->mskedtCnpjCpf->setFocus();
}

void TfrmControleFactoring::btbtnCancelaItem1Click()
{
    Silencio s(this);
    m_novoItem = true;
    m_itemAlterado = 0;
    ui->mskedtVencimento1->clear();
    ui->crrncedtValor1->clear();
    ui->mskedtDocumento1->setFocus();
}

void TfrmControleFactoring::btbtnCancelaItem2Click()
{
    Silencio s(this);
    m_novoItem = true;
    for (TMoneyEdit *m : {ui->crrncedtQtdParcela, ui->crrncedtValorBrutoParcela, ui->crrncedtFator,
                          ui->crrncedtValorLiquidoParcela, ui->crrncedtValorLiquido})
        m->clear();
    ui->dtedtLancamentoParcela->clear();
    ui->crrncedtQtdParcela->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Grid

void TfrmControleFactoring::dbgrddadosDblClick()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= m_bordero.Itens.size())
        return;
    const ItemBordero &i = m_bordero.Itens.at(linha);
    if (i.BAIXADO != QLatin1String("N")) {
        dlg::ShowMessage(QStringLiteral("Documento já baixado, não é possível realizar alterações."));
        return;
    }
    if (ui->chckbxParcelamento->isChecked())
        return;   // instalments are not changed one by one
    Silencio s(this);
    QWidget *foco = nullptr;
    if (ui->chckbxBoleto->isChecked()) {
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtBoleto);
        ui->mskedtCnpjCpf1->setEditMask(QString());
        ui->mskedtCnpjCpf1->setText(i.DOC_CLIENTE);
        mostraDocumento(ui->mskedtCnpjCpf1, true);
        ui->edtNome1->setText(i.NOM_CLIENTE);
        ui->mskedtTelefone1->setText(i.TEL_CLIENTE);
        ui->mskedtDocumento1->setText(i.NUM_DOCUMENTO);
        ui->chckbxFora->setChecked(i.CHEQUE_FORA == QLatin1String("S"));
        ui->mskedtVencimento1->setDate(i.DATA_VENCIMENTO);
        ui->crrncedtValor1->setValue(i.VALOR_CHEQUE.toDouble());
        foco = ui->mskedtCnpjCpf1;
    } else {
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
        ui->mskedtCnpjCpf->setEditMask(QString());
        ui->mskedtCnpjCpf->setText(i.DOC_CLIENTE);
        mostraDocumento(ui->mskedtCnpjCpf, true);
        ui->edtNome->setText(i.NOM_CLIENTE);
        ui->mskedtTelefone->setText(i.TEL_CLIENTE);
        ui->cmbbxNumeroBanco->setText(QString::number(i.NUM_BANCO));
        dlg::Protegido([this] { cmbbxNumeroBancoExit(); });
        ui->cmbbxNumeroAgencia->setText(i.NUM_AGENCIA);
        dlg::Protegido([this] { cmbbxNumeroAgenciaExit(); });
        ui->edtNumeroConta->setText(i.NUM_CONTA);
        ui->mskedtDocumento->setText(i.NUM_DOCUMENTO);
        ui->mskedtVencimento->setDate(i.DATA_VENCIMENTO);
        ui->crrncedtValor->setValue(i.VALOR_CHEQUE.toDouble());
        ui->chckbxFora->setChecked(i.CHEQUE_FORA == QLatin1String("S"));
        foco = ui->mskedtCnpjCpf;
    }
    m_valorAntigo = i.VALOR_CHEQUE.toDouble();
    m_liquidoAntigo = i.VALOR_LIQUIDO.toDouble();
    m_itemAlterado = i.ITEM_BORDERO;
    m_novoItem = false;
    foco->setFocus();
}

void TfrmControleFactoring::dbgrddadosKeyDown()
{
    if (!dlg::Confirm(QStringLiteral("Deseja excluir o documento selecionado?")))
        return;
    const int linha = linhaAtual();
    if (m_bordero.Itens.isEmpty() || linha < 0)
        return;
    if (m_bordero.Itens.at(linha).BAIXADO != QLatin1String("N")) {
        dlg::ShowMessage(QStringLiteral("Este documento já foi baixado ou cancelado, não é possível excluir."));
        return;
    }
    dlg::Protegido([&] {
        auto exclui = [this](int i) {
            if (const std::optional<int> c = m_bordero.Itens.at(i).CONTROLE)
                m_bordero.Excluidos.append(*c);
            m_bordero.Itens.removeAt(i);
            m_itensAlterados = true;
        };
        if (ui->chckbxParcelamento->isChecked()) {
            while (!m_bordero.Itens.isEmpty())
                exclui(0);
            ui->edtQtdDocumento->clear();
            atualizaGrade();
            btbtnRecalculaClick();
            CalculaDespesaBancaria();
            return;
        }
        exclui(linha);
        RenumeraItens(m_bordero.Itens);
        ui->edtQtdDocumento->setText(QString::number(m_bordero.Itens.size()));
        atualizaGrade(qMin(linha, int(m_bordero.Itens.size()) - 1));
        CalculaDespesaBancaria();
        btbtnRecalculaClick();
    });
}

void TfrmControleFactoring::mnitmCancelaClick()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= m_bordero.Itens.size())
        return;
    ItemBordero &i = m_bordero.Itens[linha];
    if (i.BAIXADO == QLatin1String("S") || i.BAIXADO == QLatin1String("D")) {
        dlg::ShowMessage(QStringLiteral("Documento já baixado. Tecle <ENTER>"));
        return;
    }
    i.BAIXADO = QStringLiteral("C");
    m_itensAlterados = true;
    btbtnRecalculaClick();
}

void TfrmControleFactoring::mnitmLiberaClick()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= m_bordero.Itens.size())
        return;
    ItemBordero &i = m_bordero.Itens[linha];
    if (i.BAIXADO != QLatin1String("C")) {
        dlg::ShowMessage(QStringLiteral("Este documento já foi baixado. Tecle <ENTER>"));
        return;
    }
    i.BAIXADO = QStringLiteral("N");
    m_itensAlterados = true;
    btbtnRecalculaClick();
}

void TfrmControleFactoring::dbgrddadosColEnter()
{
    const QModelIndex i = ui->dbgrddados->currentIndex();
    m_editaLiquido = i.isValid() && i.column() == ItensBorderoModelo::cLiquido;
    m_modelo->setEditavel(m_editaLiquido);
    ui->dbgrddados->setEditTriggers(m_editaLiquido ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                         | QAbstractItemView::AnyKeyPressed
                                                   : QAbstractItemView::NoEditTriggers);
}

void TfrmControleFactoring::somaTotaisDosItens(bool aplicaAjustes)
{
    Bordero b = m_bordero;
    b.Cabecalho = montaCabecalho();
    if (!aplicaAjustes) {
        b.Cabecalho.ARREDONDA = 0;
        b.Cabecalho.DESPESA_BANCARIA = 0;
        b.Cabecalho.OUTRA_DESPESA = 0;
    }
    const TotaisBordero t = SomaBordero(b);
    ui->crrncedtTotalReceber->setValue(t.TotalReceber);
    ui->crrncedtLiquido->setValue(t.Liquido);
}

void TfrmControleFactoring::dbgrddadosExit()
{
    if (m_bordero.Itens.isEmpty())
        return;
    // The totals again from the items, as the store will write them.
    somaTotaisDosItens(true);
    atualizaGrade(0);
}

// ---------------------------------------------------------------------------------------------
// Storing, deleting, printing

int TfrmControleFactoring::codigoAtendente()
{
    return CodigoAtendente(banco(), ui->cmbbxAtendente->currentText().trimmed());
}

bool TfrmControleFactoring::GravaBordero()
{
    bool ok = false;
    dlg::Protegido([&] {
        // 1. Totals from the items.
        if (!m_bordero.Itens.isEmpty()) {
            somaTotaisDosItens(true);
            atualizaGrade(0);
        }
        // 2. Check.
        if (textoCliente().isEmpty() || ui->cmbbxAtendente->currentIndex() < 0
            || ui->cmbbxAtendente->currentText().trimmed().isEmpty() || m_bordero.Itens.isEmpty()
            || ui->edtQtdDocumento->text().toInt() <= 0) {
            dlg::ShowMessage(kVerifiqueBordero);
            return;
        }
        // A client code typed but never read (F5 pressed in the box) is read now.
        if (textoCliente() != m_clienteLido && !leCliente(true, true))
            return;

        Bordero b = m_bordero;
        b.Cabecalho = montaCabecalho();
        const int atendente = codigoAtendente();
        b.Cabecalho.COD_ATENDENTE = atendente > 0 ? std::optional<int>(atendente) : std::nullopt;
        ResultadoGravacao r;
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            struct Cursor { ~Cursor() { QApplication::restoreOverrideCursor(); } } cursor;
            r = ::GravaBordero(banco(), b);
        } catch (const Falha &f) {
            // Nothing was stored: the screen keeps the bordero as typed, and F5 tries again.
            Dados->ErroGrave = f.erroGrave();
            dlg::Stop(f.mensagem(), dlg::defaultCaption());
            return;
        }
        m_bordero = b;
        m_numeroProposto = r.Numero;
        ui->edtNumBordero->setText(QString::number(r.Numero));
        // The store moved the client's credit: the screen shows what is left of it.
        ui->crrncedtLimiteDisponivel->setValue(CreditoDisponivel(banco(), b.Cabecalho.COD_CLIENTE));
        ok = true;
        try {
            Dados->ExportaCaixa(QStringLiteral("A"), QString::number(r.Numero), b.Cabecalho.NomeCliente,
                                Locale::DateToStr(b.Cabecalho.DATA_BORDERO), r.Totais.TotalReceber, r.Totais.Liquido);
        } catch (const sql::Error &e) {
            dlg::Stop(QStringLiteral("O bordero foi gravado, mas o caixa externo não foi atualizado.\n\n") + e.text(),
                      dlg::defaultCaption());
        } catch (const std::exception &e) {
            dlg::Stop(QStringLiteral("O bordero foi gravado, mas o caixa externo não foi atualizado.\n\n")
                          + QString::fromUtf8(e.what()),
                      dlg::defaultCaption());
        }
    });
    return ok;
}

void TfrmControleFactoring::btbtnGravarBorderoClick()
{
    if (!ui->btbtnGravarBordero->isEnabled())
        return;
    if (GravaBordero()) {
        ImprimeBordero();
        btbtnCancelarClick();
    }
}

void TfrmControleFactoring::ImprimeBordero()
{
    const QString numero = ui->edtNumBordero->text().trimmed();
    const bool parcelamento = ui->chckbxParcelamento->isChecked();
    const TotaisPrecificacao t = TotaisImpostos();
    const double iof = ui->chckbxIof->isChecked() ? double(t.Iof) : 0.0;
    std::unique_ptr<TfrmMensagens> proprio;
    TfrmMensagens *mensagens = frmMensagens;
    if (!mensagens) {
        proprio.reset(new TfrmMensagens(this));
        mensagens = proprio.get();
    }
    const int escolha = mensagens->Mensagem(QStringLiteral("ESCOLHA UMA OPÇÃO ABAIXO."), 0, QLatin1Char('Q'),
                                            parcelamento ? QList<int>{1, 2} : QList<int>{0, 1, 2});
    dlg::Protegido([&] {
        if (escolha == 1 && !parcelamento) {
#ifdef MERIVANE_BORDERO_PREVIA
            TfrmReportBorderoPrevia f(this);
            f.GeraRelatorio(numero, double(t.Iss));
#endif
        } else if (escolha == 2) {
            if (parcelamento) {
#ifdef MERIVANE_BORDERO_PARCELAMENTO
                TfrmReportBorderoParcelamento f(this);
                f.GeraRelatorio(numero);
#endif
            } else {
#ifdef MERIVANE_BORDERO_DEFINITIVO
                TfrmReportBorderoDefinitivo f(this);
                f.GeraRelatorio(m_parametros.TERMO_SIMPLES, numero, iof, double(t.Encargos), double(t.Iss),
                                double(t.Cpmf));
#endif
            }
        }
    });
    Q_UNUSED(iof);
    if (dlg::Confirm(QStringLiteral("Deseja gera a NOTA PROMISSÓRIA para este Bordero?"))) {
        const QString tipo = ui->chckbxBoleto->isChecked() ? QStringLiteral("B")
                             : parcelamento                ? QStringLiteral("P")
                                                           : QString();
        dlg::Protegido([&] {
#ifdef MERIVANE_NOTA_PROMISSORIA
            ExecutaModal<TfrmEmissaoNotaPromissoria>(this, [&](TfrmEmissaoNotaPromissoria &f) {
                f.NumBordero = numero;
                f.Tipo = tipo;
            });
#else
            Q_UNUSED(tipo);
#endif
        });
    }
}

void TfrmControleFactoring::btbtnExcluirClick()
{
    if (!ui->btbtnExcluir->isEnabled())
        return;
    if (!dlg::Confirm(QStringLiteral("Confirma a exclusão deste bordero?")))
        return;
    // A bordero never stored has nothing in the database: only the screen is discarded.
    if (m_novoBordero) {
        FinalizaOperacao();
        return;
    }
    const int numero = m_numeroProposto;
    ResultadoExclusao r;
    try {
        r = ExcluiBordero(banco(), numero);
    } catch (const Falha &f) {
        Dados->ErroGrave = f.erroGrave();
        dlg::Stop(f.mensagem(), dlg::defaultCaption());
        if (f.erroGrave())
            close();
        return;
    }
    switch (r) {
    case ResultadoExclusao::ComBaixados:
        dlg::ShowMessage(QStringLiteral("Não é possível excluir um bordero com documentos baixado! Tecle <ENTER>."));
        return;
    case ResultadoExclusao::NaoEncontrado:
        dlg::Stop(MsgDados::AlteradoOutroUsuario, dlg::defaultCaption());
        break;
    case ResultadoExclusao::Excluido:
        try {
            Dados->ExportaCaixa(QStringLiteral("E"), QString::number(numero), QString(), QString(), 0, 0);
        } catch (const sql::Error &e) {
            dlg::Stop(QStringLiteral("O bordero foi excluído, mas o caixa externo não foi atualizado.\n\n") + e.text(),
                      dlg::defaultCaption());
        }
        break;
    }
    FinalizaOperacao();
}

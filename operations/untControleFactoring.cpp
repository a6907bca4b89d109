/*
 * Runs the screen where a bordero is created or loaded, its header and charges are edited and its
 * items are priced. m_bordero is the working copy: the grid model points at its item list, and
 * montaCabecalho turns the boxes into the header that pricing uses. btbtnIncluirClick and
 * CarregaBordero start an edit, and FinalizaOperacao brings the screen back to its idle state.
 * Much of the work hangs on focus: m_foco runs a handler when a box is entered or left, and some
 * of these come in pairs that take a value out of the net total and put the new one back.
 * m_taxaBordero, m_tacAplicado and m_clienteLido remember what the figures on screen are based on,
 * so they have to change together with the boxes.
 */
#include "operations/untControleFactoring.h"

#include "operations/untControleFactoringInterno.h"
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

// Set in showEvent and not in the constructor, so it names the screen shown last.
TfrmControleFactoring *frmControleFactoring = nullptr;

using namespace telaFactoring;

TfrmControleFactoring::TfrmControleFactoring(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmControleFactoring>())
{
    ui->setupUi(this);

    // The model holds the address of m_bordero.Itens. Assigning a new Bordero to m_bordero keeps
    // that address but changes the contents without the model knowing, so the grid has to be
    // refreshed after such an assignment.
    m_modelo = new ItensBorderoModelo(&m_bordero.Itens, this);
    ui->dbgrddados->setModel(m_modelo);
    // Marks the items as changed for the question in cancelaPeloUsuario; LimpaCampos takes the
    // mark off again.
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
        // The widest of three needs wins. With a minimum of 50, a title 60 pixels wide (60 + 20 =
        // 80) and a sample 90 wide (90 + 14 = 104), the column gets 104.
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
    // F12 goes through the method that asks before dropping changes. btbtnCancelarClick resets
    // without a question and is meant for calls from the code.
    m_actCancelar = acao(QStringLiteral("actCancelar"), Qt::Key_F12, &TfrmControleFactoring::cancelaPeloUsuario);
    // The fields are filled by position, so this order has to follow the declaration of m_botoes.
    // The focus handler does not exist yet and is assigned to m_botoes.Foco further down.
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
    // clicked is emitted by the user's action and not by setChecked, so loading a bordero or
    // clearing the screen can set these ticks without moving the focus.
    connect(ui->chckbxTAC, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxTACClick);
    connect(ui->chckbxBoleto, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxBoletoClick);
    connect(ui->chckbxParcelamento, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxParcelamentoClick);
    connect(ui->dbgrddados, &QAbstractItemView::doubleClicked, this, &TfrmControleFactoring::dbgrddadosDblClick);
    // Has to come after setModel: the view gets a new selection model with each model it is given,
    // and a connection to the former one would stay silent.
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
    // The position is in viewport coordinates, which is why it goes straight to indexAt and is
    // mapped through the viewport. A right click on a row first makes it current, so the menu acts
    // on the row under the mouse.
    connect(ui->dbgrddados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = ui->dbgrddados->indexAt(p);
        if (i.isValid())
            ui->dbgrddados->setCurrentIndex(i);
        // No menu over an empty list. With items present, a click below the last row still opens
        // it, for the row that was current before.
        if (!m_bordero.Itens.isEmpty())
            m_menu->exec(ui->dbgrddados->viewport()->mapToGlobal(p));
    });

    // Enter and Exit handlers of the boxes.
    m_foco = new FocoCampos(this, [](const std::function<void()> &f) { dlg::Protegido(f); });
    // m_botoes and m_cabecalho both take m_foco, so it is created before either gets it. Its
    // handlers run inside dlg::Protegido.
    m_botoes.Foco = m_foco;
    m_cabecalho = new CabecalhoCliente(this, {ui->cmbbxCodigoEmpresa, ui->edtNomeEmpresa, ui->crrncedtTaxa,
                                              ui->crrncedtLimiteConcedido, ui->crrncedtLimiteDisponivel}, m_foco);
    // Empty braces in these calls stand for a box with nothing to do on entry.
    registraFoco(ui->cmbbxCodigoEmpresa, {}, [this] { cmbbxCodigoEmpresaExit(); });
    registraFoco(ui->crrncedtTaxa, [this] { crrncedtTaxaEnter(); }, [this] { crrncedtTaxaExit(); });
    registraFoco(ui->chckbxTAC, {}, [this] { chckbxTACExit(); });
    registraFoco(ui->crrncedtArredondar, [this] { crrncedtArredondarEnter(); }, [this] { crrncedtArredondarExit(); });
    registraFoco(ui->crrncedtOutraDespesa, [this] { crrncedtOutraDespesaEnter(); },
                 [this] { crrncedtOutraDespesaExit(); });
    registraFoco(ui->chckbxBoleto, {}, [this] { chckbxBoletoExit(); });
    registraFoco(ui->chckbxParcelamento, {}, [this] { chckbxParcelamentoExit(); });
    // A new bordero date that passes verificaData is followed by the due date's own exit handler,
    // so the due date is looked at again against it. A date that fails stops there.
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
    // Installed on the application, so key presses arrive here before the target widget sees them.
    // eventFilter therefore has to pick out the keys of this window, and the destructor has to
    // take the filter off.
    qApp->installEventFilter(this);

    ui->crrncedtQtdParcela->setMaxValue(999);
    ui->crrncedtQtdParcela->setMinValue(0);
}

TfrmControleFactoring::~TfrmControleFactoring()
{
    // The child controls go after this body, and their focus changes must not reach it.
    delete m_foco;
    // eventFilter reads ui, which is destroyed as soon as this body ends, so the filter has to go
    // first.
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
    // The filter is called for the events of the whole application; whatever is not a key press is
    // passed on before any further work.
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, e);
    auto *w = qobject_cast<QWidget *>(obj);
    // Dialogs opened from this screen are windows of their own, so their keys pass untouched, as
    // do events sent to objects that are not widgets.
    if (!w || w->window() != this)
        return QDialog::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (w == ui->mskedtCnpjCpf) {
        const QString s = k->text();
        // Upper case serves the test alone; the key itself goes on as typed. So "a" passes and "."
        // is swallowed, while Backspace and the arrows pass because they carry no printable
        // character.
        const QChar c = s.size() == 1 ? s.at(0).toUpper() : QChar();
        if (s.size() == 1 && c.isPrint() && !c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;   // only digits, the letters of a CNPJ (and the editing keys) are typed
    }
    if (w == ui->mskedtTelefone1) {
        // Digits only, up to the 11 of a mobile number with its area code.
        const QString s = k->text();
        // With 11 digits in the box a twelfth is refused, unless text is selected, since typing
        // then replaces the selection. Editing keys have no printable text and go through.
        if (s.size() == 1 && s.at(0).isPrint()
            && (!s.at(0).isDigit()
                || (somenteDigitos(ui->mskedtTelefone1->text()).size() >= 11
                    && !ui->mskedtTelefone1->hasSelectedText())))
            return true;
    }
    // The Enter of the numeric keypad carries KeypadModifier, so that flag is masked out before
    // checking that no modifier is held. Shift+Enter and the like are not caught here.
    if (w == ui->btbtnRecalcula && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The end of the header: on to the first box of the page of the bordero's kind.
        primeiraCaixaDaPagina()->setFocus(Qt::TabFocusReason);
        // Consumed, so Enter on this button moves on without recalculating; a click does
        // recalculate.
        return true;
    }
    // Exactly Ctrl+Delete; Delete alone, or with Shift held as well, is left to the grid.
    if (w == ui->dbgrddados && k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
        dbgrddadosKeyDown();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleFactoring::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then would wipe the bordero being edited.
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
        // The model is reloaded after the list behind it has been emptied; in the other order the
        // grid would still count the old items.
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
    // Loaded before the reset below, because LimpaCampos selects the first attendant and can do so
    // only when the list is filled.
    carregaAtendentes();
    btbtnCancelarClick();
    m_novoBordero = true;
    m_novoItem = true;
}

void TfrmControleFactoring::carregaAtendentes()
{
    // FormShow runs at each opening, so the old names go first or they would pile up.
    ui->cmbbxAtendente->clear();
    ui->cmbbxAtendente->addItems(NomesAtendentes(banco()));
}

void TfrmControleFactoring::carregaParametros()
{
    m_parametros = CarregaParametros(banco());
    // m_cache is derived from m_parametros and used in pricing, while the ticks are set from
    // m_parametros itself. The two are refreshed together so that ticks and prices rest on the
    // same parameters.
    m_cache = CacheParametros::De(m_parametros);
    if (m_cache.Composto)
        ui->rdbtnComposto->setChecked(true);
    else
        ui->rdbtnSimples->setChecked(true);
    marcaEncargosDosParametros();
}

void TfrmControleFactoring::marcaEncargosDosParametros()
{
    // These tests tick boxes and do not untick them, so the callers clear the boxes through
    // LimpaCampos first. A charge set to zero in the parameters leaves its box as it was.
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
    // The reset comes before carregaParametros: it unticks the charges, which the parameters then
    // tick again. In the other order the idle screen would lose the default charges.
    FinalizaOperacao();
    // Habilita(true) in FinalizaOperacao has just set the whole group of buttons, so turning off
    // Cancelar and its key has to follow it.
    ui->btbtnCancelar->setEnabled(false);
    m_actCancelar->setEnabled(false);
    dlg::Protegido([this] { carregaParametros(); });
}

void TfrmControleFactoring::cancelaPeloUsuario()
{
    // Called by the button and by F12, so the button's state decides for both.
    if (!ui->btbtnCancelar->isEnabled())
        return;
    // Items typed or changed and not stored are lost by a reset: the user confirms it first.
    const bool pendentes = m_itensAlterados && (!m_bordero.Itens.isEmpty() || !m_novoBordero);
    // Changed items alone are not enough: a new bordero whose items have been removed again has
    // nothing to lose and resets at once. A loaded one asks even when its list is now empty, since
    // the removal itself would be lost. The default answer is No.
    if (pendentes && !dlg::Confirm(kCancelaBordero, dlg::Button::No))
        return;
    btbtnCancelarClick();
}

void TfrmControleFactoring::btbtnFecharClick()
{
    close();
}

// The cheque page's boxes emptied (its "Doc. de Fora" tick is left to the caller).
void TfrmControleFactoring::LimpaPaginaCheque()
{
    // The mask goes before the text, so the box is emptied without it and the next document starts
    // with no mask left from the last one.
    ui->mskedtCnpjCpf->setEditMask(QString());
    for (TMaskEdit *m : {ui->mskedtCnpjCpf, ui->edtNome, ui->mskedtTelefone, static_cast<TMaskEdit *>(ui->cmbbxNumeroBanco),
                         static_cast<TMaskEdit *>(ui->cmbbxNumeroAgencia), ui->edtNumeroConta, ui->mskedtDocumento})
        m->setText(QString());
    ui->edtNomeBanco->clear();
    ui->edtNomeAgencia->clear();
    ui->mskedtVencimento->clear();
    ui->crrncedtValor->clear();
}

void TfrmControleFactoring::LimpaCampos()
{
    // Clears the boxes and the fields that go with them, but not m_bordero or m_novoBordero, which
    // the callers set themselves. CarregaBordero relies on this order: clear first, then fill.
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
    LimpaPaginaCheque();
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
    // With no client remembered, the next code typed counts as another client and brings its own
    // rate.
    m_clienteLido.clear();
    m_cgccpf.clear();
    m_limiteCredito = 0;
    m_limiteQtdCheque = 0;
    m_taxaBordero = 0;
    m_taxaEntrada = 0;
    m_tacAplicado = 0;
    m_itemAlterado = 0;
    m_novoItem = true;
    // Put last, so that from here on a cancel asks only about changes made after the clearing.
    m_itensAlterados = false;
}

void TfrmControleFactoring::FinalizaOperacao()
{
    Silencio s(this);
    LimpaCampos();
    if (Dados)
        Dados->ClienteSecundario->close();
    // Emptied before atualizaGrade, which shows whatever m_bordero holds at that moment.
    m_bordero = Bordero();
    atualizaGrade();
    ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
    m_botoes.Habilita(true);
    m_botoes.HabilitaPaineis(false);
    // Comes after Habilita(true), because a disabled button cannot take the focus.
    ui->btbtnIncluir->setFocus();
}

void TfrmControleFactoring::btbtnIncluirClick()
{
    // F4 arrives here too, so the button's state is checked again; this keeps a bordero being
    // edited from being replaced by a new one.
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
        // A proposal for display. montaCabecalho still gives a new bordero the number 0, so the
        // number on screen is not the one handed on in the header.
        m_numeroProposto = ProximoNumeroProposto(banco());
        atualizaGrade();
        ui->edtNumBordero->setText(QString::number(m_numeroProposto));
        ui->edtQtdDocumento->setText(QStringLiteral("0"));
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
    });
    // Outside the protected block, so the client box gets the focus even if a step above failed.
    ui->cmbbxCodigoEmpresa->setFocus();
}

void TfrmControleFactoring::btbtnLocalizarClick()
{
    if (!ui->btbtnLocalizar->isEnabled())
        return;
    const QString numero = TfrmPesquisaBordero::Pesquisa(this, QStringLiteral("B"));
    ui->edtNumBordero->setText(numero);
    // A result that is not a number, such as the text left by a search closed without a choice,
    // resets the screen.
    if (const std::optional<int> n = inteiro(numero))
        CarregaBordero(*n);
    else
        btbtnCancelarClick();
}

void TfrmControleFactoring::CarregaBordero(int numero)
{
    std::optional<Bordero> lido;
    try {
        // Read in full before the screen is touched, so a database error or a missing bordero
        // leads to a plain reset and not to a half-filled screen. The :: picks the free function
        // over this method.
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
        // For a loaded bordero this field holds its real number; with m_novoBordero false,
        // montaCabecalho passes it on.
        m_numeroProposto = numero;
        m_novoBordero = false;
        m_botoes.Habilita(false);
        m_botoes.HabilitaPaineis(true);
        m_bordero = *lido;
        // A reference into m_bordero, so m_bordero must not be assigned again while the boxes are
        // being filled from it.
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
        // Read back from the box and not from c.TAXA, so the remembered rate is the value as the
        // box holds it.
        m_taxaBordero = ui->crrncedtTaxa->value();
        ui->chckbxIof->setChecked(c.Iof);
        ui->chckbxCpmf->setChecked(c.Cpmf);
        ui->chckbxAdValorem->setChecked(c.AdValorem);
        ui->chckbxISS->setChecked(c.Iss);
        ui->chckbxTaxaCheque->setChecked(c.TaxaCheque);
        ui->chckbxTAC->setChecked(c.Tac);
        int qtd = int(m_bordero.Itens.size());
        double pago = 0;
        // Without a stored situation the count falls back to the items just loaded and the paid
        // amount to zero.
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
            // leCliente takes the client's rate only when the code differs from m_clienteLido. For
            // a stored rate of 0 that field was emptied, so the client's rate comes in; otherwise
            // both are equal and the stored rate stays. The last false keeps the stored fees from
            // being reworked. The call also fills m_limiteCredito, which the TAC below is worked
            // out from.
            leCliente(false, c.TAXA == 0, false);
            // Set again here because leCliente leaves early when the client cannot be read.
            // Without it, leaving the client box later would count as a change of client and
            // replace the stored rate.
            m_clienteLido = textoCliente();
        }
        if (c.COD_ATENDENTE) {
            if (const std::optional<QString> nome = NomeAtendente(banco(), *c.COD_ATENDENTE)) {
                // List texts are trimmed before comparing. If the name is not in the list, the
                // first attendant, selected by LimpaCampos, stays.
                for (int i = 0; i < ui->cmbbxAtendente->count(); ++i)
                    if (ui->cmbbxAtendente->itemText(i).trimmed() == *nome) {
                        ui->cmbbxAtendente->setCurrentIndex(i);
                        break;
                    }
            }
        }
        // The TAC in the stored fees is the one of the client's limit.
        m_tacAplicado = c.Tac ? ValorTAC(m_parametros.TAC_COBRAR, m_limiteCredito) : 0.0L;
        // Row 0 becomes current when there are items; -1 stands for no row in an empty bordero.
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
    // False means that nothing was read, because the code is empty or Le gave no client. The rate,
    // the limits and m_clienteLido then stay as they were.
    if (codigo.isEmpty())
        return false;
    const std::optional<ClienteCabecalho> c =
        m_cabecalho->Le(testaCancelado, [this] { DirecionaFoco(ui->cmbbxCodigoEmpresa); });
    if (!c)
        return false;
    // The rate follows the client only when the client changes: leaving the box of a loaded
    // bordero keeps the bordero's rate.
    const bool outroCliente = codigo != m_clienteLido;
    // With client 12 loaded at a rate of 3.5, leaving the box with 12 still in it keeps 3.5.
    // Typing 15 takes the rate of client 15.
    if (podeMudarTaxa && outroCliente) {
        ui->crrncedtTaxa->setValue(c->Taxa);
        m_taxaBordero = ui->crrncedtTaxa->value();
        // The entry value follows too, as crrncedtTaxaExit hands it to SaiTaxa; an older one would
        // still belong to the previous client.
        m_taxaEntrada = m_taxaBordero;
    }
    // Shown before the TAC is applied, because aplicaTAC reads the limit from its box and would
    // otherwise use the previous client's.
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
    // Unless the rate is authorised, m_taxaBordero keeps its value, and pricing goes on with it
    // whatever the box shows.
    if (m_cabecalho->SaiTaxa(m_taxaEntrada) != CabecalhoCliente::Taxa::Autorizada)
        return;
    // Stored before the recalculation, since montaCabecalho takes the rate from m_taxaBordero and
    // not from the box.
    m_taxaBordero = m_taxaEntrada;
    btbtnRecalculaClick();
}

void TfrmControleFactoring::aplicaTAC()
{
    // Read from the database at each call and not taken from m_parametros, so a share changed
    // while the screen is open counts here.
    const double tacCobrar = TacCobrar(banco());
    // m_tacAplicado tells how much of the fees on screen is TAC already, so a changed tick or
    // client can be worked out from there. Both boxes are then written from the same result and
    // stay in step.
    const DespesaBancaria r = AplicaTAC(ui->crrncedtDespesaBancaria->value(), ui->crrncedtLiquido->value(),
                                        m_tacAplicado, tacCobrar, ui->crrncedtLimiteConcedido->value(),
                                        ui->chckbxTAC->isChecked());
    ui->crrncedtDespesaBancaria->setValue(caixa(r.Despesa));
    ui->crrncedtLiquido->setValue(caixa(r.Liquido));
}

void TfrmControleFactoring::chckbxTACClick()
{
    // The click just moves the focus; leaving the tick box runs chckbxTACExit, which does the
    // calculation. The keyboard and the mouse so end in the same place.
    DirecionaFoco(ui->chckbxTaxaCheque);
}

void TfrmControleFactoring::chckbxTACExit()
{
    aplicaTAC();
}

void TfrmControleFactoring::crrncedtArredondarEnter()
{
    // Entering takes the rounding out of the net value and leaving adds the new one. With 1000.00
    // net and 0.50 in the box, entering shows 999.50; changed to 0.30, leaving gives 999.80. The
    // two handlers have to run as a pair, or the rounding would be counted twice or lost.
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
    // The same pairing with the signs reversed, as an expense lowers the net value. With 1000.00
    // net and 20.00 in the box, entering shows 1020.00; changed to 35.00, leaving gives 985.00.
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
    // Moving the focus on makes chckbxBoletoExit run, and that is where the page changes.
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
        // Slip and instalments exclude each other. setChecked emits no clicked signal, so the
        // other box's click handler does not run and the focus stays where it is.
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
    // Starts from the header held in m_bordero, so that fields not set below, such as
    // COD_ATENDENTE, keep their values.
    CabecalhoBordero c = m_bordero.Cabecalho;
    // 0 marks a bordero not yet stored; m_numeroProposto counts only for a loaded one.
    c.NUM_BORDERO = m_novoBordero ? 0 : m_numeroProposto;
    c.DATA_BORDERO = ui->mskedtData->date();
    // Text that does not fit HH:mm:ss gives an invalid time, which CarregaBordero would show as an
    // empty box.
    c.HORA_BORDERO = QTime::fromString(ui->mskedtHora->text().trimmed(), QStringLiteral("HH:mm:ss"));
    // The slip is tested first, so it wins should both boxes be ticked; with neither ticked the
    // bordero is one of cheques.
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
    // An empty or non-numeric client code becomes 0, which CarregaBordero shows as an empty box.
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
    // Falls back to the proposed or loaded number when the box holds no number.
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
    // The header is built from the boxes at this moment and not taken from m_bordero.Cabecalho, so
    // a charge ticked just now already counts in the item's price.
    return PrecificaItem(item, tipo, montaCabecalho(), fonte, m_cache, feriados);
}

void TfrmControleFactoring::CalculaDespesaBancaria()
{
    // Works on the figures now in the two boxes and on the number of items at the time of the
    // call, so an item being added or removed has to be in or out of the list beforehand.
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
        // The boxes go into m_bordero first, because RecalculaBordero is given m_bordero and would
        // otherwise price the items with the old header.
        m_bordero.Cabecalho = montaCabecalho();
        // Taken before the grid is refreshed, so that the user stays on the same row.
        const int linha = linhaAtual();
        const ResultadoRecalculo r = RecalculaBordero(banco(), m_bordero, m_cache);
        // The totals are written after the whole calculation has returned, so an error during it
        // leaves the figures on screen as they were.
        ui->crrncedtTotalReceber->setValue(caixa(r.TotalReceber));
        ui->crrncedtLiquido->setValue(caixa(r.Liquido));
        ui->crrncedtCancelado->setValue(caixa(r.Cancelado));
        ui->crrncedtTaxaAbertura->setValue(caixa(r.TaxaAbertura));
        atualizaGrade(linha);
    });
}

void TfrmControleFactoring::crrncedtQtdParcelaExit()
{
    // Rounded and not cut off: a box value of 11.9999 counts as 12 instalments, where a plain
    // conversion to int would give 11.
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
    // Both net boxes are emptied first, so that when no result comes back they stay blank and do
    // not show figures from an earlier count or gross value.
    ui->crrncedtValorLiquido->clear();
    ui->crrncedtValorLiquidoParcela->clear();
    // Uses the factor in the box, which crrncedtQtdParcelaExit has to fill first; that handler
    // ends by calling this one, so either box can be filled in first.
    const auto v = CalculaValoresParcelamento(ui->crrncedtValorBrutoParcela->value(),
                                              Currency::fromDouble(ui->crrncedtFator->value()),
                                              int(std::lround(ui->crrncedtQtdParcela->value())));
    if (v) {
        ui->crrncedtValorLiquido->setValue(caixa(v->ValorLiquido));
        ui->crrncedtValorLiquidoParcela->setValue(caixa(v->ValorLiquidoParcela));
    }
}


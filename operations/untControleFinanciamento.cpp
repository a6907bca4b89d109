/*
 * Runs the entry screen for a financing contract paid in instalments: it creates, loads, edits,
 * stores, deletes and prints one contract at a time. The dialog keeps the contract being worked on
 * in m_contrato, and the grid model reads and writes that same instalment list directly, so a
 * change made outside the model must be followed by atualizaGrade. Showing the screen resets it;
 * Incluir or Localizar then fills m_contrato and opens the panels, btbtnGravarClick adds
 * instalments in memory, and GravaFinanciamento copies the boxes into the contract and sends it to
 * the database. The net amount is kept by differences while expenses are typed and recomputed from
 * the rows after grid changes, with m_despesaBancariaConta and m_outraDespesaConta holding the
 * expenses already deducted. Filling or clearing boxes happens under Silencio, so that exit
 * handlers do not react to half-filled values.
 */
#include "operations/untControleFinanciamento.h"

#include "ui_untControleFinanciamento.h"

#include "core/Telas.h"
#include "core/untAcessoSenha.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "core/untMensagens.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Sessao.h"
#include "kernel/ArredondamentoCaixa.h"
#include "operations/CabecalhoCliente.h"
#include "operations/TeclasDocumento.h"
#include "operations/untPesquisaBordero.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "reports/untEmissaoNotaPromissoria.h"
#include "reports/untReportFinancimamentoDefinitivo.h"
#include "reports/untReportFinanciamentoPrevia.h"
#include "platform/widgets/TComboEdit.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

// Points to the instance last shown by the program; showEvent sets it and the destructor clears
// it.
TfrmControleFinanciamento *frmControleFinanciamento = nullptr;

namespace {

// Dados is dereferenced at each call, so it must exist before any statement of this screen runs.
sql::Database &banco() { return Dados->Conexao; }

const QString kVerifiqueContrato =
    QStringLiteral("Verifique se todas as informações do bordero foi preenchida corretamente.");
const QString kCancelaFinanciamento =
    QStringLiteral("Deseja cancelar o financiamento? As parcelas informadas serão perdidas.");
const QString kDataInvalida = QStringLiteral("Data inválida! Verifique. Tecle <ENTER>.");
const QString kHoraInvalida = QStringLiteral("Hora inválida! Verifique. Tecle <ENTER>.");
const QString kValorInvalido = QStringLiteral("Valor inválido! Verifique. Tecle <ENTER>.");
const QString kDocumentoLongo =
    QStringLiteral("O N.º Documento pode ter no máximo 15 caracteres. Tecle <ENTER>.");
const QString kParcelaRecebida =
    QStringLiteral("Não é possível excluir uma parcela já recebida! Tecle <ENTER>.");
constexpr int kTamanhoDocumento = 15;   // ITEM_BORDERO.NUM_DOCUMENTO

// Sums are carried in long double and narrowed to double only after the cash rounding, so the
// narrowing does not influence which way a value rounds.
double caixa(long double v) { return double(ArredondaCaixa(v)); }

// Surrounding spaces are accepted, so " 12 " gives 12. Empty text, "12a" and a number too large
// for int give nullopt, which keeps them apart from a real 0.
std::optional<int> inteiro(const QString &t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The text a document number box or cell may hold, or the message that refuses it.
QString ConfereDocumento(const QString &texto)
{
    const QString c = CaractereNaoGravavel(texto);
    if (!c.isEmpty())
        return MsgCaractereNaoGravavel.arg(c);
    // The length is measured after trimming because both callers store the trimmed text: 15
    // characters with spaces around them pass, 16 are refused.
    if (texto.trimmed().size() > kTamanhoDocumento)
        return kDocumentoLongo;
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The instalment grid over the contract's list; received rows in red; four columns editable on
// request.

class ParcelasFinanciamentoModelo : public QAbstractTableModel {
public:
    // The values are the column positions in the view. The headings in headerData and the widths
    // in the dialog's constructor are listed in this same order, so a new column must be placed in
    // all three, before cTotal, which is the count.
    enum Coluna { cItem, cDocumento, cVencimento, cValor, cSaldoInicial, cJuros, cSaldoAtualizado, cAmortizacao,
                  cParcela, cSaldoDevedor, cTotal };

    // The list is borrowed, not owned, and must outlive the model. Assigning a whole new contract
    // to m_contrato keeps this pointer valid, because the list stays the same member object, but
    // the view knows nothing of the new rows until recarrega runs.
    ParcelasFinanciamentoModelo(ListaParcelasContrato *lista, QObject *parent)
        : QAbstractTableModel(parent), m_lista(lista) {}

    std::function<void(const QString &)> Erro;   // a refused cell value
    // Asked at each edit instead of being stored, so that the day count follows the contract date
    // as it stands in its box at that moment.
    std::function<QDate()> DataContrato;

    // The list has already been changed by the caller; the reset only makes the view read it
    // again. It also drops the view's current cell, which atualizaGrade has to set anew.
    void recarrega() { beginResetModel(); endResetModel(); }
    void setEditavel(bool on) { m_editavel = on; }
    static bool Editavel(int coluna)
    {
        // The item number, the balances, the interest and the amortisation stay closed to typing.
        return coluna == cDocumento || coluna == cVencimento || coluna == cValor || coluna == cParcela;
    }

    // A valid parent is a cell, and the cells of a table have no children, so both counts are 0
    // there.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_lista->Linhas.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : cTotal; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char *const titulos[cTotal] = {"N.º", "N.º Documento", "Vencimento", "Valor", "Saldo Inícial",
                                                    "Juros", "Saldo Atualizado", "Amortização", "Valor Parcela",
                                                    "Saldo Devedor"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < cTotal)
            return QString::fromUtf8(titulos[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // Two conditions must hold: the screen has switched editing on for the current column, and
        // the cell asked about is itself in an editable column.
        if (m_editavel && Editavel(i.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &idx, int role) const override
    {
        // Rows are removed from the list before the model is reset, so an index from the view may
        // briefly point past the end.
        if (!idx.isValid() || idx.row() >= m_lista->Linhas.size())
            return {};
        const ParcelaContrato &c = m_lista->Linhas.at(idx.row());
        const ParcelaFinanciamento &p = c.Dados;
        // An empty QVariant leaves the row in the view's normal colour.
        if (role == Qt::ForegroundRole)
            return c.Recebida() ? QVariant(QColor(Qt::red)) : QVariant();
        if (role == Qt::TextAlignmentRole)
            return int((idx.column() == cDocumento ? Qt::AlignLeft
                        : idx.column() == cVencimento ? Qt::AlignCenter : Qt::AlignRight)
                       | Qt::AlignVCenter);
        auto dinheiro = [](double v) { return Locale::FormatFloat(QStringLiteral("#,0.00"), v); };
        // An editor receives amounts through FloatToStr and not in the grouped display format;
        // setData reads the result back with StrToFloat. Columns without a case here fall through
        // to the display values below.
        if (role == Qt::EditRole) {
            switch (idx.column()) {
            case cDocumento: return p.NUM_DOCUMENTO;
            case cVencimento: return Locale::DateToStr(p.DATA_VENCIMENTO);
            case cValor: return Locale::FloatToStr(p.VALOR_CHEQUE.toDouble(), 2);
            case cParcela: return Locale::FloatToStr(p.VALOR_LIQUIDO.toDouble(), 2);
            default: break;
            }
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (idx.column()) {
        case cItem: return p.ITEM_BORDERO;
        case cDocumento: return p.NUM_DOCUMENTO;
        case cVencimento: return Locale::DateToStr(p.DATA_VENCIMENTO);
        case cValor: return dinheiro(p.VALOR_CHEQUE.toDouble());
        case cSaldoInicial: return dinheiro(p.SALDO_INICIAL);
        case cJuros: return dinheiro(p.JUROS);
        case cSaldoAtualizado: return dinheiro(p.SALDO_ATUALIZADO);
        case cAmortizacao: return dinheiro(p.AMORTIZACAO);
        case cParcela: return dinheiro(p.VALOR_LIQUIDO.toDouble());
        case cSaldoDevedor: return dinheiro(p.SALDO_DEVEDOR);
        }
        return {};
    }

    // Each value is checked in full before the row is touched, so a refused entry leaves the old
    // value in place. The totals in the boxes are not updated here: confirmaEdicaoGrade or
    // dbgrddadosExit brings them up to date afterwards.
    bool setData(const QModelIndex &idx, const QVariant &v, int role) override
    {
        if (role != Qt::EditRole || !Editavel(idx.column()) || idx.row() >= m_lista->Linhas.size())
            return false;
        ParcelaFinanciamento &p = m_lista->Linhas[idx.row()].Dados;
        const QString texto = v.toString();
        // Returns false in every case, so a branch can report the message and leave setData in one
        // statement. Without a handler in Erro the refusal is silent.
        auto recusa = [this](const QString &m) {
            if (Erro)
                Erro(m);
            return false;
        };
        switch (idx.column()) {
        case cDocumento: {
            const QString m = ConfereDocumento(texto);
            if (!m.isEmpty())
                return recusa(m);
            p.NUM_DOCUMENTO = texto.trimmed();
            break;
        }
        case cVencimento: {
            const QDate d = Locale::StrToDate(texto.trimmed());
            if (!d.isValid())
                return recusa(kDataInvalida);
            p.DATA_VENCIMENTO = d;
            // The clearing date follows the due date, and the day count depends on it too, so the
            // three fields are changed together.
            p.DATA_COMPENSA = d;
            if (DataContrato)
                p.DIAS = CalculaDias(d, DataContrato());
            break;
        }
        // Only cValor and cParcela arrive here, since Editavel has turned away the other columns
        // and the cases above take the remaining two. Zero is accepted, a negative amount is not.
        default: {
            double valor = 0;
            if (!Locale::StrToFloat(texto.trimmed(), valor) || valor < 0)
                return recusa(kValorInvalido);
            const Currency c = Currency::fromDouble(caixa(valor));
            (idx.column() == cValor ? p.VALOR_CHEQUE : p.VALOR_LIQUIDO) = c;
            break;
        }
        }
        // The dialog listens to this signal to mark the instalments as changed, so it must be sent
        // only after the value has been accepted.
        emit dataChanged(idx, idx);
        return true;
    }

private:
    ListaParcelasContrato *m_lista;
    bool m_editavel = false;
};

// ---------------------------------------------------------------------------------------------

// Exit handlers off while the screen clears, fills or disables its boxes.
struct TfrmControleFinanciamento::Silencio : FocoCampos::Silencio {
    // Dereferences m_foco, so no Silencio may be created before the constructor has built it.
    explicit Silencio(TfrmControleFinanciamento *f) : FocoCampos::Silencio(*f->m_foco) {}
};

// Does not close the screen itself, because it can run in the middle of a handler that still uses
// the boxes. A severe failure raises m_fechaAoVoltar, and the button handlers that test the flag
// close the screen once their work has unwound.
void TfrmControleFinanciamento::mostraFalha(const Falha &f)
{
    Dados->ErroGrave = f.erroGrave();
    dlg::Stop(f.mensagem(), dlg::defaultCaption());
    if (f.erroGrave())
        m_fechaAoVoltar = true;
}

TfrmControleFinanciamento::TfrmControleFinanciamento(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmControleFinanciamento>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());

    m_planos = new QButtonGroup(this);
    // The button ids are the enum values themselves. Plano casts the checked id back, and
    // CarregaFinanciamento finds the button of a stored plan by the same number.
    m_planos->addButton(ui->rdbtnSimples, int(PlanoFinanciamento::Simples));
    m_planos->addButton(ui->rdbtnComposto, int(PlanoFinanciamento::Composto));
    m_planos->addButton(ui->rdbtnPrice, int(PlanoFinanciamento::Price));
    m_planos->addButton(ui->rdbtnSac, int(PlanoFinanciamento::Sac));
    // idClicked answers to a click and not to setChecked, so code that checks a button itself must
    // call rdgrpTipoCalculoClick as well.
    connect(m_planos, &QButtonGroup::idClicked, this, &TfrmControleFinanciamento::rdgrpTipoCalculoClick);

    m_modelo = new ParcelasFinanciamentoModelo(&m_contrato.Parcelas, this);
    m_modelo->Erro = [](const QString &m) { dlg::ShowMessage(m); };
    m_modelo->DataContrato = [this] { return ui->mskedtData->date(); };
    // Reached only for accepted cell edits. From here on, Cancelar asks before it throws the
    // instalments away.
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, [this] {
        m_contrato.Parcelas.Atual = ui->dbgrddados->currentIndex().row();
        m_parcelasAlteradas = true;
    });
    ui->dbgrddados->setModel(m_modelo);
    ui->dbgrddados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbgrddados->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui->dbgrddados->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->dbgrddados->verticalHeader()->setVisible(false);
    ui->dbgrddados->verticalHeader()->setDefaultSectionSize(22);
    ui->dbgrddados->setWordWrap(false);
    // Pixel widths in the order of the Coluna enum.
    const int larguras[ParcelasFinanciamentoModelo::cTotal] = {32, 100, 78, 76, 80, 60, 100, 82, 82, 82};
    for (int c = 0; c < ParcelasFinanciamentoModelo::cTotal; ++c)
        ui->dbgrddados->setColumnWidth(c, larguras[c]);
    // setModel gives the view a new selection model, so this connection has to come after it.
    // Replacing the model later would lose the connection.
    connect(ui->dbgrddados->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &antes) {
                if (atual.isValid())
                    m_contrato.Parcelas.Atual = atual.row();
                // Moving up or down within a column keeps the editing state. With no previous cell
                // the old column is -1, so the first cell selected also counts as a change.
                if (atual.column() != antes.column())
                    dbgrddadosColEnter();
            });

    // A shortcut can fire while the focus is still in the grid's cell editor, so the open edit is
    // confirmed first; otherwise F5 would store the contract without the value just typed.
    auto acao = [this](const QString &nome, Qt::Key tecla, void (TfrmControleFinanciamento::*slot)()) {
        return AcaoTecla(this, nome, tecla, [this, slot] {
            confirmaEdicaoGrade();
            (this->*slot)();
        });
    };
    m_actIncluir = acao(QStringLiteral("actIncluir"), Qt::Key_F4, &TfrmControleFinanciamento::btbtnIncluirClick);
    m_actGravar = acao(QStringLiteral("actGravar"), Qt::Key_F5, &TfrmControleFinanciamento::btbtnGravarBorderoClick);
    m_actExcluir = acao(QStringLiteral("actExcluir"), Qt::Key_F6, &TfrmControleFinanciamento::btbtnExcluirClick);
    m_actLocalizar = acao(QStringLiteral("actLocalizar"), Qt::Key_F9, &TfrmControleFinanciamento::btbtnLocalizarClick);
    m_actCancelar = acao(QStringLiteral("actCancelar"), Qt::Key_F12, &TfrmControleFinanciamento::btbtnCancelarClick);
    // The fields are filled by position. The buttons and their key actions are handed over
    // together, so that Habilita can treat them as one set.
    m_botoes = {ui->btbtnIncluir, ui->btbtnLocalizar, ui->btbtnFechar, ui->btbtnGravarBordero, ui->btbtnExcluir,
                ui->btbtnCancelar, m_actIncluir, m_actLocalizar, m_actGravar, m_actExcluir, m_actCancelar,
                {ui->pnlCabecalho, ui->pnlCheque, ui->pnlDados}, nullptr};

    // Every button first takes a cell edit still open in the grid.
    auto botao = [this](QPushButton *b, void (TfrmControleFinanciamento::*slot)()) {
        connect(b, &QPushButton::clicked, this, [this, slot] {
            confirmaEdicaoGrade();
            (this->*slot)();
        });
    };
    botao(ui->btbtnIncluir, &TfrmControleFinanciamento::btbtnIncluirClick);
    botao(ui->btbtnGravarBordero, &TfrmControleFinanciamento::btbtnGravarBorderoClick);
    botao(ui->btbtnExcluir, &TfrmControleFinanciamento::btbtnExcluirClick);
    botao(ui->btbtnLocalizar, &TfrmControleFinanciamento::btbtnLocalizarClick);
    botao(ui->btbtnCancelar, &TfrmControleFinanciamento::btbtnCancelarClick);
    botao(ui->btbtnFechar, &TfrmControleFinanciamento::btbtnFecharClick);
    botao(ui->btbtnGravar, &TfrmControleFinanciamento::btbtnGravarClick);
    connect(ui->cmbbxCodigoEmpresa, &TComboEdit::buttonClick, this,
            &TfrmControleFinanciamento::cmbbxCodigoEmpresaButtonClick);

    ui->crrncedtTaxa->setFocusPolicy(Qt::ClickFocus);   // out of the tab order
    ui->crrncedtParcela->setMinValue(0);
    // The count box takes 0 to 999 instalments.
    ui->crrncedtParcela->setMaxValue(999);
    ui->crrncedtTaxa->setMinValue(0);

    // Every exit and enter handler registered below runs inside dlg::Protegido, so a database
    // error raised while leaving a box goes to m_aoFalhar and does not escape into the event loop.
    m_foco = new FocoCampos(this, [this](const std::function<void()> &f) { dlg::Protegido(f, m_aoFalhar); });
    // m_botoes was filled before m_foco existed, so the pointer is supplied here.
    m_botoes.Foco = m_foco;
    m_foco->Saida(ui->cmbbxCodigoEmpresa, [this] { cmbbxCodigoEmpresaExit(); });
    // The rate also needs an enter handler, because its exit compares the box with the value it
    // had on entry.
    m_foco->Registra(ui->crrncedtTaxa, [this] { crrncedtTaxaEnter(); }, [this] { crrncedtTaxaExit(); });
    m_foco->Saida(ui->crrncedtDespesaBancaria, [this] { crrncedtDespesaBancariaExit(); });
    m_foco->Saida(ui->crrncedtOutraDespesa, [this] { crrncedtOutraDespesaExit(); });
    m_foco->Saida(ui->crrncedtValor, [this] { crrncedtValorExit(); });
    m_foco->Saida(ui->mskedtVencimento, [this] { mskedtVencimentoExit(); });
    m_foco->Saida(ui->crrncedtParcela, [this] { CalculaValorParcela(); });
    // Changing the contract date changes the number of days to the due date.
    m_foco->Saida(ui->mskedtData, [this] { CalculaValorParcela(); });
    m_foco->Grade(ui->dbgrddados, [this] { dbgrddadosExit(); });
    m_cabecalho = new CabecalhoCliente(this, {ui->cmbbxCodigoEmpresa, ui->edtNomeEmpresa, ui->crrncedtTaxa,
                                              ui->crrncedtLimiteConcedido, ui->crrncedtLimiteDisponivel}, m_foco);
    ui->dbgrddados->installEventFilter(this);

    EnterAsTabFilter::exclude(ui->cmbbxCodigoEmpresa);
    EnterAsTabFilter::install(this);
}

TfrmControleFinanciamento::~TfrmControleFinanciamento()
{
    delete m_foco;   // the child controls go after this body; their focus changes must not reach it
    // Another instance may have been shown since and taken over the pointer; it is cleared only
    // when it still refers to this one.
    if (frmControleFinanciamento == this)
        frmControleFinanciamento = nullptr;
}

bool TfrmControleFinanciamento::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Delete is caught before the grid sees it, since in an editable column AnyKeyPressed
        // would take the key as the start of an edit. Returning true for it ends the event whether
        // or not a row was removed.
        if (obj == ui->dbgrddados && k->key() == Qt::Key_Delete) {
            if (k->modifiers() == Qt::NoModifier)
                dbgrddadosKeyDown();
            return true;   // Ctrl+Delete is swallowed
        }
        return QDialog::eventFilter(obj, e);
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleFinanciamento::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Running FormShow then would reset a contract in the middle of typing.
    if (!e->spontaneous()) {
        frmControleFinanciamento = this;
        dlg::Protegido([this] { FormShow(); }, m_aoFalhar);
    }
}

void TfrmControleFinanciamento::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();   // the screen closes by Fechar only
        return;
    }
    QDialog::keyPressEvent(e);
}

PlanoFinanciamento TfrmControleFinanciamento::Plano() const
{
    const int id = m_planos->checkedId();
    // checkedId gives -1 when no button is checked; that is read as the Simples plan, so callers
    // always get a usable value.
    return id >= 0 ? PlanoFinanciamento(id) : PlanoFinanciamento::Simples;
}

// ---------------------------------------------------------------------------------------------
// States

void TfrmControleFinanciamento::FormShow()
{
    const QVariant termo = banco().scalar(QStringLiteral("Select TERMO_SIMPLES from PARAMETROS"));
    // A null parameter becomes an empty text. It is kept for the definitive report, which
    // OpcoesImpressao may print much later.
    m_termoSimples = termo.isNull() ? QString() : termo.toString().trimmed();
    ui->cmbbxAtendente->clear();
    sql::Statement s(banco(), QStringLiteral("Select Nome from Usuarios order by Nome"));
    s.execute();
    while (s.fetch())
        ui->cmbbxAtendente->addItem(s.value(0).toString().trimmed());
    // The reset comes last because LimpaCampos selects the first entry of the attendant list,
    // which has to be filled by then.
    btbtnCancelarClick();
}

// The two expense boxes and the instalment count are left as they stand. btbtnIncluirClick relies
// on this when it starts the net amount from the expenses.
void TfrmControleFinanciamento::LimpaCampos()
{
    Silencio s(this);
    // The casts give the braces one common element type, which the range loop needs to deduce the
    // list.
    for (QLineEdit *e : {static_cast<QLineEdit *>(ui->edtNumBordero), static_cast<QLineEdit *>(ui->edtNomeEmpresa),
                         static_cast<QLineEdit *>(ui->edtQtdDocumento)})
        e->clear();
    ui->mskedtData->clear();
    ui->mskedtHora->setText(QString());
    ui->cmbbxCodigoEmpresa->setText(QString());
    ui->mskedtDocumento->setText(QString());
    ui->mskedtVencimento->clear();
    for (TMoneyEdit *m : {ui->crrncedtTaxa, ui->crrncedtTotalReceber, ui->crrncedtLiquido, ui->crrncedtValor,
                          ui->crrncedtValorParcela, ui->crrncedtDias})
        m->clear();
    if (ui->cmbbxAtendente->count() > 0)
        ui->cmbbxAtendente->setCurrentIndex(0);
    m_cgccpf.clear();
    m_limiteCredito = 0;
    m_taxaEntrada = 0;
}

// Returns to the idle state without asking anything; btbtnCancelarClick is the route that asks
// first. The contract is replaced before atualizaGrade, so that the grid is redrawn from the empty
// list, and the panels stay closed until Incluir or Localizar opens them.
void TfrmControleFinanciamento::InicializaTela()
{
    Silencio s(this);
    LimpaCampos();
    m_contrato = ContratoFinanciamento();
    m_novo = false;
    m_parcelasAlteradas = false;
    atualizaGrade();
    m_botoes.Habilita(true);
    m_botoes.HabilitaPaineis(false);
    ui->btbtnIncluir->setFocus();
}

void TfrmControleFinanciamento::btbtnCancelarClick()
{
    // Instalments typed or changed and not stored are lost by a reset: the user confirms it first.
    const bool pendentes = m_parcelasAlteradas && (!m_contrato.Parcelas.Linhas.isEmpty() || !m_novo);
    // A new contract whose rows have all been deleted has nothing to lose and is reset without a
    // question. A loaded contract in the same state still asks, because those deletions are
    // unsaved changes. Answering no leaves the screen untouched.
    if (pendentes && !dlg::Confirm(kCancelaFinanciamento, dlg::Button::No))
        return;
    InicializaTela();
}

void TfrmControleFinanciamento::btbtnFecharClick()
{
    close();
}

void TfrmControleFinanciamento::btbtnIncluirClick()
{
    // The F4 action calls this slot as well, so the state of the button is tested here too.
    if (!ui->btbtnIncluir->isEnabled())
        return;
    int numero = 0;
    try {
        // The number is taken before any box changes, so a failure leaves the screen as it was.
        // Once taken it is used up, even when the contract is never stored.
        numero = TomaNumeroBordero(banco());
    } catch (const sql::Error &e) {
        bool grave = true;
        mostraFalha(Falha(TDados::MensagemReconcile(e, sql::UpdateKind::Modify, &grave), grave));
        if (m_fechaAoVoltar)
            close();
        return;
    }
    {
        // The block ends the silence before the focus goes to the client box, so that the handlers
        // are active again when typing starts.
        Silencio s(this);
        m_novo = true;
        m_contrato = ContratoFinanciamento();
        m_contrato.Cabecalho.NUM_BORDERO = numero;
        m_botoes.HabilitaPaineis(true);
        // Clears the number box too, so the new number can be written only after this call.
        LimpaCampos();
        ui->mskedtData->setDate(Clock::today());
        ui->mskedtHora->setText(Locale::TimeToStr(Clock::time()));
        // The invariant with no rows: minus the expenses the boxes still hold.
        m_despesaBancariaConta = ui->crrncedtDespesaBancaria->value();
        m_outraDespesaConta = ui->crrncedtOutraDespesa->value();
        // With expenses of 10 and 5 the net amount starts at -15, and the instalments added later
        // build on that figure. The two Conta fields record that these expenses are already
        // deducted.
        ui->crrncedtLiquido->setValue(caixa(-(long double)m_despesaBancariaConta - m_outraDespesaConta));
        m_botoes.Habilita(false);
        ui->edtNumBordero->setText(QString::number(numero));
        ui->edtQtdDocumento->setText(QStringLiteral("0"));
        atualizaGrade();
    }
    ui->cmbbxCodigoEmpresa->setFocus();
}

void TfrmControleFinanciamento::btbtnLocalizarClick()
{
    if (!ui->btbtnLocalizar->isEnabled())
        return;
    const QString numero = TfrmPesquisaBordero::Pesquisa(this, QStringLiteral("F"));
    // CarregaFinanciamento takes its number from this box, so the box is filled before the call.
    // An empty result, when nothing was chosen, is handled as a cancel.
    ui->edtNumBordero->setText(numero);
    if (numero.trimmed().isEmpty()) {
        btbtnCancelarClick();
        return;
    }
    CarregaFinanciamento();
}

void TfrmControleFinanciamento::CarregaFinanciamento()
{
    const std::optional<int> numero = inteiro(ui->edtNumBordero->text());
    // The contract is read into a local first, so the boxes and m_contrato are touched only once
    // there is something to show.
    std::optional<ContratoFinanciamento> lido;
    if (!dlg::Protegido([&] {
            if (numero)
                lido = ::CarregaFinanciamento(banco(), *numero);
        }, m_aoFalhar)
        || !lido) {
        if (!lido)
            dlg::Stop(MsgDados::AlteradoOutroUsuario, dlg::defaultCaption());
        btbtnCancelarClick();
        return;
    }
    // Held to the end of the method: the boxes are filled one by one, and an exit handler running
    // in between would calculate with a mixture of old and new values.
    Silencio s(this);
    LimpaCampos();
    m_novo = false;
    m_botoes.Habilita(false);
    m_botoes.HabilitaPaineis(true);
    m_contrato = *lido;
    const CabecalhoFinanciamento &h = m_contrato.Cabecalho;
    ui->edtNumBordero->setText(QString::number(h.NUM_BORDERO));
    ui->mskedtData->setDate(h.DATA_BORDERO);
    ui->mskedtHora->setText(h.HORA_BORDERO.isValid() ? Locale::TimeToStr(h.HORA_BORDERO) : QString());
    ui->crrncedtTaxa->setValue(h.TAXA);
    // The count and totals shown are those read with the contract, not a fresh sum; Lido must
    // therefore be set on a loaded contract. A later grid edit, deletion or exit from the grid
    // replaces the totals through totaisPeloInvariante.
    ui->edtQtdDocumento->setText(QString::number(m_contrato.Lido->QTD_DOCUMENTO));
    ui->crrncedtTotalReceber->setValue(m_contrato.Lido->TOTAL_BORDERO);
    ui->crrncedtLiquido->setValue(m_contrato.Lido->PAGO_BORDERO);
    ui->crrncedtDespesaBancaria->setValue(h.DESPESA_BANCARIA);
    ui->crrncedtOutraDespesa->setValue(h.OUTRA_DESPESA);
    // Taken from the boxes and not from the header, so that the next difference is measured
    // against exactly what the box holds.
    m_despesaBancariaConta = ui->crrncedtDespesaBancaria->value();
    m_outraDespesaConta = ui->crrncedtOutraDespesa->value();
    ui->cmbbxCodigoEmpresa->setText(h.COD_CLIENTE ? QString::number(h.COD_CLIENTE) : QString());
    // The stored plan must be one of the four registered ids, as button gives a null pointer for
    // any other. The handler is called by hand because checking a button in code does not trigger
    // it.
    m_planos->button(int(h.Plano))->setChecked(true);
    rdgrpTipoCalculoClick();
    dlg::Protegido([&] {
        // A contract stored with rate 0 takes the client's rate; one stored with 2.5 keeps 2.5,
        // whatever the client's register says now.
        leCliente(false, h.TAXA == 0);
        if (h.COD_ATENDENTE)
            selecionaAtendente(*h.COD_ATENDENTE);
    }, m_aoFalhar);
    // LimpaCampos set this to 0. Without the new value, leaving the rate box unchanged could look
    // like a change from 0 to the contract's rate.
    m_taxaEntrada = ui->crrncedtTaxa->value();
    atualizaGrade(m_contrato.Parcelas.Linhas.isEmpty() ? -1 : 0);
    m_parcelasAlteradas = false;
}

// ---------------------------------------------------------------------------------------------
// Header

void TfrmControleFinanciamento::cmbbxCodigoEmpresaButtonClick()
{
    m_cabecalho->Pesquisa();
}

// Reads the client whose code is in the box and fills the header from it. A false result means no
// client came back, and nothing below was changed. Le is also given InicializaTela as a callback,
// so after a false the screen may already have been reset.
bool TfrmControleFinanciamento::leCliente(bool testaCancelado, bool taxaDoCliente)
{
    const std::optional<ClienteCabecalho> c = m_cabecalho->Le(testaCancelado, [this] { InicializaTela(); });
    if (!c)
        return false;
    if (taxaDoCliente) {
        ui->crrncedtTaxa->setValue(c->Taxa);
        // The entry value moves along with the box, so that the client's own rate is not taken for
        // one typed by the user.
        m_taxaEntrada = ui->crrncedtTaxa->value();
    }
    m_cabecalho->Mostra(*c);
    m_cgccpf = c->CGCCPF;
    // Kept for the limit warning in crrncedtValorExit.
    m_limiteCredito = c->LIMITE_CREDITO;
    // Remembers which code was read; the exit handler and GravaFinanciamento compare the box with
    // it to decide whether the client must be read again.
    m_contrato.Cabecalho.COD_CLIENTE = ui->cmbbxCodigoEmpresa->text().trimmed().toInt();
    return true;
}

void TfrmControleFinanciamento::cmbbxCodigoEmpresaExit()
{
    const QString codigo = ui->cmbbxCodigoEmpresa->text().trimmed();
    // Passing through the box without changing it must not overwrite a rate adjusted for this
    // contract. The comparison is on text, so with client 12 loaded "12" is skipped, while "012"
    // is read again.
    if (codigo.isEmpty() || codigo == QString::number(m_contrato.Cabecalho.COD_CLIENTE))
        return;
    leCliente(true, true);
}

void TfrmControleFinanciamento::selecionaAtendente(int codigo)
{
    sql::Statement u(banco(), QStringLiteral("Select Codigo,Nome from Usuarios where Codigo = :P1 order by Nome"));
    u.bind(QStringLiteral("P1"), codigo);
    u.execute();
    if (!u.fetch())
        return;
    const QString nome = u.value(1).toString().trimmed();
    // The list holds names without codes, so the stored code is turned into a name and looked up
    // by text. When the user or the name is not found, the selection stays as it was.
    for (int i = 0; i < ui->cmbbxAtendente->count(); ++i)
        if (ui->cmbbxAtendente->itemText(i).trimmed() == nome) {
            ui->cmbbxAtendente->setCurrentIndex(i);
            return;
        }
}

// The reverse of selecionaAtendente: finds the code for the selected name, taking the first row
// when names repeat. Returns 0 when nothing matches, which GravaFinanciamento stores as no
// attendant.
int TfrmControleFinanciamento::codigoAtendente() const
{
    const QString nome = ui->cmbbxAtendente->currentText().trimmed();
    sql::Statement s(banco(), QStringLiteral("Select Codigo,Nome from Usuarios order by Nome"));
    s.execute();
    while (s.fetch())
        if (s.value(1).toString().trimmed() == nome)
            return s.value(0).toInt();
    return 0;
}

void TfrmControleFinanciamento::crrncedtTaxaEnter()
{
    m_taxaEntrada = ui->crrncedtTaxa->value();
}

void TfrmControleFinanciamento::crrncedtTaxaExit()
{
    if (m_cabecalho->SaiTaxa(m_taxaEntrada) != CabecalhoCliente::Taxa::Igual)
        CalculaValorParcela();
}

void TfrmControleFinanciamento::crrncedtDespesaBancariaExit()
{
    const double nova = ui->crrncedtDespesaBancaria->value();
    // Only the change in the expense is applied: raising it from 10 to 12 takes a net amount of
    // 990 to 988.
    ui->crrncedtLiquido->setValue(caixa((long double)ui->crrncedtLiquido->value() - (nova - m_despesaBancariaConta)));
    // Must follow the subtraction. Leaving the box again without a change then gives a difference
    // of 0 and does not deduct the expense twice.
    m_despesaBancariaConta = nova;
}

void TfrmControleFinanciamento::crrncedtOutraDespesaExit()
{
    const double nova = ui->crrncedtOutraDespesa->value();
    // Works by difference like the bank expense, but against its own remembered value, so the two
    // boxes can be left in any order.
    ui->crrncedtLiquido->setValue(caixa((long double)ui->crrncedtLiquido->value() - (nova - m_outraDespesaConta)));
    m_outraDespesaConta = nova;
}

// ---------------------------------------------------------------------------------------------
// The instalment line

void TfrmControleFinanciamento::rdgrpTipoCalculoClick()
{
    // Under Price and Sac the amount of the instalment is hidden, although the calculation below
    // still runs for those plans.
    const bool comParcela = Plano() == PlanoFinanciamento::Simples || Plano() == PlanoFinanciamento::Composto;
    ui->lblValorParcela->setVisible(comParcela);
    ui->crrncedtValorParcela->setVisible(comParcela);
    CalculaValorParcela();
}

// "Valor 1º Parcela" and "Dias" from the boxes as they stand, whatever order they were filled in:
// run when the amount, the count, the rate, a date or the plan is left or changed, and at Gravar.
void TfrmControleFinanciamento::CalculaValorParcela()
{
    // Cleared first, so that an empty or invalid due date leaves the days blank and not at the
    // figure of an earlier date.
    ui->crrncedtDias->clear();
    if (!ui->mskedtVencimento->isEmpty() && ui->mskedtVencimento->date().isValid())
        ui->crrncedtDias->setValue(CalculaDias(ui->mskedtVencimento->date(), ui->mskedtData->date()));
    // The leading :: is needed: without it the name would resolve to this method. The box is
    // written only when the calculation returns a value.
    if (const std::optional<long double> p1 = ::CalculaValorParcela(
            Plano(), ui->crrncedtValor->value(), ui->crrncedtParcela->value(), ui->crrncedtTaxa->value()))
        ui->crrncedtValorParcela->setValue(double(*p1));
}

void TfrmControleFinanciamento::crrncedtValorExit()
{
    CalculaValorParcela();
    // With a limit of 1000 and 800 already in the contract, an amount of 300 gives 1100 and warns,
    // while 200 reaches exactly 1000 and does not. This is a notice only; the instalment can still
    // be added.
    if (ui->crrncedtTotalReceber->value() + ui->crrncedtValor->value() > m_limiteCredito)
        dlg::ShowMessage(QStringLiteral("Limite de crédito do cliente foi ultrapassado"));
}

void TfrmControleFinanciamento::mskedtVencimentoExit()
{
    CalculaValorParcela();
}

bool TfrmControleFinanciamento::IncluiParcelas()
{
    if (ui->cmbbxCodigoEmpresa->text().trimmed().isEmpty() || ui->edtNomeEmpresa->text().trimmed().isEmpty()) {
        // The rows carry the client's name and document: none can be made without a client.
        dlg::Stop(MsgDados::CamposObrigatorios, dlg::defaultCaption());
        ui->cmbbxCodigoEmpresa->setFocus();
        return false;
    }
    const QString doc = ui->mskedtDocumento->text();
    const QString recusa = ConfereDocumento(doc);
    if (!recusa.isEmpty()) {
        dlg::ShowMessage(recusa);
        ui->mskedtDocumento->setFocus();
        return false;
    }
    // Only a due date that was typed and is not a date is refused here; an empty box passes on to
    // the free function as it is.
    if (!ui->mskedtVencimento->isEmpty() && !ui->mskedtVencimento->date().isValid()) {
        dlg::ShowMessage(kDataInvalida);
        ui->mskedtVencimento->setFocus();
        return false;
    }
    // The amount of the instalment and the days are read from their boxes below, so both are
    // refreshed first, in case a value was changed without its exit handler running.
    CalculaValorParcela();
    LinhaParcelas l;
    l.Plano = Plano();
    l.Valor = ui->crrncedtValor->value();
    l.Quantidade = ui->crrncedtParcela->value();
    l.Taxa = ui->crrncedtTaxa->value();
    l.Vencimento = ui->mskedtVencimento->date();
    l.Data = ui->mskedtData->date();
    l.Documento = doc.trimmed();
    l.NumBordero = m_contrato.Cabecalho.NUM_BORDERO;
    l.ValorParcela = ui->crrncedtValorParcela->value();
    l.Dias = int(ui->crrncedtDias->value());
    l.DocCliente = m_cgccpf;
    // ITEM_BORDERO.NOM_CLIENTE holds 50 characters, the register's name up to 62.
    l.NomCliente = ui->edtNomeEmpresa->text().trimmed().left(50);

    // Goes in with the totals on screen and is read again after the call, which works on the list
    // and on these totals together.
    TotaisFinanciamento t;
    t.TotalReceber = ui->crrncedtTotalReceber->value();
    t.Liquido = ui->crrncedtLiquido->value();
    t.Quantidade = m_contrato.Parcelas.Quantidade();
    const ResultadoParcelas r = ::IncluiParcelas(l, m_contrato.Parcelas, t);
    // On a refusal the boxes are not written, and btbtnGravarClick keeps the typed line so that it
    // can be corrected.
    if (!r.Aceita) {
        dlg::ShowMessage(r.Mensagem);
        return false;
    }
    ui->crrncedtTotalReceber->setValue(double(t.TotalReceber));
    ui->crrncedtLiquido->setValue(double(t.Liquido));
    ui->edtQtdDocumento->setText(QString::number(m_contrato.Parcelas.Quantidade()));
    atualizaGrade(m_contrato.Parcelas.Atual);
    m_parcelasAlteradas = true;
    return true;
}

// Adds the typed line to the contract in memory; nothing reaches the database until
// btbtnGravarBorderoClick. The client, the rate and the plan stay filled in for a further line,
// and only the boxes of the line itself are cleared.
void TfrmControleFinanciamento::btbtnGravarClick()
{
    if (!dlg::Protegido([this] {
            // Covers both the clearing and the focus changes, including those IncluiParcelas makes
            // on a refusal.
            Silencio s(this);
            if (!IncluiParcelas())
                return;
            ui->mskedtDocumento->setText(QString());
            ui->mskedtVencimento->clear();
            for (TMoneyEdit *m : {ui->crrncedtValor, ui->crrncedtValorParcela, ui->crrncedtDias, ui->crrncedtParcela})
                m->clear();
            ui->mskedtDocumento->setFocus();
        }, m_aoFalhar))
        return;
}

// ---------------------------------------------------------------------------------------------
// Grid

void TfrmControleFinanciamento::atualizaGrade(int linhaAtual)
{
    // The view loses its current cell in the reset, so a row is selected again only after it.
    m_modelo->recarrega();
    if (linhaAtual >= 0 && linhaAtual < m_contrato.Parcelas.Quantidade()) {
        ui->dbgrddados->setCurrentIndex(m_modelo->index(linhaAtual, 0));
        m_contrato.Parcelas.Atual = linhaAtual;
    } else {
        // Without a valid row the list still gets a defined position: the first row, or -1 when it
        // is empty.
        m_contrato.Parcelas.Atual = m_contrato.Parcelas.Linhas.isEmpty() ? -1 : 0;
    }
}

void TfrmControleFinanciamento::confirmaEdicaoGrade()
{
    // The grid holds no widgets of its own: a widget at the current cell is its open editor.
    QTableView *g = ui->dbgrddados;
    const QModelIndex i = g->currentIndex();
    // Without a current cell or an open editor the method ends early, so it can be called before
    // every action at no cost.
    QWidget *editor = i.isValid() ? g->indexWidget(i) : nullptr;
    QAbstractItemDelegate *d = g->itemDelegateForIndex(i);
    if (!editor || !d)
        return;
    // Committing comes before closing: the view answers commitData by passing the text to the
    // model's setData, while closeEditor alone would drop what was typed.
    emit d->commitData(editor);
    emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    // setData changed only the row, so the totals are summed again before the action that called
    // this goes on to read them.
    if (!m_contrato.Parcelas.Linhas.isEmpty())
        totaisPeloInvariante();
}

void TfrmControleFinanciamento::totaisPeloInvariante()
{
    // Works on a copy: the expenses from the boxes are needed for the sum, but the contract's
    // header takes them over only when it is stored.
    ContratoFinanciamento c = m_contrato;
    c.Cabecalho.DESPESA_BANCARIA = ui->crrncedtDespesaBancaria->value();
    c.Cabecalho.OUTRA_DESPESA = ui->crrncedtOutraDespesa->value();
    const TotaisContrato t = SomaFinanciamento(c);
    ui->crrncedtTotalReceber->setValue(t.TotalReceber);
    ui->crrncedtLiquido->setValue(t.Liquido);
    // The new net amount already includes the expenses now in the boxes. If a box went from 10 to
    // 12 and this still said 10, its exit would deduct the 2 a second time.
    m_despesaBancariaConta = c.Cabecalho.DESPESA_BANCARIA;
    m_outraDespesaConta = c.Cabecalho.OUTRA_DESPESA;
}

// Run after rows have been removed. The totals are summed from the rows that remain instead of
// being reduced row by row, and the grid returns to the first row.
void TfrmControleFinanciamento::RenumeraParcelas()
{
    ui->edtQtdDocumento->setText(QStringLiteral("0"));
    ::RenumeraParcelas(m_contrato.Parcelas);
    totaisPeloInvariante();
    ui->edtQtdDocumento->setText(QString::number(m_contrato.Parcelas.Quantidade()));
    atualizaGrade(0);
}

void TfrmControleFinanciamento::dbgrddadosKeyDown()
{
    if (!dlg::Confirm(QStringLiteral("Deseja excluir o documento selecionado?")))
        return;
    ListaParcelasContrato &lista = m_contrato.Parcelas;
    if (lista.Linhas.isEmpty())
        return;
    // The balances of a Price or Sac schedule form one chain from row to row, so deleting any row
    // of those plans removes them all. Under the other two only the current row goes.
    const bool todas = Plano() == PlanoFinanciamento::Price || Plano() == PlanoFinanciamento::Sac;
    // With no current cell the row is -1 and the bound makes it 0; with three rows the result
    // stays within 0 to 2. The empty list was excluded above, which keeps the upper bound from
    // going below zero.
    const int linha = qBound(0, ui->dbgrddados->currentIndex().row(), int(lista.Linhas.size()) - 1);
    QList<int> apagar;
    // The indexes run from last to first, 2, 1, 0 for three rows, so that each removeAt leaves the
    // positions still to come unchanged.
    if (todas)
        for (int i = int(lista.Linhas.size()) - 1; i >= 0; --i)
            apagar << i;
    else
        apagar << linha;
    // Every row is checked before the first is removed, so a single received instalment stops the
    // deletion as a whole and never leaves part of a schedule behind.
    for (int i : apagar)
        if (lista.Linhas.at(i).Recebida()) {
            dlg::ShowMessage(kParcelaRecebida);
            return;
        }
    for (int i : apagar) {
        // The CONTROLE must be noted before removeAt destroys the row. Nothing is deleted from the
        // database here: Excluidos travels with the contract when it is stored, and a row without
        // a CONTROLE needs no such note.
        if (const std::optional<int> c = lista.Linhas.at(i).CONTROLE)
            m_contrato.Excluidos.append(*c);
        lista.Linhas.removeAt(i);
    }
    m_parcelasAlteradas = true;
    RenumeraParcelas();
}

// The model's flag and the view's triggers are switched together. In an editable column a double
// click, the edit key or simply typing opens the editor; in the others none of these does.
void TfrmControleFinanciamento::dbgrddadosColEnter()
{
    const QModelIndex i = ui->dbgrddados->currentIndex();
    const bool editavel = i.isValid() && ParcelasFinanciamentoModelo::Editavel(i.column());
    m_modelo->setEditavel(editavel);
    ui->dbgrddados->setEditTriggers(editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                   | QAbstractItemView::AnyKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
}

void TfrmControleFinanciamento::dbgrddadosExit()
{
    // An empty list leaves the totals on screen alone. Otherwise leaving the grid sums them again,
    // which takes in cell edits the view committed by itself.
    if (m_contrato.Parcelas.Linhas.isEmpty())
        return;
    totaisPeloInvariante();
    atualizaGrade(0);
}

// ---------------------------------------------------------------------------------------------
// Storing, deleting, printing

bool TfrmControleFinanciamento::GravaFinanciamento()
{
    // A contract needs a client, an attendant and at least one instalment before any other check
    // is worth making.
    if (ui->cmbbxCodigoEmpresa->text().trimmed().isEmpty() || ui->cmbbxAtendente->currentIndex() < 0
        || ui->cmbbxAtendente->currentText().trimmed().isEmpty() || m_contrato.Parcelas.Linhas.isEmpty()) {
        dlg::ShowMessage(kVerifiqueContrato);
        return false;
    }
    if (!ui->mskedtData->date().isValid()) {
        dlg::ShowMessage(kDataInvalida);
        ui->mskedtData->setFocus();
        return false;
    }
    // A blank box is allowed and passes on an invalid QTime, which CarregaFinanciamento shows as
    // an empty box. Typed text must be a full time: "08:30:00" passes, "25:00:00" is refused.
    const QTime hora = QTime::fromString(ui->mskedtHora->text().trimmed(), QStringLiteral("hh:mm:ss"));
    if (!ui->mskedtHora->isBlank() && !hora.isValid()) {
        dlg::ShowMessage(kHoraInvalida);
        ui->mskedtHora->setFocus();
        return false;
    }
    // Set to true only as the last step inside the protected block, so both an early return and an
    // exception report that nothing was stored.
    bool ok = false;
    dlg::Protegido([&] {
        // A client code typed but never read (F5 pressed in the box) is read now.
        if (ui->cmbbxCodigoEmpresa->text().trimmed() != QString::number(m_contrato.Cabecalho.COD_CLIENTE)
            && !leCliente(true, true))
            return;
        // Storing works on a copy. If it throws, m_contrato keeps its rows and its Excluidos list,
        // and the user can correct the data and try again.
        ContratoFinanciamento c = m_contrato;
        CabecalhoFinanciamento &h = c.Cabecalho;
        h.DATA_BORDERO = ui->mskedtData->date();
        h.HORA_BORDERO = hora;
        h.Plano = Plano();
        h.NomeCliente = ui->edtNomeEmpresa->text().trimmed();
        h.TAXA = ui->crrncedtTaxa->value();
        h.DESPESA_BANCARIA = ui->crrncedtDespesaBancaria->value();
        h.OUTRA_DESPESA = ui->crrncedtOutraDespesa->value();
        const int atendente = codigoAtendente();
        // The 0 of an attendant not found becomes an empty value, so it is not stored as a user
        // code.
        h.COD_ATENDENTE = atendente > 0 ? std::optional<int>(atendente) : std::nullopt;
        const TotaisContrato t = ::GravaFinanciamento(banco(), c);
        // Adopted only after the store has succeeded. Clearing the two flags with it lets the
        // following reset run without asking about lost instalments.
        m_contrato = c;
        m_novo = false;
        m_parcelasAlteradas = false;
        ui->crrncedtTotalReceber->setValue(t.TotalReceber);
        ui->crrncedtLiquido->setValue(t.Liquido);
        ok = true;
    }, m_aoFalhar);
    return ok;
}

void TfrmControleFinanciamento::btbtnGravarBorderoClick()
{
    if (!ui->btbtnGravarBordero->isEnabled())
        return;
    // Printing uses the contract number and the selected plan, so it comes before the reset. When
    // storing fails, the screen keeps its data.
    if (GravaFinanciamento()) {
        OpcoesImpressao(QString::number(m_contrato.Cabecalho.NUM_BORDERO));
        btbtnCancelarClick();
    }
    if (m_fechaAoVoltar) {
        // The flag is cleared before closing so that it does not carry over to a later use of the
        // same dialog object.
        m_fechaAoVoltar = false;
        close();
    }
}

void TfrmControleFinanciamento::OpcoesImpressao(const QString &NumBordero)
{
    const bool sac = Plano() == PlanoFinanciamento::Sac;
    // Choice 1 prints the preview and 2 the definitive report; any other result prints neither,
    // and the question about the promissory note still follows.
    const int escolha = EscolhaImpressao(this, {0, 1, 2});
    dlg::Protegido([&] {
        if (escolha == 1) {
            TfrmReportFinanciamentoPrevia f(this);
            sac ? f.GeraRelatorioParcelas(NumBordero) : f.GeraRelatorio(NumBordero);
        } else if (escolha == 2) {
            TfrmReportFinancimamentoDefinitivo f(this);
            sac ? f.GeraRelatorioParcelas(m_termoSimples, NumBordero) : f.GeraRelatorio(m_termoSimples, NumBordero);
        }
    }, m_aoFalhar);
    if (!dlg::Confirm(QStringLiteral("Deseja gera a NOTA PROMISSÓRIA para este Financiamento?")))
        return;
    // || binds tighter than ?:, so both Price and Sac give "P", and the remaining plans give an
    // empty text.
    const QString tipo = Plano() == PlanoFinanciamento::Price || sac ? QStringLiteral("P") : QString();
    dlg::Protegido([&] {
        ExecutaModal<TfrmEmissaoNotaPromissoria>(this, [&](TfrmEmissaoNotaPromissoria &f) {
            f.NumBordero = NumBordero;
            f.Tipo = tipo;
        });
    }, m_aoFalhar);
}

void TfrmControleFinanciamento::btbtnExcluirClick()
{
    if (!ConfirmaExclusao(ui->btbtnExcluir))
        return;
    // A contract never stored holds nothing in the database: only its reserved number is lost.
    if (m_novo) {
        InicializaTela();
        return;
    }
    // Starts as not found, so the variable holds a defined result before the protected call
    // assigns the real one.
    ResultadoExclusao r = ResultadoExclusao::NaoEncontrado;
    // A failed deletion leaves the contract on screen, unless the failure was severe enough to
    // close it.
    if (!dlg::Protegido([&] { r = ExcluiFinanciamento(banco(), m_contrato.Cabecalho.NUM_BORDERO); }, m_aoFalhar)) {
        if (m_fechaAoVoltar) {
            m_fechaAoVoltar = false;
            close();
        }
        return;
    }
    // InicializaTela is called directly and not through Cancelar, which could ask about losing the
    // instalments of a contract the user has already agreed to delete.
    if (AvisaExclusao(r))
        InicializaTela();
}

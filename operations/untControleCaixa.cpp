/*
 * Runs the cash screen, which has a day view with its entries and balances, a report page and a
 * page of returned cheques. A day tab, with the month and year boxes, leads through
 * ExibeDiaSelecionado to the day's rows and then its balances. Inserting, changing or deleting
 * writes to the database and then reads the list again, so the grids show what is stored. The
 * balances before the month are kept in m_anteriores and must be dropped after each operation that
 * can alter the cash. Two panels, for an entry and for a cheque's receipt, disable what lies
 * behind them while open.
 */
#include "operations/untControleCaixa.h"

#include "ui_untControleCaixa.h"

#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "core/Acessos.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportDef.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "reports/RelatorioCaixa.h"
#include "platform/widgets/LarguraColunas.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>

TfrmControleCaixa *frmControleCaixa = nullptr;

namespace {

const QString kDadosIncorretos = QStringLiteral("Informe os dados corretamente! Tecle <ENTER>.");
const QString kPeriodoIncorreto = QStringLiteral("Informe o período corretamente! Tecle <ENTER>.");
const QString kConfirmaExclusao = QStringLiteral("Deseja excluir o item selecionado?");
const QString kDataRecebimento = QStringLiteral("Informe a data do recebimento corretamente! Tecle <ENTER>.");
const QString kVencimentoDevolvido =
    QStringLiteral("A data de vencimento do cheque devolvido é inválida. Corrija-a ou deixe-a vazia. Tecle <ENTER>.");
const QString kProrrogacaoDevolvido =
    QStringLiteral("A data de prorrogação do cheque devolvido é inválida. Corrija-a ou deixe-a vazia. Tecle <ENTER>.");

// The connection is the one shared through Dados, so Dados must exist before this screen reads
// anything.
sql::Database &banco() { return Dados->Conexao; }
QString dinheiro(Currency c) { return Locale::FormatFloat(QStringLiteral("#,0.00"), c.toDouble()); }

// Gives the focus to a box with the cursor at its start, so that typing fills an empty mask.
void focoNoInicio(QLineEdit *box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->setCursorPosition(0);
}

} // namespace

// The rows of the day: odd rows on light cyan.
class DiaCaixaModelo : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // A grid row number is the position in this list, which is how the screen gets from the
    // current row to its record. The list is replaced through troca, so that the view learns of
    // the change.
    QList<LinhaCaixa> linhas;

    // The reset around the assignment makes the view drop its old indexes, including the current
    // row. Callers that need a current row set it again afterwards.
    void troca(QList<LinhaCaixa> novas)
    {
        beginResetModel();
        linhas = std::move(novas);
        endResetModel();
    }
    // A valid parent would be a cell, and cells have no children, so the answer is 0 for it; the
    // same rule applies to the column count.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(linhas.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 7; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        // The order of these headings must match the column numbers in data(), and the count must
        // match columnCount().
        static const char *const t[] = {"Entrada/Saída", "Tipo", "Valor", "Justificativa", "Data Alterado", "Nº Bordero", "Externo"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 7)
            return QString::fromUtf8(t[s]);
        return QAbstractTableModel::headerData(s, o, role);
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || i.row() >= linhas.size())
            return {};
        const LinhaCaixa &l = linhas.at(i.row());
        switch (role) {
        // Counting starts at 0 here, so the first row on screen is cyan, the second white. The
        // text colour is fixed to black as well, since a theme with light text would be unreadable
        // on these backgrounds.
        case Qt::BackgroundRole: return i.row() % 2 == 0 ? QColor(128, 255, 255) : QColor(Qt::white);
        case Qt::ForegroundRole: return QColor(Qt::black);
        case Qt::TextAlignmentRole:
            return int((i.column() == 2 || i.column() == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::DisplayRole:
            switch (i.column()) {
            case 0: return l.ENT_SAI;
            case 1: return l.TIPO;
            case 2: return dinheiro(l.VALOR);
            case 3: return l.JUSTIFICATIVA;
            case 4: return l.DATA_ALTERADO.isValid() ? Locale::DateTimeToStr(l.DATA_ALTERADO) : QString();
            // An entry without a bordero shows an empty cell, not a 0.
            case 5: return l.NUM_BORDERO ? QVariant(*l.NUM_BORDERO) : QVariant();
            case 6: return l.EXTERNO;
            }
            return {};
        default: return {};
        }
    }
};

// The returned cheques of the chosen view, one row each. As in the day model, a row number is a
// position in linhas and the list changes through troca, which ends the view's current row.
class DevolvidosModelo : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    QList<ChequeDevolvido> linhas;

    void troca(QList<ChequeDevolvido> novas)
    {
        beginResetModel();
        linhas = std::move(novas);
        endResetModel();
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(linhas.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 8; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const char *const t[] = {"Nome do Cliente", "Valor", "Data Venc.", "Prorrogação", "Dias", "Juros", "Valor Receb.", "Data Receb."};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 8)
            return QString::fromUtf8(t[s]);
        return QAbstractTableModel::headerData(s, o, role);
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || i.row() >= linhas.size())
            return {};
        const ChequeDevolvido &c = linhas.at(i.row());
        if (role == Qt::TextAlignmentRole)
            return int((i.column() == 0 || i.column() == 2 || i.column() == 3 || i.column() == 7 ? Qt::AlignLeft : Qt::AlignRight) |
                       Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (i.column()) {
        case 0: return c.NOME;
        case 1: return dinheiro(c.VALOR);
        case 2: return Locale::DateToStr(c.DATA_VENCIMENTO);
        case 3: return Locale::DateToStr(c.DATA_PRORROGACAO);
        // The days come from the cheque itself and may have no value, which leaves the cell empty.
        // The interest in the next column is shown only for a cheque already received.
        case 4: return c.Dias() ? QVariant(*c.Dias()) : QVariant();
        case 5: return c.Recebido() ? Locale::FormatFloat(QStringLiteral("#,0.00"), c.JUROS) : QString();
        case 6: return dinheiro(c.VALOR_RECEBIDO);
        case 7: return Locale::DateToStr(c.DATA_RECEBIMENTO);
        }
        return {};
    }
};

// Builds what the form file does not hold and connects the screen. Nothing is loaded here: the
// first day is read by FormShow when the window first appears.
TfrmControleCaixa::TfrmControleCaixa(QWidget *owner) : QDialog(owner), ui(new Ui::TfrmControleCaixa)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmControleCaixa"));

    // The day tabs: one tab bar of button-style tabs over the one day grid.
    m_dias = new QTabBar(ui->tbshtConsulta);
    m_dias->setObjectName(QStringLiteral("PageControl2"));
    m_dias->setShape(QTabBar::RoundedNorth);
    m_dias->setExpanding(false);
    m_dias->setUsesScrollButtons(true);
    m_dias->setDrawBase(false);
    ui->pnlDias->hide();
    ui->lytConsulta->insertWidget(ui->lytConsulta->indexOf(ui->DBGrid1), m_dias);
    // tabBarClicked is also raised for the tab that is already current, so clicking the same day
    // reads it again. The tab is made current first because ExibeDiaSelecionado reads the day from
    // it. A click beside the tabs gives -1 and is ignored.
    connect(m_dias, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0) {
            m_dias->setCurrentIndex(i);
            ExibeDiaSelecionado();
        }
    });

    m_modeloDia = new DiaCaixaModelo(this);
    // The model comes before the widths, because the columns exist only once the grid has a model.
    ui->DBGrid1->setModel(m_modeloDia);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGrid1->setColumnWidth(3, 300);
    m_modeloDevolvidos = new DevolvidosModelo(this);
    ui->dbgrdChequeDevolvido->setModel(m_modeloDevolvidos);
    ui->dbgrdChequeDevolvido->verticalHeader()->hide();
    ui->dbgrdChequeDevolvido->setColumnWidth(0, 260);
    LarguraColunas::Acompanha(ui->DBGrid1);
    LarguraColunas::Acompanha(ui->dbgrdChequeDevolvido);
    // The justification box shows its hundred characters.
    ui->edtJustificativa->setMinimumWidth(
        qMin(ui->edtJustificativa->fontMetrics().horizontalAdvance(QString(100, QLatin1Char('A'))) + 12, 700));
    // The F12 and Delete keys of the cheque grid are handled in eventFilter.
    ui->dbgrdChequeDevolvido->installEventFilter(this);
    ui->pnlRecebimento->hide();
    ui->pnlLancamento->hide();

    // The keys of the day view act through actions: a key that cannot act does nothing.
    m_actIncluir = new QAction(QStringLiteral("Incluir"), this);
    m_actIncluir->setObjectName(QStringLiteral("actIncluir"));
    m_actIncluir->setShortcut(Qt::Key_F4);
    // With the window context F4 and F8 work wherever the focus is in this window. Delete, further
    // down, has the widget context and acts only while the day grid itself has the focus, so that
    // Delete in a text box still erases text.
    m_actIncluir->setShortcutContext(Qt::WindowShortcut);
    connect(m_actIncluir, &QAction::triggered, this, [this] { abreLancamento(true); });
    addAction(m_actIncluir);
    m_actAlterar = new QAction(QStringLiteral("Alterar"), this);
    m_actAlterar->setObjectName(QStringLiteral("actAlterar"));
    m_actAlterar->setShortcut(Qt::Key_F8);
    m_actAlterar->setShortcutContext(Qt::WindowShortcut);
    connect(m_actAlterar, &QAction::triggered, this, [this] { abreLancamento(false); });
    addAction(m_actAlterar);
    m_actExcluir = new QAction(QStringLiteral("Excluir"), ui->DBGrid1);
    m_actExcluir->setObjectName(QStringLiteral("actExcluir"));
    m_actExcluir->setShortcut(Qt::Key_Delete);
    m_actExcluir->setShortcutContext(Qt::WidgetShortcut);
    connect(m_actExcluir, &QAction::triggered, this, &TfrmControleCaixa::excluiLancamento);
    ui->DBGrid1->addAction(m_actExcluir);
    // Opening the returned cheques page reads its list at that moment, so cheques changed
    // meanwhile appear.
    connect(ui->pgctrlPrincipal, &QTabWidget::currentChanged, this, [this](int i) {
        if (ui->pgctrlPrincipal->widget(i) == ui->TabSheet1)
            TabSheet1Show();
        habilitaTeclas();
    });

    acesso::MaiusculasAoDigitar(ui->edtNome);
    acesso::MaiusculasAoDigitar(ui->edtJustificativa);
    // Without a validator the year box accepts any text, which is why refazDias and CarregaDia
    // have to cope with a year that is no number.
    ui->cmbbxAno->setValidator(nullptr);
    // Every exit handler runs inside dlg::Protegido, so an error raised while leaving a box goes
    // to m_aoFalhar.
    m_foco = new FocoCampos(this, [this](const std::function<void()> &f) { dlg::Protegido(f, m_aoFalhar); });
    m_foco->Saida(ui->cmbbxTipo, [this] { cmbbxTipoExit(); });
    // Hiding the receipt panel also takes the focus out of its boxes. The visibility test keeps
    // that from calculating interest for a receipt that was just closed; the interest box has the
    // same test.
    m_foco->Saida(ui->dtedtDataRecebimento, [this] {
        if (ui->pnlRecebimento->isVisible())
            dtedtDataRecebimentoExit();
    });
    m_foco->Saida(ui->crrncedtJuro, [this] {
        if (ui->pnlRecebimento->isVisible())
            crrncedtJuroExit();
    });

    m_menuImprimir = new QMenu(this);
    QAction *editar = m_menuImprimir->addAction(QStringLiteral("Editar Relatório"));
    editar->setObjectName(QStringLiteral("EditarRelatrio1"));
    // The templates are shared by every workstation: only an administrator edits them.
    editar->setEnabled(acesso::UsuarioAdministrador());
    connect(editar, &QAction::triggered, this, &TfrmControleCaixa::EditarRelatrio1Click);
    ui->btbtnImprimir->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->btbtnImprimir, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menuImprimir->popup(ui->btbtnImprimir->mapToGlobal(p)); });

    connect(ui->btbtnExibir, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnExibirClick);
    connect(ui->btbtnSalvar, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnSalvarClick);
    connect(ui->btbtnVoltar, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnVoltarClick);
    connect(ui->btbtnImprimir, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnImprimirClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnFecharClick);
    connect(ui->btbtnDevolvido, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnDevolvidoClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnCancelarClick);
    connect(ui->btbtnSalvaRecebimento, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnSalvaRecebimentoClick);
    connect(ui->btbtnVoltaRecebimento, &QPushButton::clicked, this, &TfrmControleCaixa::btbtnVoltaRecebimentoClick);
    connect(ui->dbgrdChequeDevolvido, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &) { dbgrdChequeDevolvidoDblClick(); });
    for (QRadioButton *r : {ui->rdbtnAberto, ui->rdbtnRecebido, ui->rdbtnTodos})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                FiltraDevolvidos();
        });

    // A month or year chosen gives its own day tabs at once, so a tab clicked before "Exibir" is
    // a day of that month.
    connect(ui->cmbbxMes, &QComboBox::currentIndexChanged, this, [this] { refazDias(m_dias->currentIndex() + 1); });
    connect(ui->cmbbxAno, &QComboBox::currentTextChanged, this, [this] { refazDias(m_dias->currentIndex() + 1); });

    EnterAsTabFilter::install(this);
    habilitaTeclas();
}

TfrmControleCaixa::~TfrmControleCaixa()
{
    delete m_foco;   // the child controls go after this body; their focus changes must not reach it
    if (frmControleCaixa == this)
        frmControleCaixa = nullptr;
}

// Shows the message and, for a grave failure, marks the whole program's data as failed and closes
// this screen. Code that continues after a protected call must therefore allow for the window
// being gone from view, as btbtnSalvarClick does.
void TfrmControleCaixa::mostraFalha(const Falha &f)
{
    dlg::Stop(f.mensagem());
    if (f.erroGrave()) {
        Dados->ErroGrave = true;
        btbtnFecharClick();
    }
}

// Qt may send this event again, for instance when the window is restored. The flag limits FormShow
// to the first time; otherwise the day the user had chosen would jump back to today.
void TfrmControleCaixa::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// These return the models' own lists by reference, so what is obtained here changes with the next
// reading of the grid.
const QList<LinhaCaixa> &TfrmControleCaixa::LinhasDoDia() const { return m_modeloDia->linhas; }
const QList<ChequeDevolvido> &TfrmControleCaixa::Devolvidos() const { return m_modeloDevolvidos->linhas; }

// ---------------------------------------------------------------------------------------------
// The day view

void TfrmControleCaixa::FormShow()
{
    ui->pgctrlPrincipal->setCurrentWidget(ui->tbshtConsulta);
    const QDate hoje = Clock::today();
    ui->cmbbxMes->setCurrentIndex(hoje.month() - 1);
    ui->cmbbxAno->setCurrentText(QString::number(hoje.year()));
    refazDias(hoje.day());
    ExibeDiaSelecionado();
}

// Adjusts the number of tabs to the month and selects the wanted day, or the nearest one that
// exists. Going from 31 March to April leaves 30 tabs and selects index 29, the 30th. It does not
// load the day; the caller decides that.
void TfrmControleCaixa::refazDias(int diaDesejado)
{
    // Only the days the month has: no 31st of April beside the balances of the 30th.
    bool ok = false;
    const int ano = ui->cmbbxAno->currentText().trimmed().toInt(&ok);
    // There is no year 0 in QDate, so a year that is not a number gives an invalid date and the
    // full 31 tabs.
    const QDate primeiro(ok ? ano : 0, ui->cmbbxMes->currentIndex() + 1, 1);
    const int dias = primeiro.isValid() ? primeiro.daysInMonth() : 31;
    // Adding and removing tabs moves the current one; the blocker keeps those steps from being
    // announced.
    QSignalBlocker bloqueio(m_dias);
    while (m_dias->count() > dias)
        m_dias->removeTab(m_dias->count() - 1);
    while (m_dias->count() < dias)
        m_dias->addTab(QStringLiteral("%1").arg(m_dias->count() + 1, 2, 10, QLatin1Char('0')));
    m_dias->setCurrentIndex(qBound(1, diaDesejado, dias) - 1);
}

// The result is an invalid date when the year box holds no usable year, so callers have to check
// it.
QDate TfrmControleCaixa::DiaSelecionado() const
{
    const QString ano = ZeroEsquerda(ui->cmbbxAno->currentText(), 4);
    return QDate(ano.toInt(), ui->cmbbxMes->currentIndex() + 1, m_dias->currentIndex() + 1);
}

// The tab and the month list count from 0, the calendar from 1. The third tab with the fifth month
// gives "03" and "05", the two-digit texts that CarregaDia passes on to build a date.
void TfrmControleCaixa::ExibeDiaSelecionado()
{
    CarregaDia(QStringLiteral("%1").arg(m_dias->currentIndex() + 1, 2, 10, QLatin1Char('0')),
               QStringLiteral("%1").arg(ui->cmbbxMes->currentIndex() + 1, 2, 10, QLatin1Char('0')),
               ZeroEsquerda(ui->cmbbxAno->currentText(), 4));
}

// Reads the rows of one day and, only when that succeeded, its balances. The keys are enabled anew
// on each way out, since they depend on whether there are rows.
void TfrmControleCaixa::CarregaDia(const QString &Dia, const QString &Mes, const QString &Ano)
{
    const QDate dia(Ano.toInt(), Mes.toInt(), Dia.toInt());
    if (!dia.isValid()) {
        // No such day: no rows of another day stay on screen.
        m_modeloDia->troca({});
        habilitaTeclas();
        return;
    }
    // The :: is needed to reach the plain function, which the method of the same name hides. The
    // new rows are read in full before troca is called, so an error in the reading leaves the
    // model unchanged.
    if (dlg::Protegido([&] { m_modeloDia->troca(::CarregaDia(banco(), dia)); }, m_aoFalhar)) {
        if (!m_modeloDia->linhas.isEmpty())
            ui->DBGrid1->setCurrentIndex(m_modeloDia->index(0, 0));
        CalculaSaldos(Dia, Mes, Ano);
    }
    habilitaTeclas();
}

// Works in two steps: the balances before the month, which are kept, and those of the day,
// calculated each time on top of them.
void TfrmControleCaixa::CalculaSaldos(const QString &Dia, const QString &Mes, const QString &Ano)
{
    QString texto = Dia + QLatin1Char('/') + Mes + QLatin1Char('/') + Ano;
    if (!ValidaData(texto))
        return;
    const QDate dia = Locale::StrToDate(texto);
    dlg::Protegido([&] {
        const QDate mes(dia.year(), dia.month(), 1);
        // The first of the month identifies what is kept. Going from 5 to 20 March uses the stored
        // value again; 1 April has another month and calculates anew. The day's calculation may
        // also give no result, and then the boxes are not touched.
        if (!m_anteriores || m_anteriores->Mes != mes)
            m_anteriores = CalculaSaldosAnteriores(banco(), mes);
        if (const auto s = ::CalculaSaldos(banco(), dia, *m_anteriores))
            mostraSaldos(*s);
    }, m_aoFalhar);
}

void TfrmControleCaixa::mostraSaldos(const SaldosCaixa &s)
{
    ui->crrncedtSaldoDinheiroAnterior->setValue(s.SaldoDinheiroAnterior.toDouble());
    ui->crrncedtSaldoChequeAnterior->setValue(s.SaldoChequeAnterior.toDouble());
    ui->crrncedtMovimentoMes->setValue(s.MovimentoMes.toDouble());
    ui->crrncedtSaldoDinheiro->setValue(s.SaldoDinheiro.toDouble());
    ui->crrncedtSaldoCheque->setValue(s.SaldoCheque.toDouble());
    ui->crrncedtSaldoTotal->setValue(s.SaldoTotal.toDouble());
    ui->crrncedtLucroDia->setValue(s.LucroDia.toDouble());
    ui->crrncedtLucroMes->setValue(s.LucroMes.toDouble());
    // The value shown in this box is DespesaFutura, in spite of the box's name.
    ui->crrncedtSaldoFuturo->setValue(s.DespesaFutura.toDouble());
}

void TfrmControleCaixa::btbtnExibirClick()
{
    // Pressing "Exibir" discards the stored earlier balances, so entries made meanwhile at another
    // workstation are counted. Clicking a day tab does not do this.
    m_anteriores.reset();
    refazDias(m_dias->currentIndex() + 1);
    ExibeDiaSelecionado();
}

void TfrmControleCaixa::habilitaTeclas()
{
    // F4 and F8 act from every page of the screen, while no entry is open.
    const bool consulta = ui->pnlLancamento->isHidden();
    m_actIncluir->setEnabled(consulta);
    // Changing and deleting need a row as well. These two depend on the list and the panel, so
    // habilitaTeclas must be called after either of them changes.
    m_actAlterar->setEnabled(consulta && !m_modeloDia->linhas.isEmpty());
    m_actExcluir->setEnabled(consulta && !m_modeloDia->linhas.isEmpty());
}

// Gives -1 when no row is current or the index lies beyond the list; callers return without acting
// on it.
int TfrmControleCaixa::linhaDoDia() const
{
    const QModelIndex i = ui->DBGrid1->currentIndex();
    return i.isValid() && i.row() < m_modeloDia->linhas.size() ? i.row() : -1;
}

// Opens the panel for a new entry or for the current row, and m_inclusao tells btbtnSalvarClick
// which of the two to store. For a change, the boxes are filled from the row and its ID is kept,
// because the row is not looked up again when saving.
void TfrmControleCaixa::abreLancamento(bool inclusao)
{
    if (!inclusao) {
        const int r = linhaDoDia();
        if (r < 0)
            return;
        const LinhaCaixa &l = m_modeloDia->linhas.at(r);
        m_idAlterado = l.ID;
        ui->cmbbxEntradaSaida->setCurrentIndex(l.ENT_SAI == caixa::Saida ? 1 : 0);
        // A stored type that is not in the list gives -1 and leaves the box on its earlier choice.
        const int tipo = caixa::Tipos().indexOf(l.TIPO);
        if (tipo >= 0)
            ui->cmbbxTipo->setCurrentIndex(tipo);
        ui->dtedtData->setDate(l.DATA);
        ui->crrncedtValor->setValue(l.VALOR.toDouble());
        ui->edtJustificativa->setText(l.JUSTIFICATIVA);
    } else {
        // The direction, the type and the date last used stay.
        m_idAlterado = 0;
    }
    m_inclusao = inclusao;
    // The pages and "Fechar" are disabled while the panel is open, so neither the day nor the row
    // can change under the entry. btbtnVoltarClick enables them again.
    ui->pgctrlPrincipal->setEnabled(false);
    ui->btbtnFechar->setEnabled(false);
    ui->pnlLancamento->adjustSize();
    // The panel is centred after adjustSize has settled its size: in a window 800 wide, a panel
    // 300 wide starts at 250.
    ui->pnlLancamento->move((width() - ui->pnlLancamento->width()) / 2, (height() - ui->pnlLancamento->height()) / 2);
    ui->pnlLancamento->show();
    ui->pnlLancamento->raise();
    habilitaTeclas();
    ui->cmbbxEntradaSaida->setFocus(Qt::OtherFocusReason);
}

// These two types are money going out, so leaving the type box chooses the second direction. Other
// types keep the direction chosen, and the user can still alter it afterwards.
void TfrmControleCaixa::cmbbxTipoExit()
{
    const QString tipo = ui->cmbbxTipo->currentText();
    if (tipo == QLatin1String("FACTORING") || tipo == QLatin1String("DESPESA"))
        ui->cmbbxEntradaSaida->setCurrentIndex(1);
}

// Checks the entry, stores it as new or changed, and returns to the day view. A refusal by either
// check leaves the panel open with what was typed.
void TfrmControleCaixa::btbtnSalvarClick()
{
    LancamentoCaixa l;
    l.ENT_SAI = ui->cmbbxEntradaSaida->currentText();
    l.TIPO = ui->cmbbxTipo->currentText();
    l.DATA = ui->dtedtData->date();
    l.VALOR = ui->crrncedtValor->value();
    l.JUSTIFICATIVA = ui->edtJustificativa->text().trimmed();
    const QString erro = ValidaLancamento(l);
    if (!erro.isEmpty()) {
        dlg::ShowMessage(erro);
        ui->cmbbxEntradaSaida->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ConfereTextosGravaveis({ui->edtJustificativa}))
        return;
    const bool gravou = dlg::Protegido([&] {
        if (m_inclusao)
            IncluiLancamento(banco(), l);
        else
            AlteraLancamento(banco(), m_idAlterado, l);
    }, m_aoFalhar);
    // Dropped whatever the outcome: the entry may be dated in an earlier month, which would make
    // the stored balances wrong for the month on screen.
    m_anteriores.reset();
    // A grave failure has already closed the screen, so there is nothing to reset or read again.
    if (!gravou && Dados->ErroGrave && !isVisible())
        return;
    ui->crrncedtValor->clear();
    ui->edtJustificativa->clear();
    btbtnVoltarClick();
}

void TfrmControleCaixa::btbtnVoltarClick()
{
    // The order matters. The panel is hidden before the day is read, because habilitaTeclas looks
    // at it to enable the keys, and the pages are enabled before the grid is given the focus,
    // which a disabled widget cannot take.
    ui->pnlLancamento->hide();
    ui->pgctrlPrincipal->setEnabled(true);
    ui->btbtnFechar->setEnabled(true);
    ExibeDiaSelecionado();
    ui->DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TfrmControleCaixa::excluiLancamento()
{
    const int r = linhaDoDia();
    if (r < 0)
        return;
    if (!dlg::Confirm(kConfirmaExclusao, dlg::Button::No))
        return;
    // The ID is taken before the deletion, as the list is read again afterwards and positions
    // shift. The question offers "No" as the default, so a stray Enter deletes nothing.
    const int id = m_modeloDia->linhas.at(r).ID;
    dlg::Protegido([&] { ExcluiLancamento(banco(), id); }, m_aoFalhar);
    m_anteriores.reset();
    ExibeDiaSelecionado();
}

// ---------------------------------------------------------------------------------------------
// Reports

void TfrmControleCaixa::btbtnImprimirClick()
{
    FiltroRelatorioCaixa f;
    f.DataInicial = ui->dtedtDataInicial->date();
    f.DataFinal = ui->dtedtDataFinal->date();
    // Both dates are required here; the direction and type are passed as the boxes show them.
    if (!f.DataInicial.isValid() || !f.DataFinal.isValid()) {
        dlg::ShowMessage(kPeriodoIncorreto);
        focoNoInicio(ui->dtedtDataInicial);
        return;
    }
    f.EntSai = ui->cmbbxEntradaSaidaRelatorio->currentText().trimmed();
    f.Tipo = ui->cmbbxTipoRelatorio->currentText().trimmed();
    const bool agrupado = ui->rdbtnAgrupado->isChecked();
    try {
        RelatorioCaixa::Visualiza(banco(), f, agrupado);
    } catch (const rpt::Error &e) {
        dlg::Stop(QString::fromUtf8(e.what()));
    } catch (const sql::Error &e) {
        dlg::Stop(e.text());
    }
}

void TfrmControleCaixa::EditarRelatrio1Click()
{
    // Checked again besides the disabled menu entry, because this method can also be called in
    // other ways.
    if (!acesso::UsuarioAdministrador())
        return;
    FiltroRelatorioCaixa f;
    // Missing dates do not stop the editing, unlike printing: a blank start becomes 30 days ago
    // and a blank end today. On 31 March that gives 1 to 31 March.
    f.DataInicial = ui->dtedtDataInicial->date().isValid() ? ui->dtedtDataInicial->date() : Clock::today().addDays(-30);
    f.DataFinal = ui->dtedtDataFinal->date().isValid() ? ui->dtedtDataFinal->date() : Clock::today();
    f.EntSai = ui->cmbbxEntradaSaidaRelatorio->currentText().trimmed();
    f.Tipo = ui->cmbbxTipoRelatorio->currentText().trimmed();
    dlg::Protegido([&] { RelatorioCaixa::Edita(banco(), f, ui->rdbtnAgrupado->isChecked(), this); }, m_aoFalhar);
}

void TfrmControleCaixa::btbtnFecharClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------------
// Returned cheques

void TfrmControleCaixa::TabSheet1Show()
{
    btbtnCancelarClick();
    FiltraDevolvidos();
}

// Reads the list for the chosen view, with the open cheques as the case when neither of the other
// buttons is marked. The totals are summed from the model's rows and not from a separate query, so
// they agree with the grid even when the reading failed and the old rows remain.
void TfrmControleCaixa::FiltraDevolvidos()
{
    const VisaoDevolvidos visao = ui->rdbtnRecebido->isChecked() ? VisaoDevolvidos::Recebido
                                  : ui->rdbtnTodos->isChecked()  ? VisaoDevolvidos::Todos
                                                                 : VisaoDevolvidos::Aberto;
    dlg::Protegido([&] { m_modeloDevolvidos->troca(ListaDevolvidos(banco(), visao)); }, m_aoFalhar);
    const TotaisDevolvidos t = SomaDevolvidos(m_modeloDevolvidos->linhas);
    ui->crrncedtValorTotalDevolvido->setValue(t.Total.toDouble());
    ui->crrncedtTotalRecebido->setValue(t.TotalRecebido.toDouble());
    if (!m_modeloDevolvidos->linhas.isEmpty())
        ui->dbgrdChequeDevolvido->setCurrentIndex(m_modeloDevolvidos->index(0, 0));
}

int TfrmControleCaixa::linhaDevolvido() const
{
    const QModelIndex i = ui->dbgrdChequeDevolvido->currentIndex();
    return i.isValid() && i.row() < m_modeloDevolvidos->linhas.size() ? i.row() : -1;
}

void TfrmControleCaixa::btbtnDevolvidoClick()
{
    ChequeDevolvido c;
    // An ID of 0 stands for a new cheque; after F12 it is the ID of the one being changed.
    c.ID = m_editaDevolvido ? m_idDevolvido : 0;
    c.NOME = ui->edtNome->text().trimmed();
    c.VALOR = Currency::fromDouble(ui->crrncedtValorDevolvido->value());
    c.DATA_VENCIMENTO = ui->dtedtDataVencimento->date();
    c.DATA_PRORROGACAO = ui->dtedtDataProrrogacao->date();
    for (TDateEdit *d : {ui->dtedtDataVencimento, ui->dtedtDataProrrogacao}) {
        // An empty date is allowed, but one partly or wrongly typed is not: both give an invalid
        // date, and isEmpty tells them apart. Without this test a typing error would be stored as
        // no date.
        if (!d->isEmpty() && !d->date().isValid()) {
            dlg::ShowMessage(d == ui->dtedtDataVencimento ? kVencimentoDevolvido : kProrrogacaoDevolvido);
            focoNoInicio(d);
            return;
        }
    }
    if (!ConfereTextosGravaveis({ui->edtNome}))
        return;
    dlg::Protegido([&] {
        if (GravaDevolvido(banco(), c))
            FiltraDevolvidos();
    }, m_aoFalhar);
    // Leaving edit mode makes the next save a new cheque instead of overwriting this one. The two
    // dates stay in their boxes, unlike in btbtnCancelarClick, which empties them.
    m_editaDevolvido = false;
    m_idDevolvido = 0;
    ui->edtNome->clear();
    ui->crrncedtValorDevolvido->clear();
    ui->edtNome->setFocus(Qt::OtherFocusReason);
}

void TfrmControleCaixa::btbtnCancelarClick()
{
    m_editaDevolvido = false;
    m_idDevolvido = 0;
    ui->edtNome->clear();
    ui->crrncedtValorDevolvido->clear();
    ui->dtedtDataVencimento->clear();
    ui->dtedtDataProrrogacao->clear();
    ui->edtNome->setFocus(Qt::OtherFocusReason);
}

// Copies the current cheque into the form and remembers its ID. Nothing is written until
// btbtnDevolvidoClick, and "Cancelar" drops the edit.
void TfrmControleCaixa::alteraDevolvido()
{
    const int r = linhaDevolvido();
    if (r < 0)
        return;
    const ChequeDevolvido &c = m_modeloDevolvidos->linhas.at(r);
    m_editaDevolvido = true;
    m_idDevolvido = c.ID;
    ui->edtNome->setText(c.NOME);
    ui->crrncedtValorDevolvido->setValue(c.VALOR.toDouble());
    ui->dtedtDataVencimento->setDate(c.DATA_VENCIMENTO);
    ui->dtedtDataProrrogacao->setDate(c.DATA_PRORROGACAO);
    ui->edtNome->setFocus(Qt::OtherFocusReason);
}

void TfrmControleCaixa::excluiDevolvido()
{
    const int r = linhaDevolvido();
    if (r < 0)
        return;
    // A copy, not a reference: the record is still needed after the questions have been shown.
    const ChequeDevolvido c = m_modeloDevolvidos->linhas.at(r);
    if (!dlg::Confirm(kConfirmaExclusao, dlg::Button::No))
        return;
    // The second question is asked only when the cheque has a cash row. With ID_CAIXA at 0 the
    // test stops there and the cash is left alone; answering "No" still deletes the cheque.
    const bool excluiCaixa = c.ID_CAIXA > 0 && dlg::Confirm(QStringLiteral("Deseja excluir também do CAIXA?"), dlg::Button::No);
    dlg::Protegido([&] { ExcluiDevolvido(banco(), c.ID, excluiCaixa); }, m_aoFalhar);
    m_anteriores.reset();
    FiltraDevolvidos();
    ui->edtNome->setFocus(Qt::OtherFocusReason);
}

// Starts the receipt of an open cheque; one already received is refused with a message.
void TfrmControleCaixa::dbgrdChequeDevolvidoDblClick()
{
    const int r = linhaDevolvido();
    if (r < 0)
        return;
    const ChequeDevolvido &c = m_modeloDevolvidos->linhas.at(r);
    if (c.Recebido()) {
        dlg::ShowMessage(MsgChequeJaRecebido);
        return;
    }
    // The receipt works from this ID until btbtnVoltaRecebimentoClick sets it back to 0. Disabling
    // the group also switches off F12 and Delete, since eventFilter tests it, so the cheque cannot
    // be changed or deleted during its receipt.
    m_idRecebimento = c.ID;
    ui->grpbxChequeDevolvido->setEnabled(false);
    ui->pnlRecebimento->show();
    ui->dtedtDataRecebimento->clear();
    ui->crrncedtValorRecebimento->clear();
    ui->crrncedtJuro->clear();
    ui->crrncedtCredito->clear();
    focoNoInicio(ui->dtedtDataRecebimento);
}

// Fills the receipt boxes from the cheque, the date and a rate. Leaving the date passes 0 as the
// rate; leaving the interest box passes the rate typed there.
void TfrmControleCaixa::CalculaJuros(double Taxa)
{
    // The cheque is found by its ID and not by the current row. If it is no longer in the list,
    // nothing is calculated.
    const ChequeDevolvido *c = nullptr;
    for (const ChequeDevolvido &d : m_modeloDevolvidos->linhas)
        if (d.ID == m_idRecebimento)
            c = &d;
    if (!c)
        return;
    double mora = 0;
    // If the rate cannot be read the calculation ends here, rather than going on with the initial
    // 0.
    if (!dlg::Protegido([&] { mora = JurosMora(banco()); }, m_aoFalhar))
        return;
    const CalculoJuros j = ::CalculaJuros(c->VALOR.toDouble(), c->DATA_VENCIMENTO, ui->dtedtDataRecebimento->date(), Taxa,
                                          mora, ui->crrncedtValorRecebimento->value());
    ui->crrncedtValorRecebimento->setValue(j.Valor);
    // The rate box is rewritten only when the calculation returns a rate. The credit comes last
    // because it reads the value box just filled: 1050.00 received for a cheque of 1000.00 shows
    // 50.00.
    if (j.Taxa)
        ui->crrncedtJuro->setValue(*j.Taxa);
    ui->crrncedtCredito->setValue(ui->crrncedtValorRecebimento->value() - c->VALOR.toDouble());
}

void TfrmControleCaixa::dtedtDataRecebimentoExit()
{
    if (ui->dtedtDataRecebimento->date().isValid())
        CalculaJuros(0);
}

void TfrmControleCaixa::crrncedtJuroExit()
{
    CalculaJuros(ui->crrncedtJuro->value());
}

// Checks the date and the value, asks for confirmation and stores the receipt with the value and
// rate as they stand in the boxes, including any change the user made to the calculated ones.
void TfrmControleCaixa::btbtnSalvaRecebimentoClick()
{
    const QDate data = ui->dtedtDataRecebimento->date();
    if (!data.isValid()) {
        dlg::ShowMessage(kDataRecebimento);
        focoNoInicio(ui->dtedtDataRecebimento);
        return;
    }
    // Zero and negative values are both refused, tested after conversion to Currency.
    if (!(Currency::fromDouble(ui->crrncedtValorRecebimento->value()) > Currency())) {
        dlg::ShowMessage(MsgValorRecebimento);
        ui->crrncedtValorRecebimento->setFocus(Qt::TabFocusReason);   // selected: the digits typed replace it
        return;
    }
    if (!dlg::Confirm(QStringLiteral("Confirma o recebimento do cheque selecionado?"), dlg::Button::No))
        return;
    const bool ok = dlg::Protegido([&] {
        RecebeDevolvido(banco(), m_idRecebimento, data, ui->crrncedtValorRecebimento->value(), ui->crrncedtJuro->value());
    }, m_aoFalhar);
    // The receipt can change the cash, so the stored earlier balances are dropped before anything
    // shows them again.
    m_anteriores.reset();
    // A failure that closed the screen ends here; otherwise the list is read again and the panel
    // closed.
    if (!ok && !isVisible())
        return;
    FiltraDevolvidos();
    btbtnVoltaRecebimentoClick();
}

// Ends the receipt, stored or not. The group is enabled before the focus moves to the name box,
// because a disabled box would not take it.
void TfrmControleCaixa::btbtnVoltaRecebimentoClick()
{
    ui->grpbxChequeDevolvido->setEnabled(true);
    ui->pnlRecebimento->hide();
    m_idRecebimento = 0;
    ui->edtNome->setFocus(Qt::OtherFocusReason);
}

bool TfrmControleCaixa::eventFilter(QObject *obj, QEvent *e)
{
    // Only key presses in the cheque grid are handled. While a receipt is open the group is
    // disabled and the keys pass on without effect here; when handled, true keeps the grid from
    // seeing them too.
    if (e->type() == QEvent::KeyPress && obj == ui->dbgrdChequeDevolvido) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F12 && ui->grpbxChequeDevolvido->isEnabled()) {
            alteraDevolvido();
            return true;
        }
        if (k->key() == Qt::Key_Delete && ui->grpbxChequeDevolvido->isEnabled()) {
            excluiDevolvido();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleCaixa::keyPressEvent(QKeyEvent *e)
{
    // Esc would throw away what is typed or marked: the screen closes by Fechar only.
    if (e->key() == Qt::Key_Escape) {
        // Accepting the key ends its handling here, so QDialog does not see it and does not close
        // the window.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

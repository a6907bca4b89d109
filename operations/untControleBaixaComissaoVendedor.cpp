/*
 * Moves between two states: a header open for choosing seller and period, and a list open for
 * ticking and saving. btbtnExibirClick enters the second state once ExibeComissoes has found rows,
 * and btbtnCancelarClick leads back to the first; it also runs when the form is shown and after a
 * successful payment. The ticks live in the model's own rows, and the totals are worked out again
 * after each tick or mass mark. m_vendedor is fixed when the list is loaded and supplies the rates
 * and the report's seller code while that list is open.
 */
#include "operations/untControleBaixaComissaoVendedor.h"
#include "ui_untControleBaixaComissaoVendedor.h"

#include "kernel/Locale.h"
#include "core/untDados.h"
#include "operations/Titulos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "reports/untReportFechamentoComissao.h"
#include "platform/widgets/LarguraColunas.h"

#include <QKeyEvent>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMenu>

TfrmControleBaixaComissaoVendedor *frmControleBaixaComissaoVendedor = nullptr;

// The listing: one row per commission, the pay mark in the first column.
class ModeloComissoes : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Read directly by the form, but changed only through define and marca, so that the view hears
    // of each change.
    QList<LinhaComissao> linhas;

    // Replaces the whole list inside a model reset, which makes the view drop its current row.
    void define(const QList<LinhaComissao> &l)
    {
        beginResetModel();
        linhas = l;
        endResetModel();
    }
    // Precondition: linha is an existing row, since it is not checked here. Only the first cell is
    // signalled, as nothing else in the row shows the mark.
    void marca(int linha, bool sim)
    {
        linhas[linha].Pagar = sim;
        emit dataChanged(index(linha, 0), index(linha, 0));
    }
    // The table is flat: a valid parent has no children, so both counts give zero for it.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(linhas.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return {};
        const LinhaComissao &l = linhas.at(i.row());
        // The mark is only drawn here. There is no setData, so the view cannot change it by
        // itself; dbgrddadosCellClick does that.
        if (role == Qt::CheckStateRole && i.column() == 0)
            return l.Pagar ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return i.column() == 7 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        // Column 0 falls to the default and shows its check box without text. The case order must
        // match the titles in headerData and the widths set in the constructor.
        switch (i.column()) {
        case 1: return l.NOM_CLIENTE;
        case 2: return l.NUM_BANCO;
        case 3: return l.NUM_CONTA;
        case 4: return l.NUM_DOCUMENTO;
        case 5: return l.NUM_AGENCIA;
        case 6: return Locale::DateToStr(l.DATA_DOC);
        case 7: return Locale::FormatFloat(QStringLiteral("R$ #,0.00"), l.VALOR_CHEQUE.toDouble());
        case 8: return l.TIPO_COM;
        default: return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const QStringList titulos{QStringLiteral("Pagar?"),     QStringLiteral("Nome do Emitente"),
                                         QStringLiteral("Banco"),      QStringLiteral("N.º Conta"),
                                         QStringLiteral("N.º Cheque"), QStringLiteral("Agência"),
                                         QStringLiteral("Dt. Compensado"), QStringLiteral("Valor"),
                                         QStringLiteral("Tipo")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < titulos.size())
            return titulos.at(s);
        return QAbstractTableModel::headerData(s, o, role);
    }
};

namespace {

// Caption of the two questions asked while paying.
const QString kCaption = QStringLiteral("NorvaskSoftware");

} // namespace

TfrmControleBaixaComissaoVendedor::TfrmControleBaixaComissaoVendedor(QWidget *owner)
    : TelaOperacao(owner), ui(std::make_unique<Ui::TfrmControleBaixaComissaoVendedor>())
{
    ui->setupUi(this);
    // With these flags the title bar has no close button. While a list is open btbtnFechar is
    // disabled too, so the user first saves or cancels.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_modelo = new ModeloComissoes(this);
    ui->dbgrddados->setModel(m_modelo);
    ui->dbgrddados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbgrddados->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->dbgrddados->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->dbgrddados->verticalHeader()->setDefaultSectionSize(20);
    ui->dbgrddados->verticalHeader()->hide();
    // Widens the columns for larger fonts but never narrows them: an average character width of 11
    // gives 2.0 and turns 185 into 370, while a width of 5 would give about 0.9 and is held at
    // 1.0.
    const double escala = qMax(1.0, ui->dbgrddados->fontMetrics().averageCharWidth() / 5.5);
    const int larguras[] = {40, 185, 50, 70, 80, 55, 85, 90, 30};
    for (int c = 0; c < 9; ++c)
        ui->dbgrddados->setColumnWidth(c, int(larguras[c] * escala));
    LarguraColunas::Acompanha(ui->dbgrddados);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pppmnMenu"));
    QAction *marcar = m_menu->addAction(QStringLiteral("Marcar todas"));
    marcar->setObjectName(QStringLiteral("Marcartodas1"));
    QAction *desmarcar = m_menu->addAction(QStringLiteral("Desmarcar todas"));
    desmarcar->setObjectName(QStringLiteral("Desmarcartodas1"));

    connect(ui->btbtnExibir, &QPushButton::clicked, this, &TfrmControleBaixaComissaoVendedor::btbtnExibirClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmControleBaixaComissaoVendedor::btbtnGravarClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmControleBaixaComissaoVendedor::btbtnCancelarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleBaixaComissaoVendedor::btbtnFecharClick);
    connect(ui->dbgrddados, &QTableView::clicked, this, &TfrmControleBaixaComissaoVendedor::dbgrddadosCellClick);
    connect(marcar, &QAction::triggered, this, &TfrmControleBaixaComissaoVendedor::Marcartodas1Click);
    connect(desmarcar, &QAction::triggered, this, &TfrmControleBaixaComissaoVendedor::Desmarcartodas1Click);
    // An item view reports this point in viewport coordinates, so it is mapped through the
    // viewport; mapping through the grid itself would shift the menu by the header.
    connect(ui->dbgrddados, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(ui->dbgrddados->viewport()->mapToGlobal(p)); });
    EnterAsTabFilter::install(this);
    frmControleBaixaComissaoVendedor = this;
}

TfrmControleBaixaComissaoVendedor::~TfrmControleBaixaComissaoVendedor()
{
    // A newer window may have taken over the global in its constructor; in that case it is left
    // alone.
    if (frmControleBaixaComissaoVendedor == this)
        frmControleBaixaComissaoVendedor = nullptr;
}

// The reference leads into the model, so the next define replaces what the caller sees through it.
const QList<LinhaComissao> &TfrmControleBaixaComissaoVendedor::Linhas() const
{
    return m_modelo->linhas;
}

void TfrmControleBaixaComissaoVendedor::FormShow()
{
    btbtnCancelarClick();
}

// Returns to the empty starting state and reads the sellers again. The loaded seller in m_vendedor
// is not reset here but at the start of the next listing.
void TfrmControleBaixaComissaoVendedor::btbtnCancelarClick()
{
    m_modelo->define({});
    ui->pnlDados->setEnabled(false);
    ui->btbtnGravar->setEnabled(false);
    ui->pnlCabecalho->setEnabled(true);
    ui->btbtnExibir->setEnabled(true);
    ui->btbtnFechar->setEnabled(true);
    m_totais = TotaisComissao();
    for (TMoneyEdit *e : {ui->crrncedtTotalGeral, ui->crrncedtTotalComissao, ui->crrncedtTotalManutencao, ui->crrncedtTotalPagar})
        e->clear();
    ui->mskedtDataIni->clear();
    ui->mskedtDataFim->clear();
    CarregaVendedores();
    // Comes after the header panel has been enabled, since Qt gives no keyboard focus to a
    // disabled widget.
    ui->mskedtDataIni->setFocus();
}

void TfrmControleBaixaComissaoVendedor::CarregaVendedores()
{
    // Emptied before the read, so a reload does not add the sellers twice. If the read fails the
    // box stays empty, and ExibeComissoes then stops at its first test.
    ui->cmbbxNomeVendedor->clear();
    try {
        // the code goes with each entry: two sellers of one name stay apart
        for (const Vendedor &v : ListaVendedores(Dados->Conexao))
            ui->cmbbxNomeVendedor->addItem(v.NOM_VEN, v.COD_VEN);
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    if (ui->cmbbxNomeVendedor->count() > 0)
        ui->cmbbxNomeVendedor->setCurrentIndex(0);
}

// Gives false when no seller is selected, when the seller's code is no longer found and when the
// period has no open rows. Database errors pass through to btbtnExibirClick.
bool TfrmControleBaixaComissaoVendedor::ExibeComissoes()
{
    if (ui->cmbbxNomeVendedor->currentIndex() < 0)
        return false;
    // The seller is read again by code, so the rates used for the totals are those stored now and
    // not those from when the box was filled.
    const std::optional<Vendedor> v = LeVendedor(Dados->Conexao, ui->cmbbxNomeVendedor->currentData().toInt());
    if (!v)
        return false;
    m_vendedor = *v;
    m_modelo->define(ComissoesAbertas(Dados->Conexao, v->COD_VEN, ui->mskedtDataIni->date(), ui->mskedtDataFim->date()));
    return !m_modelo->linhas.isEmpty();
}

void TfrmControleBaixaComissaoVendedor::btbtnExibirClick()
{
    // an empty or impossible date lists nothing
    if (ui->mskedtDataIni->isEmpty() || ui->mskedtDataFim->isEmpty()) {
        dlg::ShowMessage(QStringLiteral("Informe o período corretamente."));
        ui->mskedtDataIni->setFocus();
        return;
    }
    // The empty case is already out of the way, so this catches dates that were typed but do not
    // exist, such as 31/02. The first bad one gets the focus.
    for (TDateEdit *d : {ui->mskedtDataIni, ui->mskedtDataFim}) {
        if (!d->date().isValid()) {
            dlg::MessageBox(QStringLiteral("'%1' não é uma data válida").arg(d->text().trimmed()), dlg::Icon::Stop);
            d->setFocus();
            return;
        }
    }
    // Cleared before the search, so a failed lookup cannot leave the previous seller's code and
    // rates behind.
    m_vendedor = Vendedor();
    bool achou = false;
    try {
        achou = ExibeComissoes();
    } catch (const sql::Error &e) {
        // After a database error the period and seller stay as typed, ready for another try.
        // Finding no rows instead goes through btbtnCancelarClick, which empties the dates.
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
        return;
    }
    if (!achou) {
        dlg::ShowMessage(QStringLiteral("Não existe comissão a ser paga neste período para o vendedor selecionado."));
        btbtnCancelarClick();
        return;
    }
    // The header is locked while the list is open because the closing report takes its period from
    // these date boxes, and they must still describe the listed rows.
    ui->pnlCabecalho->setEnabled(false);
    ui->btbtnFechar->setEnabled(false);
    ui->btbtnGravar->setEnabled(true);
    ui->pnlDados->setEnabled(true);
    CalculaTotaisComissao();
    ui->dbgrddados->setFocus();
}

void TfrmControleBaixaComissaoVendedor::CalculaTotaisComissao()
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    m_totais = ::CalculaTotaisComissao(m_modelo->linhas, m_vendedor.COMIS_VEN1, m_vendedor.COMIS_VEN2);
    ui->crrncedtTotalGeral->setValue(m_totais.Geral.toDouble());
    ui->crrncedtTotalComissao->setValue(m_totais.Comissao);
    ui->crrncedtTotalManutencao->setValue(m_totais.Manutencao);
    ui->crrncedtTotalPagar->setValue(m_totais.Pagar);
}

void TfrmControleBaixaComissaoVendedor::dbgrddadosCellClick(const QModelIndex &i)
{
    // Only a click on the mark column changes anything; a click elsewhere just selects the row.
    if (!i.isValid() || i.column() != 0)
        return;
    m_modelo->marca(i.row(), !m_modelo->linhas.at(i.row()).Pagar);
    CalculaTotaisComissao();
}

void TfrmControleBaixaComissaoVendedor::Marcartodas1Click()
{
    // Each row is signalled on its own, but the totals are worked out once, after the loop.
    for (int r = 0; r < m_modelo->linhas.size(); ++r)
        m_modelo->marca(r, true);
    if (!m_modelo->linhas.isEmpty())
        ui->dbgrddados->setCurrentIndex(m_modelo->index(0, 0));
    CalculaTotaisComissao();
}

// With no row ticked, a later save still asks its question but then pays nothing and keeps the
// list open.
void TfrmControleBaixaComissaoVendedor::Desmarcartodas1Click()
{
    for (int r = 0; r < m_modelo->linhas.size(); ++r)
        m_modelo->marca(r, false);
    if (!m_modelo->linhas.isEmpty())
        ui->dbgrddados->setCurrentIndex(m_modelo->index(0, 0));
    CalculaTotaisComissao();
}

void TfrmControleBaixaComissaoVendedor::btbtnGravarClick()
{
    if (m_modelo->linhas.isEmpty())
        return;
    // The screen is reset only after a payment. On a refusal, an empty choice or a failure, the
    // rows and their ticks stay.
    if (BaixaComissoesMarcadas())
        btbtnCancelarClick();
}

bool TfrmControleBaixaComissaoVendedor::BaixaComissoesMarcadas()
{
    if (dlg::Question(QStringLiteral("Deseja realmente baixar as comissões selecionadas?"), dlg::Button::No, kCaption)
        != dlg::Button::Yes)
        return false;
    // Payment works on the CONTROLE key of the ticked rows, not on their positions in the list.
    QList<int> marcadas;
    for (const LinhaComissao &l : m_modelo->linhas)
        if (l.Pagar)
            marcadas << l.CONTROLE;
    if (marcadas.isEmpty())
        return false;
    try {
        // The keys go in a single call. When it fails the method ends here, before the report is
        // offered.
        PagaComissoes(Dados->Conexao, marcadas);
    } catch (const Falha &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
        return false;
    }
    // The commissions are already paid at this point, so declining the report or failing to print
    // it still ends in true.
    if (dlg::Question(QStringLiteral("Deseja imprimir o fechamento das comissões?"), dlg::Button::No, kCaption)
        == dlg::Button::Yes) {
        // The period, code and amount due are copied before the report opens; btbtnCancelarClick
        // empties the boxes and totals only after this method returns.
        const QString ini = ui->mskedtDataIni->text(), fim = ui->mskedtDataFim->text();
        const QString codigo = QString::number(m_vendedor.COD_VEN);
        const double pagar = m_totais.Pagar;
        try {
            ExecutaLayout(this, frmReportFechamentoComissao, [&](TfrmReportFechamentoComissao &r) {
                r.GeraRelatorio(ini, fim, codigo, pagar);
            });
        } catch (const std::exception &e) {
            dlg::MessageBox(QString::fromUtf8(e.what()), dlg::Icon::Stop);
        }
    }
    return true;
}

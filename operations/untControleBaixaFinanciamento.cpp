/*
 * Records and reverses the receipt of instalments of one bordero. Leaving the number field loads
 * the contract into m_contrato, a double click on an open instalment copies it to the receipt
 * fields, and leaving the receipt date works out the amount that btbtnGravarClick then stores. The
 * context menu takes the opposite path and cancels a receipt. The grid reads m_contrato.Parcelas
 * through a pointer, so each load is followed by a model reset. m_itemEscolhido names the
 * instalment in the receipt fields, with 0 for none, and does not follow the grid's current row.
 */
#include "operations/untControleBaixaFinanciamento.h"

#include "ui_untControleBaixaFinanciamento.h"

#include "core/untDados.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "operations/untPesquisaBordero.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "platform/widgets/TComboEdit.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

TfrmControleBaixaFinanciamento *frmControleBaixaFinanciamento = nullptr;

namespace {
sql::Database &banco() { return Dados->Conexao; }
}

class ParcelasRecebimentoModelo : public QAbstractTableModel {
public:
    // Holds the address of a list that the dialog owns. Loading another contract assigns into the
    // same list object, so the pointer stays good and only recarrega is needed.
    explicit ParcelasRecebimentoModelo(const QList<ParcelaRecebimento> *parcelas, QObject *parent)
        : QAbstractTableModel(parent), m_parcelas(parcelas) {}
    void recarrega() { beginResetModel(); endResetModel(); }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_parcelas->size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 7; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Plain char literals with accented characters, which is why headerData decodes them as
        // UTF-8.
        static const char *const titulos[] = {"Parcela", "N.º Documento", "Vencimento", "Valor Doc.", "Valor Parcela",
                                              "Val. Recebido", "Data Receb."};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 7)
            return QString::fromUtf8(titulos[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // The list is replaced before the reset is signalled, so a row that the view still knows
        // may already be past the end.
        if (!i.isValid() || i.row() >= m_parcelas->size())
            return {};
        const ParcelaRecebimento &p = m_parcelas->at(i.row());
        // Item number and dates are centred, the document number goes left and the amounts go
        // right; vertical centring is added to whichever was chosen.
        if (role == Qt::TextAlignmentRole)
            return int((i.column() == 0 || i.column() == 2 || i.column() == 6 ? Qt::AlignCenter
                        : i.column() == 1                                  ? Qt::AlignLeft
                                                                           : Qt::AlignRight)
                       | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        auto dinheiro = [](double v) { return Locale::FormatFloat(QStringLiteral("#,0.00"), v); };
        switch (i.column()) {
        case 0: return p.ITEM_BORDERO;
        case 1: return p.NUM_DOCUMENTO;
        case 2: return Locale::DateToStr(p.DATA_VENCIMENTO);
        case 3: return dinheiro(p.VALOR_CHEQUE);
        case 4: return dinheiro(p.VALOR_LIQUIDO);
        case 5: return dinheiro(p.VALOR_RECEBIDO);
        // An instalment without a valid receipt date shows an empty cell.
        case 6: return p.DATA_RECEBIDO.isValid() ? Locale::DateToStr(p.DATA_RECEBIDO) : QString();
        }
        return {};
    }

private:
    const QList<ParcelaRecebimento> *m_parcelas;
};

TfrmControleBaixaFinanciamento::TfrmControleBaixaFinanciamento(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmControleBaixaFinanciamento>())
{
    ui->setupUi(this);
    // The title bar gets no close button, and keyPressEvent drops Escape, so btbtnFechar is the
    // ordinary way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    m_modelo = new ParcelasRecebimentoModelo(&m_contrato.Parcelas, this);
    ui->dbgrddados->setModel(m_modelo);
    ui->dbgrddados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbgrddados->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->dbgrddados->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->dbgrddados->verticalHeader()->setVisible(false);
    ui->dbgrddados->verticalHeader()->setDefaultSectionSize(22);
    ui->dbgrddados->horizontalHeader()->setStretchLastSection(true);
    // Six widths for seven columns: the last one stretches over the space that remains.
    const int larguras[] = {60, 130, 95, 110, 110, 110};
    for (int c = 0; c < 6; ++c)
        ui->dbgrddados->setColumnWidth(c, larguras[c]);
    ui->dbgrddados->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmnDados"));
    QAction *cancelar = m_menu->addAction(QStringLiteral("Cancelar Recebimento"));
    cancelar->setObjectName(QStringLiteral("CancelarRecebimento1"));
    connect(cancelar, &QAction::triggered, this, &TfrmControleBaixaFinanciamento::CancelarRecebimento1Click);
    connect(ui->dbgrddados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = ui->dbgrddados->indexAt(p);
        // The row under the pointer becomes current before the menu opens, because
        // CancelarRecebimento1Click acts on the current row. A click on the empty area keeps the
        // row that was current.
        if (i.isValid())
            ui->dbgrddados->setCurrentIndex(i);
        m_menu->exec(ui->dbgrddados->viewport()->mapToGlobal(p));
    });
    connect(ui->dbgrddados, &QAbstractItemView::doubleClicked, this, &TfrmControleBaixaFinanciamento::dbgrddadosDblClick);
    connect(ui->cmbbxBordero, &TComboEdit::buttonClick, this, &TfrmControleBaixaFinanciamento::cmbbxBorderoButtonClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmControleBaixaFinanciamento::btbtnGravarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleBaixaFinanciamento::btbtnFecharClick);
    // These three fields only show data of the loaded contract, so neither Tab nor a click stops
    // on them.
    for (QWidget *w : {static_cast<QWidget *>(ui->edtNomeEmpresa), static_cast<QWidget *>(ui->dtedtData), static_cast<QWidget *>(ui->crrncedtTaxa)})
        w->setFocusPolicy(Qt::NoFocus);
    ui->cmbbxBordero->installEventFilter(this);
    // The exit handlers read the database while Qt is delivering events, and an exception must not
    // travel back through Qt's event loop. Each handler is run through this wrapper, which turns
    // errors into a message.
    m_foco = new FocoCampos(this, [](const std::function<void()> &f) {
        try {
            f();
        } catch (const sql::Error &err) {
            dlg::Stop(err.text(), dlg::defaultCaption());
        } catch (const std::exception &err) {
            dlg::Stop(QString::fromUtf8(err.what()), dlg::defaultCaption());
        }
    });
    m_foco->Saida(ui->cmbbxBordero, [this] { cmbbxBorderoExit(); });
    m_foco->Saida(ui->dtedtDataRecebimento, [this] { dtedtDataRecebimentoExit(); });
    // Enter in this field has two meanings that eventFilter decides, so the general Enter-as-Tab
    // rule must leave it out.
    EnterAsTabFilter::exclude(ui->cmbbxBordero);
    EnterAsTabFilter::install(this);
    listaAberta(false);
}

TfrmControleBaixaFinanciamento::~TfrmControleBaixaFinanciamento()
{
    delete m_foco;   // the child controls go after this body; their focus changes must not reach it
    // Another instance may be the one in the global, and then it is kept.
    if (frmControleBaixaFinanciamento == this)
        frmControleBaixaFinanciamento = nullptr;
}

void TfrmControleBaixaFinanciamento::keyPressEvent(QKeyEvent *e)
{
    // QDialog would close the window on Escape; accepting the key and stopping here prevents that.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmControleBaixaFinanciamento::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == ui->cmbbxBordero && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter: on to the next control with a number, else the search.
            if (ui->cmbbxBordero->text().trimmed().isEmpty())
                cmbbxBorderoButtonClick();
            else
                focusNextChild();
            // Consumes Enter, which QDialog would otherwise pass to its default button. Moving the
            // focus on is also what triggers the loading, through cmbbxBorderoExit.
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

// Sets the flag and the receipt group together, so the fields are enabled only while a contract
// with instalments is loaded.
void TfrmControleBaixaFinanciamento::listaAberta(bool aberta)
{
    m_aberta = aberta;
    ui->grpbxRecebimento->setEnabled(aberta);
}

int TfrmControleBaixaFinanciamento::linhaAtual() const
{
    const QModelIndex i = ui->dbgrddados->currentIndex();
    // Gives -1 when no contract is open, when there is no current row or when the row is past the
    // end. Callers must test for it before indexing.
    return m_aberta && i.isValid() && i.row() < m_contrato.Parcelas.size() ? i.row() : -1;
}

void TfrmControleBaixaFinanciamento::cmbbxBorderoButtonClick()
{
    ui->cmbbxBordero->setText(TfrmPesquisaBordero::Pesquisa(this, QStringLiteral("F")));
    // The chosen number is not loaded at once: the focus returns to the field and the load happens
    // when it leaves.
    ui->cmbbxBordero->setFocus();
}

void TfrmControleBaixaFinanciamento::cmbbxBorderoExit()
{
    const QString numero = ui->cmbbxBordero->text().trimmed();
    // Leaving the field with the number that is already open does nothing, which keeps a receipt
    // being filled in. The text is compared as typed: with 125 open, "125" is skipped but "0125"
    // is loaded again.
    if (!numero.isEmpty() && !(m_aberta && numero == QString::number(m_contrato.NUM_BORDERO)))
        CarregaParcelas(numero);
}

void TfrmControleBaixaFinanciamento::CarregaParcelas(const QString &NumBordero)
{
    // The :: picks the free function over this member. If the read throws, m_contrato keeps the
    // contract it had, and the wrapper around the exit handler shows the error.
    m_contrato = ::CarregaParcelas(banco(), NumBordero);
    // The item number belonged to the previous contract and could match a different instalment in
    // this one.
    m_itemEscolhido = 0;
    m_modelo->recarrega();
    // A contract with no instalments is treated as not found: the fields of the former one are
    // emptied and the focus goes back to the number.
    if (m_contrato.Parcelas.isEmpty()) {
        listaAberta(false);
        ui->edtNomeEmpresa->clear();
        ui->dtedtData->clear();
        ui->crrncedtTaxa->clear();
        for (TMoneyEdit *m : {ui->crrncedtTotalReceber, ui->crrncedtTotalRecebido, ui->crrncedtFaltaReceber})
            m->clear();
        ui->cmbbxBordero->setFocus();
        return;
    }
    listaAberta(true);
    ui->dtedtData->setDate(m_contrato.DATA_BORDERO);
    ui->crrncedtTaxa->setValue(m_contrato.TAXA);
    ui->edtNomeEmpresa->setText(m_contrato.NOM_CLI);
    CalculaTotaisFinanciamento();
    ui->dbgrddados->setCurrentIndex(m_modelo->index(0, 0));
    ui->dbgrddados->setFocus();
}

void TfrmControleBaixaFinanciamento::CalculaTotaisFinanciamento()
{
    const TotaisRecebimento t = ::CalculaTotaisFinanciamento(m_contrato.Parcelas);
    ui->crrncedtTotalReceber->setValue(t.TotalReceber);
    ui->crrncedtTotalRecebido->setValue(t.TotalRecebido);
    ui->crrncedtFaltaReceber->setValue(t.FaltaReceber);
}

void TfrmControleBaixaFinanciamento::dbgrddadosDblClick()
{
    const int linha = linhaAtual();
    // An instalment already received cannot be chosen again. The test for a negative row comes
    // first, so at() is not called with -1.
    if (linha < 0 || m_contrato.Parcelas.at(linha).Recebida())
        return;
    const ParcelaRecebimento &p = m_contrato.Parcelas.at(linha);
    m_itemEscolhido = p.ITEM_BORDERO;
    ui->edtParcela->setText(QString::number(p.ITEM_BORDERO));
    ui->dtedtDataVencimento->setDate(p.DATA_VENCIMENTO);
    ui->dtedtDataRecebimento->setDate(Clock::today());
    ui->crrncedtValorLiquido->setValue(p.VALOR_LIQUIDO);
    // The amount stays empty until the receipt date is left, and btbtnGravarClick refuses to save
    // without one.
    ui->crrncedtValorReceber->clear();
    ui->dtedtDataRecebimento->setFocus();
}

void TfrmControleBaixaFinanciamento::dtedtDataRecebimentoExit()
{
    // With no instalment chosen there is nothing to work out, so passing through the field has no
    // effect.
    if (ui->dtedtDataRecebimento->isEmpty() || m_itemEscolhido == 0)
        return;
    const QDate pago = ui->dtedtDataRecebimento->date();
    if (!pago.isValid()) {
        dlg::ShowMessage(QStringLiteral("Data inválida! Verifique. Tecle <ENTER>."));
        ui->dtedtDataRecebimento->setFocus();
        return;
    }
    // Runs each time the date field is left and overwrites the amount there. It starts from the
    // instalment's net value and due date and the contract's rate, all taken from the fields on
    // screen.
    ui->crrncedtValorReceber->setValue(CalculaValorReceber(banco(), ui->crrncedtValorLiquido->value(),
                                                           ui->crrncedtTaxa->value(),
                                                           ui->dtedtDataVencimento->date(), pago));
}

void TfrmControleBaixaFinanciamento::limpaRecebimento()
{
    m_itemEscolhido = 0;
    ui->edtParcela->clear();
    ui->dtedtDataVencimento->clear();
    ui->dtedtDataRecebimento->clear();
    ui->crrncedtValorLiquido->clear();
    ui->crrncedtValorReceber->clear();
}

void TfrmControleBaixaFinanciamento::recarrega()
{
    // row() is -1 when nothing is current, so the position is raised to 0.
    const int linha = qMax(0, ui->dbgrddados->currentIndex().row());
    const int item = m_itemEscolhido;
    // Read again from the database, so the grid also shows what was changed elsewhere since the
    // last load.
    m_contrato = ::CarregaParcelas(banco(), QString::number(m_contrato.NUM_BORDERO));
    m_modelo->recarrega();
    listaAberta(!m_contrato.Parcelas.isEmpty());
    CalculaTotaisFinanciamento();
    // Cancelling a receipt on one row may happen while another instalment is in the receipt
    // fields, so the item they belong to is kept. After a save btbtnGravarClick clears it itself.
    m_itemEscolhido = item;
    // Returns to the same position or to the last row if the list got shorter: position 4 with
    // three rows left becomes min(4, 2) = 2.
    if (!m_contrato.Parcelas.isEmpty())
        ui->dbgrddados->setCurrentIndex(m_modelo->index(qMin(linha, int(m_contrato.Parcelas.size()) - 1), 0));
}

void TfrmControleBaixaFinanciamento::btbtnGravarClick()
{
    const QDate data = ui->dtedtDataRecebimento->date();
    // All three cases send the focus to the date, because leaving that field is what fills in the
    // amount. The negated comparison also refuses a value that is not a number.
    if (m_itemEscolhido == 0 || !data.isValid() || !(ui->crrncedtValorReceber->value() > 0)) {
        ui->dtedtDataRecebimento->setFocus();
        return;
    }
    if (!dlg::Confirm(QStringLiteral("Tem certeza que deseja baixar a parcela?")))
        return;
    ResultadoBaixa r = ResultadoBaixa::JaMudou;
    try {
        // Uses the item taken at the double click, not the current row, which the user may have
        // moved since.
        r = BaixaParcela(banco(), m_contrato.NUM_BORDERO, m_itemEscolhido, data, ui->crrncedtValorReceber->value());
    } catch (const Falha &f) {
        // The flag is set for either kind of failure, and a grave one closes the window. After a
        // milder one the receipt fields keep their content for another try.
        Dados->ErroGrave = f.erroGrave();
        dlg::Stop(f.mensagem(), dlg::defaultCaption());
        if (f.erroGrave())
            close();
        return;
    }
    // When the instalment had already changed nothing more is attempted, but the code still goes
    // on to reload so that the grid shows its present state.
    if (r == ResultadoBaixa::JaMudou)
        dlg::ShowMessage(MsgParcelaJaMudou);
    recarrega();
    // Must follow recarrega, which puts the chosen item back.
    limpaRecebimento();
    ui->dbgrddados->setFocus();
}

void TfrmControleBaixaFinanciamento::CancelarRecebimento1Click()
{
    const int linha = linhaAtual();
    // The mirror of the double click: only an instalment that has been received can have its
    // receipt cancelled.
    if (linha < 0 || !m_contrato.Parcelas.at(linha).Recebida())
        return;
    if (!dlg::Confirm(QStringLiteral("Tem certeza que deseja cancelar a baixar desta parcela?")))
        return;
    ResultadoBaixa r = ResultadoBaixa::JaMudou;
    try {
        // Here the item comes from the current row, because the menu works on the grid and not on
        // the receipt fields.
        r = CancelaBaixaParcela(banco(), m_contrato.NUM_BORDERO, m_contrato.Parcelas.at(linha).ITEM_BORDERO);
    } catch (const Falha &f) {
        Dados->ErroGrave = f.erroGrave();
        dlg::Stop(f.mensagem(), dlg::defaultCaption());
        if (f.erroGrave())
            close();
        return;
    }
    if (r == ResultadoBaixa::JaMudou)
        dlg::ShowMessage(MsgParcelaJaMudou);
    // The receipt fields are left as they are, since they may hold another instalment still
    // waiting to be saved.
    recarrega();
}

void TfrmControleBaixaFinanciamento::btbtnFecharClick()
{
    close();
}

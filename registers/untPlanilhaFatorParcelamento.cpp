/*
 * Shows the factor table in an editable grid and holds the edits in a channel until they are saved
 * together. The grid, the model and the form share that one channel: the view reads and writes
 * cells through the model, which posts each accepted value to the channel, and the save step sends
 * the pending changes to the database. The table is loaded on the first show. The channel sends no
 * signals to the view, so code that changes rows must go through the model's methods or reset the
 * model afterwards.
 */
#include "registers/untPlanilhaFatorParcelamento.h"
#include "ui_untPlanilhaFatorParcelamento.h"

#include "core/untDados.h"
#include "kernel/Locale.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>

// ---------------------------------------------------------------- grid model

ModeloFator::ModeloFator(sql::Channel *ch, QObject *parent) : QAbstractTableModel(parent), m_ch(ch) {}

// A channel not yet opened counts as zero rows, so the view can hold the model before the query
// runs.
int ModeloFator::rowCount(const QModelIndex &) const { return m_ch->isActive() ? m_ch->recordCount() : 0; }

static const char *const Coluna[] = {"PARCELA", "FATOR"};

QVariant ModeloFator::data(const QModelIndex &i, int role) const
{
    if (!i.isValid() || i.row() >= rowCount())
        return {};
    const QVariant v = m_ch->valueAt(i.row(), m_ch->fieldIndex(QLatin1String(Coluna[i.column()])));
    if (role == Qt::TextAlignmentRole)
        return int((i.column() == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    // Display text carries thousands separators, while the edit text below leaves them out so that
    // what the editor offers parses back as a number. A null cell is empty in both.
    if (role == Qt::DisplayRole)
        return v.isNull() ? QString()
               : i.column() == 0 ? v.toString()
                                 : Locale::FormatFloat(QStringLiteral("#,0.0000"), v.toDouble());
    if (role == Qt::EditRole)
        return v.isNull() ? QString() : i.column() == 0 ? v.toString() : Locale::FormatFloat(QStringLiteral("0.0000"), v.toDouble());
    return {};
}

QVariant ModeloFator::headerData(int s, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return s == 0 ? QStringLiteral("Nº de Parcelas") : QStringLiteral("Fator para Cálculo de Parcela");
    return QAbstractTableModel::headerData(s, o, role);
}

Qt::ItemFlags ModeloFator::flags(const QModelIndex &i) const
{
    return QAbstractTableModel::flags(i) | Qt::ItemIsEditable;
}

bool ModeloFator::setData(const QModelIndex &i, const QVariant &v, int role)
{
    if (role != Qt::EditRole || !i.isValid())
        return false;
    const QString texto = v.toString().trimmed();
    // Blank text leaves this variant invalid, so clearing a cell stores null instead of 0. In the
    // number column "12" is stored as the integer 12, while "0" and "1000" fail the range test and
    // return before the channel is touched.
    QVariant valor;
    if (!texto.isEmpty()) {
        bool ok = false;
        if (i.column() == 0) {
            const qlonglong n = texto.toLongLong(&ok);
            ok = ok && n >= 1 && n <= 999;
            valor = int(n);
            if (!ok) {
                dlg::ShowMessage(QStringLiteral("Nº de parcelas inválido: informe um número de 1 a 999. Tecle <ENTER>."));
                return false;
            }
        } else {
            double f = 0;
            ok = Locale::StrToFloat(texto, f);
            // Zero is accepted and the upper limit is exclusive: 999999999 passes, 1000000000 does
            // not.
            ok = ok && f >= 0 && f < 1e9;
            valor = f;
            if (!ok) {
                dlg::ShowMessage(QStringLiteral("Fator inválido: informe um número positivo. Tecle <ENTER>."));
                return false;
            }
        }
    }
    // The channel edits its current record, so it is moved to the cell's row first; edit() is
    // called only from the browse state. The post keeps the value among the pending changes, and
    // the database sees it only at applyUpdates.
    m_ch->setRecNo(i.row());
    if (m_ch->state() == sql::ChannelState::Browse)
        m_ch->edit();
    m_ch->field(QLatin1String(Coluna[i.column()])).setValue(valor);
    m_ch->post();
    emit dataChanged(i, i);
    return true;
}

void ModeloFator::recarrega()
{
    // The empty reset pair makes the view read everything again after the channel was opened or
    // applied without row signals.
    beginResetModel();
    endResetModel();
}

int ModeloFator::acrescenta()
{
    const int n = rowCount();
    // Qt wants the insertion announced before the row count changes, so n is taken before the
    // append and is also the index of the new row. With 5 rows the new one is row 5.
    beginInsertRows({}, n, n);
    m_ch->append();
    m_ch->post();
    endInsertRows();
    return n;
}

void ModeloFator::exclui(int linha)
{
    if (linha < 0 || linha >= rowCount())
        return;
    beginRemoveRows({}, linha, linha);
    // deleteRecord takes the current record, so the channel is placed on the row first, between
    // the two removal signals.
    m_ch->setRecNo(linha);
    m_ch->deleteRecord();
    endRemoveRows();
}

// ---------------------------------------------------------------- form

TfrmPlanilhaFatorParcelamento::TfrmPlanilhaFatorParcelamento(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPlanilhaFatorParcelamento>()),
      m_ch(std::make_unique<sql::Channel>(Dados->Conexao, QStringLiteral("ClienteAuxiliar")))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_modelo = std::make_unique<ModeloFator>(m_ch.get());
    ui->DBGrid1->setModel(m_modelo.get());
    // Section 1 exists only once the model is set, so this must follow setModel.
    ui->DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->installEventFilter(this);
    EnterAsTabFilter::exclude(ui->DBGrid1);
    EnterAsTabFilter::install(this);
    // A refused row is shown with the database's message; the apply then stops and keeps every
    // change pending, so nothing typed is lost.
    m_ch->setReconcileErrorHandler([](sql::Channel &, const sql::Error &e, sql::UpdateKind kind) {
        bool grave = false;
        dlg::MessageBox(TDados::MensagemReconcile(e, kind, &grave), dlg::Icon::Stop);
        return sql::ReconcileAction::Abort;
    });
    connect(ui->btbtnSalvar, &QPushButton::clicked, this, &TfrmPlanilhaFatorParcelamento::btbtnSalvarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmPlanilhaFatorParcelamento::btbtnFecharClick);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it. Members are
// destroyed in reverse order, so the model goes before the channel it reads.
TfrmPlanilhaFatorParcelamento::~TfrmPlanilhaFatorParcelamento() = default;

QTableView *TfrmPlanilhaFatorParcelamento::DBGrid1() const { return ui->DBGrid1; }

void TfrmPlanilhaFatorParcelamento::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Qt also sends show events when a window is restored or shown again; the flag keeps those
    // from reopening the query over edits in progress.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmPlanilhaFatorParcelamento::FormShow()
{
    Abre(m_ch.get(), QStringLiteral("Select * from TABELA_FATOR order by PARCELA"));
    m_ch->setUpdateTable(QStringLiteral("TABELA_FATOR"));
    // PARCELA identifies the row to update or delete in TABELA_FATOR.
    m_ch->setKeyFields({QStringLiteral("PARCELA")});
    m_modelo->recarrega();
    ui->DBGrid1->setFocus();
    if (m_modelo->rowCount() > 0)
        ui->DBGrid1->setCurrentIndex(m_modelo->index(0, 1));
}

// Down on the last row opens a new row below it; Ctrl+Delete deletes the current row.
bool TfrmPlanilhaFatorParcelamento::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->DBGrid1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QModelIndex atual = ui->DBGrid1->currentIndex();
        // On an empty grid there is no current row, so Down is accepted by the zero count. Insert
        // does the same as Down on the last row: it adds at the end, not above the current row.
        // Returning true keeps the grid from handling the key as well.
        if ((k->key() == Qt::Key_Down && (atual.row() == m_modelo->rowCount() - 1 || m_modelo->rowCount() == 0))
            || k->key() == Qt::Key_Insert) {
            const int linha = m_modelo->acrescenta();
            ui->DBGrid1->setCurrentIndex(m_modelo->index(linha, 0));
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier) && atual.isValid()) {
            if (dlg::Confirm(QStringLiteral("Excluir registro?")))
                m_modelo->exclui(atual.row());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TfrmPlanilhaFatorParcelamento::Salva()
{
    // Rows added and left without a number of instalments are not rows.
    for (int r = m_ch->recordCount() - 1; r >= 0; --r)
        if (m_ch->valueAt(r, m_ch->fieldIndex(QStringLiteral("PARCELA"))).isNull()
            && m_ch->valueAt(r, m_ch->fieldIndex(QStringLiteral("FATOR"))).isNull())
            m_modelo->exclui(r);
    // A row with a factor but no number survives the loop above and stops the save here, with the
    // cursor on its empty cell. A number without a factor passes.
    for (int r = 0; r < m_ch->recordCount(); ++r)
        if (m_ch->valueAt(r, m_ch->fieldIndex(QStringLiteral("PARCELA"))).isNull()) {
            dlg::ShowMessage(QStringLiteral("Informe o nº de parcelas de todas as linhas. Tecle <ENTER>."));
            ui->DBGrid1->setCurrentIndex(m_modelo->index(r, 0));
            return false;
        }
    // No error is tolerated, and only a result of 0 counts as saved. The model is reset on either
    // outcome.
    const bool ok = m_ch->applyUpdates(0) == 0;
    m_modelo->recarrega();
    return ok;
}

void TfrmPlanilhaFatorParcelamento::btbtnSalvarClick()
{
    if (Salva())
        btbtnFecharClick();
}

void TfrmPlanilhaFatorParcelamento::btbtnFecharClick()
{
    // Closing goes through closeEvent, so this button and the title bar lead to the same question
    // about pending changes.
    close();
}

// Changes not saved are given up only after a question.
void TfrmPlanilhaFatorParcelamento::closeEvent(QCloseEvent *e)
{
    // The question comes last in the condition, so it appears only when the channel is open and
    // holds changes. Ignoring the event keeps the form open.
    if (m_ch->isActive() && m_ch->changeCount() > 0
        && !dlg::Confirm(QStringLiteral("As alterações não foram salvas. Deseja sair assim mesmo?"))) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

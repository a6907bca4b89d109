/*
 * Shows the MODULOS rows of one user in a grid and switches their ACESSO between "S" and "N".
 * FormShow fills the user box from SQLUsuarios, btbtnExibirAcessoClick loads the chosen user's
 * rows into SQLAcessos, and a click, the space bar or the popup menu changes them through Alterna
 * and MarcaTodos. The changes wait in the channel until btbtnGravarClick applies them or
 * btbtnCancelarClick closes it. The grid reads the channel through m_modelo and then
 * ModeloAcessos, which marks the restricted rows, and a grid row is used as the channel's record
 * number throughout.
 */
#include "core/untControleAcesso.h"

#include "ui_untControleAcesso.h"

#include "core/Acessos.h"
#include "core/untDados.h"
#include "platform/sql/Channel.h"

#include <QApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

TfrmControleAcesso *frmControleAcesso = nullptr;

namespace {
// These follow the order given to setColumns in the constructor: DESCRICAO first, ACESSO second.
// The proxy, the delegate and the click handling rely on them, so a reordering must change both
// places.
constexpr int ColunaDescricao = 0;
constexpr int ColunaLiberado = 1;

// Paints the "Liberado" cell: the box at 10 pixels from the left and 1 from the top, with the
// cross over it for a hidden item and the tick otherwise.
class LiberadoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The value comes from the display role, so the "Adm." that ModeloAcessos puts in a restricted
    // row arrives here too and is drawn as text instead of a box.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(opt);
        initStyleOption(&o, index);
        o.text.clear();   // the cell shows the pictures only
        const QWidget *w = opt.widget;
        QStyle *estilo = w ? w->style() : QApplication::style();
        // The style paints the background and the selection first; drawn after the pictures, it
        // would cover them.
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const QString valor = index.data(Qt::DisplayRole).toString().trimmed();
        if (valor != QLatin1String("S") && valor != QLatin1String("N")) {
            // an item that no row grants: its text, no box to switch
            p->drawText(opt.rect, Qt::AlignCenter, valor);
            return;
        }
        const QPoint pos = opt.rect.topLeft() + QPoint(10, 1);
        p->drawPixmap(pos, TfrmControleAcesso::Imagem(0));
        // "N" takes picture 2, the cross, and "S" picture 1, the tick, both laid over the empty
        // box of picture 0.
        p->drawPixmap(pos, TfrmControleAcesso::Imagem(valor == QLatin1String("N") ? 2 : 1));
    }
};

// The rows of the items that only administrators open (users, rights, updates) are shown as
// such: their rows decide nothing, so they have no box to switch.
class ModeloAcessos : public QIdentityProxyModel {
public:
    ModeloAcessos(sql::Channel *acessos, QObject *parent) : QIdentityProxyModel(parent), m_acessos(acessos) {}
    // False for a closed channel, a result without CHAVE or a row out of range. The row is read by
    // position, without setRecNo, because data() calls this at each repaint and must not move the
    // record that an edit stands on.
    bool restrita(int linha) const
    {
        const int c = m_acessos->fieldIndex(QStringLiteral("CHAVE"));
        return m_acessos->isActive() && c >= 0 && linha >= 0 && linha < m_acessos->recordCount()
               && ChaveRestrita(m_acessos->valueAt(linha, c).toInt());
    }
    // Only what is shown changes, not the channel: a DESCRICAO of "Caixa" in a restricted row
    // reads "Caixa (somente administradores)". Other roles and ordinary rows come from the source
    // model as they are.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid() && restrita(index.row())) {
            if (role == Qt::DisplayRole && index.column() == ColunaLiberado)
                return QStringLiteral("Adm.");
            if (role == Qt::DisplayRole && index.column() == ColunaDescricao)
                return QIdentityProxyModel::data(index, role).toString() + QStringLiteral(" (somente administradores)");
            if (role == Qt::ToolTipRole)
                return QStringLiteral("Somente administradores abrem esta tela, qualquer que seja o acesso do usuário.");
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    sql::Channel *m_acessos;
};
} // namespace

// The three pictures are drawn at the first call and kept. A QPixmap needs the running
// application, so they cannot be built as plain globals; testing the first is enough because one
// pass fills all three.
QPixmap TfrmControleAcesso::Imagem(int i)
{
    static QPixmap imagens[3];
    if (imagens[0].isNull()) {
        for (int k = 0; k < 3; ++k) {
            imagens[k] = QPixmap(16, 16);
            // A new QPixmap has undefined contents, and the tick and the cross must let the box
            // beneath show through.
            imagens[k].fill(Qt::transparent);
        }
        QPainter p0(&imagens[0]);
        p0.setPen(QColor(90, 90, 90));
        p0.setBrush(Qt::white);
        p0.drawRect(1, 1, 13, 13);
        p0.end();
        QPainter p1(&imagens[1]);
        p1.setRenderHint(QPainter::Antialiasing);
        p1.setPen(QPen(QColor(0, 140, 0), 2.2));
        p1.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 4)}));
        p1.end();
        QPainter p2(&imagens[2]);
        p2.setRenderHint(QPainter::Antialiasing);
        p2.setPen(QPen(QColor(200, 0, 0), 2.2));
        p2.drawLine(QPointF(4, 4), QPointF(11, 11));
        p2.drawLine(QPointF(11, 4), QPointF(4, 11));
        p2.end();
    }
    // An index outside the range takes the nearest picture: -1 gives 0 and 7 gives 2.
    return imagens[qBound(0, i, 2)];
}

TfrmControleAcesso::TfrmControleAcesso(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ui(new Ui::TfrmControleAcesso)
{
    ui->setupUi(this);
    // The screen has its own two channels, so loading users and rights here does not replace what
    // the data module's channels hold.
    SQLUsuarios = new sql::Channel(Dados->Conexao, QStringLiteral("SQLUsuarios"), this);
    SQLAcessos = new sql::Channel(Dados->Conexao, QStringLiteral("SQLAcessos"), this);
    // A refused save is reported as the data module reports its own.
    for (sql::Channel *ch : {SQLUsuarios, SQLAcessos}) {
        ch->setPostErrorHandler([](sql::Channel &c, const sql::Error &e) {
            return Dados->ClientePrincipalPostError(c, e);
        });
        ch->setReconcileErrorHandler([](sql::Channel &c, const sql::Error &e, sql::UpdateKind k) {
            return Dados->ClientePrincipalReconcileError(c, e, k);
        });
    }

    m_modelo = new sql::ChannelModel(SQLAcessos, this);
    m_modelo->setColumns({QStringLiteral("DESCRICAO"), QStringLiteral("ACESSO")},
                         {QStringLiteral("Nome do Modulo"), QStringLiteral("Liberado")});
    // The proxy sits between m_modelo and the grid, so reload() is called on m_modelo while the
    // indexes handed to the grid must come from the proxy.
    auto *restritas = new ModeloAcessos(SQLAcessos, this);
    restritas->setSourceModel(m_modelo);
    m_restritas = restritas;
    ui->dbgrdDados->setModel(restritas);
    ui->dbgrdDados->setItemDelegateForColumn(ColunaLiberado, new LiberadoDelegate(ui->dbgrdDados));
    // Widths are set after setModel, since the header has no columns to resize until a model gives
    // them.
    ui->dbgrdDados->setColumnWidth(ColunaDescricao, 760);
    ui->dbgrdDados->setColumnWidth(ColunaLiberado, 55);
    ui->dbgrdDados->verticalHeader()->setVisible(false);
    ui->dbgrdDados->horizontalHeader()->setHighlightSections(false);
    ui->dbgrdDados->installEventFilter(this);

    m_popup = new QMenu(this);
    m_popup->addAction(QStringLiteral("Marcar Todos"), this, &TfrmControleAcesso::MarcarTodosClick);
    m_popup->addAction(QStringLiteral("Desmarcar Todos"), this, &TfrmControleAcesso::DesmarcarTodosClick);
    // The grid is enabled only while a user's rights are loaded, so the menu cannot act on an
    // empty screen. The point is relative to the viewport, not to the grid's frame, and is mapped
    // from there.
    connect(ui->dbgrdDados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (ui->dbgrdDados->isEnabled())
            m_popup->popup(ui->dbgrdDados->viewport()->mapToGlobal(p));
    });

    connect(ui->btbtnExibirAcesso, &QPushButton::clicked, this, &TfrmControleAcesso::btbtnExibirAcessoClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmControleAcesso::btbtnGravarClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmControleAcesso::btbtnCancelarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleAcesso::btbtnFecharClick);
    connect(ui->dbgrdDados, &QTableView::clicked, this, &TfrmControleAcesso::dbgrdDadosCellClick);
}

// The view drops the proxy first, as the models, the channels and the grid are all children that
// Qt deletes after this body.
TfrmControleAcesso::~TfrmControleAcesso()
{
    ui->dbgrdDados->setModel(nullptr);
    if (frmControleAcesso == this)
        frmControleAcesso = nullptr;
}

QWidget *TfrmControleAcesso::pnlIdentificacao() const { return ui->pnlIdentificacao; }
QComboBox *TfrmControleAcesso::cmbbxUsuario() const { return ui->cmbbxUsuario; }
QPushButton *TfrmControleAcesso::btbtnExibirAcesso() const { return ui->btbtnExibirAcesso; }
QTableView *TfrmControleAcesso::dbgrdDados() const { return ui->dbgrdDados; }
QPushButton *TfrmControleAcesso::btbtnGravar() const { return ui->btbtnGravar; }
QPushButton *TfrmControleAcesso::btbtnCancelar() const { return ui->btbtnCancelar; }
QPushButton *TfrmControleAcesso::btbtnFechar() const { return ui->btbtnFechar; }

void TfrmControleAcesso::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// Runs at each show that the program makes, so the box is cleared before it is filled or the names
// would pile up. Each item carries CODIGO as its data, which tells two users of the same name
// apart.
void TfrmControleAcesso::FormShow()
{
    ui->btbtnGravar->setEnabled(false);
    ui->btbtnCancelar->setEnabled(false);
    ui->dbgrdDados->setEnabled(false);
    Abre(SQLUsuarios, QStringLiteral("Select * from USUARIOS ORDER BY NOME"));
    ui->cmbbxUsuario->clear();
    for (SQLUsuarios->first(); !SQLUsuarios->eof(); SQLUsuarios->next())
        ui->cmbbxUsuario->addItem(SQLUsuarios->field(QStringLiteral("NOME")).asString(),
                                  SQLUsuarios->field(QStringLiteral("CODIGO")).asInteger());
    // A combo box selects its first item by itself when filled; this undoes it, so that no user is
    // shown without having been chosen.
    ui->cmbbxUsuario->setCurrentIndex(-1);
}

void TfrmControleAcesso::btbtnExibirAcessoClick()
{
    if (!SQLUsuarios->isActive() || SQLUsuarios->isEmpty())
        return;
    ui->btbtnGravar->setEnabled(true);
    ui->btbtnCancelar->setEnabled(true);
    // Locked until a save or a cancel, so the name in the box stays that of the user whose rows
    // are in the grid.
    ui->pnlIdentificacao->setEnabled(false);
    // With no user chosen the parameter is a null value rather than somebody's code.
    const QVariant codigo = ui->cmbbxUsuario->currentIndex() >= 0 ? ui->cmbbxUsuario->currentData()
                                                                  : QVariant();
    Abre(SQLAcessos, QStringLiteral("Select * from MODULOS where ID_USUARIO =:COD"),
         {{QStringLiteral("COD"), codigo}});
    m_modelo->reload();
    ui->dbgrdDados->setEnabled(true);
    if (m_modelo->rowCount() > 0)
        ui->dbgrdDados->setCurrentIndex(ui->dbgrdDados->model()->index(0, ColunaLiberado));
}

// Moves the current cell to the row's "Liberado" column. A row outside the list is ignored, as
// with row 0 when the user has no rows.
void TfrmControleAcesso::Atualiza(int linha)
{
    if (linha >= 0 && linha < m_modelo->rowCount())
        ui->dbgrdDados->setCurrentIndex(ui->dbgrdDados->model()->index(linha, ColunaLiberado));
}

// The cast holds because the constructor puts nothing but a ModeloAcessos in m_restritas.
bool TfrmControleAcesso::Restrita(int linha) const
{
    return static_cast<const ModeloAcessos *>(m_restritas)->restrita(linha);
}

// Switches one row in the channel only. "S" becomes "N"; "N", a blank or anything else becomes
// "S". Restricted rows are left as they are, so the click and the space bar need no test of their
// own.
void TfrmControleAcesso::Alterna(int linha)
{
    if (!SQLAcessos->isActive() || linha < 0 || linha >= SQLAcessos->recordCount() || Restrita(linha))
        return;
    SQLAcessos->setRecNo(linha);
    const QString atual = SQLAcessos->field(QStringLiteral("ACESSO")).asString().trimmed();
    SQLAcessos->edit();
    SQLAcessos->field(QStringLiteral("ACESSO")).setValue(atual == QLatin1String("S") ? QStringLiteral("N")
                                                                                     : QStringLiteral("S"));
    SQLAcessos->post();
    Atualiza(linha);
}

// Puts the same value in each row that is not restricted, whatever it held before. recNo() is
// passed as a grid row, which needs both to count from the same start.
void TfrmControleAcesso::MarcaTodos(const QString &acesso)
{
    if (!SQLAcessos->isActive())
        return;
    for (SQLAcessos->first(); !SQLAcessos->eof(); SQLAcessos->next()) {
        if (Restrita(SQLAcessos->recNo()))
            continue;
        SQLAcessos->edit();
        SQLAcessos->field(QStringLiteral("ACESSO")).setValue(acesso);
        SQLAcessos->post();
    }
    // The loop leaves the channel past its last row, so it goes back to the first to match the
    // cell selected next.
    SQLAcessos->first();
    Atualiza(0);
}

void TfrmControleAcesso::MarcarTodosClick() { MarcaTodos(QStringLiteral("S")); }
void TfrmControleAcesso::DesmarcarTodosClick() { MarcaTodos(QStringLiteral("N")); }

void TfrmControleAcesso::dbgrdDadosCellClick(const QModelIndex &index)
{
    if (index.isValid() && index.column() == ColunaLiberado)
        Alterna(index.row());
}

// ErroGrave is cleared first so that it tells of this save alone. A refusal that sets it closes
// the dialog; with any other outcome the rows are closed and another user can be chosen.
void TfrmControleAcesso::btbtnGravarClick()
{
    Dados->ErroGrave = false;
    if (SQLAcessos->isActive() && SQLAcessos->applyUpdates(-1) > 0 && Dados->ErroGrave) {
        reject();
        return;
    }
    btbtnCancelarClick();
}

// Also the last step of a save, when the applied rows have nothing left to lose. The channel
// closes before reload() so that the grid empties; SQLUsuarios stays open for the next choice.
void TfrmControleAcesso::btbtnCancelarClick()
{
    ui->btbtnGravar->setEnabled(false);
    ui->btbtnCancelar->setEnabled(false);
    ui->pnlIdentificacao->setEnabled(true);
    ui->dbgrdDados->setEnabled(false);
    SQLAcessos->close();   // unsaved switches are dropped
    m_modelo->reload();
}

void TfrmControleAcesso::btbtnFecharClick()
{
    accept();
}

bool TfrmControleAcesso::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == ui->dbgrdDados && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && k->modifiers().testFlag(Qt::ControlModifier))
            return true;   // no row can be deleted
        // Space is consumed in both columns, so the table's own handling of it does not run, but
        // it switches the row only from the "Liberado" cell.
        if (k->key() == Qt::Key_Space) {
            const QModelIndex i = ui->dbgrdDados->currentIndex();
            if (i.isValid() && i.column() == ColunaLiberado)
                Alterna(i.row());
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

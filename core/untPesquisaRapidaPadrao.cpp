/*
 * Runs a modal pick-list over one table and hands back the first-column text of the chosen row
 * through Retorno. ConfiguraPesquisa builds the query, loads the rows into the in-memory model and
 * sets up the grid, so it has to come before exec. Showing the dialog then resets the result and
 * the sort state. From there typed text filters or locates, title clicks re-sort, and Enter, a
 * double click or the select button stores the result and closes. The event filter feeds the sort
 * code: it records whether Ctrl was down at the last press, and the title click handler reads that
 * flag.
 */
#include "core/untPesquisaRapidaPadrao.h"

#include "ui_untPesquisaRapidaPadrao.h"

#include "core/ModeloPesquisa.h"
#include "core/ValoresPesquisa.h"
#include "kernel/Paths.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/sql/Sql.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>


TfrmPesquisaRapidaPadrao *frmPesquisaRapidaPadrao = nullptr;

namespace {
using pesquisa::NumColunasGrade;
using pesquisa::textoDoValor;

// Upper limit in pixels for a column fitted to its contents: one that would need 520 gets 400.
constexpr int LarguraMaximaColuna = 400;

// [CONFIGURACAO] pesquisa_parte of Config.ini in the home folder (shared with the backup program).
QString lePesquisaParte()
{
    return LeIni(Paths::homeFile(QStringLiteral("Config.ini")), QStringLiteral("CONFIGURACAO"),
                 QStringLiteral("pesquisa_parte"));
}
void gravaPesquisaParte(const QString &valor)
{
    try {
        GravaIni(Paths::homeFile(QStringLiteral("Config.ini")), QStringLiteral("CONFIGURACAO"),
                 QStringLiteral("pesquisa_parte"), valor);
    } catch (const std::exception &) {
        // A preference that cannot be kept does not stop the choice.
    }
}

// The function-local static is built on the first call, so an answerer can be installed at any
// moment of start-up. The reference lets InstalaRespondedor replace it in place.
TfrmPesquisaRapidaPadrao::Respondedor &respondedor()
{
    static TfrmPesquisaRapidaPadrao::Respondedor r;
    return r;
}

} // namespace

// The rows of the look-up, in the order of the sort key (fields ascending), narrowed by the filter;
// every configuration reads them afresh.
class PesquisaRapidaModelo : public pesquisa::ModeloPesquisa {
public:
    void carrega(sql::Database &db, const QString &sqlText)
    {
        ModeloPesquisa::carrega(db, sqlText, Recarga::Recomeca);
    }

    // Code that edits a Coluna through the reference from coluna() changes plain data, which the
    // view does not notice. Call this afterwards so that titles and cells are redrawn. With no
    // rows there is no last index to name, hence the test.
    void colunasMudaram()
    {
        titulosMudaram();
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, NumColunasGrade - 1));
    }
};

// The window flags give a title bar without the usual system buttons, so the user leaves through
// the two buttons or by choosing a row. The grid does not own the model; m_modelo does.
TfrmPesquisaRapidaPadrao::TfrmPesquisaRapidaPadrao(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(new Ui::TfrmPesquisaRapidaPadrao), m_modelo(new PesquisaRapidaModelo)
{
    ui->setupUi(this);
    resize(689, 450);

    ui->dbgrdDados->setModel(m_modelo.get());
    // Lines of 15 pixels and titles of 11, leading included, as in the standard search.
    const QFont fonte = pesquisa::fonteDeAltura(ui->dbgrdDados->font(), 15);
    ui->dbgrdDados->setFont(fonte);
    const QFont fonteTitulo = pesquisa::fonteDeAltura(ui->dbgrdDados->horizontalHeader()->font(), 11);
    ui->dbgrdDados->horizontalHeader()->setFont(fonteTitulo);
    pesquisa::preparaGrade(ui->dbgrdDados, fonte);

    // Key events arrive at the grid itself but mouse events at its viewport, so both are filtered.
    // The header's viewport is filtered too, because its press must set m_ctrl before
    // sectionClicked is emitted on release.
    ui->edtTextoPesquisa->installEventFilter(this);
    ui->dbgrdDados->installEventFilter(this);
    ui->dbgrdDados->viewport()->installEventFilter(this);
    ui->dbgrdDados->horizontalHeader()->viewport()->installEventFilter(this);

    // The search box is upper case.
    connect(ui->edtTextoPesquisa, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString m = t.toUpper();
        // setText does not emit textEdited, so this handler does not call itself, but it does emit
        // textChanged, so the search runs on the upper-case text. setText also sends the cursor to
        // the end; restoring the position lets the user type in the middle of the text.
        if (m != t) {
            const int pos = ui->edtTextoPesquisa->cursorPosition();
            ui->edtTextoPesquisa->setText(m);
            ui->edtTextoPesquisa->setCursorPosition(pos);
        }
    });
    connect(ui->edtTextoPesquisa, &QLineEdit::textChanged, this,
            &TfrmPesquisaRapidaPadrao::edtTextoPesquisaChange);
    connect(ui->dbgrdDados->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaRapidaPadrao::dbgrdDadosTitleClick);
    connect(ui->dbgrdDados, &QTableView::doubleClicked, this,
            &TfrmPesquisaRapidaPadrao::dbgrdDadosDblClick);
    connect(ui->btbtnSelecionar, &QPushButton::clicked, this,
            &TfrmPesquisaRapidaPadrao::btbtnSelecionarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmPesquisaRapidaPadrao::btbtnFecharClick);
}

TfrmPesquisaRapidaPadrao::~TfrmPesquisaRapidaPadrao()
{
    // The members are destroyed before the child widgets, so the model goes while the grid still
    // exists. Detaching it first keeps the grid from referring to a deleted model.
    ui->dbgrdDados->setModel(nullptr);
    // The global may already point to another look-up, or have been restored by Pesquisa, so it is
    // cleared only when it still names this instance.
    if (frmPesquisaRapidaPadrao == this)
        frmPesquisaRapidaPadrao = nullptr;
}

QLineEdit *TfrmPesquisaRapidaPadrao::edtTextoPesquisa() const { return ui->edtTextoPesquisa; }
QCheckBox *TfrmPesquisaRapidaPadrao::chckbxPesquisa() const { return ui->chckbxPesquisa; }
QTableView *TfrmPesquisaRapidaPadrao::dbgrdDados() const { return ui->dbgrdDados; }
QPushButton *TfrmPesquisaRapidaPadrao::btbtnSelecionar() const { return ui->btbtnSelecionar; }
QPushButton *TfrmPesquisaRapidaPadrao::btbtnFechar() const { return ui->btbtnFechar; }

// Returns the previous answerer so that a test can put it back when it ends. Installing an empty
// one makes exec show the dialog again.
TfrmPesquisaRapidaPadrao::Respondedor TfrmPesquisaRapidaPadrao::InstalaRespondedor(Respondedor r)
{
    Respondedor anterior = std::move(respondedor());
    respondedor() = std::move(r);
    return anterior;
}

QString TfrmPesquisaRapidaPadrao::ChavesOrdenacao() const
{
    return m_chavesOrdem.join(QLatin1Char(';'));
}

int TfrmPesquisaRapidaPadrao::LinhasVisiveis() const
{
    return m_modelo->rowCount();
}

// The query pieces are joined without separators, so a non-empty Condicao or Ordem must begin with
// a space: " where X" and " ORDER BY Y" after CLIENTES give "CLIENTES where X ORDER BY Y". The
// rows are loaded before the columns are defined because the column setup below asks the model for
// field types. If the load throws, the caption and the stored texts have already changed.
void TfrmPesquisaRapidaPadrao::ConfiguraPesquisa(
    const QString &Titulo, const QString &Tabela, const QString &Ordem, const QString &Condicao,
    const QString &Lista, const QString &Campos, const QString &Titulos, int NumColunas,
    Qt::Alignment Alinhamento1, Qt::Alignment Alinhamento2, Qt::Alignment Alinhamento3,
    Qt::Alignment Alinhamento4, Qt::Alignment Alinhamento5, Qt::Alignment Alinhamento6,
    Qt::Alignment Alinhamento7)
{
    m_titulo = Titulo;
    setWindowTitle(QStringLiteral("Pesquisa rápida de ") + Titulo);
    m_tabela = Tabela;
    m_lista = Lista;
    m_ordem = Ordem;
    m_condicao = Condicao;
    m_campos = Campos;
    m_titulos = Titulos;
    m_numColunas = NumColunas;

    // An attachment given by setBanco wins over the program's shared connection. With neither, the
    // look-up fails here rather than opening empty.
    sql::Database *db = m_banco ? m_banco : (Dados ? &Dados->Conexao : nullptr);
    if (!db)
        throw sql::Error(QStringLiteral("Nenhuma conexão com o banco de dados"));
    m_modelo->carrega(*db, QStringLiteral("Select ") + Lista + QStringLiteral(" from ") + Tabela +
                               Condicao + Ordem);

    m_modelo->defineColunas(Campos, Titulos, NumColunas);
    const Qt::Alignment alinhamentos[NumColunasGrade] = {Alinhamento1, Alinhamento2, Alinhamento3,
                                                         Alinhamento4, Alinhamento5, Alinhamento6,
                                                         Alinhamento7};
    // Only the horizontal part of each alignment is kept. The mask is cleared first so that a
    // second configuration does not inherit one from a column that used to be numeric. A column
    // without a field has no type to ask for and is hidden.
    for (int i = 0; i < NumColunasGrade; ++i) {
        PesquisaRapidaModelo::Coluna &col = m_modelo->coluna(i);
        col.alinhamento = alinhamentos[i] & Qt::AlignHorizontal_Mask;
        col.mascara.clear();
        if (col.campo >= 0) {
            const int tipo = m_modelo->tipoCampo(col.campo);
            if (tipo == QMetaType::Double || tipo == QMetaType::Float)
                col.mascara = col.titulo.startsWith(QStringLiteral("R$")) ? QStringLiteral("#,0.00")
                                                                          : QStringLiteral("#,0.000");
        }
        ui->dbgrdDados->setColumnHidden(i, col.campo < 0);
    }
    m_modelo->colunasMudaram();
    // Each shown column is as wide as its title and the texts of the first rows, within a limit,
    // so that names are not cut short in a grid that has room for them.
    for (int i = 0; i < NumColunasGrade; ++i) {
        if (ui->dbgrdDados->isColumnHidden(i))
            continue;
        ui->dbgrdDados->resizeColumnToContents(i);
        if (ui->dbgrdDados->columnWidth(i) > LarguraMaximaColuna)
            ui->dbgrdDados->setColumnWidth(i, LarguraMaximaColuna);
    }
    IrParaLinha(0);
}

// Codigo comes first in the field list, which is what makes it the returned value; Nom_Cli is
// second and so is the column searched. In SQL a comparison with null is not true, so clients
// whose CANCELADO is null are left out along with the cancelled ones.
QString TfrmPesquisaRapidaPadrao::PesquisaClientes(QWidget *owner, const QList<Qt::Alignment> &Alinhamentos)
{
    return Pesquisa(owner, QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), QStringLiteral(" ORDER BY Nom_Cli "),
                    QStringLiteral(" where CANCELADO <> 'S'"), QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
                    QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
                    QStringLiteral("Código, Nome do Cliente, CNPJ/CPF, Telefone"), 4, Alinhamentos);
}

// Alignments missing from the list become left and those past the seventh are ignored. The
// connection is the shared one, as no attachment is set here. An sql::Error from the configuration
// reaches the caller.
QString TfrmPesquisaRapidaPadrao::Pesquisa(QWidget *owner, const QString &Titulo,
                                           const QString &Tabela, const QString &Ordem,
                                           const QString &Condicao, const QString &Lista,
                                           const QString &Campos, const QString &Titulos,
                                           int NumColunas, const QList<Qt::Alignment> &Alinhamentos)
{
    Qt::Alignment a[NumColunasGrade];
    for (int i = 0; i < NumColunasGrade; ++i)
        a[i] = i < Alinhamentos.size() ? Alinhamentos.at(i) : Qt::AlignLeft;
    std::unique_ptr<TfrmPesquisaRapidaPadrao> f(new TfrmPesquisaRapidaPadrao(owner));
    TfrmPesquisaRapidaPadrao *anterior = frmPesquisaRapidaPadrao;
    frmPesquisaRapidaPadrao = f.get();
    // Declared after f, so it is destroyed before it: the global goes back to the earlier look-up
    // before this dialog is deleted, also when ConfiguraPesquisa throws.
    struct Restaura {
        TfrmPesquisaRapidaPadrao *anterior;
        ~Restaura() { frmPesquisaRapidaPadrao = anterior; }
    } restaura{anterior};
    f->ConfiguraPesquisa(Titulo, Tabela, Ordem, Condicao, Lista, Campos, Titulos, NumColunas, a[0],
                         a[1], a[2], a[3], a[4], a[5], a[6]);
    f->exec();
    return f->Retorno;
}

// With an answerer installed the dialog is not shown, so neither FormShow nor done runs and
// Config.ini is left alone. The caption and table passed on are those stored by ConfiguraPesquisa.
int TfrmPesquisaRapidaPadrao::exec()
{
    if (respondedor()) {
        Retorno = respondedor()(m_titulo, m_tabela);
        return QDialog::Accepted;
    }
    return QDialog::exec();
}

void TfrmPesquisaRapidaPadrao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Resetting then would lose the sort state in the middle of a search.
    if (!e->spontaneous())
        FormShow();
}

// Clearing Retorno here is what makes closing without a choice return an empty text. The titles
// are copied before any click can add a sort mark; the title click handler later restores them
// from this copy. Any stored preference other than "S" leaves the box unticked.
void TfrmPesquisaRapidaPadrao::FormShow()
{
    ui->chckbxPesquisa->setChecked(lePesquisaParte() == QLatin1String("S"));
    m_colunaPesquisa = 1;
    Retorno.clear();
    ui->edtTextoPesquisa->setFocus(Qt::OtherFocusReason);
    // Each opening starts with the configured titles and the query's own order.
    m_titulosConfigurados.clear();
    for (int i = 0; i < NumColunasGrade; ++i)
        m_titulosConfigurados << m_modelo->coluna(i).titulo;
    m_contadorOrdem = 0;
    m_chavesOrdem.clear();
}

// accept and reject both end here, so the choice is saved however the dialog is closed.
void TfrmPesquisaRapidaPadrao::done(int r)
{
    gravaPesquisaParte(ui->chckbxPesquisa->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    QDialog::done(r);
}

// Falls back to the first row when the grid has no current cell, and gives -1 only when no rows
// are shown.
int TfrmPesquisaRapidaPadrao::linhaAtual() const
{
    const QModelIndex i = ui->dbgrdDados->currentIndex();
    return i.isValid() ? i.row() : (m_modelo->rowCount() > 0 ? 0 : -1);
}

void TfrmPesquisaRapidaPadrao::IrParaLinha(int linha)
{
    pesquisa::vaiParaLinha(ui->dbgrdDados, linha);
}

// When no row matches, the cursor stays where it was.
void TfrmPesquisaRapidaPadrao::LocalizaTexto()
{
    const int campo = m_modelo->coluna(m_colunaPesquisa).campo;
    const int linha = m_modelo->localiza(campo, ui->edtTextoPesquisa->text());
    if (linha >= 0)
        IrParaLinha(linha);
}

void TfrmPesquisaRapidaPadrao::edtTextoPesquisaChange()
{
    const QString texto = ui->edtTextoPesquisa->text();
    if (ui->chckbxPesquisa->isChecked()) {
        const int campo = m_modelo->coluna(m_colunaPesquisa).campo;
        if (campo < 0)
            return;
        m_modelo->filtra(campo, texto);
        IrParaLinha(0);
    } else {
        LocalizaTexto();
    }
}

// A plain click starts a new key and a Ctrl click extends it. Clicking the name column gives it
// the mark (1) and the key holds that one field; a Ctrl click on the code column then raises the
// counter to 2, marks it (2) and appends its field, so codes order the rows with equal names. A
// later plain click removes the marks and starts again at 1.
void TfrmPesquisaRapidaPadrao::dbgrdDadosTitleClick(int coluna)
{
    if (coluna < 0 || coluna >= NumColunasGrade)
        return;
    const int campo = m_modelo->coluna(coluna).campo;
    if (campo < 0)
        return;
    const QString nome = m_modelo->nomeCampo(campo);
    // The clean title is taken from the copy made at showing, since the model's own title may
    // already carry a mark. The fallback serves a call made before the dialog was shown.
    const QString configurado = coluna < m_titulosConfigurados.size() ? m_titulosConfigurados.at(coluna)
                                                                      : m_modelo->coluna(coluna).titulo;
    if (!m_ctrl) {
        m_contadorOrdem = 1;
        for (int i = 0; i < NumColunasGrade && i < m_titulosConfigurados.size(); ++i)
            m_modelo->coluna(i).titulo = m_titulosConfigurados.at(i);
        m_modelo->coluna(coluna).titulo = configurado + QStringLiteral(" (1)");
        m_chavesOrdem = QStringList{nome};
    } else {
        // The mark in the title doubles as the record that a column is in the key, so titles must
        // not be altered elsewhere between clicks.
        if (m_modelo->coluna(coluna).titulo != configurado)
            return;   // the column is already in the key
        ++m_contadorOrdem;
        m_modelo->coluna(coluna).titulo =
            configurado + QStringLiteral("  (") + QString::number(m_contadorOrdem) + QLatin1Char(')');
        // A Ctrl click with no key yet brings the counter from 0 to 1 and acts as the start of a
        // key.
        if (m_contadorOrdem == 1)
            m_chavesOrdem = QStringList{nome};
        else
            m_chavesOrdem << nome;
    }
    QList<int> chaves;
    for (const QString &n : std::as_const(m_chavesOrdem))
        chaves << m_modelo->campo(n);
    // The current row stays the current one under the new order.
    const int atual = m_modelo->linhaDados(linhaAtual());
    // The current row was translated to its position in the loaded data before this call, because
    // grid positions change with the sort. If grid row 4 shows data row 17 and the sort moves that
    // to grid row 0, the cursor goes to 0.
    m_modelo->ordena(chaves);
    m_modelo->colunasMudaram();
    const int nova = m_modelo->linhaGrade(atual);
    IrParaLinha(nova >= 0 ? nova : 0);
}

void TfrmPesquisaRapidaPadrao::dbgrdDadosDblClick()
{
    btbtnSelecionarClick();
}

// The result comes from grid column 0 whichever cell is current. With no rows shown, for instance
// after a filter that matches nothing, the dialog still closes as accepted and Retorno stays
// empty, so callers should test the text and not the exec result.
void TfrmPesquisaRapidaPadrao::btbtnSelecionarClick()
{
    if (m_modelo->rowCount() > 0) {
        const int linha = linhaAtual();
        Retorno = textoDoValor(m_modelo->valorNaGrade(linha, m_modelo->coluna(0).campo));
    }
    accept();
}

void TfrmPesquisaRapidaPadrao::btbtnFecharClick()
{
    reject();
}

void TfrmPesquisaRapidaPadrao::keyPressEvent(QKeyEvent *e)
{
    // QDialog would reject on Esc and press a default button on Enter; both are caught here before
    // they reach it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        focusPreviousChild();   // the dialog stays open
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();   // no default button: Enter acts only where the keys table says
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returning true swallows an event and false lets the widget handle it. Mouse presses are only
// observed, so selection and title clicks work as usual.
bool TfrmPesquisaRapidaPadrao::eventFilter(QObject *obj, QEvent *e)
{
    const bool naGrade = obj == ui->dbgrdDados || obj == ui->dbgrdDados->viewport();
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        if (naGrade || obj == ui->dbgrdDados->horizontalHeader()->viewport())
            m_ctrl = static_cast<QMouseEvent *>(e)->modifiers().testFlag(Qt::ControlModifier);
        return false;
    }
    // A title click is reported when the mouse button is released, so letting go of Ctrl before
    // that, with the focus on the grid, turns it into a plain sort.
    if (e->type() == QEvent::KeyRelease && obj == ui->dbgrdDados) {
        m_ctrl = false;
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;

    if (obj == ui->edtTextoPesquisa) {
        // The first Enter moves from the search box to the grid and a second one there chooses the
        // row.
        if (enter) {
            ui->dbgrdDados->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    if (obj == ui->dbgrdDados) {
        m_ctrl = k->modifiers().testFlag(Qt::ControlModifier);
        if (enter) {
            // Moves to the first column of the same row, so the choice is not affected by sideways
            // movement.
            const QModelIndex i = ui->dbgrdDados->currentIndex();
            if (i.isValid())
                ui->dbgrdDados->setCurrentIndex(m_modelo->index(i.row(), 0));
            btbtnSelecionarClick();
            return true;
        }
        const QString t = k->text();
        // Arrows and other keys without printable text, and Ctrl or Alt combinations, go on to the
        // grid. Printable keys stop here, which also keeps the grid's own keyboard search from
        // moving the cursor; digits are swallowed without a new locate.
        if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Typing on the grid brings the cursor back to the first row that matches the search
            // text; the grid itself takes no typed characters.
            if (!t.at(0).isDigit())
                LocalizaTexto();
            return true;
        }
    }
    return false;
}

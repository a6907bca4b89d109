/*
 * Runs one search screen for many tables: the caller's configuration becomes a SELECT, its rows
 * fill a model, and the user can locate, filter and sort them or open an editor on the current
 * row. Abre creates the form and configures it, which queries, binds the columns and sets their
 * widths. A title click changes both the order and the column that the search box works on. The
 * four operation buttons share one path, which calls the function registered under the table key,
 * queries again and returns to the remembered row. Column 0 serves as the row's key throughout.
 */
#include "core/untPesquisaPadrao.h"

#include "ui_untPesquisaPadrao.h"

#include "core/ModeloPesquisa.h"
#include "kernel/Paths.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/sql/Sql.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

TfrmPesquisaPadrao *frmPesquisaPadrao = nullptr;

namespace {
using pesquisa::NumColunasGrade;

QString arquivoConfig()
{
    return Paths::homeFile(QStringLiteral("Config.ini"));
}

// Shared by all search screens and built at first use, so it exists however early in the program's
// start a screen registers.
QHash<QString, TfrmPesquisaPadrao::AbreCadastro> &cadastros()
{
    static QHash<QString, TfrmPesquisaPadrao::AbreCadastro> t;
    return t;
}

// Removes the first occurrence of a sort mark and trims the title.
QString semMarca(QString t, const QString &marca)
{
    // With the mark ">>", "Nome >>" becomes "Nome"; a title without the mark is only trimmed.
    // Callers nest two calls to remove either mark.
    const int p = t.indexOf(marca);
    if (p >= 0)
        t.remove(p, marca.size());
    return t.trimmed();
}
} // namespace

// The rows of the list, in the order of the current index (one field, ascending or descending),
// narrowed by the filter.
class PesquisaPadraoModelo : public pesquisa::ModeloPesquisa {
public:
    PesquisaPadraoModelo()
    {
        coluna(0).alinhamento = Qt::AlignHCenter;
    }

    // Reads the rows again; the index and the filter stay as they were.
    void carrega(sql::Database &db, const QString &sqlText)
    {
        ModeloPesquisa::carrega(db, sqlText, Recarga::MantemOrdemEFiltro);
    }

    // The client dataset's index: one field, ascending or descending; -1 for the query's order.
    void ordena(int c, bool descendente) { ModeloPesquisa::ordena(QList<int>{c}, descendente); }

    // A full reset makes the grid read titles and cells again, but it also drops the current row.
    // The caller must choose one afterwards, as ConfiguraPesquisa does with its last step.
    void colunasMudaram()
    {
        beginResetModel();
        endResetModel();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the font is decided here; text, alignment and the rest come from the base model.
        if (role != Qt::FontRole)
            return ModeloPesquisa::data(index, role);
        if (!index.isValid() || index.column() >= NumColunasGrade)
            return QVariant();
        // The columns are bold; a result with CANCELADO draws only the cancelled rows bold.
        QFont f = m_fonte;
        // The stored font is bold, so without a CANCELADO column the whole list stays bold. With
        // one, setBold also takes the weight away from rows that do not hold "S".
        if (m_cancelado >= 0)
            f.setBold(textoNaGrade(index.row(), m_cancelado).trimmed() == QLatin1String("S"));
        return f;
    }

    void setFonte(const QFont &f) { m_fonte = f; }
    const QFont &fonte() const { return m_fonte; }
    bool temCancelado() const { return m_cancelado >= 0; }

protected:
    // The column's position depends on the query, so it is looked up again rather than kept fixed;
    // a negative result means the query has no such column.
    void leu() override { m_cancelado = campo(QStringLiteral("CANCELADO")); }

private:
    int m_cancelado = -1;
    QFont m_fonte;
};

// The customised frame has a title but no close button; the user leaves through Fechar or Esc.
TfrmPesquisaPadrao::TfrmPesquisaPadrao(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(new Ui::TfrmPesquisaPadrao), m_modelo(new PesquisaPadraoModelo)
{
    ui->setupUi(this);
    resize(790, 550);

    ui->btbtnIncluir->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    ui->btbtnAlterar->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->btbtnExcluir->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ui->btbtnConsultar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->btbtnFechar->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // Bold, 15 pixels from the top of the line to its bottom (leading included), so that the
    // column widths the menu gives hold their texts (a CNPJ in 140 pixels).
    QFont fonte = ui->dbgrdDados->font();
    fonte.setBold(true);
    fonte = pesquisa::fonteDeAltura(fonte, 15);
    // The model draws with this font and AjustaLarguras measures with it, so the widths match what
    // is painted.
    m_modelo->setFonte(fonte);
    ui->dbgrdDados->setModel(m_modelo.get());
    pesquisa::preparaGrade(ui->dbgrdDados, fonte);

    // Enter and Esc reach the focused control before the dialog, so both controls are watched for
    // them.
    ui->edtTextoPesquisa->installEventFilter(this);
    ui->dbgrdDados->installEventFilter(this);

    connect(ui->edtTextoPesquisa, &QLineEdit::textChanged, this, &TfrmPesquisaPadrao::edtTextoPesquisaChange);
    connect(ui->dbgrdDados->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaPadrao::dbgrdDadosTitleClick);
    // Calling the slot directly bypasses the button's state, so it is tested here: a list opened
    // without the right to change must not open the editor by double click.
    connect(ui->dbgrdDados, &QTableView::doubleClicked, this, [this] {
        if (ui->btbtnAlterar->isEnabled())
            btbtnAlterarClick();
    });
    connect(ui->btbtnIncluir, &QToolButton::clicked, this, &TfrmPesquisaPadrao::btbtnIncluirClick);
    connect(ui->btbtnAlterar, &QToolButton::clicked, this, &TfrmPesquisaPadrao::btbtnAlterarClick);
    connect(ui->btbtnExcluir, &QToolButton::clicked, this, &TfrmPesquisaPadrao::btbtnExcluirClick);
    connect(ui->btbtnConsultar, &QToolButton::clicked, this, &TfrmPesquisaPadrao::btbtnConsultarClick);
    connect(ui->btbtnFechar, &QToolButton::clicked, this, &TfrmPesquisaPadrao::btbtnFecharClick);
}

TfrmPesquisaPadrao::~TfrmPesquisaPadrao()
{
    // Members are destroyed before the base class deletes the child widgets, so the grid outlives
    // the model and must let go of it first.
    ui->dbgrdDados->setModel(nullptr);
    // Another search screen may have taken over the pointer; only the one it still names may clear
    // it.
    if (frmPesquisaPadrao == this)
        frmPesquisaPadrao = nullptr;
}

QLineEdit *TfrmPesquisaPadrao::edtTextoPesquisa() const { return ui->edtTextoPesquisa; }
QCheckBox *TfrmPesquisaPadrao::chckbxPesquisa() const { return ui->chckbxPesquisa; }
QTableView *TfrmPesquisaPadrao::dbgrdDados() const { return ui->dbgrdDados; }
QToolButton *TfrmPesquisaPadrao::btbtnIncluir() const { return ui->btbtnIncluir; }
QToolButton *TfrmPesquisaPadrao::btbtnAlterar() const { return ui->btbtnAlterar; }
QToolButton *TfrmPesquisaPadrao::btbtnExcluir() const { return ui->btbtnExcluir; }
QToolButton *TfrmPesquisaPadrao::btbtnConsultar() const { return ui->btbtnConsultar; }
QToolButton *TfrmPesquisaPadrao::btbtnFechar() const { return ui->btbtnFechar; }

void TfrmPesquisaPadrao::RegistraCadastro(const QString &ChaveTabela, AbreCadastro Abre)
{
    // A second registration for a key replaces the first, and an empty function removes the entry,
    // so CadastroRegistrado does not report keys with nothing to call.
    if (Abre)
        cadastros().insert(ChaveTabela, std::move(Abre));
    else
        cadastros().remove(ChaveTabela);
}

bool TfrmPesquisaPadrao::CadastroRegistrado(const QString &ChaveTabela)
{
    return cadastros().contains(ChaveTabela);
}

void TfrmPesquisaPadrao::LimpaCadastros()
{
    cadastros().clear();
}

void TfrmPesquisaPadrao::Abre(const ConfigPesquisa &Config, QWidget *owner)
{
    // The callback holds Config by reference, so it must run before this function returns. The
    // address of the global pointer is passed along so that it can follow the running form.
    ExecutaModal<TfrmPesquisaPadrao>(
        owner, [&Config](TfrmPesquisaPadrao &f) { f.ConfiguraPesquisa(Config); }, &frmPesquisaPadrao);
}

void TfrmPesquisaPadrao::Registra()
{
    Telas::RegistraPesquisaPadrao(&TfrmPesquisaPadrao::Abre);
}

void TfrmPesquisaPadrao::ConfiguraPesquisa(const ConfigPesquisa &c)
{
    ConfiguraPesquisa(c.Titulo, c.Tabela, c.Ordem, c.Condicao, c.Lista, c.Campos, c.Titulos,
                      c.NumColunas, c.BotaoIncluir, c.BotaoAlterar, c.BotaoExcluir, c.BotaoConsultar,
                      c.ChaveTabela, c.Larguras[0], c.Larguras[1], c.Larguras[2], c.Larguras[3],
                      c.Larguras[4], c.Larguras[5], c.Larguras[6]);
}

void TfrmPesquisaPadrao::ConfiguraPesquisa(
    const QString &Titulo, const QString &Tabela, const QString &Ordem, const QString &Condicao,
    const QString &Lista, const QString &Campos, const QString &Titulos, int NumColunas,
    bool BotaoIncluir, bool BotaoAlterar, bool BotaoExcluir, bool BotaoConsultar,
    const QString &ChaveTabela, int Largura1, int Largura2, int Largura3, int Largura4,
    int Largura5, int Largura6, int Largura7)
{
    // The query parts are kept, not just used, because ExecutaOperacao runs Consulta again after
    // each operation.
    m_titulo = Titulo;
    setWindowTitle(QStringLiteral("Pesquisa de ") + Titulo);
    m_tabela = Tabela;
    m_lista = Lista;
    m_ordem = Ordem;
    m_condicao = Condicao;
    m_campos = Campos;
    m_titulos = Titulos;
    m_numColunas = NumColunas;
    m_chaveTabela = ChaveTabela;

    // The rows must be there before AjustaLarguras, which measures their texts.
    Consulta();

    m_modelo->defineColunas(Campos, Titulos, NumColunas);
    m_modelo->colunasMudaram();
    const int larguras[NumColunasGrade] = {Largura1, Largura2, Largura3, Largura4, Largura5, Largura6, Largura7};
    for (int i = 0; i < NumColunasGrade; ++i) {
        // A column is hidden when it lies beyond the requested count or its field was not found.
        // The requested widths are stored apart from the grid's, so each later adjustment starts
        // from them and not from an already widened column.
        ui->dbgrdDados->setColumnHidden(i, i >= NumColunas || m_modelo->coluna(i).campo < 0);
        m_larguras[i] = larguras[i];
    }
    AjustaLarguras();
    ui->btbtnIncluir->setEnabled(BotaoIncluir);
    ui->btbtnAlterar->setEnabled(BotaoAlterar);
    ui->btbtnExcluir->setEnabled(BotaoExcluir);
    ui->btbtnConsultar->setEnabled(BotaoConsultar);
    IrParaLinha(0);
}

void TfrmPesquisaPadrao::Consulta()
{
    // Without the data module there is no connection to query; the error is raised before anything
    // is read.
    if (!Dados)
        throw sql::Error(QStringLiteral("Nenhuma conexão com o banco de dados"));
    // Nothing is put between table, condition and order, so the last two must bring their own
    // leading space and keyword: " where ATIVO = 'S'" and " order by NOME", for instance. Either
    // may be empty.
    m_modelo->carrega(Dados->Conexao, QStringLiteral("Select ") + m_lista + QStringLiteral(" from ") +
                                          m_tabela + m_condicao + m_ordem);
}

void TfrmPesquisaPadrao::AjustaLarguras()
{
    QTableView *g = ui->dbgrdDados;
    const QFontMetrics texto(m_modelo->fonte());
    const QFontMetrics titulo(g->horizontalHeader()->font());
    // Room the grid leaves around a cell's text, and around a title with its sort mark.
    const int margem = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2;
    for (int i = 0; i < NumColunasGrade; ++i) {
        // Zero or less means no width was asked for, and the grid's own is left.
        if (m_larguras[i] <= 0)
            continue;
        // Room for a sort mark is reserved even on unsorted columns, so a title is not cut when it
        // is clicked. Present marks are removed first, or they would count twice.
        int precisa = titulo.horizontalAdvance(semMarca(semMarca(m_modelo->coluna(i).titulo, QStringLiteral(">>")), QStringLiteral("<<")) +
                                               QStringLiteral(" <<")) + margem;
        // A sample of the rows, as the grid's own sizing takes: the first and the last few hundred.
        const int linhas = m_modelo->rowCount();
        const int amostra = 300;
        for (int l = 0; l < linhas; ++l) {
            // With 1000 rows the loop measures 0 to 299, jumps to 700 and goes on to 999. Up to
            // 600 rows are all measured, since the two samples would meet or overlap.
            if (l == amostra && linhas > 2 * amostra)
                l = linhas - amostra;
            precisa = std::max(precisa, texto.horizontalAdvance(TextoCelula(l, i)) + margem);
        }
        // A column may grow by a quarter of its width, but by at least 40 pixels. At 140 the limit
        // is 180: a need of 165 widens it to 165, while a need of 200 leaves it at 140, so one
        // long text does not push the others out of view.
        const int folga = std::max(m_larguras[i] / 4, 40);
        const int largura = precisa > m_larguras[i] && precisa <= m_larguras[i] + folga ? precisa : m_larguras[i];
        g->setColumnWidth(i, largura);
    }
}

void TfrmPesquisaPadrao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Restoring the window from the system must not reset the search column and direction in the
    // middle of use.
    if (!e->spontaneous())
        FormShow();
}

void TfrmPesquisaPadrao::FormShow()
{
    ui->chckbxPesquisa->setChecked(
        LeIni(arquivoConfig(), QStringLiteral("CONFIGURACAO"), QStringLiteral("pesquisapadrao_parte")) ==
        QLatin1String("S"));
    m_chaveLembrada.clear();
    // Columns count from 0, so searching starts on the second one; the first holds the key.
    m_colunaPesquisa = 1;
    // The value is the direction of the last sort, 1 ascending and 2 descending, so the first
    // title click sorts descending.
    m_sentido = 1;
    ui->edtTextoPesquisa->setFocus(Qt::OtherFocusReason);
}

void TfrmPesquisaPadrao::done(int r)
{
    // Fechar, Esc and closing the window all end in done, so the state of the box is saved
    // whichever way the user leaves.
    try {
        GravaIni(arquivoConfig(), QStringLiteral("CONFIGURACAO"), QStringLiteral("pesquisapadrao_parte"),
                 ui->chckbxPesquisa->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    } catch (const std::exception &) {
        // A preference that cannot be kept does not keep the screen open.
    }
    QDialog::done(r);
}

int TfrmPesquisaPadrao::LinhaAtual() const
{
    // -1 stands for an empty list. Rows without a current one count as standing on the first, so
    // the buttons have a row to work on.
    if (m_modelo->rowCount() == 0)
        return -1;
    const QModelIndex i = ui->dbgrdDados->currentIndex();
    return i.isValid() ? i.row() : 0;
}

int TfrmPesquisaPadrao::LinhasVisiveis() const
{
    return m_modelo->rowCount();
}

QString TfrmPesquisaPadrao::TextoCelula(int Linha, int Coluna) const
{
    // Only the column is checked here; the row is passed on to the model as it is.
    if (Coluna < 0 || Coluna >= NumColunasGrade)
        return QString();
    return m_modelo->textoNaGrade(Linha, m_modelo->coluna(Coluna).campo);
}

QString TfrmPesquisaPadrao::TextoAtual(int Coluna) const
{
    const int l = LinhaAtual();
    return l < 0 ? QString() : TextoCelula(l, Coluna);
}

void TfrmPesquisaPadrao::IrParaLinha(int Linha)
{
    pesquisa::vaiParaLinha(ui->dbgrdDados, Linha);
}

void TfrmPesquisaPadrao::Localiza(int Coluna, const QString &Texto)
{
    const int linha = m_modelo->localiza(m_modelo->coluna(Coluna).campo, Texto);
    // When nothing matches, the current row stays where it is.
    if (linha >= 0)
        IrParaLinha(linha);
}

void TfrmPesquisaPadrao::edtTextoPesquisaChange()
{
    const QString texto = ui->edtTextoPesquisa->text();
    if (ui->chckbxPesquisa->isChecked()) {
        const int campo = m_modelo->coluna(m_colunaPesquisa).campo;
        // A column without a field cannot be searched, and a negative field is also what removes
        // the filter below, so it must not reach filtra from here.
        if (campo < 0)
            return;
        m_modelo->filtra(campo, texto);
        IrParaLinha(0);
    } else {
        // With the box cleared the typed text locates; a filter left from a search with the box
        // ticked would otherwise keep hiding rows (an empty list with an empty search box).
        if (m_modelo->filtrado()) {
            m_modelo->filtra(-1, QString());
            IrParaLinha(0);
        }
        Localiza(m_colunaPesquisa, texto);
    }
}

void TfrmPesquisaPadrao::dbgrdDadosTitleClick(int Coluna)
{
    if (Coluna < 0 || Coluna >= NumColunasGrade)
        return;
    for (int i = 0; i < NumColunasGrade; ++i) {
        PesquisaPadraoModelo::Coluna &col = m_modelo->coluna(i);
        // The list is sorted by one field at a time, so the marks come off all titles before the
        // clicked one gets its own.
        col.titulo = semMarca(semMarca(col.titulo, QStringLiteral(">>")), QStringLiteral("<<"));
    }
    PesquisaPadraoModelo::Coluna &clicada = m_modelo->coluna(Coluna);
    // The current row stays the current one under the new order.
    const bool tinhaLinha = LinhaAtual() >= 0;
    // Row numbers change with the order, so the row is remembered by its key text, which must be
    // read before sorting.
    const QString atual = TextoAtual(0);
    // The direction is shared by all columns: a first click on one title sorts descending with
    // "<<", and the next click sorts ascending with ">>" even if it is on another title.
    if (m_sentido == 1) {
        m_sentido = 2;
        m_modelo->ordena(clicada.campo, true);
        clicada.titulo += QStringLiteral(" <<");
    } else {
        m_sentido = 1;
        m_modelo->ordena(clicada.campo, false);
        clicada.titulo += QStringLiteral(" >>");
    }
    m_modelo->titulosMudaram();
    // From now on the search box works on this column. Text already typed is not searched again
    // until it changes.
    m_colunaPesquisa = Coluna;
    int nova = -1;
    if (tinhaLinha) {
        // If several rows share the key text, the first of them in the new order becomes current.
        for (int i = 0; i < m_modelo->rowCount(); ++i)
            if (TextoCelula(i, 0) == atual) {
                nova = i;
                break;
            }
    }
    IrParaLinha(nova >= 0 ? nova : 0);
}

void TfrmPesquisaPadrao::ExecutaOperacao(const QString &Modo)
{
    // Taken before the editor runs, as the new query replaces the rows. After Incluir the list
    // therefore returns to the row that was current before, not to the new one.
    m_chaveLembrada = TextoAtual(0);
    QStringList linha;
    // With an empty list these are seven empty texts, so the editor gets a list of the same length
    // in either case.
    for (int i = 0; i < NumColunasGrade; ++i)
        linha << TextoAtual(i);
    // An unregistered key gives an empty function: no editor opens, yet the list is still read
    // again.
    const AbreCadastro abre = cadastros().value(m_chaveTabela);
    if (abre)
        abre(this, Modo, linha);
    Consulta();
    AjustaLarguras();
    // The first row is the fallback: if the remembered key is gone, for instance after Excluir,
    // Localiza finds nothing and the list stays here.
    IrParaLinha(0);
    if (!m_chaveLembrada.isEmpty())
        Localiza(0, m_chaveLembrada);
}

// These mode names are what registered functions receive and must tell apart, so changing one
// means changing those functions too.
void TfrmPesquisaPadrao::btbtnIncluirClick() { ExecutaOperacao(QStringLiteral("Incluir")); }
void TfrmPesquisaPadrao::btbtnAlterarClick() { ExecutaOperacao(QStringLiteral("Alterar")); }
void TfrmPesquisaPadrao::btbtnExcluirClick() { ExecutaOperacao(QStringLiteral("Excluir")); }
void TfrmPesquisaPadrao::btbtnConsultarClick() { ExecutaOperacao(QStringLiteral("Consultar")); }

void TfrmPesquisaPadrao::btbtnFecharClick()
{
    reject();
}

void TfrmPesquisaPadrao::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        btbtnFecharClick();
        return;
    }
    // QDialog would let Enter press a default button; accepting the event here prevents that.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();   // Enter acts only where the keys table says
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmPesquisaPadrao::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // Enter on the numeric pad carries the keypad modifier, which is masked out so that both keys
    // work alike. With Shift, Ctrl or Alt the key does not count.
    const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                       (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
        btbtnFecharClick();
        // Returning true keeps the same Esc from travelling on to keyPressEvent and closing the
        // dialog twice.
        return true;
    }
    if (obj == ui->edtTextoPesquisa && enter) {
        // Two presses of Enter lead from the typed text to the editor: the first moves into the
        // grid, the second opens the row found.
        ui->dbgrdDados->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (obj == ui->dbgrdDados && enter) {
        if (ui->btbtnAlterar->isEnabled())
            btbtnAlterarClick();
        // The key is consumed even when Alterar is disabled, so the grid does not act on it in its
        // own way.
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

/*
 * Keeps the whole result of a search query in memory and serves it to a grid through two lists of
 * row numbers: m_ordem holds every row in sort order, and m_visiveis the part of it that passes
 * the filter. A read or a new sort rebuilds both lists, a new filter only the second, inside a
 * model reset so that views drop their old indexes. Grid columns refer to result fields by
 * position, so defineColunas needs the fields already read.
 */
#include "core/ModeloPesquisa.h"

#include "core/ValoresPesquisa.h"
#include "kernel/Locale.h"
#include "platform/sql/Sql.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace pesquisa {

void ModeloPesquisa::carrega(sql::Database &db, const QString &sqlText, Recarga modo)
{
    // The result is collected in locals first, so a query that fails halfway leaves the members as
    // they were.
    QStringList campos;
    QList<int> tipos;
    std::vector<QVariant> valores;
    int linhas = 0;
    try {
        sql::Statement st(db, sqlText);
        st.execute();
        for (int i = 0; i < st.columnCount(); ++i) {
            campos << st.column(i).name.toUpper();
            tipos << int(st.column(i).variantType);
        }
        const int n = int(campos.size());
        while (st.fetch()) {
            for (int i = 0; i < n; ++i)
                valores.push_back(st.value(i));
            ++linhas;
        }
    } catch (...) {
        // Only Recomeca empties the model on failure; reordena with no rows then empties both row
        // lists, and the error still goes on to the caller.
        if (modo == Recarga::Recomeca) {
            beginResetModel();
            m_campos.clear();
            m_tipos.clear();
            m_valores.clear();
            m_linhas = 0;
            m_filtroAtivo = false;
            m_filtroCampo = -1;
            m_filtroTexto.clear();
            m_chaves.clear();
            reordena();
            endResetModel();
        }
        throw;
    }
    beginResetModel();
    // Sort keys and filter field are positions in the old result, so their names are taken before
    // m_campos is replaced. A key at position 2 named NOME that the new query returns first
    // becomes position 0.
    QStringList chaves;
    for (int c : std::as_const(m_chaves))
        chaves << nomeCampo(c);
    const QString filtro = nomeCampo(m_filtroCampo);
    m_campos = campos;
    m_tipos = tipos;
    m_valores = std::move(valores);
    m_linhas = linhas;
    m_chaves.clear();
    if (modo == Recarga::MantemOrdemEFiltro) {
        for (const QString &nome : std::as_const(chaves))
            if (const int c = campo(nome); c >= 0)
                m_chaves << c;
        m_filtroCampo = campo(filtro);
    } else {
        m_filtroAtivo = false;
        m_filtroCampo = -1;
        m_filtroTexto.clear();
    }
    // While leu runs, the visible list still numbers the rows of the former read, until reordena
    // rebuilds it, so an override must not look up values by grid row.
    leu();
    reordena();
    endResetModel();
}

int ModeloPesquisa::campo(const QString &nome) const
{
    // Field names are stored in upper case, so the lookup ignores case and outer blanks; with
    // duplicate names the first one wins.
    return nome.isEmpty() ? -1 : int(m_campos.indexOf(nome.trimmed().toUpper()));
}

int ModeloPesquisa::tipoCampo(int c) const
{
    return c >= 0 && c < m_tipos.size() ? m_tipos.at(c) : int(QMetaType::UnknownType);
}

void ModeloPesquisa::defineColunas(const QString &campos, const QString &titulos, int numColunas)
{
    const QStringList nomes = campos.split(QLatin1Char(','));
    const QStringList ts = titulos.split(QLatin1Char(','));
    for (int i = 0; i < NumColunasGrade; ++i) {
        Coluna &col = m_colunas[i];
        // A column past numColunas or without a matching field gets -1, which data shows as an
        // empty cell.
        col.campo = (i < numColunas && i < nomes.size()) ? campo(nomes.at(i)) : -1;
        col.titulo = i < ts.size() ? ts.at(i) : QString();
        // Floating-point values (rates, percentages) show their two decimals.
        const int tipo = col.campo >= 0 ? tipoCampo(col.campo) : -1;
        col.mascara = (tipo == QMetaType::Double || tipo == QMetaType::Float) ? QStringLiteral("#,##0.00")
                                                                              : QString();
    }
}

QVariant ModeloPesquisa::valorNaGrade(int linha, int c) const
{
    if (linha < 0 || linha >= int(m_visiveis.size()) || c < 0 || c >= numCampos())
        return QVariant();
    return valor(m_visiveis[size_t(linha)], c);
}

QString ModeloPesquisa::textoNaGrade(int linha, int c) const
{
    return textoDoValor(valorNaGrade(linha, c));
}

int ModeloPesquisa::linhaDados(int linhaGrade) const
{
    return linhaGrade >= 0 && linhaGrade < int(m_visiveis.size()) ? m_visiveis[size_t(linhaGrade)] : -1;
}

int ModeloPesquisa::linhaGrade(int linhaDados) const
{
    // Linear search; a row hidden by the filter has no place in the grid and gives -1.
    for (size_t i = 0; i < m_visiveis.size(); ++i)
        if (m_visiveis[i] == linhaDados)
            return int(i);
    return -1;
}

void ModeloPesquisa::ordena(const QList<int> &chaves, bool descendente)
{
    beginResetModel();
    m_chaves.clear();
    for (int c : chaves)
        if (c >= 0 && c < numCampos())
            m_chaves << c;
    m_descendente = descendente;
    reordena();
    endResetModel();
}

void ModeloPesquisa::filtra(int c, const QString &texto)
{
    beginResetModel();
    m_filtroAtivo = c >= 0;
    m_filtroCampo = c;
    m_filtroTexto = texto;
    aplicaFiltro();
    endResetModel();
}

int ModeloPesquisa::localiza(int c, const QString &texto) const
{
    if (c < 0 || c >= numCampos())
        return -1;
    // The search follows the grid's present order and skips filtered rows and nulls; an empty text
    // finds the first row with a value.
    for (size_t i = 0; i < m_visiveis.size(); ++i) {
        const QVariant &v = valor(m_visiveis[i], c);
        if (v.isNull() || !v.isValid())
            continue;
        if (textoDoValor(v).startsWith(texto, Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

int ModeloPesquisa::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visiveis.size());
}

int ModeloPesquisa::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NumColunasGrade;
}

QVariant ModeloPesquisa::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= NumColunasGrade)
        return QVariant();
    const Coluna &col = m_colunas[index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(col.alinhamento | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QVariant v = valorNaGrade(index.row(), col.campo);
    if (role == Qt::EditRole)
        return v;
    if (v.isNull() || !v.isValid())
        return QString();
    // The type of the value itself is checked too, because a mask can also be set through coluna()
    // on a column of another type.
    if (!col.mascara.isEmpty() && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float))
        return Locale::FormatFloat(col.mascara, v.toDouble());
    return textoDoValor(v);
}

QVariant ModeloPesquisa::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < NumColunasGrade)
        return m_colunas[section].titulo;
    // Without this the base class would number the rows in the vertical header.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, o, role);
}

void ModeloPesquisa::reordena()
{
    m_ordem.resize(size_t(m_linhas));
    for (int i = 0; i < m_linhas; ++i)
        m_ordem[size_t(i)] = i;
    if (!m_chaves.isEmpty()) {
        const bool desc = m_descendente;
        // The stable sort keeps the query's order among rows that tie on all keys, in descending
        // order too, because the comparison is swapped rather than the list reversed. A later key
        // counts only while the earlier ones tie.
        std::stable_sort(m_ordem.begin(), m_ordem.end(), [this, desc](int a, int b) {
            for (int c : m_chaves) {
                const int r = compara(valor(a, c), valor(b, c));
                if (r != 0)
                    return desc ? r > 0 : r < 0;
            }
            return false;
        });
    }
    aplicaFiltro();
}

void ModeloPesquisa::aplicaFiltro()
{
    // A field index outside the result counts as no filter.
    if (!m_filtroAtivo || m_filtroCampo < 0 || m_filtroCampo >= numCampos()) {
        m_visiveis = m_ordem;
        return;
    }
    m_visiveis.clear();
    m_visiveis.reserve(m_ordem.size());
    for (int r : m_ordem) {
        const QVariant &v = valor(r, m_filtroCampo);
        if (v.isNull() || !v.isValid())
            continue;
        // The text searched is the value's plain text, without the column's mask; an empty filter
        // text still hides rows whose field is null.
        if (textoDoValor(v).contains(m_filtroTexto, Qt::CaseInsensitive))
            m_visiveis.push_back(r);
    }
}

QFont fonteDeAltura(QFont fonte, int altura)
{
    int tamanho = altura;
    // Starts at the full height and shrinks one pixel at a time until the line fits, stopping at 6
    // even if it is still too tall.
    fonte.setPixelSize(tamanho);
    while (tamanho > 6 && QFontMetrics(fonte).height() > altura)
        fonte.setPixelSize(--tamanho);
    return fonte;
}

void preparaGrade(QTableView *grade, const QFont &fonteLinhas)
{
    grade->horizontalHeader()->setSectionsClickable(true);
    grade->horizontalHeader()->setHighlightSections(false);
    grade->verticalHeader()->setDefaultSectionSize(QFontMetrics(fonteLinhas).height() + 4);
    grade->verticalHeader()->setFixedWidth(12);
}

void vaiParaLinha(QTableView *grade, int linha)
{
    if (!grade->model() || linha < 0 || linha >= grade->model()->rowCount())
        return;
    int coluna = grade->currentIndex().isValid() ? grade->currentIndex().column() : 0;
    if (grade->isColumnHidden(coluna))
        coluna = 0;
    const QModelIndex i = grade->model()->index(linha, coluna);
    grade->setCurrentIndex(i);
    grade->scrollTo(i);
}

} // namespace pesquisa

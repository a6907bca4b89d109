#pragma once
// The rows of a search screen's grid, held in memory: read once from a query, ordered by one or
// more fields, narrowed by a filter, located by prefix. The seven grid columns each show one
// field of the result (or none).
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace sql { class Database; }
class QFont;
class QTableView;

namespace pesquisa {

constexpr int NumColunasGrade = 7;

class ModeloPesquisa : public QAbstractTableModel {
public:
    struct Coluna {
        int campo = -1;                              // result field shown, -1 for none
        QString titulo;
        Qt::Alignment alinhamento = Qt::AlignLeft;
        QString mascara;                             // display format of floating-point values
    };

    // What a new read does with the order and the filter in force.
    enum class Recarga {
        MantemOrdemEFiltro,   // both stay, by field name; a read the database refuses changes nothing
        Recomeca,             // the query's order and no filter; a refused read leaves no rows
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Reads the rows of `sqlText`. A query the database refuses throws sql::Error.
    void carrega(sql::Database &db, const QString &sqlText, Recarga modo);

    int campo(const QString &nome) const;   // index of a result field by name, -1 when none
    int numCampos() const { return int(m_campos.size()); }
    QString nomeCampo(int c) const { return c >= 0 && c < numCampos() ? m_campos.at(c) : QString(); }
    // Type of a field's values as the database describes the column.
    int tipoCampo(int c) const;

    Coluna &coluna(int i) { return m_colunas[i]; }
    const Coluna &coluna(int i) const { return m_colunas[i]; }
    // The grid columns show the trimmed field names of `campos` (comma-separated; columns from
    // `numColunas` on show none) under the titles of `titulos` (comma-separated, as written).
    void defineColunas(const QString &campos, const QString &titulos, int numColunas);
    void titulosMudaram() { emit headerDataChanged(Qt::Horizontal, 0, NumColunasGrade - 1); }

    // Value of field `c` in the grid's row `linha`; its text as the grid shows it.
    QVariant valorNaGrade(int linha, int c) const;
    QString textoNaGrade(int linha, int c) const;
    int linhaDados(int linhaGrade) const;
    int linhaGrade(int linhaDados) const;

    // The sort key: fields compared in turn, ascending or all descending; empty for the query's order.
    void ordena(const QList<int> &chaves, bool descendente = false);
    // The filter "field LIKE '%text%'": rows whose field holds the text anywhere (letters of
    // either case); a null field never matches. A field of -1 lifts the filter.
    void filtra(int c, const QString &texto);
    bool filtrado() const { return m_filtroAtivo; }
    // First grid row whose field begins with `texto`, letters of either case; -1 when none.
    int localiza(int c, const QString &texto) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

protected:
    // Called inside the model reset of every successful read, once the new rows are in place.
    virtual void leu() {}

private:
    const QVariant &valor(int linhaDados, int c) const
    {
        return m_valores[size_t(linhaDados) * size_t(m_campos.size()) + size_t(c)];
    }
    void reordena();
    void aplicaFiltro();

    QStringList m_campos;
    QList<int> m_tipos;
    std::vector<QVariant> m_valores;   // row after row
    int m_linhas = 0;
    std::vector<int> m_ordem;          // every row in the order of the sort key
    std::vector<int> m_visiveis;       // the rows the grid shows
    QList<int> m_chaves;
    bool m_descendente = false;
    bool m_filtroAtivo = false;
    int m_filtroCampo = -1;
    QString m_filtroTexto;
    Coluna m_colunas[NumColunasGrade];
};

// The grid of a search screen: clickable titles, rows as tall as `fonteLinhas` needs, a thin row
// indicator.
void preparaGrade(QTableView *grade, const QFont &fonteLinhas);
// `fonte` at the largest pixel size whose line, leading included, is at most `altura` pixels
// high: the grids' fonts are given by their line height.
QFont fonteDeAltura(QFont fonte, int altura);
// Makes `linha` the grid's current row, keeping the current column unless it is hidden.
void vaiParaLinha(QTableView *grade, int linha);

} // namespace pesquisa

#pragma once
// The row model of a list the screen keeps in memory (the simulator's rows, the documents of a
// stored calculation): a read-only grid model, each column a title, how a row shows in it and its
// alignment, and the editing of the rows through the screen's document line (a row taken into the
// line for change, written back over itself or as a new row at the highlighted one, removed).
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

template <class T>
class ModeloLista : public QAbstractTableModel {
public:
    struct Coluna {
        QString titulo;
        std::function<QString(const T &)> texto;
        Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    };

    ModeloLista(QList<T> *linhas, QList<Coluna> colunas, QObject *parent)
        : QAbstractTableModel(parent), m_linhas(linhas), m_colunas(std::move(colunas)) {}

    void recarrega()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_linhas->size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_colunas.size()); }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_colunas.size())
            return m_colunas[section].titulo;
        return QAbstractTableModel::headerData(section, o, role);
    }

    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || i.row() >= m_linhas->size() || i.column() >= m_colunas.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_colunas[i.column()].texto(m_linhas->at(i.row()));
        if (role == Qt::TextAlignmentRole)
            return int(m_colunas[i.column()].alinhamento);
        return {};
    }

    // The row of `i` when it is one of the list, -1 otherwise.
    int Linha(const QModelIndex &i) const { return i.isValid() && i.row() < m_linhas->size() ? i.row() : -1; }

    // The row in change (the document line shows it), nothing for a new document.
    int Alterada() const { return m_alterada; }
    const T *EmAlteracao() const
    {
        return m_alterada >= 0 && m_alterada < m_linhas->size() ? &m_linhas->at(m_alterada) : nullptr;
    }
    void Altera(int linha) { m_alterada = linha; }
    void Novo() { m_alterada = -1; }

    // Writes `l` over the row in change, or inserts it as a new row at `atual` (the highlighted
    // row; the first when none is). Returns the row written; the row stays in change.
    int Grava(const T &l, int atual)
    {
        if (EmAlteracao()) {
            (*m_linhas)[m_alterada] = l;
            return m_alterada;
        }
        const int linha = qMax(0, atual);
        m_linhas->insert(linha, l);
        return linha;
    }

    // Removes row `r`; a row in change after it moves up with it. True when `r` was the row in
    // change, which is then no longer in change.
    bool Remove(int r)
    {
        m_linhas->removeAt(r);
        if (m_alterada == r) {
            m_alterada = -1;
            return true;
        }
        if (m_alterada > r)
            --m_alterada;
        return false;
    }

private:
    QList<T> *m_linhas;
    QList<Coluna> m_colunas;
    int m_alterada = -1;
};

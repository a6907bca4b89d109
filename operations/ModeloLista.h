#pragma once
// A read-only grid model over a list the screen keeps in memory (the simulator's rows, the
// documents of a stored calculation): each column a title, how a row shows in it and its alignment.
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

    ModeloLista(const QList<T> *linhas, QList<Coluna> colunas, QObject *parent)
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

private:
    const QList<T> *m_linhas;
    QList<Coluna> m_colunas;
};

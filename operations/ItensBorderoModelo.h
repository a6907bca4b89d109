#pragma once
// The item grid of the bordero screen: the bordero's items, refused ones in red, the net column
// editable on request. The model shows the screen's own item list and never owns it.
#include "operations/Bordero.h"

#include <QAbstractTableModel>
#include <QList>

class ItensBorderoModelo : public QAbstractTableModel {
public:
    enum Coluna { cItem, cParcela, cDocumento, cNome, cBanco, cConta, cNumDoc, cVencimento, cValor, cFora,
                  cBaixa, cLiquido, cCompensa, cDias, cIof, cAdValorem, cLancamento, cFator, cTotal };

    ItensBorderoModelo(QList<ItemBordero> *itens, QObject *parent)
        : QAbstractTableModel(parent), m_itens(itens) {}

    // The list changed as a whole (a load, a reset, an item added or removed).
    void recarrega();
    void setEditavel(bool on) { m_editavel = on; }

    // The narrowest width of a column and a text of its widest usual content (a 14-digit CNPJ,
    // a date, an amount of millions), for the grid to fit each column in its own font.
    static int LarguraMinima(int coluna);
    static QString Amostra(int coluna);

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_itens->size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : cTotal; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant data(const QModelIndex &idx, int role) const override;
    bool setData(const QModelIndex &idx, const QVariant &v, int role) override;

private:
    QList<ItemBordero> *m_itens;
    bool m_editavel = false;
};

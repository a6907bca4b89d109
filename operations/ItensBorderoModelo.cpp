/*
 * Feeds a Qt table view straight from the screen's item list, which it reaches through a pointer
 * and does not copy. Each cell is formatted on demand in data, so a change to the list shows once
 * recarrega tells the view. Edits travel the other way: flags opens the net column, data supplies
 * the editor text and setData writes the parsed amount into the list.
 */
#include "operations/ItensBorderoModelo.h"

#include "kernel/Locale.h"

#include <QColor>

void ItensBorderoModelo::recarrega()
{
    // Nothing stands between the two calls because the rows live outside the model; the pair only
    // makes attached views reread everything, losing their current cell and selection.
    beginResetModel();
    endResetModel();
}

int ItensBorderoModelo::LarguraMinima(int coluna)
{
    // Entries follow the order of the enum Coluna, as do the samples and titles below, so a new
    // column needs its entry at the same position in all three. For example cNome is 3 and gives
    // 190; a column out of range gives 0.
    static const int larguras[cTotal] = {40, 55, 110, 190, 80, 80, 115, 85, 85, 35, 45, 85, 100, 45, 70, 80, 110, 70};
    return coluna >= 0 && coluna < cTotal ? larguras[coluna] : 0;
}

QString ItensBorderoModelo::Amostra(int coluna)
{
    static const char *const amostras[cTotal] = {
        "9999", "999", "00000000000000", "", "999", "000000000000", "000000000000000", "00/00/0000",
        "9.999.999,99", "S", "N", "9.999.999,99", "00/00/0000", "9999", "99.999,99", "99.999,99", "00/00/0000",
        "9,9999"};
    return coluna >= 0 && coluna < cTotal ? QLatin1String(amostras[coluna]) : QString();
}

QVariant ItensBorderoModelo::headerData(int section, Qt::Orientation o, int role) const
{
    static const char *const titulos[cTotal] = {
        "N.º", "Parcela", "Documento", "Nome do Emitente", "N.º Banco", "N.º Conta", "N.º Documento",
        "Vencimento", "Valor", "D.F.", "Baixa", "Liquído", "Data compensa", "Dias", "IOF", "Ad Valorem",
        "Data Lançamento", "Fator"};
    // Titles go through fromUtf8 because they hold accented letters, which Latin-1 decoding would
    // garble.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < cTotal)
        return QString::fromUtf8(titulos[section]);
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags ItensBorderoModelo::flags(const QModelIndex &i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (m_editavel && i.column() == cLiquido)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ItensBorderoModelo::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid() || idx.row() >= m_itens->size())
        return {};
    const ItemBordero &i = m_itens->at(idx.row());
    // Tested before the column is looked at, so a refused item is red across its whole row; the
    // empty value leaves the view's own colour.
    if (role == Qt::ForegroundRole)
        return i.Recusado() ? QVariant(QColor(Qt::red)) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        switch (idx.column()) {
        case cItem: case cParcela: case cBanco: case cValor: case cLiquido: case cDias: case cIof:
        case cAdValorem: case cFator:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // The editor gets plain two-decimal text instead of the grouped display pattern, and setData
    // reads it back with StrToFloat.
    if (role == Qt::EditRole && idx.column() == cLiquido)
        return Locale::FloatToStr(i.VALOR_LIQUIDO.toDouble(), 2);
    if (role != Qt::DisplayRole)
        return {};
    auto dinheiro = [](Currency c) { return Locale::FormatFloat(QStringLiteral("#,0.00"), c.toDouble()); };
    switch (idx.column()) {
    case cItem: return i.ITEM_BORDERO;
    // An item with no instalment number shows a blank cell, not 0.
    case cParcela: return i.PARCELA ? QVariant(*i.PARCELA) : QVariant();
    case cDocumento: return i.DOC_CLIENTE;
    case cNome: return i.NOM_CLIENTE;
    case cBanco: return i.NUM_BANCO;
    case cConta: return i.NUM_CONTA;
    case cNumDoc: return i.NUM_DOCUMENTO;
    case cVencimento: return Locale::DateToStr(i.DATA_VENCIMENTO);
    case cValor: return dinheiro(i.VALOR_CHEQUE);
    case cFora: return i.CHEQUE_FORA;
    case cBaixa: return i.BAIXADO;
    case cLiquido: return dinheiro(i.VALOR_LIQUIDO);
    case cCompensa: return Locale::DateToStr(i.DATA_COMPENSA);
    case cDias: return i.DIAS;
    case cIof: return dinheiro(i.TAXA_IOF);
    case cAdValorem: return dinheiro(i.ADVALOREM);
    case cLancamento: return Locale::DateToStr(i.DATA_LANCAMENTO);
    case cFator: return i.FATOR ? Locale::FormatFloat(QStringLiteral("#,0.0000"), *i.FATOR) : QString();
    }
    return {};
}

bool ItensBorderoModelo::setData(const QModelIndex &idx, const QVariant &v, int role)
{
    if (role != Qt::EditRole || idx.column() != cLiquido || idx.row() >= m_itens->size())
        return false;
    double valor = 0;
    // Text that is no number leaves the stored amount as it was.
    if (!Locale::StrToFloat(v.toString(), valor))
        return false;
    (*m_itens)[idx.row()].VALOR_LIQUIDO = Currency::fromDouble(valor);
    emit dataChanged(idx, idx);
    return true;
}

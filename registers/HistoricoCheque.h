#pragma once
// The cheque history inquiry without its screen: the bought documents (ITEM_BORDERO rows) of a
// drawer document, or else of drawers whose name begins with the text, or else of cheque numbers
// that begin with it, with their totals by state.
#include "kernel/Currency.h"

#include <QString>
#include <QVariantMap>

namespace sql { class Channel; }

struct TotaisHistorico {
    Currency Baixado;    // "S"
    Currency Devolvido;  // "D"
    Currency Aberto;     // "N"
    Currency Cancelado;  // "C"
    Currency Total;      // every row
};

namespace HistoricoCheque {

enum class Criterio { Nenhum, Documento, Nome, Cheque };

// Opens `ch` with the first of the three searches that finds rows, in due-date order; the text
// is matched literally ("%" and "_" are plain characters). Returns which one found them
// (Nenhum: the channel is open and empty).
Criterio Pesquisa(sql::Channel &ch, const QString &texto);

// The totals of the channel's rows by BAIXADO; the current row is kept.
TotaisHistorico Totais(sql::Channel &ch);

// The bordero of a row with its client: DATA_BORDERO, NUM_BORDERO, NOM_CLI, CIDADE, TELEFONE1;
// empty when the bordero no longer exists.
QVariantMap Bordero(sql::Channel &auxiliar, const QVariant &numBordero);

}

#pragma once
// The client's register as the bordero and financing headers show it: name, document, rate (the
// value of its rate code), credit limit, credit left and the cheque count limit.
#include <QString>

#include <optional>

namespace sql { class Database; }

struct ClienteCabecalho {
    QString NOM_CLI, CGCCPF, CANCELADO;
    double Taxa = 0;            // TAXAS.VALOR
    double LIMITE_CREDITO = 0;
    double DISPONIVEL = 0;
    int LIMITE_QTD_CHEQUE = 0;
};

// None when no client has that code (or its rate code names no rate).
std::optional<ClienteCabecalho> LeClienteCabecalho(sql::Database &db, int codigo);

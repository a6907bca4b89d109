/*
 * Builds a contract in memory and hands it to the store in one go. The bordero number is taken
 * first, because both the header and the instalment line carry it; IncluiParcelas then expands
 * that line into the contract's instalments, and GravaFinanciamento stores the whole.
 */
#pragma once
// A financing contract stored through the plain service: rate 2, one line of instalments whose
// first falls a month after `data`. Returns the contract's number.
#include "operations/Bordero.h"
#include "operations/Financiamento.h"
#include "operations/PlanosFinanciamento.h"

#include <QDate>
#include <QString>

namespace apoio {

struct ClienteDoContrato {
    int codigo;
    QString nome;
    QString documento;
    int atendente;
};

inline int guardaContrato(sql::Database &db, const QDate &data, const ClienteDoContrato &cliente,
                          PlanoFinanciamento plano, double valor, int parcelas, double despesa)
{
    ContratoFinanciamento c;
    c.Cabecalho.NUM_BORDERO = TomaNumeroBordero(db);
    c.Cabecalho.DATA_BORDERO = data;
    c.Cabecalho.Plano = plano;
    c.Cabecalho.COD_CLIENTE = cliente.codigo;
    c.Cabecalho.NomeCliente = cliente.nome;
    c.Cabecalho.TAXA = 2;
    c.Cabecalho.DESPESA_BANCARIA = despesa;
    c.Cabecalho.COD_ATENDENTE = cliente.atendente;
    LinhaParcelas l;
    l.Plano = plano;
    l.Valor = valor;
    l.Quantidade = parcelas;
    l.Taxa = 2;
    // QDate keeps the date valid in shorter months: 31 January gives 28 or 29 February.
    l.Vencimento = data.addMonths(1);
    l.Data = data;
    l.NumBordero = c.Cabecalho.NUM_BORDERO;
    // An empty result from CalculaValorParcela becomes an instalment of 0.
    l.ValorParcela = CalculaValorParcela(plano, valor, parcelas, 2).value_or(0);
    l.NomCliente = c.Cabecalho.NomeCliente;
    l.DocCliente = cliente.documento;
    TotaisFinanciamento t;
    IncluiParcelas(l, c.Parcelas, t);
    GravaFinanciamento(db, c);
    return c.Cabecalho.NUM_BORDERO;
}

} // namespace apoio

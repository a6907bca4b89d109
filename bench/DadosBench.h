// The rows the benchmarks build their work from: a bordero header for client 1, its cheques
// (numbered, spread over seven banks and four months), and the standard search over the clients.
#pragma once

#include "core/Telas.h"
#include "operations/Bordero.h"

#include <algorithm>
#include <iterator>

namespace bench {

// All values are fixed, so every run works on the same header. Client 1 has to exist in the
// database before a bordero with this header is stored there.
inline CabecalhoBordero cabecalho()
{
    CabecalhoBordero c;
    c.DATA_BORDERO = QDate(2023, 3, 1);
    c.HORA_BORDERO = QTime(10, 0);
    c.Iof = true;
    c.Cpmf = true;
    c.COD_CLIENTE = 1;
    c.NomeCliente = QStringLiteral("CLIENTE UM");
    c.TAXA = 4;
    c.COD_ATENDENTE = 1;
    return c;
}

// Everything follows from n, so equal numbers give equal cheques. For n = 7: bank 1, agency 1007,
// account 20007, document CH000007, CHEQUE_FORA "N", due 18 March 2023, value 100 + 259 + 0.07 =
// 359.07.
inline ItemBordero cheque(int n)
{
    ItemBordero i;
    i.ITEM_BORDERO = n;
    i.DOC_CLIENTE = QStringLiteral("111444777%1").arg(n % 100, 2, 10, QLatin1Char('0'));
    i.NOM_CLIENTE = QStringLiteral("EMITENTE %1").arg(n);
    i.NUM_BANCO = 1 + n % 7;
    i.NUM_AGENCIA = QStringLiteral("%1").arg(1000 + n % 50);
    i.NUM_CONTA = QStringLiteral("%1").arg(20000 + n);
    i.NUM_DOCUMENTO = QStringLiteral("CH%1").arg(n, 6, 10, QLatin1Char('0'));
    i.CHEQUE_FORA = n % 5 == 0 ? QStringLiteral("S") : QStringLiteral("N");
    // Adds 10 to 129 days, so due dates run from 11 March to 8 July 2023.
    i.DATA_VENCIMENTO = QDate(2023, 3, 1).addDays(10 + n % 120);
    // Stays between 100.00 and 5099.99, with n's last two digits as cents.
    i.VALOR_CHEQUE = Currency::fromDouble(100 + (n * 37) % 5000 + (n % 100) / 100.0);
    return i;
}

inline ConfigPesquisa clientes()
{
    ConfigPesquisa c;
    c.Titulo = QStringLiteral("Clientes");
    c.Tabela = QStringLiteral("CLIENTES");
    c.Lista = QStringLiteral("Codigo, Nom_Cli as Nome, CgcCpf as Documento, Telefone1 as Telefone, Cancelado");
    // Four of the five columns in Lista: Cancelado is selected but has no field, title or width
    // here.
    c.NumColunas = 4;
    c.Ordem = QStringLiteral(" ORDER BY Nom_Cli ");
    c.Campos = QStringLiteral("Codigo, Nome, Documento, Telefone");
    c.Titulos = QStringLiteral("Código, Nome do Cliente, CNPJ / CPF, Telefone");
    c.ChaveTabela = QStringLiteral("CLIENTES");
    const int larguras[] = {80, 400, 140, 100};
    std::copy(std::begin(larguras), std::end(larguras), c.Larguras);
    return c;
}

}

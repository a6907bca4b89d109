#pragma once
// Seller commissions: the unpaid commission rows of a seller (one per settled title, of kind
// "C" while the client is new to the seller, else maintenance), what is due for the rows ticked
// at the seller's two rates, and paying them. Plain code with no widget: the payout screen and
// the commission reports call it, and so do the tests.
#include "kernel/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace sql { class Database; }

struct Vendedor {
    int COD_VEN = 0;
    QString NOM_VEN;
    double COMIS_VEN1 = 0;   // commission rate, percent
    double COMIS_VEN2 = 0;   // maintenance rate, percent
};

// Every seller, by name (two of one name stay apart by their code).
QList<Vendedor> ListaVendedores(sql::Database &db);
std::optional<Vendedor> LeVendedor(sql::Database &db, int codigo);

// A COM_VENDEDORES row with its title.
struct LinhaComissao {
    int CONTROLE = 0;
    int COD_VEN = 0;
    int NUM_BORDERO = 0;
    QString PAGO;        // as stored; empty counts as not paid
    QDate DATA_DOC;
    QDate DATA_PAG;
    QString TIPO_COM;
    QString NOM_CLIENTE;
    int NUM_BANCO = 0;
    QString NUM_AGENCIA;
    QString NUM_DOCUMENTO;
    QString NUM_CONTA;
    Currency VALOR_CHEQUE;
    bool Pagar = false;  // ticked to pay on the screen

    bool Comissao() const { return TIPO_COM == QLatin1String("C"); }   // anything else is maintenance
    bool Paga() const { return PAGO == QLatin1String("S"); }
};

// The seller's rows not yet paid whose DATA_DOC lies in the period, by DATA_DOC.
QList<LinhaComissao> ComissoesAbertas(sql::Database &db, int vendedor, const QDate &inicio, const QDate &fim);

struct TotaisComissao {
    Currency Geral;            // every row listed
    Currency BaseComissao;     // ticked rows of kind "C"
    Currency BaseManutencao;   // ticked rows of any other kind
    double Comissao = 0;       // rate 1 / 100 × commission base
    double Manutencao = 0;     // rate 2 / 100 × maintenance base
    double Pagar = 0;          // the two added
};
TotaisComissao CalculaTotaisComissao(const QList<LinhaComissao> &linhas, double taxaComissao, double taxaManutencao);

// Marks the rows paid (PAGO "S", DATA_PAG today) in one transaction. A row another workstation
// paid or removed meanwhile leaves every row as it was: throws Falha with the system's
// text, as for any refusal. Returns the number of rows paid.
int PagaComissoes(sql::Database &db, const QList<int> &controles);

#pragma once
// The titles of the factoring borderos after they were bought: settling them (one by one or in
// a batch), sending them to collection, the receipts of a title in collection (partial, payoff),
// writing a debt off, and reopening a settled title. Plain code with no widget: the settlement,
// debtors and cancellation screens gather their boxes into these structures and show the
// results; the tests and the benchmark call it directly.
//
// Rules kept here:
//  - each change of one title (its row, the client's credit, the commission row and the bank
//    movement) is one transaction, and the title changes only from the state the screen saw:
//    the UPDATE that changes it names that state (… WHERE CONTROLE = :c AND BAIXADO = 'N'), so a
//    title another workstation changed meanwhile is left alone and reported, never done twice;
//  - a batch (settling, or reopening every listed title) is one transaction in which each title
//    is one statement, its own savepoint: a title that fails or that another workstation changed
//    leaves nothing and is reported, the others and the batch's two cash rows (the total of the
//    titles it actually settled) commit together, so an interrupted batch leaves nothing;
//  - every movement written here is linked to its title (MOVIMENTO.CONTROLE), so reopening a
//    title deletes exactly its own movements.
#include "kernel/Currency.h"
#include "kernel/Falha.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace sql { class Database; }

// A title as the listings read it: its ITEM_BORDERO row with its bordero's date and client.
struct Titulo {
    int CONTROLE = 0;
    int NUM_BORDERO = 0;
    int ITEM_BORDERO = 0;
    QString DOC_CLIENTE;
    QString NOM_CLIENTE;
    int NUM_BANCO = 0;
    QString NUM_AGENCIA;
    QString NUM_CONTA;
    QString NUM_DOCUMENTO;
    QString CHEQUE_FORA;
    QString BAIXADO;
    QDate DATA_VENCIMENTO;
    QDate DATA_COMPENSA;
    QDate DATA_BAIXA;
    Currency VALOR_CHEQUE;
    Currency VALOR_LIQUIDO;
    Currency ADIANTAMENTO;
    // of the bordero and its client
    QDate DATA_BORDERO;
    int CODIGO = 0;
    QString NOM_CLI;
};

namespace MsgTitulos {
inline const QString ContaDeposito = QStringLiteral("Selecione a conta para depósito.");
inline const QString ValorAdiantamento = QStringLiteral("Informe corretamente o valor do adiantamento.");
}

// ---------------------------------------------------------------------------------------------
// Rules

// Kind of the commission of a settled title: "C" while the client is new to the seller (a
// period of zero or less, or at most `periodo` days since the client's registration), "M"
// (maintenance) otherwise. A client without a registration date counts as registered long ago.
QString TipoComissao(double periodo, const QDate &dataCadastro, const QDate &hoje);

// Balance due of a title in collection: face value minus what was received, raised (or, before
// the due date, lowered) by the monthly late-interest rate over 30-day months when `cobrarJuros`
// and the rate is above zero. No rounding.
double CalculaSaldoDevido(Currency valor, Currency adiantamento, bool cobrarJuros, double taxaMensal,
                          const QDate &vencimento, const QDate &hoje);

// ---------------------------------------------------------------------------------------------
// Listings

struct FiltroTitulos {
    QDate Inicio, Fim;             // both ends included
    std::optional<int> Cliente;    // CLIENTES.CODIGO
    std::optional<int> Banco;      // ITEM_BORDERO.NUM_BANCO
    QString Agencia;               // ITEM_BORDERO.NUM_AGENCIA, only with a bank; empty: any
};
// Open titles (BAIXADO "N") of factoring borderos due in the period, by drawer name.
QList<Titulo> ListaTitulosAbertos(sql::Database &db, const FiltroTitulos &f);
// The title with that CONTROLE as it is stored now; empty when it no longer exists.
std::optional<Titulo> LeTitulo(sql::Database &db, int controle);
// Titles in collection (BAIXADO "D") due in the period, by due date.
QList<Titulo> ListaDevedores(sql::Database &db, const QDate &inicio, const QDate &fim);
// Settled titles (BAIXADO "S") due in the period, or settled in it with `porBaixa`, by client name.
QList<Titulo> ListaBaixados(sql::Database &db, const QDate &inicio, const QDate &fim, bool porBaixa);

// ---------------------------------------------------------------------------------------------
// Changes. Each returns false, changing nothing, when the title is no longer in the state it
// was listed in (another workstation changed or removed it); each throws Falha, changing
// nothing, when the database refuses part of it.

// Settles an open title: BAIXADO "S" and DATA_BAIXA today, the face value back to the client's
// credit, the seller's commission row (kept paid when it was), and a credit movement of the face
// value into `conta`, carrying the bordero number when `lote`.
bool BaixaTitulo(sql::Database &db, const Titulo &t, const QString &conta, bool lote = false);

struct FalhaNoLote {
    int CONTROLE = 0;
    QString Documento;   // the title's document number
    QString Nome;        // its drawer
    QString Mensagem;
    bool ErroGrave = false;
};
struct ResultadoLote {
    QList<int> Baixados;          // CONTROLE of the titles settled
    QList<FalhaNoLote> Falhas;    // the titles not settled, with the reason
    Currency Total;               // face values of the titles settled
    bool CaixaGravado = false;    // the two cash rows were written (total above zero)
};
// Settles every title given and writes the two cash rows of the batch (cash in, cheques out)
// dated `dataCaixa` with the total actually settled, all in one transaction. `progresso`, when
// given, hears how many titles were done after each one. Throws Falha, leaving nothing
// written, when the cash rows or the commit are refused.
ResultadoLote BaixaLote(sql::Database &db, const QList<Titulo> &titulos, const QString &conta,
                        const QDate &dataCaixa, const std::function<void(int feitos)> &progresso = {});

// Sends an open title to collection (BAIXADO "D").
bool EnviaCobranca(sql::Database &db, const Titulo &t);

enum class Recebimento { Parcial, Quitado, Alterado };
// Records `valor` received of a title in collection whose balance due (interest included when
// charged) is `saldoDevido`: ADIANTAMENTO raised and a credit movement of `valor` into `conta`;
// a receipt of the whole balance also settles the title (DATA_BAIXA today), gives the face value
// back to the client's credit and writes the commission row as paid. The title must still hold
// the advance it was listed with. Throws Falha with MsgTitulos::ValorAdiantamento for an
// amount of zero or less or above the balance.
Recebimento RecebeTitulo(sql::Database &db, const Titulo &t, Currency valor, Currency saldoDevido,
                         const QString &conta);

// Writes a debt in collection off: BAIXADO "S" (DATA_BAIXA untouched) and the face value back to
// the client's credit; no movement, no commission.
bool CancelaDevedor(sql::Database &db, const Titulo &t);

// Reopens a settled title: BAIXADO "N" without a settlement date, its own movements deleted, the face value taken from
// the client's credit again and its unpaid commission row deleted (a paid one stays).
bool ReabreTitulo(sql::Database &db, const Titulo &t);

// Reopens every title given in one transaction (as ReabreTitulo each; Total is their face
// values); the ones that could not be reopened are reported. Throws Falha, leaving nothing
// written, when the commit is refused.
ResultadoLote ReabreLote(sql::Database &db, const QList<Titulo> &titulos, const std::function<void(int feitos)> &progresso = {});

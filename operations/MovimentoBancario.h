#pragma once
// The movements of the company's deposit accounts (MOVIMENTO) as the bank movement screen and
// the cheque entry form use them: the accounts offered, the list of one account over a period
// with its totals (the query the printed statement reads too), the check that keeps hand-typed
// cheques unique per account, and the deletion of one movement by its key. Plain code with no
// widget; the tests call it directly.
//
// A movement written by a settlement or a debtor receipt carries the title's CONTROLE; a movement
// typed by hand has none, and only those must be unique per account and cheque number.
#include "kernel/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace sql { class Database; }

struct ContaDeposito {
    QString Numero;   // CONTAS.NUM_CON
    QString Banco;    // BANCOS.NOM_BAN
    // The account box's item: number + " = " + bank name.
    QString Item() const { return Numero + QStringLiteral(" = ") + Banco; }
};

// Every account with its bank's name, ordered by the bank's name.
QList<ContaDeposito> ContasDeposito(sql::Database &db);
// The account number of an item of the account box: the text before the "=", trimmed.
QString ContaDoItem(const QString &item);
// The bank's name of a registered account; empty when the account is not registered.
std::optional<QString> BancoDaConta(sql::Database &db, const QString &conta);

// What selects and orders the movements of the list and of the statement.
struct FiltroExtrato {
    QDate DataInicial;
    QDate DataFinal;
    bool PorCompensado = true;   // the period applies to DATA_COMPENSADO (else DATA_EMISSAO)
    QString Conta;               // MOVIMENTO.NUM_CONTA
    QString DC;                  // "D", "C" or empty for both
    QString Ordem;               // one of ColunasOrdemExtrato(); anything else orders by DATA_EMISSAO
};

// The columns the list can be ordered by, in the grid's order.
const QStringList &ColunasOrdemExtrato();
// "Select * from MOVIMENTO where <date> >= :pDataIni and <date> <= :pDataFim and NUM_CONTA = :pConta
// [and DC = :pDC] ORDER BY <column>, ID".
QString ComandoExtrato(const FiltroExtrato &f);
QVariantMap ParametrosExtrato(const FiltroExtrato &f);

struct LinhaMovimento {
    int ID = 0;
    QString NUM_CONTA;
    QString NUM_CHEQUE;
    QString NUM_DOC;
    QDate DATA_EMISSAO;
    QDate DATA_COMPENSADO;
    Currency VALOR;
    QString HISTORICO;
    QString DC;
    std::optional<int> CONTROLE;
};

struct TotaisMovimento {
    Currency Debito;
    Currency Credito;
    Currency Saldo() const { return Credito - Debito; }
};

// The movements the filter selects, in its order (the query of the statement).
QList<LinhaMovimento> ConsultaMovimento(sql::Database &db, const FiltroExtrato &f);
// Debits are the rows with DC "D"; every other row is a credit.
TotaisMovimento SomaMovimento(const QList<LinhaMovimento> &linhas);

// True when another hand-typed movement (not `excetoId`) of the account has that cheque number.
bool ChequeJaLancado(sql::Database &db, const QString &conta, const QString &cheque,
                     std::optional<int> excetoId = std::nullopt);
// The key of the movement with that account and cheque number: a hand-typed one before one of a
// settled title, the first by key among several.
std::optional<int> MovimentoDoCheque(sql::Database &db, const QString &conta, const QString &cheque);

// Deletes exactly the movement with that key; false when another workstation removed it first.
// Throws sql::Error when the database refuses.
bool ExcluiMovimento(sql::Database &db, int id);

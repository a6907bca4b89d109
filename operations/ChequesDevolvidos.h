#pragma once
// Returned cheques (CH_DEVOLVIDO), typed by hand on the cash book screen: the list in its three
// views with its totals, adding, changing and deleting a cheque, the amount due with late interest
// at a monthly rate, and the receipt, which writes the interest earned into the cash book.
// Plain code with no widget.
//
// Rules kept here:
//  - the receipt writes its cash row and the cheque in one transaction, and the cheque keeps the
//    key of that very row (INSERT ... RETURNING);
//  - a cheque is received when an amount above zero was recorded for it (VALOR_RECEBIDO > 0),
//    in the list's views and at the receipt alike; a receipt of zero or less is refused;
//  - a cheque already received cannot be received again;
//  - a cheque without a due date has no interest: its receipt is refused;
//  - deleting a cheque and, when asked, its cash row is one transaction.
#include "kernel/Currency.h"
#include "kernel/Falha.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace sql { class Database; }

struct ChequeDevolvido {
    int ID = 0;
    QString NOME;
    Currency VALOR;
    QDate DATA_VENCIMENTO;
    QDate DATA_PRORROGACAO;
    QDate DATA_RECEBIMENTO;
    double JUROS = 0;             // the monthly rate used at the receipt, in percent
    Currency VALOR_RECEBIDO;
    int ID_CAIXA = 0;             // the cash row of the interest, 0 when none

    bool Recebido() const { return VALOR_RECEBIDO > Currency(); }
    // Days between the receipt and the due date, without sign; empty until received.
    std::optional<int> Dias() const;
};

enum class VisaoDevolvidos { Aberto, Recebido, Todos };

// The cheques of the view, in key order ("Aberto": nothing received yet).
QList<ChequeDevolvido> ListaDevolvidos(sql::Database &db, VisaoDevolvidos visao);

struct TotaisDevolvidos {
    Currency Total;               // face values
    Currency TotalRecebido;       // amounts received
};
TotaisDevolvidos SomaDevolvidos(const QList<ChequeDevolvido> &lista);

inline const QString MsgChequeJaRecebido = QStringLiteral("Este cheque já foi recebido. Tecle <ENTER>.");
inline const QString MsgValorRecebimento =
    QStringLiteral("Informe o valor recebido: ele deve ser maior que zero. Tecle <ENTER>.");
inline const QString MsgChequeSemVencimento =
    QStringLiteral("Cheque sem data de vencimento: informe a data de vencimento antes do recebimento. Tecle <ENTER>.");

// Adds the cheque (ID 0; its new key is written back) or changes the one with its key: name,
// value and both dates. An empty name or a value not above zero stores nothing (false).
// Throws Falha when the database refuses.
bool GravaDevolvido(sql::Database &db, ChequeDevolvido &c);

// Deletes the cheque and, with `excluiCaixa`, its interest row of the cash book, together.
// Throws Falha when the database refuses.
void ExcluiDevolvido(sql::Database &db, int id, bool excluiCaixa);

// The amount due at the receipt date: V + V x d x rate / 100 / 30, d the days from the due date
// (negative before it). A rate above zero is used as typed; else PARAMETROS.JUROS_MORA when above
// zero; else the amount stays what the user typed. Crédito is the amount less V.
struct CalculoJuros {
    double Valor = 0;             // for the value box
    std::optional<double> Taxa;   // the rate the interest box then shows (the parameters' one)
    double Credito = 0;
};
CalculoJuros CalculaJuros(double valor, const QDate &vencimento, const QDate &recebimento, double taxa,
                          double jurosMora, double valorDigitado);
// PARAMETROS.JUROS_MORA (0 when empty).
double JurosMora(sql::Database &db);

struct ResultadoRecebimento {
    int IdCaixa = 0;              // the cash row written, 0 when there was no interest
    Currency Credito;
};
// Records the receipt: the amount received (value box), the date and the rate. When the amount
// exceeds the face value, an ENTRADA/DINHEIRO row of the difference, "CH DEVOLV. - " + NOME, is
// written on that date. One transaction. Throws Falha: an amount not above zero, the
// cheque is gone, already received or without a due date, or the database refused.
ResultadoRecebimento RecebeDevolvido(sql::Database &db, int id, const QDate &data, double valorRecebido,
                                     double taxa);

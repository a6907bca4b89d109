#pragma once
// The cash book (CAIXA) as its screen and the benchmark use it: the rows of one day, the nine
// balances of a day and the manual entries (add, change, delete by key). Plain code with no
// widget; the printed reports are reports/RelatorioCaixa.
//
// Kinds of row: ENT_SAI "ENTRADA" (money in) or "SAIDA" (money out); TIPO "DINHEIRO", "CHEQUE",
// "FACTORING" or "DESPESA"; VALOR is always positive. An ENTRADA typed as FACTORING or DESPESA
// counts in no balance.
#include "kernel/Currency.h"
#include "kernel/Falha.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sql { class Database; }

namespace caixa {

inline const QString Entrada = QStringLiteral("ENTRADA");
inline const QString Saida = QStringLiteral("SAIDA");
const QStringList &Tipos();      // "DINHEIRO", "CHEQUE", "FACTORING", "DESPESA"

} // namespace caixa

struct LinhaCaixa {
    int ID = 0;
    QDate DATA;
    Currency VALOR;
    QString ENT_SAI;
    QString TIPO;
    QString JUSTIFICATIVA;
    std::optional<int> NUM_BORDERO;
    QString EXTERNO;
    QDateTime DATA_ALTERADO;
};

// The rows of one day, in key order.
QList<LinhaCaixa> CarregaDia(sql::Database &db, const QDate &dia);

// The balances of a day: M is the first day of its month, D the day.
struct SaldosCaixa {
    Currency SaldoDinheiroAnterior;   // cash before M
    Currency SaldoChequeAnterior;     // cheques before M
    Currency MovimentoMes;            // cheques in, M..D
    Currency SaldoDinheiro;           // cash up to D
    Currency SaldoCheque;             // cheques up to D
    Currency SaldoTotal;
    Currency LucroDia;                // cheques in - factoring out, on D
    Currency LucroMes;                // cheques in - factoring out - expenses, M..D
    Currency DespesaFutura;           // expenses dated after D
};
// The cash and cheque balances of the rows dated before a month's first day: the costly part of
// the balances (every earlier row), which the screen keeps while it shows days of that month.
struct SaldosAnteriores {
    QDate Mes;                        // the first day of the month
    Currency Dinheiro;
    Currency Cheque;
};
SaldosAnteriores CalculaSaldosAnteriores(sql::Database &db, const QDate &primeiroDia);
// The nine balances of a day from the earlier balances of its month and the rows from the
// month's first day on. An invalid date gives nothing; earlier balances of another month are
// read again.
std::optional<SaldosCaixa> CalculaSaldos(sql::Database &db, const QDate &dia, const SaldosAnteriores &anteriores);
std::optional<SaldosCaixa> CalculaSaldos(sql::Database &db, const QDate &dia);

// A manual entry as the entry panel gives it.
struct LancamentoCaixa {
    QString ENT_SAI;
    QString TIPO;
    QDate DATA;
    double VALOR = 0;            // the value box (two decimals)
    QString JUSTIFICATIVA;
};

// "Informe os dados corretamente! Tecle <ENTER>." when the date is missing or the value is not
// above zero; empty when the entry can be written.
QString ValidaLancamento(const LancamentoCaixa &l);
// Inserts the row and returns the key the database gave it. Throws Falha.
int IncluiLancamento(sql::Database &db, const LancamentoCaixa &l);
// Rewrites the row with that key and stamps DATA_ALTERADO with the clock's time. Throws Falha,
// also when the row is gone.
void AlteraLancamento(sql::Database &db, int id, const LancamentoCaixa &l);
// Deletes the row with that key; false when it was already gone.
bool ExcluiLancamento(sql::Database &db, int id);

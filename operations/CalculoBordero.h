#pragma once
// Bordero calculations that are not borderos: the simulator's reduced pricing and compensation
// date, and the stored calculations (CALCBORDERO with its ITEM_CALCBORDERO documents) with their
// number from CONTADOR, loading, storing and deleting. Plain code with no widget: the simulator
// and the stored-calculation screen gather their boxes into these structures and show the
// results; the tests call it directly.
//
// Rules kept here:
//  - the reduced pricing has a daily rate at three places, simple interest only, IOF per day
//    over 365 calendar days, no cheque or opening fee and no bordero totals;
//  - a stored calculation (header and documents) is written in one transaction, and so is its
//    deletion; the number is taken before, in a transaction of its own, so a calculation that is
//    not stored leaves a gap;
//  - the Ad Valorem and ISS ticks are stored with the header, so loading reprices as it was priced.
#include "kernel/Currency.h"
#include "kernel/Falha.h"
#include "operations/Precificacao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace sql { class Database; }

// ---------------------------------------------------------------------------------------------
// Reduced pricing

// The inputs of one reduced pricing, gathered from the simulator or the calculation screen.
struct DocumentoCalculo {
    QDate DataBordero;          // "Data :"
    QDate Vencimento;           // "Data Venc."
    long double Taxa = 0;       // percent a month, the rate the window holds
    Currency Valor;             // face value
    bool Fora = false;          // "Doc. de fora"
    bool Iof = false, Cpmf = false, AdValorem = false, Iss = false;
};

// Prices one document. `mudaDiaUtil` is PARAMETROS.MUDA_DIA_UTIL as the window read it when it
// opened; `parametros` the row read for this pricing; `adValoremCliente` the client's percentage
// (used only with Ad Valorem ticked). Throws std::invalid_argument on an invalid date.
ResultadoPrecificacao CalculaValorLiquidoReduzido(const DocumentoCalculo &doc,
                                                  const ParametrosPrecificacao &parametros,
                                                  const QString &mudaDiaUtil, Currency adValoremCliente,
                                                  const CalendarioFeriados &calendario);

// The same reading PARAMETROS (and the client's ad valorem when Ad Valorem is ticked) from the
// source. `codigoCliente` is the typed client code.
ResultadoPrecificacao CalculaValorLiquidoReduzido(const DocumentoCalculo &doc, FontePrecificacao &fonte,
                                                  const QString &mudaDiaUtil, const QString &codigoCliente,
                                                  const CalendarioFeriados &calendario);

// The document line of the calculation screens priced against the database (PARAMETROS, the
// client's ad valorem, the holidays), its net in cents as the row shows it: empty when a date is missing or the due date is not after
// the calculation's date. Throws std::runtime_error when Ad Valorem is ticked and the client code
// is unknown.
std::optional<Currency> PrecificaLinhaCalculo(sql::Database &db, const DocumentoCalculo &doc,
                                              const QString &codigoCliente, const QString &mudaDiaUtil);

// The simulator's compensation date: the due date plus the float days, moved to a business day
// as PARAMETROS says (the cheque rule of the bordero).
QDate DataCompensacaoSimulacao(bool fora, const QDate &vencimento, const ParametrosPrecificacao &parametros,
                               const CalendarioFeriados &calendario);
// The stored calculation's compensation date: due date + float days - 1, with no business-day
// shift.
QDate DataCompensacaoCalculo(bool fora, const QDate &vencimento, const ParametrosPrecificacao &parametros);

// ---------------------------------------------------------------------------------------------
// Simulation rows (in memory only)

struct LinhaSimulacao {
    QDate DATA_VENCIMENTO;
    QString CHEQUE_FORA = QStringLiteral("N");
    QDate DATA_COMPENSA;
    Currency VALOR_LIQUIDO;
    Currency VALOR_DOCUMENTO;
};

// ---------------------------------------------------------------------------------------------
// Stored calculations

// Column widths of ITEM_CALCBORDERO's texts, which the boxes of the screen take.
namespace LarguraItemCalculo {
constexpr int DOC_CLIENTE = 14;
constexpr int NOM_CLIENTE = 50;
constexpr int NUM_AGENCIA = 6;
constexpr int NUM_CONTA = 12;
constexpr int NUM_DOCUMENTO = 15;
}

// One document: an ITEM_CALCBORDERO row.
struct ItemCalculo {
    std::optional<int> CONTROLE;   // key given by the database; empty until stored
    QString DOC_CLIENTE;
    QString NOM_CLIENTE;
    int NUM_BANCO = 0;
    QString NUM_AGENCIA;
    QString NUM_CONTA;
    QString NUM_DOCUMENTO;
    QDate DATA_VENCIMENTO;
    Currency VALOR_CHEQUE;
    Currency VALOR_LIQUIDO;        // in cents, as the row shows it
    QString CHEQUE_FORA = QStringLiteral("N");
    QDate DATA_COMPENSA;
};

struct CalculoBordero {
    int NUM_BORDERO = 0;
    QDate DATA_BORDERO;
    bool Iof = false, Cpmf = false, AdValorem = false, Iss = false;
    int COD_CLIENTE = 0;
    double TAXA = 0;
    QList<ItemCalculo> Itens;
    QList<int> Excluidos;          // CONTROLE of stored documents removed on the screen
    bool Novo = true;              // the header is inserted (false: a loaded one is rewritten)
};

// "Total Receber" and "Líquido": the face and net values added in currency arithmetic.
struct TotaisCalculo {
    Currency TotalReceber;
    Currency Liquido;
};
TotaisCalculo SomaCalculo(const QList<ItemCalculo> &itens);

// Reprices every document with the calculation's date, rate and ticks (each its own CHEQUE_FORA,
// due date and face value) and writes the new VALOR_LIQUIDO in cents; DATA_COMPENSA stays. Returns the totals.
TotaisCalculo RecalculaCalculo(CalculoBordero &c, FontePrecificacao &fonte, const QString &mudaDiaUtil,
                               const CalendarioFeriados &calendario);

// The client of a calculation: CLIENTES joined to its rate (TAXAS), by the typed code bound as a
// parameter; empty when the code is not a number or no client has it.
struct ClienteCalculo {
    int CODIGO = 0;
    QString NOM_CLI;
    QString CANCELADO;
    double Taxa = 0;   // TAXAS.VALOR
};
std::optional<ClienteCalculo> LeClienteCalculo(sql::Database &db, const QString &codigo);

// Takes the calculation number: CONTADOR.COD_CALCBORDERO as it stands, the counter moving one on,
// committed at once. Throws Falha.
int TomaNumeroCalculo(sql::Database &db);

// Reads a stored calculation with its documents in CONTROLE order; empty when none.
std::optional<CalculoBordero> CarregaCalculo(sql::Database &db, int numero);

// Stores the calculation (header with the totals of SomaCalculo, new, changed and removed
// documents) in one transaction. On success the calculation is the stored one (documents keyed,
// nothing removed pending, Novo false). Throws Falha with nothing written.
TotaisCalculo GravaCalculo(sql::Database &db, CalculoBordero &c);

// Deletes the calculation and its documents in one transaction. Throws Falha.
void ExcluiCalculo(sql::Database &db, int numero);

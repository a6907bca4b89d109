#pragma once
// A financing contract in memory (header and instalments) and what happens to it in the database:
// loading, storing with its effect on the client's credit and on the cash book, deleting, and the
// receipt of an instalment and its cancellation. Plain code with no widget: the financing and
// receipt screens gather their boxes into these structures and show the results; the tests call
// it directly.
//
// Rules kept here:
//  - a contract is a BORDERO row with TIPO "F" numbered from the counter of the borderos, with one
//    ITEM_BORDERO row per instalment;
//  - every change that writes several rows (store, delete, receipt, cancellation) is one
//    transaction and lands whole or not at all;
//  - the client's credit moves by the principal shares (VALOR_CHEQUE): a contract takes the shares
//    of its open instalments, each receipt gives its share back and each cancellation takes it
//    again, so a contract paid off leaves the client's balance where it was before it; a changed
//    or deleted contract gives back what the database says it holds, read in the same transaction.
#include "kernel/Currency.h"
#include "operations/Bordero.h"
#include "operations/PlanosFinanciamento.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace sql { class Database; }

// One instalment of the contract as the screen's list holds it.
struct ParcelaContrato {
    ParcelaFinanciamento Dados;
    std::optional<int> CONTROLE;          // key given by the database; empty until stored
    std::optional<QString> BaixadoLido;   // BAIXADO as read (the store refuses to overwrite a change)
    QDate DATA_RECEBIDO;                  // read only: written by the receipt
    double VALOR_RECEBIDO = 0;
    bool Recebida() const { return Dados.BAIXADO == QLatin1String("S"); }
};

// The list of the financing screen, top to bottom, with its current row (see ListaParcelas).
class ListaParcelasContrato : public ListaParcelas {
public:
    QList<ParcelaContrato> Linhas;
    int Atual = -1;

    int Quantidade() const override { return Linhas.size(); }
    void Insere(const ParcelaFinanciamento &parcela) override;
    Currency ValorChequeAtual() const override;
    Currency ValorLiquidoAtual() const override;
    void AlteraAtual(Currency valorCheque, Currency valorLiquido) override;
};

struct CabecalhoFinanciamento {
    int NUM_BORDERO = 0;
    QDate DATA_BORDERO;
    QTime HORA_BORDERO;
    PlanoFinanciamento Plano = PlanoFinanciamento::Simples;
    int COD_CLIENTE = 0;
    QString NomeCliente;                 // the justification of the cash rows
    double TAXA = 0;                     // percent a month
    double DESPESA_BANCARIA = 0;         // money boxes (two decimals)
    double OUTRA_DESPESA = 0;
    std::optional<int> COD_ATENDENTE;    // empty: the columns keep what they held
};

// What the database held for a stored contract when it was loaded.
struct FinanciamentoLido {
    double TOTAL_BORDERO = 0;
    double PAGO_BORDERO = 0;
    int QTD_DOCUMENTO = 0;
};

struct ContratoFinanciamento {
    CabecalhoFinanciamento Cabecalho;
    ListaParcelasContrato Parcelas;
    QList<int> Excluidos;                      // CONTROLE of stored rows removed on the screen
    std::optional<FinanciamentoLido> Lido;     // empty for a new contract
    bool Novo() const { return !Lido.has_value(); }
};

// The header totals by the invariant: the sum of the instalments, and the sum of the principal
// shares less the two expenses (each addition kept to two decimals as the boxes keep it); Credito is
// what the contract holds of the client's credit, the principal shares of the open instalments.
struct TotaisContrato {
    double TotalReceber = 0;
    double Liquido = 0;
    double Credito = 0;
    int Quantidade = 0;
};
TotaisContrato SomaFinanciamento(const ContratoFinanciamento &c);

// Gives the rows the numbers 1, 2, ... in list order.
void RenumeraParcelas(ListaParcelasContrato &lista);

// Reads a stored financing contract (TIPO "F") with its instalments in ITEM_BORDERO order; empty
// when there is none with that number.
std::optional<ContratoFinanciamento> CarregaFinanciamento(sql::Database &db, int numero);

// Stores the contract, whose number was taken at Incluir (TomaNumeroBordero): header (TIPO "F"),
// instalments (new, changed, removed), the client's credit and the two cash rows (ENTRADA/CHEQUE of
// the instalments, SAIDA/FACTORING of the net), in one transaction. On success the contract in
// memory is the stored one; its rows are kept in cents. Throws Falha with the system's text when the database refuses
// any part (nothing is written then).
TotaisContrato GravaFinanciamento(sql::Database &db, ContratoFinanciamento &c);

// Deletes a stored contract with its instalments and cash rows and gives back the credit it holds,
// in one transaction. A contract with a received instalment ("S") is left alone.
ResultadoExclusao ExcluiFinanciamento(sql::Database &db, int numero);

// ---------------------------------------------------------------------------------------------
// Receipt of instalments

// One instalment as the receipt screen lists it.
struct ParcelaRecebimento {
    int ITEM_BORDERO = 0;
    QString NUM_DOCUMENTO;
    QDate DATA_VENCIMENTO;
    double VALOR_CHEQUE = 0;
    double VALOR_LIQUIDO = 0;
    double VALOR_RECEBIDO = 0;
    QDate DATA_RECEBIDO;
    bool Recebida() const { return VALOR_RECEBIDO > 0; }
};

// Every instalment of one financing contract, received or not, in ITEM_BORDERO order, with the
// contract's rate, date and client. No rows when the number is not a financing contract.
struct ParcelasDoContrato {
    int NUM_BORDERO = 0;
    double TAXA = 0;
    QDate DATA_BORDERO;
    QString NOM_CLI;
    int COD_CLIENTE = 0;
    QList<ParcelaRecebimento> Parcelas;
};
ParcelasDoContrato CarregaParcelas(sql::Database &db, const QString &NumBordero);

// The three totals of the receipt screen: every instalment, what was received, and the instalments
// for which nothing was received yet.
struct TotaisRecebimento {
    double TotalReceber = 0;
    double TotalRecebido = 0;
    double FaltaReceber = 0;
};
TotaisRecebimento CalculaTotaisFinanciamento(const QList<ParcelaRecebimento> &parcelas);

// The amount proposed for an instalment P at the contract's monthly rate T due on `vencimento` and
// paid on `pagamento`, two decimals: early, a simple discount of T / 30 a day; on the due date, P;
// late, P compounded by the database procedure JUROSCOMP for the days late.
double CalculaValorReceber(sql::Database &db, double parcela, double taxa, const QDate &vencimento,
                           const QDate &pagamento);

enum class ResultadoBaixa { Feita, JaMudou };

// Records the receipt of instalment `item` of contract `numero`: its dates and amount, BAIXADO "S",
// only while it is open, and gives its principal share back to the contract's client, in one
// transaction. JaMudou (nothing written) when the instalment was no longer open (received by
// another workstation) or no longer exists. Throws Falha when the database refuses.
ResultadoBaixa BaixaParcela(sql::Database &db, int numero, int item, const QDate &data, double valor);

// Cancels the receipt: the instalment open again with nothing received, and its share taken from
// the client's credit again, in one transaction; JaMudou when it was no longer received.
ResultadoBaixa CancelaBaixaParcela(sql::Database &db, int numero, int item);

extern const QString MsgParcelaJaMudou;   // told to the workstation that lost the race
extern const QString MsgOcupadoPorOutro;
extern const QString MsgParcelaSemValor;  // a row whose instalment is 0,00: the contract is not stored  // rows another workstation kept busy: nothing written

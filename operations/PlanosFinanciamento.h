#pragma once
// The four instalment plans of a financing contract ("Simples", "Composto", "PRICE", "SAC"):
// the rows one line of the instalment panel generates, their amounts and due dates and the
// header totals. Plain code: the financing screen copies the line's boxes into LinhaParcelas,
// lets these functions fill its instalment list and shows the totals.
//
// Box values (V, P1, the totals) keep two decimals, halves away from zero. A row's principal share
// and instalment are kept in cents, as the grid shows them, so that what is shown is what is stored
// and summed; the shares of a line add up to the amount financed, the last row generated taking the
// cents the rounded shares miss or exceed. The SAC schedule columns are floats written as computed.
#include "kernel/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Position of the plan in rdgrpTipoCalculo, stored as BORDERO.TIPO_FINANCIAMENTO "0".."3".
enum class PlanoFinanciamento { Simples = 0, Composto = 1, Price = 2, Sac = 3 };

// One generated instalment (an ITEM_BORDERO row of the contract).
struct ParcelaFinanciamento {
    int NUM_BORDERO = 0;
    int ITEM_BORDERO = 0;
    Currency VALOR_CHEQUE;      // principal share
    Currency VALOR_LIQUIDO;     // instalment
    QDate DATA_VENCIMENTO;
    QDate DATA_COMPENSA;
    int DIAS = 0;
    int NUM_BANCO = 0;
    QString NUM_AGENCIA = QStringLiteral("0");
    QString NUM_CONTA = QStringLiteral("0");
    QString DOC_CLIENTE;
    QString NOM_CLIENTE;
    QString BAIXADO = QStringLiteral("N");
    QString BAIXAR = QStringLiteral("0");
    QString CHEQUE_FORA = QStringLiteral("N");
    QString NUM_DOCUMENTO;
    double SALDO_INICIAL = 0;
    double JUROS = 0;
    double SALDO_ATUALIZADO = 0;
    double AMORTIZACAO = 0;
    double SALDO_DEVEDOR = 0;
};

// The contract's instalment list as the screen shows it, top to bottom, with its current row.
// A new row goes in before the current one and becomes current, so the rows of one line stand
// newest first above the row that was current when the line began.
class ListaParcelas {
public:
    virtual ~ListaParcelas() = default;
    virtual int Quantidade() const = 0;
    virtual void Insere(const ParcelaFinanciamento &parcela) = 0;
    // The principal share and instalment of the current row (the row added last), and their change.
    virtual Currency ValorChequeAtual() const = 0;
    virtual Currency ValorLiquidoAtual() const = 0;
    virtual void AlteraAtual(Currency valorCheque, Currency valorLiquido) = 0;
};

// The list held in memory.
class ListaParcelasMemoria : public ListaParcelas {
public:
    QList<ParcelaFinanciamento> Linhas;   // top to bottom
    int Atual = -1;                       // current row, -1 when the list is empty

    int Quantidade() const override { return Linhas.size(); }
    void Insere(const ParcelaFinanciamento &parcela) override;
    Currency ValorChequeAtual() const override;
    Currency ValorLiquidoAtual() const override;
    void AlteraAtual(Currency valorCheque, Currency valorLiquido) override;
};

// The header totals of the financing screen.
struct TotaisFinanciamento {
    long double TotalReceber = 0;   // crrncedtTotalReceber: sum of the instalments
    long double Liquido = 0;        // crrncedtLiquido: sum of the principal shares (less expenses)
    int Quantidade = 0;             // edtQtdDocumento: rows in the list
};

// The line typed in the instalment panel.
struct LinhaParcelas {
    PlanoFinanciamento Plano = PlanoFinanciamento::Simples;
    long double Valor = 0;          // V, "Valor Financiado"
    long double Quantidade = 0;     // Nt, "Qtd. Parc." as typed (its whole part is the row count)
    long double Taxa = 0;           // T, percent a month
    QDate Vencimento;               // D1; invalid when the box shows the empty mask
    QDate Data;                     // D0, contract date
    QString Documento;              // "N.º Documento", may be empty
    int NumBordero = 0;             // "Nº Controle"
    long double ValorParcela = 0;   // P1, "Valor 1º Parcela" (Simples and Composto)
    int Dias = 0;                   // "Dias" box
    QString DocCliente;             // CLIENTES.CGCCPF (mask characters are removed)
    QString NomCliente;             // client name shown
};

// PV x i / (1 - (1 + i)^-N), i = Taxa / 100, not rounded; a rate of zero gives PV / N.
// Throws std::invalid_argument when N is below 1.
long double CalculaPrestacaoPrice(long double PV, long double Taxa, long double N);
// N x V / ((1 - (1 + i)^-N) / i): N times the level instalment, not rounded; a rate of zero
// gives V. Throws std::invalid_argument when N is below 1.
long double CalculaTotalComposto(int N, long double Taxa, long double V);

// "Valor 1º Parcela" when V is left: Simples V x T / 100 + V / Nt, Composto the level
// instalment; empty for PRICE and SAC (the box is not touched). A count below 1 gives 0.
std::optional<long double> CalculaValorParcela(PlanoFinanciamento plano, long double V, long double Nt,
                                               long double T);
// "Dias" when the first due date is left: whole days between D1 and D0, without sign.
int CalculaDias(const QDate &vencimento, const QDate &data);

// The outcome of a line.
struct ResultadoParcelas {
    bool Aceita = false;
    QString Mensagem;   // shown in a plain message window when the line is refused
};

extern const QString MensagemDadosIncorretos;   // "Verifique se todos os dados foram informados corretamente."
extern const QString MensagemQuantidadeParcelas;
extern const QString MensagemParcelaZero;       // an instalment that would be 0,00

// Generates the rows of the line into the list and moves the totals. Refused (nothing made) when
// D1 is empty or V is not above zero, when the count is below 1, or when the instalment would be
// zero (for "Simples" and "Composto" the line's P1 as the box shows it). PRICE and SAC generate only
// into an empty list; a further line is accepted without effect.
ResultadoParcelas IncluiParcelas(const LinhaParcelas &linha, ListaParcelas &lista, TotaisFinanciamento &totais);
// The rows of "PRICE", or of "SAC" through GeraTabelaSac (only into an empty list).
void GeraParcelasPriceSac(const LinhaParcelas &linha, ListaParcelas &lista, TotaisFinanciamento &totais);
// The SAC schedule of N rows on V at the monthly rate T.
void GeraTabelaSac(int N, long double V, long double T, const LinhaParcelas &linha, ListaParcelas &lista,
                   TotaisFinanciamento &totais);
// The "Simples" and "Composto" rows.
void GeraParcelasSimples(const LinhaParcelas &linha, ListaParcelas &lista, TotaisFinanciamento &totais);
void GeraParcelasComposto(const LinhaParcelas &linha, ListaParcelas &lista, TotaisFinanciamento &totais);

// Rounding half up to `casas` decimals: the whole part of valor x 10^casas + 0.5, divided back.
long double ArredondaMeioAcima(long double valor, int casas);

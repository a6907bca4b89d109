#pragma once
// A factoring bordero in memory (header and items) and what happens to it in the database:
// the next number from CONTADOR, loading, storing with its effect on the client's credit and on
// the cash book, and deleting. Plain code with no widget: the bordero screen gathers its boxes
// into these structures and shows the results; the tests and the benchmark call it directly.
//
// Rules kept here:
//  - the whole store (header, items, credit, cash rows) is one transaction; the number is taken
//    before it in a transaction of its own, so a failed store leaves a gap in the numbering;
//  - refused items (BAIXADO "C") count in none of the stored totals, the credit movement or the
//    cash rows, and the tax totals are always the sum over the items;
//  - a changed or deleted bordero gives back what the database says it took (its stored total
//    and client), read in the same transaction that writes.
#include "kernel/Currency.h"
#include "kernel/Falha.h"
#include "operations/Precificacao.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace sql { class Database; class Error; class Transaction; }

// Kind of bordero, BORDERO.TIPO_FACTORING: "C" cheques, "B" bank slips, "P" instalments.
enum class TipoBordero { Cheque, Boleto, Parcelamento };
QString TipoFactoring(TipoBordero tipo);
// "C" gives cheques, "B" bank slips, any other text instalments.
TipoBordero TipoDeFactoring(const QString &tipoFactoring);

// One document of the bordero: an ITEM_BORDERO row.
struct ItemBordero {
    std::optional<int> CONTROLE;   // key given by the database; empty until stored
    int NUM_BORDERO = 0;
    int ITEM_BORDERO = 0;
    std::optional<int> PARCELA;
    QString DOC_CLIENTE;
    QString NOM_CLIENTE;
    int NUM_BANCO = 0;
    QString NUM_AGENCIA;
    QString NUM_CONTA;
    QString NUM_DOCUMENTO;
    QString TEL_CLIENTE;
    QString CHEQUE_FORA = QStringLiteral("N");
    QString BAIXADO = QStringLiteral("N");
    QString BAIXAR = QStringLiteral("0");
    QDate DATA_LANCAMENTO;
    QDate DATA_VENCIMENTO;
    QDate DATA_COMPENSA;
    QDate DATA_BAIXA;              // read only: written by the settlement
    int DIAS = 0;
    Currency VALOR_CHEQUE;
    Currency VALOR_LIQUIDO;
    std::optional<double> FATOR;
    Currency TAXA_IOF;             // amounts of the pricing, not rates
    Currency TAXA_CPMF;
    Currency TAXA_ISS;
    Currency ADVALOREM;
    // BAIXADO as the database held it when the item was read: the store refuses to overwrite
    // an item whose state another workstation changed meanwhile.
    std::optional<QString> BaixadoLido;

    bool Recusado() const { return BAIXADO == QLatin1String("C"); }
};

// The header of the bordero as the screen's boxes give it.
struct CabecalhoBordero {
    int NUM_BORDERO = 0;           // the definitive number once stored (0 for a new bordero before)
    QDate DATA_BORDERO;
    QTime HORA_BORDERO;
    TipoBordero Tipo = TipoBordero::Cheque;
    bool Composto = false;         // TIPO_JURO_FACTORING "1"
    bool Iof = false, Cpmf = false, AdValorem = false, Iss = false, TaxaCheque = false, Tac = false;
    int COD_CLIENTE = 0;
    QString NomeCliente;           // the justification of the cash rows
    double TAXA = 0;               // percent a month
    // money boxes (two decimals)
    double ARREDONDA = 0;
    double DESPESA_BANCARIA = 0;
    double OUTRA_DESPESA = 0;
    double TAXA_ABERTURA = 0;
    std::optional<int> COD_ATENDENTE;   // empty: the columns keep what they held
};

// What the database held for a stored bordero when it was loaded.
struct BorderoLido {
    int COD_CLIENTE = 0;
    double TOTAL_BORDERO = 0;
    QDateTime DATA_ALTERADO;
};

struct Bordero {
    CabecalhoBordero Cabecalho;
    QList<ItemBordero> Itens;
    QList<int> Excluidos;                 // CONTROLE of stored items removed on the screen
    std::optional<BorderoLido> Lido;      // empty for a new bordero
    bool Novo() const { return !Lido.has_value(); }
};

// The bordero's totals, worked out from its items as the store writes them.
struct TotaisBordero {
    int Quantidade = 0;           // every item, refused ones included
    double TotalReceber = 0;      // face values of the items not refused (box: two decimals)
    double Liquido = 0;           // their net values + rounding - bank fees - other charges
    double Cancelado = 0;         // face values of the refused items
    // tax totals of the items not refused (floats, as the pricing gives them)
    double Iof = 0, Iss = 0, Cpmf = 0;
    double Encargos = 0;          // CPMF + ad valorem + ISS, stored as BORDERO.ADVALOREM
};
TotaisBordero SomaBordero(const Bordero &b);
// The tax totals only (IOF, ISS, CPMF, charges) over the items not refused.
TotaisPrecificacao TotaisDosItens(const QList<ItemBordero> &itens);

namespace MsgBordero {
inline const QString NovoNaoGravadoConcorrencia = QStringLiteral(
    "O bordero não foi gravado: outro usuário estava gravando um bordero ou alterando o cadastro deste "
    "cliente ao mesmo tempo. Os documentos continuam na tela; tecle F5 para gravar novamente.");
inline const QString NaoGravadoConcorrencia = QStringLiteral(
    "As alterações do bordero não foram gravadas: outro usuário estava alterando o cadastro deste "
    "cliente ao mesmo tempo. Os documentos continuam na tela; tecle F5 para gravar novamente.");
}

// Moves the client's credit by `valor` inside `tr`: a positive value takes it (DISPONIVEL down,
// SALDO_DEVEDOR up), a negative one gives it back; one update on the row as the database holds it.
void MoveCreditoCliente(sql::Database &db, sql::Transaction &tr, int cliente, double valor);

// Rewrites the two cash-book rows of bordero or contract `numero` inside `tr`: ENTRADA/CHEQUE of
// `entrada` and SAIDA/FACTORING of `saida`, dated `data`, justified by the client's name.
void GravaCaixaBordero(sql::Database &db, sql::Transaction &tr, int numero, const QDate &data,
                       const QString &justificativa, double entrada, double saida);

// CONTADOR.COD_BORDERO + 1, as a proposal: nothing is written.
int ProximoNumeroProposto(sql::Database &db);
// Takes the next number with one locked update of CONTADOR.COD_BORDERO, committed at once (the
// counter is shared with the financing contracts). Throws sql::Error.
int TomaNumeroBordero(sql::Database &db);

// Reads a stored factoring bordero with its items (in ITEM_BORDERO order); empty when none.
std::optional<Bordero> CarregaBordero(sql::Database &db, int numero);

struct ResultadoGravacao {
    int Numero = 0;
    TotaisBordero Totais;
};
// Stores the bordero: a new one takes its number (TomaNumeroBordero) and is inserted; a stored one
// is rewritten and its DATA_ALTERADO set. Writes the items (new, changed and removed), moves the
// client's credit (DISPONIVEL down, SALDO_DEVEDOR up by the total; a stored bordero first gives
// back its stored total to its stored client) and rewrites its two cash rows, all in one
// transaction; an update conflict with another workstation restarts it after a growing pause, a
// few times, and a row locked longer than the connection's lock timeout ends it with the
// contention message of MsgBordero (not grave: the screen keeps the bordero). On success
// the bordero is the stored one (its number, the items' keys and rounded net values, what was
// stored as read), so storing it again changes it. Throws Falha (nothing written but the
// counter) when the database refuses any part; the bordero is then left as it was, number aside.
ResultadoGravacao GravaBordero(sql::Database &db, Bordero &b);

enum class ResultadoExclusao { Excluido, ComBaixados, NaoEncontrado };
// Deletes a stored bordero with its items and cash rows and gives its stored total back to its
// stored client, in one transaction. A bordero with a settled item ("S") is left alone.
// Throws Falha when the database refuses.
ResultadoExclusao ExcluiBordero(sql::Database &db, int numero);

// ---------------------------------------------------------------------------------------------
// Pricing of the items

// The inputs of a pricing that come from the header boxes.
DocumentoPrecificacao DocumentoDoCabecalho(const CabecalhoBordero &c);

// Prices one cheque or bank slip (its VALOR_CHEQUE, DATA_VENCIMENTO and CHEQUE_FORA, the
// out-of-town flag of both kinds) and writes
// VALOR_LIQUIDO, DIAS, TAXA_IOF, TAXA_CPMF, TAXA_ISS, ADVALOREM and DATA_COMPENSA into it, reading
// PARAMETROS (and the client's ad valorem) once from the source. A cheque keeps its net at two
// places and stores zero days as one; a slip keeps four places and its days. Returns the pricing.
ResultadoPrecificacao PrecificaItem(ItemBordero &item, TipoItem tipo, const CabecalhoBordero &c,
                                    FontePrecificacao &fonte, const CacheParametros &cache,
                                    const CalendarioFeriados &calendario);

// Reprices every item ("Recalcular"): cheques and slips not refused are priced again as when they
// were typed (PrecificaItem: VALOR_LIQUIDO, DIAS, DATA_COMPENSA, TAXA_IOF, TAXA_CPMF, TAXA_ISS and
// ADVALOREM from one calculation), the net kept at four places; PARAMETROS and the client's ad
// valorem are read once for the whole bordero. Instalments are only added up. Returns the totals
// as the screen shows them (the rounding box added, the fee and other-charge boxes taken off; the
// fees are not recomputed).
ResultadoRecalculo RecalculaBordero(Bordero &b, FontePrecificacao &fonte, const CacheParametros &cache,
                                    const CalendarioFeriados &calendario);
// The same against the database, as the screen runs it: the holidays read once as well.
ResultadoRecalculo RecalculaBordero(sql::Database &db, Bordero &b, const CacheParametros &cache);

// The items of an instalment plan: `quantidade` rows sharing the gross and the net value in cents
// (the last row takes the cents the others leave, so the rows add up to both), due 30, 60 ...
// days after the launch date, numbered from `primeiroItem`.
QList<ItemBordero> GeraParcelas(int quantidade, double valorBruto, Currency fator, double valorLiquido,
                                const QDate &lancamento, const QString &docCliente,
                                const QString &nomeCliente, int primeiroItem);

// Renumbers the items 1, 2, ... in their order.
void RenumeraItens(QList<ItemBordero> &itens);

#pragma once
// Pricing of the documents of a bordero: days to compensation, the rate that applies, simple or
// compound discount, CPMF, IOF, ad valorem and ISS, the net value; the compensation date of an
// item; the bank fees, the TAC, the instalment factor and the repricing of all items.
//
// Plain code with no widget: the bordero screen gathers its boxes into the structures below,
// calls the function of the same name as its method and shows the result; the simulator reuses
// the building blocks. All arithmetic runs in long double; a value written to a money field is
// turned into a Currency (four decimals, halves to even) by the caller or the helpers below.
#include "kernel/Currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace sql { class Database; class Statement; }

// ---------------------------------------------------------------------------------------------
// Parameters

// One PARAMETROS row as the pricing reads it: money columns at four decimals (Currency), float
// columns as they are, days as whole numbers, flags as trimmed texts. Null reads as 0 / "".
struct ParametrosPrecificacao {
    // read afresh by every pricing
    QString CALCULO_VENCIMENTO;
    int DIA_MINIMO = 0;
    Currency IOF_COBRAR, CPMF_COBRAR, ISS_COBRAR;
    Currency VALOR_DOC_FORA, VALOR_DOC_DENTRO;
    int DIAS_DOC_FORA = 0, DIAS_DOC_FORA_MAIOR = 0;
    int DIAS_DOC_DENTRO = 0, DIAS_DOC_DENTRO_MAIOR = 0;
    int DIAS_BOLETO = 0;
    int DIA_PROMOCAO = 0, DIAFIM_PROMOCAO = 0;
    double VALOR_PROMOCAO = 0, TAXA_PROMOCAO = 0;
    double VALOR_INFERIOR = 0, TAXA_INFERIOR = 0;
    double VALOR_SUPERIOR = 0, TAXA_SUPERIOR = 0;
    int DIAS_ADVALOREM = 0;
    // kept by the bordero screen between resets (see CacheParametros)
    int DIA_ADICIONAL = 0;
    Currency TAXA_BOLETO, TAXA_CHEQUE;
    Currency CREDITO_POR_CPF, CREDITO_POR_DOC;
    int LIMITE_PRAZO = 0;
    QString POR_EMPRESA, MUDA_DIA_UTIL, TERMO_SIMPLES, BANCO_AUTOMATICO, COMPOSTO_FACTORING;
    // read when the TAC box is left
    double TAC_COBRAR = 0;
};

// What the bordero screen keeps from PARAMETROS when it is reset; the pricing takes the
// business-day switches and the additional days from here, not from the row read per document.
struct CacheParametros {
    int DIA_ADICIONAL = 0;
    Currency TAXA_BOLETO, TAXA_CHEQUE;
    Currency CREDITO_POR_CPF, CREDITO_POR_DOC;
    int LIMITE_PRAZO = 0;
    QString POR_EMPRESA, MUDA_DIA_UTIL, TERMO_SIMPLES, BANCO_AUTOMATICO;
    QString CALCULO_VENCIMENTO;
    bool Composto = false;   // COMPOSTO_FACTORING "S": new borderos start with compound interest

    static CacheParametros De(const ParametrosPrecificacao &p);
};

// Reads the PARAMETROS row ("Select * from PARAMETROS"). Throws sql::Error on a database failure
// and std::runtime_error when the table has no row.
ParametrosPrecificacao CarregaParametros(sql::Database &db);
// The current row of a "Select * from PARAMETROS" read as above.
ParametrosPrecificacao LeParametros(const sql::Statement &st);

// CLIENTES.AD_VALOREM (at four decimals) of the client whose CODIGO is the typed code, bound as a
// parameter. Throws std::runtime_error when the code is not a number or no client has it.
Currency CarregaAdValoremCliente(sql::Database &db, const QString &codigoCliente);

// FATOR of TABELA_FATOR for an instalment count, at four decimals; empty when no row exists.
std::optional<Currency> CarregaFator(sql::Database &db, int parcela);

// ---------------------------------------------------------------------------------------------
// Holidays and business days

// Holidays recur every year and are kept as "dd/mm" (FERIADOS.DATA).
class CalendarioFeriados {
public:
    virtual ~CalendarioFeriados() = default;
    virtual bool EhFeriado(const QDate &data) const = 0;

    // The date itself when it is a business day, else the next one: a holiday moves one day on,
    // then a Sunday one day and a Saturday two, the holiday test always first (a Friday holiday
    // leads to Monday, a Saturday before a Monday holiday to Tuesday).
    // Throws std::invalid_argument for an invalid date.
    QDate ProximoDiaUtil(QDate data) const;
};

// The holiday set read once ("dd/mm" texts).
class FeriadosFixos : public CalendarioFeriados {
public:
    FeriadosFixos() = default;
    explicit FeriadosFixos(const QSet<QString> &diasMeses);
    bool EhFeriado(const QDate &data) const override;
    void Inclui(const QString &diaMes);
    const QSet<QString> &Dias() const { return m_dias; }

    // Every FERIADOS.DATA of the database.
    static FeriadosFixos Carrega(sql::Database &db);

private:
    QSet<QString> m_dias;
    bool m_tabela[13][32] = {};   // [month][day], filled from the "dd/mm" texts
};

// One look-up in FERIADOS per day tested, as the shared business-day routine does, so that a
// holiday registered meanwhile counts at once.
class FeriadosBanco : public CalendarioFeriados {
public:
    explicit FeriadosBanco(sql::Database &db) : m_db(&db) {}
    bool EhFeriado(const QDate &data) const override;

private:
    sql::Database *m_db;
};

// The holidays read once for a set of pricings (one select of FERIADOS), each day then tested as
// the per-day look-up tests it: its "dd/mm" text equal to a DATA, trailing blanks ignored.
class FeriadosLidos : public CalendarioFeriados {
public:
    explicit FeriadosLidos(sql::Database &db);
    bool EhFeriado(const QDate &data) const override;

private:
    QSet<QString> m_dias;
};

// ---------------------------------------------------------------------------------------------
// Pricing of one document

// The inputs of one pricing, gathered from the bordero screen.
struct DocumentoPrecificacao {
    bool Fora = false;          // "de fora": not of the local clearing area
    bool Iof = false;           // chckbxIof
    QDate DataBordero;
    QDate Vencimento;
    long double TaxaBordero = 0; // percent a month
    Currency Valor;             // face value
    bool Cpmf = false;          // chckbxCpmf
    bool AdValorem = false;     // chckbxAdValorem
    bool Iss = false;           // chckbxISS
    bool TaxaCheque = false;    // chckbxTaxaCheque (priced documents do not use it)
    bool Boleto = false;        // chckbxBoleto ticked
    bool Composto = false;      // rdgrpTipoCalculo on "Composto"
    QString CodigoCliente;      // cmbbxCodigoEmpresa, for the client's ad valorem
};

// The net value and the side values of one pricing.
struct ResultadoPrecificacao {
    long double Liquido = 0;    // net value
    int Dias = 0;               // final days (after the shift and DIA_ADICIONAL)
    int DiasFlutuantes = 0;     // float days applied
    long double TaxaDiaria = 0; // percent a day, rounded to six places
    long double Cpmf = 0, Iof = 0, AdValorem = 0, Iss = 0;
};

// The bordero's running tax totals; each pricing only adds to them.
struct TotaisPrecificacao {
    long double Iof = 0, Iss = 0, Cpmf = 0;
    long double Encargos = 0;   // CPMF + ad valorem + ISS
    void Acumula(const ResultadoPrecificacao &r);
    void Zera() { *this = TotaisPrecificacao(); }
};

// Building blocks, also used by the simulator.
int DiasDocumento(const QDate &dataBordero, const QDate &vencimento, int diaMinimo);
int DiasFlutuantes(bool fora, bool boleto, Currency valor, const ParametrosPrecificacao &p);
// Monthly rate that applies (promotion, or the value bands), 0 when none; `diasPromocao` is
// days + float days - 1, tested against the promotion window.
long double TaxaEspecial(Currency valor, long double taxaBordero, int diasPromocao,
                         const ParametrosPrecificacao &p);
// Arredonda(special / 30, 6) when the special rate is above zero, else of the bordero rate.
long double TaxaDiaria(long double taxaEspecial, long double taxaBordero);
// Net value under compound discount: value - (value x (1 + daily rate / 100)^days - value).
long double CalculaJuroComposto(int dias, long double taxaDiaria, long double valor);

// Prices one document. `parametros` is the row read for this pricing, `cache` what the screen
// kept at its reset, `adValoremCliente` the client's percentage (read only when the ad valorem
// flag is set). Throws std::invalid_argument on an invalid date.
ResultadoPrecificacao CalculaValorLiquido(const DocumentoPrecificacao &doc,
                                          const ParametrosPrecificacao &parametros,
                                          const CacheParametros &cache,
                                          Currency adValoremCliente,
                                          const CalendarioFeriados &calendario);
// The same with the cache taken from the same row (a fixed parameter record).
ResultadoPrecificacao CalculaValorLiquido(const DocumentoPrecificacao &doc,
                                          const ParametrosPrecificacao &parametros,
                                          Currency adValoremCliente,
                                          const CalendarioFeriados &calendario);

// Where a pricing reads its data: PARAMETROS afresh per document, and the client's ad valorem.
class FontePrecificacao {
public:
    virtual ~FontePrecificacao() = default;
    virtual ParametrosPrecificacao Parametros() = 0;
    virtual Currency AdValoremCliente(const QString &codigoCliente) = 0;
};

// The database as the bordero screen reads it: one select of PARAMETROS per pricing.
class FontePrecificacaoBanco : public FontePrecificacao {
public:
    explicit FontePrecificacaoBanco(sql::Database &db) : m_db(&db) {}
    ParametrosPrecificacao Parametros() override { return CarregaParametros(*m_db); }
    Currency AdValoremCliente(const QString &codigo) override { return CarregaAdValoremCliente(*m_db, codigo); }

private:
    sql::Database *m_db;
};

// PARAMETROS read once, at the first pricing, and each client's ad valorem once, for a set of
// documents priced together (a bordero's items, a repricing).
class FontePrecificacaoLote : public FontePrecificacao {
public:
    explicit FontePrecificacaoLote(sql::Database &db) : m_db(&db) {}
    ParametrosPrecificacao Parametros() override;
    Currency AdValoremCliente(const QString &codigo) override;

private:
    sql::Database *m_db;
    std::optional<ParametrosPrecificacao> m_parametros;
    QHash<QString, Currency> m_adValorem;
};

// Prices a set of documents as CalculaValorLiquido prices each, with PARAMETROS and the holidays
// read once and the ad valorem of each client once.
QList<ResultadoPrecificacao> CalculaValoresLiquidos(sql::Database &db, const QList<DocumentoPrecificacao> &docs,
                                                    const CacheParametros &cache);

// Prices one document reading PARAMETROS (and the client's ad valorem when its flag is set)
// from the source, as the screen does per document.
ResultadoPrecificacao CalculaValorLiquido(const DocumentoPrecificacao &doc, FontePrecificacao &fonte,
                                          const CacheParametros &cache,
                                          const CalendarioFeriados &calendario);

// The item values a pricing gives.
struct ValoresItem {
    Currency VALOR_LIQUIDO;
    Currency TAXA_IOF;
    Currency ADVALOREM;
    int DIAS = 0;
};
// A cheque typed on the cheque page: net rounded to two places, days of zero stored as 1.
ValoresItem ValoresCheque(const ResultadoPrecificacao &r);
// A bank slip typed on the slip page: net at four decimals, days as they are.
ValoresItem ValoresBoleto(const ResultadoPrecificacao &r);

// ---------------------------------------------------------------------------------------------
// Compensation date of an item (DATA_COMPENSA), with the float days of the row given.

enum class TipoItem { Cheque, Boleto, Parcela };
QDate DataCompensacao(TipoItem tipo, bool fora, const QDate &vencimento,
                      const ParametrosPrecificacao &parametros, const CalendarioFeriados &calendario);

// ---------------------------------------------------------------------------------------------
// Bank fees, TAC and the instalment page. Box values are rounded as the money boxes keep them.

struct DespesaBancaria {
    long double Despesa = 0;    // crrncedtDespesaBancaria
    long double Liquido = 0;    // crrncedtLiquido
};
// Gives the old fees back to the net total, charges the per-document fees on every item (refused
// ones included) plus the TAC in force (`tacAplicado`, see AplicaTAC) and takes them off the net
// total again.
DespesaBancaria CalculaDespesaBancaria(long double liquido, long double despesaAtual, int quantidadeItens,
                                       const CacheParametros &cache, bool boleto, bool taxaCheque,
                                       bool parcelamento, long double tacAplicado = 0);

// TAC_COBRAR / 100 x the granted credit limit.
long double ValorTAC(long double tacCobrar, long double limiteConcedido);
// Leaving the TAC box: the TAC in force becomes ValorTAC when the box is ticked, nothing when it is
// clear; the fees box and the net total move by the change and `tacAplicado` keeps the new amount
// (the screen holds it: zero for a new bordero). Leaving the box again without a change moves
// nothing, and the TAC stays in the fees that CalculaDespesaBancaria recomputes.
DespesaBancaria AplicaTAC(long double despesa, long double liquido, long double &tacAplicado,
                          long double tacCobrar, long double limiteConcedido, bool marcado);

struct ValoresParcelamento {
    long double ValorLiquido = 0;        // crrncedtValorLiquido: gross x factor x count
    long double ValorLiquidoParcela = 0; // crrncedtValorLiquidoParcela: total net / count
};
// Empty (both boxes cleared) unless factor, gross value and count are all above zero.
std::optional<ValoresParcelamento> CalculaValoresParcelamento(long double valorBruto, Currency fator,
                                                              int quantidade);

// ---------------------------------------------------------------------------------------------
// Repricing of every item (the "Recalcular" button).

// The columns of an item that the repricing reads and writes.
struct ItemPrecificacao {
    QString BAIXADO;
    QString CHEQUE_FORA;
    QDate DATA_VENCIMENTO;
    Currency VALOR_CHEQUE;
    Currency VALOR_LIQUIDO;
    Currency TAXA_IOF;
    Currency ADVALOREM;
};

struct ResultadoRecalculo {
    long double TotalReceber = 0;   // crrncedtTotalReceber
    long double Liquido = 0;        // crrncedtLiquido
    long double Cancelado = 0;      // crrncedtCancelado (refused items)
    long double TaxaAbertura = 0;   // crrncedtTaxaAbertura (cleared)
};

// Restarts the tax totals and reprices the items in their order. `cabecalho` carries the
// bordero's boxes (IOF, date, rate, charge flags, calculation type, client); its Fora, Vencimento
// and Valor are taken from each item. A cheque bordero leaves refused items ("C") out and shows
// them as refused; a bank-slip bordero is repriced the same way with the out-of-town flag off and
// the slip's float days; an instalment bordero only adds its items up. The net total ends with
// the rounding box added and the fee and other-charge boxes taken off (fees not recomputed).
ResultadoRecalculo RecalculaItens(QList<ItemPrecificacao> &itens, const DocumentoPrecificacao &cabecalho,
                                  bool parcelamento, long double arredondar, long double despesaBancaria,
                                  long double outraDespesa, FontePrecificacao &fonte,
                                  const CacheParametros &cache, const CalendarioFeriados &calendario,
                                  TotaisPrecificacao &totais);

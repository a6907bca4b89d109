#pragma once
// The pieces every management report query is built from: the codes the filter forms pass and
// the conditions they select, the filter values bound as parameters, and the union of the
// factoring and financing halves with the two item amounts trading places.
//
// Aliases of the queries: B = BORDERO, I = ITEM_BORDERO, C = CLIENTES.
//
//   FiltroRelatorio f;
//   f.Situacao(Situacao);
//   f.TipoDocumento(TipoDocumento, Tipo);
//   f.Cliente(CodEmpresa);
//   f.Periodo("B.DATA_BORDERO", DataIni, DataFim);       // :DataIni, :DataFim as dates
//   const QString sql = MontaConsulta(Tipo, Lista, " from BORDERO B, ITEM_BORDERO I ... where ...",
//                                     f.Texto(), " order by C.NOM_FAN", " order by 7");
//   Abre(sql, f.Parametros());
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace RelatorioConsulta {

// The type passed as the decimal text of the "Tipo" radio group's index.
enum class Tipo { Todos, Factoring, Financiamento };
// "1" Factoring, "2" Financiamento, anything else (the "0" of "Todos") both.
Tipo TipoDoCodigo(const QString &codigo);

// The situation list's index: 0 "TODOS" adds nothing; 1 to 4 select ITEM_BORDERO.BAIXADO
// 'N', 'S', 'C', 'D'. Other indexes add nothing.
QString CondicaoSituacao(int situacao);
// "TODOS", "ABERTO", "BAIXADO", "CANCELADO", "DEVOLVIDO" ("" for other indexes).
QString TextoSituacao(int situacao);
QStringList ItensSituacao();
// The document-type list's text, trimmed with AllTrim: "TODOS" adds nothing; "CHEQUE" selects
// BORDERO.TIPO_FACTORING 'C', "BOLETO" 'B', any other text 'P'.
QString CondicaoTipoDocumento(const QString &tipoDocumento);
QStringList ItensTipoDocumento();   // "CHEQUE", "BOLETO", "PARCELAMENTO", "TODOS"
QStringList ItensTipo();            // "Todos", "Factoring", "Financiamento"

// The select list of a financing half: I.VALOR_CHEQUE and I.VALOR_LIQUIDO trade places wherever
// they appear (sums included), and a bare column keeps the name of the one it replaces
// ("I.VALOR_CHEQUE" becomes "I.VALOR_LIQUIDO AS VALOR_CHEQUE"), so that VALOR_CHEQUE holds the
// instalment and VALOR_LIQUIDO its share of the principal, as a factoring row holds face value
// and net value.
QString TrocaValores(const QString &lista, const QString &alias = QStringLiteral("I"));

// The whole query for a type:
//   Factoring:     "Select " + lista + corpo + condicoes + " and B.TIPO = 'B'" + ordem
//   Financiamento: "Select " + TrocaValores(lista) + corpo + condicoes + " and B.TIPO = 'F'" + ordem
//   Todos:         the factoring half + " UNION ALL " + the financing half (without their orders)
//                  + ordemUniao (by column position, " order by 7")
// `corpo` is the from list with the joins and the period ("... where B.NUM_BORDERO = I.NUM_BORDERO
// and ..."); `condicoes` the filter text (FiltroRelatorio::Texto()); `posCondicoes` is added after
// the type condition (a group by, for example).
QString MontaConsulta(Tipo tipo, const QString &lista, const QString &corpo, const QString &condicoes,
                      const QString &ordem, const QString &ordemUniao, const QString &posCondicoes = {});

// A date typed as "dd/mm/yyyy" as a query parameter; a text that is not a date throws
// EConvertError ("'  /  /    ' não é uma data válida").
QDate DataDoTexto(const QString &texto);

// The filter conditions of one report run, each " and ..." with its value bound.
class FiltroRelatorio {
public:
    // ITEM_BORDERO.BAIXADO by the situation index (nothing for 0).
    void Situacao(int situacao);
    // BORDERO.TIPO_FACTORING by the document type; ignored for "Financiamento".
    void TipoDocumento(const QString &tipoDocumento, Tipo tipo = Tipo::Todos);
    // C.CODIGO, I.NUM_BANCO: the code as typed; an empty one adds nothing, a code that is not a
    // whole number matches no row.
    void Cliente(const QString &codigo, const QString &coluna = QStringLiteral("C.CODIGO"));
    void Banco(const QString &numero, const QString &coluna = QStringLiteral("I.NUM_BANCO"));
    // I.NUM_AGENCIA compared as text (empty adds nothing).
    void Agencia(const QString &numero, const QString &coluna = QStringLiteral("I.NUM_AGENCIA"));
    // "coluna between :DataIni and :DataFim", both bound as dates converted from the texts.
    void Periodo(const QString &coluna, const QString &dataIni, const QString &dataFim,
                 const QString &nomeIni = QStringLiteral("DataIni"), const QString &nomeFim = QStringLiteral("DataFim"));
    // A fixed condition of the program, optionally with one bound value.
    void Condicao(const QString &condicao);
    void Condicao(const QString &condicao, const QString &parametro, const QVariant &valor);
    // A whole-number value typed by the user ("" adds nothing).
    void Inteiro(const QString &coluna, const QString &parametro, const QString &texto);

    QString Texto() const;               // " and c1 and c2 ..." (empty without conditions)
    QStringList Condicoes() const { return m_condicoes; }
    const QVariantMap &Parametros() const { return m_parametros; }
    bool Vazio() const { return m_condicoes.isEmpty(); }

private:
    QStringList m_condicoes;
    QVariantMap m_parametros;
};

} // namespace RelatorioConsulta

#pragma once
// What the bordero store, the financing store and the calculations write and read alike: the
// document columns of their item rows, the statements of their item rows and of the BORDERO
// header, the removal of items and the checks of a deletion. Used inside the services.
#include "kernel/Rounding.h"
#include "operations/Concorrencia.h"
#include "platform/sql/Sql.h"

#include <QDateTime>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace linhas {

// A row that another workstation changed or removed since it was read.
struct Conflito {};

// A refusal of a store as the user hears of it: rows that stayed busy under the retry policy with
// `ocupado` (not grave: the screen keeps what it shows), any other with the data module's message.
inline Falha Recusa(const sql::Error &e, sql::UpdateKind tipo, const QString &ocupado)
{
    return e.isUpdateConflict() ? Falha(ocupado, false) : FalhaDoBanco(e, tipo);
}

// Runs the store `f(tr)` in one transaction under the default policy; a Conflito ends it with the
// data module's message for a row changed by another user (grave), a refusal as Recusa says.
template <class F>
auto GravaComRetentativa(sql::Database &db, sql::UpdateKind tipo, const QString &ocupado, F &&f)
{
    try {
        return sql::EmTransacao(db, sql::kPoliticaPadrao, f);
    } catch (const Conflito &) {
        throw Falha(MsgDados::AlteradoOutroUsuario, true);
    } catch (const sql::Error &e) {
        throw Recusa(e, tipo, ocupado);
    }
}

// Column names as a list.
inline QStringList Nomes(std::initializer_list<const char *> nomes)
{
    QStringList l;
    for (const char *n : nomes)
        l << QLatin1String(n);
    return l;
}

inline QVariant DataOuNulo(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
inline int Inteiro(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toInt() : 0; }
inline double Flutuante(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }
inline QString Texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }

// A time of day stored in a TIMESTAMP column goes with the date a pure time value has (30/12/1899).
inline QVariant Hora(const QTime &t) { return t.isValid() ? QVariant(QDateTime(QDate(1899, 12, 30), t)) : QVariant(); }

// The document columns of an item row (ITEM_BORDERO, ITEM_CALCBORDERO): the drawer, the bank, branch
// and account, the out-of-town flag, the due and clearing dates and the two values.
template <class L>
void LigaDocumento(sql::Statement &s, const L &l)
{
    s.bind(QStringLiteral("DOC_CLIENTE"), l.DOC_CLIENTE);
    s.bind(QStringLiteral("NOM_CLIENTE"), l.NOM_CLIENTE);
    s.bind(QStringLiteral("NUM_BANCO"), l.NUM_BANCO);
    s.bind(QStringLiteral("NUM_AGENCIA"), l.NUM_AGENCIA);
    s.bind(QStringLiteral("NUM_CONTA"), l.NUM_CONTA);
    s.bind(QStringLiteral("CHEQUE_FORA"), l.CHEQUE_FORA);
    s.bind(QStringLiteral("DATA_VENCIMENTO"), DataOuNulo(l.DATA_VENCIMENTO));
    s.bind(QStringLiteral("DATA_COMPENSA"), DataOuNulo(l.DATA_COMPENSA));
    s.bind(QStringLiteral("VALOR_CHEQUE"), l.VALOR_CHEQUE.toDouble());
    s.bind(QStringLiteral("VALOR_LIQUIDO"), l.VALOR_LIQUIDO.toDouble());
}

template <class L>
void LeDocumento(const sql::Statement &s, L &l)
{
    auto coluna = [&](const char *nome) { return s.value(QLatin1String(nome)); };
    using Campo = std::pair<QString *, const char *>;
    for (auto [campo, nome] : {Campo{&l.DOC_CLIENTE, "DOC_CLIENTE"}, Campo{&l.NOM_CLIENTE, "NOM_CLIENTE"},
                               Campo{&l.NUM_AGENCIA, "NUM_AGENCIA"}, Campo{&l.NUM_CONTA, "NUM_CONTA"},
                               Campo{&l.CHEQUE_FORA, "CHEQUE_FORA"}})
        *campo = Texto(coluna(nome));
    l.NUM_BANCO = Inteiro(coluna("NUM_BANCO"));
    l.DATA_VENCIMENTO = coluna("DATA_VENCIMENTO").toDate();
    l.DATA_COMPENSA = coluna("DATA_COMPENSA").toDate();
    l.VALOR_CHEQUE = Currency::fromDouble(Flutuante(coluna("VALOR_CHEQUE")));
    l.VALOR_LIQUIDO = Currency::fromDouble(Flutuante(coluna("VALOR_LIQUIDO")));
}

// The INSERT of `colunas` into `tabela`, each bound by its own name, then `depois` (a RETURNING).
inline QString SqlInsere(const QString &tabela, const QStringList &colunas, const QString &depois = {})
{
    QStringList nomes;
    for (const QString &c : colunas)
        nomes << QStringLiteral(":") + c;
    QString sqlText = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(u','), nomes.join(u','));
    return depois.isEmpty() ? sqlText : sqlText + u' ' + depois;
}

// "A = :A,B = :B" over `colunas`, joined by `junta`.
inline QString Atribuicoes(const QStringList &colunas, const QString &junta = QStringLiteral(","))
{
    QStringList sets;
    for (const QString &c : colunas)
        sets << QStringLiteral("%1 = :%1").arg(c);
    return sets.join(junta);
}

// The rewrite of a stored item row with `colunas`: the row must still be in the state BAIXADO_LIDO
// it was read in (another workstation's change is not overwritten unseen).
inline QString SqlAlteraItem(const QStringList &colunas)
{
    return QStringLiteral("UPDATE ITEM_BORDERO SET %1 WHERE CONTROLE = :CONTROLE "
                          "AND BAIXADO IS NOT DISTINCT FROM CAST(:BAIXADO_LIDO AS CHAR(1))")
        .arg(Atribuicoes(colunas));
}

// The rewrite and the insert of a store's ITEM_BORDERO rows inside `tr`, each prepared at its
// first use and used again for the rows that follow.
class EscritaItens {
public:
    // `colunas`: the columns an insert writes; `alteradas`: those a rewrite writes.
    EscritaItens(sql::Database &db, sql::Transaction &tr, QStringList colunas, QStringList alteradas)
        : m_db(db), m_tr(tr), m_colunas(std::move(colunas)), m_alteradas(std::move(alteradas))
    {
    }

    // Rewrites stored row `controle`, its columns bound by `liga`, when it is still in the state
    // `lido` it was read in; false when it is not (another workstation changed or removed it).
    template <class Liga>
    bool Altera(int controle, const std::optional<QString> &lido, Liga &&liga)
    {
        if (!m_altera)
            m_altera = std::make_unique<sql::Statement>(m_db, SqlAlteraItem(m_alteradas), &m_tr);
        liga(*m_altera);
        m_altera->bind(QStringLiteral("CONTROLE"), controle);
        m_altera->bind(QStringLiteral("BAIXADO_LIDO"), lido ? QVariant(*lido) : QVariant());
        m_altera->execute();
        return m_altera->rowsAffected() == 1;
    }

    // Inserts a row, its columns bound by `liga`; the key the database gave it.
    template <class Liga>
    std::optional<int> Insere(Liga &&liga)
    {
        if (!m_insere)
            m_insere = std::make_unique<sql::Statement>(
                m_db, SqlInsere(QStringLiteral("ITEM_BORDERO"), m_colunas, QStringLiteral("RETURNING CONTROLE")), &m_tr);
        liga(*m_insere);
        m_insere->execute();
        std::optional<int> controle;
        if (m_insere->fetch())
            controle = m_insere->value(0).toInt();
        m_insere->close();
        return controle;
    }

private:
    sql::Database &m_db;
    sql::Transaction &m_tr;
    QStringList m_colunas, m_alteradas;
    std::unique_ptr<sql::Statement> m_altera, m_insere;
};

// The statement that stores a BORDERO header: for a new one an INSERT of NUM_BORDERO and `colunas`
// with the attendant as who typed it; for a stored one an UPDATE of `colunas` and `maisSets` that
// keeps the attendant columns when no attendant is given, followed by `retorno`.
inline QString SqlCabecalho(bool novo, const QStringList &colunas, const QString &maisSets = {},
                            const QString &retorno = {})
{
    const QString lista = colunas.join(QStringLiteral(", "));
    if (novo)
        return QStringLiteral("INSERT INTO BORDERO (NUM_BORDERO, %1, COD_ATENDENTE, COD_DIGITADO) "
                              "VALUES (:NUM_BORDERO, :%2, :COD_ATENDENTE, :COD_ATENDENTE)")
            .arg(lista, colunas.join(QStringLiteral(", :")));
    QString sqlText = QStringLiteral("UPDATE BORDERO SET %1, %2"
                                     "COD_ATENDENTE = COALESCE(CAST(:COD_ATENDENTE AS INTEGER), COD_ATENDENTE), "
                                     "COD_DIGITADO = COALESCE(CAST(:COD_ATENDENTE AS INTEGER), COD_DIGITADO) "
                                     "WHERE NUM_BORDERO = :NUM_BORDERO")
                          .arg(Atribuicoes(colunas, QStringLiteral(", ")),
                               maisSets.isEmpty() ? QString() : maisSets + QStringLiteral(", "));
    return retorno.isEmpty() ? sqlText : sqlText + u' ' + retorno;
}

// The header columns a bordero and a financing contract both have, bound from its header `c`
// and its totals (money in two decimals).
template <class C>
void LigaCabecalho(sql::Statement &s, const C &c, int quantidade, double totalReceber, double liquido)
{
    s.bind(QStringLiteral("NUM_BORDERO"), c.NUM_BORDERO);
    s.bind(QStringLiteral("DATA_BORDERO"), DataOuNulo(c.DATA_BORDERO));
    s.bind(QStringLiteral("HORA_BORDERO"), Hora(c.HORA_BORDERO));
    s.bind(QStringLiteral("COD_CLIENTE"), c.COD_CLIENTE);
    s.bind(QStringLiteral("QTD_DOCUMENTO"), quantidade);
    s.bind(QStringLiteral("TOTAL_BORDERO"), ToCurrency(totalReceber));
    s.bind(QStringLiteral("PAGO_BORDERO"), ToCurrency(liquido));
    s.bind(QStringLiteral("TAXA"), c.TAXA);
    s.bind(QStringLiteral("DESPESA_BANCARIA"), ToCurrency(c.DESPESA_BANCARIA));
    s.bind(QStringLiteral("OUTRA_DESPESA"), ToCurrency(c.OUTRA_DESPESA));
    s.bind(QStringLiteral("COD_ATENDENTE"), c.COD_ATENDENTE ? QVariant(*c.COD_ATENDENTE) : QVariant());
}

// Runs `s` (a select by bordero number :N) for `numero`; false when it finds no row.
inline bool AchaPorNumero(sql::Statement &s, int numero)
{
    s.bind(QStringLiteral("N"), numero);
    s.execute();
    return s.fetch();
}

// The header columns both have, of bordero `numero` as `s` read it.
template <class C>
void LeCabecalho(const sql::Statement &s, C &c, int numero)
{
    auto coluna = [&](const char *nome) { return s.value(QLatin1String(nome)); };
    c.NUM_BORDERO = numero;
    c.DATA_BORDERO = coluna("DATA_BORDERO").toDate();
    c.HORA_BORDERO = coluna("HORA_BORDERO").toDateTime().time();
    c.COD_CLIENTE = Inteiro(coluna("COD_CLIENTE"));
    using Valor = std::pair<double *, const char *>;
    for (auto [campo, nome] : {Valor{&c.TAXA, "TAXA"}, Valor{&c.DESPESA_BANCARIA, "DESPESA_BANCARIA"},
                               Valor{&c.OUTRA_DESPESA, "OUTRA_DESPESA"}})
        *campo = Flutuante(coluna(nome));
    const QVariant atendente = coluna("COD_ATENDENTE");
    if (atendente.isValid() && !atendente.isNull())
        c.COD_ATENDENTE = atendente.toInt();
}

// Deletes the stored items `controles` of bordero `numero` (`condicao` narrows which may go);
// false, at the first one, when an item was no longer there to delete.
inline bool ApagaItens(sql::Database &db, sql::Transaction &tr, int numero, const QList<int> &controles,
                       const QString &condicao = {})
{
    if (controles.isEmpty())
        return true;
    sql::Statement del(db, QStringLiteral("DELETE FROM ITEM_BORDERO WHERE CONTROLE = :C AND NUM_BORDERO = :N") + condicao,
                       &tr);
    for (int controle : controles) {
        del.bind(QStringLiteral("C"), controle);
        del.bind(QStringLiteral("N"), numero);
        del.execute();
        if (del.rowsAffected() != 1)
            return false;
    }
    return true;
}

// True when bordero `numero` has a settled item ("S"): such a bordero is not deleted.
inline bool TemItemBaixado(sql::Database &db, sql::Transaction &tr, int numero)
{
    sql::Statement s(db, QStringLiteral("Select count(*) from ITEM_BORDERO where NUM_BORDERO = :N and BAIXADO = 'S'"), &tr);
    s.bind(QStringLiteral("N"), numero);
    s.execute();
    const bool tem = s.fetch() && s.value(0).toInt() > 0;
    s.close();
    return tem;
}

// Deletes the items and the cash rows of bordero `numero`.
inline void ApagaItensECaixa(sql::Database &db, sql::Transaction &tr, int numero)
{
    for (const char *sqlText : {"Delete from ITEM_BORDERO where NUM_BORDERO = :N", "Delete from CAIXA where NUM_BORDERO = :N"}) {
        sql::Statement s(db, QString::fromLatin1(sqlText), &tr);
        s.bind(QStringLiteral("N"), numero);
        s.execute();
    }
}

} // namespace linhas

/*
 * Keeps the register of returned cheques in CH_DEVOLVIDO and ties each receipt to the cash book. A
 * cheque is first stored without receipt data; RecebeDevolvido later fills that in and, when more
 * than the face value came in, adds the surplus to CAIXA and saves that row's key in ID_CAIXA.
 * ExcluiDevolvido follows the same key to remove the cash row with the cheque. CalculaJuros only
 * computes the amount to propose and touches no table.
 */
#include "operations/ChequesDevolvidos.h"

#include "core/mensagens/MensagensDados.h"
#include "operations/Concorrencia.h"
#include "platform/sql/Sql.h"

#include <cstdlib>

namespace {

QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }
double flutuante(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }
QVariant dataOuNulo(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Expects a statement already positioned on a row holding all the columns. Null amounts become
// zero and null dates become invalid dates, which is how the rest of the code recognises missing
// values.
ChequeDevolvido leCheque(const sql::Statement &st)
{
    ChequeDevolvido c;
    c.ID = st.value(QStringLiteral("ID")).toInt();
    c.NOME = texto(st.value(QStringLiteral("NOME")));
    c.VALOR = Currency::fromDouble(flutuante(st.value(QStringLiteral("VALOR"))));
    c.DATA_VENCIMENTO = st.value(QStringLiteral("DATA_VENCIMENTO")).toDate();
    c.DATA_PRORROGACAO = st.value(QStringLiteral("DATA_PRORROGACAO")).toDate();
    c.DATA_RECEBIMENTO = st.value(QStringLiteral("DATA_RECEBIMENTO")).toDate();
    c.JUROS = flutuante(st.value(QStringLiteral("JUROS")));
    c.VALOR_RECEBIDO = Currency::fromDouble(flutuante(st.value(QStringLiteral("VALOR_RECEBIDO"))));
    // A null key reads as 0, the same as having no cash row; ExcluiDevolvido likewise follows only
    // keys above zero.
    c.ID_CAIXA = int(flutuante(st.value(QStringLiteral("ID_CAIXA"))));
    return c;
}

} // namespace

std::optional<int> ChequeDevolvido::Dias() const
{
    if (!DATA_RECEBIMENTO.isValid() || !DATA_VENCIMENTO.isValid())
        return std::nullopt;
    // The distance is absolute: a cheque due on the 10th counts 3 days whether received on the 7th
    // or on the 13th. CalculaJuros keeps the sign instead.
    return int(std::llabs(DATA_VENCIMENTO.daysTo(DATA_RECEBIMENTO)));
}

QList<ChequeDevolvido> ListaDevolvidos(sql::Database &db, VisaoDevolvidos visao)
{
    // The views are told apart by ChequeDevolvido::Recebido, the rule the receipt applies too.
    QList<ChequeDevolvido> lista;
    sql::Statement st(db, QStringLiteral("SELECT * FROM CH_DEVOLVIDO ORDER BY ID"));
    st.execute();
    while (st.fetch()) {
        ChequeDevolvido c = leCheque(st);
        // For the two partial views, the cheque's state must equal whether the received view was
        // asked for: an open cheque gives false == false in the open view and is kept.
        if (visao == VisaoDevolvidos::Todos || c.Recebido() == (visao == VisaoDevolvidos::Recebido))
            lista.append(std::move(c));
    }
    return lista;
}

TotaisDevolvidos SomaDevolvidos(const QList<ChequeDevolvido> &lista)
{
    TotaisDevolvidos t;
    for (const ChequeDevolvido &c : lista) {
        t.Total += c.VALOR;
        t.TotalRecebido += c.VALOR_RECEBIDO;
    }
    return t;
}

// Returns false without touching the database when the name is blank or the value is not above
// zero. The receipt columns are left out of both statements, so editing a received cheque leaves
// its receipt as it was.
bool GravaDevolvido(sql::Database &db, ChequeDevolvido &c)
{
    if (c.NOME.trimmed().isEmpty() || !(c.VALOR > Currency()))
        return false;
    // Zero marks a cheque not yet stored; the insert replaces it with the key from the database,
    // so a second call updates that same row.
    const bool novo = c.ID == 0;
    try {
        sql::Statement st(db, novo ? QStringLiteral("insert into CH_DEVOLVIDO (NOME, VALOR, DATA_VENCIMENTO, DATA_PRORROGACAO) "
                                                    "values (:NOME, :VALOR, :VENC, :PRORR) returning ID")
                                   : QStringLiteral("update CH_DEVOLVIDO set NOME = :NOME, VALOR = :VALOR, "
                                                    "DATA_VENCIMENTO = :VENC, DATA_PRORROGACAO = :PRORR where ID = :ID"));
        st.bind(QStringLiteral("NOME"), c.NOME.trimmed());
        st.bind(QStringLiteral("VALOR"), c.VALOR.toDouble());
        st.bind(QStringLiteral("VENC"), dataOuNulo(c.DATA_VENCIMENTO));
        st.bind(QStringLiteral("PRORR"), dataOuNulo(c.DATA_PRORROGACAO));
        if (!novo)
            st.bind(QStringLiteral("ID"), c.ID);
        st.execute();
        if (novo) {
            st.fetch();
            c.ID = st.value(0).toInt();
            st.close();
        } else if (st.rowsAffected() == 0) {
            // No row changed means the cheque was deleted meanwhile, and the caller is told
            // instead of getting true.
            throw Falha(MsgDados::AlteradoOutroUsuario);
        }
    } catch (const sql::Error &e) {
        throw FalhaDoBanco(e, novo ? sql::UpdateKind::Insert : sql::UpdateKind::Modify);
    }
    return true;
}

void ExcluiDevolvido(sql::Database &db, int id, bool excluiCaixa)
{
    try {
        sql::Transaction tr(db);
        if (excluiCaixa) {
            // The cash row has to go first, because its key is found through the cheque's own row,
            // which the next statement deletes. A cheque without a linked cash row matches nothing
            // here.
            sql::Statement st(db, QStringLiteral("Delete from CAIXA where ID = (select ID_CAIXA from CH_DEVOLVIDO "
                                                 "where ID = :P1 and ID_CAIXA > 0)"),
                              &tr);
            st.bind(QStringLiteral("P1"), id);
            st.execute();
        }
        sql::Statement st(db, QStringLiteral("Delete from CH_DEVOLVIDO where ID = :P1"), &tr);
        st.bind(QStringLiteral("P1"), id);
        st.execute();
        tr.commit();
    } catch (const sql::Error &e) {
        throw FalhaDoBanco(e, sql::UpdateKind::Delete);
    }
}

// A given rate wins over the late-interest rate, and the typed value stands when a date is missing
// or neither rate is above zero. For 1000.00 received 15 days late at 6 percent a month, the value
// is 1030.00 and the credit 30.00.
CalculoJuros CalculaJuros(double valor, const QDate &vencimento, const QDate &recebimento, double taxa,
                          double jurosMora, double valorDigitado)
{
    CalculoJuros r;
    r.Valor = valorDigitado;
    if (vencimento.isValid() && recebimento.isValid()) {
        // The days are signed, so early receipt lowers the value: 5 days early at 6 percent turns
        // 1000.00 into 990.00, with a credit of -10.00.
        const double d = double(vencimento.daysTo(recebimento));
        if (taxa > 0) {
            r.Valor = valor + valor * d * taxa / 100 / 30;
        } else if (jurosMora > 0) {
            r.Valor = valor + valor * d * jurosMora / 100 / 30;
            // Reports the fallback rate to the caller, since it is not the one passed in as taxa.
            r.Taxa = jurosMora;
        }
    }
    r.Credito = r.Valor - valor;
    return r;
}

double JurosMora(sql::Database &db)
{
    sql::Statement st(db, QStringLiteral("select first 1 JUROS_MORA from PARAMETROS"));
    st.execute();
    // With no row or a null rate the result is zero, which makes CalculaJuros skip the
    // late-interest branch.
    const double j = st.fetch() ? flutuante(st.value(0)) : 0.0;
    st.close();
    return j;
}

ResultadoRecebimento RecebeDevolvido(sql::Database &db, int id, const QDate &data, double valorRecebido, double taxa)
{
    ResultadoRecebimento r;
    const Currency recebido = Currency::fromDouble(valorRecebido);
    // The check is made on the converted currency value, the same one that is stored, and before
    // any transaction starts.
    if (!(recebido > Currency()))
        throw Falha(MsgValorRecebimento);
    try {
        sql::Transaction tr(db);
        // The cheque's row is locked by a dummy update first: two workstations receiving it at
        // once cannot both find it open.
        {
            sql::Statement lock(db, QStringLiteral("update CH_DEVOLVIDO set ID = ID where ID = :ID"), &tr);
            lock.bind(QStringLiteral("ID"), id);
            lock.execute();
            if (lock.rowsAffected() == 0)
                throw Falha(MsgDados::AlteradoOutroUsuario);
        }
        sql::Statement le(db, QStringLiteral("select * from CH_DEVOLVIDO where ID = :ID"), &tr);
        le.bind(QStringLiteral("ID"), id);
        le.execute();
        // The update above has just matched this key in the same transaction, so the row is there
        // to fetch.
        le.fetch();
        const ChequeDevolvido c = leCheque(le);
        le.close();
        // The state is judged from the row read after the lock, not from what a screen loaded
        // earlier, so a cheque cannot be received twice.
        if (c.Recebido())
            throw Falha(MsgChequeJaRecebido);
        if (!c.DATA_VENCIMENTO.isValid())
            throw Falha(MsgChequeSemVencimento);

        r.Credito = recebido - c.VALOR;
        // Only the surplus over the face value enters the cash book: 1030.00 received for a cheque
        // of 1000.00 writes an entry of 30.00. An equal or smaller amount writes no entry, though
        // Credito still reports the difference.
        if (r.Credito > Currency()) {
            sql::Statement ins(db, QStringLiteral("insert into CAIXA (ENT_SAI, TIPO, DATA, VALOR, JUSTIFICATIVA) values "
                                                  "('ENTRADA', 'DINHEIRO', :DATA, :VALOR, :JUST) returning ID"),
                               &tr);
            ins.bind(QStringLiteral("DATA"), data);
            ins.bind(QStringLiteral("VALOR"), r.Credito.toDouble());
            // The cut at 120 characters counts the prefix too, so a long name loses its end.
            ins.bind(QStringLiteral("JUST"), (QStringLiteral("CH DEVOLV. - ") + c.NOME).left(120));
            ins.execute();
            ins.fetch();
            r.IdCaixa = ins.value(0).toInt();
            ins.close();
        }
        // Receipt and cash entry are committed together, so ID_CAIXA cannot point to an entry that
        // was not written. JUROS stores the percentage rate, not the interest in money.
        sql::Statement up(db, QStringLiteral("update CH_DEVOLVIDO set VALOR_RECEBIDO = :VALOR, DATA_RECEBIMENTO = :DATA, "
                                             "JUROS = :JUROS, ID_CAIXA = :CAIXA where ID = :ID"),
                          &tr);
        up.bind(QStringLiteral("VALOR"), recebido.toDouble());
        up.bind(QStringLiteral("DATA"), data);
        up.bind(QStringLiteral("JUROS"), taxa);
        up.bind(QStringLiteral("CAIXA"), r.IdCaixa);
        up.bind(QStringLiteral("ID"), id);
        up.execute();
        tr.commit();
    } catch (const sql::Error &e) {
        throw FalhaDoBanco(e, sql::UpdateKind::Modify);
    }
    return r;
}

#include "operations/Caixa.h"

#include "kernel/Clock.h"
#include "core/mensagens/MensagensDados.h"
#include "core/schema/TotaisCaixa.h"
#include "operations/Concorrencia.h"
#include "platform/sql/Sql.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace caixa {

const QStringList &Tipos()
{
    static const QStringList t = {QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"), QStringLiteral("FACTORING"),
                                  QStringLiteral("DESPESA")};
    return t;
}

} // namespace caixa

namespace {

// Pending changes of the monthly totals above which showing a month consolidates them.
constexpr int kPendentesConsolidar = 2000;

QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }
// An amount or a sum read from the cash book. A sum of rows can pass the largest amount of the
// money type: it is kept as far as the 64-bit count goes (the boxes show their own largest amount),
// so the balances are always worked out and the screen opens.
Currency moeda(const QVariant &v)
{
    const long double x = v.isValid() && !v.isNull() ? static_cast<long double>(v.toDouble()) : 0.0L;
    if (Currency::fits(x))
        return Currency::fromDouble(x);
    constexpr long double teto = static_cast<long double>(std::numeric_limits<int64_t>::max() / 8);
    const long double bruto = std::isfinite(x) ? x * Currency::Scale : 0.0L;
    return Currency::fromRaw(int64_t(std::clamp(bruto, -teto, teto)));
}

void ligaLancamento(sql::Statement &st, const LancamentoCaixa &l)
{
    st.bind(QStringLiteral("ENT_SAI"), l.ENT_SAI);
    st.bind(QStringLiteral("TIPO"), l.TIPO);
    st.bind(QStringLiteral("DATA"), l.DATA);
    st.bind(QStringLiteral("VALOR"), ToCurrency(l.VALOR));
    st.bind(QStringLiteral("JUSTIFICATIVA"), l.JUSTIFICATIVA);
}

} // namespace

QList<LinhaCaixa> CarregaDia(sql::Database &db, const QDate &dia)
{
    QList<LinhaCaixa> linhas;
    if (!dia.isValid())
        return linhas;
    sql::Statement st(db, QStringLiteral("Select * from CAIXA where DATA = :P1 order by DATA, ID"));
    st.bind(QStringLiteral("P1"), dia);
    st.execute();
    while (st.fetch()) {
        LinhaCaixa l;
        l.ID = st.value(QStringLiteral("ID")).toInt();
        l.DATA = st.value(QStringLiteral("DATA")).toDate();
        l.VALOR = moeda(st.value(QStringLiteral("VALOR")));
        l.ENT_SAI = texto(st.value(QStringLiteral("ENT_SAI")));
        l.TIPO = texto(st.value(QStringLiteral("TIPO")));
        l.JUSTIFICATIVA = texto(st.value(QStringLiteral("JUSTIFICATIVA")));
        const QVariant b = st.value(QStringLiteral("NUM_BORDERO"));
        if (b.isValid() && !b.isNull())
            l.NUM_BORDERO = b.toInt();
        l.EXTERNO = texto(st.value(QStringLiteral("EXTERNO")));
        l.DATA_ALTERADO = st.value(QStringLiteral("DATA_ALTERADO")).toDateTime();
        linhas.append(l);
    }
    return linhas;
}

SaldosAnteriores CalculaSaldosAnteriores(sql::Database &db, const QDate &primeiroDia)
{
    // The monthly totals before the month, with as little work per row as the rules allow: cash
    // in is ENTRADA/DINHEIRO, cash out SAIDA of DINHEIRO, FACTORING or DESPESA; cheques in and
    // out are ENTRADA and SAIDA of CHEQUE. Any other kind counts nowhere. The last column counts
    // the changes not yet consolidated.
    sql::Statement st(db, QStringLiteral(
        "select sum(case ENT_SAI when 'ENTRADA' then iif(TIPO = 'DINHEIRO', VALOR, 0) "
        "when 'SAIDA' then iif(TIPO in ('DINHEIRO', 'FACTORING', 'DESPESA'), -VALOR, 0) end), "
        "sum(iif(TIPO = 'CHEQUE', decode(ENT_SAI, 'ENTRADA', VALOR, 'SAIDA', -VALOR, 0), 0)), sum(P) "
        "from (select ENT_SAI, TIPO, VALOR, 0 as P from CAIXA_TOTAIS where NIVEL = 'M' and DATA < :M "
        "union all select ENT_SAI, TIPO, VALOR, 1 from CAIXA_TOTAIS_NOVOS where NIVEL = 'M' and DATA < :M)"));
    st.bind(QStringLiteral("M"), primeiroDia);
    SaldosAnteriores r;
    r.Mes = primeiroDia;
    int pendentes = 0;
    if (st.executeOne()) {
        r.Dinheiro = moeda(st.value(0));
        r.Cheque = moeda(st.value(1));
        pendentes = st.value(2).toInt();
    }
    // Many changes pending (a large import, a long day of several workstations): they are added
    // to the totals now, so that the next months read few rows again.
    // The balances are right either way: a consolidation that fails leaves them pending.
    if (pendentes > kPendentesConsolidar) {
        try {
            ConsolidaTotaisCaixa(db);
        } catch (const sql::Error &) {
        }
    }
    return r;
}

std::optional<SaldosCaixa> CalculaSaldos(sql::Database &db, const QDate &dia)
{
    if (!dia.isValid())
        return std::nullopt;
    return CalculaSaldos(db, dia, CalculaSaldosAnteriores(db, QDate(dia.year(), dia.month(), 1)));
}

std::optional<SaldosCaixa> CalculaSaldos(sql::Database &db, const QDate &dia, const SaldosAnteriores &anteriores)
{
    if (!dia.isValid())
        return std::nullopt;
    const QDate mes(dia.year(), dia.month(), 1);
    if (anteriores.Mes != mes)
        return CalculaSaldos(db, dia);
    // The sums S(direction, type, range) of the three ranges from the month on (M..D, D, after
    // D), one line per direction and type: the daily totals of the month and the monthly ones of
    // the later months.
    static const QString faixas = QStringLiteral(
        "where NIVEL = 'D' and DATA >= :M and DATA <= :F or NIVEL = 'M' and DATA > :M");
    sql::Statement st(db, QStringLiteral(
        "select ENT_SAI, TIPO, sum(iif(NIVEL = 'D' and DATA <= :D, VALOR, 0)), sum(iif(NIVEL = 'D' and DATA = :D, VALOR, 0)), "
        "sum(iif(NIVEL = 'M' or DATA > :D, VALOR, 0)) from ("
        "select NIVEL, DATA, ENT_SAI, TIPO, VALOR from CAIXA_TOTAIS %1 "
        "union all select NIVEL, DATA, ENT_SAI, TIPO, VALOR from CAIXA_TOTAIS_NOVOS %1) "
        "group by ENT_SAI, TIPO").arg(faixas));
    st.bind(QStringLiteral("M"), mes);
    st.bind(QStringLiteral("F"), mes.addMonths(1).addDays(-1));
    st.bind(QStringLiteral("D"), dia);
    st.execute();
    static const QString chaves[] = {QStringLiteral("ENTRADA|DINHEIRO"), QStringLiteral("ENTRADA|CHEQUE"),
                                     QStringLiteral("SAIDA|DINHEIRO"),   QStringLiteral("SAIDA|CHEQUE"),
                                     QStringLiteral("SAIDA|FACTORING"),  QStringLiteral("SAIDA|DESPESA")};
    Currency somas[6][3];
    while (st.fetch()) {
        const QString chave = texto(st.value(0)) + QLatin1Char('|') + texto(st.value(1));
        for (int k = 0; k < 6; ++k)
            if (chave == chaves[k])
                for (int f = 0; f < 3; ++f)
                    somas[k][f] += moeda(st.value(2 + f));
    }
    auto S = [&](int soma, int faixa) { return somas[soma][faixa]; };
    enum { ED, EC, SD, SC, SF, SX };
    enum { Mes, Dia, Depois };
    SaldosCaixa r;
    r.SaldoDinheiroAnterior = anteriores.Dinheiro;
    r.SaldoChequeAnterior = anteriores.Cheque;
    r.MovimentoMes = S(EC, Mes);
    r.SaldoDinheiro = S(ED, Mes) - S(SF, Mes) - S(SX, Mes) - S(SD, Mes) + r.SaldoDinheiroAnterior;
    r.SaldoCheque = S(EC, Mes) - S(SC, Mes) + r.SaldoChequeAnterior;
    r.SaldoTotal = r.SaldoDinheiro + r.SaldoCheque;
    r.LucroDia = S(EC, Dia) - S(SF, Dia);
    r.LucroMes = S(EC, Mes) - S(SF, Mes) - S(SX, Mes);
    r.DespesaFutura = S(SX, Depois);
    return r;
}

QString ValidaLancamento(const LancamentoCaixa &l)
{
    if (!l.DATA.isValid() || !(l.VALOR > 0))
        return QStringLiteral("Informe os dados corretamente! Tecle <ENTER>.");
    return {};
}

int IncluiLancamento(sql::Database &db, const LancamentoCaixa &l)
{
    try {
        sql::Statement st(db, QStringLiteral("insert into CAIXA (ENT_SAI, TIPO, DATA, VALOR, JUSTIFICATIVA) "
                                             "values (:ENT_SAI, :TIPO, :DATA, :VALOR, :JUSTIFICATIVA) returning ID"));
        ligaLancamento(st, l);
        st.execute();
        st.fetch();
        const int id = st.value(0).toInt();
        st.close();
        return id;
    } catch (const sql::Error &e) {
        throw FalhaDoBanco(e, sql::UpdateKind::Insert);
    }
}

void AlteraLancamento(sql::Database &db, int id, const LancamentoCaixa &l)
{
    int linhas = 0;
    try {
        sql::Statement st(db, QStringLiteral("update CAIXA set ENT_SAI = :ENT_SAI, TIPO = :TIPO, DATA = :DATA, "
                                             "VALOR = :VALOR, JUSTIFICATIVA = :JUSTIFICATIVA, DATA_ALTERADO = :ALTERADO "
                                             "where ID = :ID"));
        ligaLancamento(st, l);
        st.bind(QStringLiteral("ALTERADO"), Clock::now());
        st.bind(QStringLiteral("ID"), id);
        st.execute();
        linhas = st.rowsAffected();
    } catch (const sql::Error &e) {
        throw FalhaDoBanco(e, sql::UpdateKind::Modify);
    }
    if (linhas == 0)
        throw Falha(MsgDados::AlteradoOutroUsuario, false);
}

bool ExcluiLancamento(sql::Database &db, int id)
{
    sql::Statement st(db, QStringLiteral("Delete from CAIXA where ID = :P1"));
    st.bind(QStringLiteral("P1"), id);
    st.execute();
    return st.rowsAffected() > 0;
}

#include "operations/Caixa.h"

#include "kernel/Clock.h"
#include "core/untDados.h"
#include "platform/sql/Sql.h"

namespace caixa {

const QStringList &Direcoes()
{
    static const QStringList d = {Entrada, Saida};
    return d;
}

const QStringList &Tipos()
{
    static const QStringList t = {QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"), QStringLiteral("FACTORING"),
                                  QStringLiteral("DESPESA")};
    return t;
}

} // namespace caixa

namespace {

QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }
Currency moeda(const QVariant &v) { return Currency::fromDouble(v.isValid() && !v.isNull() ? v.toDouble() : 0.0); }

FalhaCaixa falha(const sql::Error &e, sql::UpdateKind tipo)
{
    bool grave = true;
    const QString msg = TDados::MensagemReconcile(e, tipo, &grave);
    return FalhaCaixa(msg, grave);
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

FalhaCaixa::FalhaCaixa(const QString &mensagem, bool erroGrave)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem), m_erroGrave(erroGrave)
{
}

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

std::optional<SaldosCaixa> CalculaSaldos(sql::Database &db, const QDate &dia)
{
    if (!dia.isValid())
        return std::nullopt;
    // The sums S(direction, type, range) of the four ranges (before M, M..D, D, after D) of the
    // kinds that count, in one pass and at four decimals.
    struct Soma { const char *es; const char *tipo; };
    static const Soma somas[] = {{"ENTRADA", "DINHEIRO"}, {"ENTRADA", "CHEQUE"}, {"SAIDA", "DINHEIRO"},
                                 {"SAIDA", "CHEQUE"},     {"SAIDA", "FACTORING"}, {"SAIDA", "DESPESA"}};
    static const char *const faixas[] = {"DATA < :M", "DATA >= :M and DATA <= :D", "DATA = :D", "DATA > :D"};
    static const QString sqlSaldos = [] {
        QStringList cols;
        for (const Soma &s : somas)
            for (const char *f : faixas)
                cols << QStringLiteral("COALESCE(SUM(CASE WHEN ENT_SAI = '%1' and TIPO = '%2' and %3 "
                                       "THEN CAST(VALOR AS NUMERIC(18,4)) END), 0)")
                            .arg(QLatin1String(s.es), QLatin1String(s.tipo), QLatin1String(f));
        return QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from CAIXA");
    }();
    sql::Statement st(db, sqlSaldos);
    st.bind(QStringLiteral("M"), QDate(dia.year(), dia.month(), 1));
    st.bind(QStringLiteral("D"), dia);
    st.execute();
    if (!st.fetch())
        return SaldosCaixa{};
    auto S = [&](int soma, int faixa) { return moeda(st.value(soma * 4 + faixa)); };
    enum { ED, EC, SD, SC, SF, SX };
    enum { Antes, Mes, Dia, Depois };
    SaldosCaixa r;
    r.SaldoDinheiroAnterior = S(ED, Antes) - S(SF, Antes) - S(SX, Antes) - S(SD, Antes);
    r.SaldoChequeAnterior = S(EC, Antes) - S(SC, Antes);
    r.MovimentoMes = S(EC, Mes);
    r.SaldoDinheiro = S(ED, Mes) - S(SF, Mes) - S(SX, Mes) - S(SD, Mes) + r.SaldoDinheiroAnterior;
    r.SaldoCheque = S(EC, Mes) - S(SC, Mes) + r.SaldoChequeAnterior;
    r.SaldoTotal = r.SaldoDinheiro + r.SaldoCheque;
    r.LucroDia = S(EC, Dia) - S(SF, Dia);
    r.LucroMes = S(EC, Mes) - S(SF, Mes) - S(SX, Mes);
    r.DespesaFutura = S(SX, Depois);
    st.close();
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
        throw falha(e, sql::UpdateKind::Insert);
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
        throw falha(e, sql::UpdateKind::Modify);
    }
    if (linhas == 0)
        throw FalhaCaixa(MsgDados::AlteradoOutroUsuario, false);
}

bool ExcluiLancamento(sql::Database &db, int id)
{
    sql::Statement st(db, QStringLiteral("Delete from CAIXA where ID = :P1"));
    st.bind(QStringLiteral("P1"), id);
    st.execute();
    return st.rowsAffected() > 0;
}

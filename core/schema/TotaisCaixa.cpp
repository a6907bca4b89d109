/*
 * Maintains stored sums of CAIXA so that totals need not be added up from every row. Installation
 * runs the script's commands and then the full rebuild; consolidation calls a stored procedure for
 * the pending changes; the check compares stored plus pending sums with fresh ones. Rows of level
 * D hold a day, rows of level M the first day of a month, and one X row marks a complete build.
 * That marker is what installation and the check look for, so it must be committed together with
 * the sums.
 */
#include "core/schema/TotaisCaixa.h"

#include "core/schema/CriaBanco.h"
#include "kernel/Currency.h"
#include "platform/sql/Sql.h"

#include <QMap>
#include <QStringList>
#include <QThread>

namespace {

// The rows of CAIXA that count, as the trigger adds them.
const char kLinhasCaixa[] =
    "select DATA, trim(trailing from ENT_SAI) as ES, trim(trailing from TIPO) as TP, "
    "cast(VALOR as numeric(18,4)) as V from CAIXA "
    "where DATA is not null and ENT_SAI is not null and TIPO is not null and VALOR is not null";

// The catalogue keeps unquoted names in upper case, so the name must be passed that way.
bool existeRelacao(sql::Database &db, const char *nome)
{
    sql::Statement st(db, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :N"));
    st.bind(QStringLiteral("N"), QString::fromLatin1(nome));
    return st.executeOne();
}

void executa(sql::Database &db, sql::Transaction &tr, const QString &texto)
{
    sql::Statement st(db, texto, &tr);
    st.execute();
}

// The extract procedure as this version's script defines it.
QString comandoExtrato()
{
    // The search is case-sensitive, so the script must keep this exact spelling; without a match
    // the result is an empty string.
    for (const QString &c : DivideScript(ScriptTotaisCaixa()))
        if (c.contains(QLatin1String("PROCEDURE PROCESSA_CAIXA")))
            return c;
    return {};
}

// Whether the database's extract procedure is the script's: the engine keeps the text after AS.
bool extratoAtual(sql::Database &db, const QString &comando)
{
    sql::Statement st(db, QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                         "where RDB$PROCEDURE_NAME = 'PROCESSA_CAIXA'"));
    if (!st.executeOne())
        return false;
    const QString fonte = st.value(0).toString().trimmed();
    // The stored source lacks the header of the command, so it is compared with the command's
    // tail. An empty source is ruled out first, because every string ends with the empty one.
    return !fonte.isEmpty() && comando.endsWith(fonte);
}

// Builds keys such as "M 2023-12-01 ENTRADA CHEQUE". With the date in ISO form, a plain text sort
// is also chronological within a level.
QString chave(const QVariant &nivel, const QVariant &data, const QVariant &es, const QVariant &tp)
{
    return nivel.toString() + QLatin1Char(' ') + data.toDate().toString(Qt::ISODate) + QLatin1Char(' ') +
           es.toString() + QLatin1Char(' ') + tp.toString();
}

} // namespace

bool TotaisCaixaInstalados(sql::Database &db)
{
    return existeRelacao(db, "CAIXA_TOTAIS");
}

void InstalaTotaisCaixa(sql::Database &db)
{
    // Several workstations may start together on a database without totals. The one that
    // loses the race to create the tables, or to build them, waits for the winner's commit (the
    // engine fails its statement then) and finds the work done.
    auto construidos = [&] {
        // The marker row commits in the same transaction as the sums, so seeing it means the whole
        // build is there.
        sql::Statement feito(db, QStringLiteral("select 1 from CAIXA_TOTAIS where NIVEL = 'X'"));
        return feito.executeOne();
    };
    // A database that got its totals from an earlier version gets this version's extract.
    const QString extrato = comandoExtrato();
    // Tries at most five times, sleeping 100, 200, 300 and 400 ms in between; a conflict on the
    // fifth try goes to the caller, as any other error does at once.
    for (int tentativa = 1;; ++tentativa) {
        try {
            if (!TotaisCaixaInstalados(db)) {
                sql::Transaction tr(db);
                for (const QString &comando : DivideScript(ScriptTotaisCaixa()))
                    executa(db, tr, comando);
                tr.commit();
            } else if (!extratoAtual(db, extrato)) {
                sql::Transaction tr(db);
                executa(db, tr, extrato);
                tr.commit();
            }
            // Tables and sums are committed separately. A run that stopped between the two leaves
            // tables without the marker, and the next run builds the sums here.
            if (!construidos())
                RecalculaTotaisCaixa(db);
            return;
        } catch (const sql::Error &e) {
            const bool outraEstacao = e.isUniqueViolation() || e.isUpdateConflict();
            if (!outraEstacao || tentativa == 5)
                throw;
        }
        if (TotaisCaixaInstalados(db) && construidos() && extratoAtual(db, extrato))
            return;
        QThread::msleep(100 * tentativa);
    }
}

void RecalculaTotaisCaixa(sql::Database &db)
{
    sql::Transaction tr(db, sql::Isolation::Snapshot, true);
    // The pending rows visible here belong to CAIXA changes that the same snapshot sees. The sums
    // below already include them, so keeping these rows would count them twice.
    executa(db, tr, QStringLiteral("delete from CAIXA_TOTAIS_NOVOS"));
    executa(db, tr, QStringLiteral("delete from CAIXA_TOTAIS"));
    executa(db, tr, QStringLiteral("insert into CAIXA_TOTAIS (NIVEL, DATA, ENT_SAI, TIPO, VALOR) "
                                   "select 'D', DATA, ES, TP, sum(V) from (%1) group by DATA, ES, TP")
                        .arg(QLatin1String(kLinhasCaixa)));
    // Months are added up from the D rows just inserted, so this must follow that statement. The
    // date moves to the first of its month: for 2023-12-15, 1 - 15 gives -14 days and so
    // 2023-12-01.
    executa(db, tr, QStringLiteral("insert into CAIXA_TOTAIS (NIVEL, DATA, ENT_SAI, TIPO, VALOR) "
                                   "select 'M', M, ENT_SAI, TIPO, sum(VALOR) from ("
                                   "select dateadd(1 - extract(day from DATA) day to DATA) as M, ENT_SAI, TIPO, VALOR "
                                   "from CAIXA_TOTAIS where NIVEL = 'D') group by M, ENT_SAI, TIPO"));
    // The date, the empty texts and the zero are fillers; the marker is looked up by NIVEL alone.
    executa(db, tr, QStringLiteral("insert into CAIXA_TOTAIS (NIVEL, DATA, ENT_SAI, TIPO, VALOR) "
                                   "values ('X', date '1900-01-01', '', '', 0)"));
    tr.commit();
}

bool ConsolidaTotaisCaixa(sql::Database &db)
{
    sql::Transaction tr(db, sql::Isolation::Snapshot, false);
    try {
        executa(db, tr, QStringLiteral("execute procedure CAIXA_TOTAIS_CONSOLIDA"));
        tr.commit();
    } catch (const sql::Error &e) {
        // another workstation consolidating at the same moment: a row both change, or a total
        // both add (its key then exists once the other one committed)
        if (!e.isUpdateConflict() && !e.isUniqueViolation())
            throw;
        tr.rollback();
        return false;
    }
    return true;
}

QStringList ConfereTotaisCaixa(sql::Database &db)
{
    // Both sets of sums and the marker are read through this one transaction, so a change
    // committed during the check cannot show up on one side only.
    sql::Transaction tr(db, sql::Isolation::Snapshot, true, true);
    auto le = [&](const QString &texto) {
        QMap<QString, Currency> m;
        sql::Statement st(db, texto, &tr);
        st.execute();
        // A stored total and its pending changes share a key and are added together: 10 stored
        // with 2 and -1 pending gives 11.
        while (st.fetch())
            m[chave(st.value(0), st.value(1), st.value(2), st.value(3))] += Currency::fromDouble(st.value(4).toDouble());
        return m;
    };
    const QMap<QString, Currency> mantidos = le(QStringLiteral(
        "select NIVEL, DATA, ENT_SAI, TIPO, VALOR from CAIXA_TOTAIS where NIVEL in ('D', 'M') "
        "union all select NIVEL, DATA, ENT_SAI, TIPO, VALOR from CAIXA_TOTAIS_NOVOS"));
    // The single argument fills both %1 places, and the second grouping goes by column position
    // because its month is an expression.
    const QMap<QString, Currency> calculados = le(QStringLiteral(
        "select 'D', DATA, ES, TP, sum(V) from (%1) group by DATA, ES, TP "
        "union all select 'M', dateadd(1 - extract(day from DATA) day to DATA), ES, TP, sum(V) from (%1) "
        "group by 2, 3, 4").arg(QLatin1String(kLinhasCaixa)));
    QStringList diferencas;
    sql::Statement feito(db, QStringLiteral("select 1 from CAIXA_TOTAIS where NIVEL = 'X'"), &tr);
    if (!feito.executeOne())
        diferencas << QStringLiteral("os totais nunca foram calculados");
    // Keys from both sides are joined, so a total present on one side only is still compared,
    // against a default-constructed Currency.
    QStringList chaves = mantidos.keys() + calculados.keys();
    chaves.removeDuplicates();
    chaves.sort();
    for (const QString &k : chaves) {
        const Currency a = mantidos.value(k), b = calculados.value(k);
        if (a != b)
            diferencas << QStringLiteral("%1: %2 <> %3").arg(k, a.toPlainString(), b.toPlainString());
    }
    tr.commit();
    return diferencas;
}

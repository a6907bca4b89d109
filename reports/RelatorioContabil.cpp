/*
 * Reads a period's operations into rows, takes edited invoice numbers back to the database and
 * turns the rows into a report dataset. Le() runs two queries in one transaction: the first
 * creates the rows and indexes them by NUM_BORDERO, the second finds its row through that index
 * and sets the loss. Totais() and Conjunto() work on the list alone, while GravaNotas() relies on
 * NotaOriginal to tell which rows were edited.
 */
#include "reports/RelatorioContabil.h"

#include "platform/report/DataSet.h"
#include "platform/sql/Sql.h"

#include <QHash>

namespace RelatorioContabil {

namespace {

// Select for one B.TIPO, with the column to sum passed in because the two types hold the net
// amount in different ones. EMPRESA has no join condition, so one row per bordero depends on that
// table holding a single row. Items with BAIXADO 'D' stay out of both sums.
QString Metade(const char *tipo, const char *liquido)
{
    return QStringLiteral(
               "select B.NUM_BORDERO, B.DATA_BORDERO, B.NOTA_FISCAL, C.NOM_CLI, SUM(I.%2) AS LIQUIDO, "
               "SUM(I.TAXA_IOF) AS IOF, E.RAZAO "
               "from BORDERO B, CLIENTES C, ITEM_BORDERO I, EMPRESA E "
               "where B.COD_CLIENTE = C.CODIGO and B.NUM_BORDERO = I.NUM_BORDERO "
               "and B.DATA_BORDERO between :P1 and :P2 and I.BAIXADO <> 'D' and B.TIPO = '%1' "
               "group by B.NUM_BORDERO, B.DATA_BORDERO, B.NOTA_FISCAL, C.NOM_CLI, E.RAZAO")
        .arg(QLatin1String(tipo), QLatin1String(liquido));
}

// Complements Metade(): same period and same column per type, but summing just the items whose
// BAIXADO equals :P3, which Le() binds to 'D'.
QString Perda(const char *tipo, const char *valor)
{
    return QStringLiteral(
               "select B.NUM_BORDERO, SUM(I.%2) AS PREJUIZO from BORDERO B, ITEM_BORDERO I "
               "where B.NUM_BORDERO = I.NUM_BORDERO and B.TIPO = '%1' and B.DATA_BORDERO >= :P1 "
               "and B.DATA_BORDERO <= :P2 and I.BAIXADO = :P3 group by B.NUM_BORDERO")
        .arg(QLatin1String(tipo), QLatin1String(valor));
}

Currency Dinheiro(const QVariant &v) { return Currency::fromDouble(v.toDouble()); }

} // namespace

QList<LinhaContabil> Le(sql::Database &db, const QDate &ini, const QDate &fim)
{
    QList<LinhaContabil> linhas;
    QHash<int, int> indice;
    sql::Transaction tr(db, sql::Isolation::ReadCommitted, true, true);
    {
        // Position 1 is NUM_BORDERO in both halves. Their B.TIPO values differ, so the halves
        // share no BORDERO row and union all has no duplicates to remove.
        sql::Statement s(db, Metade("B", "VALOR_LIQUIDO") + QStringLiteral(" union all ") + Metade("F", "VALOR_CHEQUE")
                                 + QStringLiteral(" order by 1"),
                         &tr);
        s.bind(QStringLiteral("P1"), ini);
        s.bind(QStringLiteral("P2"), fim);
        s.execute();
        while (s.fetch()) {
            LinhaContabil l;
            l.NUM_BORDERO = s.value(0).toInt();
            l.DATA_BORDERO = s.value(1).toDate();
            l.NOTA_FISCAL = l.NotaOriginal = s.value(2).toString();
            l.NOM_CLI = s.value(3).toString();
            l.LIQUIDO = Dinheiro(s.value(4));
            l.IOF = Dinheiro(s.value(5));
            l.RAZAO = s.value(6).toString();
            indice.insert(l.NUM_BORDERO, int(linhas.size()));
            linhas << l;
        }
    }
    if (linhas.isEmpty())
        return linhas;
    sql::Statement p(db, Perda("B", "VALOR_LIQUIDO") + QStringLiteral(" union all ") + Perda("F", "VALOR_CHEQUE")
                             + QStringLiteral(" order by 1"),
                     &tr);
    p.bind(QStringLiteral("P1"), ini);
    p.bind(QStringLiteral("P2"), fim);
    p.bind(QStringLiteral("P3"), QStringLiteral("D"));
    p.execute();
    while (p.fetch()) {
        const auto it = indice.constFind(p.value(0).toInt());
        // A bordero whose items are all 'D' has a loss but no row from the first query, so the
        // lookup can miss.
        if (it != indice.constEnd())
            linhas[*it].PREJUIZO = Dinheiro(p.value(1));
    }
    tr.commit();
    return linhas;
}

TotaisContabil Totais(const QList<LinhaContabil> &linhas)
{
    TotaisContabil t;
    for (const LinhaContabil &l : linhas) {
        t.Iof += l.IOF;
        t.Liquido += l.LIQUIDO;
        t.Prejuizo += l.PREJUIZO;
    }
    return t;
}

int GravaNotas(sql::Database &db, QList<LinhaContabil> &linhas)
{
    int n = 0;
    sql::Transaction tr(db);
    sql::Statement u(db, QStringLiteral("UPDATE BORDERO SET NOTA_FISCAL =:P1 WHERE NUM_BORDERO =:P2"), &tr);
    for (const LinhaContabil &l : linhas) {
        if (!l.alterada())
            continue;
        u.bind(QStringLiteral("P1"), l.NOTA_FISCAL);
        u.bind(QStringLiteral("P2"), l.NUM_BORDERO);
        u.execute();
        ++n;
    }
    tr.commit();
    // Marked as saved after the commit, so that an exception before it leaves the edited rows
    // pending for another attempt.
    for (LinhaContabil &l : linhas)
        l.NotaOriginal = l.NOTA_FISCAL;
    return n;
}

rpt::DataSet Conjunto(const QList<LinhaContabil> &linhas, const QString &dataIni, const QString &dataFim)
{
    rpt::DataSet ds({QStringLiteral("NUM_BORDERO"), QStringLiteral("DATA_BORDERO"), QStringLiteral("NOTA_FISCAL"),
                     QStringLiteral("NOM_CLI"), QStringLiteral("LIQUIDO"), QStringLiteral("IOF"),
                     QStringLiteral("PREJUIZO"), QStringLiteral("RAZAO"), QStringLiteral("DATAINI"),
                     QStringLiteral("DATAFIM")});
    ds.reserve(int(linhas.size()));
    // Values follow the order of the column names above. The period is a column too, so an empty
    // list yields no row that carries it.
    for (const LinhaContabil &l : linhas)
        ds.addRow(QVariantList{l.NUM_BORDERO, l.DATA_BORDERO, l.NOTA_FISCAL, l.NOM_CLI, l.LIQUIDO.toDouble(),
                               l.IOF.toDouble(), l.PREJUIZO.toDouble(), l.RAZAO, dataIni, dataFim});
    return ds;
}

}

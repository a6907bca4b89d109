// The cash book over a year of 200,000 CAIXA rows: opening one day as the screen does (its rows
// and the nine balances) against the bare select of that day's rows, and the extract procedure
// PROCESSA_CAIXA over the whole year against the bare select of the same rows. Medians of
// several runs in the same process and database.
#include "core/untDados.h"
#include "operations/Caixa.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kLinhas = 200000;
constexpr int kRodadas = 9;

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double mede(const std::function<int()> &f, int &linhas)
{
    std::vector<double> t;
    for (int i = 0; i < kRodadas; ++i) {
        QElapsedTimer c;
        c.start();
        linhas = f();
        t.push_back(c.nsecsElapsed() / 1e6);
    }
    return mediana(t);
}

int contaLinhas(sql::Database &db, const QString &sqlText, const QVariantMap &p)
{
    sql::Statement st(db, sqlText);
    for (auto it = p.begin(); it != p.end(); ++it)
        st.bind(it.key(), it.value());
    st.execute();
    std::vector<QVariant> linha;
    int n = 0;
    while (st.fetch()) {
        st.readRow(linha);
        ++n;
    }
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestDatabase tdb;
    if (!tdb.isValid()) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(tdb.error()));
        return 1;
    }
    sql::Database &db = Dados->Conexao;
    static const char *const es[] = {"ENTRADA", "SAIDA"};
    static const char *const tipos[] = {"DINHEIRO", "CHEQUE", "FACTORING", "DESPESA"};
    {
        QElapsedTimer c;
        c.start();
        sql::Transaction tr(db);
        sql::Statement st(db, QStringLiteral("insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR, JUSTIFICATIVA, NUM_BORDERO) "
                                             "values (:D, :E, :T, :V, :J, :B)"),
                          &tr);
        const QDate inicio(2023, 1, 1);
        for (int i = 0; i < kLinhas; ++i) {
            st.bind(QStringLiteral("D"), inicio.addDays(i % 365));
            st.bind(QStringLiteral("E"), QString::fromLatin1(es[(i / 3) % 2]));
            st.bind(QStringLiteral("T"), QString::fromLatin1(tipos[i % 4]));
            st.bind(QStringLiteral("V"), 10 + (i * 37) % 5000 + (i % 100) / 100.0);
            st.bind(QStringLiteral("J"), QStringLiteral("LANCAMENTO %1").arg(i));
            st.bind(QStringLiteral("B"), i % 7 == 0 ? QVariant(i / 7) : QVariant());
            st.execute();
        }
        tr.commit();
        std::printf("filled %d rows in %.0f ms\n", kLinhas, c.nsecsElapsed() / 1e6);
    }

    const QDate dia(2023, 12, 15);
    int n = 0;
    const double bareDia = mede([&] { return contaLinhas(db, QStringLiteral("select * from CAIXA where DATA = :P1"), {{QStringLiteral("P1"), dia}}); }, n);
    const int linhasDia = n;
    // The screen reads the balances before the month once and then each day tab of the month;
    // a month shown first pays for the earlier rows.
    const SaldosAnteriores anteriores = CalculaSaldosAnteriores(db, QDate(2023, 12, 1));
    const double abreDia = mede([&] {
        const QList<LinhaCaixa> l = CarregaDia(db, dia);
        CalculaSaldos(db, dia, anteriores);
        return int(l.size());
    }, n);
    const double abreMes = mede([&] {
        const QList<LinhaCaixa> l = CarregaDia(db, dia);
        CalculaSaldos(db, dia);
        return int(l.size());
    }, n);
    const double anterioresMs = mede([&] { CalculaSaldosAnteriores(db, QDate(2023, 12, 1)); return 0; }, n);
    std::printf("open one day of the month shown (%d rows, nine balances): median %.1f ms; bare select %.1f ms; ratio %.1f\n",
                linhasDia, abreDia, bareDia, abreDia / bareDia);
    std::printf("open the first day of a month (earlier balances read too): median %.1f ms, of which the earlier balances %.1f ms\n",
                abreMes, anterioresMs);

    const QVariantMap ano{{QStringLiteral("I"), QDate(2023, 1, 1)}, {QStringLiteral("F"), QDate(2023, 12, 31)}};
    const double bareAno = mede([&] { return contaLinhas(db, QStringLiteral("select * from CAIXA where DATA >= :I and DATA <= :F order by DATA, ID"), ano); }, n);
    const int linhasAno = n;
    const double proc = mede([&] {
        return contaLinhas(db, QStringLiteral("select * from PROCESSA_CAIXA(:I, :F, '')"), ano);
    }, n);
    std::printf("PROCESSA_CAIXA over the year (%d rows): median %.1f ms; bare select %.1f ms (%d rows); ratio %.2f\n", n, proc,
                bareAno, linhasAno, proc / bareAno);
    return abreDia < 100 ? 0 : 2;
}

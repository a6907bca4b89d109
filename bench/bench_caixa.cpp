// The cash book at a year and at ten years of rows (200,000 and 2,000,000 CAIXA rows, a year of
// 200,000 each): opening one day of the month shown (its rows and the nine balances) against the
// bare select of that day's rows; the first day of a newly chosen month (the balances before the
// month too) against the same, and against summing every earlier row as the balances were summed
// before the totals were kept; the extract procedure PROCESSA_CAIXA over the last year against
// the bare select of the same rows. Medians of several runs in the same process and database.
// The rows are loaded with the totals' trigger off and the totals then built as the upgrade of
// an existing database builds them (that time is printed too).
//
//   bench_caixa [rows = 200000,2000000] [runs = 9]
#include "core/schema/TotaisCaixa.h"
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

int gRodadas = 9;

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Two things measured in alternation, so that the machine's load falls on both alike.
std::pair<double, double> medePar(const std::function<int()> &f, const std::function<int()> &g, int &nf, int &ng)
{
    std::vector<double> tf, tg;
    for (int i = 0; i < gRodadas; ++i) {
        QElapsedTimer c;
        c.start();
        nf = f();
        tf.push_back(c.nsecsElapsed() / 1e6);
        c.restart();
        ng = g();
        tg.push_back(c.nsecsElapsed() / 1e6);
    }
    return {mediana(tf), mediana(tg)};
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

// 200,000 rows a year, ending on 31/12/2023, loaded by blocks on the server's side.
void carrega(sql::Database &db, int linhas)
{
    const int anos = std::max(1, linhas / 200000);
    const QDate inicio(2024 - anos, 1, 1);
    const int dias = int(inicio.daysTo(QDate(2024, 1, 1)));
    db.execute(QStringLiteral("alter trigger CAIXA_TOTAIS_AIUD inactive"));
    constexpr int kBloco = 50000;
    for (int feitas = 0; feitas < linhas; feitas += kBloco) {
        sql::Transaction tr(db);
        sql::Statement st(db, QStringLiteral(
            "execute block (I0 integer = ?, N integer = ?, INICIO date = ?, DIAS integer = ?) as "
            "declare i integer; begin i = I0; "
            "while (i < I0 + N) do begin "
            "insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR, JUSTIFICATIVA, NUM_BORDERO) values ("
            "dateadd(mod(:i, :DIAS) day to :INICIO), iif(mod(:i / 3, 2) = 0, 'ENTRADA', 'SAIDA'), "
            "decode(mod(:i, 4), 0, 'DINHEIRO', 1, 'CHEQUE', 2, 'FACTORING', 'DESPESA'), "
            "10 + mod(:i * 37, 5000) + mod(:i, 100) / 100.0, 'LANCAMENTO ' || :i, iif(mod(:i, 7) = 0, :i / 7, null)); "
            "i = i + 1; end end"), &tr);
        st.bind(0, feitas);
        st.bind(1, std::min(kBloco, linhas - feitas));
        st.bind(2, inicio);
        st.bind(3, dias);
        st.execute();
        tr.commit();
    }
    db.execute(QStringLiteral("alter trigger CAIXA_TOTAIS_AIUD active"));
}

void roda(int linhas)
{
    TestDatabase tdb;
    if (!tdb.isValid()) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(tdb.error()));
        return;
    }
    sql::Database &db = Dados->Conexao;
    QElapsedTimer c;
    c.start();
    carrega(db, linhas);
    const double carga = c.nsecsElapsed() / 1e6;
    c.restart();
    db.execute(QStringLiteral("delete from CAIXA_TOTAIS"));
    InstalaTotaisCaixa(db);
    const double totais = c.nsecsElapsed() / 1e6;
    std::printf("\n%d rows: loaded in %.0f ms; totals built from every row (as at the first start of an existing "
                "database) in %.0f ms\n", linhas, carga, totais);

    const QDate dia(2023, 12, 15), mes(2023, 12, 1);
    int n = 0, linhasDia = 0;
    // The screen reads the balances before the month once and then each day tab of the month.
    const SaldosAnteriores anteriores = CalculaSaldosAnteriores(db, mes);
    auto bare = [&] { return contaLinhas(db, QStringLiteral("select * from CAIXA where DATA = :P1"), {{QStringLiteral("P1"), dia}}); };
    const auto [abreDia, bareDia] = medePar([&] {
        const QList<LinhaCaixa> l = CarregaDia(db, dia);
        CalculaSaldos(db, dia, anteriores);
        return int(l.size());
    }, bare, n, linhasDia);
    const auto [abreMes, bareMes] = medePar([&] {
        const QList<LinhaCaixa> l = CarregaDia(db, dia);
        CalculaSaldos(db, dia);
        return int(l.size());
    }, bare, n, linhasDia);
    // What the balances before the month cost when every earlier row is summed.
    const auto [anterioresMs, todasAnteriores] = medePar([&] { CalculaSaldosAnteriores(db, mes); return 0; }, [&] {
        return contaLinhas(db, QStringLiteral(
            "select sum(case ENT_SAI when 'ENTRADA' then iif(TIPO = 'DINHEIRO', VALOR, 0) "
            "when 'SAIDA' then iif(TIPO in ('DINHEIRO', 'FACTORING', 'DESPESA'), -VALOR, 0) end), "
            "sum(iif(TIPO = 'CHEQUE', decode(ENT_SAI, 'ENTRADA', VALOR, 'SAIDA', -VALOR, 0), 0)) "
            "from CAIXA where DATA < :M"), {{QStringLiteral("M"), mes}});
    }, n, n);
    std::printf("open one day of the month shown (%d rows, nine balances): median %.1f ms; bare select %.1f ms; "
                "ratio %.2f (target 3)\n", linhasDia, abreDia, bareDia, abreDia / bareDia);
    std::printf("open the first day of a month: median %.1f ms (target 50; bare select %.1f ms), of which the balances "
                "before the month %.2f ms; summing every earlier row instead %.1f ms (%.0fx)\n",
                abreMes, bareMes, anterioresMs, todasAnteriores, todasAnteriores / std::max(anterioresMs, 0.001));

    const QVariantMap ano{{QStringLiteral("I"), QDate(2023, 1, 1)}, {QStringLiteral("F"), QDate(2023, 12, 31)}};
    int linhasAno = 0;
    const auto [proc, bareAno] = medePar([&] {
        return contaLinhas(db, QStringLiteral("select * from PROCESSA_CAIXA(:I, :F, '')"), ano);
    }, [&] {
        return contaLinhas(db, QStringLiteral("select * from CAIXA where DATA >= :I and DATA <= :F order by DATA, ID"), ano);
    }, n, linhasAno);
    std::printf("PROCESSA_CAIXA over the last year (%d rows): median %.1f ms; bare select %.1f ms (%d rows); "
                "ratio %.2f (target 1.5)\n", n, proc, bareAno, linhasAno, proc / bareAno);
    const QStringList diferencas = ConfereTotaisCaixa(db);
    std::printf("totals against a full recomputation: %s\n",
                diferencas.isEmpty() ? "equal" : qPrintable(diferencas.first()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> tamanhos{200000, 2000000};
    if (argc > 1) {
        tamanhos.clear();
        for (const QString &t : QString::fromLatin1(argv[1]).split(QLatin1Char(',')))
            tamanhos.push_back(t.toInt());
    }
    if (argc > 2)
        gRodadas = std::max(1, atoi(argv[2]));
    for (int n : tamanhos)
        roda(n);
    return 0;
}

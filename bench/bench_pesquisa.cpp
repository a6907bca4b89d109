// The standard search over the clients register (10,000, 100,000 and 1,000,000 rows): the time
// from configuring the screen to its first showing, against its own query run and fetched into
// values, in the same run; medians of several alternating runs.
// Targets: within 1.3x of the query at 1,000,000 clients, under 0.5 s at 100,000.
//
//   bench_pesquisa [runs = 5] [largest size = 1000000]
#include "bench/DadosBench.h"
#include "core/Telas.h"
#include "core/untDados.h"
#include "core/untPesquisaPadrao.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Works on a copy, so the caller's samples stay in run order. An even count gives the upper of the
// two middle values: {1, 2, 3, 4} gives 3. The vector must not be empty, which the minimum of one
// run ensures.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Range of the runs as a percentage of their median: 0.9, 1.0 and 1.2 s give (1.2 - 0.9) / 1.0, or
// 30. A single run gives 0.
double espalhamento(const std::vector<double> &v)
{
    const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    return (*mx - *mn) / mediana(v) * 100.0;
}

// Clients up to `ate`, numbered from `de`, with names in no particular order.
void incluiClientes(sql::Database &db, int de, int ate)
{
    // The multiplier scatters the names: client 1 gets 0007919, client 127 gets 0005710, because
    // 127 * 7919 = 1005713 wraps past 1000003. Every 50th client is marked as cancelled.
    db.execute(QStringLiteral(
        "execute block as declare i integer = %1; begin while (i <= %2) do begin "
        "insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF, TELEFONE1, CANCELADO) values (:i, "
        "'CLIENTE ' || lpad(mod(:i * 7919, 1000003), 7, '0') || ' COMERCIO LTDA', lpad(:i, 14, '0'), "
        "'(11) 9' || lpad(mod(:i * 31, 100000000), 8, '0'), iif(mod(:i, 50) = 0, 'S', 'N')); "
        "i = i + 1; end end").arg(de).arg(ate));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is built, which picks its platform plugin then; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int maior = argc > 2 ? std::atoi(argv[2]) : 1000000;

    TestDatabase tdb;
    if (!tdb.isValid()) {
        std::fprintf(stderr, "no test database: %s\n", qPrintable(tdb.error()));
        return 1;
    }
    sql::Database &db = Dados->Conexao;
    const ConfigPesquisa config = bench::clientes();
    // No blank is added before Condicao or Ordem, so a non-empty one must begin with its own.
    const QString consulta = QStringLiteral("Select ") + config.Lista + QStringLiteral(" from ") + config.Tabela +
                             config.Condicao + config.Ordem;

    std::printf("bench_pesquisa: standard search over the clients, seconds, median of %d runs (spread)\n", rodadas);
    std::printf("%10s %16s %16s %7s\n", "clients", "query", "search", "ratio");
    int feitos = 0;
    for (int n : {10000, 100000, 1000000}) {
        if (n > maior)
            break;
        // Adds what the previous size lacks: 1 to 10,000 first, then 10,001 to 100,000, and so on.
        incluiClientes(db, feitos + 1, n);
        feitos = n;
        db.scalar(QStringLiteral("select count(*) from CLIENTES")); // the new rows read once outside the timing
        std::vector<double> tConsulta, tPesquisa;
        for (int k = 0; k < rodadas; ++k) {
            {
                // The clock takes in preparing the statement and copying out each value, but is
                // read before the statement is destroyed.
                QElapsedTimer t;
                t.start();
                sql::Statement st(db, consulta);
                st.execute();
                std::vector<QVariant> valores;
                const int colunas = st.columnCount();
                while (st.fetch())
                    for (int i = 0; i < colunas; ++i)
                        valores.push_back(st.value(i));
                tConsulta.push_back(t.nsecsElapsed() / 1e9);
                if (valores.size() != size_t(n) * size_t(colunas))
                    return 2;
            }
            {
                QElapsedTimer t;
                t.start();
                TfrmPesquisaPadrao f;
                f.ConfiguraPesquisa(config);
                f.show();
                // show() leaves the painting to the event loop, so the pending events are run
                // inside the timing.
                app.processEvents();
                tPesquisa.push_back(t.nsecsElapsed() / 1e9);
                // A short list would make the search look fast, so a row count other than n ends
                // the program with code 3.
                if (f.LinhasVisiveis() != n)
                    return 3;
            }
        }
        std::printf("%10d %9.3f (%3.0f%%) %9.3f (%3.0f%%) %7.2f\n", n, mediana(tConsulta), espalhamento(tConsulta),
                    mediana(tPesquisa), espalhamento(tPesquisa), mediana(tPesquisa) / mediana(tConsulta));
        std::fflush(stdout);
    }
    std::printf("targets: ratio at most 1.30 at 1,000,000; search under 0.500 s at 100,000\n");
    return 0;
}

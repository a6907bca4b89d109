// Writes the four credit-bureau files for 100,000 titles of 20,000 clients (GeraArquivosSerasa)
// against reading the same rows with the bare period query in the same run (every column of every
// row fetched, nothing written). Prints the medians of both and their ratio.
#include "core/untDados.h"
#include "operations/Serasa.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kClientes = 20000;
// Must stay a multiple of kTitulosPorBordero: povoa() divides the two as integers, and main()
// expects exactly this many titles back.
constexpr int kTitulos = 100000;
constexpr int kTitulosPorBordero = 4;
constexpr int kRodadas = 5;

// Sorts a copy; with five rounds it returns the third value.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Fills clients, then borderos with their titles, in one transaction. The statements are prepared
// once and bound again for each row, by position from 0. The values follow from the counters, so
// each run stores the same data.
void povoa(sql::Database &db)
{
    sql::Transaction tr(db);
    const QDate base(2024, 1, 1);
    sql::Statement cli(db, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOM_CLI, CGCCPF, DATA_CAD, CANCELADO) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                       &tr);
    for (int c = 1; c <= kClientes; ++c) {
        cli.bind(0, c);
        cli.bind(1, QStringLiteral("CLIENTE %1").arg(c));
        // Every third client gets an 11-digit number, the others 14 digits: client 3 has
        // 10000000003, client 1 has 10000000000001. Both bases are too large for a 32-bit int,
        // hence LL.
        cli.bind(2, c % 3 == 0 ? QStringLiteral("%1").arg(10000000000LL + c) : QStringLiteral("%1").arg(10000000000000LL + c));
        cli.bind(3, base.addDays(-(c % 900)));
        cli.bind(4, c % 50 == 0 ? QStringLiteral("S") : QStringLiteral("N"));
        cli.execute();
    }
    sql::Statement bor(db, QStringLiteral("INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO) VALUES (?, ?, ?, 'B')"),
                       &tr);
    sql::Statement ite(db, QStringLiteral("INSERT INTO ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, DOC_CLIENTE, NUM_DOCUMENTO, "
                                          "VALOR_CHEQUE, DATA_VENCIMENTO, DATA_BAIXA) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       &tr);
    const int borderos = kTitulos / kTitulosPorBordero;
    for (int b = 1; b <= borderos; ++b) {
        const QDate data = base.addDays(b % 30);
        bor.bind(0, b);
        // Bordero 1 goes to client 2 and bordero 20,000 to client 1. The 25,000 borderos reach
        // every client, and clients 2 to 5,001 get a second one.
        bor.bind(1, 1 + b % kClientes);
        bor.bind(2, data);
        bor.execute();
        for (int i = 1; i <= kTitulosPorBordero; ++i) {
            // Running number of the title over all borderos: the first title of bordero 2 is (2 -
            // 1) * 4 + 1 = 5.
            const int n = (b - 1) * kTitulosPorBordero + i;
            ite.bind(0, b);
            ite.bind(1, i);
            ite.bind(2, QStringLiteral("%1").arg(11144477700LL + n % 100));
            ite.bind(3, QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')));
            // Title 1 is worth 100 + 37 + 0.01 = 137.01.
            ite.bind(4, 100 + (n * 37) % 5000 + (n % 100) / 100.0);
            ite.bind(5, data.addDays(30 + n % 60));
            // Odd titles are settled 40 days after the bordero; even ones store NULL and stay
            // open.
            ite.bind(6, n % 2 ? QVariant(data.addDays(40)) : QVariant());
            ite.execute();
        }
    }
    // The readings run in transactions of their own and see the rows only once they are committed.
    tr.commit();
}

// The bare query: every row and column read, as the export reads them.
int leConsulta(sql::Database &db, const QDate &ini, const QDate &fim)
{
    sql::Transaction tr(db, sql::Isolation::Snapshot, true, true);
    sql::Statement s(db, Serasa::SqlPeriodo(), &tr);
    s.bind(QStringLiteral("INICIO"), ini);
    s.bind(QStringLiteral("FIM"), fim);
    s.execute();
    int n = 0;
    std::vector<QVariant> linha;
    while (s.fetch()) {
        // The same vector is filled again for each row; its values are not used, but reading them
        // is part of the cost being measured.
        s.readRow(linha);
        ++n;
    }
    s.close();
    tr.commit();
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
    povoa(db);
    QTemporaryDir pasta;
    OpcoesSerasa o;
    o.Pasta = pasta.path();
    o.Periodicidade = QStringLiteral("M=Mensal");
    o.Normal = true;
    // The bordero, due and settlement dates written by povoa() fall between January and April
    // 2024, so this period takes in all the titles.
    o.Inicio = QDate(2024, 1, 1);
    o.Fim = QDate(2024, 12, 31);
    // A fixed day keeps the run independent of the calendar.
    o.Hoje = QDate(2024, 6, 15);

    std::vector<double> leitura, exportacao;
    QElapsedTimer t;
    leConsulta(db, o.Inicio, o.Fim);   // warm the page cache for both
    for (int r = 0; r < kRodadas; ++r) {
        // start() sets the clock back to zero, so each half of the round is timed alone.
        t.start();
        const int lidos = leConsulta(db, o.Inicio, o.Fim);
        leitura.push_back(t.nsecsElapsed() / 1e9);
        t.start();
        const int escritos = GeraArquivosSerasa(db, o);
        exportacao.push_back(t.nsecsElapsed() / 1e9);
        // Times are comparable only if both sides handled the full set; any other count ends the
        // program with the two numbers.
        if (lidos != kTitulos || escritos != kTitulos) {
            std::fprintf(stderr, "read %d, wrote %d titles\n", lidos, escritos);
            return 1;
        }
    }
    // The samples are in seconds; the output multiplies by 1000, and a ratio of 1.5 means the
    // export took half as long again as the reading.
    const double l = mediana(leitura), e = mediana(exportacao);
    QTextStream out(stdout);
    out << "credit-bureau files for " << kTitulos << " titles of " << kClientes << " clients, median of "
        << kRodadas << " rounds (embedded Firebird)\n";
    out << QStringLiteral("  bare period query read:    %1 ms\n").arg(l * 1000, 0, 'f', 1);
    out << QStringLiteral("  four files written:        %1 ms\n").arg(e * 1000, 0, 'f', 1);
    out << QStringLiteral("  export / read time ratio:  %1 (target: at most 1.5)\n").arg(e / l, 0, 'f', 2);
    return 0;
}

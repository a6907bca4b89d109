// Pricing throughput, medians of several runs:
//   1. the arithmetic with a fixed parameter record and the holidays loaded once (target: at least
//      2,000,000 documents/s), with the exact rounding step through rint against nearbyint;
//   2. with the PARAMETROS row (and the client's ad valorem) read for every document and the
//      holidays looked up per day, as the bordero screen does, against a baseline in the same run
//      that makes the same reads with statements prepared once in one read-only transaction
//      (targets: at least 20,000 documents/s and within 2x of the baseline).
//
//   bench_pricing [documents with the fixed record = 1000000] [documents against the database = 5000] [runs = 7]
#include "kernel/Rounding.h"
#include "operations/Precificacao.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A small deterministic generator, so that every run prices the same documents.
struct Gerador {
    // The state must start at something other than zero: shifts and exclusive-ors of zero give
    // zero again, and the sequence would never leave it.
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t proximo()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // Returns bits 16 to 47 of the 64-bit state, leaving out the lowest ones.
        return static_cast<uint32_t>(s >> 16);
    }
};

// The UPDATE of PARAMETROS in the second part of main() repeats eight of these values. The
// promotion, document-cost and value-limit fields are set here alone, so the net sums of the two
// parts need not agree.
ParametrosPrecificacao parametrosFixos()
{
    ParametrosPrecificacao p;
    p.MUDA_DIA_UTIL = QStringLiteral("S");
    p.CALCULO_VENCIMENTO = QStringLiteral("N");
    p.DIA_MINIMO = 5;
    p.IOF_COBRAR = Currency::fromDouble(1.5);
    p.CPMF_COBRAR = Currency::fromDouble(0.38);
    p.ISS_COBRAR = Currency::fromDouble(5);
    p.VALOR_DOC_DENTRO = Currency::fromDouble(300);
    p.VALOR_DOC_FORA = Currency::fromDouble(300);
    p.DIAS_DOC_DENTRO = 2;
    p.DIAS_DOC_DENTRO_MAIOR = 1;
    p.DIAS_DOC_FORA = 3;
    p.DIAS_DOC_FORA_MAIOR = 2;
    p.DIAS_BOLETO = 1;
    p.DIA_PROMOCAO = 10;
    p.DIAFIM_PROMOCAO = 20;
    p.VALOR_PROMOCAO = 500;
    p.TAXA_PROMOCAO = 2.5;
    p.VALOR_INFERIOR = 200;
    p.TAXA_INFERIOR = 0.5;
    p.VALOR_SUPERIOR = 10000;
    p.TAXA_SUPERIOR = 0.5;
    p.DIAS_ADVALOREM = 30;
    p.DIA_ADICIONAL = 1;
    return p;
}

// Day and month without a year, the same dd/MM text that EhFeriado() builds from a date, so one
// entry serves whichever year a document falls in.
const char *const feriadosNacionais[] = {"01/01", "21/04", "01/05", "07/09", "12/10", "02/11", "15/11", "25/12"};

// The generator is local and starts from its fixed seed, so a smaller n gives the first documents
// of a larger one. The order of the draws is part of the data: moving or adding one changes the
// documents that follow.
std::vector<DocumentoPrecificacao> documentos(int n)
{
    Gerador g;
    std::vector<DocumentoPrecificacao> docs;
    docs.reserve(n);
    const QDate inicio(2024, 1, 2);
    for (int i = 0; i < n; ++i) {
        DocumentoPrecificacao d;
        // 0 to 364 days after 2 January, which ends on 31 December because 2024 is a leap year.
        // The due date then falls 1 to 120 days later.
        d.DataBordero = inicio.addDays(g.proximo() % 365);
        d.Vencimento = d.DataBordero.addDays(1 + g.proximo() % 120);
        // From 3.00 to 5.99 in steps of 0.01.
        d.TaxaBordero = 3 + (g.proximo() % 300) / 100.0L;
        // A raw unit is a ten-thousandth: the smallest draw gives 50 * 100 = 5000, which is 0.50.
        d.Valor = Currency::fromRaw(int64_t(50 + g.proximo() % 2000000) * 100);   // 0.50 .. 20,000.49
        // One draw supplies the six switches, a bit each, so their combinations are mixed: 5
        // (binary 101) sets Fora and Cpmf and clears the others.
        const uint32_t f = g.proximo();
        d.Fora = f & 1;
        d.Iof = f & 2;
        d.Cpmf = f & 4;
        d.AdValorem = f & 8;
        d.Iss = f & 16;
        d.Composto = f & 32;
        // Must match the CODIGO of the client inserted in the second part, where the ad valorem is
        // looked up by this code.
        d.CodigoCliente = QStringLiteral("77");
        docs.push_back(d);
    }
    return docs;
}


// Sorts its own copy, leaving the caller's samples alone; needs at least one of them.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Distance between the slowest and the fastest run, in per cent of the median.
double espalhamento(const std::vector<double> &v)
{
    const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    return (*mx - *mn) / mediana(v) * 100.0;
}

// The baseline: the same reads, each statement prepared once, all in one read-only transaction.
class LeiturasPreparadas : public FontePrecificacao, public CalendarioFeriados {
public:
    // The statements receive the address of m_tr, so it has to be constructed first. Members are
    // built in the order of their declaration, not of this list, and destroyed in reverse, which
    // also lets the transaction outlive its statements.
    explicit LeiturasPreparadas(sql::Database &db)
        : m_tr(db, sql::Isolation::ReadCommitted, true, true),
          m_parametros(db, QStringLiteral("Select * from PARAMETROS"), &m_tr),
          m_cliente(db, QStringLiteral("Select AD_VALOREM from CLIENTES where CODIGO = :P1"), &m_tr),
          m_feriado(db, QStringLiteral("Select DATA from FERIADOS where DATA = :P1"), &m_tr)
    {
    }
    ParametrosPrecificacao Parametros() override
    {
        m_parametros.execute();
        m_parametros.fetch();
        ParametrosPrecificacao p = LeParametros(m_parametros);
        // The cursor is closed after each read so that the same prepared statement can be executed
        // again for the next document.
        m_parametros.close();
        return p;
    }
    Currency AdValoremCliente(const QString &codigo) override
    {
        m_cliente.bind(QStringLiteral("P1"), codigo.toInt());
        m_cliente.execute();
        m_cliente.fetch();
        const Currency c = Currency::fromDouble(m_cliente.value(0).toDouble());
        m_cliente.close();
        return c;
    }
    bool EhFeriado(const QDate &data) const override
    {
        // 25 December 2024 is bound as "25/12"; a row coming back is the whole answer, its content
        // is not looked at.
        m_feriado.bind(QStringLiteral("P1"), data.toString(QStringLiteral("dd/MM")));
        m_feriado.execute();
        const bool achou = m_feriado.fetch();
        m_feriado.close();
        return achou;
    }

private:
    sql::Transaction m_tr;
    sql::Statement m_parametros, m_cliente;
    // EhFeriado() is const in the interface, yet binding and executing change the statement, hence
    // mutable.
    mutable sql::Statement m_feriado;
};

// The exact rounding step as it was, for the comparison.
long double arredondaNearbyint(long double valor, int casas)
{
    // The table saves a call to pow for 0 to 6 places; other counts, negative ones included, are
    // computed.
    static const long double potencias[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L, 100000.0L, 1000000.0L};
    const long double p = casas >= 0 && casas <= 6 ? potencias[casas] : std::pow(10.0L, casas);
    // Cuts the value to one digit beyond the places wanted before rounding. With 2 places 1.2459
    // becomes 1245.9, then 1245, then 124.5; nearbyint in the default mode takes the tie to the
    // even 124, giving 1.24. Without the cut the result would be 1.25.
    const long double t = std::trunc(valor * p * 10.0L) / 10.0L;
    return std::nearbyint(t) / p;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int nFixos = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int nBanco = argc > 2 ? std::atoi(argv[2]) : 5000;
    // At least one run, since the medians below need an element; text that is no number counts as
    // 0 and is raised to 1.
    const int rodadas = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

    // --- 1. fixed parameter record, holidays loaded once ---
    {
        const ParametrosPrecificacao p = parametrosFixos();
        const CacheParametros cache = CacheParametros::De(p);
        FeriadosFixos feriados;
        for (const char *f : feriadosNacionais)
            feriados.Inclui(QString::fromLatin1(f));
        // Built before the clock starts, so generating the documents does not count as pricing.
        const std::vector<DocumentoPrecificacao> docs = documentos(nFixos);
        const Currency adValorem = Currency::fromDouble(1);

        std::vector<double> taxas;
        long double soma = 0;
        TotaisPrecificacao totais;
        for (int k = 0; k < rodadas; ++k) {
            QElapsedTimer t;
            t.start();
            // Sum and totals start afresh in each run; the figures printed afterwards belong to
            // the last run and do not grow with the number of runs.
            soma = 0;
            totais.Zera();
            for (const DocumentoPrecificacao &d : docs) {
                const ResultadoPrecificacao r = CalculaValorLiquido(d, p, cache, adValorem, feriados);
                totais.Acumula(r);
                // Using each result also keeps the compiler from dropping the calculation as dead
                // code.
                soma += r.Liquido;
            }
            // A rate, not a time: larger is better, here and in the second part.
            taxas.push_back(nFixos / (t.nsecsElapsed() / 1e9));
        }
        std::printf("fixed record: %d documents, median of %d runs %.0f documents/s (spread %.0f %%), "
                    "target 2,000,000: ratio %.2f (net sum %.4Lf, IOF %.4Lf)\n",
                    nFixos, rodadas, mediana(taxas), espalhamento(taxas), mediana(taxas) / 2e6, soma, totais.Iof);

        // the rounding step alone, over the daily rates of the documents
        std::vector<long double> entradas;
        for (const DocumentoPrecificacao &d : docs)
            entradas.push_back(d.TaxaBordero / 30.0L);
        // Both variants go over the same inputs within each run, so a change in the machine's
        // speed tends to touch both. The times are nanoseconds per value.
        std::vector<double> tRint, tNearby;
        long double a = 0, b = 0;
        for (int k = 0; k < rodadas; ++k) {
            QElapsedTimer t;
            t.start();
            a = 0;
            for (long double x : entradas)
                a += ArredondaL(x, 6);
            tRint.push_back(t.nsecsElapsed() / double(entradas.size()));
            t.restart();
            b = 0;
            for (long double x : entradas)
                b += arredondaNearbyint(x, 6);
            tNearby.push_back(t.nsecsElapsed() / double(entradas.size()));
        }
        // Counted value by value, because differences of opposite sign could cancel out in the
        // sums a and b.
        size_t diferentes = 0;
        for (long double x : entradas)
            diferentes += ArredondaL(x, 6) != arredondaNearbyint(x, 6);
        std::printf("exact rounding step: rint %.1f ns, nearbyint %.1f ns, ratio %.2f; %zu of %zu results differ\n",
                    mediana(tRint), mediana(tNearby), mediana(tRint) / mediana(tNearby), diferentes,
                    entradas.size());
        if (a != b)
            std::printf("  (sums differ)\n");
    }

    // --- 2. PARAMETROS and the client read per document, holidays looked up per day ---
    TestDatabase::Options opcoes;
    opcoes.createDados = false;
    opcoes.enterFolder = false;
    TestDatabase tdb(opcoes);
    if (!tdb.isValid()) {
        std::fprintf(stderr, "no test database: %s\n", qPrintable(tdb.error()));
        return 1;
    }
    sql::Database db;
    db.open(sql::ConnectParams::fromFile(tdb.dataIni()));
    db.execute(QStringLiteral("insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF, AD_VALOREM) "
                              "values (77, 'CLIENTE', '11222333000181', 1)"));
    for (const char *f : feriadosNacionais)
        db.execute(QStringLiteral("insert into FERIADOS (DATA, DES_FER) values (:D, 'FERIADO')"),
                   {{QStringLiteral("D"), QString::fromLatin1(f)}});
    db.execute(QStringLiteral("update PARAMETROS set MUDA_DIA_UTIL = 'S', CALCULO_VENCIMENTO = 'N', DIA_MINIMO = 5, "
                              "IOF_COBRAR = 1.5, CPMF_COBRAR = 0.38, ISS_COBRAR = 5, DIAS_ADVALOREM = 30, "
                              "DIA_ADICIONAL = 1"));
    // Derived after the UPDATE above, since it is computed from the stored row. Both contenders
    // share it, which leaves the way of reading as the difference between them.
    const CacheParametros cache = CacheParametros::De(CarregaParametros(db));
    const std::vector<DocumentoPrecificacao> docs = documentos(nBanco);

    // Prices the documents through the given sources and returns documents per second. The net sum
    // goes out through soma, so that the caller can check that both contenders computed the same.
    auto mede = [&](FontePrecificacao &fonte, const CalendarioFeriados &cal, long double &soma) {
        QElapsedTimer t;
        t.start();
        soma = 0;
        for (const DocumentoPrecificacao &d : docs)
            soma += CalculaValorLiquido(d, fonte, cache, cal).Liquido;
        return nBanco / (t.nsecsElapsed() / 1e9);
    };
    std::vector<double> agora, base;
    long double somaAgora = 0, somaBase = 0;
    for (int k = 0; k < rodadas; ++k) {
        {
            // Sources are built anew for each run, before mede() starts its clock, so preparing
            // the baseline's statements is not timed. The inner blocks end one contender's objects
            // before the other begins.
            FontePrecificacaoBanco fonte(db);
            FeriadosBanco porDia(db);
            agora.push_back(mede(fonte, porDia, somaAgora));
        }
        {
            LeiturasPreparadas preparadas(db);
            // The same object is passed twice, as the source of the parameters and as the holiday
            // calendar.
            base.push_back(mede(preparadas, preparadas, somaBase));
        }
    }
    // The time ratio is the baseline's rate over the current one: 40,000 against 25,000
    // documents/s gives 1.60, meaning 1.6 times as long.
    std::printf("with database reads: %d documents, median of %d runs %.0f documents/s (spread %.0f %%); "
                "baseline (prepared once, one read-only transaction) %.0f documents/s (spread %.0f %%); "
                "time ratio %.2f; target 20,000: ratio %.2f\n",
                nBanco, rodadas, mediana(agora), espalhamento(agora), mediana(base), espalhamento(base),
                mediana(base) / mediana(agora), mediana(agora) / 20000.0);
    // An exact comparison of floating-point sums works here because both add the same documents in
    // the same order; equal results give equal sums.
    if (somaAgora != somaBase)
        std::printf("  net sums differ: %.4Lf against %.4Lf\n", somaAgora, somaBase);
    else
        std::printf("  (net sum %.4Lf in both)\n", somaAgora);
    return 0;
}

// Pricing throughput: documents priced per second with a fixed parameter record, and with the
// PARAMETROS row (and the client's ad valorem) read from the database for every document and the
// holidays looked up per day, as the bordero screen does.
//
//   bench_pricing [documents with the fixed record = 1000000] [documents against the database = 5000]
#include "operations/Precificacao.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A small deterministic generator, so that every run prices the same documents.
struct Gerador {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t proximo()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
};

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

const char *const feriadosNacionais[] = {"01/01", "21/04", "01/05", "07/09", "12/10", "02/11", "15/11", "25/12"};

std::vector<DocumentoPrecificacao> documentos(int n)
{
    Gerador g;
    std::vector<DocumentoPrecificacao> docs;
    docs.reserve(n);
    const QDate inicio(2024, 1, 2);
    for (int i = 0; i < n; ++i) {
        DocumentoPrecificacao d;
        d.DataBordero = inicio.addDays(g.proximo() % 365);
        d.Vencimento = d.DataBordero.addDays(1 + g.proximo() % 120);
        d.TaxaBordero = 3 + (g.proximo() % 300) / 100.0L;
        d.Valor = Currency::fromRaw(int64_t(50 + g.proximo() % 2000000) * 100);   // 0.50 .. 20,000.49
        const uint32_t f = g.proximo();
        d.Fora = f & 1;
        d.Iof = f & 2;
        d.Cpmf = f & 4;
        d.AdValorem = f & 8;
        d.Iss = f & 16;
        d.Composto = f & 32;
        d.CodigoCliente = QStringLiteral("77");
        docs.push_back(d);
    }
    return docs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int nFixos = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int nBanco = argc > 2 ? std::atoi(argv[2]) : 5000;

    // --- fixed parameter record, holidays loaded once ---
    {
        const ParametrosPrecificacao p = parametrosFixos();
        const CacheParametros cache = CacheParametros::De(p);
        FeriadosFixos feriados;
        for (const char *f : feriadosNacionais)
            feriados.Inclui(QString::fromLatin1(f));
        const std::vector<DocumentoPrecificacao> docs = documentos(nFixos);
        const Currency adValorem = Currency::fromDouble(1);

        QElapsedTimer t;
        t.start();
        long double soma = 0;
        TotaisPrecificacao totais;
        for (const DocumentoPrecificacao &d : docs) {
            const ResultadoPrecificacao r = CalculaValorLiquido(d, p, cache, adValorem, feriados);
            totais.Acumula(r);
            soma += r.Liquido;
        }
        const double s = t.nsecsElapsed() / 1e9;
        std::printf("fixed record:        %d documents in %.3f s = %.0f documents/s (net sum %.4Lf, IOF %.4Lf)\n",
                    nFixos, s, nFixos / s, soma, totais.Iof);
    }

    // --- PARAMETROS and the client read per document, holidays looked up per day ---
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
    const CacheParametros cache = CacheParametros::De(CarregaParametros(db));
    const std::vector<DocumentoPrecificacao> docs = documentos(nBanco);

    auto mede = [&](const char *nome, const CalendarioFeriados &cal) {
        FontePrecificacaoBanco fonte(db);
        QElapsedTimer t;
        t.start();
        long double soma = 0;
        for (const DocumentoPrecificacao &d : docs)
            soma += CalculaValorLiquido(d, fonte, cache, cal).Liquido;
        const double s = t.nsecsElapsed() / 1e9;
        std::printf("%s %d documents in %.3f s = %.0f documents/s (net sum %.4Lf)\n", nome, nBanco, s,
                    nBanco / s, soma);
    };
    const FeriadosFixos fixos = FeriadosFixos::Carrega(db);
    FeriadosBanco porDia(db);
    mede("row per document:   ", fixos);
    mede("row + holiday look-ups:", porDia);
    return 0;
}

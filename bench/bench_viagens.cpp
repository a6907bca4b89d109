// Time and round trips per operation on the embedded engine and on a Firebird server on loopback
// (started as the server tests start theirs), each operation beside the bare client running the
// statements it cannot do without, in the same run; medians of several runs. On the server the
// same operations run again with 1 ms added before each request after a reply, the latency of an
// office network, for the estimate of a workstation on such a network.
//
// Round trips are counted by the preloaded socket counter (libviagens.so, beside this program);
// the program starts itself again with it preloaded when it is not.
//
//   bench_viagens [runs = 5] [runs with the office latency = 3]
#include "bench/DadosBench.h"
#include "core/Telas.h"
#include "core/untDados.h"
#include "core/untPesquisaPadrao.h"
#include "core/schema/TotaisCaixa.h"
#include "operations/Bordero.h"
#include "operations/Caixa.h"
#include "operations/Precificacao.h"
#include "operations/Titulos.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TitulosFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Both pointers are filled in by main through dlsym and stay null when the socket counter is not
// preloaded; trips then read as 0 and the pass with added latency is skipped.
long (*gContadas)() = nullptr;
void (*gAtraso)(long) = nullptr;
// main may replace both counts from the command line but keeps them at 1 or more, because the
// median of an empty list would read past its end.
int gRodadas = 5;
int gRodadasAtraso = 3;

// A running total for the whole process, so callers take the difference of two readings.
long contadas() { return gContadas ? gContadas() : 0; }

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty. With
// an even count it gives the upper of the two middle values: 1, 2, 3, 4 gives index 2, which is 3.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What mede found for one operation. The time and the trips are separate medians, so they may come
// from different runs; an msAtraso of -1 means that pass was not run, and imprime leaves its
// columns out.
struct Medida {
    double ms = 0;        // median time of a run
    double viagens = 0;   // round trips of a run (median)
    double msAtraso = -1; // median time with 1 ms latency per round trip (server only)
};

// Runs `preparo` (not timed) then `f` several times.
Medida mede(const std::function<void()> &preparo, const std::function<void()> &f, bool comAtraso)
{
    std::vector<double> t, v;
    for (int i = 0; i < gRodadas; ++i) {
        preparo();
        // Read after the preparation, so the round trips of the setup are not charged to the
        // operation.
        const long antes = contadas();
        QElapsedTimer c;
        c.start();
        f();
        t.push_back(c.nsecsElapsed() / 1e6);
        v.push_back(double(contadas() - antes));
    }
    Medida m;
    m.ms = mediana(t);
    m.viagens = mediana(v);
    // The slowed runs form a second pass with their own count, so the added latency never enters
    // the plain medians above.
    if (comAtraso && gAtraso) {
        std::vector<double> ta;
        for (int i = 0; i < gRodadasAtraso; ++i) {
            preparo();
            // 1000 microseconds, switched on only once the preparation is done, so that the setup
            // does not wait. It goes back to 0, not to a negative value, because a negative one
            // makes the counter library read the delay from the environment again.
            gAtraso(1000);
            QElapsedTimer c;
            c.start();
            f();
            ta.push_back(c.nsecsElapsed() / 1e6);
            gAtraso(0);
        }
        m.msAtraso = mediana(ta);
    }
    return m;
}

void imprime(const char *nome, double unidades, const char *unidade, const Medida &op, const Medida &base)
{
    // Trips are also shown per unit of work: 20 trips for a bordero of 500 items print as 0.04 per
    // item.
    std::printf("  %-34s %9.2f ms %8.0f trips (%6.2f per %s)", nome, op.ms, op.viagens, op.viagens / unidades, unidade);
    // The floor of 0.001 ms keeps the ratio finite when the bare run is too short to measure.
    std::printf(" | bare %9.2f ms %8.0f trips | time %5.2fx", base.ms, base.viagens, op.ms / std::max(base.ms, 1e-3));
    // Only the operation's value is tested, so op and base must be measured with the same
    // comAtraso; otherwise the bare column would print -1.
    if (op.msAtraso >= 0)
        std::printf(" | at 1 ms: %8.0f ms, bare %8.0f ms", op.msAtraso, base.msAtraso);
    std::printf("\n");
    // Shows each row as soon as it is measured, even when the output goes to a pipe or a file.
    std::fflush(stdout);
}

// The shared benchmark header with ad valorem switched on. Only cheque and clientes are imported
// from bench below, so an unqualified cabecalho() in this file means this one.
CabecalhoBordero cabecalho()
{
    CabecalhoBordero c = bench::cabecalho();
    c.AdValorem = true;
    return c;
}

using bench::cheque;
using bench::clientes;

// The rows every operation reads: parameters, holidays, one client among 100,000, a seller, a
// deposit account, a year of cash rows (about 550 a day) and titles to settle.
void preenche(sql::Database &db)
{
    // Starts at 2 because client 1 is created by the fixture below. The multiplication scatters
    // the names so that they do not follow the codes: code 2 becomes CLIENTE 0015838 and code 127
    // wraps round to CLIENTE 0005710. Every 50th client is marked as cancelled, 2,000 in all. The
    // loop runs inside the engine, which spares a request per row.
    db.execute(QStringLiteral(
        "execute block as declare i integer = 2; begin while (i <= 100000) do begin "
        "insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF, TELEFONE1, CANCELADO) values (:i, "
        "'CLIENTE ' || lpad(mod(:i * 7919, 1000003), 7, '0') || ' COMERCIO LTDA', lpad(:i, 14, '0'), "
        "'(11) 9' || lpad(mod(:i * 31, 100000000), 8, '0'), iif(mod(:i, 50) = 0, 'S', 'N')); "
        "i = i + 1; end end"));
    titulos::Fixture f(db);
    f.vendedor(7, QStringLiteral("VENDEDOR"), 30, 1, 0.5);
    f.cliente(1, QStringLiteral("CLIENTE UM"), 7, QDate(2022, 1, 1));
    db.execute(QStringLiteral("update CLIENTES set COD_TAXA = 'A', LIMITE_CREDITO = 1e12, DISPONIVEL = 1e12, "
                              "SALDO_DEVEDOR = 0, AD_VALOREM = 0.5 where CODIGO = 1"));
    f.conta(QStringLiteral("1234-5"), 1, QStringLiteral("BANCO UM"));
    db.execute(QStringLiteral("update PARAMETROS set IOF_COBRAR = 1.5, CPMF_COBRAR = 0.38, MUDA_DIA_UTIL = 'S', "
                              "DIAS_ADVALOREM = 30, DIA_MINIMO = 5"));
    // Day first, then month, with no year.
    for (const char *d : {"01/01", "21/04", "01/05", "07/09", "12/10", "02/11", "15/11", "25/12"})
        db.execute(QStringLiteral("insert into FERIADOS (DATA, DES_FER) values (:D, 'FERIADO')"),
                   {{QStringLiteral("D"), QString::fromLatin1(d)}});
    // Row i falls on day i mod 365 of 2023, which gives 547 or 548 rows a day. The direction
    // changes every three rows while the type cycles every four, so types and directions mix: row
    // 0 is a DINHEIRO entry and row 3 a DESPESA exit.
    db.execute(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < 200000) do begin "
        "insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR, JUSTIFICATIVA) values ("
        "dateadd(mod(:i, 365) day to date '2023-01-01'), iif(mod(:i / 3, 2) = 0, 'ENTRADA', 'SAIDA'), "
        "decode(mod(:i, 4), 0, 'DINHEIRO', 1, 'CHEQUE', 2, 'FACTORING', 'DESPESA'), "
        "10 + mod(:i * 37, 5000) + mod(:i, 100) / 100.0, 'LANCAMENTO ' || :i); i = i + 1; end end"));
    // Called last, when all the cash rows of this data set are already in.
    ConsolidaTotaisCaixa(db);
}

// 500 open titles in a new bordero of the client, due on one day; returned as listed.
QList<Titulo> titulosAbertos(sql::Database &db, int rodada)
{
    titulos::Fixture f(db);
    // Each round has its own due day: round 0 is 6 May 2024, round 3 is 9 May. The filter at the
    // end asks for that day alone, so a round does not pick up the titles of its neighbours.
    const QDate venc = QDate(2024, 5, 6).addDays(rodada);
    const int b = f.bordero(1, QDate(2024, 4, 1));
    sql::Transaction tr(db);
    sql::Statement s(db, QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NUM_BANCO, NUM_AGENCIA, "
                                        "NUM_CONTA, NUM_DOCUMENTO, DOC_CLIENTE, NOM_CLIENTE, CHEQUE_FORA, DATA_VENCIMENTO, "
                                        "DATA_COMPENSA, VALOR_CHEQUE, VALOR_LIQUIDO, BAIXADO, BAIXAR) values (:B, :I, 1, "
                                        "'0001', '55', :CH, '11144477735', :NOME, 'N', :V, :V, :VAL, :VAL, 'N', '0')"),
                     &tr);
    for (int i = 0; i < 500; ++i) {
        s.bind(QStringLiteral("B"), b);
        s.bind(QStringLiteral("I"), i + 1);
        s.bind(QStringLiteral("CH"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        s.bind(QStringLiteral("NOME"), QStringLiteral("EMITENTE %1").arg(i));
        s.bind(QStringLiteral("V"), venc);
        // Spreads the amounts and gives them cents: i = 150 gives 100 + 5550 % 5000 + 0.50, which
        // is 650.50.
        s.bind(QStringLiteral("VAL"), 100 + (i * 37) % 5000 + (i % 100) / 100.0);
        s.execute();
    }
    // The listing below is not given this transaction, so the rows must be committed before it
    // looks for them.
    tr.commit();
    FiltroTitulos filtro;
    filtro.Inicio = venc;
    filtro.Fim = venc;
    return ListaTitulosAbertos(db, filtro);
}

void operacoes(QApplication &app, sql::Database &db, bool servidor)
{
    // The added wait sits in the socket calls, which the embedded engine does not make, so that
    // pass is worth running on the server only.
    const bool atraso = servidor;
    // Read once, outside every timing, and handed to each pricing call below.
    const CacheParametros cache = CacheParametros::De(CarregaParametros(db));

    // --- bordero store of 50 and 500 items -------------------------------------------------
    for (int itens : {50, 500}) {
        Bordero b;
        auto preparo = [&] {
            // b outlives the runs, so it is emptied each time; otherwise the items would pile up,
            // 50 in the first run and 100 in the second. Pricing also happens here, which leaves
            // only the store inside the timing.
            b = Bordero();
            b.Cabecalho = cabecalho();
            FontePrecificacaoLote fonte(db);
            FeriadosLidos feriados(db);
            for (int n = 1; n <= itens; ++n) {
                ItemBordero i = cheque(n);
                PrecificaItem(i, TipoItem::Cheque, b.Cabecalho, fonte, cache, feriados);
                b.Itens.append(i);
            }
        };
        const Medida op = mede(preparo, [&] { GravaBordero(db, b); }, atraso);
        // Each case gets its own range of numbers: 50 items start after 2,005,000 and 500 after
        // 2,050,000, with 50,000 more on the server. The server works on a copy of the database
        // the embedded runs have already written to, so reusing their numbers would repeat
        // borderos.
        int numero = 2000000 + itens * 100 + (servidor ? 50000 : 0);
        const Medida base = mede(preparo, [&] {
            sql::Transaction tr(db);
            sql::Statement cab(db, QStringLiteral("INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO) VALUES (:N, 1, :D)"), &tr);
            cab.bind(QStringLiteral("N"), ++numero);
            cab.bind(QStringLiteral("D"), QDate(2023, 3, 1));
            cab.execute();
            sql::Statement ins(db, QStringLiteral("INSERT INTO ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NUM_BANCO, NUM_AGENCIA, "
                                                  "NUM_CONTA, NUM_DOCUMENTO, DOC_CLIENTE, NOM_CLIENTE, CHEQUE_FORA, DATA_VENCIMENTO, "
                                                  "DATA_COMPENSA, DIAS, VALOR_CHEQUE, VALOR_LIQUIDO, TAXA_IOF, TAXA_CPMF, ADVALOREM, "
                                                  "BAIXADO, BAIXAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               &tr);
            for (const ItemBordero &i : b.Itens) {
                int k = 0;
                // Bound by position from 0, so these 19 values must stay in the order of the
                // column list above.
                for (const QVariant &v : {QVariant(numero), QVariant(i.ITEM_BORDERO), QVariant(i.NUM_BANCO), QVariant(i.NUM_AGENCIA),
                                          QVariant(i.NUM_CONTA), QVariant(i.NUM_DOCUMENTO), QVariant(i.DOC_CLIENTE),
                                          QVariant(i.NOM_CLIENTE), QVariant(i.CHEQUE_FORA), QVariant(i.DATA_VENCIMENTO),
                                          QVariant(i.DATA_COMPENSA), QVariant(i.DIAS), QVariant(i.VALOR_CHEQUE.toDouble()),
                                          QVariant(i.VALOR_LIQUIDO.toDouble()), QVariant(i.TAXA_IOF.toDouble()),
                                          QVariant(i.TAXA_CPMF.toDouble()), QVariant(i.ADVALOREM.toDouble()),
                                          QVariant(i.BAIXADO), QVariant(i.BAIXAR)})
                    ins.bind(k++, v);
                ins.execute();
            }
            tr.commit();
        }, atraso);
        // Held in a variable because imprime receives a bare pointer into it.
        const QByteArray nome = QStringLiteral("bordero store, %1 items").arg(itens).toLatin1();
        imprime(nome.constData(), itens, "item", op, base);
    }

    // --- pricing 1,000 documents of one bordero with reads -----------------------------------
    {
        QList<DocumentoPrecificacao> docs;
        for (int n = 1; n <= 1000; ++n) {
            const ItemBordero i = cheque(n);
            DocumentoPrecificacao d = DocumentoDoCabecalho(cabecalho());
            d.Fora = i.CHEQUE_FORA == QLatin1String("S");
            d.Vencimento = i.DATA_VENCIMENTO;
            d.Valor = i.VALOR_CHEQUE;
            docs << d;
        }
        // Each closure resets its own sum, so after the runs both hold the net total of one pass.
        // They are compared exactly, as a check that pricing in a batch and pricing one by one
        // agree.
        long double somaLote = 0, somaUm = 0;
        const Medida op = mede([] {}, [&] {
            somaLote = 0;
            for (const ResultadoPrecificacao &r : CalculaValoresLiquidos(db, docs, cache))
                somaLote += r.Liquido;
        }, atraso);
        // Measured without the latency pass; its line below prints only the plain time and the
        // trips.
        const Medida porDocumento = mede([] {}, [&] {
            FontePrecificacaoBanco fonte(db);
            FeriadosBanco feriados(db);
            somaUm = 0;
            for (const DocumentoPrecificacao &d : docs)
                somaUm += CalculaValorLiquido(d, fonte, cache, feriados).Liquido;
        }, false);
        // Just the reads, with no arithmetic: the parameters, every holiday and the client's ad
        // valorem. The empty fetch loop is there to pay for bringing the rows over.
        const Medida base = mede([] {}, [&] {
            sql::Statement p(db, QStringLiteral("Select * from PARAMETROS"));
            p.execute();
            p.fetch();
            p.close();
            sql::Statement f(db, QStringLiteral("Select DATA from FERIADOS"));
            f.execute();
            while (f.fetch()) {
            }
            sql::Statement c(db, QStringLiteral("Select AD_VALOREM from CLIENTES where CODIGO = :P1"));
            c.bind(QStringLiteral("P1"), 1);
            c.executeOne();
        }, atraso);
        imprime("pricing 1,000 documents with reads", 1000, "doc", op, base);
        std::printf("  %-34s %9.2f ms %8.0f trips (%6.2f per doc); net sums %s\n", "  (each document reading for itself)",
                    porDocumento.ms, porDocumento.viagens, porDocumento.viagens / 1000,
                    somaLote == somaUm ? "equal" : "DIFFER");
    }

    // --- the standard search over 100,000 clients --------------------------------------------
    {
        const ConfigPesquisa config = clientes();
        // Built from the same configuration as the form, so both sides read the same rows.
        // Condicao and Ordem are appended as they are and must bring their own leading spaces.
        const QString consulta = QStringLiteral("Select ") + config.Lista + QStringLiteral(" from ") + config.Tabela +
                                 config.Condicao + config.Ordem;
        const Medida op = mede([] {}, [&] {
            // The form is built and destroyed inside the timing, and the pending events are
            // processed so that the work show() queues is counted too.
            TfrmPesquisaPadrao f;
            f.ConfiguraPesquisa(config);
            f.show();
            app.processEvents();
        }, atraso);
        const Medida base = mede([] {}, [&] {
            sql::Statement st(db, consulta);
            st.execute();
            std::vector<QVariant> linha;
            while (st.fetch())
                st.readRow(linha);
        }, atraso);
        imprime("standard search, 100,000 clients", 1, "search", op, base);
    }

    // --- a cash-book day ----------------------------------------------------------------------
    {
        const QDate dia(2023, 12, 15);
        // Worked out before the clock starts and passed to the first measure. The second measures
        // the same day without them, so the two rows differ only by the cost of that argument.
        const SaldosAnteriores anteriores = CalculaSaldosAnteriores(db, QDate(2023, 12, 1));
        const Medida op = mede([] {}, [&] {
            CarregaDia(db, dia);
            CalculaSaldos(db, dia, anteriores);
        }, atraso);
        const Medida mes = mede([] {}, [&] {
            CarregaDia(db, dia);
            CalculaSaldos(db, dia);
        }, atraso);
        const Medida base = mede([] {}, [&] {
            sql::Statement st(db, QStringLiteral("Select * from CAIXA where DATA = :P1 order by DATA, ID"));
            st.bind(QStringLiteral("P1"), dia);
            st.execute();
            std::vector<QVariant> linha;
            while (st.fetch())
                st.readRow(linha);
        }, atraso);
        imprime("cash-book day of the month shown", 1, "day", op, base);
        imprime("cash-book first day of a month", 1, "day", mes, base);
    }

    // --- a batch of 500 titles ----------------------------------------------------------------
    {
        QList<Titulo> ts;
        int rodada = 0;
        // Settling uses the titles up, so every run gets 500 new ones. The counter runs on from op
        // to base: with 5 plain runs, op takes rounds 0 to 4 and base starts at 5.
        auto preparo = [&] { ts = titulosAbertos(db, rodada++); };
        const Medida op = mede(preparo, [&] { BaixaLote(db, ts, QStringLiteral("1234-5"), ts.first().DATA_VENCIMENTO); }, atraso);
        const Medida base = mede(preparo, [&] {
            sql::Transaction tr(db);
            // The condition on BAIXADO makes the statement match no row for a title that is
            // already settled.
            sql::Statement s(db, QStringLiteral("update ITEM_BORDERO set BAIXADO = 'S', DATA_BAIXA = :H "
                                                "where CONTROLE = :C and BAIXADO = 'N'"), &tr);
            for (const Titulo &x : ts) {
                s.bind(QStringLiteral("H"), x.DATA_VENCIMENTO);
                s.bind(QStringLiteral("C"), x.CONTROLE);
                s.execute();
            }
            tr.commit();
        }, atraso);
        imprime("batch settlement, 500 titles", 500, "title", op, base);
    }
}

} // namespace

// Measures the embedded engine first, then copies the same database file to a loopback server and
// repeats the operations there through the same Dados->Conexao.
int main(int argc, char **argv)
{
    // The counter must be in place before the client library is loaded: start again with it.
    const QByteArray pre = qgetenv("LD_PRELOAD");
    // After the restart LD_PRELOAD contains the library's name, so this test fails and the program
    // does not start itself again. Setting VIAGENS_SEM_CONTADOR skips the restart.
    if (!pre.contains("libviagens.so") && !qEnvironmentVariableIsSet("VIAGENS_SEM_CONTADOR")) {
        char self[4096];
        // readlink does not terminate the string, so one byte is kept back for the zero written
        // below.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            self[n] = 0;
            const QByteArray lib = QFileInfo(QString::fromLocal8Bit(self)).absolutePath().toLocal8Bit() + "/libviagens.so";
            if (QFile::exists(QString::fromLocal8Bit(lib))) {
                // Goes ahead of any libraries already listed, which are kept.
                setenv("LD_PRELOAD", (pre.isEmpty() ? lib : lib + ":" + pre).constData(), 1);
                // Returns only on failure; the program then goes on without the counter.
                execv(self, argv);
            }
        }
        std::fprintf(stderr, "libviagens.so not found beside the program: round trips are not counted\n");
    }
    // Must be set before QApplication is constructed, which is when Qt picks its platform. A
    // choice already made in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gContadas = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "viagens_contadas"));
    gAtraso = reinterpret_cast<void (*)(long)>(dlsym(RTLD_DEFAULT, "viagens_atraso"));
    // atoi gives 0 for text that is not a number, which becomes 1 run here.
    if (argc > 1)
        gRodadas = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        gRodadasAtraso = std::max(1, std::atoi(argv[2]));

    TestDatabase tdb;
    if (!tdb.isValid()) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(tdb.error()));
        return 1;
    }
    preenche(Dados->Conexao);
    std::printf("bench_viagens: medians of %d runs (%d with the office latency); bare = the statements alone\n",
                gRodadas, gRodadasAtraso);
    std::printf("embedded engine\n");
    operacoes(app, Dados->Conexao, false);

    FirebirdServer servidor;
    if (!servidor.start()) {
        // Still a success: the embedded results have already been printed.
        std::printf("no server: %s\n", qPrintable(servidor.error()));
        return 0;
    }
    const QString caminho = servidor.dir() + QStringLiteral("/Bddados.gdb");
    // Closed before the copy, so that the file is not in use by this connection while it is read.
    Dados->Conexao.close();
    if (!QFile::copy(tdb.path(), caminho)) {
        std::fprintf(stderr, "cannot copy the database to the server's folder\n");
        return 1;
    }
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    Dados->Conexao.open(servidor.params(caminho));
    std::printf("server on loopback (at 1 ms: 1 ms added before each request after a reply)\n");
    operacoes(app, Dados->Conexao, true);
    // Disconnects while the server is still up; servidor is destroyed only when main returns.
    Dados->Conexao.close();
    return 0;
}

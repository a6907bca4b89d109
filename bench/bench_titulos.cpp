// Settles a batch of 10,000 open titles through the title service (BaixaLote: one transaction
// in which each title's state change, the client's credit, the commission row and the bank
// movement are one statement, then the two cash rows), against the bare state UPDATEs of the
// same titles in one transaction, each run on a fresh database. Prints titles per second
// (medians of the runs) and the ratio. TITULOS sets the number of titles, RODADAS the runs;
// POR_TITULO=1 adds the bare UPDATEs each committed on its own (a forced-write commit per title,
// minutes at 10,000 titles).
#include "core/untDados.h"
#include "operations/Titulos.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TitulosFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kTitulos = qEnvironmentVariableIntValue("TITULOS") > 0 ? qEnvironmentVariableIntValue("TITULOS") : 10000;
const int kRodadas = qEnvironmentVariableIntValue("RODADAS") > 0 ? qEnvironmentVariableIntValue("RODADAS") : 5;
const bool kPorTitulo = qEnvironmentVariableIntValue("POR_TITULO") > 0;
const QDate kVencimento(2024, 5, 5);

// A fresh database with one client, its seller, a deposit account and 10,000 open titles in
// 20 borderos; returns the titles as the settlement screen lists them.
QList<Titulo> prepara(sql::Database &db)
{
    titulos::Fixture f(db);
    f.vendedor(7, QStringLiteral("VENDEDOR"), 30);
    f.cliente(1, QStringLiteral("CLIENTE UM"), 7, QDate(2024, 1, 1));
    f.conta(QStringLiteral("1234-5"), 1, QStringLiteral("BANCO UM"));
    QList<int> borderos;
    for (int b = 0; b < 20; ++b)
        borderos << f.bordero(1, QDate(2024, 4, 1));
    sql::Transaction tr(db);
    sql::Statement s(db,
                     QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NUM_BANCO, NUM_AGENCIA, NUM_CONTA, "
                                    "NUM_DOCUMENTO, DOC_CLIENTE, NOM_CLIENTE, CHEQUE_FORA, DATA_VENCIMENTO, DATA_COMPENSA, "
                                    "VALOR_CHEQUE, VALOR_LIQUIDO, BAIXADO, BAIXAR) values (:B, :I, 1, '0001', '55', :CH, "
                                    "'11144477735', :NOME, 'N', :V, :V, :VAL, :VAL, 'N', '0')"),
                     &tr);
    for (int i = 0; i < kTitulos; ++i) {
        s.bind(QStringLiteral("B"), borderos.at(i % borderos.size()));
        s.bind(QStringLiteral("I"), i / borderos.size() + 1);
        s.bind(QStringLiteral("CH"), QStringLiteral("%1").arg(i % 300, 6, 10, QLatin1Char('0')));
        s.bind(QStringLiteral("NOME"), QStringLiteral("EMITENTE %1").arg(i, 5, 10, QLatin1Char('0')));
        s.bind(QStringLiteral("V"), kVencimento);
        s.bind(QStringLiteral("VAL"), 100 + (i * 37) % 5000 + (i % 100) / 100.0);
        s.execute();
    }
    tr.commit();
    FiltroTitulos filtro;
    filtro.Inicio = kVencimento;
    filtro.Fim = kVencimento;
    return ListaTitulosAbertos(db, filtro);
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double porSegundo(qint64 ns) { return kTitulos / (double(ns) / 1e9); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<double> servico, umaTransacao, porTitulo;
    for (int r = 0; r < kRodadas; ++r) {
        {
            TestDatabase tdb;
            const QList<Titulo> ts = prepara(Dados->Conexao);
            QElapsedTimer t;
            t.start();
            const ResultadoLote lote = BaixaLote(Dados->Conexao, ts, QStringLiteral("1234-5"), kVencimento);
            servico.push_back(porSegundo(t.nsecsElapsed()));
            std::fprintf(stderr, "service run %d: %.0f titles/s\n", r + 1, servico.back());
            if (lote.Baixados.size() != kTitulos || !lote.CaixaGravado) {
                std::fprintf(stderr, "batch settled %lld titles\n", static_cast<long long>(lote.Baixados.size()));
                return 1;
            }
        }
        for (bool cadaUm : {false, true}) {
            if (cadaUm && !kPorTitulo)
                continue;
            TestDatabase tdb;
            sql::Database &db = Dados->Conexao;
            const QList<Titulo> ts = prepara(db);
            QElapsedTimer t;
            t.start();
            auto tr = std::make_unique<sql::Transaction>(db);
            sql::Statement s(db,
                             QStringLiteral("update ITEM_BORDERO set BAIXADO = 'S', DATA_BAIXA = :H "
                                            "where CONTROLE = :C and BAIXADO = 'N'"),
                             tr.get());
            for (const Titulo &x : ts) {
                s.bind(QStringLiteral("H"), kVencimento);
                s.bind(QStringLiteral("C"), x.CONTROLE);
                s.execute();
                if (cadaUm) {
                    tr->commit();
                    tr = std::make_unique<sql::Transaction>(db);
                    s.setTransaction(tr.get());
                }
            }
            tr->commit();
            (cadaUm ? porTitulo : umaTransacao).push_back(porSegundo(t.nsecsElapsed()));
            std::fprintf(stderr, "bare run %d (%s): %.0f titles/s\n", r + 1, cadaUm ? "per title" : "one transaction",
                         (cadaUm ? porTitulo : umaTransacao).back());
        }
    }
    const double a = mediana(servico), b = mediana(umaTransacao);
    std::printf("settling %d open titles, median of %d run(s) (embedded engine)\n", kTitulos, kRodadas);
    std::printf("  title service (BaixaLote)             %10.0f titles/s\n", a);
    std::printf("  bare UPDATEs, one transaction         %10.0f titles/s   service is %.1fx slower\n", b, b / a);
    if (kPorTitulo) {
        const double c = mediana(porTitulo);
        std::printf("  bare UPDATEs, a transaction per title %10.0f titles/s   service is %.1fx faster\n", c, a / c);
    }
    return 0;
}

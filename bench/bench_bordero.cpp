// Stores borderos of 500 cheques through the bordero screen's own code path (each cheque priced
// with PARAMETROS and the holidays read as the screen reads them, the whole bordero repriced as
// "Recalcular" does, then GravaBordero: number, header, items, credit and cash rows in one
// transaction), against the raw client library
// inserting the same item rows with one prepared statement in one transaction. Prints items per
// second of each and their ratio.
#include "bench/DadosBench.h"
#include "core/untDados.h"
#include "operations/Bordero.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kItens = 500;
constexpr int kRodadas = 7;

// The bordero header with the bank expense the screen fills in.
CabecalhoBordero cabecalho()
{
    CabecalhoBordero c = bench::cabecalho();
    c.DESPESA_BANCARIA = 750;
    return c;
}

// A cheque with the issuer's telephone, as typed on the screen.
ItemBordero cheque(int n)
{
    ItemBordero i = bench::cheque(n);
    i.TEL_CLIENTE = QStringLiteral("(11)5555-0000");
    return i;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
    db.execute(QStringLiteral("insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF, COD_TAXA, LIMITE_CREDITO, DISPONIVEL, "
                              "SALDO_DEVEDOR) values (1, 'CLIENTE UM', '11222333000181', 'A', 1e9, 1e9, 0)"));
    db.execute(QStringLiteral("update PARAMETROS set IOF_COBRAR = 1.5, CPMF_COBRAR = 0.38, MUDA_DIA_UTIL = 'S'"));
    for (const char *f : {"01/01", "21/04", "01/05", "07/09", "12/10", "02/11", "15/11", "25/12"})
        db.execute(QStringLiteral("insert into FERIADOS (DATA, DES_FER) values (:D, 'FERIADO')"),
                   {{QStringLiteral("D"), QString::fromLatin1(f)}});

    const CacheParametros cache = CacheParametros::De(CarregaParametros(db));
    std::vector<double> precifica, recalcula, grava, bruto;
    QElapsedTimer t;
    for (int r = 0; r < kRodadas; ++r) {
        // The screen's path: price each cheque as it is typed, then store the bordero.
        Bordero b;
        b.Cabecalho = cabecalho();
        t.start();
        {
            FontePrecificacaoBanco fonte(db);
            FeriadosBanco feriados(db);
            for (int n = 1; n <= kItens; ++n) {
                ItemBordero i = cheque(n);
                PrecificaItem(i, TipoItem::Cheque, b.Cabecalho, fonte, cache, feriados);
                b.Itens.append(i);
            }
        }
        precifica.push_back(t.nsecsElapsed() / 1e9);
        const QList<ItemBordero> itensPrecificados = b.Itens;

        // "Recalcular" as the screen runs it: every item priced again, PARAMETROS, the client's
        // ad valorem and the holidays read once for the bordero.
        {
            Bordero copia = b;
            t.start();
            RecalculaBordero(db, copia, cache);
            recalcula.push_back(t.nsecsElapsed() / 1e9);
        }

        t.start();
        const ResultadoGravacao g = GravaBordero(db, b);
        grava.push_back(t.nsecsElapsed() / 1e9);

        // The raw client library: the same rows, one prepared insert, one transaction.
        const int numero = 1000000 + r;
        t.start();
        {
            sql::Transaction tr(db);
            sql::Statement cab(db, QStringLiteral("INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO) "
                                                  "VALUES (:N, 1, :D)"),
                               &tr);
            cab.bind(QStringLiteral("N"), numero);
            cab.bind(QStringLiteral("D"), QDate(2023, 3, 1));
            cab.execute();
            sql::Statement ins(
                db,
                QStringLiteral("INSERT INTO ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, PARCELA, NUM_BANCO, NUM_AGENCIA, "
                               "NUM_CONTA, NUM_DOCUMENTO, DOC_CLIENTE, NOM_CLIENTE, TEL_CLIENTE, CHEQUE_FORA, "
                               "DATA_LANCAMENTO, DATA_VENCIMENTO, DATA_COMPENSA, DIAS, VALOR_CHEQUE, VALOR_LIQUIDO, FATOR, "
                               "TAXA_IOF, TAXA_CPMF, TAXA_ISS, ADVALOREM, BAIXADO, BAIXAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                &tr);
            for (const ItemBordero &i : itensPrecificados) {
                int k = 0;
                ins.bind(k++, numero);
                ins.bind(k++, i.ITEM_BORDERO);
                ins.bind(k++, QVariant());
                ins.bind(k++, i.NUM_BANCO);
                ins.bind(k++, i.NUM_AGENCIA);
                ins.bind(k++, i.NUM_CONTA);
                ins.bind(k++, i.NUM_DOCUMENTO);
                ins.bind(k++, i.DOC_CLIENTE);
                ins.bind(k++, i.NOM_CLIENTE);
                ins.bind(k++, i.TEL_CLIENTE);
                ins.bind(k++, i.CHEQUE_FORA);
                ins.bind(k++, QVariant());
                ins.bind(k++, i.DATA_VENCIMENTO);
                ins.bind(k++, i.DATA_COMPENSA);
                ins.bind(k++, i.DIAS);
                ins.bind(k++, i.VALOR_CHEQUE.toDouble());
                ins.bind(k++, i.VALOR_LIQUIDO.toDouble());
                ins.bind(k++, QVariant());
                ins.bind(k++, i.TAXA_IOF.toDouble());
                ins.bind(k++, i.TAXA_CPMF.toDouble());
                ins.bind(k++, i.TAXA_ISS.toDouble());
                ins.bind(k++, i.ADVALOREM.toDouble());
                ins.bind(k++, i.BAIXADO);
                ins.bind(k++, i.BAIXAR);
                ins.execute();
            }
            tr.commit();
        }
        bruto.push_back(t.nsecsElapsed() / 1e9);
        if (r == 0 && g.Totais.Quantidade != kItens) {
            std::fprintf(stderr, "stored %d items\n", g.Totais.Quantidade);
            return 1;
        }
    }

    const double p = mediana(precifica), rc = mediana(recalcula), g = mediana(grava), b = mediana(bruto);
    QTextStream out(stdout);
    out << "bordero of " << kItens << " cheques, median of " << kRodadas << " rounds (embedded Firebird)\n";
    out << QStringLiteral("  pricing (screen path):     %1 items/s  (%2 ms)\n")
               .arg(kItens / p, 0, 'f', 0).arg(p * 1000, 0, 'f', 1);
    out << QStringLiteral("  Recalcular (screen path):  %1 items/s  (%2 ms; target: under 50 ms; %3x the pricing with reads per item)\n")
               .arg(kItens / rc, 0, 'f', 0).arg(rc * 1000, 0, 'f', 1).arg(p / rc, 0, 'f', 1);
    out << QStringLiteral("  store, GravaBordero:       %1 items/s  (%2 ms)\n")
               .arg(kItens / g, 0, 'f', 0).arg(g * 1000, 0, 'f', 1);
    out << QStringLiteral("  raw prepared insert:       %1 items/s  (%2 ms)\n")
               .arg(kItens / b, 0, 'f', 0).arg(b * 1000, 0, 'f', 1);
    out << QStringLiteral("  store / raw time ratio:    %1 (target: at most 2)\n").arg(g / b, 0, 'f', 2);
    out << QStringLiteral("  price + store:             %1 items/s\n").arg(kItens / (p + g), 0, 'f', 0);
    return 0;
}

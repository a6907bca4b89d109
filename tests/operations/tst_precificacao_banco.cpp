// Pricing data read from a real database: the PARAMETROS row with its money columns at four
// decimals, the holidays (loaded once and looked up per day), the instalment factor and the
// client's ad valorem, and one document priced from them.
#include "kernel/Rounding.h"
#include "operations/Precificacao.h"
#include "platform/sql/Sql.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Datas.h"

#include <QtTest>

namespace {

using apoio::D;
// Money is compared as text so the number of decimals counts too: 1.5 must come out as "1.5000",
// which a numeric comparison would not check.
QString txt(Currency c) { return c.toPlainString(); }

// The tests open their own connections from tdb.dataIni(), so the fixture is not asked to create
// the Dados object.
TestDatabase::Options semDados()
{
    TestDatabase::Options o;
    o.createDados = false;
    o.enterFolder = false;
    return o;
}

} // namespace

// Each slot builds its own TestDatabase, writes the rows it needs and only then loads or prices.
// Qt Test runs the slots in the order declared here, and semParametros empties PARAMETROS, so the
// later slots, which only update that row, need a database that has it again.
class TestPrecificacaoBanco : public QObject {
    Q_OBJECT
private slots:
    void parametrosFeriadosFatorCliente();
    void semParametros();
    void dadosGravadosEntreDocumentos();
    void conjuntoLidoUmaVez();
};

void TestPrecificacaoBanco::parametrosFeriadosFatorCliente()
{
    TestDatabase tdb(semDados());
    REQUIRE_TEST_DATABASE(tdb);
    // Declared after tdb, so it is destroyed before the test database it is connected to.
    sql::Database db;
    db.open(sql::ConnectParams::fromFile(tdb.dataIni()));

    db.execute(QStringLiteral(
        "update PARAMETROS set DIA_MINIMO = :MIN, IOF_COBRAR = :IOF, TAXA_CHEQUE = :TCH, "
        "VALOR_DOC_DENTRO = :VDD, DIAS_DOC_DENTRO = 1, DIAS_DOC_DENTRO_MAIOR = 2, "
        "VALOR_INFERIOR = :VINF, TAXA_INFERIOR = 0.5, MUDA_DIA_UTIL = 'S', CALCULO_VENCIMENTO = 'N', "
        "DIA_ADICIONAL = 1, TAC_COBRAR = 1.5, COMPOSTO_FACTORING = 'S'"),
        {{QStringLiteral("MIN"), 5}, {QStringLiteral("IOF"), 1.5}, {QStringLiteral("TCH"), 1.23456},
         {QStringLiteral("VDD"), 1000.00006}, {QStringLiteral("VINF"), 1000.123456}});
    // The key is day and month without a year, so the holiday applies to 10/03 of whichever year
    // is looked up.
    db.execute(QStringLiteral("insert into FERIADOS (DATA, DES_FER) values ('10/03', 'FERIADO A')"));
    db.execute(QStringLiteral("insert into TABELA_FATOR (PARCELA, FATOR) values (3, 0.95126)"));
    apoio::NovoCliente(db, 77)
        .nome(QStringLiteral("CLIENTE"))
        .documento(QStringLiteral("11222333000181"))
        .com("AD_VALOREM", 1.00004)
        .grava();

    const ParametrosPrecificacao p = CarregaParametros(db);
    QCOMPARE(p.DIA_MINIMO, 5);
    QCOMPARE(txt(p.IOF_COBRAR), QStringLiteral("1.5000"));
    QCOMPARE(txt(p.TAXA_CHEQUE), QStringLiteral("1.2346"));         // money: four decimals
    QCOMPARE(txt(p.VALOR_DOC_DENTRO), QStringLiteral("1000.0001"));
    // Compared unrounded: at four decimals it would be 1000.1235. The inferior band below is
    // decided against this value.
    QCOMPARE(p.VALOR_INFERIOR, 1000.123456);                         // float: as it is
    QCOMPARE(p.MUDA_DIA_UTIL, QStringLiteral("S"));
    QCOMPARE(p.CALCULO_VENCIMENTO, QStringLiteral("N"));
    QCOMPARE(p.DIA_ADICIONAL, 1);
    QCOMPARE(p.TAC_COBRAR, 1.5);
    // The update above does not set this one, so 180 is what the loader gives without the test's
    // help.
    QCOMPARE(p.LIMITE_PRAZO, 180);
    const CacheParametros cache = CacheParametros::De(p);
    QVERIFY(cache.Composto);

    // Holidays: the set loaded once and the per-day look-up agree; a holiday added later counts
    // only for the look-up.
    const FeriadosFixos fixos = FeriadosFixos::Carrega(db);
    FeriadosBanco banco(db);
    QVERIFY(fixos.Dias().contains(QStringLiteral("10/03")));
    // 10/03/2023 is a Friday and a holiday, so the search passes it and the weekend and stops on
    // Monday the 13th.
    QCOMPARE(fixos.ProximoDiaUtil(D("10/03/2023")), D("13/03/2023"));
    QCOMPARE(banco.ProximoDiaUtil(D("10/03/2023")), D("13/03/2023"));
    db.execute(QStringLiteral("insert into FERIADOS (DATA, DES_FER) values (:D, 'FERIADO B')"),
               {{QStringLiteral("D"), QStringLiteral("13/03")}});
    // With Monday the 13th now a holiday as well, the look-up goes on to Tuesday the 14th, while
    // the set loaded earlier still answers the 13th.
    QCOMPARE(banco.ProximoDiaUtil(D("10/03/2023")), D("14/03/2023"));
    QCOMPARE(fixos.ProximoDiaUtil(D("10/03/2023")), D("13/03/2023"));

    // An instalment count without a row gives an empty optional, so a caller must test it before
    // dereferencing; an unknown client, further down, throws instead.
    QCOMPARE(txt(*CarregaFator(db, 3)), QStringLiteral("0.9513"));
    QVERIFY(!CarregaFator(db, 4).has_value());

    QCOMPARE(txt(CarregaAdValoremCliente(db, QStringLiteral("77"))), QStringLiteral("1.0000"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CarregaAdValoremCliente(db, QStringLiteral("78")));
    // The client code travels as text; one that is not a plain number must throw, not select some
    // row.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CarregaAdValoremCliente(db, QStringLiteral("7 or 1=1")));

    // One cheque through the database source: 1000.00 on 06/03/2023 due 07/03 (1 day, minimum 5)
    // + 1 float day -> 12/03, a Sunday -> 14/03 past the holiday: 8 days, + 1 additional;
    // inferior band (1000.00 <= 1000.123456): 3.5 %; IOF 1.5 % on the net; ad valorem 1 % pro rata.
    FontePrecificacaoBanco fonte(db);
    DocumentoPrecificacao d;
    d.DataBordero = D("06/03/2023");
    d.Vencimento = D("07/03/2023");
    d.TaxaBordero = 4;
    d.Valor = Currency::fromDouble(1000);
    d.Iof = true;
    d.AdValorem = true;
    d.CodigoCliente = QStringLiteral("77");
    // The holiday source matters here: banco knows 13/03 as a holiday, whereas fixos would stop on
    // that day and give 7 + 1 = 8 days instead of 9.
    const ResultadoPrecificacao r = CalculaValorLiquido(d, fonte, cache, banco);
    QCOMPARE(r.Dias, 9);
    // The daily rate is rounded to six decimals before it is multiplied by the days: 3.5 / 30 =
    // 0.116667, times 9 is 1.050003 %, so 10.50003 comes off and 989.49997 is left. This is simple
    // interest although cache.Composto is true; the document does not set its own Composto.
    const long double liquido = 1000.0L - ArredondaL(3.5L / 30.0L, 6) * 9 / 100.0L * 1000.0L;
    // IOF is taken on the discounted value, not on the face value: 1.5 % of 989.49997 is about
    // 14.8425.
    const long double iof = 0.015L * liquido;
    // Ad valorem is on the face value: 1 % / 30 rounded to six decimals is 0.000333 a day, so
    // 2.997 for 9 days.
    const long double adValorem = 0.000333L * 9 * 1000.0L;
    // Both sides go through Currency, so differences past the fourth decimal do not count; the net
    // is 971.6605 here, and the cheque's own value below is that rounded to cents.
    QCOMPARE(txt(Currency::fromDouble(r.Liquido)), txt(Currency::fromDouble(liquido - iof - adValorem)));
    QCOMPARE(txt(ValoresCheque(r).VALOR_LIQUIDO), QStringLiteral("971.6600"));
}

// A holiday or a parameter stored (here by another workstation) between two documents counts
// for the second.
void TestPrecificacaoBanco::dadosGravadosEntreDocumentos()
{
    TestDatabase tdb(semDados());
    REQUIRE_TEST_DATABASE(tdb);
    sql::Database db, outra;
    db.open(sql::ConnectParams::fromFile(tdb.dataIni()));
    outra.open(sql::ConnectParams::fromFile(tdb.dataIni()));
    // With the minimum, float and additional days at zero, Dias is just the calendar distance plus
    // any move to a business day.
    db.execute(QStringLiteral("update PARAMETROS set DIA_MINIMO = 0, IOF_COBRAR = 1.5, DIAS_DOC_DENTRO = 0, "
                              "DIAS_DOC_DENTRO_MAIOR = 0, MUDA_DIA_UTIL = 'S', CALCULO_VENCIMENTO = 'N', "
                              "DIA_ADICIONAL = 0"));
    const CacheParametros cache = CacheParametros::De(CarregaParametros(db));
    FontePrecificacaoBanco fonte(db);
    FeriadosBanco feriados(db);
    DocumentoPrecificacao d;
    d.DataBordero = D("06/03/2023");
    d.Vencimento = D("09/03/2023"); // a Thursday
    d.TaxaBordero = 3;
    d.Valor = Currency::fromDouble(1000);
    d.Iof = true;

    const ResultadoPrecificacao antes = CalculaValorLiquido(d, fonte, cache, feriados);
    QCOMPARE(antes.Dias, 3);
    QVERIFY(antes.Iof > 0);
    outra.execute(QStringLiteral("insert into FERIADOS (DATA, DES_FER) values ('09/03', 'FERIADO')"));
    // Same document, sources and cache as before: the 9th is now a holiday, so the due date moves
    // to Friday the 10th and 3 days become 4.
    const ResultadoPrecificacao feriado = CalculaValorLiquido(d, fonte, cache, feriados);
    QCOMPARE(feriado.Dias, 4);
    outra.execute(QStringLiteral("update PARAMETROS set IOF_COBRAR = 0"));
    // The cache still dates from before this update, so an IOF of zero shows that the rate is read
    // through fonte for each document.
    const ResultadoPrecificacao semIof = CalculaValorLiquido(d, fonte, cache, feriados);
    QCOMPARE(semIof.Dias, 4);
    QCOMPARE(double(semIof.Iof), 0.0);
}

void TestPrecificacaoBanco::semParametros()
{
    TestDatabase tdb(semDados());
    REQUIRE_TEST_DATABASE(tdb);
    sql::Database db;
    db.open(sql::ConnectParams::fromFile(tdb.dataIni()));
    db.execute(QStringLiteral("delete from PARAMETROS"));
    // A missing row is an error, not a set of default parameters.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CarregaParametros(db));
}


// A set of documents of several clients, across holidays and weekends, priced with one read of
// each datum gives what each document priced with its own reads gives, to the last digit.
void TestPrecificacaoBanco::conjuntoLidoUmaVez()
{
    TestDatabase tdb(semDados());
    REQUIRE_TEST_DATABASE(tdb);
    sql::Database db;
    db.open(sql::ConnectParams::fromFile(tdb.dataIni()));
    db.execute(QStringLiteral("update PARAMETROS set DIA_MINIMO = 5, IOF_COBRAR = 1.5, CPMF_COBRAR = 0.38, "
                              "ISS_COBRAR = 5, DIAS_DOC_DENTRO = 1, DIAS_DOC_DENTRO_MAIOR = 2, DIAS_DOC_FORA = 3, "
                              "DIAS_DOC_FORA_MAIOR = 4, VALOR_DOC_DENTRO = 500, VALOR_DOC_FORA = 500, "
                              "DIAS_BOLETO = 1, DIAS_ADVALOREM = 30, MUDA_DIA_UTIL = 'S', CALCULO_VENCIMENTO = 'N', "
                              "DIA_ADICIONAL = 1, VALOR_INFERIOR = 200, TAXA_INFERIOR = 0.5"));
    for (const char *f : {"01/01", "21/04", "01/05", "07/09", "12/10", "02/11", "15/11", "25/12"})
        db.execute(QStringLiteral("insert into FERIADOS (DATA, DES_FER) values (:D, 'F')"),
                   {{QStringLiteral("D"), QString::fromLatin1(f)}});
    apoio::NovoCliente(db, 7).nome(QStringLiteral("A")).documento(QStringLiteral("1")).com("AD_VALOREM", 1.25).grava();
    apoio::NovoCliente(db, 8).nome(QStringLiteral("B")).documento(QStringLiteral("2")).com("AD_VALOREM", 0.7).grava();
    const CacheParametros cache = CacheParametros::De(CarregaParametros(db));

    QList<DocumentoPrecificacao> docs;
    for (int i = 0; i < 400; ++i) {
        DocumentoPrecificacao d;
        d.DataBordero = D("20/12/2023");
        // 7 and 150 share no factor, so the terms cover every length from 1 to 150 days,
        // 21/12/2023 to 18/05/2024, crossing Christmas, New Year, 21/04 and 01/05.
        d.Vencimento = d.DataBordero.addDays(1 + (i * 7) % 150);
        d.TaxaBordero = 2.5L + (i % 3) / 2.0L;
        // Values run from 50.00 to under 3050, on both sides of the 200 and 500 limits. For i =
        // 30: 50 + 1110 + 0.30 = 1160.30, due in 61 days at 2.5 %.
        d.Valor = Currency::fromDouble(50 + (i * 137) % 3000 + (i % 100) / 100.0);
        // The different divisors mix the charges: i = 30 is Fora with IOF, CPMF, ISS and ad
        // valorem, but neither Boleto nor Composto.
        d.Fora = i % 5 == 0;
        d.Iof = i % 2 == 0;
        d.Cpmf = i % 3 == 0;
        d.AdValorem = i % 4 != 0;
        d.Iss = i % 6 == 0;
        d.Boleto = i % 7 == 0;
        d.Composto = i % 9 == 0;
        d.CodigoCliente = i % 2 ? QStringLiteral("7") : QStringLiteral("8");
        docs << d;
    }
    // Results come back in the order of docs, which the comparison by index below relies on.
    const QList<ResultadoPrecificacao> juntos = CalculaValoresLiquidos(db, docs, cache);
    QCOMPARE(juntos.size(), docs.size());
    FontePrecificacaoBanco fonte(db);
    FeriadosBanco feriados(db);
    for (int i = 0; i < docs.size(); ++i) {
        const ResultadoPrecificacao um = CalculaValorLiquido(docs[i], fonte, cache, feriados);
        // Exact equality on purpose: a different order of operations or rounding in either path
        // would show up here. The message gives the index, from which the document can be rebuilt.
        QVERIFY2(um.Liquido == juntos[i].Liquido && um.Dias == juntos[i].Dias && um.Iof == juntos[i].Iof &&
                     um.AdValorem == juntos[i].AdValorem && um.Cpmf == juntos[i].Cpmf && um.Iss == juntos[i].Iss,
                 qPrintable(QString::number(i)));
    }
    // a client that does not exist fails as the per-document read does
    docs[3].AdValorem = true;
    // One unknown client among the 400 documents makes the whole call throw; no partial list is
    // returned.
    docs[3].CodigoCliente = QStringLiteral("99");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CalculaValoresLiquidos(db, docs, cache));
}

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPrecificacaoBanco)
#include "tst_precificacao_banco.moc"

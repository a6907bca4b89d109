// The reduced pricing of the simulator and the stored calculations: days, the three-place daily
// rate, every charge on one document, the compensation dates; then the stored calculation's
// numbers, its store as one transaction, the ticks that reprice a loaded calculation to the same
// nets, and its deletion.
#include "core/untDados.h"
#include "operations/CalculoBordero.h"
#include "platform/sql/Sql.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Datas.h"

#include <QtTest>

namespace {

using apoio::D;

sql::Database &db() { return Dados->Conexao; }

class SemFeriados : public CalendarioFeriados {
public:
    bool EhFeriado(const QDate &) const override { return false; }
};

ItemCalculo item(const char *venc, double valor, bool fora = false, const QString &doc = QStringLiteral("CH1"))
{
    ItemCalculo i;
    i.DOC_CLIENTE = QStringLiteral("11144477735");
    i.NOM_CLIENTE = QStringLiteral("EMITENTE");
    i.NUM_BANCO = 1;
    i.NUM_AGENCIA = QStringLiteral("0001");
    i.NUM_CONTA = QStringLiteral("123");
    i.NUM_DOCUMENTO = doc;
    i.DATA_VENCIMENTO = D(venc);
    i.VALOR_CHEQUE = Currency::fromDouble(valor);
    i.CHEQUE_FORA = fora ? QStringLiteral("S") : QStringLiteral("N");
    return i;
}

int conta(const char *sqlText) { return db().scalar(QString::fromLatin1(sqlText)).toInt(); }

} // namespace

class TestCalculoBordero : public QObject {
    Q_OBJECT
private slots:
    void precificacao_data();
    void precificacao();
    void datasDeCompensacao();
    void numerosConsecutivos();
    void gravaCarregaReprecificaIgual();
    void itemRecusadoNaoDeixaCabecalho();
    void alteracaoEExclusao();
};

void TestCalculoBordero::precificacao_data()
{
    QTest::addColumn<QString>("muda");
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<double>("taxa");
    QTest::addColumn<bool>("todos");      // IOF, CPMF, ad valorem and ISS ticked
    QTest::addColumn<bool>("fora");
    QTest::addColumn<int>("dias");
    QTest::addColumn<double>("liquido");

    // 10 days to the due date, 2 float days, no business-day shift: 11 days; 3 % / 30 = 0,1 a day.
    QTest::newRow("onze dias") << "N" << D("11/03/2023") << 3.0 << false << false << 11 << 989.0;
    // 3,5 / 30 = 0,11666.. is 0,117 a day at three places.
    QTest::newRow("taxa diaria com tres casas") << "N" << D("11/03/2023") << 3.5 << false << false << 11 << 987.13;
    // Out of town: 3 float days.
    QTest::newRow("de fora") << "N" << D("11/03/2023") << 3.0 << false << true << 12 << 988.0;
    // With the business-day switch on: 01/03 + 9 + 2 is Sunday 12/03, so Monday 13/03, 12 days,
    // and no additional day.
    QTest::newRow("dia util") << "S" << D("10/03/2023") << 3.0 << false << false << 12 << 988.0;
    // Every charge: interest 11,00; CPMF 0,38 % of 1000 = 3,80; IOF Arredonda(1,5/365, 6) =
    // 0,004110 x 10 calendar days x 989 / 100 = 0,406479; ad valorem Arredonda(1,5/100/30, 6) =
    // 0,0005 x 11 x 1000 = 5,50; ISS 5 % of it = 0,275.
    QTest::newRow("todos os encargos") << "N" << D("11/03/2023") << 3.0 << true << false << 11 << 979.018521;
}

void TestCalculoBordero::precificacao()
{
    QFETCH(QString, muda);
    QFETCH(QDate, vencimento);
    QFETCH(double, taxa);
    QFETCH(bool, todos);
    QFETCH(bool, fora);
    QFETCH(int, dias);
    QFETCH(double, liquido);

    ParametrosPrecificacao p;
    p.DIAS_DOC_DENTRO = 2;
    p.DIAS_DOC_FORA = 3;
    p.DIAS_DOC_DENTRO_MAIOR = 9;   // no value thresholds in the reduced pricing
    p.VALOR_DOC_DENTRO = Currency::fromDouble(10);
    p.DIA_ADICIONAL = 5;           // not added here
    p.IOF_COBRAR = Currency::fromDouble(1.5);
    p.CPMF_COBRAR = Currency::fromDouble(0.38);
    p.ISS_COBRAR = Currency::fromDouble(5);
    p.DIAS_ADVALOREM = 30;         // not looked at here

    DocumentoCalculo d;
    d.DataBordero = D("01/03/2023");
    d.Vencimento = vencimento;
    d.Taxa = taxa;
    d.Valor = Currency::fromDouble(1000);
    d.Fora = fora;
    d.Iof = d.Cpmf = d.AdValorem = d.Iss = todos;
    const ResultadoPrecificacao r =
        CalculaValorLiquidoReduzido(d, p, muda, Currency::fromDouble(1.5), SemFeriados());
    QCOMPARE(r.Dias, dias);
    QCOMPARE(Currency::fromDouble(r.Liquido), Currency::fromDouble(liquido));

    // ISS without ad valorem charges nothing.
    if (todos) {
        d.AdValorem = false;
        const ResultadoPrecificacao s = CalculaValorLiquidoReduzido(d, p, muda, Currency::fromDouble(1.5), SemFeriados());
        QCOMPARE(s.Iss, 0.0L);
        QCOMPARE(Currency::fromDouble(s.Liquido), Currency::fromDouble(989 - 3.8 - 0.406479));
    }
}

void TestCalculoBordero::datasDeCompensacao()
{
    ParametrosPrecificacao p;
    p.DIAS_DOC_FORA = 3;
    p.DIAS_DOC_DENTRO = 1;
    p.MUDA_DIA_UTIL = QStringLiteral("N");
    // The stored calculation: due date + float days - 1, a Saturday stays a Saturday.
    QCOMPARE(DataCompensacaoCalculo(true, D("09/03/2023"), p), D("11/03/2023"));
    QCOMPARE(DataCompensacaoCalculo(false, D("09/03/2023"), p), D("09/03/2023"));
    // The simulator: due date + float days, moved to a business day when the switch is on.
    QCOMPARE(DataCompensacaoSimulacao(true, D("09/03/2023"), p, SemFeriados()), D("12/03/2023"));
    p.MUDA_DIA_UTIL = QStringLiteral("S");
    QCOMPARE(DataCompensacaoSimulacao(true, D("09/03/2023"), p, SemFeriados()), D("13/03/2023"));
    p.CALCULO_VENCIMENTO = QStringLiteral("S");
    QCOMPARE(DataCompensacaoSimulacao(true, D("11/03/2023"), p, SemFeriados()), D("16/03/2023"));
}

void TestCalculoBordero::numerosConsecutivos()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    const int antes = db().scalar(QStringLiteral("select COD_CALCBORDERO from CONTADOR")).toInt();
    QCOMPARE(TomaNumeroCalculo(db()), antes);
    QCOMPARE(TomaNumeroCalculo(db()), antes + 1);
    QCOMPARE(db().scalar(QStringLiteral("select COD_CALCBORDERO from CONTADOR")).toInt(), antes + 2);
}

void TestCalculoBordero::gravaCarregaReprecificaIgual()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    apoio::NovoCliente(db(), 5).nome(QStringLiteral("C")).documento(QStringLiteral("1")).com("AD_VALOREM", 1.5).grava();
    db().execute(QStringLiteral("update PARAMETROS set IOF_COBRAR = 1.5, ISS_COBRAR = 5, MUDA_DIA_UTIL = 'N', "
                                "DIAS_DOC_DENTRO = 2, DIAS_DOC_FORA = 3, DIA_MINIMO = 0"));

    CalculoBordero c;
    c.NUM_BORDERO = TomaNumeroCalculo(db());
    c.DATA_BORDERO = D("01/03/2023");
    c.COD_CLIENTE = 5;
    c.TAXA = 3;
    c.Iof = true;
    c.AdValorem = true;
    c.Iss = true;
    c.Itens = {item("11/03/2023", 1000), item("31/03/2023", 250.5, true, QStringLiteral("CH2"))};
    FontePrecificacaoBanco fonte(db());
    SemFeriados cal;
    const TotaisCalculo t = RecalculaCalculo(c, fonte, QStringLiteral("N"), cal);
    const QList<ItemCalculo> precificados = c.Itens;
    GravaCalculo(db(), c);

    QCOMPARE(db().scalar(QStringLiteral("select ADVALOREM_BORDERO || ISS_BORDERO || IOF_BORDERO || CPMF_BORDERO "
                                        "from CALCBORDERO")).toString(), QStringLiteral("1110"));
    QCOMPARE(db().scalar(QStringLiteral("select PAGO_BORDERO from CALCBORDERO")).toDouble(),
             double(qRound64(t.Liquido.toDouble() * 100)) / 100);

    std::optional<CalculoBordero> lido = CarregaCalculo(db(), c.NUM_BORDERO);
    QVERIFY(lido);
    QVERIFY(lido->AdValorem && lido->Iss && lido->Iof && !lido->Cpmf);
    QCOMPARE(lido->Itens.size(), 2);
    QCOMPARE(lido->Itens[1].NUM_DOCUMENTO, QStringLiteral("CH2"));
    const TotaisCalculo t2 = RecalculaCalculo(*lido, fonte, QStringLiteral("N"), cal);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(lido->Itens[i].VALOR_LIQUIDO, precificados[i].VALOR_LIQUIDO);
    QCOMPARE(t2.Liquido, t.Liquido);
    QCOMPARE(t2.TotalReceber, Currency::fromDouble(1250.5));
}

void TestCalculoBordero::itemRecusadoNaoDeixaCabecalho()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    apoio::NovoCliente(db(), 5).nome(QStringLiteral("C")).documento(QStringLiteral("1")).grava();
    CalculoBordero c;
    c.NUM_BORDERO = TomaNumeroCalculo(db());
    c.DATA_BORDERO = D("01/03/2023");
    c.COD_CLIENTE = 5;
    // The second document's number does not fit its column: the database refuses it.
    c.Itens = {item("11/03/2023", 100), item("11/03/2023", 100, false, QStringLiteral("1234567890123456"))};
    QVERIFY_THROWS_EXCEPTION(Falha, GravaCalculo(db(), c));
    QCOMPARE(conta("select count(*) from CALCBORDERO"), 0);
    QCOMPARE(conta("select count(*) from ITEM_CALCBORDERO"), 0);
    QVERIFY(c.Novo);
    QVERIFY(!c.Itens[0].CONTROLE);
}

void TestCalculoBordero::alteracaoEExclusao()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    apoio::NovoCliente(db(), 5).nome(QStringLiteral("C")).documento(QStringLiteral("1")).grava();
    CalculoBordero c;
    c.NUM_BORDERO = TomaNumeroCalculo(db());
    c.DATA_BORDERO = D("01/03/2023");
    c.COD_CLIENTE = 5;
    c.Itens = {item("11/03/2023", 100, false, QStringLiteral("A")), item("12/03/2023", 200, false, QStringLiteral("B"))};
    GravaCalculo(db(), c);

    // Loaded: the first removed, the second changed, a third added.
    CalculoBordero l = *CarregaCalculo(db(), c.NUM_BORDERO);
    l.Excluidos << *l.Itens[0].CONTROLE;
    l.Itens.removeFirst();
    l.Itens[0].VALOR_CHEQUE = Currency::fromDouble(300);
    l.Itens.append(item("13/03/2023", 400, false, QStringLiteral("C")));
    GravaCalculo(db(), l);
    QCOMPARE(db().scalar(QStringLiteral("select list(NUM_DOCUMENTO || ':' || cast(VALOR_CHEQUE as integer), ',') "
                                        "from (select * from ITEM_CALCBORDERO order by CONTROLE)")).toString(),
             QStringLiteral("B:300,C:400"));
    QCOMPARE(db().scalar(QStringLiteral("select TOTAL_BORDERO from CALCBORDERO")).toDouble(), 700.0);

    ExcluiCalculo(db(), c.NUM_BORDERO);
    QCOMPARE(conta("select count(*) from CALCBORDERO"), 0);
    QCOMPARE(conta("select count(*) from ITEM_CALCBORDERO"), 0);
    QVERIFY(!CarregaCalculo(db(), c.NUM_BORDERO));
}

QTEST_GUILESS_MAIN(TestCalculoBordero)
#include "tst_calculobordero.moc"

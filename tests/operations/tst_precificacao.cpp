// Pricing of bordero documents: days and business-day shifts, float days, rate bands and the
// promotion, simple and compound discount, the charges, the item values, the compensation date,
// bank fees, TAC, the instalment factor and the repricing. No database: fixed parameter records.
#include "kernel/Locale.h"
#include "kernel/Rounding.h"
#include "core/untBiblioteca.h"
#include "kernel/ArredondamentoCaixa.h"
#include "operations/Precificacao.h"
#include "tests/support/Datas.h"

#include <QtTest>

namespace {

Currency M(const char *s) { return Currency::fromDouble(QByteArray(s).toDouble()); }
QString txt(Currency c) { return c.toPlainString(); }
// Takes a raw long double result through Currency, so both sides of a comparison are text at four
// decimals. The simple net of 1000 x (1 - 0.0399999) is then compared as "960.0001", and noise
// beyond the fourth decimal can't fail a test.
QString txt4(long double v) { return Currency::fromDouble(v).toPlainString(); }
using apoio::D;

// A neutral record: no minimum, one float day everywhere, no shift, no charges.
ParametrosPrecificacao base()
{
    // The ordinary and the _MAIOR float days are equal on purpose: the value thresholds then can't
    // influence a test that doesn't set them. Fields not assigned here keep the record's own
    // defaults, and the tests rely on those meaning no minimum, no bands and no promotion.
    ParametrosPrecificacao p;
    p.MUDA_DIA_UTIL = QStringLiteral("N");
    p.CALCULO_VENCIMENTO = QStringLiteral("N");
    p.DIAS_DOC_DENTRO = p.DIAS_DOC_DENTRO_MAIOR = 1;
    p.DIAS_DOC_FORA = p.DIAS_DOC_FORA_MAIOR = 1;
    p.DIAS_BOLETO = 1;
    return p;
}

// 1000.00 at 4 % a month for 30 days (01/03/2023 to 31/03/2023 with one float day, no shift).
DocumentoPrecificacao cheque(const char *valor = "1000")
{
    // The day count works out as 31/03 - 01/03 = 30, plus one float day, minus one = 30. Many
    // expected figures below depend on these dates and on the 4 % rate, so a change here
    // invalidates the tables. The charge flags are left at their defaults and each test switches
    // on what it needs.
    DocumentoPrecificacao d;
    d.DataBordero = D("01/03/2023");
    d.Vencimento = D("31/03/2023");
    d.TaxaBordero = 4;
    d.Valor = M(valor);
    d.CodigoCliente = QStringLiteral("1");
    return d;
}

// A source that counts its reads, as the screen reads PARAMETROS once per document.
class FonteFixa : public FontePrecificacao {
public:
    // Public so that a test can alter the record between pricings. Parametros() returns it by
    // value, so a caller holds the state at the moment of the read and later edits reach only
    // later reads.
    ParametrosPrecificacao p;
    Currency adValorem;
    int leiturasParametros = 0, leiturasCliente = 0;
    ParametrosPrecificacao Parametros() override { ++leiturasParametros; return p; }
    // The client code is ignored: one percentage answers for all clients. Only the number of calls
    // matters to leituraPorDocumento().
    Currency AdValoremCliente(const QString &) override { ++leiturasCliente; return adValorem; }
};

} // namespace

// Qt Test runs the private slots in declaration order and pairs a slot X with X_data by name: the
// _data slot fills the table, then X runs once per row and picks up the columns with QFETCH.
// Renaming one half of a pair breaks the link. The column names and types in addColumn must also
// match the QFETCH lines exactly, as a mismatch is found only at run time. No state is kept
// between slots, so each one can run alone.
class TestPrecificacao : public QObject {
    Q_OBJECT
private slots:
    void proximoDiaUtil_data();
    void proximoDiaUtil();
    void proximoDiaUtilComoRotinaComum();
    void dias_data();
    void dias();
    void diasFlutuantes_data();
    void diasFlutuantes();
    void taxa_data();
    void taxa();
    void encargos_data();
    void encargos();
    void compostoPertoDoEmpate_data();
    void compostoPertoDoEmpate();
    void totaisEValoresDoItem();
    void leituraPorDocumento();
    void dataCompensacao_data();
    void dataCompensacao();
    void despesaBancaria_data();
    void despesaBancaria();
    void tacEParcelamento();
    void recalculo();
    void arredondaCaixa_data();
    void arredondaCaixa();
    void dataInvalida();
};

// Holidays are written as "dd/MM" keys without a year. 08/03/2023 is a Wednesday, which makes
// 11/03 a Saturday and 13/03 a Monday; a date that is already a business day must come back
// unchanged.
void TestPrecificacao::proximoDiaUtil_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("feriados");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("dia util") << "08/03/2023" << QStringList() << "08/03/2023";
    QTest::newRow("sabado") << "11/03/2023" << QStringList() << "13/03/2023";
    QTest::newRow("domingo") << "12/03/2023" << QStringList() << "13/03/2023";
    // The search has to test the weekend again after stepping over a holiday: Friday 10/03 is a
    // holiday, 11 and 12/03 are a weekend, so the answer is Monday 13/03. The next row checks the
    // opposite order, a weekend running into a holiday.
    QTest::newRow("feriado na sexta") << "10/03/2023" << QStringList{"10/03"} << "13/03/2023";
    QTest::newRow("sabado antes de feriado na segunda") << "11/03/2023" << QStringList{"13/03"} << "14/03/2023";
    QTest::newRow("feriados seguidos") << "13/03/2023" << QStringList{"13/03", "14/03"} << "15/03/2023";
    QTest::newRow("feriado repete todo ano") << "25/12/2024" << QStringList{"25/12"} << "26/12/2024";
}

void TestPrecificacao::proximoDiaUtil()
{
    QFETCH(QString, data);
    QFETCH(QStringList, feriados);
    QFETCH(QString, esperado);
    FeriadosFixos cal(QSet<QString>(feriados.begin(), feriados.end()));
    QCOMPARE(cal.ProximoDiaUtil(D(qPrintable(data))), D(qPrintable(esperado)));
}

void TestPrecificacao::proximoDiaUtilComoRotinaComum()
{
    // The calendar steps exactly as the shared routine over the same holiday set, every day of
    // two years; a table naming every day ends with an error instead of looping.
    const QSet<QString> feriados{"01/01", "21/02", "07/04", "21/04", "01/05", "08/06", "07/09",
                                 "12/10", "02/11", "15/11", "25/12", "26/12"};
    // Built once and shared by the whole loop. Being const, it also proves that ProximoDiaUtil can
    // be called without altering the calendar.
    const FeriadosFixos cal(feriados);
    for (QDate d(2023, 1, 1); d.year() < 2025; d = d.addDays(1))
        QCOMPARE(cal.ProximoDiaUtil(d), Locale::StrToDate(ProximoDiaUtil(d, feriados)));

    // 2024 is a leap year, so this loop enters 366 keys including 29/02. With a table from an
    // ordinary year, 29/02 would remain a free day and the search from 01/03/2024 could still find
    // an answer in a later leap year.
    FeriadosFixos todos;
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
        todos.Inclui(d.toString(QStringLiteral("dd/MM")));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, todos.ProximoDiaUtil(QDate(2024, 3, 1)));
}

// Without the shift the count is due date minus bordero date plus float minus one, raised to the
// minimum. With the shift, the float days are added to a starting date, the result moves to a
// business day, and the days are counted from the bordero to that date. CALCULO_VENCIMENTO picks
// the starting date: "N" goes through the minimum, "S" uses the due date itself.
void TestPrecificacao::dias_data()
{
    QTest::addColumn<QString>("bordero");
    QTest::addColumn<QString>("vencimento");
    QTest::addColumn<int>("diaMinimo");
    QTest::addColumn<QString>("muda");
    QTest::addColumn<QString>("calculoVencimento");
    QTest::addColumn<int>("diaAdicional");
    QTest::addColumn<QStringList>("feriados");
    QTest::addColumn<int>("esperado");
    // 01/03/2023 is a Wednesday; one float day throughout.
    QTest::newRow("minimo, sem deslocamento") << "01/03/2023" << "03/03/2023" << 5 << "N" << "N" << 0 << QStringList() << 5;
    // 01/03 plus the minimum of 5 gives 06/03, plus one float day 07/03, which is 6 days from the
    // bordero. The row above stops at 5 because there the single float day is cancelled by the
    // minus one.
    QTest::newRow("minimo, deslocamento da data do bordero")
        << "01/03/2023" << "03/03/2023" << 5 << "S" << "N" << 0 << QStringList() << 6;   // 07/03, a Tuesday
    QTest::newRow("minimo cai no domingo")
        << "01/03/2023" << "02/03/2023" << 3 << "S" << "N" << 0 << QStringList() << 5;   // 05/03 -> 06/03
    // The due date 08/03 plus one float day is Thursday 09/03, 3 days after the bordero. The
    // minimum of 5 would have given more, so this row fails if the minimum leaks into the due date
    // path.
    QTest::newRow("vencimento: minimo nao vale")
        << "06/03/2023" << "08/03/2023" << 5 << "S" << "S" << 0 << QStringList() << 3;   // 09/03
    QTest::newRow("vencimento na sexta")
        << "06/03/2023" << "10/03/2023" << 0 << "S" << "S" << 0 << QStringList() << 7;   // 11/03 -> 13/03
    // The due date is itself moved to a business day before the float is added: 11/03 becomes
    // 13/03, plus one is 14/03, 8 days. Adding the float first would give 12/03, then 13/03, and
    // only 7 days.
    QTest::newRow("vencimento no sabado")
        << "06/03/2023" << "11/03/2023" << 0 << "S" << "S" << 0 << QStringList() << 8;   // 13/03 + 1
    QTest::newRow("compensacao em feriado na sexta")
        << "06/03/2023" << "09/03/2023" << 0 << "S" << "N" << 0 << QStringList{"10/03"} << 7;
    // 10/03 plus one float day is Saturday 11/03; Monday 13/03 is a holiday, so the compensation
    // falls on 14/03, 8 days after 06/03.
    QTest::newRow("sabado antes de feriado na segunda")
        << "06/03/2023" << "10/03/2023" << 0 << "S" << "N" << 0 << QStringList{"13/03"} << 8;
    // The additional days are added to the finished count, 6 + 2 = 8, and the result is not moved
    // to a business day again. They are also added on top of the minimum, as the next row shows
    // with 5 + 2 = 7.
    QTest::newRow("dia adicional depois do deslocamento")
        << "01/03/2023" << "03/03/2023" << 5 << "S" << "N" << 2 << QStringList() << 8;
    QTest::newRow("dia adicional sem deslocamento")
        << "01/03/2023" << "03/03/2023" << 5 << "N" << "N" << 2 << QStringList() << 7;
    // Only "N" turns the shift off. A blank switch behaves like "S": 01/03 plus 3 plus 1 is Sunday
    // 05/03, moved to 06/03, hence 5 days; with "N" the result would be 3.
    QTest::newRow("muda vazio desloca")
        << "01/03/2023" << "03/03/2023" << 3 << "" << "N" << 0 << QStringList() << 5;
}

void TestPrecificacao::dias()
{
    QFETCH(QString, bordero);
    QFETCH(QString, vencimento);
    QFETCH(int, diaMinimo);
    QFETCH(QString, muda);
    QFETCH(QString, calculoVencimento);
    QFETCH(int, diaAdicional);
    QFETCH(QStringList, feriados);
    QFETCH(int, esperado);

    ParametrosPrecificacao p = base();
    p.DIA_MINIMO = diaMinimo;
    p.MUDA_DIA_UTIL = muda;
    p.CALCULO_VENCIMENTO = calculoVencimento;
    p.DIA_ADICIONAL = diaAdicional;
    DocumentoPrecificacao d = cheque();
    d.DataBordero = D(qPrintable(bordero));
    d.Vencimento = D(qPrintable(vencimento));
    FeriadosFixos cal(QSet<QString>(feriados.begin(), feriados.end()));

    const ResultadoPrecificacao r = CalculaValorLiquido(d, p, Currency(), cal);
    QCOMPARE(r.Dias, esperado);
    // The simple discount runs on those days.
    QCOMPARE(txt4(r.Liquido), txt4(1000.0L - r.TaxaDiaria * esperado / 100.0L * 1000.0L));
}

// Each of the five float fields gets its own number, so the result tells which field was chosen.
// The limits are inclusive: 1000.00 still takes the ordinary float and 1000.01 takes the _MAIOR
// one. When both flags are set, the out-of-town float wins over the slip's.
void TestPrecificacao::diasFlutuantes_data()
{
    QTest::addColumn<bool>("fora");
    QTest::addColumn<bool>("boleto");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("esperado");
    QTest::newRow("dentro, no limite") << false << false << "1000.00" << 1;
    QTest::newRow("dentro, um centavo acima") << false << false << "1000.01" << 2;
    QTest::newRow("fora, no limite") << true << false << "500.00" << 3;
    QTest::newRow("fora, um centavo acima") << true << false << "500.01" << 4;
    QTest::newRow("boleto sem limite") << false << true << "999999.00" << 5;
    QTest::newRow("fora vence o boleto") << true << true << "100.00" << 3;
}

void TestPrecificacao::diasFlutuantes()
{
    QFETCH(bool, fora);
    QFETCH(bool, boleto);
    QFETCH(QString, valor);
    QFETCH(int, esperado);
    ParametrosPrecificacao p = base();
    p.VALOR_DOC_DENTRO = M("1000");
    p.DIAS_DOC_DENTRO = 1;
    p.DIAS_DOC_DENTRO_MAIOR = 2;
    p.VALOR_DOC_FORA = M("500");
    p.DIAS_DOC_FORA = 3;
    p.DIAS_DOC_FORA_MAIOR = 4;
    p.DIAS_BOLETO = 5;
    DocumentoPrecificacao d = cheque();
    d.Fora = fora;
    d.Boleto = boleto;
    d.Valor = M(qPrintable(valor));
    const ResultadoPrecificacao r = CalculaValorLiquido(d, p, Currency(), FeriadosFixos());
    QCOMPARE(r.DiasFlutuantes, esperado);
    // The count includes the float less one, so a float of 1 adds nothing to the 30 days, while
    // the slip's float of 5 gives 34.
    QCOMPARE(r.Dias, 30 + esperado - 1);
}

// The lower band subtracts its rate from the bordero rate and the upper band adds to it: 4 - 0.5 =
// 3.5 and 4 + 1 = 5. Both limits are inclusive. A promotion that applies replaces the rate
// outright instead of adjusting it.
void TestPrecificacao::taxa_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<double>("valorInferior");
    QTest::addColumn<double>("taxaInferior");
    QTest::addColumn<double>("valorSuperior");
    QTest::addColumn<double>("taxaSuperior");
    QTest::addColumn<int>("diaPromocao");
    QTest::addColumn<int>("diaFimPromocao");
    QTest::addColumn<double>("valorPromocao");
    QTest::addColumn<double>("taxaPromocao");
    QTest::addColumn<double>("mensal");   // the monthly rate that should apply
    // Bordero rate 4 %, 30 days + 1 float day - 1: the promotion tests 30 days.
    QTest::newRow("sem faixas") << "1000" << 0.0 << 0.0 << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 4.0;
    QTest::newRow("inferior, no limite") << "1000" << 1000.0 << 0.5 << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 3.5;
    QTest::newRow("inferior, um centavo acima") << "1000.01" << 1000.0 << 0.5 << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 4.0;
    // A reduction that would leave zero or less is dropped altogether: 4 - 4 = 0 and 4 - 5 = -1
    // both keep the full 4 %, and are not clamped to zero.
    QTest::newRow("inferior leva a zero") << "500" << 1000.0 << 4.0 << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 4.0;
    QTest::newRow("inferior abaixo de zero") << "500" << 1000.0 << 5.0 << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 4.0;
    QTest::newRow("superior, no limite") << "5000" << 0.0 << 0.0 << 5000.0 << 1.0 << 0 << 0 << 0.0 << 0.0 << 5.0;
    QTest::newRow("superior, um centavo abaixo") << "4999.99" << 0.0 << 0.0 << 5000.0 << 1.0 << 0 << 0 << 0.0 << 0.0 << 4.0;
    // 6000 is below the lower band's limit of 10000 and above the upper band's 5000. The result is
    // 4 + 1 = 5, not 4.5, so the two adjustments don't add up.
    QTest::newRow("nas duas faixas vale a superior") << "6000" << 10000.0 << 0.5 << 5000.0 << 1.0 << 0 << 0 << 0.0 << 0.0 << 5.0;
    // Limits with cents whose binary form lies below (inferior) or above (superior) the typed value.
    QTest::newRow("inferior com centavos") << "1000.01" << 1000.01 << 0.5 << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 3.5;
    QTest::newRow("inferior com centavos 2") << "1234.57" << 1234.57 << 0.5 << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 3.5;
    QTest::newRow("superior com centavos") << "5000.01" << 0.0 << 0.0 << 5000.01 << 1.0 << 0 << 0 << 0.0 << 0.0 << 5.0;
    QTest::newRow("promocao") << "1000" << 2000.0 << 0.5 << 0.0 << 0.0 << 1 << 30 << 2000.0 << 2.0 << 2.0;
    QTest::newRow("promocao no limite do valor") << "2000" << 0.0 << 0.0 << 0.0 << 0.0 << 30 << 45 << 2000.0 << 2.0 << 2.0;
    // The day window decides first. At 30 days the document is inside 1 to 30, so the bands are
    // out of play even though 3000 is too much for the promotion; the upper band would have given
    // 5, and the plain 4 remains. In the next row the window misses and the bands return.
    QTest::newRow("promocao acima do valor ignora faixas") << "3000" << 0.0 << 0.0 << 2500.0 << 1.0 << 1 << 30 << 2000.0 << 2.0 << 4.0;
    QTest::newRow("fora da janela valem as faixas") << "1000" << 2000.0 << 0.5 << 0.0 << 0.0 << 31 << 60 << 2000.0 << 2.0 << 3.5;
    QTest::newRow("janela sem fim nao vale") << "1000" << 2000.0 << 0.5 << 0.0 << 0.0 << 1 << 0 << 2000.0 << 2.0 << 3.5;
    // A promotional rate of zero is not a free discount: the bordero rate of 4 % stays in force.
    QTest::newRow("taxa promocional zero") << "1000" << 0.0 << 0.0 << 0.0 << 0.0 << 1 << 30 << 2000.0 << 0.0 << 4.0;
}

void TestPrecificacao::taxa()
{
    QFETCH(QString, valor);
    QFETCH(double, valorInferior);
    QFETCH(double, taxaInferior);
    QFETCH(double, valorSuperior);
    QFETCH(double, taxaSuperior);
    QFETCH(int, diaPromocao);
    QFETCH(int, diaFimPromocao);
    QFETCH(double, valorPromocao);
    QFETCH(double, taxaPromocao);
    QFETCH(double, mensal);
    ParametrosPrecificacao p = base();
    p.VALOR_INFERIOR = valorInferior;
    p.TAXA_INFERIOR = taxaInferior;
    p.VALOR_SUPERIOR = valorSuperior;
    p.TAXA_SUPERIOR = taxaSuperior;
    p.DIA_PROMOCAO = diaPromocao;
    p.DIAFIM_PROMOCAO = diaFimPromocao;
    p.VALOR_PROMOCAO = valorPromocao;
    p.TAXA_PROMOCAO = taxaPromocao;
    const ResultadoPrecificacao r = CalculaValorLiquido(cheque(qPrintable(valor)), p, Currency(), FeriadosFixos());
    // The monthly rate is spread over 30 days and rounded to six decimals before any discount is
    // computed: 4 / 30 becomes 0.133333 and 3.5 / 30 becomes 0.116667. Expecting the unrounded
    // quotient would disagree with the nets in the other tables, such as 960.0001 instead of
    // 960.0000.
    QCOMPARE(double(r.TaxaDiaria), double(ArredondaL(static_cast<long double>(mensal) / 30.0L, 6)));
}

// All the charges come off the discounted amount, but their bases differ: CPMF takes the face
// value, IOF the amount after the discount, and ISS either the discount or the ad valorem. The
// columns hold four-decimal text, because cents would hide the differences between the pro rata
// cases.
void TestPrecificacao::encargos_data()
{
    QTest::addColumn<bool>("composto");
    QTest::addColumn<bool>("cpmf");
    QTest::addColumn<bool>("iof");
    QTest::addColumn<bool>("adValorem");
    QTest::addColumn<bool>("iss");
    QTest::addColumn<QString>("percentualCliente");
    QTest::addColumn<int>("diasAdValorem");
    QTest::addColumn<QString>("liquido");
    QTest::addColumn<QString>("vCpmf");
    QTest::addColumn<QString>("vIof");
    QTest::addColumn<QString>("vAdValorem");
    QTest::addColumn<QString>("vIss");
    // 1000.00, 30 days, 4 %: daily rate 0.133333, interest 39.9999. CPMF 0.38 %, IOF 1.5 %, ISS 5 %.
    QTest::newRow("simples") << false << false << false << false << false << "0" << 0
                             << "960.0001" << "0.0000" << "0.0000" << "0.0000" << "0.0000";
    // Compound interest is worked out on the face value and then subtracted: 1000 x (1.00133333^30
    // - 1) = 40.7829, leaving 959.2171. Dividing the face value by the same factor would give
    // about 960.815, so the two forms are not interchangeable.
    QTest::newRow("composto") << true << false << false << false << false << "0" << 0
                              << "959.2171" << "0.0000" << "0.0000" << "0.0000" << "0.0000";
    QTest::newRow("cpmf sobre o valor de face") << false << true << false << false << false << "0" << 0
                                                << "956.2001" << "3.8000" << "0.0000" << "0.0000" << "0.0000";
    QTest::newRow("iof sobre o liquido") << false << false << true << false << false << "0" << 0
                                         << "945.6001" << "0.0000" << "14.4000" << "0.0000" << "0.0000";
    QTest::newRow("iss sobre o desconto") << false << false << false << false << true << "0" << 0
                                          << "958.0001" << "0.0000" << "0.0000" << "0.0000" << "2.0000";
    // The expected 9.99 corresponds to a daily share of 0.0333 % over 30 days, that is 0.999 % of
    // 1000. The next row, with DIAS_ADVALOREM at 10, expects 9.9999, which corresponds to 0.033333
    // % a day. The two pro rata cases carry different precision and must not be merged.
    QTest::newRow("ad valorem pro rata, dias zero") << false << false << false << true << false << "1" << 0
                                                    << "950.0101" << "0.0000" << "0.0000" << "9.9900" << "0.0000";
    QTest::newRow("ad valorem pro rata, dias abaixo") << false << false << false << true << false << "1" << 10
                                                      << "950.0002" << "0.0000" << "0.0000" << "9.9999" << "0.0000";
    // Once DIAS_ADVALOREM reaches the document's days, the client's percentage is charged whole: 1
    // % of 1000 = 10.00. Equality already counts as reached.
    QTest::newRow("ad valorem cheio, dias iguais") << false << false << false << true << false << "1" << 30
                                                   << "950.0001" << "0.0000" << "0.0000" << "10.0000" << "0.0000";
    QTest::newRow("ad valorem cheio, dias acima") << false << false << false << true << false << "1" << 45
                                                  << "950.0001" << "0.0000" << "0.0000" << "10.0000" << "0.0000";
    // With the ad valorem flag set, ISS leaves the discount and falls on the ad valorem: 5 % of
    // 9.99 = 0.4995. The row after it shows that this holds even when the client's percentage is
    // zero: ISS is then zero too, and doesn't go back to the discount.
    QTest::newRow("iss sobre o ad valorem") << false << false << false << true << true << "1" << 0
                                            << "949.5106" << "0.0000" << "0.0000" << "9.9900" << "0.4995";
    QTest::newRow("cliente sem ad valorem: nem iss") << false << false << false << true << true << "0" << 0
                                                     << "960.0001" << "0.0000" << "0.0000" << "0.0000" << "0.0000";
    // IOF stays at 14.4000, 1.5 % of 960.0001, so it is taken before CPMF and the others reduce
    // the amount. The net is 960.0001 - 3.80 - 14.4000 - 9.9999 - 0.5000 = 931.3002.
    QTest::newRow("todos") << false << true << true << true << true << "1" << 10
                           << "931.3002" << "3.8000" << "14.4000" << "9.9999" << "0.5000";
}

void TestPrecificacao::encargos()
{
    QFETCH(bool, composto);
    QFETCH(bool, cpmf);
    QFETCH(bool, iof);
    QFETCH(bool, adValorem);
    QFETCH(bool, iss);
    QFETCH(QString, percentualCliente);
    QFETCH(int, diasAdValorem);
    QFETCH(QString, liquido);
    QFETCH(QString, vCpmf);
    QFETCH(QString, vIof);
    QFETCH(QString, vAdValorem);
    QFETCH(QString, vIss);

    ParametrosPrecificacao p = base();
    p.CPMF_COBRAR = M("0.38");
    p.IOF_COBRAR = M("1.5");
    p.ISS_COBRAR = M("5");
    p.DIAS_ADVALOREM = diasAdValorem;
    DocumentoPrecificacao d = cheque();
    d.Composto = composto;
    d.Cpmf = cpmf;
    d.Iof = iof;
    d.AdValorem = adValorem;
    d.Iss = iss;
    const ResultadoPrecificacao r = CalculaValorLiquido(d, p, M(qPrintable(percentualCliente)), FeriadosFixos());
    // The expected charges hold for exactly 30 days; checking the count first makes a day error
    // show up here and not as a puzzling amount.
    QCOMPARE(r.Dias, 30);
    QCOMPARE(txt4(r.Liquido), liquido);
    QCOMPARE(txt4(r.Cpmf), vCpmf);
    QCOMPARE(txt4(r.Iof), vIof);
    QCOMPARE(txt4(r.AdValorem), vAdValorem);
    QCOMPARE(txt4(r.Iss), vIss);
}

// The first row catches double rounding: brought to four decimals, the net is 981.3750, a tie that
// would go to the even cent 981.38, while cutting it gives 981.374 and so 981.37. The second
// catches rounding without the cut: the tiny excess would push 1416.025000019 up to 1416.03, but
// cut to 1416.025 it is a tie and goes to the even cent 1416.02.
void TestPrecificacao::compostoPertoDoEmpate_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("cheque");   // Arredonda(net, 2)
    QTest::addColumn<QString>("boleto");   // net at four decimals
    // Nets just below a half cent (981.374973..) and just above one (1416.025000019..): the cheque
    // rounds the net itself, cut at the third decimal, not its four-decimal form.
    QTest::newRow("logo abaixo da metade") << "1023.10" << "981.3700" << "981.3750";
    QTest::newRow("logo acima da metade, par") << "1476.23" << "1416.0200" << "1416.0250";
}

void TestPrecificacao::compostoPertoDoEmpate()
{
    QFETCH(QString, valor);
    QFETCH(QString, cheque);
    QFETCH(QString, boleto);
    // The :: is needed because the QFETCH above declares a local string named cheque, which hides
    // the helper function.
    DocumentoPrecificacao d = ::cheque(qPrintable(valor));
    d.Composto = true;
    const ResultadoPrecificacao r = CalculaValorLiquido(d, base(), Currency(), FeriadosFixos());
    QCOMPARE(txt(ValoresCheque(r).VALOR_LIQUIDO), cheque);
    QCOMPARE(txt(ValoresBoleto(r).VALOR_LIQUIDO), boleto);
}

void TestPrecificacao::totaisEValoresDoItem()
{
    ParametrosPrecificacao p = base();
    p.CPMF_COBRAR = M("0.38");
    p.IOF_COBRAR = M("1.5");
    p.ISS_COBRAR = M("5");
    p.DIAS_ADVALOREM = 10;
    DocumentoPrecificacao d = cheque();
    d.Cpmf = d.Iof = d.AdValorem = d.Iss = true;

    TotaisPrecificacao t;
    const ResultadoPrecificacao r1 = CalculaValorLiquido(d, p, M("1"), FeriadosFixos());
    // The same result is added twice, so each total must be double the single figure. The sums run
    // on unrounded values: two ISS amounts of 0.499995 make 0.99999, shown as 1.0000. Encargos
    // gathers CPMF, ad valorem and ISS but not IOF, which has its own total.
    t.Acumula(r1);
    t.Acumula(r1);
    QCOMPARE(txt4(t.Iof), QStringLiteral("28.8000"));
    QCOMPARE(txt4(t.Cpmf), QStringLiteral("7.6000"));
    QCOMPARE(txt4(t.Iss), QStringLiteral("1.0000"));
    QCOMPARE(txt4(t.Encargos), QStringLiteral("28.5998"));   // 2 x (3.80 + 9.9999 + 0.499995)

    const ValoresItem c = ValoresCheque(r1);
    // A cheque's net is stored in cents and a slip's at four decimals, from the same pricing. Only
    // the net is cut this way: the cheque's ad valorem below keeps 9.9999.
    QCOMPARE(txt(c.VALOR_LIQUIDO), QStringLiteral("931.3000"));
    QCOMPARE(txt(c.TAXA_IOF), QStringLiteral("14.4000"));
    QCOMPARE(txt(c.ADVALOREM), QStringLiteral("9.9999"));
    QCOMPARE(c.DIAS, 30);
    QCOMPARE(txt(ValoresBoleto(r1).VALOR_LIQUIDO), QStringLiteral("931.3002"));

    // Days of zero: a cheque stores 1, a slip 0, both priced with zero days.
    DocumentoPrecificacao hoje = cheque();
    // Due on the bordero date with one float day: 0 + 1 - 1 = 0 days, so no interest is taken and
    // the net equals the face value.
    hoje.Vencimento = hoje.DataBordero;
    ParametrosPrecificacao semFlutuacao = base();
    semFlutuacao.DIAS_DOC_DENTRO = semFlutuacao.DIAS_DOC_DENTRO_MAIOR = 1;
    const ResultadoPrecificacao r0 = CalculaValorLiquido(hoje, semFlutuacao, Currency(), FeriadosFixos());
    QCOMPARE(r0.Dias, 0);
    QCOMPARE(txt4(r0.Liquido), QStringLiteral("1000.0000"));
    QCOMPARE(ValoresCheque(r0).DIAS, 1);
    QCOMPARE(ValoresBoleto(r0).DIAS, 0);
}

void TestPrecificacao::leituraPorDocumento()
{
    // The row is read for every pricing and the client only when the ad valorem flag is set;
    // the shift switches come from the cache kept at the reset, not from the row read.
    FonteFixa fonte;
    fonte.p = base();
    // The row now disagrees with the cache on purpose. 31/03/2023 is a Friday, so obeying this "S"
    // would move the compensation from Saturday 01/04 to Monday and give 33 days where the test
    // expects 30.
    fonte.p.MUDA_DIA_UTIL = QStringLiteral("S");
    fonte.adValorem = M("1");
    CacheParametros cache = CacheParametros::De(base());
    DocumentoPrecificacao d = cheque();
    ResultadoPrecificacao r = CalculaValorLiquido(d, fonte, cache, FeriadosFixos());
    QCOMPARE(r.Dias, 30);   // "N" of the cache: no shift to Monday 03/04
    QCOMPARE(fonte.leiturasParametros, 1);
    QCOMPARE(fonte.leiturasCliente, 0);
    // The same document and source are priced again, so the counters are cumulative: a second
    // parameter read and the first client read. The client's 1 % was there from the start, but it
    // has no effect until this flag is set.
    d.AdValorem = true;
    r = CalculaValorLiquido(d, fonte, cache, FeriadosFixos());
    QCOMPARE(fonte.leiturasParametros, 2);
    QCOMPARE(fonte.leiturasCliente, 1);
    QCOMPARE(txt4(r.AdValorem), QStringLiteral("9.9900"));

    ParametrosPrecificacao comComposto = base();
    comComposto.COMPOSTO_FACTORING = QStringLiteral("S");
    QVERIFY(CacheParametros::De(comComposto).Composto);
    QVERIFY(!CacheParametros::De(base()).Composto);
}

// The date is found in the same two ways as the days: the float is added to the due date and the
// sum is moved to a business day, or the due date is moved first and the sum again after.
// MUDA_DIA_UTIL "N" switches both moves off, whatever CALCULO_VENCIMENTO says.
void TestPrecificacao::dataCompensacao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("fora");
    QTest::addColumn<QString>("vencimento");
    QTest::addColumn<QString>("muda");
    QTest::addColumn<QString>("calculoVencimento");
    QTest::addColumn<QStringList>("feriados");
    QTest::addColumn<QString>("esperado");
    // Held as int so that the table column has a built-in type; dataCompensacao() casts the value
    // back to TipoItem.
    const int chq = int(TipoItem::Cheque), bol = int(TipoItem::Boleto), par = int(TipoItem::Parcela);
    // Float days: in town 1, out of town 3, slip 2. 10/03/2023 is a Friday.
    QTest::newRow("cheque sem deslocamento") << chq << false << "10/03/2023" << "N" << "S" << QStringList() << "11/03/2023";
    QTest::newRow("cheque, a partir do vencimento somado") << chq << false << "10/03/2023" << "S" << "N" << QStringList() << "13/03/2023";
    QTest::newRow("cheque de fora") << chq << true << "10/03/2023" << "S" << "N" << QStringList() << "13/03/2023";
    QTest::newRow("cheque, vencimento no sabado, somado") << chq << false << "11/03/2023" << "S" << "N" << QStringList() << "13/03/2023";
    // Saturday 11/03 moves to Monday 13/03 and one float day makes 14/03. The row above adds
    // first, reaches Sunday 12/03 and ends on 13/03, a day earlier.
    QTest::newRow("cheque, vencimento no sabado, util primeiro") << chq << false << "11/03/2023" << "S" << "S" << QStringList() << "14/03/2023";
    QTest::newRow("cheque com feriado") << chq << false << "08/03/2023" << "S" << "S" << QStringList{"09/03"} << "10/03/2023";
    QTest::newRow("boleto") << bol << false << "10/03/2023" << "S" << "S" << QStringList() << "13/03/2023";
    QTest::newRow("boleto com feriado") << bol << false << "10/03/2023" << "S" << "N" << QStringList{"13/03"} << "14/03/2023";
    // The out-of-town flag has no say over a slip here: 10/03 + 2 = 12/03, a Sunday that stays
    // because the shift is off. CalculaValorLiquido decides the other way when both flags are set,
    // as diasFlutuantes() shows.
    QTest::newRow("boleto sem deslocamento") << bol << true << "10/03/2023" << "N" << "S" << QStringList() << "12/03/2023";
    // An instalment takes neither float nor shift: its Saturday due date comes back unchanged even
    // with both switches at "S".
    QTest::newRow("parcela") << par << false << "11/03/2023" << "S" << "S" << QStringList() << "11/03/2023";
}

void TestPrecificacao::dataCompensacao()
{
    QFETCH(int, tipo);
    QFETCH(bool, fora);
    QFETCH(QString, vencimento);
    QFETCH(QString, muda);
    QFETCH(QString, calculoVencimento);
    QFETCH(QStringList, feriados);
    QFETCH(QString, esperado);
    ParametrosPrecificacao p = base();
    p.DIAS_DOC_DENTRO = 1;
    p.DIAS_DOC_DENTRO_MAIOR = 9;   // the value thresholds take no part
    p.DIAS_DOC_FORA = 3;
    p.DIAS_DOC_FORA_MAIOR = 9;
    p.DIAS_BOLETO = 2;
    p.MUDA_DIA_UTIL = muda;
    p.CALCULO_VENCIMENTO = calculoVencimento;
    FeriadosFixos cal(QSet<QString>(feriados.begin(), feriados.end()));
    QCOMPARE(DataCompensacao(TipoItem(tipo), fora, D(qPrintable(vencimento)), p, cal), D(qPrintable(esperado)));
}

void TestPrecificacao::despesaBancaria_data()
{
    QTest::addColumn<int>("itens");
    QTest::addColumn<bool>("boleto");
    QTest::addColumn<bool>("taxaCheque");
    QTest::addColumn<bool>("parcelamento");
    QTest::addColumn<double>("esperado");
    // TAXA_CHEQUE 1.50, TAXA_BOLETO 2.00.
    QTest::newRow("tres cheques") << 3 << false << true << false << 4.50;
    QTest::newRow("quatro cheques") << 4 << false << true << false << 6.00;
    QTest::newRow("taxa de cheque desmarcada") << 3 << false << false << false << 0.0;
    QTest::newRow("boletos") << 3 << true << true << false << 6.00;
    QTest::newRow("parcelamento") << 3 << false << true << true << 0.0;
}

void TestPrecificacao::despesaBancaria()
{
    QFETCH(int, itens);
    QFETCH(bool, boleto);
    QFETCH(bool, taxaCheque);
    QFETCH(bool, parcelamento);
    QFETCH(double, esperado);
    ParametrosPrecificacao p = base();
    p.TAXA_CHEQUE = M("1.50");
    p.TAXA_BOLETO = M("2.00");
    const CacheParametros cache = CacheParametros::De(p);
    // The old fees (1.00) come back to the net total before the new ones are taken off.
    const DespesaBancaria r = CalculaDespesaBancaria(2879.00L, 1.00L, itens, cache, boleto, taxaCheque, parcelamento);
    QCOMPARE(double(r.Despesa), esperado);
    QCOMPARE(double(r.Liquido), double(ArredondaCaixa(2880.00L - esperado)));
}

void TestPrecificacao::tacEParcelamento()
{
    // A fourth cheque of 960.00: the net total moves by the fee difference only.
    ParametrosPrecificacao p = base();
    p.TAXA_CHEQUE = M("1.50");
    const CacheParametros cache = CacheParametros::De(p);
    DespesaBancaria r = CalculaDespesaBancaria(2880.00L, 0, 3, cache, false, true, false);
    QCOMPARE(double(r.Liquido), 2875.50);
    // Each result feeds the next call: 2875.50 + 960 = 3835.50, plus the old 4.50, less the new
    // 6.00, gives 3834.00. Only the new cheque and the 1.50 difference move the total.
    r = CalculaDespesaBancaria(r.Liquido + 960.00L, r.Despesa, 4, cache, false, true, false);
    QCOMPARE(double(r.Despesa), 6.00);
    QCOMPARE(double(r.Liquido), 3834.00);

    // TAC: 1.5 % of a 10,000.00 limit goes on and off the fees box and the net total; leaving the
    // box again changes nothing, and the TAC survives the next fee computation.
    QCOMPARE(double(ValorTAC(1.5L, 10000.0L)), 150.0);
    // Holds the TAC currently applied, and AplicaTAC updates it through the argument. The second
    // call with true sees 150 already there and leaves both totals alone; the call with false
    // takes that amount off and sets it back to zero. It has to live as long as the totals it
    // belongs to.
    long double tac = 0;
    DespesaBancaria comTac = AplicaTAC(r.Despesa, r.Liquido, tac, 1.5L, 10000.0L, true);
    QCOMPARE(double(comTac.Despesa), 156.00);
    QCOMPARE(double(comTac.Liquido), 3684.00);
    comTac = AplicaTAC(comTac.Despesa, comTac.Liquido, tac, 1.5L, 10000.0L, true);
    QCOMPARE(double(comTac.Despesa), 156.00);
    QCOMPARE(double(comTac.Liquido), 3684.00);
    // The fees handed in are 156.00 with the TAC inside, and all of it goes back to the net before
    // the new fees come off. The tac argument therefore has to be passed, so that 5 x 1.50 + 150 =
    // 157.50 is charged; left out, the TAC would vanish from the totals while tac still held 150.
    comTac = CalculaDespesaBancaria(comTac.Liquido + 960.00L, comTac.Despesa, 5, cache, false, true, false, tac);
    QCOMPARE(double(comTac.Despesa), 157.50);
    QCOMPARE(double(comTac.Liquido), 4642.50);
    const DespesaBancaria semTac = AplicaTAC(comTac.Despesa, comTac.Liquido, tac, 1.5L, 10000.0L, false);
    QCOMPARE(double(semTac.Despesa), 7.50);
    QCOMPARE(double(semTac.Liquido), 4792.50);
    QCOMPARE(double(tac), 0.0);
    long double tacPequena = 0;
    QCOMPARE(double(AplicaTAC(0, 0, tacPequena, 0.333L, 1000.0L, true).Despesa), 3.33);

    // Instalment page: gross x factor x count, then per instalment.
    auto v = CalculaValoresParcelamento(1000.0L, M("0.9512"), 3);
    QVERIFY(v.has_value());
    QCOMPARE(double(v->ValorLiquido), 2853.60);
    QCOMPARE(double(v->ValorLiquidoParcela), 951.20);
    v = CalculaValoresParcelamento(100.0L, M("0.3333"), 7);   // 233.31 / 7 = 33.33
    QCOMPARE(double(v->ValorLiquido), 233.31);
    QCOMPARE(double(v->ValorLiquidoParcela), 33.33);
    QVERIFY(!CalculaValoresParcelamento(1000.0L, Currency(), 3));   // no factor row
    QVERIFY(!CalculaValoresParcelamento(0, M("0.95"), 3));
    QVERIFY(!CalculaValoresParcelamento(1000.0L, M("0.95"), 0));
}

void TestPrecificacao::recalculo()
{
    FonteFixa fonte;
    fonte.p = base();
    fonte.p.IOF_COBRAR = M("1.5");
    fonte.p.DIAS_DOC_FORA = fonte.p.DIAS_DOC_FORA_MAIOR = 3;
    fonte.p.DIAS_BOLETO = 5;
    // Taken after the fields above are set, so the cache and the row agree here, unlike in
    // leituraPorDocumento().
    const CacheParametros cache = CacheParametros::De(fonte.p);
    DocumentoPrecificacao cab = cheque();
    cab.Iof = true;

    // Builds one item of the bordero. "C" in the first argument marks a refused item, and "S" in
    // the second one from out of town. The bordero date, rate and charge flags come from the
    // header record, not from the item.
    auto item = [](const char *baixado, const char *fora, const char *valor) {
        ItemPrecificacao i;
        i.BAIXADO = QString::fromLatin1(baixado);
        i.CHEQUE_FORA = QString::fromLatin1(fora);
        i.DATA_VENCIMENTO = D("31/03/2023");
        i.VALOR_CHEQUE = M(valor);
        i.VALOR_LIQUIDO = M("1");   // stale values, replaced
        return i;
    };
    QList<ItemPrecificacao> itens{item("N", "N", "1000"), item("C", "N", "500"), item("N", "S", "1000")};
    TotaisPrecificacao totais;
    totais.Iof = 99;   // left from earlier pricings: restarted

    // The three amounts after the flag enter the final net as + 0.50, - 4.50 and - 1.00, as the
    // check on r.Liquido spells out. The items and totais are changed in place; the sums come back
    // in the result.
    ResultadoRecalculo r = RecalculaItens(itens, cab, false, 0.50L, 4.50L, 1.00L, fonte, cache,
                                          FeriadosFixos(), totais);
    QCOMPARE(fonte.leiturasParametros, 2);                              // refused item not priced
    QCOMPARE(txt(itens[0].VALOR_LIQUIDO), QStringLiteral("945.6001"));  // four decimals, not cents
    QCOMPARE(txt(itens[0].TAXA_IOF), QStringLiteral("14.4000"));
    // The refused item keeps its stale net of 1.00, and its 500.00 goes to Cancelado instead of
    // TotalReceber.
    QCOMPARE(txt(itens[1].VALOR_LIQUIDO), QStringLiteral("1.0000"));
    // Out of town: 32 days.
    const long double net32 = (1000.0L - 0.133333L * 32 / 100.0L * 1000.0L) * (1.0L - 0.015L);
    QCOMPARE(txt(itens[2].VALOR_LIQUIDO), txt4(net32));
    QCOMPARE(double(r.TotalReceber), 2000.00);
    QCOMPARE(double(r.Cancelado), 500.00);
    // The item nets are added and rounded to cents first, and the bordero's own amounts are
    // applied after that, with a second rounding. The expected value repeats this order because
    // rounding once at the end could differ by a cent.
    QCOMPARE(double(r.Liquido),
             double(ArredondaCaixa(ArredondaCaixa(itens[0].VALOR_LIQUIDO.toLongDouble()
                                                  + itens[2].VALOR_LIQUIDO.toLongDouble())
                                   + 0.50L - 4.50L - 1.00L)));
    QCOMPARE(txt4(totais.Iof), txt4(itens[0].TAXA_IOF.toLongDouble() + 0.015L * (1000.0L - 0.133333L * 32 / 100.0L * 1000.0L)));

    // A slip bordero is repriced too, with the slip's float days whatever CHEQUE_FORA says.
    DocumentoPrecificacao cabBoleto = cab;
    cabBoleto.Boleto = true;
    cabBoleto.Iof = false;
    QList<ItemPrecificacao> boletos{item("N", "S", "1000")};
    // Reuses totais with the IOF of the previous run still in it. The zero expected below
    // therefore proves the restart, since this header charges no IOF. The days are 30 + 5 - 1 =
    // 34; obeying CHEQUE_FORA would give 32.
    r = RecalculaItens(boletos, cabBoleto, false, 0, 0, 0, fonte, cache, FeriadosFixos(), totais);
    QCOMPARE(txt(boletos[0].VALOR_LIQUIDO), txt4(1000.0L - 0.133333L * 34 / 100.0L * 1000.0L));
    QCOMPARE(double(totais.Iof), 0.0);

    // An instalment bordero only adds its items up, refused ones included.
    const int leituras = fonte.leiturasParametros;
    QList<ItemPrecificacao> parcelas{item("N", "N", "333.33"), item("C", "N", "333.33")};
    parcelas[0].VALOR_LIQUIDO = M("310.0050");
    parcelas[1].VALOR_LIQUIDO = M("310.0050");
    r = RecalculaItens(parcelas, cab, true, 0, 2.00L, 0, fonte, cache, FeriadosFixos(), totais);
    QCOMPARE(fonte.leiturasParametros, leituras);
    QCOMPARE(double(r.TotalReceber), 666.66);
    // The running sum is rounded to cents after each item: 310.0050 becomes 310.01, then 620.0150
    // becomes 620.02, and 2.00 of fees leave 618.02. Adding first and rounding once would give
    // 620.01 and then 618.01.
    QCOMPARE(double(r.Liquido), 618.02);   // 310.01 + 310.0050 -> 620.02, less the fees
    QCOMPARE(double(r.Cancelado), 0.0);
}

// Ties go away from zero here, 0.125 to 0.13 and -0.125 to -0.13, unlike the cheque net, whose
// ties go to the even cent. Values such as 1.005 and 2.675 are stored in binary slightly below the
// tie and must still round up, while 353.3333 and 0.004, truly below it, must not.
void TestPrecificacao::arredondaCaixa_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("esperado");
    QTest::newRow("meio sobe") << 0.125 << 0.13;
    QTest::newRow("meio negativo") << -0.125 << -0.13;
    QTest::newRow("ruido binario abaixo do meio") << 1.005 << 1.01;
    QTest::newRow("2,675") << 2.675 << 2.68;
    QTest::newRow("abaixo do meio") << 353.3333 << 353.33;
    QTest::newRow("quatro casas no meio") << 960.005 << 960.01;
    QTest::newRow("pequeno") << 0.004 << 0.0;
    QTest::newRow("meio centavo") << 0.005 << 0.01;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("grande") << 123456789.125 << 123456789.13;
}

void TestPrecificacao::arredondaCaixa()
{
    QFETCH(double, valor);
    QFETCH(double, esperado);
    QCOMPARE(double(ArredondaCaixa(valor)), esperado);
}

void TestPrecificacao::dataInvalida()
{
    DocumentoPrecificacao d = cheque();
    d.Vencimento = QDate();
    // base() has the shift off, so the error has to come up without a move to a business day being
    // asked for. The calendar makes its own check in the next line, and std::invalid_argument
    // keeps a bad date apart from the std::runtime_error of a calendar with no free day.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaValorLiquido(d, base(), Currency(), FeriadosFixos()));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FeriadosFixos().ProximoDiaUtil(QDate()));
}

// Starts the tests on a QCoreApplication, so no display is needed. The .moc include has to follow
// the class, because Q_OBJECT is used in a .cpp and the generated code needs the full class
// definition.
QTEST_GUILESS_MAIN(TestPrecificacao)
#include "tst_precificacao.moc"

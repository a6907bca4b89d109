// The cash book's totals per day and month: every way of writing CAIXA keeps them equal to a
// full recomputation, the balances and the extract read from them equal the sums over every row,
// a database of an earlier version gets them at start, and a rebuild killed half-way leaves
// either the old totals or the new ones.
#include "core/schema/CriaBanco.h"
#include "core/schema/TotaisCaixa.h"
#include "core/untDados.h"
#include "operations/Bordero.h"
#include "operations/Caixa.h"
#include "operations/ChequesDevolvidos.h"
#include "platform/sql/Sql.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

sql::Database &db() { return Dados->Conexao; }

int linha(sql::Database &d, const QVariant &data, const QVariant &es, const QVariant &tipo, const QVariant &valor)
{
    return d.scalar(QStringLiteral("insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR, JUSTIFICATIVA) values (:D, :E, :T, :V, 'X') "
                                   "returning ID"),
                    {{QStringLiteral("D"), data}, {QStringLiteral("E"), es}, {QStringLiteral("T"), tipo}, {QStringLiteral("V"), valor}})
        .toInt();
}

// The nine balances of a day summed over every CAIXA row, as the screen summed them before it
// kept totals.
QList<Currency> saldosDeTodasAsLinhas(sql::Database &d, const QDate &dia)
{
    const QDate m(dia.year(), dia.month(), 1);
    auto S = [&](const char *es, const char *tipo, const char *faixa) {
        // before the month the kinds were compared as stored; from the month on the rows were
        // grouped by kind and the kinds compared without their blanks
        const bool antesDoMes = QLatin1String(faixa) == QLatin1String("DATA < :M");
        sql::Statement st(d, QStringLiteral("select coalesce(sum(VALOR), 0) from CAIXA where %1 and %2")
                                 .arg(antesDoMes ? QStringLiteral("ENT_SAI = :E and TIPO = :T")
                                                 : QStringLiteral("trim(ENT_SAI) = :E and trim(TIPO) = :T"),
                                      QLatin1String(faixa)));
        st.bind(QStringLiteral("E"), QString::fromLatin1(es));
        st.bind(QStringLiteral("T"), QString::fromLatin1(tipo));
        for (const QString &p : st.parameterNames())
            if (p == QLatin1String("M"))
                st.bind(p, m);
            else if (p == QLatin1String("D"))
                st.bind(p, dia);
        st.executeOne();
        return Currency::fromDouble(st.value(0).toDouble());
    };
    const char *antes = "DATA < :M", *mes = "DATA >= :M and DATA <= :D", *hoje = "DATA = :D", *depois = "DATA > :D";
    const Currency antDin = S("ENTRADA", "DINHEIRO", antes) - S("SAIDA", "FACTORING", antes) - S("SAIDA", "DESPESA", antes) -
                            S("SAIDA", "DINHEIRO", antes);
    const Currency antChe = S("ENTRADA", "CHEQUE", antes) - S("SAIDA", "CHEQUE", antes);
    const Currency din = S("ENTRADA", "DINHEIRO", mes) - S("SAIDA", "FACTORING", mes) - S("SAIDA", "DESPESA", mes) -
                         S("SAIDA", "DINHEIRO", mes) + antDin;
    const Currency che = S("ENTRADA", "CHEQUE", mes) - S("SAIDA", "CHEQUE", mes) + antChe;
    return {antDin, antChe, S("ENTRADA", "CHEQUE", mes), din, che, din + che,
            S("ENTRADA", "CHEQUE", hoje) - S("SAIDA", "FACTORING", hoje),
            S("ENTRADA", "CHEQUE", mes) - S("SAIDA", "FACTORING", mes) - S("SAIDA", "DESPESA", mes),
            S("SAIDA", "DESPESA", depois)};
}

QList<Currency> saldosDaTela(sql::Database &d, const QDate &dia)
{
    const std::optional<SaldosCaixa> s = CalculaSaldos(d, dia);
    if (!s)
        return {};
    return {s->SaldoDinheiroAnterior, s->SaldoChequeAnterior, s->MovimentoMes, s->SaldoDinheiro, s->SaldoCheque,
            s->SaldoTotal, s->LucroDia, s->LucroMes, s->DespesaFutura};
}

// The extract's opening balances (cash, cheques) of a period, as the procedure summed every
// earlier row before it read totals.
QPair<double, double> aberturaDeTodasAsLinhas(sql::Database &d, const QDate &inicio, const QString &tipo)
{
    sql::Statement st(d, QStringLiteral(
        "select coalesce(sum(case when trim(ENT_SAI) = 'ENTRADA' and trim(TIPO) = 'DINHEIRO' then VALOR else 0 end), 0) "
        "- coalesce(sum(case when trim(ENT_SAI) = 'SAIDA' and trim(TIPO) in ('DINHEIRO', 'FACTORING', 'DESPESA') then VALOR else 0 end), 0), "
        "coalesce(sum(case when trim(ENT_SAI) = 'ENTRADA' and trim(TIPO) = 'CHEQUE' then VALOR else 0 end), 0) "
        "- coalesce(sum(case when trim(ENT_SAI) = 'SAIDA' and trim(TIPO) = 'CHEQUE' then VALOR else 0 end), 0) "
        "from CAIXA where DATA < :I and (cast(:F as varchar(15)) = '' or upper(trim(TIPO)) = :F)"));
    st.bind(QStringLiteral("I"), inicio);
    st.bind(QStringLiteral("F"), tipo.trimmed().toUpper());
    st.executeOne();
    return {st.value(0).toDouble(), st.value(1).toDouble()};
}

// The first line's balances before its own movement, as the extract runs them.
std::optional<QPair<double, double>> aberturaDoExtrato(sql::Database &d, const QDate &inicio, const QString &tipo)
{
    sql::Statement st(d, QStringLiteral("select first 1 SALDODIN - CAICREDIN + CAIDEBIDIN, SALDOCHE - CAICRECHE + CAIDEBCHE "
                                        "from PROCESSA_CAIXA(:I, :F, :T)"));
    st.bind(QStringLiteral("I"), inicio);
    st.bind(QStringLiteral("F"), inicio.addYears(5));
    st.bind(QStringLiteral("T"), tipo);
    if (!st.executeOne())
        return std::nullopt; // no line in the period
    return QPair<double, double>{st.value(0).toDouble(), st.value(1).toDouble()};
}

// The extract as a plain loop gives it: both kinds of every row trimmed and compared, every amount
// column set on each line, the balances summed from every earlier row (at four decimals, as the
// totals keep them).
const char kExtratoSimples[] = R"(execute block (DATAINICIAL date = ?, DATAFINAL date = ?, TIPO varchar(15) = ?)
returns (IDCAIXA integer, CAIDAT date, CAITIPO varchar(15), CAIHIS varchar(120), CAICREDIN numeric(15,2),
         CAIDEBIDIN numeric(15,2), SALDODIN numeric(15,2), CAICRECHE numeric(15,2), CAIDEBCHE numeric(15,2),
         SALDOCHE numeric(15,2))
as
  declare variable FILTRO varchar(15);
  declare variable ES varchar(10);
  declare variable VLR double precision;
  declare variable SDIN double precision;
  declare variable SCHE double precision;
begin
  FILTRO = upper(trim(coalesce(TIPO, '')));
  select coalesce(sum(case when trim(C.ENT_SAI) = 'ENTRADA' and trim(C.TIPO) = 'DINHEIRO' then V else 0 end), 0)
       - coalesce(sum(case when trim(C.ENT_SAI) = 'SAIDA' and trim(C.TIPO) in ('DINHEIRO', 'FACTORING', 'DESPESA')
                           then V else 0 end), 0),
         coalesce(sum(case when trim(C.ENT_SAI) = 'ENTRADA' and trim(C.TIPO) = 'CHEQUE' then V else 0 end), 0)
       - coalesce(sum(case when trim(C.ENT_SAI) = 'SAIDA' and trim(C.TIPO) = 'CHEQUE' then V else 0 end), 0)
  from (select X.ENT_SAI, X.TIPO, cast(X.VALOR as numeric(18,4)) as V from CAIXA X
        where X.DATA < :DATAINICIAL and (:FILTRO = '' or upper(trim(X.TIPO)) = :FILTRO)) C
  into :SDIN, :SCHE;
  for select C.ID, C.DATA, trim(C.TIPO), C.JUSTIFICATIVA, trim(C.ENT_SAI), coalesce(C.VALOR, 0) from CAIXA C
      where C.DATA >= :DATAINICIAL and C.DATA <= :DATAFINAL and (:FILTRO = '' or upper(trim(C.TIPO)) = :FILTRO)
      order by C.DATA, C.ID
      into :IDCAIXA, :CAIDAT, :CAITIPO, :CAIHIS, :ES, :VLR
  do begin
    CAICREDIN = iif(ES = 'ENTRADA' and CAITIPO = 'DINHEIRO', VLR, 0);
    CAIDEBIDIN = iif(ES = 'SAIDA' and CAITIPO in ('DINHEIRO', 'FACTORING', 'DESPESA'), VLR, 0);
    CAICRECHE = iif(ES = 'ENTRADA' and CAITIPO = 'CHEQUE', VLR, 0);
    CAIDEBCHE = iif(ES = 'SAIDA' and CAITIPO = 'CHEQUE', VLR, 0);
    SDIN = SDIN + CAICREDIN - CAIDEBIDIN;
    SCHE = SCHE + CAICRECHE - CAIDEBCHE;
    SALDODIN = SDIN;
    SALDOCHE = SCHE;
    suspend;
  end
end)";

QList<QVariantList> linhasDoExtrato(sql::Database &d, const QString &texto, const QDate &inicio, const QDate &fim,
                                    const QString &tipo, bool posicional)
{
    sql::Statement st(d, texto);
    if (posicional) {
        st.bind(0, inicio);
        st.bind(1, fim);
        st.bind(2, tipo);
    } else {
        st.bind(QStringLiteral("I"), inicio);
        st.bind(QStringLiteral("F"), fim);
        st.bind(QStringLiteral("T"), tipo);
    }
    st.execute();
    QList<QVariantList> r;
    std::vector<QVariant> linha;
    while (st.fetch()) {
        st.readRow(linha);
        r.append(QVariantList(linha.begin(), linha.end()));
    }
    return r;
}

// The extract's lines are the plain loop's, column for column.
void confereExtrato(sql::Database &d, const QDate &inicio, const QDate &fim, const QString &tipo)
{
    const QList<QVariantList> extrato = linhasDoExtrato(
        d, QStringLiteral("select * from PROCESSA_CAIXA(:I, :F, :T)"), inicio, fim, tipo, false);
    const QList<QVariantList> simples =
        linhasDoExtrato(d, QString::fromLatin1(kExtratoSimples), inicio, fim, tipo, true);
    QCOMPARE(extrato.size(), simples.size());
    for (int i = 0; i < extrato.size(); ++i) {
        const QVariantList &a = extrato[i], &b = simples[i];
        const QString onde = QStringLiteral("%1 %2 line %3 (%4)").arg(inicio.toString(Qt::ISODate), tipo).arg(i).arg(b[0].toInt());
        for (int c = 0; c < b.size(); ++c)
            QVERIFY2(a[c] == b[c], qPrintable(QStringLiteral("%1 column %2: %3 <> %4").arg(onde).arg(c)
                                                 .arg(a[c].toString(), b[c].toString())));
    }
}

// Every balance the screen and the extract read from the totals equals the sums over every row.
void confereSaldos(sql::Database &d)
{
    const QStringList diferencas = ConfereTotaisCaixa(d);
    QVERIFY2(diferencas.isEmpty(), qPrintable(diferencas.join(QLatin1Char('\n'))));
    for (const QDate &dia : {QDate(2023, 12, 31), QDate(2024, 1, 1), QDate(2024, 1, 17), QDate(2024, 2, 29),
                             QDate(2024, 3, 1), QDate(2024, 3, 15), QDate(2024, 4, 30), QDate(2025, 1, 10)}) {
        auto texto = [](const QList<Currency> &l) {
            QStringList t;
            for (const Currency &c : l)
                t << c.toPlainString();
            return t.join(QLatin1Char(' '));
        };
        QCOMPARE(texto(saldosDaTela(d, dia)), texto(saldosDeTodasAsLinhas(d, dia)));
        for (const QString &tipo : {QString(), QStringLiteral("CHEQUE"), QStringLiteral("dinheiro")}) {
            const std::optional<QPair<double, double>> linha = aberturaDoExtrato(d, dia, tipo);
            if (!linha)
                continue;
            const QPair<double, double> extrato = *linha;
            const QPair<double, double> todas = aberturaDeTodasAsLinhas(d, dia, tipo);
            // the extract shows cents: an exact half cent may round either way from a sum of doubles
            QVERIFY2(qAbs(extrato.first - todas.first) <= 0.0051 && qAbs(extrato.second - todas.second) <= 0.0051,
                     qPrintable(QStringLiteral("%1 %2: %3 %4 <> %5 %6").arg(dia.toString(Qt::ISODate), tipo)
                                    .arg(extrato.first, 0, 'f', 4).arg(extrato.second, 0, 'f', 4)
                                    .arg(todas.first, 0, 'f', 4).arg(todas.second, 0, 'f', 4)));
        }
    }
    for (const QString &tipo : {QString(), QStringLiteral("CHEQUE"), QStringLiteral("dinheiro")})
        confereExtrato(d, QDate(2024, 1, 17), QDate(2024, 3, 15), tipo);
}

// A run of every kind of write, from every path that writes CAIXA, on one attachment.
void escritasMisturadas(sql::Database &d, int semente)
{
    QRandomGenerator r{quint32(semente)};
    static const char *const es[] = {"ENTRADA", "SAIDA", "SAIDA   ", " ENTRADA", "entrada"};
    static const char *const tipos[] = {"DINHEIRO", "CHEQUE", "FACTORING", "DESPESA", "CHEQUE  ", "cheque", "OUTRO"};
    QList<int> ids;
    for (int i = 0; i < 60; ++i) {
        const QDate dia = QDate(2024, 1, 1).addDays(int(r.bounded(120)) - 20);
        LancamentoCaixa l{QString::fromLatin1(es[r.bounded(2)]), QString::fromLatin1(tipos[r.bounded(4)]), dia,
                          double(r.bounded(100000)) / 100 + 0.01, QStringLiteral("MANUAL")};
        switch (r.bounded(6)) {
        case 0:
        case 1:
            ids << IncluiLancamento(d, l);
            break;
        case 2:
            if (!ids.isEmpty())
                AlteraLancamento(d, ids[int(r.bounded(ids.size()))], l);
            break;
        case 3:
            if (!ids.isEmpty())
                ExcluiLancamento(d, ids.takeAt(int(r.bounded(ids.size()))));
            break;
        case 4: {
            // a bordero's or a financing's two rows, rewritten on every store as the stores do
            const int numero = 900 + (semente / 10) * 10 + int(r.bounded(5)); // each station its own
            sql::Transaction tr(d);
            sql::Statement del(d, QStringLiteral("delete from CAIXA where NUM_BORDERO = :N"), &tr);
            del.bind(QStringLiteral("N"), numero);
            del.execute();
            GravaCaixaBordero(d, tr, numero, dia, QStringLiteral("CLIENTE"), double(r.bounded(50000)) / 100,
                              double(r.bounded(40000)) / 100);
            tr.commit();
            break;
        }
        default:
            // rows typed elsewhere: odd kinds, blanks, nulls, four decimals, moved across months
            const int id = linha(d, r.bounded(10) ? QVariant(dia) : QVariant(), QString::fromLatin1(es[r.bounded(5)]),
                                 r.bounded(10) ? QVariant(QString::fromLatin1(tipos[r.bounded(7)])) : QVariant(),
                                 r.bounded(10) ? QVariant(double(r.bounded(1000000)) / 10000) : QVariant());
            d.execute(QStringLiteral("update CAIXA set DATA = dateadd(:N day to DATA), VALOR = VALOR * 2 where ID = :ID"),
                      {{QStringLiteral("N"), int(r.bounded(60))}, {QStringLiteral("ID"), id}});
            break;
        }
    }
}

// Takes the totals away, as a database of an earlier version had none.
void semTotais(sql::Database &d)
{
    d.execute(QStringLiteral("drop trigger CAIXA_TOTAIS_AIUD"));
    d.execute(QStringLiteral("create or alter procedure PROCESSA_CAIXA (DATAINICIAL date, DATAFINAL date, TIPO varchar(15)) "
                              "returns (IDCAIXA integer) as begin end"));
    d.execute(QStringLiteral("drop procedure CAIXA_TOTAIS_CONSOLIDA"));
    d.execute(QStringLiteral("drop table CAIXA_TOTAIS_NOVOS"));
    d.execute(QStringLiteral("drop table CAIXA_TOTAIS"));
}

} // namespace

class TestCaixaTotais : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void todasAsEscritasDoCaixa();
    void extratoDeTiposEscritosDeOutraForma();
    void bancoDeVersaoAnterior();
    void reconstrucaoInterrompida();
    void servidorComDuasEstacoes();
    void duasEstacoesIniciamJuntas();

private:
    std::unique_ptr<TestDatabase> m_tdb;
};

void TestCaixaTotais::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
}

void TestCaixaTotais::cleanup()
{
    m_tdb.reset();
}

void TestCaixaTotais::todasAsEscritasDoCaixa()
{
    escritasMisturadas(db(), 1);
    // returned cheques: the receipt's interest row, and its removal with the cheque
    for (int i = 0; i < 3; ++i) {
        ChequeDevolvido ch;
        ch.NOME = QStringLiteral("EMITENTE %1").arg(i);
        ch.VALOR = Currency::fromDouble(300 + i);
        ch.DATA_VENCIMENTO = QDate(2024, 2, 1);
        QVERIFY(GravaDevolvido(db(), ch));
        RecebeDevolvido(db(), ch.ID, QDate(2024, 3, 10 + i), 350 + i, 3);
        if (i == 1)
            ExcluiDevolvido(db(), ch.ID, true);
    }
    confereSaldos(db());
    // the pending changes added to the totals, and the totals rebuilt, give the same figures
    QVERIFY(db().scalar(QStringLiteral("select count(*) from CAIXA_TOTAIS_NOVOS")).toInt() > 0);
    QVERIFY(ConsolidaTotaisCaixa(db()));
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from CAIXA_TOTAIS_NOVOS")).toInt(), 0);
    confereSaldos(db());
    escritasMisturadas(db(), 2);
    confereSaldos(db());
    RecalculaTotaisCaixa(db());
    confereSaldos(db());
    // the check finds a total that went wrong
    db().execute(QStringLiteral("update CAIXA_TOTAIS set VALOR = VALOR + 1 where NIVEL = 'M' and DATA = '2024-03-01' "
                                "and ENT_SAI = 'ENTRADA' and TIPO = 'CHEQUE'"));
    QCOMPARE(ConfereTotaisCaixa(db()).size(), 1);

    // the cash export into the other installation's database keeps that database's totals
    m_tdb->createExternal();
    Dados->ExportaCaixa(QStringLiteral("A"), QStringLiteral("15"), QStringLiteral("CLIENTE"), QStringLiteral("05/03/2024"), 1000.0, 950.0);
    Dados->ExportaCaixa(QStringLiteral("A"), QStringLiteral("15"), QStringLiteral("CLIENTE"), QStringLiteral("06/04/2024"), 1200.5, 1100.25);
    Dados->ExportaCaixa(QStringLiteral("B"), QStringLiteral("16"), QStringLiteral("CLIENTE"), QStringLiteral("07/04/2024"), 10.0, 9.0);
    QVERIFY(Dados->ConexaoExterna.isOpen());
    QVERIFY(Dados->ConexaoExterna.scalar(QStringLiteral("select count(*) from CAIXA")).toInt() > 0);
    QCOMPARE(ConfereTotaisCaixa(Dados->ConexaoExterna), QStringList());
}

void TestCaixaTotais::extratoDeTiposEscritosDeOutraForma()
{
    // kinds with blanks before or after them, in other letters, of other names or none, amounts
    // of a half cent or none, before the period and in it
    struct Linha { const char *es, *tipo; QVariant valor; };
    const Linha linhas[] = {
        {" ENTRADA", "CHEQUE", 12.345}, {"ENTRADA", " DINHEIRO", 1.005}, {"SAIDA", "CHEQUE  ", 2.675},
        {"SAIDA", nullptr, 3.335}, {nullptr, "DINHEIRO", 4.5}, {"SAIDA", "DESPESA", QVariant()},
        {"ENTRADA", "dinheiro", 5.125}, {"ENTRADA", "OUTRO", 6.0}, {"SAIDA", " FACTORING ", 3.335},
        {" SAIDA", "DESPESA", 0.015}, {"SAIDA", "DINHEIRO", 0.005}, {"saida", "CHEQUE", 8.0},
        {"ENTRADA", "", 9.0}, {"", "CHEQUE", 10.0}, {"ENTRADA", "FACTORING", 7.777}, {"ENTRADA", "DESPESA", 2.5},
        {"SAIDA", "FACTORING", 1.115}, {"ENTRADA", "CHEQUE", 0.125}, {"ENTRADA", "DINHEIRO", 1e9 + 0.005},
    };
    auto texto = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
    for (const QDate &dia : {QDate(2024, 1, 20), QDate(2024, 2, 1), QDate(2024, 2, 14), QDate(2024, 3, 31)}) {
        for (const Linha &l : linhas)
            linha(db(), dia, texto(l.es), texto(l.tipo), l.valor);
        if (dia.month() == 2)
            QVERIFY(ConsolidaTotaisCaixa(db()));
    }
    escritasMisturadas(db(), 6);
    for (const QString &tipo : {QString(), QStringLiteral("CHEQUE"), QStringLiteral("dinheiro"), QStringLiteral(" cheque "),
                                QStringLiteral("FACTORING"), QStringLiteral("DESPESA"), QStringLiteral("OUTRO")}) {
        confereExtrato(db(), QDate(2024, 2, 1), QDate(2024, 3, 31), tipo);
        confereExtrato(db(), QDate(2024, 2, 14), QDate(2024, 2, 14), tipo);
        confereExtrato(db(), QDate(2023, 1, 1), QDate(2025, 1, 1), tipo);
    }
}

void TestCaixaTotais::bancoDeVersaoAnterior()
{
    // A database as an earlier version left it: no totals, the extract summing every row.
    escritasMisturadas(db(), 3);
    semTotais(db());
    escritasMisturadas(db(), 4);
    QVERIFY(!TotaisCaixaInstalados(db()));
    InstalaTotaisCaixa(db());
    QVERIFY(TotaisCaixaInstalados(db()));
    confereSaldos(db());
    // at the next start nothing is redone; writes go on being counted
    const int totais = db().scalar(QStringLiteral("select count(*) from CAIXA_TOTAIS")).toInt();
    InstalaTotaisCaixa(db());
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from CAIXA_TOTAIS")).toInt(), totais);
    escritasMisturadas(db(), 5);
    confereSaldos(db());
    // a database made by this version keeps its extract (the engine keeps the text after AS)
    const QString fonte = db().scalar(QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                                     "where RDB$PROCEDURE_NAME = 'PROCESSA_CAIXA'")).toString();
    QVERIFY(fonte.size() > 1000 && ScriptTotaisCaixa().contains(fonte.trimmed()));
    // totals made by an earlier version, with its extract: the extract is replaced at the next
    // start, while another workstation has one open
    db().execute(QStringLiteral("create or alter procedure PROCESSA_CAIXA (DATAINICIAL date, DATAFINAL date, TIPO varchar(15)) "
                                "returns (IDCAIXA integer) as begin IDCAIXA = 0; suspend; end"));
    {
        sql::Database outra;
        outra.open(Dados->Conexao.params());
        sql::Statement aberto(outra, QStringLiteral("select * from PROCESSA_CAIXA('2024-01-01', '2024-12-31', '')"));
        aberto.execute();
        QVERIFY(aberto.fetch());
        InstalaTotaisCaixa(db());
        QVERIFY(!aberto.fetch());
    }
    confereSaldos(db());
    // tables made but never filled (the first build did not finish): built at the next start
    db().execute(QStringLiteral("delete from CAIXA_TOTAIS"));
    QVERIFY(!ConfereTotaisCaixa(db()).isEmpty());
    InstalaTotaisCaixa(db());
    confereSaldos(db());

    // an external cash book made by an earlier version gets its totals when the export opens it
    m_tdb->createExternal();
    {
        sql::Database externo;
        externo.open(sql::ConnectParams::fromFile(m_tdb->file(QStringLiteral("DATAEXTERNA.INI"))));
        semTotais(externo);
        externo.execute(QStringLiteral("insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR) values ('2024-01-05', 'ENTRADA', 'CHEQUE', 75.5)"));
    }
    Dados->ExportaCaixa(QStringLiteral("A"), QStringLiteral("15"), QStringLiteral("CLIENTE"), QStringLiteral("05/03/2024"), 1000.0, 950.0);
    QVERIFY(Dados->ConexaoExterna.isOpen());
    QVERIFY(TotaisCaixaInstalados(Dados->ConexaoExterna));
    QCOMPARE(ConfereTotaisCaixa(Dados->ConexaoExterna), QStringList());
}

void TestCaixaTotais::reconstrucaoInterrompida()
{
    // Enough rows that the rebuild takes a while; a child process rebuilds and is killed at a
    // random moment, then the totals must still agree with the rows (old ones or new ones).
    {
        sql::Transaction tr(db());
        sql::Statement st(db(), QStringLiteral("execute block as declare i integer = 0; begin "
                                               "while (i < 30000) do begin "
                                               "insert into CAIXA (DATA, ENT_SAI, TIPO, VALOR) values ("
                                               "dateadd(mod(:i, 700) day to date '2023-01-01'), "
                                               "iif(mod(:i, 3) = 0, 'SAIDA', 'ENTRADA'), "
                                               "decode(mod(:i, 4), 0, 'DINHEIRO', 1, 'CHEQUE', 2, 'FACTORING', 'DESPESA'), "
                                               "mod(:i * 37, 5000) + 0.25); i = i + 1; end end"),
                          &tr);
        st.execute();
        tr.commit();
    }
    db().execute(QStringLiteral("delete from CAIXA_TOTAIS where NIVEL = 'X'"));
    const QString ini = m_tdb->dataIni();
    Dados->Conexao.close();
    QRandomGenerator r(7);
    for (int volta = 0; volta < 5; ++volta) {
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MERIVANE_RECONSTROI_TOTAIS"), ini);
        filho.setProcessEnvironment(env);
        filho.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(filho.waitForStarted());
        QTest::qWait(int(r.bounded(100, 1500)));
        ::kill(pid_t(filho.processId()), SIGKILL);
        filho.waitForFinished();
        sql::Database d;
        d.open(sql::ConnectParams::fromFile(ini));
        // the totals as they were or as rebuilt, never half of a rebuild
        QStringList diferencas = ConfereTotaisCaixa(d);
        diferencas.removeAll(QStringLiteral("os totais nunca foram calculados"));
        QVERIFY2(diferencas.isEmpty(), qPrintable(diferencas.join(QLatin1Char('\n'))));
        QVERIFY(d.scalar(QStringLiteral("select count(*) from CAIXA_TOTAIS where NIVEL = 'X'")).toInt() <= 1);
    }
    Dados->Conexao.open(sql::ConnectParams::fromFile(ini));
    InstalaTotaisCaixa(db());
    confereSaldos(db());
}

void TestCaixaTotais::servidorComDuasEstacoes()
{
    FirebirdServer servidor;
    if (!servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + servidor.error()));
    const QString caminho = servidor.dir() + QStringLiteral("/Estacoes.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    std::atomic<int> prontas{0};
    QStringList falhas[2];
    auto estacao = [&](int e) {
        try {
            sql::Database d;
            d.open(servidor.params(caminho));
            ++prontas;
            while (prontas.load() < 2)
                std::this_thread::yield();
            for (int volta = 0; volta < 4; ++volta) {
                escritasMisturadas(d, 10 * e + volta);
                // a month shown on each station now and then adds the pending changes
                if (!ConsolidaTotaisCaixa(d))
                    ConsolidaTotaisCaixa(d);
                CalculaSaldos(d, QDate(2024, 3, 15));
            }
        } catch (const std::exception &x) {
            falhas[e] << QString::fromUtf8(x.what());
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    QVERIFY2(falhas[0].isEmpty(), qPrintable(falhas[0].join(QLatin1Char('\n'))));
    QVERIFY2(falhas[1].isEmpty(), qPrintable(falhas[1].join(QLatin1Char('\n'))));
    sql::Database d;
    d.open(servidor.params(caminho));
    confereSaldos(d);
}

void TestCaixaTotais::duasEstacoesIniciamJuntas()
{
    // Two workstations of a server start together on a database of an earlier version: both
    // install the totals at once, one of them builds them, and both go on writing.
    FirebirdServer servidor;
    if (!servidor.start())
        QSKIP(qPrintable("Firebird server not available: " + servidor.error()));
    const QString caminho = servidor.dir() + QStringLiteral("/Inicio.gdb");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), caminho));
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    {
        sql::Database d;
        d.open(servidor.params(caminho));
        escritasMisturadas(d, 3);
        semTotais(d);
        escritasMisturadas(d, 4);
    }
    for (int volta = 0; volta < 3; ++volta) {
        std::atomic<int> prontas{0};
        QStringList falhas[3];
        auto estacao = [&](int e) {
            try {
                sql::Database d;
                d.open(servidor.params(caminho));
                ++prontas;
                while (prontas.load() < 3)
                    std::this_thread::yield();
                if (e < 2)
                    InstalaTotaisCaixa(d);
                else // a station already running writes as soon as the totals' trigger exists
                    while (!TotaisCaixaInstalados(d))
                        QThread::msleep(5);
                escritasMisturadas(d, 10 * e + volta + 5);
            } catch (const std::exception &x) {
                falhas[e] << QString::fromUtf8(x.what());
            }
        };
        std::thread a(estacao, 0), b(estacao, 1), c(estacao, 2);
        a.join();
        b.join();
        c.join();
        for (const QStringList &f : falhas)
            QVERIFY2(f.isEmpty(), qPrintable(f.join(QLatin1Char('\n'))));
        sql::Database d;
        d.open(servidor.params(caminho));
        confereSaldos(d);
        // the next round starts again from an unbuilt database
        d.execute(QStringLiteral("delete from CAIXA_TOTAIS where NIVEL = 'X'"));
        if (volta == 1)
            semTotais(d);
    }
}

int main(int argc, char **argv)
{
    // the child of the interrupted rebuild: rebuilds over and over until it is killed
    const QByteArray ini = qgetenv("MERIVANE_RECONSTROI_TOTAIS");
    if (!ini.isEmpty()) {
        QCoreApplication app(argc, argv);
        sql::Database d;
        d.open(sql::ConnectParams::fromFile(QString::fromLocal8Bit(ini)));
        for (;;)
            RecalculaTotaisCaixa(d);
    }
    QApplication app(argc, argv);
    TestCaixaTotais t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_caixa_totais.moc"

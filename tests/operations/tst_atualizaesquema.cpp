// The upgrade at start of a database made by the program this one replaces (banco_anterior.sql):
// everything this program added arrives, the existing movements get keys and their titles, a
// second run changes nothing, another attachment stops it with a message, and a settlement and a
// cancellation then work on the upgraded database.
#include "kernel/Clock.h"
#include "core/schema/AtualizaEsquema.h"
#include "core/schema/CriaBanco.h"
#include "core/schema/TotaisCaixa.h"
#include "operations/Titulos.h"
#include "platform/sql/Sql.h"
#include "tests/support/TitulosFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString scriptAnterior()
{
    QFile f(qEnvironmentVariable("MERIVANE_TEST_SOURCE") + QStringLiteral("/tests/support/banco_anterior.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("banco_anterior.sql not found");
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestAtualizaEsquema : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    sql::ConnectParams m_p;

private slots:
    void init();
    void cleanup() { Clock::reset(); }
    void atualizaUmaVezEDepoisNadaMuda();
    void outraEstacaoConectada();
};

void TestAtualizaEsquema::init()
{
    Clock::set(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
    m_p = sql::ConnectParams();
    m_p.database = m_dir.filePath(QStringLiteral("anterior%1.gdb").arg(QTest::currentTestFunction()));
    sql::Database db;
    db.create(m_p);
    ExecutaScript(db, scriptAnterior());
    // rows as the old program left them: a title settled with its movement (no link, keyed by
    // account and cheque number), one open, another settled whose movement matches two titles
    titulos::Fixture f(db);
    f.vendedor(7, QStringLiteral("VENDEDOR"));
    f.cliente(1, QStringLiteral("CLIENTE UM"), 7);
    f.conta(QStringLiteral("100"), 1, QStringLiteral("BANCO"));
    const int b = f.bordero(1, QDate(2024, 4, 1));
    f.titulo(b, 1, QStringLiteral("501"), 300, QDate(2024, 5, 5), QStringLiteral("S"), QStringLiteral("ANA"));
    f.titulo(b, 2, QStringLiteral("502"), 200, QDate(2024, 5, 6), QStringLiteral("N"), QStringLiteral("BRUNO"));
    f.titulo(b, 3, QStringLiteral("503"), 50, QDate(2024, 5, 7), QStringLiteral("S"), QStringLiteral("CARLA"));
    f.titulo(b, 4, QStringLiteral("503"), 50, QDate(2024, 5, 8), QStringLiteral("S"), QStringLiteral("CARLA"));
    for (const char *cheque : {"501", "503"})
        db.execute(QStringLiteral("insert into MOVIMENTO (NUM_CONTA, NUM_CHEQUE, NUM_DOC, VALOR, HISTORICO, DC) "
                                  "values ('100', :CH, '11144477735', :V, :H, 'C')"),
                   {{QStringLiteral("CH"), QLatin1String(cheque)},
                    {QStringLiteral("V"), qstrcmp(cheque, "501") == 0 ? 300.0 : 50.0},
                    {QStringLiteral("H"), QStringLiteral("DOCUMENTO COMPENSADO N.º ") + QLatin1String(cheque)}});
    db.execute(QStringLiteral("insert into MOVIMENTO (NUM_CONTA, NUM_CHEQUE, VALOR, HISTORICO, DC) "
                              "values ('100', '9', 10, 'TARIFA', 'D')"));
}

void TestAtualizaEsquema::atualizaUmaVezEDepoisNadaMuda()
{
    sql::Database db;
    db.open(m_p);
    const QStringList faltas = FaltasEsquema(db);
    for (const char *f : {"coluna MOVIMENTO.ID", "coluna MOVIMENTO.CONTROLE", "coluna BORDERO.TIPO_JURO_FACTORING",
                          "coluna MODULOS.ID_USUARIO", "GEN_MOVIMENTO_ID", "UNQ_MOVIMENTO__CONTA_CHEQUE",
                          "largura de USUARIOS.SENHA", "chave de MOVIMENTO por ID"})
        QVERIFY2(faltas.contains(QLatin1String(f)), f);
    QVERIFY(!faltas.contains(QStringLiteral("JUROSCOMP")));

    QVERIFY(AtualizaEsquema(db));
    QCOMPARE(FaltasEsquema(db), QStringList());
    InstalaTotaisCaixa(db);   // as the start does next
    // every movement has its key; the settlement's movement found its one title, the one that
    // matches two titles and the fee stay unlinked
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from MOVIMENTO where ID is null")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(distinct ID) from MOVIMENTO")).toInt(), 3);
    QCOMPARE(db.scalar(QStringLiteral("select I.NUM_DOCUMENTO from MOVIMENTO M join ITEM_BORDERO I on I.CONTROLE = M.CONTROLE"))
                 .toString(),
             QStringLiteral("501"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE is not null")).toInt(), 1);

    // the second run finds nothing to do and changes nothing
    QVERIFY(!AtualizaEsquema(db));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from MOVIMENTO where CONTROLE is not null")).toInt(), 1);

    // a settlement and a cancellation on the upgraded database
    FiltroTitulos filtro;
    filtro.Inicio = QDate(2024, 5, 1);
    filtro.Fim = QDate(2024, 5, 31);
    const QList<Titulo> abertos = ListaTitulosAbertos(db, filtro);
    QCOMPARE(abertos.size(), 1);
    const ResultadoLote r = BaixaLote(db, abertos, QStringLiteral("100"), QDate(2024, 5, 31));
    QCOMPARE(r.Baixados.size(), 1);
    QVERIFY(r.CaixaGravado);
    QCOMPARE(ConfereTotaisCaixa(db), QStringList());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 4);
    const QList<Titulo> baixados = ListaBaixados(db, QDate(2024, 5, 5), QDate(2024, 5, 5), false);
    QCOMPARE(baixados.size(), 1);
    QVERIFY(ReabreTitulo(db, baixados.at(0)));
    // its old movement went with it; the others stayed
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from MOVIMENTO where NUM_CHEQUE = '501'")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 3);
    // the wider columns take what this program writes
    db.execute(QStringLiteral("insert into EMPRESA (FANTASIA, SENHA) values ('X', :S)"), {{QStringLiteral("S"), QString(200, u'x')}});
}

void TestAtualizaEsquema::outraEstacaoConectada()
{
    sql::Database db, outra;
    db.open(m_p);
    outra.open(m_p);
    const QStringList antes = FaltasEsquema(db);
    try {
        AtualizaEsquema(db);
        QFAIL("upgraded with another attachment open");
    } catch (const FalhaAtualizacaoEsquema &e) {
        QCOMPARE(e.mensagem(), MsgEsquema::OutrasEstacoes);
    }
    QCOMPARE(FaltasEsquema(db), antes);
    outra.close();
    QVERIFY(AtualizaEsquema(db));
    QCOMPARE(FaltasEsquema(db), QStringList());
}

QTEST_GUILESS_MAIN(TestAtualizaEsquema)
#include "tst_atualizaesquema.moc"

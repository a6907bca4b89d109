// The financings report: one line per contract by issue date, or the instalments by due date
// per client with the situation, and the situation list shown only for the detailed report.
#include "tests/reports/ApoioRelatorios.h"

#include "reports/RegistraTelasDocumentos.h"
#include "reports/untRelatorioFinanciamento.h"

using namespace apoio;

class TstRelFinanciamento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Inicia(); }
    void init() { m_banco.abre(); }
    void cleanup() { m_banco.fecha(); }

    void menuOpensTheForm();
    void resumido();
    void detalhado_data();
    void detalhado();

private:
    BancoRelatorios m_banco;
};

void TstRelFinanciamento::menuOpensTheForm()
{
    Telas::Limpa();
    RegistraTelasDocumentos();
    AbreDoMenu({"TfrmRelatorioFinanciamento"}, {"Relatório de Financiamentos"});
}

void TstRelFinanciamento::resumido()
{
    rpt::CapturePreviews cap;
    ScriptedDialogs nenhum;
    TfrmRelatorioFinanciamento f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(!f.cmbbxSituacao->isVisibleTo(&f));
    Periodo(&f, "01/03/2024", "31/03/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Período : 01/03/2024 até 31/03/2024"));
    // Only contracts: the factoring bordero of the period is not listed.
    QCOMPARE(LinhasCom(l, {"100 ", "200 ", "Total de"}),
             (QStringList{"200 MERCADO SOL LTDA 950,00 02/03/2024 1.060,00 MARIA", "Total de Créditos : 1 950,00 1.060,00"}));
    QCOMPARE(QApplication::focusWidget(), f.mskedtDataIni);

    // A contract whose attendant is not a user is listed with an empty attendant; another client's
    // code finds nothing.
    Dados->Conexao.execute("UPDATE BORDERO SET COD_ATENDENTE = 99 WHERE NUM_BORDERO = 200");
    Texto(&f, "cmbbxCodigoEmpresa", "2");
    Imprime(&f);
    VERIFICA_LINHA(Linhas(cap.last()), QStringLiteral("200 MERCADO SOL LTDA 950,00 02/03/2024 1.060,00"));
    Texto(&f, "cmbbxCodigoEmpresa", "1");
    Imprime(&f);
    // A contract issued before the period is not in the summary.
    Texto(&f, "cmbbxCodigoEmpresa", "");
    Periodo(&f, "01/04/2024", "30/04/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), 2);
    nenhum.verifyDone();
}

void TstRelFinanciamento::detalhado_data()
{
    QTest::addColumn<QString>("periodoFim");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QStringList>("linhas");
    // Received on 18/03, open, cancelled: every instalment due in the period under "TODOS".
    QTest::newRow("TODOS") << "31/03/2024" << "TODOS"
                           << QStringList{"Cliente : 2 MERCADO SOL LTDA", "200 1 3,00 18/03/2024 18/03/2024 18/03/2024 265,00 250,00",
                                          "200 2 3,00 25/03/2024 25/03/2024 265,00 250,00",
                                          "200 4 3,00 28/03/2024 28/03/2024 265,00 250,00", "Total : 3 Movimentos 795,00 750,00",
                                          "Total de Créditos : 3 795,00 750,00"};
    QTest::newRow("ABERTO") << "31/03/2024" << "ABERTO"
                            << QStringList{"Cliente : 2 MERCADO SOL LTDA", "200 2 3,00 25/03/2024 25/03/2024 265,00 250,00",
                                           "Total : 1 Movimentos 265,00 250,00", "Total de Créditos : 1 265,00 250,00"};
    // Received only: the instalment in collection is left out.
    QTest::newRow("BAIXADO, to April") << "30/04/2024" << "BAIXADO"
                                       << QStringList{"Cliente : 2 MERCADO SOL LTDA",
                                                      "200 1 3,00 18/03/2024 18/03/2024 18/03/2024 265,00 250,00",
                                                      "Total : 1 Movimentos 265,00 250,00", "Total de Créditos : 1 265,00 250,00"};
}

void TstRelFinanciamento::detalhado()
{
    QFETCH(QString, periodoFim);
    QFETCH(QString, situacao);
    QFETCH(QStringList, linhas);
    rpt::CapturePreviews cap;
    TfrmRelatorioFinanciamento f;
    f.show();
    Radio(&f, "rdgrpExibir", 1);
    QVERIFY(f.cmbbxSituacao->isVisibleTo(&f));
    Lista(&f, "cmbbxSituacao", situacao);
    Periodo(&f, "01/03/2024", periodoFim);
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    QCOMPARE(LinhasCom(Linhas(cap.last()), {"Cliente :", "200 ", "Total"}), linhas);
}

QTEST_MAIN(TstRelFinanciamento)
#include "tst_relfinanciamento.moc"

// The settlement and profitability reports from their filter forms: the settled items per bank
// and branch, the profit per bordero of settled items only, and the earnings by source with the
// ad valorem, ISS and bank percentage totals.
#include "tests/reports/ApoioRelatorios.h"

#include "reports/RegistraTelasDocumentos.h"
#include "reports/untRelatorioBaixa.h"
#include "reports/untRelatorioLucratividade.h"
#include "reports/untRelatorioRentabilidade.h"

using namespace apoio;

class TstRelBaixa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Inicia(); }
    void init() { m_banco.abre(); }
    void cleanup() { m_banco.fecha(); }

    void menuOpensTheForms();
    void baixasPerBankAndBranch();
    void rentabilidadeCountsSettledItems();
    void lucratividade_data();
    void lucratividade();
    void lucratividadeChecksThePeriod();

private:
    BancoRelatorios m_banco;
};

void TstRelBaixa::menuOpensTheForms()
{
    Telas::Limpa();
    RegistraTelasDocumentos();
    AbreDoMenu({"TfrmRelatorioBaixa", "TfrmRelatorioRentabilidade", "TfrmRelatorioLucratividade"},
               {"Relatório de Baixas", "Relatório de Rentabilidade", "Relatório de Lucratividade Factoring"});
}

void TstRelBaixa::baixasPerBankAndBranch()
{
    // The title in collection at BRADESCO 0001 is paid off too, so both banks have a branch 0001.
    Dados->Conexao.execute("UPDATE ITEM_BORDERO SET BAIXADO = 'S', DATA_BAIXA = '2024-03-21' WHERE CONTROLE = 4");
    rpt::CapturePreviews cap;
    ScriptedDialogs nenhum;
    TfrmRelatorioBaixa f;
    f.show();
    QApplication::setActiveWindow(&f);
    QCOMPARE(f.cmbbxTipo->currentText(), QStringLiteral("TODOS"));
    Periodo(&f, "01/03/2024", "31/03/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    QCOMPARE(int(cap.options.back().zoom), int(rpt::Zoom::WholePage));
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Relatório de documentos baixados - Período : 01/03/2024 a 31/03/2024"));
    // The open title whose settlement was cancelled and the one in collection are not settlements;
    // the financing instalment shows its amount as total and its principal share as paid.
    QCOMPARE(LinhasCom(l, {"BANCO", "BRADESCO", "100 ", "200 ", "Total"}),
             (QStringList{"BANCO DO BRASIL AGÊNCIA : 0001", "100 1 BOM PAO/ANA 1.000,00 950,00 10/03/2024",
                          "200 2 /MERCADO SOL LTDA 265,00 250,00 18/03/2024", "Total : 2 Movimentos 1.265,00 1.200,00",
                          "BRADESCO AGÊNCIA : 0001", "100 1 BOM PAO/DUDA 300,00 280,00 20/03/2024",
                          "Total : 1 Movimentos 300,00 280,00", "Total de Créditos : 3 1.565,00 1.480,00"}));
    QCOMPARE(QApplication::focusWidget(), f.mskedtDataIni);

    // One bank and branch; the document type applies to both halves.
    Texto(&f, "cmbbxNumeroBanco", "237");
    f.cmbbxNumeroBancoExit();
    f.cmbbxNomeAgencia->setCurrentIndex(1);
    Imprime(&f);
    VERIFICA_LINHA(Linhas(cap.last()), QStringLiteral("Total de Créditos : 1 300,00 280,00"));
    Texto(&f, "cmbbxNumeroBanco", "");
    f.cmbbxNomeAgencia->setCurrentIndex(0);
    Lista(&f, "cmbbxTipo", "CHEQUE");
    Imprime(&f);
    VERIFICA_LINHA(Linhas(cap.last()), QStringLiteral("Total de Créditos : 2 1.300,00 1.230,00"));
    Periodo(&f, "01/05/2024", "31/05/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), 3);
    nenhum.verifyDone();
}

void TstRelBaixa::rentabilidadeCountsSettledItems()
{
    rpt::CapturePreviews cap;
    TfrmRelatorioRentabilidade f;
    f.show();
    Periodo(&f, "01/03/2024", "31/03/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Relação de Rentabilidade - Período : 01/03/2024 a 31/03/2024"));
    // Item 2 of bordero 100 keeps the date of a cancelled settlement and does not count. The
    // financing contract gives what was received against the principal share.
    QCOMPARE(LinhasCom(l, {"100 ", "200 ", "Totais", "Rentabilidade :", "Taxa média"}),
             (QStringList{"200 02/03/2024 3,00 MERCADO SOL LTDA 250,00 265,00", "100 01/03/2024 4,00 PADARIA BOM PAO LTDA 950,00 1.000,00",
                          "Totais : 1.200,00 1.265,00", "Rentabilidade : 65,00", "Taxa média mensal : 3,50"}));
    Texto(&f, "cmbbxCodigoEmpresa", "2");
    Imprime(&f);
    VERIFICA_LINHA(Linhas(cap.last()), QStringLiteral("Rentabilidade : 15,00"));
    Periodo(&f, "01/04/2024", "30/04/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), 2);
}

void TstRelBaixa::lucratividade_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QStringList>("linhas");
    // Ad valorem 3 % over 22.500 value-days / 30,6 = 22,06; ISS 5 % of it = 1,10; the account's 2 %
    // of the settled title once, though its bordero has two movements in the account.
    QTest::newRow("March") << "01/03/2024" << "31/03/2024"
                           << QStringList{"FACTORING 100,00 10,00 5,00 2,00 0,88 7,60 22,06 1,10 20,00 168,64",
                                          "FINANCIAMENTO 60,00 20,00 0,00 30,00 0,00 0,00 0,00 0,00 0,00 110,00",
                                          "Total : 278,64"};
    // No bordero: both rows with zeros, still shown.
    QTest::newRow("no bordero") << "01/01/2023" << "31/01/2023"
                                << QStringList{"FACTORING 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00",
                                               "FINANCIAMENTO 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00", "Total : 0,00"};
}

void TstRelBaixa::lucratividade()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QStringList, linhas);
    rpt::CapturePreviews cap;
    TfrmRelatorioLucratividade f;
    f.show();
    Periodo(&f, ini, fim);
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    QCOMPARE(cap.last().orientation, rpt::Orientation::Landscape);
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Relatório de Lucratividade"));
    QCOMPARE(LinhasCom(l, {"FACTORING", "FINANCIAMENTO", "Total"}), linhas);
}

void TstRelBaixa::lucratividadeChecksThePeriod()
{
    rpt::CapturePreviews cap;
    TfrmRelatorioLucratividade f;
    f.show();
    QApplication::setActiveWindow(&f);
    ScriptedDialogs d;
    d.expectMessage(QStringLiteral("Informe os dados corretamente."));
    Periodo(&f, "  /  /    ", "31/03/2024");
    Imprime(&f);
    QCOMPARE(QApplication::focusWidget(), f.mskedtDataIni);
    d.expectMessage(QStringLiteral("'32/03/2024' não é uma data válida"));
    Periodo(&f, "01/03/2024", "32/03/2024");
    Imprime(&f);
    d.verifyDone();
    QCOMPARE(cap.count(), 0);
}

QTEST_MAIN(TstRelBaixa)
#include "tst_relbaixa.moc"

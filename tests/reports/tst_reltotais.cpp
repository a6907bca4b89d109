// The totals reports: per client with and without the items in collection, the totals by state
// with the financing amounts in their places, the monthly counts by due date and by bordero date,
// the average days and the IOF per bordero.
#include "tests/reports/ApoioRelatorios.h"

#include "reports/RegistraTelasDocumentos.h"
#include "reports/untRelatorioTotalizacaoCliente.h"
#include "reports/untRelatorioTotalizador.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

using namespace apoio;

class TstRelTotais : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Inicia(); }
    void init() { m_banco.abre(); }
    void cleanup() { m_banco.fecha(); }

    void menuOpensTheForms();
    void totalizacaoPorCliente_data();
    void totalizacaoPorCliente();
    void totalizadorReal_data();
    void totalizadorReal();
    void totalizadorAnalitico();
    void media();
    void iof();

private:
    BancoRelatorios m_banco;
};

void TstRelTotais::menuOpensTheForms()
{
    Telas::Limpa();
    RegistraTelasDocumentos();
    AbreDoMenu({"TfrmRelatorioTotalizacaoCliente", "TfrmRelatorioTotalizador"},
               {"Relatório de Totalização por Cliente", "Relatório Totalizador"});
}

void TstRelTotais::totalizacaoPorCliente_data()
{
    QTest::addColumn<bool>("devedores");
    QTest::addColumn<QStringList>("linhas");
    // By client name. Cheques at face value, financing instalments at their amount; cancelled items never count.
    QTest::newRow("without collection") << false
                                        << QStringList{"2 MERCADO SOL LTDA 2 R$ 530,00", "1 PADARIA BOM PAO LTDA 2 R$ 1.500,00",
                                                       "Quantidade : 4", "Total : R$ 2.030,00"};
    QTest::newRow("with collection") << true
                                     << QStringList{"2 MERCADO SOL LTDA 2 R$ 530,00", "1 PADARIA BOM PAO LTDA 3 R$ 1.800,00",
                                                    "Quantidade : 5", "Total : R$ 2.330,00"};
}

void TstRelTotais::totalizacaoPorCliente()
{
    QFETCH(bool, devedores);
    QFETCH(QStringList, linhas);
    rpt::CapturePreviews cap;
    TfrmRelatorioTotalizacaoCliente f;
    f.show();
    QVERIFY(!f.chckbxExibirDevedores->isChecked());
    f.chckbxExibirDevedores->setChecked(devedores);
    Periodo(&f, "01/03/2024", "31/03/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), 1);
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Relatório de Totalização por Cliente - Período : 01/03/2024 a 31/03/2024"));
    QCOMPARE(LinhasCom(l, {"1 ", "2 ", "Quantidade", "Total :"}), linhas);

    // A client whose items of the period are all in collection shows only with the box ticked.
    Periodo(&f, "20/03/2024", "20/03/2024");
    Imprime(&f);
    QCOMPARE(cap.count(), devedores ? 2 : 1);
}

void TstRelTotais::totalizadorReal_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QStringList>("linhas");
    // Financing instalments add their amount to gross and their principal share to net.
    const QStringList todos{"TOTAL DE DOCUMENTOS BAIXADOS R$ 1.265,00 R$ 1.200,00", "TOTAL DE DOCUMENTOS EM ABERTO R$ 765,00 R$ 730,00",
                            "TOTAL DE DOCUMENTOS CANCELADOS R$ 465,00 R$ 440,00", "TOTAL DE DOCUMENTOS DEVOLVIDOS R$ 565,00 R$ 530,00",
                            "Somatório geral : R$ 3.060,00 R$ 2.900,00"};
    QTest::newRow("all years") << 0 << todos;
    QTest::newRow("2024") << 2024 << todos;
    // A year without items: every state still prints, with zeros.
    QTest::newRow("2023") << 2023
                          << QStringList{"TOTAL DE DOCUMENTOS BAIXADOS R$ 0,00 R$ 0,00", "TOTAL DE DOCUMENTOS EM ABERTO R$ 0,00 R$ 0,00",
                                         "TOTAL DE DOCUMENTOS CANCELADOS R$ 0,00 R$ 0,00",
                                         "TOTAL DE DOCUMENTOS DEVOLVIDOS R$ 0,00 R$ 0,00", "Somatório geral : R$ 0,00 R$ 0,00"};
}

void TstRelTotais::totalizadorReal()
{
    QFETCH(int, ano);
    QFETCH(QStringList, linhas);
    rpt::CapturePreviews cap;
    TfrmRelatorioTotalizador f;
    f.show();
    QCOMPARE(f.rxspnedtAno->value(), 2000);
    f.rxspnedtAno->setValue(ano);
    f.btbtnImprimirReal->click();
    QCOMPARE(cap.count(), 1);
    const QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Relatório de Totalizadores"));
    QCOMPARE(LinhasCom(l, {"TOTAL", "Somatório"}), linhas);
}

void TstRelTotais::totalizadorAnalitico()
{
    rpt::CapturePreviews cap;
    TfrmRelatorioTotalizador f;
    f.show();
    f.rxspnedtAno->setValue(2024);
    f.btbtnImprimirAnalitico->click();
    // Two reports in turn: the items by due month, then the borderos by month.
    QCOMPARE(cap.count(), 2);
    const QStringList itens = Linhas(cap.documents[0]);
    VERIFICA_LINHA(itens, QStringLiteral("Relatório Análitico por Documento"));
    VERIFICA_LINHA(itens, QStringLiteral("Ano : 2024 -> Filtrado pela data de vencimento."));
    QCOMPARE(LinhasCom(itens, {"3 ", "4 ", "Somatório"}), (QStringList{"3 2024 7", "4 2024 1", "Somatório geral : 8"}));
    const QStringList borderos = Linhas(cap.documents[1]);
    VERIFICA_LINHA(borderos, QStringLiteral("Relatório Análitico por Bordero"));
    VERIFICA_LINHA(borderos, QStringLiteral("Ano : 2024 -> Filtrado pela data do Bordero."));
    QCOMPARE(LinhasCom(borderos, {"3 ", "Somatório"}), (QStringList{"3 2024 2", "Somatório geral : 2"}));

    // A year with a bordero but no item: only the second report.
    Dados->Conexao.execute("INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO) VALUES (300, 1, '2023-06-01', 'B')");
    f.rxspnedtAno->setValue(2023);
    f.btbtnImprimirAnalitico->click();
    QCOMPARE(cap.count(), 3);
    VERIFICA_LINHA(Linhas(cap.last()), QStringLiteral("Ano : 2023 -> Filtrado pela data do Bordero."));
    f.rxspnedtAno->setValue(0);
    f.btbtnImprimirAnalitico->click();
    QCOMPARE(cap.count(), 5);
    VERIFICA_LINHA(Linhas(cap.last()), QStringLiteral("Ano : TODOS -> Filtrado pela data do Bordero."));
}

void TstRelTotais::media()
{
    rpt::CapturePreviews cap;
    ScriptedDialogs nenhum;
    TfrmRelatorioTotalizador f;
    f.show();
    // An empty date: nothing, and no message.
    Periodo(&f, "01/03/2024", "  /  /    ");
    f.btbtnMedia->click();
    QCOMPARE(cap.count(), 0);
    // Cancelled items are left out; a null DIAS counts as 0 days; whole days.
    Dados->Conexao.execute("UPDATE ITEM_BORDERO SET DIAS = NULL WHERE CONTROLE = 13");
    Periodo(&f, "01/03/2024", "31/03/2024");
    f.btbtnMedia->click();
    QCOMPARE(cap.count(), 1);
    QStringList l = Linhas(cap.last());
    VERIFICA_LINHA(l, QStringLiteral("Perído : 01/03/2024 até 31/03/2024"));
    QCOMPARE(LinhasCom(l, {"Qtd", "6 "}), (QStringList{"Qtd. Documento Total de Dias Mêdia", "6 81 13"}));
    // A period without items: one line with the count 0 and no division error.
    Periodo(&f, "01/01/2023", "31/01/2023");
    f.btbtnMedia->click();
    QCOMPARE(cap.count(), 2);
    l = Linhas(cap.last());
    QCOMPARE(LinhasCom(l, {"Qtd", "0"}), (QStringList{"Qtd. Documento Total de Dias Mêdia", "0"}));
    nenhum.verifyDone();
}

void TstRelTotais::iof()
{
    rpt::CapturePreviews cap;
    ScriptedDialogs d;
    TfrmRelatorioTotalizador f;
    f.show();
    QApplication::setActiveWindow(&f);
    Periodo(&f, "01/03/2024", "31/03/2024", "dtedtDataIniIOF", "dtedtDataFimIOF");
    f.btbtnImprimeIOF->click();
    QCOMPARE(cap.count(), 1);
    // The rate once over the amount paid; the financing contract with its IOF flag is listed too.
    QCOMPARE(LinhasCom(Linhas(cap.last()), {"100 ", "200 ", "Somatório", "Perído"}),
             (QStringList{"Perído : 01/03/2024 até 31/03/2024", "100 01/03/2024 PADARIA BOM PAO LTDA 27,00",
                          "200 02/03/2024 MERCADO SOL LTDA 14,25", "Somatório geral : 41,25"}));
    d.expectMessage(QStringLiteral("'31/13/2024' não é uma data válida"));
    Periodo(&f, "01/03/2024", "31/13/2024", "dtedtDataIniIOF", "dtedtDataFimIOF");
    f.btbtnImprimeIOF->click();
    d.verifyDone();
    QCOMPARE(cap.count(), 1);
}

QTEST_MAIN(TstRelTotais)
#include "tst_reltotais.moc"

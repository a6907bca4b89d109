// Instalment plans of financing contracts: the rows of a line under each plan, their order in
// the list, due dates, amounts kept in cents with the shares adding up to the amount financed,
// the header totals, and the refusal of lines that cannot be generated.
#include "operations/PlanosFinanciamento.h"
#include "tests/support/Datas.h"

#include <QtTest>
#include <cmath>

namespace {

using apoio::D;
// Money is compared as text with four decimals, so 333.34 reads "333.3400" and no rounding of a
// double can hide a fraction of a cent.
QString txt(Currency c) { return c.toPlainString(); }

// Contract 123 of 01/01/2023, first instalment due 31/01/2023.
LinhaParcelas linha(PlanoFinanciamento plano, long double V, long double Nt, long double T)
{
    // Prepares a line the way the generator expects it: the days between contract and first due
    // date (30 here) and, for the plans that have one, the instalment already worked out. Tests
    // change single fields of the result afterwards.
    LinhaParcelas l;
    l.Plano = plano;
    l.Valor = V;
    l.Quantidade = Nt;
    l.Taxa = T;
    l.Data = D("01/01/2023");
    l.Vencimento = D("31/01/2023");
    l.NumBordero = 123;
    // Given with its punctuation on purpose; the rows are expected to hold the digits alone.
    l.DocCliente = QStringLiteral("12.345.678/0001-95");
    l.NomCliente = QStringLiteral("CLIENTE TESTE");
    l.Dias = CalculaDias(l.Vencimento, l.Data);
    // Price and Sac give no value at this point, so ValorParcela keeps its initial value for them
    // and the instalment is worked out when the rows are made.
    if (auto p1 = CalculaValorParcela(plano, V, Nt, T))
        l.ValorParcela = *p1;
    return l;
}

} // namespace

// There is no shared state: each test makes its own list and totals, and both are filled by
// IncluiParcelas.
class TestPlanos : public QObject {
    Q_OBJECT
private slots:
    void simples();
    void simplesSemDiferenca();
    void simplesNoMeioDaLista();
    void cotasSomamOValor_data();
    void cotasSomamOValor();
    void composto();
    void price();
    void sac();
    void vencimentos_data();
    void vencimentos();
    void quantidadeFracionada();
    void linhaRecusada_data();
    void linhaRecusada();
    void taxaZero();
};

void TestPlanos::simples()
{
    const LinhaParcelas l = linha(PlanoFinanciamento::Simples, 1000.00L, 3, 2);
    // The share is 1000 / 3 = 333.33 and the interest is 2 percent of the whole amount, 20.00, on
    // each instalment.
    QCOMPARE(double(l.ValorParcela), 353.33);
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    QVERIFY(IncluiParcelas(l, lista, t).Aceita);

    QCOMPARE(lista.Linhas.size(), 3);
    // Newest first; the top row (ITEM_BORDERO 3) takes the cent the rounded shares miss.
    const int itens[] = {3, 2, 1};
    // Three times 333.33 is 999.99; the missing cent goes to the last instalment made, which is at
    // the top.
    const char *cheques[] = {"333.3400", "333.3300", "333.3300"};
    // The cent is added to the instalment too, so 353.34 + 2 x 353.33 = 1060.00 and the interest
    // in each row stays 20.00.
    const char *parcelas[] = {"353.3400", "353.3300", "353.3300"};
    // 31/01 has no match in February and becomes 28/02; March then follows from that date and not
    // from the 31st.
    const char *vencimentos[] = {"28/03/2023", "28/02/2023", "31/01/2023"};
    for (int i = 0; i < 3; ++i) {
        const ParcelaFinanciamento &p = lista.Linhas[i];
        QCOMPARE(p.ITEM_BORDERO, itens[i]);
        QCOMPARE(txt(p.VALOR_CHEQUE), QString::fromLatin1(cheques[i]));
        QCOMPARE(txt(p.VALOR_LIQUIDO), QString::fromLatin1(parcelas[i]));
        QCOMPARE(p.DATA_VENCIMENTO, D(vencimentos[i]));
        QCOMPARE(p.DATA_COMPENSA, p.DATA_VENCIMENTO);
        QCOMPARE(p.DIAS, int(D("01/01/2023").daysTo(p.DATA_VENCIMENTO)));
        // Contract number in six digits, then the instalment and the number of instalments:
        // 000123/3-3 for the top row.
        QCOMPARE(p.NUM_DOCUMENTO, QStringLiteral("000123/%1-3").arg(itens[i]));
        QCOMPARE(p.NUM_BORDERO, 123);
        QCOMPARE(p.DOC_CLIENTE, QStringLiteral("12345678000195"));
        QCOMPARE(p.NOM_CLIENTE, QStringLiteral("CLIENTE TESTE"));
        QCOMPARE(p.NUM_BANCO, 0);
        QCOMPARE(p.NUM_AGENCIA, QStringLiteral("0"));
        QCOMPARE(p.NUM_CONTA, QStringLiteral("0"));
        QCOMPARE(p.BAIXADO, QStringLiteral("N"));
        QCOMPARE(p.BAIXAR, QStringLiteral("0"));
        QCOMPARE(p.CHEQUE_FORA, QStringLiteral("N"));
        QCOMPARE(p.SALDO_DEVEDOR, 0.0);
    }
    QCOMPARE(double(t.Liquido), 1000.00);
    // The amount financed plus three times 20.00 of interest.
    QCOMPARE(double(t.TotalReceber), 1060.00);
    QCOMPARE(t.Quantidade, 3);
}

void TestPlanos::simplesSemDiferenca()
{
    LinhaParcelas l = linha(PlanoFinanciamento::Simples, 100.00L, 4, 2);
    // A document text given in the line goes unchanged into all its rows, in place of the numbered
    // one.
    l.Documento = QStringLiteral("NF 55");
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    QVERIFY(IncluiParcelas(l, lista, t).Aceita);
    QCOMPARE(lista.Linhas.size(), 4);
    for (const ParcelaFinanciamento &p : lista.Linhas) {
        // 100 / 4 leaves no remainder, so no row is corrected. With 2.00 of interest each
        // instalment is 27.00 and the total 108.00.
        QCOMPARE(txt(p.VALOR_CHEQUE), QStringLiteral("25.0000"));
        QCOMPARE(txt(p.VALOR_LIQUIDO), QStringLiteral("27.0000"));
        QCOMPARE(p.NUM_DOCUMENTO, QStringLiteral("NF 55"));
    }
    QCOMPARE(double(t.Liquido), 100.00);
    QCOMPARE(double(t.TotalReceber), 108.00);
}

void TestPlanos::simplesNoMeioDaLista()
{
    // A second line added while the middle row is current: its rows go in above that row, the
    // numbering goes on, the document counter restarts, and the cent lands on the line's own last
    // row, not on the top row of the first line.
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    QVERIFY(IncluiParcelas(linha(PlanoFinanciamento::Simples, 300.00L, 3, 0), lista, t).Aceita);
    // Index 1 is the row with ITEM_BORDERO 2. New rows go in above the current one, so the second
    // line splits the first.
    lista.Atual = 1;
    // 3 x 33.33 = 99.99, so this line also has one cent to place. The rate of zero keeps share and
    // instalment equal.
    const LinhaParcelas segunda = linha(PlanoFinanciamento::Simples, 100.00L, 3, 0);
    QVERIFY(IncluiParcelas(segunda, lista, t).Aceita);

    QCOMPARE(lista.Linhas.size(), 6);
    // Rows 4 to 6 stand between 3 and 2: the numbers go on from the highest in the list, not from
    // the position.
    const int itens[] = {3, 6, 5, 4, 2, 1};
    const char *documentos[] = {"3-3", "3-3", "2-3", "1-3", "2-3", "1-3"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(lista.Linhas[i].ITEM_BORDERO, itens[i]);
        QCOMPARE(lista.Linhas[i].NUM_DOCUMENTO, QStringLiteral("000123/") + QString::fromLatin1(documentos[i]));
    }
    QCOMPARE(txt(lista.Linhas[0].VALOR_CHEQUE), QStringLiteral("100.0000"));
    QCOMPARE(txt(lista.Linhas[0].VALOR_LIQUIDO), QStringLiteral("100.0000"));
    // Index 1 is number 6, the last row made for the second line; the 100.00 at index 0 belongs to
    // the first line and must not change.
    QCOMPARE(txt(lista.Linhas[1].VALOR_CHEQUE), QStringLiteral("33.3400"));
    QCOMPARE(txt(lista.Linhas[1].VALOR_LIQUIDO), QStringLiteral("33.3400"));
    QCOMPARE(txt(lista.Linhas[2].VALOR_CHEQUE), QStringLiteral("33.3300"));
    QCOMPARE(txt(lista.Linhas[2].VALOR_LIQUIDO), QStringLiteral("33.3300"));
    QCOMPARE(double(t.Liquido), 400.00);
    QCOMPARE(double(t.TotalReceber), 400.00);
    QCOMPARE(t.Quantidade, 6);
}

// The plans are passed as the numbers 0 to 3, which the test turns back into PlanoFinanciamento,
// so the amounts below run through all four.
void TestPlanos::cotasSomamOValor_data()
{
    QTest::addColumn<int>("plano");
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("quantidade");
    for (int plano = 0; plano < 4; ++plano) {
        QTest::addRow("1000,00 em 3, plano %d", plano) << plano << 1000.00 << 3;
        // 30000 / 24 is exactly 1250.00, the case without a difference.
        QTest::addRow("30000,00 em 24, plano %d", plano) << plano << 30000.00 << 24;
        // 1000.01 / 7 rounds up to 142.86, and seven of those make 1000.02. Here the difference is
        // negative and the last row has to give up a cent.
        QTest::addRow("1000,01 em 7, plano %d", plano) << plano << 1000.01 << 7;
    }
}

void TestPlanos::cotasSomamOValor()
{
    // Every row in cents; the shares add up to the amount financed and the header totals are the
    // sums of what the rows hold.
    QFETCH(int, plano);
    QFETCH(double, valor);
    QFETCH(int, quantidade);
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    QVERIFY(IncluiParcelas(linha(PlanoFinanciamento(plano), valor, quantidade, 2), lista, t).Aceita);
    QCOMPARE(lista.Linhas.size(), quantidade);
    // Both sums start at zero and are added up in Currency, so they carry no error of binary
    // fractions into the comparison.
    Currency cotas, parcelas;
    for (const ParcelaFinanciamento &p : lista.Linhas) {
        // With four decimals in the text, an ending of "00" means the amount is whole cents.
        QVERIFY2(p.VALOR_CHEQUE.toPlainString().endsWith(QLatin1String("00")), qPrintable(txt(p.VALOR_CHEQUE)));
        QVERIFY2(p.VALOR_LIQUIDO.toPlainString().endsWith(QLatin1String("00")), qPrintable(txt(p.VALOR_LIQUIDO)));
        QVERIFY(p.VALOR_LIQUIDO.toDouble() > 0);
        cotas += p.VALOR_CHEQUE;
        parcelas += p.VALOR_LIQUIDO;
    }
    QCOMPARE(txt(cotas), txt(Currency::fromDouble(valor)));
    // The totals pass through Currency before they are compared, which puts them in the same four
    // decimals as the sums of the rows.
    QCOMPARE(txt(Currency::fromDouble(double(t.Liquido))), txt(cotas));
    QCOMPARE(txt(Currency::fromDouble(double(t.TotalReceber))), txt(parcelas));
    // The difference sits on the last row generated, the top of the list.
    for (int i = 2; i < lista.Linhas.size(); ++i)
        QCOMPARE(txt(lista.Linhas[i].VALOR_CHEQUE), txt(lista.Linhas[1].VALOR_CHEQUE));
}

// Fills one list with two lines, first one instalment and then two, so the second part depends on
// the row and totals the first one left.
void TestPlanos::composto()
{
    // One instalment: V x (1 + i), the "Dias" box and the first due date.
    LinhaParcelas um = linha(PlanoFinanciamento::Composto, 1000.00L, 1, 2);
    QCOMPARE(double(um.ValorParcela), 1020.00);
    // Differs from the 30 days between the dates, so it can be seen which of the two reaches the
    // row.
    um.Dias = 45;   // whatever the box shows
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    QVERIFY(IncluiParcelas(um, lista, t).Aceita);
    QCOMPARE(lista.Linhas.size(), 1);
    QCOMPARE(txt(lista.Linhas[0].VALOR_CHEQUE), QStringLiteral("1000.0000"));
    QCOMPARE(txt(lista.Linhas[0].VALOR_LIQUIDO), QStringLiteral("1020.0000"));
    QCOMPARE(lista.Linhas[0].DIAS, 45);
    // The due date comes from the line and is not moved by the 45 days.
    QCOMPARE(lista.Linhas[0].DATA_VENCIMENTO, D("31/01/2023"));
    QCOMPARE(lista.Linhas[0].NUM_DOCUMENTO, QStringLiteral("000123/1-1"));
    QCOMPARE(double(t.TotalReceber), 1020.00);
    QCOMPARE(double(t.Liquido), 1000.00);

    // Two: the same rounded level instalment on both rows, no difference moved; appended lines
    // go on numbering the list.
    const LinhaParcelas dois = linha(PlanoFinanciamento::Composto, 1000.00L, 2, 2);
    // The level instalment for two months at 2 percent: 20 / (1 - 1.02^-2) = 515.0495, rounded to
    // 515.05.
    QCOMPARE(double(dois.ValorParcela), 515.05);
    QVERIFY(IncluiParcelas(dois, lista, t).Aceita);
    QCOMPARE(lista.Linhas.size(), 3);
    // The new rows are above the first one and take the numbers 3 and 2.
    QCOMPARE(lista.Linhas[0].ITEM_BORDERO, 3);
    QCOMPARE(lista.Linhas[1].ITEM_BORDERO, 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(txt(lista.Linhas[i].VALOR_CHEQUE), QStringLiteral("500.0000"));
        QCOMPARE(txt(lista.Linhas[i].VALOR_LIQUIDO), QStringLiteral("515.0500"));
        // With more than one instalment the days are counted from the contract date to each row's
        // own due date, not taken from the line.
        QCOMPARE(lista.Linhas[i].DIAS, int(D("01/01/2023").daysTo(lista.Linhas[i].DATA_VENCIMENTO)));
    }
    // 1020.00 from the first line plus 2 x 515.05.
    QCOMPARE(double(t.TotalReceber), 2050.10);
    QCOMPARE(double(t.Liquido), 2000.00);
    QCOMPARE(t.Quantidade, 3);
    // These two plans answer with an empty optional, so a caller has to test for a value before
    // using it.
    QVERIFY(!CalculaValorParcela(PlanoFinanciamento::Price, 1000, 2, 2).has_value());
    QVERIFY(!CalculaValorParcela(PlanoFinanciamento::Sac, 1000, 2, 2).has_value());
}

// All instalments are equal and none is corrected; the cent that is missing concerns the shares
// alone.
void TestPlanos::price()
{
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    const LinhaParcelas l = linha(PlanoFinanciamento::Price, 1000.00L, 3, 2);
    QVERIFY(IncluiParcelas(l, lista, t).Aceita);
    QCOMPARE(lista.Linhas.size(), 3);
    // The level instalment in cents; the last row's share takes the missing cent.
    for (const ParcelaFinanciamento &p : lista.Linhas)
        QCOMPARE(txt(p.VALOR_LIQUIDO), QStringLiteral("346.7500"));
    QCOMPARE(txt(lista.Linhas[0].VALOR_CHEQUE), QStringLiteral("333.3400"));
    QCOMPARE(txt(lista.Linhas[1].VALOR_CHEQUE), QStringLiteral("333.3300"));
    QCOMPARE(txt(lista.Linhas[2].VALOR_CHEQUE), QStringLiteral("333.3300"));
    QCOMPARE(lista.Linhas[0].ITEM_BORDERO, 3);
    // 20 / (1 - 1.02^-3) = 346.7547 is rounded before it is added up: 3 x 346.75 = 1040.25.
    QCOMPARE(double(t.TotalReceber), 1040.25);
    QCOMPARE(double(t.Liquido), 1000.00);

    // A second PRICE line for the same contract is accepted and adds nothing.
    QVERIFY(IncluiParcelas(l, lista, t).Aceita);
    // The result says accepted, so a caller cannot tell from it that no row was added; the row
    // count shows it.
    QCOMPARE(lista.Linhas.size(), 3);
    QCOMPARE(double(t.TotalReceber), 1040.25);
    // The function itself does not round. It takes the amount, the rate in percent and the number
    // of instalments, in that order.
    QCOMPARE(double(CalculaPrestacaoPrice(1000, 2, 3)), double(1000.0L * 0.02L / (1 - std::pow(1.02L, -3.0L))));
}

// The share is the same in each row, and the interest follows the balance still owed, so the
// instalments fall.
void TestPlanos::sac()
{
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    const LinhaParcelas l = linha(PlanoFinanciamento::Sac, 1200.00L, 12, 2);
    QVERIFY(IncluiParcelas(l, lista, t).Aceita);
    QCOMPARE(lista.Linhas.size(), 12);

    // The first row of the schedule stands at the bottom of the list.
    const ParcelaFinanciamento &p1 = lista.Linhas.last();
    // p1, like p3 and p12 below, refers to a row inside the list. It may be used just until rows
    // are added or removed, so the second call comes after the last use.
    QCOMPARE(p1.ITEM_BORDERO, 1);
    QCOMPARE(p1.NUM_DOCUMENTO, QStringLiteral("000123/1-12"));
    QCOMPARE(p1.SALDO_INICIAL, 1200.0);
    QCOMPARE(p1.AMORTIZACAO, 100.0);
    // Kept to three decimals and not equal to 2 percent of 1200, which would be 24. The same ratio
    // shows in the later rows: 18.088 on 1000 and 1.809 on 100.
    QCOMPARE(p1.JUROS, 21.705);
    QCOMPARE(p1.SALDO_ATUALIZADO, 1221.71);
    // 100 + 21.705 is rounded up to 121.71, and likewise the updated balance to 1221.71.
    QCOMPARE(txt(p1.VALOR_LIQUIDO), QStringLiteral("121.7100"));
    QCOMPARE(txt(p1.VALOR_CHEQUE), QStringLiteral("100.0000"));
    QCOMPARE(p1.SALDO_DEVEDOR, 1100.0);

    // Interest and instalment fall row by row; the last row closes the balance.
    const ParcelaFinanciamento &p3 = lista.Linhas[9];
    // The list runs backwards, so instalment n of 12 stands at index 12 - n.
    QCOMPARE(p3.ITEM_BORDERO, 3);
    QCOMPARE(p3.JUROS, 18.088);
    QCOMPARE(txt(p3.VALOR_LIQUIDO), QStringLiteral("118.0900"));
    const ParcelaFinanciamento &p12 = lista.Linhas.first();
    QCOMPARE(p12.ITEM_BORDERO, 12);
    QCOMPARE(p12.JUROS, 1.809);
    QCOMPARE(txt(p12.VALOR_LIQUIDO), QStringLiteral("101.8100"));
    // The balance is a double reduced row by row, so it is tested against a small tolerance and
    // not for exact zero.
    QVERIFY(std::fabs(p12.SALDO_DEVEDOR) < 1e-9);
    QCOMPARE(p12.DATA_VENCIMENTO, D("28/12/2023"));   // the clamp to 28/02 holds for the rows after it

    // The sum of the twelve rounded instalments: 1200.00 of shares and 141.10 of interest.
    QCOMPARE(double(t.TotalReceber), 1341.10);
    QCOMPARE(double(t.Liquido), 1200.00);
    QCOMPARE(t.Quantidade, 12);

    // Only into an empty list.
    QVERIFY(IncluiParcelas(l, lista, t).Aceita);
    QCOMPARE(lista.Linhas.size(), 12);
}

// Each row gives the first due date and the four dates in the order they fall due.
void TestPlanos::vencimentos_data()
{
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<QStringList>("esperados");
    // Each date is one month after the one before it. Once February has cut the 31st to the 28th,
    // the later rows stay on the 28th.
    QTest::newRow("31 de janeiro") << "31/01/2023" << QStringList{"31/01/2023", "28/02/2023", "28/03/2023", "28/04/2023"};
    // In a leap year the cut is to the 29th, and that day is kept from then on.
    QTest::newRow("ano bissexto") << "31/01/2024" << QStringList{"31/01/2024", "29/02/2024", "29/03/2024", "29/04/2024"};
    QTest::newRow("virada do ano") << "15/11/2023" << QStringList{"15/11/2023", "15/12/2023", "15/01/2024", "15/02/2024"};
}

void TestPlanos::vencimentos()
{
    QFETCH(QString, primeiro);
    QFETCH(QStringList, esperados);
    for (PlanoFinanciamento plano : {PlanoFinanciamento::Simples, PlanoFinanciamento::Composto,
                                     PlanoFinanciamento::Price, PlanoFinanciamento::Sac}) {
        LinhaParcelas l = linha(plano, 1000.00L, 4, 2);
        // Set after linha() has run, so Dias still belongs to 31/01/2023; the dates of the rows
        // depend on Vencimento.
        l.Vencimento = D(qPrintable(primeiro));
        ListaParcelasMemoria lista;
        TotaisFinanciamento t;
        QVERIFY(IncluiParcelas(l, lista, t).Aceita);
        QCOMPARE(lista.Linhas.size(), 4);
        // The expected dates run forwards and the list backwards, hence the index 3 - k.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(lista.Linhas[3 - k].DATA_VENCIMENTO, D(qPrintable(esperados[k])));
    }

    // A due date before the contract date still gives positive days.
    QCOMPARE(CalculaDias(D("01/12/2022"), D("01/01/2023")), 31);
    // The contract date itself is not counted: from 1 to 31 January are 30 days.
    QCOMPARE(CalculaDias(D("31/01/2023"), D("01/01/2023")), 30);
}

void TestPlanos::quantidadeFracionada()
{
    // 2,5 makes 2 rows whose shares are divided by 2.5.
    for (PlanoFinanciamento plano : {PlanoFinanciamento::Simples, PlanoFinanciamento::Composto,
                                     PlanoFinanciamento::Price}) {
        ListaParcelasMemoria lista;
        TotaisFinanciamento t;
        QVERIFY(IncluiParcelas(linha(plano, 1000.00L, 2.5L, 2), lista, t).Aceita);
        QCOMPARE(lista.Linhas.size(), 2);
        // Index 1 is the first instalment, which takes no correction: 1000 / 2.5 = 400.00.
        QCOMPARE(txt(lista.Linhas[1].VALOR_CHEQUE), QStringLiteral("400.0000"));
        // The document number uses the whole count of rows, 2, and not the 2.5 typed.
        QCOMPARE(lista.Linhas[1].NUM_DOCUMENTO, QStringLiteral("000123/1-2"));
    }
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    // Sac is kept apart because it divides by the number of rows: 1000 / 2 = 500.00.
    QVERIFY(IncluiParcelas(linha(PlanoFinanciamento::Sac, 1000.00L, 2.5L, 2), lista, t).Aceita);
    QCOMPARE(lista.Linhas.size(), 2);
    QCOMPARE(txt(lista.Linhas[1].VALOR_CHEQUE), QStringLiteral("500.0000"));
}

// Each kind of refusal is tried on all four plans, with the message it must give.
void TestPlanos::linhaRecusada_data()
{
    QTest::addColumn<int>("plano");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<bool>("semVencimento");
    QTest::addColumn<QString>("mensagem");
    const QString dados = QStringLiteral("Verifique se todos os dados foram informados corretamente.");
    for (int plano = 0; plano < 4; ++plano) {
        QTest::addRow("valor zero %d", plano) << plano << 0.0 << 3.0 << false << dados;
        QTest::addRow("sem vencimento %d", plano) << plano << 1000.0 << 3.0 << true << dados;
        QTest::addRow("quantidade zero %d", plano) << plano << 1000.0 << 0.0 << false << MensagemQuantidadeParcelas;
        // Half an instalment would make no row at all, so it gets the same message as zero.
        QTest::addRow("quantidade abaixo de um %d", plano) << plano << 1000.0 << 0.5 << false << MensagemQuantidadeParcelas;
        // 0.01 / 3 is 0.0033, which is 0.00 in cents; such a line is refused so that no row
        // without an amount is made.
        QTest::addRow("parcela zerada %d", plano) << plano << 0.01 << 3.0 << false << MensagemParcelaZero;
    }
}

void TestPlanos::linhaRecusada()
{
    QFETCH(int, plano);
    QFETCH(double, valor);
    QFETCH(double, quantidade);
    QFETCH(bool, semVencimento);
    QFETCH(QString, mensagem);
    // Also run with an amount or quantity of zero, so working out the instalment in advance must
    // cope with these before the line is refused.
    LinhaParcelas l = linha(PlanoFinanciamento(plano), valor, quantidade, 2);
    if (semVencimento)
        l.Vencimento = QDate();
    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    // A value set beforehand, so that a refusal which cleared the totals would be noticed as well
    // as one which added to them.
    t.TotalReceber = 10;
    const ResultadoParcelas r = IncluiParcelas(l, lista, t);
    QVERIFY(!r.Aceita);
    QCOMPARE(r.Mensagem, mensagem);
    QVERIFY(lista.Linhas.isEmpty());
    QCOMPARE(double(t.TotalReceber), 10.0);
    QCOMPARE(t.Quantidade, 0);
    // A quantity of zero must not leave infinity or "not a number" in the instalment.
    QVERIFY(std::isfinite(double(l.ValorParcela)));
}

void TestPlanos::taxaZero()
{
    // No interest: level instalments of V / N instead of 0 / 0.
    QCOMPARE(double(CalculaPrestacaoPrice(1000, 0, 4)), 250.0);
    // The arguments stand in the opposite order to CalculaPrestacaoPrice: number of instalments,
    // rate, amount. Mixing them up still compiles.
    QCOMPARE(double(CalculaTotalComposto(4, 0, 1000)), 1000.0);
    QCOMPARE(double(*CalculaValorParcela(PlanoFinanciamento::Composto, 1000, 3, 0)), 333.33);
    // With no instalments there is nothing to divide by; both functions throw and return no
    // number.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaPrestacaoPrice(1000, 2, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaTotalComposto(0, 2, 1000));

    ListaParcelasMemoria lista;
    TotaisFinanciamento t;
    QVERIFY(IncluiParcelas(linha(PlanoFinanciamento::Price, 1000.00L, 3, 0), lista, t).Aceita);
    for (const ParcelaFinanciamento &p : lista.Linhas)
        QCOMPARE(txt(p.VALOR_LIQUIDO), QStringLiteral("333.3300"));
    // 3 x 333.33 falls a cent short of the 1000.00 financed. The level instalment is not
    // corrected, while the shares are, so the two totals may differ even without interest.
    QCOMPARE(double(t.TotalReceber), 999.99);
    QCOMPARE(double(t.Liquido), 1000.00);

    ListaParcelasMemoria sac;
    TotaisFinanciamento ts;
    QVERIFY(IncluiParcelas(linha(PlanoFinanciamento::Sac, 1200.00L, 12, 0), sac, ts).Aceita);
    // Without interest the instalment is just the share, 1200 / 12.
    QCOMPARE(txt(sac.Linhas.last().VALOR_LIQUIDO), QStringLiteral("100.0000"));
    QCOMPARE(sac.Linhas.last().JUROS, 0.0);
}

// The plans are plain calculation and need no window, so this program runs without a graphical
// application object.
QTEST_GUILESS_MAIN(TestPlanos)
#include "tst_planos.moc"

/*
 * Turns one line of the instalment panel into rows of a list and keeps the header totals in step.
 * IncluiParcelas checks the line, then hands it to the generator of its plan, which builds its
 * rows one month apart, inserts them and adds them to the totals. The principal shares are rounded
 * to cents one by one, so fechaRateio ends each run of several rows by giving the difference to
 * the current row. This relies on Insere making the new row current: nothing may move the current
 * row between the last insertion and that correction.
 */
#include "operations/PlanosFinanciamento.h"

#include "kernel/Mascara.h"
#include "kernel/Rounding.h"
#include "kernel/ArredondamentoCaixa.h"

#include <cmath>
#include <stdexcept>

const QString MensagemDadosIncorretos =
    QStringLiteral("Verifique se todos os dados foram informados corretamente.");
const QString MensagemQuantidadeParcelas =
    QStringLiteral("A quantidade de parcelas deve ser de pelo menos 1.");
const QString MensagemParcelaZero = QStringLiteral(
    "O valor da parcela ficou zerado. Verifique o valor financiado, a quantidade de parcelas e a taxa.");

namespace {

// Due dates step one calendar month from the previous row's date (QDate::addMonths clamps to the
// month's end), so a clamped day stays clamped for the rows after it: 31/01, 28/02, 28/03.

// Rows to generate: the whole part of the count typed.
int linhasDe(long double Nt)
{
    // A count typed as 3.7 gives 3 rows; below 1, or not a number, gives 0.
    return Nt >= 1 ? static_cast<int>(std::trunc(Nt)) : 0;
}

void exigeQuantidade(long double N)
{
    // Written as a negation so that a NaN count is refused too, since every comparison with NaN is
    // false.
    if (!(N >= 1))
        throw std::invalid_argument(MensagemQuantidadeParcelas.toStdString());
}

QString numeroDocumento(const LinhaParcelas &l, int k, int N)
{
    // A typed number goes unchanged on each row of the line. Without one it is built from the
    // control number, the row and the count: control 42, row 2 of 3 gives "000042/2-3". A control
    // number longer than six digits is kept whole.
    if (!l.Documento.trimmed().isEmpty())
        return l.Documento;
    return QString::number(l.NumBordero).rightJustified(6, QLatin1Char('0')) + QLatin1Char('/')
        + QString::number(k) + QLatin1Char('-') + QString::number(N);
}

// The columns every plan fills the same way.
ParcelaFinanciamento novaParcela(const LinhaParcelas &l, const QDate &vencimento, int k, int N)
{
    ParcelaFinanciamento p;
    p.NUM_BORDERO = l.NumBordero;
    p.DATA_VENCIMENTO = vencimento;
    p.DATA_COMPENSA = vencimento;
    p.DIAS = CalculaDias(vencimento, l.Data);
    p.DOC_CLIENTE = RetiraMascara(l.DocCliente);
    p.NOM_CLIENTE = l.NomCliente;
    p.NUM_DOCUMENTO = numeroDocumento(l, k, N);
    return p;
}

void somaTotais(TotaisFinanciamento &t, const ListaParcelas &lista, long double parcela, long double principal)
{
    // Rounded at each addition, so the totals stay at two decimals. Call it after Insere, because
    // Quantidade is read from the list and must already include the new row.
    t.TotalReceber = ArredondaCaixa(t.TotalReceber + parcela);
    t.Liquido = ArredondaCaixa(t.Liquido + principal);
    t.Quantidade = lista.Quantidade();
}

// An amount is brought to cents before it becomes a Currency, so the row holds the same cents that
// are summed.
Currency centavos(long double v) { return Currency::fromDouble(ArredondaCaixa(v)); }

// The amount the shares of a line split: V, or for a count typed with a fraction the part of V
// its whole rows carry (N x V / Nt).
long double valorRateado(const LinhaParcelas &l, int N)
{
    // With V = 1000 and a typed count of 2.5, N is 2 and each share is 400, so the amount to split
    // is 1000 x 2 / 2.5 = 800 and not 1000.
    return N == l.Quantidade ? l.Valor : ArredondaCaixa(l.Valor * N / l.Quantidade);
}

// After the rows of a line: the row added last (the current one) takes the cents by which the
// rounded shares miss or exceed the amount split; for "Simples" its instalment moves with it. The
// totals follow.
void fechaRateio(ListaParcelas &lista, TotaisFinanciamento &t, long double rateado, long double somaCotas,
                 bool tambemParcela)
{
    // For 100 in 3 rows the shares are 33.33 and sum to 99.99, so the last row becomes 33.34.
    // Rounding the difference also removes binary noise, without which the test against zero could
    // fail on sums that agree.
    const long double diferenca = ArredondaCaixa(rateado - somaCotas);
    if (diferenca == 0)
        return;
    // AlteraAtual writes both amounts, so the present instalment is read first and handed back as
    // it was when only the share changes.
    const Currency liquido = lista.ValorLiquidoAtual();
    lista.AlteraAtual(centavos(lista.ValorChequeAtual().toLongDouble() + diferenca),
                      tambemParcela ? centavos(liquido.toLongDouble() + diferenca) : liquido);
    t.Liquido = ArredondaCaixa(t.Liquido + diferenca);
    if (tambemParcela)
        t.TotalReceber = ArredondaCaixa(t.TotalReceber + diferenca);
}

// (1 - (1 + i)^-N) / i, the present value of N level payments of 1; N when the rate is zero.
long double fatorAnuidade(long double i, long double N)
{
    // At a rate of zero the formula below would be 0 / 0.
    if (i == 0)
        return N;
    return (1.0L - std::pow(1.0L + i, -N)) / i;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void ListaParcelasMemoria::Insere(const ParcelaFinanciamento &parcela)
{
    // Inserting at the current position pushes the former current row down. Three rows generated
    // into an empty list therefore stand 3, 2, 1 from top to bottom, with row 3 current.
    const int pos = Atual < 0 ? 0 : Atual;
    Linhas.insert(pos, parcela);
    Atual = pos;
}

Currency ListaParcelasMemoria::ValorChequeAtual() const
{
    // Without a current row the amount is a default Currency; no error is raised.
    return Atual >= 0 && Atual < Linhas.size() ? Linhas.at(Atual).VALOR_CHEQUE : Currency();
}

Currency ListaParcelasMemoria::ValorLiquidoAtual() const
{
    return Atual >= 0 && Atual < Linhas.size() ? Linhas.at(Atual).VALOR_LIQUIDO : Currency();
}

void ListaParcelasMemoria::AlteraAtual(Currency valorCheque, Currency valorLiquido)
{
    // Without a current row there is nothing to change and the call is ignored.
    if (Atual < 0 || Atual >= Linhas.size())
        return;
    Linhas[Atual].VALOR_CHEQUE = valorCheque;
    Linhas[Atual].VALOR_LIQUIDO = valorLiquido;
}

// ---------------------------------------------------------------------------------------------

long double CalculaPrestacaoPrice(long double PV, long double Taxa, long double N)
{
    exigeQuantidade(N);
    // 1000 at 2 percent in 2 payments: 1.02^-2 is 0.961169, so 1000 x 0.02 / 0.038831 gives 515.05
    // before any rounding by the caller.
    const long double i = Taxa / 100.0L;
    if (i == 0)
        return PV / N;
    return PV * i / (1.0L - std::pow(1.0L + i, -N));
}

long double CalculaTotalComposto(int N, long double Taxa, long double V)
{
    exigeQuantidade(N);
    const long double i = Taxa / 100.0L;
    // Dividing V by the annuity factor gives the level instalment. For 1000 at 2 percent and N = 2
    // the factor is 1.94156, the instalment 515.05 and the total 1030.10.
    return N * V / fatorAnuidade(i, N);
}

std::optional<long double> CalculaValorParcela(PlanoFinanciamento plano, long double V, long double Nt,
                                               long double T)
{
    switch (plano) {
    case PlanoFinanciamento::Simples:
        if (!(Nt >= 1))
            return 0.0L;
        // Interest is charged on the whole V every month: 1000 at 2 percent in 4 parts gives 20 +
        // 250 = 270. The count is used as typed, fraction included, while "Composto" below uses
        // its whole part.
        return ArredondaCaixa(V * T / 100.0L + V / Nt);
    case PlanoFinanciamento::Composto: {
        const int N = linhasDe(Nt);
        if (N < 1)
            return 0.0L;
        return ArredondaCaixa(CalculaTotalComposto(N, T, V) / N);
    }
    case PlanoFinanciamento::Price:
    case PlanoFinanciamento::Sac:
        break;
    }
    return std::nullopt;
}

int CalculaDias(const QDate &vencimento, const QDate &data)
{
    // A missing date counts as 0 days, so a half-filled panel does not fail here.
    if (!vencimento.isValid() || !data.isValid())
        return 0;
    return static_cast<int>(std::abs(data.daysTo(vencimento)));
}

long double ArredondaMeioAcima(long double valor, int casas)
{
    const long double p = std::pow(10.0L, casas);
    // Adding 0.5 before truncating rounds halves up for amounts from zero upwards: 2.125 at two
    // decimals becomes 213 / 100 = 2.13.
    return std::trunc(valor * p + 0.5L) / p;
}

// ---------------------------------------------------------------------------------------------

void GeraParcelasSimples(const LinhaParcelas &l, ListaParcelas &lista, TotaisFinanciamento &totais)
{
    exigeQuantidade(l.Quantidade);
    const int N = linhasDe(l.Quantidade);
    // Divided by the count as typed, not by N; valorRateado allows for the same fraction when the
    // shares are closed.
    const Currency cota = centavos(l.Valor / l.Quantidade);
    // The instalment comes from the line's own box and is not recalculated here.
    const Currency parcela = centavos(l.ValorParcela);
    long double R = 0;

    QDate vencimento = l.Vencimento;
    for (int k = 1; k <= N; ++k) {
        if (k > 1)
            vencimento = vencimento.addMonths(1);
        ParcelaFinanciamento p = novaParcela(l, vencimento, k, N);
        // Numbering continues from the rows already in the list: with 2 present the next item is
        // 3. It must be read before Insere.
        p.ITEM_BORDERO = lista.Quantidade() + 1;
        p.VALOR_CHEQUE = cota;
        p.VALOR_LIQUIDO = parcela;
        R += cota.toLongDouble();
        lista.Insere(p);
        somaTotais(totais, lista, parcela.toLongDouble(), cota.toLongDouble());
    }
    // In this plan the instalment contains the share, so the missing cents go on both, and
    // TotalReceber moves along with Liquido.
    fechaRateio(lista, totais, valorRateado(l, N), R, true);
}

void GeraParcelasComposto(const LinhaParcelas &l, ListaParcelas &lista, TotaisFinanciamento &totais)
{
    exigeQuantidade(l.Quantidade);
    const Currency parcela = centavos(l.ValorParcela);

    // A single instalment carries all of V, so there are no shares to close. Its DIAS comes from
    // the line's box and replaces the value novaParcela worked out from the dates.
    if (l.Quantidade == 1) {
        ParcelaFinanciamento p = novaParcela(l, l.Vencimento, 1, 1);
        p.ITEM_BORDERO = lista.Quantidade() + 1;
        p.VALOR_CHEQUE = centavos(l.Valor);
        p.VALOR_LIQUIDO = parcela;
        p.DIAS = l.Dias;
        lista.Insere(p);
        somaTotais(totais, lista, parcela.toLongDouble(), p.VALOR_CHEQUE.toLongDouble());
        return;
    }

    const int N = linhasDe(l.Quantidade);
    const Currency cota = centavos(l.Valor / l.Quantidade);
    long double R = 0;
    QDate vencimento = l.Vencimento;
    for (int k = 1; k <= N; ++k) {
        if (k > 1)
            vencimento = vencimento.addMonths(1);
        ParcelaFinanciamento p = novaParcela(l, vencimento, k, N);
        p.ITEM_BORDERO = lista.Quantidade() + 1;
        p.VALOR_CHEQUE = cota;
        p.VALOR_LIQUIDO = parcela;
        R += cota.toLongDouble();
        lista.Insere(p);
        somaTotais(totais, lista, parcela.toLongDouble(), cota.toLongDouble());
    }
    // The instalment is level in this plan, so the cents go on the principal share alone and
    // TotalReceber stays as summed.
    fechaRateio(lista, totais, valorRateado(l, N), R, false);
}

void GeraTabelaSac(int N, long double V, long double T, const LinhaParcelas &l, ListaParcelas &lista,
                   TotaisFinanciamento &totais)
{
    exigeQuantidade(N);
    // The monthly rate made yearly (x 12) and turned into the equivalent compound monthly rate.
    const long double r = (std::pow(1.0L + 12.0L * T / 100.0L, 1.0L / 12.0L) - 1.0L) * 100.0L;
    // The schedule runs on the unrounded amortisation while the principal share is kept in cents.
    // For 1000 in 3 rows A is 333.333..., the share 333.33, and the last row's share ends at
    // 333.34.
    const long double A = V / N;
    const Currency cota = centavos(A);
    long double S = V;
    long double R = 0;

    QDate vencimento = l.Vencimento;
    for (int k = 1; k <= N; ++k) {
        if (k > 1)
            vencimento = vencimento.addMonths(1);
        ParcelaFinanciamento p = novaParcela(l, vencimento, k, N);
        // Counts from 1 and not from the list's size, as GeraParcelasPriceSac calls this only with
        // an empty list.
        p.ITEM_BORDERO = k;
        p.SALDO_INICIAL = static_cast<double>(S);
        p.AMORTIZACAO = static_cast<double>(A);
        p.VALOR_CHEQUE = cota;
        // Interest is taken on the balance before this row's amortisation, so S may drop only
        // further down. For 1200 in 12 rows at T = 1, r is about 0.9489: the first interest is
        // 11.387 and the instalment 111.39; the second works on 1100 and gives 110.44.
        const long double J = S * r / 100.0L;
        p.JUROS = static_cast<double>(ArredondaMeioAcima(J, 3));
        p.SALDO_ATUALIZADO = static_cast<double>(ArredondaMeioAcima(S + J, 2));
        const Currency parcela = centavos(ArredondaMeioAcima(A + J, 2));
        p.VALOR_LIQUIDO = parcela;
        S = S - A;
        p.SALDO_DEVEDOR = static_cast<double>(S);
        R += cota.toLongDouble();
        lista.Insere(p);
        somaTotais(totais, lista, parcela.toLongDouble(), cota.toLongDouble());
    }
    // All of V was divided by the whole N, so a fraction in the typed count plays no part and the
    // full V is the amount to match.
    fechaRateio(lista, totais, V, R, false);
}

void GeraParcelasPriceSac(const LinhaParcelas &l, ListaParcelas &lista, TotaisFinanciamento &totais)
{
    exigeQuantidade(l.Quantidade);
    // Leaves rows and totals untouched when the list already has rows, which IncluiParcelas still
    // reports as accepted.
    if (lista.Quantidade() != 0)
        return;
    const int N = linhasDe(l.Quantidade);
    if (l.Plano == PlanoFinanciamento::Sac) {
        GeraTabelaSac(N, l.Valor, l.Taxa, l, lista, totais);
        return;
    }

    const Currency cota = centavos(l.Valor / l.Quantidade);
    // The level instalment uses the whole number of rows, while the principal share above divides
    // by the count as typed.
    const Currency parcela = centavos(CalculaPrestacaoPrice(l.Valor, l.Taxa, N));
    long double R = 0;
    QDate vencimento = l.Vencimento;
    for (int k = 1; k <= N; ++k) {
        if (k > 1)
            vencimento = vencimento.addMonths(1);
        ParcelaFinanciamento p = novaParcela(l, vencimento, k, N);
        p.ITEM_BORDERO = lista.Quantidade() + 1;
        p.VALOR_CHEQUE = cota;
        p.VALOR_LIQUIDO = parcela;
        R += cota.toLongDouble();
        lista.Insere(p);
        somaTotais(totais, lista, parcela.toLongDouble(), cota.toLongDouble());
    }
    fechaRateio(lista, totais, valorRateado(l, N), R, false);
}

// The instalment a line would give, as its rows will show it; zero refuses the line.
static long double parcelaDaLinha(const LinhaParcelas &l)
{
    // The count must be at least 1 here, which IncluiParcelas checks first; with 0 the PRICE
    // branch would throw and the SAC branch divide by zero.
    const int N = linhasDe(l.Quantidade);
    switch (l.Plano) {
    case PlanoFinanciamento::Simples:
    case PlanoFinanciamento::Composto:
        // Compared after rounding: a box value of 0.004 would show as 0.00 and so counts as zero.
        return ArredondaCaixa(l.ValorParcela);
    case PlanoFinanciamento::Price:
        return ArredondaCaixa(CalculaPrestacaoPrice(l.Valor, l.Taxa, N));
    case PlanoFinanciamento::Sac:
        // The last row has the least interest: its instalment is at least the amortisation.
        return ArredondaMeioAcima(l.Valor / N, 2);
    }
    return 0;
}

ResultadoParcelas IncluiParcelas(const LinhaParcelas &l, ListaParcelas &lista, TotaisFinanciamento &totais)
{
    ResultadoParcelas r;
    if (!l.Vencimento.isValid() || !(l.Valor > 0)) {
        r.Mensagem = MensagemDadosIncorretos;
        return r;
    }
    // Checked before any generator runs, so that a bad count comes back as a message and not as
    // the exception of exigeQuantidade.
    if (!(l.Quantidade >= 1)) {
        r.Mensagem = MensagemQuantidadeParcelas;
        return r;
    }
    // PRICE and SAC add nothing to a list that has rows, so their instalment is not tested in that
    // case.
    const bool geraLinhas = lista.Quantidade() == 0
        || l.Plano == PlanoFinanciamento::Simples || l.Plano == PlanoFinanciamento::Composto;
    if (geraLinhas && !(parcelaDaLinha(l) > 0)) {
        r.Mensagem = MensagemParcelaZero;
        return r;
    }
    switch (l.Plano) {
    case PlanoFinanciamento::Simples:
        GeraParcelasSimples(l, lista, totais);
        break;
    case PlanoFinanciamento::Composto:
        GeraParcelasComposto(l, lista, totais);
        break;
    case PlanoFinanciamento::Price:
    case PlanoFinanciamento::Sac:
        GeraParcelasPriceSac(l, lista, totais);
        break;
    }
    r.Aceita = true;
    return r;
}

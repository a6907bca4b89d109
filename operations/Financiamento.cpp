/*
 * Stores, loads and deletes financing contracts (BORDERO rows of TIPO 'F' with their ITEM_BORDERO
 * instalments), and records or cancels the receipt of single instalments. What ties these together
 * is the client's credit: a contract holds the cent-rounded principal of its instalments not yet
 * received, and a save, a deletion, a receipt or a cancellation moves that amount through
 * MoveCreditoCliente in the same transaction as the rows. The writes run inside
 * linhas::GravaComRetentativa, so their work may be run again from the start and must leave the
 * caller's data alone until it succeeds. Totals and the amount due at a payment date are worked
 * out apart from the writes.
 */
#include "operations/Financiamento.h"

#include "kernel/Rounding.h"
#include "core/mensagens/MensagensDados.h"
#include "kernel/ArredondamentoCaixa.h"
#include "operations/Concorrencia.h"
#include "operations/LinhasBordero.h"
#include "platform/sql/Sql.h"

#include <cmath>
#include <memory>

const QString MsgParcelaJaMudou = QStringLiteral(
    "Esta parcela foi recebida, cancelada ou excluída por outro usuário. A lista foi atualizada. Tecle <ENTER>.");

const QString MsgParcelaSemValor = QStringLiteral(
    "Há parcela com valor zerado. Informe o valor da parcela antes de gravar. Tecle <ENTER>.");

// The save, the deletion and the receipts all hand this text to GravaComRetentativa. Its promise
// that the data is still there holds for the save because the attempts work on a copy of the
// contract.
const QString MsgOcupadoPorOutro = QStringLiteral(
    "A operação não foi gravada: outro usuário estava alterando os mesmos dados ao mesmo tempo. "
    "Os dados continuam na tela; tente gravar novamente.");

namespace {

// Name of the :N parameter, which carries the contract number.
const QString kN = QStringLiteral("N");

int inteiro(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toInt() : 0; }
double flutuante(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }
QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }

using linhas::Conflito;

// What one instalment holds of the client's credit: its principal share in cents, as the boxes
// show it, so that the contract, each receipt and each cancellation move the same amount.
long double ParteDoCredito(double valorCheque) { return ArredondaCaixa(valorCheque); }

// Columns written for a new instalment; a changed one uses the same list without BAIXADO. Each
// name needs its bind in ligaParcela or in linhas::LigaDocumento. DATA_RECEBIDO and VALOR_RECEBIDO
// are left out because MudaParcela writes them.
const QStringList kColunasParcela = linhas::Nomes({
    "NUM_BORDERO", "ITEM_BORDERO", "NUM_BANCO", "NUM_AGENCIA", "NUM_CONTA", "NUM_DOCUMENTO", "DOC_CLIENTE",
    "NOM_CLIENTE", "CHEQUE_FORA", "DATA_VENCIMENTO", "DATA_COMPENSA", "DIAS", "VALOR_CHEQUE", "VALOR_LIQUIDO",
    "SALDO_INICIAL", "JUROS", "SALDO_ATUALIZADO", "AMORTIZACAO", "SALDO_DEVEDOR", "BAIXADO", "BAIXAR"});

// `comBaixado` must match the statement's columns: true for the insert, false for the update,
// which has no BAIXADO parameter.
void ligaParcela(sql::Statement &s, const ParcelaFinanciamento &p, bool comBaixado)
{
    s.bind(QStringLiteral("NUM_BORDERO"), p.NUM_BORDERO);
    s.bind(QStringLiteral("ITEM_BORDERO"), p.ITEM_BORDERO);
    linhas::LigaDocumento(s, p);
    s.bind(QStringLiteral("NUM_DOCUMENTO"), p.NUM_DOCUMENTO);
    s.bind(QStringLiteral("DIAS"), p.DIAS);
    // The plan's figures of the instalment.
    const std::pair<const char *, double> plano[] = {{"SALDO_INICIAL", p.SALDO_INICIAL},
                                                     {"JUROS", p.JUROS},
                                                     {"SALDO_ATUALIZADO", p.SALDO_ATUALIZADO},
                                                     {"AMORTIZACAO", p.AMORTIZACAO},
                                                     {"SALDO_DEVEDOR", p.SALDO_DEVEDOR}};
    for (const auto &[coluna, valor] : plano)
        s.bind(QLatin1String(coluna), valor);
    if (comBaixado)
        s.bind(QStringLiteral("BAIXADO"), p.BAIXADO);
    s.bind(QStringLiteral("BAIXAR"), p.BAIXAR);
}

// What a stored contract holds of its client's credit: its client and the principal shares of its
// instalments not received, read inside `tr`.
struct CreditoGuardado {
    // Stays false when no contract of TIPO 'F' has the number; the other two fields then mean
    // nothing.
    bool existe = false;
    int cliente = 0;
    double credito = 0;
};

// Goes by the stored rows, not those on the screen, because the amount to give back is what the
// last save and the receipts since then left in the contract. IS DISTINCT FROM also counts a null
// BAIXADO as not received, which a plain <> would skip.
CreditoGuardado LeCreditoGuardado(sql::Database &db, sql::Transaction &tr, int numero)
{
    CreditoGuardado g;
    sql::Statement s(db, QStringLiteral("Select COD_CLIENTE from BORDERO where NUM_BORDERO = :N and TIPO = 'F'"), &tr);
    if (!linhas::AchaPorNumero(s, numero))
        return g;
    g.existe = true;
    g.cliente = inteiro(s.value(0));
    s.close();
    sql::Statement i(db,
                     QStringLiteral("Select VALOR_CHEQUE from ITEM_BORDERO where NUM_BORDERO = :N "
                                    "and BAIXADO IS DISTINCT FROM 'S'"),
                     &tr);
    i.bind(kN, numero);
    i.execute();
    // Each share is rounded before it is added, as the receipts move them one by one. Three shares
    // of 33.334 make 99.99 this way; rounding their sum would give 100.00 and leave a cent in the
    // client's credit after the last receipt.
    long double soma = 0;
    while (i.fetch())
        soma += ParteDoCredito(flutuante(i.value(0)));
    g.credito = ToCurrency(soma);
    return g;
}

// Writes the whole contract in the caller's transaction: old credit back, header, instalments, new
// credit, cash row. If client 7's stored contract holds 1000 and it is saved with 1200 for client
// 9, client 7 is moved by -1000 and client 9 by +1200; for one client the net is +200. New
// instalments get their keys in `c`, so the caller must pass a copy it can throw away when the
// attempt fails.
void GravaNaTransacao(sql::Database &db, sql::Transaction &tr, ContratoFinanciamento &c, const TotaisContrato &t)
{
    const CabecalhoFinanciamento &h = c.Cabecalho;
    if (!c.Novo()) {
        // Give back what the stored contract holds, to the client it was stored for.
        const CreditoGuardado g = LeCreditoGuardado(db, tr, h.NUM_BORDERO);
        // The contract was loaded earlier but is no longer stored, so there is nothing to change.
        if (!g.existe)
            throw Conflito{};
        MoveCreditoCliente(db, tr, g.cliente, -g.credito);
    }

    // The names must agree with what LigaCabecalho and the binds below supply.
    static const QStringList colunas = linhas::Nomes({
        "TIPO", "TIPO_FINANCIAMENTO", "DATA_BORDERO", "HORA_BORDERO", "COD_CLIENTE", "QTD_DOCUMENTO", "TOTAL_BORDERO",
        "PAGO_BORDERO", "TAXA", "DESPESA_BANCARIA", "OUTRA_DESPESA", "IOF_BORDERO", "CPMF_BORDERO", "ADVALOREM_BORDERO",
        "ISS_BORDERO", "TAC_BORDERO", "TAXA_CHEQUE", "ARREDONDA", "TAXA_ABERTURA"});
    sql::Statement cab(db, linhas::SqlCabecalho(c.Novo(), colunas), &tr);
    linhas::LigaCabecalho(cab, h, t.Quantidade, t.TotalReceber, t.Liquido);
    // The reads in this file look for TIPO = 'F'; without it the contract would not be found
    // again.
    cab.bind(QStringLiteral("TIPO"), QStringLiteral("F"));
    // Stored as the number of the plan in text form, which CarregaFinanciamento turns back into
    // the enum.
    cab.bind(QStringLiteral("TIPO_FINANCIAMENTO"), QString::number(int(h.Plano)));
    // These charges take no part in a financing: the net amount deducts only DESPESA_BANCARIA and
    // OUTRA_DESPESA.
    for (const char *zero : {"IOF_BORDERO", "CPMF_BORDERO", "ADVALOREM_BORDERO", "ISS_BORDERO", "TAC_BORDERO", "TAXA_CHEQUE"})
        cab.bind(QLatin1String(zero), QStringLiteral("0"));
    cab.bind(QStringLiteral("ARREDONDA"), 0.0);
    cab.bind(QStringLiteral("TAXA_ABERTURA"), 0.0);
    cab.execute();
    // An update must hit exactly the one header; any other count abandons this attempt before an
    // instalment is touched.
    if (!c.Novo() && cab.rowsAffected() != 1)
        throw Conflito{};

    // Instalments: removed, changed, new.
    if (!linhas::ApagaItens(db, tr, h.NUM_BORDERO, c.Excluidos, QStringLiteral(" AND BAIXADO IS DISTINCT FROM 'S'")))
        throw Conflito{};
    QStringList alteradas = kColunasParcela;   // the receipt's state stays as it is
    alteradas.removeAll(QStringLiteral("BAIXADO"));
    linhas::EscritaItens escrita(db, tr, kColunasParcela, alteradas);
    for (ParcelaContrato &p : c.Parcelas.Linhas) {
        // The header's number must be set before the save, even for a new contract: the
        // instalments and the cash row take it from there.
        p.Dados.NUM_BORDERO = h.NUM_BORDERO;
        if (p.CONTROLE) {
            // BaixadoLido is the receipt state as it was loaded, not the one in Dados. A false
            // answer ends the attempt, so figures are not written over a row that no longer stands
            // as the user saw it.
            if (!escrita.Altera(*p.CONTROLE, p.BaixadoLido, [&](sql::Statement &s) { ligaParcela(s, p.Dados, false); }))
                throw Conflito{};
        } else {
            // The key and the state are kept with the row so that the next save of the same
            // contract changes it instead of inserting it twice.
            p.CONTROLE = escrita.Insere([&](sql::Statement &s) { ligaParcela(s, p.Dados, true); });
            p.BaixadoLido = p.Dados.BAIXADO;
        }
    }

    // t.Credito leaves out received instalments, just as LeCreditoGuardado does, so the next save
    // gives back what is taken here.
    MoveCreditoCliente(db, tr, h.COD_CLIENTE, t.Credito);
    GravaCaixaBordero(db, tr, h.NUM_BORDERO, h.DATA_BORDERO, h.NomeCliente, t.TotalReceber, t.Liquido);
}

// Columns are found by name because the query is a SELECT *, whose order follows the table.
ParcelaContrato LeParcela(const sql::Statement &s)
{
    ParcelaContrato c;
    ParcelaFinanciamento &p = c.Dados;
    c.CONTROLE = s.value(QStringLiteral("CONTROLE")).toInt();
    p.NUM_BORDERO = inteiro(s.value(QStringLiteral("NUM_BORDERO")));
    p.ITEM_BORDERO = inteiro(s.value(QStringLiteral("ITEM_BORDERO")));
    linhas::LeDocumento(s, p);
    p.DIAS = inteiro(s.value(QStringLiteral("DIAS")));
    p.BAIXADO = texto(s.value(QStringLiteral("BAIXADO")));
    p.BAIXAR = texto(s.value(QStringLiteral("BAIXAR")));
    p.NUM_DOCUMENTO = texto(s.value(QStringLiteral("NUM_DOCUMENTO")));
    p.SALDO_INICIAL = flutuante(s.value(QStringLiteral("SALDO_INICIAL")));
    p.JUROS = flutuante(s.value(QStringLiteral("JUROS")));
    p.SALDO_ATUALIZADO = flutuante(s.value(QStringLiteral("SALDO_ATUALIZADO")));
    p.AMORTIZACAO = flutuante(s.value(QStringLiteral("AMORTIZACAO")));
    p.SALDO_DEVEDOR = flutuante(s.value(QStringLiteral("SALDO_DEVEDOR")));
    // BaixadoLido stays unset for a null, while Dados.BAIXADO becomes empty text; the update can
    // thus tell a null from an empty value.
    const QVariant baixado = s.value(QStringLiteral("BAIXADO"));
    if (!baixado.isNull())
        c.BaixadoLido = baixado.toString().trimmed();
    c.DATA_RECEBIDO = s.value(QStringLiteral("DATA_RECEBIDO")).toDate();
    c.VALOR_RECEBIDO = flutuante(s.value(QStringLiteral("VALOR_RECEBIDO")));
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void ListaParcelasContrato::Insere(const ParcelaFinanciamento &parcela)
{
    // The new row takes the place of the current one and pushes it down: with Atual 2 it becomes
    // index 2 and the old row index 3. With no current row (-1) it goes first. Atual must not lie
    // beyond the end of the list.
    const int pos = Atual < 0 ? 0 : Atual;
    ParcelaContrato p;
    p.Dados = parcela;
    // It has no CONTROLE, which makes the save insert it, and its ITEM_BORDERO is as given until
    // RenumeraParcelas runs.
    Linhas.insert(pos, p);
    Atual = pos;
}

Currency ListaParcelasContrato::ValorChequeAtual() const
{
    // Zero when there is no current row, so an empty list needs no test by the caller.
    return Atual >= 0 && Atual < Linhas.size() ? Linhas.at(Atual).Dados.VALOR_CHEQUE : Currency();
}

Currency ListaParcelasContrato::ValorLiquidoAtual() const
{
    return Atual >= 0 && Atual < Linhas.size() ? Linhas.at(Atual).Dados.VALOR_LIQUIDO : Currency();
}

void ListaParcelasContrato::AlteraAtual(Currency valorCheque, Currency valorLiquido)
{
    if (Atual < 0 || Atual >= Linhas.size())
        return;
    Linhas[Atual].Dados.VALOR_CHEQUE = valorCheque;
    Linhas[Atual].Dados.VALOR_LIQUIDO = valorLiquido;
}

// VALOR_LIQUIDO is what the client pays, VALOR_CHEQUE the principal. Two instalments of 550 with
// principal 500 each, expenses of 10 and 5 and one of them received give TotalReceber 1100,
// Liquido 985, Credito 500 and Quantidade 2.
TotaisContrato SomaFinanciamento(const ContratoFinanciamento &c)
{
    TotaisContrato t;
    long double receber = 0, principal = 0, credito = 0;
    for (const ParcelaContrato &p : c.Parcelas.Linhas) {
        // The running sum is rounded at each step, so the total stays in whole cents throughout.
        receber = ArredondaCaixa(receber + p.Dados.VALOR_LIQUIDO.toLongDouble());
        principal = ArredondaCaixa(principal + p.Dados.VALOR_CHEQUE.toLongDouble());
        if (!p.Recebida())
            credito += ParteDoCredito(p.Dados.VALOR_CHEQUE.toDouble());
    }
    t.TotalReceber = double(receber);
    t.Liquido = double(ArredondaCaixa(principal - c.Cabecalho.DESPESA_BANCARIA - c.Cabecalho.OUTRA_DESPESA));
    t.Credito = ToCurrency(credito);
    t.Quantidade = int(c.Parcelas.Linhas.size());
    return t;
}

// Numbers run from 1 in list order without gaps or repeats. Receipts find an instalment by this
// number, and MudaParcela refuses to act when two rows share it.
void RenumeraParcelas(ListaParcelasContrato &lista)
{
    int n = 0;
    for (ParcelaContrato &p : lista.Linhas)
        p.Dados.ITEM_BORDERO = ++n;
}

std::optional<ContratoFinanciamento> CarregaFinanciamento(sql::Database &db, int numero)
{
    ContratoFinanciamento c;
    // Header and instalments are read in one transaction, as parts of the same contract.
    sql::Transaction tr(db);
    sql::Statement cab(db, QStringLiteral("Select * from BORDERO where NUM_BORDERO = :N and TIPO = 'F'"), &tr);
    if (!linhas::AchaPorNumero(cab, numero))
        return std::nullopt;
    CabecalhoFinanciamento &h = c.Cabecalho;
    linhas::LeCabecalho(cab, h, numero);
    const QString plano = texto(cab.value(QStringLiteral("TIPO_FINANCIAMENTO")));
    // Text that is no number also gives 0, and a number outside 0 to 3, such as 7, falls back to
    // Simples, so no value outside the enum is made.
    const int pos = plano.isEmpty() ? 0 : plano.toInt();
    h.Plano = pos >= 0 && pos <= 3 ? PlanoFinanciamento(pos) : PlanoFinanciamento::Simples;
    FinanciamentoLido lido;
    lido.TOTAL_BORDERO = flutuante(cab.value(QStringLiteral("TOTAL_BORDERO")));
    lido.PAGO_BORDERO = flutuante(cab.value(QStringLiteral("PAGO_BORDERO")));
    lido.QTD_DOCUMENTO = inteiro(cab.value(QStringLiteral("QTD_DOCUMENTO")));
    // The totals as stored, kept apart from those SomaFinanciamento works out from the rows.
    c.Lido = lido;
    cab.close();

    sql::Statement its(db, QStringLiteral("Select * from ITEM_BORDERO where NUM_BORDERO = :N order by ITEM_BORDERO"), &tr);
    its.bind(kN, numero);
    its.execute();
    while (its.fetch())
        c.Parcelas.Linhas.append(LeParcela(its));
    // -1 means no current row, the value the list's methods test for.
    c.Parcelas.Atual = c.Parcelas.Linhas.isEmpty() ? -1 : 0;
    tr.commit();
    return c;
}

TotaisContrato GravaFinanciamento(sql::Database &db, ContratoFinanciamento &c)
{
    // Each row is stored as the grid shows it, in cents; an instalment of nothing is refused.
    for (ParcelaContrato &p : c.Parcelas.Linhas) {
        // The rounding is done on the caller's rows, before the totals, so that the totals agree
        // with what is stored. It stays even when a later row is refused.
        p.Dados.VALOR_CHEQUE = Currency::fromDouble(ArredondaCaixa(p.Dados.VALOR_CHEQUE.toLongDouble()));
        p.Dados.VALOR_LIQUIDO = Currency::fromDouble(ArredondaCaixa(p.Dados.VALOR_LIQUIDO.toLongDouble()));
        // Tested after the rounding, so 0.004 counts as zero and is refused, as is a negative
        // amount.
        if (!(p.Dados.VALOR_LIQUIDO.toLongDouble() > 0))
            throw Falha(MsgParcelaSemValor, false);
    }
    const TotaisContrato t = SomaFinanciamento(c);
    // Each attempt starts from a fresh copy. The keys given to new instalments in an attempt that
    // was rolled back would otherwise make the next one update rows that do not exist.
    ContratoFinanciamento gravado = linhas::GravaComRetentativa(db, sql::UpdateKind::Modify, MsgOcupadoPorOutro, [&](sql::Transaction &tr) {
        ContratoFinanciamento copia = c;
        GravaNaTransacao(db, tr, copia, t);
        return copia;
    });
    // Reached only when the save succeeded; if it throws, `c` keeps its keys and its list of
    // removed instalments for another try.
    c = gravado;
    FinanciamentoLido lido;
    lido.TOTAL_BORDERO = ToCurrency(t.TotalReceber);
    lido.PAGO_BORDERO = ToCurrency(t.Liquido);
    lido.QTD_DOCUMENTO = t.Quantidade;
    c.Lido = lido;
    // These rows are gone now, and the next save must not ask to delete them again.
    c.Excluidos.clear();
    return t;
}

ResultadoExclusao ExcluiFinanciamento(sql::Database &db, int numero)
{
    return linhas::GravaComRetentativa(db, sql::UpdateKind::Delete, MsgOcupadoPorOutro, [&](sql::Transaction &tr) {
        // A contract with a received instalment is not deleted. The test runs inside the
        // transaction and before any write, so returning here changes nothing.
        if (linhas::TemItemBaixado(db, tr, numero))
            return ResultadoExclusao::ComBaixados;
        // Must come before the deletion, because the credit is summed from the instalments about
        // to go.
        const CreditoGuardado g = LeCreditoGuardado(db, tr, numero);
        if (!g.existe)
            return ResultadoExclusao::NaoEncontrado;
        linhas::ApagaItensECaixa(db, tr, numero);
        // The number alone is enough here, as LeCreditoGuardado has already found it with TIPO
        // 'F'.
        sql::Statement cab(db, QStringLiteral("Delete from BORDERO where NUM_BORDERO = :N"), &tr);
        cab.bind(kN, numero);
        cab.execute();
        MoveCreditoCliente(db, tr, g.cliente, -g.credito);
        return ResultadoExclusao::Excluido;
    });
}

// ---------------------------------------------------------------------------------------------

ParcelasDoContrato CarregaParcelas(sql::Database &db, const QString &NumBordero)
{
    ParcelasDoContrato r;
    // The number comes as typed; empty text or anything but a whole number gives an empty result
    // without a query.
    const std::optional<int> numero = [&]() -> std::optional<int> {
        bool ok = false;
        const int n = NumBordero.trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }();
    if (!numero)
        return r;
    // The joins are inner: a contract without instalments, or whose client is not in CLIENTES,
    // returns no row and looks the same as an unknown number.
    sql::Statement s(db,
                     QStringLiteral("SELECT I.*, B.TAXA, B.DATA_BORDERO, C.NOM_CLI, B.COD_CLIENTE "
                                    "FROM ITEM_BORDERO I, BORDERO B, CLIENTES C WHERE I.NUM_BORDERO = B.NUM_BORDERO "
                                    "AND B.COD_CLIENTE = C.CODIGO AND B.TIPO = 'F' AND I.NUM_BORDERO = :P1 "
                                    "ORDER BY I.ITEM_BORDERO"));
    s.bind(QStringLiteral("P1"), *numero);
    s.execute();
    while (s.fetch()) {
        // The contract's own data is repeated on each row, so it is taken from the first. With no
        // rows these fields keep their defaults.
        if (r.Parcelas.isEmpty()) {
            r.NUM_BORDERO = *numero;
            r.TAXA = flutuante(s.value(QStringLiteral("TAXA")));
            r.DATA_BORDERO = s.value(QStringLiteral("DATA_BORDERO")).toDate();
            r.NOM_CLI = texto(s.value(QStringLiteral("NOM_CLI")));
            r.COD_CLIENTE = inteiro(s.value(QStringLiteral("COD_CLIENTE")));
        }
        ParcelaRecebimento p;
        p.ITEM_BORDERO = inteiro(s.value(QStringLiteral("ITEM_BORDERO")));
        p.NUM_DOCUMENTO = texto(s.value(QStringLiteral("NUM_DOCUMENTO")));
        p.DATA_VENCIMENTO = s.value(QStringLiteral("DATA_VENCIMENTO")).toDate();
        p.VALOR_CHEQUE = flutuante(s.value(QStringLiteral("VALOR_CHEQUE")));
        p.VALOR_LIQUIDO = flutuante(s.value(QStringLiteral("VALOR_LIQUIDO")));
        p.VALOR_RECEBIDO = flutuante(s.value(QStringLiteral("VALOR_RECEBIDO")));
        p.DATA_RECEBIDO = s.value(QStringLiteral("DATA_RECEBIDO")).toDate();
        r.Parcelas.append(p);
    }
    return r;
}

TotaisRecebimento CalculaTotaisFinanciamento(const QList<ParcelaRecebimento> &parcelas)
{
    long double receber = 0, recebido = 0, falta = 0;
    for (const ParcelaRecebimento &p : parcelas) {
        receber = ArredondaCaixa(receber + p.VALOR_LIQUIDO);
        recebido = ArredondaCaixa(recebido + p.VALOR_RECEBIDO);
        // Any amount above zero settles the instalment: 100 due with 60 received adds 100 to the
        // first total, 60 to the second and nothing to what is still owed.
        if (!(p.VALOR_RECEBIDO > 0))
            falta = ArredondaCaixa(falta + p.VALOR_LIQUIDO);
    }
    return {double(receber), double(recebido), double(falta)};
}

// Paying early earns a simple discount, paying late costs interest worked out by the database
// procedure JUROSCOMP. On the due date, or when either date is missing, the instalment is only
// rounded to cents.
double CalculaValorReceber(sql::Database &db, double parcela, double taxa, const QDate &vencimento,
                           const QDate &pagamento)
{
    if (!vencimento.isValid() || !pagamento.isValid() || pagamento == vencimento)
        return double(ArredondaCaixa(parcela));
    const long double d = std::abs(vencimento.daysTo(pagamento));
    if (pagamento < vencimento) {
        const long double P = parcela;
        // The monthly rate is spread over 30 days: 1000 at 3 percent paid 15 days early is 1000 -
        // 1000 x 0.03 x 0.5 = 985.
        return double(ArredondaCaixa(P - P * (taxa / 100.0L) * (d / 30.0L)));
    }
    const QVariant montante = db.scalar(QStringLiteral("Select MONTANTE from JUROSCOMP(:CAPITAL, :JUROS, :PRAZO)"),
                                        {{QStringLiteral("CAPITAL"), ToCurrency(parcela)},
                                         {QStringLiteral("JUROS"), ToCurrency(taxa)},
                                         {QStringLiteral("PRAZO"), int(d)}});
    return double(ArredondaCaixa(ToCurrency(flutuante(montante))));
}

namespace {

// Moves instalment `item` of contract `numero` from open to received (or back) and the principal share
// between the contract's client and the contract.
ResultadoBaixa MudaParcela(sql::Database &db, int numero, int item, bool receber, const QDate &data, double valor)
{
    return linhas::GravaComRetentativa(db, sql::UpdateKind::Modify, MsgOcupadoPorOutro, [&](sql::Transaction &tr) {
        // The WHERE on BAIXADO tests and changes the state in one step. When two workstations
        // receive the same instalment, the second matches no row, and the credit is not moved
        // twice.
        const QString sqlText =
            receber ? QStringLiteral("UPDATE ITEM_BORDERO SET DATA_BAIXA = :D, DATA_RECEBIDO = :D, "
                                     "VALOR_RECEBIDO = :V, BAIXADO = 'S' "
                                     "WHERE NUM_BORDERO = :N AND ITEM_BORDERO = :I AND BAIXADO = 'N'")
                    : QStringLiteral("UPDATE ITEM_BORDERO SET DATA_BAIXA = null, BAIXADO = 'N', DATA_RECEBIDO = null, "
                                     "VALOR_RECEBIDO = 0 "
                                     "WHERE NUM_BORDERO = :N AND ITEM_BORDERO = :I AND BAIXADO = 'S'");
        sql::Statement s(db, sqlText, &tr);
        s.bind(kN, numero);
        s.bind(QStringLiteral("I"), item);
        // Only the receipt's statement has :D and :V; the cancellation writes null and 0 itself.
        if (receber) {
            s.bind(QStringLiteral("D"), data);
            s.bind(QStringLiteral("V"), ToCurrency(valor));
        }
        s.execute();
        // Exactly one open (or received) row must have changed: none means another workstation
        // got there first, more would be a duplicate instalment number.
        const int linhas = s.rowsAffected();
        if (linhas > 1)
            throw Conflito{};
        // Returned, not thrown, because nothing was written and another attempt would find the
        // same state.
        if (linhas != 1)
            return ResultadoBaixa::JaMudou;
        sql::Statement q(db,
                         QStringLiteral("Select I.VALOR_CHEQUE, B.COD_CLIENTE from ITEM_BORDERO I, BORDERO B "
                                        "where B.NUM_BORDERO = I.NUM_BORDERO and I.NUM_BORDERO = :N "
                                        "and I.ITEM_BORDERO = :I"),
                         &tr);
        q.bind(kN, numero);
        q.bind(QStringLiteral("I"), item);
        q.execute();
        if (!q.fetch())
            throw Conflito{};
        // The credit moves by the principal, not by the amount paid: an instalment with principal
        // 300 received at 320 moves -300, and its cancellation +300. The share is rounded as in
        // the contract's total, so the two cancel out to the cent.
        const double principal = ToCurrency(ParteDoCredito(flutuante(q.value(0))));
        const int cliente = inteiro(q.value(1));
        q.close();
        MoveCreditoCliente(db, tr, cliente, receber ? -principal : principal);
        return ResultadoBaixa::Feita;
    });
}

} // namespace

// `valor` is stored as the amount received, interest or discount included; it has no effect on the
// credit.
ResultadoBaixa BaixaParcela(sql::Database &db, int numero, int item, const QDate &data, double valor)
{
    return MudaParcela(db, numero, item, true, data, valor);
}

ResultadoBaixa CancelaBaixaParcela(sql::Database &db, int numero, int item)
{
    // The date and the amount are only fillers here, as the cancellation does not bind them.
    return MudaParcela(db, numero, item, false, QDate(), 0);
}

#include "operations/Financiamento.h"

#include "kernel/Rounding.h"
#include "core/mensagens/MensagensDados.h"
#include "kernel/ArredondamentoCaixa.h"
#include "operations/Concorrencia.h"
#include "platform/sql/Sql.h"

#include <cmath>
#include <memory>

const QString MsgParcelaJaMudou = QStringLiteral(
    "Esta parcela foi recebida, cancelada ou excluída por outro usuário. A lista foi atualizada. Tecle <ENTER>.");

const QString MsgParcelaSemValor = QStringLiteral(
    "Há parcela com valor zerado. Informe o valor da parcela antes de gravar. Tecle <ENTER>.");

const QString MsgOcupadoPorOutro = QStringLiteral(
    "A operação não foi gravada: outro usuário estava alterando os mesmos dados ao mesmo tempo. "
    "Os dados continuam na tela; tente gravar novamente.");

namespace {

const QString kN = QStringLiteral("N");
const QDate kDataHora(1899, 12, 30);   // the date a pure time value carries in a TIMESTAMP column

QVariant dataOuNulo(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant moeda(Currency c) { return QVariant(c.toDouble()); }
int inteiro(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toInt() : 0; }
double flutuante(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }
QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }

struct Conflito {};   // a row changed or removed by another workstation meanwhile

// What one instalment holds of the client's credit: its principal share in cents, as the boxes
// show it, so that the contract, each receipt and each cancellation move the same amount.
long double ParteDoCredito(double valorCheque) { return ArredondaCaixa(valorCheque); }

// Runs `f` in one transaction, again after a pause when another workstation's update of the same
// rows made the server refuse it; a refusal becomes the system's message, and rows that stayed
// busy the contention message (not grave: the screen keeps what it shows).
template <class F>
auto NaTransacao(sql::Database &db, sql::UpdateKind tipo, F &&f)
{
    try {
        return sql::EmTransacao(db, sql::kPoliticaPadrao, f);
    } catch (const Conflito &) {
        throw Falha(MsgDados::AlteradoOutroUsuario, true);
    } catch (const sql::Error &e) {
        if (e.isUpdateConflict())
            throw Falha(MsgOcupadoPorOutro, false);
        throw FalhaDoBanco(e, tipo);
    }
}

const char *const kColunasParcela[] = {
    "NUM_BORDERO", "ITEM_BORDERO", "NUM_BANCO", "NUM_AGENCIA", "NUM_CONTA", "NUM_DOCUMENTO", "DOC_CLIENTE",
    "NOM_CLIENTE", "CHEQUE_FORA", "DATA_VENCIMENTO", "DATA_COMPENSA", "DIAS", "VALOR_CHEQUE", "VALOR_LIQUIDO",
    "SALDO_INICIAL", "JUROS", "SALDO_ATUALIZADO", "AMORTIZACAO", "SALDO_DEVEDOR", "BAIXADO", "BAIXAR"};

void ligaParcela(sql::Statement &s, const ParcelaFinanciamento &p, bool comBaixado)
{
    s.bind(QStringLiteral("NUM_BORDERO"), p.NUM_BORDERO);
    s.bind(QStringLiteral("ITEM_BORDERO"), p.ITEM_BORDERO);
    s.bind(QStringLiteral("NUM_BANCO"), p.NUM_BANCO);
    s.bind(QStringLiteral("NUM_AGENCIA"), p.NUM_AGENCIA);
    s.bind(QStringLiteral("NUM_CONTA"), p.NUM_CONTA);
    s.bind(QStringLiteral("NUM_DOCUMENTO"), p.NUM_DOCUMENTO);
    s.bind(QStringLiteral("DOC_CLIENTE"), p.DOC_CLIENTE);
    s.bind(QStringLiteral("NOM_CLIENTE"), p.NOM_CLIENTE);
    s.bind(QStringLiteral("CHEQUE_FORA"), p.CHEQUE_FORA);
    s.bind(QStringLiteral("DATA_VENCIMENTO"), dataOuNulo(p.DATA_VENCIMENTO));
    s.bind(QStringLiteral("DATA_COMPENSA"), dataOuNulo(p.DATA_COMPENSA));
    s.bind(QStringLiteral("DIAS"), p.DIAS);
    s.bind(QStringLiteral("VALOR_CHEQUE"), moeda(p.VALOR_CHEQUE));
    s.bind(QStringLiteral("VALOR_LIQUIDO"), moeda(p.VALOR_LIQUIDO));
    s.bind(QStringLiteral("SALDO_INICIAL"), p.SALDO_INICIAL);
    s.bind(QStringLiteral("JUROS"), p.JUROS);
    s.bind(QStringLiteral("SALDO_ATUALIZADO"), p.SALDO_ATUALIZADO);
    s.bind(QStringLiteral("AMORTIZACAO"), p.AMORTIZACAO);
    s.bind(QStringLiteral("SALDO_DEVEDOR"), p.SALDO_DEVEDOR);
    if (comBaixado)
        s.bind(QStringLiteral("BAIXADO"), p.BAIXADO);
    s.bind(QStringLiteral("BAIXAR"), p.BAIXAR);
}

QString sqlInsereParcela()
{
    QStringList cols, vals;
    for (const char *c : kColunasParcela) {
        cols << QLatin1String(c);
        vals << QStringLiteral(":") + QLatin1String(c);
    }
    return QStringLiteral("INSERT INTO ITEM_BORDERO (%1) VALUES (%2) RETURNING CONTROLE")
        .arg(cols.join(u','), vals.join(u','));
}

// A stored row is rewritten with what the screen edits; the receipt's columns stay as they are,
// and a row whose state another workstation changed since it was read is not touched.
QString sqlAlteraParcela()
{
    QStringList sets;
    for (const char *c : kColunasParcela)
        if (qstrcmp(c, "BAIXADO") != 0)
            sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    return QStringLiteral("UPDATE ITEM_BORDERO SET %1 WHERE CONTROLE = :CONTROLE "
                          "AND BAIXADO IS NOT DISTINCT FROM CAST(:BAIXADO_LIDO AS CHAR(1))")
        .arg(sets.join(u','));
}

// What a stored contract holds of its client's credit: its client and the principal shares of its
// instalments not received, read inside `tr`.
struct CreditoGuardado {
    bool existe = false;
    int cliente = 0;
    double credito = 0;
};

CreditoGuardado LeCreditoGuardado(sql::Database &db, sql::Transaction &tr, int numero)
{
    CreditoGuardado g;
    sql::Statement s(db, QStringLiteral("Select COD_CLIENTE from BORDERO where NUM_BORDERO = :N and TIPO = 'F'"), &tr);
    s.bind(kN, numero);
    s.execute();
    if (!s.fetch())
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
    long double soma = 0;
    while (i.fetch())
        soma += ParteDoCredito(flutuante(i.value(0)));
    g.credito = ToCurrency(soma);
    return g;
}

void GravaNaTransacao(sql::Database &db, sql::Transaction &tr, ContratoFinanciamento &c, const TotaisContrato &t)
{
    const CabecalhoFinanciamento &h = c.Cabecalho;
    if (!c.Novo()) {
        // Give back what the stored contract holds, to the client it was stored for.
        const CreditoGuardado g = LeCreditoGuardado(db, tr, h.NUM_BORDERO);
        if (!g.existe)
            throw Conflito{};
        MoveCreditoCliente(db, tr, g.cliente, -g.credito);
    }

    const QString colunas = QStringLiteral(
        "TIPO, TIPO_FINANCIAMENTO, DATA_BORDERO, HORA_BORDERO, COD_CLIENTE, QTD_DOCUMENTO, TOTAL_BORDERO, "
        "PAGO_BORDERO, TAXA, DESPESA_BANCARIA, OUTRA_DESPESA, IOF_BORDERO, CPMF_BORDERO, ADVALOREM_BORDERO, "
        "ISS_BORDERO, TAC_BORDERO, TAXA_CHEQUE, ARREDONDA, TAXA_ABERTURA");
    QString sqlCabecalho;
    if (c.Novo()) {
        sqlCabecalho = QStringLiteral("INSERT INTO BORDERO (NUM_BORDERO, %1, COD_ATENDENTE, COD_DIGITADO) "
                                      "VALUES (:NUM_BORDERO, :%2, :COD_ATENDENTE, :COD_ATENDENTE)")
                           .arg(colunas, QString(colunas).replace(QStringLiteral(", "), QStringLiteral(", :")));
    } else {
        QStringList sets;
        for (const QString &col : colunas.split(QStringLiteral(", ")))
            sets << QStringLiteral("%1 = :%1").arg(col);
        sqlCabecalho = QStringLiteral("UPDATE BORDERO SET %1, "
                                      "COD_ATENDENTE = COALESCE(CAST(:COD_ATENDENTE AS INTEGER), COD_ATENDENTE), "
                                      "COD_DIGITADO = COALESCE(CAST(:COD_ATENDENTE AS INTEGER), COD_DIGITADO) "
                                      "WHERE NUM_BORDERO = :NUM_BORDERO")
                           .arg(sets.join(QStringLiteral(", ")));
    }
    sql::Statement cab(db, sqlCabecalho, &tr);
    cab.bind(QStringLiteral("NUM_BORDERO"), h.NUM_BORDERO);
    cab.bind(QStringLiteral("TIPO"), QStringLiteral("F"));
    cab.bind(QStringLiteral("TIPO_FINANCIAMENTO"), QString::number(int(h.Plano)));
    cab.bind(QStringLiteral("DATA_BORDERO"), dataOuNulo(h.DATA_BORDERO));
    cab.bind(QStringLiteral("HORA_BORDERO"),
             h.HORA_BORDERO.isValid() ? QVariant(QDateTime(kDataHora, h.HORA_BORDERO)) : QVariant());
    cab.bind(QStringLiteral("COD_CLIENTE"), h.COD_CLIENTE);
    cab.bind(QStringLiteral("QTD_DOCUMENTO"), t.Quantidade);
    cab.bind(QStringLiteral("TOTAL_BORDERO"), ToCurrency(t.TotalReceber));
    cab.bind(QStringLiteral("PAGO_BORDERO"), ToCurrency(t.Liquido));
    cab.bind(QStringLiteral("TAXA"), h.TAXA);
    cab.bind(QStringLiteral("DESPESA_BANCARIA"), ToCurrency(h.DESPESA_BANCARIA));
    cab.bind(QStringLiteral("OUTRA_DESPESA"), ToCurrency(h.OUTRA_DESPESA));
    for (const char *zero : {"IOF_BORDERO", "CPMF_BORDERO", "ADVALOREM_BORDERO", "ISS_BORDERO", "TAC_BORDERO", "TAXA_CHEQUE"})
        cab.bind(QLatin1String(zero), QStringLiteral("0"));
    cab.bind(QStringLiteral("ARREDONDA"), 0.0);
    cab.bind(QStringLiteral("TAXA_ABERTURA"), 0.0);
    cab.bind(QStringLiteral("COD_ATENDENTE"), h.COD_ATENDENTE ? QVariant(*h.COD_ATENDENTE) : QVariant());
    cab.execute();
    if (!c.Novo() && cab.rowsAffected() != 1)
        throw Conflito{};

    // Instalments: removed, changed, new.
    if (!c.Excluidos.isEmpty()) {
        sql::Statement del(db,
                           QStringLiteral("DELETE FROM ITEM_BORDERO WHERE CONTROLE = :C AND NUM_BORDERO = :N "
                                          "AND BAIXADO IS DISTINCT FROM 'S'"),
                           &tr);
        for (int controle : c.Excluidos) {
            del.bind(QStringLiteral("C"), controle);
            del.bind(kN, h.NUM_BORDERO);
            del.execute();
            if (del.rowsAffected() != 1)
                throw Conflito{};
        }
    }
    std::unique_ptr<sql::Statement> ins, upd;
    for (ParcelaContrato &p : c.Parcelas.Linhas) {
        p.Dados.NUM_BORDERO = h.NUM_BORDERO;
        if (p.CONTROLE) {
            if (!upd)
                upd = std::make_unique<sql::Statement>(db, sqlAlteraParcela(), &tr);
            ligaParcela(*upd, p.Dados, false);
            upd->bind(QStringLiteral("CONTROLE"), *p.CONTROLE);
            upd->bind(QStringLiteral("BAIXADO_LIDO"), p.BaixadoLido ? QVariant(*p.BaixadoLido) : QVariant());
            upd->execute();
            if (upd->rowsAffected() != 1)
                throw Conflito{};
        } else {
            if (!ins)
                ins = std::make_unique<sql::Statement>(db, sqlInsereParcela(), &tr);
            ligaParcela(*ins, p.Dados, true);
            ins->execute();
            if (ins->fetch())
                p.CONTROLE = ins->value(0).toInt();
            ins->close();
            p.BaixadoLido = p.Dados.BAIXADO;
        }
    }

    MoveCreditoCliente(db, tr, h.COD_CLIENTE, t.Credito);
    GravaCaixaBordero(db, tr, h.NUM_BORDERO, h.DATA_BORDERO, h.NomeCliente, t.TotalReceber, t.Liquido);
}

ParcelaContrato LeParcela(const sql::Statement &s)
{
    ParcelaContrato c;
    ParcelaFinanciamento &p = c.Dados;
    c.CONTROLE = s.value(QStringLiteral("CONTROLE")).toInt();
    p.NUM_BORDERO = inteiro(s.value(QStringLiteral("NUM_BORDERO")));
    p.ITEM_BORDERO = inteiro(s.value(QStringLiteral("ITEM_BORDERO")));
    p.VALOR_CHEQUE = Currency::fromDouble(flutuante(s.value(QStringLiteral("VALOR_CHEQUE"))));
    p.VALOR_LIQUIDO = Currency::fromDouble(flutuante(s.value(QStringLiteral("VALOR_LIQUIDO"))));
    p.DATA_VENCIMENTO = s.value(QStringLiteral("DATA_VENCIMENTO")).toDate();
    p.DATA_COMPENSA = s.value(QStringLiteral("DATA_COMPENSA")).toDate();
    p.DIAS = inteiro(s.value(QStringLiteral("DIAS")));
    p.NUM_BANCO = inteiro(s.value(QStringLiteral("NUM_BANCO")));
    p.NUM_AGENCIA = texto(s.value(QStringLiteral("NUM_AGENCIA")));
    p.NUM_CONTA = texto(s.value(QStringLiteral("NUM_CONTA")));
    p.DOC_CLIENTE = texto(s.value(QStringLiteral("DOC_CLIENTE")));
    p.NOM_CLIENTE = texto(s.value(QStringLiteral("NOM_CLIENTE")));
    p.BAIXADO = texto(s.value(QStringLiteral("BAIXADO")));
    p.BAIXAR = texto(s.value(QStringLiteral("BAIXAR")));
    p.CHEQUE_FORA = texto(s.value(QStringLiteral("CHEQUE_FORA")));
    p.NUM_DOCUMENTO = texto(s.value(QStringLiteral("NUM_DOCUMENTO")));
    p.SALDO_INICIAL = flutuante(s.value(QStringLiteral("SALDO_INICIAL")));
    p.JUROS = flutuante(s.value(QStringLiteral("JUROS")));
    p.SALDO_ATUALIZADO = flutuante(s.value(QStringLiteral("SALDO_ATUALIZADO")));
    p.AMORTIZACAO = flutuante(s.value(QStringLiteral("AMORTIZACAO")));
    p.SALDO_DEVEDOR = flutuante(s.value(QStringLiteral("SALDO_DEVEDOR")));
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
    const int pos = Atual < 0 ? 0 : Atual;
    ParcelaContrato p;
    p.Dados = parcela;
    Linhas.insert(pos, p);
    Atual = pos;
}

Currency ListaParcelasContrato::ValorChequeAtual() const
{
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

TotaisContrato SomaFinanciamento(const ContratoFinanciamento &c)
{
    TotaisContrato t;
    long double receber = 0, principal = 0, credito = 0;
    for (const ParcelaContrato &p : c.Parcelas.Linhas) {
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

void RenumeraParcelas(ListaParcelasContrato &lista)
{
    int n = 0;
    for (ParcelaContrato &p : lista.Linhas)
        p.Dados.ITEM_BORDERO = ++n;
}

std::optional<ContratoFinanciamento> CarregaFinanciamento(sql::Database &db, int numero)
{
    sql::Transaction tr(db);
    sql::Statement cab(db, QStringLiteral("Select * from BORDERO where NUM_BORDERO = :N and TIPO = 'F'"), &tr);
    cab.bind(kN, numero);
    cab.execute();
    if (!cab.fetch())
        return std::nullopt;
    ContratoFinanciamento c;
    CabecalhoFinanciamento &h = c.Cabecalho;
    h.NUM_BORDERO = numero;
    h.DATA_BORDERO = cab.value(QStringLiteral("DATA_BORDERO")).toDate();
    h.HORA_BORDERO = cab.value(QStringLiteral("HORA_BORDERO")).toDateTime().time();
    const QString plano = texto(cab.value(QStringLiteral("TIPO_FINANCIAMENTO")));
    const int pos = plano.isEmpty() ? 0 : plano.toInt();
    h.Plano = pos >= 0 && pos <= 3 ? PlanoFinanciamento(pos) : PlanoFinanciamento::Simples;
    h.COD_CLIENTE = inteiro(cab.value(QStringLiteral("COD_CLIENTE")));
    h.TAXA = flutuante(cab.value(QStringLiteral("TAXA")));
    h.DESPESA_BANCARIA = flutuante(cab.value(QStringLiteral("DESPESA_BANCARIA")));
    h.OUTRA_DESPESA = flutuante(cab.value(QStringLiteral("OUTRA_DESPESA")));
    const QVariant atendente = cab.value(QStringLiteral("COD_ATENDENTE"));
    if (!atendente.isNull())
        h.COD_ATENDENTE = atendente.toInt();
    FinanciamentoLido lido;
    lido.TOTAL_BORDERO = flutuante(cab.value(QStringLiteral("TOTAL_BORDERO")));
    lido.PAGO_BORDERO = flutuante(cab.value(QStringLiteral("PAGO_BORDERO")));
    lido.QTD_DOCUMENTO = inteiro(cab.value(QStringLiteral("QTD_DOCUMENTO")));
    c.Lido = lido;
    cab.close();

    sql::Statement its(db, QStringLiteral("Select * from ITEM_BORDERO where NUM_BORDERO = :N order by ITEM_BORDERO"), &tr);
    its.bind(kN, numero);
    its.execute();
    while (its.fetch())
        c.Parcelas.Linhas.append(LeParcela(its));
    c.Parcelas.Atual = c.Parcelas.Linhas.isEmpty() ? -1 : 0;
    tr.commit();
    return c;
}

TotaisContrato GravaFinanciamento(sql::Database &db, ContratoFinanciamento &c)
{
    // Each row is stored as the grid shows it, in cents; an instalment of nothing is refused.
    for (ParcelaContrato &p : c.Parcelas.Linhas) {
        p.Dados.VALOR_CHEQUE = Currency::fromDouble(ArredondaCaixa(p.Dados.VALOR_CHEQUE.toLongDouble()));
        p.Dados.VALOR_LIQUIDO = Currency::fromDouble(ArredondaCaixa(p.Dados.VALOR_LIQUIDO.toLongDouble()));
        if (!(p.Dados.VALOR_LIQUIDO.toLongDouble() > 0))
            throw Falha(MsgParcelaSemValor, false);
    }
    const TotaisContrato t = SomaFinanciamento(c);
    ContratoFinanciamento gravado = NaTransacao(db, sql::UpdateKind::Modify, [&](sql::Transaction &tr) {
        ContratoFinanciamento copia = c;
        GravaNaTransacao(db, tr, copia, t);
        return copia;
    });
    c = gravado;
    FinanciamentoLido lido;
    lido.TOTAL_BORDERO = ToCurrency(t.TotalReceber);
    lido.PAGO_BORDERO = ToCurrency(t.Liquido);
    lido.QTD_DOCUMENTO = t.Quantidade;
    c.Lido = lido;
    c.Excluidos.clear();
    return t;
}

ResultadoExclusao ExcluiFinanciamento(sql::Database &db, int numero)
{
    return NaTransacao(db, sql::UpdateKind::Delete, [&](sql::Transaction &tr) {
        sql::Statement baixados(db,
                                QStringLiteral("Select count(*) from ITEM_BORDERO where NUM_BORDERO = :N and BAIXADO = 'S'"),
                                &tr);
        baixados.bind(kN, numero);
        baixados.execute();
        const bool temBaixados = baixados.fetch() && baixados.value(0).toInt() > 0;
        baixados.close();
        if (temBaixados)
            return ResultadoExclusao::ComBaixados;
        const CreditoGuardado g = LeCreditoGuardado(db, tr, numero);
        if (!g.existe)
            return ResultadoExclusao::NaoEncontrado;
        sql::Statement itens(db, QStringLiteral("Delete from ITEM_BORDERO where NUM_BORDERO = :N"), &tr);
        itens.bind(kN, numero);
        itens.execute();
        sql::Statement cab(db, QStringLiteral("Delete from BORDERO where NUM_BORDERO = :N"), &tr);
        cab.bind(kN, numero);
        cab.execute();
        sql::Statement caixa(db, QStringLiteral("Delete from CAIXA where NUM_BORDERO = :P1"), &tr);
        caixa.bind(QStringLiteral("P1"), numero);
        caixa.execute();
        MoveCreditoCliente(db, tr, g.cliente, -g.credito);
        return ResultadoExclusao::Excluido;
    });
}

// ---------------------------------------------------------------------------------------------

ParcelasDoContrato CarregaParcelas(sql::Database &db, const QString &NumBordero)
{
    ParcelasDoContrato r;
    const std::optional<int> numero = [&]() -> std::optional<int> {
        bool ok = false;
        const int n = NumBordero.trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }();
    if (!numero)
        return r;
    sql::Statement s(db,
                     QStringLiteral("SELECT I.*, B.TAXA, B.DATA_BORDERO, C.NOM_CLI, B.COD_CLIENTE "
                                    "FROM ITEM_BORDERO I, BORDERO B, CLIENTES C WHERE I.NUM_BORDERO = B.NUM_BORDERO "
                                    "AND B.COD_CLIENTE = C.CODIGO AND B.TIPO = 'F' AND I.NUM_BORDERO = :P1 "
                                    "ORDER BY I.ITEM_BORDERO"));
    s.bind(QStringLiteral("P1"), *numero);
    s.execute();
    while (s.fetch()) {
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
        if (!(p.VALOR_RECEBIDO > 0))
            falta = ArredondaCaixa(falta + p.VALOR_LIQUIDO);
    }
    return {double(receber), double(recebido), double(falta)};
}

double CalculaValorReceber(sql::Database &db, double parcela, double taxa, const QDate &vencimento,
                           const QDate &pagamento)
{
    if (!vencimento.isValid() || !pagamento.isValid() || pagamento == vencimento)
        return double(ArredondaCaixa(parcela));
    const long double d = std::abs(vencimento.daysTo(pagamento));
    if (pagamento < vencimento) {
        const long double P = parcela;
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
    return NaTransacao(db, sql::UpdateKind::Modify, [&](sql::Transaction &tr) {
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
        const double principal = ToCurrency(ParteDoCredito(flutuante(q.value(0))));
        const int cliente = inteiro(q.value(1));
        q.close();
        MoveCreditoCliente(db, tr, cliente, receber ? -principal : principal);
        return ResultadoBaixa::Feita;
    });
}

} // namespace

ResultadoBaixa BaixaParcela(sql::Database &db, int numero, int item, const QDate &data, double valor)
{
    return MudaParcela(db, numero, item, true, data, valor);
}

ResultadoBaixa CancelaBaixaParcela(sql::Database &db, int numero, int item)
{
    return MudaParcela(db, numero, item, false, QDate(), 0);
}

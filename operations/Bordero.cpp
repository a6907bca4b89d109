/*
 * Loads, stores, deletes and prices a bordero, moving it between the structures in memory and the
 * BORDERO, ITEM_BORDERO, CAIXA and CLIENTES tables. A store sums the totals once, takes a number
 * if the bordero is new, and runs its attempts on copies, so the caller's items change after
 * success alone. Loading leaves a snapshot in Lido; the next store compares it with the row it
 * overwrites and gives up on a difference. Pricing goes from header and item through one
 * calculation back into the item, and leaves storing to the caller.
 */
#include "operations/Bordero.h"

#include "kernel/Clock.h"
#include "kernel/Rounding.h"
#include "core/mensagens/MensagensDados.h"
#include "kernel/ArredondamentoCaixa.h"
#include "operations/Concorrencia.h"
#include "operations/LinhasBordero.h"
#include "platform/sql/Sql.h"

#include <algorithm>
#include <memory>

namespace {

const QString kNumero = QStringLiteral("N");

using linhas::Conflito;
using linhas::DataOuNulo;

// A null string becomes SQL NULL, while an empty one that is not null is stored as empty text.
QVariant textoOuNulo(const QString &s) { return s.isNull() ? QVariant() : QVariant(s); }
QVariant moeda(Currency c) { return QVariant(c.toDouble()); }
QVariant moeda(double v) { return QVariant(ToCurrency(v)); }
QString marca(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// NULL reads as 0 here, so columns where the two differ, such as PARCELA and FATOR, test the
// QVariant themselves when loaded.
int inteiro(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toInt() : 0; }
double flutuante(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }
// Trimming lets a padded code such as "C " compare equal to "C".
QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }
Currency comoMoeda(const QVariant &v) { return Currency::fromDouble(flutuante(v)); }

// Another workstation held or kept changing the rows every store updates (the counter, the
// client's credit) for longer than the store waits: nothing was stored and the user tries again.
const QString &ocupadoPorOutro(bool novo)
{
    return novo ? MsgBordero::NovoNaoGravadoConcorrencia : MsgBordero::NaoGravadoConcorrencia;
}

// The columns an item row gets from the bordero screen (the settlement's columns are left alone).
const QStringList kColunasItem = linhas::Nomes({
    "NUM_BORDERO", "ITEM_BORDERO", "PARCELA", "NUM_BANCO", "NUM_AGENCIA", "NUM_CONTA",
    "NUM_DOCUMENTO", "DOC_CLIENTE", "NOM_CLIENTE", "TEL_CLIENTE", "CHEQUE_FORA", "DATA_LANCAMENTO",
    "DATA_VENCIMENTO", "DATA_COMPENSA", "DIAS", "VALOR_CHEQUE", "VALOR_LIQUIDO", "FATOR",
    "TAXA_IOF", "TAXA_CPMF", "TAXA_ISS", "ADVALOREM", "BAIXADO", "BAIXAR"});

// Binds one item for both the insert and the update. The columns of kColunasItem that have no line
// here, such as VALOR_CHEQUE and DATA_VENCIMENTO, are left to linhas::LigaDocumento, so a column
// added to the list needs its bind in one of the two places.
void ligaItem(sql::Statement &s, const ItemBordero &i)
{
    s.bind(QStringLiteral("NUM_BORDERO"), i.NUM_BORDERO);
    s.bind(QStringLiteral("ITEM_BORDERO"), i.ITEM_BORDERO);
    // An empty PARCELA must go in as NULL: CarregaBordero turns NULL back into an empty value,
    // whereas 0 would come back as an instalment number.
    s.bind(QStringLiteral("PARCELA"), i.PARCELA ? QVariant(*i.PARCELA) : QVariant());
    linhas::LigaDocumento(s, i);
    s.bind(QStringLiteral("NUM_DOCUMENTO"), textoOuNulo(i.NUM_DOCUMENTO));
    s.bind(QStringLiteral("TEL_CLIENTE"), textoOuNulo(i.TEL_CLIENTE));
    s.bind(QStringLiteral("DATA_LANCAMENTO"), DataOuNulo(i.DATA_LANCAMENTO));
    s.bind(QStringLiteral("DIAS"), i.DIAS);
    s.bind(QStringLiteral("FATOR"), i.FATOR ? QVariant(*i.FATOR) : QVariant());
    s.bind(QStringLiteral("TAXA_IOF"), moeda(i.TAXA_IOF));
    s.bind(QStringLiteral("TAXA_CPMF"), moeda(i.TAXA_CPMF));
    s.bind(QStringLiteral("TAXA_ISS"), moeda(i.TAXA_ISS));
    s.bind(QStringLiteral("ADVALOREM"), moeda(i.ADVALOREM));
    s.bind(QStringLiteral("BAIXADO"), i.BAIXADO);
    s.bind(QStringLiteral("BAIXAR"), i.BAIXAR);
}

// Flags and charges come from the header boxes, sums from the totals worked out by SomaBordero.
// DATA_ALTERADO is not bound here, because the insert has no such parameter.
void ligaCabecalho(sql::Statement &s, const CabecalhoBordero &c, const TotaisBordero &t)
{
    linhas::LigaCabecalho(s, c, t.Quantidade, t.TotalReceber, t.Liquido);
    s.bind(QStringLiteral("TIPO_JURO_FACTORING"), c.Composto ? QStringLiteral("1") : QStringLiteral("0"));
    s.bind(QStringLiteral("TIPO_FACTORING"), TipoFactoring(c.Tipo));
    s.bind(QStringLiteral("IOF_BORDERO"), marca(c.Iof));
    // With IOF switched off the stored total is zero, even if the items still carry TAXA_IOF from
    // an earlier pricing.
    s.bind(QStringLiteral("TOTAL_IOF"), moeda(c.Iof ? t.Iof : 0.0));
    s.bind(QStringLiteral("CPMF_BORDERO"), marca(c.Cpmf));
    s.bind(QStringLiteral("ADVALOREM_BORDERO"), marca(c.AdValorem));
    s.bind(QStringLiteral("ISS_BORDERO"), marca(c.Iss));
    s.bind(QStringLiteral("TAXA_CHEQUE"), marca(c.TaxaCheque));
    s.bind(QStringLiteral("TAC_BORDERO"), marca(c.Tac));
    s.bind(QStringLiteral("ARREDONDA"), moeda(c.ARREDONDA));
    s.bind(QStringLiteral("TAXA_ABERTURA"), moeda(c.TAXA_ABERTURA));
    s.bind(QStringLiteral("ADVALOREM"), moeda(t.Encargos));
}

const QStringList kColunasCabecalho = linhas::Nomes({
    "DATA_BORDERO", "HORA_BORDERO", "TIPO_JURO_FACTORING", "TIPO_FACTORING", "IOF_BORDERO", "TOTAL_IOF",
    "CPMF_BORDERO", "ADVALOREM_BORDERO", "ISS_BORDERO", "TAXA_CHEQUE", "TAC_BORDERO", "COD_CLIENTE",
    "QTD_DOCUMENTO", "TOTAL_BORDERO", "PAGO_BORDERO", "TAXA", "ARREDONDA", "DESPESA_BANCARIA", "OUTRA_DESPESA",
    "TAXA_ABERTURA", "ADVALOREM"});

// One attempt of the store inside `tr`.
void GravaNaTransacao(sql::Database &db, sql::Transaction &tr, Bordero &b, const TotaisBordero &t,
                      const QDateTime &agora)
{
    // The header goes first, because on a rewrite its old values decide whether the rest is
    // written at all. `b` is changed on the way (keys, BaixadoLido), so the caller must pass a
    // copy that can be thrown away.
    CabecalhoBordero &c = b.Cabecalho;

    // Header.
    if (b.Novo()) {
        sql::Statement s(db, linhas::SqlCabecalho(true, kColunasCabecalho), &tr);
        ligaCabecalho(s, c, t);
        Passo(sql::UpdateKind::Insert, [&] { s.execute(); });
    } else {
        // RETURNING OLD gives the row as it stood before this very update, so reading the old
        // values and writing the new ones is one statement and no other change fits between them.
        sql::Statement s(db,
                         linhas::SqlCabecalho(false, kColunasCabecalho, QStringLiteral("DATA_ALTERADO = :DATA_ALTERADO"),
                                              QStringLiteral("RETURNING OLD.NUM_BORDERO, OLD.COD_CLIENTE, "
                                                             "OLD.TOTAL_BORDERO, OLD.DATA_ALTERADO")),
                         &tr);
        ligaCabecalho(s, c, t);
        s.bind(QStringLiteral("DATA_ALTERADO"), agora);
        Passo(sql::UpdateKind::Modify, [&] { s.execute(); });
        // No row means that the bordero was deleted after it was loaded; there is nothing left to
        // rewrite.
        if (!s.fetch() || s.value(0).isNull())
            throw Conflito{};
        const int clienteAntigo = inteiro(s.value(1));
        // A NULL total reads as 0 here as it does in CarregaBordero, so the exact comparison below
        // holds for it too.
        const double totalAntigo = flutuante(s.value(2));
        // A bordero that was never altered has NULL here, which gives an invalid date on both
        // sides, and two invalid dates compare equal.
        const QDateTime alteradoAntigo = s.value(3).toDateTime();
        // What was read when the bordero was loaded must still be what is stored: another
        // workstation's change in between would otherwise be overwritten unseen.
        if (clienteAntigo != b.Lido->COD_CLIENTE || totalAntigo != b.Lido->TOTAL_BORDERO
            || alteradoAntigo != b.Lido->DATA_ALTERADO)
            throw Conflito{};
        s.close();
        // Give back what the stored bordero took.
        Passo(sql::UpdateKind::Modify, [&] { MoveCreditoCliente(db, tr, clienteAntigo, -totalAntigo); });
    }

    // Items: removed, changed, new.
    Passo(sql::UpdateKind::Insert, [&] {
        // A false result ends the attempt as a conflict before an item is changed or inserted.
        if (!linhas::ApagaItens(db, tr, c.NUM_BORDERO, b.Excluidos))
            throw Conflito{};
        // Both column lists are the same and both paths bind through ligaItem, so a changed row
        // and a new one receive the same set of values.
        linhas::EscritaItens escrita(db, tr, kColunasItem, kColunasItem);
        for (ItemBordero &i : b.Itens) {
            // The key decides the path: an item with CONTROLE is already a row and is updated,
            // with BaixadoLido as the state it is expected to have; one without is inserted and
            // receives its key.
            if (i.CONTROLE) {
                if (!escrita.Altera(*i.CONTROLE, i.BaixadoLido, [&](sql::Statement &s) { ligaItem(s, i); }))
                    throw Conflito{};
            } else {
                i.CONTROLE = escrita.Insere([&](sql::Statement &s) { ligaItem(s, i); });
            }
            // The row now holds this state, so it is what the next store has to expect.
            i.BaixadoLido = i.BAIXADO;
        }
    });

    // Cash rows, then the credit: the client's row, which every store for that client updates, is
    // locked last, for the shortest time.
    Passo(sql::UpdateKind::Modify, [&] {
        GravaCaixaBordero(db, tr, c.NUM_BORDERO, c.DATA_BORDERO, c.NomeCliente, t.TotalReceber, t.Liquido);
        // For a rewrite this is the second half of the movement. With 1000 stored and 1200 now,
        // the client first got 1000 back and here gives 1200, a net 200 less available. If the
        // client was changed, the old one keeps the 1000 and the new one bears the full 1200.
        MoveCreditoCliente(db, tr, c.COD_CLIENTE, t.TotalReceber);
    });
}

} // namespace

// Moves the client's credit by `valor`: a positive value takes it (DISPONIVEL down, SALDO_DEVEDOR
// up), a negative one gives it back. One update that the database applies to the row as it is,
// so that two workstations storing for the same client both count. A work without a client
// (code 0) moves nothing.
void MoveCreditoCliente(sql::Database &db, sql::Transaction &tr, int cliente, double valor)
{
    // Leaving early also keeps code 0 away from the check at the end, which treats an update that
    // touched no row as an error.
    if (valor == 0.0 || cliente == 0)
        return;
    // NULL amounts count as zero, and rounding to four places stops floating-point residue from
    // building up over many movements. With DISPONIVEL 5000 and SALDO_DEVEDOR 1200, a `valor` of
    // 300 gives 4700 and 1500, and -300 afterwards restores both.
    sql::Statement s(db,
                     QStringLiteral("UPDATE CLIENTES SET DISPONIVEL = ROUND(COALESCE(DISPONIVEL, 0) - CAST(:V AS DOUBLE PRECISION), 4), "
                                    "SALDO_DEVEDOR = ROUND(COALESCE(SALDO_DEVEDOR, 0) + CAST(:V AS DOUBLE PRECISION), 4) "
                                    "WHERE CODIGO = :C"),
                     &tr);
    s.bind(QStringLiteral("V"), ToCurrency(valor));
    s.bind(QStringLiteral("C"), cliente);
    s.execute();
    // The client's row is there (the borderos' key to CLIENTES keeps it), yet while other
    // workstations keep changing it the engine may pass it over without an error: a store that
    // committed then would hold a bordero whose credit never moved. The work runs again instead.
    if (s.rowsAffected() != 1)
        throw sql::Error::rowPassedOver(QStringLiteral("The credit of client %1 was not moved").arg(cliente));
}

// Deleting before inserting makes the call repeatable: however often a bordero is stored, its
// number ends with one pair of rows. Borderos and financing contracts draw on one counter, so the
// delete by number does not reach the rows of the other kind.
void GravaCaixaBordero(sql::Database &db, sql::Transaction &tr, int numero, const QDate &data,
                       const QString &justificativa, double entrada, double saida)
{
    sql::Statement del(db, QStringLiteral("DELETE FROM CAIXA WHERE NUM_BORDERO = :P1"), &tr);
    del.bind(QStringLiteral("P1"), numero);
    del.execute();
    sql::Statement caixa(db,
                         QStringLiteral("INSERT INTO CAIXA (ENT_SAI, TIPO, DATA, VALOR, JUSTIFICATIVA, NUM_BORDERO) "
                                        "VALUES (:ENT_SAI, :TIPO, :DATA, :VALOR, :JUSTIFICATIVA, :NUM_BORDERO)"),
                         &tr);
    // One statement serves both rows; each call binds all six parameters again, so nothing is
    // carried over from the previous row.
    auto linha = [&](const QString &entSai, const QString &tipo, double valor) {
        caixa.bind(QStringLiteral("ENT_SAI"), entSai);
        caixa.bind(QStringLiteral("TIPO"), tipo);
        caixa.bind(QStringLiteral("DATA"), DataOuNulo(data));
        caixa.bind(QStringLiteral("VALOR"), moeda(valor));
        caixa.bind(QStringLiteral("JUSTIFICATIVA"), justificativa);
        caixa.bind(QStringLiteral("NUM_BORDERO"), numero);
        caixa.execute();
    };
    // Cheques of 1000 bought for 950 give an ENTRADA of 1000 and a SAIDA of 950, so the pair
    // raises the book by 50. Both rows are written even when an amount is zero.
    linha(QStringLiteral("ENTRADA"), QStringLiteral("CHEQUE"), entrada);
    linha(QStringLiteral("SAIDA"), QStringLiteral("FACTORING"), saida);
}

// ---------------------------------------------------------------------------------------------

QString TipoFactoring(TipoBordero tipo)
{
    switch (tipo) {
    case TipoBordero::Cheque: return QStringLiteral("C");
    case TipoBordero::Boleto: return QStringLiteral("B");
    case TipoBordero::Parcelamento: return QStringLiteral("P");
    }
    // Reached by a value outside the three enumerators alone; it is then stored as a cheque
    // bordero.
    return QStringLiteral("C");
}

TipoBordero TipoDeFactoring(const QString &tipoFactoring)
{
    const QString t = tipoFactoring.trimmed();
    if (t == QLatin1String("C"))
        return TipoBordero::Cheque;
    if (t == QLatin1String("B"))
        return TipoBordero::Boleto;
    // A NULL column ends here as well, since texto turns it into an empty string.
    return TipoBordero::Parcelamento;
}

TotaisPrecificacao TotaisDosItens(const QList<ItemBordero> &itens)
{
    TotaisPrecificacao t;
    for (const ItemBordero &i : itens) {
        if (i.Recusado())
            continue;
        t.Iof += i.TAXA_IOF.toLongDouble();
        t.Iss += i.TAXA_ISS.toLongDouble();
        t.Cpmf += i.TAXA_CPMF.toLongDouble();
        // The charges include CPMF and ISS, which also have totals of their own, so the sums must
        // not be added together. An item with CPMF 0.38, ad valorem 5.00 and ISS 0.25 adds 5.63
        // here.
        t.Encargos += i.TAXA_CPMF.toLongDouble() + i.ADVALOREM.toLongDouble() + i.TAXA_ISS.toLongDouble();
    }
    return t;
}

// Adds at full precision and rounds the finished sums, unlike RecalculaBordero, which rounds after
// each item.
TotaisBordero SomaBordero(const Bordero &b)
{
    TotaisBordero t;
    t.Quantidade = int(b.Itens.size());
    long double receber = 0, liquido = 0, cancelado = 0;
    for (const ItemBordero &i : b.Itens) {
        if (i.Recusado()) {
            cancelado += i.VALOR_CHEQUE.toLongDouble();
            continue;
        }
        receber += i.VALOR_CHEQUE.toLongDouble();
        liquido += i.VALOR_LIQUIDO.toLongDouble();
    }
    const CabecalhoBordero &c = b.Cabecalho;
    t.TotalReceber = double(ArredondaCaixa(receber));
    // The items' net is rounded before the header's adjustments are applied, so the result matches
    // the sum of the figures shown to two places.
    const long double liquidoItens = ArredondaCaixa(liquido);
    // Items worth 950.00 net with a rounding of 0.50, bank fees of 10.00 and other charges of 5.00
    // give 935.50. TAXA_ABERTURA takes no part.
    t.Liquido = double(ArredondaCaixa(liquidoItens + c.ARREDONDA - c.DESPESA_BANCARIA - c.OUTRA_DESPESA));
    t.Cancelado = double(ArredondaCaixa(cancelado));
    const TotaisPrecificacao p = TotaisDosItens(b.Itens);
    t.Iof = double(p.Iof);
    t.Iss = double(p.Iss);
    t.Cpmf = double(p.Cpmf);
    t.Encargos = double(p.Encargos);
    return t;
}

int ProximoNumeroProposto(sql::Database &db)
{
    // Reads without reserving: with the counter at 41, two workstations may both see 42 proposed.
    // The number that counts is the one TomaNumeroBordero returns. A NULL counter proposes 1.
    return inteiro(db.scalar(QStringLiteral("Select Cod_Bordero from CONTADOR"))) + 1;
}

int TomaNumeroBordero(sql::Database &db)
{
    return sql::TomaContador(db, QStringLiteral("COD_BORDERO"));
}

std::optional<Bordero> CarregaBordero(sql::Database &db, int numero)
{
    sql::Transaction tr(db);
    sql::Statement cab(db, QStringLiteral("Select * from BORDERO where NUM_BORDERO = :N"), &tr);
    // Leaving without a commit loses nothing, as the transaction has only read.
    if (!linhas::AchaPorNumero(cab, numero))
        return std::nullopt;

    Bordero b;
    CabecalhoBordero &c = b.Cabecalho;
    // Fills the header fields not read below, COD_CLIENTE among them, so it has to run before the
    // snapshot copies that code.
    linhas::LeCabecalho(cab, c, numero);
    c.Tipo = TipoDeFactoring(texto(cab.value(QStringLiteral("TIPO_FACTORING"))));
    // Everything but "0" sets Composto, NULL included, whereas the flags below need an explicit
    // "1" and read NULL as off.
    c.Composto = texto(cab.value(QStringLiteral("TIPO_JURO_FACTORING"))) != QLatin1String("0");
    auto marcado = [&](const char *col) { return texto(cab.value(QLatin1String(col))) == QLatin1String("1"); };
    c.Iof = marcado("IOF_BORDERO");
    c.Cpmf = marcado("CPMF_BORDERO");
    c.AdValorem = marcado("ADVALOREM_BORDERO");
    c.Iss = marcado("ISS_BORDERO");
    c.TaxaCheque = marcado("TAXA_CHEQUE");
    c.Tac = marcado("TAC_BORDERO");
    c.ARREDONDA = flutuante(cab.value(QStringLiteral("ARREDONDA")));
    c.TAXA_ABERTURA = flutuante(cab.value(QStringLiteral("TAXA_ABERTURA")));
    // The snapshot keeps what the row held, apart from the header that the screen may edit;
    // GravaNaTransacao compares it with the values returned by its update.
    BorderoLido lido;
    lido.COD_CLIENTE = c.COD_CLIENTE;
    lido.TOTAL_BORDERO = flutuante(cab.value(QStringLiteral("TOTAL_BORDERO")));
    lido.DATA_ALTERADO = cab.value(QStringLiteral("DATA_ALTERADO")).toDateTime();
    // From here on Novo() is false, so a later store rewrites the row instead of taking a new
    // number.
    b.Lido = lido;
    cab.close();

    sql::Statement its(db, QStringLiteral("Select * from ITEM_BORDERO where NUM_BORDERO = :N order by ITEM_BORDERO"), &tr);
    its.bind(kNumero, numero);
    its.execute();
    while (its.fetch()) {
        ItemBordero i;
        // Setting the key makes the next store update this row rather than insert a second one.
        i.CONTROLE = its.value(QStringLiteral("CONTROLE")).toInt();
        i.NUM_BORDERO = inteiro(its.value(QStringLiteral("NUM_BORDERO")));
        i.ITEM_BORDERO = inteiro(its.value(QStringLiteral("ITEM_BORDERO")));
        const QVariant parcela = its.value(QStringLiteral("PARCELA"));
        if (parcela.isValid() && !parcela.isNull())
            i.PARCELA = parcela.toInt();
        linhas::LeDocumento(its, i);
        // " " marks an instalment's document: kept as stored.
        const QVariant doc = its.value(QStringLiteral("NUM_DOCUMENTO"));
        // texto is avoided because its trimming would turn " " into an empty string, and the next
        // store would then write that back.
        i.NUM_DOCUMENTO = doc.isNull() ? QString() : doc.toString();
        i.TEL_CLIENTE = texto(its.value(QStringLiteral("TEL_CLIENTE")));
        i.BAIXADO = texto(its.value(QStringLiteral("BAIXADO")));
        i.BAIXAR = texto(its.value(QStringLiteral("BAIXAR")));
        i.DATA_LANCAMENTO = its.value(QStringLiteral("DATA_LANCAMENTO")).toDate();
        i.DATA_BAIXA = its.value(QStringLiteral("DATA_BAIXA")).toDate();
        i.DIAS = inteiro(its.value(QStringLiteral("DIAS")));
        const QVariant fator = its.value(QStringLiteral("FATOR"));
        if (fator.isValid() && !fator.isNull())
            i.FATOR = fator.toDouble();
        i.TAXA_IOF = comoMoeda(its.value(QStringLiteral("TAXA_IOF")));
        i.TAXA_CPMF = comoMoeda(its.value(QStringLiteral("TAXA_CPMF")));
        i.TAXA_ISS = comoMoeda(its.value(QStringLiteral("TAXA_ISS")));
        i.ADVALOREM = comoMoeda(its.value(QStringLiteral("ADVALOREM")));
        // A NULL state leaves BaixadoLido empty, so Altera can be told "was NULL" as something
        // different from an empty text.
        const QVariant baixado = its.value(QStringLiteral("BAIXADO"));
        if (baixado.isValid() && !baixado.isNull())
            i.BaixadoLido = baixado.toString().trimmed();
        b.Itens.append(i);
    }
    tr.commit();
    return b;
}

ResultadoGravacao GravaBordero(sql::Database &db, Bordero &b)
{
    CabecalhoBordero &c = b.Cabecalho;
    // The totals are summed before the nets are rounded further down, so they come from the nets
    // at the precision the pricing left them. They stay the same through all attempts.
    const TotaisBordero t = SomaBordero(b);

    const bool novo = b.Novo();
    if (novo) {
        try {
            // The number goes straight into the caller's header and stays there if the store
            // fails. Lido is still empty then, so the next try takes another: if 42 fails, the
            // retry gets 43 and 42 is never used.
            c.NUM_BORDERO = TomaNumeroBordero(db);
        } catch (const sql::Error &e) {
            throw linhas::Recusa(e, sql::UpdateKind::Modify, ocupadoPorOutro(novo));
        }
    }

    // Numbering and rounding are done on a copy, which leaves the caller's items untouched when
    // the store is refused.
    QList<ItemBordero> itens = b.Itens;
    for (ItemBordero &i : itens) {
        i.NUM_BORDERO = c.NUM_BORDERO;
        // Digits after the third decimal are cut off and an exact half goes to the even cent:
        // 950.1250 and 950.1259 both become 950.12, while 950.3750 becomes 950.38.
        i.VALOR_LIQUIDO = Currency::fromDouble(ArredondaL(i.VALOR_LIQUIDO.toLongDouble(), 2));
    }
    Bordero base = b;
    base.Itens = itens;
    // Taken once, so that the time written to the row and the one remembered in Lido are the same
    // whichever attempt succeeds.
    const QDateTime agora = Clock::now();

    // Another workstation moving the same client's credit at the same moment makes the server
    // refuse one of the two updates; the store then starts again from the top after a pause. A
    // row held longer than the lock timeout ends the store: the user is told and tries again.
    b = linhas::GravaComRetentativa(db, sql::UpdateKind::Modify, ocupadoPorOutro(novo), [&](sql::Transaction &tr) {
        // Each attempt needs a fresh copy. An insert puts the new key into the item, and if that
        // attempt were rolled back, a reused item would make the next one update a row that no
        // longer exists.
        Bordero gravado = base;
        GravaNaTransacao(db, tr, gravado, t, agora);
        return gravado;
    });
    // The bordero in memory is now the stored one: storing it again changes it.
    BorderoLido lido;
    lido.COD_CLIENTE = b.Cabecalho.COD_CLIENTE;
    // The next store compares this with the column by plain equality of doubles, so it has to be
    // the amount in its stored form, not the raw sum.
    lido.TOTAL_BORDERO = ToCurrency(t.TotalReceber);
    // The insert does not write DATA_ALTERADO, so a new bordero is remembered without a date; a
    // rewrite has just stored `agora`.
    lido.DATA_ALTERADO = novo ? QDateTime() : agora;
    b.Lido = lido;
    // These rows are gone; keeping their keys would make the next store ask for them to be deleted
    // again.
    b.Excluidos.clear();
    ResultadoGravacao r;
    r.Numero = b.Cabecalho.NUM_BORDERO;
    r.Totais = t;
    return r;
}

ResultadoExclusao ExcluiBordero(sql::Database &db, int numero)
{
    try {
        return sql::EmTransacao(db, kPoliticaExclusao, [&](sql::Transaction &tr) {
            // Checked before the first delete and inside the same transaction, so a bordero with
            // settled items is refused with nothing touched.
            if (linhas::TemItemBaixado(db, tr, numero)) {
                tr.rollback();
                return ResultadoExclusao::ComBaixados;
            }
            // Items and cash rows go before it is known whether the header exists; the rollback
            // below undoes this when it does not.
            linhas::ApagaItensECaixa(db, tr, numero);
            sql::Statement cab(db,
                               QStringLiteral("Delete from BORDERO where NUM_BORDERO = :N "
                                              "RETURNING NUM_BORDERO, COD_CLIENTE, TOTAL_BORDERO"),
                               &tr);
            // The delete returns the row it removed, so client and total are the stored ones at
            // that moment and need no separate read.
            if (!linhas::AchaPorNumero(cab, numero) || cab.value(0).isNull()) {
                tr.rollback();
                return ResultadoExclusao::NaoEncontrado;
            }
            const int cliente = inteiro(cab.value(1));
            const double total = flutuante(cab.value(2));
            cab.close();
            // The minus sign gives the credit back: a total of 1000 raises DISPONIVEL by 1000 and
            // lowers SALDO_DEVEDOR by as much.
            MoveCreditoCliente(db, tr, cliente, -total);
            return ResultadoExclusao::Excluido;
        });
    } catch (const sql::Error &e) {
        throw FalhaDoBanco(e, sql::UpdateKind::Delete);
    }
}

// ---------------------------------------------------------------------------------------------
// Pricing

DocumentoPrecificacao DocumentoDoCabecalho(const CabecalhoBordero &c)
{
    // Covers the header's share alone. The out-of-town flag, due date and face value belong to an
    // item and are added by PrecificaItem.
    DocumentoPrecificacao d;
    d.Iof = c.Iof;
    d.DataBordero = c.DATA_BORDERO;
    d.TaxaBordero = c.TAXA;
    d.Cpmf = c.Cpmf;
    d.AdValorem = c.AdValorem;
    d.Iss = c.Iss;
    d.TaxaCheque = c.TaxaCheque;
    // Only slips are told apart here; cheques and instalments both give false.
    d.Boleto = c.Tipo == TipoBordero::Boleto;
    d.Composto = c.Composto;
    d.CodigoCliente = QString::number(c.COD_CLIENTE);
    return d;
}

ResultadoPrecificacao PrecificaItem(ItemBordero &item, TipoItem tipo, const CabecalhoBordero &c,
                                    FontePrecificacao &fonte, const CacheParametros &cache,
                                    const CalendarioFeriados &calendario)
{
    DocumentoPrecificacao doc = DocumentoDoCabecalho(c);
    doc.Fora = item.CHEQUE_FORA == QLatin1String("S");
    doc.Vencimento = item.DATA_VENCIMENTO;
    doc.Valor = item.VALOR_CHEQUE;
    // Read once per call and used for both the net value and the compensation date, so the two
    // cannot rest on different parameters.
    const ParametrosPrecificacao p = fonte.Parametros();
    // With ad valorem switched off the source is not asked at all, and the calculation receives
    // zero.
    const Currency adValorem = doc.AdValorem ? fonte.AdValoremCliente(doc.CodigoCliente) : Currency();
    const ResultadoPrecificacao r = CalculaValorLiquido(doc, p, cache, adValorem, calendario);
    // The item's kind is decided by `tipo`, not by the header, so the caller must pass one that
    // agrees with c.Tipo.
    const ValoresItem v = tipo == TipoItem::Boleto ? ValoresBoleto(r) : ValoresCheque(r);
    item.VALOR_LIQUIDO = v.VALOR_LIQUIDO;
    item.DIAS = v.DIAS;
    item.TAXA_IOF = v.TAXA_IOF;
    item.ADVALOREM = v.ADVALOREM;
    // CPMF and ISS are taken from the calculation itself, the same way for both kinds; the other
    // amounts pass through the rules of the kind first.
    item.TAXA_CPMF = Currency::fromDouble(r.Cpmf);
    item.TAXA_ISS = Currency::fromDouble(r.Iss);
    item.DATA_COMPENSA = DataCompensacao(tipo, doc.Fora, item.DATA_VENCIMENTO, p, calendario);
    return r;
}

namespace {

// PARAMETROS and the client's ad valorem read once for a whole repricing: one "Recalcular" prices
// every item with the same row.
class FonteDoRecalculo : public FontePrecificacao {
public:
    // Keeps a reference, so the wrapped source must outlive this object.
    explicit FonteDoRecalculo(FontePrecificacao &fonte) : m_fonte(fonte) {}
    ParametrosPrecificacao Parametros() override
    {
        // Filled at the first request, so a bordero with no item to price reads nothing.
        if (!m_parametros)
            m_parametros = m_fonte.Parametros();
        return *m_parametros;
    }
    Currency AdValoremCliente(const QString &codigo) override
    {
        // The cached value belongs to one client code; a different code replaces it. Within a
        // repricing the code comes from the header, so one request is enough.
        if (!m_adValorem || codigo != m_cliente) {
            m_adValorem = m_fonte.AdValoremCliente(codigo);
            m_cliente = codigo;
        }
        return *m_adValorem;
    }

private:
    FontePrecificacao &m_fonte;
    std::optional<ParametrosPrecificacao> m_parametros;
    std::optional<Currency> m_adValorem;
    QString m_cliente;
};

} // namespace

ResultadoRecalculo RecalculaBordero(Bordero &b, FontePrecificacao &fonte, const CacheParametros &cache,
                                    const CalendarioFeriados &calendario)
{
    const CabecalhoBordero &c = b.Cabecalho;
    FonteDoRecalculo fixa(fonte);
    // Instalments would count as cheques here, but the loop passes them by before `tipo` is used.
    const TipoItem tipo = c.Tipo == TipoBordero::Boleto ? TipoItem::Boleto : TipoItem::Cheque;
    ResultadoRecalculo r;
    long double receber = 0, liquido = 0, cancelado = 0;
    for (ItemBordero &i : b.Itens) {
        // An instalment's net is its share of the plan, so there is no calculation to repeat and
        // its dates stay as they are.
        if (c.Tipo == TipoBordero::Parcelamento) {
            receber = ArredondaCaixa(receber + i.VALOR_CHEQUE.toLongDouble());
            liquido = ArredondaCaixa(liquido + i.VALOR_LIQUIDO.toLongDouble());
            continue;
        }
        if (i.Recusado()) {
            cancelado = ArredondaCaixa(cancelado + i.VALOR_CHEQUE.toLongDouble());
            continue;
        }
        // The same pricing as when the item was typed, so that its days, compensation date and
        // net value always come from one calculation; the net stays at four places here.
        const ResultadoPrecificacao pr = PrecificaItem(i, tipo, c, fixa, cache, calendario);
        // Overwrites the net that PrecificaItem wrote, which for a cheque has two places.
        // GravaBordero rounds it to cents when the bordero is stored.
        i.VALOR_LIQUIDO = Currency::fromDouble(pr.Liquido);
        receber = ArredondaCaixa(receber + i.VALOR_CHEQUE.toLongDouble());
        liquido = ArredondaCaixa(liquido + i.VALOR_LIQUIDO.toLongDouble());
    }
    r.TotalReceber = receber;
    r.Cancelado = cancelado;
    // The adjustments apply even without items: an empty bordero with a bank fee of 10.00 and
    // nothing else shows -10.00.
    r.Liquido = ArredondaCaixa(liquido + c.ARREDONDA - c.DESPESA_BANCARIA - c.OUTRA_DESPESA);
    r.TaxaAbertura = 0;
    return r;
}

ResultadoRecalculo RecalculaBordero(sql::Database &db, Bordero &b, const CacheParametros &cache)
{
    FontePrecificacaoBanco fonte(db);
    // Loaded before the loop and shared by all items; both this and the source live until the
    // repricing returns.
    const FeriadosFixos feriados = FeriadosFixos::Carrega(db);
    return RecalculaBordero(b, fonte, cache, feriados);
}

QList<ItemBordero> GeraParcelas(int quantidade, double valorBruto, Currency fator, double valorLiquido,
                                const QDate &lancamento, const QString &docCliente,
                                const QString &nomeCliente, int primeiroItem)
{
    QList<ItemBordero> itens;
    // This also protects the divisions below from a zero count.
    if (quantidade <= 0)
        return itens;
    // Gross and net split in cents; the last instalment takes what the rounded shares leave.
    const long double bruto = ArredondaCaixa(valorBruto), liquido = ArredondaCaixa(valorLiquido);
    // 100.00 in three parts gives shares of 33.33; the last row is 100.00 - 66.66 = 33.34. Where
    // the share was rounded up, the last row is the smaller one instead. The net is split on its
    // own in the same way.
    const long double cotaBruta = ArredondaCaixa(bruto / quantidade);
    const long double cotaLiquida = ArredondaCaixa(liquido / quantidade);
    for (int i = 1; i <= quantidade; ++i) {
        const bool ultima = i == quantidade;
        const Currency parcela =
            Currency::fromDouble(ultima ? ArredondaCaixa(bruto - cotaBruta * (quantidade - 1)) : cotaBruta);
        const Currency parcelaLiquida =
            Currency::fromDouble(ultima ? ArredondaCaixa(liquido - cotaLiquida * (quantidade - 1)) : cotaLiquida);
        ItemBordero it;
        // The position in the bordero and the instalment number run separately: three instalments
        // from item 4 are items 4, 5 and 6 with PARCELA 1, 2 and 3.
        it.ITEM_BORDERO = primeiroItem + i - 1;
        it.PARCELA = i;
        it.DOC_CLIENTE = docCliente;
        it.NOM_CLIENTE = nomeCliente;
        it.NUM_BANCO = 0;
        it.NUM_AGENCIA = QStringLiteral("0");
        it.NUM_CONTA = QStringLiteral("0");
        it.NUM_DOCUMENTO = QStringLiteral(" ");
        it.TEL_CLIENTE = QString();
        it.VALOR_CHEQUE = parcela;
        it.VALOR_LIQUIDO = parcelaLiquida;
        it.DATA_LANCAMENTO = lancamento;
        // Steps of 30 calendar days, not months: a launch on 31 January of a common year makes the
        // first instalment due on 2 March.
        it.DATA_VENCIMENTO = lancamento.addDays(30 * i);
        // The compensation date is the due date itself; no calendar is consulted, so weekends and
        // holidays do not shift it.
        it.DATA_COMPENSA = it.DATA_VENCIMENTO;
        it.DIAS = 0;
        // Kept with the row for reference; the net shares above are not derived from it.
        it.FATOR = fator.toDouble();
        itens.append(it);
    }
    return itens;
}

void RenumeraItens(QList<ItemBordero> &itens)
{
    // Only the position changes. CONTROLE stays, so at the next store each row is still found by
    // its key and gets its new number: after removing the second of three items, the third becomes
    // 2.
    int n = 0;
    for (ItemBordero &i : itens)
        i.ITEM_BORDERO = ++n;
}

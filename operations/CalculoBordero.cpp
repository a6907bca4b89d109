/*
 * Turns a face value, a monthly rate and two dates into a net amount, and keeps groups of such
 * documents in CALCBORDERO and ITEM_CALCBORDERO. The arithmetic sits in the
 * CalculaValorLiquidoReduzido that takes parameters already read; the other pricing functions
 * gather its inputs, and those serving document rows round its net to cents. A calculation takes
 * its number first, is filled and repriced in memory, and is then stored. Storing chooses between
 * insert and update by Novo for the header and by the presence of CONTROLE for each document, so
 * loading must set both.
 */
#include "operations/CalculoBordero.h"

#include "core/mensagens/MensagensDados.h"
#include "kernel/ArredondamentoCaixa.h"
#include "kernel/Rounding.h"
#include "platform/sql/Channel.h"
#include "operations/Concorrencia.h"
#include "operations/LinhasBordero.h"
#include "platform/sql/Sql.h"

namespace {

// An invalid date is bound as a null value, so the column becomes NULL.
QVariant dataOuNulo(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
QString marca(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
// Null and blank columns both give an empty string, and trimming lets a padded "1" still compare
// equal to "1".
QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// QDate::daysTo gives 0 when either date is invalid, so without this check a missing date would be
// priced as a term of zero days.
void exigeData(const QDate &d, const char *qual)
{
    if (!d.isValid())
        throw std::invalid_argument(std::string("data inválida: ") + qual);
}

// Pricing and DataCompensacaoCalculo both take the float days from here, which keeps the days
// charged and the stored date on the same choice of parameter.
int diasFlutuantes(bool fora, const ParametrosPrecificacao &p)
{
    return fora ? p.DIAS_DOC_FORA : p.DIAS_DOC_DENTRO;
}

// Serves both the UPDATE and the INSERT of GravaCalculo, whose parameters carry the column names.
// LigaDocumento binds the columns handled in LinhasBordero; the two bound here complete the row.
void ligaItem(sql::Statement &s, int numero, const ItemCalculo &i)
{
    linhas::LigaDocumento(s, i);
    s.bind(QStringLiteral("NUM_BORDERO"), numero);
    s.bind(QStringLiteral("NUM_DOCUMENTO"), i.NUM_DOCUMENTO);
}

// GravaCalculo builds both of its document statements from this list by splitting and replacing on
// ", ", so the separator must stay a comma and one space. A column added here also needs a value
// bound through ligaItem.
const QString kColunasItem = QStringLiteral(
    "NUM_BORDERO, DOC_CLIENTE, NOM_CLIENTE, NUM_BANCO, NUM_AGENCIA, NUM_CONTA, NUM_DOCUMENTO, "
    "DATA_VENCIMENTO, VALOR_CHEQUE, VALOR_LIQUIDO, CHEQUE_FORA, DATA_COMPENSA");

} // namespace

// ---------------------------------------------------------------------------------------------
// Reduced pricing

ResultadoPrecificacao CalculaValorLiquidoReduzido(const DocumentoCalculo &doc, const ParametrosPrecificacao &p,
                                                  const QString &mudaDiaUtil, Currency adValoremCliente,
                                                  const CalendarioFeriados &calendario)
{
    exigeData(doc.DataBordero, "data do bordero");
    exigeData(doc.Vencimento, "vencimento");

    ResultadoPrecificacao r;
    const long double valor = doc.Valor.toLongDouble();

    int dias = DiasDocumento(doc.DataBordero, doc.Vencimento, p.DIA_MINIMO);
    const int f = diasFlutuantes(doc.Fora, p);
    r.DiasFlutuantes = f;

    // The rate that applies, with the promotion window tested on the days before any shift.
    const long double especial = TaxaEspecial(doc.Valor, doc.Taxa, dias + f - 1, p);
    // A special rate above zero replaces the document's rate. The monthly percentage is rounded
    // after the division by 30, before the days multiply it, so the rounding shows in the result:
    // 5 a month becomes 0.167 a day, and 30 days charge 5.01 percent.
    const long double taxaDiaria = ArredondaL((especial > 0 ? especial : doc.Taxa) / 30.0L, 3);
    r.TaxaDiaria = taxaDiaria;

    // Any value other than "N", an empty one included, takes the calendar branch. With 30 days and
    // a float of 2, "N" charges 31 days; otherwise the calendar is asked about the 32nd day after
    // the bordero date, and the days are counted up to the date it returns.
    if (mudaDiaUtil.trimmed() != QLatin1String("N")) {
        const QDate compensa = calendario.ProximoDiaUtil(doc.DataBordero.addDays(dias + f));
        dias = static_cast<int>(doc.DataBordero.daysTo(compensa));
    } else {
        dias = dias + f - 1;
    }
    r.Dias = dias;

    // Simple interest on the face value: 1000.00 at 0.15 a day for 31 days loses 46.50 and leaves
    // 953.50. This intermediate net is also the base of the IOF.
    const long double liquido = valor - taxaDiaria * dias / 100.0L * valor;

    long double cpmf = 0;
    const long double cpmfCobrar = p.CPMF_COBRAR.toLongDouble();
    // Charged once on the face value, whatever the number of days.
    if (doc.Cpmf && cpmfCobrar > 0)
        cpmf = cpmfCobrar / 100.0L * valor;

    long double iof = 0;
    const long double iofCobrar = p.IOF_COBRAR.toLongDouble();
    // IOF counts the calendar days from the bordero date to the due date, without float or
    // business-day shift, and applies to the net after interest. At 1.5 a year the daily rate
    // rounds to 0.004110; 30 days on 953.50 give about 1.18.
    if (doc.Iof && iofCobrar > 0)
        iof = ArredondaL(iofCobrar / 365.0L, 6) * doc.DataBordero.daysTo(doc.Vencimento) * liquido / 100.0L;

    long double adValorem = 0;
    long double iss = 0;
    const long double pc = adValoremCliente.toLongDouble();
    if (doc.AdValorem && pc > 0) {
        // Unlike IOF, this uses the days actually charged, float and shift included, and the face
        // value. A client percentage of 0.6 a month becomes 0.0002 a day, so 31 days on 1000.00
        // cost 6.20.
        adValorem = ArredondaL(pc / 100.0L / 30.0L, 6) * dias * valor;
        const long double issCobrar = p.ISS_COBRAR.toLongDouble();
        // ISS is a percentage of the ad valorem, not of the document, so it stays zero whenever no
        // ad valorem is charged: 5 percent of 6.20 is 0.31.
        if (doc.Iss && issCobrar > 0)
            iss = issCobrar / 100.0L * adValorem;
    }

    // Nothing is rounded to cents here; callers that show or store the net pass it through
    // liquidoEmCentavos.
    r.Liquido = liquido - cpmf - iof - adValorem - iss;
    r.Cpmf = cpmf;
    r.Iof = iof;
    r.AdValorem = adValorem;
    r.Iss = iss;
    return r;
}

ResultadoPrecificacao CalculaValorLiquidoReduzido(const DocumentoCalculo &doc, FontePrecificacao &fonte,
                                                  const QString &mudaDiaUtil, const QString &codigoCliente,
                                                  const CalendarioFeriados &calendario)
{
    const ParametrosPrecificacao p = fonte.Parametros();
    // The client's percentage is looked up only when it is charged, so the code may be blank while
    // Ad Valorem is not ticked.
    const Currency adValorem = doc.AdValorem ? fonte.AdValoremCliente(codigoCliente) : Currency();
    return CalculaValorLiquidoReduzido(doc, p, mudaDiaUtil, adValorem, calendario);
}

namespace {
// A document's net as its row shows it: in cents, so the totals add what the rows show.
Currency liquidoEmCentavos(long double liquido) { return Currency::fromDouble(ArredondaCaixa(liquido)); }
}

std::optional<Currency> PrecificaLinhaCalculo(sql::Database &db, const DocumentoCalculo &doc,
                                              const QString &codigoCliente, const QString &mudaDiaUtil)
{
    if (!doc.Vencimento.isValid() || !doc.DataBordero.isValid() || doc.Vencimento <= doc.DataBordero)
        return std::nullopt;
    // The lookup joins TAXAS, so a client whose rate row is missing is refused here just like an
    // unknown code.
    if (doc.AdValorem && !LeClienteCalculo(db, codigoCliente))
        throw std::runtime_error("Informe o cliente para calcular o Ad Valorem.");
    FontePrecificacaoBanco fonte(db);
    FeriadosBanco feriados(db);
    return liquidoEmCentavos(CalculaValorLiquidoReduzido(doc, fonte, mudaDiaUtil, codigoCliente.trimmed(), feriados).Liquido);
}

QDate DataCompensacaoSimulacao(bool fora, const QDate &vencimento, const ParametrosPrecificacao &p,
                               const CalendarioFeriados &calendario)
{
    return DataCompensacao(TipoItem::Cheque, fora, vencimento, p, calendario);
}

QDate DataCompensacaoCalculo(bool fora, const QDate &vencimento, const ParametrosPrecificacao &p)
{
    exigeData(vencimento, "vencimento");
    // The same day count as the "N" branch of the pricing: a document due on the 10th with a float
    // of 2 compensates on the 11th.
    return vencimento.addDays(diasFlutuantes(fora, p) - 1);
}

// ---------------------------------------------------------------------------------------------
// Stored calculations

TotaisCalculo SomaCalculo(const QList<ItemCalculo> &itens)
{
    TotaisCalculo t;
    for (const ItemCalculo &i : itens) {
        t.TotalReceber += i.VALOR_CHEQUE;
        t.Liquido += i.VALOR_LIQUIDO;
    }
    return t;
}

TotaisCalculo RecalculaCalculo(CalculoBordero &c, FontePrecificacao &fonte, const QString &mudaDiaUtil,
                               const CalendarioFeriados &calendario)
{
    // PARAMETROS and the client's percentage are read once and applied to all the documents, so
    // one repricing cannot mix two sets of parameters. An empty calculation skips both reads and
    // totals zero.
    if (!c.Itens.isEmpty()) {
        const ParametrosPrecificacao p = fonte.Parametros();
        const Currency adValorem = c.AdValorem ? fonte.AdValoremCliente(QString::number(c.COD_CLIENTE)) : Currency();
        for (ItemCalculo &i : c.Itens) {
            DocumentoCalculo d;
            d.DataBordero = c.DATA_BORDERO;
            d.Vencimento = i.DATA_VENCIMENTO;
            d.Taxa = c.TAXA;
            d.Valor = i.VALOR_CHEQUE;
            d.Fora = i.CHEQUE_FORA == QLatin1String("S");
            d.Iof = c.Iof;
            d.Cpmf = c.Cpmf;
            d.AdValorem = c.AdValorem;
            d.Iss = c.Iss;
            // The calculation's date and every due date must be valid before the call: an invalid
            // one throws from inside this loop, when earlier documents may already hold their new
            // net.
            i.VALOR_LIQUIDO = liquidoEmCentavos(CalculaValorLiquidoReduzido(d, p, mudaDiaUtil, adValorem, calendario).Liquido);
        }
    }
    return SomaCalculo(c.Itens);
}

std::optional<ClienteCalculo> LeClienteCalculo(sql::Database &db, const QString &codigo)
{
    bool ok = false;
    // The typed code must be a whole integer once trimmed; "12a" and an empty box both end here
    // without a query.
    const int c = codigo.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    sql::Statement s(db, QStringLiteral("Select C.CODIGO, C.NOM_CLI, C.CANCELADO, T.VALOR from CLIENTES C "
                                        "join TAXAS T on C.COD_TAXA = T.CODIGO where C.CODIGO = :P1"));
    s.bind(QStringLiteral("P1"), c);
    s.execute();
    if (!s.fetch())
        return std::nullopt;
    ClienteCalculo r;
    r.CODIGO = c;
    r.NOM_CLI = texto(s.value(1));
    r.CANCELADO = texto(s.value(2));
    // A null rate is taken as zero, so the client is still found.
    r.Taxa = s.value(3).isNull() ? 0.0 : s.value(3).toDouble();
    s.close();
    return r;
}

int TomaNumeroCalculo(sql::Database &db)
{
    try {
        // The counter comes back already advanced, and subtracting one gives the value it held
        // before: a counter at 41 moves to 42 and the calculation gets 41.
        return sql::TomaContador(db, QStringLiteral("COD_CALCBORDERO")) - 1;
    } catch (const sql::Error &e) {
        throw FalhaDoBanco(e, sql::UpdateKind::Modify);
    }
}

std::optional<CalculoBordero> CarregaCalculo(sql::Database &db, int numero)
{
    // Header and documents are read in the same transaction. The inner block ends the header's
    // statement before the documents are selected.
    sql::Transaction tr(db);
    CalculoBordero c;
    {
        sql::Statement s(db, QStringLiteral("Select * from CALCBORDERO where NUM_BORDERO = :N"), &tr);
        s.bind(QStringLiteral("N"), numero);
        s.execute();
        if (!s.fetch())
            return std::nullopt;
        c.NUM_BORDERO = numero;
        c.DATA_BORDERO = s.value(QStringLiteral("DATA_BORDERO")).toDate();
        c.Iof = texto(s.value(QStringLiteral("IOF_BORDERO"))) == QLatin1String("1");
        c.Cpmf = texto(s.value(QStringLiteral("CPMF_BORDERO"))) == QLatin1String("1");
        c.AdValorem = texto(s.value(QStringLiteral("ADVALOREM_BORDERO"))) == QLatin1String("1");
        c.Iss = texto(s.value(QStringLiteral("ISS_BORDERO"))) == QLatin1String("1");
        c.COD_CLIENTE = s.value(QStringLiteral("COD_CLIENTE")).toInt();
        c.TAXA = s.value(QStringLiteral("TAXA")).toDouble();
        // Makes a later GravaCalculo update this header instead of inserting a second one with the
        // same number.
        c.Novo = false;
    }
    sql::Statement s(db, QStringLiteral("Select * from ITEM_CALCBORDERO where NUM_BORDERO = :N order by CONTROLE"), &tr);
    s.bind(QStringLiteral("N"), numero);
    s.execute();
    while (s.fetch()) {
        ItemCalculo i;
        i.CONTROLE = s.value(QStringLiteral("CONTROLE")).toInt();
        linhas::LeDocumento(s, i);
        i.NUM_DOCUMENTO = texto(s.value(QStringLiteral("NUM_DOCUMENTO")));
        c.Itens.append(i);
    }
    s.close();
    tr.commit();
    return c;
}

TotaisCalculo GravaCalculo(sql::Database &db, CalculoBordero &c)
{
    const TotaisCalculo t = SomaCalculo(c.Itens);
    // New keys are written into this copy, and the caller's calculation changes only after the
    // commit. After a failure it still has its unsaved documents without keys and its pending
    // removals, so it can be stored again.
    QList<ItemCalculo> itens = c.Itens;
    // Follows the kind of statement being run, because the catch below needs it to build the right
    // failure for a database error.
    sql::UpdateKind etapa = c.Novo ? sql::UpdateKind::Insert : sql::UpdateKind::Modify;
    sql::Transaction tr(db);
    try {
        {
            // Both texts use the same parameter names, so one set of binds serves insert and
            // update.
            sql::Statement s(db,
                             c.Novo ? QStringLiteral(
                                 "INSERT INTO CALCBORDERO (NUM_BORDERO, DATA_BORDERO, IOF_BORDERO, CPMF_BORDERO, "
                                 "ADVALOREM_BORDERO, ISS_BORDERO, COD_CLIENTE, TOTAL_BORDERO, PAGO_BORDERO, TAXA) "
                                 "VALUES (:NUM_BORDERO, :DATA_BORDERO, :IOF_BORDERO, :CPMF_BORDERO, "
                                 ":ADVALOREM_BORDERO, :ISS_BORDERO, :COD_CLIENTE, :TOTAL_BORDERO, :PAGO_BORDERO, :TAXA)")
                                    : QStringLiteral(
                                        "UPDATE CALCBORDERO SET DATA_BORDERO = :DATA_BORDERO, IOF_BORDERO = :IOF_BORDERO, "
                                        "CPMF_BORDERO = :CPMF_BORDERO, ADVALOREM_BORDERO = :ADVALOREM_BORDERO, "
                                        "ISS_BORDERO = :ISS_BORDERO, COD_CLIENTE = :COD_CLIENTE, "
                                        "TOTAL_BORDERO = :TOTAL_BORDERO, PAGO_BORDERO = :PAGO_BORDERO, TAXA = :TAXA "
                                        "WHERE NUM_BORDERO = :NUM_BORDERO"),
                             &tr);
            s.bind(QStringLiteral("NUM_BORDERO"), c.NUM_BORDERO);
            s.bind(QStringLiteral("DATA_BORDERO"), dataOuNulo(c.DATA_BORDERO));
            s.bind(QStringLiteral("IOF_BORDERO"), marca(c.Iof));
            s.bind(QStringLiteral("CPMF_BORDERO"), marca(c.Cpmf));
            s.bind(QStringLiteral("ADVALOREM_BORDERO"), marca(c.AdValorem));
            s.bind(QStringLiteral("ISS_BORDERO"), marca(c.Iss));
            s.bind(QStringLiteral("COD_CLIENTE"), c.COD_CLIENTE);
            // The boxes hold two decimals.
            s.bind(QStringLiteral("TOTAL_BORDERO"), double(ArredondaCaixa(t.TotalReceber.toLongDouble())));
            s.bind(QStringLiteral("PAGO_BORDERO"), double(ArredondaCaixa(t.Liquido.toLongDouble())));
            s.bind(QStringLiteral("TAXA"), c.TAXA);
            s.execute();
            // An update that touches no row means the header is no longer there, so storing stops
            // before any document is written.
            if (!c.Novo && s.rowsAffected() == 0)
                throw Falha(MsgDados::AlteradoOutroUsuario);
        }
        etapa = sql::UpdateKind::Delete;
        for (int controle : c.Excluidos) {
            // The number in the condition confines the deletion to this calculation. A document
            // already gone is accepted here, unlike in the updates below.
            sql::Statement s(db, QStringLiteral("DELETE FROM ITEM_CALCBORDERO WHERE CONTROLE = :C AND NUM_BORDERO = :N"),
                             &tr);
            s.bind(QStringLiteral("C"), controle);
            s.bind(QStringLiteral("N"), c.NUM_BORDERO);
            s.execute();
        }
        QString sets;
        // Builds "NUM_BORDERO = :NUM_BORDERO, DOC_CLIENTE = :DOC_CLIENTE" and so on; the INSERT
        // below gets its ":" prefixes by replacing the separators.
        for (const QString &col : kColunasItem.split(QStringLiteral(", ")))
            sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + col + QStringLiteral(" = :") + col;
        sql::Statement altera(db, QStringLiteral("UPDATE ITEM_CALCBORDERO SET %1 WHERE CONTROLE = :CONTROLE").arg(sets), &tr);
        sql::Statement inclui(db,
                              QStringLiteral("INSERT INTO ITEM_CALCBORDERO (%1) VALUES (:%2) RETURNING CONTROLE")
                                  .arg(kColunasItem, QString(kColunasItem).replace(QStringLiteral(", "), QStringLiteral(", :"))),
                              &tr);
        // Both statements are created once and bound again for each document, so each pass must
        // bind all the parameters.
        for (ItemCalculo &i : itens) {
            if (i.CONTROLE) {
                etapa = sql::UpdateKind::Modify;
                ligaItem(altera, c.NUM_BORDERO, i);
                altera.bind(QStringLiteral("CONTROLE"), *i.CONTROLE);
                altera.execute();
                if (altera.rowsAffected() == 0)
                    throw Falha(MsgDados::AlteradoOutroUsuario);
            } else {
                etapa = sql::UpdateKind::Insert;
                ligaItem(inclui, c.NUM_BORDERO, i);
                inclui.execute();
                if (inclui.fetch())
                    i.CONTROLE = inclui.value(0).toInt();
                // The returned key is read through a result set, which is closed before the
                // statement runs for the next new document.
                inclui.close();
            }
        }
        tr.commit();
    } catch (const sql::Error &e) {
        tr.rollback();
        // Database errors are translated with the step that failed; a Falha raised above for a
        // missing row goes through the general handler and keeps its own message.
        throw FalhaDoBanco(e, etapa);
    } catch (...) {
        tr.rollback();
        throw;
    }
    c.Itens = itens;
    c.Excluidos.clear();
    c.Novo = false;
    return t;
}

void ExcluiCalculo(sql::Database &db, int numero)
{
    sql::Transaction tr(db);
    try {
        // Documents go before their header, so the header is never removed while its documents
        // remain. A number with no rows deletes nothing and raises no error.
        for (const char *sqlText : {"Delete from ITEM_CALCBORDERO where NUM_BORDERO = :N",
                                    "Delete from CALCBORDERO where NUM_BORDERO = :N"}) {
            sql::Statement s(db, QString::fromLatin1(sqlText), &tr);
            s.bind(QStringLiteral("N"), numero);
            s.execute();
        }
        tr.commit();
    } catch (const sql::Error &e) {
        tr.rollback();
        throw FalhaDoBanco(e, sql::UpdateKind::Delete);
    }
}

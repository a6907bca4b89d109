/*
 * Runs the lookups and limit checks used while a bordero is typed, each as a select of its own
 * with bound parameters. Single-row reads mostly go through primeiraLinha, which turns a missing
 * row into an empty optional, so callers can tell "not found" from a blank value. The limit checks
 * join two sources: open titles summed in the database and items summed from the screen's list.
 * The bordero on the screen must therefore be passed as excetoBordero and the item being edited as
 * excetoItem, or their values count twice. Nothing here writes to the database or keeps state
 * between calls.
 */
#include "operations/BorderoVerificacoes.h"

#include "kernel/Locale.h"
#include "platform/sql/Sql.h"

namespace {

// Surrounding blanks are accepted, so " 12 " gives 12; empty text, "12a" or a number beyond the
// int range gives no code instead of 0, which could be taken for a real one.
std::optional<int> codigo(const QString &texto)
{
    bool ok = false;
    const int c = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(c) : std::nullopt;
}

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Reads by position: a select handed to this reader must list NUM_AGE first and NOM_AGE second.
Agencia agencia(const sql::Statement &a)
{
    return {a.value(0).toString().trimmed(), a.value(1).toString().trimmed()};
}

// The first row of a select, read by `le`; empty when there is none.
template <class T, class F>
std::optional<T> primeiraLinha(sql::Database &db, const QString &sqlText, const QVariantMap &params, F le)
{
    sql::Statement s(db, sqlText);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.bind(it.key(), it.value());
    s.execute();
    if (!s.fetch())
        return std::nullopt;
    // The row is turned into a value of its own before the statement is closed, because `le` reads
    // from the current row.
    T r = le(s);
    s.close();
    return r;
}

// A row whose column is null gives a filled optional holding an empty string, so a caller must
// test the optional, not the text, to know whether the row exists.
std::optional<QString> primeiroTexto(sql::Database &db, const QString &sqlText, const QVariantMap &params)
{
    return primeiraLinha<QString>(db, sqlText, params, [](const sql::Statement &s) { return texto(s.value(0)); });
}

} // namespace

std::optional<QString> SocioDoCliente(sql::Database &db, const QString &codCliente, const QString &documento)
{
    const std::optional<int> c = codigo(codCliente);
    // Without a numeric code no select is run, and the answer is the same as for a document that
    // is not found.
    if (!c)
        return std::nullopt;
    return primeiroTexto(db,
                         QStringLiteral("Select NOME_SOCIO from SOCIOS where COD_CLIENTE = :P1 and CPF_SOCIO = :P2"),
                         {{QStringLiteral("P1"), *c}, {QStringLiteral("P2"), documento}});
}

std::optional<QString> FuncionarioDoCliente(sql::Database &db, const QString &codCliente, const QString &documento)
{
    const std::optional<int> c = codigo(codCliente);
    if (!c)
        return std::nullopt;
    return primeiroTexto(db,
                         QStringLiteral("Select NOME_FUN from FUNCIONARIOS where COD_CLIENTE = :P1 and CPF_FUN = :P2"),
                         {{QStringLiteral("P1"), *c}, {QStringLiteral("P2"), documento}});
}

std::optional<QString> DocumentoBloqueado(sql::Database &db, const QString &documento)
{
    // The row's presence decides, not its date: any row found fills the optional, and the date
    // only goes into the message.
    auto data = [&](const QString &sqlText) -> std::optional<QString> {
        sql::Statement s(db, sqlText);
        s.bind(QStringLiteral("P1"), documento);
        s.execute();
        if (!s.fetch())
            return std::nullopt;
        const QString d = Locale::DateToStr(s.value(0).toDate());
        s.close();
        return d;
    };
    // The order sets the priority: a document on both lists gets only the blocked message, and
    // DOCRECUSADOS is then not queried.
    if (const auto d = data(QStringLiteral("Select DAT_BLOQ from CPFBLOQUEADOS where CPF_BLOQ = :P1")))
        return QStringLiteral("Este documento foi bloqueado dia %1. Tecle <ENTER>.").arg(*d);
    if (const auto d = data(QStringLiteral("Select DATA_REC from DOCRECUSADOS where CPFCGC_REC = :P1")))
        return QStringLiteral("Este documento foi recusado dia %1. Tecle <ENTER>.").arg(*d);
    return std::nullopt;
}

TitulosAbertos TitulosAbertosDocumento(sql::Database &db, const QString &documento, const QString &codCliente,
                                       bool porCliente, int excetoBordero)
{
    const std::optional<int> c = codigo(codCliente);
    TitulosAbertos t;
    QString sqlText;
    // DOC and EXCETO appear in both selects below; CLI is added only in the branch whose select
    // names it, so the bound names match the statement.
    QVariantMap params{{QStringLiteral("DOC"), documento}, {QStringLiteral("EXCETO"), excetoBordero}};
    // The code decides the scope when porCliente is set: "12" limits the sum to client 12, a blank
    // code falls through to all borderos, and "abc" returns zero titles without a query.
    if (porCliente && !codCliente.trimmed().isEmpty()) {
        if (!c)
            return t;
        sqlText = QStringLiteral("Select count(*), sum(I.VALOR_CHEQUE) from ITEM_BORDERO I, BORDERO B "
                                 "where I.NUM_BORDERO = B.NUM_BORDERO and I.DOC_CLIENTE = :DOC "
                                 "and I.BAIXADO = 'N' and B.COD_CLIENTE = :CLI and I.NUM_BORDERO <> :EXCETO");
        params.insert(QStringLiteral("CLI"), *c);
    } else {
        sqlText = QStringLiteral("Select count(*), sum(VALOR_CHEQUE) from ITEM_BORDERO "
                                 "where DOC_CLIENTE = :DOC and BAIXADO = 'N' and NUM_BORDERO <> :EXCETO");
    }
    sql::Statement s(db, sqlText);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.bind(it.key(), it.value());
    s.execute();
    if (s.fetch()) {
        t.Quantidade = s.value(0).toInt();
        // The sum over no rows is null in SQL while the count is 0, so null is read as a zero
        // total.
        t.Total = Currency::fromDouble(s.value(1).isNull() ? 0.0 : s.value(1).toDouble());
    }
    s.close();
    return t;
}

Currency TotalDocumentoNaGrade(const QList<ItemBordero> &grade, const QString &documento, int excetoItem)
{
    Currency total;
    for (const ItemBordero &i : grade)
        if (i.DOC_CLIENTE == documento && (excetoItem == 0 || i.ITEM_BORDERO != excetoItem))
            total += i.VALOR_CHEQUE;
    return total;
}

int QuantidadeDocumentoNaGrade(const QList<ItemBordero> &grade, const QString &documento, int excetoItem)
{
    int n = 0;
    for (const ItemBordero &i : grade)
        if (i.DOC_CLIENTE == documento && (excetoItem == 0 || i.ITEM_BORDERO != excetoItem))
            ++n;
    return n;
}

bool VerificaHistoricoDocumento(sql::Database &db, const QString &documento, const QString &codCliente,
                                const QString &porEmpresa, Currency limite, const QList<ItemBordero> &grade,
                                int excetoBordero, int excetoItem)
{
    const TitulosAbertos t = TitulosAbertosDocumento(db, documento, codCliente,
                                                     porEmpresa.trimmed() == QLatin1String("S"), excetoBordero);
    // With no open title the items on the screen are not even summed, so the limit has no effect
    // for such a drawer. A non-numeric client code with porEmpresa "S" also ends here, since it
    // yields zero titles.
    if (t.Quantidade == 0)
        return true;
    // Reaching the limit exactly is accepted: with a limit of 1000, 700 open plus 300 on the
    // screen passes and 700 plus 301 does not. The value being typed is not part of this sum; the
    // caller passes only the list.
    return t.Total + TotalDocumentoNaGrade(grade, documento, excetoItem) <= limite;
}

bool VerificaQuantidadeDocumento(const QList<ItemBordero> &grade, const QString &documento, int limite,
                                 int excetoItem)
{
    // An empty list passes whatever the limit is, even 0.
    if (grade.isEmpty())
        return true;
    // The 1 stands for the item being entered. With a limit of 3, two others on the screen give 3
    // and pass, three give 4 and fail; an item being changed must be left out through excetoItem
    // or it counts twice.
    return QuantidadeDocumentoNaGrade(grade, documento, excetoItem) + 1 <= limite;
}

bool LimitePorDocumentoExcedido(sql::Database &db, const QString &documento, const QList<ItemBordero> &grade,
                                Currency valor, Currency limite, int excetoBordero, int excetoItem)
{
    // The empty client and false select the sum over all borderos, whoever the client is.
    const TitulosAbertos t = TitulosAbertosDocumento(db, documento, QString(), false, excetoBordero);
    // The result is the reverse of the checks above: true means over the limit. 700 open, 200 on
    // the screen and 100 typed against 1000 is not exceeded; 101 typed is.
    return t.Total + TotalDocumentoNaGrade(grade, documento, excetoItem) + valor > limite;
}

std::optional<DadosEmitente> UltimoEmitente(sql::Database &db, const QString &documento)
{
    // Descending CONTROLE with "first 1" brings only the row with the highest key, so the newest
    // key wins even if older items hold fuller data.
    sql::Statement s(db, QStringLiteral("Select first 1 NOM_CLIENTE, TEL_CLIENTE, NUM_BANCO, NUM_CONTA, NUM_AGENCIA "
                                        "from ITEM_BORDERO where DOC_CLIENTE = :P1 order by CONTROLE desc"));
    s.bind(QStringLiteral("P1"), documento);
    s.execute();
    if (!s.fetch())
        return std::nullopt;
    DadosEmitente d;
    auto txt = [&](int i) { return s.value(i).isNull() ? QString() : s.value(i).toString().trimmed(); };
    d.NOM_CLIENTE = txt(0);
    d.TEL_CLIENTE = txt(1);
    d.NUM_BANCO = s.value(2).isNull() ? 0 : s.value(2).toInt();
    d.NUM_CONTA = txt(3);
    d.NUM_AGENCIA = txt(4);
    s.close();
    return d;
}

QStringList NomesAtendentes(sql::Database &db)
{
    QStringList nomes;
    sql::Statement s(db, QStringLiteral("Select Nome from Usuarios order by Nome"));
    s.execute();
    while (s.fetch())
        nomes.append(s.value(0).toString().trimmed());
    return nomes;
}

int CodigoAtendente(sql::Database &db, const QString &nome)
{
    sql::Statement s(db, QStringLiteral("Select Codigo,Nome from Usuarios order by Nome"));
    s.execute();
    while (s.fetch())
        if (s.value(1).toString().trimmed() == nome) {
            const int c = s.value(0).toInt();
            s.close();
            return c;
        }
    return 0;
}

std::optional<QString> NomeAtendente(sql::Database &db, int codigo)
{
    // The reader takes column 1 because Codigo is column 0 of this select.
    return primeiraLinha<QString>(db, QStringLiteral("Select Codigo,Nome from Usuarios where Codigo = :P1 order by Nome"),
                                  {{QStringLiteral("P1"), codigo}},
                                  [](const sql::Statement &u) { return u.value(1).toString().trimmed(); });
}

double CreditoDisponivel(sql::Database &db, int codigo)
{
    return db.scalar(QStringLiteral("select DISPONIVEL from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), codigo}})
        .toDouble();
}

double TacCobrar(sql::Database &db)
{
    return numero(db.scalar(QStringLiteral("Select TAC_COBRAR from PARAMETROS")));
}

std::optional<SituacaoBordero> LeSituacaoBordero(sql::Database &db, int numeroBordero)
{
    return primeiraLinha<SituacaoBordero>(
        db, QStringLiteral("Select QTD_DOCUMENTO, PAGO_BORDERO from BORDERO where NUM_BORDERO = :N"),
        {{QStringLiteral("N"), numeroBordero}}, [](const sql::Statement &q) {
            SituacaoBordero r;
            // Nulls become zeros inside a filled result; an empty optional is kept for a bordero
            // that has no row.
            r.QTD_DOCUMENTO = q.value(0).isNull() ? 0 : q.value(0).toInt();
            r.PAGO_BORDERO = numero(q.value(1));
            return r;
        });
}

std::optional<QString> NomeBanco(sql::Database &db, int numeroBanco)
{
    return primeiraLinha<QString>(db, QStringLiteral("Select NOM_BAN from BANCOS where NUM_BAN = :P1"),
                                  {{QStringLiteral("P1"), numeroBanco}},
                                  [](const sql::Statement &b) { return b.value(0).toString().trimmed(); });
}

bool BancoCadastrado(sql::Database &db, int numeroBanco)
{
    return db.scalar(QStringLiteral("Select count(*) from BANCOS where NUM_BAN = :P1"),
                     {{QStringLiteral("P1"), numeroBanco}})
               .toInt()
           > 0;
}

QList<Agencia> AgenciasDoBanco(sql::Database &db, int banco, int limite)
{
    sql::Statement a(db, QStringLiteral("Select NUM_AGE, NOM_AGE from AGENCIAS where COD_BAN = :P1"));
    a.bind(QStringLiteral("P1"), banco);
    a.execute();
    QList<Agencia> agencias;
    // The size is tested before the fetch, so no row past the limit is read, and a limit of 0 or
    // less gives an empty list. The select has no order, so which branches fit under the limit is
    // up to the database.
    while (agencias.size() < limite && a.fetch())
        agencias.append(agencia(a));
    a.close();
    return agencias;
}

std::optional<Agencia> PrimeiraAgenciaPorNome(sql::Database &db, int banco)
{
    return primeiraLinha<Agencia>(
        db, QStringLiteral("Select NUM_AGE, NOM_AGE from AGENCIAS where COD_BAN = :P1 order by NOM_AGE"),
        {{QStringLiteral("P1"), banco}}, agencia);
}

std::optional<Agencia> LeAgencia(sql::Database &db, const QString &numeroAgencia, int banco)
{
    // The branch number is matched together with the bank, so the same number under another bank
    // is not returned.
    return primeiraLinha<Agencia>(
        db, QStringLiteral("Select NUM_AGE, NOM_AGE from AGENCIAS where NUM_AGE = :P1 and COD_BAN = :P2"),
        {{QStringLiteral("P1"), numeroAgencia}, {QStringLiteral("P2"), banco}}, agencia);
}

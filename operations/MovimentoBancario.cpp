/*
 * Builds and runs the SQL on the account and movement tables and turns the rows into plain
 * structs. ComandoExtrato and ParametrosExtrato produce the text and the values of one query and
 * must agree on its parameters; ConsultaMovimento joins them and SomaMovimento totals the rows it
 * returns. The cheque functions look movements up by account and cheque number and answer without
 * a query when a value is too long for its column. Each function gets the database from its caller
 * and keeps no state between calls.
 */
#include "operations/MovimentoBancario.h"

#include "platform/sql/Sql.h"

namespace {

// A null becomes an empty string, and padding is cut so that comparisons work: "D " read from the
// database equals the "D" that SomaMovimento tests.
QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }

// A number longer than its column matches no row (the database would refuse the parameter).
constexpr int kTamanhoConta = 12;
constexpr int kTamanhoCheque = 15;

} // namespace

// Doubles as the list of names that ComandoExtrato accepts for its ORDER BY. It is built once, so
// the returned reference stays valid.
const QStringList &ColunasOrdemExtrato()
{
    static const QStringList colunas = {QStringLiteral("DATA_EMISSAO"), QStringLiteral("NUM_DOC"),
                                        QStringLiteral("HISTORICO"),    QStringLiteral("DATA_COMPENSADO"),
                                        QStringLiteral("DC"),           QStringLiteral("VALOR")};
    return colunas;
}

// Both ends of the period are included. With PorCompensado, rows whose DATA_COMPENSADO is null
// drop out, since a comparison with null is not true.
QString ComandoExtrato(const FiltroExtrato &f)
{
    const QString data = f.PorCompensado ? QStringLiteral("DATA_COMPENSADO") : QStringLiteral("DATA_EMISSAO");
    QString sql = QStringLiteral("Select * from MOVIMENTO where %1 >= :pDataIni and %1 <= :pDataFim and NUM_CONTA = :pConta")
                      .arg(data);
    if (!f.DC.isEmpty())
        sql += QStringLiteral(" and DC = :pDC");
    // A column name cannot be a bound parameter, so it goes into the text, and only names from the
    // fixed list get through. The added ID gives rows with equal values a stable order.
    const QString ordem = ColunasOrdemExtrato().contains(f.Ordem) ? f.Ordem : QStringLiteral("DATA_EMISSAO");
    return sql + QStringLiteral(" ORDER BY ") + ordem + QStringLiteral(", ID");
}

QVariantMap ParametrosExtrato(const FiltroExtrato &f)
{
    QVariantMap p{{QStringLiteral("pDataIni"), f.DataInicial},
                  {QStringLiteral("pDataFim"), f.DataFinal},
                  {QStringLiteral("pConta"), f.Conta}};
    // Must be the same condition as in ComandoExtrato, so that pDC is supplied exactly when the
    // text contains it.
    if (!f.DC.isEmpty())
        p.insert(QStringLiteral("pDC"), f.DC);
    return p;
}

// The join leaves out an account whose bank has no row in BANCOS. Accounts of the same bank are
// ordered by number.
QList<ContaDeposito> ContasDeposito(sql::Database &db)
{
    QList<ContaDeposito> contas;
    sql::Statement st(db, QStringLiteral("select C.NUM_CON, B.NOM_BAN from CONTAS C, BANCOS B "
                                         "where C.NUM_BAN = B.NUM_BAN order by B.NOM_BAN, C.NUM_CON"));
    st.execute();
    while (st.fetch())
        contas.append({texto(st.value(0)), texto(st.value(1))});
    return contas;
}

// Reverses ContaDeposito::Item by cutting at the first "=", so "123 = A=B" gives "123" even though
// the bank's name has one too. Text without "=" is taken whole.
QString ContaDoItem(const QString &item)
{
    const int i = item.indexOf(QLatin1Char('='));
    return (i < 0 ? item : item.left(i)).trimmed();
}

// A registered account whose bank has a blank name gives an empty string, which differs from the
// nullopt of an unknown account. The number is trimmed before it is measured and bound.
std::optional<QString> BancoDaConta(sql::Database &db, const QString &conta)
{
    if (conta.trimmed().size() > kTamanhoConta)
        return std::nullopt;
    sql::Statement st(db, QStringLiteral("select B.NOM_BAN from CONTAS C, BANCOS B "
                                         "where C.NUM_BAN = B.NUM_BAN and C.NUM_CON = :CONTA"));
    st.bind(QStringLiteral("CONTA"), conta.trimmed());
    st.execute();
    if (!st.fetch())
        return std::nullopt;
    const QString nome = texto(st.value(0));
    st.close();
    return nome;
}

QList<LinhaMovimento> ConsultaMovimento(sql::Database &db, const FiltroExtrato &f)
{
    QList<LinhaMovimento> linhas;
    // Measured as given, without trimming; a number that is too long gives an empty list.
    if (f.Conta.size() > kTamanhoConta)
        return linhas;
    sql::Statement st(db, ComandoExtrato(f));
    const QVariantMap p = ParametrosExtrato(f);
    for (auto it = p.begin(); it != p.end(); ++it)
        st.bind(it.key(), it.value());
    st.execute();
    while (st.fetch()) {
        LinhaMovimento l;
        l.ID = st.value(QStringLiteral("ID")).toInt();
        l.NUM_CONTA = texto(st.value(QStringLiteral("NUM_CONTA")));
        l.NUM_CHEQUE = texto(st.value(QStringLiteral("NUM_CHEQUE")));
        l.NUM_DOC = texto(st.value(QStringLiteral("NUM_DOC")));
        l.DATA_EMISSAO = st.value(QStringLiteral("DATA_EMISSAO")).toDate();
        l.DATA_COMPENSADO = st.value(QStringLiteral("DATA_COMPENSADO")).toDate();
        l.VALOR = Currency::fromDouble(st.value(QStringLiteral("VALOR")).toDouble());
        l.HISTORICO = texto(st.value(QStringLiteral("HISTORICO")));
        l.DC = texto(st.value(QStringLiteral("DC")));
        const QVariant controle = st.value(QStringLiteral("CONTROLE"));
        // Null stays unset rather than becoming 0, because an unset CONTROLE is what tells a
        // hand-typed movement from one of a title.
        if (controle.isValid() && !controle.isNull())
            l.CONTROLE = controle.toInt();
        linhas.append(l);
    }
    return linhas;
}

// A debit of 30 and a credit of 100 give Debito 30, Credito 100 and a Saldo of 70. A row with an
// empty DC counts as a credit.
TotaisMovimento SomaMovimento(const QList<LinhaMovimento> &linhas)
{
    TotaisMovimento t;
    for (const LinhaMovimento &l : linhas) {
        if (l.DC == QLatin1String("D"))
            t.Debito += l.VALOR;
        else
            t.Credito += l.VALOR;
    }
    return t;
}

bool ChequeJaLancado(sql::Database &db, const QString &conta, const QString &cheque, std::optional<int> excetoId)
{
    if (conta.size() > kTamanhoConta || cheque.size() > kTamanhoCheque)
        return false;
    sql::Statement st(db, QStringLiteral("select count(*) from MOVIMENTO where NUM_CONTA = :CONTA and "
                                         "NUM_CHEQUE = :CHEQUE and CONTROLE is null and ID <> :ID"));
    st.bind(QStringLiteral("CONTA"), conta);
    st.bind(QStringLiteral("CHEQUE"), cheque);
    // Without an exception the bound ID is -1, which relies on no movement having that key.
    // Binding null instead would make the comparison match no row, and the check would find
    // nothing.
    st.bind(QStringLiteral("ID"), excetoId.value_or(-1));
    st.execute();
    const bool existe = st.fetch() && st.value(0).toInt() > 0;
    st.close();
    return existe;
}

std::optional<int> MovimentoDoCheque(sql::Database &db, const QString &conta, const QString &cheque)
{
    if (conta.size() > kTamanhoConta || cheque.size() > kTamanhoCheque)
        return std::nullopt;
    // Nulls come first, so a hand-typed movement with ID 9 is chosen before one with CONTROLE 7
    // and ID 3. Among movements of titles, CONTROLE decides before ID.
    sql::Statement st(db, QStringLiteral("select first 1 ID from MOVIMENTO where NUM_CONTA = :CONTA and "
                                         "NUM_CHEQUE = :CHEQUE order by CONTROLE nulls first, ID"));
    st.bind(QStringLiteral("CONTA"), conta);
    st.bind(QStringLiteral("CHEQUE"), cheque);
    st.execute();
    if (!st.fetch())
        return std::nullopt;
    const int id = st.value(0).toInt();
    st.close();
    return id;
}

bool ExcluiMovimento(sql::Database &db, int id)
{
    sql::Statement st(db, QStringLiteral("delete from MOVIMENTO where ID = :ID"));
    st.bind(QStringLiteral("ID"), id);
    st.execute();
    // Zero affected rows means that the key no longer existed, which is reported as false and not
    // as an error.
    return st.rowsAffected() > 0;
}

/*
 * Fills a database with linked rows for tests and reads back single values to check them. The row
 * writers run plain inserts through the one shared connection, except clients, which go through
 * the NovoCliente builder. Keys tie the rows together: a client may name a seller, a bordero takes
 * a client code, and a title takes the number that bordero() returned. The title's own key,
 * returned by titulo(), is what baixado() expects.
 */
#include "tests/support/TitulosFixture.h"

namespace titulos {

void Fixture::cliente(int codigo, const QString &nome, std::optional<int> vendedor, const QDate &cadastro,
                      const QString &taxa)
{
    // The document is a fixed 9-digit prefix plus the code padded to 5 digits, so code 1 gives
    // 11222333000001. Codes above 99999 make it longer than 14 characters. Without a seller,
    // COD_VEN receives a null variant rather than 0.
    apoio::NovoCliente(m_db, codigo)
        .nome(nome)
        .documento(QStringLiteral("112223330%1").arg(codigo, 5, 10, QLatin1Char('0')))
        .taxa(taxa)
        .limite(10000)
        .cancelado(false)
        .com("COD_VEN", vendedor ? QVariant(*vendedor) : QVariant())
        .cadastro(cadastro)
        .grava();
}

void Fixture::vendedor(int codigo, const QString &nome, double periodo, double comissao, double manutencao)
{
    m_db.execute(QStringLiteral("insert into VENDEDORES (COD_VEN, NOM_VEN, PERIODO_COMISSAO, COMIS_VEN1, COMIS_VEN2) "
                                "values (:C, :N, :P, :C1, :C2)"),
                 {{QStringLiteral("C"), codigo},
                  {QStringLiteral("N"), nome},
                  {QStringLiteral("P"), periodo},
                  {QStringLiteral("C1"), comissao},
                  {QStringLiteral("C2"), manutencao}});
}

void Fixture::conta(const QString &numero, int banco, const QString &nomeBanco)
{
    // The bank is inserted only when its number is absent, so several accounts can share one. For
    // a bank already there, nomeBanco is ignored and the stored name stays.
    if (quantos(QStringLiteral("select count(*) from BANCOS where NUM_BAN = :B"), {{QStringLiteral("B"), banco}}) == 0)
        m_db.execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (:B, :N)"),
                     {{QStringLiteral("B"), banco}, {QStringLiteral("N"), nomeBanco}});
    m_db.execute(QStringLiteral("insert into CONTAS (NUM_CON, TIT_CON, NUM_BAN, NUM_AGE) values (:C, 'EMPRESA', :B, '0001')"),
                 {{QStringLiteral("C"), numero}, {QStringLiteral("B"), banco}});
}

void Fixture::clienteComConta()
{
    // The seller goes in first because the client refers to code 7. These keys are fixed and
    // inserted without a lookup, so a test that adds its own rows should pick others.
    vendedor(7, QStringLiteral("VENDEDOR"));
    cliente(1, QStringLiteral("CLIENTE UM"), 7, QDate(2024, 1, 1));
    conta(QStringLiteral("1234-5"), 1, QStringLiteral("BANCO UM"));
}

int Fixture::bordero(int cliente, const QDate &data)
{
    // Numbers continue from the highest one stored: an empty table gives 0 + 1 = 1, and a highest
    // of 5 gives 6.
    const int n = quantos(QStringLiteral("select coalesce(max(NUM_BORDERO), 0) from BORDERO")) + 1;
    m_db.execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO, TIPO_FACTORING) "
                                "values (:N, :C, :D, 'B', 'C')"),
                 {{QStringLiteral("N"), n}, {QStringLiteral("C"), cliente}, {QStringLiteral("D"), data}});
    return n;
}

int Fixture::titulo(int bordero, int item, const QString &cheque, double valor, const QDate &vencimento,
                    const QString &baixado, const QString &drawer, const QString &docCliente, int banco,
                    const QString &agencia)
{
    // CONTROLE is produced by the insert itself and comes back through the returning clause, which
    // is why a statement is fetched here instead of using m_db.execute.
    sql::Statement s(m_db,
                     QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NUM_BANCO, NUM_AGENCIA, "
                                    "NUM_CONTA, NUM_DOCUMENTO, DOC_CLIENTE, NOM_CLIENTE, CHEQUE_FORA, DATA_VENCIMENTO, "
                                    "DATA_COMPENSA, VALOR_CHEQUE, VALOR_LIQUIDO, BAIXADO, BAIXAR, ADIANTAMENTO) "
                                    "values (:B, :I, :BANCO, :AG, '55', :CH, :DOC, :NOME, 'N', :V, :COMP, :VAL, :LIQ, "
                                    ":BX, '0', 0) returning CONTROLE"));
    s.bind(QStringLiteral("B"), bordero);
    s.bind(QStringLiteral("I"), item);
    s.bind(QStringLiteral("BANCO"), banco);
    s.bind(QStringLiteral("AG"), agencia);
    s.bind(QStringLiteral("CH"), cheque);
    s.bind(QStringLiteral("DOC"), docCliente);
    s.bind(QStringLiteral("NOME"), drawer);
    s.bind(QStringLiteral("V"), vencimento);
    // Compensation falls on the next calendar day, weekends included: due 2024-04-01 gives
    // 2024-04-02.
    s.bind(QStringLiteral("COMP"), vencimento.addDays(1));
    s.bind(QStringLiteral("VAL"), valor);
    // The net value is 95% of the face value, so 100.00 is stored as 95.00.
    s.bind(QStringLiteral("LIQ"), valor * 0.95);
    s.bind(QStringLiteral("BX"), baixado);
    s.execute();
    s.fetch();
    const int controle = s.value(0).toInt();
    s.close();
    return controle;
}

double Fixture::disponivel(int cliente) const
{
    return m_db.scalar(QStringLiteral("select DISPONIVEL from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), cliente}})
        .toDouble();
}

double Fixture::saldoDevedor(int cliente) const
{
    return m_db.scalar(QStringLiteral("select SALDO_DEVEDOR from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), cliente}})
        .toDouble();
}

QString Fixture::baixado(int controle) const
{
    // Trimming drops any blanks padding the stored state, so tests can compare it directly with
    // "N".
    return m_db.scalar(QStringLiteral("select BAIXADO from ITEM_BORDERO where CONTROLE = :C"), {{QStringLiteral("C"), controle}})
        .toString()
        .trimmed();
}

int Fixture::quantos(const QString &sqlText, const QVariantMap &p) const
{
    // Converts the query's single value to int, so it serves any integer result, such as the max()
    // in bordero(), as well as counts.
    return m_db.scalar(sqlText, p).toInt();
}

} // namespace titulos

/*
 * Gathers column and value pairs for one CLIENTES row and writes them with a single insert. The
 * named setters all go through com(), which keeps one pair per column, and grava() builds both SQL
 * lists from those pairs and reads back the stored code.
 */
#include "tests/support/NovoCliente.h"

#include <QRegularExpression>
#include <QStringList>

namespace apoio {

NovoCliente::NovoCliente(sql::Database &db, std::optional<int> codigo) : m_db(db)
{
    if (codigo)
        com("CODIGO", *codigo);
}

NovoCliente &NovoCliente::endereco(const QString &rua, const QString &numero, const QString &bairro,
                                   const QString &cidade, const QString &uf)
{
    return com("ENDERECO", rua).com("NUMERO", numero).com("BAIRRO", bairro).com("CIDADE", cidade).com("UF", uf);
}

NovoCliente &NovoCliente::com(const char *coluna, const QVariant &valor)
{
    const QString c = QString::fromLatin1(coluna);
    // The name goes into the SQL text unquoted and doubles as the parameter name, so it must be a
    // plain upper-case identifier.
    Q_ASSERT(QRegularExpression(QStringLiteral("^[A-Z_][A-Z0-9_]*$")).match(c).hasMatch());
    for (auto &par : m_colunas)
        if (par.first == c) {
            par.second = valor;
            return *this;
        }
    m_colunas.append({c, valor});
    return *this;
}

int NovoCliente::grava()
{
    QStringList colunas, parametros;
    for (const auto &par : m_colunas) {
        colunas << par.first;
        parametros << QLatin1Char(':') + par.first;
    }
    // With CODIGO and NOM_CLI given, the lists become (CODIGO, NOM_CLI) and (:CODIGO, :NOM_CLI).
    sql::Statement s(m_db, QStringLiteral("insert into CLIENTES (%1) values (%2) returning CODIGO")
                               .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
    for (const auto &par : m_colunas)
        s.bind(par.first, par.second);
    s.execute();
    s.fetch();
    const int codigo = s.value(0).toInt();
    s.close();
    return codigo;
}

} // namespace apoio

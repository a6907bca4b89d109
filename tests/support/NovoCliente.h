#pragma once
#include "platform/sql/Sql.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace apoio {

// One row of CLIENTES holding the columns a test gives, the others left to the table's defaults:
//
//   apoio::NovoCliente(db, 1).nome("CLIENTE UM").documento("11222333000181").taxa("A").limite(50000).grava();
//
// Without a code the row takes the next one of the generator; grava() returns the code stored.
class NovoCliente {
public:
    explicit NovoCliente(sql::Database &db, std::optional<int> codigo = std::nullopt);

    NovoCliente &nome(const QString &v) { return com("NOM_CLI", v); }
    NovoCliente &documento(const QString &v) { return com("CGCCPF", v); }
    NovoCliente &taxa(const QString &v) { return com("COD_TAXA", v); }
    // LIMITE_CREDITO, all of it available (DISPONIVEL) and nothing owed (SALDO_DEVEDOR 0).
    NovoCliente &limite(double v) { return com("LIMITE_CREDITO", v).com("DISPONIVEL", v).com("SALDO_DEVEDOR", 0); }
    NovoCliente &cancelado(bool c) { return com("CANCELADO", c ? QStringLiteral("S") : QStringLiteral("N")); }
    NovoCliente &cadastro(const QDate &d) { return com("DATA_CAD", d.isValid() ? QVariant(d) : QVariant()); }
    NovoCliente &endereco(const QString &rua, const QString &numero, const QString &bairro, const QString &cidade,
                          const QString &uf);
    // Any other column; a column given twice keeps the last value.
    NovoCliente &com(const char *coluna, const QVariant &valor);

    int grava();

private:
    sql::Database &m_db;
    QList<QPair<QString, QVariant>> m_colunas;
};

} // namespace apoio

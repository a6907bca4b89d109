#pragma once
// Rows for the tests of the titles and commissions: clients (through NovoCliente), sellers,
// accounts, factoring borderos with their titles, written straight into a database.
//
//   titulos::Fixture f(Dados->Conexao);
//   f.vendedor(7, "VENDEDOR", 30);
//   f.cliente(1, "CLIENTE UM", 7, QDate(2024, 1, 1));
//   const int b = f.bordero(1, QDate(2024, 3, 1));
//   const int t = f.titulo(b, 1, "CH1", 100.00, QDate(2024, 4, 1));
#include "platform/sql/Sql.h"
#include "tests/support/NovoCliente.h"

#include <QDate>
#include <QString>
#include <optional>

namespace titulos {

class Fixture {
public:
    explicit Fixture(sql::Database &db) : m_db(db) {}

    // A client with rate "A", DISPONIVEL 10000 and SALDO_DEVEDOR 0.
    void cliente(int codigo, const QString &nome, std::optional<int> vendedor = std::nullopt,
                 const QDate &cadastro = QDate(), const QString &taxa = QStringLiteral("A"));
    void vendedor(int codigo, const QString &nome, double periodo = 0, double comissao = 0, double manutencao = 0);
    // A bank, an account of it ("NUM_CON = NOM_BAN" in the deposit list) and a branch.
    void conta(const QString &numero, int banco, const QString &nomeBanco);
    // A factoring bordero of the client; returns its number.
    int bordero(int cliente, const QDate &data);
    // A title of the bordero in state `baixado`; returns its CONTROLE.
    int titulo(int bordero, int item, const QString &cheque, double valor, const QDate &vencimento,
               const QString &baixado = QStringLiteral("N"), const QString &drawer = QStringLiteral("EMITENTE"),
               const QString &docCliente = QStringLiteral("11144477735"), int banco = 1,
               const QString &agencia = QStringLiteral("0001"));

    // Seller 7, client 1 "CLIENTE UM" of that seller since 2024-01-01 and account 1234-5 of bank 1
    // "BANCO UM": the rows the title screens start from.
    void clienteComConta();

    double disponivel(int cliente) const;
    double saldoDevedor(int cliente) const;
    QString baixado(int controle) const;
    int quantos(const QString &sqlText, const QVariantMap &p = {}) const;

private:
    sql::Database &m_db;
    int m_proximoBordero = 1;
};

} // namespace titulos

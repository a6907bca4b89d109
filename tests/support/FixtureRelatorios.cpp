/*
 * Fills a test database with one small, fixed set of rows through the shared connection in Dados.
 * Carrega() writes the company settings and master rows first, then the two borderos, their items
 * from a table of Item values, and last the account movements that refer back to them. The keys
 * are fixed and nothing is deleted beforehand, so it is meant to run once per database. Amounts
 * and dates are tied to each other across the tables, so a change in one row usually needs a
 * change in others.
 */
#include "tests/support/FixtureRelatorios.h"

#include "core/untDados.h"
#include "tests/support/NovoCliente.h"

#include <QDate>
#include <QVariantMap>

namespace FixtureRelatorios {

namespace {

// Runs one statement on the shared connection, so Dados must exist and be connected before
// Carrega() is called.
void exec(const QString &sql, const QVariantMap &p = {})
{
    Dados->Conexao.execute(sql, p);
}

// One row of ITEM_BORDERO. The initializers in Carrega() go by position, so the order of the
// fields here must match them; an empty `baixa` stands for no date.
struct Item {
    int controle, bordero, item, banco;
    const char *doc, *sacado;
    QDate vencimento;
    double cheque, liquido;
    int dias;
    const char *baixado;
    QDate baixa;
    double recebido;
};

} // namespace

void Carrega()
{
    // These two are updates: they rely on EMPRESA and PARAMETROS already having a row, and would
    // change nothing in empty tables.
    exec(QStringLiteral("UPDATE EMPRESA SET RAZAO = 'MERIVANE FOMENTO LTDA'"));
    exec(QStringLiteral("UPDATE PARAMETROS SET IOF_COBRAR = 1.5, CPMF_COBRAR = 0.38, ISS_COBRAR = 5"));
    exec(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (7, 'MARIA')"));
    apoio::NovoCliente(Dados->Conexao, 1)
        .nome(QStringLiteral("PADARIA BOM PAO LTDA"))
        .com("NOM_FAN", QStringLiteral("BOM PAO"))
        .documento(QStringLiteral("1"))
        .taxa(QStringLiteral("A"))
        .cancelado(false)
        .com("AD_VALOREM", 3)
        .grava();
    apoio::NovoCliente(Dados->Conexao, 2)
        .nome(QStringLiteral("MERCADO SOL LTDA"))
        .documento(QStringLiteral("2"))
        .taxa(QStringLiteral("A"))
        .cancelado(false)
        .com("AD_VALOREM", 0)
        .grava();
    exec(QStringLiteral("INSERT INTO BANCOS (NUM_BAN, NOM_BAN) VALUES (1, 'BANCO DO BRASIL')"));
    exec(QStringLiteral("INSERT INTO BANCOS (NUM_BAN, NOM_BAN) VALUES (237, 'BRADESCO')"));
    exec(QStringLiteral("INSERT INTO AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) VALUES ('0001', 1, 'CENTRO')"));
    // Both banks have a branch numbered 0001, so a query that joins on the branch number without
    // the bank finds two rows.
    exec(QStringLiteral("INSERT INTO AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE) VALUES ('0001', 237, 'PRACA')"));
    exec(QStringLiteral("INSERT INTO CONTAS (NUM_CON, TIT_CON, NUM_BAN, NUM_AGE, PORCENTAGEM) VALUES ('1234-5', 'CONTA BB', 1, '0001', 2)"));

    // TOTAL_BORDERO is the sum of the four cheques below: 1000 + 500 + 200 + 300 = 2000.
    // COD_ATENDENTE 7 is the user inserted above.
    exec(QStringLiteral(
        "INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO, TIPO_FACTORING, TAXA, TAXA_ABERTURA, TOTAL_BORDERO, "
        "PAGO_BORDERO, DESPESA_BANCARIA, OUTRA_DESPESA, QTD_DOCUMENTO, COD_ATENDENTE, IOF_BORDERO, CPMF_BORDERO, "
        "ADVALOREM_BORDERO, ISS_BORDERO) VALUES (100, 1, '2024-03-01', 'B', 'C', 4, 5, 2000, 1800, 10, 2, 4, 7, '1', '1', '1', '1')"));
    // Here the total is the sum of the instalments, 4 x 265 = 1060, while the principal is 4 x 250
    // = 1000, equal to the 950 paid plus the expenses of 20 and 30.
    exec(QStringLiteral(
        "INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO, TIPO_FINANCIAMENTO, TAXA, TAXA_ABERTURA, TOTAL_BORDERO, "
        "PAGO_BORDERO, DESPESA_BANCARIA, OUTRA_DESPESA, QTD_DOCUMENTO, COD_ATENDENTE, IOF_BORDERO, CPMF_BORDERO, "
        "ADVALOREM_BORDERO, ISS_BORDERO) VALUES (200, 2, '2024-03-02', 'F', '0', 3, 0, 1060, 950, 20, 30, 4, 7, '1', '0', '0', '0')"));

    // The days run from the date of the bordero to the due date: item 1 goes from 01/03 to 10/03,
    // so 9, and instalment 3 from 02/03 to 02/04, so 31. In bordero 200 the net value is above the
    // cheque value, the reverse of bordero 100. Each bordero has one item in each of the states S,
    // N, C and D.
    const Item itens[] = {
        {1, 100, 1, 1, "CH001", "ANA", {2024, 3, 10}, 1000, 950, 9, "S", {2024, 3, 12}, 1000},
        {2, 100, 2, 237, "CH002", "BETO", {2024, 3, 15}, 500, 480, 14, "N", {2024, 3, 12}, 0},
        {3, 100, 3, 1, "CH003", "CAIO", {2024, 3, 5}, 200, 190, 4, "C", {}, 0},
        {4, 100, 4, 237, "CH004", "DUDA", {2024, 3, 20}, 300, 280, 19, "D", {}, 0},
        {11, 200, 1, 1, "200/1", "MERCADO SOL LTDA", {2024, 3, 18}, 250, 265, 16, "S", {2024, 3, 18}, 265},
        {12, 200, 2, 1, "200/2", "MERCADO SOL LTDA", {2024, 3, 25}, 250, 265, 23, "N", {}, 0},
        {13, 200, 3, 1, "200/3", "MERCADO SOL LTDA", {2024, 4, 2}, 250, 265, 31, "D", {}, 0},
        {14, 200, 4, 1, "200/4", "MERCADO SOL LTDA", {2024, 3, 28}, 250, 265, 26, "C", {}, 0},
    };
    // The due date is bound once and fills both DATA_VENCIMENTO and DATA_COMPENSA. An invalid
    // settlement date is sent as an empty QVariant, so the column becomes null.
    for (const Item &i : itens)
        exec(QStringLiteral("INSERT INTO ITEM_BORDERO (CONTROLE, NUM_BORDERO, ITEM_BORDERO, NUM_BANCO, NUM_AGENCIA, NUM_CONTA, "
                            "NUM_DOCUMENTO, NOM_CLIENTE, DATA_VENCIMENTO, DATA_COMPENSA, VALOR_CHEQUE, VALOR_LIQUIDO, DIAS, "
                            "BAIXADO, DATA_BAIXA, VALOR_RECEBIDO) VALUES (:K, :B, :I, :BAN, '0001', '55501', :DOC, :SAC, :VENC, "
                            ":VENC, :CH, :LIQ, :DIAS, :BX, :DBX, :REC)"),
             {{QStringLiteral("K"), i.controle}, {QStringLiteral("B"), i.bordero}, {QStringLiteral("I"), i.item},
              {QStringLiteral("BAN"), i.banco}, {QStringLiteral("DOC"), QString::fromLatin1(i.doc)},
              {QStringLiteral("SAC"), QString::fromLatin1(i.sacado)}, {QStringLiteral("VENC"), i.vencimento},
              {QStringLiteral("CH"), i.cheque}, {QStringLiteral("LIQ"), i.liquido}, {QStringLiteral("DIAS"), i.dias},
              {QStringLiteral("BX"), QString::fromLatin1(i.baixado)},
              {QStringLiteral("DBX"), i.baixa.isValid() ? QVariant(i.baixa) : QVariant()},
              {QStringLiteral("REC"), i.recebido}});

    // The settlement of item 1 into the account, and a hand-typed movement of the same bordero.
    exec(QStringLiteral("INSERT INTO MOVIMENTO (ID, NUM_CONTA, NUM_CHEQUE, DATA_EMISSAO, VALOR, HISTORICO, DC, NUM_BORDERO, CONTROLE) "
                        "VALUES (1, '1234-5', 'CH001', '2024-03-12', 1000, 'BAIXA', 'C', 100, 1)"));
    // CONTROLE is left out, so this row belongs to bordero 100 but to none of its items. With its
    // debit of 40 against the credit of 1000, the account's movements net to 960.
    exec(QStringLiteral("INSERT INTO MOVIMENTO (ID, NUM_CONTA, NUM_CHEQUE, DATA_EMISSAO, VALOR, HISTORICO, DC, NUM_BORDERO) "
                        "VALUES (2, '1234-5', '000777', '2024-03-13', 40, 'TARIFA', 'D', 100)"));
}

} // namespace FixtureRelatorios

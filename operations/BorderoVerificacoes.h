#pragma once
// The reads and checks of the bordero screen. The checks run while a document is typed: the
// drawer's document against the client's partners and employees, the watch lists, the drawer's
// open titles and the client's limits, and the drawer's data from earlier items; they only warn
// (the screen shows the message and goes on). The reads are the attendants, the client's credit,
// the banks and branches of a cheque, the TAC of the parameters and the stored bordero's count
// and payment. Every typed value reaches the database as a bound parameter.
#include "kernel/Currency.h"
#include "operations/Bordero.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sql { class Database; }

// Name of the client's partner (SOCIOS.CPF_SOCIO) or employee (FUNCIONARIOS.CPF_FUN) whose
// document it is; empty when none. A client code that is not a number finds nobody.
std::optional<QString> SocioDoCliente(sql::Database &db, const QString &codCliente, const QString &documento);
std::optional<QString> FuncionarioDoCliente(sql::Database &db, const QString &codCliente, const QString &documento);

// The dated message of the watch list that holds the document ("Este documento foi bloqueado
// dia ..." before "... recusado dia ..."); empty when it is on neither list.
std::optional<QString> DocumentoBloqueado(sql::Database &db, const QString &documento);

// The drawer's open titles ("N") of other borderos: of this client's borderos when `porEmpresa`
// is "S" and the code is given, of all borderos otherwise. `excetoBordero` (the stored bordero on
// the screen, 0 for none) is left out, since its items are counted from the screen.
struct TitulosAbertos {
    int Quantidade = 0;
    Currency Total;
};
TitulosAbertos TitulosAbertosDocumento(sql::Database &db, const QString &documento, const QString &codCliente,
                                       bool porCliente, int excetoBordero);

// The face values of the items on the screen with this document, leaving out the item number
// `excetoItem` (the one being changed; 0 for none).
Currency TotalDocumentoNaGrade(const QList<ItemBordero> &grade, const QString &documento, int excetoItem = 0);
int QuantidadeDocumentoNaGrade(const QList<ItemBordero> &grade, const QString &documento, int excetoItem = 0);

// True when the drawer stays within CREDITO_POR_CPF: a drawer with no open title in the database
// always does; otherwise its open titles and its items on the screen must not pass the limit.
bool VerificaHistoricoDocumento(sql::Database &db, const QString &documento, const QString &codCliente,
                                const QString &porEmpresa, Currency limite, const QList<ItemBordero> &grade,
                                int excetoBordero, int excetoItem = 0);

// True when one more item of the drawer keeps within the client's LIMITE_QTD_CHEQUE.
bool VerificaQuantidadeDocumento(const QList<ItemBordero> &grade, const QString &documento, int limite,
                                 int excetoItem = 0);

// True when the document's open titles in every bordero, its items on the screen and the value
// typed pass CREDITO_POR_DOC.
bool LimitePorDocumentoExcedido(sql::Database &db, const QString &documento, const QList<ItemBordero> &grade,
                                Currency valor, Currency limite, int excetoBordero, int excetoItem = 0);

// The drawer's data of the last item stored with this document (in key order), for a new item.
struct DadosEmitente {
    QString NOM_CLIENTE;
    QString TEL_CLIENTE;
    int NUM_BANCO = 0;
    QString NUM_CONTA;
    QString NUM_AGENCIA;
};
std::optional<DadosEmitente> UltimoEmitente(sql::Database &db, const QString &documento);

// --- reads of the screen

// The names of the users, in name order (the attendant box).
QStringList NomesAtendentes(sql::Database &db);
// The code of the first user of that name (names compared trimmed); 0 when none.
int CodigoAtendente(sql::Database &db, const QString &nome);
// The name of the user of that code, trimmed; empty when none.
std::optional<QString> NomeAtendente(sql::Database &db, int codigo);

// The credit the client has left (CLIENTES.DISPONIVEL); 0 when none.
double CreditoDisponivel(sql::Database &db, int codigo);

// PARAMETROS.TAC_COBRAR as it stands now (0 when null).
double TacCobrar(sql::Database &db);

// A stored bordero's document count and amount paid (null reads as 0); empty when no row.
struct SituacaoBordero {
    int QTD_DOCUMENTO = 0;
    double PAGO_BORDERO = 0;
};
std::optional<SituacaoBordero> LeSituacaoBordero(sql::Database &db, int numero);

// Banks and branches, their codes and names trimmed.
struct Agencia {
    QString NUM_AGE;
    QString NOM_AGE;
};
// The name of the bank of that number; empty when none.
std::optional<QString> NomeBanco(sql::Database &db, int numero);
bool BancoCadastrado(sql::Database &db, int numero);
// The branches of the bank, at most `limite` of them.
QList<Agencia> AgenciasDoBanco(sql::Database &db, int banco, int limite);
// The first branch of the bank in name order.
std::optional<Agencia> PrimeiraAgenciaPorNome(sql::Database &db, int banco);
// The branch of that number of the bank.
std::optional<Agencia> LeAgencia(sql::Database &db, const QString &numero, int banco);

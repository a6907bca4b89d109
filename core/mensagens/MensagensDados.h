#pragma once
// The messages of a refused save: the texts the data module and the services show, and the
// message (with its verdict) of a row the database refused. Nothing here shows anything, so the
// services that report failures link no screen.
#include "platform/sql/Channel.h"
#include "platform/sql/Sql.h"

#include <QString>

// The message and verdict of a refused row: *erroGrave (when given) becomes true when the screen
// should close, false when the user can correct the row (a duplicate, a key already used).
QString MensagemReconcile(const sql::Error &e, sql::UpdateKind kind, bool *erroGrave);
// The message of a failed post.
QString MensagemPost(const sql::Error &e);

// Texts of the module, used by screens and tests.
namespace MsgDados {
inline const QString CamposObrigatorios = QStringLiteral("Campos obrigatórios não foram preenchidos");
inline const QString Duplicidade = QStringLiteral("Este registro possui duplicidade no campo ");
inline const QString AlteradoOutroUsuario = QStringLiteral("Este registro foi alterado ou excluído por outro usuário");
inline const QString JaExiste = QStringLiteral("Já existe um registro com esta identificação cadastrado");
inline const QString IntegridadeInclusao = QStringLiteral("Este registro não pode ser incluído pois violaria a integridade de ");
inline const QString IntegridadeExclusao = QStringLiteral("Este registro não pode ser excluído pois violaria a integridade de ");
inline const QString ErroInesperado = QStringLiteral("Erro inesperado");
inline const QString FalhaConexaoTitulo = QStringLiteral("Falha na conexão com o banco de dados");
inline const QString FalhaConexaoFinal = QStringLiteral(
    "Erro na abertura do banco de dados, entre em contato com a NorvaskSoftware. (00) 5550-0100");
inline const QString PastaTravas = QStringLiteral(
    "O banco de dados não pode ser aberto: este usuário não tem permissão de gravar na pasta de "
    "travas do banco, %1.\n\nInclua o usuário no grupo firebird (sudo adduser USUARIO firebird, "
    "depois entre de novo na sessão) ou inicie o programa com FIREBIRD_LOCK apontando para uma pasta "
    "sua, como faz o ./run.sh: FIREBIRD_LOCK=/tmp/merivane-firebird-$(id -u).");
}

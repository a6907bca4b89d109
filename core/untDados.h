#pragma once
// The data module: the one connection to the system's database, the five query channels every
// screen borrows, the handlers that turn refused saves into the system's messages, and the
// mirror of cash-book rows into the external cash-book database.
//
// Channel protocol used by the screens:
//   read:    Abre(Dados->ClienteAuxiliar, "Select ... where X = :P1", {{"P1", v}});
//   execute: Executa(Dados->ClienteAuxiliar, "Update ... where X = :P1", {{"P1", v}});
//   change:  edit()/insert() on the open channel, set fields, post(), then
//            if (ch->applyUpdates(-1) > 0 && Dados->ErroGrave) close the screen.
//
// Note on SQL text: ADMIN (column USUARIOS.ADMIN) is a reserved word of Firebird 3, so statements
// must name it in double quotes: Select CODIGO from USUARIOS where "ADMIN" = '1'.
#include "core/mensagens/MensagensDados.h"
#include "platform/sql/Channel.h"
#include "platform/sql/Sql.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class TDados : public QObject {
    Q_OBJECT
public:
    explicit TDados(QObject *parent = nullptr);
    ~TDados() override;

    // The connection, closed until ConectaBanco (or a test) opens it.
    sql::Database Conexao;

    // The five general-purpose channels on Conexao (owned by the module).
    sql::Channel *ClientePrincipal = nullptr;
    sql::Channel *ClienteSecundario = nullptr;
    sql::Channel *ClienteAuxiliar = nullptr;
    sql::Channel *ClienteTerciario = nullptr;
    sql::Channel *ClienteApoio = nullptr;

    // The external cash-book database, opened by the first export and left open.
    sql::Database ConexaoExterna;
    sql::Channel *ClienteExportaCaixa = nullptr;

    // Verdict of the last reconcile error on any channel of the module: true when the screen
    // should close. Nothing else resets it.
    bool ErroGrave = false;

    // Handlers installed on every channel of the module (the export channel included).
    // Post error: shows the message and cancels the edit/insert (Abort).
    sql::PostAction ClientePrincipalPostError(sql::Channel &ch, const sql::Error &e);
    // Reconcile error: shows the message, sets ErroGrave and drops the row's change (Cancel).
    sql::ReconcileAction ClientePrincipalReconcileError(sql::Channel &ch, const sql::Error &e,
                                                        sql::UpdateKind kind);

    // The message and verdict of a refused row, and the message of a failed post, without
    // showing anything (see core/mensagens/MensagensDados.h).
    static QString MensagemReconcile(const sql::Error &e, sql::UpdateKind kind, bool *erroGrave)
    {
        return ::MensagemReconcile(e, kind, erroGrave);
    }
    static QString MensagemPost(const sql::Error &e) { return ::MensagemPost(e); }

    // Mirrors the cash-book rows of a bordero store ("A"), a bordero deletion ("E") or a batch
    // settlement ("B") into the external cash-book database when PARAMETROS.EXPORTA_CAIXA is "S".
    // `Data` is a date text "dd/mm/yyyy"; an invalid one throws sql::Error. An unreachable
    // external database is skipped in silence.
    void ExportaCaixa(const QString &Operacao, const QString &NumBordero,
                      const QString &Justificativa, const QString &Data, double ValorEntrada,
                      double ValorSaida);

    // Opens the external connection from DATAEXTERNA.INI in the current folder when it is not open;
    // false (and nothing reported) when it cannot be opened.
    bool AbreConexaoExterna();
};

// The single instance, created by the program start (and by the test fixture).
extern TDados *Dados;

// Channel helpers: close the channel, set the command text and the named parameters
// ({"P1", value} binds :P1), then open it (read) or execute it (no rows). Errors are thrown.
void Abre(sql::Channel *ch, const QString &sqlText, const QVariantMap &params = {});
void Executa(sql::Channel *ch, const QString &sqlText, const QVariantMap &params = {});

// Opens Dados->Conexao from DATA.INI in the current folder.
//  - No DATA.INI: false at once, no prompt, no message (the caller shows its own and ends).
//  - The database does not open: asks for the database folder ("Informe o caminho N.ª Tentativa"),
//    rewrites DATA.INI pointing at folder + "/Bddados.gdb", counts Sessao().TentativaConexao and
//    tries again; after the third failure shows the final message, asks the application to end
//    (EncerramentoSolicitado() becomes true) and returns false.
//  - The engine's lock folder (FIREBIRD_LOCK, else /tmp/firebird) is not writable for this user:
//    says so with the remedy, writes the engine's text to stderr, asks the application to end and
//    returns false, with no prompt.
// Returns true only when the connection is open.
bool ConectaBanco();

// True once ConectaBanco gave up after its third attempt and showed its final message; the
// program start then ends without a message of its own.
bool EncerramentoSolicitado();
void LimpaEncerramentoSolicitado();   // for tests

#pragma once
// The upgrade of a database made before this program: the columns, generator, trigger and
// indexes this program uses that such a database lacks are added at start, those that exist are
// left alone, and the text columns this program writes longer values into are widened. Running
// it again changes nothing.
//
// The server applies a transaction's changes of the definition only when it commits, so rows
// cannot be filled in the transaction that adds their column. The upgrade runs in three steps,
// each one transaction, each redoing only what is still missing: the definitions; the keys of
// the existing bank movements and the link of each movement to its title where one title
// matches it alone; the key and the indexes that need those values. An interrupted upgrade is
// finished by the next start.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace sql { class Database; }

// The upgrade could not run; mensagem() is the text for the user.
class FalhaAtualizacaoEsquema : public std::runtime_error {
public:
    explicit FalhaAtualizacaoEsquema(const QString &mensagem);
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

namespace MsgEsquema {
inline const QString OutrasEstacoes = QStringLiteral(
    "O banco de dados precisa ser atualizado para esta versão do sistema, mas há outras estações conectadas a ele.\n"
    "Feche o sistema nas outras estações e abra-o novamente.");
inline const QString Falhou = QStringLiteral("Não foi possível atualizar o banco de dados para esta versão do sistema:\n");
}

// What the database still lacks, one line per missing piece (empty: nothing to do).
QStringList FaltasEsquema(sql::Database &db);

// Adds whatever FaltasEsquema lists. Returns false when nothing was missing. Throws
// FalhaAtualizacaoEsquema, with nothing of the failed step written, when another attachment is
// open on the database or the server refuses a change.
bool AtualizaEsquema(sql::Database &db);

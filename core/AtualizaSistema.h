#pragma once
// Update scripts: a text file of SQL statements run one by one against the database.
//
// The first line of the file is a title and is skipped. Every further line is trimmed; empty
// lines are ignored; a line that contains "/**" ends the current statement and is itself part of
// no statement; any other line is added to the current statement as a line of its own.
#include <QString>
#include <QStringList>

namespace sql { class Database; }

struct ScriptAtualizacao {
    QStringList Comandos;   // the statements, in order
    QString Sobra;          // text after the last marker, which is never run (trimmed lines)
};

ScriptAtualizacao LeScriptAtualizacao(const QString &Texto);

struct ResultadoAtualizacao {
    int Executados = 0;     // statements committed
    bool Erro = false;
    QString Mensagem;       // the database's message of the failing statement
};

// Runs each statement in a read-committed transaction of its own, committed before the next;
// stops at the first failure, which is rolled back (the statements before it stay committed).
// Statements are sent as written: a colon is not a parameter.
ResultadoAtualizacao ExecutaAtualizacao(sql::Database &Banco, const QStringList &Comandos);

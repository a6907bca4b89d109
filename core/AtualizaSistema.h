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
    // The first line of the file (1-based) of a statement's text holding a character the
    // database's character set (ISO8859_1) cannot store, and that character; 0 when none.
    int LinhaInvalida = 0;
    QString CaractereInvalido;
};

ScriptAtualizacao LeScriptAtualizacao(const QString &Texto);

// The text of a script file: UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is
// dropped), else Latin-1.
QString DecodificaScript(const QByteArray &Bytes);

// Scripts larger than this are refused (the file, its text and its statements are all held in
// memory while it runs).
constexpr qint64 TamanhoMaximoScript = 10 * 1024 * 1024;

struct ResultadoAtualizacao {
    int Executados = 0;     // statements committed
    bool Erro = false;
    QString Mensagem;       // the database's message of the failing statement
};

// Runs each statement in a read-committed transaction of its own, committed before the next;
// stops at the first failure, which is rolled back (the statements before it stay committed).
// Statements are sent as written: a colon is not a parameter.
ResultadoAtualizacao ExecutaAtualizacao(sql::Database &Banco, const QStringList &Comandos);

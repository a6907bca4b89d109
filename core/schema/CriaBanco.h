#pragma once
// Creation of a fresh database from the schema (the SQL files of this folder, compiled in as a
// resource) with its first rows, and of an external cash-book database.
#include <QString>
#include <QStringList>

namespace sql { class Database; }

// Creates a new main database at `path` (it must not exist): every table, generator, trigger and
// procedure, then the first rows: one CONTADOR row (counters 0, COD_CALCBORDERO 1), one PARAMETROS
// row, one EMPRESA row, the rate "A" of 3 % and the first administrator `adminName` with
// `adminPassword`, both stored in upper case as the user screen keeps them (name 1 to 20
// characters, password 3 to 10, the size of the login box), the password hashed.
// `dbPassword` is the SYSDBA password for a server path ("host:/path"); the embedded engine
// ignores it. Throws sql::Error (also for a file that already exists); a half-made file is removed.
// `contas` are the server accounts granted the program's role (see ConcedePapelPrograma).
void CriaBancoDados(const QString &path, const QString &adminName, const QString &adminPassword,
                    const QString &dbPassword = QString(), const QStringList &contas = {});

// Creates a new external cash-book database at `path` holding the CAIXA table.
void CriaBancoExterno(const QString &path, const QString &dbPassword = QString(),
                      const QStringList &contas = {});

// The role through which the program's server accounts work: every right the program needs on
// every table, view, generator and procedure. The program asks for it when it connects.
inline const QString PapelPrograma = QStringLiteral("MERIVANE");

// Creates the role when the database lacks it and grants it whatever it lacks (tables, views,
// generators and procedures made since); then grants the role to each of `contas` (server
// accounts, upper case as the server keeps them). Quick when nothing is missing. Throws
// sql::Error, e.g. when the attached account may not grant.
void ConcedePapelPrograma(sql::Database &db, const QStringList &contas = {});

// Runs the statements of one schema script on an open attachment, each on its own.
void ExecutaScript(sql::Database &db, const QString &scriptText);

// The statements of a script: split on ";" (or the terminator chosen by SET TERM) outside
// quotes and comments; SET TERM lines themselves are consumed; empty statements dropped.
QStringList DivideScript(const QString &scriptText);

// The schema scripts, in the order they are run.
QString ScriptPrincipal();   // tables, keys, generators, triggers, procedures of the main database
QString ScriptExterno();     // the external cash-book database
QString ScriptIniciais();    // the first rows of a main database (without the administrator)
QString ScriptTotaisCaixa(); // the cash book's totals and the procedures that read them (both databases)

// A short fingerprint of the schema and of the first rows (changes whenever either changes).
QString VersaoEsquema();

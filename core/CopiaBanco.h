#pragma once
// Safe copies of a database file: only while nobody else has it open, through a temporary file
// beside the target that replaces it only when every byte was written and flushed.
#include <QString>
#include <functional>

// Copies `origem` to `destino` through a temporary file in the target's folder and a rename,
// replacing an older file of that name; every write is checked and the data flushed to disk.
// `andamento(copiados, total)` is called after each block. False with `erro` set on failure,
// and then nothing is left at `destino` that was not there before.
bool CopiaArquivoSeguro(const QString &origem, const QString &destino, QString *erro,
                        const std::function<void(qint64, qint64)> &andamento = {});

// Attachments other than one's own to the database `database` (a path or host:path), counted
// by the engine. -1 with `erro` set when it cannot be opened at all (in use by another program
// through the embedded engine, damaged, missing, wrong password).
int OutrasConexoes(const QString &database, const QString &usuario, const QString &senha, QString *erro);

// True when `a` and `b` name the same folder (after resolving links and "..").
bool MesmaPasta(const QString &a, const QString &b);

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

// A new, empty file beside `destino` for writing it: "<folder>/.<name>.<pid>-XXXXXX.tmp", mode
// 0600 whatever the umask. The process id in the name tells the next run whether its writer is
// gone. Empty with `erro` set when the folder cannot take it.
QString CriaTemporarioAoLado(const QString &destino, QString *erro);
// Removes from `pasta` the temporaries of that form whose process no longer runs (left by a
// backup, restore or copy that was killed).
void RemoveTemporariosOrfaos(const QString &pasta);
// Flushes a written file to disk; false when it cannot.
bool SincronizaArquivo(const QString &arquivo);
// Makes renames and removals in `pasta` durable.
void SincronizaPasta(const QString &pasta);

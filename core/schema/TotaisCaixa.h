#pragma once
// The cash book's totals per day and per month and kind (tables CAIXA_TOTAIS and
// CAIXA_TOTAIS_NOVOS, kept by a trigger on CAIXA in the writer's transaction; see
// totais_caixa.sql): their installation in an existing database, their consolidation, their
// rebuild and their check against a full recomputation from CAIXA.
#include <QString>
#include <QStringList>

namespace sql { class Database; }

// Whether the database holds the totals' tables.
bool TotaisCaixaInstalados(sql::Database &db);

// Brings a database without the totals up to date: creates the tables, the trigger and the
// procedures in one transaction when they are missing, then builds the totals from every CAIXA
// row unless a complete build is recorded. On a database that has them, only replaces an extract
// procedure (PROCESSA_CAIXA) of an earlier version. Throws sql::Error.
void InstalaTotaisCaixa(sql::Database &db);

// Rebuilds the totals from every CAIXA row, in one snapshot transaction (the changes other
// workstations commit meanwhile stay pending and are added later), and records the build.
void RecalculaTotaisCaixa(sql::Database &db);

// Adds the pending changes to the totals in a snapshot transaction. False when another
// workstation was doing the same at that moment (nothing changed; they stay pending). Throws
// sql::Error on any other failure.
bool ConsolidaTotaisCaixa(sql::Database &db);

// The differences between the totals kept and the totals recomputed from CAIXA (one line per
// day or month and kind that differs, "D 2023-12-15 ENTRADA CHEQUE: 10.0000 <> 12.0000"); empty
// when they agree. Read in one snapshot transaction.
QStringList ConfereTotaisCaixa(sql::Database &db);

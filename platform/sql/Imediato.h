#pragma once
// A statement sent to the server exactly as written: no parameter markers are looked for, so a
// colon in the text stays a colon (update scripts, DDL).
#include "platform/sql/Sql.h"

namespace sql {

// Runs `sqlText` once in `tr`; throws Error with the server's message.
void ExecutaImediato(Transaction &tr, const QString &sqlText);

}

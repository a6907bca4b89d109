#include "platform/sql/Imediato.h"

#include "platform/sql/SqlInternal.h"

#include <ibase.h>

namespace sql {

void ExecutaImediato(Transaction &tr, const QString &sqlText)
{
    Database &db = tr.database();
    if (!db.isOpen() || !tr.isActive())
        throw Error(QStringLiteral("The database connection is not open"));
    // The text is not parsed, so whether it is DDL is not known: it may drop or recreate a
    // table the attachment has read.
    db.releaseForDdl();
    const bool utf8 = db.params().charset.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) == 0;
    const QByteArray bytes = detail::encodeText(sqlText, utf8);
    ISC_STATUS_ARRAY st;
    isc_dsql_execute_immediate(st, static_cast<isc_db_handle *>(db.handle()),
                               static_cast<isc_tr_handle *>(tr.handle()), 0, bytes.constData(),
                               static_cast<unsigned short>(db.params().dialect), nullptr);
    detail::check(st);
}

} // namespace sql

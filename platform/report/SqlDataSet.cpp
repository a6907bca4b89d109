// Reading a report's rows from the database. Kept apart so that a program using only
// in-memory rows does not pull the database layer in.
#include "platform/report/DataSet.h"
#include "platform/sql/Channel.h"
#include "platform/sql/Sql.h"

namespace rpt {

DataSet DataSet::fromQuery(sql::Database &db, const QString &sqlText, const QVariantMap &params,
                           sql::Transaction *tr)
{
    sql::Statement st(db, sqlText, tr);
    const QStringList names = st.parameterNames();
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // Only the parameters the text uses are bound; a map may carry more.
        if (names.contains(it.key().toUpper()))
            st.bind(it.key(), it.value());
    }
    st.execute();
    DataSet ds;
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i)
        ds.addField(st.column(i).name);
    while (st.fetch()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.append(st.value(i));
        ds.m_rows.append(std::move(r));
    }
    return ds;
}

DataSet DataSet::fromChannel(const sql::Channel &channel)
{
    DataSet ds;
    const int n = channel.fieldCount();
    for (int i = 0; i < n; ++i)
        ds.addField(channel.fieldInfo(i).name);
    const int rows = channel.recordCount();
    ds.m_rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(channel.valueAt(r, i));
        ds.m_rows.append(std::move(row));
    }
    return ds;
}

} // namespace rpt

#pragma once
// The rows a report reads: an in-memory table of named fields. Filled from a query with bound
// parameters, from an open query channel, or row by row by the code of a layout.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace sql {
class Database;
class Transaction;
class Channel;
}

namespace rpt {

class DataSet {
public:
    DataSet() = default;
    explicit DataSet(const QStringList &fields);

    // Runs a select with named bound parameters (":DataIni" -> params["DataIni"]) and reads every
    // row. Columns that repeat a name get the suffixes "_1", "_2"... (the second CODIGO is CODIGO_1).
    // Throws sql::Error when the query fails.
    static DataSet fromQuery(sql::Database &db, const QString &sqlText, const QVariantMap &params = {},
                             sql::Transaction *tr = nullptr);
    // Copies the rows of an open channel (its fields by name, in order).
    static DataSet fromChannel(const sql::Channel &channel);

    // Adds a column and returns its index. A name already present gets the next free "_n" suffix.
    int addField(const QString &name);
    // A second name for an existing column (case-insensitive); false when the field is unknown.
    bool addAlias(const QString &alias, const QString &field);

    int fieldCount() const { return int(m_fields.size()); }
    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;   // -1 when absent; case-insensitive; aliases too
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Appends a row; missing trailing values are null, extra ones are dropped. Returns its index.
    int addRow(const QVariantList &values);
    // Appends a row given by field names; unknown names are ignored.
    int addRow(const QVariantMap &values);
    const QVariantList &row(int r) const { return m_rows.at(r); }
    QVariant value(int r, int column) const;
    QVariant value(int r, const QString &field) const;   // null for an unknown field
    void setValue(int r, const QString &field, const QVariant &v);
    void clearRows() { m_rows.clear(); }
    void reserve(int rows) { m_rows.reserve(rows); }

private:
    QStringList m_fields;
    QHash<QString, int> m_index;   // upper-case name or alias -> column
    QList<QVariantList> m_rows;
};

} // namespace rpt

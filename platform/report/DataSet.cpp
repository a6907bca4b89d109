/*
 * Holds report rows as value lists kept as long as the field list, which is what lets value()
 * check the column against fieldCount() alone. Adding a field widens the existing rows, and adding
 * a row pads or cuts it to fit. Names and aliases share one upper-case index, through which the
 * lookups by name go.
 */
#include "platform/report/DataSet.h"

namespace rpt {

DataSet::DataSet(const QStringList &fields)
{
    for (const QString &f : fields)
        addField(f);
}

int DataSet::addField(const QString &name)
{
    // Aliases count as taken names too. A second CODIGO becomes CODIGO_1 and a third CODIGO_2.
    QString n = name.trimmed();
    if (m_index.contains(n.toUpper())) {
        for (int k = 1;; ++k) {
            const QString candidate = n + QLatin1Char('_') + QString::number(k);
            if (!m_index.contains(candidate.toUpper())) {
                n = candidate;
                break;
            }
        }
    }
    const int col = int(m_fields.size());
    m_fields.append(n);
    m_index.insert(n.toUpper(), col);
    for (QVariantList &r : m_rows)
        r.append(QVariant());
    return col;
}

bool DataSet::addAlias(const QString &alias, const QString &field)
{
    const int col = fieldIndex(field);
    if (col < 0)
        return false;
    // An alias already in the index is moved to this column, since insert replaces the entry.
    m_index.insert(alias.trimmed().toUpper(), col);
    return true;
}

int DataSet::fieldIndex(const QString &name) const
{
    // Expressions hand names over in upper case already: try them as they come first.
    auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return it.value();
    return m_index.value(name.trimmed().toUpper(), -1);
}

int DataSet::addRow(const QVariantList &values)
{
    QVariantList r = values;
    const int n = fieldCount();
    if (r.size() > n)
        r = r.mid(0, n);
    while (r.size() < n)
        r.append(QVariant());
    m_rows.append(std::move(r));
    return int(m_rows.size()) - 1;
}

int DataSet::addRow(const QVariantMap &values)
{
    QVariantList r;
    // Columns that the map does not name stay null.
    r.resize(fieldCount());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int col = fieldIndex(it.key());
        if (col >= 0)
            r[col] = it.value();
    }
    m_rows.append(std::move(r));
    return int(m_rows.size()) - 1;
}

QVariant DataSet::value(int r, int column) const
{
    if (r < 0 || r >= m_rows.size() || column < 0 || column >= fieldCount())
        return QVariant();
    return m_rows.at(r).at(column);
}

QVariant DataSet::value(int r, const QString &field) const
{
    return value(r, fieldIndex(field));
}

void DataSet::setValue(int r, const QString &field, const QVariant &v)
{
    const int col = fieldIndex(field);
    if (r < 0 || r >= m_rows.size() || col < 0)
        return;
    m_rows[r][col] = v;
}

} // namespace rpt

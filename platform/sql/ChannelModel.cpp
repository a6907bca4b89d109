/*
 * Shows the rows of a Channel to Qt views as a table, reading every value from the channel when a
 * view asks and keeping no copy. A list of field names may choose and order the columns;
 * channelField turns a view column into a field index for the other methods. The row and column
 * counts last taken are kept so that channelChanged can tell new values from a new shape, which
 * needs a full reset.
 */
#include "platform/sql/Channel.h"

#include "kernel/Locale.h"

namespace sql {

ChannelModel::ChannelModel(Channel *channel, QObject *parent)
    : QAbstractTableModel(parent), m_channel(channel)
{
    // Counted before the signal is connected, so the first change has a shape to be compared with.
    m_rows = rowCount();
    m_columns = columnCount();
    connect(channel, &Channel::dataChanged, this, &ChannelModel::channelChanged);
}

void ChannelModel::setColumns(const QStringList &fields, const QStringList &titles, const QStringList &masks)
{
    beginResetModel();
    m_fields = fields;
    m_titles = titles;
    m_masks = masks;
    endResetModel();
    // The counts are taken again here; with the old column count, the next change would pass for a
    // new shape and reset the view.
    m_rows = rowCount();
    m_columns = columnCount();
}

int ChannelModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_channel->isActive())
        return 0;
    return m_channel->recordCount();
}

int ChannelModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_fields.isEmpty() ? m_channel->fieldCount() : int(m_fields.size());
}

// Without a field list the column is the field index itself. A column past the end gives -1, which
// data and fieldAt answer with an empty value.
int ChannelModel::channelField(int column) const
{
    if (m_fields.isEmpty())
        return column < m_channel->fieldCount() ? column : -1;
    if (column < 0 || column >= m_fields.size())
        return -1;
    return m_channel->fieldIndex(m_fields[column]);
}

QString ChannelModel::fieldAt(int column) const
{
    const int fi = channelField(column);
    return fi < 0 ? QString() : m_channel->fieldInfo(fi).name;
}

static bool numericType(int t)
{
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double;
}

QVariant ChannelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int fi = channelField(index.column());
    if (fi < 0)
        return {};
    const FieldInfo &f = m_channel->fieldInfo(fi);
    if (role == Qt::TextAlignmentRole)
        return numericType(f.variantType) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                          : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    const QVariant v = m_channel->valueAt(index.row(), fi);
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (v.isNull())
        return QString();
    // The mask list may be shorter than the columns; a column without a mask gets the plain number
    // format.
    const QString mask = index.column() < m_masks.size() ? m_masks[index.column()] : QString();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return mask.isEmpty() ? QString::number(v.toLongLong()) : Locale::FormatFloat(mask, v.toDouble());
    case QMetaType::Double:
        return mask.isEmpty() ? Locale::FloatToStr(v.toDouble()) : Locale::FormatFloat(mask, v.toDouble());
    case QMetaType::QDate:
        return Locale::DateToStr(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight counts as no time: 00:00:00 shows the date alone, 00:00:01
        // shows both.
        return dt.time() == QTime(0, 0) ? Locale::DateToStr(dt.date()) : Locale::DateTimeToStr(dt);
    }
    case QMetaType::QTime:
        return Locale::TimeToStr(v.toTime());
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

QVariant ChannelModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    if (section < m_titles.size() && !m_titles[section].isEmpty())
        return m_titles[section];
    return fieldAt(section);
}

void ChannelModel::reload()
{
    beginResetModel();
    endResetModel();
    m_rows = rowCount();
    m_columns = columnCount();
}

void ChannelModel::channelChanged()
{
    // Same shape: only values changed, so the view keeps its current cell and selection.
    if (rowCount() == m_rows && columnCount() == m_columns) {
        // With no rows or no columns there is no last cell, and index(-1, ...) would be invalid.
        if (m_rows > 0 && m_columns > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
        return;
    }
    reload();
}

void ChannelModel::setCurrentRowFromView(const QModelIndex &current)
{
    // A row that is already the channel's record is not set again, so view and channel do not keep
    // moving each other.
    if (current.isValid() && current.row() != m_channel->recNo())
        m_channel->setRecNo(current.row());
}

} // namespace sql

#pragma once
// The query channel: a cached dataset over one attachment. Open reads every row of a select
// into memory; the rows are navigated, edited, inserted and deleted in memory and written
// back by applyUpdates(), which sends only the changed rows, keyed by the primary key and
// the original values, so that a row changed or removed by another attachment is refused.
#include "kernel/Currency.h"
#include "platform/sql/Sql.h"

#include <QAbstractTableModel>
#include <QObject>
#include <functional>

namespace sql {

class Channel;

enum class UpdateKind { Modify, Insert, Delete };
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };
enum class PostAction { Fail, Abort, Retry };
enum class ChannelState { Inactive, Browse, Edit, Insert };

// Read and write access to one field of the current row.
class Field {
public:
    Field(Channel *ch, int index) : m_ch(ch), m_index(index) {}
    QString name() const;
    const FieldInfo &info() const;
    QVariant value() const;
    QVariant oldValue() const;          // value as read from the database (null for inserted rows)
    bool isNull() const;
    QString asString() const;           // null -> ""; numbers in plain C format; dates dd/mm/yyyy
    int asInteger() const;              // null -> 0; text converted, non-numeric -> 0
    double asFloat() const;             // null -> 0
    Currency asCurrency() const;        // asFloat() rounded to four decimals, halves to even
    QDate asDate() const;               // null -> invalid date
    QDateTime asDateTime() const;
    void setValue(const QVariant &v);   // requires Edit or Insert state; throws Error otherwise
    void clear() { setValue(QVariant()); }
    Field &operator=(const QVariant &v) { setValue(v); return *this; }

private:
    Channel *m_ch;
    int m_index;
};

class Channel : public QObject {
    Q_OBJECT
public:
    Channel(Database &db, const QString &name, QObject *parent = nullptr);
    ~Channel() override;

    QString name() const;
    Database &database() const;

    // --- command ---
    void close();                                   // drops rows, pending changes and the statement
    void setCommandText(const QString &sqlText);    // also clears the parameters
    QString commandText() const;
    void setParam(const QString &name, const QVariant &value); // ":P1" -> setParam("P1", ...)
    QVariant param(const QString &name) const;
    void clearParams();

    void open();        // runs the select, reads every row; throws Error
    void execute();     // runs a statement that returns no rows; returns nothing; throws Error
    int rowsAffected() const;  // of the last execute()
    bool isActive() const;     // open (rows loaded)

    // Several channels can share one explicit transaction for a multi-table store; null = autocommit
    // (each open/execute/apply runs in its own transaction, committed at once).
    void setTransaction(Transaction *tr);
    Transaction *transaction() const;

    // Target of applyUpdates: by default the single table of the select (its FROM clause),
    // keyed by its primary key; a table without one is keyed by every original value.
    void setUpdateTable(const QString &table);
    void setKeyFields(const QStringList &fields);

    // --- navigation ---
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool eof() const;   // past the last row (also true when empty)
    bool bof() const;
    void first();
    void last();
    void next();
    void prior();
    int recNo() const;          // 0-based current row, -1 when empty
    void setRecNo(int row);
    // Moves to the first row whose field equals value (texts compared case-insensitively and
    // optionally by prefix); returns false and stays put when none.
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = true,
                bool partial = false);

    // --- fields ---
    int fieldCount() const;
    const FieldInfo &fieldInfo(int i) const;
    int fieldIndex(const QString &name) const;   // -1 when absent; case-insensitive
    QStringList fieldNames() const;
    Field field(const QString &name);            // throws Error on an unknown name
    Field field(int i) { return Field(this, i); }
    Field operator[](const QString &name) { return field(name); }
    QVariant value(const QString &name) const;
    QVariant valueAt(int row, int column) const;

    // --- changes ---
    ChannelState state() const;
    void edit();
    void insert();      // a new empty row after the current one; the current row becomes it
    void append();      // a new empty row at the end
    void post();        // ends Edit/Insert; NOT NULL fields still empty fail with "Field value required"
    // True when the last post() was given up by the post-error handler (Abort): the edit or
    // insert was cancelled and nothing is pending from it. Cleared by the next edit/insert.
    bool postAborted() const;
    void cancel();      // drops the edit or the inserted row
    void deleteRecord();
    int changeCount() const;    // rows with pending changes
    void cancelUpdates();       // drops every pending change
    // Sends the pending changes in one transaction (the shared one when set); rows refused by
    // the database go through the reconcile handler. maxErrors -1: no limit; 0: stop at the first.
    // Returns the number of refused rows; accepted rows become their new original values.
    int applyUpdates(int maxErrors = -1);
    // Values of the row the server returned for the last applied insert (RETURNING of the key).
    QVariantMap lastInsertedKey() const;

    // --- handlers (shared by every channel of the data module) ---
    using PostErrorHandler = std::function<PostAction(Channel &, const Error &)>;
    using ReconcileErrorHandler = std::function<ReconcileAction(Channel &, const Error &, UpdateKind)>;
    void setPostErrorHandler(PostErrorHandler h);
    void setReconcileErrorHandler(ReconcileErrorHandler h);

signals:
    void dataChanged();      // rows reloaded, closed, or a row's values changed
    void currentChanged(int row);

private:
    friend class Field;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A read-only grid model over a channel (columns are the channel's fields); the current row of
// the channel follows the view's current index through setCurrentRowFromView().
class ChannelModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ChannelModel(Channel *channel, QObject *parent = nullptr);
    // Columns shown, in order, with their titles and display masks ("#,0.00"); empty = all fields.
    void setColumns(const QStringList &fields, const QStringList &titles = {},
                    const QStringList &masks = {});
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Channel *channel() const { return m_channel; }
    QString fieldAt(int column) const;
    void reload();   // after the channel was reopened (also done on the channel's dataChanged)
    // Makes the row of the view's current index the channel's current row.
    void setCurrentRowFromView(const QModelIndex &current);

private:
    void channelChanged();
    int channelField(int column) const;
    Channel *m_channel;
    QStringList m_fields, m_titles, m_masks;
    int m_rows = 0, m_columns = 0;   // shape last shown, to tell a reload from a value change
};

} // namespace sql

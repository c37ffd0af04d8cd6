// A record set: the rows of a table (in stored order) or of a query, counted
// in full. A table and a dynaset over one table are editable (add, edit,
// delete); a snapshot, and any query over more than one table or with
// grouping, is read-only.
//
// An editable set reads the row ids of its rows when it first needs them (a
// move, a count, eof() or bof(), a value, an edit or a delete), not when it
// opens: a set opened over a whole table only to add a row to it reads none,
// and costs the same however many rows the table holds. What it then reads is
// what it would have read when it opened: every write on the file in this
// process first makes the sets not yet read read theirs, and the rows added
// through the set itself come after the rest, in the order they were added,
// as in a set read at once. (A set left unread across a wait sees what another
// program wrote to the file meanwhile.) A query with TOP reads its ids at once.
#pragma once

#include "platform/engine/ColumnDecl.h"
#include "platform/engine/FieldType.h"
#include "platform/engine/SqlTranslator.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace cc::engine {

class FileConnection;
class Statement;

enum class RecordsetType {
    Default,  // a table name opens as Table, an SQL text as Dynaset
    Table,
    Dynaset,
    Snapshot,
};

enum class EditMode { None, Edit, AddNew };

class Recordset
{
public:
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool isOpen() const { return open_; }
    RecordsetType type() const { return type_; }
    bool isUpdatable() const;
    // The table the rows come from, for an editable set.
    QString tableName() const { return table_; }

    int recordCount() const;
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Makes the row last added or changed through this set the current one.
    void moveToLastModified();

    int fieldCount() const;
    QString fieldName(int index) const;
    FieldType fieldType(int index) const;
    int fieldSize(int index) const;
    int fieldIndex(const QString &name) const; // letter case ignored; -1 when absent

    // Null reads as an invalid QVariant; text as QString, Integer/Long as int,
    // Single/Double/Date as double. While editing, the edited values.
    QVariant value(const QString &name) const;
    QVariant value(int index) const;

    EditMode editMode() const { return mode_; }
    void addNew();
    void edit();
    // Converts the value to the column's type at once (errors: conversion,
    // numeric overflow, field too small, zero-length string).
    void setValue(const QString &name, const QVariant &value);
    void setValue(int index, const QVariant &value);
    void update();
    void cancelUpdate();
    // Deletes the current row; it stays current (as deleted) until a move.
    void remove();

    void close();

private:
    friend class Database;
    friend class FileConnection; // reads the ids of its unread sets before a write
    struct Field
    {
        QString name;
        ColumnDecl column;   // how its values read and convert
        int tableColumn = -1; // column of the table it writes, -1: not writable
    };

    Recordset();
    static std::shared_ptr<Recordset> open(const std::shared_ptr<FileConnection> &connection,
                                           bool readOnlyDatabase, const QString &source,
                                           RecordsetType type, const QVariantList &params,
                                           QList<qint64> *givenKeys = nullptr);
    void openKeyset(const SelectQuery &query, const QVariantList &params, QList<qint64> *givenKeys);
    // Reads the row ids of an editable set not read yet (nothing once read).
    void readKeys() const;
    void openMaterialized(const QString &sql, const QVariantList &params);
    void describeFields(const Statement &statement);

    void moveToEnd(bool last);
    void checkOpen() const;
    void checkUpdatable() const;
    void checkCurrent() const;
    int indexOf(const QString &name) const; // raises item not found
    const QVariantList &currentRow() const;
    QString rowCondition(qint64 key) const;
    QVariantList rowParams(qint64 key) const;
    // A row added or changed through this set is read by its id alone from
    // then on (prepareOwnRows makes the statement first, before the write).
    void prepareOwnRows();
    void keepAsOwn(qint64 key);
    void endEdit();
    const QString &insertText(const QList<int> &fields);
    const QString &updateText(const QList<int> &fields, qint64 key);

    std::shared_ptr<FileConnection> connection_;
    bool open_ = false;
    RecordsetType type_ = RecordsetType::Dynaset;
    bool updatable_ = false;
    QString table_;
    QList<Field> fields_;
    // No two field names are the same but for case: a name found as spelt is the
    // field a look-up ignoring case would find.
    bool namesDistinct_ = false;
    QList<ColumnDecl> tableColumns_;

    // Editable sets hold row ids and read a row when it becomes current;
    // read-only sets hold their rows. A row of the query is read, changed and
    // deleted by its id only while the query's condition still selects it: one
    // deleted elsewhere, or changed so that it no longer matches, is deleted
    // for this set, and so is a row added elsewhere under an id the engine
    // gave again. A row added or changed through this set stays its own, as
    // it is now (read by its id alone).
    bool keyset_ = false;
    SelectQuery query_;
    QVariantList params_;
    // Until they are read (keysUnread_), keys_ holds only the rows added
    // through this set, and position_ stays at the first row.
    mutable bool keysUnread_ = false;
    mutable QList<qint64> keys_;
    QSet<qint64> ownRows_;
    std::unique_ptr<Statement> rowQuery_;
    std::unique_ptr<Statement> ownRowQuery_; // with the first own row, when the query has a condition
    int rowIdParam_ = 0;
    QList<QVariantList> rows_;
    mutable QVariantList cached_;
    mutable int cachedAt_ = -1;

    mutable int position_ = -1; // -1 before the first row, count after the last
    bool deleted_ = false;  // the current row was deleted through this set
    EditMode mode_ = EditMode::None;
    QVariantList buffer_;
    QList<bool> changed_;
    qint64 lastModified_ = -1;

    // The text of the last row added and of the last row changed, with the
    // fields they write: a set that writes row after row makes each text once.
    struct WriteText
    {
        QList<int> fields;
        bool selectedOnly = false;
        QString sql;
    };
    WriteText insertText_;
    WriteText updateText_;
};

} // namespace cc::engine

/*
 * Provides a cursor over a table or query in one of two shapes. A non-snapshot source that reads
 * one table simply becomes a keyset: keys_ holds row ids, and currentRow() fetches the row at
 * position_ on demand and caches it. Other sources are read whole into rows_ and cannot be edited.
 * edit() or addNew() fills buffer_, setValue() changes it and marks changed_, and update() writes
 * the marked fields in one statement, whereas a move drops the buffer. A keyset whose ids are
 * still unread is registered with its connection until readKeys(), close() or the destructor
 * withdraws it.
 */
#include "platform/engine/Recordset.h"

#include "platform/engine/GroupCommit.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Schema.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/Statement.h"
#include "platform/engine/ValueCoercion.h"
#include "platform/engine/WriteStep.h"

#include <sqlite3.h>

namespace cc::engine {

namespace {

// Brackets come off only as a pair: "[Calls]" gives "Calls", while "[Calls" stays as it is.
QString unbracketed(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

Recordset::Recordset() = default;

// The connection was given a plain pointer to this set, so it must be withdrawn before the object
// goes. After close() the flag is false, and connection_, by then null, is not touched.
Recordset::~Recordset()
{
    if (keysUnread_)
        connection_->dropUnreadKeyset(this);
}

// Settles the source, the type and the parameter numbers before any row is read. If something
// raises on the way, the half-made set is destroyed with `set`, and its destructor withdraws it
// from the connection.
std::shared_ptr<Recordset> Recordset::open(const std::shared_ptr<FileConnection> &connection,
                                           bool readOnlyDatabase, const QString &source,
                                           RecordsetType type, const QVariantList &params,
                                           QList<qint64> *givenKeys)
{
    std::shared_ptr<Recordset> set(new Recordset());
    set->connection_ = connection;
    GroupCommit::holdReads(connection);
    SelectQuery query;
    QString querySql; // the translation keeps the statement's text; a table's is made here
    int parameterCount = 0;
    if (!looksLikeSql(source)) {
        const QString name = unbracketed(source);
        const QString stored = connection->storedTableName(name);
        if (stored.isEmpty())
            raise(err::InputTableNotFound, name);
        query.list = QStringLiteral("*");
        query.listIsStar = true;
        query.from = quoteName(stored);
        query.table = stored;
        query.simple = true;
        if (type == RecordsetType::Default)
            type = RecordsetType::Table;
    } else {
        const ParsedStatement statement = translateSql(source);
        if (statement.kind != StatementKind::Select)
            raise(err::InvalidOperation);
        // Too few values raise, but extra ones are accepted, which is why the row id parameter
        // below is numbered from the size of `params`.
        if (params.size() < statement.parameterCount)
            raise(err::TooFewParameters);
        query = statement.select;
        querySql = statement.sql;
        parameterCount = statement.parameterCount;
        // An SQL text cannot be opened as Table; asking for that gives a Dynaset.
        if (type == RecordsetType::Default || type == RecordsetType::Table)
            type = RecordsetType::Dynaset;
    }
    set->type_ = type;
    // A dynaset whose query is not simple keeps its type but takes the other branch, where table_
    // stays empty and updatable_ false.
    if (type != RecordsetType::Snapshot && query.simple) {
        set->table_ = connection->storedTableName(query.table);
        if (set->table_.isEmpty())
            raise(err::InputTableNotFound, query.table);
        set->tableColumns_ = connection->tableColumns(set->table_);
        set->updatable_ = !readOnlyDatabase;
        // The row id gets the first number after the caller's values, so it cannot collide with
        // one of them: with three values given, it is ?4.
        set->rowIdParam_ = int(std::max<qsizetype>(params.size(), parameterCount)) + 1;
        set->openKeyset(query, params, givenKeys);
    } else {
        if (givenKeys)
            raise(err::InvalidOperation); // only a dynaset over one table reads its rows by id
        // querySql is empty for a table opened as a snapshot; its text is built from `query`
        // instead.
        set->openMaterialized(querySql.isEmpty() ? query.sql() : querySql, params);
    }
    // Position 0 is set even when there are no rows; eof() and bof() then both report true because
    // the count is 0.
    set->position_ = 0;
    set->open_ = true;
    return set;
}

void Recordset::openKeyset(const SelectQuery &query, const QVariantList &params, QList<qint64> *givenKeys)
{
    sqlite3 *db = connection_->db();
    keyset_ = true;
    query_ = query;
    params_ = params;
    if (givenKeys) {
        // The caller's list is moved from, so its contents must not be relied on afterwards.
        // keysUnread_ stays false, and the query for the ids is not run.
        keys_ = std::move(*givenKeys);
    } else {
        keysUnread_ = true;
        // TOP picks its rows among those the query selects now: rows added
        // through the set meanwhile would take their place.
        if (query.limit.isEmpty())
            connection_->addUnreadKeyset(this);
        else
            readKeys();
    }
    // The query's parameters are bound once here; currentRow() then binds only the row id before
    // each read.
    rowQuery_ = std::make_unique<Statement>(db, query.rowSql(rowIdParam_));
    rowQuery_->bindAll(params);
    describeFields(*rowQuery_);
}

void Recordset::readKeys() const
{
    if (!keysUnread_)
        return;
    GroupCommit::holdReads(connection_);
    Statement keys(connection_->db(), query_.keysetSql());
    keys.bindAll(params_);
    // The rows added through this set so far come last, in the order added,
    // as they would in a set that read its ids when it opened.
    const QSet<qint64> added(keys_.cbegin(), keys_.cend());
    QList<qint64> read;
    while (keys.step()) {
        const qint64 key = keys.int64(0);
        // A row added through this set may also be selected by the query and would otherwise
        // appear twice. If the query gives 3, 5, 9 and keys_ holds 9, `read` becomes 3, 5 and the
        // append below restores 9 at the end.
        if (added.isEmpty() || !added.contains(key))
            read.append(key);
    }
    // Rows added to a set that had none leave it at its end (see update()).
    if (read.isEmpty() && !keys_.isEmpty())
        position_ = int(keys_.size());
    read.append(keys_);
    // The flag falls only after the whole list is in place, so a read that raises leaves the set
    // unread with its added rows intact.
    keys_ = std::move(read);
    keysUnread_ = false;
    connection_->dropUnreadKeyset(this);
}

void Recordset::openMaterialized(const QString &sql, const QVariantList &params)
{
    Statement rows(connection_->db(), sql);
    rows.bindAll(params);
    // The fields come first because their column kinds decide how each value is read below.
    describeFields(rows);
    while (rows.step()) {
        QVariantList row;
        row.reserve(fields_.size());
        for (int i = 0; i < fields_.size(); ++i)
            row.append(rows.value(i, fields_[i].column.kind));
        rows_.append(row);
    }
}

void Recordset::describeFields(const Statement &statement)
{
    // The fields of a statement that served before are kept with it: the same text
    // on the same file describes the same columns of the same table.
    struct Described final : StatementNotes {
        QList<Field> fields;
        bool namesDistinct = true;
    };
    const auto take = [this](const Described &described) {
        if (fields_.isEmpty()) {
            fields_ = described.fields; // shared, not copied
            namesDistinct_ = described.namesDistinct;
        } else {
            fields_.append(described.fields);
            namesDistinct_ = false;
        }
    };
    const auto described = std::dynamic_pointer_cast<const Described>(statement.notes());
    // Kept notes are used only if their field count equals the statement's present column count;
    // otherwise the fields are worked out afresh and replace them.
    if (described && described->fields.size() == statement.columnCount()) {
        take(*described);
        return;
    }
    auto notes = std::make_shared<Described>();
    for (int i = 0; i < statement.columnCount(); ++i) {
        Field field;
        field.name = statement.columnName(i);
        field.column = columnFromDeclType(field.name, statement.declType(i));
        const QString origin = statement.originColumn(i);
        // In a read-only set table_ is empty, so its fields keep tableColumn -1. The same goes for
        // a column that does not come from the edited table, and setValue() refuses both.
        if (!table_.isEmpty() && statement.originTable(i).compare(table_, Qt::CaseInsensitive) == 0) {
            for (int c = 0; c < tableColumns_.size(); ++c) {
                if (tableColumns_[c].name.compare(origin, Qt::CaseInsensitive) == 0) {
                    field.tableColumn = c;
                    field.column = tableColumns_[c];
                    // Takes the table column's declaration but keeps the name the query gives it:
                    // with "SELECT Nr AS Num" the field is found as Num and writes to Nr.
                    field.column.name = field.name;
                }
            }
        }
        for (const Field &before : std::as_const(notes->fields)) {
            if (before.name.compare(field.name, Qt::CaseInsensitive) == 0)
                notes->namesDistinct = false;
        }
        notes->fields.append(field);
    }
    take(*notes);
    statement.keepNotes(std::move(notes));
}

// ---- state checks ---------------------------------------------------------

void Recordset::checkOpen() const
{
    if (!open_)
        raise(err::ObjectInvalid);
}

bool Recordset::isUpdatable() const
{
    return open_ && updatable_;
}

void Recordset::checkUpdatable() const
{
    checkOpen();
    if (!updatable_)
        raise(err::ReadOnly);
}

void Recordset::checkCurrent() const
{
    // This test comes first because after remove() position_ already points at the following row,
    // which would otherwise pass for the current one.
    if (deleted_)
        raise(err::RecordDeleted);
    if (position_ < 0 || position_ >= recordCount())
        raise(err::NoCurrentRecord);
}

int Recordset::indexOf(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        raise(err::ItemNotFound);
    return index;
}

// Callers must have passed checkCurrent() first, since position_ is used as an index unchecked.
// The reference stays good only until another row is read. cachedAt_ names a position, not an id,
// so whatever changes a row or shifts keys_ has to set it to -1.
const QVariantList &Recordset::currentRow() const
{
    if (!keyset_)
        return rows_[position_];
    if (cachedAt_ != position_) {
        GroupCommit::holdReads(connection_); // a walk of many rows in one turn ends its windows too
        const qint64 key = keys_[position_];
        // A row written through this set may no longer meet the query's condition, so it is read
        // by the statement that asks for the id alone. ownRowQuery_ exists whenever ownRows_ has
        // an entry.
        Statement &query = ownRowQuery_ && ownRows_.contains(key) ? *ownRowQuery_ : *rowQuery_;
        query.bind(rowIdParam_, QVariant(qlonglong(key)));
        const bool found = query.step();
        if (found) {
            cached_.clear();
            for (int i = 0; i < fields_.size(); ++i)
                cached_.append(query.value(i, fields_[i].column.kind));
        }
        // Reset before the raise, so that the statement is ready for the next id even when this
        // row was not found.
        query.reset();
        if (!found)
            raise(err::RecordDeleted); // deleted elsewhere, or no longer the query's
        cachedAt_ = position_;
    }
    return cached_;
}

// What picks the row `key` for a change (its id is parameter rowIdParam_): a
// row of the query only while the query selects it.
QString Recordset::rowCondition(qint64 key) const
{
    return query_.rowCondition(rowIdParam_, !ownRows_.contains(key));
}

// The parameters of a statement on the row `key`: the query's, then its id.
QVariantList Recordset::rowParams(qint64 key) const
{
    QVariantList values = params_;
    // Values are bound by position, so exactly rowIdParam_ - 1 of them must precede the id. With
    // two query parameters the id is ?3, and the new values of an update start at ?4.
    values.resize(rowIdParam_ - 1);
    values.append(QVariant(qlonglong(key)));
    return values;
}

void Recordset::prepareOwnRows()
{
    if (query_.where.isEmpty() || ownRowQuery_)
        return; // every row is read by its id alone, or the statement is there
    ownRowQuery_ = std::make_unique<Statement>(connection_->db(), query_.rowSql(rowIdParam_, false));
    ownRowQuery_->bindAll(params_);
}

// Without a condition rowQuery_ already reads by id alone, so nothing needs remembering and
// ownRows_ stays empty.
void Recordset::keepAsOwn(qint64 key)
{
    if (!query_.where.isEmpty())
        ownRows_.insert(key);
}

// The moves call this too, so values set but not yet passed to update() are dropped without an
// error.
void Recordset::endEdit()
{
    mode_ = EditMode::None;
    buffer_.clear();
    changed_.clear();
}

// ---- position -------------------------------------------------------------

int Recordset::recordCount() const
{
    checkOpen();
    // Until the ids are read keys_ holds only added rows, and its size would be wrong as a count.
    // For a set held in rows_ this returns at once.
    readKeys();
    return int(keyset_ ? keys_.size() : rows_.size());
}

bool Recordset::eof() const
{
    checkOpen();
    // A deleted row still counts as current, so neither end is reported until a move.
    // recordCount() has to come before position_ is looked at, because reading the ids may move
    // the position.
    return !deleted_ && (recordCount() == 0 || position_ >= recordCount());
}

bool Recordset::bof() const
{
    checkOpen();
    return !deleted_ && (recordCount() == 0 || position_ < 0);
}

void Recordset::moveFirst()
{
    moveToEnd(false);
}

void Recordset::moveLast()
{
    moveToEnd(true);
}

void Recordset::moveToEnd(bool last)
{
    checkOpen();
    endEdit();
    // An empty set raises here, after the pending edit has already been dropped.
    if (recordCount() == 0)
        raise(err::NoCurrentRecord);
    deleted_ = false;
    position_ = last ? recordCount() - 1 : 0;
}

void Recordset::moveNext()
{
    checkOpen();
    endEdit();
    // If the deleted row was the last, position_ now equals the count, so this move ends at eof()
    // without raising.
    if (deleted_) { // the row after the deleted one already stands at its place
        deleted_ = false;
        return;
    }
    // One step past the last row is allowed; only a further one raises.
    if (eof())
        raise(err::NoCurrentRecord);
    ++position_;
}

void Recordset::movePrevious()
{
    checkOpen();
    endEdit();
    if (deleted_) {
        deleted_ = false;
        // The row before the deleted one kept its index. If the first row was deleted, this gives
        // -1, which is bof() when rows remain.
        --position_;
        return;
    }
    if (bof())
        raise(err::NoCurrentRecord);
    --position_;
}

void Recordset::moveToLastModified()
{
    checkOpen();
    endEdit();
    // The search needs the full list, as the index found becomes the position. An id removed
    // since, or a set without writes, ends in the raise below.
    readKeys();
    const qsizetype at = keys_.indexOf(lastModified_);
    if (lastModified_ < 0 || at < 0)
        raise(err::NoCurrentRecord);
    deleted_ = false;
    position_ = int(at);
}

// ---- fields ---------------------------------------------------------------

int Recordset::fieldCount() const
{
    checkOpen();
    return int(fields_.size());
}

int Recordset::fieldIndex(const QString &name) const
{
    checkOpen();
    // The exact compare is skipped when names differ only in case. With fields NAME and Name, a
    // look-up of "Name" must give 0, the first match ignoring case, whereas the exact compare
    // would give 1.
    if (namesDistinct_) {
        // Callers mostly spell a name as the statement does; that compare is cheap.
        for (int i = 0; i < fields_.size(); ++i) {
            if (fields_[i].name == name)
                return i;
        }
    }
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Recordset::fieldName(int index) const
{
    checkOpen();
    if (index < 0 || index >= fields_.size())
        raise(err::ItemNotFound);
    return fields_[index].name;
}

FieldType Recordset::fieldType(int index) const
{
    // Called for its checks alone: it raises on a closed set or an index out of range.
    fieldName(index);
    return fieldTypeOf(fields_[index].column.kind);
}

int Recordset::fieldSize(int index) const
{
    fieldName(index);
    return fields_[index].column.kind == ColumnKind::Text ? fields_[index].column.size : 0;
}

QVariant Recordset::value(const QString &name) const
{
    return value(indexOf(name));
}

QVariant Recordset::value(int index) const
{
    fieldName(index);
    // While editing, the buffer answers without checkCurrent(), so a new row can be read back in
    // an empty set. Fields of a new row not set yet read as null.
    if (mode_ != EditMode::None)
        return buffer_[index];
    checkCurrent();
    return currentRow()[index];
}

// ---- editing --------------------------------------------------------------

void Recordset::addNew()
{
    // No current row is asked for, so the row ids stay unread and position_ does not change.
    checkUpdatable();
    mode_ = EditMode::AddNew;
    buffer_ = QVariantList(fields_.size());
    changed_ = QList<bool>(fields_.size(), false);
}

void Recordset::edit()
{
    checkUpdatable();
    checkCurrent();
    buffer_ = currentRow();
    changed_ = QList<bool>(fields_.size(), false);
    // The mode is set last, so if the row cannot be read the set does not enter editing.
    mode_ = EditMode::Edit;
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    setValue(indexOf(name), value);
}

void Recordset::setValue(int index, const QVariant &value)
{
    fieldName(index);
    if (mode_ == EditMode::None)
        raise(err::UpdateWithoutEdit);
    const Field &field = fields_[index];
    if (field.tableColumn < 0)
        raise(err::FieldNotUpdatable);
    // The conversion may raise; the old value and its mark then stay as they were, and the edit
    // can go on.
    buffer_[index] = coerceForColumn(value, tableColumns_[field.tableColumn]);
    changed_[index] = true;
}

// The statement that adds a row with `fields` (indexes of fields_, their
// values given in that order as ?1, ?2, ...).
const QString &Recordset::insertText(const QList<int> &fields)
{
    if (insertText_.sql.isEmpty() || insertText_.fields != fields) {
        const QString table = quoteName(table_);
        QString sql;
        // A new row with no field set still needs a valid statement. Fields left out of the column
        // list get the table's defaults rather than an explicit null.
        if (fields.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList columns;
            QStringList marks;
            for (const int field : fields) {
                columns.append(quoteName(tableColumns_[fields_[field].tableColumn].name));
                // The size is taken before the append, so marks run from ?1: fields 0 and 2 give
                // the marks ?1 and ?2.
                marks.append(QStringLiteral("?%1").arg(marks.size() + 1));
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
        insertText_ = {fields, false, sql};
    }
    return insertText_.sql;
}

// The statement that changes `fields` of the row `key` (see rowCondition);
// the new values follow the query's parameters and the row id.
const QString &Recordset::updateText(const QList<int> &fields, qint64 key)
{
    const bool selectedOnly = !ownRows_.contains(key);
    // The condition is part of the text, so the kept text also depends on whether the row is the
    // set's own, not just on the fields.
    if (updateText_.sql.isEmpty() || updateText_.fields != fields || updateText_.selectedOnly != selectedOnly) {
        QStringList assignments;
        for (const int field : fields)
            assignments.append(QStringLiteral("%1 = ?%2")
                                   .arg(quoteName(tableColumns_[fields_[field].tableColumn].name))
                                   .arg(rowIdParam_ + 1 + assignments.size()));
        updateText_ = {fields, selectedOnly,
                       QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(quoteName(table_), assignments.join(QLatin1String(", ")), rowCondition(key))};
    }
    return updateText_.sql;
}

// Writes only the fields marked by setValue(). A failure raises before endEdit(), so the mode and
// the buffer survive and the caller can correct a value or call cancelUpdate().
void Recordset::update()
{
    checkOpen();
    if (mode_ == EditMode::None)
        raise(err::UpdateWithoutEdit);
    sqlite3 *db = connection_->db();
    QList<int> fields;
    QVariantList values;
    for (int i = 0; i < fields_.size(); ++i) {
        if (changed_[i]) {
            fields.append(i);
            values.append(buffer_[i]);
        }
    }
    // Nothing after the statement can fail: it has no savepoint of its own.
    prepareOwnRows();
    StepScope step(connection_, QStringLiteral("record update"), StepScope::Statements::One, this);
    if (mode_ == EditMode::AddNew) {
        execSql(db, insertText(fields), values);
        // A set whose ids are not read yet settles its position when it reads them.
        const bool afterLast = !keysUnread_ && !deleted_ && position_ >= recordCount();
        lastModified_ = sqlite3_last_insert_rowid(db);
        keys_.append(lastModified_);
        keepAsOwn(lastModified_);
        // Keeps a set at its end there: with 3 rows and position 3, the new row takes index 3, so
        // the position becomes 4 and eof() stays true.
        if (afterLast)
            position_ = recordCount();
    } else {
        checkCurrent();
        const qint64 key = keys_[position_];
        // An edit without a changed field runs no statement, yet the row still becomes the set's
        // own and the last modified.
        if (!fields.isEmpty()) {
            const int changed = execSql(db, updateText(fields, key), rowParams(key) + values);
            if (changed == 0)
                raise(err::RecordDeleted); // deleted elsewhere, or no longer the query's
        }
        keepAsOwn(key);
        lastModified_ = key;
    }
    step.done();
    endEdit();
    // The cached row holds the values from before the write; the next read must fetch them from
    // the file.
    cachedAt_ = -1;
}

void Recordset::cancelUpdate()
{
    checkOpen();
    if (mode_ == EditMode::None)
        raise(err::UpdateWithoutEdit);
    endEdit();
}

void Recordset::remove()
{
    checkUpdatable();
    checkCurrent();
    endEdit();
    const qint64 key = keys_[position_];
    StepScope step(connection_, QStringLiteral("record removal"), StepScope::Statements::One, this);
    const int removed = execSql(connection_->db(),
                                QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteName(table_), rowCondition(key)),
                                rowParams(key));
    step.done();
    // position_ is left alone, so it now names the row that followed. With ids 10, 20, 30 and 20
    // removed, position 1 holds 30, and deleted_ tells the moves about it.
    keys_.removeAt(position_);
    deleted_ = true;
    cachedAt_ = -1;
    // Raised only after the id has left keys_, so a row that was already gone disappears from this
    // set too.
    if (removed == 0)
        raise(err::RecordDeleted);
}

// A second call does nothing. The set is withdrawn and the statements are released while
// connection_ is still held, since SQLite statements must be finalized before their database can
// close.
void Recordset::close()
{
    if (!open_)
        return;
    endEdit();
    if (keysUnread_)
        connection_->dropUnreadKeyset(this);
    keysUnread_ = false;
    rowQuery_.reset();
    ownRowQuery_.reset();
    keys_.clear();
    ownRows_.clear();
    rows_.clear();
    cached_.clear();
    connection_.reset();
    open_ = false;
}

} // namespace cc::engine

/*
 * Implements one handle on a database whose Connection may be shared with other handles.
 * Operations on the database check the handle's state first, then pass the work to the schema
 * functions, the statement runner or the connection. The handle keeps weak references to the
 * record sets it opened and a stack of savepoints, innermost last, and close() settles both before
 * it gives up the connection. Transaction wraps one level of that stack and rolls it back unless
 * it was ended explicitly.
 */
#include "platform/db/Database.h"

#include "platform/db/AttachedFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/KeyRing.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/StatementRunner.h"
#include "platform/db/Workspace.h"

#include <QFile>

namespace cc::db {

Database::Database(Workspace *owner, std::shared_ptr<Connection> connection, const QString &name,
                   bool exclusive, bool readOnly)
    : owner_(owner), connection_(std::move(connection)), name_(name), exclusive_(exclusive),
      readOnly_(readOnly)
{
    // The count and the exclusive flag live on the shared connection; close() takes both back.
    ++connection_->handles;
    if (exclusive_)
        connection_->exclusive = true;
}

Database::~Database()
{
    owner_ = nullptr; // being destroyed by (or after) its workspace
    close();
}

void Database::checkOpen() const
{
    if (!open_)
        raise(err::ObjectInvalid);
}

void Database::checkWritable() const
{
    checkOpen();
    if (readOnly_)
        raise(err::ReadOnly);
}

void Database::closeRecordsets()
{
    for (const auto &weak : recordsets_) {
        if (const auto set = weak.lock())
            set->close();
    }
    recordsets_.clear();
}

bool Database::hasOpenRecordsets() const
{
    for (const auto &weak : recordsets_) {
        if (const auto set = weak.lock(); set && set->isOpen())
            return true;
    }
    return false;
}

void Database::close()
{
    if (!open_)
        return;
    const auto keepAlive = weak_from_this().lock(); // the workspace may hold the last reference
    // Record sets close first, so that none is open during the rollback.
    closeRecordsets();
    if (!levels_.isEmpty()) {
        try {
            // The first level is the outermost, so undoing it also undoes the levels nested in it:
            // with three open, one call is enough.
            connection_->rollbackSavepoint(levels_.first());
        } catch (const DbError &) {
            // already ended by an outer level
        }
        levels_.clear();
    }
    --connection_->handles;
    if (exclusive_)
        connection_->exclusive = false;
    connection_.reset();
    // From here a further close() returns at once, even one made from within forget().
    open_ = false;
    if (owner_) {
        Workspace *owner = owner_;
        owner_ = nullptr;
        owner->forget(this);
    }
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    checkOpen();
    const ParsedStatement statement = translateSql(sql);
    // A SELECT is refused before the read-only check, so it gives the same error on a read-only
    // handle as on a writable one.
    if (statement.kind == StatementKind::Select)
        raise(err::CannotExecuteSelect);
    if (params.size() < statement.parameterCount)
        raise(err::TooFewParameters);
    checkWritable();
    recordsAffected_ = runStatement(*connection_, statement, params);
    return recordsAffected_;
}

std::shared_ptr<Recordset> Database::openRecordset(const QString &source, RecordsetType type,
                                                   const QVariantList &params)
{
    checkOpen();
    auto set = Recordset::open(connection_, readOnly_, source, type, params);
    // Sets that were released or closed are dropped here, which keeps the list from growing with
    // every open.
    std::erase_if(recordsets_, [](const std::weak_ptr<Recordset> &weak) {
        const auto held = weak.lock();
        return !held || !held->isOpen();
    });
    recordsets_.push_back(set);
    return set;
}

QStringList Database::tableNames() const
{
    checkOpen();
    return schema::tableNames(connection_->db());
}

bool Database::tableExists(const QString &name) const
{
    checkOpen();
    return !schema::storedTableName(connection_->db(), name).isEmpty();
}

TableDef Database::tableDef(const QString &name) const
{
    checkOpen();
    return schema::tableDef(connection_->db(), name);
}

void Database::appendTableDef(const TableDef &def)
{
    checkWritable();
    QList<ColumnDecl> columns;
    for (const FieldDef &field : def.fields())
        columns.append(columnFromField(field));
    // The table and its indexes form one unit: commit() is reached after the last index has been
    // made.
    Savepoint savepoint(*connection_);
    schema::createTable(connection_->db(), def.name(), columns);
    for (const IndexDef &index : def.indexes())
        schema::createIndex(connection_->db(), def.name(), schema::indexSpecOf(index));
    savepoint.commit();
}

void Database::createIndex(const QString &table, const IndexDef &index)
{
    checkWritable();
    schema::createIndex(connection_->db(), table, schema::indexSpecOf(index));
}

void Database::createField(const QString &table, const FieldDef &field)
{
    checkWritable();
    schema::addColumn(connection_->db(), table, columnFromField(field), err::FieldDefinedTwice);
}

void Database::renameTable(const QString &from, const QString &to)
{
    checkWritable();
    Savepoint savepoint(*connection_);
    schema::renameTable(connection_->db(), from, to);
    savepoint.commit();
}

void Database::changePassword(const QString &oldPassword, const QString &newPassword)
{
    checkWritable();
    if (!exclusive_)
        raise(err::SharedPasswordChange);
    if (KeyRing::rawKey(oldPassword) != connection_->key())
        raise(err::NotValidPassword);
    const QByteArray newKey = KeyRing::rawKey(newPassword);
    // With a key before and after, the file is re-keyed in place; otherwise (a key on one side or
    // on neither) it is copied.
    if (!newKey.isEmpty() && !connection_->key().isEmpty()) {
        connection_->rekey(newKey);
        return;
    }
    // Adding or removing encryption: copy into a new file and put it in place.
    closeRecordsets();
    const QString copy = connection_->path() + QStringLiteral(".cc-rekey");
    // ATTACH would open a file left here earlier, and the export would then meet its existing
    // tables.
    QFile::remove(copy);
    exportDatabase(connection_->db(), copy, newKey);
    connection_->replaceFile(copy, newKey);
}

void Database::beginTrans()
{
    // A read-only handle may begin a transaction too, since nothing but checkOpen() is asked.
    checkOpen();
    levels_.append(connection_->beginSavepoint());
}

void Database::commitTrans()
{
    checkOpen();
    if (levels_.isEmpty())
        raise(err::NoTransaction);
    connection_->commitSavepoint(levels_.takeLast());
}

void Database::rollback()
{
    checkOpen();
    if (levels_.isEmpty())
        raise(err::NoTransaction);
    connection_->rollbackSavepoint(levels_.takeLast());
}

Transaction::~Transaction()
{
    if (!done_) {
        try {
            // This ends whichever level is innermost now, so nested Transaction objects must end
            // in the reverse order of their start.
            database_.rollback();
        } catch (const DbError &) {
            // the handle was closed, which rolled it back already
        }
    }
}

void Transaction::commit()
{
    database_.commitTrans();
    done_ = true;
}

void Transaction::rollback()
{
    // Set first: if the rollback throws, the destructor must not go on to roll back the next outer
    // level.
    done_ = true;
    database_.rollback();
}

} // namespace cc::db

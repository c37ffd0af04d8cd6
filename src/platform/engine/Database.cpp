#include "platform/engine/Database.h"

#include "platform/engine/FileExport.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/DbError.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Schema.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/StatementPlans.h"
#include "platform/engine/StatementRunner.h"
#include "platform/engine/StopCheck.h"
#include "platform/engine/Workspace.h"
#include "platform/engine/WriteStep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include <sqlite3.h>

#include <algorithm>

namespace cc::engine {

Database::Database(Workspace *owner, std::shared_ptr<FileConnection> connection, const QString &name,
                   bool exclusive, bool readOnly)
    : owner_(owner), connection_(std::move(connection)), name_(name), exclusive_(exclusive),
      readOnly_(readOnly)
{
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
    closeRecordsets();
    // Closed and forgotten before the commit below: the commit resumes the
    // requests that waited for it, and they may open, use or close handles as
    // they go on, this one too.
    open_ = false;
    bool lastHandle = false;
    {
        const std::shared_ptr<FileConnection> connection = std::exchange(connection_, nullptr);
        --connection->handles;
        if (exclusive_)
            connection->exclusive = false;
        lastHandle = connection->handles == 0;
        if (lastHandle) {
            GroupCommit::endReadHold(connection->db()); // the read window keeps no closed file open
            FileConnection::keep(connection); // idle, for the next open of the file
        }
    }
    if (owner_) {
        Workspace *owner = std::exchange(owner_, nullptr);
        owner->forget(this);
    }
    // The file closes with its last handle: what was written to it is stored
    // first (a failed commit settles its tickets as failed). Handles replaced
    // while requests run leave the commit to the end of the turn.
    if (lastHandle && GroupCommit::pending())
        GroupCommit::commitIfIdle();
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    checkOpen();
    const ParsedStatement statement = translateSql(sql);
    if (statement.kind == StatementKind::Select)
        raise(err::CannotExecuteSelect);
    if (params.size() < statement.parameterCount)
        raise(err::TooFewParameters);
    checkWritable();
    if (statement.kind == StatementKind::SelectInto && !statement.intoFile.isEmpty()) {
        // Writes into another file through this connection, which cannot be
        // attached inside a transaction: the turn's writes are committed first.
        refuseWritesAroundStepsOnceEnding(QStringLiteral("copy into another file"));
        GroupCommit::commitNow();
        checkOpen(); // the requests the commit resumed may have closed this handle
        recordsAffected_ = runStatement(*connection_, statement, params);
        return recordsAffected_;
    }
    StepScope step(connection_, QStringLiteral("statement"));
    recordsAffected_ = runStatement(*connection_, statement, params);
    step.done();
    return recordsAffected_;
}

std::shared_ptr<Recordset> Database::openRecordsetOfKeys(const QString &sql, const QVariantList &params,
                                                         QList<qint64> keys)
{
    checkOpen();
    return kept(Recordset::open(connection_, readOnly_, sql, RecordsetType::Dynaset, params, &keys));
}

std::shared_ptr<Recordset> Database::openRecordset(const QString &source, RecordsetType type,
                                                   const QVariantList &params)
{
    checkOpen();
    return kept(Recordset::open(connection_, readOnly_, source, type, params));
}

std::shared_ptr<Recordset> Database::kept(std::shared_ptr<Recordset> set)
{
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
    GroupCommit::holdReads(connection_);
    return !connection_->storedTableName(name).isEmpty();
}

TableDef Database::tableDef(const QString &name) const
{
    checkOpen();
    return schema::tableDef(connection_->db(), name);
}

QStringList Database::indexNames(const QString &table) const
{
    checkOpen();
    return schema::indexNames(connection_->db(), table);
}

bool Database::hasField(const QString &table, const QString &field) const
{
    checkOpen();
    GroupCommit::holdReads(connection_);
    const QString stored = connection_->storedTableName(table);
    if (stored.isEmpty())
        return false;
    const QList<ColumnDecl> columns = connection_->tableColumns(stored);
    return std::any_of(columns.begin(), columns.end(), [&field](const ColumnDecl &column) {
        return column.name.compare(field, Qt::CaseInsensitive) == 0;
    });
}

void Database::releaseCachedPages()
{
    checkOpen();
    sqlite3_db_release_memory(connection_->db());
}

QStringList Database::queryPlan(const QString &sql) const
{
    checkOpen();
    return planSteps(connection_->db(), translateSql(sql).sql);
}

void Database::appendTableDef(const TableDef &def)
{
    checkWritable();
    QList<ColumnDecl> columns;
    for (const FieldDef &field : def.fields())
        columns.append(columnFromField(field));
    StepScope step(connection_, QStringLiteral("table definition"));
    Savepoint savepoint(*connection_);
    schema::createTable(connection_->db(), def.name(), columns);
    for (const IndexDef &index : def.indexes())
        schema::createIndex(connection_->db(), def.name(), schema::indexSpecOf(index));
    savepoint.commit();
    step.done();
}

void Database::createIndex(const QString &table, const IndexDef &index)
{
    checkWritable();
    StepScope step(connection_, QStringLiteral("index definition"));
    schema::createIndex(connection_->db(), table, schema::indexSpecOf(index));
    step.done();
}

void Database::createIndex(const QString &table, const IndexDef &index, const StopCheck &stop)
{
    checkWritable();
    if (WriteStep *open = WriteStep::current())
        raise(err::WriteStepOpen, open->name(), QStringLiteral("index definition"));
    refuseWritesAroundStepsOnceEnding(QStringLiteral("index definition"));
    // The group's writes are stored first, and again those that the requests
    // each commit resumes make at once, until none is left: else the index
    // would be built inside their group transaction, where a stop would undo
    // their writes too and fail their commit. The stop ends the emptying as
    // it ends the build, with nothing built and the writes left to the turn's
    // commit.
    GroupCommit::commitNow();
    if (!GroupCommit::commitWhilePending([&stop] { return !stop || !stop(); }))
        raise(err::Stopped);
    checkOpen(); // the requests the commits resumed may have closed this handle
    const std::shared_ptr<FileConnection> connection = connection_;
    sqlite3 *db = connection->db();
    GroupCommit::endReadHold(db);
    StopOnCheck stopper(db, stop);
    try {
        schema::createIndex(db, table, schema::indexSpecOf(index));
    } catch (const DbError &) {
        stopper.rethrowAsStopped();
    }
}

void Database::createField(const QString &table, const FieldDef &field)
{
    checkWritable();
    StepScope step(connection_, QStringLiteral("field definition"));
    schema::addColumn(connection_->db(), table, columnFromField(field), err::FieldDefinedTwice);
    step.done();
}

void Database::renameTable(const QString &from, const QString &to)
{
    checkWritable();
    StepScope step(connection_, QStringLiteral("table rename"));
    schema::renameTable(connection_->db(), from, to);
    step.done();
}

void Database::changePassword(const QString &oldPassword, const QString &newPassword)
{
    checkWritable();
    if (!exclusive_)
        raise(err::SharedPasswordChange);
    refuseWritesAroundStepsOnceEnding(QStringLiteral("password change"));
    if (KeyRing::rawKey(oldPassword) != connection_->key())
        raise(err::NotValidPassword);
    const QByteArray newKey = KeyRing::rawKey(newPassword);
    // The turn's writes are stored first; the requests that commit resumes
    // may close this handle, and the file's connection is held meanwhile.
    GroupCommit::commitNow();
    checkOpen();
    const std::shared_ptr<FileConnection> connection = connection_;
    if (!newKey.isEmpty() && !connection->key().isEmpty()) {
        connection->rekey(newKey);
        return;
    }
    // Adding or removing encryption: copy into a new file and put it in place.
    closeRecordsets();
    const QString copy = connection->path() + QStringLiteral(".cc-rekey");
    QFile::remove(copy);
    exportDatabase(connection->db(), copy, newKey, fileSpaceOf(connection->db()).mode);
    connection->replaceFile(copy, newKey);
}

void Database::copyIntoNewFile(const QString &target, const QString &password, const StopCheck &stop)
{
    checkOpen();
    if (WriteStep *open = WriteStep::current())
        raise(err::WriteStepOpen, open->name(), QStringLiteral("copy into a new file"));
    refuseWritesAroundStepsOnceEnding(QStringLiteral("copy into a new file"));
    // The copy removes what it leaves unfinished: never a file that was there.
    if (!QFileInfo(target).absoluteDir().exists())
        raise(err::InvalidPath, target);
    if (QFileInfo::exists(target))
        raise(err::DatabaseExists);
    // The copy attaches the new file, which cannot be done inside a
    // transaction: the group's writes are stored first, and again those that
    // the requests each commit resumes make at once, until none is left (as
    // before an index build). The stop ends the emptying as it ends the copy.
    GroupCommit::commitNow();
    if (!GroupCommit::commitWhilePending([&stop] { return !stop || !stop(); }))
        raise(err::Stopped);
    checkOpen(); // the requests the commits resumed may have closed this handle
    const std::shared_ptr<FileConnection> connection = connection_;
    sqlite3 *db = connection->db();
    GroupCommit::endReadHold(db);
    exportDatabase(db, target, KeyRing::rawKey(password), fileSpaceOf(db).mode, stop);
}

} // namespace cc::engine

/*
 * Keeps one write step open over a file while indexes are made in it, with the file's schema rows
 * aside from the first index on. The open batch is recorded per thread beside its sqlite3 handle,
 * so the static hooks, given only a handle, find it and do nothing for other files. Commit and
 * undo both clear that record first, then deal with the rows, then with the step.
 */
#include "platform/engine/DefinitionBatch.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/SchemaRowsAside.h"
#include "platform/engine/WriteStep.h"

#include <optional>

namespace cc::engine {

// Members are destroyed in reverse order: the rows aside go before the step, and the step before
// the connection.
struct DefinitionBatch::Work {
    Work(std::shared_ptr<FileConnection> file) : connection(std::move(file)), step(QStringLiteral("definition batch")) {}

    std::shared_ptr<FileConnection> connection;
    WriteStep step;
    std::optional<SchemaRowsAside> aside;
    bool broken = false;
};

namespace {

// The batch open in this thread and the engine handle of its file.
struct OpenBatch {
    sqlite3 *db = nullptr;
    DefinitionBatch::Work *work = nullptr;
};

OpenBatch &openBatch()
{
    thread_local OpenBatch open;
    return open;
}

DefinitionBatch::Work *openOn(sqlite3 *db)
{
    return openBatch().db == db ? openBatch().work : nullptr;
}

} // namespace

DefinitionBatch::DefinitionBatch(Database &db)
{
    db.checkWritable();
    // One batch per thread, even when the second is for another file.
    if (openBatch().work)
        raise(err::WriteStepOpen, QStringLiteral("definition batch"), QStringLiteral("a definition batch"));
    GroupCommit::commitNow();
    db.checkOpen(); // the requests the commit resumed may have closed the handle
    // The catalogue read whole now: while the rows are aside it could not be.
    db.connection_->storedTableName(QString());
    work_ = std::make_unique<Work>(db.connection_);
    work_->step.enlist(work_->connection);
    openBatch() = {work_->connection->db(), work_.get()};
}

DefinitionBatch::~DefinitionBatch()
{
    undo();
}

bool DefinitionBatch::broken() const
{
    return work_ && work_->broken;
}

void DefinitionBatch::undo()
{
    if (!work_)
        return;
    // With the record cleared, a rollback reported through partRolledBack() finds no batch to mark
    // as broken.
    openBatch() = {};
    work_->aside.reset();
    work_->step.rollback();
    work_.reset();
}

void DefinitionBatch::commit()
{
    if (!work_)
        raise(err::NoTransaction);
    if (work_->broken)
        raise(err::InvalidOperation);
    try {
        openBatch() = {};
        if (work_->aside)
            work_->aside->putBack();
        work_->aside.reset();
        work_->step.end();
    } catch (const DbError &) {
        // work_ is still set here, so undo() rolls the step back before the error goes on.
        undo();
        throw;
    }
    // From here the destructor finds nothing to undo, whatever the group commit raises.
    work_.reset();
    GroupCommit::commitNow();
}

void DefinitionBatch::indexComing(sqlite3 *db)
{
    Work *work = openOn(db);
    // Only the first index sets the rows aside; later ones find them so.
    if (work && !work->aside)
        work->aside.emplace(db, "main");
}

void DefinitionBatch::indexMade(sqlite3 *db)
{
    Work *work = openOn(db);
    if (work && work->aside)
        work->aside->takeMade();
}

void DefinitionBatch::partRolledBack(sqlite3 *db)
{
    Work *work = openOn(db);
    if (work && work->aside)
        work->broken = true;
}

void DefinitionBatch::refuseOtherDefinition(sqlite3 *db)
{
    if (openOn(db))
        raise(err::InvalidOperation);
}

} // namespace cc::engine

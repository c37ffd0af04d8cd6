#include "db/FileCreation.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FreePages.h"
#include "platform/engine/Workspace.h"

#include "platform/os/StartSteps.h"

#include <QFileInfo>

namespace cc::db {

void CreateDatabaseIfMissing(const QString &path, PasswordFamily family)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    os::startMomentComes(QStringLiteral("CreateDatabaseIfMissing ") + QFileInfo(path).fileName());
    try {
        // The server's own files give their free pages back in place when compacted.
        const auto created = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
            path, creationConnectText(creationPassword(family)), cc::engine::FreePageMode::Incremental);
        created->close();
    } catch (const cc::engine::DbError &error) {
        if (error.number() == cc::engine::err::ProgramEnds)
            throw;
        // The open that follows fails and reports it.
    }
}

} // namespace cc::db

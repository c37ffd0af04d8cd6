#include "db/FileCreation.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Workspace.h"

#include <QFileInfo>

namespace cc::dbaccess {

void CreateDatabaseIfMissing(const QString &path, PasswordFamily family)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    try {
        const auto created = cc::db::Engine::instance().defaultWorkspace()->createDatabase(
            path, creationConnectText(creationPassword(family)));
        created->close();
    } catch (const cc::db::DbError &) {
        // The open that follows fails and reports it.
    }
}

} // namespace cc::dbaccess

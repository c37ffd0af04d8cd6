#include "db/FileCreation.h"

#include "db/FileSetReplacement.h"
#include "db/MaintenanceFiles.h"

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
    // A file missing while a replacement of it stands (its old file set aside,
    // its new one staged, or the journal naming it) is never made anew: an
    // empty file in its place would take the place of its rows. The open that
    // follows finds no file and says so.
    if (const QStringList copies = replacementCopiesBeside(path); !copies.isEmpty()) {
        noteMaintenance(QStringLiteral("%1 is missing while a replacement of it is unfinished (%2): it is not made "
                                       "anew; the next start completes or undoes the replacement.")
                            .arg(path, copies.join(QStringLiteral(", "))));
        return;
    }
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

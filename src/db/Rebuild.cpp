/*
 * Replaces a database file with a fresh copy of itself that holds only its tables' columns and
 * rows. Source and target are opened in two separate workspaces, the tables are copied one at a
 * time by statements run on the source, and the replacement set then swaps the files. The
 * workspaces have to be closed before the set is either abandoned or swapped in.
 */
#include "db/Rebuild.h"

#include "db/ClosingWorkspace.h"
#include "db/FileCreation.h"
#include "db/FileSetReplacement.h"
#include "db/GuardBracket.h"
#include "db/MaintenanceFiles.h"
#include "db/PasswordFamilies.h"
#include "db/TableCopy.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"

namespace cc::db {

namespace {

using cc::engine::Database;
using cc::engine::Workspace;

// The bracket is a local, so it spans the open alone; the copies made later through the handle run
// outside it.
std::shared_ptr<Database> openBracketed(Workspace &workspace, const QString &path, PasswordFamily family)
{
    GuardBracket bracket(path);
    return workspace.openDatabase(path, false, false, openConnectText(openPassword(family)));
}

} // namespace

QString databasePathWithoutExtension(DbFile file, QStringView year)
{
    const QString path = databasePath(file, year);
    if (path.isEmpty())
        return {};
    // The extra 1 is the dot: with a three-letter suffix, a path of 20 characters keeps its first
    // 16.
    return path.left(path.size() - dataSuffix().size() - 1);
}

QString RebuildDatabase(const QString &pathWithoutExtension, qint16 family)
{
    const PasswordFamily passwordFamily = family == kLocalFamilyFlag ? PasswordFamily::Local : PasswordFamily::Main;
    cc::dataguard::setDataGuardMode(dataGuardModeOf(passwordFamily));
    cc::engine::Engine &engine = cc::engine::Engine::instance();
    ClosingWorkspace test(engine.createWorkspace(QStringLiteral("Test")));
    ClosingWorkspace tast(engine.createWorkspace(QStringLiteral("Tast")));

    const QString source = pathWithoutExtension + QLatin1Char('.') + dataSuffix();
    CreateDatabaseIfMissing(source, passwordFamily);
    const QString target = rebuildWorkingPath(pathWithoutExtension);
    // The set begins before the fresh file is made; a target left by an
    // interrupted rebuild, which would refuse the copies, goes as it begins.
    FileSetReplacement set(ReplacementPurpose::Rebuild, QList<ReplacedFile>{{source, target}});
    CreateDatabaseIfMissing(target, passwordFamily);

    // The fresh file goes with the set, once both files are closed.
    auto discardTarget = [&] {
        test.close();
        tast.close();
        set.abandon();
    };
    std::shared_ptr<Database> sourceDb;
    try {
        sourceDb = openBracketed(*test.get(), source, passwordFamily);
        // The handle is not kept, because copyTable names the target by its path inside the
        // statement.
        openBracketed(*tast.get(), target, passwordFamily);
    } catch (const cc::engine::DbError &) {
        discardTarget();
        throw;
    }
    try {
        const QStringList tables = sourceDb->tableNames();
        for (const QString &table : tables) {
            // "MSysObjects" and "~old" are passed over; "Amsys" is copied, since only the
            // beginning of the name counts.
            if (!isLeftOutOfRebuild(table))
                copyTable(*sourceDb, table, target);
        }
    } catch (const cc::engine::DbError &error) {
        discardTarget();
        return error.description();
    } catch (const FileStepError &error) {
        discardTarget();
        return QString::fromStdString(error.what());
    }
    // Same order as in discardTarget: the swap renews files that these workspaces would otherwise
    // still hold open.
    tast.close();
    test.close();
    set.swapInOrEndProgram();
    return {};
}

} // namespace cc::db

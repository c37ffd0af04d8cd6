/*
 * Opens a file of the main password family in a named workspace and offers two helpers for paths
 * and table names. The order in openMainFamilyFile() matters: the workspace is selected before it
 * is fetched, and the guard mode is set before the bracket, which lasts until the function returns
 * and so spans the opening.
 */
#include "calendar/year/CalendarFiles.h"

#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "db/WorkspaceRegistry.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/Workspace.h"

namespace cc::calendar {

db::DatabasePtr openMainFamilyFile(const QString &path, const QString &workspaceName,
                                         const std::optional<QString> &password)
{
    db::UseWorkspace(0, workspaceName);
    const auto workspace = db::sharedWorkspace();
    dataguard::setDataGuardMode(dataguard::kMainFamilyMode);
    const db::GuardBracket bracket(path);
    // The main password is known only once the guard has answered for the file.
    const QString key = password ? *password : db::openPassword(db::PasswordFamily::Main);
    return workspace->openDatabase(path, false, false, db::openConnectText(key));
}

bool isSetupDatabasePath(const QString &path)
{
    // The dot is part of the test: "mainzota.mdb" matches, "MainZOTA2.mdb" does not.
    return path.contains(QLatin1String("MainZOTA."), Qt::CaseInsensitive);
}

QString bracketed(const QString &tableName)
{
    return QLatin1Char('[') + tableName + QLatin1Char(']');
}

} // namespace cc::calendar

/*
 * Opens database files of the main password family and provides small helpers for paths and table
 * names.
 */
#include "calendar/CalendarFiles.h"

#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "db/WorkspaceRegistry.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

namespace cc::calendar {

dbaccess::DatabasePtr openMainFamilyFile(const QString &path, const QString &workspaceName,
                                         const std::optional<QString> &password)
{
    // The workspace is selected first, because sharedWorkspace() is asked for it on the next line.
    dbaccess::UseWorkspace(0, workspaceName);
    const auto workspace = dbaccess::sharedWorkspace();
    platform::setDataGuardMode(platform::kMainFamilyMode);
    // Held until the function returns, so it spans both the password look-up and the opening.
    const dbaccess::GuardBracket bracket(path);
    // The main password is known only once the guard has answered for the file.
    const QString key = password ? *password : dbaccess::openPassword(dbaccess::PasswordFamily::Main);
    return workspace->openDatabase(path, false, false, dbaccess::openConnectText(key));
}

bool isSetupDatabasePath(const QString &path)
{
    // The dot belongs to the match: "mainzota.mdb" passes, "MainZOTA2.mdb" does not.
    return path.contains(QLatin1String("MainZOTA."), Qt::CaseInsensitive);
}

QString bracketed(const QString &tableName)
{
    return QLatin1Char('[') + tableName + QLatin1Char(']');
}

} // namespace cc::calendar

#include "db/PasswordMigration.h"

#include "db/PasswordFamilies.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Workspace.h"

namespace cc::dbaccess {

namespace {

bool opensShared(const QString &path, const QString &password)
{
    try {
        cc::db::Engine::instance().defaultWorkspace()->openDatabase(path, false, false, openConnectText(password))->close();
        return true;
    } catch (const cc::db::DbError &) {
        return false;
    }
}

// Closes the handle however the re-key ends.
struct ClosingHandle {
    std::shared_ptr<cc::db::Database> database;
    ~ClosingHandle()
    {
        if (database)
            database->close();
    }
};

} // namespace

void MigrateDatabasePassword(const QString &path)
{
    const cc::platform::PasswordPieces &pieces = cc::platform::passwordPieces();
    const QString current = mainPasswordWith(LoginPassword(), pieces.CurrentMidPart);
    if (opensShared(path, current))
        return;
    const QString previous = mainPasswordWith(LoginPassword(), pieces.PreviousMidPart);
    ClosingHandle old;
    try {
        old.database = cc::db::Engine::instance().defaultWorkspace()->openDatabase(path, true, false,
                                                                                   openConnectText(previous));
    } catch (const cc::db::DbError &) {
        return; // neither password, or in use: the caller's open decides
    }
    old.database->changePassword(previous, current);
}

void installPasswordMigration()
{
    cc::platform::setPasswordMigrationHook(&MigrateDatabasePassword);
}

} // namespace cc::dbaccess

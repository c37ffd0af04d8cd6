/*
 * Moves a main-family file from the previous built-in middle part to the current one under the
 * same log-in, as a hook installed in the data guard. The current password is tried first, so a
 * file already moved is left alone. LoginPassword is read at each run and must be set beforehand.
 */
#include "db/PasswordMigration.h"

#include "db/PasswordFamilies.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"

namespace cc::db {

namespace {

bool opensShared(const QString &path, const QString &password)
{
    try {
        cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, false, openConnectText(password))->close();
        return true;
    } catch (const cc::engine::DbError &) {
        // Every engine error ends here, a file in use as well as a wrong password, so false does
        // not prove the password wrong.
        return false;
    }
}

// Closes the handle however the re-key ends.
struct ClosingHandle {
    std::shared_ptr<cc::engine::Database> database;
    ~ClosingHandle()
    {
        // Null when the open failed; otherwise the handle is closed even when changePassword
        // throws.
        if (database)
            database->close();
    }
};

} // namespace

void MigrateDatabasePassword(const QString &path)
{
    const cc::dataguard::PasswordPieces &pieces = cc::dataguard::passwordPieces();
    const QString current = mainPasswordWith(LoginPassword(), pieces.CurrentMidPart);
    if (opensShared(path, current))
        return;
    const QString previous = mainPasswordWith(LoginPassword(), pieces.PreviousMidPart);
    ClosingHandle old;
    try {
        old.database = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, true, false,
                                                                                   openConnectText(previous));
    } catch (const cc::engine::DbError &) {
        return; // neither password, or in use: the caller's open decides
    }
    old.database->changePassword(previous, current);
}

void installPasswordMigration()
{
    cc::dataguard::setPasswordMigrationHook(&MigrateDatabasePassword);
}

} // namespace cc::db

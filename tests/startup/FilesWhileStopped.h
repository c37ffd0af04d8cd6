// A database file of a server's program folder, opened by a test while no
// server runs (to arrange what a start finds, or to read what a run wrote),
// and the password of the main family's files of the demo log-in.
#pragma once

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include <QString>

#include <functional>

struct sqlite3;

namespace cc::startup::test {

// The password of MainZOTA and the current database once the log-in password
// is "demo".
inline QString demoMainPassword()
{
    return QStringLiteral("demo") + cc::dataguard::buildPasswordPieces().CurrentMidPart + QStringLiteral("demo");
}

// Runs `work` on `path`, a file of the program folder `folder`, opened alone
// with `password`; the file is closed and let go of afterwards. The caller
// makes sure no server runs on the folder.
inline void onFileOfFolder(const QString &folder, const QString &path, const QString &password,
                           const std::function<void(cc::engine::Database &, sqlite3 *)> &work)
{
    cc::settings::Settings::open(folder);
    auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, true, false,
                                                                            QStringLiteral(";pwd=") + password);
    work(*db, cc::engine::FileConnection::find(path)->db());
    db->close();
    cc::engine::Engine::instance().closeAll();
}

} // namespace cc::startup::test

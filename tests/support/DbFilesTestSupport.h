// Shared set-up of the database-files tests: a temporary program folder, the
// data guard and the password pieces at their defaults, a log-in password, a
// scripted box presenter, and helpers that open files directly through the
// engine to see which password a file carries.
//
// Each password costs a key derivation once per process: the tests reuse the
// few passwords below.
#pragma once

#include "db/CurrentPeriod.h"
#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/PasswordFamilies.h"
#include "db/WorkspaceRegistry.h"

#include "support/TestProgramFolder.h"
#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/ui/BoxPresenter.h"
#include "platform/ui/ScriptedBoxes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cc::db::test {

inline const QString kLogin = QStringLiteral("op1");

// The main password of a log-in with the built-in middle part.
inline QString mainPassword(const QString &login = kLogin)
{
    return mainPasswordWith(login, cc::dataguard::passwordPieces().CurrentMidPart);
}

inline QString localPassword()
{
    return cc::dataguard::passwordPieces().LocalFilePassword;
}

// The engine error number of an action; 0 when it succeeds.
inline int errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const cc::engine::DbError &error) {
        return error.number();
    }
    return 0;
}

// 0 when the file opens with the password, else the engine's error number. The
// handle is closed again.
inline int openWith(const QString &path, const QString &password)
{
    return errorOf([&] {
        cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, false, openConnectText(password))->close();
    });
}

inline void createWith(const QString &path, const QString &password)
{
    cc::engine::Engine::instance().defaultWorkspace()->createDatabase(path, creationConnectText(password))->close();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class DbFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cc::dataguard::buildPasswordPieces();
        cc::dataguard::resetDataGuardBracket();
        cc::dataguard::DataGuard::instance().PrepareGuard();
        WorkspaceRegistry::instance().clear();
        setLoginPassword(kLogin);
        setCurrentPeriodSource([] { return CurrentPeriod{QStringLiteral("20310304"), 3}; });
    }

    void TearDown() override
    {
        cc::engine::Engine::instance().closeAll();
        programDatabases() = {};
        WorkspaceRegistry::instance().clear();
        setCurrentPeriodSource({});
        setLoginPassword({});
        cc::dataguard::setPasswordMigrationHook({});
        cc::dataguard::resetDataGuardBracket();
        cc::settings::Settings::remove(QStringLiteral("DataGuard"));
        cc::dataguard::buildPasswordPieces();
    }

    // The workspace of the registry with that name (nullptr when none is open).
    static std::shared_ptr<cc::engine::Workspace> workspaceNamed(const char *name)
    {
        return cc::engine::Engine::instance().findWorkspace(QLatin1String(name));
    }

    // True when the workspace holds the handle.
    static bool holds(const std::shared_ptr<cc::engine::Workspace> &workspace, const DatabasePtr &handle)
    {
        if (!workspace || !handle)
            return false;
        for (int i = 0; i < workspace->databaseCount(); ++i) {
            if (workspace->database(i) == handle)
                return true;
        }
        return false;
    }

    cc::test::TestProgramFolder folder;
    std::shared_ptr<cc::ui::ScriptedBoxes> boxes = std::make_shared<cc::ui::ScriptedBoxes>();
    cc::ui::ScopedPresenter presenter{boxes};
};

} // namespace cc::db::test

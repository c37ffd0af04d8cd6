// Fixture of the start-up tests that work in a program folder: a temporary
// folder with its settings file, boxes answered from a script, and the
// program-wide values of the start-up back at their state before the start.
#pragma once

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/PasswordFamilies.h"
#include "support/TestProgramFolder.h"
#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ScriptedBoxes.h"
#include "startup/PasswordDialog.h"
#include "startup/SetupFiles.h"
#include "startup/StartUpHooks.h"
#include "startup/StartValues.h"
#include "startup/UnattendedStart.h"

#include <gtest/gtest.h>

#include <memory>

namespace cc::startup::test {

class StartUpTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        startValues() = StartValues{};
        db::computerSetup() = db::ComputerSetupSettings{};
        db::setLoginPassword(QString());
        db::programDatabases() = db::ProgramDatabases{};
        passwordDialog() = PasswordDialogState{};
        startUpHooks() = StartUpHooks{};
        dataguard::resetDataGuardBracket();
        dataguard::DataGuard::instance().PrepareGuard();
        dataguard::buildPasswordPieces();
        startValues().dataSuffix = dataguard::DataGuard::instance().GuardDataSuffix();
    }

    void TearDown() override
    {
        db::programDatabases() = db::ProgramDatabases{};
        engine::Engine::instance().closeAll();
        startUpHooks() = StartUpHooks{};
    }

    // A password window that answers from the list and then cancels; what it
    // showed is kept in `shownWindows`.
    UnattendedPasswordPrompt prompt(QStringList answers)
    {
        return UnattendedPasswordPrompt(std::move(answers), [this](const QString &block) { shownWindows << block; });
    }

    static QString mainZotaPath() { return db::databasePath(db::DbFile::Main); }
    static QString mainLocalZotaPath() { return db::databasePath(db::DbFile::MainLocal); }
    static QString currentDatabasePath() { return db::databasePath(db::DbFile::Current); }

    // MainlocalZOTA, opened as the program opens it.
    static std::shared_ptr<engine::Database> localDatabase()
    {
        db::OpenMainLocal();
        return db::programDatabases().SetupDatabase;
    }

    // MainZOTA opened with the main password of `login`.
    static std::shared_ptr<engine::Database> mainDatabase(const QString &login)
    {
        db::setLoginPassword(login);
        return openMainFamilyFile(mainZotaPath(), false);
    }

    // The texts of the message boxes shown so far.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &shown : boxes->messages())
            texts << shown.request.text;
        return texts;
    }

    cc::test::TestProgramFolder folder;
    std::shared_ptr<ui::ScriptedBoxes> boxes = std::make_shared<ui::ScriptedBoxes>();
    ui::ScopedPresenter scope{boxes};
    QStringList shownWindows;
};

} // namespace cc::startup::test

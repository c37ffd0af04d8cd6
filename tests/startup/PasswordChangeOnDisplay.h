// The real server with its windows on a virtual X display, made the server,
// and an operator who changes the log-in password on its log-in panel
// ("CHANGE - PASSWORD", the current password, the new one twice); which
// password each file opens with once the server has ended, and what a change
// left behind. Skipped where Xvfb or xdotool is not installed.
#pragma once

#include "ServerOnDisplay.h"

#include "platform/engine/DbError.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace cc::startup::test {

inline const QString kNewPassword = QStringLiteral("fresh7");

// The live files of the change, as the program names them (from its folder on).
inline const QString kMain = QStringLiteral("MainZOTA.ZCC");
inline const QString kCurrent = QStringLiteral("SvrCC/SvrSumCC.ZCC");

class PasswordChangeOnDisplay : public ServerOnDisplay {
protected:
    // The panel's "CHANGE - PASSWORD" (Alt+C), the current password and OK,
    // then the new password in both boxes of the next password window and OK.
    ::testing::AssertionResult changePassword()
    {
        const QString panel = hands->windowTitled(kPanelTitle);
        if (panel.isEmpty())
            return ::testing::AssertionFailure() << "no panel";
        const QString current = hands->pressUntilWindowTitled(panel, {QStringLiteral("alt+c")}, kPasswordTitle);
        if (current.isEmpty())
            return ::testing::AssertionFailure() << "no password window for the current password";
        if (!hands->typeAndEnter(current, loginPassword))
            return ::testing::AssertionFailure() << "the current password could not be typed";
        const QString fresh = hands->nextWindowTitled(kPasswordTitle, current);
        if (fresh.isEmpty())
            return ::testing::AssertionFailure() << "no password window for the new password";
        if (!hands->type(fresh, kNewPassword) || !hands->press(fresh, {QStringLiteral("Down")})
            || !hands->typeAndEnter(fresh, kNewPassword))
            return ::testing::AssertionFailure() << "the new password could not be typed";
        return ::testing::AssertionSuccess();
    }

    void appendSettings(const QByteArray &text)
    {
        QFile file(QDir(folder()).filePath(QStringLiteral("ccserver.ini")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(text);
    }

    // The server started windowed on a display of the test's own, with
    // `testSettings` added to its folder's settings, and the change asked for
    // on its panel.
    void startTheChangeWith(const QByteArray &testSettings)
    {
        ASSERT_NO_FATAL_FAILURE(appendSettings(testSettings));
        display.emplace();
        ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start: " << qPrintable(display->errors());
        hands.emplace(display->name(), [this] { return working(); });
        startWindowed(display->name());
        ASSERT_TRUE(changePassword()) << qPrintable(server->errors);
    }

    // Which of the two log-in passwords the file opens with: "old", "new",
    // "both" or "neither". Only once the server has ended.
    QString passwordsOf(const QString &relativePath)
    {
        const QString path = QDir(folder()).filePath(relativePath);
        const auto opens = [&path](const QString &login) {
            try {
                cc::engine::Engine::instance()
                    .defaultWorkspace()
                    ->openDatabase(path, false, true,
                                   cc::db::openConnectText(
                                       cc::db::mainPasswordWith(login, cc::dataguard::passwordPieces().CurrentMidPart)))
                    ->close();
                return true;
            } catch (const cc::engine::DbError &) {
                return false;
            }
        };
        const bool old = opens(QStringLiteral("demo"));
        const bool fresh = opens(kNewPassword);
        cc::engine::Engine::instance().closeAll();
        return old && fresh ? QStringLiteral("both")
            : old           ? QStringLiteral("old")
            : fresh         ? QStringLiteral("new")
                            : QStringLiteral("neither");
    }

    // The working files of a change (new files, files set aside, journals,
    // copies of earlier versions) in the program folder and its data folder.
    QStringList leftOvers() const
    {
        QStringList found;
        for (const QString &dir : {folder(), QDir(folder()).filePath(QStringLiteral("SvrCC"))}) {
            for (const QString &name :
                 QDir(dir).entryList({QStringLiteral("*.keyback*"), QStringLiteral("*.newkey*"),
                                      QStringLiteral("*.new$"), QStringLiteral("*.old$"), QStringLiteral("*-journal"),
                                      QStringLiteral("$replace$.lst*")},
                                     QDir::Files, QDir::Name))
                found << QDir(folder()).relativeFilePath(QDir(dir).filePath(name));
        }
        return found;
    }

    // Every file of the change opens with one password, the one expected, and
    // nothing of the change is left. Only once the server has ended.
    void expectEveryFileWith(const QString &which)
    {
        ASSERT_NO_FATAL_FAILURE(takeServerFolder());
        for (const QString &file : {kMain, kCurrent})
            EXPECT_EQ(passwordsOf(file), which) << qPrintable(file);
        EXPECT_EQ(leftOvers(), QStringList{});
    }
};

} // namespace cc::startup::test

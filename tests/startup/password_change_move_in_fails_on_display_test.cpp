// The real server with its windows on a virtual X display: the operator
// changes the log-in password on the log-in panel, and a new file cannot take
// its place once every new file is ready ([Test] FailFileSteps makes the step
// fail as the system would refuse it).
//
// The change is put back: a box says so, the panel comes back, a log-in from
// it serves, and what is written then stays, also after the next start; every
// file opens with the old password and nothing of the change is left.
//
// The put-back fails too: the program ends at once with exit code 1 and a
// line that names each file and the password it opens with; the next start
// completes the change, says so, and serves with the new password; what is
// written then stays. A start that cannot complete it ends before it opens a
// file, and names each file with its password.
//
// No text advises deleting files. Skipped where Xvfb or xdotool is missing.
#include "PasswordChangeOnDisplay.h"

#include "support/AccountRequests.h"
#include "useridsvc/UsersTable.h"

#include <gtest/gtest.h>

namespace password_change_move_in_fails_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kLink = QStringLiteral("demolink");
const QString kAdded = QStringLiteral("@@AddUserIDIsDone@@");

class PasswordChangeMoveInFails : public PasswordChangeOnDisplay {
protected:
    // The account is in the current database, read once the server has ended.
    bool accountStored(const QString &id)
    {
        bool found = false;
        withServerDatabase([&](cc::engine::Database &current) {
            found = cc::useridsvc::findUserAccount(current, id).has_value();
        });
        return found;
    }

    // An unattended start with the log-in password of the test: it serves,
    // and the account is added.
    void serveAndAdd(const QString &id)
    {
        start({}, kLink);
        ASSERT_TRUE(server->waitForError(QStringLiteral("ccserver: the services listen"))) << qPrintable(server->errors);
        ASSERT_TRUE(listens({ports.userId})) << qPrintable(server->errors);
        EXPECT_EQ(answer(ports.userId, kLink, cc::test::addUserRequest(id)), kAdded);
        ASSERT_TRUE(stop()) << qPrintable(server->errors);
    }
};

} // namespace

TEST_F(PasswordChangeMoveInFails, TheChangeIsPutBackAndTheWorkAfterItStays)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(startTheChangeWith("\n[Test]\nFailFileSteps=SetAside SvrSumCC.ZCC\n"));

    // The box that says the password was not changed, then the panel again:
    // a log-in with the old password serves.
    const QString box = hands->windowTitled(kBoxTitle);
    ASSERT_FALSE(box.isEmpty()) << "no box; " << qPrintable(hands->shownTitles()) << '\n' << qPrintable(server->account());
    ASSERT_TRUE(hands->press(box, {QStringLiteral("Return")}));
    ASSERT_NO_FATAL_FAILURE(logInOnThePanel(*hands));
    EXPECT_EQ(answer(ports.userId, kLink, cc::test::addUserRequest(QStringLiteral("AFTER1"))), kAdded);
    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
    const QString errors = server->errors;
    EXPECT_FALSE(errors.contains(QStringLiteral("Please delete"))) << qPrintable(errors);
    EXPECT_FALSE(errors.contains(QStringLiteral("could neither be completed"))) << qPrintable(errors);
    EXPECT_FALSE(errors.contains(kNewPassword)) << "the new password in the clear";
    ASSERT_NO_FATAL_FAILURE(expectEveryFileWith(QStringLiteral("old")));
    EXPECT_TRUE(accountStored(QStringLiteral("AFTER1")));

    // The next start finds nothing of the change, serves with the old password
    // and keeps what was written.
    ASSERT_NO_FATAL_FAILURE(serveAndAdd(QStringLiteral("AFTER2")));
    EXPECT_FALSE(server->errors.contains(QStringLiteral("a change of the log-in password"))) << qPrintable(server->errors);
    ASSERT_NO_FATAL_FAILURE(expectEveryFileWith(QStringLiteral("old")));
    EXPECT_TRUE(accountStored(QStringLiteral("AFTER1")));
    EXPECT_TRUE(accountStored(QStringLiteral("AFTER2")));
}

TEST_F(PasswordChangeMoveInFails, APutBackThatFailsEndsTheProgramAndTheNextStartCompletesTheChange)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(
        startTheChangeWith("\n[Test]\nFailFileSteps=SetAside SvrSumCC.ZCC, PutBack MainZOTA.ZCC\n"));
    ASSERT_TRUE(server->finishes()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 1) << qPrintable(server->errors);
    const QString errors = server->errors;
    const QStringList told = errors.split(u'\n').filter(
        QStringLiteral("the change of the log-in password could neither be completed nor undone"));
    ASSERT_EQ(told.size(), 1) << qPrintable(errors);
    EXPECT_TRUE(told.first().contains(
        QStringLiteral("MainZOTA.ZCC opens with the new password; SvrSumCC.ZCC opens with the old password")))
        << qPrintable(told.first());
    EXPECT_TRUE(told.first().endsWith(QStringLiteral("The program ends; its next start completes the change.")))
        << qPrintable(told.first());
    EXPECT_FALSE(errors.contains(QStringLiteral("Please delete"))) << qPrintable(errors);
    EXPECT_FALSE(errors.contains(QLatin1String(kMainWindowOpen))) << qPrintable(errors);
    EXPECT_FALSE(errors.contains(kNewPassword)) << "the new password in the clear";

    // A start that cannot complete the change either (the same step fails)
    // ends before it opens any file, with a line that names each file and the
    // password it opens with.
    loginPassword = kNewPassword;
    start("[Test]\nFailFileSteps=SetAside SvrSumCC.ZCC\n", kLink);
    ASSERT_TRUE(server->finishes()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitCode(), 1) << qPrintable(server->errors);
    const QString stuck = server->errors;
    EXPECT_EQ(stuck.count(QStringLiteral("a change of the log-in password was cut short, and could not be completed (")),
              1)
        << qPrintable(stuck);
    EXPECT_TRUE(stuck.contains(QStringLiteral("MainZOTA.ZCC opens with the new password; SvrSumCC.ZCC opens with the "
                                              "old password; MainlocalZOTA.ZCC is its old file. No database file is "
                                              "opened: the program ends, and its next start tries again.")))
        << qPrintable(stuck);
    for (const char *never : {"Please delete", "main window open", "Illegal Access", "the services listen"})
        EXPECT_FALSE(stuck.contains(QLatin1String(never))) << never << '\n' << qPrintable(stuck);

    // The next start (its settings without the fault) completes the change
    // and serves with the new password.
    ASSERT_NO_FATAL_FAILURE(serveAndAdd(QStringLiteral("AFTER1")));
    const QString next = server->errors;
    EXPECT_EQ(next.count(QStringLiteral("a change of the log-in password was cut short once its new files were ready, "
                                        "and is now complete: MainZOTA.ZCC, SvrSumCC.ZCC open with the new password.")),
              1)
        << qPrintable(next);
    EXPECT_FALSE(next.contains(QStringLiteral("Please delete"))) << qPrintable(next);
    ASSERT_NO_FATAL_FAILURE(expectEveryFileWith(QStringLiteral("new")));
    EXPECT_TRUE(accountStored(QStringLiteral("AFTER1")));
}

} // namespace password_change_move_in_fails_on_display_test

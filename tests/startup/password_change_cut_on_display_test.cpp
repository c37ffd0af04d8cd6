// The real server with its windows on a virtual X display, on a program folder
// made the server: the operator changes the log-in password on the log-in
// panel ("CHANGE - PASSWORD", the current password, the new one twice), and
// the change is cut before one of its steps, each in turn. The change stands
// still there until the cut ([Test] HoldPasswordChangeBefore, which also
// writes each step's name as it comes).
//
// SIGTERM: the end is no failure. The program ends with exit code 0 and shows
// no box. Until the new files are all ready ("Commit"), no step begins after
// the signal and every file keeps the old password; from then on the change
// is completed, the panel's tidying of its row is left out, and a line says
// that the files open with the new password.
//
// SIGKILL: the next start (unattended) finishes what the change's journal
// recorded and says in one line which password the files open with; it serves
// with that password, and every file opens with it.
//
// Either way nothing of the change is left behind. And SIGTERM as a large
// current database is copied with its new password stops the copy at once.
// Skipped where Xvfb or xdotool is not installed.
#include "PasswordChangeOnDisplay.h"

#include "platform/engine/DbError.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace password_change_cut_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kHoldLine = QStringLiteral("ccserver: the password change holds before ");
const QString kStepLine = QStringLiteral("ccserver: password change step ");
const QString kEndsBeforeLine = QStringLiteral("ccserver: the password change ends before ");
const QString kChangedLine = QStringLiteral(
    "ccserver: the program's end came once the log-in password was changed: MainZOTA.ZCC, SvrSumCC.ZCC open with the "
    "new password.");
const QString kCutShortLine = QStringLiteral("ccserver: a change of the log-in password was cut short");
const QString kCompletedLine
    = QStringLiteral("is now complete: MainZOTA.ZCC, SvrSumCC.ZCC open with the new password.");
const QString kUndoneLine = QStringLiteral("was undone: MainZOTA.ZCC, SvrSumCC.ZCC open with the old password.");

// What a change that was cut must not tell: a failure box, a wrong password,
// the change's success, advice to delete files.
const char *const kFalseTellings[]
    = {"icon: critical", "WRONG Password", "Password changed!", "The log-in password was not changed", "Please delete"};

// A step (or, once the new files are ready, a moment) of the change, in the
// order the change takes them.
struct Cut {
    const char *step;
    // The new files were all ready before it: the change is completed.
    bool changed = false;
    // No set of replacements is recorded any more: the change was done.
    bool done = false;
};

void PrintTo(const Cut &cut, std::ostream *out)
{
    *out << cut.step;
}

const Cut kCuts[] = {
    {"Hold MainZOTA.ZCC"},
    {"Hold SvrSumCC.ZCC"},
    {"Hold MainlocalZOTA.ZCC"},
    {"ReKey MainZOTA.ZCC"},
    {"Verify MainZOTA.ZCC"},
    {"ReKey SvrSumCC.ZCC"},
    {"Verify SvrSumCC.ZCC"},
    {"LocalRow MainlocalZOTA.ZCC"},
    {"Verify MainlocalZOTA.ZCC"},
    {"Commit"},
    {"MoveIn MainZOTA.ZCC", true},
    {"MoveIn SvrSumCC.ZCC", true},
    {"MoveIn MainlocalZOTA.ZCC", true},
    // The files hold the new password; the panel's tidying of its row is left out.
    {"Confirm", true, true},
};

class PasswordChangeCut : public PasswordChangeOnDisplay {
protected:
    // The server folder, the server started windowed on a display of the
    // test's own, and the change asked for on its panel; each step's name
    // written as it comes, and the change held before `heldStep`.
    void startTheChangeHeldBefore(const QString &heldStep)
    {
        startTheChangeWith("\n[Test]\nHoldPasswordChangeBefore=" + heldStep.toUtf8() + "\n");
    }
};

class PasswordChangeCutByTheEnd : public PasswordChangeCut, public ::testing::WithParamInterface<Cut> { };
class PasswordChangeCutByAKill : public PasswordChangeCut, public ::testing::WithParamInterface<Cut> { };

} // namespace

TEST_P(PasswordChangeCutByTheEnd, UndoesTheChangeUntilItsNewFilesAreReadyThenCompletesIt)
{
    const Cut &cut = GetParam();
    const QString step = QLatin1String(cut.step);
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(startTheChangeHeldBefore(step));
    ASSERT_TRUE(server->waitForError(kHoldLine + step)) << qPrintable(server->errors);
    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
    const QString errors = server->errors;

    // No step begins after the signal; once the new files are ready, the
    // change goes on to its end, and only the panel's tidying is left out.
    EXPECT_EQ(errors.count(kEndsBeforeLine + (cut.changed ? QStringLiteral("Confirm") : step)), 1)
        << qPrintable(errors);
    EXPECT_FALSE(errors.mid(errors.indexOf(kHoldLine)).contains(kStepLine)) << qPrintable(errors);
    for (const char *falseTelling : kFalseTellings)
        EXPECT_FALSE(errors.contains(QLatin1String(falseTelling), Qt::CaseInsensitive))
            << "told: " << falseTelling << "\n"
            << qPrintable(errors);
    EXPECT_EQ(errors.count(kChangedLine), cut.changed ? 1 : 0) << qPrintable(errors);
    EXPECT_FALSE(errors.contains(kNewPassword)) << "the new password in the clear";

    ASSERT_NO_FATAL_FAILURE(expectEveryFileWith(cut.changed ? QStringLiteral("new") : QStringLiteral("old")));
}

TEST_P(PasswordChangeCutByAKill, TheNextStartFinishesItAndServesWithThePasswordItNames)
{
    const Cut &cut = GetParam();
    const QString step = QLatin1String(cut.step);
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(startTheChangeHeldBefore(step));
    ASSERT_TRUE(server->waitForError(kHoldLine + step)) << qPrintable(server->errors);
    server->process.kill();
    ASSERT_TRUE(server->finishes()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitStatus(), QProcess::CrashExit);

    // The next start, unattended, logs in with the password its line names.
    loginPassword = cut.changed ? kNewPassword : QStringLiteral("demo");
    start({});
    ASSERT_TRUE(server->waitForError(QStringLiteral("ccserver: the services listen"))) << qPrintable(server->errors);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    const QString errors = server->errors;
    const QStringList told = errors.split(u'\n').filter(kCutShortLine);
    if (cut.done) {
        EXPECT_TRUE(told.isEmpty()) << qPrintable(errors);
    } else {
        ASSERT_EQ(told.size(), 1) << qPrintable(errors);
        EXPECT_TRUE(told.first().endsWith(cut.changed ? kCompletedLine : kUndoneLine)) << qPrintable(told.first());
    }
    for (const char *falseTelling : kFalseTellings)
        EXPECT_FALSE(errors.contains(QLatin1String(falseTelling), Qt::CaseInsensitive))
            << "told: " << falseTelling << "\n"
            << qPrintable(errors);
    EXPECT_FALSE(errors.contains(kNewPassword)) << "the new password in the clear";
    ASSERT_TRUE(stop()) << qPrintable(server->errors);

    ASSERT_NO_FATAL_FAILURE(expectEveryFileWith(cut.changed ? QStringLiteral("new") : QStringLiteral("old")));
}

INSTANTIATE_TEST_SUITE_P(EachStep, PasswordChangeCutByTheEnd, ::testing::ValuesIn(kCuts));
INSTANTIATE_TEST_SUITE_P(EachStep, PasswordChangeCutByAKill, ::testing::ValuesIn(kCuts));

// The new file of a current database of about 130 MB takes seconds of the
// processor to make. SIGTERM well into it: the copy stops at once, so the
// program ends having used a fraction of what the rest of the copy would
// cost, with exit code 0, and every file keeps the old password.
TEST_F(PasswordChangeCut, SigtermStopsTheCopyOfALargeCurrentDatabaseAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &current) {
        current.execute(QStringLiteral("CREATE TABLE Ballast (A Text(250), B Text(250), C Text(250), D Text(250))"));
        const QString filler(250, QLatin1Char('x'));
        current.execute(QStringLiteral("INSERT INTO Ballast (A, B, C, D) VALUES (?, ?, ?, ?)"),
                        {filler, filler, filler, filler});
        // Doubled up to 131,072 rows of a kilobyte.
        for (int i = 0; i < 17; ++i)
            current.execute(QStringLiteral("INSERT INTO Ballast SELECT * FROM Ballast"));
    }));
    ASSERT_GT(QFileInfo(QDir(folder()).filePath(kCurrent)).size(), 100LL << 20);

    // Each step's name is written; none is held.
    ASSERT_NO_FATAL_FAILURE(startTheChangeHeldBefore(QStringLiteral("no step")));
    ASSERT_TRUE(server->waitForError(kStepLine + QStringLiteral("ReKey SvrSumCC.ZCC"))) << qPrintable(server->errors);
    // Well into the copy: a third of a second of the processor since it began.
    using std::chrono::milliseconds;
    const cc::test::WorkingProcess program = server->working();
    const auto began = program.processorTime();
    ASSERT_TRUE(began);
    server->readErrorsUntil([&] {
        const auto now = program.processorTime();
        return !now || *now - *began >= milliseconds(330);
    });
    ASSERT_FALSE(server->errors.contains(kStepLine + QStringLiteral("Verify SvrSumCC.ZCC")))
        << "the copy ended before the signal:\n"
        << qPrintable(server->errors);

    // Its processor time from the signal to its end, read while it lasts.
    std::chrono::nanoseconds last = program.processorTime().value_or(std::chrono::nanoseconds(0));
    const std::chrono::nanoseconds atTheSignal = last;
    server->process.terminate();
    ASSERT_TRUE(cc::test::whileItWorksWaiting(program, [&](int ms) {
        if (const auto now = program.processorTime(); now && *now > last)
            last = *now;
        return server->process.waitForFinished(ms);
    })) << qPrintable(server->errors);
    server->finishes(); // what it wrote last
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);
    // The whole copy takes seconds of the processor; what follows the signal,
    // the end included, takes a fraction of one.
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(last - atTheSignal).count(), cc::test::serverWait(500))
        << "milliseconds of the processor after the signal";
    EXPECT_FALSE(server->errors.contains(kStepLine + QStringLiteral("Verify SvrSumCC.ZCC")))
        << qPrintable(server->errors);

    ASSERT_NO_FATAL_FAILURE(expectEveryFileWith(QStringLiteral("old")));
}

} // namespace password_change_cut_on_display_test

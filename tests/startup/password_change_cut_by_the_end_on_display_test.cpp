// The real server with its windows on a virtual X display, on a program folder
// made the server: the operator changes the log-in password on the log-in
// panel ("CHANGE - PASSWORD", the current password, the new one twice), and
// SIGTERM comes before one of the change's steps, each in turn. The change
// stands still before the step of the test's choice until the signal comes
// ([Test] HoldPasswordChangeBefore, which also writes each step's name as it
// comes). The end is no failure: the program ends with exit code 0 and shows
// no box, no step of the change begins after the signal, what was replaced is
// put back, and no copy is left beside a file that is as it was. Each file
// opens with one of the two passwords, the one the test expects. Once the
// files hold the new password, the end leaves out only the panel's tidying of
// its row, and a line says that the files open with the new password. Where a file
// cannot be put back (the test puts a folder in the way of its put-back copy
// while the change stands still), it keeps the new password and its copy the
// old one, and one line on standard error names both and the password each
// opens with. Skipped where Xvfb or xdotool is not installed.
#include "ServerOnDisplay.h"

#include "platform/engine/DbError.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

namespace password_change_cut_by_the_end_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kNewPassword = QStringLiteral("fresh7");
const QString kHoldLine = QStringLiteral("ccserver: the password change holds before ");
const QString kStepLine = QStringLiteral("ccserver: password change step ");
const QString kEndsBeforeLine = QStringLiteral("ccserver: the password change ends before ");
const QString kCutLine = QStringLiteral("ccserver: the program's end cut the change of the log-in password: ");
const QString kChangedLine = QStringLiteral(
    "ccserver: the program's end came once the log-in password was changed: MainZOTA.ZCC, SvrSumCC.ZCC open with the "
    "new password.");

// The live files of the change, as the program names them (from its folder on).
const QString kMain = QStringLiteral("MainZOTA.ZCC");
const QString kCurrent = QStringLiteral("SvrCC/SvrSumCC.ZCC");

// What a change the end cut must not tell: a failure box, a wrong password,
// the change's success.
const char *const kFalseTellings[]
    = {"icon: critical", "WRONG Password", "Password changed!", "The log-in password was not changed"};

// A step of the change, in the order the change takes them, and the live file
// whose put-back the test makes fail while the change holds there (none: every
// put-back works). Only a file the change has moved in by then is put back.
struct Cut {
    const char *step;
    const char *putBackFails = nullptr;
    // The change was done before the step: every file holds the new password.
    bool changed = false;
};

void PrintTo(const Cut &cut, std::ostream *out)
{
    *out << cut.step << (cut.putBackFails ? " (put-back fails)" : "");
}

const Cut kCuts[] = {
    {"Hold MainZOTA.ZCC"},
    {"Hold SvrSumCC.ZCC"},
    {"Copy MainZOTA.ZCC"},
    {"Copy SvrSumCC.ZCC"},
    {"ReKey MainZOTA.ZCC"},
    {"Verify MainZOTA.ZCC"},
    {"ReKey SvrSumCC.ZCC"},
    {"Verify SvrSumCC.ZCC"},
    {"MoveIn MainZOTA.ZCC"},
    {"MoveIn SvrSumCC.ZCC"},
    {"LocalRow MainlocalZOTA.ZCC"},
    // MainZOTA moved in, SvrSumCC not yet: MainZOTA is left, SvrSumCC's copy goes.
    {"MoveIn SvrSumCC.ZCC", "MainZOTA.ZCC"},
    // Both moved in: MainZOTA is put back and its copy goes, SvrSumCC is left.
    {"LocalRow MainlocalZOTA.ZCC", "SvrCC/SvrSumCC.ZCC"},
    // The files hold the new password; the panel's tidying of its row is left out.
    {"Confirm", nullptr, true},
};

class PasswordChangeCutByTheEnd : public ServerOnDisplay, public ::testing::WithParamInterface<Cut> {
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
        const bool old = opens(loginPassword);
        const bool fresh = opens(kNewPassword);
        cc::engine::Engine::instance().closeAll();
        return old && fresh ? QStringLiteral("both")
            : old           ? QStringLiteral("old")
            : fresh         ? QStringLiteral("new")
                            : QStringLiteral("neither");
    }

    // The working files of a change (copies, new files, staged and aside
    // names, journals) in the program folder and its data folder.
    QStringList leftOvers() const
    {
        QStringList found;
        for (const QString &dir : {folder(), QDir(folder()).filePath(QStringLiteral("SvrCC"))})
            for (const QString &name :
                 QDir(dir).entryList({QStringLiteral("*.keyback*"), QStringLiteral("*.newkey*"),
                                      QStringLiteral("*.new$"), QStringLiteral("*.old$"), QStringLiteral("*-journal")},
                                     QDir::Files, QDir::Name))
                found << QDir(folder()).relativeFilePath(QDir(dir).filePath(name));
        return found;
    }
};

} // namespace

TEST_P(PasswordChangeCutByTheEnd, PutsBackWhatItReplacedAndLeavesNoCopyOfAFileAsItWas)
{
    const Cut &cut = GetParam();
    const QString step = QLatin1String(cut.step);
    const QString left = cut.putBackFails ? QLatin1String(cut.putBackFails) : QString();
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(appendSettings("\n[Test]\nHoldPasswordChangeBefore=" + step.toUtf8() + "\n"));
    display.emplace();
    ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start: " << qPrintable(display->errors());
    hands.emplace(display->name());
    startWindowed(display->name());

    ASSERT_TRUE(changePassword()) << qPrintable(server->errors);
    ASSERT_TRUE(server->waitForError(kHoldLine + step)) << qPrintable(server->errors);
    // A folder where the put-back makes its copy: the copy cannot be made.
    if (!left.isEmpty()) {
        ASSERT_TRUE(QDir(folder()).mkpath(left + QStringLiteral(".new$")));
    }
    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
    const QString errors = server->errors;
    if (!left.isEmpty()) {
        ASSERT_TRUE(QDir(QDir(folder()).filePath(left + QStringLiteral(".new$"))).removeRecursively());
    }

    // The held step and none after it begins; nothing false is told.
    EXPECT_EQ(errors.count(kEndsBeforeLine + step), 1) << qPrintable(errors);
    EXPECT_FALSE(errors.mid(errors.indexOf(kHoldLine)).contains(kStepLine)) << qPrintable(errors);
    for (const char *falseTelling : kFalseTellings)
        EXPECT_FALSE(errors.contains(QLatin1String(falseTelling), Qt::CaseInsensitive))
            << "told: " << falseTelling << "\n"
            << qPrintable(errors);

    // Every file opens with one password, the new one only where it was left;
    // the only copy left is the left file's, with the old password.
    ASSERT_NO_FATAL_FAILURE(takeServerFolder());
    for (const QString &file : {kMain, kCurrent})
        EXPECT_EQ(passwordsOf(file), cut.changed || file == left ? QStringLiteral("new") : QStringLiteral("old"))
            << qPrintable(file);
    const QString copy = left + QStringLiteral(".keyback");
    EXPECT_EQ(leftOvers(), left.isEmpty() ? QStringList{} : QStringList{copy});
    if (!left.isEmpty()) {
        EXPECT_EQ(passwordsOf(copy), QStringLiteral("old"));
    }

    // One line names what is left and the password each file opens with;
    // none where nothing is left.
    EXPECT_EQ(errors.count(kChangedLine), cut.changed ? 1 : 0) << qPrintable(errors);
    const QStringList cutLines = errors.split(u'\n').filter(kCutLine);
    if (left.isEmpty()) {
        EXPECT_TRUE(cutLines.isEmpty()) << qPrintable(errors);
    } else {
        ASSERT_EQ(cutLines.size(), 1) << qPrintable(errors);
        const QString &line = cutLines.first();
        const QString other = left == kMain ? kCurrent : kMain;
        EXPECT_TRUE(line.contains(left + QStringLiteral(" could not be put back ("))) << qPrintable(line);
        EXPECT_TRUE(line.contains(QStringLiteral(") and opens with the new password, its copy ") + copy
                                  + QStringLiteral(" with the old password")))
            << qPrintable(line);
        EXPECT_TRUE(line.contains(other + QStringLiteral(" opens with the old password"))) << qPrintable(line);
    }
    EXPECT_FALSE(errors.contains(kNewPassword)) << "the new password in the clear";
}

INSTANTIATE_TEST_SUITE_P(EachStep, PasswordChangeCutByTheEnd, ::testing::ValuesIn(kCuts));

} // namespace password_change_cut_by_the_end_on_display_test

// The real server with its windows on a virtual X display, on a new program
// folder: the operator makes the computer the server (the panel's button, Yes,
// the new password twice and OK), and SIGTERM comes as the set-up works on
// behind the password window: as MainZOTA is made right after OK, or as the
// set-up rows are written. The work the end refused is no failure: the program
// shows no box (no "WRONG Password", no missing file), ends with exit code 0
// and one line that says the signal ended the start, its closing line last.
// The start stands still at the moment of the test's choice until the signal
// comes ([Test] HoldStartBefore). Skipped where Xvfb or xdotool is not
// installed.
#include "ServerOnDisplay.h"

#include <gtest/gtest.h>

#include <csignal>

namespace signal_during_the_set_up_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kHoldLine = QStringLiteral("ccserver: the start holds before ");
const QString kCutShortLine = QStringLiteral("ccserver: SIGTERM ended the start before it was done");

// What the refusals of the end were turned into before: a new file never made
// reported missing, its open taken for a wrong password, any stop box.
const char *const kFalseFailures[] = {"Could not find file", "WRONG Password", "icon: critical",
                                      "the start failed"};

class SignalDuringTheSetUpOnDisplay : public ServerOnDisplay {
protected:
    // The panel's "Make SERVER", Yes, and the new password in both boxes of
    // the password window, then Enter (its OK).
    ::testing::AssertionResult makeServer()
    {
        const QString panel = hands->windowTitled(kPanelTitle);
        if (panel.isEmpty())
            return ::testing::AssertionFailure() << "no panel";
        const QString question = hands->pressUntilWindowTitled(panel, {QStringLiteral("Return")}, kBoxTitle);
        if (question.isEmpty())
            return ::testing::AssertionFailure() << "no question whether to make the server";
        const QString password = hands->pressUntilWindowTitled(question, {QStringLiteral("y")}, kPasswordTitle);
        if (password.isEmpty())
            return ::testing::AssertionFailure() << "no password window";
        if (!hands->type(password, loginPassword) || !hands->press(password, {QStringLiteral("Down")})
            || !hands->typeAndEnter(password, loginPassword))
            return ::testing::AssertionFailure() << "the password could not be typed";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(SignalDuringTheSetUpOnDisplay, TheWorkTheEndRefusedIsNoFailure)
{
    // Right after OK on the new password (the set-up database made), and as the
    // set-up rows are written.
    const char *const moments[] = {"CreateDatabaseIfMissing MainZOTA.ZCC", "GetCalenderParameter"};
    display.emplace();
    ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start: " << qPrintable(display->errors());
    hands.emplace(display->name(), [this] { return working(); });
    for (const char *moment : moments) {
        SCOPED_TRACE(moment);
        QTemporaryDir fresh;
        home.swap(fresh);
        writeSettingsFile(folder(), unattendedSettings(QStringLiteral("CCTEST"), {}, false, ports)
                                        + "[Test]\nHoldStartBefore=" + moment + "\n");
        startWindowed(display->name());
        ASSERT_TRUE(makeServer()) << qPrintable(server->errors);
        ASSERT_TRUE(server->waitForError(kHoldLine + QLatin1String(moment))) << qPrintable(server->errors);
        server->signal(SIGTERM);
        ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
        for (const char *falseFailure : kFalseFailures)
            EXPECT_FALSE(server->errors.contains(QLatin1String(falseFailure), Qt::CaseInsensitive))
                << "told: " << falseFailure << "\n" << qPrintable(server->errors);
        EXPECT_EQ(server->errors.count(kCutShortLine), 1) << qPrintable(server->errors);
        server.reset();
    }
}

} // namespace signal_during_the_set_up_on_display_test

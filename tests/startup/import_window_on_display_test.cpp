// The real server with its windows on a virtual X display (Xvfb), driven as an
// operator drives it, through xdotool: the log-in on the password panel, then
// F6 in the main window, the log-in password in the password window and Yes to
// the closing question open the price-list import window. A client connected
// before the window opened is answered while it is open, the service ports
// take no new connection meanwhile, and they listen again once the window is
// closed. Skipped where Xvfb or xdotool is not installed.
#include "ServerOnDisplay.h"
#include "support/TextPrinters.h"

namespace import_window_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kLink = QStringLiteral("demolink");
const QString kTestRequest = QStringLiteral("@@TESTTCPIP@@demolink");
const QString kOk = QStringLiteral("@@OK@@");
const QString kImportTitle = QStringLiteral("^Price List Master - Import by Vantrel International$");

class ImportWindowOnDisplay : public ServerOnDisplay {};

} // namespace

TEST_F(ImportWindowOnDisplay, AnEarlierClientIsAnsweredWhileTheImportWindowIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    cc::test::TestClient earlier(ports.userId, serverVersionTag(), kLink, server->working());
    ASSERT_TRUE(earlier.isConnected());
    earlier.send(kTestRequest);
    ASSERT_EQ(earlier.readText(), kOk);

    // F6 (Tools > Import > Price List), the log-in password, Yes to the closing question.
    const QString importWindow = openClosingWindow(*hands, QStringLiteral("F6"), kImportTitle);
    ASSERT_FALSE(importWindow.isEmpty()) << qPrintable(server->errors);

    // The connection made before the window opened goes on being served; no
    // new one is taken while the window is open.
    earlier.send(kTestRequest);
    EXPECT_EQ(earlier.readText(), kOk);
    EXPECT_TRUE(noneListens(servicePorts()));
    EXPECT_FALSE(hands->shownWindowTitled(kImportTitle).isEmpty()); // still open

    // "&C l o s e": the services listen again and answer a new connection.
    ASSERT_TRUE(hands->press(importWindow, {QStringLiteral("alt+c")}));
    EXPECT_TRUE(hands->noWindowTitled(kImportTitle)) << qPrintable(server->errors);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    EXPECT_EQ(answer(ports.userId, kLink, kTestRequest), kOk);
    earlier.send(kTestRequest);
    EXPECT_EQ(earlier.readText(), kOk);

    ASSERT_TRUE(stop()) << qPrintable(server->errors); // SIGTERM
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);
}

} // namespace import_window_on_display_test

// The real server with its windows on a virtual X display, ended by SIGTERM
// while a window opened from the main window is still open: each transfer
// window, the receivables reconciliation and the calendar window. A client
// connected before the window opened adds a user account before and one while
// it is open; the program ends within 5 s with exit code 0, its closing line
// is the last it writes, and both accounts are stored. Skipped where Xvfb or
// xdotool is not installed.
#include "ServerOnDisplay.h"

#include "calendar/editing/CalendarWindowTexts.h"
#include "platform/engine/Recordset.h"
#include "support/ServerWaits.h"
#include "tax/TaxPropertiesImport.h"
#include "transfer/CustomerDataImport.h"
#include "transfer/PriceListExport.h"
#include "transfer/PriceListImport.h"
#include "transfer/SecondarySubRouteImport.h"
#include "useridsvc/UserIdServiceFixture.h"
#include "useridsvc/UsersTable.h"

#include <QRegularExpression>
#include <QStringList>

#include <ostream>

namespace exit_with_window_open_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kLink = QStringLiteral("demolink");
const QString kAdded = QStringLiteral("@@AddUserIDIsDone@@");
constexpr int kEndsWithinMs = 5000;

struct OpenWindow {
    const char *name;      // of the test case
    const char *key;       // pressed in the main window (xdotool's name)
    const char *caption;
    bool closesEverything; // the closing question follows the password
};

void PrintTo(const OpenWindow &window, std::ostream *out)
{
    *out << window.name;
}

const OpenWindow kWindows[] = {
    {"CustomerDataImport", "F11", cc::transfer::customertext::kCaption, false},
    {"TaxPropertiesImport", "ctrl+t", cc::tax::importtext::kCaption, false},
    {"PriceListImport", "F6", cc::transfer::importtext::kCaption, true},
    {"SecondarySubRouteImport", "shift+F6", cc::transfer::subroutetext::kCaption, true},
    {"PriceListExport", "F9", cc::transfer::exporttext::kCaption, true},
    {"ReceivablesReconciliation", "ctrl+r", "Recalculate Customer Credit-Remaining", false},
    {"Calendar", "F2", cc::calendar::windowtext::kCaption, false},
};

class ExitWithWindowOpen : public ServerOnDisplay, public ::testing::WithParamInterface<OpenWindow> {
protected:
    // The IDs of the stored user accounts, in order.
    static QStringList storedUsers(cc::engine::Database &db)
    {
        QStringList ids;
        const auto rows = db.openRecordset(QLatin1String("Select UserID from ") + cc::useridsvc::usersTableName()
                                               + QLatin1String(" Order by UserID"),
                                           cc::engine::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            ids << rows->value(0).toString().trimmed();
        rows->close();
        return ids;
    }
};

} // namespace

TEST_P(ExitWithWindowOpen, EndsWithCodeZeroAndItsLastWritesStored)
{
    const OpenWindow &opened = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    cc::test::TestClient earlier(ports.userId, serverVersionTag(), kLink);
    ASSERT_TRUE(earlier.isConnected());
    ASSERT_EQ(cc::useridsvc::test::ask(earlier, cc::useridsvc::test::addUserText({.userId = QStringLiteral("BEFORE")})),
              kAdded);

    const QString title = QLatin1Char('^') + QLatin1String(opened.caption) + QLatin1Char('$');
    const QString key = QLatin1String(opened.key);
    const QString window
        = opened.closesEverything ? openClosingWindow(*hands, key, title) : openWindow(*hands, key, title);
    ASSERT_FALSE(window.isEmpty()) << qPrintable(server->errors);

    // The connection made before the window goes on being served while it is open.
    ASSERT_EQ(cc::useridsvc::test::ask(earlier, cc::useridsvc::test::addUserText({.userId = QStringLiteral("WHILE")})),
              kAdded);

    server->process.terminate();
    ASSERT_TRUE(server->finishes(kEndsWithinMs)) << "still running:\n" << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);
    QStringList lines = server->errors.trimmed().split(u'\n');
    // A server built with the sanitizers lists the leak suppressions it used
    // after its own last line, behind a rule of dashes.
    if (cc::test::kSanitizersOn) {
        const qsizetype report = lines.indexOf(QRegularExpression(QStringLiteral("^-{20,}$")));
        if (report > 0)
            lines = lines.mid(0, report);
    }
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("ccserver: ended after "))) << qPrintable(server->errors);

    withServerDatabase([](cc::engine::Database &db) {
        EXPECT_EQ(storedUsers(db), (QStringList{QStringLiteral("BEFORE"), QStringLiteral("WHILE")}));
    });
}

INSTANTIATE_TEST_SUITE_P(EachWindow, ExitWithWindowOpen, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<OpenWindow> &info) { return std::string(info.param.name); });

} // namespace exit_with_window_open_on_display_test

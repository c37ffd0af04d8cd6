// The real server with its windows on a virtual X display, ended by SIGTERM
// while a window opened from the main window is still open: each transfer
// window, the receivables reconciliation and the calendar window. A client
// connected before the window opened adds a user account before and one while
// it is open; the program ends within 5 s with exit code 0, its closing line
// is the last it writes, and both accounts are stored. The same end comes
// while the customer-data import accepts a long file, between two of its
// runs: the acceptance ends after the run in hand, nothing of it is left
// waiting (which a build with the sanitizers would report as a leak, with
// exit code 1), the customers of the runs stored are there, the first ones of
// the file, and the rest is not. Skipped where Xvfb or xdotool is not
// installed.
#include "ServerOnDisplay.h"

#include "calendar/editing/CalendarWindowTexts.h"
#include "platform/engine/Recordset.h"
#include "support/ServerWaits.h"
#include "tax/TaxPropertiesImport.h"
#include "master/MasterServer.h"
#include "transfer/CustomerDataImport.h"
#include "transfer/CustomerImportOnDisplay.h"
#include "transfer/PriceListExport.h"
#include "transfer/PriceListImport.h"
#include "transfer/SecondarySubRouteImport.h"
#include "useridsvc/UserIdServiceFixture.h"
#include "useridsvc/UsersTable.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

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

// SIGTERM: the program ends within 5 s with exit code 0, and its closing line
// is the last it writes.
void endByTerminationSignal(StartedProgram &program)
{
    program.process.terminate();
    ASSERT_TRUE(program.finishes(kEndsWithinMs)) << "still running:\n" << qPrintable(program.errors);
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0) << qPrintable(program.errors);
    QStringList lines = program.errors.trimmed().split(u'\n');
    // A server built with the sanitizers lists the leak suppressions it used
    // after its own last line, behind a rule of dashes.
    if (cc::test::kSanitizersOn) {
        const qsizetype report = lines.indexOf(QRegularExpression(QStringLiteral("^-{20,}$")));
        if (report > 0)
            lines = lines.mid(0, report);
    }
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("ccserver: ended after "))) << qPrintable(program.errors);
}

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

    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));

    withServerDatabase([](cc::engine::Database &db) {
        EXPECT_EQ(storedUsers(db), (QStringList{QStringLiteral("BEFORE"), QStringLiteral("WHILE")}));
    });
}

namespace {

// Records of all 30 fields (an empty field would end a record): new general
// outlets of type RT in SR1 under S1, coded C0001 on.
QString acceptedCode(int row)
{
    return QStringLiteral("C%1").arg(row, 4, 10, QLatin1Char('0'));
}

QByteArray newOutlets(int rows)
{
    QByteArray file;
    for (int r = 1; r <= rows; ++r)
        file += QStringLiteral("%1, SR1, S1, RT, %2, Outlet %1, Jl. Baru 2, Blok C, Bandung, Jabar, Indonesia, "
                               "40112, 0221234, 0225678, 0229999, else@mail.id, www.else.id, Budi, Owner, 0224321, "
                               "0811222, 30, 1000, Bank Satu, 12345, 998877, 110, Receivables, COL1, DEL1\r\n")
                    .arg(r)
                    .arg(acceptedCode(r))
                    .toLatin1();
    return file;
}

// The codes of the customers coded C..., in code order.
QStringList acceptedCustomers(cc::engine::Database &db)
{
    QStringList codes;
    const auto rows = db.openRecordset(
        QStringLiteral("Select Code from ServerMasterCustomerZCC Where Code Like 'C*' Order by Code"),
        cc::engine::RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        codes << rows->value(0).toString().trimmed();
    rows->close();
    return codes;
}

// The visit order of SR1.
QStringList visitOrderOfSr1(cc::engine::Database &db)
{
    QStringList codes;
    const auto rows = db.openRecordset(
        QStringLiteral("Select OutletCode from SubRouteSequenceSR1ZCC Order by NoUrut"), cc::engine::RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        codes << rows->value(0).toString().trimmed();
    rows->close();
    return codes;
}

class ExitDuringAnAcceptance : public cc::transfer::test::CustomerImportOnDisplay {};

} // namespace

TEST_F(ExitDuringAnAcceptance, EndsAfterTheRunInHandWithTheRunsStoredAndNothingLeftWaiting)
{
    constexpr int kRows = 600;
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedServerFolder());
    const QString databaseFile = cc::db::databasePath(cc::db::DbFile::Current);
    const QString path = writeIntoFolder(QStringLiteral("outlets.csv"), newOutlets(kRows));
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());
    QString importWindow;
    QString acceptQuestion;
    ASSERT_NO_FATAL_FAILURE(openAndVerifyUpToTheAcceptance(path, importWindow, acceptQuestion));

    // OK to the question; SIGTERM once the file has grown by the customers of
    // the first runs (no test opens the file while the server holds it).
    const qint64 before = QFileInfo(databaseFile).size();
    ASSERT_TRUE(hands->press(acceptQuestion, {QStringLiteral("Return")}));
    const QDeadlineTimer deadline(kWindowWithinMs);
    while (QFileInfo(databaseFile).size() < before + 32 * 1024 && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_FALSE(deadline.hasExpired()) << "no run was stored; " << qPrintable(server->errors);
    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));

    withServerDatabase([&](cc::engine::Database &db) {
        const QStringList stored = acceptedCustomers(db);
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_LT(stored.size(), kRows) << "the acceptance had ended before the program did";
        for (int i = 0; i < stored.size(); ++i)
            ASSERT_EQ(stored[i], acceptedCode(i + 1)) << "stored customer " << i + 1;
        EXPECT_EQ(visitOrderOfSr1(db), stored);
        EXPECT_EQ(cc::master::test::outletCounters(db), rtCountedAtItsPlaces(double(stored.size())));
    });
}

INSTANTIATE_TEST_SUITE_P(EachWindow, ExitWithWindowOpen, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<OpenWindow> &info) { return std::string(info.param.name); });

} // namespace exit_with_window_open_on_display_test

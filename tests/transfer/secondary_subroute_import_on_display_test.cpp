// The secondary sub-route import through the real server with its windows on
// a virtual X display of 1024x768 under a window manager (openbox), driven as
// an operator drives it: Shift+F6, the log-in password and Yes to the closing
// question open the window; the operator signs in, loads the file with Enter,
// verifies and accepts with the buttons' Alt keys and answers the boxes.
// Sub-route codes with blanks and marks fill their own visit-order tables,
// never a table whose name their code begins with; once the server has
// stopped, each outlet is the one stop of its sub-route, the customers' slots
// name the sub-routes and the look-alike tables keep their rows.
//
// The window grows past the low screen as the operator signs in and as the
// file loads. On a busy machine (the manager and the server starved of the
// processor) the manager's answers to that growth come late and lag behind
// the window's own fitting; once they have ended the window lies wholly on
// the screen with the manager's frame, its grid's last rows and scroll bar
// in reach. Skipped where Xvfb, xdotool, openbox, xprop or xwininfo is not
// installed.
#include "startup/ServerOnDisplay.h"
#include "support/TextPrinters.h"

#include "transfer/TransferFixture.h"

#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/QuotedName.h"
#include "transfer/SecondarySubRouteImport.h"
#include "transfer/SecondarySubRouteTables.h"

#include <QRect>

#include <iterator>
#include <optional>

namespace secondary_subroute_import_on_display_test {

using namespace cc::startup::test;

namespace {

// A low screen, which the grown window does not fit before it is made lower.
const QRect kScreen(0, 0, 1024, 768);
const QString kScreenSize = QStringLiteral("1024x768x24");
// Times the window is opened, signed in and loaded on the busy machine in the
// test of its fitting: each time the manager's answers interleave otherwise
// with the window's fitting (a window left off the screen showed in about one
// round in ten before the fit read the window system's place).
constexpr int kFitRounds = 5;
// How long the machine stays busy after the file's name and Enter: the load,
// and the window's growth with it.
constexpr int kBusyAfterLoadMs = 1000;

const QString kImportTitle = QLatin1Char('^') + QLatin1String(cc::transfer::subroutetext::kCaption) + QLatin1Char('$');

// Each outlet's second sub-route; left unquoted, "SR X" would read the table
// SubRouteSequenceSR as "SR" and an alias, "SR-01" and "A(1)" would break
// their statements.
struct Case {
    QString code;
    QString outlet;
};
const Case kCases[] = {
    {QStringLiteral("SR X"), QStringLiteral("C1")},
    {QStringLiteral("SR-01"), QStringLiteral("C2")},
    {QStringLiteral("A(1)"), QStringLiteral("C3")},
    {QStringLiteral("SR1"), QStringLiteral("C4")},
};
// Tables whose names the codes above begin with; each holds every outlet already.
const QStringList kLookAlikes{QStringLiteral("SubRouteSequenceSR"), QStringLiteral("SubRouteSequenceA")};

// While it lives the machine is busy: the window manager runs one
// millisecond in nine and the server half the time, so that the manager's
// answers to a window's growth come late, several at once, and the server
// takes them in while it goes on fitting the window.
class BusyMachine {
public:
    BusyMachine(qint64 manager, qint64 server)
        : manager_(manager, 8, 1)
        , server_(server, 1, 1)
    { }

private:
    SlowedProcess manager_;
    SlowedProcess server_;
};

class SecondarySubRouteImportOnDisplay : public ServerOnDisplay {
protected:
    void SetUp() override
    {
        ServerOnDisplay::SetUp();
        if (!IsSkipped() && !WindowManager::installed())
            GTEST_SKIP() << "openbox, xprop or xwininfo is not installed: the window is shown under a window manager";
    }

    // The server's folder made and seeded, the file written into it (`path`),
    // and the server started on the low screen under a window manager and
    // logged in.
    void startWithTheFile()
    {
        ASSERT_NO_FATAL_FAILURE(makeServerFolder());
        ASSERT_NO_FATAL_FAILURE(seedServerFolder());
        path = writeIntoFolder(QStringLiteral("subroutes.csv"), file());
        ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay(kScreenSize, true));
    }

    // The outlets under salesman S1 in primary sub-route P1 (no slot texts
    // yet), the sub-routes, the look-alike tables and the operator who signs
    // in (no password).
    void seedServerFolder()
    {
        ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &db) {
            const QString s = QStringLiteral("ZCC");
            if (!db.tableExists(QStringLiteral("ServerMasterCustomerZCC")))
                cc::schema::CreateCustomerTable(db, s);
            if (!db.tableExists(QStringLiteral("ServerGeographicSubRouteZCC")))
                cc::schema::CreateGeographicTable(db, QStringLiteral("ServerGeographicSubRoute"), s);
            for (const Case &c : kCases) {
                db.execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, Name, HandleBySalesman, "
                                          "UnderSubRouteCode) Values (?, ?, 'S1', 'P1')"),
                           {c.outlet, c.outlet});
                db.execute(QStringLiteral("Insert into ServerGeographicSubRouteZCC (Code) Values (?)"), {c.code});
            }
            for (const QString &table : kLookAlikes) {
                db.execute(QStringLiteral("Create Table %1 (NoUrut Integer, OutletCode Text(12), "
                                          "RegistrationType Integer, LastUpdate Text(20))")
                               .arg(table));
                for (int i = 0; i < int(std::size(kCases)); ++i)
                    db.execute(QStringLiteral("Insert into %1 (NoUrut, OutletCode) Values (?, ?)").arg(table),
                               {i + 1, kCases[i].outlet});
            }
            cc::transfer::test::seedUserAccount(db, QStringLiteral("OP1"), QString(), QStringLiteral("Operator One"));
        }));
    }

    // One record a line: sequence, salesman, outlet, primary sub-route, the
    // second sub-route, then sub-routes 3 to 31 as quoted blanks (none).
    static QByteArray file()
    {
        QByteArray text;
        int sequence = 0;
        for (const Case &c : kCases) {
            QStringList values{QString::number(++sequence), QStringLiteral("S1"), c.outlet, QStringLiteral("P1"),
                               c.code};
            for (int k = 3; k <= 31; ++k)
                values << QStringLiteral("\" \"");
            text += values.join(QStringLiteral(", ")).toLatin1() + "\r\n";
        }
        return text;
    }

    // The outlets of a table in NoUrut order, each with its NoUrut.
    static QStringList stops(cc::engine::Database &db, const QString &table)
    {
        QStringList out;
        if (!db.tableExists(table))
            return {QStringLiteral("(no table)")};
        const auto rows = db.openRecordset(QStringLiteral("Select NoUrut, OutletCode from %1 Order by NoUrut")
                                               .arg(cc::schema::quotedName(table)),
                                           cc::engine::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            out << rows->value(0).toString() + QLatin1Char(' ') + rows->value(1).toString();
        rows->close();
        return out;
    }

    // On a busy machine the operator signs in with the user ID and Enter (the
    // working frame shows: the window grows past the screen) and loads the
    // file `path` with its name and Enter (the progress bar and the grid
    // fill: the window grows again); the machine stays busy for a moment
    // after the load.
    void signInAndLoadOnABusyMachine(const QString &window)
    {
        const BusyMachine busy(manager->processId(), server->process.processId());
        const int locked = hands->heightOf(window);
        ASSERT_TRUE(hands->typeAndEnter(window, QStringLiteral("op1")));
        ASSERT_TRUE(hands->heightChangesFrom(window, locked)) << "not signed in; " << qPrintable(server->errors);
        ASSERT_TRUE(hands->typeAndEnter(window, path));
        QThread::msleep(kBusyAfterLoadMs);
    }

    // The window, once the manager's answers to its growth and the window's
    // own fitting have ended, lies wholly on the low screen with its frame:
    // every control, down to the grid's last rows and scroll bar, can be
    // reached.
    ::testing::AssertionResult framedOnTheScreen(const QString &window)
    {
        const QRect framed = hands->settledFramedGeometryOf(window);
        if (framed.isEmpty())
            return ::testing::AssertionFailure() << "the window did not keep still in its frame";
        if (kScreen.contains(framed))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "the window with its frame lies at " << framed.x() << "," << framed.y() << " " << framed.width() << "x"
            << framed.height() << " on a screen of 1024x768";
    }

    // "&C l o s e": the window goes, and the services listen again.
    void closeImportWindow(const QString &window)
    {
        ASSERT_TRUE(hands->press(window, {QStringLiteral("alt+c")}));
        EXPECT_TRUE(hands->noWindowTitled(kImportTitle)) << qPrintable(server->errors);
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    }

    static QString firstSlot(cc::engine::Database &db, const QString &outlet)
    {
        const auto row = db.openRecordset(QStringLiteral("Select SecondCC1 from ServerMasterCustomerZCC Where Code = ?"),
                                          cc::engine::RecordsetType::Snapshot, {outlet});
        const QString slot = row->eof() ? QString() : row->value(0).toString().left(20);
        row->close();
        return slot;
    }

    // Set by startWithTheFile.
    QString path;
};

} // namespace

TEST_F(SecondarySubRouteImportOnDisplay, CodesWithBlanksOrMarksFillTheirOwnVisitOrders)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheFile());

    // Shift+F6 (Tools > Import > Secondary Sub Route), the log-in password, Yes to the closing question.
    const QString importWindow = openClosingWindow(*hands, QStringLiteral("shift+F6"), kImportTitle);
    ASSERT_FALSE(importWindow.isEmpty()) << qPrintable(server->errors);

    // Signed in and loaded on a busy machine: the file-name box takes the
    // focus after the sign-in, and the grid shows the file.
    ASSERT_NO_FATAL_FAILURE(signInAndLoadOnABusyMachine(importWindow));
    EXPECT_TRUE(framedOnTheScreen(importWindow)) << "loaded";

    // "&Verify Incoming File" shows once the file is loaded; its end box has OK.
    const QString verified = hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+v")}, kBoxTitle);
    ASSERT_FALSE(verified.isEmpty()) << "no verification; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(verified, {QStringLiteral("Return")}));
    ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));

    // "&Accept Now" shows once the verification has ended: Yes to its
    // question (No is the default), then OK to the box that ends it.
    const QString question = hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+a")}, kBoxTitle);
    ASSERT_FALSE(question.isEmpty()) << "no acceptance question; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(question, {QStringLiteral("y")}));
    const QString done = hands->nextWindowTitled(kBoxTitle, question);
    ASSERT_FALSE(done.isEmpty()) << "no end box; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(done, {QStringLiteral("Return")}));
    ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));
    EXPECT_TRUE(framedOnTheScreen(importWindow)) << "accepted";

    // "&C l o s e", then SIGTERM once the services listen again.
    ASSERT_NO_FATAL_FAILURE(closeImportWindow(importWindow));
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);

    ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &db) {
        QStringList everyOutlet;
        for (const Case &c : kCases) {
            SCOPED_TRACE(qPrintable(c.code));
            EXPECT_EQ(stops(db, QStringLiteral("SubRouteSequence") + c.code + QStringLiteral("ZCC")),
                      QStringList{QStringLiteral("1 ") + c.outlet});
            EXPECT_EQ(firstSlot(db, c.outlet), cc::transfer::importSlot(1, c.code));
            everyOutlet << QString::number(everyOutlet.size() + 1) + QLatin1Char(' ') + c.outlet;
        }
        for (const QString &table : kLookAlikes)
            EXPECT_EQ(stops(db, table), everyOutlet) << qPrintable(table);
    }));
}

// The window opened, signed in and loaded again and again on the busy
// machine: after each growth it lies on the screen with its frame.
TEST_F(SecondarySubRouteImportOnDisplay, TheGrownWindowStaysOnALowScreenUnderABusyWindowManager)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheFile());

    for (int round = 1; round <= kFitRounds; ++round) {
        SCOPED_TRACE(round);
        const QString importWindow = openClosingWindow(*hands, QStringLiteral("shift+F6"), kImportTitle);
        ASSERT_FALSE(importWindow.isEmpty()) << qPrintable(server->errors);
        ASSERT_NO_FATAL_FAILURE(signInAndLoadOnABusyMachine(importWindow));
        EXPECT_TRUE(framedOnTheScreen(importWindow));
        ASSERT_NO_FATAL_FAILURE(closeImportWindow(importWindow));
    }
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);
}

} // namespace secondary_subroute_import_on_display_test

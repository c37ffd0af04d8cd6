/*
 * Exercises the openers on real files: which handle each fills, in which workspace, under which
 * password, and what is left when an open fails. Openers working for one connection fill a
 * SlotDatabases, the others the program-wide handles. The main and current databases use the main
 * password, history files the local one, and a missing file is created by its open. Because an
 * open replaces what its target held, the tests open, close and reopen in a deliberate order to
 * tell a reused handle from a new or dropped one, and use openWith to check a file's key apart
 * from the openers.
 */
#include "db/Openers.h"
#include "db/OpenFailure.h"

#include "support/DbFilesTestSupport.h"
#include "support/OfflineConnection.h"

#include "net/Connection.h"
#include "support/AwaitTask.h"

#include <QFileInfo>

namespace openers_test {

using namespace cc::db;
using namespace cc::db::test;

namespace {

class OpenersTest : public DbFilesTest {
protected:
    // The history openers do not make the data folder: the current
    // database's openers have made it long before.
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
    }
};

QString currentPath()
{
    return databasePath(DbFile::Current);
}

// The default is the year that this year's history openers arrive at under the fixture's period,
// so a call without an argument gives the file expected of them.
QString historyPath(const char *year = "2031")
{
    return databasePath(DbFile::History, QString::fromLatin1(year));
}

// A thrown DatabaseOpenError, or nothing.
std::optional<DatabaseOpenError> failureOf(const std::function<void()> &open)
{
    // Another type of exception passes through and fails the test. The error is returned by value
    // and so outlives the handler; callers assert that the optional is filled before they read it.
    try {
        open();
    } catch (const DatabaseOpenError &error) {
        return error;
    }
    return std::nullopt;
}

// One row of the table below. The pointer to member lets a test read the expected handle out of
// whichever slot it has just opened into, while the workspace is given apart from the file so that
// both are checked.
struct SlotOpener {
    const char *name;
    std::function<QCoro::Task<>(SlotDatabases &)> open;
    DatabasePtr SlotDatabases::*target;
    bool current;             // current database, else this year's history database
    const char *workspace;
};

// Several openers share a target: DepoDatabase, for instance, receives the current database from
// some and a history file from others. The last two rows wrap openers that take a year and return
// directly; they pass 2031, so their expected path is the same as that of the openers which find
// the year themselves.
const SlotOpener kSlotOpeners[] = {
    {"OpenFileCustomerOnline", OpenFileCustomerOnline, &SlotDatabases::DepoDatabase, true, kCurrentWorkspace},
    {"OpenFileGeoGraphyOnline", OpenFileGeoGraphyOnline, &SlotDatabases::DepoDatabase, true, kCurrentWorkspace},
    {"OpenFileManPowerOnline", OpenFileManPowerOnline, &SlotDatabases::DepoDatabase, true, kCurrentWorkspace},
    {"OpenFilePriceListOnline", OpenFilePriceListOnline, &SlotDatabases::DepoPriceListDatabase, true, kCurrentWorkspace},
    {"OpenFileOutletTypeOnline", OpenFileOutletTypeOnline, &SlotDatabases::DepoPriceListDatabase, true, kCurrentWorkspace},
    {"OpenFileSumCCMonitor", OpenFileSumCCMonitor, &SlotDatabases::MonitorDatabase, true, kCurrentWorkspace},
    {"OpenFileCustomerOnlineTRN", OpenFileCustomerOnlineTRN, &SlotDatabases::TrnDatabase, true, kCurrentWorkspace},
    {"OpenFileMasterWareHouse", OpenFileMasterWareHouse, &SlotDatabases::TrnPerformanceDatabase, true, kCurrentWorkspace},
    {"OpenPerformanceOnline", OpenPerformanceOnline, &SlotDatabases::TrnPerformanceDatabase, false, kHistoryWorkspace},
    {"OpenFileTrnCCMonitor", OpenFileTrnCCMonitor, &SlotDatabases::MonitorDatabase, false, kHistoryWorkspace},
    {"OpenFileHistoryTRNPrice", OpenFileHistoryTRNPrice, &SlotDatabases::TrnDatabase, false, kHistoryWorkspace},
    {"OpenFileHistoryTRNInternalPrice", OpenFileHistoryTRNInternalPrice, &SlotDatabases::TrnDatabase, false, kHistoryWorkspace},
    {"OpenFileHistoryDepot", OpenFileHistoryDepot, &SlotDatabases::DepoDatabase, false, kHistoryWorkspace},
    {"OpenFileHistoryDepotInternal", OpenFileHistoryDepotInternal, &SlotDatabases::DepoDatabase, false, kHistoryWorkspace},
    {"OpenFileHistoryTRN",
     [](SlotDatabases &s) -> QCoro::Task<> {
         OpenFileHistoryTRN(s, QStringLiteral("2031"));
         co_return;
     },
     &SlotDatabases::TrnDatabase, false, kHistoryWorkspace},
    {"OpenFileHistoryOnline",
     [](SlotDatabases &s) -> QCoro::Task<> {
         OpenFileHistoryOnline(s, QStringLiteral("2031"));
         co_return;
     },
     &SlotDatabases::DepoHistoryDatabase, false, kHistoryWorkspace},
};

} // namespace

TEST_F(OpenersTest, EachSlotOpenerFillsItsOwnTargetInItsFamilysWorkspace)
{
    for (const SlotOpener &o : kSlotOpeners) {
        SlotDatabases slot;
        cc::test::awaitTask(o.open(slot));
        const DatabasePtr &handle = slot.*o.target;
        ASSERT_TRUE(handle) << o.name;
        EXPECT_TRUE(handle->isOpen()) << o.name;
        EXPECT_FALSE(handle->isExclusive()) << o.name;
        EXPECT_FALSE(handle->isReadOnly()) << o.name;
        EXPECT_EQ(handle->name(), o.current ? currentPath() : historyPath()) << o.name;
        EXPECT_TRUE(holds(workspaceNamed(o.workspace), handle)) << o.name;
        // The slot is new in each round and starts with its handles empty, so this counts what the
        // one opener filled. A sum of 2 would mean it also wrote to a neighbour's handle, which
        // the check of its own target could not show.
        int filled = 0;
        for (auto member : {&SlotDatabases::DepoDatabase, &SlotDatabases::DepoHistoryDatabase,
                            &SlotDatabases::DepoPriceListDatabase, &SlotDatabases::TrnDatabase,
                            &SlotDatabases::TrnPerformanceDatabase, &SlotDatabases::MonitorDatabase})
            filled += (slot.*member) ? 1 : 0;
        EXPECT_EQ(filled, 1) << o.name;
    }
    EXPECT_TRUE(boxes->messages().isEmpty());
}

// The first two openers go to the same main database file but fill separate handles, and the third
// opens the current database. All three handles belong to the engine's default workspace, not to
// the named ones the slot openers use.
TEST_F(OpenersTest, WorkspaceZeroOpenersFillTheProgramWideHandles)
{
    OpenFileTCP();
    cc::test::awaitTask(OpenMainFile());
    cc::test::awaitTask(OpenFileInventory());
    ProgramDatabases &h = programDatabases();
    ASSERT_TRUE(h.WorkstationCheckDatabase && h.SetupDatabase && h.GlobalCurrentDatabase);
    EXPECT_EQ(h.WorkstationCheckDatabase->name(), databasePath(DbFile::Main));
    EXPECT_EQ(h.SetupDatabase->name(), databasePath(DbFile::Main));
    EXPECT_EQ(h.GlobalCurrentDatabase->name(), currentPath());
    const auto zero = cc::engine::Engine::instance().defaultWorkspace();
    EXPECT_TRUE(holds(zero, h.WorkstationCheckDatabase));
    EXPECT_TRUE(holds(zero, h.SetupDatabase));
    EXPECT_TRUE(holds(zero, h.GlobalCurrentDatabase));
    // Main-family openers run in the main family's mode.
    EXPECT_EQ(cc::dataguard::dataGuardMode(), cc::dataguard::kMainFamilyMode);
}

TEST_F(OpenersTest, FilesAreCreatedWithTheirFamilysCreationPasswordAndReopenThroughTheirOpeners)
{
    SlotDatabases slot;
    cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));
    OpenFileHistoryTRN(slot, QStringLiteral("2031"));
    OpenFileTCP();
    // Everything is closed first so that the checks below open the files anew with a given
    // password. openWith returns the engine's error number, 0 meaning that the password fits.
    cc::engine::Engine::instance().closeAll();

    EXPECT_EQ(openWith(currentPath(), mainPassword()), 0);
    EXPECT_EQ(openWith(databasePath(DbFile::Main), mainPassword()), 0);
    EXPECT_EQ(openWith(historyPath(), localPassword()), 0);
    // Shows that the two families' passwords really differ; without this, a history file created
    // with the wrong one could go unnoticed.
    EXPECT_EQ(openWith(historyPath(), mainPassword()), cc::engine::err::NotValidPassword);

    cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));
    // The table marks the current database. The same target then moves to the history file and
    // back, and finding Probe again proves that the existing file was reopened, not created
    // afresh.
    slot.TrnDatabase->execute(QStringLiteral("CREATE TABLE Probe (Name Text(10))"));
    OpenFileHistoryTRN(slot, QStringLiteral("2031"));
    EXPECT_EQ(slot.TrnDatabase->name(), historyPath());
    EXPECT_EQ(slot.openedYear, QStringLiteral("2031"));
    cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));
    EXPECT_TRUE(slot.TrnDatabase->tableExists(QStringLiteral("Probe")));
}

TEST_F(OpenersTest, ANewYearsHistoryFileIsCreatedOnItsFirstOpen)
{
    SlotDatabases slot;
    ASSERT_FALSE(QFileInfo::exists(historyPath("2032")));
    OpenFileHistoryOnline(slot, QStringLiteral("2032"));
    EXPECT_TRUE(QFileInfo::exists(historyPath("2032")));
    EXPECT_EQ(slot.DepoHistoryDatabase->name(), historyPath("2032"));
    EXPECT_EQ(slot.openedYear, QStringLiteral("2032"));
    // Creation stops at an empty file: the opener adds no tables, so whoever needs one in a new
    // year must make it.
    EXPECT_TRUE(slot.DepoHistoryDatabase->tableNames().isEmpty());
}

TEST_F(OpenersTest, OnlyAYearOfFourDigitsNamesAHistoryFile)
{
    SlotDatabases slot;
    OpenFileHistoryTRN(slot, QStringLiteral("2031"));
    ASSERT_TRUE(slot.TrnDatabase);
    // Each value breaks the four-digit rule in its own way: a path that climbs out of the folder,
    // three digits, a trailing blank, a wildcard and an empty string. The first refusal empties
    // the target opened above, and openedYear keeps 2031 because a refused year is not recorded.
    for (const QString &year : {QStringLiteral("../../x"), QStringLiteral("203"), QStringLiteral("2031 "),
                                QStringLiteral("*"), QString()}) {
        const auto failure = failureOf([&] { OpenFileHistoryTRN(slot, year); });
        ASSERT_TRUE(failure) << qPrintable(year);
        EXPECT_EQ(failure->number(), cc::engine::err::InvalidPath);
        EXPECT_FALSE(slot.TrnDatabase) << "a failed open leaves its target empty";
        EXPECT_EQ(slot.openedYear, QStringLiteral("2031"));
    }
    // The listing holds just the file of the valid open, so no refused year left a file in the
    // data folder.
    EXPECT_EQ(QDir(dataFolderPath()).entryList(QDir::Files), QStringList{QStringLiteral("SvTrnCC2031.ZCC")});
    EXPECT_TRUE(boxes->messages().isEmpty());
}

TEST_F(OpenersTest, TheCurrentYearComesFromThePeriodCode)
{
    // From the code 20330902 the opener takes the year 2033 for the file name, and the work table
    // is named 203309, year and month together.
    setCurrentPeriodSource([] { return CurrentPeriod{QStringLiteral("20330902"), 9}; });
    SlotDatabases slot;
    cc::test::awaitTask(OpenFileTrnCCMonitor(slot));
    EXPECT_EQ(slot.MonitorDatabase->name(), historyPath("2033"));
    EXPECT_EQ(slot.WorkTableName, QStringLiteral("203309"));

    // Without a current period the openers of this year fail to the caller, without a box.
    setCurrentPeriodSource({});
    const auto failure = failureOf([&] { cc::test::awaitTask(OpenFileTrnCCMonitor(slot)); });
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->programEndAsked());
    // The earlier open had filled this handle with the 2033 file, so a missing period also clears
    // the target.
    EXPECT_FALSE(slot.MonitorDatabase);
    EXPECT_TRUE(boxes->messages().isEmpty());
}

TEST_F(OpenersTest, TwoSlotsHoldIndependentHandlesToTheSameFile)
{
    const auto first = cc::test::offlineConnection(cc::net::Family::ClientModule, 1);
    const auto second = cc::test::offlineConnection(cc::net::Family::ClientModule, 2);

    cc::test::awaitTask(OpenFileCustomerOnline(slotDatabases(*first)));
    cc::test::awaitTask(OpenFileCustomerOnline(slotDatabases(*second)));
    const DatabasePtr a = slotDatabases(*first).DepoDatabase;
    const DatabasePtr b = slotDatabases(*second).DepoDatabase;
    ASSERT_TRUE(a && b);
    // Compares the handles themselves, not the file they name: each slot has its own even when the
    // path is equal.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), b->name());

    a->execute(QStringLiteral("CREATE TABLE Shared (Name Text(10))"));
    // Closing one handle must not disturb the other, or one client's request could cut off
    // another's. The table made through the first is then visible through the second.
    a->close();
    EXPECT_TRUE(b->isOpen());
    EXPECT_TRUE(b->tableExists(QStringLiteral("Shared")));

    // One slot's next open replaces its own handle only.
    cc::test::awaitTask(OpenFileHistoryDepot(slotDatabases(*second)));
    EXPECT_EQ(slotDatabases(*second).DepoDatabase->name(), historyPath());
    // The first slot still holds its handle, although closed, because nothing was opened on that
    // slot since.
    EXPECT_EQ(slotDatabases(*first).DepoDatabase, a);
}

TEST_F(OpenersTest, OneSlotHoldsTheCurrentDatabaseTwiceAndSwapsItForTheHistoryDatabase)
{
    SlotDatabases slot;
    cc::test::awaitTask(OpenFileCustomerOnline(slot));
    cc::test::awaitTask(OpenFilePriceListOnline(slot));
    ASSERT_TRUE(slot.DepoDatabase && slot.DepoPriceListDatabase);
    // Within one slot two targets also get separate handles to one file. That is why DepoDatabase
    // can move to the history file below while the price list stays open on the current one.
    EXPECT_NE(slot.DepoDatabase, slot.DepoPriceListDatabase);
    EXPECT_EQ(slot.DepoDatabase->name(), slot.DepoPriceListDatabase->name());
    EXPECT_TRUE(holds(workspaceNamed(kCurrentWorkspace), slot.DepoDatabase));
    EXPECT_TRUE(holds(workspaceNamed(kCurrentWorkspace), slot.DepoPriceListDatabase));

    cc::test::awaitTask(OpenFileHistoryDepot(slot));
    EXPECT_EQ(slot.DepoDatabase->name(), historyPath());
    EXPECT_TRUE(slot.DepoPriceListDatabase->isOpen());
    cc::test::awaitTask(OpenFileCustomerOnline(slot));
    EXPECT_EQ(slot.DepoDatabase->name(), currentPath());
}

TEST_F(OpenersTest, AReplacedHandleIsClosedOnlyWhenNothingUsesItAnyMore)
{
    SlotDatabases slot;
    cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));
    slot.TrnDatabase->execute(QStringLiteral("CREATE TABLE Card (Name Text(10))"));
    // The slot keeps its handle between requests: the same file opens into the same handle.
    const std::weak_ptr<cc::engine::Database> kept = slot.TrnDatabase;
    cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));
    EXPECT_EQ(slot.TrnDatabase, kept.lock());
    // Another file replaces it, and a handle nothing uses any more is closed.
    const std::weak_ptr<cc::engine::Database> idle = slot.TrnDatabase;
    OpenFileHistoryTRN(slot, QStringLiteral("2030"));
    // Either outcome will do: the handle may be destroyed, or still exist but be closed.
    EXPECT_TRUE(idle.expired() || !idle.lock()->isOpen());
    cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));

    // A record set opened earlier on the slot stays usable across a later open.
    const auto card = slot.TrnDatabase->openRecordset(QStringLiteral("Card"));
    const std::weak_ptr<cc::engine::Database> busy = slot.TrnDatabase;
    OpenFileHistoryTRN(slot, QStringLiteral("2031"));
    ASSERT_FALSE(busy.expired());
    EXPECT_TRUE(busy.lock()->isOpen());
    card->addNew();
    card->setValue(QStringLiteral("Name"), QStringLiteral("kept"));
    card->update();
    EXPECT_EQ(card->recordCount(), 1);
}

TEST_F(OpenersTest, AWrongPasswordFailsAndLeavesTheTargetEmpty)
{
    SlotDatabases slot;
    OpenFileHistoryTRN(slot, QStringLiteral("2031"));
    OpenFileTCP();
    // Needed for the failure below: a handle still open on the same file would be reused, and the
    // changed password would never be tried.
    slot.TrnDatabase->close(); // as a close-all does: the next request opens the file afresh
    cc::settings::Settings::setValue(QStringLiteral("DataGuard/LocalPassword"), QStringLiteral("not-it"));
    auto failure = failureOf([&] { OpenFileHistoryTRN(slot, QStringLiteral("2031")); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), cc::engine::err::NotValidPassword);
    EXPECT_EQ(failure->opener(), QStringLiteral("OpenFileHistoryTRN"));
    EXPECT_FALSE(slot.TrnDatabase);

    programDatabases().WorkstationCheckDatabase->close();
    // The main password depends on the login, so another login makes the existing main file refuse
    // to open, just as the changed setting did for the history file.
    setLoginPassword(QStringLiteral("op2"));
    failure = failureOf([] { OpenFileTCP(); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), cc::engine::err::NotValidPassword);
    EXPECT_FALSE(programDatabases().WorkstationCheckDatabase);
    EXPECT_TRUE(boxes->messages().isEmpty());
}

TEST_F(OpenersTest, AFileKeyedWithThePreviousMiddlePartIsMigratedAndOpensWithTheCurrentOne)
{
    const QString path = databasePath(DbFile::Main);
    const QString previous = mainPasswordWith(kLogin, cc::dataguard::passwordPieces().PreviousMidPart);
    createWith(path, previous);

    // The open itself changes the file's key: it succeeds on a file made with the previous middle
    // part, and afterwards the current password fits and the previous one no longer does.
    cc::test::awaitTask(OpenMainFile());
    ASSERT_TRUE(programDatabases().SetupDatabase);
    EXPECT_TRUE(programDatabases().SetupDatabase->isOpen());
    cc::engine::Engine::instance().closeAll();
    EXPECT_EQ(openWith(path, mainPassword()), 0);
    EXPECT_EQ(openWith(path, previous), cc::engine::err::NotValidPassword);
}

TEST_F(OpenersTest, AFileWithNeitherMainPasswordIsLeftUntouchedAndItsOpenFails)
{
    const QString path = databasePath(DbFile::Main);
    createWith(path, localPassword());
    const QByteArray before = fileBytes(path);
    const auto failure = failureOf([] { OpenFileTCP(); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), cc::engine::err::NotValidPassword);
    cc::engine::Engine::instance().closeAll();
    // Comparing the bytes shows that the attempt to migrate wrote nothing to a file it could not
    // open. The last check confirms that the file still opens with the password it was made with.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(openWith(path, localPassword()), 0);
}

} // namespace openers_test

/*
 * Checks three stores that keep shared calendar state in database tables: the closing status, the
 * date parameter row and the computer setup. The tests set up calendarState() or the tables, run a
 * load or save to its end with awaitTask, then look at both again. SaveClosingStatus takes the
 * position from that shared state, so positionAt has to come before the save it is meant for.
 * Where a read finds nothing usable, the values already held must stay, which the tests prove with
 * marker values planted beforehand.
 */
#include "calendar/CalendarDbFixture.h"

#include "calendar/closing/ClosingStatusTable.h"
#include "calendar/year/DateParameterTable.h"
#include "calendar/service/LoginVerdict.h"
#include "calendar/modulemap/MasterSetupReader.h"

#include "db/ComputerSetupTable.h"
#include "db/DatabaseFiles.h"

#include "platform/engine/Database.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace calendar_state_tables_test {

using namespace cc::calendar;
using namespace cc::calendar::testing;
using cc::db::test::createWith;

namespace {

class ClosingStatusStoreTest : public CalendarDbTest {
protected:
    // Sets the part of the shared state that the tests vary between saves: the last closing date
    // and the closing mark of the current week.
    static void positionAt(const QDate &lastClosing, int closingReport)
    {
        calendarState().values.lastClosingDate = lastClosing;
        calendarState().values.position.closingReport = closingReport;
    }

    static std::optional<ClosingStatusRow> rowIn(cc::engine::Database &db) { return readClosingStatusRow(db); }
};

// These two add no members; they give each table's tests a suite name of their own on the same
// database fixture.
class DateParameterStoreTest : public CalendarDbTest {};
class MasterSetupReaderTest : public CalendarDbTest {};

} // namespace

TEST_F(ClosingStatusStoreTest, TheFirstSaveCreatesTheRowAndLaterSavesMoveIt)
{
    addFixtureYears(2012, 2013);
    currentDatabase();  // made at start-up
    // Reading an empty (here: missing) table sets only the flag.
    calendarState().closing.instructionToCloseReport = 7;
    // The read succeeds although there is no table: the result tells that the file opened, and
    // noClosingStatus tells that no row was found. The marker 7 would be lost if the read reset
    // the whole status.
    ASSERT_TRUE(cc::test::awaitTask(ReadClosingStatus()));
    EXPECT_TRUE(calendarState().closing.noClosingStatus);
    EXPECT_EQ(calendarState().closing.instructionToCloseReport, 7);

    positionAt(QDate(2012, 5, 13), 1);
    ASSERT_TRUE(cc::test::awaitTask(SaveClosingStatus(QDate(2012, 5, 16), QDate(2012, 5, 16))));
    // The report starts on the day after the last closing, 13 May + 1 = 14 May, and the two dates
    // of 16 May come from the arguments.
    const ClosingStatusRow first{QDate(2012, 5, 14), QDate(2012, 5, 16), 0, QDate(2012, 5, 16), 0, QDate(2012, 5, 13)};
    EXPECT_EQ(rowIn(mainZota()), first);  // status 0 whatever the position says

    positionAt(QDate(2012, 5, 27), 1);
    ASSERT_TRUE(cc::test::awaitTask(SaveClosingStatus(QDate(2012, 6, 1), QDate(2012, 6, 1))));
    positionAt(QDate(2012, 6, 3), 0);
    ASSERT_TRUE(cc::test::awaitTask(SaveClosingStatus(QDate(2012, 6, 5), QDate(2012, 6, 5))));
    // The start of 14 May and the closing end of 13 May are still those of the first save, though
    // the position has since moved to 27 May and 3 June. Only the run dates advance, and the
    // closing mark is 0 as in the latest position.
    const ClosingStatusRow later{QDate(2012, 5, 14), QDate(2012, 6, 5), 0, QDate(2012, 6, 5), 0, QDate(2012, 5, 13)};
    EXPECT_EQ(rowIn(mainZota()), later);

    // The current database holds the same row and the year tables after every save.
    EXPECT_EQ(rowIn(currentDatabase()), later);
    const auto copiedYear = readWeekRows(currentDatabase(), yearTableName(2013));
    ASSERT_TRUE(copiedYear);
    EXPECT_EQ(copiedYear->size(), 52u);

    ASSERT_TRUE(cc::test::awaitTask(ReadClosingStatus()));
    const ClosingStatus &held = calendarState().closing;
    // Now that a row exists, the read clears the flag that the first read had set.
    EXPECT_FALSE(held.noClosingStatus);
    EXPECT_EQ(held.reportDateStart, QDate(2012, 5, 14));
    EXPECT_EQ(held.lastDateRunServer, QDate(2012, 6, 5));
    EXPECT_EQ(held.lastClosingDateEnd, QDate(2012, 5, 13));
}

TEST_F(ClosingStatusStoreTest, AClosingWeekIsRecordedFromTheSecondSaveOn)
{
    positionAt(QDate(2012, 5, 13), 0);
    ASSERT_TRUE(cc::test::awaitTask(SaveClosingStatus(QDate(2012, 5, 16), QDate(2012, 5, 16))));
    // The mark 1 reaches the row because a row already exists; a first save writes 0 even for a
    // closing week.
    positionAt(QDate(2012, 5, 27), 1);
    ASSERT_TRUE(cc::test::awaitTask(SaveClosingStatus(QDate(2012, 5, 30), QDate(2012, 5, 30))));
    EXPECT_EQ(rowIn(mainZota())->closingDateStatus, 1);
    EXPECT_EQ(rowIn(mainZota())->reportDateStart, QDate(2012, 5, 14));
}

TEST_F(ClosingStatusStoreTest, NothingIsReadOrWrittenWithoutMainZota)
{
    // A MainZOTA that does not open with this log-in.
    createWith(cc::db::databasePath(cc::db::DbFile::Main), QStringLiteral("another password"));
    calendarState().closing.instructionToCloseReport = 3;
    // Unlike a missing table, which reads as true and sets noClosingStatus, a file that does not
    // open gives false and leaves both the flag and the marker 3 alone.
    EXPECT_FALSE(cc::test::awaitTask(ReadClosingStatus()));
    EXPECT_FALSE(cc::test::awaitTask(SaveClosingStatus(QDate(2012, 5, 16), QDate(2012, 5, 16))));
    EXPECT_EQ(calendarState().closing.instructionToCloseReport, 3);
    EXPECT_FALSE(calendarState().closing.noClosingStatus);
}

TEST_F(DateParameterStoreTest, TheRowIsMadeOnceAndRewrittenByEachPosition)
{
    workOn(QDate(2012, 5, 16));
    // With no row yet, the load makes one from the working date, and that row holds no week.
    const DateParameterRow made = cc::test::awaitTask(LoadCurrentDateParameter());
    EXPECT_EQ(made, CalendarPosition::noCalendar(QDate(2012, 5, 16)));

    workOn(QDate(2012, 5, 20));
    EXPECT_EQ(cc::test::awaitTask(LoadCurrentDateParameter()), made);  // a second load leaves the row

    // A real week, Monday 14 to Sunday 20 May 2012, in week 3 of period 5. It differs from the row
    // made by the load, so reading it back proves the overwrite.
    const DateParameterRow received{QDate(2012, 5, 14), QDate(2012, 5, 20), 0, 3, 5, 20};
    // If a save inserted instead of overwriting, these two calls would leave three rows together
    // with the one the load made.
    cc::test::awaitTask(SaveCurrentDateParameter(received));
    cc::test::awaitTask(SaveCurrentDateParameter(received));
    EXPECT_EQ(cc::test::awaitTask(LoadCurrentDateParameter()), received);
    const auto set = cc::test::awaitTask(OpenDateParameter());
    EXPECT_EQ(set->recordCount(), 1);  // overwritten, never a second row
    set->close();
}

TEST_F(MasterSetupReaderTest, AnOlderTableGetsItsLocationNameAndTheRowFillsTheMirrors)
{
    cc::engine::Database &db = mainZota();
    // Eleven columns, with LocationName left out, so that the reader has to add the twelfth.
    db.execute(QStringLiteral("CREATE TABLE ComputerSetup (ComputerSetupCalender Integer, MasterCalenderTCPIP TEXT(15), "
                              "ClosingCalender Integer, RemoteTCPIPPassword Text(12), ModuleOfInfoCenter Integer, "
                              "ShowMasterServer Integer, PasswordLama Text(24), LocalComputerName Text(20), "
                              "LocalLoginPassword Text(20), PasswordWorksheet Text(24), AutoLoginPassword Text(20))"));
    // The blanks after INFOCENTER and calpw are deliberate, since the mirrors must hold both texts
    // trimmed. Columns not named here stay null.
    db.execute(QStringLiteral("INSERT INTO ComputerSetup (ComputerSetupCalender, MasterCalenderTCPIP, ClosingCalender, "
                              "RemoteTCPIPPassword, ShowMasterServer, AutoLoginPassword) "
                              "VALUES (2, 'INFOCENTER ', 1, 'calpw ', 1, 'op1')"));

    ASSERT_EQ(cc::test::awaitTask(ReadMasterComputerSetup()), SetupRead::Read);
    EXPECT_EQ(mainZota().tableDef(QStringLiteral("ComputerSetup")).fields().size(), 12);
    const SetupMirrors &mirrors = calendarState().setup;
    EXPECT_TRUE(mirrors.setUp);
    EXPECT_EQ(mirrors.values.computerSetupCalender, 2);
    EXPECT_EQ(mirrors.values.masterCalenderTcpIp, QStringLiteral("INFOCENTER"));
    EXPECT_EQ(mirrors.values.closingCalender, 1);
    EXPECT_EQ(mirrors.values.remoteTcpIpPassword, QStringLiteral("calpw"));
    // The column was only just added, so the row has no name in it, and the mirror holds a single
    // blank.
    EXPECT_EQ(mirrors.values.locationName, QStringLiteral(" "));
    // The same read also fills cc::db::computerSetup(), and the two mirrors must agree.
    EXPECT_EQ(cc::db::computerSetup().RemoteTCPIPPassword, QStringLiteral("calpw"));
    EXPECT_EQ(cc::db::computerSetup().MasterCalenderTCPIP, QStringLiteral("INFOCENTER"));
    EXPECT_EQ(cc::db::computerSetup().LocationName, QStringLiteral(" "));
    // The field arrives padded with blanks, so the padding must not count in the comparison.
    EXPECT_TRUE(servicePasswordMatches(u"calpw               ", mirrors));

    // A table with its twelve columns is read as it is.
    ASSERT_EQ(cc::test::awaitTask(ReadMasterComputerSetup()), SetupRead::Read);
    // A second read finds LocationName present and adds nothing.
    EXPECT_EQ(mainZota().tableDef(QStringLiteral("ComputerSetup")).fields().size(), 12);
}

TEST_F(MasterSetupReaderTest, WithoutARowNothingOpensTheService)
{
    mainZota();
    // Makes the table without a row, so the read still succeeds and only setUp tells that nothing
    // was found.
    cc::db::CreateComputerSetupTable();
    calendarState().setup.values.showMasterServer = 1;
    ASSERT_EQ(cc::test::awaitTask(ReadMasterComputerSetup()), SetupRead::Read);
    const SetupMirrors &mirrors = calendarState().setup;
    EXPECT_FALSE(mirrors.setUp);
    EXPECT_EQ(mirrors.values.computerSetupCalender, kServerRole);
    // The planted 1 stays: a missing row does not reset this mirror.
    EXPECT_EQ(mirrors.values.showMasterServer, 1);
    // With no setup row there is no password to compare with, so a field of blanks has to be
    // refused just like a word.
    for (const char16_t *field : {u"kdw", u"", u"                    "})
        EXPECT_FALSE(servicePasswordMatches(QStringView(field), mirrors));
}

TEST_F(MasterSetupReaderTest, AMissingTableIsReportedAndTheMirrorsStay)
{
    calendarState().setup.values.remoteTcpIpPassword = QStringLiteral("held");
    // The file opens but has no ComputerSetup table, which separates this outcome from a file that
    // does not open.
    mainZota();
    EXPECT_EQ(cc::test::awaitTask(ReadMasterComputerSetup()), SetupRead::TableNotOpened);
    EXPECT_EQ(calendarState().setup.values.remoteTcpIpPassword, QStringLiteral("held"));
    // This has to end the test on failure, because back() on an empty list is undefined.
    ASSERT_FALSE(boxes->messages().isEmpty());
    EXPECT_EQ(boxes->messages().back().request.text, QLatin1String(kSetupUnreadableText));
}

TEST_F(MasterSetupReaderTest, AMainZotaThatDoesNotOpenIsReportedAndTheMirrorsStay)
{
    calendarState().setup.values.remoteTcpIpPassword = QStringLiteral("held");
    // The file exists under a password this log-in does not have, so the read fails one step
    // earlier than with a missing table and reports its own outcome and message.
    createWith(cc::db::databasePath(cc::db::DbFile::Main), QStringLiteral("another password"));
    EXPECT_EQ(cc::test::awaitTask(ReadMasterComputerSetup()), SetupRead::FileNotOpened);
    EXPECT_EQ(calendarState().setup.values.remoteTcpIpPassword, QStringLiteral("held"));
    ASSERT_FALSE(boxes->messages().isEmpty());
    EXPECT_EQ(boxes->messages().back().request.text, QStringLiteral("Illegal procedure encountered !"));
}

} // namespace calendar_state_tables_test

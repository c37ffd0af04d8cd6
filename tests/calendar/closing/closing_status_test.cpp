/*
 * Checks the functions that work out the closing status, the date parameter row and the set-up
 * mirrors, using plain values and no database. The closing status tests hand in an optional stored
 * row with the values held in memory, then compare what comes back. A save returns the row to
 * store and the values to hold separately, and one test feeds a returned row into the next save to
 * follow the status across exchanges.
 */
#include "calendar/closing/ClosingStatus.h"

#include "calendar/year/CurrentDateParameter.h"
#include "calendar/modulemap/MasterSetup.h"

#include <gtest/gtest.h>

namespace closing_status_test {

using namespace cc::calendar;

TEST(ClosingStatus, FirstExchangeCreatesTheRowFromTheLastClosing)
{
    const QDate working(2012, 2, 15);
    const QDate lastClosing(2012, 2, 12);
    // The position is a closing week, yet the new row starts with status 0.
    const ClosingStatusSave save = saveClosingStatus(std::nullopt, working, working, lastClosing, 1, {});
    EXPECT_TRUE(save.addRow);
    // The report period starts the day after the last closing: 12 February gives 13 February.
    EXPECT_EQ(save.row, (ClosingStatusRow{QDate(2012, 2, 13), working, 0, working, 0, lastClosing}));
    EXPECT_EQ(save.values.lastDateRunServer, working);
    EXPECT_EQ(save.values.closingDateEnd, working);
    EXPECT_EQ(save.values.closingDateStatus, 0);
    // The program-wide values are not taken from the new row until it is read.
    EXPECT_FALSE(save.values.reportDateStart.isValid());
}

TEST(ClosingStatus, LaterExchangesMoveTheDatesAndFollowTheClosingWeek)
{
    const ClosingStatusRow created{QDate(2012, 2, 13), QDate(2012, 2, 15), 0, QDate(2012, 2, 15), 3, QDate(2012, 2, 12)};
    ClosingStatus held = readClosingStatus(created, {});

    const ClosingStatusSave closing =
        saveClosingStatus(created, QDate(2012, 3, 4), QDate(2012, 3, 4), QDate(2012, 2, 26), 1, held);
    EXPECT_FALSE(closing.addRow);
    // The closing week argument 1 raises the status and both moving dates go to 4 March. The last
    // closing stays at the stored 12 February although the call passed 26 February.
    EXPECT_EQ(closing.row, (ClosingStatusRow{QDate(2012, 2, 13), QDate(2012, 3, 4), 1, QDate(2012, 3, 4), 3,
                                             QDate(2012, 2, 12)}));
    EXPECT_EQ(closing.values, held);  // memory changes only through a read

    // Starts from the row just returned, whose status is 1, so the 0 expected below shows that an
    // ordinary week lowers it again.
    const ClosingStatusSave ordinary =
        saveClosingStatus(closing.row, QDate(2012, 3, 6), QDate(2012, 3, 6), QDate(2012, 3, 4), 0, held);
    EXPECT_EQ(ordinary.row.closingDateStatus, 0);
    EXPECT_EQ(ordinary.row.reportDateStart, QDate(2012, 2, 13));
    EXPECT_EQ(ordinary.row.instructionToCloseReport, 3);
}

TEST(ClosingStatus, Read)
{
    ClosingStatus held;
    held.instructionToCloseReport = 2;
    held.closingDateEnd = QDate(2011, 1, 1);
    // The two values set above must survive a missing row, with the flag telling the caller that
    // nothing was read.
    const ClosingStatus empty = readClosingStatus(std::nullopt, held);
    EXPECT_TRUE(empty.noClosingStatus);
    EXPECT_EQ(empty.instructionToCloseReport, 2);
    EXPECT_EQ(empty.closingDateEnd, QDate(2011, 1, 1));

    const ClosingStatusRow row{QDate(2012, 2, 13), QDate(2012, 3, 4), 1, QDate(2012, 3, 5), 4, QDate(2012, 2, 12)};
    // The previous result goes in with its flag raised, so the false at the end shows that a found
    // row clears it. The row's 4 and 5 March differ so that swapping the two dates would fail.
    const ClosingStatus read = readClosingStatus(row, empty);
    EXPECT_EQ(read, (ClosingStatus{QDate(2012, 2, 13), 4, QDate(2012, 2, 12), QDate(2012, 3, 4), QDate(2012, 3, 5), 1,
                                   false}));
}

TEST(CurrentDateParameter, RowAddedOnlyToAnEmptyTable)
{
    // False stands for a table without a row: the date then fills both date fields and the numbers
    // start at zero.
    const std::optional<DateParameterRow> added = missingDateParameterRow(false, QDate(2012, 2, 15));
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(*added, (DateParameterRow{QDate(2012, 2, 15), QDate(2012, 2, 15), 0, 0, 0, 0}));
    EXPECT_FALSE(missingDateParameterRow(true, QDate(2012, 2, 15)).has_value());
}

TEST(MasterSetup, MirrorsOfTheSetUpRow)
{
    SetupMirrors held;
    held.values.showMasterServer = 1;
    held.values.autoLoginPassword = QStringLiteral("stored");
    held.values.remoteTcpIpPassword = QStringLiteral("old");

    // Without a set-up row the held password "old" gives way to an empty one, while the show flag
    // and the login password carry over from the held values.
    const SetupMirrors none = setupMirrors(std::nullopt, held);
    EXPECT_FALSE(none.setUp);
    EXPECT_EQ(none.values.computerSetupCalender, kServerRole);
    EXPECT_TRUE(none.values.masterCalenderTcpIp.isEmpty());
    EXPECT_TRUE(none.values.remoteTcpIpPassword.isEmpty());  // no built-in password
    EXPECT_EQ(none.values.locationName, QLatin1String(" "));
    EXPECT_EQ(none.values.showMasterServer, 1);
    EXPECT_EQ(none.values.autoLoginPassword, QLatin1String("stored"));

    const ComputerSetupRow row{1, QStringLiteral("10.0.0.4"), 2, QStringLiteral("svc"), 0, QStringLiteral("x"),
                               QStringLiteral("BRANCH ")};
    // The row's password "svc" replaces the held "old", and the location keeps its trailing blank
    // because it is taken over untrimmed.
    const SetupMirrors set = setupMirrors(row, held);
    EXPECT_TRUE(set.setUp);
    EXPECT_EQ(set.values.locationName, QLatin1String("BRANCH "));
    EXPECT_EQ(set.values.remoteTcpIpPassword, QLatin1String("svc"));

}

} // namespace closing_status_test

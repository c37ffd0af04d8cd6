/*
 * Checks how a command text finds its entry in a dispatch table, and how an error reply is made
 * from a command. The handler does nothing, since the tests look at the index that find returns:
 * entries count from 0 in the order they were added, and -1 means no match. The error replies need
 * no table.
 */
#include "net/DispatchTable.h"

#include <gtest/gtest.h>

namespace dispatch_table_test {

using namespace cc::net;

namespace {

QCoro::Task<> nothing(ConnectionPtr, QString) { co_return; }

} // namespace

TEST(DispatchTable, EntriesAreTestedInOrderAtTheirPositions)
{
    DispatchTable table;
    // Positions count from 1, so the entry at 33 matches behind exactly 32 characters.
    table.add(u"@@APPENDCustomer@@"_qs, 1, nothing)
        .add(u"@@FINDCustomer:@@"_qs, 33, nothing)
        .add(CommandEntry{u"@@findinvoicereference@@"_qs, 1, nothing, Match::StartIgnoreCase})
        .add(CommandEntry{u"@@TEST@@"_qs, 1, nothing, Match::Whole})
        .add(u"@@GetSalesCallsRecordCard@@"_qs, 1, nothing)
        .add(u"@@GetSalesCallsRecordCardServiceLevel@@"_qs, 1, nothing)
        .add(u"@@ServerMasterManPowerLevel"_qs, 2, nothing);

    const struct {
        QString text;
        int entry;
    } cases[] = {
        {u"@@APPENDCustomer@@rest"_qs, 0},
        {QString(32, QLatin1Char(' ')) + u"@@FINDCustomer:@@key"_qs, 1},
        {u"@@FINDCustomer:@@key"_qs, -1}, // only at position 33
        {u"@@FindInvoiceReference@@x"_qs, 2},
        {u"@@TEST@@"_qs, 3},
        {u"@@TEST@@ "_qs, -1},
        {u"@@GetSalesCallsRecordCardServiceLevel@@"_qs, 5}, // the shorter one, tested first, cannot take it
        {u"@@GetSalesCallsRecordCard@@x"_qs, 4},
        {u"1@@ServerMasterManPowerLevel1"_qs, 6},
        {u"@@getsalescallsrecordcard@@"_qs, -1},
        {QString(), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(table.find(c.text), c.entry) << c.text.toStdString();
    // The second argument is the entry to start at: entry 0 would match this text, but the search
    // begins at 1.
    EXPECT_EQ(table.find(u"@@APPENDCustomer@@"_qs, 1), -1); // testing on after an entry
}

TEST(DispatchTable, ErrorRepliesNameTheCommand)
{
    EXPECT_EQ(DispatchTable::errorReply(u"@@GetAllDivisions@@", u"Not available."),
              u"@@ERRORGetAllDivisions@@Not available."_qs);
    // Brackets come off as the @@ marks do, and a missing closing mark does no harm.
    EXPECT_EQ(DispatchTable::commandName(u"(IV-WS-TRN-ONLINE)"), u"IV-WS-TRN-ONLINE"_qs);
    EXPECT_EQ(DispatchTable::commandName(u"@@ServerMasterManPowerLevel"), u"ServerMasterManPowerLevel"_qs);
}

} // namespace dispatch_table_test

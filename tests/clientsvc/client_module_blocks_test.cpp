// The client-module dispatcher's own blocks: acknowledgement and stop texts, append
// prefixes, and the man-power hierarchy save with its follow-up.
#include "clientsvc/ClientModuleRecord.h"
#include "clientsvc/ClientModuleBlocks.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "support/ClientOf.h"
#include "support/OfflineConnection.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <stdexcept>

namespace client_module_blocks_test {

using namespace cc::net;
using cc::clientsvc::ClientModuleRecord;
using cc::clientsvc::ClientModuleDispatch;
using cc::test::TestClient;
using cc::test::TestServer;

namespace {

// Runs the table on a connection of its own (without a socket: whatever it would send
// is dropped) and returns the connection.
ConnectionPtr dispatched(const DispatchTablePtr &table, const QString &text)
{
    // The connection outlives the call, so a test can read the flags, the remaining text and the
    // per-connection record that the handlers left on it.
    return cc::test::dispatchOn(table, text);
}

} // namespace

// An acknowledgement has one effect, a new value in one wait flag. The test therefore looks at all
// flags of the connection, not just at the one that should move.
TEST(ClientModuleBlocks, AcknowledgementsMoveOnlyTheirOwnFlag)
{
    // Text behind the command, such as " 3" or "120", does not influence the flag. The
    // confirmations are the exception: there the word behind the command decides, trimmed and in
    // either letter case, so "GoAhead" gives 1 and " STOP " gives 5. The value 0 in the row with
    // "later" is that of an untouched flag.
    const struct {
        QString text;
        WaitFlag flag;
        int value;
    } cases[] = {
        {u"@@DocumentsInfo-Accepted@@ 3"_qs, WaitFlag::Record, 1},
        {u"@@ProductCompetitorInfo-Accepted@@"_qs, WaitFlag::Record, 1},
        {u"@@HierarchyLevel0To3Accepted@@"_qs, WaitFlag::Record, 1},
        {u"@@HierarchyLevel3Accepted@@"_qs, WaitFlag::Record, 3},
        {u"@@HierarchyLevel2Accepted@@"_qs, WaitFlag::Record, 2},
        {u"@@HierarchyLevel1Accepted@@"_qs, WaitFlag::Record, 1},
        {u"@@HierarchyLevel0Accepted@@"_qs, WaitFlag::Record, 5},
        {u"@@SendingMasterInUsed-Accepted@@"_qs, WaitFlag::Customer, 1},
        {u"@@OutletSequenceInSubRoute-Accepted@@"_qs, WaitFlag::Customer, 1},
        {u"@@PotentialCustomer-Accepted@@"_qs, WaitFlag::Customer, 1},
        {u"@@AllCustomersAccepted@@120"_qs, WaitFlag::Customer, 1},
        {u"@@AllInternalCustomersAccepted@@"_qs, WaitFlag::Customer, 1},
        {u"@@StopLoadingCustomers@@"_qs, WaitFlag::Customer, 5},
        {u"@@StopLoadingInternalCustomers@@"_qs, WaitFlag::Customer, 5},
        {u"@@GetAllCustomersOnlyByName-Confirmed@@goahead"_qs, WaitFlag::Customer, 1},
        {u"@@GetAllCustomersByGroup-Confirmed@@ STOP "_qs, WaitFlag::Customer, 5},
        {u"@@GetAllCustomersOnly-Confirmed@@GoAhead"_qs, WaitFlag::Customer, 1},
        {u"@@GetAllCustomersOnly-Confirmed@@later"_qs, WaitFlag::Customer, 0}, // another word: no change
        {u"@@SendingGeoGraphyInProgress-Accepted@@"_qs, WaitFlag::List, 1},
        {u"@@GetAllGeography-Accepted@@"_qs, WaitFlag::List, 1},
        {u"@@SubRouteAccepted@@"_qs, WaitFlag::List, 1},
        {u"@@StopLoadingPriceList@@"_qs, WaitFlag::List, 5},
        {u"@@StopLoading-OutletSequenceInSubRoute@@"_qs, WaitFlag::List, 5},
        {u"@@SendingAllGeoGraphicListAtOnceComplete@@"_qs, WaitFlag::AllAtOnce, 1},
    };
    const DispatchTablePtr table = ClientModuleDispatch().table();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new connection for each case keeps a flag moved by one text from showing up in the
        // next; the table itself is shared by them all.
        const ConnectionPtr connection = dispatched(table, c.text);
        for (std::size_t f = 0; f < kWaitFlagCount; ++f) {
            const auto flag = static_cast<WaitFlag>(f);
            EXPECT_EQ(connection->flag(flag), flag == c.flag ? c.value : FlagValue::Waiting) << f;
        }
        // An acknowledgement is not answered, so no reply may have been recorded.
        EXPECT_TRUE(connection->lastReply.isEmpty());
    }
    // The text behind this command is also kept, without its surrounding blanks, in the
    // connection's record.
    EXPECT_EQ(dispatched(table, u"@@AllCustomersAccepted@@  120 "_qs)->state<ClientModuleRecord>().lastCustomerText,
              u"120"_qs);
}

// An append prefix does not end the dispatch. Its handler notes what is being edited and cuts
// itself off the text, so that the find or add command behind it can match a later entry of the
// table.
TEST(ClientModuleBlocks, AppendPrefixesSetTheirEditFlagAndLeaveTheCommandBehindThem)
{
    // The table name takes a field of 30 characters and is stored trimmed. If fewer follow, as
    // with "Short", all of them are the name and nothing remains.
    const QString name = u"ServerMasterPriceType"_qs.leftJustified(30);
    // The customer and man-power prefixes carry no table name. Their 32 blanks stay in the text,
    // since the find command behind them is looked for at position 33.
    const QString blanks(32, u' ');
    const struct {
        QString text;
        bool codeTable, geography, customer;
        QString tableName;
        QString left; // the text the later tests see
    } cases[] = {
        {u"@@APPENDPriceType@@"_qs + name + u"@@FINDPriceType:@@03ABC"_qs, true, false, false,
         u"ServerMasterPriceType"_qs, u"@@FINDPriceType:@@03ABC"_qs},
        {u"@@APPENDOutletType@@"_qs + name + u"@@ADDOutletType@@x"_qs, true, false, false,
         u"ServerMasterPriceType"_qs, u"@@ADDOutletType@@x"_qs},
        {u"@@APPENDInternalOutletType@@Short"_qs, true, false, false, u"Short"_qs, u""_qs},
        {u"@@APPENDInternalPriceType@@"_qs + name + u"@@FINDInternalPriceType:@@01A"_qs, true, false, false,
         u"ServerMasterPriceType"_qs, u"@@FINDInternalPriceType:@@01A"_qs},
        {u"@@APPENDGeography@@"_qs + u"ServerGeographicArea"_qs.leftJustified(30) + u"@@FINDGeography:@@02A1"_qs,
         false, true, false, u"ServerGeographicArea"_qs, u"@@FINDGeography:@@02A1"_qs},
        {u"@@APPENDCustomer@@"_qs + blanks + u"@@FINDCustomer:@@05C0001"_qs, false, false, true, QString(),
         blanks + u"@@FINDCustomer:@@05C0001"_qs},
        {u"@@APPEND-MANPOWER@@"_qs + blanks + u"@@FIND-MANPOWER:@@02S1"_qs, false, false, true, QString(),
         blanks + u"@@FIND-MANPOWER:@@02S1"_qs},
        {u"@@APPENDInternalCustomer@@"_qs, false, false, true, QString(), u""_qs},
    };
    const DispatchTablePtr table = ClientModuleDispatch().table();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ConnectionPtr connection = dispatched(table, c.text);
        const ClientModuleRecord &record = connection->state<ClientModuleRecord>();
        EXPECT_EQ(record.codeTableEdit, c.codeTable);
        EXPECT_EQ(record.geographyEdit, c.geography);
        EXPECT_EQ(record.customerEdit, c.customer);
        EXPECT_EQ(record.currentTableName, c.tableName);
        // What remains must begin exactly where the next command is expected; one character too
        // many or too few and its entry would not match.
        EXPECT_EQ(connection->currentText, c.left);
    }
}

// Runs over a real connection because the follow-up depends on what that connection was last sent.
// The stored requests are collected to show that a follow-up never saves again.
TEST(ClientModuleBlocks, TheHierarchySaveAnswersAndItsFollowUpRepeatsTheLastReply)
{
    QStringList requests;
    int outcome = 1; // 1 stored, 0 member unknown, -1 the save fails
    ClientModuleDispatch dispatch;
    install(dispatch, cc::clientsvc::kSaveManPowerHierarchy,
            cc::clientsvc::SaveManPowerHierarchy([&](ConnectionPtr, QString request) -> QCoro::Task<bool> {
                // Noted before the outcome is decided, so a save that fails counts as a request
                // too.
                requests << request;
                // An exception from the save must reach the client as the same "not done" answer
                // that a false result gives, not as silence.
                if (outcome < 0)
                    throw std::runtime_error("ServerMasterManPower is locked");
                co_return outcome == 1;
            }));
    TestServer::Options options;
    options.family = Family::ClientModule;
    options.table = dispatch.table();
    TestServer server(options);
    TestClient client = cc::test::clientOf(server);
    // Connected from the start but silent until its follow-up below, so its last reply is still
    // empty then.
    TestClient fresh = cc::test::clientOf(server);

    // Fixed-width fields of 20 and 60 characters put the last code at position 81 of the request.
    const QString request = u"$Organize$"_qs.leftJustified(20) + u"E1"_qs.leftJustified(60) + u"S1"_qs;
    client.send(u"@@SaveManPowerHierarchy@@"_qs + request);
    EXPECT_EQ(client.readText(), u"@@SaveManPowerHierarchyIsDone@@"_qs);
    // The handler is given the request without the command text in front of it.
    EXPECT_EQ(requests, QStringList{request});

    client.send(u"@@SaveManPowerHierarchy-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), u"@@SaveManPowerHierarchyIsDone@@"_qs);
    EXPECT_EQ(requests.size(), 1); // nothing stored twice

    // The follow-up repeats the connection's last reply, whatever it holds: the
    // answer of another command in between, or, on a connection that has sent
    // nothing yet, an empty text.
    client.send(u"@@GetAllDivisions@@"_qs);
    EXPECT_EQ(client.readText(), u"@@ERRORGetAllDivisions@@Not available."_qs);
    client.send(u"@@SaveManPowerHierarchy-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), u"@@ERRORGetAllDivisions@@Not available."_qs);
    fresh.send(u"@@SaveManPowerHierarchy-FoUp@@"_qs);
    // Read as a whole message and not as text, because an empty answer has to be told apart from
    // no answer at all.
    const auto empty = fresh.read();
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->text.isEmpty());
    EXPECT_EQ(requests.size(), 1);

    for (const int result : {0, -1}) {
        // The handler runs in the server's thread and reads this variable, so the change is made
        // there and not from the test's thread.
        server.onServer([&](Service &) { outcome = result; });
        client.send(u"@@SaveManPowerHierarchy@@"_qs + request);
        EXPECT_EQ(client.readText(), u"@@SaveManPowerHierarchyIsNotDone@@"_qs);
        client.send(u"@@SaveManPowerHierarchy-FoUp@@"_qs);
        // A failed save is repeated by the follow-up just like a successful one; the client learns
        // the outcome but does not set off another attempt.
        EXPECT_EQ(client.readText(), u"@@SaveManPowerHierarchyIsNotDone@@"_qs);
    }
}

} // namespace client_module_blocks_test

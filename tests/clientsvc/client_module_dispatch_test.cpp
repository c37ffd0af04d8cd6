// The client-module service's dispatch table over loopback: every command text, in
// the table's order, with a minimal request. The service runs in-process in a server
// thread (TestServer); the same exchange holds for the server process once it listens.
// Commands whose subsystem has not installed its handler answer "Not available.".
#include "support/DispatchSpy.h"
#include "support/OfflineConnection.h"

#include "clientsvc/ClientModuleBlocks.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "support/DispatchTableChecks.h"
#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

namespace client_module_dispatch_test {

using namespace cc::net;
using cc::clientsvc::ClientModuleDispatch;
using cc::test::DispatchSpy;
using cc::test::notAvailableAnswer;
using Row = cc::test::DispatchRow;
using cc::test::TestClient;
using cc::test::TestServer;

namespace {

// The command texts in the order the service tests them.
const QStringList kOrder = {
    u"@@CloseAndRefreshAllDatabasesNow@@"_qs, u"@@HoldCustomer@@"_qs, u"@@ReleaseCustomer@@"_qs,
    u"@@SaveStatusCheckPricedStock@@"_qs, u"@@FindStatusCheckPricedStock@@"_qs, u"@@SaveManPowerHierarchy-FoUp@@"_qs,
    u"@@SaveManPowerHierarchy@@"_qs, u"@@SaveCustomerSignature@@"_qs, u"@@SaveApprovalCreditLimit@@"_qs,
    u"@@GetCustomerSignatureFile@@"_qs, u"@@GetComplementOfThisReportFromCC@@"_qs, u"@@RemoveMultiDivision@@"_qs,
    u"@@UpdateExtraEffortOnPrincipalCode@@"_qs, u"@@FindDivision@@"_qs, u"@@DELETEDivision@@"_qs,
    u"@@AddDivision@@"_qs, u"@@GetAllDivisions@@"_qs, u"@@AddMovingControl@@"_qs, u"@@FindMovingControl@@"_qs,
    u"@@UpdateMultiDivisionCycle@@"_qs, u"@@AddMultiCycle@@"_qs, u"@@GetCustomerMultiDivision@@"_qs,
    u"@@FindGroupCustomer@@"_qs, u"@@DELETEGroupCustomer@@"_qs, u"@@DocumentsInfo-Accepted@@"_qs,
    u"@@FindDocument@@"_qs, u"@@GetAllDocuments@@"_qs, u"@@AddDocuments@@"_qs, u"@@DeleteDocument@@"_qs,
    u"@@ProductCompetitorInfo-Accepted@@"_qs, u"@@FindProductCompetitor@@"_qs, u"@@GetAllProductCompetitor@@"_qs,
    u"@@AddProductCompetitor@@"_qs, u"@@DeleteProductCompetitor@@"_qs, u"@@DELETEBankGuarantee@@"_qs,
    u"@@GetBankGuaranteeCustomer@@"_qs, u"@@GetAllGroupCustomers@@"_qs, u"@@AddBankGuarantee@@"_qs,
    u"@@AddGroupCustomer@@"_qs, u"@@SendingMasterInUsed-Accepted@@"_qs, u"@@GetCustomerTaxProperties@@"_qs,
    u"@@GetAllMasterInUsed@@"_qs, u"@@TestChangingSubrouteSalesmanForGeoHierarchy@@"_qs,
    u"@@TestChangingSubrouteSalesman@@"_qs, u"@@SendingGeoGraphyInProgress-Accepted@@"_qs,
    u"@@SendingAllGeoGraphicListAtOnceComplete@@"_qs, u"@@DeletePriceList@@"_qs, u"@@DeleteLevel1Executive@@"_qs,
    u"@@SaveMultiDivisionOutletSequenceInSecondarySubRoute@@"_qs, u"@@SaveOutletSequenceInSecondarySubRoute@@"_qs,
    u"@@GetAllAssignedItem:@@"_qs, u"@@FINDAssignedItem:@@"_qs, u"@@GeographicList-Request@@"_qs,
    u"@@DELETEGeography@@"_qs, u"@@StopLoadingPriceList@@"_qs, u"@@StopLoading-OutletSequenceInSubRoute@@"_qs,
    u"@@StopLoadingCustomers@@"_qs, u"@@GetTodaySubRouteSequenceTurbo@@"_qs, u"@@GetPrimarySubRouteListTurbo@@"_qs,
    u"@@GetTodaySubRouteSequence@@"_qs, u"@@GetOutletSequenceInSubRoute@@"_qs,
    u"@@OutletSequenceInSubRoute-Accepted@@"_qs, u"@@GetPendingOrder@@"_qs, u"@@PotentialCustomer-Accepted@@"_qs,
    u"@@GetPotentialCustomers@@"_qs, u"@@GetPriceListProduct@@"_qs, u"@@SavePriceList-Request@@"_qs,
    u"@@SendingPriceList@@"_qs, u"@@SendingPriceListOneByOne@@"_qs, u"@@GetDateFileCustomers@@"_qs,
    u"@@GetDateFilePriceTypes@@"_qs, u"@@GetDateFilePriceList@@"_qs, u"@@AllCustomersAccepted@@"_qs,
    u"@@GetCustomerListByHierarchy@@"_qs, u"@@GetAllCustomers@@"_qs, u"@@GetAllCustomersOnly@@"_qs,
    u"@@GetAllCustomersOnlyByName@@"_qs, u"@@GetAllCustomersOnlyByName-Confirmed@@"_qs,
    u"@@GetAllCustomersByGroup@@"_qs, u"@@GetAllCustomersByGroup-Confirmed@@"_qs,
    u"@@GetAllCustomersOnly-Confirmed@@"_qs, u"@@AssignedItemIs@@"_qs, u"@@DELETERECORDOutletType@@"_qs,
    u"@@DELETERECORDPriceType@@"_qs, u"@@APPENDOutletType@@"_qs, u"@@APPENDPriceType@@"_qs,
    u"@@FINDPriceType:@@"_qs, u"@@FINDOutletType:@@"_qs, u"@@ADDPriceType@@"_qs, u"@@ADDOutletType@@"_qs,
    u"@@GetAllOutletType@@"_qs, u"@@GetAllPriceType@@"_qs, u"@@GetAllPriceList@@"_qs,
    u"@@GetAllPriceListByPrincipal@@"_qs, u"@@APPENDGeography@@"_qs, u"@@FINDGeography:@@"_qs,
    u"@@ADDGeography@@"_qs, u"@@GetAllSubRoute@@"_qs, u"@@GetAllSubRouteTurbo@@"_qs, u"@@GetAllSub-Route@@"_qs,
    u"@@GetAllSub-RouteTurbo@@"_qs, u"@@GetAllArea@@"_qs, u"@@GetAllAreaTurbo@@"_qs, u"@@GetAllDepo@@"_qs,
    u"@@GetAllDepoTurbo@@"_qs, u"@@GetAllStockPoint@@"_qs, u"@@GetAllStockPointTurbo@@"_qs, u"@@GetAllRoute@@"_qs,
    u"@@GetAllRouteTurbo@@"_qs, u"@@GetAllGeography-Accepted@@"_qs, u"@@SubRouteAccepted@@"_qs,
    u"@@HierarchyLevel0To3Accepted@@"_qs, u"@@ServerMasterManPowerLevel"_qs, u"@@SendingHierarchy@@"_qs,
    u"@@HierarchyLevel3Accepted@@"_qs, u"@@HierarchyLevel2Accepted@@"_qs, u"@@HierarchyLevel1Accepted@@"_qs,
    u"@@HierarchyLevel0Accepted@@"_qs, u"@@GetAllManPowerHierarchyTurbo@@"_qs, u"@@GetMasterAllManPowerTurbo@@"_qs,
    u"@@GetAllManPowerHierarchy@@"_qs, u"@@GetMasterAllManPower@@"_qs, u"@@ADDCUSTOMERS@@"_qs,
    u"@@ADDMANPOWER@@"_qs, u"@@DELETERECORD@@"_qs, u"@@DELETERECORDMANPOWER@@"_qs,
    u"@@GetSummaryFileManPower@@"_qs, u"@@GetSummaryCustomerLoyalty@@"_qs,
    u"@@GetSellingOutPriceAgainstSellingPrice@@"_qs, u"@@GetSummaryFileCustomer@@"_qs, u"@@APPENDCustomer@@"_qs,
    u"@@FINDCustomer:@@"_qs, u"@@FINDCustomerDeliveryAddress@@"_qs, u"@@SaveDeliveryAddress@@"_qs,
    u"@@FINDCustomerOnly@@"_qs, u"@@APPEND-MANPOWER@@"_qs, u"@@FIND-MANPOWER:@@"_qs,
    u"@@GetServiceOUT-INFromCC@@"_qs, u"@@GetOnTimeDeliveryToCustomer@@"_qs,
    u"@@GetOrderVsInvoiceAccomplishment@@"_qs, u"@@GetManPowerWareHouseFromCC@@"_qs, u"@@GetTotalCallsFromCC@@"_qs,
    u"@@GetNumberOfExploration@@"_qs, u"@@SaveInternalPriceList-Request@@"_qs, u"@@SendingInternalPriceList@@"_qs,
    u"@@SendingInternalPriceListOneByOne@@"_qs, u"@@GetAllInternalPriceList@@"_qs,
    u"@@GetInternalPriceListProduct@@"_qs, u"@@DELETERECORDInternalOutletType@@"_qs,
    u"@@ADDInternalOutletType@@"_qs, u"@@GetAllInternalOutletType@@"_qs, u"@@APPENDInternalOutletType@@"_qs,
    u"@@FINDInternalOutletType:@@"_qs, u"@@ADDINTERNALCUSTOMERS@@"_qs, u"@@DELETEINTERNALRECORD@@"_qs,
    u"@@GetSummaryFileInternalCustomer@@"_qs, u"@@GetAllInternalCustomers@@"_qs,
    u"@@AllInternalCustomersAccepted@@"_qs, u"@@StopLoadingInternalCustomers@@"_qs,
    u"@@APPENDInternalCustomer@@"_qs, u"@@FINDInternalCustomer:@@"_qs, u"@@DELETERECORDInternalPriceType@@"_qs,
    u"@@GetAllInternalPriceType@@"_qs, u"@@APPENDInternalPriceType@@"_qs, u"@@FINDInternalPriceType:@@"_qs,
    u"@@ADDInternalPriceType@@"_qs, u"@@UpdateAllCreditLimitForNewCustomer@@"_qs,
};

// Positions count from 1, so a command behind these 32 blanks begins at position 33, where the
// three customer and man-power finds are tested.
const QString kBlank32(32, u' ');

// Pads to the 30 characters that an append prefix takes as its table name. leftJustified does not
// cut, so a name may have at most 30; "ServerMasterInternalOutletType" has exactly that and gets
// no blank.
QString tableName(const QString &name) { return name.leftJustified(30, u' '); }

// The exchange of one command text: by default the not-available answer.
Row rowFor(const QString &command)
{
    // Each prefix is followed by its matching find command, so one message passes through two
    // entries: the prefix runs and the find, which has no handler in this test, answers.
    static const QHash<QString, QString> prefixed = {
        // prefix -> what follows it
        {u"@@APPENDOutletType@@"_qs, tableName(u"ServerMasterOutletType"_qs) + u"@@FINDOutletType:@@03ABC"_qs},
        {u"@@APPENDPriceType@@"_qs, tableName(u"ServerMasterPriceType"_qs) + u"@@FINDPriceType:@@03ABC"_qs},
        {u"@@APPENDGeography@@"_qs, tableName(u"ServerGeographicArea"_qs) + u"@@FINDGeography:@@02A1"_qs},
        {u"@@APPENDCustomer@@"_qs, kBlank32 + u"@@FINDCustomer:@@05C0001"_qs},
        {u"@@APPEND-MANPOWER@@"_qs, kBlank32 + u"@@FIND-MANPOWER:@@02S1"_qs},
        {u"@@APPENDInternalOutletType@@"_qs, tableName(u"ServerMasterInternalOutletType"_qs)
                                                 + u"@@FINDInternalOutletType:@@03ABC"_qs},
        {u"@@APPENDInternalCustomer@@"_qs, kBlank32 + u"@@FINDInternalCustomer:@@02I1"_qs},
        {u"@@APPENDInternalPriceType@@"_qs, tableName(u"ServerMasterInternalPriceType"_qs)
                                                + u"@@FINDInternalPriceType:@@03ABC"_qs},
    };
    // These commands have a handler but send no reply. A new acknowledgement must be added here,
    // or the test will wait for a not-available answer that does not come.
    static const QStringList acknowledgements = {
        u"@@DocumentsInfo-Accepted@@"_qs, u"@@ProductCompetitorInfo-Accepted@@"_qs,
        u"@@SendingMasterInUsed-Accepted@@"_qs, u"@@SendingGeoGraphyInProgress-Accepted@@"_qs,
        u"@@SendingAllGeoGraphicListAtOnceComplete@@"_qs, u"@@StopLoadingPriceList@@"_qs,
        u"@@StopLoading-OutletSequenceInSubRoute@@"_qs, u"@@StopLoadingCustomers@@"_qs,
        u"@@OutletSequenceInSubRoute-Accepted@@"_qs, u"@@PotentialCustomer-Accepted@@"_qs,
        u"@@AllCustomersAccepted@@"_qs, u"@@GetAllCustomersOnlyByName-Confirmed@@"_qs,
        u"@@GetAllCustomersByGroup-Confirmed@@"_qs, u"@@GetAllCustomersOnly-Confirmed@@"_qs,
        u"@@GetAllGeography-Accepted@@"_qs, u"@@SubRouteAccepted@@"_qs, u"@@HierarchyLevel0To3Accepted@@"_qs,
        u"@@HierarchyLevel3Accepted@@"_qs, u"@@HierarchyLevel2Accepted@@"_qs, u"@@HierarchyLevel1Accepted@@"_qs,
        u"@@HierarchyLevel0Accepted@@"_qs, u"@@AllInternalCustomersAccepted@@"_qs,
        u"@@StopLoadingInternalCustomers@@"_qs,
    };
    if (prefixed.contains(command)) {
        const QString rest = prefixed.value(command);
        // Skips the table name or the blanks, whichever stands between the prefix and the find.
        const QString find = rest.mid(rest.indexOf(u"@@FIND"));
        // Cuts the key off the find command, since the answer names the command alone. The search
        // for the closing signs starts at 2 to pass over the opening ones: in
        // "@@FINDOutletType:@@03ABC" they are found at 17, and the first 19 characters are the
        // command.
        return {command + rest, {command}, {notAvailableAnswer(find.left(find.indexOf(u"@@", 2) + 2))}};
    }
    // The word matters to the three confirmations, which act on what follows them; the other
    // commands here take it without harm.
    if (acknowledgements.contains(command))
        return {command + u"goahead"_qs, {command}, {}};
    // The follow-up stands before the save in the table and is therefore sent first. Its expected
    // reply is tied to its neighbour in the order list, so moving either of them changes this row.
    if (command == u"@@SaveManPowerHierarchy-FoUp@@") // no save yet: the connection's last reply again,
        return {command, {command}, {notAvailableAnswer(u"@@FindStatusCheckPricedStock@@"_qs)}}; // the one before

    // The padding to 80 puts the last code at position 81 behind the command, the same place as
    // with separate fields of 20 and 60. The reply is the one for a save that returned true.
    if (command == u"@@SaveManPowerHierarchy@@")
        return {command + u"$Organize$"_qs.leftJustified(80) + u"S1"_qs, {command},
                {u"@@SaveManPowerHierarchyIsDone@@"_qs}};
    // Of the find commands ending in a colon, the excluded words leave the customer, internal
    // customer and man-power ones. These three are tested at position 33 and would not be
    // recognised at the start of the text.
    if (command.startsWith(u"@@FIND") && command.endsWith(u":@@") && !command.contains(u"Type")
        && !command.contains(u"Geography") && !command.contains(u"AssignedItem"))
        return {kBlank32 + command + u"02X1"_qs, {}, {notAvailableAnswer(command)}};
    // This command is tested at position 2, behind a one-character flag, so one character has to
    // precede it.
    if (command == u"@@ServerMasterManPowerLevel")
        return {u"1"_qs + command + u"0ServerMasterManPower"_qs, {}, {notAvailableAnswer(command)}};
    return {command + u"X1"_qs, {}, {notAvailableAnswer(command)}};
}

} // namespace

// Checks the table without running it. The order is part of the behaviour, because a handler may
// change the text that the entries after it are compared with.
TEST(ClientModuleDispatch, TheCommandsStandInTheirOrderAtTheirPositions)
{
    const auto table = ClientModuleDispatch().table();
    // Has to stop the test if it fails, since the loop below uses the table's index on the list of
    // commands.
    ASSERT_EQ(table->size(), kOrder.size());
    // The number is written out on its own so that a command dropped from both the table and the
    // list above is still noticed.
    ASSERT_EQ(kOrder.size(), 167);
    QStringList behindHeader, behindFlag;
    for (int i = 0; i < table->size(); ++i) {
        EXPECT_EQ(table->entry(i).command, kOrder[i]) << i;
        EXPECT_EQ(table->entry(i).match, Match::Start);
        // Collects the entries that are not tested at the start of the text; comparing the
        // complete lists afterwards also catches a command that was given one of these positions
        // by mistake.
        if (table->entry(i).position == 33)
            behindHeader << table->entry(i).command;
        if (table->entry(i).position == 2)
            behindFlag << table->entry(i).command;
    }
    // The extra parentheses keep the commas of the list from being read as separate arguments of
    // the macro.
    EXPECT_EQ(behindHeader, (QStringList{u"@@FINDCustomer:@@"_qs, u"@@FIND-MANPOWER:@@"_qs,
                                         u"@@FINDInternalCustomer:@@"_qs}));
    EXPECT_EQ(behindFlag, QStringList{u"@@ServerMasterManPowerLevel"_qs});
    // Each find comes right after its append prefix.
    for (const auto &[prefix, find] : {std::pair(u"@@APPENDCustomer@@"_qs, u"@@FINDCustomer:@@"_qs),
                                       std::pair(u"@@APPEND-MANPOWER@@"_qs, u"@@FIND-MANPOWER:@@"_qs),
                                       std::pair(u"@@APPENDInternalCustomer@@"_qs, u"@@FINDInternalCustomer:@@"_qs)})
        EXPECT_EQ(table->indexOf(find), table->indexOf(prefix) + 1);
    // Without an installed handler the entry exists but is not available. The follow-up of the
    // hierarchy save is, because it repeats the last reply and needs no save for that.
    EXPECT_FALSE(table->isAvailable(cc::clientsvc::kCloseAndRefreshAllDatabasesNow));
    EXPECT_FALSE(table->isAvailable(u"@@SaveManPowerHierarchy@@")); // no save installed
    EXPECT_TRUE(table->isAvailable(u"@@SaveManPowerHierarchy-FoUp@@"));
}

// Sends a text for each entry over one connection and in table order. Sharing the connection is
// essential: the reply to a follow-up is whatever this connection was sent before it, so rows
// cannot be reordered or run alone without changing what they expect.
TEST(ClientModuleDispatch, EveryCommandReachesItsHandlerOrTheNotAvailableAnswerInTheTablesOrder)
{
    ClientModuleDispatch dispatch;
    // The only subsystem handler installed here. It accepts any request, which makes the answer of
    // the save row predictable.
    install(dispatch, cc::clientsvc::kSaveManPowerHierarchy,
            cc::clientsvc::SaveManPowerHierarchy([](ConnectionPtr, QString) -> QCoro::Task<bool> { co_return true; }));
    // Made after the save is installed, so that the spied table has it as well. The server is
    // given the spy's table, not the original, or no handler call would be recorded.
    DispatchSpy spy(*dispatch.table());

    TestServer::Options options;
    options.family = Family::ClientModule;
    options.table = spy.table();
    TestServer server(options);
    TestClient client = cc::test::clientOf(server);

    QList<Row> rows;
    for (const QString &command : kOrder)
        rows << rowFor(command);
    // After the save, the follow-up repeats the connection's last reply: that of the
    // last command that was answered.
    QString lastAnswer;
    // Rows without replies are passed over, because acknowledgements leave the last reply as it
    // was. The loop ends with the reply to the last command of the list that is answered.
    for (const Row &row : rows)
        if (!row.replies.isEmpty())
            lastAnswer = row.replies.last();
    // The first follow-up ran before the save; this one runs long after it. It must give the
    // latest reply and not the answer of the save, which shows that the reply is kept per
    // connection and not per command.
    rows << Row{u"@@SaveManPowerHierarchy-FoUp@@"_qs, {u"@@SaveManPowerHierarchy-FoUp@@"_qs}, {lastAnswer}};
    // Texts that no test takes get no answer.
    for (const QString &text : {u"@@FINDCustomer:@@05C0001"_qs,        // only at position 33
                                u"@@ServerMasterManPowerLevel0Table"_qs, // only behind the first-record flag
                                u"@@getalldivisions@@"_qs,             // letter case counts
                                u"@@GetAllDivisions"_qs,               // cut short
                                u"@@HoldCustomer"_qs, u""_qs, u"@@Unknown@@"_qs})
        rows << Row{text, {}, {}};

    // Checks the rows one after another and returns the commands that were answered as not
    // available.
    const std::set<QString> answeredNotAvailable = cc::test::expectDispatchRows(client, spy, rows);
    // Joins both results to cover the table: an entry must either have run its handler, as the spy
    // saw, or be among the commands answered as not available. An entry that is in neither was
    // never reached.
    cc::test::expectEveryEntryRanOrAnsweredNotAvailable(*spy.table(), spy, answeredNotAvailable);
}

// Installing fills an existing entry and never adds one, so the order of the tests cannot be
// disturbed by a subsystem that brings its handlers.
TEST(ClientModuleDispatch, AnInstalledHandlerTakesTheEntrysPlace)
{
    ClientModuleDispatch dispatch;
    // Taken before the installation, to be compared with the position afterwards.
    const int place = dispatch.table()->indexOf(u"@@GetAllDivisions@@");
    install(dispatch, cc::clientsvc::kGetAllDivisions, [](ConnectionPtr c, QString text) -> QCoro::Task<> {
        // Keeps the text as it was handed over, so that the end of the test can see both that the
        // handler ran and what it received.
        c->resultText = text;
        co_return;
    });
    const DispatchTablePtr table = dispatch.table();
    EXPECT_EQ(table->indexOf(u"@@GetAllDivisions@@"), place);
    EXPECT_TRUE(table->isAvailable(u"@@GetAllDivisions@@"));
    EXPECT_EQ(table->size(), 167);
    // A command that is not in the table is refused with an exception. Appending it silently would
    // hide a misspelt name behind an entry that no client text matches.
    EXPECT_THROW(install(dispatch, u"@@NoSuchCommand@@", {}), UnknownCommand);

    // Runs the table directly on a connection, without a server or client, which is enough to see
    // the effect on the connection.
    const ConnectionPtr connection = cc::test::dispatchOn(table, u"@@GetAllDivisions@@D1"_qs);
    // A handler installed in this plain form gets the whole text, its own command included, and
    // has to skip the command itself to reach the request.
    EXPECT_EQ(connection->resultText, u"@@GetAllDivisions@@D1"_qs);
}

} // namespace client_module_dispatch_test

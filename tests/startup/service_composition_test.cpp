// The composition root of the services' dispatch tables: every folder's install
// leaves its handlers in place, and an install that names a command its service
// does not have (or hands a command the wrong kind of work) stops the start with
// a message that names the service and the text.
#include "startup/ServiceComposition.h"

#include "calendar/CalendarWireTexts.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "support/TestProgramFolder.h"
#include "trnsvc/TransactionDispatch.h"
#include "useridsvc/UserIdDispatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace service_composition_test {

using namespace cc::startup;
using cc::net::ConnectionPtr;
using cc::net::Family;

namespace {

// A handler that does no work, so these tests look only at which entries take a handler and never
// at what one does. It serves both as the one member handed to composeServices and as the ordinary
// handler offered in the refused installs.
QCoro::Task<> nothing(ConnectionPtr, QString)
{
    // Without this statement the body would be no coroutine, and a function that promises a Task
    // would end without returning one.
    co_return;
}

// The posting-work counterpart of the handler above. Its task yields a callable that is given a
// database connection and writes nothing; the differing result type is what makes an install offer
// a posting work instead of a handler.
QCoro::Task<cc::trnsvc::PostingWrites> noWrites(ConnectionPtr, QString)
{
    co_return [](cc::net::Connection &) {};
}

// Composes all services with one extra install and turns a refusal into its text. An empty string
// means nothing was refused, so a case that expects a message also fails when its install is
// wrongly accepted.
std::string messageOf(const std::function<void(ServiceDispatches &)> &install)
{
    // InstallError is the one type caught: any other exception passes through and fails the
    // calling test, and is not mistaken for a refusal.
    try {
        composeServices({nothing}, install);
    } catch (const cc::net::InstallError &error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(ServiceComposition, EveryFolderInstallsItsHandlersInTheirPlaces)
{
    // Declared before the tables, so it outlives them: locals are destroyed in reverse order.
    cc::test::TestProgramFolder folder;
    const ServiceTables tables = composeServices({nothing});
    const struct {
        Family service;
        QStringView command;
        bool installed;
    } cases[] = {
        {Family::UserId, cc::useridsvc::kFindUserID, true},
        {Family::UserId, cc::useridsvc::kDELETEUserID, true},
        {Family::UserId, cc::useridsvc::kGetAllUserIDs, true},
        {Family::UserId, cc::useridsvc::kAddUserID, true},
        {Family::UserId, cc::useridsvc::kTESTTCPIP, true},
        {Family::UserId, cc::useridsvc::kTEST, true},
        {Family::UserId, cc::useridsvc::kCCMonitoring, true},
        {Family::UserId, cc::useridsvc::kCCProfitMonitoring, true},
        {Family::UserId, cc::useridsvc::kGetSelectedItem, true},
        {Family::Transaction, cc::trnsvc::kTestModule, true},
        {Family::Transaction, cc::trnsvc::kTestModuleInternal, true},
        {Family::Transaction, cc::trnsvc::kTestDateFile, true},
        {Family::Transaction, cc::trnsvc::kTEST, true},
        {Family::Transaction, cc::trnsvc::kGETALLRECORDS, true},
        {Family::Transaction, cc::trnsvc::kSaveCallCycle, true},
        {Family::Transaction, cc::trnsvc::kSaveInvoicing, true},
        {Family::ClientModule, cc::clientsvc::kCloseAndRefreshAllDatabasesNow, true},
        {Family::ClientModule, cc::clientsvc::kGetAllDivisions, true},
        {Family::ClientModule, cc::clientsvc::kFindMovingControl, true},
        {Family::ClientModule, cc::clientsvc::kGetSummaryFileManPower, true},
        {Family::ClientModule, cc::clientsvc::kGetNumberOfExploration, true},
        {Family::MasterCalendar, cc::calendar::wire::kGetCalenderInfo, true},
        {Family::MasterCalendar, cc::calendar::wire::kServerInventory, true},
        {Family::MasterCalendar, cc::calendar::wire::kGetConnectionMap, true},
    };
    // EXPECT and not ASSERT, so one run names every command that lacks its handler.
    for (const auto &c : cases)
        EXPECT_EQ(tables.of(c.service)->isAvailable(c.command), c.installed) << c.command.toString().toStdString();
    // Compares the number of entries only: the calendar table composed alone must be as large as
    // the one composed with the other services.
    EXPECT_EQ(composeMasterCalendar()->size(), tables.masterCalendar->size());
}

namespace {

// The entries of the three client services' tables that have no handler, as
// "<service>: <command>".
QStringList entriesWithoutHandler(const ServiceTables &tables)
{
    QStringList missing;
    // The order here fixes the order of the result: by service first, then by position in the
    // table, whatever order the installs ran in.
    for (const Family service : {Family::UserId, Family::Transaction, Family::ClientModule}) {
        const cc::net::DispatchTablePtr table = tables.of(service);
        for (int i = 0; i < table->size(); ++i)
            if (!table->entry(i).handler)
                missing << QLatin1String(cc::net::familyName(service)) + u": "_qs + table->entry(i).command;
    }
    return missing;
}

} // namespace

// Walks the tables themselves, unlike the fixed list of the test above, so a command added to a
// table without a handler is found without a change here.
TEST(ServiceComposition, EveryEntryOfTheComposedTablesHasItsHandler)
{
    cc::test::TestProgramFolder folder;
    const ServiceTables tables = composeServices({nothing});
    // An empty table would give an empty list of missing handlers and pass the next check without
    // proving anything.
    for (const Family service : {Family::UserId, Family::Transaction, Family::ClientModule})
        EXPECT_GT(tables.of(service)->size(), 0) << cc::net::familyName(service);
    EXPECT_EQ(entriesWithoutHandler(tables), QStringList{});

    // An install that is dropped (here: taken back) shows in the walk.
    const ServiceTables dropped = composeServices({nothing}, [](ServiceDispatches &d) {
        // A default-constructed CommandHandler is empty. Installing it keeps the command's entry
        // but clears its handler, which works only because this callback has the last word over
        // the services' own installs.
        install(d.transaction, cc::trnsvc::kDeletePendingOrder, cc::net::CommandHandler());
        install(d.clientModule, cc::clientsvc::kFindMovingControl, cc::net::CommandHandler());
    });
    // Exact equality also shows that no third entry lost its handler.
    EXPECT_EQ(entriesWithoutHandler(dropped),
              (QStringList{u"transaction: @@DeletePendingOrder@@"_qs, u"client-module: @@FindMovingControl@@"_qs}));
}

// Covers two refusals: a text the service cannot install for, and a command that exists but takes
// the other kind of work. A declared constant is not enough: kUserIDInfo_Accepted is refused. Nor
// is being available: kSaveInvoicing counts as available in the first test, yet has no install of
// its own.
TEST(ServiceComposition, AnInstallOfACommandItsServiceDoesNotTakeStopsTheStart)
{
    cc::test::TestProgramFolder folder;
    const struct {
        std::function<void(ServiceDispatches &)> install;
        // The whole message is compared, so a change of wording in the refusals must be made here
        // too.
        const char *message;
    } cases[] = {
        {[](ServiceDispatches &d) { install(d.userId, u"@@FindUserId@@", nothing); },
         "The user-ID service has no command \"@@FindUserId@@\" to install a handler for."},
        {[](ServiceDispatches &d) { install(d.userId, cc::useridsvc::kUserIDInfo_Accepted, nothing); },
         "The user-ID service has no command \"@@UserIDInfo-Accepted@@\" to install a handler for."},
        {[](ServiceDispatches &d) { install(d.transaction, u"@@SaveCallCycles@@", nothing); },
         "The transaction service has no command \"@@SaveCallCycles@@\" to install a handler for."},
        {[](ServiceDispatches &d) { install(d.transaction, u"@@GetTotalPendingOrderPerCustomer", nothing); },
         "The transaction service has no command \"@@GetTotalPendingOrderPerCustomer\" to install a handler for."},
        // The invoicing call result takes the work of "@@SaveCallCycle@@".
        {[](ServiceDispatches &d) { install(d.transaction, cc::trnsvc::kSaveInvoicing, noWrites); },
         "The transaction service has no command \"@@SaveInvoicing@@\" to install a handler for."},
        {[](ServiceDispatches &d) { install(d.transaction, cc::trnsvc::kRecordCard_Accepted, nothing); },
         "The transaction service has no command \"@@RecordCard-Accepted@@\" to install a handler for."},
        {[](ServiceDispatches &d) { install(d.transaction, cc::trnsvc::kSendingARPayment, nothing); },
         "The transaction service's \"@@SendingARPayment@@\" takes a posting work, not a handler."},
        {[](ServiceDispatches &d) { install(d.transaction, cc::trnsvc::kDeletePendingOrder, noWrites); },
         "The transaction service's \"@@DeletePendingOrder@@\" takes a handler, not a posting work."},
        {[](ServiceDispatches &d) { install(d.clientModule, u"@@GetAllDivision@@", nothing); },
         "The client-module service has no command \"@@GetAllDivision@@\" to install a handler for."},
        {[](ServiceDispatches &d) { install(d.clientModule, cc::clientsvc::kAPPENDCustomer, nothing); },
         "The client-module service has no command \"@@APPENDCustomer@@\" to install a handler for."},
        {[](ServiceDispatches &d) { install(d.masterCalendar, cc::calendar::wire::kInfoCenterAccepted, nothing); },
         "The master calendar service has no command \"@@InfoCenterAccepted@@\" to install a handler for."},
    };
    // Each case composes the services anew, so a refused install leaves nothing behind in the
    // tables of the next.
    for (const auto &c : cases)
        EXPECT_EQ(messageOf(c.install), c.message);
    // The installs the program makes itself all find their commands.
    EXPECT_EQ(messageOf({}), "");
}

} // namespace service_composition_test

/*
 * Wires the transaction service to the installed database files. Postings and module tests get the
 * same opener, so both reach the TrnDatabase slot of the connection they run on, while the data
 * suffix and the file path are fetched once, when the services are built.
 */
#include "trnsvc/InstallationServices.h"

#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "trnsvc/DatabaseLookups.h"
#include "trnsvc/DatabasePosting.h"

namespace cc::trnsvc {

using namespace cc::net;


namespace {

QCoro::Task<std::shared_ptr<cc::engine::Database>> currentDatabase(Connection &connection)
{
    return cc::db::slotDatabase(connection, cc::db::OpenFileCustomerOnlineTRN, &cc::db::SlotDatabases::TrnDatabase);
}

} // namespace

std::shared_ptr<TransactionServices> installationTransactionServices(std::function<QDate()> workingDate)
{
    const QString suffix = cc::db::dataSuffix();
    auto services = std::make_shared<TransactionServices>();
    // Without an opener here confirmedPosting returns an empty handler, and no posting command
    // would be available.
    services->openPosting = openDatabasePosting(currentDatabase, suffix);
    services->workingDate = std::move(workingDate);
    return services;
}

TestServices installationTestServices()
{
    TestServices tests;
    tests.moduleTests = std::make_shared<DatabaseModuleTests>(currentDatabase, cc::db::dataSuffix());
    tests.workstations = std::make_shared<RegisteredWorkstations>();
    tests.customerCodes = std::make_shared<CurrentCustomerCodes>();
    tests.currentDatabaseFile = cc::db::databasePath(cc::db::DbFile::Current);
    return tests;
}

} // namespace cc::trnsvc

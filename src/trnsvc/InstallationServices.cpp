#include "trnsvc/InstallationServices.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/Openers.h"
#include "trnsvc/DatabaseLookups.h"
#include "trnsvc/DatabasePosting.h"

namespace cc::trnsvc {

using namespace cc::net;


namespace {

QCoro::Task<std::shared_ptr<cc::engine::Database>> currentDatabase(Connection &connection)
{
    cc::db::SlotDatabases &slot = cc::db::slotDatabases(connection);
    co_await cc::db::OpenFileCustomerOnlineTRN(slot);
    // A copy: co_return of the slot's own handle would move it out of the slot.
    co_return std::shared_ptr<cc::engine::Database>(slot.TrnDatabase);
}

} // namespace

std::shared_ptr<TransactionServices> InstallationTransactionServices(std::function<QDate()> workingDate)
{
    const QString suffix = cc::db::dataSuffix();
    auto services = std::make_shared<TransactionServices>();
    services->openPosting = OpenDatabasePosting(currentDatabase, suffix);
    services->workingDate = std::move(workingDate);
    services->moduleTests = std::make_shared<DatabaseModuleTests>(currentDatabase, suffix);
    services->workstations = std::make_shared<trnsvc::RegisteredWorkstations>();
    services->customerCodes = std::make_shared<trnsvc::CurrentCustomerCodes>();
    services->currentDatabaseFile = cc::db::databasePath(cc::db::DbFile::Current);
    return services;
}

} // namespace cc::trnsvc

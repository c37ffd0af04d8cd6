#include "trnsvc/InstallationServices.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/Openers.h"
#include "trnsvc/DatabaseLookups.h"
#include "trnsvc/DatabasePosting.h"

namespace cc::net {

namespace {

QCoro::Task<std::shared_ptr<cc::db::Database>> currentDatabase(Connection &connection)
{
    cc::dbaccess::SlotDatabases &slot = cc::dbaccess::slotDatabases(connection);
    co_await cc::dbaccess::OpenFileCustomerOnlineTRN(slot);
    // A copy: co_return of the slot's own handle would move it out of the slot.
    co_return std::shared_ptr<cc::db::Database>(slot.TrnDatabase);
}

} // namespace

std::shared_ptr<TransactionServices> InstallationTransactionServices(std::function<QDate()> workingDate)
{
    const QString suffix = cc::dbaccess::dataSuffix();
    auto services = std::make_shared<TransactionServices>();
    services->openPosting = OpenDatabasePosting(currentDatabase, suffix);
    services->workingDate = std::move(workingDate);
    services->moduleTests = std::make_shared<DatabaseModuleTests>(currentDatabase, suffix);
    services->workstations = std::make_shared<userid::RegisteredWorkstations>();
    services->customerCodes = std::make_shared<userid::CurrentCustomerCodes>();
    services->currentDatabaseFile = cc::dbaccess::databasePath(cc::dbaccess::DbFile::Current);
    return services;
}

} // namespace cc::net

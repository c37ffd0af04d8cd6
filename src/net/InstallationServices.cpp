/*
 * Binds the transaction services to the installation's databases. The three local functions each
 * run an opener first and then return the handle from the connection's slot or the program's set.
 * They are passed on as functions, not called here, so each service gets its database through the
 * connection it is given.
 */
#include "net/InstallationServices.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/Openers.h"
#include "net/DatabaseLookups.h"
#include "net/DatabasePosting.h"

namespace cc::net {

namespace {

std::shared_ptr<cc::db::Database> currentDatabase(Connection &connection)
{
    cc::dbaccess::SlotDatabases &slot = cc::dbaccess::slotDatabases(connection);
    cc::dbaccess::OpenFileCustomerOnlineTRN(slot);
    return slot.TrnDatabase;
}

std::shared_ptr<cc::db::Database> performanceDatabase(Connection &connection)
{
    cc::dbaccess::SlotDatabases &slot = cc::dbaccess::slotDatabases(connection);
    cc::dbaccess::OpenFileMasterWareHouse(slot);
    return slot.TrnPerformanceDatabase;
}

// The connection is ignored: this handle belongs to the whole program, not to a slot.
std::shared_ptr<cc::db::Database> mainDatabase(Connection &)
{
    cc::dbaccess::OpenFileTCP();
    return cc::dbaccess::programDatabases().WorkstationCheckDatabase;
}

} // namespace

std::shared_ptr<TransactionServices> InstallationTransactionServices(std::function<QDate()> workingDate)
{
    // Read once, so that posting, module tests and customer codes of these services share the same
    // suffix.
    const QString suffix = cc::dbaccess::dataSuffix();
    auto services = std::make_shared<TransactionServices>();
    services->openPosting = OpenDatabasePosting(currentDatabase, suffix);
    services->workingDate = std::move(workingDate);
    services->moduleTests = std::make_shared<DatabaseModuleTests>(currentDatabase, suffix);
    services->workstations = std::make_shared<DatabaseWorkstations>(mainDatabase);
    services->customerCodes = std::make_shared<DatabaseCustomerCodes>(performanceDatabase, suffix);
    services->currentDatabaseFile = cc::dbaccess::databasePath(cc::dbaccess::DbFile::Current);
    return services;
}

} // namespace cc::net

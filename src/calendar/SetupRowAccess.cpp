#include "calendar/SetupRowAccess.h"

#include "calendar/CalendarWindowTexts.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseHandles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"

#include <exception>

namespace cc::calendar {

namespace {

// ComputerSetup of SetupDatabase as SetupRecordset; made once when it cannot
// be opened, a second failure reaches the caller.
db::Recordset &openSetupTable()
{
    dbaccess::ProgramDatabases &handles = dbaccess::programDatabases();
    const QString table = QLatin1String(dbaccess::kComputerSetupTable);
    try {
        handles.SetupRecordset = handles.SetupDatabase->openRecordset(table, db::RecordsetType::Table);
    } catch (const db::DbError &) {
        dbaccess::CreateComputerSetupTable();
        handles.SetupRecordset = handles.SetupDatabase->openRecordset(table, db::RecordsetType::Table);
    }
    return *handles.SetupRecordset;
}

} // namespace

QCoro::Task<db::Database *> openMainZota()
{
    co_await dbaccess::OpenMainFile();
    co_return dbaccess::programDatabases().SetupDatabase.get();
}

QCoro::Task<db::Recordset *> OpenMainComputerSetup()
{
    co_await openMainZota();
    co_return &openSetupTable();
}

QCoro::Task<db::Recordset *> OpenMainLocalSetup()
{
    std::exception_ptr failure;
    try {
        dbaccess::OpenMainLocal();
    } catch (const dbaccess::DatabaseOpenError &) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await ui::messageBox(QLatin1String(windowtext::kIllegalProcedure), ui::Icon::Critical);
        std::rethrow_exception(failure);
    }
    co_return &openSetupTable();
}

} // namespace cc::calendar

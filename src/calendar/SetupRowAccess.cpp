/*
 * Opens the main or the local main file into the program-wide SetupDatabase handle and hands out
 * its set-up table as SetupRecordset. The pointers returned belong to those shared handles, so
 * callers must not delete them, and a later open replaces what the handles refer to.
 */
#include "calendar/SetupRowAccess.h"

#include "calendar/CalendarWindowTexts.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseHandles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/MessageBox.h"

#include <exception>

namespace cc::calendar {

namespace {

// ComputerSetup of SetupDatabase as SetupRecordset; made once when it cannot
// be opened, a second failure reaches the caller.
engine::Recordset &openSetupTable()
{
    db::ProgramDatabases &handles = db::programDatabases();
    const QString table = QLatin1String(db::kComputerSetupTable);
    try {
        handles.SetupRecordset = handles.SetupDatabase->openRecordset(table, engine::RecordsetType::Table);
    } catch (const engine::DbError &) {
        // Reached on any engine error, not just a missing table. The second open is outside the
        // try, so its error goes to the caller.
        db::CreateComputerSetupTable();
        handles.SetupRecordset = handles.SetupDatabase->openRecordset(table, engine::RecordsetType::Table);
    }
    return *handles.SetupRecordset;
}

} // namespace

QCoro::Task<engine::Database *> openMainZota()
{
    co_await db::OpenMainFile();
    co_return db::programDatabases().SetupDatabase.get();
}

QCoro::Task<engine::Recordset *> OpenMainComputerSetup()
{
    co_await openMainZota();
    co_return &openSetupTable();
}

QCoro::Task<engine::Recordset *> OpenMainLocalSetup()
{
    // co_await is not allowed inside a catch handler, so the exception is kept here, the message
    // box is awaited after the handler, and then the same exception is raised again.
    std::exception_ptr failure;
    try {
        db::OpenMainLocal();
    } catch (const db::DatabaseOpenError &) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await ui::messageBox(QLatin1String(windowtext::kIllegalProcedure), ui::Icon::Critical);
        std::rethrow_exception(failure);
    }
    co_return &openSetupTable();
}

} // namespace cc::calendar

#include "startup/StartUpWiring.h"

#include "calendar/CalendarCopies.h"
#include "calendar/MasterCalendarService.h"
#include "db/FormatConversion.h"
#include "db/MaintenanceRecovery.h"
#include "startup/ServiceComposition.h"
#include "startup/StartUpHooks.h"

namespace cc::startup {

namespace {

QCoro::Task<> convertLocalDatabases()
{
    // What an interrupted maintenance left is put right before any file opens.
    db::recoverMaintenanceLeftovers();
    co_await db::ConvertLocalDatabasesIfOld();
}

QCoro::Task<> loadMasterCalendar(std::function<void(int exitCode)> endProgram)
{
    // The service has shown its box when it cannot start.
    const calendar::MasterCalendarStart start = co_await calendar::startMasterCalendarService(composeMasterCalendar());
    if (start != calendar::MasterCalendarStart::Listening && endProgram)
        endProgram(1);
}

} // namespace

void installStartUpHooks(std::function<void(int exitCode)> endProgram)
{
    StartUpHooks &hooks = startUpHooks();
    hooks.convertLocalDatabasesIfOld = [] { return convertLocalDatabases(); };
    hooks.convertServerDatabasesIfOld = [] { return db::ConvertServerDatabasesIfOld(); };
    hooks.copyCalenderTables = [](const QString &source, const QString &target) {
        calendar::CopyCalenderTables(source, target);
    };
    hooks.loadMasterCalendar = [endProgram = std::move(endProgram)] { return loadMasterCalendar(endProgram); };
}

} // namespace cc::startup

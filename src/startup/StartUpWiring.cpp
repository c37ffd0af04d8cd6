#include "startup/StartUpWiring.h"

#include "calendar/CalendarCopies.h"
#include "calendar/MasterCalendarService.h"
#include "db/FormatConversion.h"
#include "db/MaintenanceRecovery.h"
#include "startup/StartUpHooks.h"

namespace cc::startup {

void installStartUpHooks(std::function<void(int exitCode)> endProgram)
{
    StartUpHooks &hooks = startUpHooks();
    hooks.convertLocalDatabasesIfOld = [] {
        // What an interrupted maintenance left is put right before any file opens.
        dbaccess::RecoverMaintenanceLeftovers();
        dbaccess::ConvertLocalDatabasesIfOld();
    };
    hooks.convertServerDatabasesIfOld = [] { dbaccess::ConvertServerDatabasesIfOld(); };
    hooks.copyCalenderTables = [](const QString &source, const QString &target) {
        calendar::CopyCalenderTables(source, target);
    };
    hooks.loadMasterCalendar = [endProgram = std::move(endProgram)] {
        // The service has shown its box when it cannot start.
        if (calendar::startMasterCalendarService() != calendar::MasterCalendarStart::Listening && endProgram)
            endProgram(1);
    };
}

} // namespace cc::startup

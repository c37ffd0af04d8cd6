#include "startup/StartUpHooks.h"

namespace cc::startup {

StartUpHooks &startUpHooks()
{
    static StartUpHooks hooks;
    return hooks;
}

void ConvertLocalDatabasesIfOld()
{
    if (startUpHooks().convertLocalDatabasesIfOld)
        startUpHooks().convertLocalDatabasesIfOld();
}

void ConvertServerDatabasesIfOld()
{
    if (startUpHooks().convertServerDatabasesIfOld)
        startUpHooks().convertServerDatabasesIfOld();
}

void CopyCalenderTables(const QString &source, const QString &target)
{
    if (startUpHooks().copyCalenderTables)
        startUpHooks().copyCalenderTables(source, target);
}

void LoadMasterCalendar()
{
    if (startUpHooks().loadMasterCalendar)
        startUpHooks().loadMasterCalendar();
}

} // namespace cc::startup

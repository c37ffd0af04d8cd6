#include "startup/StartUpHooks.h"

namespace cc::startup {

StartUpHooks &startUpHooks()
{
    static StartUpHooks hooks;
    return hooks;
}

namespace {

// Awaits a copy of the hook, so that it stays alive while it runs (a hook held
// in a local, never in a condition: GCC 12 miscompiles an awaited condition
// variable).
QCoro::Task<> runHook(AwaitedHook hook)
{
    if (hook)
        co_await hook();
}

} // namespace

QCoro::Task<> ConvertLocalDatabasesIfOld()
{
    return runHook(startUpHooks().convertLocalDatabasesIfOld);
}

QCoro::Task<> ConvertServerDatabasesIfOld()
{
    return runHook(startUpHooks().convertServerDatabasesIfOld);
}

void CopyCalenderTables(const QString &source, const QString &target)
{
    if (startUpHooks().copyCalenderTables)
        startUpHooks().copyCalenderTables(source, target);
}

QCoro::Task<> loadMasterCalendar()
{
    return runHook(startUpHooks().loadMasterCalendar);
}

} // namespace cc::startup

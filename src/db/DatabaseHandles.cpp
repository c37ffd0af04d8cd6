#include "db/DatabaseHandles.h"

#include "platform/engine/Database.h"

namespace cc::db {

ProgramDatabases &programDatabases()
{
    static ProgramDatabases handles;
    return handles;
}

void retireHandle(DatabasePtr handle)
{
    if (!handle || !handle->isOpen())
        return;
    // Owners: the workspace that opened it and this function's copy.
    constexpr long kOwnersWhenUnused = 2;
    if (handle.use_count() > kOwnersWhenUnused || handle->hasOpenRecordsets())
        return;
    handle->close();
}

} // namespace cc::db

#include "db/SlotDatabase.h"

namespace cc::db {

QCoro::Task<DatabasePtr> openSlotDatabase(SlotDatabases &slot, SlotOpener opener, SlotHandle handle)
{
    co_await opener(slot);
    // A copy: co_return of the slot's own handle would move it out of the slot.
    co_return DatabasePtr(slot.*handle);
}

} // namespace cc::db

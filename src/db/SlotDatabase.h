// The database a handler works on, opened into its connection slot by one of
// the openers (Openers.h):
//
//     const db::DatabasePtr current =
//         co_await db::slotDatabase(*connection, db::OpenFileSumCCMonitor, &db::SlotDatabases::MonitorDatabase);
//
// The opener's box, when the file does not open, is awaited (every other
// connection is served meanwhile) and its DatabaseOpenError reaches the caller.
// The handle answered is a copy: the slot keeps its own for the next request,
// and the copy keeps the file open for this one even when a later open on the
// slot replaces the slot's handle. The connection must outlive the task, as a
// handler's own connection does.
#pragma once

#include "db/DatabaseHandles.h"

#include <QCoro/QCoroTask>

namespace cc::db {

// An opener of a slot (OpenFileCustomerOnline, OpenFileSumCCMonitor, ...) and
// the handle of the slot that it fills.
using SlotOpener = QCoro::Task<> (*)(SlotDatabases &slot);
using SlotHandle = DatabasePtr SlotDatabases::*;

[[nodiscard]] QCoro::Task<DatabasePtr> openSlotDatabase(SlotDatabases &slot, SlotOpener opener, SlotHandle handle);

template <class SlotHolder>
[[nodiscard]] QCoro::Task<DatabasePtr> slotDatabase(SlotHolder &connection, SlotOpener opener, SlotHandle handle)
{
    return openSlotDatabase(slotDatabases(connection), opener, handle);
}

} // namespace cc::db

/*
 * Opens the current database in the window's own slot and turns a failed open into an empty
 * handle, so callers test the handle instead of catching.
 */
#include "transfer/WindowDatabase.h"

#include "db/OpenFailure.h"
#include "db/Openers.h"

namespace cc::transfer {

QCoro::Task<db::DatabasePtr> WindowDatabase::open()
{
    try {
        co_await db::OpenFileCustomerOnline(slot_);
    } catch (const db::DatabaseOpenError &) {
        slot_.DepoDatabase.reset();
    }
    db::DatabasePtr handle = slot_.DepoDatabase;
    co_return handle;
}

void WindowDatabase::release()
{
    slot_ = {};
}

} // namespace cc::transfer

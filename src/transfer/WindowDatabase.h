// A transfer window's own handle of the current database (`OpenFileSummaryOnline`):
// opened afresh for each step that needs it, kept until the window goes.
#pragma once

#include "db/DatabaseHandles.h"

#include <QCoro/QCoroTask>

namespace cc::transfer {

class WindowDatabase {
public:
    // The current database, created when missing; empty when it cannot be
    // opened (the opener has shown its box).
    [[nodiscard]] QCoro::Task<db::DatabasePtr> open();
    void release();

private:
    db::SlotDatabases slot_;
};

} // namespace cc::transfer

// Making a calendar table from its declared layout: the columns in the layout's
// order, then its indexes. Until the schema's own creator from layouts is
// available to this subsystem, the calendar tables are made here; the call has
// that creator's shape, so replacing it is a one-line change.
#pragma once

#include "schema/TableLayout.h"

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

// Creates `name` with the layout's columns and indexes in one step. A failure
// (the table exists, the file is read-only) leaves the file as it was and
// reaches the caller as engine::DbError.
void createCalendarTable(engine::Database &db, const schema::TableLayout &layout, const QString &name);

} // namespace cc::calendar

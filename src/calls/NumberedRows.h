// Adding a row to a table whose rows carry a running number (`NoUrut`: the
// highest number in the table, plus one), creating the table once when it is
// missing.
// Runs inside the caller's write step; every value is a bound parameter.
#pragma once

#include "calls/CallRow.h"
#include "schema/OpenOrCreate.h"

namespace cc::engine {
class Database;
}

namespace cc::calls {

// Adds the row with its NoUrut and returns that number. A missing table is made
// by `make` and the count tried once more; any other failure reaches the caller.
double addNumberedRow(engine::Database &db, const QString &table, const CallRow &row, const schema::TableMaker &make);

} // namespace cc::calls

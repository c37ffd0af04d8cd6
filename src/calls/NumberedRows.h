// Adding a row to a table whose rows carry a running number (`NoUrut`: the
// highest number in the table, plus one), creating the table once when it is
// missing, and changing the current row of a record set in place.
// Runs inside the caller's write step; every value is a bound parameter.
#pragma once

#include "calls/CallRow.h"
#include "schema/OpenOrCreate.h"

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::calls {

// Writes the columns into the current row of the open record set and stores it;
// on a failure the edit is cancelled and the error passes on. The record set is
// closed either way.
void updateCurrentRow(engine::Recordset &rows, const CallRow &columns);

// Adds the row with its NoUrut and returns that number. A missing table is made
// by `make` and the number read once more; any other failure reaches the caller.
double addNumberedRow(engine::Database &db, const QString &table, const CallRow &row, const schema::TableMaker &make);

} // namespace cc::calls

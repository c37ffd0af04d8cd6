// Rows added, and rows found by a key of several columns, added when missing
// and then changed in place: the running figures of the call statistics. Runs inside the
// caller's write step; every value is a bound parameter.
#pragma once

#include "calls/CallRow.h"
#include "schema/OpenOrCreate.h"

#include <QVariantList>

namespace cc::engine {
class Database;
}

namespace cc::calls {

// "Insert Into <table> (<columns>) Values (?, ...)" with the row's columns and values.
void insertRow(engine::Database &db, const QString &table, const CallRow &row);

// The change of one keyed row: "Update <table> Set <assignments> Where <key>",
// the assignments written with ? marks for `values`.
struct KeyedChange {
    QString table;       // the stored name
    CallRow key;         // the columns and values that find the row
    QString assignments; // "TotalCalls = TotalCalls + 1, TotalVolume = TotalVolume + ?"
    QVariantList values;
};

// Makes the change; when no row matched, adds `fresh` (the key columns and the
// starting values of the others) and makes it again. A missing table is made by
// `make` once; any other failure reaches the caller.
void changeOrAddKeyedRow(engine::Database &db, const KeyedChange &change, const CallRow &fresh,
                         const schema::TableMaker &make);

} // namespace cc::calls

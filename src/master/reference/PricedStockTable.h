// The priced-stock check settings, MasterStatusCheckPricedStock with the data
// suffix in the current database: one row, read and changed as the first row
// of the table. A missing table is made with its default row (1, 1, 500000) by
// the find and the flags' save, never by the MinCredit save. MinCredit is written only by the credit-limit
// update for new customers (saveMinCredit). Failures raise the engine's DbError.
#pragma once

#include "master/reference/PricedStockRecords.h"

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::master::reference {

QString pricedStockTableName();

// `CreateStatusCheckPricedStockTable`: the table, and its default row when it
// holds none.
void createPricedStockTable(cc::engine::Database &db, const QString &tableName);

// The first row; nothing when the table holds no row. MinCredit reads 0 when
// the row has no value or the table has no such column.
std::optional<PricedStockSettings> readPricedStockSettings(cc::engine::Database &db);

// Stores the two flags into the first row, or into a new row (without
// MinCredit) when there is none. A flag the Integer column cannot hold raises
// and changes nothing.
void savePricedStockFlags(cc::engine::Database &db, const PricedStockFlags &flags);

// Stores MinCredit into the first row. A missing table, a table without rows
// and one without the MinCredit column are left as they are (nothing is made).
void saveMinCredit(cc::engine::Database &db, double minCredit);

} // namespace cc::master::reference

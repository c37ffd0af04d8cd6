// The code tables of the price list: the price types (ServerMasterPriceType) and
// outlet types (ServerMasterOutletType) with the data suffix, each row a Code, a
// Description and a Stamp. The functions take the table's declared layout, so a
// table name a client sent reaches them only after schema::codeTableNamed
// accepted it. Codes are bound parameters. Every function raises
// engine::DbError when the table cannot be read or written (a code over 12
// characters); a missing table raises the engine's missing-table error.
#pragma once

#include "master/pricelist/PriceListRecords.h"
#include "schema/TableLayout.h"

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::pricelist {

QString codeTableName(const schema::TableLayout &layout);

// Edits the first row of the code or adds one (Description, Stamp); the table is
// created when missing (`CreateCodeTable`). The table's row count afterwards.
int saveCodeRow(engine::Database &db, const schema::TableLayout &layout, const CodeRow &row);

int codeRowCount(engine::Database &db, const schema::TableLayout &layout);

// The first row of the code.
std::optional<CodeRow> findCodeRow(engine::Database &db, const schema::TableLayout &layout, const QString &code);

// Deletes the first row of the code (none when there is no such row); the rows
// left.
int deleteCodeRow(engine::Database &db, const schema::TableLayout &layout, const QString &code);

// Every row in the table's stored order (the order customers' price-type
// positions count in).
std::vector<CodeRow> codeRowsInStoredOrder(engine::Database &db, const schema::TableLayout &layout);
// Every row in Code order.
std::vector<CodeRow> codeRowsByCode(engine::Database &db, const schema::TableLayout &layout);

} // namespace cc::master::pricelist

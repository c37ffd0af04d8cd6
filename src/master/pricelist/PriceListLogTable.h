// The two yearly change logs of the price list in the history database of the
// year: PriceListLogFilePeriod and InternalPriceListLogFilePeriod, each followed
// by the year (the first four characters of the current period code) and the
// data suffix. A log row is identified by Code and LastUpdate together: the
// writer replaces the values of that row or adds one. Every function raises
// engine::DbError when the table cannot be read or written.
#pragma once

#include "master/pricelist/PriceItem.h"

#include <QString>

#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::pricelist {

enum class PriceLog { Ordinary, Internal };

// The log's stored name for the year (four digits); empty when the year is not.
QString priceLogTableName(PriceLog log, const QString &year);

// `CreatePriceListLogTable`, `CreateInternalPriceListLogTable`: the table under
// the name given, its 18 columns, then the indexes Ndex to Ndex3.
void CreatePriceListLogTable(engine::Database &db, const QString &name);
void CreateInternalPriceListLogTable(engine::Database &db, const QString &name);

// `OpenPriceListLog`, `OpenInternalPriceListLog`: the year's table, created when
// missing.
void openPriceLog(engine::Database &db, PriceLog log, const QString &year);

// `WritePriceListLog`, `WriteInternalPriceListLog`: the row of the code and
// change time, replaced or added (the table must exist).
void writePriceLogRow(engine::Database &db, PriceLog log, const QString &year, const PriceLogRow &row);

// The rows whose LastUpdate is exactly that day number (a stored time of day
// other than midnight does not match), in Code order.
std::vector<PriceLogRow> priceLogRowsOfDay(engine::Database &db, PriceLog log, const QString &year, double day);
// The rows of one period, in Code order.
std::vector<PriceLogRow> priceLogRowsOfPeriod(engine::Database &db, PriceLog log, const QString &year, double period);

} // namespace cc::master::pricelist

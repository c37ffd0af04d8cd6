// The year's sales trend of a year's history database, "SalesTrendYear" + yyyy
// + suffix (layout: schema salesTrendYearLayout()): per item and key of the
// sales hierarchy (DescKey, DescCode), the quantity in smallest units by period.
#pragma once

#include "calls/CallRow.h"

namespace cc::engine {
class Database;
}

namespace cc::calls {

QString salesTrendTableName(const QString &year);

// One call added to one key's row of its item.
struct SalesTrendPosting {
    QString year;
    CallRow row;        // KeyCode, DescKey, DescCode, SmallestUnit, ContainedSmallUnit, UnitInReport, fitted
    int period = 0;     // Period1 to Period12 get the quantity; any other period none
    double quantity = 0;
};

// Puts the call's unit texts into the row and adds the quantity to the period's
// column, adding the row with every period 0 and making the year's table when missing.
void postSalesTrend(engine::Database &history, const SalesTrendPosting &posting);

} // namespace cc::calls

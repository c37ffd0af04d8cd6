// The month's product profitability of a year's history database, yyyy + pp +
// "ProductProfitability" + suffix (layout: schema productProfitabilityLayout()):
// per item, volume, value and cost of the goods sold, returned and given as bonus.
#pragma once

#include "calls/CallRow.h"

namespace cc::engine {
class Database;
}

namespace cc::calls {

QString productProfitabilityTableName(const QString &year, int period);

// One call added to its item's row. The amounts are added as they stand
// (returns come as positive amounts of the return columns).
struct ProfitabilityPosting {
    QString year;
    int period = 0;
    CallRow item; // ItemCode, ItemName, PrincipalCode, GroupProduct, fitted to the layout
    double salesVolume = 0;
    double salesValue = 0;
    double returnVolume = 0;
    double returnValue = 0;
    double bonusVolume = 0;
    double salesCOGS = 0;
    double returnCOGS = 0;
    double bonusCOGS = 0;
};

// Adds the amounts and puts the call's item texts into the row, adding the row
// with every sum 0 and making the month's table when missing.
void postProfitability(engine::Database &history, const ProfitabilityPosting &posting);

} // namespace cc::calls

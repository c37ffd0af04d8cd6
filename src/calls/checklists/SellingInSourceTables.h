// What a market audit's selling-in price is taken from in the current
// database: the audited outlet's salesman and price type in the customer
// master ("ServerMasterCustomer" + suffix) and the product's row of the price
// list ("ServerMasterPriceList" + suffix). Read only; keys are bound values.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::calls::checklists {

struct AuditedOutlet {
    QString salesman;             // `HandleBySalesman`, blanks removed
    std::optional<int> priceType; // `MonthlyIntervalCollectCycle`: the 0-based price-type position
};

// The outlet's row; none when the outlet or the customer master is missing.
std::optional<AuditedOutlet> auditedOutlet(engine::Database &current, const QString &outletCode);

struct PriceListEntry {
    std::array<std::optional<double>, 10> prices; // `Price1` to `Price10`
    QString smallestUnit;
    QString unitInReport;
    double containedSmallUnit = 0;
};

struct PriceListLookUp {
    bool tableFound = false;             // false: no price list at all
    std::optional<PriceListEntry> entry; // the product's first row
};

PriceListLookUp priceListEntry(engine::Database &current, const QString &productCode);

} // namespace cc::calls::checklists

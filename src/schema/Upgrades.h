// The structure upgrades and rebuilds of the current and history databases, and
// the order in which the start-up and the calendar arrival run them.
#pragma once

#include "schema/Upgrade.h"

#include <QString>
#include <vector>

namespace cc::schema {

// Current database, run by the main window's load at every start (connection
// slot 1): the customer, man-power, pending-order and tax upgrades, the
// data-version gate of the multi-credit table, the pending-order date indexes,
// and the column upgrades of geography, users file, tax parameters, pending
// orders, stock-check settings and the customer hold columns.
const std::vector<StructureUpgrade> &currentDatabaseUpgrades();

// Current database, run at every calendar arrival: the price-list columns.
const StructureUpgrade &priceListUpgrade();

// History database of the current year, run at every calendar arrival: the
// record-card table of the working date's year, the server's own indexes of
// the tables its reads name (TableLayout::ownIndexes), and the current week's
// server log.
const std::vector<StructureUpgrade> &historyUpgrades();

// Every upgrade above.
const std::vector<const StructureUpgrade *> &allUpgrades();
const StructureUpgrade *findUpgrade(const QString &name);  // by procedure name

// The pending-order table whose NumberTRN is not 20 characters wide: rebuilt
// once at start-up, after the pending-order column upgrades (so the rows it
// copies already hold their start values). A table made by the present creator
// is always current, so no order call needs to test it again.
const TableRebuild &pendingOrderRebuild();
// The price list whose Price1 (third column) is not Double: run at every
// calendar arrival after the price-list upgrade.
const TableRebuild &priceListRebuild();
const TableRebuild &internalPriceListRebuild();

// The order of the main window's load.
const std::vector<UpgradeStep> &startUpSteps();
// The order of the calendar arrival.
const std::vector<UpgradeStep> &calendarArrivalSteps();

} // namespace cc::schema

// The open-outlet counters recounted from the rows they count, to hold the
// counter tables of a current database against: a counter that drifts from its
// rows fails the step that made it drift.
//
// Every customer (ServerMasterCustomer) and every division row
// (ServerMasterCustomerMultiCreditLimitETC) of an outlet type counts one on
// its own, at its own place: a customer saved under a division counts twice,
// once for its general row and once for its division row. A row counts under
// its type, in the table of its sub-route and of the route, stock point,
// depot and area above it (when the sub-route exists), of its salesman, and,
// when the salesman stands in the hierarchy (a Stamp not blank), of the
// executive level and of the level-1 and level-2 superiors whose tags are not
// blank. A row without a type, or whose type is no outlet type, counts nowhere.
//
// Read the database while no server holds it:
//
//     ASSERT_TRUE(stop());
//     EXPECT_TRUE(cc::test::countersMatchTheirRows(*openCurrent())) << "after the move";
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <map>

namespace cc::engine {
class Database;
}

namespace cc::test {

// Table name -> outlet type (trimmed) -> open outlets; rows at 0 and tables
// without rows are left out.
using OutletCounts = std::map<QString, std::map<QString, double>>;

// What the counter tables should hold, recounted from the stored rows.
OutletCounts recountOutlets(cc::engine::Database &db, const QString &dataSuffix = QStringLiteral("ZCC"));

// What every outlet-position table holds.
OutletCounts storedOutletCounts(cc::engine::Database &db);

// Success when the stored counters are the recount; else every table that
// differs, with both figures.
testing::AssertionResult countersMatchTheirRows(cc::engine::Database &db,
                                                const QString &dataSuffix = QStringLiteral("ZCC"));

} // namespace cc::test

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
// blank. A row without a type, or whose type is no outlet type, counts nowhere;
// while the file has no outlet-type table every type counts under itself.
//
// Codes are compared as the engine compares them: letter case and trailing
// blanks aside. A row of type "t1" counts under the outlet type T1; a
// sub-route, salesman or superior is found whatever the case of the code that
// names it; and the stored tables and keys are held against the recount
// without regard to case ("OutletPositionSalesmans8ZCC" is the table of S8,
// a KeyCode "t1" the counter of T1). The codes a row holds (a customer's or
// division row's sub-route, salesman and type, a sub-route's Under fields)
// are read as the counters read them, trimmed of blanks: a row of " S5" is
// one of S5's, a sub-route under " A1" stands under A1. The code of a node
// itself is found as stored, as the counters' look-ups find it. A tab is
// part of a code ("S5\t" is not S5), but a node's table is named after its
// code trimmed of every space character, tabs too: the rows of S5 and of
// "S5\t" count in one table, OutletPositionSalesmanS5ZCC. A code that cannot
// stand in a table name (a quote, a bracket, a semicolon) has no counter
// table.
//
// Read the database while no server holds it:
//
//     ASSERT_TRUE(stop());
//     EXPECT_TRUE(cc::test::countersMatchTheirRows(*openCurrent())) << "after the move";
//
// or between the steps of a running server, opened read-only (MasterServer's
// countersWhileServing()).
#pragma once

#include "schema/Layouts.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace cc::engine {
class Database;
}

namespace cc::test {

// Table name -> outlet type (trimmed) -> open outlets; rows at 0 and tables
// without rows are left out.
using OutletCounts = std::map<QString, std::map<QString, double>>;

// What the counter tables should hold, recounted from the stored rows: the
// tables named from the rows' codes, the keys spelt as the outlet types are.
OutletCounts recountOutlets(cc::engine::Database &db, const QString &dataSuffix = QStringLiteral("ZCC"));

// What every outlet-position table holds, names and keys as stored.
OutletCounts storedOutletCounts(cc::engine::Database &db);

// Success when the stored counters are the recount (letter case aside); else
// every table that differs, with both figures, and every table that holds one
// outlet type in two rows.
testing::AssertionResult countersMatchTheirRows(cc::engine::Database &db,
                                                const QString &dataSuffix = QStringLiteral("ZCC"));

// The rows that name a code, customers and division rows together, codes
// compared as the counters read them (letter case and blanks at either end
// aside): what keeps a salesman, a geography node or an outlet type from
// being deleted.
int rowsHandledBy(cc::engine::Database &db, const QString &salesman, const QString &dataSuffix = QStringLiteral("ZCC"));
int rowsOfOutletType(cc::engine::Database &db, const QString &outletType,
                     const QString &dataSuffix = QStringLiteral("ZCC"));
// The sub-routes a geography node stands over: a sub-route itself, or every
// stored sub-route whose Under columns name the node or a node that its delete
// takes with it (one whose Under column of the node's level names it), the
// Under columns read as the counters read them.
QStringList subRoutesUnder(cc::engine::Database &db, cc::schema::GeographyLevel level, const QString &node,
                           const QString &dataSuffix = QStringLiteral("ZCC"));
int rowsUnderSubRoutes(cc::engine::Database &db, const QStringList &subRoutes,
                       const QString &dataSuffix = QStringLiteral("ZCC"));

} // namespace cc::test

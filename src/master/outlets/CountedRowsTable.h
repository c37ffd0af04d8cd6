// The statements of the open-outlet counters on the rows they count: the
// customers (ServerMasterCustomer) and their division rows
// (ServerMasterCustomerMultiCreditLimitETC), each with the data suffix. Codes
// reach SQL as bound parameters and compare as the engine compares text
// (letter case and trailing blanks do not count). A missing table holds no
// row; any other failure raises the engine's DbError.
#pragma once

#include "schema/Layouts.h"

#include <QString>

#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

// Where a row stands, as stored.
struct CountedRow {
    QString subRoute;
    QString salesman;
    QString outletType;
};

// What a row names.
enum class RowColumn { SubRoute, Salesman, OutletType };

// Every customer and division row.
std::vector<CountedRow> allCountedRows(engine::Database &db);
// The customers and division rows whose column names `code`.
std::vector<CountedRow> countedRowsNaming(engine::Database &db, RowColumn column, const QString &code);

// How many customers and division rows name `code` in the column, whatever
// their outlet type (blank, unregistered or registered).
int countRowsNaming(engine::Database &db, RowColumn column, const QString &code);
// How many customers and division rows lie under the geography node `code` of
// `level`, or under a node its delete takes with it: those of the sub-route of
// that code, or of every sub-route whose Under column of that level names the
// node (the sub-routes the delete takes) or whose Under column of a lower
// level names a depot, stock point or route that the delete takes (one whose
// Under column of that level names the node, though the sub-route was saved
// under another). The Under columns too are read as the counters read them:
// a sub-route under " A1" stands under A1.
int countRowsUnderNode(engine::Database &db, schema::GeographyLevel level, const QString &code);

// How many customers and division rows count in the counter tables of `code`
// under another code: one the counters tell from it (a tab at either end
// counts, blanks do not) but that names the same tables, whose names drop
// every space character at either end ("S5\t" counts in
// OutletPositionSalesmanS5 with S5). Whatever their type. The rows that name
// such a salesman or sub-route in the column; for a node above the
// sub-routes, the rows of the sub-routes whose Under column of its level
// names such a node. Where there are any, the total of the table is not the
// code's alone. Each reads every distinct code of its column once: for a
// table whose total is more than the code's own rows, not for every delete.
int countRowsOfTableSharers(engine::Database &db, RowColumn column, const QString &code);
int countRowsOfTableSharersUnderNode(engine::Database &db, schema::GeographyLevel level, const QString &code);

} // namespace cc::master::outlets

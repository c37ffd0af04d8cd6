// Two upkeep steps of the division rows, each one write step on a handle of its
// own on the current database:
//
//   RemoveGeneralRowsFromMultiCredit (a step of the main window's load):
//       deletes the division rows whose division is "$general$" in any letter
//       case; a general customer has no division row. Each row deleted
//       leaves the open-outlet counters it stood in.
//   MigrateDivisionCustomersToMultiCredit (at each arrival of the calendar):
//       every customer row that still names a division (Division not
//       "$general$" in any case) gets its division row, made from the row's
//       values when it has none (BGRatio = WeeklyCC from 2 on, else 0;
//       HasDownLine = MonthlyCC, Installment = DailyCC, IntallmentInterval =
//       DailyIntervalCC; the name from the division master, blank without
//       one), and becomes the customer's general row ("$general$"). A division
//       row made so is counted in the open-outlet counters of its place, as
//       every division row is. A row with a blank Division is left as it is.
#pragma once

#include <QCoro/QCoroTask>

namespace cc::engine {
class Database;
}

namespace cc::master::customerextras {

QCoro::Task<> RemoveGeneralRowsFromMultiCredit();
QCoro::Task<> MigrateDivisionCustomersToMultiCredit();

// The writes of each step on an open database, inside the caller's write step;
// the number of rows deleted or migrated.
int removeGeneralDivisionRows(cc::engine::Database &db);
int migrateDivisionCustomers(cc::engine::Database &db);

} // namespace cc::master::customerextras

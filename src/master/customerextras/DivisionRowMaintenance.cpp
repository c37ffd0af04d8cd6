/*
 * Turns customer rows that still name a division into division rows, and deletes the division rows
 * kept for the general group. Both jobs pair each row written or deleted with a move of the
 * open-outlet counters, so rows and counters must change in the same write step. The plain
 * functions work on the database they are given and count their rows; the coroutines at the end
 * hand them to a step that runs on a handle of its own.
 */
#include "master/customerextras/DivisionRowMaintenance.h"

#include "db/DatabaseFiles.h"
#include "db/OwnHandleStep.h"
#include "master/customers/CodeGroupTable.h"
#include "master/customers/CustomerOutletCounters.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/DivisionRowTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"

#include <QDebug>

namespace cc::master::customerextras {

namespace {

constexpr QStringView kGeneral = u"$general$";

customers::DivisionRow divisionRowOf(const customers::Customer &c, const QString &description)
{
    customers::DivisionRow row;
    row.code = c.code;
    row.outletType = c.outletType;
    row.groupCode = c.division;
    // An empty name, as when the division master has no row, is stored as one blank.
    row.description = description.isEmpty() ? QStringLiteral(" ") : description;
    row.handleBySalesman = c.handleBySalesman;
    row.underSubRouteCode = c.underSubRouteCode;
    row.secondCC1 = c.secondCC1;
    row.secondCC2 = c.secondCC2;
    row.secondCC3 = c.secondCC3;
    row.creditTerm = c.creditTerm;
    row.creditLimit = c.creditLimit;
    row.creditRemains = c.creditRemains;
    // Values below 2 become 0, so a weekly value of 1 gives ratio 0, while 2 stays 2.
    row.bgRatio = c.weeklyCC < 2 ? 0 : c.weeklyCC;
    row.hasDownLine = c.monthlyCC;
    row.installment = c.dailyCC;
    row.intallmentInterval = c.dailyIntervalCC;
    row.userId = c.userId;
    row.statusCust = c.statusCust;
    row.lastUpdate = c.lastUpdate;
    return row;
}

} // namespace

int removeGeneralDivisionRows(cc::engine::Database &db)
{
    // The delete hands back the rows it removed, because their old places are needed to move the
    // counters once the rows are gone.
    const std::vector<customers::DivisionRow> gone = customers::deleteGeneralDivisionRows(db);
    // Each row dropped leaves the counters it stood in.
    for (const customers::DivisionRow &row : gone)
        customers::moveDivisionRowCounters(customers::moveCustomerOutletCounters, db, cc::text::trimBlanks(row.code),
                                           row, std::nullopt);
    return int(gone.size());
}

int migrateDivisionCustomers(cc::engine::Database &db)
{
    // No result from the query counts as no customers, and the function then returns 0.
    const std::optional<std::vector<customers::Customer>> rows = customers::divisionCustomers(db);
    int migrated = 0;
    for (const customers::Customer &customer : rows.value_or(std::vector<customers::Customer>())) {
        const QString code = cc::text::trimBlanks(customer.code);
        const QString division = cc::text::trimBlanks(customer.division);
        // Must come before the general mark is set below, or a customer with a blank division
        // would be changed too.
        if (division.isEmpty())
            continue;
        // A division row that already exists keeps its own values and its counters; only the
        // customer row changes then.
        if (!customers::findDivisionRow(db, code, division)) {
            const auto master = customers::findCodeGroupRow(db, customers::CodeGroup::Division, division);
            const customers::DivisionRow row = divisionRowOf(customer, master ? master->description : QString());
            customers::writeDivisionRow(db, row);
            // The new row counts on its own, beside the customer's row.
            customers::moveDivisionRowCounters(customers::moveCustomerOutletCounters, db, code, std::nullopt, row);
        }
        // Once the division row exists the customer row is the general row.
        customers::setCustomerDivision(db, code, kGeneral.toString());
        // Counts the customers turned general, including those whose division row already existed.
        ++migrated;
    }
    return migrated;
}

QCoro::Task<> RemoveGeneralRowsFromMultiCredit()
{
    return db::runOwnHandleStep(QStringLiteral("RemoveGeneralRowsFromMultiCredit"), removeGeneralDivisionRows);
}

QCoro::Task<> MigrateDivisionCustomersToMultiCredit()
{
    return db::runOwnHandleStep(QStringLiteral("MigrateDivisionCustomersToMultiCredit"), migrateDivisionCustomers);
}

} // namespace cc::master::customerextras

/*
 * Counts how many customers of an outlet type could buy an item. One pass over the customer table
 * separates those free to buy everything from those limited to assigned items, and the assignments
 * of the limited ones are then counted customer by customer. The yes-or-no check for a single
 * customer uses the same count, so both treat a missing assignment table as no assignment.
 */
#include "master/customerlists/PotentialCustomerTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QStringList>

namespace cc::master::customerlists {

using cc::engine::RecordsetType;

namespace {

// AssignedItem with the data suffix: no creator of this system makes it.
QString assignedItemTable()
{
    return QStringLiteral("AssignedItem") + cc::text::trimBlanks(cc::db::dataSuffix());
}

int assignmentCount(engine::Database &db, const QString &customerCode, const QString &itemCode)
{
    const QString table = assignedItemTable();
    // Asked first because opening a query on a missing table would raise an error and end the
    // whole count.
    if (!db.tableExists(table))
        return 0;
    const auto rows = db.openRecordset(QLatin1String("Select Code from ") + table +
                                           QLatin1String(" Where CustomerCode = ? and Code = ?"),
                                       RecordsetType::Snapshot, {customerCode, itemCode});
    const int count = rows->recordCount();
    rows->close();
    return count;
}

} // namespace

int potentialCustomersForItem(engine::Database &db, const QString &outletType, const QString &itemCode)
{
    const QString customers = cc::schema::tableName(cc::schema::customerLayout(), cc::db::dataSuffix());
    const auto rows = db.openRecordset(QLatin1String("Select Code, ActivateAssignCapability from ") + customers +
                                           QLatin1String(" where OutletType = ? and (ActivateAssignCapability = 0 "
                                                         "or ActivateAssignCapability = 7) Order by Code"),
                                       RecordsetType::Snapshot, {outletType});
    int free = 0;
    // Codes are only collected during the pass; their assignments are queried after this recordset
    // is closed, so no two recordsets are open at once.
    QStringList limited;
    for (; !rows->eof(); rows->moveNext()) {
        // The query lets through only 0 and 7, so the other branch means 7.
        if (rows->value(1).toInt() == 0)
            ++free;
        else
            limited << cc::text::trimBlanks(rows->value(0).toString());
    }
    rows->close();
    // With 4 free customers and two limited ones holding 1 and 2 rows for the item, the result is
    // 4 + 1 + 2 = 7.
    int count = free;
    for (const QString &customer : limited)
        count += assignmentCount(db, customer, itemCode);
    return count;
}

bool hasAssignedItem(engine::Database &db, const QString &customerCode, const QString &itemCode)
{
    // The customer code is trimmed to match what potentialCustomersForItem passes; the item code
    // is used as given.
    return assignmentCount(db, cc::text::trimBlanks(customerCode), itemCode) > 0;
}

} // namespace cc::master::customerlists

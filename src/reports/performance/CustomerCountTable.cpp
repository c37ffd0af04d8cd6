/*
 * Holds the customer-table queries behind the count figures and the handler lookup. They share
 * customerTableName, so reads and creation address the same suffixed table.
 */
#include "reports/performance/CustomerCountTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

QString customerTableName()
{
    return cc::schema::tableName(cc::schema::customerLayout(), cc::db::dataSuffix());
}

std::optional<int> countCustomers(cc::engine::Database &db)
{
    const QString table = customerTableName();
    // Nullopt tells the caller to create the table, whereas 0 means it exists and is empty; the
    // two must not be merged.
    if (!db.tableExists(table))
        return std::nullopt;
    return countOrZero(db, countFrom(table));
}

int countCustomersOf(cc::engine::Database &db, const QString &salesman)
{
    // The code is bound, while the table name has to be part of the text because a parameter
    // cannot stand for it.
    return countOrZero(db, countFrom(customerTableName()) + QLatin1String(" Where HandleBySalesman = ?"), {salesman});
}

void createCustomerTable(cc::engine::Database &db)
{
    cc::schema::CreateCustomerTable(db, cc::db::dataSuffix());
}

std::optional<QString> customerHandler(cc::engine::Database &db, const QString &customerCode)
{
    const RowsPtr rows = rowsOrNone(
        db, QLatin1String("Select HandleBySalesman from [") + customerTableName() + QLatin1String("] Where Code = ?"),
        {customerCode});
    // A failed read and an unknown customer give the same answer; a customer with a blank handler
    // gives an empty string instead.
    if (!rows || rows->eof())
        return std::nullopt;
    QString handler = textAt(*rows, QStringLiteral("HandleBySalesman"));
    rows->close();
    return handler;
}

} // namespace cc::reports::performance

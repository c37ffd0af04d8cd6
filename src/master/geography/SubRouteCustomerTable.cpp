/*
 * Reads and updates the customer table for the geography side. The functions that return customers
 * build a condition and hand it to readCustomers, which maps each row through the column list in
 * customerColumns; counting goes through countWhere. Both check for the table first, so a missing
 * one yields an empty result and no error.
 */
#include "master/geography/SubRouteCustomerTable.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "master/outlets/CountedCode.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::master::geography {

using cc::engine::Database;
using cc::engine::RecordsetType;
using cc::master::outlets::CodeCondition;
using cc::master::outlets::columnNamesCode;

namespace {

// Ties each column name to the member that receives it. The object is built once, on first use,
// and shared by all later reads; a new field of SubRouteCustomer stays at its default until it
// gets a pair here.
const cc::db::RowCopy<SubRouteCustomer> &customerColumns()
{
    static const cc::db::RowCopy<SubRouteCustomer> columns(
        cc::schema::customerLayout(),
        {{"Code", &SubRouteCustomer::code},
         {"Name", &SubRouteCustomer::name},
         {"Address1", &SubRouteCustomer::address1},
         {"Address2", &SubRouteCustomer::address2},
         {"City", &SubRouteCustomer::city},
         {"Region", &SubRouteCustomer::region},
         {"Phone1", &SubRouteCustomer::phone1},
         {"ContactPerson", &SubRouteCustomer::contactPerson},
         {"Position", &SubRouteCustomer::position},
         {"MobilePhone", &SubRouteCustomer::mobilePhone},
         {"CreditTerm", &SubRouteCustomer::creditTerm},
         {"CreditLimit", &SubRouteCustomer::creditLimit},
         {"CreditRemains", &SubRouteCustomer::creditRemains},
         {"OutletType", &SubRouteCustomer::outletType}});
    return columns;
}

// `where` is joined directly to the table name, so it must begin with a blank, and `params` must
// follow the order of its question marks. Rows come back in no promised order unless `where` also
// carries an Order by.
std::vector<SubRouteCustomer> readCustomers(Database &db, const QString &where, const QVariantList &params)
{
    const QString table = customerTableName();
    if (!db.tableExists(table))
        return {};
    const auto rows = db.openRecordset(QLatin1String("Select * from ") + table + where, RecordsetType::Snapshot, params);
    std::vector<SubRouteCustomer> customers;
    customers.reserve(std::size_t(rows->recordCount()));
    for (; !rows->eof(); rows->moveNext())
        customers.push_back(customerColumns().read(*rows));
    rows->close();
    return customers;
}

// The rows of `table` that `where` meets; 0 without a table.
int countWhere(Database &db, const QString &table, const QString &where, const QVariantList &params)
{
    if (!db.tableExists(table))
        return 0;
    const auto rows = db.openRecordset(QLatin1String("Select Count(*) as Held from ") + table + where,
                                       RecordsetType::Snapshot, params);
    // A Count(*) without grouping returns one row even when nothing matches, so the value is read
    // without testing eof.
    const int count = rows->value(0).toInt();
    rows->close();
    return count;
}

} // namespace

QString customerTableName()
{
    return cc::schema::tableName(cc::schema::customerLayout(), cc::db::dataSuffix());
}

std::optional<SubRouteCustomer> findSubRouteCustomer(Database &db, const QString &code)
{
    // If several rows carry the code, the first one the engine returns is taken.
    std::vector<SubRouteCustomer> found = readCustomers(db, QStringLiteral(" where Code = ?"), {code});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<SubRouteCustomer> customersOfSubRoute(Database &db, const QString &subRoute)
{
    return readCustomers(db, QStringLiteral(" Where UnderSubRouteCode = ? Order by Code"), {subRoute});
}

// Compares the code by plain equality, whereas customersOfSalesman goes through columnNamesCode.
int countCustomersUnder(Database &db, const QString &code)
{
    return countWhere(db, customerTableName(), QStringLiteral(" Where UnderSubRouteCode = ?"), {code});
}

std::vector<HandedCustomer> customersOfSalesman(Database &db, const QString &subRoute, const QString &salesman)
{
    // Each condition brings its SQL text and its own parameters. The two parameter lists must be
    // joined in the same order as the two texts, or a sub-route code would be bound where the
    // salesman belongs.
    const CodeCondition ofSubRoute = columnNamesCode(QStringLiteral("UnderSubRouteCode"), subRoute);
    const CodeCondition ofSalesman = columnNamesCode(QStringLiteral("HandleBySalesman"), salesman);
    std::vector<HandedCustomer> handed;
    for (const SubRouteCustomer &customer :
         readCustomers(db, QLatin1String(" where ") + ofSubRoute.sql + QLatin1String(" and ") + ofSalesman.sql,
                       ofSubRoute.params + ofSalesman.params))
        handed.push_back({customer.code, customer.outletType});
    return handed;
}

void setCustomerSalesman(Database &db, const QString &code, const QString &subRoute, const QString &salesman)
{
    const CodeCondition ofSubRoute = columnNamesCode(QStringLiteral("UnderSubRouteCode"), subRoute);
    // The parameters follow the question marks from left to right: salesman, customer code, then
    // those of the sub-route condition. An empty salesman is stored as a single blank. The
    // sub-route condition leaves a customer alone that has the code but sits under another
    // sub-route.
    db.execute(QLatin1String("Update ") + customerTableName()
                   + QLatin1String(" Set HandleBySalesman = ? where Code = ? and ") + ofSubRoute.sql,
               QVariantList{salesman.isEmpty() ? QStringLiteral(" ") : salesman, code} + ofSubRoute.params);
}

} // namespace cc::master::geography

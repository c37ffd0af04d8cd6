/*
 * Reads and writes the general customer rows through one column map: `customerColumns` pairs
 * layout columns with `Customer` fields and serves the full reads and the full write alike.
 * Lookups by code go through `openByCode`, as a snapshot for reading and as a dynaset where the
 * row is edited or removed. A missing table counts as no rows there, in the count and in
 * `dropCustomerDivision`, while other engine errors pass on to the caller. Only `writeCustomer`
 * creates the table.
 */
#include "master/customers/CustomerTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"
#include "schema/UpgradeBuilders.h"

namespace cc::master::customers {

using cc::engine::RecordsetType;

namespace {

QString selectCustomerByCode()
{
    return QLatin1String("Select * from ") + customerTableName() + QLatin1String(" where Code = ?");
}

// Null stands for a missing table; a table without the code gives an open recordset already at its
// end. Callers therefore test for null first, then eof(), before they move to a row.
std::shared_ptr<cc::engine::Recordset> openByCode(cc::engine::Database &db, const QString &code, RecordsetType type)
{
    try {
        return db.openRecordset(selectCustomerByCode(), type, {code});
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return nullptr;
}

} // namespace

QString customerTableName()
{
    // Built anew on each call, so the name follows the suffix that dataSuffix() returns at that
    // moment.
    return cc::schema::tableName(cc::schema::customerLayout(), cc::db::dataSuffix());
}

const cc::db::RowCopy<Customer> &customerColumns()
{
    using C = Customer;
    // Built once, on the first call, and shared by all later ones. Pairs go by column name, so a
    // new column needs both a `Customer` field and a pair here to take part in the full read and
    // write.
    static const cc::db::RowCopy<Customer> columns(
        cc::schema::customerLayout(),
        {{"Code", &C::code, cc::db::EmptyText::Refused},
         {"Name", &C::name},
         {"Address1", &C::address1},
         {"Address2", &C::address2},
         {"City", &C::city},
         {"Region", &C::region},
         {"Country", &C::country},
         {"Zip", &C::zip},
         {"Phone1", &C::phone1},
         {"Phone2", &C::phone2},
         {"Fax", &C::fax},
         {"EmailAddress", &C::emailAddress},
         {"WebAddress", &C::webAddress},
         {"ContactPerson", &C::contactPerson},
         {"Position", &C::position},
         {"HomePhone", &C::homePhone},
         {"MobilePhone", &C::mobilePhone},
         {"CreditTerm", &C::creditTerm},
         {"CreditLimit", &C::creditLimit},
         {"BankName", &C::bankName},
         {"Account1", &C::account1},
         {"Account2", &C::account2},
         {"COACode", &C::coaCode},
         {"COAName", &C::coaName},
         {"DailyCC", &C::dailyCC},
         {"DailyIntervalCC", &C::dailyIntervalCC},
         {"WeeklyCC", &C::weeklyCC},
         {"WeeklyIntervalCC", &C::weeklyIntervalCC},
         {"MonthlyCC", &C::monthlyCC},
         {"MonthlyIntervalCC", &C::monthlyIntervalCC},
         {"LastDateCallCycle", &C::lastDateCallCycle},
         {"DailyCollectCycle", &C::dailyCollectCycle},
         {"DailyIntervalCollectCycle", &C::dailyIntervalCollectCycle},
         {"WeeklyCollectCycle", &C::weeklyCollectCycle},
         {"WeeklyIntervalCollectCycle", &C::weeklyIntervalCollectCycle},
         {"MonthlyCollectCycle", &C::monthlyCollectCycle},
         {"MonthlyIntervalCollectCycle", &C::monthlyIntervalCollectCycle},
         {"LastDateCollection", &C::lastDateCollection},
         {"UnderSubRouteCode", &C::underSubRouteCode},
         {"HandleBySalesman", &C::handleBySalesman},
         {"HandleByCollector", &C::handleByCollector},
         {"HandleByDeliveryMan", &C::handleByDeliveryMan},
         {"OutletType", &C::outletType},
         {"CreditRemains", &C::creditRemains},
         {"ActivateAssignCapability", &C::activateAssignCapability},
         {"RecordStatus", &C::recordStatus},
         {"SecondCC1", &C::secondCC1},
         {"SecondCC2", &C::secondCC2},
         {"SecondCC3", &C::secondCC3},
         {"GroupCode", &C::groupCode},
         {"Division", &C::division},
         {"UserID", &C::userId},
         {"StatusCust", &C::statusCust},
         {"LastUpdate", &C::lastUpdate}});
    return columns;
}

void AddSecondCallCycleColumns(cc::engine::Database &db)
{
    const QString table = customerTableName();
    // A missing table is left to `writeCustomer`, which creates it when the first row is stored.
    if (!db.tableExists(table))
        return;
    // Every save asks: from the kept schema, not by reading the table's whole
    // definition each time.
    const auto columns = cc::schema::build::columnsOf(cc::schema::customerLayout(), {"SecondCC1", "SecondCC2", "SecondCC3"});
    for (const cc::schema::ColumnLayout &column : columns) {
        // Each column is tested on its own: a table that has only SecondCC1 still gains the other
        // two, and a second run changes nothing.
        if (db.hasField(table, QLatin1String(column.name)))
            continue;
        db.createField(table, {QLatin1String(column.name), column.type, column.size});
    }
}

std::optional<Customer> findCustomer(cc::engine::Database &db, const QString &code)
{
    const auto rows = openByCode(db, code, RecordsetType::Snapshot);
    if (!rows || rows->eof())
        return std::nullopt;
    rows->moveFirst();
    Customer customer;
    customerColumns().read(*rows, customer);
    rows->close();
    // The result is a copy detached from the recordset; changing it stores nothing until it goes
    // through `writeCustomer`.
    return customer;
}

void writeCustomer(cc::engine::Database &db, Customer customer)
{
    // The cut comes before the lookup because customer.code is also the search key. If the code
    // column held 10 characters, a 12-character code searched at full length would miss the row
    // stored under its first 10 and take the add branch again. The parameter is passed by value,
    // so the caller's record keeps its full texts.
    customerColumns().fitTexts(customer);
    const auto rows = cc::schema::openCreatingTable(
        db, selectCustomerByCode(), [](cc::engine::Database &d) { cc::schema::CreateCustomerTable(d, cc::db::dataSuffix()); },
        RecordsetType::Dynaset, {customer.code});
    if (rows->eof()) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    // The mapped fields are all written, not just changed ones: a caller who wants to alter one
    // value must start from `findCustomer`, or defaults such as 0 replace what was stored. Columns
    // that an older table lacks are passed over, so the rest of the row can still be saved.
    customerColumns().write(customer, *rows, cc::db::MissingColumns::PassedOver);
    rows->update();
    rows->close();
}

bool deleteCustomer(cc::engine::Database &db, const QString &code)
{
    const auto rows = openByCode(db, code, RecordsetType::Dynaset);
    if (!rows || rows->eof())
        return false;
    rows->moveFirst();
    // One row goes per call, the first that the select returns for the code.
    rows->remove();
    rows->close();
    return true;
}

qsizetype customerCount(cc::engine::Database &db)
{
    try {
        const auto rows =
            db.openRecordset(QLatin1String("Select Count(*) As Customers from ") + customerTableName(), RecordsetType::Snapshot);
        // The count is the single unnamed-by-code value of the only row, so it is fetched by
        // position; it counts rows, not distinct codes.
        const qsizetype count = rows->eof() ? 0 : rows->value(0).toLongLong();
        rows->close();
        return count;
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return 0;
}

namespace {

// `condition` is appended straight after the table name, so it must begin with a blank, and its
// values belong in `params`, one for each question mark in order. An empty list means the table
// was read and nothing matched; no list means the open failed.
std::optional<std::vector<Customer>> customersWhere(cc::engine::Database &db, const QString &condition,
                                                    const QVariantList &params)
{
    std::shared_ptr<cc::engine::Recordset> rows;
    try {
        rows = db.openRecordset(QLatin1String("Select * from ") + customerTableName() + condition,
                                RecordsetType::Snapshot, params);
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
    std::vector<Customer> customers;
    for (; !rows->eof(); rows->moveNext()) {
        Customer customer;
        customerColumns().read(*rows, customer);
        customers.push_back(std::move(customer));
    }
    rows->close();
    return customers;
}

} // namespace

std::optional<std::vector<Customer>> customersOfGroup(cc::engine::Database &db, const QString &groupCode)
{
    return customersWhere(db, QStringLiteral(" Where GroupCode = ? Order by Code"), {groupCode});
}

bool customersUseDivision(cc::engine::Database &db, const QString &division)
{
    try {
        const auto rows = db.openRecordset(QLatin1String("Select Code from ") + customerTableName()
                                               + QLatin1String(" where Division = ?"),
                                           RecordsetType::Snapshot, {division});
        // One matching row settles the question, so the rows are neither counted nor stepped
        // through.
        const bool used = !rows->eof();
        rows->close();
        return used;
    } catch (const cc::engine::DbError &) {
        return false;
    }
}

std::optional<std::vector<Customer>> divisionCustomers(cc::engine::Database &db)
{
    return customersWhere(db, QStringLiteral(" where Division <> ?"), {QStringLiteral("$general$")});
}

void setCustomerDivision(cc::engine::Database &db, const QString &code, const QString &division)
{
    const auto rows = openByCode(db, code, RecordsetType::Dynaset);
    if (!rows || rows->eof())
        return;
    rows->moveFirst();
    rows->edit();
    // Only this column is set, so the rest of the row keeps its values, unlike a save through
    // `writeCustomer`. A missing row ends the call silently.
    rows->setValue(QStringLiteral("Division"), division);
    rows->update();
    rows->close();
}

bool dropCustomerDivision(cc::engine::Database &db, const QString &code, const QString &division)
{
    try {
        const QString general = QStringLiteral("$general$");
        // The conditions decide and the affected row count reports. For a row with Division "D1",
        // dropping "D1" changes it and gives true; dropping "D2" matches nothing and gives false.
        // Dropping "$general$" itself is stopped by the last condition, so a general row is not
        // rewritten or reported as changed. The general name is bound twice, first and last, in
        // the order of the question marks.
        return db.execute(QLatin1String("Update ") + customerTableName()
                              + QLatin1String(" set Division = ? where Code = ? And Division = ? And Division <> ?"),
                          {general, code, division, general})
               > 0;
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return false;
}

bool writeCustomerSecondCC(cc::engine::Database &db, const QString &code, const QString &secondCC1,
                           const QString &secondCC2, const QString &secondCC3)
{
    const auto rows = openByCode(db, code, RecordsetType::Dynaset);
    if (!rows || rows->eof())
        return false;
    rows->moveFirst();
    rows->edit();
    const std::pair<const char *, const QString *> columns[] = {
        {"SecondCC1", &secondCC1}, {"SecondCC2", &secondCC2}, {"SecondCC3", &secondCC3}};
    // An empty text is stored as Null. Nothing here passes over an absent column as
    // `writeCustomer` does, so a table of the older shape needs `AddSecondCallCycleColumns` first.
    for (const auto &[name, value] : columns)
        rows->setValue(QLatin1String(name), value->isEmpty() ? QVariant() : QVariant(*value));
    rows->update();
    rows->close();
    return true;
}

} // namespace cc::master::customers

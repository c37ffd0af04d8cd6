#include "reports/history/CustomerTable.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "reports/history/RowValues.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::history {

namespace {

// The customer's row, with the columns named in `columns`; empty when there is
// none or the table is missing. Only the columns used are read: a customer row
// has some sixty of them.
db::RecordsetPtr customerRow(cc::engine::Database &current, const QString &outletCode, QLatin1String columns)
{
    const QString table = schema::tableName(schema::customerLayout(), db::dataSuffix());
    db::RecordsetPtr rows;
    try {
        rows = current.openRecordset(QLatin1String("Select ") + columns + QLatin1String(" from [") + table +
                                         QLatin1String("] Where Code = ?"),
                                     cc::engine::RecordsetType::Snapshot,
                                     {cc::text::trimBlanks(outletCode).toUpper()});
    } catch (const cc::engine::DbError &error) {
        if (cc::engine::isMissingTable(error))
            return db::RecordsetPtr();
        throw;
    }
    if (rows->eof()) {
        rows->close();
        return db::RecordsetPtr();
    }
    return rows;
}

} // namespace

std::optional<QString> customerName(cc::engine::Database &current, const QString &outletCode)
{
    const db::RecordsetPtr rows = customerRow(current, outletCode, QLatin1String("Name"));
    if (!rows)
        return std::nullopt;
    QString name = storedAt(*rows, QStringLiteral("Name"));
    rows->close();
    return name;
}

std::optional<CustomerContact> customerContact(cc::engine::Database &current, const QString &outletCode)
{
    const db::RecordsetPtr rows = customerRow(
        current, outletCode,
        QLatin1String("Name, Address1, Address2, City, Region, Country, Zip, Phone1, Phone2, Fax"));
    if (!rows)
        return std::nullopt;
    const auto at = [&rows](const char *column) { return storedAt(*rows, QString::fromLatin1(column)); };
    CustomerContact contact{at("Name"),    at("Address1"), at("Address2"), at("City"),   at("Region"),
                            at("Country"), at("Zip"),      at("Phone1"),   at("Phone2"), at("Fax")};
    rows->close();
    return contact;
}

std::optional<std::vector<ListedCustomer>> customersMatching(cc::engine::Database &current, const QString &field)
{
    const QString table = schema::tableName(schema::customerLayout(), db::dataSuffix());
    const bool pattern = field.contains(QLatin1Char('*'));
    std::vector<ListedCustomer> customers;
    try {
        const db::RecordsetPtr rows = current.openRecordset(QLatin1String("Select Code, Name from [") + table +
                                                       (pattern ? QLatin1String("] Where Code Like ? Order By Code")
                                                                : QLatin1String("] Where Code = ? Order By Code")),
                                                   cc::engine::RecordsetType::Snapshot, {field.toUpper()});
        for (; !rows->eof(); rows->moveNext())
            customers.push_back({storedAt(*rows, QStringLiteral("Code")), storedAt(*rows, QStringLiteral("Name"))});
        rows->close();
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
    return customers;
}

} // namespace cc::reports::history

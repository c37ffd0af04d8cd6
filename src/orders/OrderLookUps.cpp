/*
 * Looks up a single row by code and turns it into a name, a customer or an address. The public
 * functions rest on firstRow; those for customers and salesmen go through nameRow, which also
 * absorbs database errors, while deliveryAddress calls firstRow directly. The column helpers fill
 * the results from the row and put a blank or zero for a column the table lacks.
 */
#include "orders/OrderLookUps.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::orders {

namespace {

// The first row of `table` whose `keyColumn` equals the code, handed to `read`.
template <class Read>
auto firstRow(engine::Database &db, const QString &table, const char *keyColumn, const QString &code, Read read)
    -> std::optional<decltype(read(std::declval<const engine::Recordset &>()))>
{
    // A missing table is ruled out first, so it counts as no row instead of an error from the
    // open.
    if (!db.tableExists(table))
        return std::nullopt;
    // Table and column names are joined into the text, as they cannot be bound; the code is bound,
    // so a quote in it stays part of the value.
    const auto set = db.openRecordset(QLatin1String("Select * from ") + table + QLatin1String(" Where ") +
                                          QLatin1String(keyColumn) + QLatin1String(" = ?"),
                                      engine::RecordsetType::Snapshot, {code});
    if (set->eof())
        return std::nullopt;
    // The value is taken out before the close, while the row is still there to read.
    auto value = read(*set);
    set->close();
    return value;
}

// The look-up of a name: nothing without a table or a row; a look-up that fails
// otherwise (a table without the key column, an unreadable row) gives the blank
// value, so the name is left blank and the find or listing goes on.
template <class Read>
auto nameRow(engine::Database &db, const QString &table, const QString &code, Read read)
    -> decltype(firstRow(db, table, "Code", code, read))
{
    try {
        return firstRow(db, table, "Code", code, read);
    } catch (const engine::DbError &) {
        // This gives an optional that holds a default-made value, which differs from the nullopt
        // of a missing row. Exceptions of other types pass through.
        return decltype(read(std::declval<const engine::Recordset &>())){};
    }
}

QString columnTextOf(const engine::Recordset &set, const char *column)
{
    const QString name = QLatin1String(column);
    return set.fieldIndex(name) >= 0 ? set.value(name).toString() : QString();
}

double numberOf(const engine::Recordset &set, const char *column)
{
    const QString name = QLatin1String(column);
    return set.fieldIndex(name) >= 0 ? set.value(name).toDouble() : 0.0;
}

QString customerTable()
{
    return schema::tableName(schema::customerLayout(), db::dataSuffix());
}

} // namespace

std::optional<QString> customerName(engine::Database &current, const QString &code)
{
    return nameRow(current, customerTable(), code, [](const engine::Recordset &set) { return columnTextOf(set, "Name"); });
}

std::optional<ListingCustomer> listingCustomer(engine::Database &current, const QString &code)
{
    return nameRow(current, customerTable(), code, [](const engine::Recordset &set) {
        // Filled by position: the order here must follow the members of ListingCustomer.
        return ListingCustomer{columnTextOf(set, "OutletType"), columnTextOf(set, "Name"), columnTextOf(set, "Address2"),
                               numberOf(set, "CreditLimit"), numberOf(set, "CreditRemains")};
    });
}

std::optional<QString> salesmanName(engine::Database &current, const QString &code)
{
    return nameRow(current, schema::tableName(schema::manPowerLayout(), db::dataSuffix()), code,
                   [](const engine::Recordset &set) { return columnTextOf(set, "Name"); });
}

std::optional<DeliveryAddress> deliveryAddress(engine::Database &current, const QString &customerCode)
{
    // Keyed by CustomerCode instead of Code, and without nameRow's catch, so a DbError reaches the
    // caller.
    return firstRow(current, QLatin1String("DeliveryAddress") + db::dataSuffix(), "CustomerCode", customerCode,
                    [](const engine::Recordset &set) {
                        return DeliveryAddress{columnTextOf(set, "CustomerName"), columnTextOf(set, "Address1"),
                                               columnTextOf(set, "Address2"), columnTextOf(set, "City"),
                                               columnTextOf(set, "Country"), columnTextOf(set, "Region"), columnTextOf(set, "Zip")};
                    });
}

} // namespace cc::orders

/*
 * Reads and writes the single delivery address row of a customer. Both functions use the same
 * parameterised select, and both walk the layout's columns by index, so the first twelve layout
 * columns must stay in the order of the address array. Reading tolerates a missing table, while
 * saving creates it.
 */
#include "master/customerextras/DeliveryAddressTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master::customerextras {

using cc::engine::RecordsetType;

namespace {

QString tableName()
{
    return cc::schema::tableName(cc::schema::deliveryAddressLayout(), cc::db::dataSuffix());
}

QString selectByCustomer()
{
    return QLatin1String("Select * from ") + tableName() + QLatin1String(" Where CustomerCode = ?");
}

const std::vector<cc::schema::ColumnLayout> &columns()
{
    return cc::schema::deliveryAddressLayout().columns;
}

} // namespace

std::optional<DeliveryAddress> findDeliveryAddress(cc::engine::Database &db, const QString &customerCode)
{
    const auto rows = cc::schema::openIfTableExists(db, selectByCustomer(), RecordsetType::Snapshot, {customerCode});
    if (!rows || rows->eof())
        return std::nullopt;
    rows->moveFirst();
    DeliveryAddress address;
    // A null column becomes an empty string, the counterpart of the null that the save writes for
    // an empty value.
    for (int i = 0; i < kDeliveryAddressColumns; ++i)
        address[i] = rows->value(QLatin1String(columns()[i].name)).toString();
    rows->close();
    return address;
}

void saveDeliveryAddress(cc::engine::Database &db, const DeliveryAddress &address)
{
    const auto rows = cc::schema::openCreatingTable(
        db, selectByCustomer(),
        [](cc::engine::Database &d) { cc::schema::CreateDeliveryAddressTable(d, cc::db::dataSuffix()); },
        RecordsetType::Dynaset, {address[0]});
    // No row for the code means a new one. Otherwise the first row is edited, and further rows
    // with the same code would stay as they are.
    if (rows->eof()) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    // Index 0 is included, which gives a new row its customer code. Empty values are written as
    // null rather than skipped, so a field the client has cleared loses its old content.
    for (int i = 0; i < kDeliveryAddressColumns; ++i)
        rows->setValue(QLatin1String(columns()[i].name), address[i].isEmpty() ? QVariant() : QVariant(address[i]));
    rows->update();
    rows->close();
}

} // namespace cc::master::customerextras

/*
 * Reads and writes the rows that tie items to a customer. Every statement takes its table name
 * from assignedItemTableName, so all of them follow the current data suffix. The writers let
 * database errors reach the caller, apart from a delete on a missing table, while the readers turn
 * a failed query into an empty optional.
 */
#include "master/customers/AssignedItemTable.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::master::customers {

using cc::engine::RecordsetType;

namespace {

// Built once, on first use, and shared by the writer and the reader, so both agree on which column
// belongs to which member.
const cc::db::RowCopy<AssignedItem> &assignedItemColumns()
{
    static const cc::db::RowCopy<AssignedItem> copy(cc::schema::assignedItemLayout(),
                                                    {{"Code", &AssignedItem::code, cc::db::EmptyText::Refused},
                                                     {"LastUpdate", &AssignedItem::lastUpdate},
                                                     {"CustomerCode", &AssignedItem::customerCode}});
    return copy;
}

} // namespace

QString assignedItemTableName()
{
    return cc::schema::tableName(cc::schema::assignedItemLayout(), cc::db::dataSuffix());
}

void deleteAssignedItems(cc::engine::Database &db, const QString &customerCode)
{
    try {
        db.execute(QLatin1String("Delete from ") + assignedItemTableName() + QLatin1String(" Where CustomerCode = ?"),
                   {customerCode});
    } catch (const cc::engine::DbError &error) {
        // Without a table there is nothing to delete, which is the wanted result. Other errors go
        // on to the caller, whose write step must not continue as if the old rows were gone.
        if (!cc::engine::isMissingTable(error))
            throw;
    }
}

void addAssignedItem(cc::engine::Database &db, const AssignedItem &item)
{
    // The creator gets the same suffix that the name is built from; with a different one the open
    // below would still find no table.
    if (!db.tableExists(assignedItemTableName()))
        cc::schema::CreateAssignedItemTable(db, cc::db::dataSuffix());
    const auto rows = db.openRecordset(assignedItemTableName(), RecordsetType::Dynaset);
    // A new row is always added, without looking for an existing one, so two calls with the same
    // item leave two rows. Nothing is stored until update().
    rows->addNew();
    assignedItemColumns().write(item, *rows);
    rows->update();
    rows->close();
}

std::optional<std::vector<AssignedItem>> assignedItemsOf(cc::engine::Database &db, const QString &customerCode)
{
    std::shared_ptr<cc::engine::Recordset> rows;
    try {
        rows = db.openRecordset(QLatin1String("Select * from ") + assignedItemTableName()
                                    + QLatin1String(" Where CustomerCode = ? Order by Code, CustomerCode"),
                                RecordsetType::Snapshot, {customerCode});
    } catch (const cc::engine::DbError &) {
        // Differs from an empty vector, which means the table was read and the customer has no
        // items.
        return std::nullopt;
    }
    std::vector<AssignedItem> items;
    for (; !rows->eof(); rows->moveNext())
        items.push_back(assignedItemColumns().read(*rows));
    rows->close();
    return items;
}

std::optional<int> assignedItemCount(cc::engine::Database &db, const QString &customerCode, const QString &itemCode)
{
    try {
        const auto rows = db.openRecordset(QLatin1String("Select Count(*) from ") + assignedItemTableName()
                                               + QLatin1String(" Where CustomerCode = ? and Code = ?"),
                                           RecordsetType::Snapshot, {customerCode, itemCode});
        // Count(*) yields one row even when nothing matches, so 0 means not assigned, while an
        // empty optional means the question could not be answered. An item assigned twice gives 2.
        const int count = rows->eof() ? 0 : rows->value(0).toInt();
        rows->close();
        return count;
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
}

} // namespace cc::master::customers

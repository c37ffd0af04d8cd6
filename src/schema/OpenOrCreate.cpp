/*
 * Opens recordsets on tables that may not exist yet. What counts as a missing table is decided in
 * openIfTableExists alone, and the other functions build on its nullptr. No state is kept between
 * calls, so each call tries the open anew.
 */
#include "schema/OpenOrCreate.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"

namespace cc::schema {

std::shared_ptr<engine::Recordset> openIfTableExists(engine::Database &db, const QString &source,
                                                     engine::RecordsetType type, const QVariantList &params)
{
    try {
        return db.openRecordset(source, type, params);
    } catch (const engine::DbError &error) {
        if (!engine::isMissingTable(error))
            throw;
    }
    return nullptr;
}

bool deleteFirstRow(engine::Database &db, const QString &select, const QVariantList &params)
{
    const auto set = openIfTableExists(db, select, engine::RecordsetType::Dynaset, params);
    if (!set)
        return false;
    // An empty set has no row to move to, so the end test must come before moveFirst and remove.
    const bool found = !set->eof();
    if (found) {
        set->moveFirst();
        set->remove();
    }
    set->close();
    return found;
}

std::shared_ptr<engine::Recordset> openCreatingTable(engine::Database &db, const QString &source, const TableMaker &make,
                                                 engine::RecordsetType type, const QVariantList &params)
{
    return openForLookUp(db, source, true, make, type, params);
}

std::shared_ptr<engine::Recordset> openForLookUp(engine::Database &db, const QString &source, bool editFlag,
                                             const TableMaker &make, engine::RecordsetType type,
                                             const QVariantList &params)
{
    if (auto set = openIfTableExists(db, source, type, params))
        return set;
    if (!editFlag)
        return nullptr;
    make(db);
    // This open goes straight to the database: if the table is still missing after make, the
    // caller gets the DbError, not a nullptr that reads as "not found".
    return db.openRecordset(source, type, params);
}

} // namespace cc::schema

#include "schema/OpenOrCreate.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace cc::schema {

namespace {

// Opens `source`; nullptr when the table is missing. Other failures pass.
std::shared_ptr<db::Recordset> tryOpen(db::Database &db, const QString &source, db::RecordsetType type,
                                       const QVariantList &params)
{
    try {
        return db.openRecordset(source, type, params);
    } catch (const db::DbError &error) {
        if (!db::isMissingTable(error))
            throw;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<db::Recordset> openCreatingTable(db::Database &db, const QString &source, const TableMaker &make,
                                                 db::RecordsetType type, const QVariantList &params)
{
    return openForLookUp(db, source, true, make, type, params);
}

std::shared_ptr<db::Recordset> openForLookUp(db::Database &db, const QString &source, bool editFlag,
                                             const TableMaker &make, db::RecordsetType type,
                                             const QVariantList &params)
{
    if (auto set = tryOpen(db, source, type, params))
        return set;
    if (!editFlag)
        return nullptr;
    make(db);
    return db.openRecordset(source, type, params);
}

} // namespace cc::schema

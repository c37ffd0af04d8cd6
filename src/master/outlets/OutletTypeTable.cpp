/*
 * Reads the outlet-type code table through snapshot recordsets and hands callers plain copies, so
 * no recordset outlives a call. The table name comes from outletTypeTable(), which joins the
 * declared layout with the data suffix. Engine errors stop here: the functions that take a
 * database catch DbError and turn it into a return value.
 */
#include "master/outlets/OutletTypeTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::master::outlets {

using cc::engine::RecordsetType;

namespace {

QString outletTypeTable()
{
    return cc::schema::tableName(cc::schema::codeTableLayout(cc::schema::CodeTable::OutletType),
                                 cc::db::dataSuffix());
}

} // namespace

std::optional<std::vector<OutletType>> LoadOutletTypeCodes(engine::Database &db, bool byCode)
{
    try {
        const auto rows = db.openRecordset(QLatin1String("Select Code, Description from ") + outletTypeTable() +
                                               (byCode ? QLatin1String(" order by Code") : QLatin1String("")),
                                           RecordsetType::Snapshot);
        std::vector<OutletType> types;
        // An empty table skips the loop and gives an empty vector, which a caller can tell from
        // the nullopt of a failed read.
        for (; !rows->eof(); rows->moveNext())
            types.push_back({cc::text::trimBlanks(rows->value(0).toString()), rows->value(1).toString()});
        rows->close();
        return types;
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
}

bool outletTypeTableExists(engine::Database &db)
{
    try {
        return db.tableExists(outletTypeTable());
    } catch (const cc::engine::DbError &) {
        // A failed check answers true, so that an unreadable table is not taken for one that was
        // never created.
        return true;
    }
}

// Keeps order and duplicates: entry i of the result is the code of types[i].
std::vector<QString> codesOf(const std::vector<OutletType> &types)
{
    std::vector<QString> codes;
    codes.reserve(types.size());
    for (const OutletType &type : types)
        codes.push_back(type.code);
    return codes;
}

std::optional<QString> outletTypeDescription(engine::Database &db, const QString &code)
{
    try {
        const auto rows = db.openRecordset(QLatin1String("Select Description from ") + outletTypeTable() +
                                               QLatin1String(" where Code = ?"),
                                           RecordsetType::Snapshot, {code});
        // Stays unset only when no row matches; a row with an empty description still gives a set
        // value.
        std::optional<QString> description;
        if (!rows->eof())
            description = rows->value(0).toString();
        rows->close();
        return description;
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
}

} // namespace cc::master::outlets

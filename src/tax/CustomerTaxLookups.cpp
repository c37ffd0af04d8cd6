/*
 * Answers both questions with one shared query that reads a single column of the first row
 * matching the code. The existence check uses only whether a row came back, while the tax name
 * uses the value in it.
 */
#include "tax/CustomerTaxLookups.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::tax {

namespace {

// The first row of the table whose Code is the code; nothing without one.
std::optional<QVariant> firstValue(cc::engine::Database &db, const cc::schema::TableLayout &layout,
                                   const char *column, const QString &code)
{
    const QString table = cc::schema::tableName(layout, cc::db::dataSuffix().trimmed());
    try {
        if (!db.tableExists(table))
            return std::nullopt;
        // Placeholders cannot stand for table or column names, so these are put into the text and
        // only the code is bound.
        const auto rows = db.openRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE Code = ?")
                                               .arg(QLatin1String(column), table),
                                           cc::engine::RecordsetType::Snapshot, {code});
        // A row whose column is null still fills this optional, so an empty optional means no row
        // and not an empty column.
        std::optional<QVariant> value;
        if (!rows->eof())
            value = rows->value(QLatin1String(column));
        rows->close();
        return value;
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
}

} // namespace

bool customerExists(cc::engine::Database &db, const QString &code)
{
    return firstValue(db, cc::schema::customerLayout(), "Code", code).has_value();
}

std::optional<QString> customerTaxName(cc::engine::Database &db, const QString &code)
{
    const std::optional<QVariant> name = firstValue(db, cc::schema::customerTaxPropertiesLayout(), "Name", code);
    if (!name)
        return std::nullopt;
    return name->toString();
}

} // namespace cc::tax

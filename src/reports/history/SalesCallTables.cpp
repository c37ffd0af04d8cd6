#include "reports/history/SalesCallTables.h"

#include "db/DatabaseFiles.h"
#include "reports/history/SalesCallRecords.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::history {

std::optional<ListingQuery> outletSalesCalls(const QString &year, const QString &outletCode,
                                             const std::vector<SalesCallFilter> &filters)
{
    const schema::TableLayout &layout = schema::salesRecordCardLayout();
    const QString suffix = db::dataSuffix();
    ListingQuery query;
    query.year = year;
    query.table = schema::tableName(layout, suffix, schema::Year{year});
    query.create = [suffix, year](engine::Database &db) { return schema::CreateRecordCard(db, suffix, schema::Year{year}); };
    QString sql = QLatin1String("Select * from [") + query.table +
                  QLatin1String("] Where DescKey = 'outlet' And DescCode = ?");
    query.params << outletCode;
    bool byItem = false;
    for (const SalesCallFilter &filter : filters) {
        const schema::ColumnLayout *column = layout.column(filter.column);
        if (!column)
            return std::nullopt;
        byItem = byItem || filter.column == QLatin1String("SPNumber");
        const bool pattern = filter.value.contains(QLatin1Char('*'));
        sql += QLatin1String(" And [") + QLatin1String(column->name) + (pattern ? QLatin1String("] LIKE ?") : QLatin1String("] = ?"));
        if (column->type == engine::FieldType::Text || pattern) {
            query.params << filter.value;
            continue;
        }
        bool isNumber = false;
        const double number = filter.value.toDouble(&isNumber);
        if (!isNumber)
            return std::nullopt;
        query.params << number;
    }
    sql += byItem ? QLatin1String(" Order by Code, NoUrut") : QLatin1String(" Order by NoUrut");
    query.sql = sql;
    query.rowText = [](const engine::Recordset &rows) { return salesCallRow(SalesCallRowKind::Main, rows); };
    return query;
}

} // namespace cc::reports::history

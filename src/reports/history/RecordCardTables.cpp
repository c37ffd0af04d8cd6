/*
 * Builds the query for one outlet's record cards without touching the database: table name,
 * statement and parameter are ready at once, while creating the table and formatting the rows are
 * left as callbacks.
 */
#include "reports/history/RecordCardTables.h"

#include "db/DatabaseFiles.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::history {

ListingQuery outletRecordCards(RecordCardKind kind, const QString &year, const QString &outletCode)
{
    const QString suffix = db::dataSuffix();
    const bool audit = kind == RecordCardKind::MarketAudit;
    const schema::TableLayout &layout =
        audit ? schema::mktAuditRecordCardLayout() : schema::spvCallsRecordCardLayout();
    ListingQuery query;
    query.year = year;
    query.table = schema::tableName(layout, suffix, schema::Year{year});
    // Captures by value, because the callback can run after this function has returned.
    query.create = [suffix, year, audit](engine::Database &db) {
        return audit ? schema::CreateRecordCardMKTAudit(db, suffix, schema::Year{year})
                     : schema::CreateRecordCardSPVCall(db, suffix, schema::Year{year});
    };
    // A table name cannot be bound as a parameter, so it goes into the text; the outlet code from
    // the request is bound to the "?".
    query.sql = QLatin1String("Select * from [") + query.table +
                QLatin1String("] Where DescKey = 'outlet' And DescCode = ? Order by NoUrut");
    query.params = {outletCode};
    query.rowText = [kind](const engine::Recordset &rows) { return recordCardRow(kind, rows); };
    return query;
}

} // namespace cc::reports::history

/*
 * Counts one outlet's rows in three tables of a year, with one query per table, and keeps the
 * results apart so that a failure in one leaves the others standing.
 */
#include "master/customers/RecordCardCounts.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::master::customers {

std::array<int, 3> CountOutletRecordCards(cc::engine::Database &history, const QString &outletCode, const QString &year)
{
    // The order here is the order of the result: index 0 sales calls, 1 supervisor calls, 2 market
    // audits.
    const cc::schema::TableLayout *cards[] = {&cc::schema::salesRecordCardLayout(),
                                              &cc::schema::spvCallsRecordCardLayout(),
                                              &cc::schema::mktAuditRecordCardLayout()};
    std::array<int, 3> counts{};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const QString table = cc::schema::tableName(*cards[i], cc::db::dataSuffix(), cc::schema::Year{year});
        if (table.isEmpty())
            continue;
        // Caught per table: with 12 rows in the first, an unreadable second and 4 rows in the
        // third, the answer is 12, 0, 4.
        try {
            const auto rows = history.openRecordset(QLatin1String("Select Count(*) As Cards from ") + table
                                                        + QLatin1String(" Where DescKey = 'outlet' and DescCode = ?"),
                                                    cc::engine::RecordsetType::Snapshot, {outletCode});
            counts[i] = rows->eof() ? 0 : rows->value(0).toInt();
            rows->close();
        } catch (const cc::engine::DbError &) {
            // Also clears a count already stored above when the close is what failed.
            counts[i] = 0;
        }
    }
    return counts;
}

} // namespace cc::master::customers

#include "reports/history/OneMinuteReportTables.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "reports/history/HistoryRecords.h"
#include "reports/history/PatternNarrowing.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <utility>

namespace cc::reports::history {

namespace {

QString selectOf(const QString &table, bool byPeriod)
{
    QString sql = QLatin1String("Select * from [") + table + QLatin1String("] Where CustomerCode = ?");
    if (byPeriod)
        sql += QLatin1String(" And ReportPeriod = ?");
    return sql + QLatin1String(" And ReportCode = ? Order by ReportDate");
}

// The overview's filter columns, each with an index of the server's own on
// it and Theme, the narrowest first: one salesman's, one customer's or one
// report's reports, one day's, one week's, one period's. Only the first
// filter among them that names one value gets its narrowing condition, so
// that no two indexes match as many of the conditions.
struct OverviewNarrowing {
    const char *column;
    PatternColumn type;
};
constexpr OverviewNarrowing kOverviewNarrowing[] = {
    {"UserID", PatternColumn::Text},           {"CustomerCode", PatternColumn::Text},
    {"ReportCode", PatternColumn::Text},       {"ReportDate", PatternColumn::WholeNumber},
    {"ReportWeek", PatternColumn::WholeNumber}, {"ReportPeriod", PatternColumn::WholeNumber}};

// The filter that gets a narrowing condition beside its pattern, and the condition.
std::pair<std::size_t, std::optional<PatternNarrowing>> overviewNarrowing(const std::vector<OverviewFilter> &filters)
{
    for (const OverviewNarrowing &narrowing : kOverviewNarrowing)
        for (std::size_t i = 0; i < filters.size(); ++i)
            if (filters[i].column == QLatin1String(narrowing.column))
                if (std::optional<PatternNarrowing> condition
                    = narrowingBesidePattern(filters[i].pattern, narrowing.type))
                    return {i, condition};
    return {filters.size(), std::nullopt};
}

} // namespace

ListingQuery oneMinuteReports(const QString &year, const QString &customerCode, const QString &reportCode)
{
    const QString suffix = db::dataSuffix();
    ListingQuery query;
    query.year = year;
    query.table = schema::tableName(schema::oneMinuteReportLayout(), suffix, schema::Year{year});
    query.create = [suffix, year](engine::Database &db) {
        return schema::CreateOneMinuteReportTable(db, suffix, schema::Year{year});
    };
    query.sql = selectOf(query.table, false);
    query.params = {customerCode, reportCode};
    query.rowText = oneMinuteReportRow;
    return query;
}

ListingQuery progressReports(const QString &year, const QString &customerCode, const QString &reportCode,
                             std::optional<int> period)
{
    const QString suffix = db::dataSuffix();
    ListingQuery query;
    query.year = year;
    query.table = schema::tableName(schema::oneMinuteProgressReportLayout(), suffix, schema::Year{year});
    query.create = [suffix, year](engine::Database &db) {
        return schema::CreateOneMinuteProgressReportTable(db, suffix, schema::Year{year});
    };
    query.sql = selectOf(query.table, period.has_value());
    query.params = {customerCode};
    if (period)
        query.params << *period;
    query.params << reportCode;
    query.rowText = progressReportRow;
    return query;
}

ListingQuery reportOverview(const QString &year, const std::vector<OverviewFilter> &filters, double theme,
                            bool customerOrder)
{
    ListingQuery query;
    query.year = year;
    query.table = schema::tableName(schema::oneMinuteReportLayout(), db::dataSuffix(), schema::Year{year});
    QStringList conditions;
    const auto [narrowed, narrowing] = overviewNarrowing(filters);
    for (std::size_t i = 0; i < filters.size(); ++i)
        addPatternCondition(conditions, query.params, filters[i].column, filters[i].pattern,
                            i == narrowed ? narrowing : std::nullopt);
    // Beside the range of one number the theme is no index's condition on its
    // own ("+Theme"): the engine would rather search the theme's index, a
    // column of a few values, than a range, however narrow.
    const bool numberRange = narrowing && narrowing->high;
    conditions << (numberRange ? QStringLiteral("+Theme = ?") : QStringLiteral("Theme = ?"));
    query.params << theme;
    QString sql = QLatin1String("Select * from [") + query.table + QLatin1String("] Where ")
                  + conditions.join(QLatin1String(" And "));
    sql += customerOrder ? QLatin1String(" Order by CustomerCode, ReportDate, ReportCode, UserID")
                         : QLatin1String(" Order by ReportDate, UserID, CustomerCode, ReportCode");
    query.sql = sql;
    return query;
}

int progressLineCount(cc::engine::Database &history, const QString &year, const QString &reportCode,
                      const QString &customerCode)
{
    const QString table =
        schema::tableName(schema::oneMinuteProgressReportLayout(), db::dataSuffix(), schema::Year{year});
    try {
        const auto rows = history.openRecordset(QLatin1String("Select Count(*) from [") + table +
                                                    QLatin1String("] Where ReportCode = ? And CustomerCode = ?"),
                                                engine::RecordsetType::Snapshot, {reportCode, customerCode});
        const int count = rows->eof() ? 0 : rows->value(0).toInt();
        rows->close();
        return count;
    } catch (const engine::DbError &) {
        return 0;
    }
}

} // namespace cc::reports::history

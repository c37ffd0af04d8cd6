#include "reports/performance/PeriodRows.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/FigureRows.h"
#include "reports/performance/RecordCardFigureTable.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace cc::reports::performance {

namespace {

// Ids closer than this go into one run (the rows between, of other call types
// or periods, are passed over by the engine), and a run takes at most so many.
constexpr qint64 kRunGap = 64;
constexpr std::size_t kRunIds = 2048;

QString periodCondition(const PeriodRowsQuery &query)
{
    return QLatin1String(" Periode = ? And CallsType = ") + QString::number(query.callsType);
}

// The ids of one salesman's rows (all without one for nullopt), ascending.
std::optional<std::vector<qint64>> salesmanRowIds(cc::engine::Database &db, const PeriodRowsQuery &query,
                                                  const std::optional<QString> &code)
{
    QString sql = QLatin1String("Select _rowid_ As RowNumber from [") + query.table + QLatin1String("] Where")
                  + periodCondition(query);
    QVariantList params{query.period};
    if (code) {
        sql += QLatin1String(" And CallsBy = ?");
        params << *code;
    } else {
        sql += QLatin1String(" And CallsBy Is Null");
    }
    const RowsPtr rows = rowsOrNone(db, sql, params);
    if (!rows)
        return std::nullopt;
    std::vector<qint64> ids;
    for (; !rows->eof(); rows->moveNext())
        ids.push_back(rows->value(0).toLongLong());
    rows->close();
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

bool placedBefore(const DatePlace &a, const DatePlace &b)
{
    if (a.dated != b.dated)
        return !a.dated;
    if (a.dated && a.day != b.day)
        return a.day < b.day;
    return a.rowNumber < b.rowNumber;
}

std::optional<DatePlace> datePlaceAt(const cc::engine::Recordset &rows)
{
    const QVariant date = rows.value(QStringLiteral("DateTRN"));
    const bool dated = date.isValid() && !date.isNull();
    if (dated && date.typeId() == QMetaType::QString)
        return std::nullopt;
    return DatePlace{dated, dated ? date.toDouble() : 0.0, rows.value(QStringLiteral("RowNumber")).toLongLong()};
}

QCoro::Task<std::optional<std::vector<qint64>>> periodRowIds(cc::engine::Database &db, PeriodRowsQuery query,
                                                             cc::os::TurnTaking &turns)
{
    const std::optional<std::vector<std::optional<QString>>> codes =
        co_await periodSalesmen(db, query.table, query.period, query.callsType, turns);
    if (!codes)
        co_return std::nullopt;
    std::vector<std::vector<qint64>> runs;
    runs.reserve(codes->size());
    for (const std::optional<QString> &code : *codes) {
        co_await turns.offer();
        std::optional<std::vector<qint64>> ids = salesmanRowIds(db, query, code);
        if (!ids)
            co_return std::nullopt;
        if (!ids->empty())
            runs.push_back(std::move(*ids));
    }
    // Merged two by two, a turn offered after each merge.
    while (runs.size() > 1) {
        std::vector<std::vector<qint64>> merged;
        merged.reserve((runs.size() + 1) / 2);
        for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
            std::vector<qint64> both;
            both.reserve(runs[r].size() + runs[r + 1].size());
            std::merge(runs[r].begin(), runs[r].end(), runs[r + 1].begin(), runs[r + 1].end(),
                       std::back_inserter(both));
            std::vector<qint64>().swap(runs[r]);
            std::vector<qint64>().swap(runs[r + 1]);
            merged.push_back(std::move(both));
            co_await turns.offer();
        }
        if (runs.size() % 2 == 1)
            merged.push_back(std::move(runs.back()));
        runs = std::move(merged);
    }
    co_return runs.empty() ? std::vector<qint64>() : std::move(runs.front());
}

QCoro::Task<bool> readPeriodRows(cc::engine::Database &db, std::vector<PeriodRowsQuery> queries,
                                 cc::os::TurnTaking &turns,
                                 std::function<bool(std::size_t query, cc::engine::Recordset &rows)> take)
{
    std::vector<qint64> ids;
    for (const PeriodRowsQuery &query : queries) {
        const std::optional<std::vector<qint64>> found = co_await periodRowIds(db, query, turns);
        if (!found)
            co_return true;
        std::vector<qint64> both;
        both.reserve(ids.size() + found->size());
        std::set_union(ids.begin(), ids.end(), found->begin(), found->end(), std::back_inserter(both));
        ids = std::move(both);
        co_await turns.offer();
    }
    std::vector<QString> statements;
    for (const PeriodRowsQuery &query : queries)
        statements.push_back(QLatin1String("Select ") + query.columns + QLatin1String(", _rowid_ As RowNumber from [")
                             + query.table + QLatin1String("] Where _rowid_ Between ? And ? And")
                             + periodCondition(query) + query.condition);
    for (std::size_t first = 0; first < ids.size();) {
        std::size_t end = first + 1;
        while (end < ids.size() && end - first < kRunIds && ids[end] - ids[end - 1] <= kRunGap)
            ++end;
        co_await turns.offer();
        for (std::size_t q = 0; q < queries.size(); ++q) {
            const RowsPtr rows = rowsOrNone(db, statements[q], {ids[first], ids[end - 1], queries[q].period});
            if (!rows)
                continue;
            const bool more = take(q, *rows);
            rows->close();
            if (!more)
                co_return false;
        }
        first = end;
    }
    co_return true;
}

} // namespace cc::reports::performance

/*
 * Finds the row ids of a period first and then reads the rows in ascending id order. periodIndexOf
 * decides how readPeriodRows gets the ids: salesman by salesman through periodRowIds, or all call
 * types at once through everyRowIdOfPeriod. The sorted ids are cut into runs, and each query reads
 * a run with its own statement. Between these steps the coroutines offer turns and stop when the
 * pass is no longer wanted. DatePlace and placedBefore let a caller restore the date order that a
 * read by id does not give.
 */
#include "reports/performance/PeriodRows.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/FigureRows.h"
#include "reports/performance/RecordCardFigureTable.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace cc::reports::performance {

namespace {

// Ids closer than this go into one run (the rows between, of other call types
// or periods, are passed over by the engine), and a run takes at most so many:
// a run is read in one go, about 30 ms at a large site, one turn's slice.
constexpr qint64 kRunGap = 64;
// Counts ids, not the span they cover: with the widest gaps a full run reaches 1023 x 64 = 65472
// past its first id.
constexpr std::size_t kRunIds = 1024;
// The period's ids read from its index at a time.
constexpr int kIdsAtATime = 16384;

// False once the pass was told to stop (the program ends) or nobody waits for it.
bool stillWanted(const cc::os::TurnTaking &turns, const PassWanted &wanted)
{
    // An empty std::function has to be tested before the call, since calling it throws.
    return !turns.stopped() && (!wanted || wanted());
}

bool sameColumn(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString periodCondition(const PeriodRowsQuery &query)
{
    // The period is a parameter and the call type is written into the text, so a statement using
    // this binds one value here, after those of any earlier placeholders.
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
        // An equality with Null never holds in SQL, so rows without a salesman need a condition of
        // their own.
        sql += QLatin1String(" And CallsBy Is Null");
    }
    const RowsPtr rows = rowsOrNone(db, sql, params);
    if (!rows)
        return std::nullopt;
    std::vector<qint64> ids;
    for (; !rows->eof(); rows->moveNext())
        ids.push_back(rows->value(0).toLongLong());
    rows->close();
    // The statement asks for no order, but the merges in periodRowIds need ascending ids.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

// The ids of every row of the period, whatever its call type, ascending, read
// from the period's index a slice at a time with turns between. nullopt when
// the table is missing or the pass is no longer wanted.
QCoro::Task<std::optional<std::vector<qint64>>> everyRowIdOfPeriod(cc::engine::Database &db, QString table,
                                                                   double period, cc::os::TurnTaking &turns,
                                                                   PassWanted wanted)
{
    const QString sql = QLatin1String("Select Top ") + QString::number(kIdsAtATime)
                        + QLatin1String(" _rowid_ As RowNumber from [") + table
                        + QLatin1String("] Where Periode = ? And _rowid_ > ? Order By _rowid_");
    std::vector<qint64> ids;
    // The lowest qint64, so that negative ids are not passed over by the first slice.
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        const bool goesOn = co_await turns.offer();
        if (!goesOn || !stillWanted(turns, wanted))
            co_return std::nullopt;
        // Opened and closed between two offers, so no recordset stays open while other work has
        // its turn.
        const RowsPtr rows = rowsOrNone(db, sql, {period, after});
        if (!rows)
            co_return std::nullopt;
        const std::size_t before = ids.size();
        for (; !rows->eof(); rows->moveNext())
            ids.push_back(rows->value(0).toLongLong());
        rows->close();
        // A slice that is not full is the last. Exactly 16384 ids take a second read, which finds
        // none.
        if (ids.size() - before < std::size_t(kIdsAtATime))
            co_return ids;
        // The next slice starts after the last id seen, which exists because this slice was full.
        after = ids.back();
    }
}

} // namespace

PeriodIndex periodIndexOf(cc::engine::Database &db, const QString &table)
{
    if (!db.tableExists(table))
        return PeriodIndex::None;
    PeriodIndex found = PeriodIndex::None;
    for (const cc::engine::IndexDef &index : db.tableDef(table).indexes()) {
        const QStringList fields = index.fields();
        if (fields.isEmpty() || !sameColumn(fields[0], "Periode"))
            continue;
        // The order of the fields counts: an index on Periode, CallsBy, CallsType is reported as
        // Period only. Further fields after these three do no harm.
        if (fields.size() >= 3 && sameColumn(fields[1], "CallsType") && sameColumn(fields[2], "CallsBy"))
            return PeriodIndex::PeriodTypeSalesman;
        // The search goes on, as a later index may still be the fuller one.
        found = PeriodIndex::Period;
    }
    return found;
}

bool placedBefore(const DatePlace &a, const DatePlace &b)
{
    // An undated row comes first whatever its id: undated row 9, then day 5 row 3, then day 5 row
    // 7. Two undated rows fall through to their ids.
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
    // Tells the caller to give up its own sorting; an empty date is no such case and gets a place.
    if (dated && date.typeId() == QMetaType::QString)
        return std::nullopt;
    return DatePlace{dated, dated ? date.toDouble() : 0.0, rows.value(QStringLiteral("RowNumber")).toLongLong()};
}

QCoro::Task<std::optional<std::vector<qint64>>> periodRowIds(cc::engine::Database &db, PeriodRowsQuery query,
                                                             cc::os::TurnTaking &turns, PassWanted wanted)
{
    // Only salesmen listed here are asked for, so a row whose CallsBy is not among them would be
    // missing from the result.
    const std::optional<std::vector<std::optional<QString>>> codes =
        co_await periodSalesmen(db, query.table, query.period, query.callsType, turns);
    if (!codes)
        co_return std::nullopt;
    std::vector<std::vector<qint64>> runs;
    runs.reserve(codes->size());
    for (const std::optional<QString> &code : *codes) {
        const bool goesOn = co_await turns.offer();
        if (!goesOn || !stillWanted(turns, wanted))
            co_return std::nullopt;
        std::optional<std::vector<qint64>> ids = salesmanRowIds(db, query, code);
        if (!ids)
            co_return std::nullopt;
        if (!ids->empty())
            runs.push_back(std::move(*ids));
    }
    // Merged two by two, a turn offered after each merge.
    while (runs.size() > 1) {
        // Each round about halves the number of runs: five become three, then two, then one. An id
        // is thus copied a few times, not once per salesman.
        std::vector<std::vector<qint64>> merged;
        merged.reserve((runs.size() + 1) / 2);
        for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
            std::vector<qint64> both;
            both.reserve(runs[r].size() + runs[r + 1].size());
            std::merge(runs[r].begin(), runs[r].end(), runs[r + 1].begin(), runs[r + 1].end(),
                       std::back_inserter(both));
            // Swapping with an empty vector gives the memory back at once, which clear() need not
            // do.
            std::vector<qint64>().swap(runs[r]);
            std::vector<qint64>().swap(runs[r + 1]);
            merged.push_back(std::move(both));
            const bool goesOn = co_await turns.offer();
            if (!goesOn || !stillWanted(turns, wanted))
                co_return std::nullopt;
        }
        // The run without a partner goes into the next round as it is.
        if (runs.size() % 2 == 1)
            merged.push_back(std::move(runs.back()));
        runs = std::move(merged);
    }
    co_return runs.empty() ? std::vector<qint64>() : std::move(runs.front());
}

// db and turns are held by reference across every co_await and must outlive the pass; the queries
// and both callbacks are the coroutine's own.
QCoro::Task<RowsRead> readPeriodRows(cc::engine::Database &db, std::vector<PeriodRowsQuery> queries,
                                     cc::os::TurnTaking &turns,
                                     std::function<bool(std::size_t query, cc::engine::Recordset &rows)> take,
                                     PassWanted wanted)
{
    std::vector<qint64> ids;
    // Only the first query's table and period are looked at, which is why all queries must share
    // them. The ids found this way include other call types, which each statement's own CallsType
    // condition drops again.
    if (!queries.empty() && periodIndexOf(db, queries.front().table) != PeriodIndex::PeriodTypeSalesman) {
        std::optional<std::vector<qint64>> found =
            co_await everyRowIdOfPeriod(db, queries.front().table, queries.front().period, turns, wanted);
        // No ids can mean a missing table or a stopped pass. If the pass is still wanted it was
        // the table, and a read of nothing counts as Whole.
        if (!found)
            co_return stillWanted(turns, wanted) ? RowsRead::Whole : RowsRead::Unwanted;
        ids = std::move(*found);
    } else {
        for (const PeriodRowsQuery &query : queries) {
            const std::optional<std::vector<qint64>> found = co_await periodRowIds(db, query, turns, wanted);
            if (!found)
                co_return stillWanted(turns, wanted) ? RowsRead::Whole : RowsRead::Unwanted;
            std::vector<qint64> both;
            both.reserve(ids.size() + found->size());
            // A union, not a merge: two queries of one call type find the same ids, and an id
            // listed twice could end one run and begin the next, so that its row was read twice.
            std::set_union(ids.begin(), ids.end(), found->begin(), found->end(), std::back_inserter(both));
            ids = std::move(both);
            const bool goesOn = co_await turns.offer();
            if (!goesOn)
                co_return RowsRead::Unwanted;
        }
    }
    std::vector<QString> statements;
    // One statement per query, at the same place in the list. The query's further condition is
    // appended as it stands and has to bring its own leading And.
    for (const PeriodRowsQuery &query : queries)
        statements.push_back(QLatin1String("Select ") + query.columns + QLatin1String(", _rowid_ As RowNumber from [")
                             + query.table + QLatin1String("] Where _rowid_ Between ? And ? And")
                             + periodCondition(query) + query.condition);
    for (std::size_t first = 0; first < ids.size();) {
        std::size_t end = first + 1;
        // Ids 10, 12, 70 and 200 make two runs, 10 to 70 and 200 alone, as the last gap of 130 is
        // over 64. A gap of exactly 64 still joins.
        while (end < ids.size() && end - first < kRunIds && ids[end] - ids[end - 1] <= kRunGap)
            ++end;
        const bool goesOn = co_await turns.offer();
        // Runs already handed to take are not undone, so after Unwanted the caller holds only part
        // of the period.
        if (!goesOn || !stillWanted(turns, wanted))
            co_return RowsRead::Unwanted;
        turns.pause();
        for (std::size_t q = 0; q < queries.size(); ++q) {
            // The values follow the placeholders: first id, last id, period.
            const RowsPtr rows = rowsOrNone(db, statements[q], {ids[first], ids[end - 1], queries[q].period});
            if (!rows)
                continue;
            // Called anew for each run, so take must carry its own state from call to call.
            const bool more = take(q, *rows);
            rows->close();
            if (!more)
                co_return RowsRead::Ended;
        }
        first = end;
    }
    co_return RowsRead::Whole;
}

} // namespace cc::reports::performance

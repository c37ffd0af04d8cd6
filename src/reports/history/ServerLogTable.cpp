#include "reports/history/ServerLogTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/TextCollation.h"
#include "platform/os/TurnTaking.h"
#include "reports/history/PatternNarrowing.h"
#include "schema/TableNames.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace cc::reports::history {

namespace {

// The ids a page of a week's log spans: some milliseconds of reading.
constexpr qint64 kLogIdsPerPage = 4000;

// The filter columns whose value names one salesman, order or transaction: a
// few hundred of the week's rows at most, which an index on the column finds.
// The others (a call type or result, a reason, an outlet type, an item, a
// division) hold a share of the week each, which the week's ranking reads
// with turns, in the order the rows are stored, sooner than a statement
// reading them one by one all at once.
constexpr const char *kNarrowingLogColumns[] = {"CallsBy", "SPNumber", "NumberTRN"};

bool narrowsTheLog(const QString &column)
{
    return std::any_of(std::begin(kNarrowingLogColumns), std::end(kNarrowingLogColumns),
                       [&column](const char *name) { return column == QLatin1String(name); });
}

// Whether the table has an ascending index that begins with the column.
bool hasIndexLedBy(const QList<engine::IndexDef> &indexes, const QString &column)
{
    return std::any_of(indexes.begin(), indexes.end(), [&column](const engine::IndexDef &index) {
        return index.ascending && index.field.compare(column, Qt::CaseInsensitive) == 0;
    });
}

// Whether two NumberTRN values are the same as the statement's sort compares them.
bool sameLogNumber(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return engine::textsEqual(a.toString(), b.toString());
}

// Where a row stands in "Order by DateTRN, NumberTRN" and then as stored.
struct LogPlace {
    bool dated = false; // DateTRN holds a number; rows without one come first
    double day = 0;
    int numberRank = 0; // the rank of its NumberTRN among the week's, equal ones alike
    qint64 id = 0;
};

// The ids of the week's rows that `condition` selects, in the order of
// "Order by DateTRN, NumberTRN" and then as stored, without sorting the
// week's rows in one statement: the NumberTRN order comes from its index
// (Ndex, read without the rows), the dates are read a range of ids at a
// time with turns between, and the sort is done here. Nothing when a
// DateTRN holds text, or when `condition` holds an equality on `narrowing`
// and an index on that column finds its rows (the statement's own order
// then, which reads only those rows). Turns are taken from `turns`, the
// listing's: once they are told to stop (the program ends), nothing, and the
// listing stops (turns.stopped()) rather than read the week in one statement.
QCoro::Task<std::optional<QList<qint64>>> weekLogIds(db::DatabasePtr db, QString table, QString condition,
                                                     QVariantList params, std::optional<QString> narrowing,
                                                     os::TurnTaking &turns)
{
    const QList<engine::IndexDef> indexes = db->tableDef(table).indexes();
    if (narrowing && hasIndexLedBy(indexes, *narrowing))
        co_return std::nullopt;
    // Without an index on NumberTRN (a table of an older version) each walk
    // would read the whole table: the statement alone then.
    if (!hasIndexLedBy(indexes, QStringLiteral("NumberTRN")))
        co_return std::nullopt;
    const QString from = QLatin1String(" from [") + table + QLatin1String("]");
    // The NumberTRN order, walked along its index (Ndex) a page at a time from
    // the number the page before ended on: the rows of a number equal to the
    // last of a page may go on in the next, so that number's rows are read
    // again there, whole.
    QHash<qint64, int> rankOf;
    int rank = 0; // rank 0: no number, first
    {
        const db::RecordsetPtr unnumbered = db->openRecordset(
            QLatin1String("Select _rowid_ As RowNumber") + from + QLatin1String(" Where NumberTRN Is Null"),
            engine::RecordsetType::Snapshot);
        for (; !unnumbered->eof(); unnumbered->moveNext())
            rankOf.insert(unnumbered->value(0).toLongLong(), rank);
        unnumbered->close();
    }
    std::optional<QVariant> pageFrom;
    qint64 pageRows = kLogIdsPerPage;
    for (;;) {
        const bool goesOn = co_await turns.offer();
        if (!goesOn)
            co_return std::nullopt; // the program ends: its caller sees turns.stopped()
        const QString numbersSql = QLatin1String("Select TOP ") + QString::number(pageRows)
                                   + QLatin1String(" NumberTRN, _rowid_ As RowNumber") + from
                                   + (pageFrom ? QLatin1String(" Where NumberTRN >= ?")
                                               : QLatin1String(" Where NumberTRN Is Not Null"))
                                   + QLatin1String(" Order by NumberTRN");
        const db::RecordsetPtr numbers = db->openRecordset(numbersSql, engine::RecordsetType::Snapshot,
                                                           pageFrom ? QVariantList{*pageFrom} : QVariantList());
        std::vector<std::pair<QVariant, qint64>> page;
        for (; !numbers->eof(); numbers->moveNext())
            page.emplace_back(numbers->value(0), numbers->value(1).toLongLong());
        numbers->close();
        const bool lastPage = qint64(page.size()) < pageRows;
        std::size_t end = page.size();
        if (!lastPage) {
            while (end > 0 && sameLogNumber(page[end - 1].first, page.back().first))
                --end;
            if (end == 0) {
                pageRows *= 2; // one number fills the page: a larger one
                continue;
            }
        }
        for (std::size_t i = 0; i < end; ++i) {
            if (i == 0 || !sameLogNumber(page[i - 1].first, page[i].first))
                ++rank;
            rankOf.insert(page[i].second, rank);
        }
        if (lastPage)
            break;
        pageFrom = page[end].first;
        pageRows = kLogIdsPerPage;
    }
    const bool datesNext = co_await turns.offer();
    if (!datesNext)
        co_return std::nullopt; // the program ends
    const auto rowIdAt = [&db, &from](QLatin1String which) {
        const db::RecordsetPtr edge =
            db->openRecordset(QLatin1String("Select ") + which + QLatin1String("(_rowid_)") + from,
                              engine::RecordsetType::Snapshot);
        const QVariant id = edge->eof() ? QVariant() : edge->value(0);
        edge->close();
        return id;
    };
    // Each alone, so that the engine finds it at the end of the table.
    const QVariant bottom = rowIdAt(QLatin1String("Min"));
    const QVariant top = rowIdAt(QLatin1String("Max"));
    std::vector<LogPlace> places;
    places.reserve(rankOf.size());
    if (top.isValid() && !top.isNull()) {
        const QString page = QLatin1String("Select _rowid_ As RowNumber, DateTRN") + from
                             + QLatin1String(" Where _rowid_ >= ? And _rowid_ < ?")
                             + (condition.isEmpty() ? QString() : QLatin1String(" And ") + condition);
        const qint64 last = top.toLongLong();
        for (qint64 low = bottom.toLongLong(); low <= last; low += kLogIdsPerPage) {
            const bool goesOn = co_await turns.offer();
            if (!goesOn)
                co_return std::nullopt; // the program ends
            QVariantList pageParams{low, low + kLogIdsPerPage};
            pageParams << params;
            const db::RecordsetPtr rows = db->openRecordset(page, engine::RecordsetType::Snapshot, pageParams);
            for (; !rows->eof(); rows->moveNext()) {
                const qint64 id = rows->value(0).toLongLong();
                const auto rank = rankOf.constFind(id);
                if (rank == rankOf.constEnd())
                    continue; // stored after the listing began
                const QVariant day = rows->value(1);
                const bool dated = day.isValid() && !day.isNull();
                if (dated && day.typeId() == QMetaType::QString)
                    co_return std::nullopt;
                places.push_back({dated, dated ? day.toDouble() : 0.0, *rank, id});
            }
            rows->close();
        }
    }
    const bool sortNext = co_await turns.offer();
    if (!sortNext)
        co_return std::nullopt; // the program ends
    std::sort(places.begin(), places.end(), [](const LogPlace &a, const LogPlace &b) {
        if (a.dated != b.dated)
            return !a.dated;
        if (a.dated && a.day != b.day)
            return a.day < b.day;
        if (a.numberRank != b.numberRank)
            return a.numberRank < b.numberRank;
        return a.id < b.id;
    });
    QList<qint64> ids;
    ids.reserve(qsizetype(places.size()));
    for (const LogPlace &place : places)
        ids.append(place.id);
    co_return ids;
}

} // namespace

ListingQuery weekLog(const QString &periodCode, const ServerLogSelection &selection)
{
    ListingQuery query;
    query.year = periodCode.left(4);
    query.table = schema::serverLogTableName(db::dataSuffix(), schema::PeriodCode{periodCode});
    QString sql = QLatin1String("Select * from [") + query.table + QLatin1String("]");
    if (selection.dateFlag == 0 || selection.dateFlag == 1) {
        QStringList conditions;
        if (selection.dateFlag == 1) {
            conditions << QStringLiteral("DateTRN = ?");
            query.params << selection.day;
        }
        std::optional<QString> narrowing;
        if (selection.column) {
            // A value naming one salesman, order or transaction is also
            // compared by an equality, which the column's index serves.
            std::optional<PatternNarrowing> equality;
            if (narrowsTheLog(*selection.column))
                equality = narrowingBesidePattern(selection.pattern, PatternColumn::Text);
            if (equality)
                narrowing = *selection.column;
            addPatternCondition(conditions, query.params, *selection.column, selection.pattern, equality);
        }
        if (!conditions.isEmpty())
            sql += QLatin1String(" Where ") + conditions.join(QLatin1String(" And "));
        sql += QLatin1String(" Order by DateTRN, NumberTRN");
        const QString table = query.table;
        const QString condition = conditions.join(QLatin1String(" And "));
        const QVariantList params = query.params;
        query.orderedIds = [table, condition, params, narrowing](db::DatabasePtr db, os::TurnTaking &turns) {
            return weekLogIds(std::move(db), table, condition, params, narrowing, turns);
        };
    } else {
        sql += QLatin1String(" Order by NoUrut");
    }
    query.sql = sql;
    // A whole week's log may hold a hundred thousand rows: read by id as listed.
    query.keyedRows = true;
    return query;
}

} // namespace cc::reports::history

// The rows of one period and call type of a year's sales record card, for a
// pass over a whole period (a level-0 figure). The rows of a day's calls of
// every salesman are stored together, so one salesman's rows of a period lie
// each on a page of its own among the others': read a salesman at a time, a
// large site's period would have each of its pages read (and decrypted) once
// per salesman on it. So the period's row ids are found first from an index
// alone (no row is read), then the rows are read in the order they were
// stored, a run of close ids at a time, so that each page is read once.
//
// The ids come from the index on period, call type and salesman, a salesman
// at a time; where the file lacks it (an index repair that failed, a file
// the calendar arrival has not reached yet, one put back from an older
// back-up), from the period's index, every call type's ids of the period at
// once: asked for one salesman after another, each of those reads would pass
// every row of the period.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::performance {

// Where a row read with its id ("RowNumber") stands in the order of
// "Order by DateTRN": the rows without a date first, then by day; rows of one
// day in the order they were stored.
struct DatePlace {
    bool dated = false; // DateTRN holds a number (else it is empty)
    double day = 0;
    qint64 rowNumber = 0;
};

bool placedBefore(const DatePlace &a, const DatePlace &b);

// The place of the current row; nullopt when its DateTRN holds a text, whose
// place among the others only the engine's own sort gives.
std::optional<DatePlace> datePlaceAt(const cc::engine::Recordset &rows);

// What the record card's indexes offer a read of a whole period.
enum class PeriodIndex {
    PeriodTypeSalesman, // an index on period, call type and salesman
    Period,             // an index led by the period, no more
    None,               // neither: only a statement that reads the period's rows finds them
};

// Of the table `table`; None when it is missing.
PeriodIndex periodIndexOf(cc::engine::Database &db, const QString &table);

// Whether somebody still waits for a pass (its client has not gone). Checked
// at each turn; an empty one (nullptr) always answers true.
using PassWanted = std::function<bool()>;

struct PeriodRowsQuery {
    QString table;      // the year's record card
    double period = 0;  // Periode, compared as a number
    int callsType = 0;  // CallsType
    QString columns;    // the columns read ("Code, SPNumber, ..."); "RowNumber" is the row's id
    QString condition;  // further conditions (" And CallsResult = 1"), or none
};

// The ids of the rows of the query's period and call type, ascending, from
// the index on period, call type and salesman; turns offered between
// salesmen and between merges. nullopt when the table is missing or the pass
// is no longer wanted (nobody waits, or the program ends: turns.stopped()).
QCoro::Task<std::optional<std::vector<qint64>>> periodRowIds(cc::engine::Database &db, PeriodRowsQuery query,
                                                             cc::os::TurnTaking &turns, PassWanted wanted = nullptr);

// How a read of a period's rows ended.
enum class RowsRead {
    Whole,    // every row was read (none when the table is missing)
    Ended,    // `take` ended it
    Unwanted, // nobody waited for it any more, or the program ends (turns.stopped())
};

// Reads the rows of each query (the same table and period), in the order they
// were stored: the ids of all of them together are taken a run of close ids
// at a time, and each query's rows of that run are read with its own
// condition, one after the other while the run's pages are still held. `take`
// gets the query's place in `queries` and its open rows (on their first row;
// it moves through them itself); a turn is offered after each run, and the
// read ends there once `wanted` says nobody waits for it. `take` returning
// false ends the pass. For a table with an index led by the period (see
// PeriodIndex): where it has none, finding the ids reads every row.
QCoro::Task<RowsRead> readPeriodRows(cc::engine::Database &db, std::vector<PeriodRowsQuery> queries,
                                     cc::os::TurnTaking &turns,
                                     std::function<bool(std::size_t query, cc::engine::Recordset &rows)> take,
                                     PassWanted wanted = nullptr);

} // namespace cc::reports::performance

// The recount of the open-outlet counters from the rows they count. Earlier
// versions counted by other rules (a customer's division row was not counted
// on its own, a sub-route or a salesman that moved left its rows' counts
// behind, a type in another letter case was dropped), and the counters are
// kept by steps, never recounted: a file written so keeps its drift for ever.
// Once in the life of a current database, at the start-up upgrades, every
// outlet-position table is rewritten to what its rows count, by the rule of
// OutletCountingRule.h: a row whose count differs takes the recount, a row no
// customer or division row stands for goes, and the missing tables and rows
// are made (every other total 0). The new counts and the guard row
// (VerifiedOpenOutletCounters) are one write step, so a recount cut short runs
// again at the next start; once the guard row says done, nothing is read.
//
// The guard row's Status is the number of the counting rule the recount
// followed. Rule 1 counted nothing while the file had no outlet-type table,
// where the saves count every type under itself; rule 2 reads a missing table
// as the saves do, so a file recounted by rule 1 is recounted once more.
#pragma once

#include <QCoro/QCoroTask>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

// The counting rule the recount follows (the guard row's Status once done).
inline constexpr int kOutletCountingRule = 2;

struct RecountFigures {
    int rowsCounted = 0;     // customers and division rows read
    int countersChanged = 0; // counter rows written, added or deleted
};

// Rewrites every outlet-position table of the data suffix to the recount,
// inside the caller's write step. Raises the engine's DbError when a table
// cannot be read or written (the outlet types too, when their table exists:
// a recount without them would empty or swell every counter). Also the step
// of the request that makes the outlet-type table: from then on the
// registered types alone count.
RecountFigures recountOutletPositions(engine::Database &current);

// The start-up step: the recount and its guard row, once, on a handle of its
// own; a failure is logged and leaves the file as it was (the recount runs
// again at the next start).
QCoro::Task<> RecountOutletPositions();

} // namespace cc::master::outlets

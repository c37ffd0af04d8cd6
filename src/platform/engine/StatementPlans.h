// The plans the engine below makes for the statements it runs, for the tests
// and measurements that check that a read finds its rows by an index that
// narrows to them: each statement as it is prepared (or taken ready-made),
// with the steps EXPLAIN QUERY PLAN gives for it on its own file at that
// moment ("SEARCH TABLE t USING INDEX t$Ndex7 (DescCode=?)", "SCAN TABLE t",
// "USE TEMP B-TREE FOR ORDER BY").
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace cc::engine {

struct StatementPlan {
    QString sql;       // the statement as the engine runs it, translated
    QString file;      // the path of the file it runs on
    QStringList steps; // one line per step of the plan
};

using PlanObserver = std::function<void(const StatementPlan &)>;

// From now on every read, change or removal the engine prepares (a SELECT,
// UPDATE, DELETE or INSERT) is handed to `observer` with its plan, unless it
// does not compile (a missing table); an empty observer ends it. While none is set, nothing more is done. The
// observer must not run statements itself.
void observePlans(PlanObserver observer);

// True while an observer is set.
bool plansObserved();

// The steps of the plan of `sql` (as the engine runs it) on `db`; empty when
// it does not compile there. Internal to the engine layer.
QStringList planSteps(sqlite3 *db, const QString &sql);

// Hands the statement to the observer, if one is set; `db` is the connection
// it is prepared on. Internal to the engine layer.
void notePlan(sqlite3 *db, const QString &sql);

} // namespace cc::engine

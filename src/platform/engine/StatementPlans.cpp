/*
 * Asks SQLite for the plan of a statement and hands it to one process-wide observer. notePlan()
 * leaves early when no observer is set or the text is of another kind, so the extra prepare is
 * paid only while someone watches.
 */
#include "platform/engine/StatementPlans.h"

#include <sqlite3.h>

#include <utility>

namespace cc::engine {

namespace {

PlanObserver &planObserver()
{
    static PlanObserver observer;
    return observer;
}

bool hasPlan(const QString &sql)
{
    const QString head = sql.trimmed().left(7).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("UPDATE"))
           || head.startsWith(QLatin1String("DELETE")) || head.startsWith(QLatin1String("INSERT"));
}

} // namespace

QStringList planSteps(sqlite3 *db, const QString &sql)
{
    const QByteArray text = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    QStringList steps;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) == SQLITE_OK) {
        // The step's text is the last column of each plan row; the ones before it are numbers that
        // place the step in the tree.
        const int detail = sqlite3_column_count(stmt) - 1;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, detail)));
    }
    // After a failed prepare stmt is still null, which sqlite3_finalize() accepts, and the list
    // comes back empty.
    sqlite3_finalize(stmt);
    return steps;
}

void observePlans(PlanObserver observer)
{
    planObserver() = std::move(observer);
}

bool plansObserved()
{
    return bool(planObserver());
}

void notePlan(sqlite3 *db, const QString &sql)
{
    if (!planObserver() || !hasPlan(sql))
        return;
    // One that does not compile (its table is missing) fails as it is prepared: it runs nowhere.
    const QStringList steps = planSteps(db, sql);
    if (steps.isEmpty())
        return;
    const char *file = sqlite3_db_filename(db, "main");
    // A copy: the observer may end the observing.
    const PlanObserver observer = planObserver();
    observer({sql, QString::fromUtf8(file ? file : ""), steps});
}

} // namespace cc::engine

// The check that a read of one customer, salesman, period or week finds its
// rows by an index that narrows to them. A recorder takes every statement the
// engine prepares while it lives, with the plan the engine below makes for it
// on its own file (engine/StatementPlans.h); the verdict judges each one that
// names such a column in an equality (or, for a number, in the narrow range of
// "BETWEEN ? AND ?" that stands for one):
//   - a step that scans a table (the table, or the whole of an index) fails;
//   - a step that searches a table by an index whose conditions are all on
//     columns of a few values (a call type, a call result, a theme) fails:
//     such an index narrows to a large share of the table; one that also
//     bounds the row ids passes (ids the caller found by a narrowing index);
//   - a read that names a customer or a salesman must search by a customer,
//     a salesman or a document number (one order, one transaction), never by
//     its period alone: a period holds every customer's and salesman's rows.
// Statements without such an equality are not judged.
#pragma once

#include "platform/engine/StatementPlans.h"
#include "support/DbTestSupport.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace cc::test {

// The columns that name one customer or salesman, and one period or week.
const QStringList &customerOrSalesmanColumns();
const QStringList &periodOrWeekColumns();
// The columns that name one document (an order, a transaction, a reference).
const QStringList &documentColumns();
// The columns of a few values each.
const QStringList &fewValueColumns();

struct PlanVerdict {
    bool judged = false;  // the statement names a narrowing column in an equality
    QString failure;      // why its plan fails; empty when it passes
};

PlanVerdict judgePlan(const cc::engine::StatementPlan &plan);

// Every statement the engine prepares while it lives, with its plan, as often
// as it is prepared.
class PlanRecorder {
public:
    PlanRecorder();
    ~PlanRecorder();
    PlanRecorder(const PlanRecorder &) = delete;
    PlanRecorder &operator=(const PlanRecorder &) = delete;

    const std::vector<cc::engine::StatementPlan> &plans() const { return plans_; }
    // The number of judged statements from `from` on (a position in plans()).
    int judged(std::size_t from = 0) const;
    // Each judged statement whose plan fails (each text once per file), with
    // the failure and the plan.
    QStringList failures() const;

private:
    std::vector<cc::engine::StatementPlan> plans_;
};

// The engine-layer fixture whose every test must also pass the check: each
// read of a customer, salesman or period its code runs narrows to its rows on
// the tables the test made (by their creators, with the indexes their layouts
// declare).
class PlanCheckedDbTest : public cc::engine::test::DbTest {
protected:
    void TearDown() override
    {
        const QStringList failures = recorder_.failures();
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        DbTest::TearDown();
    }

private:
    PlanRecorder recorder_;
};

} // namespace cc::test

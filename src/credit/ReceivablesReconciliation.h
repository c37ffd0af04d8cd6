// The operator's recalculation of remaining credit (`ReconcileReceivables`).
// It first repairs the sales-invoice module's receivables, then sets every
// customer's CreditRemains to its CreditLimit less the open amount of the
// rebuilt summary:
//   1. type-13 rows with a positive SalesAmount lose their sales and tax;
//   2. an invoice whose balance rounds to 0 goes to the year's archive with every
//      row of its number, customer and group;
//   3. a settlement row whose number has no invoice for its customer is archived
//      (type 13, or type 12 without group) or parked in PendingDetailARCard with
//      its PendingARSummaryOutlet row (type 12 with a group);
//   4. duplicate invoice rows (same number, type, customer and group) leave one;
//   5. ARSummaryOutlet is rebuilt from the invoice rows (null sums count as 0);
//   6. summary rows without invoice rows go;
//   7./8. general rows ("$General$" summary rows) and division rows (their
//      GroupCode) get CreditRemains := CreditLimit - open amount, the limit when
//      there is none; not clamped.
// Each move of a row set (archive, parking, duplicates) and each row's update is
// one write step: a failure leaves no row half-moved. It yields to the event
// loop after every row. A failure ends the run at once with ReconciliationFailed
// naming the step; what earlier rows did stays. So does the program's end,
// which stops the run after the row in hand (Stopped).
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace cc::engine {
class Database;
}

namespace cc::credit {

// The three files of a run; a side whose files could not be opened is null.
struct ReconciliationFiles {
    std::shared_ptr<engine::Database> callsCycle;       // this module's current database
    std::shared_ptr<engine::Database> salesInvoice;     // SvrSumSI
    std::shared_ptr<engine::Database> salesInvoiceYear; // SvTrnSI + yyyy
    QString year;                                       // yyyy of the current period code
};

// What a run shows as it goes; every member may be empty.
struct ReconciliationProgress {
    std::function<void(const QString &)> section; // "AR Section", "Credit-Remaining Updating...", ""
    std::function<void(const QString &)> step;    // "Verified AR-Details vs AR-Summary"
    std::function<void(const QString &)> item;    // the current row's code
    std::function<void(int rows)> beginWalk;      // a walk of `rows` rows begins
    std::function<void()> rowDone;
};

class ReconciliationFailed : public std::runtime_error
{
public:
    ReconciliationFailed(QString step, const QString &reason);
    const QString &step() const { return step_; }
    const QString &reason() const { return reason_; }

private:
    QString step_;
    QString reason_;
};

enum class ReconciliationOutcome {
    SideMissing, // one side was not opened: nothing changed
    Done,
    Stopped // the program ends: the rows done so far keep what was done to them
};

// Raises ReconciliationFailed when a table cannot be made or any statement fails.
QCoro::Task<ReconciliationOutcome> ReconcileReceivables(ReconciliationFiles files, ReconciliationProgress progress);

} // namespace cc::credit

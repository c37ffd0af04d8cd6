/*
 * Works in two phases: it first reads the balance of each credit row from the sales-invoice
 * database and keeps the non-zero ones in memory, then writes them to the current database
 * together with the record that the check was made. Nothing is written while reading, so leaving
 * the loop early needs no undoing. The arrival step at the end wraps the check and turns its
 * outcome or exception into a log line.
 */
#include "credit/RemainingCreditCheck.h"

#include "credit/CreditRemainsTable.h"
#include "credit/ReceivableBalances.h"
#include "credit/SalesInvoiceFiles.h"
#include "credit/VerifiedCreditTable.h"
#include "db/DatabaseFiles.h"
#include "db/FormatConversion.h"
#include "db/Openers.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/SystemCalls.h"
#include "platform/ui/Beep.h"
#include "platform/text/Padding.h"

#include <QDebug>

#include <chrono>
#include <exception>

namespace cc::credit {

namespace {

constexpr int kMissingDataBeeps = 16;

// A write put off until all rows are read. With a CreditLimit of 1000 and a balance of 250, the
// row ends with a CreditRemains of 750.
struct RemainsChange {
    CreditRow row;
    double balance = 0;
};

// The progress window's line for a changed row, shown while the check reads.
void showProgress(const CreditRow &row)
{
    const db::MaintenanceProgress &progress = db::maintenanceProgress();
    if (progress.step)
        progress.step(QStringLiteral("Division: ") + text::trimBlanks(row.group) + QStringLiteral(" - ")
                          + text::trimBlanks(row.code),
                      0);
}

void hideProgress()
{
    const db::MaintenanceProgress &progress = db::maintenanceProgress();
    if (progress.hide)
        progress.hide();
}

// Hides the progress window however the check ends.
struct ProgressShown {
    // Runs on each co_return and when an exception unwinds the coroutine, also when no row was
    // ever shown.
    ~ProgressShown() { hideProgress(); }
};

} // namespace

QCoro::Task<CreditCheckOutcome> VerifyCustomerRemainingCredit(CreditServices services)
{
    db::SlotDatabases own;
    co_await db::OpenFileCustomerOnline(own);
    const db::DatabasePtr current = own.DepoDatabase;
    if (isRemainingCreditVerified(*current))
        co_return CreditCheckOutcome::AlreadyVerified;

    const std::optional<QString> folder = salesInvoiceFolderFromRegistry();
    // An unset location and files that cannot be found both end as null here and share the branch
    // below.
    const std::shared_ptr<engine::Database> salesInvoice = folder ? openSalesInvoiceDatabase(*folder) : nullptr;
    if (!salesInvoice) {
        for (int i = 0; i < kMissingDataBeeps; ++i)
            ui::beep();
        co_return CreditCheckOutcome::SalesInvoiceDataMissing;
    }

    // Read first, yielding after every row; write everything at the end.
    const QString suffix = db::dataSuffix();
    const std::vector<CreditRow> rows = creditRowsInCodeOrder(*current, suffix);
    std::vector<RemainsChange> changes;
    const ProgressShown shown;
    for (const CreditRow &row : rows) {
        const double balance =
            receivableBalance(*salesInvoice, text::trimBlanks(row.code), text::trimBlanks(row.group));
        // A negative balance counts too: -50 against a limit of 1000 gives 1050.
        if (balance != 0) {
            changes.push_back({row, balance});
            showProgress(row);
        }
        const bool goesOn = co_await os::postedTurn();
        if (!goesOn) {
            salesInvoice->close();
            co_return CreditCheckOutcome::Stopped;
        }
    }
    salesInvoice->close();

    const QDate day = services.today();
    const QTime time = os::ProgramClock::time();
    // Declared outside the block so that the write step is closed before the coroutine suspends on
    // the ticket; no other event runs while the step is open.
    engine::CommitTicket stored;
    {
        engine::WriteStep step(QStringLiteral("VerifyCustomerRemainingCredit"));
        for (const RemainsChange &change : changes)
            setRemainsFromBalance(*current, suffix, change.row, change.balance);
        // Recorded even when no row had a balance; otherwise such a database would be read through
        // again at each arrival.
        recordRemainingCreditVerified(*current, day, time);
        stored = step.end();
    }
    co_await stored;
    co_return CreditCheckOutcome::Verified;
}

// AlreadyVerified and Stopped are passed over without a log line.
QCoro::Task<> RecountRemainingCredit(CreditServices services)
{
    try {
        const CreditCheckOutcome outcome = co_await VerifyCustomerRemainingCredit(std::move(services));
        if (outcome == CreditCheckOutcome::Verified)
            qInfo().noquote() << QStringLiteral("VerifyCustomerRemainingCredit: done");
        if (outcome == CreditCheckOutcome::SalesInvoiceDataMissing)
            qWarning().noquote() << QStringLiteral("VerifyCustomerRemainingCredit: the sales-invoice data was not "
                                                   "found; the check is tried again at the next arrival");
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("VerifyCustomerRemainingCredit: %1; the check is tried again at "
                                               "the next arrival")
                                    .arg(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace cc::credit

/*
 * Takes one recalculation of remaining credit from the operator's confirmation to the closing
 * message box. load and closed bracket the window's lifetime and stop and restart the listeners,
 * with listenersClosed_ making the restart happen once per load. run opens the files of both
 * sides, passes them to ReconcileReceivables and turns its outcome or exception into a report,
 * while running_ marks a confirmed run in progress.
 */
#include "credit/CreditRecalculation.h"

#include "credit/SalesInvoiceFiles.h"
#include "platform/engine/Database.h"
#include "platform/ui/MessageBox.h"

#include <QDebug>

#include <exception>

namespace cc::credit {

namespace {

// Each side's file opened or null; what failed is logged without any password.
template <typename Fn>
std::shared_ptr<engine::Database> tryOpen(const char *what, Fn open)
{
    // A failure becomes a null pointer instead of an exception, so when one side does not open the
    // other is still tried.
    try {
        return open();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Recalculation:" << what << "does not open:" << e.what();
        return nullptr;
    }
}

QString missingSides(const ReconciliationFiles &files)
{
    QStringList sides;
    if (!files.callsCycle)
        sides << QStringLiteral("the Calls-Cycle data (DuruzaDULocation)");
    // The two sales-invoice files count as one side, so the operator sees it named once whichever
    // of them is missing.
    if (!files.salesInvoice || !files.salesInvoiceYear)
        sides << QStringLiteral("the Sales-Invoice data (ServerSILocation)");
    return sides.join(QStringLiteral(" and "));
}

} // namespace

ReconciliationFiles openRecalculationFiles(const QString &year)
{
    ReconciliationFiles files;
    files.year = year;
    if (const auto own = moduleFolderFromRegistry(QStringLiteral("DuruzaDULocation")))
        files.callsCycle = tryOpen("SvrSumCC", [&] { return openCallsCycleDatabase(*own); });
    if (const auto si = moduleFolderFromRegistry(QStringLiteral("ServerSILocation"))) {
        files.salesInvoice = tryOpen("SvrSumSI", [&] {
            return openModuleDatabase(siblingLocalDatabasePath(*si), salesInvoiceDatabasePath(*si), false);
        });
        // The year's file is tried only after the first sales-invoice file has opened, because one
        // without the other already makes the side incomplete.
        if (files.salesInvoice)
            files.salesInvoiceYear =
                tryOpen("SvTrnSI", [&] { return openWithLocalPassword(salesInvoiceYearDatabasePath(*si, year)); });
    }
    return files;
}

void closeRecalculationFiles(ReconciliationFiles &files)
{
    // Each file has its own try, so an error in closing one does not leave the others open. The
    // pointer is reset either way, and a second call finds only nulls.
    for (std::shared_ptr<engine::Database> *db : {&files.callsCycle, &files.salesInvoice, &files.salesInvoiceYear}) {
        try {
            if (*db)
                (*db)->close();
        } catch (const std::exception &) {
        }
        db->reset();
    }
}

CreditRecalculation::CreditRecalculation(Services services, View view)
    : services_(std::move(services)), view_(std::move(view))
{
}

CreditRecalculation::~CreditRecalculation()
{
    // Covers an object destroyed without closed having been called; after an earlier closed the
    // flag makes this do nothing.
    closed();
}

void CreditRecalculation::load()
{
    if (services_.closeListeners)
        services_.closeListeners();
    listenersClosed_ = true;
}

void CreditRecalculation::closed()
{
    if (!listenersClosed_)
        return;
    // Cleared before the call, so a nested or repeated closed does not start the listeners twice.
    listenersClosed_ = false;
    if (services_.listenAgain)
        services_.listenAgain();
}

QCoro::Task<> CreditRecalculation::run()
{
    if (running_)
        co_return;
    // Taken before the first wait: the window may drop its pointer while a box or the
    // reconciliation is pending, and the members are used afterwards. The object must already be
    // owned by a shared_ptr.
    const std::shared_ptr<CreditRecalculation> self = shared_from_this();
    const ui::Answer first =
        co_await ui::messageBox(kRecalculateQuestion, ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::Cancel);
    if (first != ui::Answer::OK)
        co_return;
    const ui::Answer second =
        co_await ui::messageBox(kRecalculateReconfirm, ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::Cancel);
    if (second != ui::Answer::OK)
        co_return;

    // Set only after both confirmations, so a cancelled question leaves nothing to undo.
    running_ = true;
    if (view_.setEnabled)
        view_.setEnabled(false);
    const QString year = services_.year ? services_.year() : QString();
    ReconciliationFiles files = services_.openFiles ? services_.openFiles(year) : openRecalculationFiles(year);

    QString report;
    ui::Icon icon = ui::Icon::Information;
    try {
        const ReconciliationOutcome outcome = co_await ReconcileReceivables(files, view_.progress);
        if (outcome == ReconciliationOutcome::Stopped) {
            // The program ends: no box, nothing more to show.
            closeRecalculationFiles(files);
            running_ = false;
            co_return;
        }
        if (outcome == ReconciliationOutcome::Done) {
            report = kRecalculateDone;
        } else {
            report = QStringLiteral("RECALCULATE Credit-Remaining was not done: ") + missingSides(files)
                     + QStringLiteral(" could not be opened. Nothing was changed.");
            icon = ui::Icon::Exclamation;
        }
    } catch (const ReconciliationFailed &failed) {
        // Only the text and icon are prepared here, since C++ allows no co_await inside a catch
        // block; the box is shown further down.
        qWarning().noquote() << "Recalculation stopped:" << failed.what();
        report = QStringLiteral("RECALCULATE Credit-Remaining stopped at ") + failed.step()
                 + QStringLiteral(": ") + failed.reason()
                 + QStringLiteral("\r\nWhat was done before it is kept; run it again to finish.");
        icon = ui::Icon::Critical;
    }
    // Closed before the box is shown, so the files are not held open while the operator reads it.
    closeRecalculationFiles(files);

    // The window stays disabled and running_ stays true until this box is answered, so another run
    // is refused until then.
    co_await ui::messageBox(report, icon);
    if (view_.resetProgress)
        view_.resetProgress();
    if (view_.setEnabled)
        view_.setEnabled(true);
    running_ = false;
}

} // namespace cc::credit

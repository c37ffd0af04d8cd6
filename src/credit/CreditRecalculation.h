// What the recalculation window does, without its widgets: the listeners of the
// three service ports closed while it is open and listening again however it
// closes; a run that asks twice (Cancel the default), opens this server's side
// (DuruzaDULocation) and the sales-invoice side (ServerSILocation), reconciles
// and tells the operator how it ended; then the progress area is reset, the
// files closed and the window enabled again.
//
// The completion box shows only after a complete run. A side that could not be
// opened, or a step that failed, is reported by a box of its own, and the window
// is enabled again all the same.
#pragma once

#include "credit/ReceivablesReconciliation.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace cc::credit {

inline const QString kRecalculateQuestion = QStringLiteral("Are you sure to RECALCULATE Credit-Remaining?");
inline const QString kRecalculateReconfirm = QStringLiteral("Just to Re-Confirm your Decision.\r\n\r\n")
                                             + QStringLiteral("Are you sure to RECALCULATE Credit-Remaining?");
inline const QString kRecalculateDone = QStringLiteral("RECALCULATE Credit-Remaining had been successfully DONE.");

// The files of both sides for the year (yyyy of the current period code): a side
// whose folder, files or ComputerSetup row is missing, or whose file does not
// open, is left null. Never raises.
ReconciliationFiles openRecalculationFiles(const QString &year);

// Closes what a run opened; errors ignored.
void closeRecalculationFiles(ReconciliationFiles &files);

// Held in a shared_ptr: a run keeps it alive until it ends.
class CreditRecalculation : public std::enable_shared_from_this<CreditRecalculation>
{
public:
    struct Services {
        std::function<void()> closeListeners; // the client-module, user-ID and transaction listeners
        std::function<void()> listenAgain;
        std::function<QString()> year;        // yyyy of the current period code
        std::function<ReconciliationFiles(const QString &year)> openFiles; // empty: openRecalculationFiles
    };
    struct View {
        ReconciliationProgress progress;
        std::function<void(bool enabled)> setEnabled; // disabled, with the busy pointer, during a run
        std::function<void()> resetProgress;          // bars and red labels hidden, lines emptied, title restored
    };

    CreditRecalculation(Services services, View view);
    ~CreditRecalculation();

    // The window's load: the three listeners stop taking new connections.
    void load();
    // Every way the window closes: the listeners listen again (once).
    void closed();

    bool running() const { return running_; }

    // One run, started by "A c t i o n".
    QCoro::Task<> run();

private:
    Services services_;
    View view_;
    bool listenersClosed_ = false;
    bool running_ = false;
};

} // namespace cc::credit

// Holds the requests of the services while the close-all has their database
// files closed (compaction, rebuild, back-up and restore work on them), and
// lets the close-all wait until the requests that were already running have
// ended. The acknowledgements that the replies of those requests wait for
// pass it, so that they can end. Connections accepted earlier stay open
// meanwhile: what they send is kept waiting at the gate and served once the
// listeners are back (in turns of the loop, a slice of them at a time:
// HeldRequests.h), or, when the gate stays closed longer than the hold limit,
// refused with the command's error reply. Every wait here is bounded.
#pragma once

#include "net/DispatchTable.h"
#include "startup/HeldRequests.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace cc::startup {

// The error text of a request that waited at the gate longer than the limit.
inline constexpr QStringView kHeldTooLong = u"The server is closing its databases. Please try again.";

class RequestGate : public QObject {
    Q_OBJECT

public:
    // `holdLimit`: how long a request waits at a closed gate.
    static std::shared_ptr<RequestGate> create(std::chrono::milliseconds holdLimit);
    ~RequestGate() override;

    struct DrainWait; // one wait of drained()

    // A copy of the table whose handlers pass the gate first; entries without a
    // handler (answered "Not available."), the acknowledgements (which the
    // replies of running requests wait for), the follow-ups (which answer from
    // the connection's record, never from a file) and the commands in
    // `passThrough` are left as they are.
    net::DispatchTablePtr guarded(const net::DispatchTable &table, const QStringList &passThrough = {});

    void close();
    void open();
    // Opens the gate for good: the requests held at it end without being
    // served (their service is going away).
    void dismiss();
    bool isClosed() const { return closed_; }
    // Requests past the gate whose handler has not ended.
    int running() const { return running_; }

    // Waits until no request runs, at most `limit`; false when some still ran,
    // or when the gate went meanwhile (its service is going away). The wait is
    // resumed through a call posted to the thread's loop, which the program's
    // end delivers too.
    QCoro::Task<bool> drained(std::chrono::milliseconds limit);

    std::chrono::milliseconds holdLimit() const { return holdLimit_; }

    // When whole-file work done while the gate is closed (the compaction of
    // the close-all) must have ended: half the hold limit after the gate
    // closed, so that a request held since then is served within the limit,
    // the files opened again and the request run included.
    QDeadlineTimer wholeFileWorkUntil() const;

Q_SIGNALS:
    void opened();
    void idle();

private:
    explicit RequestGate(std::chrono::milliseconds holdLimit);
    net::CommandHandler guard(QString command, net::CommandHandler handler);
    // Ends the waits of drained() with their answer.
    void endDrainWaits(bool drained);

    std::weak_ptr<RequestGate> self_;
    std::chrono::milliseconds holdLimit_;
    bool closed_ = false;
    QElapsedTimer closedFor_;
    bool dismissed_ = false;
    // The requests that wait at the gate, and those let go waiting for their
    // turn (HeldRequests.h).
    std::shared_ptr<HeldRequests> held_;
    int running_ = 0;
    std::vector<std::shared_ptr<DrainWait>> drainWaits_;

    friend struct RunningRequest;
};

// The hold limit of the settings: [Server] HoldSeconds, 60 by default.
std::chrono::milliseconds holdLimitFromSettings();

} // namespace cc::startup

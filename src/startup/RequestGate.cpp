#include "startup/RequestGate.h"

#include "net/Delivery.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"
#include "platform/settings/Settings.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <algorithm>
#include <coroutine>

namespace cc::startup {

// One wait of drained(): its coroutine and, once ended, its answer. Shared
// between the gate and the coroutine, so that neither outlives what it reads.
struct RequestGate::DrainWait {
    std::coroutine_handle<> waiting;
    bool ended = false;
    bool drained = false;

    // Resumed through the thread's loop: never inside the event that ended it.
    void end(bool answer)
    {
        if (ended)
            return;
        ended = true;
        drained = answer;
        if (!waiting)
            return;
        const std::coroutine_handle<> handle = std::exchange(waiting, nullptr);
        QMetaObject::invokeMethod(QAbstractEventDispatcher::instance(), [handle] { handle.resume(); },
                                  Qt::QueuedConnection);
    }
};

// Counts a request from the moment it passes the gate until its handler ends,
// however it ends.
struct RunningRequest {
    explicit RunningRequest(std::shared_ptr<RequestGate> gate) : gate(std::move(gate)) { ++this->gate->running_; }
    ~RunningRequest()
    {
        if (--gate->running_ == 0) {
            gate->endDrainWaits(true);
            Q_EMIT gate->idle();
        }
    }
    RunningRequest(const RunningRequest &) = delete;
    RunningRequest &operator=(const RunningRequest &) = delete;

    std::shared_ptr<RequestGate> gate;
};

std::chrono::milliseconds holdLimitFromSettings()
{
    const double seconds = settings::Settings::value(QStringLiteral("Server/HoldSeconds"), 60).toDouble();
    if (!(seconds > 0))
        return std::chrono::milliseconds(60000);
    return std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
}

std::shared_ptr<RequestGate> RequestGate::create(std::chrono::milliseconds holdLimit)
{
    std::shared_ptr<RequestGate> gate(new RequestGate(holdLimit));
    gate->self_ = gate;
    return gate;
}

RequestGate::RequestGate(std::chrono::milliseconds holdLimit)
    : holdLimit_(holdLimit)
    , held_(HeldRequests::create(os::turnSlice()))
{
}

net::DispatchTablePtr RequestGate::guarded(const net::DispatchTable &table, const QStringList &passThrough)
{
    auto copy = std::make_shared<net::DispatchTable>(table);
    for (int i = 0; i < copy->size(); ++i) {
        const net::CommandEntry &entry = copy->entry(i);
        if (!entry.handler || entry.isAcknowledgement() || entry.followsRequestUnderWay
            || passThrough.contains(entry.command))
            continue;
        copy->setHandlerAt(i, guard(entry.command, entry.handler));
    }
    return copy;
}

net::CommandHandler RequestGate::guard(QString command, net::CommandHandler handler)
{
    std::weak_ptr<RequestGate> weak = self_;
    return [weak, command = std::move(command), handler = std::move(handler)](net::ConnectionPtr connection,
                                                                              QString text) -> QCoro::Task<> {
        std::shared_ptr<RequestGate> gate = weak.lock();
        if (gate && gate->isClosed()) {
            const QDeadlineTimer until(gate->holdLimit());
            // Let go in its turn once the gate opens, it may find the gate
            // closed again by a close-all begun meanwhile: it waits again,
            // within the same limit.
            do {
                const HeldRequests::Outcome outcome = co_await gate->held_->hold(until);
                if (outcome == HeldRequests::Outcome::HeldTooLong) {
                    co_await net::singleSend(connection, net::DispatchTable::errorReply(command, kHeldTooLong));
                    co_return;
                }
                // The gate's services go, or the program's end has begun (a
                // signal, which the loop takes once this turn is over): the
                // request ends unserved, as one the connections never hand on.
                if (gate->dismissed_ || os::programEnding())
                    co_return;
            } while (gate->isClosed());
        }
        std::optional<RunningRequest> counted;
        if (gate)
            counted.emplace(gate);
        co_await handler(std::move(connection), std::move(text));
    };
}

void RequestGate::close()
{
    if (!closed_)
        closedFor_.start();
    closed_ = true;
}

QDeadlineTimer RequestGate::wholeFileWorkUntil() const
{
    const qint64 closedMs = closed_ ? closedFor_.elapsed() : 0;
    return QDeadlineTimer(std::max<qint64>(0, holdLimit_.count() / 2 - closedMs));
}

void RequestGate::open()
{
    if (!closed_)
        return;
    closed_ = false;
    held_->open();
    Q_EMIT opened();
}

void RequestGate::dismiss()
{
    dismissed_ = true;
    held_->dismiss();
    open();
}

RequestGate::~RequestGate()
{
    endDrainWaits(false);
}

void RequestGate::endDrainWaits(bool drained)
{
    const auto waits = std::exchange(drainWaits_, {});
    for (const std::shared_ptr<DrainWait> &wait : waits)
        wait->end(drained);
}

namespace {

// Awaits a DrainWait; a copy of it (the task may take its awaiters by value)
// still waits on the same one.
struct AwaitDrain {
    std::shared_ptr<RequestGate::DrainWait> wait;

    bool await_ready() const noexcept { return wait->ended; }
    void await_suspend(std::coroutine_handle<> handle) const { wait->waiting = handle; }
    bool await_resume() const noexcept { return wait->drained; }
};

} // namespace

QCoro::Task<bool> RequestGate::drained(std::chrono::milliseconds limit)
{
    if (running_ == 0)
        co_return true;
    const auto wait = std::make_shared<DrainWait>();
    drainWaits_.push_back(wait);
    QTimer::singleShot(limit, this, [this, weak = std::weak_ptr<DrainWait>(wait)] {
        if (const std::shared_ptr<DrainWait> timedOut = weak.lock()) {
            std::erase(drainWaits_, timedOut);
            timedOut->end(running_ == 0);
        }
    });
    // Only the wait is read after it: the gate may have gone meanwhile.
    const AwaitDrain awaited{wait};
    const bool drained = co_await awaited;
    co_return drained;
}

} // namespace cc::startup

#include "startup/RequestGate.h"

#include "net/Delivery.h"
#include "platform/settings/Settings.h"

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace cc::startup {

// Counts a request from the moment it passes the gate until its handler ends,
// however it ends.
struct RunningRequest {
    explicit RunningRequest(std::shared_ptr<RequestGate> gate) : gate(std::move(gate)) { ++this->gate->running_; }
    ~RunningRequest()
    {
        if (--gate->running_ == 0)
            Q_EMIT gate->idle();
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
{
}

net::DispatchTablePtr RequestGate::guarded(const net::DispatchTable &table, const QStringList &passThrough)
{
    auto copy = std::make_shared<net::DispatchTable>(table);
    for (int i = 0; i < copy->size(); ++i) {
        const net::CommandEntry &entry = copy->entry(i);
        if (!entry.handler || entry.acknowledgement || passThrough.contains(entry.command))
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
            const auto reopened = co_await qCoro(gate.get(), &RequestGate::opened, gate->holdLimit());
            if (!reopened.has_value()) {
                co_await net::singleSend(connection, net::DispatchTable::errorReply(command, kHeldTooLong));
                co_return;
            }
            if (gate->dismissed_)
                co_return;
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
    Q_EMIT opened();
}

void RequestGate::dismiss()
{
    dismissed_ = true;
    open();
}

QCoro::Task<bool> RequestGate::drained(std::chrono::milliseconds limit)
{
    if (running_ == 0)
        co_return true;
    const auto done = co_await qCoro(this, &RequestGate::idle, limit);
    co_return done.has_value() || running_ == 0;
}

} // namespace cc::startup

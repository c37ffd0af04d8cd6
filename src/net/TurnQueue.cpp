#include "net/TurnQueue.h"

#include "net/Connection.h"
#include "platform/os/PostedTurn.h"

#include <QElapsedTimer>

namespace cc::net {

TurnQueue &TurnQueue::ofThisThread()
{
    thread_local TurnQueue queue;
    return queue;
}

bool TurnQueue::endUnderWay()
{
    return cc::os::programEnding(); // from the signal on, or once the end has begun
}

void TurnQueue::enqueue(const std::shared_ptr<Connection> &connection)
{
    waiting_.push_back(connection);
    if (cc::os::NextLoopTurn::available())
        next_.request();
}

void TurnQueue::pass()
{
    TurnQueue &queue = ofThisThread();
    queue.next_.began();
    queue.serve();
}

void TurnQueue::serve()
{
    // At the end the queue stays as it is: nothing more is read or handed on,
    // and the end closes every connection.
    if (endUnderWay())
        return;
    QElapsedTimer clock;
    clock.start();
    // The connections queued before the pass; one that asks again in its turn
    // waits behind them, for the next pass.
    for (std::size_t due = waiting_.size(); due > 0 && !waiting_.empty(); --due) {
        const std::shared_ptr<Connection> connection = waiting_.front().lock();
        waiting_.pop_front();
        if (connection)
            connection->serveTurn(false);
        if (clock.elapsed() >= kPassBudget.count() || endUnderWay())
            break;
    }
    if (!waiting_.empty())
        next_.request();
}

} // namespace cc::net

// User-ID requests ("@@FindUserID@@") sent one after another on a connection
// of their own while the probe lives, from a thread of its own, each a pause
// after the answer to the one before (20 ms, or none: one always waits): the
// longest wait for an answer, and how many got none, while the server does
// something else.
#pragma once

#include "support/TestClient.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace cc::bench {

class UserIdProbe {
public:
    // A new connection to the user-ID port; called on the probe's thread.
    using Connect = std::function<test::TestClient()>;

    explicit UserIdProbe(Connect connect, std::chrono::milliseconds pause = std::chrono::milliseconds(20))
        : pause_(pause)
        , thread_([this, connect = std::move(connect)] { probe(connect); })
    {
        while (!ready_)
            QThread::msleep(1);
    }
    ~UserIdProbe() { stop(); }
    UserIdProbe(const UserIdProbe &) = delete;
    UserIdProbe &operator=(const UserIdProbe &) = delete;

    // The figures from now on (the request in flight counts among them).
    void startOver()
    {
        longest_ = 0;
        unanswered_ = 0;
        asked_ = 0;
    }

    // Asks no more once the request in flight is answered. A server of the
    // probe's own process must go on serving until ended(), before stop().
    void stopAsking() { done_ = true; }
    bool ended() const { return ended_; }

    // Ends the probe once the request in flight is answered (or given up).
    void stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    qint64 longestUs() const { return longest_; }
    int unanswered() const { return unanswered_; }
    int asked() const { return asked_; }

private:
    void probe(const Connect &connect)
    {
        test::TestClient c = connect();
        c.sendWithoutDelay();
        ready_ = true;
        do {
            QElapsedTimer clock;
            clock.start();
            c.send(QStringLiteral("@@FindUserID@@") + QStringLiteral("NOBODY").leftJustified(20));
            ++asked_;
            if (c.readText(600000).isEmpty())
                ++unanswered_;
            else
                longest_ = std::max<qint64>(longest_, clock.nsecsElapsed() / 1000);
            if (pause_.count() > 0)
                QThread::msleep(static_cast<unsigned long>(pause_.count()));
        } while (!done_);
        ended_ = true;
    }

    const std::chrono::milliseconds pause_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> ended_{false};
    std::atomic<qint64> longest_{0};
    std::atomic<int> unanswered_{0};
    std::atomic<int> asked_{0};
    std::thread thread_;
};

} // namespace cc::bench

// User-ID requests ("@@FindUserID@@") sent one after another, 20 ms apart, on
// a connection of their own while the probe lives, from a thread of its own:
// the longest wait for an answer, and how many got none, while the server
// does something else.
#pragma once

#include "largesite/SiteServer.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

namespace cc::bench {

class UserIdProbe {
public:
    explicit UserIdProbe(ServerRun &run)
        : thread_([this, &run] { probe(run); })
    {
        while (!ready_)
            QThread::msleep(1);
    }
    ~UserIdProbe() { stop(); }
    UserIdProbe(const UserIdProbe &) = delete;
    UserIdProbe &operator=(const UserIdProbe &) = delete;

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
    void probe(ServerRun &run)
    {
        test::TestClient c = run.userId();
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
            QThread::msleep(20);
        } while (!done_);
    }

    std::atomic<bool> ready_{false};
    std::atomic<bool> done_{false};
    std::atomic<qint64> longest_{0};
    std::atomic<int> unanswered_{0};
    std::atomic<int> asked_{0};
    std::thread thread_;
};

} // namespace cc::bench

/*
 * Sends one request at a time from a thread of its own and records how long each reply took. The
 * constructor connects and makes a first, unmeasured exchange on the caller's thread; after that
 * only run() uses the connection. The mutex guards the waits against longestSinceLast(), while
 * finish() joins the thread before it reads them and so needs no lock.
 */
#include "wire/SteadyClient.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace cc::bench {

SteadyClient::SteadyClient(std::uint16_t port, int everyMs, std::string frame, std::string replyStart)
    : frame_(std::move(frame))
    , replyStart_(std::move(replyStart))
{
    if (everyMs <= 0 || !client_.connect(port) || !client_.sendAll(frame_) || !client_.readReply(10000))
        return;
    thread_ = std::thread([this, everyMs] { run(everyMs); });
}

SteadyClient::~SteadyClient()
{
    finish();
}

double SteadyClient::longestSinceLast()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(longest_, 0.0);
}

SteadyClient::Totals SteadyClient::finish()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    Totals totals;
    totals.answered = double(waits_.size());
    totals.unanswered = unanswered_;
    if (!waits_.empty()) {
        std::vector<double> sorted = waits_;
        std::sort(sorted.begin(), sorted.end());
        // With an even count this is the upper of the two middle waits.
        totals.medianMs = sorted[sorted.size() / 2];
    }
    return totals;
}

void SteadyClient::run(int everyMs)
{
    std::int64_t next = nowMicros();
    while (!stop_) {
        next += std::int64_t(everyMs) * 1000;
        const std::int64_t start = nowMicros();
        const auto reply = client_.sendAll(frame_) ? client_.readReply(60000) : std::nullopt;
        // A failed send, a time-out or a reply with another beginning ends the thread for good, so
        // unanswered_ is 0 or 1.
        if (!reply || reply->rfind(replyStart_, 0) != 0) {
            ++unanswered_;
            return;
        }
        const double waitMs = double(nowMicros() - start) / 1000.0;
        {
            const std::lock_guard lock(mutex_);
            waits_.push_back(waitMs);
            longest_ = std::max(longest_, waitMs);
        }
        // The next request on the beat; at once when this one took longer.
        const std::int64_t now = nowMicros();
        if (next > now)
            std::this_thread::sleep_for(std::chrono::microseconds(next - now));
        else
            next = now;
    }
}

} // namespace cc::bench

// An ordinary client beside the ones that press the server: one request every
// few ms on a thread of its own, each reply awaited before the next; its
// longest wait over each stretch of the measurement, and its median.
#pragma once

#include "wire/WireFrames.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cc::bench {

class SteadyClient {
public:
    // Sends `frame` every `everyMs` to the loopback `port`, each reply expected
    // to start with `replyStart`. Nothing runs when `everyMs` is 0 or the first
    // request is not answered.
    SteadyClient(std::uint16_t port, int everyMs, std::string frame, std::string replyStart);
    ~SteadyClient();
    SteadyClient(const SteadyClient &) = delete;
    SteadyClient &operator=(const SteadyClient &) = delete;

    bool running() const { return thread_.joinable(); }
    // The longest wait, in ms, of the requests answered since the last call
    // (or the start); a wait under way counts in the next.
    double longestSinceLast();

    struct Totals {
        double answered = 0;
        double unanswered = 0;
        double medianMs = 0;
    };
    // Stops it (a wait under way ends first); its totals.
    Totals finish();

private:
    void run(int everyMs);

    std::string frame_;
    std::string replyStart_;
    WireClient client_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<double> waits_;
    double longest_ = 0;
    int unanswered_ = 0;
};

} // namespace cc::bench

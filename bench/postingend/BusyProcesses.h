// Processes that keep processors busy beside a benchmark, as other work on the
// machine does: each spins until it is ended (with this object, or with the
// benchmark's own process).
#pragma once

#include <QString>

#include <sys/types.h>

#include <vector>

namespace cc::bench {

class BusyProcesses {
public:
    explicit BusyProcesses(int count);
    ~BusyProcesses();
    BusyProcesses(const BusyProcesses &) = delete;
    BusyProcesses &operator=(const BusyProcesses &) = delete;

    int count() const { return int(children_.size()); }

private:
    std::vector<pid_t> children_;
};

// The machine's load averages as /proc/loadavg gives them ("13.2 9.1 4.0").
QString loadAverages();

} // namespace cc::bench

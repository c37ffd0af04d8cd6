// The connection slots of one socket family: index 0 is the listener, accepted
// connections take indexes from 1. A free slot (the lowest) is reused before a new one
// is loaded; the in-use flags grow in steps of five and never shrink. Taking and
// giving back a slot cost time logarithmic in the free slots, counting none.
#pragma once

#include <functional>
#include <queue>
#include <vector>

namespace cc::net {

class SlotTable {
public:
    static constexpr int kGrowthStep = 5;

    // Takes the first free slot among the loaded ones, or loads the next.
    int acquire();
    void release(int slot);

    bool inUse(int slot) const;
    int inUseCount() const { return inUseCount_; } // the connection count the status shows
    int loadedCount() const { return loaded_; }
    int inUseCapacity() const { return capacity_; }

private:
    std::vector<bool> inUse_{false}; // index 0, the listener, is never in use
    std::priority_queue<int, std::vector<int>, std::greater<int>> free_; // loaded, not in use
    int inUseCount_ = 0;
    int loaded_ = 0;
    int capacity_ = 0;
};

} // namespace cc::net

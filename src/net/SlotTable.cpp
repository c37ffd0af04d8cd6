#include "net/SlotTable.h"

namespace cc::net {

int SlotTable::acquire()
{
    ++inUseCount_;
    if (!free_.empty()) {
        const int slot = free_.top();
        free_.pop();
        inUse_[slot] = true;
        return slot;
    }
    ++loaded_;
    if (loaded_ > capacity_) {
        capacity_ += kGrowthStep;
        inUse_.resize(capacity_ + 1, false);
    }
    inUse_[loaded_] = true;
    return loaded_;
}

void SlotTable::release(int slot)
{
    if (!inUse(slot))
        return;
    inUse_[slot] = false;
    free_.push(slot);
    --inUseCount_;
}

bool SlotTable::inUse(int slot) const
{
    return slot > 0 && slot < static_cast<int>(inUse_.size()) && inUse_[slot];
}

} // namespace cc::net

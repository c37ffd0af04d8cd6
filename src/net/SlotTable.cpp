#include "net/SlotTable.h"

#include <algorithm>

namespace cc::net {

int SlotTable::acquire()
{
    for (int slot = 1; slot <= loaded_; ++slot) {
        if (!inUse_[slot]) {
            inUse_[slot] = true;
            return slot;
        }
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
    if (slot > 0 && slot < static_cast<int>(inUse_.size()))
        inUse_[slot] = false;
}

bool SlotTable::inUse(int slot) const
{
    return slot > 0 && slot < static_cast<int>(inUse_.size()) && inUse_[slot];
}

int SlotTable::inUseCount() const
{
    return static_cast<int>(std::count(inUse_.begin(), inUse_.end(), true));
}

} // namespace cc::net

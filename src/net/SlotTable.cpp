#include "net/SlotTable.h"

#include <algorithm>

namespace cc::net {

int SlotTable::acquire()
{
    for (int slot = 1; slot <= m_loaded; ++slot) {
        if (!m_inUse[slot]) {
            m_inUse[slot] = true;
            return slot;
        }
    }
    ++m_loaded;
    if (m_loaded > m_capacity) {
        m_capacity += kGrowthStep;
        m_inUse.resize(m_capacity + 1, false);
    }
    m_inUse[m_loaded] = true;
    return m_loaded;
}

void SlotTable::release(int slot)
{
    if (slot > 0 && slot < static_cast<int>(m_inUse.size()))
        m_inUse[slot] = false;
}

bool SlotTable::inUse(int slot) const
{
    return slot > 0 && slot < static_cast<int>(m_inUse.size()) && m_inUse[slot];
}

int SlotTable::inUseCount() const
{
    return static_cast<int>(std::count(m_inUse.begin(), m_inUse.end(), true));
}

} // namespace cc::net

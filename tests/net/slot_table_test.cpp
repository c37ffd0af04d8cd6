/*
 * Drives the slot table alone, without sockets: acquiring hands out numbers from 1, releasing
 * frees them, and the counts and flag capacity show the effect.
 */
#include "net/SlotTable.h"

#include <gtest/gtest.h>

namespace slot_table_test {

using namespace cc::net;

TEST(SlotTable, FreeSlotsAreReusedBeforeANewOneIsLoaded)
{
    SlotTable slots;
    EXPECT_EQ(slots.acquire(), 1);
    EXPECT_EQ(slots.acquire(), 2);
    slots.release(1);
    EXPECT_FALSE(slots.inUse(1));
    EXPECT_EQ(slots.acquire(), 1);
    EXPECT_EQ(slots.loadedCount(), 2);
    EXPECT_EQ(slots.inUseCount(), 2);
}

TEST(SlotTable, InUseFlagsGrowInStepsOfFive)
{
    SlotTable slots;
    EXPECT_EQ(slots.inUseCapacity(), 0);
    slots.acquire();
    EXPECT_EQ(slots.inUseCapacity(), 5);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(slots.acquire(), i);
    EXPECT_EQ(slots.inUseCapacity(), 5);
    // Slots 1 to 5 fill the first step, so the sixth makes the capacity go from 5 to 10.
    EXPECT_EQ(slots.acquire(), 6);
    EXPECT_EQ(slots.inUseCapacity(), 10);
    EXPECT_EQ(slots.inUseCount(), 6);

    for (int i = 1; i <= 6; ++i)
        slots.release(i);
    EXPECT_EQ(slots.inUseCount(), 0);
    EXPECT_EQ(slots.inUseCapacity(), 10); // never shrinks
    EXPECT_FALSE(slots.inUse(0));         // the listener's index
    slots.release(0);
    // Slot 99 was never acquired; the call only has to return.
    slots.release(99);
}

} // namespace slot_table_test

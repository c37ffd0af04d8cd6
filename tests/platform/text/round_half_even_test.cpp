// Rounding half to even, whole and at decimal places.
#include "platform/text/Numbers.h"

#include <gtest/gtest.h>

namespace round_half_even_test {

namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    // The fractions are eighths, which a double holds exactly, so they are true halves at two
    // decimals: 0.125 is 12.5 hundredths and goes to 12, 0.375 is 37.5 and goes to 38.
    const struct {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},      {-2.5, 0, -2},     {-3.5, 0, -4},   {2.4, 0, 2},
        {2.6, 0, 3},      {0.125, 2, 0.12}, {0.375, 2, 0.38},  {1234.5, 0, 1234},
        {-0.625, 2, -0.62}, {7, 2, 7},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(cc::text::roundHalfEven(c.value, c.decimals), c.rounded) << c.value << " at " << c.decimals;
}

} // namespace

} // namespace round_half_even_test

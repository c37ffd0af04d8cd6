/*
 * Checks the text formatNumber makes from a value and a pattern, with a comma before the decimals
 * and dots between the thousands. The table calls the function directly, while the two later tests
 * hold amountText and countText to the same rules. The cases share no state, and a failing row
 * names its value, so rows can be added freely.
 */
#include "platform/text/NumberFormat.h"
#include "platform/text/Regional.h"

#include <gtest/gtest.h>

#include <cmath>

namespace number_format_test {

using namespace cc::text;

TEST(FormatNumber, WritesThePatternsOfTheSystem)
{
    // Semicolons split a pattern into sections for positive, negative and zero values. Where the
    // negative section is missing or empty, the first one is used with a minus sign: -1234 with
    // "##,0" reads "-1.234", and -2 with "0;" reads "-2". A 0 forces a digit and a # drops it, so
    // 0.4 with "#" leaves nothing. Text in quotes or after a backslash is copied as it stands.
    const struct { double value; const char *pattern; const char *text; } cases[] = {
        // Amounts
        {1250.5, "##,0.00;(##,0.00)", "1.250,50"},
        {-1250.5, "##,0.00;(##,0.00)", "(1.250,50)"},
        {0, "##,0.00;(##,0.00)", "0,00"},
        {0.5, "##,0.00;(##,0.00)", "0,50"},
        {2.675, "##,0.00;(##,0.00)", "2,68"},     // decimal rounding, not binary
        {-2.675, "##,0.00;(##,0.00)", "(2,68)"},  // half away from zero
        {999.995, "##,0.00;(##,0.00)", "1.000,00"},
        {1234567.891, "##,0.00;(##,0.00)", "1.234.567,89"},
        {-0.004, "##,0.00;(##,0.00)", "(0,00)"},  // the sign picks the section
        // Counts
        {1234, "##0;(##0)", "1234"},
        {-3, "##0;(##0)", "(3)"},
        {0, "##0;(##0)", "0"},
        {2.5, "##0;(##0)", "3"},
        {0.4, "##0;(##0)", "0"},
        {999999999, "##0;(##0)", "999999999"},
        // Row numbers and zero-filled numbers
        {1, "##,0", "1"},
        {1234, "##,0", "1.234"},
        {1234567, "##,0", "1.234.567"},
        {-1234, "##,0", "-1.234"},
        {7, "0000", "0007"},
        {12345, "0000", "12345"},
        {3, "00", "03"},
        // Optional digits, literals and sections
        {0.5, "#.##", ",5"},
        {5, "#.##", "5,"},
        {0.4, "#", ""},
        {12.5, "\"Rp \"#,##0.00", "Rp 12,50"},
        {12.5, "0.0\\%", "12,5%"},
        {0, "0;(0);\"nil\"", "nil"},
        {-2, "0;", "-2"},
        {1e20, "##,0", "100.000.000.000.000.000.000"},
        {1.5, "", "1,5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " with " << c.pattern;
}

TEST(FormatNumber, AmountAndCountTexts)
{
    EXPECT_EQ(amountText(-1250.5), QStringLiteral("(1.250,50)"));
    EXPECT_EQ(amountText(1e6), QStringLiteral("1.000.000,00"));
    EXPECT_EQ(countText(-12), QStringLiteral("(12)"));
    EXPECT_EQ(countText(1000), QStringLiteral("1000"));
    // A value that is not a number has no digits to write, and the result is an empty text.
    EXPECT_EQ(formatNumber(NAN, kAmountFormat), QString());
}

TEST(FormatNumber, CountTextIsTheCountFormatForEveryValue)
{
    // Whole counts take a short way; every value must read as the format writes it.
    const double values[] = {0, -0.0, 1, 9, 10, 999999999, 1000000000, 123456789012345.0, 1e15, 1e16,
                             0.4, 0.5, 1.5, 2.5, 999999999.5, -1, -2.5, -999999999, 1e-9, NAN, INFINITY};
    // Texts are compared, not values, so the NAN row can pass although NAN never equals itself.
    // 999999999.5 is in the list because rounding takes it from nine digits to ten.
    for (const double value : values)
        EXPECT_EQ(countText(value), formatNumber(value, kCountFormat)) << value;
}

} // namespace number_format_test

/*
 * Checks the computer name limit with its refusal message, and the version tag built from a data
 * suffix and the build's version numbers. Both are plain functions from text to text, so no folder
 * or fixture is needed.
 */
#include "startup/ComputerNameCheck.h"
#include "startup/StartValues.h"

#include <gtest/gtest.h>

namespace start_values_test {

using namespace cc::startup;

TEST(ComputerNameCheck, LongerThanSevenWithoutOuterBlanksIsRefused)
{
    struct Case {
        const char *name;
        bool refused;
    };
    // Outer blanks do not count: the third name has 11 characters but only 7 between its blanks.
    // Inner blanks do, so "ABC DEFGH" counts as 9.
    const Case cases[] = {
        {"", false},          {"ABCDEFG", false}, {"  ABCDEFG  ", false},
        {"ABCDEFGH", true},   {"ABC DEFGH", true}, {"ABCDEFGH ", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(computerNameRefusal(QString::fromLatin1(c.name)).has_value(), c.refused) << c.name;
}

TEST(ComputerNameCheck, MessageHasSixLinesAndCountsTheNameAsRead)
{
    const auto text = computerNameRefusal(QStringLiteral("ABCDEFGH "));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text,
              QStringLiteral("ZUK(R)-System will always use this computer's name as identity for transactions.\r\n"
                             "Computer's Name is allowed 7 characters or lower.\r\n"
                             "\r\n"
                             "This computer's name is ABCDEFGH  ( 9 characters )\r\n"
                             "\r\n"
                             "Unable to continue."));
}

TEST(VersionTag, SuffixAndVersionNumbersPaddedOrCutToTwenty)
{
    const QString numbers = QStringLiteral("%1.%2.%3").arg(CC_VERSION_MAJOR).arg(CC_VERSION_MINOR).arg(CC_VERSION_REVISION);
    // Pins the build's version; the literal tags below change with it.
    EXPECT_EQ(numbers, QStringLiteral("1.1.614"));
    EXPECT_EQ(buildVersionTag(QStringLiteral("ZCC")), QStringLiteral("ZCC1.1.614          "));
    // Blanks inside the suffix go as well as the outer ones: 2 letters, 7 of version and 11
    // blanks.
    EXPECT_EQ(buildVersionTag(QStringLiteral(" Z C ")), QStringLiteral("ZC1.1.614           "));
    const QString longSuffix = QStringLiteral("ABCDEFGHIJKLMNOPQ");
    // 17 letters leave room for 3 characters, so the version is cut to "1.1".
    EXPECT_EQ(buildVersionTag(longSuffix), QStringLiteral("ABCDEFGHIJKLMNOPQ1.1"));
    EXPECT_EQ(buildVersionTag(QString()).size(), 20);
}

} // namespace start_values_test

/*
 * Checks the fixed-width helpers: padding and cutting, reading a field out of a record, trimming,
 * zero filling, and keys sent with their length in front. Positions in a text count from 1.
 * lengthKey writes what readLengthKey reads, and the last test joins the two in one message.
 */
#include "platform/text/Padding.h"

#include <gtest/gtest.h>

namespace padding_test {

using namespace cc::text;

TEST(Padding, PadsAndCutsToTheWidth)
{
    // The width holds in both directions: a short text is filled with blanks, a long one loses its
    // end. padLeft also keeps the first characters, so "abcdef" at width 3 is "abc" and not "def".
    // A width of zero or less gives an empty text.
    const struct { const char *text; int width; const char *right; const char *left; } cases[] = {
        {"abc", 5, "abc  ", "  abc"},
        {"abcdef", 3, "abc", "abc"},
        {"", 2, "  ", "  "},
        {"abc", 3, "abc", "abc"},
        {"abc", 0, "", ""},
        {"abc", -1, "", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(padRight(text, c.width), QString::fromLatin1(c.right)) << c.text << " " << c.width;
        EXPECT_EQ(padLeft(text, c.width), QString::fromLatin1(c.left)) << c.text << " " << c.width;
    }
    EXPECT_EQ(cut(u"abcdef", 4), QStringLiteral("abcd"));
    EXPECT_EQ(cut(u"ab", 4), QStringLiteral("ab"));
    EXPECT_EQ(cut(u"ab", -2), QString());
}

TEST(Padding, FieldAtReadsBlanksBeyondTheText)
{
    // The field has its full width even where the text runs out: position 5 of "abcdef" with width
    // 4 finds "ef" and adds two blanks. A position wholly beyond the text gives blanks only.
    const struct { const char *text; int position; int width; const char *field; } cases[] = {
        {"abcdef", 1, 3, "abc"},
        {"abcdef", 5, 4, "ef  "},
        {"abc", 10, 2, "  "},
        {"abc", 2, 0, ""},
        {"", 1, 3, "   "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fieldAt(QString::fromLatin1(c.text), c.position, c.width), QString::fromLatin1(c.field))
            << c.text << " " << c.position;
}

TEST(Padding, TrimBlanksRemovesSpacesOnly)
{
    EXPECT_EQ(trimBlanks(u"  a b  "), QStringLiteral("a b"));
    // Only the blank counts: trimming stops at the tab, and a blank behind a tab is still removed
    // from the end.
    EXPECT_EQ(trimBlanks(u" \ta\t "), QStringLiteral("\ta\t"));
    EXPECT_EQ(trimBlanks(u"    "), QString());
    EXPECT_EQ(trimTrailingBlanks(u" a b\t  "), QStringLiteral(" a b\t"));
    EXPECT_EQ(trimTrailingBlanks(u"    "), QString());
}

TEST(Padding, ZeroFilledKeepsTheLastDigits)
{
    // Unlike padLeft, which cuts the end, zeroFilled drops leading digits when the number is too
    // long: 123 at width 2 becomes "23".
    EXPECT_EQ(zeroFilled(3, 2), QStringLiteral("03"));
    EXPECT_EQ(zeroFilled(12, 2), QStringLiteral("12"));
    EXPECT_EQ(zeroFilled(123, 2), QStringLiteral("23"));
    EXPECT_EQ(zeroFilled(u"2006", 4), QStringLiteral("2006"));
    EXPECT_EQ(zeroFilled(u"5", 4), QStringLiteral("0005"));
}

TEST(LengthKey, WritesTwoDigitsOfLengthAndTheKey)
{
    // Blanks inside and at the end of the key count towards its length, so "C 01 " is announced as
    // 05.
    EXPECT_EQ(lengthKey(u"AB"), QStringLiteral("02AB"));
    EXPECT_EQ(lengthKey(u""), QStringLiteral("00"));
    EXPECT_EQ(lengthKey(u"C 01 "), QStringLiteral("05C 01 "));
    // The length field cannot announce more than 99 characters: the key is cut.
    const QString longKey(120, u'K');
    EXPECT_EQ(lengthKey(longKey), QStringLiteral("99") + QString(99, u'K'));
}

TEST(LengthKey, ReadsTheAnnouncedKey)
{
    // next is the position plus two for the length field plus the announced length: 19 + 2 + 5 =
    // 26 in the first row. It does not depend on how much text was really there, so "03AB" gives 1
    // + 2 + 3 = 6 although only two characters follow.
    const struct { const char *text; int position; const char *key; int next; } cases[] = {
        {"@@FINDGeography:@@05ABCDEtail", 19, "ABCDE", 26},
        {"02AB", 1, "AB", 5},
        {"03AB", 1, "AB", 6},      // the text ends before the announced length
        {"00rest", 1, "", 3},      // the empty key
        {"xxAB", 1, "", 3},        // no number counts as 0
        {"-1AB", 1, "", 3},        // nor does a negative one
        {" 2AB", 1, "AB", 5},      // a blank before the digit is skipped
        {"AB", 5, "", 7},          // length field beyond the text
        {"04 A  ", 1, " A  ", 7},  // the key is not trimmed
    };
    for (const auto &c : cases) {
        const LengthKeyField read = readLengthKey(QString::fromLatin1(c.text), c.position);
        EXPECT_EQ(read.key, QString::fromLatin1(c.key)) << c.text;
        EXPECT_EQ(read.next, c.next) << c.text;
    }
    // The command in front is 16 characters long, so the length field starts at position 17.
    const QString sent = QStringLiteral("@@DELETERECORD@@") + lengthKey(u"CUST-0042");
    EXPECT_EQ(readLengthKey(sent, 17).key, QStringLiteral("CUST-0042"));
}

} // namespace padding_test

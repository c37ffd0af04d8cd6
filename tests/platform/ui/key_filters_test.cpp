/*
 * Runs three key filters over a table of single keys and checks the value each hands back: the key
 * itself, a changed key, or 0 when the key is discarded.
 */
#include "platform/ui/KeyFilters.h"

#include <gtest/gtest.h>

namespace key_filters_test {

using namespace cc::ui;

TEST(KeyFilters, KeepTurnOrDiscardEachKey)
{
    struct Case {
        int (*filter)(int);
        const char *name;
        int key;
        int kept;
    };
    // The cases sit on both sides of each filter's limits. The upper-case filter turns 'q' into
    // 'Q' but leaves 'Z' and '7' alone, and '{', the character right after 'z' in ASCII, must give
    // 0.
    const Case cases[] = {
        {KeyFilterPassword, "password", 'a', 'a'},
        {KeyFilterPassword, "password", '-', '-'},
        {KeyFilterPassword, "password", ' ', ' '},
        {KeyFilterPassword, "password", '+', 0},
        {KeyFilterPassword, "password", 13, 0},
        {KeyFilterPassword, "password", 11, 0},
        {KeyUpperAlphaNum, "upper", 'q', 'Q'},
        {KeyUpperAlphaNum, "upper", 'Z', 'Z'},
        {KeyUpperAlphaNum, "upper", '7', '7'},
        {KeyUpperAlphaNum, "upper", 8, 8},
        {KeyUpperAlphaNum, "upper", '-', 0},
        {KeyUpperAlphaNum, "upper", ' ', 0},
        {KeyUpperAlphaNum, "upper", '{', 0},
        {KeyDigitsOnly, "digits", '5', '5'},
        {KeyDigitsOnly, "digits", 8, 8},
        {KeyDigitsOnly, "digits", 'a', 0},
        {KeyDigitsOnly, "digits", '.', 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.filter(c.key), c.kept) << c.name << " " << c.key;
}

} // namespace key_filters_test

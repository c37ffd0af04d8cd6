/*
 * Stateless mappings from one character code to the code kept or 0.
 */
#include "platform/ui/KeyFilters.h"

namespace cc::ui {

int KeyFilterPassword(int key)
{
    if (key == '+' || key == kKeyEnter || key == 11)
        return 0;
    return key;
}

int KeyUpperAlphaNum(int key)
{
    // Small and capital ASCII letters lie 32 apart: 'b' (98) becomes 66, 'B'.
    if (key >= 'a' && key <= 'z')
        return key - 32;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == kKeyBackspace)
        return key;
    return 0;
}

int KeyDigitsOnly(int key)
{
    if ((key >= '0' && key <= '9') || key == kKeyBackspace)
        return key;
    return 0;
}

} // namespace cc::ui

// Small helpers of the calendar tests.
#pragma once

#include <QString>

namespace cc::calendar::testing {

// The text left-aligned in a field of `width`, blank-padded and cut.
inline QString padded(const char *text, int width)
{
    return QString::fromLatin1(text).leftJustified(width, u' ', true);
}

} // namespace cc::calendar::testing

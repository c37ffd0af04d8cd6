// A request's fixed-width field of 20 characters, as the year-history
// benchmark's requests build them: the text padded with blanks, or cut.
#pragma once

#include <QString>

namespace cc::bench {

inline QString wireField20(const QString &text)
{
    return text.leftJustified(20, QLatin1Char(' '), true);
}

} // namespace cc::bench

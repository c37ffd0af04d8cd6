// A text as the set-up, module map and registration tables store it: trimmed,
// and one blank for an empty text (their columns refuse a zero-length text).
#pragma once

#include "platform/text/Padding.h"

#include <QString>
#include <QStringView>

namespace cc::db {

inline QString storedText(QStringView text)
{
    const QString trimmed = text::trimBlanks(text);
    return trimmed.isEmpty() ? QStringLiteral(" ") : trimmed;
}

} // namespace cc::db

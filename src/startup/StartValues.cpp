/*
 * Keeps the process's one record of start values, and strips blanks from the suffix before the
 * tag.
 */
#include "startup/StartValues.h"

#include "net/Frame.h"

namespace cc::startup {

StartValues &startValues()
{
    static StartValues values;
    return values;
}

QString buildVersionTag(const QString &dataSuffix)
{
    QString suffix = dataSuffix;
    suffix.remove(QLatin1Char(' '));
    return net::makeVersionTag(suffix);
}

} // namespace cc::startup

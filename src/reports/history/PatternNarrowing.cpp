#include "reports/history/PatternNarrowing.h"

#include "platform/engine/JetPattern.h"

#include <cmath>

namespace cc::reports::history {

std::optional<PatternNarrowing> narrowingBesidePattern(const QString &pattern, PatternColumn type)
{
    if (!cc::engine::JetPattern::isPlainText(pattern))
        return std::nullopt;
    if (type == PatternColumn::Text)
        return PatternNarrowing{QVariant(pattern), std::nullopt};
    // A number column's LIKE matches the text a number is written with, so a
    // pattern it can match is a whole number's text.
    bool whole = false;
    const qlonglong number = pattern.toLongLong(&whole);
    if (!whole)
        return std::nullopt;
    // A number written with 15 significant digits lies within half a unit of
    // its 15th digit, at most 0.5e-14 of its size, from the number it reads
    // as; a stored whole number reads as its own digits. The range takes
    // twice that, and at least 1e-14 around 0.
    const double value = double(number);
    const double margin = std::max(std::abs(value), 1.0) * 1e-14;
    return PatternNarrowing{QVariant(value - margin), QVariant(value + margin)};
}

void addPatternCondition(QStringList &conditions, QVariantList &params, const QString &column, const QString &pattern,
                         const std::optional<PatternNarrowing> &narrowing)
{
    if (narrowing && narrowing->high) {
        conditions << column + QLatin1String(" Between ? And ?");
        params << narrowing->low << *narrowing->high;
    } else if (narrowing) {
        conditions << column + QLatin1String(" = ?");
        params << narrowing->low;
    }
    conditions << column + QLatin1String(" LIKE ?");
    params << pattern;
}

} // namespace cc::reports::history

#include "reports/history/PatternEquality.h"

#include "platform/engine/JetPattern.h"

namespace cc::reports::history {

std::optional<QVariant> equalityBesidePattern(const QString &pattern, PatternColumn type)
{
    if (!cc::engine::JetPattern::isPlainText(pattern))
        return std::nullopt;
    if (type == PatternColumn::Text)
        return QVariant(pattern);
    // A number column's LIKE matches the digits the number is written with,
    // so a pattern it can match is a whole number's text.
    bool whole = false;
    const qlonglong number = pattern.toLongLong(&whole);
    if (!whole)
        return std::nullopt;
    return QVariant(number);
}

void addPatternCondition(QStringList &conditions, QVariantList &params, const QString &column, const QString &pattern,
                         const std::optional<QVariant> &equality)
{
    if (equality) {
        conditions << column + QLatin1String(" = ?");
        params << *equality;
    }
    conditions << column + QLatin1String(" LIKE ?");
    params << pattern;
}

} // namespace cc::reports::history

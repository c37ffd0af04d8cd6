#include "master/outlets/CountedCode.h"

#include "platform/engine/TextCollation.h"
#include "platform/text/Padding.h"

namespace cc::master::outlets {

namespace {

// The values of `column` that begin with a character before '!' and are not
// blank: those with a blank in front (and the rare ones that begin with a
// tab or another control character, which the trimmed comparison then
// leaves out). Text compares as the engine compares it, so an all-blank
// value is the empty text, below ' '.
QString beginsBeforeBang(const QString &column)
{
    return column + QLatin1String(" > ' ' And ") + column + QLatin1String(" < '!'");
}

} // namespace

QString countedCode(const QString &code)
{
    return cc::text::trimBlanks(code);
}

bool sameCountedCode(const QString &a, const QString &b)
{
    return cc::engine::textsEqual(countedCode(a), countedCode(b));
}

CodeCondition columnNamesCode(const QString &column, const QString &code)
{
    const QString counted = countedCode(code);
    return {QLatin1String("(") + column + QLatin1String(" = ? Or (") + beginsBeforeBang(column)
                + QLatin1String(" And LTrim(") + column + QLatin1String(") = ?))"),
            {counted, counted}};
}

CodeCondition columnNamesOneOf(const QString &column, const CodeCondition &codes)
{
    // Each code is compared as the selected column compares it: the engine's
    // comparison of a stored text column, on either side of the In.
    QVariantList params = codes.params;
    params.append(codes.params);
    return {QLatin1String("(") + column + QLatin1String(" In (") + codes.sql + QLatin1String(") Or (")
                + beginsBeforeBang(column) + QLatin1String(" And LTrim(") + column + QLatin1String(") In (") + codes.sql
                + QLatin1String(")))"),
            params};
}

} // namespace cc::master::outlets

#include "reports/performance/SummaryRequest.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <cmath>
#include <limits>

namespace cc::reports::performance {

namespace {

QString field(QStringView body, qsizetype position)
{
    return cc::text::trimBlanks(cc::text::fieldAt(body, position, 20));
}

FigureScope scopeOf(const QString &word)
{
    const QString lower = word.toLower();
    if (lower == u"salesman")
        return FigureScope::Salesman;
    if (lower == u"level1")
        return FigureScope::Level1;
    if (lower == u"level2")
        return FigureScope::Level2;
    if (lower == u"level0")
        return FigureScope::Level0;
    return FigureScope::Unknown;
}

// Half to even in the default rounding mode of the machine.
double nearestEven(double value)
{
    return std::nearbyint(value);
}

} // namespace

double SummaryRequest::periodValue() const
{
    return cc::text::val(periodText);
}

SummaryRequest readSummaryRequest(QStringView body)
{
    SummaryRequest request;
    request.blank = cc::text::trimBlanksView(body).isEmpty();
    request.scope = scopeOf(field(body, 1));
    request.manPowerCode = field(body, 21);
    request.year = field(body, 41);
    request.periodText = field(body, 61);
    request.canvassVan = field(body, 121);
    request.outletCode = field(body, 161);
    request.itemCode = field(body, 181);
    return request;
}

std::optional<qint16> periodArgument(QStringView periodText)
{
    const double rounded = nearestEven(cc::text::val(periodText));
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

double roundToCents(double value)
{
    // The value is first written with 15 significant digits, as it is shown, so
    // that 0.845 (stored as 0.84499999...) counts as the half it stands for.
    const double scaled = QString::number(value * 100.0, 'g', 15).toDouble();
    return nearestEven(scaled) / 100.0;
}

} // namespace cc::reports::performance

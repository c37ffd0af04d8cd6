/*
 * Reads the monitors' requests and writes their replies as columns of fixed width, so a value is
 * found by its position alone. Figures pass through one helper that pads them to 20 characters.
 * The profit monitor's blocks keep their full width even without data, because whatever follows
 * would otherwise shift.
 */
#include "reports/performance/MonitorRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "useridsvc/UserIdDispatch.h"

#include <cmath>

namespace cc::reports::performance {

namespace {

using cc::text::Precision;
using cc::text::padRight;

QString figure(double value, Precision precision = Precision::Double)
{
    return padRight(cc::text::strTrimmed(value, precision), 20);
}

// A float such as 0.1 widens to about 0.100000001 as a double, so the text is asked for in single
// precision.
QString single(float value)
{
    return figure(double(value), Precision::Single);
}

} // namespace

ChosenLevel chooseLevel(QStringView levelFields, const LevelWords &words)
{
    // Positions count from 1, so the fields start at 81, 61, 41, 21 and 1. With "All" in the last
    // two and "S01" in the third, the loop stops at level 2 with the third word.
    for (int level = 4; level >= 0; --level) {
        const QString code = cc::text::trimBlanks(cc::text::fieldAt(levelFields, 1 + 20 * level, 20));
        if (!code.startsWith(QLatin1String("All")))
            return {words[level], code};
    }
    // Here the node code is itself a text beginning with "All", not an empty one.
    return {words[0], cc::text::trimBlanks(cc::text::fieldAt(levelFields, 1, 20))};
}

QString monitorTimeStamp(const QDate &workingDate, const QTime &now)
{
    const double day = std::floor(cc::text::dayNumber(workingDate));
    // A day has 86400000 milliseconds, so noon gives 0.5. The floor above keeps the date field
    // whole, which leaves the fraction to this field alone.
    const double time = now.msecsSinceStartOfDay() / 86400000.0;
    return padRight(cc::text::str(day), 20) + padRight(cc::text::str(time), 20);
}

QString callsCycleMonitorBody(const CallsCycleFigures &figures)
{
    QString body = single(figures.openOutlets) + single(figures.customers) + single(figures.manPower)
                   + single(figures.subRoutes);
    // The totals go out in the order of performanceColumns, so reordering those columns changes
    // the message.
    for (double total : figures.totals)
        body += figure(total);
    body += single(figures.pendingLines) + figure(figures.pendingValue);
    for (const QString &item : figures.pendingItems)
        body += padRight(item, kPendingItemWidth);
    return body;
}

ProfitRequest readProfitRequest(QStringView rest)
{
    const useridsvc::ProfitMonitorRequest fields = useridsvc::readProfitMonitorRequest(rest);
    ProfitRequest request;
    request.itemKey = fields.itemKey;
    request.levelText = fields.levelText;
    const QString kindText = QString(cc::text::fieldAt(fields.productSelector, 1, 20)).remove(QLatin1Char(' '));
    // The kind is compared as a number: 1.5 matches none of the three and leaves the selector
    // empty.
    const double kind = cc::text::val(kindText);
    if (kind == 0)
        request.selector = ProfitSelector::Item;
    else if (kind == 1)
        request.selector = ProfitSelector::ProductGroup;
    else if (kind == 2)
        request.selector = ProfitSelector::Principal;
    request.selectorCode = cc::text::trimBlanks(cc::text::fieldAt(fields.productSelector, 21, 20));
    return request;
}

QString profitabilityBlock(const std::optional<ProfitSums> &sums)
{
    if (!sums)
        return QString(kProfitabilityBlockWidth, QLatin1Char(' '));
    QString block;
    for (double sum : *sums)
        block += figure(sum);
    return padRight(block, kProfitabilityBlockWidth);
}

QString salesTrendBlock(const std::optional<SalesTrendRow> &row)
{
    if (!row)
        return QString(kSalesTrendBlockWidth, QLatin1Char(' '));
    // These three fields take 60 of the 300 characters, which leaves room for twelve period fields
    // of 20.
    QString block = padRight(row->smallestUnit, 20) + figure(row->containedSmallUnit) + padRight(row->unitInReport, 20);
    for (double period : row->periods)
        block += figure(period);
    return padRight(block, kSalesTrendBlockWidth);
}

} // namespace cc::reports::performance

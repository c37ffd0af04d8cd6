/*
 * Cuts the fixed-width fields of credit requests into trimmed texts and numbers, and tests whether
 * a status fits its column.
 */
#include "credit/CustomerCreditRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::credit {

namespace {

QString trimmedFieldAt(QStringView text, qsizetype position)
{
    // Each field here is 20 characters wide, so the next one starts 20 further on: 1, 21, 41, 61.
    return text::trimBlanks(text::fieldAt(text, position, 20));
}

} // namespace

HoldRequest readHoldRequest(QStringView request)
{
    HoldRequest hold;
    hold.userId = trimmedFieldAt(request, 1);
    hold.division = trimmedFieldAt(request, 21);
    hold.customerCode = trimmedFieldAt(request, 41);
    // Kept as a double so that an oversized status survives until isStorableStatus can refuse it.
    hold.status = text::val(trimmedFieldAt(request, 61));
    return hold;
}

bool isStorableStatus(double status)
{
    return text::toInteger<qint16>(status).has_value();
}

double readMinimumCredit(QStringView request)
{
    return text::val(trimmedFieldAt(request, 1));
}

} // namespace cc::credit

#include "credit/CustomerCreditRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <cmath>

namespace cc::credit {

namespace {

QString trimmedFieldAt(QStringView text, qsizetype position)
{
    return text::trimBlanks(text::fieldAt(text, position, 20));
}

} // namespace

HoldRequest readHoldRequest(QStringView request)
{
    HoldRequest hold;
    hold.userId = trimmedFieldAt(request, 1);
    hold.division = trimmedFieldAt(request, 21);
    hold.customerCode = trimmedFieldAt(request, 41);
    hold.status = text::val(trimmedFieldAt(request, 61));
    return hold;
}

bool isStorableStatus(double status)
{
    const double rounded = text::roundHalfEven(status);
    return std::isfinite(rounded) && rounded >= -32768 && rounded <= 32767;
}

double readMinimumCredit(QStringView request)
{
    return text::val(trimmedFieldAt(request, 1));
}

} // namespace cc::credit

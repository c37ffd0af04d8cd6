/*
 * Stateless arithmetic that picks the next number of a range and keeps a save from turning its
 * counter back.
 */
#include "tax/TaxCounters.h"

#include "platform/text/Numbers.h"

namespace cc::tax {

TaxNumberKind drawnKind(int kindDigit)
{
    return kindDigit == 2 || kindDigit == 4 ? TaxNumberKind::CreditNote : TaxNumberKind::TaxInvoice;
}

NumberRange numberRange(QStringView startText, QStringView endText, double used)
{
    return {cc::text::val(startText), cc::text::val(endText), used};
}

double nextNumber(const NumberRange &range)
{
    // For 100 to 200, a last number of 150 gives 151, while 200 and 0 both give 100.
    if (range.used + 1 > range.end || range.used < range.start)
        return range.start;
    return range.used + 1;
}

double savedLastUsed(const NumberRange &sent, const NumberRange *stored)
{
    const double used = sent.used > sent.end ? sent.start : sent.used;
    // With 150 stored, sending 120 for the same range keeps 150; for a changed range, or with
    // nothing stored, 120 stands.
    const bool sameRange = stored && stored->start == sent.start && stored->end == sent.end;
    if (sameRange && used < stored->used)
        return stored->used;
    return used;
}

} // namespace cc::tax

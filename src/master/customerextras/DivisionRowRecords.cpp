/*
 * Builds the fixed-width text of a division row and reads visit-order positions out of request
 * fields. The record takes its layout from the field table in the header, so a value is placed by
 * its field name and not by the order of the calls.
 */
#include "master/customerextras/DivisionRowRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <algorithm>

namespace cc::master::customerextras {

using cc::text::strTrimmed;
using cc::text::trimBlanks;

QString divisionRowRecord(const customers::DivisionRow &row, int guaranteeCount, double guaranteeTotal)
{
    // The SecondCC texts go in untrimmed because they hold slots by position, and cutting leading
    // blanks would shift the later slots.
    cc::text::FixedRecord r(kDivisionRowFields);
    r.set("GroupCode", trimBlanks(row.groupCode))
        .set("Description", trimBlanks(row.description))
        .set("CreditTerm", strTrimmed(row.creditTerm))
        .set("CreditLimit", strTrimmed(row.creditLimit))
        .set("CreditRemains", strTrimmed(row.creditRemains))
        .set("BGRatio", strTrimmed(row.bgRatio))
        .set("HandleBySalesman", trimBlanks(row.handleBySalesman))
        .set("UnderSubRouteCode", trimBlanks(row.underSubRouteCode))
        .set("SecondCC1", row.secondCC1)
        .set("SecondCC2", row.secondCC2)
        .set("SecondCC3", row.secondCC3)
        .set("GuaranteeCount", strTrimmed(guaranteeCount))
        .set("GuaranteeTotal", strTrimmed(guaranteeTotal))
        .set("HasDownLine", strTrimmed(row.hasDownLine))
        .set("Installment", strTrimmed(row.installment))
        .set("IntallmentInterval", strTrimmed(row.intallmentInterval))
        .set("OutletType", row.outletType);
    return r.text();
}

int sequencePosition(QStringView field)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    const double position = cc::text::roundHalfEven(cc::text::val(trimBlanks(field)));
    // The clamp comes before the cast, so a field of 40000 gives 32767.
    return int(std::clamp(position, -32768.0, 32767.0));
}

} // namespace cc::master::customerextras

/*
 * Lays out the full customer record from three sources: the customer's general row, the values of
 * the row being listed, and figures gathered beforehand. The two listedValues overloads bring a
 * general row and a division row into the same form, so fullCustomerRecord need not know which it
 * was given. filledSlots counts the secondary sub-routes and serves the assignment count, which
 * the caller works out before the record is built.
 */
#include "master/customerlists/FullCustomerRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"

#include <cmath>

namespace cc::master::customerlists {

namespace {

QString number(double value)
{
    return cc::text::strTrimmed(value);
}

// The slots of a secondary sub-route column: its declared width in fields of 20.
int slotsOf(const char *column)
{
    // A column missing from the layout has no slots and so adds nothing to a count. Widths that
    // are no multiple of 20 are rounded, halves upwards: 90 characters give 4.5 and so 5 slots.
    const schema::ColumnLayout *layout = schema::customerLayout().column(QLatin1String(column));
    return layout ? static_cast<int>(std::lround(layout->size / 20.0)) : 0;
}

} // namespace

ListedValues listedValues(const customers::Customer &general)
{
    ListedValues v;
    v.creditTerm = general.creditTerm;
    v.creditLimit = general.creditLimit;
    v.creditRemains = general.creditRemains;
    v.underSubRouteCode = general.underSubRouteCode;
    v.handleBySalesman = general.handleBySalesman;
    // A general row has one value for both cycle fields, whereas a division row fills them from
    // two columns.
    v.cycle = general.monthlyCC;
    v.cycleAgain = general.monthlyCC;
    // The interval counts only while dailyCC is above zero; otherwise 0 is sent, whatever the
    // column still holds.
    v.interval = general.dailyCC > 0 ? general.dailyIntervalCC : 0;
    v.division = general.division;
    v.secondCC = {general.secondCC1, general.secondCC2, general.secondCC3};
    return v;
}

ListedValues listedValues(const customers::DivisionRow &division)
{
    ListedValues v;
    v.creditTerm = division.creditTerm;
    v.creditLimit = division.creditLimit;
    v.creditRemains = division.creditRemains;
    v.underSubRouteCode = division.underSubRouteCode;
    v.handleBySalesman = division.handleBySalesman;
    // The columns differ from those of a general row: the cycle comes from hasDownLine, the second
    // cycle from installment, and installment also decides whether the interval is sent.
    v.cycle = division.hasDownLine;
    v.cycleAgain = division.installment;
    v.interval = division.installment > 0 ? division.intallmentInterval : 0;
    v.division = division.groupCode;
    v.secondCC = {division.secondCC1, division.secondCC2, division.secondCC3};
    return v;
}

int filledSlots(const std::array<QString, 3> &secondCC)
{
    // Worked out once, on the first call. The order must match that of the array, since the same
    // index picks the width and the text.
    static const int widths[3] = {slotsOf("SecondCC1"), slotsOf("SecondCC2"), slotsOf("SecondCC3")};
    int filled = 0;
    // Each slot is looked at by itself, so a gap does not end the count: "SR1" in characters 0 to
    // 19, blanks in 20 to 39 and "SR2" from 40 on give 2, if the column has three slots or more. A
    // text shorter than its column is no problem, as the part past its end is empty.
    for (int c = 0; c < 3; ++c)
        for (int slot = 0; slot < widths[c]; ++slot)
            if (!cc::text::trimBlanks(QStringView(secondCC[static_cast<size_t>(c)]).mid(20 * slot, 20)).isEmpty())
                ++filled;
    return filled;
}

QString fullCustomerRecord(const customers::Customer &general, const ListedValues &listed,
                           const RecordFigures &figures)
{
    cc::text::FixedRecord record(kFullCustomerRecord);
    // Texts pass through this helper so that blanks stored with a column do not shift or crowd out
    // its content; numbers are set directly.
    const auto text = [&record](const char *field, const QString &value) {
        record.set(field, cc::text::trimBlanks(value));
    };
    text("Code", general.code);
    text("Name", general.name);
    text("Address1", general.address1);
    text("Address2", general.address2);
    text("City", general.city);
    text("Region", general.region);
    text("Country", general.country);
    text("Zip", general.zip);
    text("Phone1", general.phone1);
    text("Phone2", general.phone2);
    text("Fax", general.fax);
    text("EmailAddress", general.emailAddress);
    text("WebAddress", general.webAddress);
    text("ContactPerson", general.contactPerson);
    text("Position", general.position);
    text("HomePhone", general.homePhone);
    text("MobilePhone", general.mobilePhone);
    // Credit terms, sub-route, salesman, cycles and division come from the listed row; for a
    // division row they are the division's, while the name, address and bank fields remain the
    // customer's.
    record.set("CreditTerm", number(listed.creditTerm));
    record.set("CreditLimit", number(listed.creditLimit));
    text("BankName", general.bankName);
    text("Account1", general.account1);
    record.set("CreditRemains", number(listed.creditRemains));
    text("UnderSubRouteCode", listed.underSubRouteCode);
    text("HandleBySalesman", listed.handleBySalesman);
    text("OutletType", general.outletType);
    // Taken from the general row even when a division row is listed; the division's own code goes
    // into Division further down.
    text("GroupCode", general.groupCode);
    record.set("ActivateAssignCapability", number(general.activateAssignCapability));
    record.set("Cycle", number(listed.cycle));
    record.set("CycleAgain", number(listed.cycleAgain));
    record.set("Interval", number(listed.interval));
    text("Account2", general.account2);
    record.set("GuaranteeCount", number(figures.guaranteeCount));
    record.set("GuaranteeTotal", number(figures.guaranteeTotal));
    record.set("RowCount", number(figures.rowCount));
    record.set("AssignmentCount", number(figures.assignmentCount));
    text("Division", listed.division);
    // The chain is read by position, so index 0 must hold the area, 1 the depot, 2 the stock point
    // and 3 the route.
    text("Area", figures.chain[0]);
    text("Depot", figures.chain[1]);
    text("StockPoint", figures.chain[2]);
    text("Route", figures.chain[3]);
    // The marker stands in front of the record and is not part of its layout, so field offsets
    // count from the marker's end.
    return kSendingCustomersOnly.toString() + record.text();
}

} // namespace cc::master::customerlists

/*
 * Turns the change of one customer or division row into a move between the open-outlet counters.
 * rowMove builds the change from the places before and after, and moveDivisionRowCounters decides
 * whether a division row counts at all before it hands the marked change to the caller's
 * OutletCounters function. moveCustomerOutletCounters is such a function and translates the change
 * into an OutletMove.
 */
#include "master/customers/CustomerOutletCounters.h"

#include "master/customers/CustomerRecords.h"
#include "master/outlets/CustomerOutletMove.h"
#include "platform/text/Padding.h"

namespace cc::master::customers {

void moveCustomerOutletCounters(cc::engine::Database &db, const OutletChange &change)
{
    outlets::OutletMove move;
    move.save = !change.removeOnly;
    move.customerCode = change.customerCode;
    move.previous = {change.previousSubRoute, change.previousSalesman, change.previousOutletType};
    move.next = {change.subRoute, change.salesman, change.outletType};
    move.divisionRow = change.divisionRow;
    // A failed move throws: the caller's whole write step (the customer's own
    // rows included) is undone and the request refused.
    outlets::MoveCustomerOutletPositions(db, move);
}

OutletChange rowMove(const QString &customerCode, const std::optional<RowPlace> &before,
                     const std::optional<RowPlace> &after)
{
    using cc::text::trimBlanks;
    OutletChange change;
    change.customerCode = customerCode;
    const RowPlace from = before.value_or(RowPlace{kNew.toString(), kNew.toString(), kNew.toString()});
    change.previousSubRoute = trimBlanks(from.subRoute);
    change.previousSalesman = trimBlanks(from.salesman);
    change.previousOutletType = trimBlanks(from.outletType);
    change.removeOnly = !after;
    if (after) {
        change.subRoute = trimBlanks(after->subRoute);
        change.salesman = trimBlanks(after->salesman);
        change.outletType = trimBlanks(after->outletType);
    }
    return change;
}

namespace {

std::optional<RowPlace> placeOfDivisionRow(const std::optional<DivisionRow> &row)
{
    if (!row)
        return std::nullopt;
    return RowPlace{row->underSubRouteCode, row->handleBySalesman, row->outletType};
}

} // namespace

void moveDivisionRowCounters(const OutletCounters &counters, cc::engine::Database &db, const QString &customerCode,
                             const std::optional<DivisionRow> &before, const std::optional<DivisionRow> &after)
{
    if (!counters || (!before && !after))
        return;
    // The texts are cut on a copy, as `after` must stay as it is. The next move starts from the
    // stored, cut texts, so counting uncut ones now would leave a count at a place that no later
    // move starts from.
    std::optional<DivisionRow> stored = after;
    if (stored)
        divisionRowColumns().fitTexts(*stored);
    OutletChange change = rowMove(customerCode, placeOfDivisionRow(before), placeOfDivisionRow(stored));
    // A row without an outlet type, before and after, stands in no counter.
    const bool typed = (before && !change.previousOutletType.isEmpty()) || !change.outletType.isEmpty();
    if (!typed)
        return;
    change.divisionRow = true;
    counters(db, change);
}

} // namespace cc::master::customers

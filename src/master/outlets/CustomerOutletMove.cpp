#include "master/outlets/CustomerOutletMove.h"

#include "master/outlets/DivisionRowOutletType.h"
#include "master/outlets/OutletCountingRule.h"
#include "master/outlets/OutletPositionCounters.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"

#include <QDebug>

namespace cc::master::outlets {

using cc::text::trimBlanks;

namespace {

OutletPosition trimmed(const OutletPosition &position)
{
    return {trimBlanks(position.subRoute), trimBlanks(position.salesman), trimBlanks(position.outletType)};
}

bool samePosition(const OutletPosition &a, const OutletPosition &b)
{
    return a.subRoute == b.subRoute && a.salesman == b.salesman && a.outletType == b.outletType;
}

// One counter step on every counter of the position (a blank type has none).
// A registered type counts under its code as registered; any other type goes
// through the counters' own upkeep, whose clean-up pass keeps none of it.
void updatePosition(engine::Database &db, const OutletPosition &position, CounterStep step,
                    const RegisteredOutletTypes &types)
{
    if (position.outletType.isEmpty())
        return; // no type, no counter
    const QString key = types.keyOf(position.outletType).value_or(position.outletType);
    for (const OutletCounter &counter : countersOfPlace(db, position.subRoute, position.salesman))
        UpdateOutletPosition(db, counter, key, step, types.codes());
}

// The customer's division rows of the old type take the new one, and each
// row's counters go over with it, at the row's own place: off the old type's,
// onto the new type's (a blank type has none).
void carryTypeToDivisionRows(engine::Database &db, const QString &customer, const QString &oldType,
                             const QString &newType, const RegisteredOutletTypes &types)
{
    for (const DivisionRowPlace &row : carryOutletTypeToDivisionRows(db, customer, oldType, newType)) {
        const QString subRoute = trimBlanks(row.subRoute);
        const QString salesman = trimBlanks(row.salesman);
        updatePosition(db, {subRoute, salesman, oldType}, CounterStep::TakeOff, types);
        updatePosition(db, {subRoute, salesman, newType}, CounterStep::Add, types);
    }
}

// An outlet-type table that is there but cannot be read is reported at the
// first move that meets it, and again only once it has been read (or found
// missing) in between: not at every save. A file without the table, the state
// of a new server until its first outlet type, is nothing to report.
void reportUnreadableTypes(const RegisteredOutletTypes &types, const QString &customer)
{
    static bool reported = false;
    if (!types.unreadable()) {
        reported = false;
        return;
    }
    if (reported)
        return;
    reported = true;
    qWarning().noquote() << QStringLiteral("the outlet types could not be read: the outlet counters of customer "
                                           "%1 move without their clean-up (not repeated while they stay unreadable)")
                                .arg(customer);
}

void move(engine::Database &db, const OutletMove &request)
{
    const QString customer = trimBlanks(request.customerCode);
    const OutletPosition previous = trimmed(request.previous);
    const OutletPosition next = trimmed(request.next);
    const RegisteredOutletTypes types = RegisteredOutletTypes::load(db);
    reportUnreadableTypes(types, customer);

    if (request.save) {
        if (samePosition(previous, next))
            return;
        if (previous.salesman != kNewCustomerMark) {
            if (next.outletType != previous.outletType && !request.divisionRow)
                carryTypeToDivisionRows(db, customer, previous.outletType, next.outletType, types);
            updatePosition(db, previous, CounterStep::TakeOff, types);
        }
        updatePosition(db, next, CounterStep::Add, types);
    } else {
        updatePosition(db, previous, CounterStep::TakeOff, types);
    }
}

} // namespace

void MoveCustomerOutletPositions(engine::Database &db, const OutletMove &request)
{
    cc::engine::JoinedStep step(QStringLiteral("MoveCustomerOutletPositions"));
    try {
        move(db, request);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("the outlet counters of customer %1 could not be moved: %2")
                                    .arg(trimBlanks(request.customerCode), QString::fromLocal8Bit(error.what()));
        throw;
    }
    step.done();
}

} // namespace cc::master::outlets

#include "master/outlets/CustomerOutletMove.h"

#include "master/ManPowerTable.h"
#include "master/geography/GeographyFind.h"
#include "master/outlets/DivisionRowOutletType.h"
#include "master/outlets/OutletPositionCounters.h"
#include "master/outlets/OutletTypeTable.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"

#include <QDebug>

namespace cc::master::outlets {

using cc::schema::OutletLevel;
using cc::text::fieldAt;
using cc::text::trimBlanks;

namespace {

using OutletTypeCodes = std::optional<std::vector<QString>>;

OutletPosition trimmed(const OutletPosition &position)
{
    return {trimBlanks(position.subRoute), trimBlanks(position.salesman), trimBlanks(position.outletType)};
}

bool samePosition(const OutletPosition &a, const OutletPosition &b)
{
    return a.subRoute == b.subRoute && a.salesman == b.salesman && a.outletType == b.outletType;
}

// The SubRouteChain of the sub-route: one blank when it is not found or cannot be read.
QString chainOf(engine::Database &db, const QString &subRoute)
{
    try {
        const geography::GeographyLookUp found =
            geography::findGeographyRecord(db, QStringLiteral("ServerGeographicSubRoute"), subRoute, false);
        return geography::subRouteChain(subRoute, found);
    } catch (const cc::engine::DbError &) {
        return QStringLiteral(" ");
    }
}

// The salesman's Stamp (54 characters), or one blank when he is not found or
// cannot be read.
QString salesmanStamp(engine::Database &db, const QString &salesman)
{
    try {
        const std::optional<ManPower> found = findManPower(db, salesman.toUpper());
        if (!found)
            return QStringLiteral(" ");
        return cc::text::padRight(found->stamp, 54);
    } catch (const cc::engine::DbError &) {
        return QStringLiteral(" ");
    }
}

void updatePosition(engine::Database &db, const OutletPosition &position, CounterStep step,
                    const OutletTypeCodes &codes)
{
    if (position.outletType.isEmpty())
        return; // no type, no counter
    const QString chain = chainOf(db, position.subRoute);
    const QString stamp = salesmanStamp(db, position.salesman);
    auto update = [&](OutletLevel level, const QString &node) {
        UpdateOutletPosition(db, {level, node}, position.outletType, step, codes);
    };
    if (!trimBlanks(chain).isEmpty()) {
        update(OutletLevel::SubRoute, position.subRoute);
        update(OutletLevel::Route, fieldAt(chain, 81, 20));
        update(OutletLevel::StockPoint, fieldAt(chain, 61, 20));
        update(OutletLevel::Depo, fieldAt(chain, 41, 20));
        update(OutletLevel::Area, fieldAt(chain, 21, 20));
    }
    update(OutletLevel::Salesman, position.salesman);
    if (!trimBlanks(stamp).isEmpty()) {
        update(OutletLevel::LevelExecutive, {});
        if (!trimBlanks(fieldAt(stamp, 19, 6)).isEmpty())
            update(OutletLevel::Level1, fieldAt(stamp, 25, 12));
        if (!trimBlanks(fieldAt(stamp, 37, 6)).isEmpty())
            update(OutletLevel::Level2, fieldAt(stamp, 43, 12));
    }
}

// The customer's division rows of the old type take the new one, and each
// row's counters go over with it, at the row's own place: off the old type's,
// onto the new type's (a blank type has none).
void carryTypeToDivisionRows(engine::Database &db, const QString &customer, const QString &oldType,
                             const QString &newType, const OutletTypeCodes &codes)
{
    for (const DivisionRowPlace &row : carryOutletTypeToDivisionRows(db, customer, oldType, newType)) {
        const QString subRoute = trimBlanks(row.subRoute);
        const QString salesman = trimBlanks(row.salesman);
        updatePosition(db, {subRoute, salesman, oldType}, CounterStep::TakeOff, codes);
        updatePosition(db, {subRoute, salesman, newType}, CounterStep::Add, codes);
    }
}

void move(engine::Database &db, const OutletMove &request)
{
    const QString customer = trimBlanks(request.customerCode);
    const OutletPosition previous = trimmed(request.previous);
    const OutletPosition next = trimmed(request.next);
    const std::optional<std::vector<OutletType>> types = LoadOutletTypeCodes(db);
    const OutletTypeCodes codes = types ? OutletTypeCodes(codesOf(*types)) : std::nullopt;
    if (!types)
        qWarning().noquote() << QStringLiteral("the outlet types could not be read: the outlet counters of customer "
                                               "%1 move without their clean-up")
                                    .arg(customer);

    if (request.save) {
        if (samePosition(previous, next))
            return;
        if (previous.salesman != kNewCustomerMark) {
            if (next.outletType != previous.outletType && !request.divisionRow)
                carryTypeToDivisionRows(db, customer, previous.outletType, next.outletType, codes);
            updatePosition(db, previous, CounterStep::TakeOff, codes);
        }
        updatePosition(db, next, CounterStep::Add, codes);
    } else {
        updatePosition(db, previous, CounterStep::TakeOff, codes);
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

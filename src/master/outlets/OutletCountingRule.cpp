/*
 * Works out which counters a row counts in and under which key. The chain and the Stamp are
 * fixed-width texts; a blank one, which also stands for a failed read, yields no counters. The
 * functions that cut them up take the text as an argument, so a caller can pass an old place as
 * well as the stored one.
 */
#include "master/outlets/OutletCountingRule.h"

#include "master/ManPowerTable.h"
#include "master/geography/GeographyFind.h"
#include "master/outlets/OutletTypeTable.h"
#include "platform/engine/DbError.h"
#include "platform/engine/TextCollation.h"
#include "platform/text/Padding.h"

namespace cc::master::outlets {

using cc::schema::OutletLevel;
using cc::text::fieldAt;
using cc::text::trimBlanks;

// An empty list given here is still a known list, under which keyOf finds no key; the default
// constructor leaves it unknown.
RegisteredOutletTypes::RegisteredOutletTypes(std::vector<QString> codes) : codes_(std::move(codes)) {}

RegisteredOutletTypes RegisteredOutletTypes::load(engine::Database &db)
{
    const std::optional<std::vector<OutletType>> types = LoadOutletTypeCodes(db);
    if (!types) {
        RegisteredOutletTypes unknown;
        unknown.unreadable_ = outletTypeTableExists(db);
        return unknown;
    }
    return RegisteredOutletTypes(codesOf(*types));
}

std::optional<QString> RegisteredOutletTypes::keyOf(const QString &type) const
{
    const QString trimmed = trimBlanks(type);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (!codes_)
        return trimmed;
    for (const QString &code : *codes_)
        if (cc::engine::textsEqual(code, trimmed))
            return code;
    return std::nullopt;
}

QString subRouteChainOf(engine::Database &db, const QString &subRoute)
{
    try {
        const geography::GeographyLookUp found =
            geography::findGeographyRecord(db, QStringLiteral("ServerGeographicSubRoute"), subRoute, false);
        return geography::subRouteChain(subRoute, found);
    } catch (const cc::engine::DbError &) {
        return QStringLiteral(" ");
    }
}

QString salesmanStampOf(engine::Database &db, const QString &salesman)
{
    try {
        const std::optional<ManPower> found = findManPower(db, salesman.toUpper());
        if (!found)
            return QStringLiteral(" ");
        // Padded so that the last field, characters 43-54, can be cut from a shorter Stamp too; an
        // empty one still reads as blank.
        return cc::text::padRight(found->stamp, 54);
    } catch (const cc::engine::DbError &) {
        return QStringLiteral(" ");
    }
}

std::vector<OutletCounter> geographyCountersOf(const QString &subRoute, const QString &chain)
{
    if (trimBlanks(chain).isEmpty())
        return {};
    // Positions count from 1: 81 with width 20 is characters 81-100. A blank field still gives a
    // counter, with a blank code.
    return {{OutletLevel::SubRoute, trimBlanks(subRoute)},
            {OutletLevel::Route, fieldAt(chain, 81, 20)},
            {OutletLevel::StockPoint, fieldAt(chain, 61, 20)},
            {OutletLevel::Depo, fieldAt(chain, 41, 20)},
            {OutletLevel::Area, fieldAt(chain, 21, 20)}};
}

std::vector<OutletCounter> hierarchyCountersOf(const QString &stamp)
{
    if (trimBlanks(stamp).isEmpty())
        return {};
    std::vector<OutletCounter> counters{{OutletLevel::LevelExecutive, {}}};
    // The tag decides, not the code, and level 2 can count without level 1.
    if (!trimBlanks(fieldAt(stamp, 19, 6)).isEmpty())
        counters.push_back({OutletLevel::Level1, fieldAt(stamp, 25, 12)});
    if (!trimBlanks(fieldAt(stamp, 37, 6)).isEmpty())
        counters.push_back({OutletLevel::Level2, fieldAt(stamp, 43, 12)});
    return counters;
}

std::vector<OutletCounter> salesForceCountersOf(const QString &salesman, const QString &stamp)
{
    std::vector<OutletCounter> counters{{OutletLevel::Salesman, trimBlanks(salesman)}};
    for (OutletCounter &counter : hierarchyCountersOf(stamp))
        counters.push_back(std::move(counter));
    return counters;
}

std::vector<OutletCounter> countersOfPlace(engine::Database &db, const QString &subRoute, const QString &salesman)
{
    // A known sub-route and a Stamp with both tags give 5 + 4 = 9 counters; an unknown sub-route
    // and a blank Stamp leave just the salesman's.
    std::vector<OutletCounter> counters = geographyCountersOf(subRoute, subRouteChainOf(db, subRoute));
    for (OutletCounter &counter : salesForceCountersOf(salesman, salesmanStampOf(db, salesman)))
        counters.push_back(std::move(counter));
    return counters;
}

bool sameCounter(const OutletCounter &a, const OutletCounter &b)
{
    // The level must match too, since the same code at two levels names two tables.
    return a.level == b.level && cc::engine::textsEqual(trimBlanks(a.nodeCode), trimBlanks(b.nodeCode));
}

} // namespace cc::master::outlets

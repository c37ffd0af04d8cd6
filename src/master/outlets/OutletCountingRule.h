// Where a row stands in the open-outlet counters: the one rule that every
// counter move, the hand-over of a sub-route's customers, the moves that
// follow a sub-route's chain or a salesman's place in the hierarchy, and the
// recount of the stored tables follow, so that they all count a row alike.
//
// A row (a customer or one of its division rows) of a registered outlet type
// counts one under that type in the counter of:
//   - its sub-route and the route, stock point, depot and area of the
//     sub-route's chain (SubRouteChain characters 81-100, 61-80, 41-60,
//     21-40), when the sub-route exists;
//   - its salesman (a blank salesman: the level's table without a node code);
//   - when the salesman's Stamp is not blank: the company-wide executive
//     level, the level-1 superior (characters 25-36) when the tag at 19-24 is
//     not blank, and the level-2 superior (43-54) when the tag at 37-42 is not
//     blank.
// A row without a type, or whose type is no outlet type, counts nowhere. A
// file without an outlet-type table (a new one until its first outlet type)
// has no list to keep to: every type that is not blank counts under itself,
// until the request that makes the table recounts every counter.
// Codes compare as the engine compares them: letter case and trailing blanks
// do not count.
#pragma once

#include "master/geography/OutletPositionTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

using geography::OutletCounter;

// The outlet types the counters count under, as ServerMasterOutletType holds
// them; unknown when the table could not be read.
class RegisteredOutletTypes {
public:
    RegisteredOutletTypes() = default; // unknown
    explicit RegisteredOutletTypes(std::vector<QString> codes);

    // Reads the table afresh; unknown when it cannot be read or is not there.
    static RegisteredOutletTypes load(engine::Database &db);

    bool known() const { return codes_.has_value(); }
    // Unknown although the file holds the table (damaged, held by another
    // program): not the state of a new file, which has no table yet.
    bool unreadable() const { return unreadable_; }
    // The trimmed codes, in table order; nothing while unknown.
    const std::optional<std::vector<QString>> &codes() const { return codes_; }

    // The key a row of `type` counts under: the code as registered. Nothing
    // for a blank type or one that is not registered; while the list is
    // unknown every type that is not blank counts under itself (trimmed).
    std::optional<QString> keyOf(const QString &type) const;

private:
    std::optional<std::vector<QString>> codes_;
    bool unreadable_ = false;
};

// The sub-route's SubRouteChain (140 characters), or one blank when it is not
// found or cannot be read.
QString subRouteChainOf(engine::Database &db, const QString &subRoute);
// The salesman's Stamp (54 characters), or one blank when he is not found or
// cannot be read.
QString salesmanStampOf(engine::Database &db, const QString &salesman);

// The geography counters of a sub-route with that chain, in the order sub-route,
// route, stock point, depot, area; none for a blank chain.
std::vector<OutletCounter> geographyCountersOf(const QString &subRoute, const QString &chain);
// The hierarchy counters a Stamp names: executive level, level 1, level 2.
std::vector<OutletCounter> hierarchyCountersOf(const QString &stamp);
// The salesman's own counter, then those of his Stamp.
std::vector<OutletCounter> salesForceCountersOf(const QString &salesman, const QString &stamp);

// Every counter of a row at that place, as stored now: its geography, then its
// sales force.
std::vector<OutletCounter> countersOfPlace(engine::Database &db, const QString &subRoute, const QString &salesman);

// True when both name one table (node codes compared as the engine compares them).
bool sameCounter(const OutletCounter &a, const OutletCounter &b);

} // namespace cc::master::outlets

// `MoveCustomerOutletPositions`: the open-outlet counters follow a customer (or
// one of its division rows) that the customer master data saved, moved or
// deleted. The customer's previous position (sub-route, salesman, outlet type)
// is taken off every counter it stood in and its new position added, in the
// order sub-route, route, stock point, depot, area (only for a sub-route that
// exists), salesman, then, for a salesman placed in the hierarchy (a Stamp that
// is not blank), the executive level and the level-1 and level-2 superiors whose
// tags are not blank. A customer's changed outlet type goes over to its
// division rows of the old type (a type given to a customer without one, to
// its rows without one), and each such row's counters go over from the old
// type to the new at the row's own place, so that they stay with the rows they
// count. A customer without an outlet type stands in no counter: the half of a
// move whose type is blank changes none.
//
// The caller gives both positions; it runs inside the caller's write step,
// after the caller has stored or deleted its own rows:
//
//     engine::WriteStep step(u"SaveCustomerRecord"_s);
//     ... store the customer ...
//     outlets::MoveCustomerOutletPositions(*db, {.save = true, .customerCode = code,
//                                                .previous = {oldSubRoute, oldSalesman, oldType},
//                                                .next = {subRoute, salesman, type}});
//     stored = step.end();
//
// For a customer saved for the first time the previous salesman is "@@New@@"
// (kNewCustomerMark): then there is nothing to take off.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

inline constexpr QStringView kNewCustomerMark = u"@@New@@";

struct OutletPosition {
    QString subRoute;
    QString salesman;
    QString outletType;
};

struct OutletMove {
    bool save = true;       // false: removal only (a delete), `next` unused
    QString customerCode;
    OutletPosition previous; // the stored values before the save, or of the deleted row
    OutletPosition next;
    bool divisionRow = false; // one division row's own move: its type goes to no other row
};

// Values are used trimmed. Nothing changes when a save keeps all three values
// (compared exactly); the counters follow the rule of OutletCountingRule.h, a
// type counting under its code as registered, letter case aside. The
// outlet-type list is read afresh each time; when it cannot be read the
// counters still move but no row is dropped as foreign. A file without the
// list's table is a new one and says nothing; a table that is there but cannot
// be read is logged once, not at every move, until it is read again.
// A failure to move the counters is logged and thrown on (engine::DbError or
// what the engine raised) after their own writes are undone: the caller's step
// fails with it, so that a customer is never stored in one place and counted in
// another.
void MoveCustomerOutletPositions(engine::Database &db, const OutletMove &move);

} // namespace cc::master::outlets

// The large site of the large-site benchmark: a current database holding a
// distributor's master data, written straight through the engine while no
// server holds the file.
//
// Its shape follows the number of sub-routes S: routes S/5, stock points S/20,
// depots S/100, areas S/500 (sub-route s stands under route s/5, stock point
// s/20, depot s/100, area s/500), salesmen S/10 (each handles ten sub-routes),
// level-2 superiors one per ten salesmen and executives one per hundred
// (each level at least one); each salesman has a canvass van of its own
// (V0001 for S0001). Customer i stands in sub-route i % S with that
// sub-route's salesman, the (i / S)-th of its customers: by that place, p,
// its outlet type goes T1 T1 T1 T2 T2 T3 T3 T4 T5 and blank (p % 10), and
// every 20th (p % 20 == 7) also has a division row in division DV01 at its
// place, of type T1..T5 by p % 5.
//
// seedLargeSite() writes: the five geography levels; the man-power rows of
// the salesmen, superiors and executives, with the Stamps and level tables of
// their places in the hierarchy; the customers and their division rows; for
// every node of the hierarchy (and the company-wide table) its open-outlet
// counter table, holding per outlet type the rows that count there as the
// server's recount counts them (its own counting rule, read from the rows
// just written); the recount's guard row at the current rule; and every
// sub-route's visit order of its customers. The file gets no outlet-type
// table: the first outlet type a client adds makes it and recounts every
// counter. Of the counter tables of a level, and of the visit orders, the
// first is made by the server's maker and the others are copies of its
// stored definition (see TableCopies in LargeSite.cpp).
#pragma once

#include <QDate>
#include <QLatin1String>
#include <QString>

#include <functional>
#include <memory>

namespace cc::engine {
class Database;
}

namespace cc::bench {

class LargeSite {
public:
    LargeSite(int customers, int subRoutes)
        : customers_(customers)
        , subRoutes_(subRoutes)
    { }

    int customers() const { return customers_; }
    int subRoutes() const { return subRoutes_; }
    int routes() const { return nodes(5); }
    int stockPoints() const { return nodes(20); }
    int depots() const { return nodes(100); }
    int areas() const { return nodes(500); }
    int salesmen() const { return nodes(10); }
    int level2Superiors() const { return nodes(100); }
    int executives() const { return nodes(1000); }

    // The codes of the nodes, numbered from 1: C000001, SR00001, R0001, P001,
    // D01, A01, S0001, L001, E01.
    static QString customerCode(int customer) { return numbered("C", customer, 6); }
    static QString subRouteCode(int subRoute) { return numbered("SR", subRoute, 5); }
    static QString routeCode(int route) { return numbered("R", route, 4); }
    static QString stockPointCode(int stockPoint) { return numbered("P", stockPoint, 3); }
    static QString depotCode(int depot) { return numbered("D", depot, 2); }
    static QString areaCode(int area) { return numbered("A", area, 2); }
    static QString salesmanCode(int salesman) { return numbered("S", salesman, 4); }
    static QString level2Code(int superior) { return numbered("L", superior, 3); }
    static QString executiveCode(int executive) { return numbered("E", executive, 2); }
    static QString divisionCode() { return QStringLiteral("DV01"); }
    // The canvass van of a salesman, V0001 for S0001: its stock location.
    static QString vanCode(int salesman) { return numbered("V", salesman, 4); }

    int subRouteOf(int customer) const { return customer % subRoutes_; }
    static int routeOf(int subRoute) { return subRoute / 5; }
    static int stockPointOf(int subRoute) { return subRoute / 20; }
    static int depotOf(int subRoute) { return subRoute / 100; }
    static int areaOf(int subRoute) { return subRoute / 500; }
    static int salesmanOf(int subRoute) { return subRoute / 10; }
    // The customer's place among those of its sub-route, from 0.
    int placeInSubRoute(int customer) const { return customer / subRoutes_; }
    QString outletTypeOf(int customer) const;
    bool hasDivisionRow(int customer) const { return placeInSubRoute(customer) % 20 == 7; }
    QString divisionTypeOf(int customer) const;

private:
    static QString numbered(const char *prefix, int number, int digits)
    {
        return QLatin1String(prefix) + QStringLiteral("%1").arg(number + 1, digits, 10, QLatin1Char('0'));
    }
    // The nodes of a level with one per `subRoutesEach` sub-routes (at least one).
    int nodes(int subRoutesEach) const { return (subRoutes_ + subRoutesEach - 1) / subRoutesEach; }

    int customers_;
    int subRoutes_;
};

struct SeedFigures {
    int counterTables = 0; // open-outlet counter tables
    int counterRows = 0;   // their rows
    int divisionRows = 0;
};

// Writes the site into the current database that `openCurrent` opens (one
// made by a first run of the server, without an outlet-type table, that no
// server holds): the rows and the empty counted tables in one write step, the
// counts in a second on a new open. Raises the engine's DbError (or a
// std::runtime_error naming what is wrong) on failure; the file is then of no
// use.
SeedFigures seedLargeSite(const std::function<std::shared_ptr<engine::Database>()> &openCurrent, const LargeSite &site,
                          const QDate &workingDate);

} // namespace cc::bench

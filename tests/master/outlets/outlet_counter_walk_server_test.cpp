// A random walk through the real server over a small pool of customers,
// division rows, sub-routes, salesmen and outlet types, with every request that
// changes what a row counts under: customer saves (moved, retyped, untyped),
// deletes and division rows; a sub-route saved under another chain, first
// saved after rows name it, or handed to another salesman; a salesman placed
// elsewhere in the hierarchy or taken out of it; a depot, stock point or route
// saved under another parent; outlet types added and deleted; salesmen and
// geography nodes deleted. It starts on a file with outlet types, and on one
// without an outlet-type table until a step adds the first type. After every
// step the counters are a recount of the rows, and no delete is answered as
// done while a customer or division row names the deleted code or stands
// under a sub-route that a node it removes stands above.
//
// The walk is fixed by its seed. CC_OUTLET_WALK_SEED picks another one and
// CC_OUTLET_WALK_STEPS another length, to explore; a failure names the seed,
// the step and the steps so far, so that the run can be made again.
#include "OutletServer.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace outlet_counter_walk_server_test {

using namespace cc::master::outlets::test;

namespace {

constexpr quint32 kSeed = 20240611;
constexpr int kSteps = 200;

const QStringList kCustomers{u"CP1"_qs, u"CP2"_qs, u"CP3"_qs, u"CP4"_qs, u"CP5"_qs, u"CP6"_qs};
const QStringList kSubRoutes{u"SR1"_qs, u"SR5"_qs, u"SR9"_qs, QString()};
const QStringList kSalesmen{u"S1"_qs, u"S5"_qs, u"S8"_qs, QString(), u"s5"_qs};
const QStringList kTypes{u"T1"_qs, u"T2"_qs, u"t1"_qs, u"T3"_qs, QString()};
const QStringList kDivisions{u"D01"_qs, u"D02"_qs};

QString upper(const QString &code)
{
    return code.trimmed().toUpper();
}

// What the database holds between two steps, as the walk picks from it.
struct Stored {
    struct SubRoute {
        QString code;
        Chain chain;
        QString salesman;
    };
    std::map<QString, std::pair<QString, RowAt>> customers;    // upper code -> code, place
    std::map<std::pair<QString, QString>, RowAt> divisionRows; // (code, division) as stored
    std::map<QString, SubRoute> subRoutes;                     // upper code
};

// A code as the steps show it: "-" for none.
std::string shown(const QString &code)
{
    return code.isEmpty() ? std::string("-") : code.toStdString();
}

std::string describe(const RowAt &at)
{
    return shown(at.subRoute) + "/" + shown(at.salesman) + "/" + shown(at.outletType);
}

} // namespace

class OutletCounterWalk : public OutletServer {
protected:
    quint32 next(quint32 below) { return below == 0 ? 0 : quint32(random_() % below); }
    QString any(const QStringList &pool) { return pool[qsizetype(next(quint32(pool.size())))]; }
    RowAt anyPlace() { return {any(kSubRoutes), any(kSalesmen), any(kTypes)}; }

    void seedWith(quint32 seed) { random_.seed(seed); }

    Stored stored()
    {
        Stored s;
        readWhileServing([&](cc::engine::Database &db) {
            const auto rows
                = [&db](const QString &sql) { return db.openRecordset(sql, cc::engine::RecordsetType::Snapshot); };
            if (db.tableExists(u"ServerMasterCustomerZCC"_qs)) {
                const auto r = rows(
                    u"Select Code, UnderSubRouteCode, HandleBySalesman, OutletType from ServerMasterCustomerZCC"_qs);
                for (; !r->eof(); r->moveNext()) {
                    const QString code = r->value(0).toString().trimmed();
                    s.customers[upper(code)]
                        = {code,
                           RowAt{r->value(1).toString().trimmed(), r->value(2).toString().trimmed(),
                                 r->value(3).toString().trimmed()}};
                }
                r->close();
            }
            if (db.tableExists(u"ServerMasterCustomerMultiCreditLimitETCZCC"_qs)) {
                const auto r = rows(u"Select Code, GroupCode, UnderSubRouteCode, HandleBySalesman, OutletType "
                                    u"from ServerMasterCustomerMultiCreditLimitETCZCC"_qs);
                for (; !r->eof(); r->moveNext())
                    s.divisionRows[{r->value(0).toString().trimmed(), r->value(1).toString().trimmed()}]
                        = RowAt{r->value(2).toString().trimmed(), r->value(3).toString().trimmed(),
                                r->value(4).toString().trimmed()};
                r->close();
            }
            const auto r = rows(u"Select Code, UnderArea, UnderDepo, UnderStockPoint, UnderRoute, HandleBySalesman "
                                u"from ServerGeographicSubRouteZCC"_qs);
            for (; !r->eof(); r->moveNext()) {
                const auto text = [&r](int i) { return r->value(i).toString().trimmed(); };
                s.subRoutes[upper(text(0))] = {text(0), Chain{text(1), text(2), text(3), text(4)}, text(5)};
            }
            r->close();
        });
        return s;
    }

    // A request whose reply must start with one of `replies`.
    void request(const QString &text, const QStringList &replies)
    {
        const QString reply = ask(text);
        log_.back() += " -> " + reply.left(40).trimmed().toStdString();
        for (const QString &start : replies)
            if (reply.startsWith(start))
                return;
        fault_ = "unexpected reply " + reply.toStdString();
    }

    void deleteCode(const CodeDelete &d)
    {
        const DeleteOutcome outcome = askDelete(d);
        log_.back() += " (" + std::to_string(outcome.rowsBefore) + " rows) -> " + outcome.reply.toStdString();
        if (outcome.rowsBefore > 0 && outcome.reply != d.refused(outcome.rowsBefore))
            fault_ = "a delete of a code that " + std::to_string(outcome.rowsBefore) + " rows name is answered "
                + outcome.reply.toStdString() + " instead of " + d.refused(outcome.rowsBefore).toStdString();
        else if (outcome.rowsBefore == 0 && !outcome.done)
            fault_ = "a delete of a code that no row names is refused: " + outcome.reply.toStdString();
        else if (outcome.done && outcome.rowsAfter > 0)
            fault_ = "after a delete answered as done " + std::to_string(outcome.rowsAfter) + " rows name the code";
    }

    void saveSubRouteAt(const QString &code, const Chain &chain, const QString &salesman, const Stored &s)
    {
        const auto at = s.subRoutes.find(upper(code));
        const QString before = at == s.subRoutes.end() ? QString() : at->second.salesman;
        request(saveSubRoute(code, chain, salesman), {u"@@ADDGeographyDONE@@"_qs});
        waitForHandOver(code, before, salesman);
    }

    // One random step on what is stored now.
    void step(const Stored &s)
    {
        const auto note = [this](const std::string &what) { log_.push_back(what); };
        const quint32 roll = next(100);
        if (roll < 25 || roll >= 97) { // a customer saved: new, moved, retyped, untyped, under a division
            const QString code = any(kCustomers);
            const auto found = s.customers.find(upper(code));
            std::optional<RowAt> before;
            if (found != s.customers.end() && next(8) != 0) // else a client's retry of a first save
                before = found->second.second;
            const RowAt now = anyPlace();
            const QString division = next(4) == 0 ? any(kDivisions) : kGeneral;
            note("customer " + code.toStdString() + " saved at " + describe(now) + " in " + division.toStdString()
                 + (before ? " from " + describe(*before) : std::string(" as new")));
            request(saveCustomer(code, now, before, division), {u"@@ADDCUSTOMERSDONE@@"_qs});
        } else if (roll < 31) {
            const QString code = any(kCustomers);
            note("customer " + code.toStdString() + " deleted");
            request(deleteCustomer(code), {u"@@DELETERECORDis@@"_qs, u"@@ERRORDELETECustomer@@"_qs});
        } else if (roll < 39) { // a division row added or written again
            const QString code = any(kCustomers);
            const QString division = any(kDivisions);
            const RowAt now = anyPlace();
            note("division row " + code.toStdString() + "/" + division.toStdString() + " added at " + describe(now));
            request(addDivisionRow(code, division, now), {u"@@AddMultiCycle-Accepted@@"_qs});
        } else if (roll < 49 && !s.divisionRows.empty()) { // one moved or removed
            auto row = s.divisionRows.begin();
            std::advance(row, qsizetype(next(quint32(s.divisionRows.size()))));
            const auto &[code, division] = row->first;
            if (next(2) == 0) {
                const QString subRoute = any(kSubRoutes);
                const QString salesman = any(kSalesmen);
                note("division row " + code.toStdString() + "/" + division.toStdString() + " moved to "
                     + shown(subRoute) + "/" + shown(salesman));
                request(updateMultiDivisionCycle(code, division, subRoute, salesman, row->second.subRoute),
                        {u"@@UpdateMultiDivisionCycle-Accepted@@"_qs});
            } else {
                note("division row " + code.toStdString() + "/" + division.toStdString() + " removed");
                request(removeMultiDivision(code, division, row->second.subRoute),
                        {u"@@RemoveMultiDivisionIsDone@@"_qs});
            }
        } else if (roll < 56) { // a sub-route saved under another chain, or first saved
            const QString code = any({u"SR1"_qs, u"SR5"_qs, u"SR9"_qs});
            const Chain &chain = next(2) == 0 ? kChain1 : kChain2;
            const auto at = s.subRoutes.find(upper(code));
            const QString salesman = at == s.subRoutes.end() ? any(kSalesmen) : at->second.salesman;
            note("sub-route " + code.toStdString() + " saved under " + chain.area.toStdString() + " with "
                 + shown(salesman) + (at == s.subRoutes.end() ? " (new)" : ""));
            saveSubRouteAt(code, chain, salesman, s);
        } else if (roll < 63 && !s.subRoutes.empty()) { // a sub-route handed to another salesman
            auto at = s.subRoutes.begin();
            std::advance(at, qsizetype(next(quint32(s.subRoutes.size()))));
            const QString salesman = any(kSalesmen);
            note("sub-route " + at->second.code.toStdString() + " handed from " + shown(at->second.salesman) + " to "
                 + shown(salesman));
            saveSubRouteAt(at->second.code, at->second.chain, salesman, s);
        } else if (roll < 72) { // a salesman placed elsewhere in the hierarchy, or taken out
            const QString member = any({u"S1"_qs, u"S5"_qs, u"S8"_qs});
            const quint32 form = next(5);
            const QString request_ = form == 0 ? placeInHierarchy(member)
                : form == 1                    ? placeInHierarchy(member, u"E1"_qs)
                : form == 2                    ? placeInHierarchy(member, u"E1"_qs, u"L2A"_qs)
                : form == 3                    ? placeInHierarchy(member, u"E1"_qs, u"L2B"_qs)
                                               : removeFromHierarchy(member);
            static const char *const forms[] = {"at the executive level", "under E1", "under E1 and L2A",
                                                "under E1 and L2B", "out of the hierarchy"};
            note("salesman " + member.toStdString() + " placed " + forms[form]);
            request(request_, {kHierarchyDone, u"@@SaveManPowerHierarchyIsNotDone@@"_qs});
        } else if (roll < 75) {
            const QString type = any({u"T1"_qs, u"T2"_qs, u"T3"_qs, u"t3"_qs});
            note("outlet type " + type.toStdString() + " added");
            request(addOutletType(type), {u"@@ADDOutletTypeDONE@@"_qs});
        } else if (roll < 80) {
            const QString type = any({u"T1"_qs, u"T2"_qs, u"T3"_qs, u"t1"_qs});
            note("outlet type " + type.toStdString() + " deleted");
            deleteCode(outletTypeDelete(type));
        } else if (roll < 85) {
            const QString salesman = any({u"S1"_qs, u"S5"_qs, u"S8"_qs, u"s5"_qs});
            note("salesman " + salesman.toStdString() + " deleted");
            deleteCode(salesmanDelete(salesman));
        } else if (roll < 88) {
            const QString salesman = any({u"S1"_qs, u"S5"_qs, u"S8"_qs});
            note("man-power " + salesman.toStdString() + " saved");
            request(cc::master::test::addManPower({.code = salesman}), {u"@@ADDMANPOWERDONE@@"_qs});
        } else if (roll < 91) { // a depot, stock point or route saved under either chain's parents
            const auto level = GeographyLevel(1 + next(3));
            static const char *const letters[] = {"A", "D", "P", "R"};
            const QString node = QLatin1String(letters[int(level)]) + (next(2) == 0 ? u"1"_qs : u"2"_qs);
            const Chain &chain = next(2) == 0 ? kChain1 : kChain2;
            note(std::string(levelName(level)) + " " + node.toStdString() + " saved under the parents of "
                 + chain.route.toStdString());
            request(saveNode(level, node, chain), {u"@@ADDGeographyDONE@@"_qs});
        } else if (roll < 97) { // a geography node deleted
            const int level = int(next(5));
            static const char *const letters[] = {"A", "D", "P", "R"};
            const QString node = level == 4 ? any({u"SR1"_qs, u"SR5"_qs, u"SR9"_qs})
                                            : QLatin1String(letters[level]) + (next(2) == 0 ? u"1"_qs : u"2"_qs);
            if (level == 4 && !s.subRoutes.contains(upper(node)))
                return step(s); // only a stored sub-route is deleted
            note("geography node " + node.toStdString() + " deleted");
            deleteCode(nodeDelete(GeographyLevel(level), node));
        }
    }

    // The walk: a step, then the checks; stops at the first fault.
    void walk(quint32 seed, int steps)
    {
        seedWith(seed);
        for (int n = 1; n <= steps && !fault_; ++n) {
            step(stored());
            log_.back() = std::to_string(n) + ". " + log_.back();
            if (fault_)
                break;
            if (const testing::AssertionResult counted = countersWhileServing(); !counted)
                fault_ = counted.message();
        }
        if (!fault_)
            return;
        std::string shownSteps;
        for (const std::string &line : log_)
            shownSteps += "\n  " + line;
        ADD_FAILURE() << "the walk of seed " << seed << " failed at step " << log_.size() << " of " << steps << ": "
                      << *fault_ << "\nthe steps so far (CC_OUTLET_WALK_SEED=" << seed
                      << " repeats them):" << shownSteps;
    }

    // The walk from places served with or without outlet types, by the seed
    // and length the environment gives or the fixed ones.
    void walkFrom(bool outletTypes, quint32 fixedSeed)
    {
        bool given = false;
        const quint32 seed = quint32(qEnvironmentVariableIntValue("CC_OUTLET_WALK_SEED", &given));
        bool lengthGiven = false;
        const int steps = qEnvironmentVariableIntValue("CC_OUTLET_WALK_STEPS", &lengthGiven);
        ASSERT_NO_FATAL_FAILURE(servePlaces(outletTypes));
        walk(given ? seed : fixedSeed, lengthGiven && steps > 0 ? steps : kSteps);
    }

private:
    std::optional<std::string> fault_; // the first fault met, with its evidence
    std::mt19937 random_;
    std::vector<std::string> log_;
};

TEST_F(OutletCounterWalk, TheCountersStayARecountOfTheRowsAndNoDeleteLeavesARowBehind)
{
    ASSERT_NO_FATAL_FAILURE(walkFrom(true, kSeed));
}

// The rows saved before the first outlet type count under their types as
// written; the step that adds the first type makes the table.
TEST_F(OutletCounterWalk, FromAFileWithoutOutletTypesTheCountersStayARecountOfTheRows)
{
    ASSERT_NO_FATAL_FAILURE(walkFrom(false, kSeed + 1));
}

} // namespace outlet_counter_walk_server_test

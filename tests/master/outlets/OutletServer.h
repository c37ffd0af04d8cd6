// The real server for the open-outlet counter tests through the wire. A fresh
// demo folder is set up by the client module's own requests: outlet types T1
// and T2; the chains A1/D1/P1/R1 -> SR1 (salesman S1) and A2/D2/P2/R2 -> SR5
// (salesman S8); man-power E1, L2A, S1, S5 and S8, with E1 the executive, L2A
// under him and S1 under E1 and L2A, S5 and S8 outside the hierarchy. The
// requests that change what a row counts under are built here, and the checks
// run between the replies without stopping the server: the counters held
// against a recount of the rows, and no delete answered as done while a
// customer or division row names the deleted code.
#pragma once

#include "../customerextras/ExtrasServer.h"
#include "../geography/GeographyServer.h"

#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "support/ServerWaits.h"
#include "support/TextPrinters.h"

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace cc::master::outlets::test {

using cc::master::customerextras::test::removeMultiDivision;
using cc::master::customerextras::test::updateMultiDivisionCycle;
using cc::schema::GeographyLevel;
using cc::text::padRight;

inline const QString kGeneral = QStringLiteral("$general$");

// Where a customer or division row stands: sub-route, salesman, outlet type.
struct RowAt {
    QString subRoute;
    QString salesman;
    QString outletType;
};

// "@@ADDCUSTOMERS@@" of a customer at `now` under `division` ($general$: the
// general row alone; another: its division row too), the previous place as a
// client sends it: the stored one, "@@New@@" for a first save.
inline QString saveCustomer(const QString &code, const RowAt &now, const std::optional<RowAt> &before = {},
                            const QString &division = kGeneral)
{
    cc::master::customers::test::CustomerFields f;
    f.code = code;
    f.subRoute = now.subRoute;
    f.salesman = now.salesman;
    f.outletType = now.outletType;
    const QString fresh = QStringLiteral("@@New@@");
    f.previousSubRoute = before ? before->subRoute : fresh;
    f.previousSalesman = before ? before->salesman : fresh;
    f.previousOutletType = before ? before->outletType : fresh;
    f.secondCC1.clear();
    f.groupCode.clear();
    f.division = division;
    return cc::master::customers::test::addCustomers(f);
}

inline QString deleteCustomer(const QString &code)
{
    return QStringLiteral("@@DELETERECORD@@") + cc::text::lengthKey(code);
}

// "@@AddMultiCycle@@" of a division row at `now` (a blank sub-route or
// salesman keeps the stored one).
inline QString addDivisionRow(const QString &code, const QString &division, const RowAt &now,
                              const std::optional<RowAt> &before = {})
{
    cc::master::customerextras::test::MultiCycle m;
    m.code = code;
    m.division = division;
    m.outletType = now.outletType;
    m.subRoute = now.subRoute;
    m.salesman = now.salesman;
    m.secondCC1.clear();
    if (before) {
        m.previousSubRoute = before->subRoute;
        m.previousSalesman = before->salesman;
    }
    return cc::master::customerextras::test::addMultiCycle(m);
}

// The geography chain above a sub-route: area, depot, stock point, route.
struct Chain {
    QString area;
    QString depo;
    QString stockPoint;
    QString route;
};

inline const Chain kChain1{u"A1"_qs, u"D1"_qs, u"P1"_qs, u"R1"_qs};
inline const Chain kChain2{u"A2"_qs, u"D2"_qs, u"P2"_qs, u"R2"_qs};

// A sub-route under `chain` handled by `salesman`.
inline cc::master::geography::test::Node subRouteNode(const QString &code, const Chain &chain,
                                                      const QString &salesman)
{
    cc::master::geography::test::Node node{code};
    node.underArea = chain.area;
    node.underDepo = chain.depo;
    node.underStockPoint = chain.stockPoint;
    node.underRoute = chain.route;
    node.salesman = salesman;
    return node;
}

// "@@ADDGeography@@" of a sub-route under `chain` handled by `salesman`.
inline QString saveSubRoute(const QString &code, const Chain &chain, const QString &salesman)
{
    return cc::master::geography::test::addGeography(QStringLiteral("ServerGeographicSubRoute"),
                                                     subRouteNode(code, chain, salesman));
}

inline const char *levelName(GeographyLevel level)
{
    static const char *const names[] = {"Area", "Depo", "StockPoint", "Route", "SubRoute"};
    return names[int(level)];
}

// "@@ADDGeography@@" of an area, depot, stock point or route under the nodes
// of `chain` above its level (a depot under the chain's area, a route under
// its area, depot and stock point).
inline QString saveNode(GeographyLevel level, const QString &code, const Chain &chain)
{
    using cc::master::geography::test::Node;
    Node node{code};
    if (level > GeographyLevel::Area)
        node.underArea = chain.area;
    if (level > GeographyLevel::Depo)
        node.underDepo = chain.depo;
    if (level > GeographyLevel::StockPoint)
        node.underStockPoint = chain.stockPoint;
    return cc::master::geography::test::addGeography(QStringLiteral("ServerGeographic") + QLatin1String(levelName(level)),
                                                     node);
}

// "@@SaveManPowerHierarchy@@" placing (`$Organize$`) or removing (`$Remove$`)
// a member: with no executive and no level 2 he is placed as an executive
// (his stamp names the executive level only), with an executive alone under
// him (level 1 too), with both under the level-2 superior as well.
inline QString placeInHierarchy(const QString &member, const QString &executive = {}, const QString &level2 = {},
                                const QString &action = QStringLiteral("$Organize$"))
{
    return QStringLiteral("@@SaveManPowerHierarchy@@") + padRight(action, 20) + padRight(u"X", 20)
        + padRight(executive, 20) + padRight(level2, 20) + padRight(member, 20);
}

inline QString removeFromHierarchy(const QString &member)
{
    return placeInHierarchy(member, {}, {}, QStringLiteral("$Remove$"));
}

inline const QString kHierarchyDone = QStringLiteral("@@SaveManPowerHierarchyIsDone@@");

// The man-power row's record of a hierarchy upload ("@@ServerMasterManPowerLevel0@@"):
// the Stamp stored as sent, whatever its form.
inline QString uploadStamp(const QString &member, const QString &stamp)
{
    return QStringLiteral("1@@ServerMasterManPowerLevel0@@") + padRight(member, 20) + padRight(u"Name", 50)
        + padRight(stamp, 54);
}

inline QString addOutletType(const QString &code)
{
    return QStringLiteral("@@ADDOutletType@@") + padRight(u"ServerMasterOutletType", 30) + padRight(code, 20)
        + padRight(QStringLiteral("Type ") + code, 50);
}

// The find of an outlet type after the append prefix, which makes a missing
// outlet-type table (empty) before it looks.
inline QString appendFindOutletType(const QString &code)
{
    return QStringLiteral("@@APPENDOutletType@@") + padRight(u"ServerMasterOutletType", 30)
        + QStringLiteral("@@FINDOutletType:@@") + cc::text::lengthKey(code);
}

// A file the counters run on: with the outlet-type table (T1 and T2), or
// without one, as a new file is until its first outlet type.
struct CounterFile {
    const char *name;
    bool outletTypes;
};

inline void PrintTo(const CounterFile &f, std::ostream *out)
{
    *out << f.name;
}

// Both files, for INSTANTIATE_TEST_SUITE_P with counterFileName.
inline auto counterFiles()
{
    return testing::Values(CounterFile{"WithTheOutletTypeTable", true},
                           CounterFile{"WithoutTheOutletTypeTable", false});
}

inline std::string counterFileName(const testing::TestParamInfo<CounterFile> &info)
{
    return info.param.name;
}

// A delete of a code that customer and division rows may name: a salesman,
// a geography node or an outlet type.
struct CodeDelete {
    enum class Kind { Salesman, Node, OutletType } kind;
    QString code;
    GeographyLevel level = GeographyLevel::SubRoute; // a node's

    QString request() const
    {
        switch (kind) {
        case Kind::Salesman:
            return cc::master::test::deleteManPower(code);
        case Kind::OutletType:
            return QStringLiteral("@@DELETERECORDOutletType@@") + cc::text::lengthKey(code);
        case Kind::Node:
            break;
        }
        return QStringLiteral("@@DELETEGeography@@") + QString::number(int(level))
            + padRight(QString::fromLatin1(levelName(level)), 20) + padRight(code, 20);
    }

    // The reply of a delete that is done (its figure aside).
    QString done() const
    {
        switch (kind) {
        case Kind::Salesman:
            return QStringLiteral("@@DELETERECORDMANPOWERis@@");
        case Kind::OutletType:
            return QStringLiteral("@@DELETERECORDOutletTypeIs@@");
        case Kind::Node:
            break;
        }
        return QStringLiteral("@@DELETEGeographyDONE@@");
    }

    // The reply of a delete refused while `rows` rows name the code.
    QString refused(int rows) const
    {
        switch (kind) {
        case Kind::Salesman:
            return QStringLiteral("@@ERRORDELETERECORDMANPOWER@@") + cc::text::str(rows);
        case Kind::OutletType:
            return QStringLiteral("@@ERRORDELETERECORDOUTLETTYPE@@") + cc::text::str(rows);
        case Kind::Node:
            break;
        }
        return QStringLiteral("@@DELETEGeography-Cancelled@@") + QString::number(rows);
    }

    std::string what() const
    {
        const std::string of = kind == Kind::Salesman ? "salesman"
            : kind == Kind::OutletType                ? "outlet type"
                                                      : levelName(level);
        return "the delete of " + of + " " + code.toStdString();
    }
};

inline CodeDelete salesmanDelete(const QString &code)
{
    return {CodeDelete::Kind::Salesman, code};
}
inline CodeDelete nodeDelete(GeographyLevel level, const QString &code)
{
    return {CodeDelete::Kind::Node, code, level};
}
inline CodeDelete outletTypeDelete(const QString &code)
{
    return {CodeDelete::Kind::OutletType, code};
}

// What a delete met: the rows that named its code before it, its reply, and
// the rows that name the code after it.
struct DeleteOutcome {
    int rowsBefore = 0;
    QString reply;
    bool done = false;
    int rowsAfter = 0;
};

// A row saved for a case: a customer (its general row), or a division row alone.
struct SavedRow {
    const char *code;
    const char *division; // nullptr: the customer's general row
    RowAt at;
};

// A request, its reply (the whole text, or its start with `startsOnly`),
// and the counters held against their rows after it.
struct Step {
    std::string what;
    QString request;
    QString reply;
    bool startsOnly = false;
};

class OutletServer : public cc::master::customerextras::test::ExtrasServer {
protected:
    // A fresh server with the places of the file comment; without
    // `outletTypes` no outlet type is added, so the file has no outlet-type
    // table, as a new one has until its first type.
    void servePlaces(bool outletTypes = true)
    {
        ASSERT_NO_FATAL_FAILURE(startServing());
        if (outletTypes) {
            for (const char *type : {"T1", "T2"})
                ASSERT_TRUE(ask(addOutletType(QLatin1String(type))).startsWith(u"@@ADDOutletTypeDONE@@"));
        }
        for (const char *table : {"Area", "Depo", "StockPoint", "Route", "SubRoute"})
            ASSERT_TRUE(
                ask(cc::master::geography::test::appendFind(QStringLiteral("ServerGeographic") + QLatin1String(table),
                                                            u"X"_qs))
                    .startsWith(u"@@FindGeography@@"));
        using cc::master::geography::test::Node;
        const auto save = [this](const char *table, const Node &node) {
            const QString reply = ask(
                cc::master::geography::test::addGeography(QStringLiteral("ServerGeographic") + QLatin1String(table),
                                                          node));
            EXPECT_TRUE(reply.startsWith(u"@@ADDGeographyDONE@@"))
                << qPrintable(node.code) << ": " << qPrintable(reply);
        };
        for (const auto &[chain, subRoute, salesman] :
             {std::tuple{kChain1, u"SR1"_qs, u"S1"_qs}, std::tuple{kChain2, u"SR5"_qs, u"S8"_qs}}) {
            save("Area", Node{chain.area});
            save("Depo", Node{chain.depo, u"Name"_qs, chain.area});
            save("StockPoint", Node{chain.stockPoint, u"Name"_qs, chain.area, chain.depo});
            save("Route", Node{chain.route, u"Name"_qs, chain.area, chain.depo, chain.stockPoint});
            ASSERT_TRUE(ask(saveSubRoute(subRoute, chain, salesman)).startsWith(u"@@ADDGeographyDONE@@"));
        }
        for (const char *code : {"E1", "L2A", "S1", "S5", "S8"})
            ASSERT_TRUE(
                ask(cc::master::test::addManPower({.code = QLatin1String(code)})).startsWith(u"@@ADDMANPOWERDONE@@"));
        ASSERT_EQ(ask(placeInHierarchy(u"E1"_qs)), kHierarchyDone);
        ASSERT_EQ(ask(placeInHierarchy(u"L2A"_qs, u"E1"_qs)), kHierarchyDone);
        ASSERT_EQ(ask(placeInHierarchy(u"S1"_qs, u"E1"_qs, u"L2A"_qs)), kHierarchyDone);
        ASSERT_TRUE(countersWhileServing()) << "the fresh places";
    }

    void expectStep(const Step &step)
    {
        SCOPED_TRACE(step.what);
        const QString reply = ask(step.request);
        if (step.startsOnly)
            EXPECT_TRUE(reply.startsWith(step.reply)) << qPrintable(reply);
        else
            EXPECT_EQ(reply, step.reply);
        EXPECT_TRUE(countersWhileServing()) << "after " << step.what;
    }

    // A customer saved as a client saves it (`before`: its place as stored;
    // none for a first save), or deleted, each a step.
    void saveRow(const char *customer, const RowAt &at, const std::optional<RowAt> &before = {})
    {
        expectStep({"customer " + std::string(customer) + " saved", saveCustomer(QLatin1String(customer), at, before),
                    u"@@ADDCUSTOMERSDONE@@"_qs, true});
    }

    void deleteRow(const char *customer)
    {
        expectStep({"customer " + std::string(customer) + " deleted", deleteCustomer(QLatin1String(customer)),
                    u"@@DELETERECORDis@@"_qs, true});
    }

    void expectSteps(const std::vector<Step> &steps)
    {
        for (const Step &step : steps)
            expectStep(step);
    }

    // Saves each row (a customer as new, a division row), then removes them
    // (the customer deleted, the division row removed), each a step.
    void saveRows(const std::vector<SavedRow> &rows)
    {
        for (const SavedRow &row : rows) {
            const QString code = QLatin1String(row.code);
            if (row.division)
                expectStep({"division row of " + std::string(row.code),
                            addDivisionRow(code, QLatin1String(row.division), row.at),
                            u"@@AddMultiCycle-Accepted@@"_qs});
            else
                expectStep({"customer " + std::string(row.code), saveCustomer(code, row.at),
                            u"@@ADDCUSTOMERSDONE@@"_qs, true});
        }
    }

    void removeRows(const std::vector<SavedRow> &rows)
    {
        for (const SavedRow &row : rows) {
            const QString code = QLatin1String(row.code);
            if (row.division)
                expectStep({"division row of " + std::string(row.code) + " removed",
                            removeMultiDivision(code, QLatin1String(row.division), row.at.subRoute),
                            u"@@RemoveMultiDivisionIsDone@@"_qs});
            else
                expectStep({"customer " + std::string(row.code) + " deleted", deleteCustomer(code),
                            u"@@DELETERECORDis@@"_qs, true});
        }
    }

    // A save of a sub-route that may give it another salesman: the save, then
    // the hand-over of its customers, which follows the reply; the counters
    // are held against their rows once it is stored.
    void expectSubRouteSave(const std::string &what, const QString &subRoute, const Chain &chain,
                            const QString &salesman)
    {
        SCOPED_TRACE(what);
        const QString before = subRouteSalesman(subRoute);
        EXPECT_TRUE(ask(saveSubRoute(subRoute, chain, salesman)).startsWith(u"@@ADDGeographyDONE@@"));
        waitForHandOver(subRoute, before, salesman);
        EXPECT_TRUE(countersWhileServing()) << "after " << what;
    }

    // The salesman of a customer's general row as stored; empty when there
    // is no such customer.
    QString customerSalesman(const QString &customer)
    {
        QString salesman;
        readWhileServing([&](cc::engine::Database &db) {
            const auto rows = db.openRecordset(
                QStringLiteral("Select HandleBySalesman from ServerMasterCustomerZCC where Code = ?"),
                cc::engine::RecordsetType::Snapshot, {customer});
            if (!rows->eof())
                salesman = rows->value(0).toString();
            rows->close();
        });
        return salesman;
    }

    // The salesman a sub-route is stored with, trimmed of blanks (a tab is
    // part of the code); empty when it has none or is not stored.
    QString subRouteSalesman(const QString &subRoute)
    {
        QString salesman;
        readWhileServing([&](cc::engine::Database &db) {
            const auto rows
                = db.openRecordset(QStringLiteral(
                                       "Select HandleBySalesman from ServerGeographicSubRouteZCC where Code = ?"),
                                   cc::engine::RecordsetType::Snapshot, {subRoute});
            if (!rows->eof())
                salesman = cc::text::trimBlanks(rows->value(0).toString());
            rows->close();
        });
        return salesman;
    }

    // A save that gives a sub-route another salesman hands its customers of
    // the old one over with it: waits until no customer of the
    // sub-route is stored with the old salesman's code any more (letter case
    // aside) unless it already holds the new one, or the server idles. A code
    // that changes its letter case only counts the same before and after.
    void waitForHandOver(const QString &subRoute, const QString &from, const QString &to)
    {
        if (from.isEmpty() || from.compare(to, Qt::CaseInsensitive) == 0)
            return;
        whileTheServerWorks([&] {
            int waiting = 0;
            readWhileServing([&](cc::engine::Database &db) {
                const auto rows = db.openRecordset(
                    QStringLiteral("Select HandleBySalesman from ServerMasterCustomerZCC where UnderSubRouteCode = ? "
                                   "And HandleBySalesman = ?"),
                    cc::engine::RecordsetType::Snapshot, {subRoute, from});
                for (; !rows->eof(); rows->moveNext())
                    waiting += cc::text::trimBlanks(rows->value(0).toString()) == to ? 0 : 1;
                rows->close();
            });
            return waiting == 0;
        });
    }

    // Asks the delete and holds its reply against the rows: the rows that
    // named the code before it, and after a delete answered as done the rows
    // that name it still (a node's: those under the sub-routes it stood over
    // before, which a done delete takes with it).
    DeleteOutcome askDelete(const CodeDelete &d)
    {
        DeleteOutcome outcome;
        QStringList subRoutes;
        const auto count = [&](cc::engine::Database &db) {
            switch (d.kind) {
            case CodeDelete::Kind::Salesman:
                return cc::test::rowsHandledBy(db, d.code);
            case CodeDelete::Kind::OutletType:
                return cc::test::rowsOfOutletType(db, d.code);
            case CodeDelete::Kind::Node:
                break;
            }
            if (subRoutes.isEmpty())
                subRoutes = cc::test::subRoutesUnder(db, d.level, d.code);
            return cc::test::rowsUnderSubRoutes(db, subRoutes);
        };
        readWhileServing([&](cc::engine::Database &db) { outcome.rowsBefore = count(db); });
        outcome.reply = ask(d.request());
        outcome.done = outcome.reply.startsWith(d.done());
        if (outcome.done)
            readWhileServing([&](cc::engine::Database &db) { outcome.rowsAfter = count(db); });
        return outcome;
    }

    // A delete whose reply is known: `expected` exactly. After a done reply
    // no row names the code; the counters are held against their rows.
    void expectDelete(const CodeDelete &d, const QString &expected)
    {
        SCOPED_TRACE(d.what());
        const DeleteOutcome outcome = askDelete(d);
        EXPECT_EQ(outcome.reply, expected);
        if (outcome.done) {
            EXPECT_EQ(outcome.rowsBefore, 0) << d.what() << " is answered as done while rows name the code";
            EXPECT_EQ(outcome.rowsAfter, 0) << "rows name the code after " << d.what();
        }
        EXPECT_TRUE(countersWhileServing()) << "after " << d.what();
    }

    // The delete is refused while `rows` rows name the code.
    void expectRefused(const CodeDelete &d, int rows) { expectDelete(d, d.refused(rows)); }
};

} // namespace cc::master::outlets::test

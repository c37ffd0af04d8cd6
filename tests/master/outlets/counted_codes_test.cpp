// The statements that find the rows of a code as the open-outlet counters
// read it (a blank in front of a code is no part of it; a tab is), on a real
// encrypted file made by the table creators: the rows of a salesman, a
// sub-route and an outlet type, the rows under a geography node and the nodes
// its delete takes, the customers a hand-over takes, and the division rows an
// outlet-type change carries, and a counter's row of a key. Each statement searches the indexes of the
// columns it compares, never the whole table.
#include "support/DbTestSupport.h"
#include "support/StatementPlanCheck.h"

#include "db/DatabaseFiles.h"
#include "master/geography/GeographyTable.h"
#include "master/geography/OutletPositionTable.h"
#include "master/geography/SubRouteCustomerTable.h"
#include "master/outlets/CountedCode.h"
#include "master/outlets/CountedRowsTable.h"
#include "master/outlets/DivisionRowOutletType.h"
#include "master/outlets/OutletPositionCounters.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace counted_codes_test {

using cc::master::outlets::RowColumn;
using cc::schema::GeographyLevel;

namespace {

const char *const kLevelTables[] = {"ServerGeographicArea", "ServerGeographicDepo", "ServerGeographicStockPoint",
                                    "ServerGeographicRoute", "ServerGeographicSubRoute"};

// The spellings a row may hold of S5, SR3 or T1 (each with one more column
// of the row): those that are the code as the counters read it first.
struct Spelling {
    const char *customer;
    QString subRoute;
    QString salesman;
    QString outletType;
    bool counted; // the code's own row
};

const std::vector<Spelling> &spellings()
{
    static const std::vector<Spelling> all{
        {"C1", u"SR3"_qs, u"S5"_qs, u"T1"_qs, true},
        {"C2", u" SR3"_qs, u" S5"_qs, u" T1"_qs, true},
        {"C3", u"  sr3  "_qs, u"   s5 "_qs, u"  t1"_qs, true},
        {"C4", u"SR3\t"_qs, u"S5\t"_qs, u"T1\t"_qs, false},
        {"C5", u"\tSR3"_qs, u"\tS5"_qs, u"\tT1"_qs, false},
        {"C6", u" \tSR3"_qs, u" \tS5"_qs, u" \tT1"_qs, false},
        {"C7", u"SR33"_qs, u"S55"_qs, u"T11"_qs, false},
        {"C8", u" SR"_qs, u" S"_qs, u" T"_qs, false},
        {"C9", u"SR3\u00a0"_qs, u"S5\u00a0"_qs, u"T1\u00a0"_qs, false},
    };
    return all;
}

int ownRows()
{
    return int(std::count_if(spellings().begin(), spellings().end(), [](const Spelling &s) { return s.counted; }));
}

} // namespace

class CountedCodes : public cc::engine::test::DbTest {
protected:
    void SetUp() override
    {
        db = create();
        const QString suffix = cc::db::dataSuffix();
        cc::schema::CreateCustomerTable(*db, suffix);
        cc::schema::CreateCustomerMultiCreditTable(*db, suffix);
        for (const char *table : kLevelTables)
            cc::schema::CreateGeographicTable(*db, QLatin1String(table), suffix);
        // Every spelling as a customer, and as a division row of it.
        for (const Spelling &s : spellings()) {
            exec(u"Insert into ServerMasterCustomerZCC (Code, UnderSubRouteCode, HandleBySalesman, OutletType) "
                 u"values (?, ?, ?, ?)"_qs,
                 {QLatin1String(s.customer), s.subRoute, s.salesman, s.outletType});
            exec(u"Insert into ServerMasterCustomerMultiCreditLimitETCZCC (Code, GroupCode, UnderSubRouteCode, "
                 u"HandleBySalesman, OutletType) values (?, ?, ?, ?, ?)"_qs,
                 {QLatin1String(s.customer), u"DIV"_qs, s.subRoute, s.salesman, s.outletType});
        }
        plans.emplace();
    }

    void TearDown() override
    {
        plans.reset();
        DbTest::TearDown();
    }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        cc::engine::writeStep(u"seed"_qs, [&] { db->execute(sql, params); });
    }

    // A geography node: its code and its Under fields (area, depot, stock
    // point, route), at its level.
    void node(GeographyLevel level, const QString &code, const QStringList &under = {})
    {
        QStringList columns{u"Code"_qs};
        QVariantList values{code};
        const char *const names[] = {"UnderArea", "UnderDepo", "UnderStockPoint", "UnderRoute"};
        for (qsizetype i = 0; i < under.size(); ++i) {
            columns << QLatin1String(names[i]);
            values << under[i];
        }
        exec(QStringLiteral("Insert into %1ZCC (%2) values (%3)")
                 .arg(QLatin1String(kLevelTables[int(level)]), columns.join(u", "),
                      QStringList(columns.size(), u"?"_qs).join(u", ")),
             values);
    }

    QStringList codesOf(GeographyLevel level)
    {
        QStringList codes;
        for (const QVariant &code :
             column(*db,
                    QStringLiteral("Select Code from %1ZCC order by Code").arg(QLatin1String(kLevelTables[int(level)])),
                    u"Code"_qs))
            codes << code.toString();
        return codes;
    }

    // Every statement run on the customer, division-row and geography tables
    // searched them by an index; but the read of the codes that share a
    // counter table, which passes over every distinct code once (and only
    // runs when the table holds more than the code's own rows).
    void expectIndexedReads()
    {
        static const QRegularExpression scan(QStringLiteral("^SCAN (?!SUBQUERY|CONSTANT)"));
        int judged = 0;
        for (const cc::engine::StatementPlan &plan : plans->plans()) {
            if (!plan.sql.contains(u"ServerMasterCustomer"_qs) && !plan.sql.contains(u"ServerGeographic"_qs)
                && !plan.sql.contains(u"OutletPosition"_qs))
                continue;
            if (plan.sql.startsWith(u"INSERT"_qs, Qt::CaseInsensitive)
                || plan.sql.startsWith(u"SELECT DISTINCT"_qs, Qt::CaseInsensitive))
                continue;
            if (qEnvironmentVariableIsSet("CC_SHOW_PLANS"))
                qInfo().noquote() << plan.sql << "\n  " << plan.steps.join(u"\n  "_qs);
            ++judged;
            for (const QString &step : plan.steps)
                EXPECT_FALSE(scan.match(step).hasMatch())
                    << qPrintable(plan.sql) << "\n  " << qPrintable(plan.steps.join(u"\n  "_qs));
        }
        EXPECT_GT(judged, 0);
    }

    std::shared_ptr<cc::engine::Database> db;
    std::optional<cc::test::PlanRecorder> plans;
};

TEST_F(CountedCodes, ARowsCodeIsItsCodeWithoutTheBlanksAroundItAndNotWithoutATab)
{
    using cc::master::outlets::countRowsNaming;
    // Customers and division rows together, each code spelt as the delete
    // asks for it and as the counters hold it.
    for (const QString &code : {u"S5"_qs, u" S5"_qs, u"s5 "_qs})
        EXPECT_EQ(countRowsNaming(*db, RowColumn::Salesman, code), 2 * ownRows()) << qPrintable(code);
    EXPECT_EQ(countRowsNaming(*db, RowColumn::SubRoute, u"SR3"_qs), 2 * ownRows());
    EXPECT_EQ(countRowsNaming(*db, RowColumn::OutletType, u"T1"_qs), 2 * ownRows());
    // A code with a tab is its own code, blanks around it aside.
    EXPECT_EQ(countRowsNaming(*db, RowColumn::Salesman, u"S5\t"_qs), 2);
    EXPECT_EQ(countRowsNaming(*db, RowColumn::Salesman, u"\tS5"_qs), 4);
    EXPECT_EQ(countRowsNaming(*db, RowColumn::SubRoute, u"SR"_qs), 2);

    const auto rows = cc::master::outlets::countedRowsNaming(*db, RowColumn::Salesman, u"S5"_qs);
    QStringList salesmen;
    for (const auto &row : rows)
        salesmen << row.salesman;
    salesmen.removeDuplicates();
    EXPECT_EQ(salesmen, (QStringList{u"S5"_qs, u" S5"_qs, u"   s5 "_qs}));
    expectIndexedReads();
}

TEST_F(CountedCodes, TheSharersOfATableAreTheCodesThatDifferByMoreThanBlanks)
{
    using cc::master::outlets::countRowsOfTableSharers;
    // S5's table also holds the rows of "S5\t", "\tS5", " \tS5" (the same code
    // as "\tS5") and "S5" + no-break space: not those of " S5".
    EXPECT_EQ(countRowsOfTableSharers(*db, RowColumn::Salesman, u"S5"_qs), 2 * 4);
    EXPECT_EQ(countRowsOfTableSharers(*db, RowColumn::Salesman, u"S5\t"_qs), 2 * (ownRows() + 3));
}

TEST_F(CountedCodes, ANodesRowsAndItsDeleteReadItsUnderFieldsAsTheCountersDo)
{
    using cc::master::outlets::countRowsUnderNode;
    // SR3 under " A1"; SR33 under A2 but under route " R9", which stands
    // under "A1 "; SR under "A1\t", which is another area.
    node(GeographyLevel::SubRoute, u"SR3"_qs, {u" A1"_qs, u"D1"_qs, u"P1"_qs, u"R1"_qs});
    node(GeographyLevel::SubRoute, u"SR33"_qs, {u"A2"_qs, u"D2"_qs, u"P2"_qs, u" R9"_qs});
    node(GeographyLevel::SubRoute, u"SR"_qs, {u"A1\t"_qs, u"D3"_qs, u"P3"_qs, u"R3"_qs});
    node(GeographyLevel::Route, u"R9"_qs, {u"A1 "_qs, u"D2"_qs, u"P2"_qs});
    node(GeographyLevel::Route, u"R8"_qs, {u"\tA1"_qs, u"D2"_qs, u"P2"_qs});
    node(GeographyLevel::Depo, u"D1"_qs, {u"  a1"_qs});

    const int ofSR3 = 2 * ownRows(); // customers and division rows
    const int ofSR33 = 2;
    EXPECT_EQ(countRowsUnderNode(*db, GeographyLevel::Area, u"A1"_qs), ofSR3 + ofSR33);
    EXPECT_EQ(countRowsUnderNode(*db, GeographyLevel::Route, u"R9"_qs), ofSR33);
    EXPECT_EQ(countRowsUnderNode(*db, GeographyLevel::Area, u"A1\t"_qs), 2);
    EXPECT_EQ(countRowsUnderNode(*db, GeographyLevel::SubRoute, u"SR3"_qs), ofSR3);
    EXPECT_EQ(cc::master::outlets::countRowsOfTableSharersUnderNode(*db, GeographyLevel::Area, u"A1"_qs), 2);

    // The delete of A1 takes the nodes under " A1", "  a1" and "A1 ", not
    // those under "A1\t" or "\tA1".
    cc::engine::writeStep(u"delete"_qs,
                          [&] { cc::master::geography::deleteGeographyUnder(*db, GeographyLevel::Area, u"A1"_qs); });
    expectIndexedReads();
    EXPECT_EQ(codesOf(GeographyLevel::SubRoute), (QStringList{u"SR"_qs, u"SR33"_qs}));
    EXPECT_EQ(codesOf(GeographyLevel::Route), QStringList{u"R8"_qs});
    EXPECT_TRUE(codesOf(GeographyLevel::Depo).isEmpty());
}

TEST_F(CountedCodes, AHandOverTakesTheCustomersOfTheSubRouteAndSalesmanAsTheCountersReadThem)
{
    const auto handed = cc::master::geography::customersOfSalesman(*db, u"SR3"_qs, u"S5"_qs);
    QStringList codes;
    for (const auto &customer : handed)
        codes << customer.code;
    codes.sort();
    EXPECT_EQ(codes, (QStringList{u"C1"_qs, u"C2"_qs, u"C3"_qs}));
    cc::engine::writeStep(u"hand over"_qs, [&] {
        for (const auto &customer : handed)
            cc::master::geography::setCustomerSalesman(*db, customer.code, u"SR3"_qs, u"S8"_qs);
    });
    EXPECT_EQ(cc::master::outlets::countRowsNaming(*db, RowColumn::Salesman, u"S8"_qs), 3);
    EXPECT_EQ(column(*db, u"Select HandleBySalesman from ServerMasterCustomerZCC where Code = 'C2'"_qs,
                     u"HandleBySalesman"_qs),
              QVariantList{u"S8"_qs});
    expectIndexedReads();
}

TEST_F(CountedCodes, AnOutletTypeChangeCarriesTheDivisionRowsOfTheTypeAsTheCountersReadIt)
{
    for (const Spelling &s : spellings()) {
        std::vector<cc::master::outlets::DivisionRowPlace> carried;
        cc::engine::writeStep(u"carry"_qs, [&] {
            carried = cc::master::outlets::carryOutletTypeToDivisionRows(*db, QLatin1String(s.customer), u"T1"_qs,
                                                                         u"T2"_qs);
        });
        EXPECT_EQ(carried.size(), s.counted ? 1u : 0u) << s.customer;
    }
    expectIndexedReads();
}

TEST_F(CountedCodes, ACountersKeyWithABlankInFrontIsTheRowOfTheKey)
{
    using cc::master::geography::OutletCounter;
    const OutletCounter counter{cc::schema::OutletLevel::Salesman, u"S5"_qs};
    const QString table = cc::master::geography::outletPositionTableName(counter.level, counter.nodeCode);
    cc::engine::writeStep(u"counter"_qs, [&] {
        cc::master::geography::makeOutletPositionTable(*db, counter, table);
        db->execute(QStringLiteral("Insert into %1 (KeyCode, TotalOpenOutlets) values (' T1', 2)").arg(table));
        db->execute(QStringLiteral("Insert into %1 (KeyCode, TotalOpenOutlets) values ('T1\t', 5)").arg(table));
        // Taken off and added by the counters' two upkeeps, without the
        // clean-up pass: the row of " T1" takes both.
        cc::master::outlets::adjustOutletPosition(*db, counter, u"T1"_qs, -1, std::nullopt);
        cc::master::geography::UpdateOutletPositionOpenOutlets(*db, counter, u"t1"_qs,
                                                               cc::master::geography::CounterStep::Add);
        cc::master::outlets::adjustOutletPosition(*db, counter, u"T1"_qs, -1, std::nullopt);
    });
    expectIndexedReads();
    QStringList rows;
    const auto read
        = db->openRecordset(QStringLiteral("Select KeyCode, TotalOpenOutlets from %1 order by KeyCode").arg(table),
                            cc::engine::RecordsetType::Snapshot);
    for (; !read->eof(); read->moveNext())
        rows << read->value(0).toString() + u'=' + read->value(1).toString();
    read->close();
    EXPECT_EQ(rows, (QStringList{u" T1=1"_qs, u"T1\t=5"_qs}));
}

} // namespace counted_codes_test

// A current database whose counters were written by an earlier version: the
// start recounts every outlet-position table from the stored rows once, so
// that from then on every counter is a recount of its rows; a later start
// changes nothing. The file is written as the earlier version left it: its
// tables, rows and counters only, made while no server runs.
#include "OutletServer.h"

#include "schema/Creators.h"
#include "schema/TableNames.h"

#include <QFile>

#include <ostream>

namespace outlet_recount_on_start_server_test {

using namespace cc::master::outlets::test;
using cc::schema::OutletLevel;

namespace {

// Customers and division rows as stored: code, division row (nullptr: the
// general row), sub-route, salesman, outlet type.
struct StoredRow {
    const char *code;
    const char *division;
    const char *subRoute;
    const char *salesman;
    const char *outletType;
};

// A counter row as the earlier version left it: level, node, key, total.
struct StoredCounter {
    OutletLevel level;
    const char *node;
    const char *key;
    double total;
};

struct Drift {
    const char *name;
    std::vector<StoredRow> rows;
    std::vector<StoredCounter> counters;
    bool outletTypeTable = true; // with T1 and T2; without, every type counts under itself
    QStringList more;            // statements run last
};

void PrintTo(const Drift &d, std::ostream *out)
{
    *out << d.name;
}

// C002 (general) and C001 (under D01) both at SR1/S01/T1.
const std::vector<StoredRow> kTwoCustomers{{"C002", nullptr, "SR1", "S01", "T1"},
                                           {"C001", nullptr, "SR1", "S01", "T1"},
                                           {"C001", "D01", "SR1", "S01", "T1"}};

// What the earlier counting left at `total` in the six tables of SR1/S01 under `key`.
std::vector<StoredCounter> sixTables(const char *key, double total)
{
    std::vector<StoredCounter> counters;
    for (const auto &[level, node] : {std::pair{OutletLevel::SubRoute, "SR1"}, std::pair{OutletLevel::Route, "R1"},
                                      std::pair{OutletLevel::StockPoint, "P1"}, std::pair{OutletLevel::Depo, "D1"},
                                      std::pair{OutletLevel::Area, "A1"}, std::pair{OutletLevel::Salesman, "S01"}})
        counters.push_back({level, node, key, total});
    return counters;
}

// Every outlet-position table as stored: name -> its rows as read.
std::map<QString, QStringList> counterTables(cc::engine::Database &db)
{
    std::map<QString, QStringList> tables;
    for (const QString &table : db.tableNames()) {
        if (!table.startsWith(u"OutletPosition", Qt::CaseInsensitive))
            continue;
        QStringList &rows = tables[table];
        const auto read
            = db.openRecordset(QStringLiteral("Select KeyCode, TotalOpenOutlets from [%1] order by KeyCode").arg(table),
                               cc::engine::RecordsetType::Snapshot);
        for (; !read->eof(); read->moveNext())
            rows << read->value(0).toString() + u'=' + read->value(1).toString();
        read->close();
    }
    return tables;
}

} // namespace

class EarlierDatabase : public OutletServer {
protected:
    // The current database replaced, while no server runs, by one written as
    // the earlier version left it: outlet types T1 and T2 (or no outlet-type
    // table), sub-routes SR1 (A1/D1/P1/R1) and SR2 (A2/D2/P2/R2), salesmen S01
    // and S02 outside the hierarchy, the rows and counters of the case, and its
    // and any further `more` statements; then the server starts on it.
    void startOnEarlierDatabase(const Drift &d, const QStringList &more = {})
    {
        ASSERT_NO_FATAL_FAILURE(startServing()); // makes the program folder
        ASSERT_TRUE(stop());
        ASSERT_TRUE(QFile::remove(currentDatabasePath()));
        {
            const auto db = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(currentDatabasePath(),
                                                                                             currentConnect());
            const QString suffix = QStringLiteral("ZCC");
            if (d.outletTypeTable) {
                cc::schema::CreateCodeTable(*db, QStringLiteral("ServerMasterOutletType"), suffix);
                for (const char *type : {"T1", "T2"})
                    db->execute(u"Insert into ServerMasterOutletTypeZCC (Code, Description) values (?, ?)"_qs,
                                {QLatin1String(type), QLatin1String(type)});
            }
            cc::schema::CreateGeographicTable(*db, QStringLiteral("ServerGeographicSubRoute"), suffix);
            cc::schema::CreateManPowerTable(*db, suffix);
            cc::schema::CreateCustomerTable(*db, suffix);
            cc::schema::CreateCustomerMultiCreditTable(*db, suffix);
            for (const char *n : {"1", "2"}) {
                const QString digit = QLatin1String(n);
                db->execute(u"Insert into ServerGeographicSubRouteZCC (Code, UnderArea, UnderDepo, UnderStockPoint, "
                            u"UnderRoute) values (?, ?, ?, ?, ?)"_qs,
                            {u"SR"_qs + digit, u"A"_qs + digit, u"D"_qs + digit, u"P"_qs + digit, u"R"_qs + digit});
                db->execute(u"Insert into ServerMasterManPowerZCC (Code, Name, Stamp) values (?, 'S', ' ')"_qs,
                            {u"S0"_qs + digit});
            }
            for (const StoredRow &row : d.rows) {
                const QVariantList values{QLatin1String(row.code), QLatin1String(row.subRoute),
                                          QLatin1String(row.salesman), QLatin1String(row.outletType)};
                if (row.division)
                    db->execute(u"Insert into ServerMasterCustomerMultiCreditLimitETCZCC (Code, UnderSubRouteCode, "
                                u"HandleBySalesman, OutletType, GroupCode) values (?, ?, ?, ?, ?)"_qs,
                                QVariantList(values) << QLatin1String(row.division));
                else
                    db->execute(u"Insert into ServerMasterCustomerZCC (Code, UnderSubRouteCode, HandleBySalesman, "
                                u"OutletType, Division) values (?, ?, ?, ?, '$general$')"_qs,
                                values);
            }
            for (const StoredCounter &counter : d.counters) {
                const cc::schema::NodeCode node{QLatin1String(counter.node)};
                const cc::schema::TableLayout &layout = cc::schema::outletPositionLayout(counter.level);
                const bool company = counter.level == OutletLevel::LevelExecutive;
                const QString table
                    = company ? cc::schema::tableName(layout, suffix) : cc::schema::tableName(layout, suffix, node);
                if (!db->tableExists(table))
                    cc::schema::CreateOutletPositionTable(*db, counter.level, suffix,
                                                          company ? cc::schema::NodeCode{} : node);
                db->execute(QStringLiteral("Insert into [%1] (KeyCode, TotalOpenOutlets) values (?, ?)").arg(table),
                            {QLatin1String(counter.key), counter.total});
            }
            for (const QString &sql : d.more + more)
                db->execute(sql);
            db->close();
        }
        cc::engine::Engine::instance().closeAll();
        ASSERT_NO_FATAL_FAILURE(startServing());
    }

    std::map<QString, QStringList> counterTablesWhileServing()
    {
        std::map<QString, QStringList> tables;
        readWhileServing([&](cc::engine::Database &db) { tables = counterTables(db); });
        return tables;
    }
};

class OutletRecountOnStart : public EarlierDatabase, public testing::WithParamInterface<Drift> {};

TEST_P(OutletRecountOnStart, TheFirstStartRecountsEveryCounterAndALaterStartChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(startOnEarlierDatabase(GetParam()));
    EXPECT_TRUE(countersWhileServing()) << "after the first start";

    // The filed move: C001 (general row and D01 row) to SR2/S02.
    expectStep(
        {"C001 moved to SR2/S02",
         saveCustomer(u"C001"_qs, {u"SR2"_qs, u"S02"_qs, u"T1"_qs}, RowAt{u"SR1"_qs, u"S01"_qs, u"T1"_qs}, u"D01"_qs),
         u"@@ADDCUSTOMERSDONE@@"_qs, true});
    expectRefused(salesmanDelete(u"S01"_qs), 1); // C002

    const std::map<QString, QStringList> before = counterTablesWhileServing();
    ASSERT_TRUE(stop());
    cc::engine::Engine::instance().closeAll();
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_EQ(counterTablesWhileServing(), before) << "the second start changed the counters";
    EXPECT_TRUE(countersWhileServing()) << "after the second start";
}

namespace {

// The earlier counting: the division row of C001 was not counted on its own,
// so every table of SR1/S01 holds T1 = 2 for three rows.
const Drift kEarlierCounting{"CountedWithoutTheDivisionRows", kTwoCustomers, sixTables("T1", 2)};

// Other drift beside right counts of SR1, P1, D1, A1 and S01: R1's table
// missing, a type no row counts under (T2 under S01; T1 under A9, which
// nothing stands under; t2 under D2), a company-wide count where no salesman
// of the hierarchy stands, and a customer of "t1" that no counter holds.
const Drift kOtherDrift{"CountersOfNoRowAndAMissingTable",
                        {{"C002", nullptr, "SR1", "S01", "T1"},
                         {"C001", nullptr, "SR1", "S01", "T1"},
                         {"C001", "D01", "SR1", "S01", "T1"},
                         {"C003", nullptr, "SR2", "S02", "t1"}},
                        {{OutletLevel::SubRoute, "SR1", "T1", 3},
                         {OutletLevel::StockPoint, "P1", "T1", 3},
                         {OutletLevel::Depo, "D1", "T1", 3},
                         {OutletLevel::Area, "A1", "T1", 3},
                         {OutletLevel::Salesman, "S01", "T1", 3},
                         {OutletLevel::Salesman, "S01", "T2", 4},
                         {OutletLevel::Area, "A9", "T1", 2},
                         {OutletLevel::Depo, "D2", "t2", 1},
                         {OutletLevel::LevelExecutive, "", "T1", 3}}};

// A file without an outlet-type table, counted by the earlier rule: every
// type counts under itself, as the saves count it.
const Drift kNoOutletTypeTable{"WithoutAnOutletTypeTable", kTwoCustomers, sixTables("T1", 2), false};

// A file that an earlier recount emptied while it had no outlet-type table:
// its guard row set, its rows of T1 counted nowhere. It is recounted once
// more, by the rule the saves follow.
const Drift kRecountedToNothing{"RecountedToNothingWithoutAnOutletTypeTable",
                                kTwoCustomers,
                                {},
                                false,
                                {u"Create table VerifiedOpenOutletCounters (Status Short, VerifiedDate DateTime, "
                                 u"VerifiedTime DateTime)"_qs,
                                 u"Insert into VerifiedOpenOutletCounters (Status) values (1)"_qs}};

} // namespace

// A recount that cannot finish (a counter table it cannot read) changes
// nothing and leaves no mark: the counters stay as the earlier version left
// them, and the next start, with the table readable, recounts them.
TEST_F(EarlierDatabase, ARecountCutShortRunsAgainAtTheNextStart)
{
    const QString unreadable = QStringLiteral("OutletPositionSalesmanS09ZCC");
    ASSERT_NO_FATAL_FAILURE(startOnEarlierDatabase(
        kEarlierCounting, {QStringLiteral("Create table [%1] (Note Text(10))").arg(unreadable),
                           QStringLiteral("Insert into [%1] (Note) values ('x')").arg(unreadable)}));
    // The earlier counting still stands (the tables a recount would change).
    readWhileServing([](cc::engine::Database &db) {
        for (const char *table : {"OutletPositionSalesmanS01ZCC", "OutletPositionSubRouteSR1ZCC"}) {
            const auto read = db.openRecordset(QStringLiteral("Select KeyCode, TotalOpenOutlets from %1")
                                                   .arg(QLatin1String(table)),
                                               cc::engine::RecordsetType::Snapshot);
            ASSERT_FALSE(read->eof()) << table;
            EXPECT_EQ(read->value(1).toDouble(), 2) << table << ": a recount cut short changed it";
            read->close();
        }
    });

    ASSERT_TRUE(stop());
    {
        const auto db = openCurrent();
        db->execute(QStringLiteral("Drop table [%1]").arg(unreadable));
        db->close();
    }
    cc::engine::Engine::instance().closeAll();
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_TRUE(countersWhileServing()) << "after the start that could recount";
}

INSTANTIATE_TEST_SUITE_P(Databases, OutletRecountOnStart,
                         testing::Values(kEarlierCounting, kOtherDrift, kNoOutletTypeTable, kRecountedToNothing),
                         [](const testing::TestParamInfo<Drift> &info) { return std::string(info.param.name); });

} // namespace outlet_recount_on_start_server_test

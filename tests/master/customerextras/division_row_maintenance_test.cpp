// The division rows' upkeep on a real encrypted file: the cases the real-server
// test does not reach (a blank division, a division without its master row,
// a missing table).
#include "support/DbTestSupport.h"

#include "db/DatabaseFiles.h"
#include "master/customerextras/DivisionRowMaintenance.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"

namespace division_row_maintenance_test {

using namespace cc::master::customerextras;

namespace {

// Gives each test its own new database without the customer tables, so a test creates just those
// it needs and can leave out others.
class DivisionRowMaintenance : public cc::engine::test::DbTest {
protected:
    void SetUp() override { db = create(); }

    void exec(const QString &sql)
    {
        cc::engine::writeStep(QStringLiteral("seed"), [&] { db->execute(sql); });
    }

    // Runs one upkeep function inside a write step, as its changes need, and hands back its row
    // count through the captured variable, since the step's own result is not used.
    int run(int (*step)(cc::engine::Database &))
    {
        int count = 0;
        cc::engine::writeStep(QStringLiteral("step"), [&] { count = step(*db); });
        return count;
    }

    // Joins the trimmed values of each row with a bar, so a blank column shows as nothing:
    // customer B1 with a blank division reads "B1|".
    QStringList rows(const QString &sql)
    {
        QStringList found;
        const auto set = db->openRecordset(sql, cc::engine::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext()) {
            QStringList values;
            for (int i = 0; i < set->fieldCount(); ++i)
                values << set->value(i).toString().trimmed();
            found << values.join(u'|');
        }
        set->close();
        return found;
    }

    std::shared_ptr<cc::engine::Database> db;
};

} // namespace

TEST_F(DivisionRowMaintenance, WithoutTablesNothingHappens)
{
    // A missing table counts as no work: both functions return 0 and do not throw.
    EXPECT_EQ(run(removeGeneralDivisionRows), 0);
    EXPECT_EQ(run(migrateDivisionCustomers), 0);
}

TEST_F(DivisionRowMaintenance, OnlyRowsNamingADivisionMove)
{
    const QString suffix = cc::db::dataSuffix();
    cc::engine::writeStep(QStringLiteral("tables"), [&] {
        // Only the customer and the division row tables are made; the division master stays absent
        // on purpose.
        cc::schema::CreateCustomerTable(*db, suffix);
        cc::schema::CreateCustomerMultiCreditTable(*db, suffix);
    });
    const QString customers = QStringLiteral("ServerMasterCustomer") + suffix;
    for (const char *row : {"('G1', '$General$', 1)", "('B1', ' ', 1)", "('N1', 'D07', 1)", "('W1', 'D08', 1)"})
        exec(QStringLiteral("Insert into %1 (Code, Division, WeeklyCC) values %2").arg(customers, QLatin1String(row)));

    EXPECT_EQ(run(migrateDivisionCustomers), 2) << "a general row and a blank division stay as they are";
    // The spelling shows which rows were touched: the migrated ones get "$general$" in lower case,
    // while G1 keeps its "$General$", which also proves that the general division is recognised
    // whatever its case.
    EXPECT_EQ(rows(QStringLiteral("Select Code, Division from %1 order by Code").arg(customers)),
              (QStringList{u"B1|"_qs, u"G1|$General$"_qs, u"N1|$general$"_qs, u"W1|$general$"_qs}));
    // No division master: the new rows have a blank name; WeeklyCC 1 gives no ratio.
    EXPECT_EQ(rows(QStringLiteral("Select Code, GroupCode, Description, BGRatio from "
                                  "ServerMasterCustomerMultiCreditLimitETC%1 order by Code").arg(suffix)),
              (QStringList{u"N1|D07||0"_qs, u"W1|D08||0"_qs}));
    // Migrated customers now name the general division, so repeating the step cannot add their
    // division rows twice.
    EXPECT_EQ(run(migrateDivisionCustomers), 0) << "a second run finds nothing left";
}

} // namespace division_row_maintenance_test

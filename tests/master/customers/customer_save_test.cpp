// The customer save on a real encrypted file: the general row column by
// column, the credit arithmetic, the division rows, the refusals, the import's
// rules, the visit order, the stamp and the tax block.
#include "../../support/DbTestSupport.h"
#include "CustomerRecordText.h"

#include "db/DatabaseFiles.h"
#include "master/customers/CustomerSave.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/CustomerTaxTable.h"
#include "master/customers/DivisionRowTable.h"
#include "master/geography/AccessDateTable.h"
#include "master/geography/SubRouteSequenceTable.h"
#include "platform/engine/WriteStep.h"
#include "schema/Layouts.h"

namespace customer_save_test {

using namespace cc::master::customers;
using namespace cc::master::customers::test;

namespace {

// Passed in with each save and expected back in lastUpdate and in the access stamp, so no test
// reads the clock.
const QDate kWorkingDate(2004, 3, 5);

// Each test gets its own database. The save helpers build a request, run it in a write step and
// return the outcome, while the outlet counters are replaced by a recorder whose list shows which
// saves reached them.
class CustomerSaveTest : public cc::engine::test::DbTest {
protected:
    void SetUp() override { db = create(); }

    SaveResult save(const CustomerFields &fields, bool import = false, const QString &status = QString())
    {
        return saveText(customerRecord(fields), import, status);
    }
    // Takes the record as raw text, so that tests can send shortened or altered records which
    // CustomerFields cannot express.
    SaveResult saveText(const QString &record, bool import = false, const QString &status = QString())
    {
        SaveResult result;
        // The save runs inside a write step, and its result leaves the lambda through the captured
        // variable.
        cc::engine::writeStep(QStringLiteral("save"), [&] {
            result = SaveCustomerRecord(*db, {record, import, status, kWorkingDate}, moves);
        });
        return result;
    }

    Customer stored(const QString &code = QStringLiteral("C001"))
    {
        const std::optional<Customer> customer = findCustomer(*db, code);
        EXPECT_TRUE(customer.has_value());
        // A missing customer is reported above and then replaced by an empty one, so the caller's
        // comparisons fail normally instead of reading an empty optional.
        return customer.value_or(Customer{});
    }

    std::shared_ptr<cc::engine::Database> db;
    std::vector<OutletChange> changes;
    // Only appends to changes, so the order of the list is the order of the saves.
    OutletCounters moves = [this](cc::engine::Database &, const OutletChange &change) { changes.push_back(change); };
};

TEST_F(CustomerSaveTest, GeneralRowTakesTheRecordsColumns)
{
    CustomerFields f;
    f.name = QString(30, u'N');
    // The four characters are first flag 2, second flag 2 and count 07. The count is what dailyCC
    // is expected to hold.
    f.flags = QStringLiteral("2207");
    f.interval = QStringLiteral("14");
    f.weeklyCC = QStringLiteral("2.5");
    const SaveResult result = save(f);
    EXPECT_EQ(result.outcome, SaveOutcome::Stored);
    EXPECT_EQ(result.customers, 1);

    const Customer c = stored();
    // The record has room for 50 characters of name, but only 25 are stored.
    EXPECT_EQ(c.name, QString(25, u'N'));
    EXPECT_EQ(c.creditTerm, 30);
    EXPECT_EQ(c.dailyCC, 7);
    EXPECT_EQ(c.dailyIntervalCC, 14);
    EXPECT_EQ(c.monthlyCC, 2);
    EXPECT_EQ(c.weeklyCC, 2) << "a half rounds to the even number";
    EXPECT_EQ(c.monthlyIntervalCC, 3);
    EXPECT_EQ(c.lastDateCallCycle, cc::text::dateFromDayNumber(38000));
    EXPECT_EQ(c.activateAssignCapability, 7);
    // The record's tax number is blank, and a blank one is stored as this word.
    EXPECT_EQ(c.account2, QStringLiteral("NoTaxNumber"));
    EXPECT_EQ(c.groupCode, QStringLiteral("G1"));
    EXPECT_EQ(c.division, QStringLiteral("$general$"));
    EXPECT_EQ(c.userId, QStringLiteral(" "));
    EXPECT_EQ(c.statusCust, 0);
    EXPECT_EQ(c.lastUpdate, kWorkingDate);
    EXPECT_EQ(c.secondCC1.left(20), QStringLiteral("SR9         00000001"));

    // Only the second flag changes, from 2 to 0. The count is still 07, yet dailyCC becomes 0, so
    // that flag decides whether the count is used.
    f.flags = QStringLiteral("2007");
    f.groupCode.clear();
    save(f);
    EXPECT_EQ(stored().dailyCC, 0) << "switch 0: no daily cycle";
    EXPECT_EQ(stored().dailyIntervalCC, 14) << "the interval is always taken";
    // A blank group is stored as a single space, not as an empty text.
    EXPECT_EQ(stored().groupCode, QStringLiteral(" "));
}

TEST_F(CustomerSaveTest, RemainingCreditMovesByTheChangeOfTheLimit)
{
    CustomerFields f;
    save(f);
    EXPECT_EQ(stored().creditLimit, 5000);
    EXPECT_EQ(stored().creditRemains, 5000);
    // Makes it look as if 3800 of the 5000 had been used. The statement has no condition, which is
    // harmless here because C001 is the only row.
    db->execute(QStringLiteral("Update %1 set CreditRemains = 1200").arg(customerTableName()));

    // Remaining credit is the old remainder plus the new limit minus the old one. 1200 + (8000 -
    // 5000) is 4200, then 4200 + (3000 - 8000) is -800. A negative remainder is kept, and saving
    // the same limit again changes nothing.
    const struct {
        const char *limit;
        double remains;
    } steps[] = {{"8000", 4200}, {"3000", -800}, {"3000", -800}};
    for (const auto &step : steps) {
        f.creditLimit = QString::fromLatin1(step.limit);
        save(f);
        EXPECT_EQ(stored().creditLimit, f.creditLimit.toDouble());
        EXPECT_EQ(stored().creditRemains, step.remains) << step.limit;
    }
}

// Saves one customer under two divisions. Its general row must hold no credit and name the latest
// division, while each division keeps its own limit, so saving D2 with 3000 leaves the 5000 of D1
// alone.
TEST_F(CustomerSaveTest, DivisionCustomerKeepsCreditInItsDivisionRows)
{
    CustomerFields f;
    f.division = QStringLiteral("D1");
    f.weeklyCC = QStringLiteral("4");
    f.flags = QStringLiteral("1203");
    f.interval = QStringLiteral("02");
    save(f);
    f.division = QStringLiteral("D2");
    f.creditLimit = QStringLiteral("3000");
    save(f);

    const Customer c = stored();
    EXPECT_EQ(c.creditLimit, 0);
    EXPECT_EQ(c.creditRemains, 0);
    EXPECT_EQ(c.creditTerm, 0);
    // The 4 sent as weeklyCC does not land here; for a division customer it becomes bgRatio in the
    // division row.
    EXPECT_EQ(c.weeklyCC, 1);
    EXPECT_EQ(c.weeklyIntervalCC, 2);
    EXPECT_EQ(c.secondCC1.trimmed(), QString());
    EXPECT_EQ(c.division, QStringLiteral("D2"));

    for (const auto &[division, limit] : {std::pair{"D1", 5000.0}, std::pair{"D2", 3000.0}}) {
        const std::optional<DivisionRow> row = findDivisionRow(*db, QStringLiteral("C001"), QLatin1String(division));
        ASSERT_TRUE(row) << division;
        EXPECT_EQ(row->creditLimit, limit);
        // A new division row starts with its whole limit remaining.
        EXPECT_EQ(row->creditRemains, limit);
        EXPECT_EQ(row->bgRatio, 4);
        EXPECT_EQ(row->hasDownLine, 1);
        EXPECT_EQ(row->installment, 3);
        EXPECT_EQ(row->intallmentInterval, 2);
        EXPECT_EQ(row->description, QStringLiteral("Division One"));
        EXPECT_EQ(row->userId, QStringLiteral(" ")) << "a new division row has a status";
        EXPECT_EQ(row->statusCust, 0);
        EXPECT_EQ(row->lastUpdate, kWorkingDate);
    }

    // Back to a general customer: the general row has its credit again.
    f.division = QStringLiteral("$General$");
    f.creditLimit = QStringLiteral("100");
    save(f);
    // The general limit was 0 before this save. Division rows are not removed by the change, as
    // the last check shows.
    EXPECT_EQ(stored().creditLimit, 100);
    EXPECT_EQ(stored().division, QStringLiteral("$General$"));
    EXPECT_TRUE(findDivisionRow(*db, QStringLiteral("C001"), QStringLiteral("D1")));
}

TEST_F(CustomerSaveTest, RecordWithoutDivisionIsRefusedAndNothingStored)
{
    CustomerFields f;
    f.division.clear();
    // Two ways to have no division: a blank field, and a record cut at 2000 characters, which ends
    // before the field at 2281.
    const QString records[] = {customerRecord(f), customerRecord(CustomerFields{}).left(2000)};
    for (const QString &record : records) {
        EXPECT_EQ(saveText(record).outcome, SaveOutcome::BlankDivision);
        EXPECT_FALSE(findCustomer(*db, QStringLiteral("C001")));
        EXPECT_FALSE(findDivisionRow(*db, QStringLiteral("C001"), QString()));
    }
    // A refused record must not reach the outlet counters either, or they would count a customer
    // that was never stored.
    EXPECT_TRUE(changes.empty());
}

// Covers the visit position at 1261 and the day numbers at 901 and 1041. A visit position must fit
// a signed 32-bit integer, so 2147483647 passes and 3000000000 does not. Day 2958465 is 31
// December 9999 and passes. Blanks and fractions are accepted.
TEST_F(CustomerSaveTest, NumbersBeyondTheirColumnsAreRefusedAndNothingStored)
{
    const struct {
        int position;  // of the field in the record
        QString text;
        bool refused;
    } cases[] = {
        {1261, u"-1e300"_qs, true},   {1261, u"1e19"_qs, true},       {1261, u"3000000000"_qs, true},
        {1261, u"2147483647"_qs, false}, {1261, u"2.5"_qs, false},   {901, u"1e300"_qs, true},
        {901, u"-1e7"_qs, true},      {901, u"2958465"_qs, false},     {901, u""_qs, false},
        {1041, u"1e300"_qs, true},    {1041, u"45000.5"_qs, false},
    };
    for (const auto &c : cases) {
        QString record = customerRecord(CustomerFields{});
        put(record, c.position, 20, c.text);
        // refusalOf judges the text alone, without a database, and the save below must come to the
        // same verdict.
        const std::optional<SaveOutcome> refused = refusalOf(record);
        EXPECT_EQ(refused == SaveOutcome::NumberRefused, c.refused) << c.position << " " << qPrintable(c.text);
        // Accepted records are deliberately not saved. A stored C001 would make the not-found
        // check fail for every refused case after it.
        if (c.refused) {
            EXPECT_EQ(saveText(record).outcome, SaveOutcome::NumberRefused);
            EXPECT_FALSE(findCustomer(*db, QStringLiteral("C001")));
        }
    }
    EXPECT_TRUE(changes.empty());
}

// The limit tells which save took effect: 5000 survives the refused import, and 9000 arrives only
// with the OK2 status. The status matters only for imports, since the last save has none and still
// overwrites.
TEST_F(CustomerSaveTest, ImportNeverOverwritesUnlessItsStatusSaysSo)
{
    CustomerFields f;
    EXPECT_EQ(save(f, true, QStringLiteral("Saved")).outcome, SaveOutcome::Stored);
    f.creditLimit = QStringLiteral("9000");
    EXPECT_EQ(save(f, true, QStringLiteral("Saved")).outcome, SaveOutcome::Exists);
    EXPECT_EQ(stored().creditLimit, 5000);
    EXPECT_EQ(save(f, true, QStringLiteral("SavedOK2")).outcome, SaveOutcome::Stored);
    EXPECT_EQ(stored().creditLimit, 9000);
    EXPECT_EQ(save(f).outcome, SaveOutcome::Stored) << "a client save always overwrites";
}

TEST_F(CustomerSaveTest, ImportedDivisionRowsHaveNoGuaranteeRatio)
{
    CustomerFields f;
    f.division = QStringLiteral("D1");
    f.weeklyCC = QStringLiteral("4");
    // Both saves share one write step, so the second must already see the row the first inserted.
    // The return value is true for a new row and false for an existing one.
    cc::engine::writeStep(QStringLiteral("row"), [&] {
        EXPECT_TRUE(SaveMultiCreditLimitRecord(*db, {customerRecord(f), true, QString(), kWorkingDate}, moves));
        EXPECT_FALSE(SaveMultiCreditLimitRecord(*db, {customerRecord(f), true, QString(), kWorkingDate}, moves));
    });
    // The record's weeklyCC of 4 is ignored because the import flag is set; a client save of the
    // same value stores a ratio of 4.
    EXPECT_EQ(findDivisionRow(*db, QStringLiteral("C001"), QStringLiteral("D1"))->bgRatio, 0);
    EXPECT_FALSE(findCustomer(*db, QStringLiteral("C001"))) << "the general row is not touched";
}

// Follows C001 as it joins a route, moves to another and leaves. The previous sub-route in the
// record must name the route it stood on.
TEST_F(CustomerSaveTest, VisitOrdersFollowTheSubRoute)
{
    CustomerFields other;
    other.code = QStringLiteral("C002");
    save(other);
    CustomerFields f;
    save(f);
    // Returns an empty list both for a route without rows and for one whose visit order cannot be
    // read, so an empty result does not tell the two apart.
    auto order = [this](const char *subRoute) {
        QStringList codes;
        if (const auto rows = cc::master::geography::visitOrder(*db, QLatin1String(subRoute)))
            for (const auto &row : *rows)
                codes << row.outletCode;
        return codes;
    };
    // Both customers ask for position 1. C001 is saved later and takes the place, which pushes
    // C002 behind it.
    EXPECT_EQ(order("SR1"), (QStringList{QStringLiteral("C001"), QStringLiteral("C002")}));

    f.previousSubRoute = QStringLiteral("SR1");
    f.subRoute = QStringLiteral("SR2");
    save(f);
    // The move takes C001 out of SR1 as well as adding it to SR2; otherwise it would be visited on
    // both routes.
    EXPECT_EQ(order("SR1"), QStringList{QStringLiteral("C002")});
    EXPECT_EQ(order("SR2"), QStringList{QStringLiteral("C001")});

    f.previousSubRoute = QStringLiteral("SR2");
    f.visitPosition = QStringLiteral("0");
    save(f);
    EXPECT_TRUE(order("SR2").isEmpty()) << "position 0 leaves it out";

    // The counters hear every save with its previous and new values.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().previousSubRoute, QStringLiteral("SR2"));
    EXPECT_EQ(changes.back().subRoute, QStringLiteral("SR2"));
    EXPECT_EQ(changes.front().previousSalesman, QStringLiteral("@@New@@"));
}

TEST_F(CustomerSaveTest, StampAndTaxPropertiesGoWithTheSave)
{
    CustomerFields f;
    f.taxBlock = taxBlock(QStringLiteral("PT Sinar"), QStringLiteral("Jakarta"));
    save(f);
    // The stamp belongs to the customers table as a whole, not to one row. It begins with the
    // working date as day, month and year; what follows is left unchecked.
    const std::optional<QString> stamp = cc::master::geography::firstLastUpdate(
        *db, cc::master::geography::accessDateTableName(cc::schema::AccessDate::Customers));
    ASSERT_TRUE(stamp);
    EXPECT_TRUE(stamp->startsWith(QStringLiteral("05 03 2004 ")));

    // The properties are always 230 characters. The name fills the first 50, then come 100 blanks,
    // so the city starts at index 150.
    const QString tax = ReadCustomerTaxProperties(*db, QStringLiteral("C001"));
    EXPECT_EQ(tax.size(), 230);
    EXPECT_EQ(tax.left(50).trimmed(), QStringLiteral("PT Sinar"));
    EXPECT_EQ(tax.mid(150, 20).trimmed(), QStringLiteral("Jakarta"));

    // The block is recognised by its marker. Without one the rest of the customer is saved but the
    // earlier tax text stays.
    f.taxBlock = QStringLiteral("no marker here");
    f.name = QStringLiteral("Other");
    save(f);
    EXPECT_EQ(ReadCustomerTaxProperties(*db, QStringLiteral("C001")), tax) << "no marker: tax properties untouched";
    // An unknown customer reads as a full-width blank text, so callers can cut fields from it
    // without a special case.
    EXPECT_EQ(ReadCustomerTaxProperties(*db, QStringLiteral("NONE")), QString(230, u' '));
}

} // namespace

} // namespace customer_save_test

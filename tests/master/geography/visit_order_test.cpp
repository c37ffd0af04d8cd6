// The visit order of a sub-route: placements and removals on a real file, each
// leaving the rows numbered 1, 2, 3 ... in their order, and a failure leaving
// the order exactly as it was.
#include "support/DbTestSupport.h"

#include "db/DatabaseFiles.h"
#include "master/geography/SubRouteSequenceTable.h"
#include "platform/engine/WriteStep.h"
#include "schema/Creators.h"
#include "schema/TableCreation.h"

namespace visit_order_test {

using namespace cc::master::geography;

namespace {

const QDate kWorkingDate(2004, 3, 5);
const QString kPlaced = QStringLiteral("05 Mar 2004");
const QString kOld = QStringLiteral("01 Jan 2004");

struct Row {
    int noUrut;
    QString code;
    QString lastUpdate;
    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.noUrut << ":" << row.code.toStdString() << "(" << row.lastUpdate.toStdString() << ")";
}

class VisitOrderTest : public cc::engine::test::DbTest {
protected:
    void SetUp() override { db = create(); }

    // The order "A B C" numbered 1, 2, 3, or with the numbers given.
    void seed(const QStringList &codes, QList<int> numbers = {})
    {
        cc::schema::CreateSubRouteSequenceTable(*db, cc::db::dataSuffix(), cc::schema::NodeCode{QStringLiteral("SR1")});
        for (qsizetype i = 0; i < codes.size(); ++i)
            db->execute(QStringLiteral("Insert into %1 (NoUrut, OutletCode, LastUpdate) values (?, ?, ?)").arg(table()),
                        {numbers.isEmpty() ? int(i + 1) : numbers[i], codes[i], kOld});
    }

    QString table() const { return subRouteSequenceTableName(QStringLiteral("SR1")); }

    void call(SequenceMode mode, const QString &code, int position = 0, bool importAppend = false)
    {
        UpdateSubRouteSequence(*db, {code, mode, position, QStringLiteral("SR1"), kWorkingDate, importAppend});
    }

    std::vector<Row> rows()
    {
        std::vector<Row> result;
        if (const auto order = visitOrder(*db, QStringLiteral("SR1")))
            for (const SequenceRow &row : *order)
                result.push_back({row.noUrut, row.outletCode, row.lastUpdate});
        return result;
    }

    // The order as "A B C", checking the numbering 1..n on the way.
    QString order()
    {
        QStringList codes;
        int expected = 1;
        for (const Row &row : rows()) {
            EXPECT_EQ(row.noUrut, expected++) << row.code.toStdString();
            codes << row.code;
        }
        return codes.join(QLatin1Char(' '));
    }

    std::shared_ptr<cc::engine::Database> db;
};

struct EdgeCase {
    const char *before;
    SequenceMode mode;
    const char *outlet;
    int position;
    const char *after;
};

} // namespace

TEST_F(VisitOrderTest, PlacementsAndRemovalsFollowTheEdgeTable)
{
    using M = SequenceMode;
    const EdgeCase cases[] = {
        {"A B C D", M::Place, "A", 3, "B A C D"},  // the outlet lands before the row that held the place
        {"A B C", M::Place, "C", 1, "C A B"},
        {"A B C", M::Place, "B", 2, "A B C"},
        {"A B C", M::Place, "X", 9, "A B C X"},
        {"A B C", M::Place, "X", 4, "A B C X"},
        {"A B C", M::Place, "B", 0, "A C"},        // a position below 1 only removes
        {"", M::Place, "X", 1, "X"},
        {"", M::Place, "X", 0, ""},
        {"A B C", M::Remove, "B", 0, "A C"},
        {"A B C", M::Remove, "X", 0, "A B C"},
        {"A B A C", M::Place, "A", 1, "A B C"},    // an outlet held twice is written once
        {"A B A C", M::Remove, "A", 0, "B C"},
        {"A b C", M::Remove, "B", 0, "A C"},       // codes compare as the engine compares them
        {"A q3 C", M::Place, "Q3", 1, "Q3 A C"},    // a code saved again in another case is written once
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.outlet + " at " + std::to_string(c.position));
        if (db->tableExists(table()))
            db->execute(QStringLiteral("Drop table %1").arg(table()));
        seed(QString::fromLatin1(c.before).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        call(c.mode, QString::fromLatin1(c.outlet), c.position);
        EXPECT_EQ(order(), QString::fromLatin1(c.after));
    }
}

TEST_F(VisitOrderTest, ThePlacedOutletIsDatedTheOthersKeepTheirDates)
{
    seed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    call(SequenceMode::Place, QStringLiteral("B"), 2);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "A", kOld}, {2, "B", kPlaced}, {3, "C", kOld}}));
}

TEST_F(VisitOrderTest, GappedNumbersAreClosedKeepingTheOrder)
{
    seed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
         {1, 2, 5, 5, 9});
    call(SequenceMode::Remove, QStringLiteral("X"));
    EXPECT_EQ(order(), QStringLiteral("A B C D E"));
}

TEST_F(VisitOrderTest, AnImportedNewCustomerIsAppendedWithoutLookingAtTheOrder)
{
    seed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {1, 2, 7});
    call(SequenceMode::Place, QStringLiteral("B"), 1, true);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "A", kOld}, {2, "B", kOld}, {4, "B", kPlaced}, {7, "C", kOld}}));
}

TEST_F(VisitOrderTest, AMissingTableIsMadeAndACodeThatCannotNameOneIsRefused)
{
    call(SequenceMode::Place, QStringLiteral("X"), 1);
    EXPECT_EQ(order(), QStringLiteral("X"));
    EXPECT_THROW(UpdateSubRouteSequence(*db, {QStringLiteral("X"), SequenceMode::Place, 1, QStringLiteral("SR'1"), kWorkingDate}),
                 cc::schema::TableNameRefused);
}

TEST_F(VisitOrderTest, AFailedRewriteLeavesTheOrderAsItWas)
{
    seed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {1, 2, 5});
    // The outlet code does not fit its column: the rewrite fails after emptying the table.
    EXPECT_THROW(call(SequenceMode::Place, QStringLiteral("THIRTEENCHARS"), 2), cc::engine::DbError);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "A", kOld}, {2, "B", kOld}, {5, "C", kOld}}));

    // Inside a caller's step, the failure undoes only the rewrite.
    cc::engine::WriteStep step(QStringLiteral("CallerSave"));
    db->execute(QStringLiteral("Insert into %1 (NoUrut, OutletCode, LastUpdate) values (9, 'Z', 'x')").arg(table()));
    EXPECT_THROW(call(SequenceMode::Place, QStringLiteral("THIRTEENCHARS"), 1), cc::engine::DbError);
    step.end();
    EXPECT_EQ(rows().size(), 4u);
}

} // namespace visit_order_test

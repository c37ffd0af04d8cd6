// The pending-order lines in a real encrypted file: numbering after deletions, the
// first line under a key, and a cancellation whose posting fails, which keeps every
// line of its write step.
#include "support/DbTestSupport.h"
#include "support/StatementPlanCheck.h"

#include "orders/PendingOrderCancel.h"
#include "orders/PendingOrderTable.h"

#include <stdexcept>

namespace pending_order_table_test {

using namespace cc::orders;

namespace {

using PendingOrderTable = cc::test::PlanCheckedDbTest;

PendingLine orderLine(const QString &sp, const QString &item)
{
    PendingLine l;
    l.numberTrn = QStringLiteral("T-") + sp;
    l.spNumber = sp;
    l.itemCode = item;
    l.outletCode = QStringLiteral("OUT1");
    l.orderQty = 5;
    l.dateTrn = 46000;
    return l;
}

} // namespace

TEST_F(PendingOrderTable, LinesAreNumberedAfterTheHighestAndCancelledWhollyOrNotAtAll)
{
    auto db = create();
    EXPECT_EQ(addLine(*db, orderLine(u"SP1"_qs, u"A"_qs)), 1);
    EXPECT_EQ(addLine(*db, orderLine(u"SP1"_qs, u"B"_qs)), 2);
    EXPECT_EQ(addLine(*db, orderLine(u"SP2"_qs, u"C"_qs)), 3);
    // Deleting line 1 leaves the highest at 3: the next line is 4.
    EXPECT_TRUE(changeFirstLine(*db, {u"1"_qs, u"SP1"_qs, u"T-SP1"_qs}, [](PendingLine &) { return LineChange::Delete; }));
    EXPECT_EQ(addLine(*db, orderLine(u"SP2"_qs, u"D"_qs)), 4);
    // A line number that is no number, or a key holding a quote, names no line.
    EXPECT_FALSE(findLine(*db, {u"x"_qs, u"SP1"_qs, u"T-SP1"_qs}));
    EXPECT_FALSE(findLine(*db, {u"2"_qs, u"SP1'"_qs, u"T-SP1"_qs}));
    ASSERT_TRUE(findLine(*db, {u"2"_qs, u"sp1"_qs, u"T-SP1"_qs})); // compared without letter case
    EXPECT_EQ(findLine(*db, {u"2"_qs, u"SP1"_qs, u"T-SP1"_qs})->itemCode, u"B"_qs);

    // The posting of the second line of SP2 fails: the step keeps both lines.
    int posted = 0;
    const PostOrderCancellation failing = [&posted](cc::engine::Database &, const QString &, const QString &line) {
        if (++posted == 2)
            throw std::runtime_error("the record card is full");
        EXPECT_EQ(line.size(), 300);
    };
    EXPECT_THROW(cc::engine::writeStep(u"Cancel"_qs, [&] {
                     cancelLinesWhere(failing, *db, *db, u"SPNumber = ?"_qs, {u"SP2"_qs});
                 }),
                 std::runtime_error);
    EXPECT_EQ(selectLines(*db, u"SPNumber = ?"_qs, {u"SP2"_qs}).size(), 2u);
    int cancelled = 0;
    cc::engine::writeStep(u"Cancel"_qs, [&] {
        cancelled = cancelLinesWhere([](cc::engine::Database &, const QString &, const QString &) {}, *db, *db,
                                     u"SPNumber = ?"_qs, {u"SP2"_qs});
    });
    EXPECT_EQ(cancelled, 2);
    EXPECT_TRUE(selectLines(*db, u"SPNumber = ?"_qs, {u"SP2"_qs}).empty());
}

} // namespace pending_order_table_test

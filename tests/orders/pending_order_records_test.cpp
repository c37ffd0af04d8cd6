// The pending orders' texts and arithmetic: the line text a cancellation posts,
// the totals with their rounding, the item's outstanding figures, the division of
// an order's first line and what a delivery leaves of a line.
#include "orders/PendingOrderFromCall.h"
#include "orders/PendingOrderRecords.h"
#include "orders/PendingOrderTotals.h"

#include <gtest/gtest.h>

namespace pending_order_records_test {

using namespace cc::orders;

namespace {

// The price passed in already contains the tax. Money arguments left out stay 0, so a case without
// a price tests the quantity alone.
PendingLine line(double qty, int satuan, double price = 0, double tax = 0, double percent = 0, double fix = 0)
{
    PendingLine l;
    l.orderQty = qty;
    l.satuanPembagi = satuan;
    l.priceSet = price;
    l.priceTax = tax;
    l.persenDiscount = percent;
    l.fixDiscount = fix;
    l.numberTrn = QStringLiteral("T1");
    return l;
}

} // namespace

// Each field takes 20 characters, and 15 of them make the 300. Positions count from 1, so the
// field at 21 starts at index 20.
TEST(PendingOrderRecords, TheLineTextHoldsFifteenFieldsWithPointDecimals)
{
    PendingLine l = line(2.5, 12, 1100, 10, 5, 200.75);
    l.callsBy = QStringLiteral("S01");
    l.dateTrn = 46000;
    l.spDate = 46001.5;
    l.spNumber = QStringLiteral("SP-01");
    l.package = QStringLiteral("BOX");
    l.itemCode = QStringLiteral("ITEM1");
    const QString text = lineText(l);
    ASSERT_EQ(text.size(), 300);
    // The fields at 161 and 201 come from values the test leaves unset; they are expected as "0",
    // not as blanks.
    const struct {
        int position;
        const char *value;
    } fields[] = {{1, "S01"},     {21, "46000"}, {41, "T1"},  {61, "46001.5"}, {81, "SP-01"},
                  {101, "1100"},  {121, "BOX"},  {141, "12"}, {161, "0"},       {181, "2.5"},
                  {201, "0"},     {221, "10"},   {241, "5"},  {261, "200.75"},  {281, "ITEM1"}};
    for (const auto &f : fields)
        EXPECT_EQ(text.mid(f.position - 1, 20), field(QString::fromLatin1(f.value))) << f.position;
}

TEST(PendingOrderTotals, ValueAndQuantityFollowTheirRounding)
{
    // The second case fixes the order of the steps: 1100 without its 10 percent tax is 1000, times
    // 10 is 10000, less 5 percent is 9500, less the fixed 200 is 9300, and with tax again 10230.
    // Taking the fixed discount before the percentage would give 10241.
    const struct {
        std::vector<PendingLine> lines;
        double value;
        qint32 quantity;
    } cases[] = {
        {{line(10, 12, 1100, 10)}, 11000, 120},
        {{line(10, 12, 1100, 10, 5, 200)}, 10230, 120},
        {{line(10, 12, 1000, 0)}, 10000, 120},
        {{line(2.5, 1, 0)}, 0, 2},  // halves to the even number
        {{line(3.5, 1, 0)}, 0, 4},
        {{line(2.5, 1, 0), line(2.5, 1, 0)}, 0, 4}, // whole after each line: 2 + 2.5 -> 4
    };
    for (const auto &c : cases) {
        const CustomerTotal total = customerTotal(c.lines);
        EXPECT_DOUBLE_EQ(total.value, c.value);
        EXPECT_EQ(total.quantity, c.quantity);
    }
}

TEST(PendingOrderTotals, TheItemOutstandingDividesByTheAverageRatioForUnitFlagZero)
{
    // Both lines are brought to small units first: 3 x 12 + 1 x 24 = 60. Flag 0 divides by the
    // mean ratio, (12 + 24) / 2 = 18; flag 1 keeps the 60.
    const std::vector<PendingLine> two{line(3, 12), line(1, 24)};
    const ItemOutstanding inOrderUnits = itemOutstanding(two, 0);
    EXPECT_EQ(inOrderUnits.count, 2);
    EXPECT_DOUBLE_EQ(inOrderUnits.quantity, 60.0 / 18);
    EXPECT_EQ(inOrderUnits.average, 18);
    EXPECT_DOUBLE_EQ(itemOutstanding(two, 1).quantity, 60);
    EXPECT_EQ(itemOutstanding({line(1, 12), line(1, 13)}, 1).average, 12); // 12.5 to the even 12
    EXPECT_EQ(itemOutstanding({line(1, 13), line(1, 14)}, 1).average, 14); // 13.5 to 14
    // With a ratio of 0 both the sum and the average are 0, and the quantity must still come out
    // as 0 rather than the NaN of 0 / 0.
    const ItemOutstanding zeroRatio = itemOutstanding({line(5, 0)}, 0);
    EXPECT_EQ(zeroRatio.quantity, 0);
    EXPECT_EQ(zeroRatio.average, 0);
    EXPECT_EQ(itemOutstanding({}, 0).count, 0);
}

TEST(PendingOrderFromCall, TheFirstLinesDivisionAndWhatADeliveryLeaves)
{
    // A mixed-case general name comes back between dollar signs with its spelling kept; a longer
    // name that begins the same way yields no division at all.
    EXPECT_EQ(firstLineDivision(QStringLiteral("FOOD")), QStringLiteral("FOOD"));
    EXPECT_EQ(firstLineDivision(QStringLiteral("GeNeral")), QStringLiteral("$GeNeral$"));
    EXPECT_EQ(firstLineDivision(QStringLiteral("Generalists")), std::nullopt);

    const struct {
        double volume, fixGiven, bonusGiven;
        const char *bonusCode;
        LineChange change;
        double qty, fix, bonus;
    } cases[] = {
        {3, 200, 0, "", LineChange::Update, 7, 300, 4},
        {3, 600, 0, "", LineChange::Update, 7, 0, 4},
        {3, 0, 9, " ", LineChange::Update, 7, 500, 4},   // no bonus code: bonus unchanged
        {3, 0, 9, "B1", LineChange::Update, 7, 500, 0},  // never below 0
        {3, 0, 1, "B1", LineChange::Update, 7, 500, 3},
        {10, 0, 0, "", LineChange::Delete, 10, 500, 4},
    };
    for (const auto &c : cases) {
        // reduceLine changes its argument, so each case needs a fresh line. The first leaves 10 -
        // 3 = 7 and 500 - 200 = 300; a full delivery of 10 answers Delete and leaves the fields as
        // they were.
        PendingLine l = line(10, 1, 0, 0, 0, 500);
        l.bonusQty = 4;
        EXPECT_EQ(reduceLine(l, {c.volume, c.fixGiven, QLatin1String(c.bonusCode), c.bonusGiven}), c.change);
        EXPECT_DOUBLE_EQ(l.orderQty, c.qty);
        EXPECT_DOUBLE_EQ(l.fixDiscount, c.fix);
        EXPECT_DOUBLE_EQ(l.bonusQty, c.bonus);
    }
}

} // namespace pending_order_records_test

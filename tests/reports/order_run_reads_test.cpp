// The reads of an order run match in memory exactly the rows their own
// statements select: texts compared without case and trailing blanks (not
// leading ones), null columns never equal, other outlets and other kinds of
// call left out, in NoUrut order.
#include "support/DbTestSupport.h"

#include "platform/engine/Recordset.h"
#include "reports/history/ServiceLevelTables.h"
#include "schema/Creators.h"

#include <QVariantMap>

#include <functional>

namespace order_run_reads_test {

using namespace cc::reports::history;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const cc::schema::Year kYear{QStringLiteral("2026")};

// One row of the record card in short form. A QVariant left invalid stands for a column that gets
// no value, which is how the rows below come to hold nulls rather than empty texts.
struct CardLine {
    const char *outlet;
    QVariant spNumber, code;
    int typeCall, callsType;
    QVariant refNumber, priceType;
};

class OrderRunReadsTest : public cc::engine::test::DbTest {
protected:
    // Fills one record card with rows for all the reads together, so each read has to pick its own
    // out of near misses that differ in a single column: the outlet, the kind of call, a leading
    // blank or a missing value. A row added here may change the row counts given in the test's
    // case table.
    void SetUp() override
    {
        db = create();
        table = cc::schema::CreateRecordCard(*db, kSuffix, kYear);
        const QVariant none;
        const CardLine lines[] = {
            {"C1", u"SP1"_qs, u"I1"_qs, 2, 1, u"DO1"_qs, none},       // deliveries
            {"C1", u"sp1  "_qs, u"i1"_qs, 2, 1, u"DO2"_qs, none},
            {"C1", u" SP1"_qs, u"I1"_qs, 2, 1, u"DO3"_qs, none},
            {"C1", none, u"I1"_qs, 2, 1, u"DO4"_qs, none},
            {"C1", u"  "_qs, u"I1"_qs, 2, 1, u"DO5"_qs, none},
            {"C1", u"SP1"_qs, u"\u00C4I"_qs, 2, 1, u"DO6"_qs, none},
            {"C1", u"SP1"_qs, u"I1"_qs, 2, 0, u"DO7"_qs, none},       // not a delivery
            {"C2", u"SP1"_qs, u"I1"_qs, 2, 1, u"DO8"_qs, none},       // another outlet
            {"C1", u"DO1"_qs, u"I1"_qs, 4, 1, none, none},            // returns
            {"C1", u"do1 "_qs, u"I1"_qs, 4, 1, none, none},
            {"C1", none, u"I1"_qs, 19, 19, none, u"serviceout"_qs},   // service movements
            {"C1", none, u"I1 "_qs, 19, 19, none, u"SERVICEIN  "_qs},
            {"C1", none, u"I1"_qs, 19, 19, none, u"Service"_qs},
            {"C1", none, u"I1"_qs, 19, 18, none, u"ServiceOut"_qs},
            {"C1", none, u"I1"_qs, 0, 18, u"  DO1  "_qs, u"payment"_qs}, // payments
            {"C1", u"G1"_qs, u"I1"_qs, 0, 18, u"do1"_qs, u"CBG"_qs},
            {"C1", none, u"I1"_qs, 0, 18, none, u"Payment"_qs},
            {"C1", none, u"I1"_qs, 0, 18, u"DO1"_qs, none},
            {"C1", none, u"I1"_qs, 0, 18, u"G1"_qs, u"cbg-cancel"_qs},  // giro states
            {"C1", none, u"I1"_qs, 0, 18, u"g1 "_qs, u"Clearing"_qs},
            {"C1", none, u"I1"_qs, 0, 17, u"G1"_qs, u"DENIED"_qs},
        };
        // NoUrut runs against the insertion order, so the order of the reads shows.
        int n = int(std::size(lines));
        // With 21 lines, n starts at 21 and falls to 1, so the first delivery (DO1) gets NoUrut 21
        // and the second (DO2) gets 20. SalesVolume takes the same number and so identifies the
        // row: the deliveries of SP1 and I1 must come back as 20, 21, the reverse of how they were
        // stored.
        for (const CardLine &line : lines) {
            QVariantMap row{{u"NoUrut"_qs, n},       {u"DescKey"_qs, u"outlet"_qs},
                            {u"DescCode"_qs, QString::fromLatin1(line.outlet)},
                            {u"TypeCall"_qs, line.typeCall}, {u"CallsType"_qs, line.callsType},
                            {u"SalesVolume"_qs, n}, {u"SatuanPembagi"_qs, 1}, {u"PriceSet"_qs, n}};
            // An invalid value is left out of the insert altogether. Storing an empty text instead
            // would make the row without an order number match the empty order, and that case
            // would then select two rows instead of one.
            for (const auto &[column, value] : {std::pair{"SPNumber", line.spNumber}, {"Code", line.code},
                                                {"RefNumber", line.refNumber}, {"PriceType", line.priceType}})
                if (value.isValid())
                    row.insert(QString::fromLatin1(column), value);
            cc::engine::test::insertRow(*db, table, row);
            --n;
        }
    }

    // The SalesVolume of each row the statement with `condition` selects, in its order.
    QList<int> selected(const QString &outlet, const QString &condition, const QVariantList &params)
    {
        // The outlet comes first because its placeholder stands before those of the condition; the
        // parameters are bound by position.
        QVariantList bound{outlet};
        bound << params;
        QList<int> volumes;
        const auto rows = db->openRecordset(u"Select SalesVolume from ["_qs + table +
                                                u"] Where DescKey = 'outlet' And DescCode = ? And "_qs + condition +
                                                u" Order by NoUrut"_qs,
                                            cc::engine::RecordsetType::Snapshot, bound);
        for (; !rows->eof(); rows->moveNext())
            volumes << rows->value(0).toInt();
        rows->close();
        return volumes;
    }

    // A read that gave no result and one that found no rows both become an empty list here. Where
    // the difference matters, the test has to look at has_value() itself.
    static QList<int> volumesOf(const CardRows &rows)
    {
        QList<int> volumes;
        if (rows)
            for (const CardRow &row : *rows)
                volumes << row.salesVolume.toInt();
        return volumes;
    }

    std::shared_ptr<cc::engine::Database> db;
    QString table;
};

} // namespace

TEST_F(OrderRunReadsTest, EachReadMatchesTheRowsOfItsOwnStatement)
{
    // Deliveries and returns differ only in TypeCall, 2 against 4. A return carries the delivery's
    // number in SPNumber, so the returns are looked up with DO1 where the deliveries are looked up
    // with SP1.
    const QString delivery = u"SPNumber = ? And Code = ? And TypeCall = 2 And CallsType = 1"_qs;
    const QString giveBack = u"SPNumber = ? And Code = ? And TypeCall = 4 And CallsType = 1"_qs;
    const QString service =
        u"Code = ? And (PriceType = 'ServiceOut' Or PriceType = 'ServiceIN') And TypeCall = 19 And CallsType = 19"_qs;
    // Trim takes the blanks off both ends, so the stored "  DO1  " matches DO1 here, although a
    // leading blank in SPNumber keeps a row out of the deliveries. For DO1 this selects rows 6 and
    // 7; row 4 has the same reference but no PriceType, and row 5 has no reference, so it does not
    // match an empty one either.
    const QString payment = u"Trim(RefNumber) = ? And (PriceType = 'Payment' Or PriceType = 'CBG') And CallsType = 18"_qs;
    // Of the three rows that refer to G1, the DENIED one has CallsType 17 and stays out, which
    // leaves rows 2 and 3.
    const QString giro = u"Trim(RefNumber) = ? And (PriceType = 'CBG-CANCEL' Or PriceType = 'DENIED' "
                         "Or PriceType = 'Clearing') And CallsType = 18"_qs;
    using Read = std::function<CardRows(const OrderRunReads &)>;
    // Each case pairs a read with the statement it must agree with, so the outlet and the texts
    // given to the lambda must be repeated exactly in outlet and params. The empty and the null
    // order both select row 17 alone, whose SPNumber is only blanks, and not row 18, where it is
    // null.
    const struct {
        const char *name;
        Read read;
        QString outlet, condition;
        QVariantList params;
        int rows;  // how many the statement selects, so the table shows what each case covers
    } cases[] = {
        {"deliveries", [](auto &r) { return r.deliveries(u"C1"_qs, u"SP1"_qs, u"I1"_qs); }, u"C1"_qs, delivery,
         {u"SP1"_qs, u"I1"_qs}, 2},
        {"outlet in small letters", [](auto &r) { return r.deliveries(u"c1"_qs, u"sp1"_qs, u"i1 "_qs); }, u"c1"_qs,
         delivery, {u"sp1"_qs, u"i1 "_qs}, 2},
        {"empty order", [](auto &r) { return r.deliveries(u"C1"_qs, u""_qs, u"I1"_qs); }, u"C1"_qs, delivery,
         {u""_qs, u"I1"_qs}, 1},
        {"null order", [](auto &r) { return r.deliveries(u"C1"_qs, QString(), u"I1"_qs); }, u"C1"_qs, delivery,
         {QString(), u"I1"_qs}, 1},
        {"leading blank", [](auto &r) { return r.deliveries(u"C1"_qs, u" SP1"_qs, u"I1"_qs); }, u"C1"_qs, delivery,
         {u" SP1"_qs, u"I1"_qs}, 1},
        {"letters beyond ASCII", [](auto &r) { return r.deliveries(u"C1"_qs, u"SP1"_qs, u"\u00E4i"_qs); }, u"C1"_qs,
         delivery, {u"SP1"_qs, u"\u00E4i"_qs}, 1},
        {"returns", [](auto &r) { return r.returns(u"C1"_qs, u"DO1"_qs, u"I1"_qs); }, u"C1"_qs, giveBack,
         {u"DO1"_qs, u"I1"_qs}, 2},
        {"service movements", [](auto &r) { return r.serviceMovements(u"C1"_qs, u"i1"_qs); }, u"C1"_qs, service,
         {u"i1"_qs}, 2},
        {"payments", [](auto &r) { return r.payments(u"C1"_qs, u"DO1"_qs); }, u"C1"_qs, payment, {u"DO1"_qs}, 2},
        {"payments of no reference", [](auto &r) { return r.payments(u"C1"_qs, u""_qs); }, u"C1"_qs, payment,
         {u""_qs}, 0},
        {"giro states", [](auto &r) { return r.giroStates(u"C1"_qs, u"G1"_qs); }, u"C1"_qs, giro, {u"G1"_qs}, 2},
        {"another outlet", [](auto &r) { return r.deliveries(u"C2"_qs, u"SP1"_qs, u"I1"_qs); }, u"C2"_qs, delivery,
         {u"SP1"_qs, u"I1"_qs}, 1},
    };
    for (const auto &c : cases) {
        // The engine's own answer is the standard, so its rules for comparing texts are not
        // restated in the test.
        const QList<int> expected = selected(c.outlet, c.condition, c.params);
        // Without this count, a condition that selected nothing would agree with a read that found
        // nothing, and the case would pass without proving anything.
        EXPECT_EQ(expected.size(), c.rows) << c.name;
        // A fresh reader for each case, and one that read another outlet and kind first.
        const OrderRunReads fresh(*db, nullptr, table);
        EXPECT_EQ(volumesOf(c.read(fresh)), expected) << c.name;
        const OrderRunReads used(*db, nullptr, table);
        // The result is dropped; the call only gives the reader a history. What it read for C2
        // must not show in the next answer. In the last case the outlet is C2 again, so there only
        // the kind of call changes.
        used.payments(u"C2"_qs, u"DO1"_qs);
        EXPECT_EQ(volumesOf(c.read(used)), expected) << c.name;
    }
}

TEST_F(OrderRunReadsTest, AReadOfATableWithoutTheCardsColumnsRunsItsOwnStatement)
{
    // Thin has the columns that the delivery condition names, but not the PriceType that the
    // payment condition needs.
    db->execute(QStringLiteral("CREATE TABLE Thin (NoUrut Long, DescKey Text(10), DescCode Text(20), SPNumber Text(20), "
                               "Code Text(20), TypeCall Integer, CallsType Integer, SalesVolume Double, "
                               "SatuanPembagi Double, RefNumber Text(20), DescCode2 Text(5))"));
    db->execute(QStringLiteral("INSERT INTO Thin (NoUrut, DescKey, DescCode, SPNumber, Code, TypeCall, CallsType, "
                               "SalesVolume, SatuanPembagi, RefNumber) VALUES (1, 'outlet', 'C1', 'SP1', 'I1', 2, 1, 7, "
                               "1, 'DO1')"));
    // No PriceType, PriceSet or DateTRN: the outlet's rows cannot be read at once,
    // yet a delivery read needs none of them.
    const OrderRunReads reads(*db, nullptr, u"Thin"_qs);
    // The 7 is the SalesVolume of the single row, so the delivery was really found and not just
    // reported as an empty result.
    EXPECT_EQ(volumesOf(reads.deliveries(u"C1"_qs, u"SP1"_qs, u"I1"_qs)), QList<int>{7});
    // A read that cannot run must give no value at all, so that a caller can tell it from an order
    // without payments.
    EXPECT_FALSE(reads.payments(u"C1"_qs, u"DO1"_qs).has_value());
}

} // namespace order_run_reads_test

// The cancellation row a pending-order line leaves on the record card, posted inside
// the write step of the operation that deletes the line: the row as stored, and a
// row that cannot be stored undoing only its own writes (the card table included).
#include "calls/cardpostings/CardPostingTable.h"
#include "calls/cardpostings/RecordCardPostings.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "support/DbTestSupport.h"
#include "support/StatementPlanCheck.h"

namespace order_cancellation_card_test {

using namespace cc::calls;

namespace {

class OrderCancellationCard : public cc::test::PlanCheckedDbTest {
protected:
    const CardDay day{u"2031"_qs, 4, QDate(2031, 4, 9)};
    QString table() const { return recordCardTableName(cc::db::dataSuffix(), day.year); }
};

// An order line: CallsBy, DateTRN, NumberTRN, SPDate, SPNumber, PriceSet, Package,
// SatuanPembagi, PaymentMethod, OrderQty, TermOfPayment, PriceTax, PersenDiscount,
// FixDiscount, ItemCode; 20 characters each.
QString orderLine(const QString &callsBy)
{
    const QStringList fields{callsBy, u"47000"_qs, u"TRN-77"_qs, u"46990.5"_qs, u"SP-0000000000042"_qs,
                             u"12500"_qs, u"BOX"_qs, u"12"_qs, u"2"_qs, u"6"_qs, u"30"_qs, u"10"_qs,
                             u"2.5"_qs, u"100"_qs, u"ITEM-9"_qs};
    QString line;
    for (const QString &field : fields)
        line += field.leftJustified(20, u' ', true);
    return line;
}

} // namespace

TEST_F(OrderCancellationCard, TheLineIsStoredWithTheCancellationNumberInTheCallersStep)
{
    auto db = create();
    db->execute(u"Create Table Deleted (Code Text(12))"_qs);
    {
        cc::engine::WriteStep step(u"DeleteOrderLine"_qs);
        db->execute(u"Insert into Deleted (Code) values ('ITEM-9')"_qs);
        PostOrderCancellationRecordCard(*db, day, u"OUTLET-CODE-15CH "_qs, orderLine(u"S1"_qs));
        step.end();
    }

    const auto row = db->openRecordset(u"Select * from "_qs + table(), cc::engine::RecordsetType::Snapshot);
    ASSERT_EQ(row->recordCount(), 1);
    const auto value = [&](const char *column) { return row->value(QString::fromLatin1(column)); };
    EXPECT_EQ(value("NoUrut").toDouble(), 1);
    EXPECT_EQ(value("ConfirmNumberTRN").toString(), u"C/CC/9999999"_qs);
    EXPECT_EQ(value("PriceType").toString(), u"Cancel"_qs);
    EXPECT_EQ(value("CallsType").toInt(), 50);
    EXPECT_EQ(value("DescCode").toString(), u"OUTLET-CODE-"_qs);
    EXPECT_EQ(value("Code").toString(), u"ITEM-9"_qs);
    EXPECT_EQ(value("RefDate").toDouble(), 47000);
    EXPECT_EQ(value("SPDate").toDouble(), 46990.5);
    EXPECT_EQ(value("RefNumber").toString(), u"TRN-77"_qs);
    EXPECT_EQ(value("SPNumber").toString(), u"000000000042"_qs);
    EXPECT_EQ(value("SalesVolume").toDouble(), 6);
    EXPECT_EQ(value("UnitOfProduct").toString(), u"BOX"_qs);
    EXPECT_EQ(value("DateTRN").toDouble(), cc::text::dayNumber(day.workingDate));
    EXPECT_EQ(value("Periode").toInt(), 4);
    row->close();
}

TEST_F(OrderCancellationCard, ARowThatCannotBeStoredUndoesOnlyItsOwnWrites)
{
    auto db = create();
    db->execute(u"Create Table Deleted (Code Text(12))"_qs);
    {
        cc::engine::WriteStep step(u"DeleteOrderLine"_qs);
        db->execute(u"Insert into Deleted (Code) values ('ITEM-9')"_qs);
        // CallsBy is a 12-character column.
        EXPECT_ANY_THROW(PostOrderCancellationRecordCard(*db, day, u"O1"_qs, orderLine(u"SALESMAN-CODE-18"_qs)));
        step.end();
    }
    EXPECT_EQ(column(*db, u"Select Code from Deleted"_qs, u"Code"_qs), QVariantList{u"ITEM-9"_qs});
    EXPECT_FALSE(db->tableExists(table())) << "the card table made for the row is undone with it";
}

} // namespace order_cancellation_card_test

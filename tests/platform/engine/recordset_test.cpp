// Record sets: moving, true counts, adding, editing and deleting rows; a row
// added or changed through a query's set stays in it.
#include "support/DbTestSupport.h"

namespace recordset_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

class Recordsets : public DbTest
{
protected:
    void SetUp() override
    {
        db_ = create();
        db_->execute(QStringLiteral("CREATE TABLE Item (Code Text(10), Qty Long, Price Double)"));
        for (int i = 1; i <= 5; ++i)
            db_->execute(QStringLiteral("INSERT INTO Item VALUES (?, ?, ?)"),
                         {QStringLiteral("I%1").arg(i), i, i * 1.5});
    }

    QVariantList codes()
    {
        return column(*db_, QStringLiteral("Select * from Item"), QStringLiteral("Code"));
    }

    std::shared_ptr<Database> db_;
};

TEST_F(Recordsets, CountIsTrueRightAfterOpening)
{
    EXPECT_EQ(db_->openRecordset(QStringLiteral("Item"))->recordCount(), 5);
    EXPECT_EQ(db_->openRecordset(QStringLiteral("Select * from Item order by Code desc"),
                                 RecordsetType::Snapshot)->recordCount(), 5);
    EXPECT_EQ(db_->openRecordset(QStringLiteral("Select * from Item Where Qty > 2"))->recordCount(), 3);
    EXPECT_EQ(db_->openRecordset(QStringLiteral("Select TOP 2 * from Item"))->recordCount(), 2);
    auto empty = db_->openRecordset(QStringLiteral("Select * from Item Where Qty > 99"));
    EXPECT_EQ(empty->recordCount(), 0);
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(errorOf([&] { empty->moveFirst(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { empty->value(0); }), err::NoCurrentRecord);
}

TEST_F(Recordsets, ASetOfGivenIdsReadsThoseRowsInThatOrderWhileTheConditionHolds)
{
    // Rows I1..I5 have the ids 1..5.
    auto set = db_->openRecordsetOfKeys(QStringLiteral("Select Code from Item Where Qty >= ?"), {2}, {5, 2, 4, 3});
    EXPECT_EQ(set->recordCount(), 4);
    EXPECT_EQ(set->value(0), QVariant(QStringLiteral("I5")));
    set->moveNext();
    EXPECT_EQ(set->value(0), QVariant(QStringLiteral("I2")));
    // Deleted, or changed out of the condition, after the set opened: no longer its rows.
    db_->execute(QStringLiteral("Delete from Item Where Code = 'I4'"));
    db_->execute(QStringLiteral("Update Item Set Qty = 0 Where Code = 'I3'"));
    set->moveNext();
    EXPECT_EQ(errorOf([&] { set->value(0); }), err::RecordDeleted);
    set->moveNext();
    EXPECT_EQ(errorOf([&] { set->value(0); }), err::RecordDeleted);
    set->moveNext();
    EXPECT_TRUE(set->eof());
    // Only a statement over one table reads its rows by id.
    EXPECT_EQ(errorOf([&] { db_->openRecordsetOfKeys(QStringLiteral("Select Count(*) from Item"), {}, {1}); }),
              err::InvalidOperation);
}

TEST_F(Recordsets, MovesAndFields)
{
    auto set = db_->openRecordset(QStringLiteral("Select Code, Qty from Item Where Qty >= ?"),
                                  RecordsetType::Dynaset, {2});
    ASSERT_EQ(set->fieldCount(), 2);
    EXPECT_EQ(set->fieldName(1), QStringLiteral("Qty"));
    EXPECT_EQ(set->fieldType(1), FieldType::Long);
    EXPECT_EQ(set->fieldSize(0), 10);
    EXPECT_EQ(set->value(QStringLiteral("CODE")), QVariant(QStringLiteral("I2")));
    set->moveLast();
    EXPECT_EQ(set->value(1), QVariant(5));
    set->moveNext();
    EXPECT_TRUE(set->eof());
    EXPECT_EQ(errorOf([&] { set->moveNext(); }), err::NoCurrentRecord);
    set->movePrevious();
    EXPECT_EQ(set->value(0), QVariant(QStringLiteral("I5")));
    set->moveFirst();
    set->movePrevious();
    EXPECT_TRUE(set->bof());
    EXPECT_EQ(errorOf([&] { set->value(QStringLiteral("Price")); }), err::ItemNotFound);
}

TEST_F(Recordsets, AFieldNameFindsTheFirstFieldOfThatNameWhateverItsCase)
{
    // Two fields whose names differ only in case: any spelling finds the first,
    // also when the statement is taken again ready-made.
    for (int run = 0; run < 2; ++run) {
        auto set = db_->openRecordset(QStringLiteral("Select Qty As amount, Price As Amount, Code from Item Where Qty = 2"),
                                      RecordsetType::Snapshot);
        EXPECT_EQ(set->value(QStringLiteral("Amount")), QVariant(2));
        EXPECT_EQ(set->value(QStringLiteral("amount")), QVariant(2));
        EXPECT_EQ(set->value(QStringLiteral("code")), QVariant(QStringLiteral("I2")));
        set->close();
    }
}

TEST_F(Recordsets, AddEditAndDeleteThroughATable)
{
    auto set = db_->openRecordset(QStringLiteral("Item"));
    EXPECT_EQ(set->type(), RecordsetType::Table);
    set->addNew();
    set->setValue(QStringLiteral("Code"), QStringLiteral("I6"));
    set->setValue(QStringLiteral("Qty"), 6);
    EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("I6"))); // edit buffer
    set->update();
    EXPECT_EQ(set->recordCount(), 6);
    EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("I1"))); // position kept
    set->moveToLastModified();
    EXPECT_EQ(set->value(QStringLiteral("Qty")), QVariant(6));
    EXPECT_FALSE(set->value(QStringLiteral("Price")).isValid()); // not set: Null

    set->moveFirst();
    set->edit();
    set->setValue(QStringLiteral("Qty"), 10);
    set->update();
    EXPECT_EQ(set->value(QStringLiteral("Qty")), QVariant(10));

    set->moveNext(); // I2
    set->remove();
    EXPECT_EQ(errorOf([&] { set->value(0); }), err::RecordDeleted);
    EXPECT_EQ(set->recordCount(), 5);
    set->moveNext();
    EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("I3")));
    EXPECT_EQ(codes(), (QVariantList{QStringLiteral("I1"), QStringLiteral("I3"), QStringLiteral("I4"),
                                     QStringLiteral("I5"), QStringLiteral("I6")}));
}

TEST_F(Recordsets, DeletingEveryRowOfAQuery)
{
    auto set = db_->openRecordset(QStringLiteral("Select * from Item Where Qty > 3"));
    int deleted = 0;
    while (!set->eof()) {
        set->remove();
        ++deleted;
        set->moveNext();
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(set->recordCount(), 0);
    EXPECT_EQ(codes().size(), 3);
}

TEST_F(Recordsets, EditRulesAndReadOnlySets)
{
    auto set = db_->openRecordset(QStringLiteral("Select * from Item"));
    EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Qty"), 1); }), err::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { set->update(); }), err::UpdateWithoutEdit);
    set->edit();
    set->setValue(QStringLiteral("Qty"), 99);
    set->cancelUpdate();
    EXPECT_EQ(set->value(QStringLiteral("Qty")), QVariant(1));
    set->edit();
    set->setValue(QStringLiteral("Qty"), 77);
    set->moveNext(); // moving away drops the edit
    EXPECT_EQ(column(*db_, QStringLiteral("Select Qty from Item"), QStringLiteral("Qty")).value(0), QVariant(1));

    auto snapshot = db_->openRecordset(QStringLiteral("Select * from Item"), RecordsetType::Snapshot);
    EXPECT_FALSE(snapshot->isUpdatable());
    EXPECT_EQ(errorOf([&] { snapshot->edit(); }), err::ReadOnly);
    auto totals = db_->openRecordset(QStringLiteral("Select Sum(Qty) as Total from Item"));
    EXPECT_EQ(totals->value(QStringLiteral("Total")), QVariant(15));
    EXPECT_EQ(errorOf([&] { totals->addNew(); }), err::ReadOnly);
    auto computed = db_->openRecordset(QStringLiteral("Select Code, Qty * 2 as Twice from Item"));
    computed->edit();
    EXPECT_EQ(errorOf([&] { computed->setValue(QStringLiteral("Twice"), 1); }), err::FieldNotUpdatable);
}

TEST_F(Recordsets, DynasetSeesRowsDeletedElsewhere)
{
    auto set = db_->openRecordset(QStringLiteral("Select * from Item"));
    db_->execute(QStringLiteral("DELETE FROM Item WHERE Code = 'I2'"));
    set->moveNext();
    EXPECT_EQ(errorOf([&] { set->value(0); }), err::RecordDeleted);
    auto snapshot = db_->openRecordset(QStringLiteral("Select * from Item"), RecordsetType::Snapshot);
    db_->execute(QStringLiteral("DELETE FROM Item"));
    EXPECT_EQ(snapshot->value(QStringLiteral("Code")), QVariant(QStringLiteral("I1")));
}

TEST_F(Recordsets, ARowAddedOrChangedThroughAQueryStaysInItThoughTheQueryNoLongerSelectsIt)
{
    auto set = db_->openRecordset(QStringLiteral("Select * from Item Where Qty > ?"), RecordsetType::Dynaset, {3});
    set->addNew();
    set->setValue(QStringLiteral("Code"), QStringLiteral("N1"));
    set->setValue(QStringLiteral("Qty"), 1);
    set->update();
    set->moveToLastModified();
    EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("N1")));

    set->moveFirst(); // I4
    for (const int qty : {0, 7}) { // out of the query, then changed once more
        set->edit();
        set->setValue(QStringLiteral("Qty"), qty);
        set->update();
        EXPECT_EQ(set->value(QStringLiteral("Qty")), QVariant(qty));
    }
    set->remove();
    EXPECT_EQ(codes(), (QVariantList{QStringLiteral("I1"), QStringLiteral("I2"), QStringLiteral("I3"),
                                     QStringLiteral("I5"), QStringLiteral("N1")}));
}

TEST_F(Recordsets, AddingToAnEmptySetKeepsItAtTheEnd)
{
    db_->execute(QStringLiteral("DELETE FROM Item"));
    auto set = db_->openRecordset(QStringLiteral("Item"));
    set->addNew();
    set->setValue(QStringLiteral("Code"), QStringLiteral("N1"));
    set->update();
    EXPECT_EQ(set->recordCount(), 1);
    EXPECT_TRUE(set->eof());
    set->moveFirst();
    EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("N1")));
}

} // namespace

TEST_F(Recordsets, AQueryOpenedAgainDescribesItsColumnsAsTheTableNowHasThem)
{
    // The second open of each round takes the statement kept from the first, with
    // what was noted on it; a table made anew with other sizes is described anew.
    const QString query = QStringLiteral("Select * from Item Where Qty = ?");
    for (const int codeSize : {10, 3}) {
        if (codeSize != 10) {
            db_->execute(QStringLiteral("DROP TABLE Item"));
            db_->execute(QStringLiteral("CREATE TABLE Item (Code Text(3), Qty Long, Price Double)"));
            db_->execute(QStringLiteral("INSERT INTO Item VALUES (?, ?, ?)"), {QStringLiteral("I2"), 2, 3.0});
        }
        for (const RecordsetType type : {RecordsetType::Snapshot, RecordsetType::Dynaset, RecordsetType::Dynaset}) {
            auto set = db_->openRecordset(query, type, {2});
            ASSERT_EQ(set->fieldCount(), 3);
            EXPECT_EQ(set->fieldSize(0), codeSize);
            EXPECT_EQ(set->fieldType(2), FieldType::Double);
            EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("I2")));
            if (type != RecordsetType::Dynaset)
                continue;
            set->edit();
            // Four characters fit the first table's code and not the second's.
            EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Code"), QStringLiteral("ABCD")); }),
                      codeSize < 4 ? err::FieldTooSmall : 0);
            set->setValue(QStringLiteral("Code"), QStringLiteral("I2"));
            set->setValue(QStringLiteral("Price"), 7.5);
            set->update();
            EXPECT_EQ(set->value(QStringLiteral("Price")), QVariant(7.5));
        }
    }
}

} // namespace recordset_test

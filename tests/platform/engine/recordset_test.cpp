// Record sets: moving, true counts, adding, editing and deleting rows; a row
// added or changed through a query's set stays in it; a set opened to add a
// row costs the same however many rows its table holds, and reads, when it
// first moves, the rows its query selected when it opened.
#include "support/DbTestSupport.h"

#include "platform/engine/Recordset.h"
#include "platform/engine/Statement.h"

#include <map>

namespace recordset_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

// Googletest builds a new fixture object for each test and runs SetUp again, so a test may delete
// rows or drop Item without regard to the tests after it.
class Recordsets : public DbTest
{
protected:
    void SetUp() override
    {
        db_ = create();
        db_->execute(QStringLiteral("CREATE TABLE Item (Code Text(10), Qty Long, Price Double)"));
        fillItems();
    }

    // Rows I1..I5, Qty 1..5, and no other.
    void fillItems()
    {
        // The delete lets a test call this again between its cases, when rows may have been
        // changed, deleted or added; without it the inserts would put a second I1..I5 beside the
        // first.
        db_->execute(QStringLiteral("DELETE FROM Item"));
        // Price is 1.5 times Qty, so I2 has 3 and I5 has 7.5. Queries without an Order by are
        // expected to give the rows in this order of insertion.
        for (int i = 1; i <= 5; ++i)
            db_->execute(QStringLiteral("INSERT INTO Item VALUES (?, ?, ?)"),
                         {QStringLiteral("I%1").arg(i), i, i * 1.5});
    }

    // Reads through a query opened for this call, not through the set a test is working on, so the
    // result shows what the table holds and not what that set remembers.
    QVariantList codes()
    {
        return column(*db_, QStringLiteral("Select * from Item"), QStringLiteral("Code"));
    }

    std::shared_ptr<Database> db_;
};

TEST_F(Recordsets, CountIsTrueRightAfterOpening)
{
    // No set here has moved before it is asked, so a count of only the rows visited so far would
    // fail.
    EXPECT_EQ(db_->openRecordset(QStringLiteral("Item"))->recordCount(), 5);
    EXPECT_EQ(db_->openRecordset(QStringLiteral("Select * from Item order by Code desc"),
                                 RecordsetType::Snapshot)->recordCount(), 5);
    EXPECT_EQ(db_->openRecordset(QStringLiteral("Select * from Item Where Qty > 2"))->recordCount(), 3);
    EXPECT_EQ(db_->openRecordset(QStringLiteral("Select TOP 2 * from Item"))->recordCount(), 2);
    // Qty goes no higher than 5, so nothing is selected. An empty set is at both ends at once, and
    // moving to a row or reading a field is an error, not a Null.
    auto empty = db_->openRecordset(QStringLiteral("Select * from Item Where Qty > 99"));
    EXPECT_EQ(empty->recordCount(), 0);
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(errorOf([&] { empty->moveFirst(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { empty->value(0); }), err::NoCurrentRecord);
}

// The keys give the order and the condition is still applied: 5, 2, 4 and 3 all have Qty >= 2, so
// the set walks I5, I2, I4, I3 and not the order of the ids.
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
    // I3 is still in the table, but its Qty of 0 no longer meets the condition, so it reads just
    // like the deleted I4.
    EXPECT_EQ(errorOf([&] { set->value(0); }), err::RecordDeleted);
    set->moveNext();
    // The end comes after four places: the two lost rows kept theirs and were not skipped.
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
    // One step past the last row is allowed and gives eof; a second one is an error. Stepping back
    // from eof lands on the last row again, not on the one before it.
    set->moveNext();
    EXPECT_TRUE(set->eof());
    EXPECT_EQ(errorOf([&] { set->moveNext(); }), err::NoCurrentRecord);
    set->movePrevious();
    EXPECT_EQ(set->value(0), QVariant(QStringLiteral("I5")));
    set->moveFirst();
    set->movePrevious();
    EXPECT_TRUE(set->bof());
    // Price is a column of Item but was not selected, and names are looked up among the set's own
    // fields. The set stands before its first row here, so the unknown name is reported ahead of
    // the absence of a current row.
    EXPECT_EQ(errorOf([&] { set->value(QStringLiteral("Price")); }), err::ItemNotFound);
}

TEST_F(Recordsets, AFieldNameFindsTheFirstFieldOfThatNameWhateverItsCase)
{
    // Two fields whose names differ only in case: any spelling finds the first,
    // also when the statement is taken again ready-made.
    for (int run = 0; run < 2; ++run) {
        auto set = db_->openRecordset(QStringLiteral("Select Qty As amount, Price As Amount, Code from Item Where Qty = 2"),
                                      RecordsetType::Snapshot);
        // In row I2 Qty is 2 and Price is 3, so a lookup that matched the second field by its
        // exact spelling would give 3.
        EXPECT_EQ(set->value(QStringLiteral("Amount")), QVariant(2));
        EXPECT_EQ(set->value(QStringLiteral("amount")), QVariant(2));
        EXPECT_EQ(set->value(QStringLiteral("code")), QVariant(QStringLiteral("I2")));
        set->close();
    }
}

TEST_F(Recordsets, AddEditAndDeleteThroughATable)
{
    auto set = db_->openRecordset(QStringLiteral("Item"));
    // No type was asked for: a bare table name gives a Table set.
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

    // An edit applies to the current row, which is I6 after the jump above, so the set first goes
    // back to I1.
    set->moveFirst();
    set->edit();
    set->setValue(QStringLiteral("Qty"), 10);
    set->update();
    EXPECT_EQ(set->value(QStringLiteral("Qty")), QVariant(10));

    set->moveNext(); // I2
    // Deleting does not move the set. It stays on the place of I2, where reads fail, while the
    // count drops from 6 to 5 at once; the next moveNext reaches I3 without passing over a row.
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
        // The step is needed although the row is gone: without it the next round would try to
        // delete the same row again. Qty > 3 selects I4 and I5, hence two rounds and three rows
        // left in the table.
        set->moveNext();
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(set->recordCount(), 0);
    EXPECT_EQ(codes().size(), 3);
}

TEST_F(Recordsets, EditRulesAndReadOnlySets)
{
    auto set = db_->openRecordset(QStringLiteral("Select * from Item"));
    // Both setValue and update need an edit or addNew before them, even though the set stands on a
    // row that could be changed.
    EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Qty"), 1); }), err::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { set->update(); }), err::UpdateWithoutEdit);
    set->edit();
    set->setValue(QStringLiteral("Qty"), 99);
    set->cancelUpdate();
    // The value comes from the stored row again, since cancelUpdate threw away the buffer that
    // held 99.
    EXPECT_EQ(set->value(QStringLiteral("Qty")), QVariant(1));
    set->edit();
    set->setValue(QStringLiteral("Qty"), 77);
    set->moveNext(); // moving away drops the edit
    // Asked through another query, so that a 77 written to the file by the move would show up.
    EXPECT_EQ(column(*db_, QStringLiteral("Select Qty from Item"), QStringLiteral("Qty")).value(0), QVariant(1));

    auto snapshot = db_->openRecordset(QStringLiteral("Select * from Item"), RecordsetType::Snapshot);
    EXPECT_FALSE(snapshot->isUpdatable());
    EXPECT_EQ(errorOf([&] { snapshot->edit(); }), err::ReadOnly);
    auto totals = db_->openRecordset(QStringLiteral("Select Sum(Qty) as Total from Item"));
    // One row is selected, with 1 + 2 + 3 + 4 + 5 = 15. It stands for no single row of Item, so
    // the set takes no additions.
    EXPECT_EQ(totals->value(QStringLiteral("Total")), QVariant(15));
    EXPECT_EQ(errorOf([&] { totals->addNew(); }), err::ReadOnly);
    auto computed = db_->openRecordset(QStringLiteral("Select Code, Qty * 2 as Twice from Item"));
    // A calculated column does not make the whole set read-only: the edit is accepted, and only
    // setting Twice is refused.
    computed->edit();
    EXPECT_EQ(errorOf([&] { computed->setValue(QStringLiteral("Twice"), 1); }), err::FieldNotUpdatable);
}

TEST_F(Recordsets, DynasetSeesRowsDeletedElsewhere)
{
    auto set = db_->openRecordset(QStringLiteral("Select * from Item"));
    db_->execute(QStringLiteral("DELETE FROM Item WHERE Code = 'I2'"));
    // The set was on I1 when I2 was deleted. It still steps onto the place of I2 and reports the
    // loss there, where a fresh query would go on to I3.
    set->moveNext();
    EXPECT_EQ(errorOf([&] { set->value(0); }), err::RecordDeleted);
    auto snapshot = db_->openRecordset(QStringLiteral("Select * from Item"), RecordsetType::Snapshot);
    db_->execute(QStringLiteral("DELETE FROM Item"));
    // A snapshot keeps the values it was opened with, so its row can be read although the table is
    // now empty.
    EXPECT_EQ(snapshot->value(QStringLiteral("Code")), QVariant(QStringLiteral("I1")));
}

TEST_F(Recordsets, ARowAddedOrChangedThroughAQueryStaysInItThoughTheQueryNoLongerSelectsIt)
{
    auto set = db_->openRecordset(QStringLiteral("Select * from Item Where Qty > ?"), RecordsetType::Dynaset, {3});
    set->addNew();
    set->setValue(QStringLiteral("Code"), QStringLiteral("N1"));
    set->setValue(QStringLiteral("Qty"), 1);
    set->update();
    // The new row has Qty 1 and the query asks for more than 3, yet the set can move to it,
    // because it was added through this set.
    set->moveToLastModified();
    EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("N1")));

    set->moveFirst(); // I4
    // The first round takes I4 out of the query with Qty 0. The second begins its edit while the
    // row does not match, which must work as long as the row belongs to the set.
    for (const int qty : {0, 7}) { // out of the query, then changed once more
        set->edit();
        set->setValue(QStringLiteral("Qty"), qty);
        set->update();
        EXPECT_EQ(set->value(QStringLiteral("Qty")), QVariant(qty));
    }
    // Deletes I4, the row edited above; N1 stays in the table, as the list below shows.
    set->remove();
    EXPECT_EQ(codes(), (QVariantList{QStringLiteral("I1"), QStringLiteral("I2"), QStringLiteral("I3"),
                                     QStringLiteral("I5"), QStringLiteral("N1")}));
}

// The sets a request opens over a whole table to add one row.
const char *const kWholeTable[] = {"Item", "Select * from Item", "Select * from Item Order by Code desc"};

TEST_F(Recordsets, AddingThroughASetOverAWholeTableCostsTheSameAtAnySize)
{
    // The rows the engine passes to open a set, add a row through it and close it.
    const auto rowsToAdd = [this](const char *source) {
        // The cost is the difference between two readings of the counter, so rows passed earlier
        // do not matter.
        const qint64 before = rowsStepped();
        auto set = db_->openRecordset(QLatin1String(source));
        set->addNew();
        set->setValue(QStringLiteral("Code"), QStringLiteral("N"));
        set->update();
        set->close();
        return rowsStepped() - before;
    };
    for (const char *source : kWholeTable)
        rowsToAdd(source); // the file's schema and the statements, read and made once
    // These costs are measured with 8, 9 and 10 rows in Item: the first five, three from the
    // warming round, and one more from each call before.
    std::map<QString, qint64> small;
    for (const char *source : kWholeTable)
        small[QLatin1String(source)] = rowsToAdd(source);
    {
        WriteStep step(QStringLiteral("MoreItems"));
        for (int i = 0; i < 3000; ++i)
            db_->execute(QStringLiteral("INSERT INTO Item (Code, Qty) VALUES (?, ?)"), {QStringLiteral("M%1").arg(i), i});
        step.end();
    }
    // The comparison is exact. An open that walked or sorted the table would pass about 3000 rows
    // more than it did for the small one.
    for (const char *source : kWholeTable)
        EXPECT_EQ(rowsToAdd(source), small[QLatin1String(source)]) << source;
}

TEST_F(Recordsets, ASetFirstReadAfterWritesHoldsTheRowsItsQuerySelectedAtItsOpen)
{
    struct Case {
        const char *source;
        QStringList rows; // as walked after the writes; "-" for a row no longer the set's
    };
    // N1 comes last in each list, even in the descending one, because it was added after the open.
    // E1 is in none, as it came through another set. I2 leaves a gap only where it had been
    // selected, and I4 only where the query has a condition on Qty.
    const Case cases[] = {
        {"Item", {u"I1"_qs, u"-"_qs, u"I3"_qs, u"I4"_qs, u"I5"_qs, u"N1"_qs}},
        {"Select * from Item Where Qty > 2", {u"I3"_qs, u"-"_qs, u"I5"_qs, u"N1"_qs}},
        {"Select * from Item Order by Code desc", {u"I5"_qs, u"I4"_qs, u"I3"_qs, u"-"_qs, u"I1"_qs, u"N1"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        // The case before left I2 deleted, I4 at Qty 0, and N1 and E1 in the table.
        fillItems();
        auto set = db_->openRecordset(QLatin1String(c.source), RecordsetType::Dynaset);
        // Before the set first moves: a row added through it, then, elsewhere,
        // a row deleted, a row added through another set and a row changed out
        // of the query.
        set->addNew();
        set->setValue(QStringLiteral("Code"), QStringLiteral("N1"));
        set->setValue(QStringLiteral("Qty"), 9);
        set->update();
        db_->execute(QStringLiteral("DELETE FROM Item WHERE Code = 'I2'"));
        auto other = db_->openRecordset(QStringLiteral("Item"));
        other->addNew();
        other->setValue(QStringLiteral("Code"), QStringLiteral("E1"));
        other->setValue(QStringLiteral("Qty"), 9);
        other->update();
        other->close();
        db_->execute(QStringLiteral("UPDATE Item SET Qty = 0 WHERE Code = 'I4'"));

        // Rows lost to writes elsewhere still count: for Item the number is 6, with the place of
        // I2 among them. A row deleted through the set itself does lower the count, as the tests
        // above show.
        EXPECT_EQ(set->recordCount(), c.rows.size());
        QStringList walked;
        // The value is read twice: first to learn whether the row is lost, where errorOf gives 0
        // if nothing was thrown, then for its text.
        for (; !set->eof(); set->moveNext())
            walked << (errorOf([&] { set->value(0); }) == err::RecordDeleted ? u"-"_qs : set->value(0).toString());
        EXPECT_EQ(walked, c.rows);
        // The walk ended at eof. The jump goes to the row this set added, not to E1, which was
        // added later through the other set.
        set->moveToLastModified();
        EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("N1")));
        set->close();
    }
}

TEST_F(Recordsets, AddingToAnEmptySetKeepsItAtTheEnd)
{
    db_->execute(QStringLiteral("DELETE FROM Item"));
    auto set = db_->openRecordset(QStringLiteral("Item"));
    set->addNew();
    set->setValue(QStringLiteral("Code"), QStringLiteral("N1"));
    set->update();
    EXPECT_EQ(set->recordCount(), 1);
    // There was no current row to return to after the update, so the set stays at eof although it
    // now counts one row; moveFirst is what reaches it.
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
    // The first round uses the table SetUp made, with Text(10); the second drops it and makes one
    // with Text(3).
    for (const int codeSize : {10, 3}) {
        if (codeSize != 10) {
            db_->execute(QStringLiteral("DROP TABLE Item"));
            db_->execute(QStringLiteral("CREATE TABLE Item (Code Text(3), Qty Long, Price Double)"));
            // Dropping the table took its rows along, and the query needs one with Qty 2.
            db_->execute(QStringLiteral("INSERT INTO Item VALUES (?, ?, ?)"), {QStringLiteral("I2"), 2, 3.0});
        }
        // The second Dynaset opens after the first has already written a row through the same
        // query, and has to describe the fields just the same.
        for (const RecordsetType type : {RecordsetType::Snapshot, RecordsetType::Dynaset, RecordsetType::Dynaset}) {
            auto set = db_->openRecordset(query, type, {2});
            ASSERT_EQ(set->fieldCount(), 3);
            EXPECT_EQ(set->fieldSize(0), codeSize);
            EXPECT_EQ(set->fieldType(2), FieldType::Double);
            EXPECT_EQ(set->value(QStringLiteral("Code")), QVariant(QStringLiteral("I2")));
            // A snapshot refuses edit, so the rest is for the dynasets.
            if (type != RecordsetType::Dynaset)
                continue;
            set->edit();
            // Four characters fit the first table's code and not the second's.
            EXPECT_EQ(errorOf([&] { set->setValue(QStringLiteral("Code"), QStringLiteral("ABCD")); }),
                      codeSize < 4 ? err::FieldTooSmall : 0);
            // A size error comes from setValue and leaves the edit open. Where ABCD did fit, this
            // puts I2 back before update stores the row, as the next open expects that code.
            set->setValue(QStringLiteral("Code"), QStringLiteral("I2"));
            set->setValue(QStringLiteral("Price"), 7.5);
            set->update();
            EXPECT_EQ(set->value(QStringLiteral("Price")), QVariant(7.5));
        }
    }
}

} // namespace recordset_test

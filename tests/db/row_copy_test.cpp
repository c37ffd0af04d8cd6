// Copying rows to and from a struct by column name, and a struct to and from a
// fixed-width record by field name, on a table of a real encrypted file.
#include "db/RowCopy.h"

#include "schema/LayoutBuilders.h"
#include "schema/TableCreation.h"
#include "support/DbTestSupport.h"

namespace row_copy_test {

using namespace cc::engine;
using cc::db::EmptyText;
using cc::db::RowCopy;

namespace {

struct Stock {
    QString code;
    QString note;
    // The two integer members differ in width to match their Integer and Long columns: 70000 fits
    // in `count` but would overflow `level`, whose largest value is 32767.
    qint16 level = 0;
    int count = 0;
    double price = 0;
    QDate checked;

    // Compares member by member, prices exactly. The tests use 12.25, which a double holds without
    // rounding.
    bool operator==(const Stock &) const = default;
};

// Built on the first call and kept for the whole run, so the reference stays valid for
// `stockColumns` and for every test.
const cc::schema::TableLayout &stockLayout()
{
    using namespace cc::schema::build;
    static const cc::schema::TableLayout layout{
        "Stock",
        {text("Code", 10), text("Note", 20), integer("Level"), longInt("Count"), dbl("Price"), date("Checked")},
        {index("Ndex", "Code")}};
    return layout;
}

const RowCopy<Stock> &stockColumns()
{
    // Pairs each column name with the member it fills. Only Code refuses an empty text; for Note,
    // an empty string is stored as no value. A name the layout lacks makes this constructor throw.
    static const RowCopy<Stock> columns(stockLayout(), {{"Code", &Stock::code, EmptyText::Refused},
                                                       {"Note", &Stock::note},
                                                       {"Level", &Stock::level},
                                                       {"Count", &Stock::count},
                                                       {"Price", &Stock::price},
                                                       {"Checked", &Stock::checked}});
    return columns;
}

class RowCopyTest : public test::DbTest {
protected:
    void SetUp() override
    {
        db_ = create();
        cc::schema::createTable(*db_, stockLayout(), QStringLiteral("Stock"));
    }

    // Stores one row through the copy under test. `write` has to come between `addNew` and
    // `update`, because it fills the new record that `update` then stores. An error on the way
    // leaves this method as an exception, which the empty key test relies on.
    void add(const Stock &stock)
    {
        const auto rows = db_->openRecordset(QStringLiteral("Stock"), RecordsetType::Table);
        rows->addNew();
        stockColumns().write(stock, *rows);
        rows->update();
        rows->close();
    }

    std::shared_ptr<Database> db_;
};

} // namespace

TEST_F(RowCopyTest, ARowComesBackAsItWasWritten)
{
    const Stock cases[] = {
        {QStringLiteral("A1"), QStringLiteral("shelf 3"), -2, 70000, 12.25, QDate(2031, 3, 5)},
        {QStringLiteral("B2"), QString(), 0, 0, 0, QDate()}, // no note, no date
    };
    for (const Stock &stock : cases)
        add(stock);
    // Sorting by Code gives A1 before B2, the order of `cases`, so both can be walked in step.
    const auto rows = db_->openRecordset(QStringLiteral("SELECT * FROM Stock ORDER BY Code"), RecordsetType::Snapshot);
    for (const Stock &stock : cases) {
        // Stops the test when a row is missing, so that `read` is not called past the last row.
        ASSERT_FALSE(rows->eof());
        EXPECT_EQ(stockColumns().read(*rows), stock);
        rows->moveNext();
    }
}

TEST_F(RowCopyTest, EmptyTextsAndNoDateAreStoredAsNoValueExceptARefusedOne)
{
    add({QStringLiteral("C3"), QString(), 1, 1, 1, QDate()});
    // The expected list holds one empty QVariant: the row exists but its column has no value. An
    // empty list would mean that no row was stored.
    EXPECT_EQ(column(*db_, QStringLiteral("SELECT Note FROM Stock"), QStringLiteral("Note")),
              QVariantList{QVariant()});
    EXPECT_EQ(column(*db_, QStringLiteral("SELECT Checked FROM Stock"), QStringLiteral("Checked")),
              QVariantList{QVariant()});
    // An empty key is not turned into no value: the engine refuses it.
    EXPECT_THROW(add({QString(), QStringLiteral("x"), 1, 1, 1, QDate()}), DbError);
}

TEST_F(RowCopyTest, AColumnTheLayoutDoesNotDeclareIsRefusedWhenTheCopyIsMade)
{
    // The misspelled "Cod" is caught by the constructor alone, before any row is read or written.
    EXPECT_THROW(RowCopy<Stock>(stockLayout(), {{"Cod", &Stock::code}}), std::logic_error);
}

TEST(RowCopyRecords, FieldsOfTheColumnsNamesAreCopiedBothWays)
{
    // Each entry gives a name, a start counted from 1 and a width: Code covers 6 to 15, Note 16 to
    // 35, Count 36 to 43 and Price 44 to 51. Marker matches no column, and Level and Checked have
    // no field here.
    static constexpr cc::text::FieldSpec kRequest[] = {
        {"Marker", 1, 5}, {"Code", 6, 10}, {"Note", 16, 20}, {"Count", 36, 8}, {"Price", 44, 8}};
    const QString sent = QStringLiteral("@@X@@  A1      shelf 3               42.9  12.25   ");
    Stock stock;
    // Set beforehand to values the record cannot supply, so the comparison shows that `read`
    // leaves members without a field alone.
    stock.level = 7;
    stock.checked = QDate(2031, 3, 5);
    // The eight characters of Count are "42.9" with two spaces on each side, and 42 is what
    // reaches the int member.
    stockColumns().read(cc::text::FixedRecord(kRequest, sent), stock);
    // Texts trimmed, numbers as their leading number; what has no field stays.
    EXPECT_EQ(stock, (Stock{QStringLiteral("A1"), QStringLiteral("shelf 3"), 7, 42, 12.25, QDate(2031, 3, 5)}));

    cc::text::FixedRecord reply(kRequest);
    // Set by hand because no column is called Marker; the later `write` must leave it in place.
    reply.set("Marker", u"@@Y@@");
    stockColumns().write(stock, reply);
    // Values start at the left of their field and are filled up with spaces: "A1" is followed by 8
    // of them, "42" by 6.
    EXPECT_EQ(reply.text(), QStringLiteral("@@Y@@A1        shelf 3             42      12.25   "));
}

TEST_F(RowCopyTest, EveryRowInStoredOrderNoneForAMissingTableNothingForAnUnreadableOne)
{
    // Z9 is added before A1, so finding it at the front shows that the rows are not sorted by the
    // index on Code.
    add({QStringLiteral("Z9"), QString(), 1, 1, 1, QDate()});
    add({QStringLiteral("A1"), QString(), 2, 2, 2, QDate()});
    const auto rows = stockColumns().readAll(*db_, QStringLiteral("Stock"));
    // Must hold before the result is dereferenced below.
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->front().code, QStringLiteral("Z9"));

    // A missing table gives a result that is present but empty, whereas the unreadable table
    // further down gives no result at all. Callers can tell the two apart.
    EXPECT_EQ(stockColumns().readAll(*db_, QStringLiteral("NoSuchTable")), std::vector<Stock>{});
    // A table of that name without the columns cannot be read as the rows.
    db_->execute(QStringLiteral("CREATE TABLE Other (Something Text(5))"));
    db_->execute(QStringLiteral("INSERT INTO Other VALUES ('x')"));
    EXPECT_FALSE(stockColumns().readAll(*db_, QStringLiteral("Other")));
}

} // namespace row_copy_test

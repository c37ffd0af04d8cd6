// The reference tables and the priced-stock settings on a real encrypted file:
// creation on first use, keys with quotes, several rows of one key, and the
// settings' default row, flags and MinCredit.
#include "master/reference/PricedStockTable.h"
#include "master/reference/ReferenceTable.h"

#include "support/DbTestSupport.h"
#include "support/TextPrinters.h"

#include "platform/engine/Recordset.h"

namespace reference_table_test {

using namespace cc::master::reference;
using cc::engine::DbError;

namespace {

class ReferenceTableTest : public cc::engine::test::DbTest {
protected:
    void SetUp() override { db = create(); }

    // Counts straight from the table, past the reference functions, so it neither creates a
    // missing table nor hides a second row of the same key.
    int rowsOf(const QString &table)
    {
        auto set = db->openRecordset(table, cc::engine::RecordsetType::Snapshot);
        const int count = set->recordCount();
        set->close();
        return count;
    }

    std::shared_ptr<cc::engine::Database> db;
};

// Fills the one column that its kind uses, day for a document and group for a competitor, and
// leaves the other at its default. Tests can then compare a row read back with a row built here as
// a whole.
ReferenceRow row(ReferenceKind kind, const QString &key, const QString &name)
{
    ReferenceRow r{key, name, u"about "_qs + name, {}, {}};
    if (kind == ReferenceKind::Document)
        r.day = 40000;
    else
        r.group = u"G"_qs;
    return r;
}

class EachReferenceTable : public ReferenceTableTest, public ::testing::WithParamInterface<ReferenceKind> {};

} // namespace

TEST_P(EachReferenceTable, FindAndListMakeTheMissingTableTheDeleteDoesNot)
{
    const ReferenceKind kind = GetParam();
    const QString table = referenceTableName(kind);
    // Has to come first, while the table is still missing: the listing below creates it.
    EXPECT_FALSE(deleteReferenceRow(*db, kind, u"K1"_qs));
    EXPECT_FALSE(db->tableExists(table));
    EXPECT_TRUE(allReferenceRows(*db, kind).empty());
    EXPECT_TRUE(db->tableExists(table));

    // Dropped before the find and again before the save, so each of them meets a missing table on
    // its own.
    db->execute(u"DROP TABLE "_qs + table);
    EXPECT_FALSE(findReferenceRow(*db, kind, u"K1"_qs).has_value());
    EXPECT_TRUE(db->tableExists(table));

    db->execute(u"DROP TABLE "_qs + table);
    saveReferenceRow(*db, kind, row(kind, u"K1"_qs, u"First"_qs));
    EXPECT_EQ(findReferenceRow(*db, kind, u"K1"_qs), row(kind, u"K1"_qs, u"First"_qs));
}

TEST_P(EachReferenceTable, AKeyWithAQuoteIsStoredFoundAndDeletedLiterally)
{
    const ReferenceKind kind = GetParam();
    saveReferenceRow(*db, kind, row(kind, u"O'Neil"_qs, u"Quoted"_qs));
    // Pasted unescaped into a query, this key would read as a condition true for every row. The
    // delete below must take this one row and leave O'Neil.
    saveReferenceRow(*db, kind, row(kind, u"x' OR '1'='1"_qs, u"Hostile"_qs));
    EXPECT_EQ(findReferenceRow(*db, kind, u"O'Neil"_qs), row(kind, u"O'Neil"_qs, u"Quoted"_qs));
    // The part up to the quote is not a match: the key is neither cut at the quote nor compared as
    // a prefix.
    EXPECT_FALSE(findReferenceRow(*db, kind, u"O'"_qs).has_value());
    EXPECT_TRUE(deleteReferenceRow(*db, kind, u"x' OR '1'='1"_qs));
    ASSERT_EQ(allReferenceRows(*db, kind).size(), 1u);
    EXPECT_EQ(allReferenceRows(*db, kind).front().key, u"O'Neil"_qs);
}

TEST_P(EachReferenceTable, TheSaveEditsTheFirstRowOfItsKeyAndKeepsItsKeyColumn)
{
    const ReferenceKind kind = GetParam();
    saveReferenceRow(*db, kind, row(kind, u"abc"_qs, u"Old"_qs));
    saveReferenceRow(*db, kind, row(kind, u"ABC"_qs, u"New"_qs)); // keys compare without letter case
    const auto rows = allReferenceRows(*db, kind);
    ASSERT_EQ(rows.size(), 1u);
    // The name is the new one but the key keeps its first spelling, "abc": the save finds the row
    // by key and does not rewrite that column.
    EXPECT_EQ(rows.front(), row(kind, u"abc"_qs, u"New"_qs));
}

TEST_P(EachReferenceTable, OfSeveralRowsOfOneKeyFindAndSaveTakeTheFirstAndDeleteRemovesOnlyIt)
{
    const ReferenceKind kind = GetParam();
    const QString table = referenceTableName(kind);
    // The rows go in by SQL because saveReferenceRow() would edit the existing K instead of adding
    // a second one.
    createReferenceTable(*db, kind);
    const QString key = kind == ReferenceKind::Document ? u"DocumentCode"_qs : u"Code"_qs;
    const QString name = kind == ReferenceKind::Document ? u"DocumentName"_qs : u"Name"_qs;
    for (const char *n : {"one", "two"})
        db->execute(u"INSERT INTO "_qs + table + u" ("_qs + key + u", "_qs + name + u") VALUES ('K', '"_qs
                    + QLatin1String(n) + u"')"_qs);
    EXPECT_EQ(findReferenceRow(*db, kind, u"K"_qs)->name, u"one"_qs);
    // Find, save and delete must agree on which row is first. "one" becomes "edited" and is then
    // deleted, so "two" is left. Had the save or the delete picked the other row, the last check
    // would see another name.
    saveReferenceRow(*db, kind, row(kind, u"K"_qs, u"edited"_qs));
    EXPECT_TRUE(deleteReferenceRow(*db, kind, u"K"_qs));
    ASSERT_EQ(rowsOf(table), 1);
    EXPECT_EQ(findReferenceRow(*db, kind, u"K"_qs)->name, u"two"_qs);
}

TEST_P(EachReferenceTable, TheListingComesInKeyOrder)
{
    const ReferenceKind kind = GetParam();
    // Mixed case on purpose: by character code M would come before b, while the expected order A,
    // b, M, z ignores case.
    for (const char *k : {"M", "b", "A", "z"})
        saveReferenceRow(*db, kind, row(kind, QLatin1String(k), u"n"_qs));
    QStringList keys;
    for (const ReferenceRow &r : allReferenceRows(*db, kind))
        keys << r.key;
    EXPECT_EQ(keys, (QStringList{u"A"_qs, u"b"_qs, u"M"_qs, u"z"_qs}));
}

INSTANTIATE_TEST_SUITE_P(ReferenceTables, EachReferenceTable,
                         ::testing::Values(ReferenceKind::Document, ReferenceKind::ProductCompetitor),
                         [](const ::testing::TestParamInfo<ReferenceKind> &info) {
                             return info.param == ReferenceKind::Document ? "documents" : "competitors";
                         });

TEST_F(ReferenceTableTest, ADocumentKeepsItsDayWithItsTimeOfDay)
{
    // The fraction is the time of day, .75 being 18:00. It is exact in binary, so the plain
    // equality below holds if the column keeps the full value.
    ReferenceRow document{u"D1"_qs, u"N"_qs, u"D"_qs, {}, 38000.75};
    saveReferenceRow(*db, ReferenceKind::Document, document);
    EXPECT_EQ(findReferenceRow(*db, ReferenceKind::Document, u"D1"_qs)->day, 38000.75);
}

TEST_F(ReferenceTableTest, TheSettingsAreMadeWithTheirDefaultRowAndTheSaveChangesOnlyTheFlags)
{
    const std::optional<PricedStockSettings> fresh = readPricedStockSettings(*db);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->checkPricedStock, 1);
    EXPECT_EQ(fresh->checkByWareHouse, 1);
    EXPECT_EQ(fresh->minCredit, 500000);

    // 2.5 lies midway between 2 and 3 and goes to the even 2.
    savePricedStockFlags(*db, {0, 2.5}); // stored as the engine rounds: half to even
    const auto saved = readPricedStockSettings(*db);
    EXPECT_EQ(saved->checkPricedStock, 0);
    EXPECT_EQ(saved->checkByWareHouse, 2);
    EXPECT_EQ(saved->minCredit, 500000);
    // The save edited the default row rather than adding another.
    EXPECT_EQ(rowsOf(pricedStockTableName()), 1);
}

TEST_F(ReferenceTableTest, AFlagBeyondSixteenBitsRaisesAndChangesNothing)
{
    savePricedStockFlags(*db, {3, 4});
    {
        // The step is left without being ended, so its destructor undoes whatever was written
        // inside. The settings must be read after this block.
        cc::engine::WriteStep step(u"save"_qs);
        // 5 fits and 40000 exceeds 32767. Reading 3 and 4 afterwards shows that the valid flag was
        // not kept on its own.
        EXPECT_THROW(savePricedStockFlags(*db, {5, 40000}), DbError);
    } // not ended: rolled back
    const auto settings = readPricedStockSettings(*db);
    EXPECT_EQ(settings->checkPricedStock, 3);
    EXPECT_EQ(settings->checkByWareHouse, 4);
}

TEST_F(ReferenceTableTest, WithoutARowTheFindSeesNoneAndTheSaveAddsOneWithoutMinCredit)
{
    createPricedStockTable(*db, pricedStockTableName());
    // The table stays but is empty, which differs from a missing table: reading does not put the
    // default row back.
    db->execute(u"DELETE FROM "_qs + pricedStockTableName());
    EXPECT_FALSE(readPricedStockSettings(*db).has_value());
    savePricedStockFlags(*db, {1, 0});
    const auto settings = readPricedStockSettings(*db);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->checkPricedStock, 1);
    // 0 and not 500000: the default belongs to the row made with the table, not to one added by
    // the save.
    EXPECT_EQ(settings->minCredit, 0);
}

TEST_F(ReferenceTableTest, AnOlderTableWithoutMinCreditReportsZero)
{
    // The table exists, so it is used as it stands; the absent column has to read as 0 instead of
    // failing the whole read.
    db->execute(u"CREATE TABLE "_qs + pricedStockTableName()
                + u" (StatusCheckPricedStock Integer, StatusCheckByWareHouse Integer)"_qs);
    db->execute(u"INSERT INTO "_qs + pricedStockTableName() + u" VALUES (1, 0)"_qs);
    const auto settings = readPricedStockSettings(*db);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->checkByWareHouse, 0);
    EXPECT_EQ(settings->minCredit, 0);
}

} // namespace reference_table_test

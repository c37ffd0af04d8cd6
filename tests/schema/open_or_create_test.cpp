// Creation on first use: a missing table is made with its full layout and the
// open tried once more; look-ups make it only behind an append prefix; other
// failures pass through unchanged.
#include "support/SchemaDbSupport.h"
#include "schema/Creators.h"
#include "schema/OpenOrCreate.h"

namespace open_or_create_test {

using namespace cc::schema;
using namespace cc::schema::test;
using Db = cc::engine::Database;
using cc::engine::test::errorOf;

namespace {

using OpenOrCreate = cc::engine::test::DbTest;

const QString kManPower = QStringLiteral("ServerMasterManPowerZDU");

TEST_F(OpenOrCreate, MissingTableIsCreatedWithItsLayoutAndOpened)
{
    auto db = create();
    int made = 0;
    const TableMaker make = [&](Db &d) {
        ++made;
        CreateManPowerTable(d, kSuffix);
    };
    auto set = openCreatingTable(*db, kManPower, make);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->recordCount(), 0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(definitionText(db->tableDef(kManPower)), definitionText(tableDefOf(manPowerLayout(), kManPower)));
    set->addNew();
    set->setValue(QStringLiteral("Code"), QStringLiteral("M1"));
    set->update();

    // An SQL text over the table opens too; the table is there now, so nothing is made.
    auto query = openCreatingTable(*db, QStringLiteral("SELECT * FROM ServerMasterManPowerZDU WHERE Code = ?"), make,
                                   cc::engine::RecordsetType::Snapshot, {QStringLiteral("m1")});
    EXPECT_EQ(query->recordCount(), 1);
    EXPECT_EQ(made, 1);
}

TEST_F(OpenOrCreate, LookUpCreatesOnlyBehindAnAppendPrefix)
{
    auto db = create();
    const TableMaker make = [](Db &d) { CreateGeographicTable(d, QStringLiteral("ServerGeographicArea"), kSuffix); };
    const QString area = QStringLiteral("ServerGeographicAreaZDU");

    EXPECT_EQ(openForLookUp(*db, area, false, make), nullptr);
    EXPECT_FALSE(db->tableExists(area));

    auto set = openForLookUp(*db, area, true, make);
    ASSERT_TRUE(set);
    EXPECT_TRUE(db->tableExists(area));
    // Once the table exists the flag plays no part.
    EXPECT_TRUE(openForLookUp(*db, area, false, make));
}

TEST_F(OpenOrCreate, OtherFailuresPassAndTheCreatorRunsOnce)
{
    auto db = create();
    int made = 0;
    const TableMaker never = [&](Db &) { ++made; };
    // Not a missing table: the creator is not called.
    EXPECT_EQ(errorOf([&] { openCreatingTable(*db, QStringLiteral("SELECT FROM WHERE"), never); }),
              cc::engine::err::SyntaxError);
    EXPECT_EQ(made, 0);

    // A creator that makes nothing: the second open's failure reaches the caller
    // and nothing is retried.
    EXPECT_TRUE(cc::engine::isMissingTable(cc::engine::DbError(
        errorOf([&] { openCreatingTable(*db, kManPower, never); }), QString())));
    EXPECT_EQ(made, 1);

    // A creator that refuses the name: its error reaches the caller, nothing is made.
    const TableMaker refusing = [](Db &d) { CreateCodeTable(d, QStringLiteral("Bogus"), kSuffix); };
    EXPECT_THROW(openCreatingTable(*db, QStringLiteral("BogusZDU"), refusing), TableNameRefused);
    EXPECT_TRUE(db->tableNames().isEmpty());
}

} // namespace

} // namespace open_or_create_test

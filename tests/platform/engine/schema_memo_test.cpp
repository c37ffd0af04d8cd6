// A file's table names and columns (whether a table has a column too) are kept
// between asks, yet every change of its schema is seen at once: one made by
// another process, and one undone by a rollback even when a later change
// brings the schema's version back to the number it had while the undone
// table existed.
#include "support/DbTestSupport.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/WriteStep.h"

#include <sqlite3.h>

#include <stdexcept>

namespace cc::engine::test {
namespace schema_memo_test {

namespace {

// Runs one statement on the file through a handle of its own, as another process would.
bool runOutside(const QString &path, const char *sql)
{
    sqlite3 *db = FileConnection::openRaw(path, KeyRing::rawKey(QStringLiteral("secret")));
    const bool done = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return done;
}

int fieldsOf(Database &db, const QString &table)
{
    auto set = db.openRecordset(table, RecordsetType::Dynaset);
    const int count = set->fieldCount();
    set->close();
    return count;
}

class SchemaMemo : public DbTest
{
protected:
    std::shared_ptr<Database> table()
    {
        auto db = create();
        db->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
        GroupCommit::commitNow();
        return db;
    }
};

} // namespace

TEST_F(SchemaMemo, TablesAndColumnsChangedByAnotherProcessAreSeenAtOnce)
{
    auto db = table();
    ASSERT_EQ(fieldsOf(*db, QStringLiteral("T")), 1);
    ASSERT_FALSE(db->tableExists(QStringLiteral("Other")));
    GroupCommit::commitNow(); // the reads' window ends, so the other process can write

    ASSERT_FALSE(db->hasField(QStringLiteral("T"), QStringLiteral("Name")));
    GroupCommit::commitNow();

    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "CREATE TABLE Other (Code TEXT)"));
    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "ALTER TABLE T ADD COLUMN Name TEXT"));
    EXPECT_TRUE(db->tableExists(QStringLiteral("OTHER")));
    EXPECT_EQ(fieldsOf(*db, QStringLiteral("T")), 2);
    EXPECT_TRUE(db->hasField(QStringLiteral("t"), QStringLiteral("NAME")));
    GroupCommit::commitNow();

    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "DROP TABLE Other"));
    EXPECT_FALSE(db->tableExists(QStringLiteral("OTHER")));
}

TEST_F(SchemaMemo, AColumnIsFoundInItsTableOnlyAndOnceItIsMade)
{
    auto db = table();
    EXPECT_TRUE(db->hasField(QStringLiteral("T"), QStringLiteral("code")));
    EXPECT_FALSE(db->hasField(QStringLiteral("T"), QStringLiteral("Name")));
    EXPECT_FALSE(db->hasField(QStringLiteral("Missing"), QStringLiteral("Code")));
    db->createField(QStringLiteral("T"), {QStringLiteral("Name"), FieldType::Text, 20});
    EXPECT_TRUE(db->hasField(QStringLiteral("T"), QStringLiteral("Name")));
}

TEST_F(SchemaMemo, ATableOfARolledBackStepIsGoneEvenWhenTheSchemaVersionComesBack)
{
    auto db = table();
    EXPECT_THROW(
        {
            WriteStep step(QStringLiteral("made and undone"));
            db->execute(QStringLiteral("CREATE TABLE Undone (Code Text(5))"));
            ASSERT_TRUE(db->tableExists(QStringLiteral("Undone")));
            ASSERT_EQ(fieldsOf(*db, QStringLiteral("Undone")), 1);
            throw std::runtime_error("refused after writing");
        },
        std::runtime_error);
    EXPECT_FALSE(db->tableExists(QStringLiteral("Undone")));

    // Another change in the same transaction: the version is again the one the
    // undone table was seen under.
    db->execute(QStringLiteral("CREATE TABLE Kept (Code Text(5))"));
    EXPECT_FALSE(db->tableExists(QStringLiteral("Undone")));
    EXPECT_THROW(fieldsOf(*db, QStringLiteral("Undone")), DbError);
    EXPECT_TRUE(db->tableExists(QStringLiteral("Kept")));
    GroupCommit::commitNow();
    EXPECT_FALSE(db->tableExists(QStringLiteral("Undone")));
}

} // namespace schema_memo_test
} // namespace cc::engine::test

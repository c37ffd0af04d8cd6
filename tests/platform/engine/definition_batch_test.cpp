// Indexes given to many tables of one file in a definition batch: stored with
// the whole schema at its commit, undone whole when one is refused, and
// nothing else defined meanwhile.
#include "support/DbTestSupport.h"

#include "platform/engine/DefinitionBatch.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/Statement.h"

namespace definition_batch_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

// The checks below compare against this count, and the tests name Counter0, Counter1 and Counter7
// directly, so it must stay at 8 or more.
constexpr int kTables = 40;

// Gives each test a file of its own whose tables are already committed, so that whatever a batch
// adds or takes back shows against a settled schema.
class DefinitionBatchTest : public DbTest
{
protected:
    void SetUp() override
    {
        db_ = create();
        WriteStep step(QStringLiteral("tables"));
        for (int i = 0; i < kTables; ++i) {
            db_->execute(QStringLiteral("CREATE TABLE Counter%1 (KeyCode Text(20), Amount Long)").arg(i));
            // Both rows carry the key 'A': a plain index on KeyCode accepts them, a unique one
            // cannot. The amounts differ so that a query can tell the rows apart.
            db_->execute(QStringLiteral("INSERT INTO Counter%1 VALUES ('A', 1)").arg(i));
            db_->execute(QStringLiteral("INSERT INTO Counter%1 VALUES ('A', 2)").arg(i));
        }
        step.end();
        // Committed before a test takes its baseline, so that undoing a batch has only the batch's
        // own definitions to take back.
        GroupCommit::commitNow();
    }

    // The schema table's rows as the engine below reads them, in their order.
    QStringList schemaRows() const
    {
        QStringList rows;
        // Read from SQLite's own handle rather than through db_, so the engine's view of its
        // definitions cannot hide a difference. With rowid and rootpage in each row, an entry that
        // was moved or rebuilt under the same name also shows.
        Statement query(FileConnection::find(path(QStringLiteral("test.db")))->db(),
                        QStringLiteral("SELECT rowid, type, name, rootpage FROM sqlite_master ORDER BY rowid"));
        while (query.step())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                             query.value(3).toString());
        return rows;
    }

    std::shared_ptr<Database> db_;
};

} // namespace

TEST_F(DefinitionBatchTest, IndexesMadeInABatchAreStoredAfterTheSchemaTheFileHad)
{
    const QStringList before = schemaRows();
    {
        DefinitionBatch batch(*db_);
        for (int i = 0; i < kTables; ++i) {
            // The same index name goes to every table. SQLite wants index names unique within a
            // file, so the name it stores cannot be this one for all 40, yet indexNames() must
            // give back Ndex.
            db_->createIndex(QStringLiteral("Counter%1").arg(i), IndexDef{QStringLiteral("Ndex"), QStringLiteral("KeyCode")});
            // Asked in the middle of the batch, the file's definitions are whole.
            EXPECT_EQ(db_->indexNames(QStringLiteral("Counter%1").arg(i)), QStringList{QStringLiteral("Ndex")});
        }
        EXPECT_EQ(db_->tableNames().size(), kTables);
        EXPECT_FALSE(batch.broken());
        batch.commit();
    }
    const QStringList after = schemaRows();
    // The old rows must come first and unchanged, followed by exactly one new row for each index:
    // 40 more than before.
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_EQ(after.size(), before.size() + kTables);
    db_->close();
    // A closed file may be kept open for its next open; closing everything makes the reopen below
    // read what was really stored.
    Engine::instance().closeAll();

    auto reopened = open();
    sqlite3 *handle = FileConnection::find(path(QStringLiteral("test.db")))->db();
    EXPECT_EQ(scalarSql(handle, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    for (int i = 0; i < kTables; ++i)
        EXPECT_EQ(reopened->indexNames(QStringLiteral("Counter%1").arg(i)), QStringList{QStringLiteral("Ndex")});
    // Filters on the indexed column: both rows of the shared key must still be found.
    EXPECT_EQ(column(*reopened, QStringLiteral("SELECT Amount FROM Counter7 WHERE KeyCode = 'A' ORDER BY Amount"),
                     QStringLiteral("Amount")),
              (QVariantList{1, 2}));
}

TEST_F(DefinitionBatchTest, ARefusedDefinitionBreaksTheBatchWhichIsUndoneWhole)
{
    const QStringList before = schemaRows();
    IndexDef unique{QStringLiteral("Ndex"), QStringLiteral("KeyCode")};
    unique.unique = true;
    const QList<std::pair<const char *, std::function<void()>>> refusals{
        // Two rows of the same key: the engine below refuses a unique index.
        {"a unique index over rows of the same key",
         [&] { EXPECT_EQ(errorOf([&] { db_->createIndex(QStringLiteral("Counter1"), unique); }), err::DuplicateKey); }},
        {"a definition other than an index", [&] {
             EXPECT_EQ(errorOf([&] { db_->execute(QStringLiteral("CREATE TABLE Other (Code Text(5))")); }),
                       err::InvalidOperation);
         }}};
    for (const auto &[why, refused] : refusals) {
        SCOPED_TRACE(why);
        DefinitionBatch batch(*db_);
        // A valid definition goes first, so the undo has something to take back. The second case
        // makes the same index again, which relies on the first case having left none.
        db_->createIndex(QStringLiteral("Counter0"), IndexDef{QStringLiteral("Ndex"), QStringLiteral("KeyCode")});
        refused();
        EXPECT_TRUE(batch.broken());
        // Once broken, the batch refuses to commit as well, and undo() is still to be called.
        EXPECT_EQ(errorOf([&] { batch.commit(); }), err::InvalidOperation);
        batch.undo();
        EXPECT_EQ(schemaRows(), before);
    }
    EXPECT_EQ(db_->tableNames().size(), kTables);
    // The engine's own view must have dropped the index too, not just the stored schema.
    EXPECT_TRUE(db_->indexNames(QStringLiteral("Counter0")).isEmpty());
    // Outside a batch the file takes definitions as ever.
    db_->createIndex(QStringLiteral("Counter0"), IndexDef{QStringLiteral("Ndex"), QStringLiteral("KeyCode")});
    EXPECT_EQ(db_->indexNames(QStringLiteral("Counter0")), QStringList{QStringLiteral("Ndex")});
}

} // namespace definition_batch_test

// A file's tables, columns and indexes are kept between asks, yet every change
// of its schema is seen at once: one made by another process, and one undone
// by a rollback even when a later change brings the schema's version back to
// the number it had while the undone table existed. The file's own
// definitions are entered as they are made, so a file of thousands of tables
// is read once, not once a table.
#include "support/DbTestSupport.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/WriteStep.h"

#include <sqlite3.h>

#include <stdexcept>

namespace cc::engine::test {
namespace schema_catalogue_test {

namespace {

// Runs one statement on the file through a handle of its own, as another process would.
bool runOutside(const QString &path, const char *sql)
{
    // The handle does not belong to the engine's connection, so the engine is not told of the
    // change and has to notice it in the file.
    sqlite3 *db = FileConnection::openRaw(path, KeyRing::rawKey(QStringLiteral("secret")));
    // A file locked by the test's own connection also gives false, which is why the tests call
    // GroupCommit::commitNow() before they come here.
    const bool done = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return done;
}

// The names of a table's indexes, as its definition gives them; the names
// alone, read without the definition, must be the same.
QStringList indexNamesOf(Database &db, const QString &table)
{
    QStringList names;
    const TableDef definition = db.tableDef(table); // held: a loop over a temporary's member dangles
    for (const IndexDef &index : definition.indexes())
        names << index.name;
    // Checked on each call, so every test that lists indexes also compares the two ways of reading
    // them, names and order alike.
    EXPECT_EQ(db.indexNames(table), names);
    return names;
}

// How many times the file's schema table has been read by this process.
int schemaReads(const QString &path)
{
    // Call it only while the test has the file open, because the result of find() is used at once.
    return FileConnection::find(path)->catalogue().reads();
}

// Counts the columns by opening a set on the table, so it shows what a query gets to see, apart
// from what tableDef or hasField answer. The set is closed again before another process is to
// write.
int fieldsOf(Database &db, const QString &table)
{
    auto set = db.openRecordset(table, RecordsetType::Dynaset);
    const int count = set->fieldCount();
    set->close();
    return count;
}

class SchemaCatalogue : public DbTest
{
protected:
    std::shared_ptr<Database> table()
    {
        auto db = create();
        db->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
        // The new table has to be committed before a second handle can find it or change the file.
        GroupCommit::commitNow();
        return db;
    }
};

} // namespace

TEST_F(SchemaCatalogue, TablesAndColumnsChangedByAnotherProcessAreSeenAtOnce)
{
    auto db = table();
    ASSERT_EQ(fieldsOf(*db, QStringLiteral("T")), 1);
    // These asks matter for what follows: they make the engine learn that T has one column and
    // that Other does not exist. Answers merely repeated from then would fail below.
    ASSERT_FALSE(db->tableExists(QStringLiteral("Other")));
    GroupCommit::commitNow(); // the reads' window ends, so the other process can write

    ASSERT_FALSE(db->hasField(QStringLiteral("T"), QStringLiteral("Name")));
    // The hasField above was a read too and opened a new window, which has to end as well.
    GroupCommit::commitNow();

    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "CREATE TABLE Other (Code TEXT)"));
    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "ALTER TABLE T ADD COLUMN Name TEXT"));
    // OTHER was answered with false before under another spelling; now it must be found, whatever
    // the case of the letters.
    EXPECT_TRUE(db->tableExists(QStringLiteral("OTHER")));
    EXPECT_EQ(fieldsOf(*db, QStringLiteral("T")), 2);
    EXPECT_TRUE(db->hasField(QStringLiteral("t"), QStringLiteral("NAME")));
    GroupCommit::commitNow();

    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "DROP TABLE Other"));
    EXPECT_FALSE(db->tableExists(QStringLiteral("OTHER")));
}

TEST_F(SchemaCatalogue, IndexesMadeAndDroppedByAnotherProcessAreSeenAtOnce)
{
    auto db = table();
    db->createIndex(QStringLiteral("T"), {QStringLiteral("ByCode"), QStringLiteral("Code")});
    GroupCommit::commitNow();
    // Makes the engine read the indexes of T while there is just one, so the three added next have
    // to be noticed.
    ASSERT_EQ(indexNamesOf(*db, QStringLiteral("T")), QStringList{QStringLiteral("ByCode")});
    GroupCommit::commitNow();

    // In the file an index carries its table's name and a dollar sign in front, which the engine
    // takes off: "T$Second" is listed as Second. The prefix counts in either case, and the ending
    // "$pk" marks a primary index, so "t$Key$pk" is listed as Key. Plain has no prefix and keeps
    // its name.
    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "CREATE INDEX \"T$Second\" ON T (Code DESC)"));
    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "CREATE UNIQUE INDEX \"t$Key$pk\" ON T (Code)"));
    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "CREATE INDEX Plain ON T (Code)"));
    EXPECT_EQ(indexNamesOf(*db, QStringLiteral("t")),
              (QStringList{QStringLiteral("ByCode"), QStringLiteral("Second"), QStringLiteral("Key"), QStringLiteral("Plain")}));
    EXPECT_TRUE(db->tableDef(QStringLiteral("T")).index(QStringLiteral("Key"))->primary);
    EXPECT_FALSE(db->tableDef(QStringLiteral("T")).index(QStringLiteral("Second"))->ascending);
    GroupCommit::commitNow();

    ASSERT_TRUE(runOutside(path(QStringLiteral("test.db")), "DROP INDEX \"T$ByCode\""));
    EXPECT_EQ(indexNamesOf(*db, QStringLiteral("T")),
              (QStringList{QStringLiteral("Second"), QStringLiteral("Key"), QStringLiteral("Plain")}));
    // The name differs from Second only in case, and that index was made by the other handle, so
    // the check has to know both.
    EXPECT_EQ(errorOf([&] { db->createIndex(QStringLiteral("T"), {QStringLiteral("second"), QStringLiteral("Code")}); }),
              err::IndexExists);
    // A table that does not exist is an error here, not an empty list.
    EXPECT_EQ(errorOf([&] { db->indexNames(QStringLiteral("Missing")); }), err::ItemNotFound);
}

TEST_F(SchemaCatalogue, ANameAskedInAnotherLetterCaseFindsTheStoredSpelling)
{
    auto db = create();
    db->execute(QStringLiteral("CREATE TABLE OutletPositionSubRouteAbC (KeyCode Text(20))"));
    // The index names its table in small letters and still has to be listed under the table as it
    // was created.
    db->execute(QStringLiteral("CREATE INDEX Ndex ON outletpositionsubrouteabc (KeyCode)"));
    for (const QString &asked : {QStringLiteral("OUTLETPOSITIONSUBROUTEABC"), QStringLiteral("outletpositionsubrouteabc")}) {
        SCOPED_TRACE(asked.toStdString());
        EXPECT_TRUE(db->tableExists(asked));
        // The definition gives the spelling of the CREATE TABLE, not the one asked for.
        EXPECT_EQ(db->tableDef(asked).name(), QStringLiteral("OutletPositionSubRouteAbC"));
        EXPECT_EQ(indexNamesOf(*db, asked), QStringList{QStringLiteral("Ndex")});
        EXPECT_TRUE(db->hasField(asked, QStringLiteral("keycode")));
        EXPECT_EQ(fieldsOf(*db, asked), 1);
    }
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("CREATE TABLE OUTLETPOSITIONSUBROUTEABC (KeyCode Text(20))")); }),
              err::TableExists);
    // The filter ignores case, so a second entry under the refused spelling would show up beside
    // the first.
    EXPECT_EQ(db->tableNames().filter(QStringLiteral("subroute"), Qt::CaseInsensitive),
              QStringList{QStringLiteral("OutletPositionSubRouteAbC")});
}

TEST_F(SchemaCatalogue, AColumnIsFoundInItsTableOnlyAndOnceItIsMade)
{
    auto db = table();
    EXPECT_TRUE(db->hasField(QStringLiteral("T"), QStringLiteral("code")));
    // Asked before the column is made, so that this false must not outlive createField below.
    EXPECT_FALSE(db->hasField(QStringLiteral("T"), QStringLiteral("Name")));
    // A missing table gives false here, where indexNames raises an error.
    EXPECT_FALSE(db->hasField(QStringLiteral("Missing"), QStringLiteral("Code")));
    db->createField(QStringLiteral("T"), {QStringLiteral("Name"), FieldType::Text, 20});
    EXPECT_TRUE(db->hasField(QStringLiteral("T"), QStringLiteral("Name")));
}

TEST_F(SchemaCatalogue, ATableOfARolledBackStepIsGoneEvenWhenTheSchemaVersionComesBack)
{
    auto db = table();
    // The exception leaves the step before its end() is called, which undoes the writes. The two
    // asks inside it make sure the engine has seen the table by then, so there is something to
    // forget.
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
    // With T at version n, Undone was seen at n + 1, the rollback went back to n, and Kept makes
    // it n + 1 again. Comparing the numbers alone would bring Undone back.
    EXPECT_FALSE(db->tableExists(QStringLiteral("Undone")));
    // Opening a set must fail too, so that nothing noted for a query still describes the undone
    // table.
    EXPECT_THROW(fieldsOf(*db, QStringLiteral("Undone")), DbError);
    EXPECT_TRUE(db->tableExists(QStringLiteral("Kept")));
    GroupCommit::commitNow();
    EXPECT_FALSE(db->tableExists(QStringLiteral("Undone")));
}

TEST_F(SchemaCatalogue, AnIndexAndADropOfARolledBackStepAreUndoneInWhatIsKept)
{
    auto db = table();
    db->execute(QStringLiteral("CREATE TABLE Dropped (Code Text(5))"));
    GroupCommit::commitNow();
    // The step both adds and takes away, so the rollback has to remove an index from what is kept
    // and put a table back into it.
    EXPECT_THROW(
        {
            WriteStep step(QStringLiteral("made and undone"));
            db->createIndex(QStringLiteral("T"), {QStringLiteral("Undone"), QStringLiteral("Code")});
            db->execute(QStringLiteral("DROP TABLE Dropped"));
            ASSERT_EQ(indexNamesOf(*db, QStringLiteral("T")), QStringList{QStringLiteral("Undone")});
            ASSERT_FALSE(db->tableExists(QStringLiteral("Dropped")));
            throw std::runtime_error("refused after writing");
        },
        std::runtime_error);
    EXPECT_TRUE(indexNamesOf(*db, QStringLiteral("T")).isEmpty());
    EXPECT_TRUE(db->tableExists(QStringLiteral("Dropped")));
    // The catalogue must also take new entries after the rollback, and list Kept without the
    // undone index beside it.
    db->createIndex(QStringLiteral("T"), {QStringLiteral("Kept"), QStringLiteral("Code")});
    EXPECT_EQ(indexNamesOf(*db, QStringLiteral("T")), QStringList{QStringLiteral("Kept")});
}

TEST_F(SchemaCatalogue, AThousandTablesMadeAndWalkedReadTheSchemaTableOnce)
{
    auto db = create();
    const QString file = path(QStringLiteral("test.db"));
    // This ask makes the engine read the schema before the count is taken, so that first reading
    // is not charged to the loops below.
    ASSERT_FALSE(db->tableExists(QStringLiteral("Counter0")));
    const int readsBefore = schemaReads(file);
    constexpr int kTables = 1000;
    {
        WriteStep step(QStringLiteral("many tables"));
        for (int i = 0; i < kTables; ++i) {
            TableDef def(QStringLiteral("Counter%1").arg(i));
            def.addField(QStringLiteral("KeyCode"), FieldType::Text, 20).addIndex(QStringLiteral("Ndex"), QStringLiteral("KeyCode"), true);
            db->appendTableDef(def);
        }
        step.end();
    }
    GroupCommit::commitNow();
    int walked = 0;
    for (const QString &table : db->tableNames()) {
        // Asking in capitals, COUNTER7 for Counter7, also has the lookup find the stored spelling
        // without going back to the file.
        const TableDef def = db->tableDef(table.toUpper());
        // Adds 1 only when the stored name, the single column and the index are all right, so one
        // wrong table leaves the sum below 1000.
        walked += def.name() == table && def.fields().size() == 1 && def.hasIndex(QStringLiteral("ndex"));
        auto rows = db->openRecordset(table, RecordsetType::Dynaset);
        rows->close();
    }
    EXPECT_EQ(walked, kTables);
    // Making 1000 tables, then defining and opening each of them, may not add a single reading;
    // one per table would add 1000.
    EXPECT_EQ(schemaReads(file), readsBefore);
}

} // namespace schema_catalogue_test
} // namespace cc::engine::test

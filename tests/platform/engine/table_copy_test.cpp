// Copies of tables: SELECT ... INTO (also into another file) and
// INSERT INTO ... SELECT * with columns matched by name.
#include "support/DbTestSupport.h"

#include "platform/engine/FileConnection.h"

#include <algorithm>

namespace table_copy_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

// Fixture with one open source file whose table has a date, a sized text and an index, the parts
// of a declaration that a copy may keep or drop. The targets are made with another password than
// the source, so a copy under the wrong key would show when the target is opened again.
class TableCopy : public DbTest
{
protected:
    void SetUp() override
    {
        source_ = create(QStringLiteral("source.db"), QStringLiteral("main"));
        source_->execute(QStringLiteral("CREATE TABLE Year2006 (Week Integer, StartDate datetime, "
                                        "Remark Text(10), InternationalWeek Integer)"));
        source_->execute(QStringLiteral("CREATE INDEX InternationalWeek ON Year2006 (InternationalWeek)"));
        // The weeks go in as 3, 2, 1, so a copy that keeps the insertion order can be told from
        // one that sorts. StartDate is bound as a day number: week 1 gives 38727, which is 10
        // January 2006.
        for (int week = 3; week >= 1; --week)
            source_->execute(QStringLiteral("INSERT INTO Year2006 VALUES (?, ?, ?, ?)"),
                             {week, 38720 + week * 7, QStringLiteral("w%1").arg(week), week});
    }

    std::shared_ptr<Database> source_;
};

TEST_F(TableCopy, SelectIntoAnotherOpenFileKeepsRowsAndDeclarations)
{
    // The target stays open during the copy, so the rows go into a file that already has a handle
    // in use. The next test covers a closed target.
    auto target = create(QStringLiteral("target.db"), QStringLiteral("other"));
    const QString statement = QStringLiteral("Select * INTO Year2006 IN '%1' FROM Year2006")
                                  .arg(path(QStringLiteral("target.db")));
    // execute() returns the number of rows written, here the three weeks.
    EXPECT_EQ(source_->execute(statement), 3);

    EXPECT_EQ(column(*target, QStringLiteral("Select * from Year2006"), QStringLiteral("Week")),
              (QVariantList{3, 2, 1}));
    const TableDef def = target->tableDef(QStringLiteral("Year2006"));
    EXPECT_EQ(def.field(QStringLiteral("Remark"))->size, 10);
    EXPECT_EQ(def.field(QStringLiteral("StartDate"))->type, FieldType::Date);
    EXPECT_TRUE(def.indexes().isEmpty()); // a copy has no indexes
    // The copied size also has to work as a limit: the text has eleven characters and the column
    // takes ten.
    EXPECT_EQ(errorOf([&] {
                  target->execute(QStringLiteral("INSERT INTO Year2006 (Week, Remark) VALUES (1, ?)"),
                                  {QStringLiteral("12345678901")});
              }),
              err::FieldTooSmall);

    // The target table exists now: a second copy is refused.
    EXPECT_EQ(errorOf([&] { source_->execute(statement); }), err::TableExists);
    target->close();
    // The copy is in the file, under the target's own password.
    auto reopened = open(QStringLiteral("target.db"), QStringLiteral("other"));
    EXPECT_EQ(reopened->openRecordset(QStringLiteral("Year2006"))->recordCount(), 3);
}

TEST_F(TableCopy, SelectIntoAClosedFileUsesTheKeyItWasMadeWith)
{
    create(QStringLiteral("closed.db"), QStringLiteral("other"))->close();
    // The statement names the file but no password. The copy must still be made under the key
    // given at creation, since the file is opened with it right after.
    EXPECT_EQ(source_->execute(QStringLiteral("Select * INTO Year2006 IN '%1' FROM Year2006")
                                   .arg(path(QStringLiteral("closed.db")))),
              3);
    auto target = open(QStringLiteral("closed.db"), QStringLiteral("other"));
    EXPECT_EQ(target->openRecordset(QStringLiteral("Year2006"))->recordCount(), 3);
}

TEST_F(TableCopy, TableAfterTableIntoAClosedFileOfManyTablesReadsItsSchemaOnce)
{
    {
        auto target = create(QStringLiteral("many.db"), QStringLiteral("other"));
        // One step around the 200 CREATE statements stores them together; end() has to come before
        // the handle is closed.
        WriteStep step(QStringLiteral("many tables"));
        for (int i = 0; i < 200; ++i)
            target->execute(QStringLiteral("CREATE TABLE Counter%1 (KeyCode Text(20))").arg(i));
        step.end();
        target->close();
    }
    // A fourth row with Null in Remark and StartDate, stored last. It checks that Null survives
    // the copy.
    source_->execute(QStringLiteral("INSERT INTO Year2006 (Week, Remark) VALUES (9, Null)"));
    const QString many = path(QStringLiteral("many.db"));
    for (int i = 0; i < 20; ++i) {
        // The list mixes a computed column under a new name with plain ones, so the target's
        // columns cannot simply be taken over from the source table.
        const QString statement = QStringLiteral("Select Week * 2 AS Twice, Remark, StartDate INTO Copy%1 IN '%2' "
                                                 "FROM Year2006 Where Week > %3")
                                      .arg(i)
                                      .arg(many)
                                      .arg(i % 4);
        // The weeks are 3, 2, 1 and 9. The limit i % 4 runs through 0, 1, 2 and 3 and leaves 4, 3,
        // 2 and 1 rows; with limit 3 just week 9 remains.
        EXPECT_EQ(source_->execute(statement), 4 - std::min(i % 4, 3));
    }
    const auto connection = FileConnection::find(many);
    // The connection is used on the next line, so the test has to stop here if there is none.
    ASSERT_TRUE(connection);
    // Twenty copies and a single read of the schema. Reading the 200 tables again for each copy
    // would give the same rows, so the counter is what shows the difference.
    EXPECT_EQ(connection->catalogue().reads(), 1);

    auto target = open(QStringLiteral("many.db"), QStringLiteral("other"));
    // The 200 Counter tables and the 20 copies.
    EXPECT_EQ(target->tableNames().size(), 220);
    EXPECT_EQ(column(*target, QStringLiteral("Select * from Copy0"), QStringLiteral("Twice")),
              (QVariantList{6, 4, 2, 18}));
    EXPECT_EQ(column(*target, QStringLiteral("Select * from Copy0"), QStringLiteral("Remark")),
              (QVariantList{QStringLiteral("w3"), QStringLiteral("w2"), QStringLiteral("w1"), QVariant()}));
    // The column keeps its declared Date type although the statement selects single columns and an
    // expression instead of a star.
    EXPECT_EQ(target->tableDef(QStringLiteral("Copy0")).field(QStringLiteral("StartDate"))->type, FieldType::Date);
    // A copy refused halfway leaves no table behind.
    EXPECT_EQ(errorOf([&] {
                  source_->execute(QStringLiteral("Select Remark INTO Copy0 IN '%1' FROM Year2006").arg(many));
              }),
              err::TableExists);
    EXPECT_EQ(target->tableNames().size(), 220);
}

TEST_F(TableCopy, SelectIntoAFileThatCannotBeReadFails)
{
    auto held = defaultWorkspace()->createDatabase(path(QStringLiteral("held.db")),
                                                   createText(QStringLiteral("x")));
    held->close();
    // The file is closed and opened again with true as the last argument. While this handle lives
    // the file cannot be shared, so the copy gets FileInUse.
    held = open(QStringLiteral("held.db"), QStringLiteral("x"), true);
    EXPECT_EQ(errorOf([&] {
                  source_->execute(QStringLiteral("Select * INTO X IN '%1' FROM Year2006")
                                       .arg(path(QStringLiteral("held.db"))));
              }),
              err::FileInUse);
    // A copy goes into a file that exists; a missing one is reported and not created.
    EXPECT_EQ(errorOf([&] {
                  source_->execute(QStringLiteral("Select * INTO X IN '%1' FROM Year2006")
                                       .arg(path(QStringLiteral("none.db"))));
              }),
              err::FileNotFound);
}

TEST_F(TableCopy, SelectIntoTheSameFileWithCondition)
{
    // Without IN the new table is made in the source's own file. The condition drops week 1, so
    // two rows are copied.
    EXPECT_EQ(source_->execute(QStringLiteral("Select * INTO tmpYear2006 FROM Year2006 Where Week > 1")), 2);
    EXPECT_EQ(column(*source_, QStringLiteral("Select * from tmpYear2006"), QStringLiteral("Remark")),
              (QVariantList{QStringLiteral("w3"), QStringLiteral("w2")}));
}

TEST_F(TableCopy, InsertSelectStarMatchesColumnsByName)
{
    // Another column order, one column more and one less than the source.
    source_->execute(QStringLiteral("CREATE TABLE tmpYear (InternationalWeek Long, Extra Text(5), "
                                    "Remark Text(10), Week Integer)"));
    // StartDate has no column of that name in tmpYear and is passed over, since it comes from a
    // star. By position it would have landed in Extra.
    EXPECT_EQ(source_->execute(QStringLiteral("Insert into tmpYear Select * from Year2006 Where Week <> 2")), 2);
    auto set = source_->openRecordset(QStringLiteral("tmpYear"));
    EXPECT_EQ(set->value(QStringLiteral("Week")), QVariant(3));
    EXPECT_EQ(set->value(QStringLiteral("InternationalWeek")), QVariant(3));
    EXPECT_EQ(set->value(QStringLiteral("Remark")), QVariant(QStringLiteral("w3")));
    // Extra gets no value from the source. Its Null is read as an invalid QVariant.
    EXPECT_FALSE(set->value(QStringLiteral("Extra")).isValid());
    set->moveNext();
    EXPECT_EQ(set->value(QStringLiteral("Week")), QVariant(1));

    // A list of named columns is matched by name too: Remark comes first in the list but third in
    // the table.
    EXPECT_EQ(source_->execute(QStringLiteral("Insert Into tmpYear Select Remark, Week from Year2006")), 3);
    // A column named outright must exist in the target. StartDate is refused here, while the star
    // above passes over it.
    EXPECT_EQ(errorOf([&] {
                  source_->execute(QStringLiteral("Insert Into tmpYear Select StartDate from Year2006"));
              }),
              err::UnknownInsertField);
}

} // namespace

} // namespace table_copy_test

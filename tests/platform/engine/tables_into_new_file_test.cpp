// A new file filled with chosen tables of a closed file in one transaction:
// each table as SELECT * INTO ... IN '<file>' makes it, with the indexes it
// has in the source (names, columns, order, a primary key's and a unique
// index's uniqueness; one on an expression left out), and nothing of the new
// file left when the work stops or is given up.
#include "support/DbTestSupport.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/Statement.h"
#include "platform/engine/TablesIntoNewFile.h"
#include "support/TextPrinters.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tables_into_new_file_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

// The order in which the tests copy and read the tables. It differs from the sorted order that
// tableNames() gives.
const QStringList kTables{QStringLiteral("Year2006"), QStringLiteral("Notes"), QStringLiteral("Empty")};

// Fixture with a source file that offers the cases a copy has to handle: a table with rows and
// plain indexes, one with a primary key and Null values, and one without rows but with a unique
// index. contentOf() turns a file into a list of lines, so two files can be compared as a whole.
class TablesIntoNewFileTest : public DbTest
{
protected:
    void SetUp() override
    {
        auto source = create(QStringLiteral("source.db"), QStringLiteral("old"));
        source->execute(QStringLiteral("CREATE TABLE Year2006 (Week Integer, StartDate datetime, "
                                       "Remark Text(10), InternationalWeek Integer, Amount Currency)"));
        source->execute(QStringLiteral("CREATE INDEX InternationalWeek ON Year2006 (InternationalWeek)"));
        for (int week = 3; week >= 1; --week)
            source->execute(QStringLiteral("INSERT INTO Year2006 VALUES (?, ?, ?, ?, ?)"),
                            {week, 38720 + week * 7, QStringLiteral("w%1").arg(week), week, week * 1.25});
        // This index is made after the rows, on two columns, the first of them descending. The
        // copy has to bring over the direction as well as the column order.
        source->execute(QStringLiteral("CREATE INDEX Later ON Year2006 (StartDate DESC, Remark)"));
        source->execute(QStringLiteral("CREATE TABLE Notes (Code Text(5), Body Memo, Flag YesNo)"));
        source->execute(QStringLiteral("CREATE INDEX Ndex ON Notes (Code) WITH PRIMARY"));
        source->execute(QStringLiteral("INSERT INTO Notes VALUES ('A', 'first', True)"));
        // Body and Flag get no value in this row, so the copy is also checked for columns left
        // unset.
        source->execute(QStringLiteral("INSERT INTO Notes (Code) VALUES ('B')"));
        source->execute(QStringLiteral("CREATE TABLE Empty (Code Text(5))"));
        source->execute(QStringLiteral("CREATE UNIQUE INDEX Ndex1 ON Empty (Code)"));
        // An index on an expression, which the engine cannot make again.
        execSql(FileConnection::find(path(QStringLiteral("source.db")))->db(),
                QStringLiteral("CREATE INDEX \"Notes$Lowered\" ON \"Notes\" (lower(\"Body\"))"));
        source->close();
        // The handles are let go before a test starts, because TablesIntoNewFile refuses a source
        // that is still open, as the last test shows.
        Engine::instance().closeAll();
    }

    // Each table's definition and rows, read straight from the file.
    QStringList contentOf(const QString &name, const QString &password = QStringLiteral("new"))
    {
        // Opening the file with its password first gives a connection that find() can return. The
        // reads below then use its SQLite handle directly and bypass the engine's own view of
        // tables.
        auto db = open(name, password);
        sqlite3 *handle = FileConnection::find(path(name))->db();
        QStringList content;
        // The schema lines begin with the type, "table" or "index", and carry the full SQL text.
        // Sorting by name makes the result independent of the order in which things were created.
        Statement schema(handle, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        while (schema.step())
            content << schema.value(0).toString() + QLatin1Char(' ') + schema.value(1).toString()
                           + QLatin1Char(' ') + schema.value(2).toString();
        for (const QString &table : kTables) {
            // Sorting by rowid lists the rows in the order they were stored, so a copy that
            // changes this order is noticed.
            Statement rows(handle, QStringLiteral("SELECT * FROM ") + quoteName(table) + QStringLiteral(" ORDER BY rowid"));
            while (rows.step()) {
                QStringList values;
                // The type number is written beside each value, so a number that turned into a
                // text with the same digits does not pass as equal.
                for (int i = 0; i < rows.columnCount(); ++i)
                    values << rows.value(i).toString() + QLatin1Char('/') + QString::number(rows.value(i).typeId());
                content << table + QLatin1String(": ") + values.join(u',');
            }
        }
        db->close();
        Engine::instance().closeAll();
        return content;
    }
};

} // namespace

TEST_F(TablesIntoNewFileTest, FillsTheNewFileAsSelectIntoDoesTableByTable)
{
    {
        // The block destroys the object before the new file is opened for reading.
        TablesIntoNewFile into(path(QStringLiteral("source.db")), QStringLiteral("old"), path(QStringLiteral("new.db")),
                               QStringLiteral("new"));
        // The names come sorted, not in the order Year2006, Notes, Empty in which the tables were
        // made.
        EXPECT_EQ(into.tableNames(), (QStringList{QStringLiteral("Empty"), QStringLiteral("Notes"),
                                                  QStringLiteral("Year2006")}));
        for (const QString &table : kTables)
            into.copy(table);
        // finish() is what makes the new file last; without it the file is removed, as the next
        // test checks.
        into.finish();
    }
    {
        // The same tables are copied a second time by plain statements into another file, which
        // serves as the measure for the first. Brackets around the name keep it a name, whatever
        // word it is.
        create(QStringLiteral("statements.db"), QStringLiteral("new"))->close();
        auto source = open(QStringLiteral("source.db"), QStringLiteral("old"));
        for (const QString &table : kTables)
            source->execute(QStringLiteral("Select * INTO [%1] IN '%2' FROM [%1]")
                                .arg(table, path(QStringLiteral("statements.db"))));
        source->close();
        Engine::instance().closeAll();
    }
    // The statements' file, and the source's indexes beside its tables.
    const QStringList made = contentOf(QStringLiteral("new.db"));
    // A schema line for an index starts with "index ", while row lines start with the table's
    // name, so this removes the indexes and leaves tables and rows. SELECT INTO makes no indexes,
    // which is why they are taken out before the comparison.
    const auto withoutIndexes = [](QStringList content) {
        content.removeIf([](const QString &line) { return line.startsWith(QLatin1String("index ")); });
        return content;
    };
    EXPECT_EQ(withoutIndexes(made), contentOf(QStringLiteral("statements.db")));
    const QRegularExpression index(QStringLiteral("^index "));
    QStringList sourceIndexes = contentOf(QStringLiteral("source.db"), QStringLiteral("old")).filter(index);
    // The five are InternationalWeek, Later, Ndex, Ndex1 and the one on an expression. The last is
    // dropped next, and the other four must appear in the copy with the same SQL text.
    EXPECT_EQ(sourceIndexes.size(), 5);
    sourceIndexes.removeIf([](const QString &line) { return line.contains(QLatin1String("$Lowered")); });
    EXPECT_EQ(made.filter(index), sourceIndexes);
    // Equal lists could also both lack rows, so the numbers are checked outright: three weeks here
    // and two notes below.
    EXPECT_EQ(made.filter(QStringLiteral("Year2006: ")).size(), 3);
    EXPECT_EQ(made.filter(QStringLiteral("Notes: ")).size(), 2);

    // The keys refuse a second row with a code the table holds.
    auto db = open(QStringLiteral("new.db"), QStringLiteral("new"));
    // 'a ' equals the copied 'A' under the text comparison, so the copied primary index has to
    // refuse it.
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("INSERT INTO Notes (Code) VALUES ('a ')")); }),
              err::DuplicateKey);
    db->execute(QStringLiteral("INSERT INTO Empty (Code) VALUES ('X')"));
    // Empty came over without rows. Its unique index shows itself only once a first code has been
    // stored.
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("INSERT INTO Empty (Code) VALUES ('x')")); }),
              err::DuplicateKey);
    db->close();
    Engine::instance().closeAll();
}

TEST_F(TablesIntoNewFileTest, AStoppedOrUnfinishedCopyLeavesNoNewFileAndTheSourceAsItWas)
{
    const QString target = path(QStringLiteral("new.db"));
    bool stop = false;
    {
        // The last argument is a question the copy asks as it works. It captures the flag by
        // reference, so setting stop after the first table takes effect in the next copy().
        TablesIntoNewFile into(path(QStringLiteral("source.db")), QStringLiteral("old"), target, QStringLiteral("new"),
                               [&] { return stop; });
        into.copy(QStringLiteral("Year2006"));
        // The file is already on disk while the work goes on, so its absence after the block means
        // that it was removed.
        EXPECT_TRUE(QFileInfo::exists(target));
        stop = true;
        EXPECT_EQ(errorOf([&] { into.copy(QStringLiteral("Notes")); }), err::Stopped);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    // SQLite names its rollback journal after the database with "-journal" added; it must not stay
    // behind either.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-journal")));
    {
        // Here nothing stops the copy and no error occurs. finish() is simply not called, and that
        // alone makes the file go.
        TablesIntoNewFile into(path(QStringLiteral("source.db")), QStringLiteral("old"), target, QStringLiteral("new"));
        into.copy(QStringLiteral("Year2006"));
    }
    EXPECT_FALSE(QFileInfo::exists(target));

    // The source is only read, and a wrong password or a target in the way is refused.
    auto source = open(QStringLiteral("source.db"), QStringLiteral("old"));
    EXPECT_EQ(source->openRecordset(QStringLiteral("Year2006"))->recordCount(), 3);
    // The source is open through the handle above and the target does not exist, so it is the
    // source that is in use.
    EXPECT_EQ(errorOf([&] {
                  TablesIntoNewFile into(path(QStringLiteral("source.db")), QStringLiteral("old"), target,
                                         QStringLiteral("new"));
              }),
              err::FileInUse);
    // The source is closed first, so that the next refusal is about the password and not about a
    // file in use.
    source->close();
    Engine::instance().closeAll();
    EXPECT_EQ(errorOf([&] {
                  TablesIntoNewFile into(path(QStringLiteral("source.db")), QStringLiteral("wrong"), target,
                                         QStringLiteral("new"));
              }),
              err::NotValidPassword);
    // A refusal in the constructor leaves no target file.
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace tables_into_new_file_test

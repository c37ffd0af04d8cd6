// Whole-file work of the engine: the copy of a file into a new one keeps every
// schema entry in its order, every row and the page size, in time that follows
// the file's tables once (not their square); a file's free pages are given
// back in place when it is in incremental mode, else by a copy when enough
// are free; a stop leaves the file as it was before the step in hand.
#include "support/DbTestSupport.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/FileExport.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Statement.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <sys/stat.h>

namespace file_compaction_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

// A handle of a closed file outside the registry, closed with the object.
struct RawFile {
    RawFile(const QString &path, const QString &password)
        : db(FileConnection::openRaw(path, KeyRing::rawKey(password)))
    {
    }
    ~RawFile() { sqlite3_close_v2(db); }
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    void run(const char *sql) const { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    QString text(const QString &sql) const { return scalarSql(db, sql).toString(); }
    // Every row of the query, its columns joined, in the query's order.
    QStringList rows(const QString &sql) const
    {
        QStringList all;
        Statement query(db, sql);
        while (query.step()) {
            QStringList columns;
            for (int i = 0; i < query.columnCount(); ++i)
                columns << query.value(i).toString();
            all << columns.join(u'|');
        }
        return all;
    }

    sqlite3 *db;
};

quint64 inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

class FileCompaction : public DbTest {
protected:
    // The engine's own tables and index, and what another program may have
    // put into a file: a key of its own, a counter table (with the engine's
    // sequence table), a view and a trigger.
    void makeSource(const QString &name, const QString &password)
    {
        auto db = defaultWorkspace()->createDatabase(path(name), createText(password));
        db->execute(QStringLiteral("CREATE TABLE Item (Code Text(12), Qty Long)"));
        db->execute(QStringLiteral("CREATE INDEX ItemCode ON Item (Code)"));
        db->execute(QStringLiteral("CREATE TABLE Note (Line Text(40))"));
        for (int i = 0; i < 40; ++i) {
            db->execute(QStringLiteral("INSERT INTO Item (Code, Qty) VALUES (?, ?)"),
                        {QStringLiteral("c%1").arg(i), i});
            db->execute(QStringLiteral("INSERT INTO Note (Line) VALUES (?)"), {QString(30, QLatin1Char('a' + i % 26))});
        }
        db->close();
        Engine::instance().closeAll();
        const RawFile raw(path(name), password);
        raw.run("CREATE TABLE Keyed (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT UNIQUE)");
        raw.run("INSERT INTO Keyed (Name) VALUES ('one'), ('two'), ('three')");
        raw.run("DELETE FROM Keyed WHERE Name = 'three'");
        raw.run("CREATE VIEW Big AS SELECT Code FROM Item WHERE Qty > 30");
        raw.run("CREATE TRIGGER NoteAdded AFTER INSERT ON Note BEGIN UPDATE Item SET Qty = Qty + 1 WHERE Code = 'c0'; END");
    }

    // Makes `name` in `mode` with `rows` rows of about a page each, then
    // deletes every `deleteEvery`-th (0: none): about rows / deleteEvery
    // free pages spread over the file.
    void makeFileWithFreePages(const QString &name, FreePageMode mode, int rows, int deleteEvery)
    {
        auto db = defaultWorkspace()->createDatabase(path(name), createText(QStringLiteral("pw")), mode);
        db->execute(QStringLiteral("CREATE TABLE Kept (Code Text(20), Body Memo)"));
        db->close();
        Engine::instance().closeAll();
        const RawFile raw(path(name), QStringLiteral("pw"));
        const QByteArray fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                + QByteArray::number(rows)
                                + ") INSERT INTO Kept (Code, Body) SELECT 'k' || i, hex(randomblob(400)) FROM n";
        raw.run(fill.constData());
        if (deleteEvery > 0)
            raw.run(("DELETE FROM Kept WHERE rowid % " + QByteArray::number(deleteEvery) + " = 0").constData());
    }

    QString schemaOf(const RawFile &file) const
    {
        return file.rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid")).join(u'\n');
    }
};

} // namespace

TEST_F(FileCompaction, TheCopyKeepsEverySchemaEntryInOrderEveryRowAndThePageSize)
{
    struct Case {
        const char *name;
        QString password;
    };
    for (const Case &c : {Case{"encrypted", QStringLiteral("pw")}, Case{"without a password", QString()}}) {
        SCOPED_TRACE(c.name);
        const QString source = path(QStringLiteral("src-%1.db").arg(int(c.password.isEmpty())));
        const QString copy = path(QStringLiteral("copy-%1.db").arg(int(c.password.isEmpty())));
        makeSource(QFileInfo(source).fileName(), c.password);
        {
            const RawFile from(source, c.password);
            exportDatabase(from.db, copy, KeyRing::rawKey(c.password), FreePageMode::Incremental);
        }
        const RawFile from(source, c.password);
        const RawFile to(copy, c.password);
        EXPECT_EQ(to.text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(schemaOf(to), schemaOf(from));
        for (const char *read : {"SELECT * FROM Item ORDER BY rowid", "SELECT * FROM Note ORDER BY rowid",
                                 "SELECT * FROM Keyed ORDER BY rowid", "SELECT * FROM sqlite_sequence",
                                 "SELECT * FROM Big ORDER BY 1"}) {
            EXPECT_EQ(to.rows(QLatin1String(read)), from.rows(QLatin1String(read))) << read;
        }
        EXPECT_EQ(to.text(QStringLiteral("PRAGMA page_size")), from.text(QStringLiteral("PRAGMA page_size")));
        EXPECT_EQ(to.text(QStringLiteral("PRAGMA auto_vacuum")), QStringLiteral("2"));
        // The key and the trigger work in the copy as in the file.
        to.run("INSERT INTO Keyed (Name) VALUES ('four')");
        EXPECT_EQ(to.text(QStringLiteral("SELECT Id FROM Keyed WHERE Name = 'four'")), QStringLiteral("4"));
        to.run("INSERT INTO Note (Line) VALUES ('x')");
        EXPECT_EQ(to.text(QStringLiteral("SELECT Qty FROM Item WHERE Code = 'c0'")), QStringLiteral("1"));
    }
    // The engine's text comparison through the copied index: letter case and
    // trailing blanks ignored.
    auto db = open(QStringLiteral("copy-0.db"), QStringLiteral("pw"));
    EXPECT_EQ(column(*db, QStringLiteral("SELECT Qty FROM Item WHERE Code = 'C7  '"), QStringLiteral("Qty")),
              QVariantList{7});
}

// The engine re-reads a file's whole schema after each definition made in
// it: a copy that made the definitions one by one would run a number of
// engine instructions that grows with the square of the tables. Four times
// the tables must cost about four times the instructions.
TEST_F(FileCompaction, TheCopysWorkFollowsTheTablesNotTheirSquare)
{
    const auto instructionsToCopy = [&](int tables) {
        const QString name = QStringLiteral("tables-%1.db").arg(tables);
        auto db = create(name, QStringLiteral("pw"));
        db->close();
        Engine::instance().closeAll();
        {
            const RawFile raw(path(name), QStringLiteral("pw"));
            raw.run("BEGIN");
            for (int i = 0; i < tables; ++i) {
                const QByteArray make = "CREATE TABLE Visit" + QByteArray::number(i)
                                        + " (Code TEXT, Place INTEGER); CREATE INDEX Visit" + QByteArray::number(i)
                                        + "Code ON Visit" + QByteArray::number(i) + " (Code)";
                raw.run(make.constData());
            }
            raw.run("COMMIT");
        }
        const RawFile raw(path(name), QStringLiteral("pw"));
        // Counts every 100 instructions of every statement the copy runs,
        // those the engine runs for itself inside them included.
        qint64 hundreds = 0;
        sqlite3_progress_handler(
            raw.db, 100, [](void *count) { return ++*static_cast<qint64 *>(count), 0; }, &hundreds);
        exportDatabase(raw.db, path(name + QStringLiteral(".copy")), KeyRing::rawKey(QStringLiteral("pw")),
                       FreePageMode::Incremental);
        sqlite3_progress_handler(raw.db, 0, nullptr, nullptr);
        return double(hundreds);
    };
    const double few = instructionsToCopy(150);
    const double many = instructionsToCopy(600);
    EXPECT_LT(many / few, 6.0) << few << " hundred instructions for 150 tables, " << many << " for 600";
}

TEST_F(FileCompaction, AStoppedCopyLeavesNoNewFileAndTheFileAsItWas)
{
    makeSource(QStringLiteral("src.db"), QStringLiteral("pw"));
    QFile source(path(QStringLiteral("src.db")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray before = source.readAll();
    source.close();
    // Stopped at once, among the definitions, and among the rows.
    for (const int asked : {1, 4, 7}) {
        SCOPED_TRACE(asked);
        int questions = 0;
        const StopCheck stop = [&] { return ++questions >= asked; };
        const RawFile raw(path(QStringLiteral("src.db")), QStringLiteral("pw"));
        const QString copy = path(QStringLiteral("stopped.db"));
        EXPECT_EQ(errorOf([&] { exportDatabase(raw.db, copy, KeyRing::rawKey(QStringLiteral("pw")),
                                               FreePageMode::Incremental, stop); }),
                  err::Stopped);
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal")));
    }
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), before);
}

TEST_F(FileCompaction, EachFormGivesItsFreePagesBackTheCheapestWay)
{
    using Way = Engine::CompactionWay;
    struct Case {
        const char *name;
        FreePageMode mode;
        int rows;
        int deleteEvery;
        Way way;
    };
    const Case cases[] = {
        {"incremental with free pages: in place", FreePageMode::Incremental, 600, 2, Way::GivenBackInPlace},
        {"incremental without: as it is", FreePageMode::Incremental, 600, 0, Way::LeftAsItWas},
        // About 80 free pages of 1,000: under the share worth a copy.
        {"plain with a few: as it is", FreePageMode::Plain, 800, 10, Way::LeftAsItWas},
        {"plain with many: copied", FreePageMode::Plain, 600, 2, Way::Copied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("%1.db").arg(int(&c - cases));
        const QString file = path(name);
        const QString working = path(QStringLiteral("$$$") + name);
        makeFileWithFreePages(name, c.mode, c.rows, c.deleteEvery);
        const auto bytesOf = [](const QString &of) {
            QFile f(of);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        const QByteArray before = bytesOf(file);
        const quint64 inode = inodeOf(file);
        const Engine::Compaction done
            = Engine::instance().compactFile(file, working, QStringLiteral("pw"), 0.125, StopCheck());
        EXPECT_EQ(done.way, c.way);
        EXPECT_FALSE(done.stopped);
        EXPECT_EQ(done.before.mode, c.mode);
        EXPECT_EQ(inodeOf(file), inode);
        // Only in place does the file itself change; a copy is the caller's to put in place.
        EXPECT_EQ(bytesOf(file) != before, c.way == Way::GivenBackInPlace);
        EXPECT_EQ(QFileInfo::exists(working), c.way == Way::Copied);
        if (c.deleteEvery > 0) {
            EXPECT_GE(done.before.freePages, c.rows / c.deleteEvery);
        }

        const RawFile result(c.way == Way::Copied ? working : file, QStringLiteral("pw"));
        EXPECT_EQ(result.text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const int keptRows = c.rows - (c.deleteEvery > 0 ? c.rows / c.deleteEvery : 0);
        EXPECT_EQ(result.text(QStringLiteral("SELECT count(*) FROM Kept")).toInt(), keptRows);
        const FileSpace space = fileSpaceOf(result.db);
        EXPECT_EQ(space.pages, done.after.pages);
        EXPECT_EQ(space.freePages, done.after.freePages);
        if (c.way != Way::LeftAsItWas) {
            EXPECT_EQ(space.freePages, 0);
            EXPECT_EQ(space.mode, FreePageMode::Incremental);
            EXPECT_LE(space.pages, done.before.pages - done.before.freePages + 1);
        }
    }
}

TEST_F(FileCompaction, AStopInPlaceKeepsTheStepsDoneAndTheFileWhole)
{
    // More free pages than one step moves; the check is asked before each step.
    makeFileWithFreePages(QStringLiteral("big.db"), FreePageMode::Incremental, 10000, 2);
    const QString file = path(QStringLiteral("big.db"));
    const QString rows = RawFile(file, QStringLiteral("pw")).text(QStringLiteral("SELECT count(*) FROM Kept"));
    struct Case {
        const char *name;
        int askedAt; // the question that answers stop
        bool someGivenBack;
    };
    for (const Case &c : {Case{"before the first step", 1, false}, Case{"before the second step", 2, true}}) {
        SCOPED_TRACE(c.name);
        int questions = 0;
        const StopCheck stop = [&] { return ++questions >= c.askedAt; };
        const Engine::Compaction done
            = Engine::instance().compactFile(file, path(QStringLiteral("$$$big.db")), QStringLiteral("pw"), 0.125, stop);
        EXPECT_TRUE(done.stopped);
        EXPECT_EQ(done.way == Engine::CompactionWay::GivenBackInPlace, c.someGivenBack);
        EXPECT_EQ(done.after.freePages < done.before.freePages, c.someGivenBack);
        EXPECT_GT(done.after.freePages, 0);
        const RawFile raw(file, QStringLiteral("pw"));
        EXPECT_EQ(raw.text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(raw.text(QStringLiteral("SELECT count(*) FROM Kept")), rows);
        EXPECT_EQ(fileSpaceOf(raw.db).freePages, done.after.freePages);
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    }
}

// A stop of an older file's copy leaves the file as it was and no working
// file; the result tells whether the copy had begun (a stop asked before it
// begins, as with no time left at all, is not a copy that ran out of time).
TEST_F(FileCompaction, AStopOfACopyTellsWhetherTheCopyHadBegun)
{
    makeFileWithFreePages(QStringLiteral("old.db"), FreePageMode::Plain, 600, 2);
    const QString file = path(QStringLiteral("old.db"));
    const QString working = path(QStringLiteral("$$$old.db"));
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    struct Case {
        const char *name;
        int askedAt; // the question that answers stop
        bool began;
    };
    for (const Case &c : {Case{"before the copy", 1, false}, Case{"inside the copy", 2, true}}) {
        SCOPED_TRACE(c.name);
        int questions = 0;
        const StopCheck stop = [&] { return ++questions >= c.askedAt; };
        const Engine::Compaction done = Engine::instance().compactFile(file, working, QStringLiteral("pw"), 0.125, stop);
        EXPECT_TRUE(done.stopped);
        EXPECT_EQ(done.copyBegan, c.began);
        EXPECT_EQ(done.way, Engine::CompactionWay::LeftAsItWas);
        EXPECT_FALSE(QFileInfo::exists(working));
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), before);
    }
}

TEST_F(FileCompaction, AFileIsMadePlainUnlessAskedForIncrementalMode)
{
    defaultWorkspace()->createDatabase(path(QStringLiteral("plain.db")), createText(QStringLiteral("pw")))->close();
    defaultWorkspace()
        ->createDatabase(path(QStringLiteral("incremental.db")), createText(QStringLiteral("pw")), FreePageMode::Incremental)
        ->close();
    Engine::instance().closeAll();
    EXPECT_EQ(fileSpaceOf(RawFile(path(QStringLiteral("plain.db")), QStringLiteral("pw")).db).mode, FreePageMode::Plain);
    EXPECT_EQ(fileSpaceOf(RawFile(path(QStringLiteral("incremental.db")), QStringLiteral("pw")).db).mode,
              FreePageMode::Incremental);
}

} // namespace file_compaction_test

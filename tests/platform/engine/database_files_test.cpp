// Database files: creation, encryption, passwords, shared and exclusive opens,
// password change and compaction.
#include "support/DbTestSupport.h"

#include "platform/engine/GroupCommit.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/FileSteps.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace database_files_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

// Sixteen bytes cover the header text "SQLite format 3" and its closing zero byte, with which an
// unencrypted SQLite file starts, so the tests can tell a plain file from an encrypted one. If the
// file cannot be opened, the expectation fails and the result is empty.
QByteArray firstBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.read(16);
}

class DatabaseFiles : public DbTest
{
protected:
    // A file with one table of three rows and an index, closed again.
    void makeFilledFile(const QString &name, const QString &password)
    {
        auto db = create(name, password);
        db->execute(QStringLiteral("CREATE TABLE Item (Code Text(12), Qty Long)"));
        db->execute(QStringLiteral("CREATE INDEX Ndex ON Item (Code)"));
        for (const char *code : {"A1", "B2", "C3"})
            db->execute(QStringLiteral("INSERT INTO Item (Code, Qty) VALUES (?, ?)"),
                        {QString::fromLatin1(code), 7});
        // Closing stores the rows and lets go of the file, so a test can read its bytes from disk,
        // open it exclusively or compact it straight after.
        db->close();
    }
};

TEST_F(DatabaseFiles, FileWithPasswordIsEncryptedAndOpensOnlyWithIt)
{
    makeFilledFile(QStringLiteral("enc.db"), QStringLiteral("pw1"));
    EXPECT_FALSE(firstBytes(path(QStringLiteral("enc.db"))).startsWith("SQLite format 3"));

    EXPECT_EQ(errorOf([&] { open(QStringLiteral("enc.db"), QStringLiteral("other")); }),
              err::NotValidPassword);
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("enc.db"), QString()); }), err::NotValidPassword);
    // With only the path given, the call's own defaults stand for the password; leaving it out
    // must fail just as a wrong or a null one does.
    EXPECT_EQ(errorOf([&] {
                  defaultWorkspace()->openDatabase(path(QStringLiteral("enc.db")));
              }),
              err::NotValidPassword);

    auto db = open(QStringLiteral("enc.db"), QStringLiteral("pw1"));
    EXPECT_EQ(db->openRecordset(QStringLiteral("Item"))->recordCount(), 3);
}

TEST_F(DatabaseFiles, CreationAndOpenFailuresCarryTheEngineNumbers)
{
    // The file stays on disk after the close, so the second creation is refused because of the
    // file itself and not because of an open handle.
    create(QStringLiteral("a.db"))->close();
    EXPECT_EQ(errorOf([&] { create(QStringLiteral("a.db")); }), err::DatabaseExists);
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("missing.db")); }), err::FileNotFound);
    // A missing folder gives InvalidPath for creation and opening alike, whereas a missing file in
    // an existing folder gives FileNotFound.
    EXPECT_EQ(errorOf([&] { create(QStringLiteral("no/such/folder/x.db")); }), err::InvalidPath);
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("no/such/folder/x.db")); }), err::InvalidPath);
}

TEST_F(DatabaseFiles, ExclusiveOpenConflictsWithAnyOtherOpenInTheProcess)
{
    create()->close();
    auto shared = open();
    // The password is right, so only the shared handle still open can be the reason for the
    // refusal.
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("test.db"), QStringLiteral("secret"), true); }),
              err::FileInUse);
    auto second = open(); // shared opens go together
    shared->close();
    second->close();

    auto exclusive = open(QStringLiteral("test.db"), QStringLiteral("secret"), true);
    EXPECT_EQ(errorOf([&] { open(); }), err::FileInUse);
    exclusive->close();
    EXPECT_NO_THROW(open());
}

TEST_F(DatabaseFiles, HandlesToOneFileShareWhatTheyWrite)
{
    auto first = create();
    first->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
    auto second = open();
    // The process already holds this file open with the right password; a further open must still
    // check the password it is given instead of just joining the open file.
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("test.db"), QStringLiteral("wrong")); }),
              err::NotValidPassword);
    // Both inserts belong to one step that is still open when the second handle writes. If each
    // handle locked the file for itself, the second insert would run into the first one's lock.
    WriteStep step(QStringLiteral("both handles"));
    first->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('x')"));
    second->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('y')")); // no self-locking
    step.end();
    // The count is read through the second handle, so 2 means that it also sees the row written
    // through the first.
    EXPECT_EQ(second->openRecordset(QStringLiteral("T"))->recordCount(), 2);
}

TEST_F(DatabaseFiles, ClosedHandleIsInvalid)
{
    auto db = create();
    db->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
    // The recordset is opened before the close, to show that closing a handle also makes the
    // recordsets opened from it invalid.
    auto set = db->openRecordset(QStringLiteral("T"));
    db->close();
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("DELETE FROM T")); }), err::ObjectInvalid);
    EXPECT_EQ(errorOf([&] { db->tableNames(); }), err::ObjectInvalid);
    EXPECT_EQ(errorOf([&] { set->recordCount(); }), err::ObjectInvalid);
}

TEST_F(DatabaseFiles, ReadOnlyHandleRefusesWrites)
{
    create()->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
    auto reader = defaultWorkspace()->openDatabase(path(QStringLiteral("test.db")), false, true,
                                                   openText(QStringLiteral("secret")));
    // The table is empty, so the refusal cannot depend on rows being changed: the statement itself
    // is refused on a read-only handle.
    EXPECT_EQ(errorOf([&] { reader->execute(QStringLiteral("DELETE FROM T")); }), err::ReadOnly);
    auto set = reader->openRecordset(QStringLiteral("T"));
    // Opening the recordset is allowed; the error comes from addNew already, before a field is set
    // or a row is saved.
    EXPECT_EQ(errorOf([&] { set->addNew(); }), err::ReadOnly);
}

TEST_F(DatabaseFiles, ChangePasswordReKeysTheFile)
{
    makeFilledFile(QStringLiteral("k.db"), QStringLiteral("old"));
    auto shared = open(QStringLiteral("k.db"), QStringLiteral("old"));
    // This is the only handle and the old password is right, yet the change is refused: what
    // counts is that the file was opened shared, not how many handles there are.
    EXPECT_EQ(errorOf([&] { shared->changePassword(QStringLiteral("old"), QStringLiteral("new")); }),
              err::SharedPasswordChange);
    shared->close();

    auto db = open(QStringLiteral("k.db"), QStringLiteral("old"), true);
    // A wrong old password must leave both the file and the handle as they were, since the next
    // call changes the password through this same handle.
    EXPECT_EQ(errorOf([&] { db->changePassword(QStringLiteral("bad"), QStringLiteral("new")); }),
              err::NotValidPassword);
    db->changePassword(QStringLiteral("old"), QStringLiteral("new"));
    db->close();

    EXPECT_EQ(errorOf([&] { open(QStringLiteral("k.db"), QStringLiteral("old")); }),
              err::NotValidPassword);
    auto reopened = open(QStringLiteral("k.db"), QStringLiteral("new"));
    EXPECT_EQ(reopened->openRecordset(QStringLiteral("Item"))->recordCount(), 3);
}

// The copy a change of password makes of a file it holds: the new file takes
// the new password and every row, the held file is only read, and a stop (the
// program's end) leaves no new file behind.
TEST_F(DatabaseFiles, ACopyIntoANewFileTakesItsPasswordAndAStopLeavesNoFile)
{
    makeFilledFile(QStringLiteral("held.db"), QStringLiteral("old"));
    // Reads the whole encrypted file, so that a single changed byte shows in the comparison at the
    // end.
    const auto wholeFile = [this] {
        QFile file(path(QStringLiteral("held.db")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray before = wholeFile();
    auto held = open(QStringLiteral("held.db"), QStringLiteral("old"), true);
    const QString copy = path(QStringLiteral("held.db.new"));

    // The callback answers true on question number `asked`. With 1 the copy stops at its first
    // question; with 3 it hears false twice and stops at the third, so even this small file must
    // make the copy ask at least three times.
    for (const int asked : {1, 3}) {
        SCOPED_TRACE(asked);
        int questions = 0;
        EXPECT_EQ(errorOf([&] {
                      held->copyIntoNewFile(copy, QStringLiteral("new"), [&] { return ++questions >= asked; });
                  }),
                  err::Stopped);
        EXPECT_FALSE(QFile::exists(copy));
        // SQLite's rollback journal carries the database's name with "-journal" added, so a
        // stopped copy has to clear away two possible files.
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral("-journal")));
    }

    // An empty callback means that nothing can stop the copy. It goes to the same path as the
    // stopped ones, so anything they had left there would make it fail with DatabaseExists.
    held->copyIntoNewFile(copy, QStringLiteral("new"), {});
    EXPECT_EQ(errorOf([&] { held->copyIntoNewFile(copy, QStringLiteral("new"), {}); }), err::DatabaseExists);
    held->close();
    // The comparison comes after the close, so it also covers whatever closing the handle might
    // write.
    EXPECT_EQ(wholeFile(), before);
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("held.db.new"), QStringLiteral("old")); }), err::NotValidPassword);
    auto made = open(QStringLiteral("held.db.new"), QStringLiteral("new"));
    EXPECT_EQ(made->openRecordset(QStringLiteral("Item"))->recordCount(), 3);
}

// A request that the commit before the copy resumes, and that writes again at
// once, has that write stored and told a success before the copy begins (the
// copy cannot begin inside a transaction), and the copy holds both writes.
TEST_F(DatabaseFiles, ACopyIntoANewFileBeginsOnceEveryWriteTheCommitResumesIsStored)
{
    makeFilledFile(QStringLiteral("busy.db"), QStringLiteral("old"));
    auto db = open(QStringLiteral("busy.db"), QStringLiteral("old"));
    const auto insertItem = [&db](const QString &code) {
        return writeStep(QStringLiteral("Insert"), [&] {
            db->execute(QStringLiteral("INSERT INTO Item (Code, Qty) VALUES (?, 1)"), {code});
        });
    };
    std::optional<CommitTicket> again;
    // The coroutine uses the captures through this lambda object, so the lambda has to outlive the
    // request; the ticket is passed by value and lives in the coroutine's own frame.
    const auto writesAgainOnceStored = [&](CommitTicket first) -> QCoro::Task<> {
        co_await first;
        again = insertItem(QStringLiteral("AGAIN"));
        try {
            // A failed commit is thrown here as a DbError. It is caught so that the request still
            // finishes and the test can report the failure from `again`.
            co_await *again;
        } catch (const DbError &) {
            // told by its ticket
        }
    };
    // The first insert runs now, and the request then waits at its first co_await. Nothing here
    // commits it, so it is the copy below that does, and that resumes the request in the middle of
    // the call.
    const QCoro::Task<> request = writesAgainOnceStored(insertItem(QStringLiteral("FIRST")));

    db->copyIntoNewFile(path(QStringLiteral("busy.db.new")), QStringLiteral("new"), {});
    // A value here proves that the request was resumed during the copy; the lines below read the
    // ticket and need it to be there.
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->stored()) << qPrintable(again->failure());
    EXPECT_TRUE(request.isReady());
    db->close();
    auto made = open(QStringLiteral("busy.db.new"), QStringLiteral("new"));
    // Three rows from makeFilledFile plus FIRST and AGAIN make five; four would mean that the copy
    // began before the second write was stored.
    EXPECT_EQ(made->openRecordset(QStringLiteral("Item"))->recordCount(), 5);
}

TEST_F(DatabaseFiles, PasswordCanBeAddedToAFileWithoutOne)
{
    makeFilledFile(QStringLiteral("plain.db"), QString());
    EXPECT_TRUE(firstBytes(path(QStringLiteral("plain.db"))).startsWith("SQLite format 3"));
    auto db = open(QStringLiteral("plain.db"), QString(), true);
    // The copy with the password takes the file's place in one rename over
    // it: the file is never missing.
    QStringList steps;
    // The watch holds a reference to `steps`, so it is taken off again right after the change of
    // password, which also keeps the events of the later close and open out of the list.
    cc::os::setFileEventWatch([&steps](cc::os::FileEvent event, const QString &from, const QString &to) {
        if (event == cc::os::FileEvent::Rename || event == cc::os::FileEvent::Remove)
            steps << QFileInfo(from).fileName() + QStringLiteral(" -> ") + QFileInfo(to).fileName();
    });
    db->changePassword(QString(), QStringLiteral("now"));
    cc::os::setFileEventWatch({});
    // The list must hold this one entry: removing plain.db first and then renaming would give two,
    // with a moment in between when the file is missing.
    EXPECT_EQ(steps, QStringList{QStringLiteral("plain.db.cc-rekey -> plain.db")});
    db->close();
    EXPECT_FALSE(firstBytes(path(QStringLiteral("plain.db"))).startsWith("SQLite format 3"));
    auto reopened = open(QStringLiteral("plain.db"), QStringLiteral("now"));
    EXPECT_EQ(reopened->openRecordset(QStringLiteral("Item"))->recordCount(), 3);
}

TEST_F(DatabaseFiles, CompactionKeepsRowsIndexesAndGivenPassword)
{
    makeFilledFile(QStringLiteral("src.db"), QStringLiteral("pw"));
    auto &engine = Engine::instance();
    const QString src = path(QStringLiteral("src.db"));
    const QString dst = path(QStringLiteral("dst.db"));

    auto held = open(QStringLiteral("src.db"), QStringLiteral("pw"));
    EXPECT_EQ(errorOf([&] { engine.compactDatabase(src, dst, QStringLiteral("pw"), QStringLiteral("pw")); }),
              err::FileInUse);
    held->close();
    EXPECT_EQ(errorOf([&] { engine.compactDatabase(src, dst, QStringLiteral("bad"), QStringLiteral("pw")); }),
              err::NotValidPassword);
    // The failed attempt must leave no target file, or the compaction below would end in
    // DatabaseExists.
    EXPECT_FALSE(QFile::exists(dst));

    engine.compactDatabase(src, dst, QStringLiteral("pw"), QStringLiteral("pw2"));
    EXPECT_EQ(errorOf([&] { engine.compactDatabase(src, dst, QStringLiteral("pw"), QStringLiteral("pw")); }),
              err::DatabaseExists);
    EXPECT_FALSE(firstBytes(dst).startsWith("SQLite format 3"));
    // The refused second compaction asked for "pw" as the new password, so this also shows that it
    // left the finished file alone, still under "pw2".
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("dst.db"), QStringLiteral("pw")); }), err::NotValidPassword);

    auto db = open(QStringLiteral("dst.db"), QStringLiteral("pw2"));
    // The statement names no order, so the compacted file must also keep the rows in the order
    // they were inserted.
    EXPECT_EQ(column(*db, QStringLiteral("Select * from Item"), QStringLiteral("Code")),
              (QVariantList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
    const TableDef def = db->tableDef(QStringLiteral("Item"));
    // An assertion rather than an expectation, because the next lines read the first index and
    // would go out of range on an empty list.
    ASSERT_EQ(def.indexes().size(), 1);
    EXPECT_EQ(def.indexes()[0].name, QStringLiteral("Ndex"));
    EXPECT_EQ(def.indexes()[0].field, QStringLiteral("Code"));
    EXPECT_EQ(def.field(QStringLiteral("Code"))->size, 12);
}

} // namespace

} // namespace database_files_test

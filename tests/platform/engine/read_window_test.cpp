// Reads within a few milliseconds share one read transaction per file: while
// the window lasts another process cannot commit to the file, once it ends it
// can; a turn that reads for longer than the window lets a waiting writer in
// all the same; a write meanwhile ends the reads' transaction first and is
// stored as before; reads after it see it; closing the file's last handle ends it.
#include "support/DbTestSupport.h"
#include "support/OutsideWriter.h"

#include "platform/engine/GroupCommit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace cc::engine::test {
namespace read_window_test {

namespace {

// A writer of another process: one that does not wait for locks (true when
// its row was committed), or one that waits up to `busyMs`.
class CodeWriter : public OutsideWriter
{
public:
    explicit CodeWriter(const QString &path, int busyMs = 0)
        : OutsideWriter(path, QStringLiteral("secret"), busyMs) {}

    bool insert(const char *code) { return run(QByteArray("INSERT INTO T (Code) VALUES ('") + code + "')"); }
};

// Lets the event loop run long enough for the read window to end.
void endTheWindow()
{
    QDeadlineTimer deadline(100);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ReadWindows : public DbTest
{
protected:
    std::shared_ptr<Database> table()
    {
        auto db = create();
        db->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
        db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('a')"));
        GroupCommit::commitNow();
        return db;
    }

    QStringList codes(Database &db)
    {
        QStringList found;
        for (const QVariant &code : column(db, QStringLiteral("SELECT Code FROM T ORDER BY Code"), QStringLiteral("Code")))
            found << code.toString();
        return found;
    }
};

} // namespace

TEST_F(ReadWindows, AnotherProcessCommitsOnceTheReadWindowHasEnded)
{
    auto db = table();
    endTheWindow();
    CodeWriter other(path(QStringLiteral("test.db")));

    EXPECT_EQ(codes(*db), QStringList{QStringLiteral("a")});
    EXPECT_EQ(codes(*db), QStringList{QStringLiteral("a")});
    EXPECT_FALSE(other.insert("x")) << "the window's reads hold the file";

    endTheWindow();
    EXPECT_TRUE(other.insert("b"));
    EXPECT_EQ(codes(*db), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(ReadWindows, AWriterWaitingThroughALongTurnOfReadsGetsInAfterAWindow)
{
    // The loop never runs meanwhile: only the reads can end their window.
    auto db = table();
    {
        WriteStep step(QStringLiteral("add"));
        db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('b')"));
        step.end();
    }
    GroupCommit::commitNow();
    endTheWindow();
    std::shared_ptr<Recordset> walked;
    const auto walk = [&walked] {
        walked->moveNext();
        if (walked->eof())
            walked->moveFirst();
        walked->value(QStringLiteral("Code"));
    };
    const struct {
        const char *reads;
        std::function<void()> first, next;
    } cases[] = {
        {"a record set opened again and again", [&] { codes(*db); }, [&] { codes(*db); }},
        {"the rows of one record set, one by one",
         [&] { walked = db->openRecordset(QStringLiteral("T"), RecordsetType::Table); }, walk},
    };
    CodeWriter other(path(QStringLiteral("test.db")), 10000);
    for (const auto &c : cases) {
        c.first(); // holds the file
        std::atomic<bool> committed{false};
        std::thread writer([&other, &committed] { committed = other.insert("w"); });
        const QDeadlineTimer deadline(3000);
        while (!committed && !deadline.hasExpired())
            c.next();
        const bool gotIn = committed;
        endTheWindow();
        writer.join();
        EXPECT_TRUE(gotIn) << c.reads;
        EXPECT_TRUE(CodeWriter(path(QStringLiteral("test.db"))).insert("z")) << c.reads << ": the last window ended";
    }
    walked->close();
}

TEST_F(ReadWindows, AWriteAfterReadsInTheWindowIsStoredAndSeen)
{
    auto db = table();
    endTheWindow();
    EXPECT_EQ(codes(*db), QStringList{QStringLiteral("a")});
    {
        WriteStep step(QStringLiteral("add"));
        db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('c')"));
        step.end();
    }
    EXPECT_EQ(codes(*db), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    endTheWindow();

    CodeWriter other(path(QStringLiteral("test.db")));
    EXPECT_TRUE(other.insert("d")) << "the commit ended the window's transactions";
    EXPECT_EQ(codes(*db), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST_F(ReadWindows, AFileReadOnAThreadThatEndedIsFreedByTheCloseOfItsLastHandle)
{
    // The thread ends before its window does; the file is closed from here.
    auto db = table();
    endTheWindow();
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    QStringList read;
    QMetaObject::invokeMethod(&context, [&] {
        read = codes(*db);
        thread.quit();
    }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(thread.wait(10000));
    EXPECT_EQ(read, QStringList{QStringLiteral("a")});

    db->close();
    CodeWriter other(path(QStringLiteral("test.db")));
    EXPECT_TRUE(other.insert("f"));
}

TEST_F(ReadWindows, ClosingTheLastHandleEndsTheReadsOfItsFile)
{
    auto db = table();
    endTheWindow();
    EXPECT_EQ(codes(*db), QStringList{QStringLiteral("a")});
    db->close();
    CodeWriter other(path(QStringLiteral("test.db")));
    EXPECT_TRUE(other.insert("e"));
}

} // namespace read_window_test
} // namespace cc::engine::test

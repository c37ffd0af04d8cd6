// Reads within a few milliseconds share one read transaction per file: while
// the window lasts another process cannot commit to the file, once it ends it
// can; a turn that reads for longer than the window lets a waiting writer in
// all the same, also when the turn goes on reading only another file; a write
// meanwhile ends the reads' transaction first and is stored as before; reads
// after it see it; closing the file's last handle ends it. A row that another
// process writes within a turn of reads, under the id of a row it deleted,
// does not turn up in a record set whose query does not select it.
#include "CodeTableTest.h"
#include "support/DbTestSupport.h"
#include "support/OutsideWriter.h"
#include "support/TextPrinters.h"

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

class ReadWindows : public CodeTableTest
{
protected:
    // The table of codes holding "a".
    std::shared_ptr<Database> table(const QString &file = QStringLiteral("test.db"))
    {
        auto db = CodeTableTest::table(file);
        db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('a')"));
        GroupCommit::commitNow();
        return db;
    }

    // Orders 1, 2 and 3 of customer C1 in a file of their own.
    std::shared_ptr<Database> orders(const QString &file)
    {
        auto db = create(file);
        db->execute(QStringLiteral("CREATE TABLE Orders (OrderNo Long, Customer Text(5))"));
        for (int order = 1; order <= 3; ++order)
            db->execute(QStringLiteral("INSERT INTO Orders (OrderNo, Customer) VALUES (?, 'C1')"), {order});
        GroupCommit::commitNow();
        return db;
    }

    // Another program deletes order 3 and adds order 9 of customer C2, which
    // the engine gives the row id that order 3 had, while this turn goes on
    // reading the file; true once it did.
    bool replaceTheLastOrder(Database &db, const QString &file)
    {
        OutsideWriter other(path(file), QStringLiteral("secret"), 10000);
        std::atomic<bool> committed{false};
        std::thread writer([&other, &committed] {
            committed = other.run("BEGIN IMMEDIATE; DELETE FROM Orders WHERE OrderNo = 3; "
                                  "INSERT INTO Orders (OrderNo, Customer) VALUES (9, 'C2'); COMMIT");
        });
        const QDeadlineTimer deadline(3000);
        while (!committed && !deadline.hasExpired())
            db.tableExists(QStringLiteral("Orders"));
        const bool gotIn = committed;
        if (!gotIn)
            endTheWindow(); // lets it finish
        writer.join();
        return gotIn;
    }

    // Every order in the file, as "order/customer".
    QStringList storedOrders(Database &db)
    {
        QStringList found;
        for (const QVariant &order : column(db, QStringLiteral("SELECT OrderNo & '/' & Customer AS Listed FROM Orders"),
                                            QStringLiteral("Listed")))
            found << order.toString();
        return found;
    }
};

// The current row of a listing of orders as "order/customer", or "deleted".
QString listedOrder(Recordset &set)
{
    try {
        return set.value(QStringLiteral("OrderNo")).toString() + u'/' + set.value(QStringLiteral("Customer")).toString();
    } catch (const DbError &error) {
        return error.number() == err::RecordDeleted ? QStringLiteral("deleted") : error.description();
    }
}

} // namespace

TEST_F(ReadWindows, AnotherProcessCommitsOnceTheReadWindowHasEnded)
{
    auto db = table();
    endTheWindow();
    CodeWriter other(path(QStringLiteral("test.db")));

    EXPECT_EQ(rows(*db), QStringList{QStringLiteral("a")});
    EXPECT_EQ(rows(*db), QStringList{QStringLiteral("a")});
    EXPECT_FALSE(other.insert("x")) << "the window's reads hold the file";

    endTheWindow();
    EXPECT_TRUE(other.insert("b"));
    EXPECT_EQ(rows(*db), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(ReadWindows, AWriterWaitingThroughALongTurnOfReadsGetsInAfterAWindow)
{
    // The loop never runs meanwhile: only the reads can end their window.
    // The file written to, and another that some cases read after reading it once.
    auto db = table();
    auto second = table(QStringLiteral("second.db"));
    {
        WriteStep step(QStringLiteral("add"));
        for (Database *file : {db.get(), second.get()})
            file->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('b')"));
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
        {"a record set opened again and again", [&] { rows(*db); }, [&] { rows(*db); }},
        {"the rows of one record set, one by one",
         [&] { walked = db->openRecordset(QStringLiteral("T"), RecordsetType::Table); }, walk},
        {"a record set of another file opened again and again", [&] { rows(*db); }, [&] { rows(*second); }},
        {"the rows of another file's record set, one by one",
         [&] {
             rows(*db);
             walked = second->openRecordset(QStringLiteral("T"), RecordsetType::Table);
         },
         walk},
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
    EXPECT_EQ(rows(*db), QStringList{QStringLiteral("a")});
    {
        WriteStep step(QStringLiteral("add"));
        db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('c')"));
        step.end();
    }
    EXPECT_EQ(rows(*db), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    endTheWindow();

    CodeWriter other(path(QStringLiteral("test.db")));
    EXPECT_TRUE(other.insert("d")) << "the commit ended the window's transactions";
    EXPECT_EQ(rows(*db), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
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
        read = rows(*db);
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
    EXPECT_EQ(rows(*db), QStringList{QStringLiteral("a")});
    db->close();
    CodeWriter other(path(QStringLiteral("test.db")));
    EXPECT_TRUE(other.insert("e"));
}

TEST_F(ReadWindows, AListingDoesNotShowARowAnotherProgramAddsUnderTheIdOfOneItDeleted)
{
    // The queries select customer C1's orders; order 9 is C2's.
    const struct {
        const char *query;
        QVariantList params;
    } cases[] = {
        {"Select * from Orders Where Customer = 'C1'", {}},
        {"Select OrderNo, Customer from Orders Where Customer = ? Order By OrderNo", {QStringLiteral("C1")}},
        {"Select TOP 5 * from Orders Where OrderNo < 0 Or Customer = ?", {QStringLiteral("C1")}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString file = QStringLiteral("orders%1.db").arg(++n);
        auto db = orders(file);
        auto set = db->openRecordset(QLatin1String(c.query), RecordsetType::Dynaset, c.params);
        QStringList listed{listedOrder(*set)};
        ASSERT_TRUE(replaceTheLastOrder(*db, file)) << c.query;
        for (set->moveNext(); !set->eof(); set->moveNext())
            listed << listedOrder(*set);
        EXPECT_EQ(listed, (QStringList{QStringLiteral("1/C1"), QStringLiteral("2/C1"), QStringLiteral("deleted")}))
            << c.query;
        set->close();
    }
}

TEST_F(ReadWindows, AChangeThroughAListingLeavesARowAnotherProgramAddedUnderTheIdOfItsRowAlone)
{
    // The listing read order 3 before the other program replaced it.
    const struct {
        const char *change;
        std::function<void(Recordset &)> make;
    } cases[] = {
        {"deleting it", [](Recordset &set) { set.remove(); }},
        {"changing it",
         [](Recordset &set) {
             set.edit();
             set.setValue(QStringLiteral("Customer"), QStringLiteral("C3"));
             set.update();
         }},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString file = QStringLiteral("orders%1.db").arg(++n);
        auto db = orders(file);
        auto set = db->openRecordset(QStringLiteral("Select * from Orders Where Customer = ?"), RecordsetType::Dynaset,
                                     {QStringLiteral("C1")});
        set->moveLast();
        ASSERT_EQ(listedOrder(*set), QStringLiteral("3/C1")) << c.change;
        ASSERT_TRUE(replaceTheLastOrder(*db, file)) << c.change;
        EXPECT_EQ(errorOf([&] { c.make(*set); }), err::RecordDeleted) << c.change;
        set->close();
        EXPECT_EQ(storedOrders(*db), (QStringList{QStringLiteral("1/C1"), QStringLiteral("2/C1"), QStringLiteral("9/C2")}))
            << c.change;
    }
}

} // namespace read_window_test
} // namespace cc::engine::test

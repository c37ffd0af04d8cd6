// An index built with a stop check: a stop while the engine builds it undoes
// that index alone (the writes made before it are stored, not lost with it),
// the file takes further writes and the same index again, and inside a write
// step the build is refused, since a stop would end the step's transaction.
// A request that the commit before the build resumes, and that writes again
// at once, has that write stored and its commit told a success, whether the
// build is stopped (before it begins or as it runs) or not.
#include "support/DbTestSupport.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Statement.h"

#include <QCoro/QCoroTask>

#include <optional>

#include <sqlite3.h>

namespace stoppable_index_build_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

const QString kTable = QStringLiteral("Calls");
const IndexDef kIndex{QStringLiteral("Salesman"), QStringLiteral("Salesman")};

class StoppableIndexBuild : public DbTest
{
protected:
    void SetUp() override { db_ = callsFile(QStringLiteral("test.db")); }

    // A new file `name` with the table of calls.
    std::shared_ptr<Database> callsFile(const QString &name)
    {
        auto db = create(name);
        db->execute(QStringLiteral("CREATE TABLE Calls (Salesman Text(12), Amount Long)"));
        // Rows enough for the engine to ask the check while it builds.
        db->execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) VALUES ('FIRST', 1)"));
        for (int i = 0; i < 12; ++i)
            db->execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) SELECT Salesman, Amount + 1 FROM Calls"));
        return db;
    }

    int rows()
    {
        auto set = db_->openRecordset(kTable);
        const int count = set->recordCount();
        set->close();
        return count;
    }

    std::shared_ptr<Database> db_;
};

// A step of one row of `salesman`.
CommitTicket insertCall(Database &db, const QString &salesman)
{
    return writeStep(QStringLiteral("Insert"), [&] {
        db.execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) VALUES (?, 0)"), {salesman});
    });
}

// A request that writes once more as soon as its first write is stored, and
// waits for the commit of that write in turn.
QCoro::Task<> writesAgainOnceStored(Database &db, CommitTicket first, std::optional<CommitTicket> &again)
{
    co_await first;
    again = insertCall(db, QStringLiteral("AGAIN"));
    try {
        co_await *again;
    } catch (const DbError &) {
        // told by its ticket
    }
}

// What another connection finds stored in the file: whether the table of
// calls has an index, and the rows of `salesman`.
struct Stored {
    bool index = false;
    qint64 rows = 0;
};

Stored storedIn(const QString &path, const QString &salesman)
{
    sqlite3 *db = FileConnection::openRaw(path, KeyRing::rawKey(QStringLiteral("secret")));
    Stored stored;
    // The table has no other index.
    Statement index(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"));
    index.bindAll({kTable});
    stored.index = index.step() && sqlite3_column_int64(index.handle(), 0) > 0;
    Statement rows(db, QStringLiteral("SELECT count(*) FROM Calls WHERE Salesman = ?"));
    rows.bindAll({salesman});
    stored.rows = rows.step() ? sqlite3_column_int64(rows.handle(), 0) : -1;
    sqlite3_close_v2(db);
    return stored;
}

} // namespace

TEST_F(StoppableIndexBuild, AStopUndoesTheIndexAloneAndTheFileGoesOn)
{
    // A write of the turn, not committed yet when the build begins.
    db_->execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) VALUES ('LAST', 0)"));
    const int written = rows();
    EXPECT_EQ(errorOf([&] { db_->createIndex(kTable, kIndex, [] { return true; }); }), err::Stopped);
    EXPECT_FALSE(db_->indexNames(kTable).contains(kIndex.name));

    db_->close();
    Engine::instance().closeAll();
    db_ = open();
    EXPECT_EQ(rows(), written);
    EXPECT_FALSE(db_->indexNames(kTable).contains(kIndex.name));

    {
        WriteStep step(QStringLiteral("writes"));
        db_->execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) VALUES ('NEXT', 0)"));
        EXPECT_EQ(errorOf([&] { db_->createIndex(kTable, kIndex, [] { return false; }); }), err::WriteStepOpen);
        step.end();
    }
    db_->createIndex(kTable, kIndex, [] { return false; });
    db_->close();
    Engine::instance().closeAll();
    db_ = open();
    EXPECT_EQ(rows(), written + 1);
    EXPECT_TRUE(db_->indexNames(kTable).contains(kIndex.name));
}

TEST_F(StoppableIndexBuild, AWriteTheCommitResumesIsNeverInTheBuildsTransaction)
{
    enum class Stop { AtOnce, OnceTheWriteIsStored, Never };
    const struct {
        const char *what;
        Stop stop;
    } cases[] = {
        {"stopped at once", Stop::AtOnce},
        {"stopped as it builds", Stop::OnceTheWriteIsStored},
        {"built to its end", Stop::Never},
    };
    int file = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("calls%1.db").arg(++file);
        auto db = callsFile(name);

        std::optional<CommitTicket> again;
        const QCoro::Task<> request = writesAgainOnceStored(*db, insertCall(*db, QStringLiteral("REQUEST")), again);
        const StopCheck stop = [&] {
            return c.stop == Stop::AtOnce || (c.stop == Stop::OnceTheWriteIsStored && again && again->settled());
        };
        const int error = errorOf([&] { db->createIndex(kTable, kIndex, stop); });
        EXPECT_EQ(error, c.stop == Stop::Never ? 0 : err::Stopped);
        if (c.stop != Stop::AtOnce) {
            // The build began once the request's second write was stored, as
            // its ticket tells it: the index's transaction held the index alone,
            // stored (or not) apart from that write, and no write waits.
            ASSERT_TRUE(again.has_value());
            EXPECT_TRUE(again->stored()) << qPrintable(again->failure());
            EXPECT_TRUE(request.isReady());
            EXPECT_FALSE(GroupCommit::pending());
            const Stored stored = storedIn(path(name), QStringLiteral("AGAIN"));
            EXPECT_EQ(stored.rows, 1);
            EXPECT_EQ(stored.index, c.stop == Stop::Never);
        }

        GroupCommit::commitNow(); // what a stop left to the turn's commit, if anything
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(again->stored()) << qPrintable(again->failure());
        EXPECT_TRUE(request.isReady());
        EXPECT_EQ(storedIn(path(name), QStringLiteral("REQUEST")).rows, 1);
        EXPECT_EQ(storedIn(path(name), QStringLiteral("AGAIN")).rows, 1);
        EXPECT_EQ(storedIn(path(name), QStringLiteral("AGAIN")).index, c.stop == Stop::Never);
        db->close();
    }
}

} // namespace stoppable_index_build_test

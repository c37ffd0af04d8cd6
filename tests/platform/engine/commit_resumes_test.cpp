// The commit that a close, an index built on its own or a re-key makes first
// resumes, within that call, the requests that waited for it; they go on
// with what they do, and may close or open handles. A request that closes
// the handle being closed finds it closed already, handles it opens in the
// workspace being closed are closed too, and a call whose handle a resumed
// request closed fails as on any closed handle: nothing uses the file's
// connection once its handle has let it go.
#include "CodeTableTest.h"

#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace cc::engine::test {
namespace commit_resumes_test {

namespace {

// A request that writes a row, waits for the commit, then does `after`.
QCoro::Task<> writeThen(Database &db, QString row, std::function<void()> after, bool &done)
{
    CommitTicket stored;
    {
        WriteStep step(QStringLiteral("WriteThen"));
        db.execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {row});
        stored = step.end();
    }
    co_await stored;
    after();
    done = true;
}

class CommitResumes : public CodeTableTest {};

} // namespace

TEST_F(CommitResumes, ARequestThatClosesTheHandleBeingClosedFindsItClosed)
{
    auto db = table();
    bool done = false;
    auto request = writeThen(*db, QStringLiteral("a"), [&] { db->close(); }, done);
    ASSERT_FALSE(done); // it waits for the commit
    db->close();        // the last handle: its commit resumes the request inside
    EXPECT_TRUE(done);
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(defaultWorkspace()->databaseCount(), 0);
    auto again = open();
    EXPECT_EQ(rows(*again), QStringList{QStringLiteral("a")});
}

TEST_F(CommitResumes, AHandleARequestOpensWhileItsWorkspaceClosesIsClosedToo)
{
    auto db = table();
    table(QStringLiteral("other.db"))->close();
    std::shared_ptr<Database> opened;
    bool done = false;
    auto request = writeThen(*db, QStringLiteral("a"), [&] { opened = open(QStringLiteral("other.db")); }, done);
    defaultWorkspace()->close();
    ASSERT_TRUE(done);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->isOpen());
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(defaultWorkspace()->databaseCount(), 0);
}

TEST_F(CommitResumes, ACallWhoseHandleTheResumedRequestClosedFailsAsOnAClosedHandle)
{
    const struct {
        const char *what;
        std::function<void(Database &)> call;
    } cases[] = {
        {"an index built on its own",
         [](Database &db) { db.createIndex(QStringLiteral("T"), IndexDef{QStringLiteral("Ndex"), QStringLiteral("Code")}, [] { return false; }); }},
        {"a re-key", [](Database &db) { db.changePassword(QStringLiteral("secret"), QStringLiteral("other")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto db = table();
        // The re-key wants the file alone.
        db->close();
        db = open(QStringLiteral("test.db"), QStringLiteral("secret"), true);
        bool done = false;
        auto request = writeThen(*db, QStringLiteral("a"), [&] { db->close(); }, done);
        const std::shared_ptr<Database> held = db;
        EXPECT_EQ(errorOf([&] { c.call(*held); }), int(err::ObjectInvalid));
        EXPECT_TRUE(done);
        auto again = open();
        EXPECT_EQ(rows(*again), QStringList{QStringLiteral("a")});
        again->close();
        QFile::remove(path(QStringLiteral("test.db")));
    }
}

} // namespace commit_resumes_test
} // namespace cc::engine::test

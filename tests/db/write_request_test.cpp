// The reply of a request that writes: chosen only once its write step's commit
// has settled, "done" for stored writes, the failure reply otherwise.
#include "db/WriteRequest.h"

#include "platform/engine/GroupCommit.h"
#include "platform/engine/WriteStep.h"
#include "support/AwaitTask.h"
#include "support/DbTestSupport.h"
#include "support/OutsideReader.h"

#include <stdexcept>

namespace write_request_test {

using namespace cc::engine;

namespace {

class WriteRequestTest : public test::DbTest {
protected:
    void SetUp() override
    {
        db_ = create();
        db_->execute(QStringLiteral("CREATE TABLE T (Code Text(10))"));
        GroupCommit::commitNow(); // the table is stored before any request
    }

    // The reply of a request that inserts `code`, failing after its write when told to.
    QString reply(const QString &code, bool fails = false)
    {
        const std::function<void()> writes = [&] {
            db_->execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {code});
            if (fails)
                throw std::runtime_error("the row is locked");
        };
        const cc::db::WriteReplies replies{QStringLiteral("@@Done@@"),
                                           [](const QString &reason) { return QStringLiteral("@@Failed@@") + reason; }};
        return cc::test::awaitTask(cc::db::replyAfterWrites(QStringLiteral("Insert"), writes, replies));
    }

    QVariantList codes() { return column(*db_, QStringLiteral("SELECT Code FROM T"), QStringLiteral("Code")); }

    std::shared_ptr<Database> db_;
};

} // namespace

TEST_F(WriteRequestTest, StoredWritesAreAnsweredDone)
{
    EXPECT_EQ(reply(QStringLiteral("a")), QStringLiteral("@@Done@@"));
    EXPECT_EQ(codes(), QVariantList{QStringLiteral("a")});
    EXPECT_EQ(WriteStep::current(), nullptr);
}

TEST_F(WriteRequestTest, WritesThatFailAreUndoneAndAnsweredWithTheirReason)
{
    EXPECT_EQ(reply(QStringLiteral("b"), true), QStringLiteral("@@Failed@@the row is locked"));
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_EQ(WriteStep::current(), nullptr);
}

TEST_F(WriteRequestTest, ACommitThatFailsIsAnsweredWithTheFailureNotDone)
{
    test::OutsideReader reader(path(QStringLiteral("test.db")), QStringLiteral("secret"));
    const QString answer = reply(QStringLiteral("c"));
    reader.release();
    EXPECT_TRUE(answer.startsWith(QStringLiteral("@@Failed@@"))) << qPrintable(answer);
    EXPECT_TRUE(codes().isEmpty());
}

TEST_F(WriteRequestTest, ARequestWhoseStepCannotBeginWritesNothing)
{
    WriteStep other(QStringLiteral("Other")); // left open, as a wrong request would
    const QString answer = reply(QStringLiteral("d"));
    other.rollback();
    EXPECT_TRUE(answer.startsWith(QStringLiteral("@@Failed@@"))) << qPrintable(answer);
    EXPECT_TRUE(codes().isEmpty());
}

} // namespace write_request_test

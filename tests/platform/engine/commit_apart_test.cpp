// Writes committed apart: the step of a file that one piece of work alone
// fills is committed with that file alone, after the writes other requests
// made so far, also those that the first commits' replies made at once. A
// commit of the file that fails fails that step and no other write; requests
// that write again every time they are resumed leave the step for a later turn.
#include "CodeTableTest.h"
#include "support/DbTestSupport.h"
#include "support/OutsideReader.h"

#include "platform/engine/CommitApart.h"
#include "platform/engine/GroupCommit.h"

#include <QCoro/QCoroTask>


namespace cc::engine::test {
namespace commit_apart_test {

namespace {

// A request's write of one code, as one step.
CommitTicket insertApartCode(Database &db, const QString &code)
{
    return writeStep(QStringLiteral("Insert"),
                     [&] { db.execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {code}); });
}

class CommitApart : public CodeTableTest {
protected:
    // Codes as long as "client".
    std::shared_ptr<Database> table(const QString &name) { return CodeTableTest::table(name, 8); }
};

// A request that awaits its write's commit and then writes again, `more`
// times over.
QCoro::Task<> writesOnAsItIsStored(Database &db, CommitTicket stored, int more, int &written)
{
    co_await stored;
    for (int i = 0; i < more; ++i) {
        ++written;
        co_await insertApartCode(db, QStringLiteral("again%1").arg(i));
    }
}

TEST_F(CommitApart, AFailedCommitOfTheFileFailsItsStepAndNoOtherWrite)
{
    auto live = table(QStringLiteral("live.db"));
    auto own = table(QStringLiteral("own.db"));
    const CommitTicket client = insertApartCode(*live, QStringLiteral("client"));
    OutsideReader reader(path(QStringLiteral("own.db")), QStringLiteral("secret"));
    const std::optional<CommitTicket> apart = writeStepApart(QStringLiteral("Own"), [&] {
        own->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('own')"));
    });
    ASSERT_TRUE(apart.has_value());
    EXPECT_TRUE(apart->settled());
    EXPECT_FALSE(apart->stored());
    EXPECT_TRUE(client.stored()) << qPrintable(client.failure());
    reader.release();
    EXPECT_EQ(rows(*live), QStringList{QStringLiteral("client")});
    EXPECT_TRUE(rows(*own).isEmpty());
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(u' '));

    // Stored, and never in a commit of several files.
    const std::optional<CommitTicket> stored = writeStepApart(QStringLiteral("Own"), [&] {
        own->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('own')"));
    });
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->stored());
    EXPECT_EQ(rows(*own), QStringList{QStringLiteral("own")});
}

TEST_F(CommitApart, WritesMadeAsEarlierOnesAreStoredGoFirstUnlessTheyGoOnAndOn)
{
    const struct {
        const char *what;
        int more;   // writes the request makes, each as the one before is stored
        bool apart; // whether the step runs now
    } cases[] = {
        {"a reply that writes once more", 1, true},
        {"a reply that writes on and on", 20, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto live = table(QStringLiteral("live%1.db").arg(c.more));
        auto own = table(QStringLiteral("own%1.db").arg(c.more));
        int written = 0;
        const QCoro::Task<> request
            = writesOnAsItIsStored(*live, insertApartCode(*live, QStringLiteral("first")), c.more, written);
        bool ran = false;
        const std::optional<CommitTicket> apart = writeStepApart(QStringLiteral("Own"), [&] {
            ran = true;
            own->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('own')"));
        });
        EXPECT_EQ(apart.has_value(), c.apart);
        EXPECT_EQ(ran, c.apart);
        EXPECT_EQ(rows(*own).size(), c.apart ? 1 : 0);
        if (c.apart) {
            EXPECT_TRUE(apart->stored());
            EXPECT_TRUE(request.isReady());
            EXPECT_EQ(rows(*live), (QStringList{QStringLiteral("again0"), QStringLiteral("first")}));
        } else {
            EXPECT_LT(written, c.more) << "the request's writes were all taken in one go";
        }
        EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(u' '));
        for (int i = 0; i <= c.more && !request.isReady(); ++i)
            GroupCommit::commitNow();
        ASSERT_TRUE(request.isReady());
    }
}

} // namespace
} // namespace commit_apart_test
} // namespace cc::engine::test

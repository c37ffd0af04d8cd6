// A file whose last handle closed stays open a while, idle, so that the next
// open of it reads its schema no more; yet what is at the path is what an
// open finds: a file moved away, replaced or removed meanwhile, another
// process's writes, and work on the whole file (an exclusive open, a
// compaction, closing everything) all see the file as a fresh open would.
#include "support/DbTestSupport.h"
#include "support/OutsideWriter.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"

#include <QFile>

namespace cc::engine::test {
namespace kept_files_test {

namespace {

class KeptFiles : public DbTest
{
protected:
    // A file with table T holding `code`, closed.
    void makeFile(const QString &name, const QString &code)
    {
        auto db = create(name);
        db->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
        db->execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {code});
        GroupCommit::commitNow();
        db->close();
    }

    QVariantList codes(const QString &name)
    {
        auto db = open(name);
        const QVariantList found = column(*db, QStringLiteral("Select Code from T"), QStringLiteral("Code"));
        db->close();
        return found;
    }
};

} // namespace

TEST_F(KeptFiles, TheNextOpenTakesTheKeptConnectionUp)
{
    makeFile(QStringLiteral("a.db"), QStringLiteral("a"));
    const auto kept = FileConnection::find(path(QStringLiteral("a.db")));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->handles, 0);
    const int reads = kept->catalogue().reads();

    auto db = open(QStringLiteral("a.db"));
    EXPECT_EQ(FileConnection::find(path(QStringLiteral("a.db"))), kept);
    EXPECT_TRUE(db->tableExists(QStringLiteral("T")));
    EXPECT_EQ(kept->catalogue().reads(), reads);
    db->close();

    // A wrong password is refused as by a fresh open.
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("a.db"), QStringLiteral("wrong")); }), err::NotValidPassword);
}

TEST_F(KeptFiles, AFileMovedReplacedOrRemovedMeanwhileIsOpenedAsItIsNow)
{
    makeFile(QStringLiteral("a.db"), QStringLiteral("a"));
    makeFile(QStringLiteral("b.db"), QStringLiteral("b"));
    ASSERT_TRUE(FileConnection::find(path(QStringLiteral("a.db"))));

    // Put aside and another moved in, as a restore does.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("a.db")), path(QStringLiteral("a.aside"))));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("b.db")), path(QStringLiteral("a.db"))));
    EXPECT_EQ(codes(QStringLiteral("a.db")), QVariantList{QStringLiteral("b")});
    EXPECT_EQ(codes(QStringLiteral("a.aside")), QVariantList{QStringLiteral("a")});

    // Removed: made anew at the same path.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("a.db"))));
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("a.db")); }), err::FileNotFound);
    makeFile(QStringLiteral("a.db"), QStringLiteral("c"));
    EXPECT_EQ(codes(QStringLiteral("a.db")), QVariantList{QStringLiteral("c")});
}

TEST_F(KeptFiles, AKeptFileIsNeitherHeldFromAnotherProcessNorFromWorkOnTheWholeFile)
{
    makeFile(QStringLiteral("a.db"), QStringLiteral("a"));
    {
        OutsideWriter other(path(QStringLiteral("a.db")), QStringLiteral("secret"), 0);
        EXPECT_FALSE(other.fileInUse());
        EXPECT_TRUE(other.run("INSERT INTO T (Code) VALUES ('o')"));
    }
    EXPECT_EQ(codes(QStringLiteral("a.db")), (QVariantList{QStringLiteral("a"), QStringLiteral("o")}));

    auto exclusive = open(QStringLiteral("a.db"), QStringLiteral("secret"), true);
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("a.db")); }), err::FileInUse);
    exclusive->close();

    Engine::instance().compactDatabase(path(QStringLiteral("a.db")), path(QStringLiteral("compact.db")),
                                       QStringLiteral("secret"), QStringLiteral("secret"));
    EXPECT_EQ(codes(QStringLiteral("compact.db")), (QVariantList{QStringLiteral("a"), QStringLiteral("o")}));

    EXPECT_GT(FileConnection::keptCount(), 0);
    Engine::instance().closeAll();
    EXPECT_EQ(FileConnection::keptCount(), 0);
    EXPECT_FALSE(FileConnection::find(path(QStringLiteral("a.db"))));
}

} // namespace kept_files_test
} // namespace cc::engine::test

// A file whose last handle closed stays open a while, idle, so that the next
// open of it reads its schema no more; yet what is at the path is what an
// open finds: a file moved away, replaced or removed meanwhile, another
// process's writes, another program's writes over the file in place (a copy,
// a re-key), and work on the whole file (an exclusive open, a compaction,
// closing everything) all see the file as a fresh open would; and once its
// time is up the file is opened afresh.
#include "support/DbTestSupport.h"
#include "support/OutsideWriter.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/KeyRing.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <thread>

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

    QVariantList codes(const QString &name, const QString &password = QStringLiteral("secret"))
    {
        auto db = open(name, password);
        const QVariantList found = column(*db, QStringLiteral("Select Code from T"), QStringLiteral("Code"));
        db->close();
        return found;
    }
};

// Another program run to its end in `folder`: its exit code (-1 when it did
// not end), its messages passed on to the test's output.
int runOtherProgram(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The statement that gives the sqlcipher shell the key of `password`.
QString shellKey(const char *pragma, const QString &password)
{
    return QStringLiteral("PRAGMA %1 = \"%2\";")
        .arg(QLatin1String(pragma), QString::fromLatin1(KeyRing::keyText(KeyRing::rawKey(password))));
}

// Keeps closed files for `ms` while it lives.
class KeptTime
{
public:
    explicit KeptTime(qint64 ms) : before_(FileConnection::keptMs()) { FileConnection::setKeptMs(ms); }
    ~KeptTime() { FileConnection::setKeptMs(before_); }
    KeptTime(const KeptTime &) = delete;
    KeptTime &operator=(const KeptTime &) = delete;

private:
    qint64 before_;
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

TEST_F(KeptFiles, ItsOwnCommitAfterTheKeepIsNoChangeOfTheFile)
{
    // The last handle closes before the turn's writes are committed: the
    // file is kept first, then its commit writes it.
    auto db = create(QStringLiteral("a.db"));
    db->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
    db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('a')"));
    ASSERT_TRUE(GroupCommit::pending());
    db->close();
    ASSERT_FALSE(GroupCommit::pending());
    const auto kept = FileConnection::find(path(QStringLiteral("a.db")));
    ASSERT_TRUE(kept);
    const int reads = kept->catalogue().reads();

    EXPECT_EQ(codes(QStringLiteral("a.db")), QVariantList{QStringLiteral("a")});
    EXPECT_EQ(FileConnection::find(path(QStringLiteral("a.db"))), kept);
    EXPECT_EQ(kept->catalogue().reads(), reads);
}

TEST_F(KeptFiles, AConnectionKeptPastItsTimeIsNotTakenUp)
{
    makeFile(QStringLiteral("a.db"), QStringLiteral("a"));
    const auto kept = FileConnection::find(path(QStringLiteral("a.db")));
    ASSERT_TRUE(kept);

    const KeptTime shortTime(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto db = open(QStringLiteral("a.db"));
    const auto opened = FileConnection::find(path(QStringLiteral("a.db")));
    EXPECT_NE(opened.get(), kept.get());
    EXPECT_EQ(opened->handles, 1);
    EXPECT_TRUE(db->tableExists(QStringLiteral("T")));
    db->close();
}

TEST_F(KeptFiles, AFileAnotherProgramWroteInPlaceMeanwhileIsOpenedAsItIsNow)
{
    const struct {
        const char *what;
        // The other program and its arguments, run in the files' folder on the
        // kept file a.db, beside which lie the closed files b.db (holding "b")
        // and before.db (a copy of a.db before the server's last write).
        QStringList program;
        QString password; // a.db's afterwards
        QVariantList codes;
    } cases[] = {
        {"a copy of another file written over it",
         {QStringLiteral("cp"), QStringLiteral("b.db"), QStringLiteral("a.db")},
         QStringLiteral("secret"),
         {QStringLiteral("b")}},
        {"an earlier copy of itself written over it",
         {QStringLiteral("cp"), QStringLiteral("before.db"), QStringLiteral("a.db")},
         QStringLiteral("secret"),
         {QStringLiteral("a")}},
        {"re-keyed by the sqlcipher shell", // last: skipped where the shell is missing
         {QStringLiteral("sqlcipher"), QStringLiteral("-cmd"), shellKey("key", QStringLiteral("secret")),
          QStringLiteral("a.db"), shellKey("rekey", QStringLiteral("other"))},
         QStringLiteral("other"),
         {QStringLiteral("a"), QStringLiteral("n")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (QStandardPaths::findExecutable(c.program.first()).isEmpty())
            GTEST_SKIP() << qPrintable(c.program.first()) << " is not installed";
        makeFile(QStringLiteral("b.db"), QStringLiteral("b"));
        makeFile(QStringLiteral("a.db"), QStringLiteral("a"));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("a.db")), path(QStringLiteral("before.db"))));
        {
            // The server's own write: the file is kept as that left it.
            auto db = open(QStringLiteral("a.db"));
            db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('n')"));
            GroupCommit::commitNow();
            db->close();
        }
        const auto kept = FileConnection::find(path(QStringLiteral("a.db")));
        ASSERT_TRUE(kept);

        ASSERT_EQ(runOtherProgram(c.program.first(), c.program.mid(1), dir_.path()), 0);
        QVariantList read;
        EXPECT_EQ(errorOf([&] { read = codes(QStringLiteral("a.db"), c.password); }), 0);
        EXPECT_EQ(read, c.codes);
        EXPECT_NE(FileConnection::find(path(QStringLiteral("a.db"))).get(), kept.get());

        Engine::instance().closeAll();
        for (const char *name : {"a.db", "b.db", "before.db"})
            ASSERT_TRUE(QFile::remove(path(QLatin1String(name))));
    }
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

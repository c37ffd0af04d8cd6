// Write steps and the group commit on real files: requests that interleave on
// one file keep exactly the writes whose steps ended and were committed; a step
// begun while another is open is refused naming both; a commit that fails
// fails every step in it and leaves nothing; files written together commit as
// a set, also when the commit of one of them fails or the process dies during
// the set's commit.
#include "CodeTableTest.h"
#include "support/DbTestSupport.h"
#include "support/OutsideReader.h"

#include "platform/engine/DbError.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/SetJournal.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/PostedTurn.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <sqlite3.h>

#include <coroutine>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace cc::engine::test {
namespace write_step_test {

namespace {

// A point a request waits at until the test lets it go on. (The coroutine
// library awaits a copy, so the state is shared.)
class Gate
{
public:
    bool await_ready() const noexcept { return state_->open; }
    void await_suspend(std::coroutine_handle<> waiting) { state_->waiting.push_back(waiting); }
    void await_resume() const noexcept {}
    void open()
    {
        state_->open = true;
        const auto waiting = std::move(state_->waiting);
        state_->waiting.clear();
        for (auto handle : waiting)
            handle.resume();
    }

private:
    struct State
    {
        bool open = false;
        std::vector<std::coroutine_handle<>> waiting;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct Outcome
{
    bool settled = false;
    bool stored = false;
    QString failure;
};

// A request: it waits first, then writes its row in one step, fails after
// writing when told to, and otherwise awaits the commit.
QCoro::Task<> request(Database &db, QString name, QString row, Gate &ready, bool fails, Outcome &out)
{
    co_await ready;
    try {
        CommitTicket stored;
        {
            WriteStep step(name);
            db.execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {row});
            if (fails)
                throw std::runtime_error("refused after writing");
            stored = step.end();
        }
        co_await stored;
        out.stored = true;
    } catch (const std::exception &error) {
        out.failure = QString::fromUtf8(error.what());
    }
    out.settled = true;
}

// A request that wrongly waits with its step open.
QCoro::Task<> leakingRequest(Database &db, Gate &later, Outcome &out)
{
    WriteStep step(QStringLiteral("SaveCallCycle"));
    db.execute(QStringLiteral("INSERT INTO T (Code) VALUES ('a')"));
    co_await later;
    co_await step.end();
    out.stored = true;
    out.settled = true;
}

// Runs the event loop until every outcome is settled (or the time is up).
bool settle(std::initializer_list<const Outcome *> outcomes, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        bool all = true;
        for (const Outcome *o : outcomes)
            all = all && o->settled;
        if (all)
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

class WriteSteps : public CodeTableTest {
};

TEST_F(WriteSteps, TwoRequestsOnOneFileKeepExactlyTheStepsThatEnded)
{
    const struct {
        const char *what;
        bool aFirst; // whose step runs first
        bool aFails;
        bool bFails;
        QStringList stored;
    } cases[] = {
        {"A fails after B's step ended", false, true, false, {QStringLiteral("b")}},
        {"A's step ended before B fails", true, false, true, {QStringLiteral("a")}},
        {"both fail", true, true, true, {}},
        {"both end in one turn", false, false, false, {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto db = table();
        Gate readyA, readyB;
        Outcome a, b;
        auto taskA = request(*db, QStringLiteral("A"), QStringLiteral("a"), readyA, c.aFails, a);
        auto taskB = request(*db, QStringLiteral("B"), QStringLiteral("b"), readyB, c.bFails, b);
        (c.aFirst ? readyA : readyB).open();
        (c.aFirst ? readyB : readyA).open();
        ASSERT_TRUE(settle({&a, &b}));
        EXPECT_EQ(a.stored, !c.aFails);
        EXPECT_EQ(b.stored, !c.bFails);
        EXPECT_EQ(rows(*db), c.stored);
        db->close();
        QFile::remove(path(QStringLiteral("test.db")));
    }
}

// A request writes in a turn of the loop, and meanwhile another's client
// answers (its bytes wait in its socket). The commit comes once the loop has
// looked at its sockets after the turn of the first write, so the answer's
// write joins it. Before, the commit came as the loop was about to wait,
// before it looked at the sockets again: the clients that answered while a
// turn was served missed its commit, and the commits held half the records.
TEST_F(WriteSteps, AWriteWhoseBytesCameWhileTheTurnOfTheFirstWasServedJoinsItsCommit)
{
    auto db = table();
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    Gate readyA, readyB;
    Outcome a, b;
    auto taskA = request(*db, QStringLiteral("A"), QStringLiteral("a"), readyA, false, a);
    auto taskB = request(*db, QStringLiteral("B"), QStringLiteral("b"), readyB, false, b);
    QSocketNotifier answer(fds[0], QSocketNotifier::Read);
    QObject::connect(&answer, &QSocketNotifier::activated, [&] {
        char byte = 0;
        EXPECT_EQ(::read(fds[0], &byte, 1), 1);
        answer.setEnabled(false);
        readyB.open();
    });
    const qint64 commitsBefore = GroupCommit::commitCount();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            readyA.open(); // A writes in this turn
            EXPECT_EQ(::write(fds[1], "x", 1), 1); // B's client answers meanwhile
        },
        Qt::QueuedConnection);
    // The loop as the server runs it, each turn free to wait for events (a
    // beat keeps any wait short).
    QTimer beat;
    beat.start(50);
    QDeadlineTimer deadline(10000);
    while (!(a.settled && b.settled) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(a.stored) << qPrintable(a.failure);
    EXPECT_TRUE(b.stored) << qPrintable(b.failure);
    EXPECT_EQ(GroupCommit::commitCount() - commitsBefore, 1);
    EXPECT_EQ(rows(*db), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(WriteSteps, AStepBegunWhileAnotherIsOpenIsRefusedNamingBoth)
{
    auto db = table();
    Gate later;
    Outcome open, second;
    auto leaking = leakingRequest(*db, later, open);
    Gate now;
    now.open();
    auto task = request(*db, QStringLiteral("AddUserID"), QStringLiteral("b"), now, false, second);
    ASSERT_TRUE(settle({&second}));
    EXPECT_FALSE(second.stored);
    EXPECT_TRUE(second.failure.contains(QStringLiteral("'SaveCallCycle'"))) << qPrintable(second.failure);
    EXPECT_TRUE(second.failure.contains(QStringLiteral("'AddUserID'"))) << qPrintable(second.failure);

    later.open();
    ASSERT_TRUE(settle({&open}));
    EXPECT_EQ(rows(*db), QStringList{QStringLiteral("a")});
    EXPECT_EQ(WriteStep::current(), nullptr);
}

// The program's end begun for one test of this process, and called off after it.
struct EndBegunForAStep {
    EndBegunForAStep() { os::beginProgramEnd(); }
    ~EndBegunForAStep() { os::cancelProgramEnd(); }
};

// The engine error number a write throws; 0 when it throws none.
int refusalOf(const std::function<void()> &write)
{
    try {
        write();
    } catch (const DbError &error) {
        return error.number();
    }
    return 0;
}

TEST_F(WriteSteps, OnceTheEndHasBegunNoWriteBeginsAndTheStepsEndedBeforeAreStored)
{
    auto db = table();
    // Ended before the end began: its commit is still to come.
    const CommitTicket before = writeStep(QStringLiteral("Before"),
                                          [&] { db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('a')")); });
    ASSERT_FALSE(before.settled());
    // A request that waits, and that the end wakes.
    Gate woken;
    Outcome late;
    auto task = request(*db, QStringLiteral("Late"), QStringLiteral("late"), woken, false, late);
    {
        const EndBegunForAStep ends;
        woken.open();
        EXPECT_TRUE(late.settled);
        EXPECT_FALSE(late.stored);
        EXPECT_TRUE(late.failure.contains(QStringLiteral("'Late'"))) << qPrintable(late.failure);

        const struct {
            const char *what;
            std::function<void()> write;
        } writes[] = {
            {"a step",
             [&] {
                 writeStep(QStringLiteral("Step"),
                           [&] { db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('s')")); });
             }},
            {"a joined step outside any",
             [&] {
                 JoinedStep part(QStringLiteral("Part"));
                 part.done();
             }},
            {"a statement outside a step", [&] { db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('x')")); }},
            {"a row added to a record set",
             [&] {
                 const auto set = db->openRecordset(QStringLiteral("T"), RecordsetType::Dynaset);
                 set->addNew();
                 set->setValue(QStringLiteral("Code"), QStringLiteral("r"));
                 set->update();
             }},
        };
        for (const auto &w : writes) {
            SCOPED_TRACE(w.what);
            EXPECT_EQ(refusalOf(w.write), err::ProgramEnds);
            EXPECT_EQ(WriteStep::current(), nullptr);
        }
        // The end's last commit stores what was ended before it, and nothing else.
        GroupCommit::commitIfIdle();
        EXPECT_TRUE(before.stored());
    }
    EXPECT_EQ(rows(*db), QStringList{QStringLiteral("a")});
}

TEST_F(WriteSteps, AFailedCommitFailsEveryStepInItAndStoresNothing)
{
    auto db = table();
    Gate go;
    Outcome a, b;
    OutsideReader reader(path(QStringLiteral("test.db")), QStringLiteral("secret"));
    auto taskA = request(*db, QStringLiteral("A"), QStringLiteral("a"), go, false, a);
    auto taskB = request(*db, QStringLiteral("B"), QStringLiteral("b"), go, false, b);
    go.open();
    ASSERT_TRUE(settle({&a, &b}));
    EXPECT_FALSE(a.stored);
    EXPECT_FALSE(b.stored);
    EXPECT_TRUE(a.failure.contains(QStringLiteral("could not be stored"))) << qPrintable(a.failure);
    reader.release();
    EXPECT_TRUE(rows(*db).isEmpty());

    // The file goes on taking steps.
    Outcome c;
    auto taskC = request(*db, QStringLiteral("C"), QStringLiteral("c"), go, false, c);
    ASSERT_TRUE(settle({&c}));
    EXPECT_TRUE(c.stored);
    EXPECT_EQ(rows(*db), QStringList{QStringLiteral("c")});
}

TEST_F(WriteSteps, FilesWrittenTogetherCommitAsASetOrNotAtAll)
{
    auto first = table(QStringLiteral("first.db"));
    auto second = table(QStringLiteral("second.db"));
    auto writeBoth = [&](const QString &code) {
        return writeStep(QStringLiteral("both"), [&] {
            first->execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {code});
            second->execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {code});
        });
    };

    // The second file cannot commit: the first, already committed, goes back too.
    OutsideReader reader(path(QStringLiteral("second.db")), QStringLiteral("secret"));
    const CommitTicket failed = writeBoth(QStringLiteral("x"));
    GroupCommit::commitNow();
    EXPECT_FALSE(failed.stored());
    reader.release();
    EXPECT_TRUE(rows(*first).isEmpty());
    EXPECT_TRUE(rows(*second).isEmpty());
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(u' '));

    const CommitTicket stored = writeBoth(QStringLiteral("y"));
    GroupCommit::commitNow();
    EXPECT_TRUE(stored.stored());
    EXPECT_EQ(rows(*first), QStringList{QStringLiteral("y")});
    EXPECT_EQ(rows(*second), QStringList{QStringLiteral("y")});
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(u' '));
}

// How a write reaches the file: a record set's update is one statement with no
// savepoint of its own inside a step; a statement run on the database is a
// nested part of the step.
enum class WriteBy { RecordSet, Statement };

void writeRow(Database &db, WriteBy how, const QString &code, const QString &text = {})
{
    const QVariant body = text.isEmpty() ? QVariant() : QVariant(text);
    if (how == WriteBy::Statement) {
        db.execute(QStringLiteral("INSERT INTO T (Code, Body) VALUES (?, ?)"), {code, body});
        return;
    }
    const auto set = db.openRecordset(QStringLiteral("SELECT * FROM T"), RecordsetType::Dynaset);
    set->addNew();
    set->setValue(QStringLiteral("Code"), code);
    set->setValue(QStringLiteral("Body"), body);
    set->update();
    set->close();
}

// Lets the file grow no further than it is now: the next write that needs a
// new page fails as on a full disk, and the engine below ends the file's whole
// transaction.
void fillUp(const QString &file)
{
    const auto connection = FileConnection::find(file);
    ASSERT_TRUE(connection);
    ASSERT_EQ(sqlite3_exec(connection->db(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST_F(WriteSteps, AStepThatLosesItsTransactionStoresNoneOfItsWritesAndFailsTheRest)
{
    const struct {
        const char *what;
        WriteBy full;  // the write that finds the file full
        WriteBy later; // the write the step makes after its caller caught that failure
        bool laterOnOther;
    } cases[] = {
        {"record set full, record set again", WriteBy::RecordSet, WriteBy::RecordSet, false},
        {"record set full, statement again", WriteBy::RecordSet, WriteBy::Statement, false},
        {"record set full, statement on another file", WriteBy::RecordSet, WriteBy::Statement, true},
        {"statement full, record set again", WriteBy::Statement, WriteBy::RecordSet, false},
    };
    const QString bulk(20000, u'x'); // needs pages of its own
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto db = table();
        auto other = table(QStringLiteral("other.db"));
        db->execute(QStringLiteral("ALTER TABLE T ADD COLUMN Body Memo"));
        other->execute(QStringLiteral("ALTER TABLE T ADD COLUMN Body Memo"));
        GroupCommit::commitNow();

        // An earlier request of the same turn, on both files.
        const CommitTicket earlier = writeStep(QStringLiteral("earlier"), [&] {
            writeRow(*db, WriteBy::Statement, QStringLiteral("E"));
            writeRow(*other, WriteBy::Statement, QStringLiteral("E"));
        });
        fillUp(path(QStringLiteral("test.db")));
        const auto connection = FileConnection::find(path(QStringLiteral("test.db")));

        QString laterFailure;
        bool ended = false;
        {
            WriteStep step(QStringLiteral("lost"));
            writeRow(*db, c.full, QStringLiteral("A1"));
            EXPECT_EQ(errorOf([&] { writeRow(*db, c.full, QStringLiteral("AF"), bulk); }), err::Generic);
            EXPECT_TRUE(connection->groupLost() || !connection->inGroup());
            try {
                writeRow(c.laterOnOther ? *other : *db, c.later, QStringLiteral("A2"));
            } catch (const DbError &error) {
                laterFailure = error.description();
            }
            try {
                step.end();
                ended = true;
            } catch (const DbError &) {
            }
        }
        GroupCommit::commitNow();
        EXPECT_TRUE(laterFailure.contains(QStringLiteral("'lost'"))) << qPrintable(laterFailure);
        EXPECT_FALSE(ended);
        EXPECT_FALSE(earlier.stored()); // its writes went with the transaction
        EXPECT_EQ(rows(*db), QStringList{});
        EXPECT_EQ(rows(*other), QStringList{});
        EXPECT_EQ(WriteStep::current(), nullptr);

        // The next request finds both files as usual.
        const CommitTicket next = writeStep(QStringLiteral("next"), [&] {
            writeRow(*db, WriteBy::RecordSet, QStringLiteral("N"));
            writeRow(*other, WriteBy::Statement, QStringLiteral("N"));
        });
        GroupCommit::commitNow();
        EXPECT_TRUE(next.stored()) << qPrintable(next.failure());
        EXPECT_EQ(rows(*db), QStringList{QStringLiteral("N")});
        EXPECT_EQ(rows(*other), QStringList{QStringLiteral("N")});
        db->close();
        other->close();
        FileConnection::releaseAllKept();
        QFile::remove(path(QStringLiteral("test.db")));
        QFile::remove(path(QStringLiteral("other.db")));
    }
}

TEST_F(WriteSteps, AWriteAfterTheTransactionWasLostBetweenStepsIsNotStoredAlone)
{
    const struct {
        const char *what;
        WriteBy how;
        bool inStep;
    } cases[] = {
        {"a record set's update of its own", WriteBy::RecordSet, false},
        {"a statement of its own", WriteBy::Statement, false},
        {"a record set's update inside a step", WriteBy::RecordSet, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto db = table();
        db->execute(QStringLiteral("ALTER TABLE T ADD COLUMN Body Memo"));
        GroupCommit::commitNow();
        const CommitTicket earlier = writeStep(QStringLiteral("earlier"), [&] {
            writeRow(*db, WriteBy::Statement, QStringLiteral("E"));
        });
        // The engine ends the file's transaction while no step is open, as after
        // a read that failed on a full disk: a statement run on the file directly.
        fillUp(path(QStringLiteral("test.db")));
        const auto connection = FileConnection::find(path(QStringLiteral("test.db")));
        EXPECT_EQ(sqlite3_exec(connection->db(),
                               "INSERT INTO T (Code, Body) VALUES ('X', replace(hex(zeroblob(10000)), '0', 'x'))",
                               nullptr, nullptr, nullptr) & 0xff,
                  SQLITE_FULL);
        ASSERT_TRUE(connection->groupLost());

        const int failed = errorOf([&] {
            if (c.inStep)
                writeStep(QStringLiteral("later"), [&] { writeRow(*db, c.how, QStringLiteral("B")); });
            else
                writeRow(*db, c.how, QStringLiteral("B"));
        });
        GroupCommit::commitNow();
        EXPECT_EQ(failed, err::CommitFailed);
        EXPECT_FALSE(earlier.stored());
        EXPECT_EQ(rows(*db), QStringList{});

        writeRow(*db, c.how, QStringLiteral("N"));
        GroupCommit::commitNow();
        EXPECT_EQ(rows(*db), QStringList{QStringLiteral("N")});
        db->close();
        FileConnection::releaseAllKept();
        QFile::remove(path(QStringLiteral("test.db")));
    }
}

// The child half of the test below: writes one row into both files of its
// folder as one set and dies at the stage it is told, without any clean-up.
TEST(SetCommitChild, WritesBothFilesAndDies)
{
    const QString folder = qEnvironmentVariable("CC_SET_COMMIT_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of the set commit interruption test";
    const int dieAt = qEnvironmentVariableIntValue("CC_SET_COMMIT_DIE_AT");
    auto workspace = Engine::instance().defaultWorkspace();
    auto first = workspace->openDatabase(QDir(folder).filePath(QStringLiteral("first.db")), false, false,
                                         openText(QStringLiteral("secret")));
    auto second = workspace->openDatabase(QDir(folder).filePath(QStringLiteral("second.db")), false, false,
                                          openText(QStringLiteral("secret")));
    setjournal::setCommitProbe([dieAt](int stage) {
        if (stage == dieAt)
            ::_exit(9);
    });
    writeStep(QStringLiteral("both"), [&] {
        first->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('new')"));
        second->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('new')"));
    });
    GroupCommit::commitNow();
    ::_exit(0);
}

TEST_F(WriteSteps, ASetCommitInterruptedByAKillLeavesEveryFileOrNoneWithTheWrites)
{
    const struct {
        const char *what;
        int dieAt;
        bool stored;
    } cases[] = {
        {"after the first file committed", 1, false},
        {"after both committed, before the commit point", 2, false},
        {"after the commit point", 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        table(QStringLiteral("first.db"))->close();
        table(QStringLiteral("second.db"))->close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CC_SET_COMMIT_FOLDER"), dir_.path());
        env.insert(QStringLiteral("CC_SET_COMMIT_DIE_AT"), QString::number(c.dieAt));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SetCommitChild.WritesBothFilesAndDies")});
        ASSERT_TRUE(child.waitForFinished(20000));
        ASSERT_EQ(child.exitCode(), 9) << child.readAllStandardError().toStdString();
        EXPECT_FALSE(leftovers().isEmpty()); // the set was cut short

        // Opening either file first finishes what the kill interrupted.
        auto second = open(QStringLiteral("second.db"));
        auto first = open(QStringLiteral("first.db"));
        const QStringList expected = c.stored ? QStringList{QStringLiteral("new")} : QStringList{};
        EXPECT_EQ(rows(*first), expected);
        EXPECT_EQ(rows(*second), expected);
        EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(u' '));
        first->close();
        second->close();
        QFile::remove(path(QStringLiteral("first.db")));
        QFile::remove(path(QStringLiteral("second.db")));
    }
}

} // namespace
} // namespace write_step_test
} // namespace cc::engine::test

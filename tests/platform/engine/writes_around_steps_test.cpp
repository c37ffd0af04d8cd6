// The writes that go around the write steps (a copy into another file, an
// index built on its own, a re-key, the conversion's new file, a compaction, a
// new file) write nothing once the program's end has begun, as the steps do;
// and a termination signal noted is that beginning, for the steps too.
#include "CodeTableTest.h"

#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TablesIntoNewFile.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TerminationSignals.h"

#include <QFileInfo>

#include <csignal>
#include <functional>
#include <optional>

namespace cc::engine::test {
namespace writes_around_steps_test {

namespace {

// The engine error number a write throws; 0 when it throws none.
int refusalNumberOf(const std::function<void()> &write)
{
    try {
        write();
    } catch (const DbError &error) {
        return error.number();
    }
    return 0;
}

// The program's end begun for one test of this process, and called off after it.
struct EndBegunHere {
    EndBegunHere() { os::beginProgramEnd(); }
    ~EndBegunHere() { os::cancelProgramEnd(); }
};

class WritesAroundSteps : public CodeTableTest {
};

} // namespace

TEST_F(WritesAroundSteps, OnceTheEndHasBegunNoneWritesAndTheFilesStayAsTheyWere)
{
    auto db = table();
    db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('a')"));
    GroupCommit::commitNow();
    db->close();
    create(QStringLiteral("copy.db"))->close();
    auto held = open(QStringLiteral("test.db"), QStringLiteral("secret"), true);
    std::optional<EndBegunHere> ends(std::in_place);
    const struct {
        const char *what;
        std::function<void()> write;
    } writes[] = {
        {"a copy into another file",
         [&] {
             held->execute(QStringLiteral("Select * INTO T IN '%1' FROM T").arg(path(QStringLiteral("copy.db"))));
         }},
        {"an index built on its own",
         [&] { held->createIndex(QStringLiteral("T"), IndexDef{QStringLiteral("ByCode"), QStringLiteral("Code")}, [] {
                   return false;
               }); }},
        {"a new file", [&] { create(QStringLiteral("new.db")); }},
        {"the copy that takes a file's encryption off",
         [&] { held->changePassword(QStringLiteral("secret"), QString()); }},
        {"a re-key", [&] { held->changePassword(QStringLiteral("secret"), QStringLiteral("other")); }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(refusalNumberOf(w.write), err::ProgramEnds);
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new.db"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("test.db.cc-rekey"))));
    EXPECT_TRUE(held->indexNames(QStringLiteral("T")).isEmpty());
    held->close();
    Engine::instance().closeAll();

    // The closed file: neither converted nor compacted.
    EXPECT_EQ(refusalNumberOf([&] {
                  TablesIntoNewFile into(path(QStringLiteral("test.db")), QStringLiteral("secret"),
                                         path(QStringLiteral("converted.db")), QStringLiteral("new"));
              }),
              err::ProgramEnds);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("converted.db"))));
    EXPECT_EQ(refusalNumberOf([&] {
                  Engine::instance().compactDatabase(path(QStringLiteral("test.db")), path(QStringLiteral("compact.db")),
                                                     QStringLiteral("secret"), QStringLiteral("secret"));
              }),
              err::ProgramEnds);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("compact.db"))));
    const Engine::Compaction done = Engine::instance().compactFile(
        path(QStringLiteral("test.db")), path(QStringLiteral("working.db")), QStringLiteral("secret"), 0.0, StopCheck());
    EXPECT_TRUE(done.stopped);
    EXPECT_EQ(done.way, Engine::CompactionWay::LeftAsItWas);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("working.db"))));

    // The file opens with its password and holds its row; the copy's file
    // holds no table.
    ends.reset();
    EXPECT_EQ(rows(*open()), QStringList{QStringLiteral("a")});
    EXPECT_FALSE(open(QStringLiteral("copy.db"))->tableExists(QStringLiteral("T")));
}

// SIGTERM noted by the handlers begins the end at once, before any event loop
// has taken it: no step begins.
TEST_F(WritesAroundSteps, ATerminationSignalBeginsTheEndForTheSteps)
{
    auto db = table();
    ASSERT_TRUE(os::noteTerminationSignals());
    ASSERT_FALSE(os::programEnding());
    std::raise(SIGTERM);
    EXPECT_TRUE(os::terminationRequested());
    EXPECT_TRUE(os::programEnding());
    EXPECT_EQ(refusalNumberOf([&] { db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('s')")); }),
              err::ProgramEnds);
    os::cancelProgramEnd();
    EXPECT_FALSE(os::programEnding());
    db->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('t')"));
    GroupCommit::commitNow();
    EXPECT_EQ(rows(*db), QStringList{QStringLiteral("t")});
}

} // namespace writes_around_steps_test
} // namespace cc::engine::test

// The engine's list of workspaces.
#include "support/DbTestSupport.h"

namespace workspace_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

using Workspaces = DbTest;

// Positions follow the order of appending, after the default workspace at 0. Two names differ only
// in case, which shows that a name lookup compares case exactly.
TEST_F(Workspaces, NamedWorkspacesAreAppendedAndFoundByPositionAndExactName)
{
    auto &engine = Engine::instance();
    // An assert, since the fixed positions below hold only if the list starts with nothing but the
    // default.
    ASSERT_EQ(engine.workspaceCount(), 1);
    auto current = engine.createWorkspace(QStringLiteral("DatabaseCurrent"));
    EXPECT_EQ(engine.workspaceCount(), 1); // made, not yet in the list
    engine.appendWorkspace(current);
    engine.appendWorkspace(engine.createWorkspace(QStringLiteral("DatabaseHistory")));
    engine.appendWorkspace(engine.createWorkspace(QStringLiteral("databasecurrent")));

    // The default plus three appended make 4, so 0 to 3 are valid and 4 is the first position past
    // the end.
    EXPECT_EQ(engine.workspaceCount(), 4);
    EXPECT_TRUE(engine.workspace(0)->isDefault());
    EXPECT_EQ(engine.workspace(1), current);
    EXPECT_EQ(engine.workspace(2)->name(), QStringLiteral("DatabaseHistory"));
    EXPECT_EQ(engine.indexOfWorkspace(QStringLiteral("DatabaseCurrent")), 1);
    EXPECT_EQ(engine.indexOfWorkspace(QStringLiteral("databasecurrent")), 3);
    // An unknown name gives a null result, while a position out of range throws.
    EXPECT_EQ(engine.findWorkspace(QStringLiteral("DATABASECURRENT")), nullptr);
    EXPECT_EQ(current->userName(), QStringLiteral("admin"));
    EXPECT_EQ(errorOf([&] { engine.workspace(4); }), err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { engine.appendWorkspace(current); }), err::ObjectExists);
}

TEST_F(Workspaces, ClosingANamedWorkspaceClosesItsDatabasesAndMovesLaterOnesDown)
{
    // Leaves the file on disk with no handle open, so that the one opened through the first
    // workspace below is its only user.
    create()->close();
    auto &engine = Engine::instance();
    auto first = engine.createWorkspace(QStringLiteral("One"));
    auto second = engine.createWorkspace(QStringLiteral("Two"));
    engine.appendWorkspace(first);
    engine.appendWorkspace(second);
    auto db = first->openDatabase(path(QStringLiteral("test.db")), false, false,
                                  openText(QStringLiteral("secret")));
    EXPECT_EQ(first->databaseCount(), 1);

    // The closed workspace leaves the list: the count goes from 3 to 2 and the second moves from
    // position 2 to 1. A pointer still held to the closed one throws when used.
    first->close();
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(errorOf([&] { first->databaseCount(); }), err::ObjectInvalid);
    EXPECT_EQ(engine.workspaceCount(), 2);
    EXPECT_EQ(engine.workspace(1), second);
}

TEST_F(Workspaces, DefaultWorkspaceStaysUsableAfterClose)
{
    auto ws = defaultWorkspace();
    auto db = create();
    auto again = open();
    EXPECT_EQ(ws->databaseCount(), 2);
    // Unlike a named workspace, the default keeps position 0 and still answers with a count of 0
    // instead of throwing.
    ws->close();
    EXPECT_FALSE(db->isOpen());
    EXPECT_FALSE(again->isOpen());
    EXPECT_EQ(ws->databaseCount(), 0);
    EXPECT_EQ(Engine::instance().workspace(0), ws);
    // The file was released: it opens exclusively now.
    EXPECT_NO_THROW(open(QStringLiteral("test.db"), QStringLiteral("secret"), true));
}

TEST_F(Workspaces, ClosingOneHandleLeavesTheOthers)
{
    auto ws = defaultWorkspace();
    auto db = create();
    auto again = open();
    // Two handles on one file count as two databases; closing the first moves the other from
    // position 1 to 0.
    db->close();
    EXPECT_EQ(ws->databaseCount(), 1);
    EXPECT_EQ(ws->database(0), again);
    EXPECT_NO_THROW(again->tableNames());
}

TEST_F(Workspaces, CloseAllEmptiesTheListButTheDefault)
{
    auto &engine = Engine::instance();
    engine.appendWorkspace(engine.createWorkspace(QStringLiteral("MainZOTA")));
    auto db = create();
    // The default stays in the list, but its open databases are closed as well.
    engine.closeAll();
    EXPECT_EQ(engine.workspaceCount(), 1);
    EXPECT_FALSE(db->isOpen());
    // A lookup after close-all makes the workspace again at the next position.
    engine.appendWorkspace(engine.createWorkspace(QStringLiteral("MainZOTA")));
    EXPECT_EQ(engine.indexOfWorkspace(QStringLiteral("MainZOTA")), 1);
}

} // namespace

} // namespace workspace_test

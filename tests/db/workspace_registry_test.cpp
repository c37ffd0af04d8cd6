/*
 * Checks how workspaces are looked up by name and handed out as positions. A `UseWorkspace...`
 * call finds or makes the workspace of that name and writes its position into a field of the slot,
 * and `registry.at` turns that position back into the workspace. The registry and the engine
 * behind it are shared by all slots, while each slot keeps only its own positions. The tests
 * follow these positions through repeated lookups, a close of everything and the close of single
 * workspaces.
 */
#include "db/WorkspaceRegistry.h"

#include "support/DbFilesTestSupport.h"

namespace workspace_registry_test {

using namespace cc::db;
using namespace cc::db::test;
using cc::engine::Engine;

namespace {

class WorkspaceRegistryTest : public DbFilesTest {
protected:
    // One instance serves the whole process, so the exact positions expected below hold only when
    // a test starts with the default workspace alone.
    WorkspaceRegistry &registry = WorkspaceRegistry::instance();
    SlotDatabases depot;
    SlotDatabases monitor;
    SlotDatabases trn;
};

} // namespace

TEST_F(WorkspaceRegistryTest, OneWorkspacePerNameServesEveryFamilyAndSlot)
{
    UseWorkspaceDepot(depot, QLatin1String(kCurrentWorkspace));
    // Taken after the first lookup, which may itself make the workspace; the three lookups that
    // follow must not raise it.
    const int count = Engine::instance().workspaceCount();
    UseWorkspaceMonitor(monitor, QLatin1String(kCurrentWorkspace));
    UseWorkspaceTRN(trn, QLatin1String(kCurrentWorkspace));
    UseWorkspaceDepot(depot, QLatin1String(kCurrentWorkspace));

    EXPECT_EQ(Engine::instance().workspaceCount(), count); // the later lookups made nothing
    EXPECT_EQ(depot.DepoWorkspacePos, 2);                  // position 1 is the default workspace
    EXPECT_EQ(monitor.MonitorWorkspacePos, depot.DepoWorkspacePos);
    EXPECT_EQ(trn.TrnWorkspacePos, depot.DepoWorkspacePos);
    const auto workspace = registry.at(depot.DepoWorkspacePos);
    EXPECT_EQ(workspace->name(), QLatin1String(kCurrentWorkspace));
    EXPECT_EQ(workspace->userName(), QStringLiteral("admin"));
    // Registry positions count from 1 and engine indexes from 0, so position 2 is `workspace(1)`.
    EXPECT_EQ(workspace, Engine::instance().workspace(1));
    EXPECT_EQ(registry.at(1), Engine::instance().defaultWorkspace());
}

TEST_F(WorkspaceRegistryTest, NamesCompareWithLetterCase)
{
    UseWorkspaceTRN(trn, QStringLiteral("DatabaseHistory"));
    // `monitor` merely serves as a second slot here, so that this position does not overwrite the
    // one in `trn`.
    UseWorkspaceTRN(monitor, QStringLiteral("databasehistory"));
    EXPECT_EQ(trn.TrnWorkspacePos, 2);
    EXPECT_EQ(monitor.TrnWorkspacePos, 3);
    EXPECT_NE(registry.at(2), registry.at(3));

    UseWorkspace(0, QStringLiteral("MainZOTA"));
    // This lookup takes no slot: its position is kept in the registry itself, and
    // `sharedWorkspace` resolves it from there.
    EXPECT_EQ(registry.SharedWorkspacePos, 4);
    EXPECT_EQ(sharedWorkspace()->name(), QStringLiteral("MainZOTA"));
}

TEST_F(WorkspaceRegistryTest, AfterACloseAllTheFirstLookupMakesTheWorkspaceAgainAtTheEnginesPosition)
{
    UseWorkspaceDepot(depot, QLatin1String(kCurrentWorkspace));
    // Overwrites the position in the same slot. The first name stays at position 2, which `before`
    // picks up, and this one takes position 3.
    UseWorkspaceDepot(depot, QLatin1String(kHistoryWorkspace));
    const auto before = registry.at(2);
    EXPECT_EQ(registry.size(), 3);

    Engine::instance().closeAll();
    EXPECT_EQ(registry.size(), 3); // the list never shrinks
    EXPECT_FALSE(before->isOpen());

    UseWorkspaceTRN(trn, QLatin1String(kHistoryWorkspace));
    // The history workspace was at 3 before the close. Being the first made afterwards, it now
    // comes right behind the default one, at 2, and replaces the closed entry there, so the size
    // stays 3.
    EXPECT_EQ(trn.TrnWorkspacePos, 2);
    const auto made = registry.at(2);
    EXPECT_NE(made, before);
    EXPECT_TRUE(made->isOpen());
    EXPECT_EQ(made->name(), QLatin1String(kHistoryWorkspace));
    EXPECT_EQ(Engine::instance().workspace(1), made);
    EXPECT_EQ(registry.size(), 3);
}

TEST_F(WorkspaceRegistryTest, APositionKeepsItsWorkspaceWhenOneBeforeItIsClosedOnItsOwn)
{
    // The credit recalculation closes its own workspaces while later ones stay open.
    UseWorkspaceDepot(depot, QStringLiteral("CreditA"));
    UseWorkspaceDepot(monitor, QStringLiteral("CreditB"));
    UseWorkspaceTRN(trn, QLatin1String(kCurrentWorkspace));
    // Holds the workspace itself, not just its position, so the later checks can tell whether the
    // position still leads to the same one.
    const auto current = registry.at(trn.TrnWorkspacePos);
    registry.at(depot.DepoWorkspacePos)->close();
    registry.at(monitor.DepoWorkspacePos)->close();

    // Looking the name up again must find the open workspace, even though two made before it are
    // now closed.
    UseWorkspaceTRN(trn, QLatin1String(kCurrentWorkspace));
    EXPECT_EQ(registry.at(trn.TrnWorkspacePos), current);

    // Made again, a closed name takes a position that designates no open workspace.
    UseWorkspaceDepot(depot, QStringLiteral("CreditA"));
    const auto again = registry.at(depot.DepoWorkspacePos);
    EXPECT_TRUE(again->isOpen());
    EXPECT_EQ(again->name(), QStringLiteral("CreditA"));
    EXPECT_EQ(registry.at(trn.TrnWorkspacePos), current);
    // Reusing the position of the open workspace would redirect `trn` to another one without its
    // slot being touched.
    EXPECT_NE(depot.DepoWorkspacePos, trn.TrnWorkspacePos);
}

TEST_F(WorkspaceRegistryTest, APositionThatHoldsNoWorkspaceIsRefused)
{
    // Position 7 lies beyond the end of the list and 0 below the first valid position, 1. Both
    // raise the engine's error for a missing item.
    EXPECT_EQ(errorOf([&] { registry.at(7); }), cc::engine::err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { registry.at(0); }), cc::engine::err::ItemNotFound);
}

} // namespace workspace_registry_test

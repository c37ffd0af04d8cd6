/*
 * Maps workspace names to small numbers that connection slots can store, and maps those numbers
 * back to workspaces. A lookup asks the engine for the name first, creates the workspace only when
 * there is none, and records it in the list; at() later turns the position into the workspace. The
 * UseWorkspace functions only differ in where they leave the position.
 */
#include "db/WorkspaceRegistry.h"

#include "db/DatabaseHandles.h"

#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"

namespace cc::db {

namespace {

constexpr int kFirstHeldPosition = 2;

bool isFree(const std::shared_ptr<cc::engine::Workspace> &held)
{
    return !held || !held->isOpen();
}

} // namespace

WorkspaceRegistry &WorkspaceRegistry::instance()
{
    static WorkspaceRegistry registry;
    return registry;
}

// Puts the workspace at the first position from `from` on that holds no open
// workspace, enlarging the list as needed.
qint16 WorkspaceRegistry::place(const std::shared_ptr<cc::engine::Workspace> &workspace, int from)
{
    // Positions and elements differ by 2. With an empty list and `from` 4, the position stays 4,
    // the list grows to three elements, and positions 2 and 3 stay empty until a later call fills
    // them.
    int position = std::max(from, kFirstHeldPosition);
    while (position - kFirstHeldPosition < int(list_.size()) && !isFree(list_[position - kFirstHeldPosition]))
        ++position;
    if (position - kFirstHeldPosition >= int(list_.size()))
        list_.resize(position - kFirstHeldPosition + 1);
    list_[position - kFirstHeldPosition] = workspace;
    return qint16(position);
}

qint16 WorkspaceRegistry::lookup(const QString &name)
{
    cc::engine::Engine &engine = cc::engine::Engine::instance();
    const int index = engine.indexOfWorkspace(name);
    // The engine's first workspace is the default one, which has position 1 and is not kept in the
    // list.
    if (index == 0)
        return 1;
    if (index > 0) {
        const auto workspace = engine.workspace(index);
        for (std::size_t i = 0; i < list_.size(); ++i) {
            // Compared by identity, so a name already placed gets the same position again.
            if (list_[i] == workspace)
                return qint16(i + kFirstHeldPosition);
        }
        // Made by someone else (a maintenance operation): give it a position.
        return place(workspace, index + 1);
    }
    // Counted before the new workspace joins the engine's list: with only the default there, the
    // count is 1 and the search starts at position 2.
    const int count = engine.workspaceCount();
    const auto workspace = engine.createWorkspace(name, QStringLiteral("admin"), QString());
    const qint16 position = place(workspace, count + 1);
    engine.appendWorkspace(workspace);
    return position;
}

std::shared_ptr<cc::engine::Workspace> WorkspaceRegistry::at(qint16 position) const
{
    if (position == 1)
        return cc::engine::Engine::instance().defaultWorkspace();
    const int i = position - kFirstHeldPosition;
    // Position 0, the value before any lookup, gives -2 here and is raised like a gap or a
    // position past the end.
    if (i < 0 || i >= int(list_.size()) || !list_[i])
        cc::engine::raise(cc::engine::err::ItemNotFound);
    return list_[i];
}

void WorkspaceRegistry::clear()
{
    list_.clear();
    SharedWorkspacePos = 0;
}

void UseWorkspaceDepot(SlotDatabases &slot, const QString &name)
{
    slot.DepoWorkspacePos = WorkspaceRegistry::instance().lookup(name);
}

void UseWorkspaceMonitor(SlotDatabases &slot, const QString &name)
{
    slot.MonitorWorkspacePos = WorkspaceRegistry::instance().lookup(name);
}

void UseWorkspaceTRN(SlotDatabases &slot, const QString &name)
{
    slot.TrnWorkspacePos = WorkspaceRegistry::instance().lookup(name);
}

void UseWorkspace(int ignored, const QString &name)
{
    Q_UNUSED(ignored);
    WorkspaceRegistry &registry = WorkspaceRegistry::instance();
    registry.SharedWorkspacePos = registry.lookup(name);
}

std::shared_ptr<cc::engine::Workspace> sharedWorkspace()
{
    WorkspaceRegistry &registry = WorkspaceRegistry::instance();
    return registry.at(registry.SharedWorkspacePos);
}

} // namespace cc::db

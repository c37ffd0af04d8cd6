// The named workspaces through which connections open their files. One
// workspace per name serves every connection of every family; each connection
// slot keeps the position of its workspace (see SlotDatabases), and operations
// without a slot keep theirs in SharedWorkspacePos.
//
// Positions are 1-based: position 1 is the engine's default workspace (never
// held here), position p > 1 is element p of `WorkspaceList`. The list only
// grows. A workspace made by a lookup takes the position after the last
// workspace of the engine; when the engine's list has shrunk in the middle (a
// user closed its own workspace), the new one takes the first position from
// there whose workspace is closed, so a position never designates two
// workspaces that are open at the same time.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace cc::engine {
class Workspace;
}

namespace cc::db {

struct SlotDatabases;

// Names in use.
inline constexpr auto kCurrentWorkspace = "DatabaseCurrent";  // current database into slots
inline constexpr auto kHistoryWorkspace = "DatabaseHistory";  // history databases into slots
inline constexpr auto kMainZotaWorkspace = "MainZOTA";        // shared position: calendar, transfer

class WorkspaceRegistry {
public:
    static WorkspaceRegistry &instance();

    // The workspace lookup: the position of the workspace named exactly `name`
    // (letter case counts), made with user "admin" and an empty password and
    // appended to the engine's list when there is none. Engine failures are raised.
    qint16 lookup(const QString &name);

    // The workspace at a position: 1 is the default workspace. Raises "item not
    // found" for a position that holds none; a closed workspace raises "object
    // invalid" when it is used.
    std::shared_ptr<cc::engine::Workspace> at(qint16 position) const;

    // Number of positions `WorkspaceList` holds (the default workspace's included).
    int size() const { return int(list_.size()) + 1; }

    qint16 SharedWorkspacePos = 0;

    // Back to the state at start (tests).
    void clear();

private:
    WorkspaceRegistry() = default;
    qint16 place(const std::shared_ptr<cc::engine::Workspace> &workspace, int from);

    // Element i holds position i + 2.
    std::vector<std::shared_ptr<cc::engine::Workspace>> list_;
};

// The lookup, leaving the position in the slot's table of its family.
void UseWorkspaceDepot(SlotDatabases &slot, const QString &name);
void UseWorkspaceMonitor(SlotDatabases &slot, const QString &name);
void UseWorkspaceTRN(SlotDatabases &slot, const QString &name);
// The lookup for operations without a slot; the first argument is not used.
void UseWorkspace(int ignored, const QString &name);
// The workspace at SharedWorkspacePos.
std::shared_ptr<cc::engine::Workspace> sharedWorkspace();

} // namespace cc::db

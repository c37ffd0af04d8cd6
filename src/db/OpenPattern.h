// The open pattern every opener follows; the openers differ only in the values
// of their row: the file, the folder step, the workspace, the target and the
// handling of a failure.
//
//  1. the data folder is made when the row says so;
//  2. the path of the file (a history file takes the year given);
//  3. the data-guard mode of the file's family (7 local, 0 main);
//  4. CreateDatabaseIfMissing;
//  5. the workspace: 0, or the registry workspace "DatabaseCurrent" (main) or
//     "DatabaseHistory" (local) looked up in the slot's table of the row's family;
//  6. OpenDataGuard, the open (shared, writable, the family's open password)
//     into the target, CloseDataGuard;
//  7. a failure of step 6 is handled as the row says; a retry runs the steps
//     again with the opener's own path and mode (events handled while a box
//     waits may have run other openers, or closed every workspace). A failure
//     of steps 1 to 5 always goes to the caller.
//
// A row with a box is opened by a coroutine that awaits the box: while it is
// open, every other connection goes on being served. A row without one never
// waits, so it is opened by a plain function.
//
// The target is empty from the start: when the open fails it stays empty. The
// handle it held before is let go (retireHandle).
#pragma once

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/OpenFailure.h"

#include <QCoro/QCoroTask>

#include <type_traits>

namespace cc::db {

// Whose workspace a row opens in.
enum class SlotWorkspace {
    Default,  // workspace 0
    Depot,    // the client-module table (UseWorkspaceDepot)
    Monitor,  // the user-ID table (UseWorkspaceMonitor)
    Trn,      // the transaction table (UseWorkspaceTRN)
};

struct OpenerRow {
    const char *name;
    DbFile file;
    bool makesFolder;
    SlotWorkspace workspace;
    FailureBox failure;
};
// A row is plain data: the openers keep it in a local while the pattern runs.
static_assert(std::is_trivially_destructible_v<OpenerRow>);

// Runs the pattern. `slot` is needed for a registry workspace, `year` for a
// history database. The task ends with DatabaseOpenError when the file is not
// open. `target` (and `slot`) must outlive the task.
[[nodiscard]] QCoro::Task<> runOpenPattern(OpenerRow row, DatabasePtr &target, SlotDatabases *slot, QString year = QString());

// The pattern of a row without a box (FailureBox::None): one attempt, its
// failure thrown to the caller as DatabaseOpenError.
void runOpenPatternWithoutBox(const OpenerRow &row, DatabasePtr &target, SlotDatabases *slot,
                              const QString &year = {});

} // namespace cc::db

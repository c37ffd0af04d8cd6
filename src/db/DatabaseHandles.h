// The database handles the openers fill.
//
// Per connection slot: SlotDatabases, kept with the slot (a new connection in
// the slot finds the handles of the one before, as the system expects), so two
// slots always hold handles of their own, also to the same file. A handler
// reaches it with slotDatabases(*connection), or opens the one it needs with
// slotDatabase() (SlotDatabase.h).
//
// Program-wide, in workspace 0: ProgramDatabases. Every creation of a missing
// file and every exclusive operation may close what workspace 0 holds, so a
// workspace-0 handle is opened again right before each use.
#pragma once

#include <QString>

#include <memory>
#include <utility>

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::db {

using DatabasePtr = std::shared_ptr<cc::engine::Database>;
using RecordsetPtr = std::shared_ptr<cc::engine::Recordset>;

struct SlotDatabases {
    // Client-module connections.
    DatabasePtr DepoDatabase;           // current database, or this year's history database
    DatabasePtr DepoHistoryDatabase;    // a requested year's history database
    DatabasePtr DepoPriceListDatabase;  // current database, a handle of its own
    // Transaction connections.
    DatabasePtr TrnDatabase;            // current database, or a year's history database
    DatabasePtr TrnPerformanceDatabase; // this year's history database, or the current database
    // User-ID connections.
    DatabasePtr MonitorDatabase;        // current database, or this year's history database

    // Workspace positions of the slot, one per socket family's table.
    qint16 DepoWorkspacePos = 0;
    qint16 MonitorWorkspacePos = 0;
    qint16 TrnWorkspacePos = 0;

    // The year of the history database a history opener opened last here.
    QString openedYear;
    // Left by OpenFileTrnCCMonitor: the year and the period month ("202403"),
    // with which the monitors name their tables.
    QString WorkTableName;
};

// The handles of a connection's slot: the state the connection keeps for its
// slot (net::Connection::slotState), so that this layer needs to know no more
// of a connection than that.
template <class SlotHolder>
SlotDatabases &slotDatabases(SlotHolder &connection)
{
    return connection.template slotState<SlotDatabases>();
}

struct ProgramDatabases {
    DatabasePtr SetupDatabase;             // a set-up file (MainZOTA or MainLocalZOTA)
    RecordsetPtr SetupRecordset;           // its ComputerSetup table
    DatabasePtr GlobalCurrentDatabase;     // current database for work without a slot
    DatabasePtr WorkstationCheckDatabase;  // MainZOTA for the work-station check
};

ProgramDatabases &programDatabases();

// Lets go of a handle that a new open replaced or that failed: it is closed when
// nothing else uses it (no other owner, no open record set, no transaction),
// else left open for whoever still works with it.
void retireHandle(DatabasePtr handle);

// Retires the handle it holds when it goes out of scope.
struct ReplacedHandle {
    DatabasePtr handle;
    ~ReplacedHandle() { retireHandle(std::move(handle)); }
};

} // namespace cc::db

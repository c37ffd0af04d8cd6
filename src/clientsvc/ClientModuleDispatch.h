// The command table of the client-module service (port 21741): its 163 tests (167
// command texts) in their order. Commands are compared case-sensitively at position 1;
// the customer, man-power and internal-customer finds at position 33 (behind 32
// characters that are not read, and behind their append prefix when one was cut); the
// man-power level record ("@@ServerMasterManPowerLevel") at position 2, behind the
// first-record flag. A test with two texts is two neighbouring entries.
//
// The dispatcher's own blocks are built here: the acknowledgement and stop texts, the
// append prefixes, and the man-power hierarchy save with its follow-up. Every other
// command is listed without a handler and answered "@@ERROR<command>@@Not available."
// until its subsystem installs one with table.setHandler(command, handler), which
// keeps the entry's place.
#pragma once

#include "clientsvc/ClientModuleBlocks.h"
#include "net/DispatchTable.h"

#include <memory>

namespace cc::clientsvc {

struct ClientModuleServices {
    // The save behind "@@SaveManPowerHierarchy@@" (the man-power master data); the
    // command is not available without it.
    ManPowerHierarchySave organizeManPowerHierarchy;
};

// Ends the server at a client's request. Its handler belongs to the main window (which
// closes the connections and databases and compacts the files first); until it is
// installed with table.setHandler(kCloseAndRefreshAllDatabasesNow, handler), the
// command is answered "Not available.".
inline const QString kCloseAndRefreshAllDatabasesNow = QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@");

// The full table of the client-module service.
std::shared_ptr<cc::net::DispatchTable> buildClientModuleTable(const ClientModuleServices &services = {});

} // namespace cc::clientsvc

// Whether the program's services are closed (listeners, connections, database
// handles and workspaces: the close-all of the main window). Back-up and
// restore copy live database files and run only then. The main window, which
// owns the close-all, installs the query.
#pragma once

#include <functional>

namespace cc::db {

void setServicesClosedQuery(std::function<bool()> query);

// The installed query's answer; false while none is installed.
bool servicesAreClosed();

// The refusal shown when they are not.
inline constexpr auto kServicesStillOpen =
    "BackUp and Restore need all connections and databases closed." "\r\n"
    "Please close them first (BackUp And Restore in the main menu does it).";

} // namespace cc::db

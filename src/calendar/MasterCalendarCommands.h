// The command table of the master calendar service, in the order the texts are
// tested: the acknowledgement of a list, the two log-ins, the module map
// request, and any other text (a log-in in another form when it holds the map
// request in another letter case or with more around it; else no reply).
#pragma once

#include "net/DispatchTable.h"

namespace cc::calendar {

// What the service keeps for one connection.
struct CalendarConnectionState {
    bool loggedIn = false;         // the last log-in on it was answered "@ACCEPTED@"
    bool sendingMap = false;       // a module map exchange is running on it
};

net::DispatchTablePtr masterCalendarCommandTable();

} // namespace cc::calendar

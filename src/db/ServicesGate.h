// Whether the program's services are closed (listeners, connections, database
// handles and workspaces: the close-all of the main window), and how the
// whole-file work of a window has them close their files and open them
// again. Back-up and restore copy live database files and copy them only
// while the services are closed. The main window, which owns the close-all,
// installs both.
#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace cc::db {

void setServicesClosedQuery(std::function<bool()> query);

// The installed query's answer: the files are closed and every request waits
// (or is refused); false while none is installed.
bool servicesAreClosed();

// `close` waits for the requests that run, closes every file and holds new
// requests; false when it could not (some request still ran after its limit:
// nothing was closed, the services serve on). `open` lets the held requests
// go on; they open the files again as they need them.
struct ServicesPause {
    std::function<QCoro::Task<bool>()> close;
    std::function<void()> open;
};
void setServicesPause(ServicesPause pause);

// True when the services can be closed for whole-file work: closed already, or a
// pause is installed.
bool servicesCanClose();

// Closes the services for whole-file work when they serve. ClosedNow: the
// caller opens them again with openServicesAfterFileWork() when its work is
// done; CouldNot: they serve on (or, without a pause installed, cannot be
// closed from here).
enum class ServicesClosing { WereClosed, ClosedNow, CouldNot };
QCoro::Task<ServicesClosing> closeServicesForFileWork();
void openServicesAfterFileWork();

// The refusal shown when they are not.
inline constexpr auto kServicesStillOpen =
    "BackUp and Restore need all connections and databases closed." "\r\n"
    "Please close them first (BackUp And Restore in the main menu does it).";

} // namespace cc::db

// The link to the info-center's master calendar service: log in, receive the
// calendar position, the module map, the work-station registrations and the
// calendar block, store them and run the calendar-arrival housekeeping.
//
// The main window's load (and its refresh and maintenance menus) call
//     const LinkResult result = co_await cc::calendar::ConnectToInfoCenter();
// which connects to the set-up's info-center address (db::computerSetup():
// MasterCalenderTCPIP, RemoteTCPIPPassword, ModuleOfInfoCenter) on the port the
// link-port table gives the info-center's module, and returns once the link has
// ended; every wait is bounded. The boxes of the link (a connection that cannot
// be made, the peer's "Wrong Version !" or "Invalid Password !", the refusal's
// warning) have been shown when it returns. Then:
//   CalendarArrived  calendarState() holds the working date, the position, the
//                    closing dates, the week lists, the location name, the link
//                    tables and the closing status; MainZOTA the module map and
//                    the registrations; the housekeeping has run; link state 10.
//   Refused          the info-center refused: no calendar position
//                    (LocalPeriodWeek 0), the refused flag set; the load ends early.
//   NoAnswer, ConnectFailed, WrongVersion
//                    no calendar: LocalPeriodWeek 0; the load shows the window
//                    and goes on without listening for client modules.
// The info-center login pending flag (calendarState().infoCenterLoginPending) is clear afterwards.
#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace cc::calendar {

enum class LinkOutcome {
    CalendarArrived,  // position, map, registrations and block stored; link state 10
    Refused,          // the info-center answered with a refusal (message holds its text)
    NoAnswer,         // connected, but no (complete) answer within the time limit
    ConnectFailed,    // the info-center could not be reached
    WrongVersion,     // the info-center speaks another version
};

struct LinkResult {
    LinkOutcome outcome = LinkOutcome::NoAnswer;
    QString message;
};

// Logs in to the info-center named by the set-up row (address, module, link
// password) and waits, bounded, for the whole calendar exchange. A new call
// while one is in progress takes over: the earlier one's link is closed and its
// end changes nothing. "Invalid Password !" from the info-center ends as
// NoAnswer (message "Invalid Password !"), as a link that got no calendar.
QCoro::Task<LinkResult> ConnectToInfoCenter();

// Where the link stands.
inline constexpr int kLinkWaiting = 0;           // waiting for the info-center
inline constexpr int kLinkFailed = 1;            // no answer, or refused
inline constexpr int kLinkCalendarReceived = 10; // the calendar block was stored

struct InfoCenterLinkStatus {
    int linkState = kLinkWaiting;
    bool infoCenterRefused = false;  // cleared at the start of every log-in
};

const InfoCenterLinkStatus &infoCenterLinkStatus();

// The link's limits, from the settings file:
//   [InfoCenter] LoginMilliseconds  from the connect to "@ACCEPTED@" (8000)
//   [Net] GiveUpSeconds             from "@ACCEPTED@" to the calendar block (60)
//   [InfoCenter] Port               a port to use instead of the link-port
//                                   table's (0 or absent: the table's)
struct InfoCenterLinkSettings {
    std::chrono::milliseconds login{8000};
    std::chrono::milliseconds exchange{60000};
    quint16 port = 0;

    static InfoCenterLinkSettings fromSettings();
};

// "WAIT-PLEASE" starts the log-in over at most this many times in one call.
inline constexpr int kMaxWaitPleaseRestarts = 20;

} // namespace cc::calendar

// The link to the info-center's master calendar service: log in, receive the
// calendar position, the module map, the work-station registrations and the
// calendar block, store them and run the calendar-arrival housekeeping.
#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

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
// password) and waits, bounded, for the whole calendar exchange.
QCoro::Task<LinkResult> ConnectToInfoCenter();

} // namespace cc::calendar

// What the info-center link does with the calendar answers of one exchange:
// the position of "@ACCEPTED@", the module-map and work-station items, the
// calendar block and the housekeeping that follows it. The values go into
// calendarState(); the module map and the registrations into MainZOTA; the
// position into `CurrentDateParameter` of the current database.
//
// The working date and time are program values: the arrival moves the
// program clock (os::setSystemDate / setSystemTime), never the
// machine's.
#pragma once

#include "calendar/link/CalendarBlock.h"
#include "calendar/link/LinkReplies.h"
#include "calendar/service/PositionReply.h"

#include "db/DatabaseHandles.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

namespace cc::calendar {

class CalendarArrival {
public:
    CalendarArrival() = default;
    ~CalendarArrival();
    CalendarArrival(const CalendarArrival &) = delete;
    CalendarArrival &operator=(const CalendarArrival &) = delete;

    // "@ACCEPTED@": the position and the location name into calendarState(),
    // the program's time of day to the info-center's, the position stored as
    // the current date parameter (a failure there is logged and passed over),
    // and the item counters back to 0. The current database's opener may show a
    // box, which is awaited.
    [[nodiscard]] QCoro::Task<> acceptPosition(AcceptedPosition accepted);

    // The n-th module-map item of the exchange is module n: row n of
    // `ConnectionMap<sfx>` and link table n take it (the link table even when
    // the row cannot be written). Items beyond the last module store nothing.
    void storeModuleMapItem(const ModuleMapItem &item);

    // A registered work-station: its row takes the password, or is added.
    void storeRegistrationItem(const RegistrationItem &item);

    // The calendar block: the working date, the closing dates, the closing
    // report, the instruction to close and the week lists into calendarState().
    // The registrations of this computer that the info-center no longer holds
    // (not among the items of this exchange) are deleted.
    void takeBlock(const CalendarBlock &block);

private:
    db::DatabasePtr mainZota();

    int moduleMapItems_ = 0;
    QSet<QString> receivedStations_;
    db::DatabasePtr mainZota_;
    bool mainZotaFailed_ = false;  // not tried again within the exchange
};

// A refusal of the info-center: no calendar position (both week dates the
// program's today, every number 0) and no location name.
void resetPositionAfterRefusal();

// The housekeeping after the calendar block, in its order (see
// CalendarArrivalHooks.h): upgrades of the current database and of the history
// database of the current period code's year, the closing state, the index
// repair, the steps of other subsystems, and the registry value
// `DuruzaDULocation`. Failures are logged; none ends the arrival. No step
// begins once the program's end has begun: what is left waits for the next
// arrival.
QCoro::Task<> runCalendarArrivalHousekeeping();

inline constexpr auto kLocationRegistryKey = "Software\\ZUK Software";
inline constexpr auto kLocationRegistryValue = "DuruzaDULocation";

} // namespace cc::calendar

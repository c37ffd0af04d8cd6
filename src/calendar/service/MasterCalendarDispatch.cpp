/*
 * Fills the table that assigns an incoming text to a command; the catch-all entry has to stay
 * last, as it would hide entries added after it.
 */
#include "calendar/service/MasterCalendarDispatch.h"

#include "calendar/service/ConnectionMapSender.h"
#include "calendar/service/MasterCalendarCommands.h"

namespace cc::calendar {

MasterCalendarDispatch::MasterCalendarDispatch() : ServiceDispatch(net::Family::MasterCalendar)
{
    net::DispatchTable &table = *table_;
    net::CommandEntry accepted{wire::kInfoCenterAccepted.toString(), 1, acknowledgeMapList};
    accepted.acknowledges = kMapAcknowledgement;
    table.add(std::move(accepted));
    table.add(wire::kGetCalenderInfo.toString(), 33, {});
    table.add(wire::kServerInventory.toString(), 1, {});
    table.add(net::CommandEntry{wire::kGetConnectionMap.toString(), 1, {}, net::Match::Whole});
    table.add(kAnyOtherText.toString(), 1, {});  // an empty command matches every text
    // These four were added with an empty handler and are named here to receive one later; the
    // acknowledgement brings its own.
    for (QStringView command : {wire::kGetCalenderInfo, wire::kServerInventory, wire::kGetConnectionMap, kAnyOtherText})
        takesHandler(command.toString());
}

} // namespace cc::calendar

// The dispatch table of the master calendar service, in the order the texts are
// tested: the acknowledgement of a list (the dispatcher's own), the two log-ins,
// the module map request, and any other text (a log-in in another form when it
// holds the map request in another letter case or with more around it; else no
// reply). The calendar installs the handlers (CalendarInstall.h); the texts are
// those of CalendarWireTexts.h.
#pragma once

#include "calendar/CalendarWireTexts.h"
#include "net/ServiceDispatch.h"

#include <QStringView>

namespace cc::calendar {

// The entry that takes every text the ones before it did not.
inline constexpr QStringView kAnyOtherText = u"";

class MasterCalendarDispatch : public net::ServiceDispatch {
public:
    MasterCalendarDispatch();
};

} // namespace cc::calendar

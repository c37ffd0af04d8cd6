// The answer of the master calendar service to a log-in: the set-up row, the
// module map and the work-station registrations read afresh from MainZOTA, the
// identity checked, and the calendar position of the working date computed
// again for an accepted log-in.
#pragma once

#include "calendar/service/LoginRequest.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::calendar {

struct LoginAnswer {
    QString reply;          // "@ACCEPTED@..." or one of the refusals
    bool accepted = false;  // the reply is "@ACCEPTED@": the module map may follow
};

// For a request whose isLogin() holds. Set-up that cannot be read refuses the
// log-in as an unknown identity (nothing is accepted without a set-up row). A
// box of the set-up's opener is awaited: only this request waits for it.
[[nodiscard]] QCoro::Task<LoginAnswer> answerCalendarLogin(ServiceRequest request);

} // namespace cc::calendar

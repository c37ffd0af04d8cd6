// The decisions of the master calendar service on a log-in, as pure functions:
// whether the password field of the frame opens the service, whether the
// identity is accepted, and which reply the log-in gets. The service only
// wires them to its connections and tables.
#pragma once

#include "calendar/service/LoginRequest.h"
#include "calendar/modulemap/MasterSetup.h"
#include "calendar/modulemap/ModuleMap.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace cc::calendar {

// The result of the identity check, with the values the service keeps for it.
enum class CheckResult {
    NotAccepted = 0,
    WrongWorkStationPassword = 1,  // a registered work-station with another password
    Accepted = 10,
};

enum class LoginVerdict {
    PositionReply,            // answer with the calendar position (or its absence)
    IdentityRefused,          // "@@ERROR@@Check your Computer-Identity or TCP/IP or Password !"
    ComputerPasswordRefused,  // "@@ERROR@@Check your Computer Password"
};

// The password field of a request (its 20 characters) against the service's
// link password. Without a set-up row nothing opens the service, and an empty
// password never matches. Letter case counts.
bool servicePasswordMatches(QStringView passwordField, const SetupMirrors &setup);

// `CheckWorkStationRegistration`: the first registration (in table order) whose
// name is the identity name decides: Accepted when its password is the
// identity password, WrongWorkStationPassword otherwise. No such row, an
// empty identity name or a table that could not be read (nullopt): NotAccepted.
// An empty password never matches.
CheckResult checkWorkStationRegistration(const Identity &identity,
                                         const std::optional<std::vector<RegistrationRow>> &registrations);

// The identity check of a log-in: mode 0 compares the identity password with
// the link password of the identity's module, mode 1 looks the work-station up;
// any other mode, or a module number outside 0 to 11, is not accepted.
CheckResult checkIdentity(const Identity &identity, const LinkTables &links,
                          const std::optional<std::vector<RegistrationRow>> &registrations);

// The verdict on a log-in request (any request for which isLogin() holds). A
// "(GETCALENDERINFO)" log-in must first claim the link password of a module.
// A registered work-station with a wrong password is refused for every kind
// of log-in; nothing is accepted without a set-up row.
LoginVerdict checkCalendarLogin(const ServiceRequest &request, const SetupMirrors &setup, const LinkTables &links,
                                const std::optional<std::vector<RegistrationRow>> &registrations);

// The refusal text of a verdict; empty for PositionReply.
QString refusalText(LoginVerdict verdict);

} // namespace cc::calendar

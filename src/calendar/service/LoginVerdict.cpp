/*
 * Decides a log-in from values passed in, without reading tables or shared state. A log-in needs a
 * set-up row, then for one kind a claimed link password, and then an identity that passes by
 * module password or by registration. The check results are finally folded into a verdict, which
 * refusalText turns into the wire text.
 */
#include "calendar/service/LoginVerdict.h"

#include "calendar/CalendarWireTexts.h"
#include "platform/text/Padding.h"

#include <cmath>

namespace cc::calendar {

namespace {

// The test for an empty stored password is what stops a blank from matching a blank: stored "" and
// given "" yields false.
bool samePassword(QStringView stored, QStringView given)
{
    return !stored.isEmpty() && stored == given;
}

} // namespace

bool servicePasswordMatches(QStringView passwordField, const SetupMirrors &setup)
{
    if (!setup.setUp)
        return false;
    // The field arrives padded to its fixed width, so it is trimmed before the comparison; the
    // stored password is compared as the mirrors hold it.
    return samePassword(setup.values.remoteTcpIpPassword, text::trimBlanks(passwordField));
}

CheckResult checkWorkStationRegistration(const Identity &identity,
                                         const std::optional<std::vector<RegistrationRow>> &registrations)
{
    // Without the test for an empty name, a registration row with a blank address would match a
    // log-in that names no work-station.
    if (!registrations || identity.name.isEmpty())
        return CheckResult::NotAccepted;
    for (const RegistrationRow &row : *registrations) {
        if (text::trimBlanks(row.computerTcpIp) != identity.name)
            continue;
        // The first row with this name ends the search, so a second row with the same name but
        // another password is not tried.
        return samePassword(text::trimBlanks(row.computerPassword), identity.password)
                   ? CheckResult::Accepted
                   : CheckResult::WrongWorkStationPassword;
    }
    return CheckResult::NotAccepted;
}

CheckResult checkIdentity(const Identity &identity, const LinkTables &links,
                          const std::optional<std::vector<RegistrationRow>> &registrations)
{
    // A mode that is not finite becomes -1, which equals neither known mode and is refused. Others
    // are rounded, so 0.4 counts as mode 0.
    const double mode = std::isfinite(identity.mode) ? std::nearbyint(identity.mode) : -1;
    if (mode == kIdentityModeLinkPassword) {
        const std::optional<int> module = moduleNumberFrom(identity.moduleNumber);
        return module && links.linkPasswordMatches(*module, identity.password) ? CheckResult::Accepted
                                                                               : CheckResult::NotAccepted;
    }
    if (mode == kIdentityModeWorkStation)
        return checkWorkStationRegistration(identity, registrations);
    return CheckResult::NotAccepted;
}

LoginVerdict checkCalendarLogin(const ServiceRequest &request, const SetupMirrors &setup, const LinkTables &links,
                                const std::optional<std::vector<RegistrationRow>> &registrations)
{
    if (!setup.setUp || !request.isLogin())
        return LoginVerdict::IdentityRefused;
    // The claim is an extra condition, not a replacement: with a correct password for module 4 the
    // identity must still pass below. A failed claim returns before the registrations are looked
    // at.
    if (request.kind == ServiceRequestKind::GetCalenderInfoLogin) {
        const std::optional<int> module = moduleNumberFrom(request.claimedModuleNumber);
        if (!module || !links.linkPasswordMatches(*module, request.claimedLinkPassword))
            return LoginVerdict::IdentityRefused;
    }
    switch (checkIdentity(request.identity, links, registrations)) {
    case CheckResult::Accepted:
        return LoginVerdict::PositionReply;
    case CheckResult::WrongWorkStationPassword:
        return LoginVerdict::ComputerPasswordRefused;
    case CheckResult::NotAccepted:
        // Leaves the switch for the shared refusal at the end, the same answer a failed claim
        // gets.
        break;
    }
    return LoginVerdict::IdentityRefused;
}

QString refusalText(LoginVerdict verdict)
{
    switch (verdict) {
    case LoginVerdict::IdentityRefused:
        return wire::kIdentityRefused.toString();
    case LoginVerdict::ComputerPasswordRefused:
        return wire::kComputerPasswordRefused.toString();
    case LoginVerdict::PositionReply:
        break;
    }
    return {};
}

} // namespace cc::calendar

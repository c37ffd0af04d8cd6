// The texts of the master calendar exchange, exactly as the modules of the
// suite send and expect them.
#pragma once

#include <QStringView>

namespace cc::calendar::wire {

// Log-in requests to the master calendar service.
inline constexpr QStringView kServerInventory = u"(SERVERINVENTORY)";
inline constexpr QStringView kGetCalenderInfo = u"(GETCALENDERINFO)";
// The module map request and the acknowledgement of each list.
inline constexpr QStringView kGetConnectionMap = u"@@GETCONNECTIONMAP@@";
inline constexpr QStringView kInfoCenterAccepted = u"@@InfoCenterAccepted@@";

// Replies of the service.
inline constexpr QStringView kAccepted = u"@ACCEPTED@";
inline constexpr QStringView kServerMaster = u"(SERVERMASTER)";
inline constexpr QStringView kConnectionMap = u"@@CONNECTIONMAP@@";
inline constexpr QStringView kComputerRegistration = u"@@COMPUTERREGISTRATION@@";
inline constexpr QStringView kEndConnectionMap = u"@@ENDCONNECTIONMAP@@";

// Refusals. Each begins with the error marker; what follows it is shown to
// the operator of the refused module.
inline constexpr QStringView kErrorMarker = u"@@ERROR@@";
inline constexpr QStringView kIdentityRefused = u"@@ERROR@@Check your Computer-Identity or TCP/IP or Password !";
inline constexpr QStringView kComputerPasswordRefused = u"@@ERROR@@Check your Computer Password";
inline constexpr QStringView kNoLocalCalendar =
    u"@@ERROR@@Please inform Your INFO-CENTER to Setup your Local Calender !";

// Other replies on the info-center link: the principal-code look-up of the
// inventory module and the request to log in again.
inline constexpr QStringView kNoFindItem = u"@@NOFINDITEM@@";
inline constexpr QStringView kFoundItem = u"@@FoundItem@@";
inline constexpr QStringView kWaitPlease = u"WAIT-PLEASE";

} // namespace cc::calendar::wire

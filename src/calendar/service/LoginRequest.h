// The requests a module sends to the master calendar service, built and read
// with one field table each. Positions count in the command text, which follows
// the length header, the version tag and the password field of the frame.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::calendar {

// "(SERVERINVENTORY)" log-in: 69 characters.
inline constexpr text::FieldSpec kServerInventoryLogin[] = {
    {"Marker", 1, 17},            // "(SERVERINVENTORY)"
    {"IdentityName", 18, 15},     // the info-center's address (this program's own client)
    {"IdentityPassword", 33, 15}, // the link password
    {"IdentityMode", 48, 2},      // blank (mode 0) or a number
    {"ModuleNumber", 50, 20},     // the module whose link password is claimed
};
static_assert(text::fieldsAreConsecutive(kServerInventoryLogin));
static_assert(text::layoutLength(kServerInventoryLogin) == 69);

// "(GETCALENDERINFO)" log-in: 112 characters.
inline constexpr text::FieldSpec kGetCalenderInfoLogin[] = {
    {"IdentityName", 1, 15},
    {"IdentityPassword", 16, 15},
    {"IdentityMode", 31, 2},
    {"Marker", 33, 17},              // "(GETCALENDERINFO)"
    {"Unused", 50, 23},
    {"ClaimedLinkPassword", 73, 20},
    {"ModuleNumber", 93, 20},
};
static_assert(text::fieldsAreConsecutive(kGetCalenderInfoLogin));
static_assert(text::layoutLength(kGetCalenderInfoLogin) == 112);

// The identity the service checks, read from the log-in text without its
// "(SERVERINVENTORY)" marker, or from the first 32 characters of a
// "(GETCALENDERINFO)" log-in (whose module number therefore reads as blank).
inline constexpr text::FieldSpec kIdentityFields[] = {
    {"IdentityName", 1, 15},
    {"IdentityPassword", 16, 15},
    {"IdentityMode", 31, 2},
    {"ModuleNumber", 33, 20},
};
static_assert(text::fieldsAreConsecutive(kIdentityFields));

inline constexpr int kIdentityModeLinkPassword = 0;  // the identity password is a module's link password
inline constexpr int kIdentityModeWorkStation = 1;   // the identity is a registered work-station

// The "(SERVERINVENTORY)" log-in of the info-center link: the address and the
// password trimmed and cut to 15, the mode blank unless given, the module as
// plain digits.
QString serverInventoryLogin(QStringView identityName, QStringView identityPassword, int moduleNumber,
                             std::optional<int> identityMode = std::nullopt);

// A "(GETCALENDERINFO)" log-in, as other modules send it.
QString getCalenderInfoLogin(QStringView identityName, QStringView identityPassword, int identityMode,
                             QStringView claimedLinkPassword, int moduleNumber);

// What a request text asks of the service, tested in this order.
enum class ServiceRequestKind {
    Empty,                 // nothing to handle
    Acknowledgement,       // begins with "@@InfoCenterAccepted@@"
    GetCalenderInfoLogin,  // "(GETCALENDERINFO)" at position 33
    ServerInventoryLogin,  // begins with "(SERVERINVENTORY)"
    Ignored,               // holds no module map request: no reply
    ConnectionMapRequest,  // exactly "@@GETCONNECTIONMAP@@"
    OtherLogin,            // holds the request in another form: checked as a log-in
};

struct Identity {
    QString name;            // trimmed
    QString password;        // trimmed
    double mode = 0;         // as read; blanks read 0
    double moduleNumber = 0; // as read; blanks read 0
};

struct ServiceRequest {
    ServiceRequestKind kind = ServiceRequestKind::Empty;
    Identity identity;             // for the log-in kinds
    QString claimedLinkPassword;   // "(GETCALENDERINFO)" only, trimmed
    double claimedModuleNumber = 0; // "(GETCALENDERINFO)" only

    bool isLogin() const;
};

// Reads the command text of a request to the service.
ServiceRequest readServiceRequest(QStringView text);

} // namespace cc::calendar

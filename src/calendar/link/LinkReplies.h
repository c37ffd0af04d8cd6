// How the info-center link reads the replies of the master calendar service
// (the text behind the version tag). A reply is split into the parts the link
// acts on, in order: module-map items (the n-th item of the exchange is module
// n), work-station items, the calendar block, the accepted position, or a
// refusal.
#pragma once

#include "calendar/link/CalendarBlock.h"
#include "calendar/service/PositionReply.h"

#include <QString>
#include <QStringView>

#include <variant>
#include <vector>

namespace cc::calendar {

struct ModuleMapItem {
    QString address;   // trimmed
    QString password;  // trimmed
    bool operator==(const ModuleMapItem &) const = default;
};

struct RegistrationItem {
    QString address;   // trimmed
    QString password;  // trimmed
    bool operator==(const RegistrationItem &) const = default;
};

// A reply that is none of the calendar answers: the service refused the link.
struct LinkRefusal {
    QString text;
    // What the operator is shown: the reply from its tenth character on.
    QString message() const { return text.mid(9); }
    bool operator==(const LinkRefusal &) const = default;
};

// A reply with no text at all: a list without rows, acknowledged like a list.
struct EmptyReply {
    bool operator==(const EmptyReply &) const = default;
};

using CalendarAnswer =
    std::variant<ModuleMapItem, RegistrationItem, CalendarBlock, AcceptedPosition, LinkRefusal, EmptyReply>;

// Splits a reply into its parts. An "@ACCEPTED@" whose week or period is out of
// range is a refusal.
std::vector<CalendarAnswer> readCalendarAnswers(QStringView text);

// Whether the reply ends with a list (or is empty), which the link acknowledges
// with "@@InfoCenterAccepted@@".
bool needsAcknowledgement(const std::vector<CalendarAnswer> &answers);

// The first dispatch of the link on every reply.
struct LookupNotFound {};                    // "@@NOFINDITEM@@..."
struct LookupFound { QString code; };        // "@@FoundItem@@" + the principal code
struct WaitPlease {};                        // exactly "WAIT-PLEASE": log in again
using LinkReply = std::variant<LookupNotFound, LookupFound, WaitPlease, std::vector<CalendarAnswer>>;

LinkReply readLinkReply(QStringView text);

} // namespace cc::calendar

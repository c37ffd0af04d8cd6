// The module map exchange of the master calendar service: after the request
// "@@GETCONNECTIONMAP@@" it sends the module map, the registered work-stations
// (each list one message, each acknowledged with "@@InfoCenterAccepted@@") and
// the calendar block (not acknowledged).
#pragma once

#include "calendar/link/CalendarBlock.h"
#include "calendar/modulemap/ModuleMap.h"
#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace cc::calendar {

// One module-map item, 61 characters; item k starts at 61 (k - 1) + 1.
inline constexpr text::FieldSpec kModuleMapItem[] = {
    {"Marker", 1, 31},     // "(SERVERMASTER)@@CONNECTIONMAP@@"
    {"TCPIP", 32, 15},     // trimmed
    {"TCPEncript", 47, 15} // trimmed, a longer password cut to 15
};
static_assert(text::fieldsAreConsecutive(kModuleMapItem));
static_assert(text::layoutLength(kModuleMapItem) == 61);

// One work-station item, 68 characters.
inline constexpr text::FieldSpec kRegistrationItem[] = {
    {"Marker", 1, 38},           // "(SERVERMASTER)@@COMPUTERREGISTRATION@@"
    {"ComputerTCPIP", 39, 15},   // trimmed
    {"ComputerPassword", 54, 15} // trimmed
};
static_assert(text::fieldsAreConsecutive(kRegistrationItem));
static_assert(text::layoutLength(kRegistrationItem) == 68);

// An address and a password as the link receives them (30 characters after
// the item's marker).
inline constexpr text::FieldSpec kLinkRecord[] = {{"Address", 1, 15}, {"Password", 16, 15}};
static_assert(text::layoutLength(kLinkRecord) == 30);

// Every row, in table order, in one text.
QString moduleMapMessage(const std::vector<ConnectionMapRow> &rows);
QString registrationMessage(const std::vector<RegistrationRow> &rows);

struct OutgoingMessage {
    QString text;
    bool awaitsAcknowledgement = false;
};

// The messages of one exchange, in order: the module map and the work-station
// list, each awaiting its acknowledgement, then the calendar block. A list
// without rows goes as an empty message, which the link acknowledges like a
// list, so the exchange goes on to the calendar block.
std::vector<OutgoingMessage> connectionMapExchange(const std::vector<ConnectionMapRow> &moduleMap,
                                                   const std::vector<RegistrationRow> &registrations,
                                                   const CalendarBlock &block);

} // namespace cc::calendar

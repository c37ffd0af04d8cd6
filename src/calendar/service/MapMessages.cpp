/*
 * Turns the module map, the registrations and the calendar block into the three messages of the
 * exchange, in sending order. Each row becomes one fixed-width item that starts with its list's
 * marker, and the items are joined without a separator. A list without rows gives an empty text,
 * which still takes its place in the exchange.
 */
#include "calendar/service/MapMessages.h"

#include "calendar/CalendarWireTexts.h"
#include "platform/text/Padding.h"

namespace cc::calendar {

using text::FixedRecord;

QString moduleMapMessage(const std::vector<ConnectionMapRow> &rows)
{
    const QString marker = wire::kServerMaster.toString() + wire::kConnectionMap.toString();
    QString message;
    // The link number is not written to the item, so the order of the rows is what tells the
    // modules apart.
    for (const ConnectionMapRow &row : rows) {
        FixedRecord item(kModuleMapItem);
        item.set("Marker", marker)
            .set("TCPIP", text::trimBlanks(row.tcpIp))
            .set("TCPEncript", text::trimBlanks(row.tcpEncript));
        message += item.text();
    }
    return message;
}

QString registrationMessage(const std::vector<RegistrationRow> &rows)
{
    const QString marker = wire::kServerMaster.toString() + wire::kComputerRegistration.toString();
    QString message;
    for (const RegistrationRow &row : rows) {
        // A fresh record for each row keeps values of the previous row out of this item.
        FixedRecord item(kRegistrationItem);
        item.set("Marker", marker)
            .set("ComputerTCPIP", text::trimBlanks(row.computerTcpIp))
            .set("ComputerPassword", text::trimBlanks(row.computerPassword));
        message += item.text();
    }
    return message;
}

std::vector<OutgoingMessage> connectionMapExchange(const std::vector<ConnectionMapRow> &moduleMap,
                                                   const std::vector<RegistrationRow> &registrations,
                                                   const CalendarBlock &block)
{
    // The flag marks messages that wait for an acknowledgement: both lists do, while the closing
    // calendar block does not.
    return {{moduleMapMessage(moduleMap), true},
            {registrationMessage(registrations), true},
            {calendarBlockText(block), false}};
}

} // namespace cc::calendar

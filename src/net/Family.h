// The socket families of the server and the program's own outgoing links.
#pragma once

#include "platform/settings/Settings.h"

#include <QtGlobal>

namespace cc::net {

enum class Family {
    ClientModule, // master-data requests of the client modules
    Transaction,  // transactions of the field modules
    UserId,       // user accounts, monitors and link tests
    MasterCalendar, // calendar log-ins and the module map of the installation's modules
    Link,         // an outgoing connection of this program to a peer
};

inline const char *familyName(Family family)
{
    switch (family) {
    case Family::ClientModule: return "client-module";
    case Family::Transaction: return "transaction";
    case Family::UserId: return "user-ID";
    case Family::MasterCalendar: return "master calendar";
    case Family::Link: return "link";
    }
    return "?";
}

// The listening port of a server family (0 for links).
inline quint16 listeningPort(Family family, const cc::settings::Ports &ports)
{
    switch (family) {
    case Family::ClientModule: return ports.clientModule;
    case Family::Transaction: return ports.transaction;
    case Family::UserId: return ports.userId;
    case Family::MasterCalendar: return ports.masterCalendar;
    case Family::Link: return 0;
    }
    return 0;
}

} // namespace cc::net

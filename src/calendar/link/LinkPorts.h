// The link-port table: the TCP port of the master calendar service of each
// module of the suite, indexed by module number (0 to 11, and a thirteenth
// entry, 12, that holds 0). The info-center link connects to the port of the
// info-center's module.
#pragma once

#include <QtGlobal>

#include <array>

namespace cc::calendar {

inline constexpr int kLinkPortCount = 13;
inline constexpr int kThisModule = 4;  // the calls-cycle module

using LinkPortTable = std::array<quint16, kLinkPortCount>;

// Recreates the table afresh. This module's own entry is the master calendar
// port of the settings ([Ports] MasterCalendar, 21748 by default), so a test
// server on another port is found by its peers.
void FillLinkPortTable();

const LinkPortTable &linkPortTable();

// The port of a module; 0 for a number outside the table.
quint16 linkPort(int module);

} // namespace cc::calendar

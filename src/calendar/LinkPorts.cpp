#include "calendar/LinkPorts.h"

#include "platform/settings/Settings.h"

namespace cc::calendar {

namespace {

LinkPortTable &table()
{
    static LinkPortTable ports{};
    return ports;
}

} // namespace

void FillLinkPortTable()
{
    LinkPortTable fresh{};
    fresh[0] = 1608;    // Cash & Bank
    fresh[1] = 21708;   // Inventory
    fresh[2] = 1718;    // Purchase Order
    fresh[3] = 21728;   // Account Payable
    fresh[kThisModule] = settings::Ports::fromSettings().masterCalendar;  // Sales Call-Cycle
    fresh[5] = 21768;   // Sales Order/Inv
    fresh[6] = 1788;    // Account Receive
    fresh[7] = 1808;    // Sales Analysis
    fresh[8] = 1828;    // Payroll System
    fresh[9] = 1848;    // Vehicle Control
    fresh[10] = 1868;   // Asset Depreciate
    fresh[11] = 1888;   // General Ledger
    table() = fresh;
}

const LinkPortTable &linkPortTable()
{
    return table();
}

quint16 linkPort(int module)
{
    if (module < 0 || module >= kLinkPortCount)
        return 0;
    return table()[static_cast<size_t>(module)];
}

} // namespace cc::calendar

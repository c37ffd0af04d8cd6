#include "calendar/link/LinkPorts.h"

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
    // The master calendar port of each module of the suite; each can be moved by
    // the setting [LinkPorts] Module<number> (this module's by [Ports] MasterCalendar).
    constexpr LinkPortTable systemPorts{
        1608,   // Cash & Bank
        21708,  // Inventory
        1718,   // Purchase Order
        21728,  // Account Payable
        21748,  // Sales Call-Cycle
        21768,  // Sales Order/Inv
        1788,   // Account Receive
        1808,   // Sales Analysis
        1828,   // Payroll System
        1848,   // Vehicle Control
        1868,   // Asset Depreciate
        1888,   // General Ledger
    };
    LinkPortTable fresh{};
    for (int module = 0; module < kLinkPortCount; ++module) {
        const quint16 standard = systemPorts[static_cast<size_t>(module)];
        const QVariant moved =
            settings::Settings::value(QStringLiteral("LinkPorts/Module%1").arg(module), standard);
        const uint port = moved.toUInt();
        fresh[static_cast<size_t>(module)] = port > 0 && port <= 65535 ? quint16(port) : standard;
    }
    fresh[kThisModule] = settings::Ports::fromSettings().masterCalendar;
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

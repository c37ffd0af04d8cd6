/*
 * Keeps the fixed module list and the link tables, and turns numbers into checked module indexes.
 * The tables are filled in bulk from map rows or one item at a time, and password checks read the
 * same entries. The array has one entry more than there are modules, so entry() accepts 12 while
 * storing and matching stop at 11.
 */
#include "calendar/modulemap/ModuleMap.h"

#include "platform/text/Padding.h"

#include <cmath>

namespace cc::calendar {

const std::array<ModuleInfo, kModuleCount> &modules()
{
    // The position in this list is the module number, so the order must stay: index 4 is the
    // module of kCallsCycleModule. Ports need not be unique; modules 5, 6 and 7 share 21760.
    static const std::array<ModuleInfo, kModuleCount> list{{
        {"Cash & Bank", "Cash and Bank (CB) : ", 21780},
        {"Inventory", "I n v e n t o r y  (IV) : ", 21700},
        {"Purchase Order", "Purchase Order (PO) : ", 21800},
        {"Account Payable", "Account Payable (AP) : ", 21720},
        {"Sales Call-Cycle", "Sales Call Cycle (CC) : ", 21740},
        {"Sales Order/Inv", "Sales Order/Inv  (SO) : ", 21760},
        {"Account Receive", "Account Receive (AR) : ", 21760},
        {"Sales Analysis", "Sales Analysis (SA) : ", 21760},
        {"Payroll System", "Payroll System (PS) : ", 21820},
        {"Vehicle Control", "Vehicle Control (VC) : ", 21840},
        {"Asset Depreciate", "Asset Depreciate ( AD) : ", 21860},
        {"General Ledger", "General Ledger (GL) : ", 21880},
    }};
    return list;
}

bool isModuleNumber(int number)
{
    return number >= 0 && number < kModuleCount;
}

std::optional<int> moduleNumberFrom(double value)
{
    // NaN would slip through the range test below, because its comparisons are false, and
    // converting it to int is undefined.
    if (!std::isfinite(value))
        return std::nullopt;
    // Rounding comes before the range test: in the default rounding mode 11.4 gives module 11,
    // while 11.5 gives 12 and is refused.
    const double whole = std::nearbyint(value);
    if (whole < 0 || whole >= kModuleCount)
        return std::nullopt;
    return static_cast<int>(whole);
}

std::vector<ConnectionMapRow> newConnectionMapRows()
{
    std::vector<ConnectionMapRow> rows;
    for (int k = 0; k < kModuleCount; ++k)
        rows.push_back({storedText({}), storedText({}), k});
    return rows;
}

LinkTables LinkTables::fromConnectionMap(const std::vector<ConnectionMapRow> &rows)
{
    LinkTables tables;
    // Row position, not linkNumber, picks the entry, so the rows must arrive in module order.
    for (std::size_t i = 0; i < rows.size() && i < tables.entries_.size(); ++i) {
        tables.entries_[i].address = text::trimBlanks(rows[i].tcpIp);
        tables.entries_[i].password = text::trimBlanks(rows[i].tcpEncript);
    }
    return tables;
}

const ModuleLink *LinkTables::entry(int moduleNumber) const
{
    if (moduleNumber < 0 || moduleNumber >= kLinkTableEntries)
        return nullptr;
    return &entries_[static_cast<std::size_t>(moduleNumber)];
}

bool LinkTables::storeItem(int moduleNumber, QStringView address, QStringView password)
{
    if (!isModuleNumber(moduleNumber))
        return false;
    ModuleLink &link = entries_[static_cast<std::size_t>(moduleNumber)];
    link.address = text::trimBlanks(address);
    link.password = text::trimBlanks(password);
    // Storing an item always settles the flag: a blank address gives false, which differs from the
    // empty state of an entry never stored.
    link.present = !link.address.isEmpty();
    return true;
}

bool LinkTables::linkPasswordMatches(int moduleNumber, QStringView password) const
{
    if (!isModuleNumber(moduleNumber) || password.isEmpty())
        return false;
    const ModuleLink &link = entries_[static_cast<std::size_t>(moduleNumber)];
    return !link.password.isEmpty() && link.password == password;
}

} // namespace cc::calendar

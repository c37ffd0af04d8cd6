// The module map: the twelve modules of the suite by module number, the rows of
// `ConnectionMap` (address and link password of each module), the in-memory
// link tables loaded from them, and the rows of `ComputerRegistration`. Module
// numbers come from peers; every access checks the range before indexing.
#pragma once

#include "db/StoredText.h"
#include "db/WorkstationRegistrationTable.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace cc::calendar {

inline constexpr int kModuleCount = 12;       // module numbers 0 to 11
inline constexpr int kLinkTableEntries = 13;  // the link tables have entries 0 to 12
inline constexpr int kCallsCycleModule = 4;   // this module

struct ModuleInfo {
    const char *listText;  // "Sales Call-Cycle"
    const char *caption;   // caption of its module-map row
    int pingPort;          // port of its user-account and monitoring service
};

// The modules in module-number order.
const std::array<ModuleInfo, kModuleCount> &modules();

bool isModuleNumber(int number);
// A module number read from a peer's text (a number, rounded to a whole one):
// nothing when it is not one of 0 to 11.
std::optional<int> moduleNumberFrom(double value);

// A text as the set-up, map and registration tables store it (db/StoredText.h).
using db::storedText;

// A row of `ConnectionMap`: row k (in `LinkNumber` order) is module k.
struct ConnectionMapRow {
    QString tcpIp;       // `TCPIP`, Text(15)
    QString tcpEncript;  // `TCPEncript`, Text(24): the module's link password
    int linkNumber = 0;  // `LinkNumber`

    bool operator==(const ConnectionMapRow &) const = default;
};

// The twelve rows a new module map starts with: blank address and password,
// `LinkNumber` 0 to 11.
std::vector<ConnectionMapRow> newConnectionMapRows();

// A row of `ComputerRegistration`: a work-station allowed to use this server.
using RegistrationRow = db::WorkstationRegistration;

// One entry of the link tables.
struct ModuleLink {
    QString address;
    QString password;
    std::optional<bool> present;  // empty until the info-center link stored the map

    bool operator==(const ModuleLink &) const = default;
};

class LinkTables {
public:
    // `LoadConnectionMapLinks`: entry i from row i in table order, trimmed; the
    // present flags stay empty. Rows beyond the table's entries are left out.
    static LinkTables fromConnectionMap(const std::vector<ConnectionMapRow> &rows);

    // The entry of a module number, or nullptr outside 0 to 12.
    const ModuleLink *entry(int moduleNumber) const;

    // A module-map item received from the info-center, the n-th of the
    // exchange, for module n: stored trimmed, present when the address is not
    // blank. An item for no module (n outside 0 to 11) is refused.
    bool storeItem(int moduleNumber, QStringView address, QStringView password);

    // Whether the password is the module's link password. Letter case counts;
    // an empty password never matches, nor does a number that is no module.
    bool linkPasswordMatches(int moduleNumber, QStringView password) const;

    bool operator==(const LinkTables &) const = default;

private:
    std::array<ModuleLink, kLinkTableEntries> entries_{};
};

} // namespace cc::calendar

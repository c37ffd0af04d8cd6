// The outlet types, ServerMasterOutletType with the data suffix: the code list
// the outlet counters keep their rows to, and the descriptions the
// potential-customer listings show. Codes reach SQL as bound parameters.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

struct OutletType {
    QString code;        // trimmed
    QString description; // as stored
};

// Every outlet type in table order (`LoadOutletTypeCodes`), or in Code order.
// Nothing when the table cannot be read (missing, damaged): a caller must then
// tell "no outlet types" from "unknown".
std::optional<std::vector<OutletType>> LoadOutletTypeCodes(engine::Database &db, bool byCode = false);

// True when the file holds the outlet-type table (a new file has none until
// its first outlet type); also true when that cannot be told.
bool outletTypeTableExists(engine::Database &db);

// The trimmed codes of a list, for the exact comparisons of the counters.
std::vector<QString> codesOf(const std::vector<OutletType> &types);

// The description of the outlet type whose Code equals `code`; nothing when there
// is none or the table cannot be read.
std::optional<QString> outletTypeDescription(engine::Database &db, const QString &code);

} // namespace cc::master::outlets

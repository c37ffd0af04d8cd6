// `ReadMasterComputerSetup`: the main row of `ComputerSetup` in MainZOTA read
// into the set-up mirrors of the master calendar service (and the program's
// set-up copies), an older table given its `LocationName` column first.
// MainZOTA stays open in the program's SetupDatabase handle, through which the
// calendar position then reads the year tables.
#pragma once

#include "calendar/modulemap/MasterSetup.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

inline constexpr auto kSetupUnreadableText = "Unable to run Inventory Package.\nPlease contact your software vendor.";

enum class SetupRead {
    Read,            // the mirrors hold the row, or the defaults of an empty table
    FileNotOpened,   // MainZOTA did not open ("Illegal procedure encountered !" was shown)
    TableNotOpened,  // ComputerSetup did not open or upgrade (kSetupUnreadableText was shown,
                     // unless the program's end refused the upgrade)
};

// The first row of the set-up table of `db`, upgrading an older table; nothing
// for an empty table. Engine failures are raised.
std::optional<ComputerSetupRow> readComputerSetupRow(engine::Database &db);

// Reads MainZOTA's row into calendarState().setup. A row also refreshes the
// program's set-up copies (db::computerSetup()) of the columns it reads.
// Without a row nothing opens the service (no built-in password). On failure
// the mirrors keep what they held. Its boxes are awaited.
[[nodiscard]] QCoro::Task<SetupRead> ReadMasterComputerSetup();

} // namespace cc::calendar

// The set-up rows within the calendar window's reach: MainZOTA and
// MainLocalZOTA opened into the program's SetupDatabase handle, with their
// `ComputerSetup` table as SetupRecordset (made when missing). The calendar
// window's statements run on the MainZOTA these leave open. A file that does
// not open shows its box, awaited, so each of these is a coroutine; what it
// answers stays valid until the next open of a set-up file.
#pragma once

#include <QCoro/QCoroTask>

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::calendar {

// `OpenMainComputerSetup`. When MainZOTA does not open, "Illegal procedure
// encountered !" is shown and the task ends with db::DatabaseOpenError.
[[nodiscard]] QCoro::Task<engine::Recordset *> OpenMainComputerSetup();

// `OpenMainLocalSetup`: the same for MainLocalZOTA, with the local password
// family; the main family is selected again afterwards.
[[nodiscard]] QCoro::Task<engine::Recordset *> OpenMainLocalSetup();

// MainZOTA open in SetupDatabase, as `OpenMainComputerSetup` leaves it.
[[nodiscard]] QCoro::Task<engine::Database *> openMainZota();

} // namespace cc::calendar

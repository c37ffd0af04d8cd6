// The set-up rows within the calendar window's reach: MainZOTA and
// MainLocalZOTA opened into the program's SetupDatabase handle, with their
// `ComputerSetup` table as SetupRecordset (made when missing). The calendar
// window's statements run on the MainZOTA these leave open.
#pragma once

namespace cc::db {
class Database;
class Recordset;
}

namespace cc::calendar {

// `OpenMainComputerSetup`. When MainZOTA does not open, "Illegal procedure
// encountered !" is shown and dbaccess::DatabaseOpenError raised.
db::Recordset &OpenMainComputerSetup();

// `OpenMainLocalSetup`: the same for MainLocalZOTA, with the local password
// family; the main family is selected again afterwards.
db::Recordset &OpenMainLocalSetup();

// MainZOTA open in SetupDatabase, as `OpenMainComputerSetup` leaves it.
db::Database &openMainZota();

} // namespace cc::calendar

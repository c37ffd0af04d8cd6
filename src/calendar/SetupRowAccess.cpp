#include "calendar/SetupRowAccess.h"

#include "calendar/CalendarWindowTexts.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseHandles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"

namespace cc::calendar {

namespace {

// ComputerSetup of SetupDatabase as SetupRecordset; made once when it cannot
// be opened, a second failure reaches the caller.
db::Recordset &openSetupTable()
{
    dbaccess::ProgramDatabases &handles = dbaccess::programDatabases();
    const QString table = QLatin1String(dbaccess::kComputerSetupTable);
    try {
        handles.SetupRecordset = handles.SetupDatabase->openRecordset(table, db::RecordsetType::Table);
    } catch (const db::DbError &) {
        dbaccess::CreateComputerSetupTable();
        handles.SetupRecordset = handles.SetupDatabase->openRecordset(table, db::RecordsetType::Table);
    }
    return *handles.SetupRecordset;
}

} // namespace

db::Database &openMainZota()
{
    dbaccess::OpenMainFile();
    return *dbaccess::programDatabases().SetupDatabase;
}

db::Recordset &OpenMainComputerSetup()
{
    openMainZota();
    return openSetupTable();
}

db::Recordset &OpenMainLocalSetup()
{
    try {
        dbaccess::OpenMainLocal();
    } catch (const dbaccess::DatabaseOpenError &) {
        ui::messageBox(QLatin1String(windowtext::kIllegalProcedure), ui::Icon::Critical);
        throw;
    }
    return openSetupTable();
}

} // namespace cc::calendar

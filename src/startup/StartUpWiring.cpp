#include "startup/StartUpWiring.h"

#include "calendar/year/CalendarCopies.h"
#include "calendar/service/MasterCalendarService.h"
#include "db/FormatConversion.h"
#include "db/MaintenanceRecovery.h"
#include "db/OpenFailure.h"
#include "master/customerextras/DivisionRowMaintenance.h"
#include "master/outlets/OutletRecount.h"
#include "platform/os/FailedEnd.h"
#include "startup/ServiceComposition.h"
#include "startup/StartUpHooks.h"
#include "startup/StartValues.h"
#include "tax/TaxCommands.h"
#include "transfer/ExportPart.h"

#include <QDebug>

namespace cc::startup {

namespace {

QCoro::Task<> convertLocalDatabases()
{
    // What an interrupted maintenance or price-list export left is put right
    // before any file opens. A set of files left half replaced, which this
    // start could not complete, ends the program here: no file is opened, and
    // the next start tries again (its line has said which file stands how).
    if (db::recoverMaintenanceLeftovers().setUnfinished) {
        os::endProgramOnFailure(1);
        co_return;
    }
    transfer::clearUnfinishedExport();
    co_await db::ConvertLocalDatabasesIfOld();
}

QCoro::Task<> startMasterCalendar(std::function<void(int exitCode)> endProgram)
{
    // The service has shown its box when it cannot start.
    const calendar::MasterCalendarStart start = co_await calendar::startMasterCalendarService(composeMasterCalendar());
    if (start != calendar::MasterCalendarStart::Listening && endProgram)
        endProgram(1);
}

// The default row of the tax-invoice parameters. A failure other than the end
// of the program (asked by a box, or a refusal once it has begun) is reported
// and the load goes on: the number request adds the row to an empty table
// itself.
QCoro::Task<> ensureTaxInvoiceParameter(std::function<void(int exitCode)> endProgram)
{
    try {
        co_await tax::EnsureTaxInvoiceParameter(taxServices());
    } catch (const db::DatabaseOpenError &error) {
        if (error.programEndAsked() && endProgram)
            endProgram(1);
        else if (!db::refusedByTheEnd(error))
            qWarning().noquote() << "ccserver: EnsureTaxInvoiceParameter failed:" << error.what();
    } catch (const std::exception &error) {
        if (!db::refusedByTheEnd(error))
            qWarning().noquote() << "ccserver: EnsureTaxInvoiceParameter failed:" << error.what();
    }
}

} // namespace

void installStartUpHooks(std::function<void(int exitCode)> endProgram)
{
    StartUpHooks &hooks = startUpHooks();
    hooks.convertLocalDatabasesIfOld = [] { return convertLocalDatabases(); };
    hooks.convertServerDatabasesIfOld = [] { return db::ConvertServerDatabasesIfOld(); };
    hooks.copyCalenderTables = [](const QString &source, const QString &target) {
        calendar::CopyCalenderTables(source, target);
    };
    hooks.loadSteps[QStringLiteral("EnsureTaxInvoiceParameter")] = [endProgram] {
        return ensureTaxInvoiceParameter(endProgram);
    };
    hooks.loadSteps[QStringLiteral("RemoveGeneralRowsFromMultiCredit")] = [] {
        return master::customerextras::RemoveGeneralRowsFromMultiCredit();
    };
    hooks.loadSteps[QStringLiteral("RecountOutletPositions")] = [] {
        return master::outlets::RecountOutletPositions();
    };
    hooks.loadMasterCalendar = [endProgram = std::move(endProgram)] { return startMasterCalendar(endProgram); };
}

} // namespace cc::startup

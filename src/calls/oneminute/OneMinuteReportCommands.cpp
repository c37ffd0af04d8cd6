/*
 * Runs three commands as coroutines on a connection. The two saves parse the request into a row
 * and share saveRow, which checks the year, opens that year's history database in the connection's
 * slot and stores the row in one write step. The item query reads the current database and puts
 * its answer, or the zeros, into the result text.
 */
#include "calls/oneminute/OneMinuteReportCommands.h"

#include "calls/oneminute/CustomerItemInfoTable.h"
#include "calls/oneminute/OneMinuteReportTable.h"
#include "db/CurrentPeriod.h"
#include "db/DatabaseFiles.h"
#include "db/HistoryYears.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"
#include "trnsvc/TransactionRecord.h"

#include <stdexcept>

namespace cc::calls {

namespace {

QDate workingDateOf(const OneMinuteServices &services)
{
    return services.workingDate ? services.workingDate() : QDate::currentDate();
}

// The working date and the week and month of the current period code (YYYYPPWW).
ReportStamp stampNow(const OneMinuteServices &services)
{
    // Characters 7 and 8 of the code are the week: 20240312 gives 12, and an empty code gives 0.
    const cc::db::CurrentPeriod period = cc::db::currentPeriod();
    return {workingDateOf(services), period.periodCode.mid(6, 2).toInt(), period.periodMonth};
}

// The arguments are taken by value so that they live in the coroutine's own frame across the wait.
QCoro::Task<> saveRow(net::ConnectionPtr connection, OneMinuteTable table, OneMinuteRow row,
                      OneMinuteServices services, QString stepName)
{
    // Only a served year names a file: nothing else is opened or created.
    if (!cc::db::isServedHistoryYear(row.year, workingDateOf(services)))
        throw std::invalid_argument("The year names no history database of this server.");
    cc::db::SlotDatabases &slot = cc::db::slotDatabases(*connection);
    cc::db::OpenFileHistoryTRN(slot, row.year);
    const cc::db::DatabasePtr history = slot.TrnDatabase;
    const QString suffix = cc::db::dataSuffix();
    const ReportStamp stamp = stampNow(services);
    // The step's lambda refers to locals of this coroutine, so they must stay alive until the
    // ticket has been awaited.
    const cc::engine::CommitTicket stored = cc::engine::writeStep(
        stepName, [&] { saveOneMinuteRow(*history, table, suffix, row, stamp); });
    co_await stored;
}

} // namespace

QCoro::Task<> SaveOneMinuteReport(net::ConnectionPtr connection, QString request, OneMinuteServices services)
{
    // Parsing comes first, so a theme out of range raises before any database is opened.
    OneMinuteRow row = oneMinuteReportRow(request);
    co_await saveRow(std::move(connection), OneMinuteTable::Report, std::move(row), std::move(services),
                     QStringLiteral("SaveOneMinuteReport"));
}

QCoro::Task<> SaveOneMinuteProgressReport(net::ConnectionPtr connection, QString request,
                                          OneMinuteServices services)
{
    OneMinuteRow row = oneMinuteProgressRow(request);
    co_await saveRow(std::move(connection), OneMinuteTable::Progress, std::move(row), std::move(services),
                     QStringLiteral("SaveOneMinuteProgressReport"));
}

QCoro::Task<> SendCustomerItemInfo(net::ConnectionPtr connection, QString)
{
    // Keys cut by the dispatcher; read before the first wait.
    const trnsvc::TransactionRecord &record = connection->state<trnsvc::TransactionRecord>();
    const QString item = record.firstOrderKey;
    const QString customer = record.secondOrderKey;
    // Stays null when opening raises, which selects the zero answer at the end.
    cc::db::DatabasePtr current;
    try {
        current = co_await cc::db::slotDatabase(*connection, cc::db::OpenFileMasterWareHouse,
                                                &cc::db::SlotDatabases::TrnPerformanceDatabase);
    } catch (const std::exception &) {
        // An unreadable current database answers as a missing item table: zeros.
    }
    connection->resultText = current ? customerItemInfo(*current, cc::db::dataSuffix(), item, customer)
                                     : noItemInfo();
}

} // namespace cc::calls

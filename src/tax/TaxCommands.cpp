/*
 * Handlers open the current database, call the table functions and answer, with changes made
 * inside a named write step. The database handle and the records live in the coroutine's frame, so
 * the step's lambda may hold them by reference while the step is awaited. The two plain reads turn
 * a database error into a missing row and still reply; errors of a write step are not caught here.
 */
#include "tax/TaxCommands.h"

#include "db/DatabaseHandles.h"
#include "db/Openers.h"
#include "net/Delivery.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/SystemCalls.h"
#include "platform/text/Numbers.h"
#include "tax/InvoiceParameterTable.h"
#include "tax/TaxInvoiceParameterTable.h"

namespace cc::tax {

namespace {

// The current database, opened afresh; the handler keeps this handle while it
// waits, whatever later opens do with the program-wide one.
QCoro::Task<db::DatabasePtr> currentDatabase()
{
    co_await db::OpenFileInventory();
    // Copied straight after the open, with no wait between, so no other handler can replace the
    // program-wide handle first.
    db::DatabasePtr database = db::programDatabases().GlobalCurrentDatabase;
    co_return database;
}

} // namespace

QDate TaxServices::today() const
{
    // Calling an empty std::function throws, so it is tested first. A missing function and an
    // invalid date both lead to the program's today.
    const QDate date = workingDate ? workingDate() : QDate();
    return date.isValid() ? date : os::ProgramClock::today();
}

QCoro::Task<> SaveTaxProperties(net::ConnectionPtr connection, QString request)
{
    const TaxInvoiceParameters sent = readSaveTaxRequest(request);
    const db::DatabasePtr database = co_await currentDatabase();
    co_await engine::writeStep(QStringLiteral("SaveTaxProperties"),
                               [&] { saveTaxInvoiceParameters(*database, sent); });
    co_await net::standardReplyLoop(connection, kSaveTaxPropertiesCompleted.toString());
}

QCoro::Task<> SaveInvoiceParameterProperties(TaxServices services, net::ConnectionPtr connection, QString request)
{
    InvoiceParameters sent = readSaveInvoiceParameterRequest(request);
    // The date stored is the service's own, whatever reading the request put there.
    sent.lastUpdate = services.today();
    const db::DatabasePtr database = co_await currentDatabase();
    co_await engine::writeStep(QStringLiteral("SaveInvoiceParameterProperties"),
                               [&] { saveInvoiceParameters(*database, sent); });
    co_await net::standardReplyLoop(connection, kSaveInvoiceParameterPropertiesCompleted.toString());
}

QCoro::Task<> GetTaxNumberAvailability(net::ConnectionPtr connection, QString)
{
    const db::DatabasePtr database = co_await currentDatabase();
    std::optional<TaxInvoiceParameters> row;
    try {
        row = readTaxInvoiceParameters(*database);
    } catch (const engine::DbError &) {
        // a table that cannot be read answers as one without a row
    }
    // Without a row both numbers are 0. The end is stored as text and has to pass through val,
    // while the used number is numeric already.
    const QString reply =
        row ? taxNumberAvailabilityReply(text::val(row->numberEnd), row->numberUsed) : taxNumberAvailabilityReply(0, 0);
    co_await net::standardReplyLoop(connection, reply);
}

QCoro::Task<> GetInvoiceParameterProperties(TaxServices services, net::ConnectionPtr connection, QString)
{
    const db::DatabasePtr database = co_await currentDatabase();
    std::optional<InvoiceParameters> row;
    try {
        row = readInvoiceParameters(*database);
    } catch (const engine::DbError &) {
        // a table that cannot be read answers with the defaults
    }
    // An empty row is passed on as such, and the reply function gets today's date along with it.
    co_await net::standardReplyLoop(connection, invoiceParametersReply(row, services.today()));
}

QCoro::Task<> GetTaxProperties(TaxServices services, net::ConnectionPtr connection, QString text)
{
    // Digits 7 and 2 draw a credit note, 7 and 1 a tax invoice. With any other digit at 21 the
    // kind digit is not looked at and draw stays empty.
    std::optional<TaxNumberKind> draw;
    if (requestDigit(text, 21) == 7)
        draw = drawnKind(requestDigit(text, 22));
    // Company and date are taken before the wait for the database, so they are those of the moment
    // the handler began.
    const TaxInvoiceParameters defaults = defaultTaxInvoiceParameters(services.company(), services.today());
    const db::DatabasePtr database = co_await currentDatabase();
    TaxInvoiceParameters row;
    // Runs as a write step even when no number is drawn. The row is filled inside the step, so it
    // may be read only after the wait.
    co_await engine::writeStep(QStringLiteral("GetTaxProperties"),
                               [&] { row = takeTaxInvoiceParameters(*database, defaults, draw); });
    connection->resultText = taxPropertiesReply(row);
}

QCoro::Task<> EnsureTaxInvoiceParameter(TaxServices services)
{
    const TaxInvoiceParameters defaults = defaultTaxInvoiceParameters(services.company(), services.today());
    const db::DatabasePtr database = co_await currentDatabase();
    // Nothing is answered here, as no connection takes part; the caller learns of the end by
    // awaiting the task.
    co_await engine::writeStep(QStringLiteral("EnsureTaxInvoiceParameter"),
                               [&] { ensureTaxInvoiceParameterRow(*database, defaults); });
}

} // namespace cc::tax

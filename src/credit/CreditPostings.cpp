/*
 * Turns credit posting requests into database writes that run later. A PostingWork parses the
 * request into a CreditChange and returns a PostingWrites function, which then applies the change
 * to the connection it is given. Parsing is finished before the writes start, so they use captured
 * values only, and they must run while the connection has a posting database.
 */
#include "credit/CreditPostings.h"

#include "credit/CreditRemainsTable.h"
#include "db/DatabaseFiles.h"
#include "net/Connection.h"
#include "platform/engine/DbError.h"
#include "platform/text/Numbers.h"
#include "trnsvc/TransactionRecord.h"

namespace cc::credit {

namespace {

QString slot(const QString &request, int position)
{
    // Positions count from 1 and mid from 0, so position 61 covers indexes 60 to 79. A request
    // that ends early gives a shorter or empty slot.
    return request.mid(position - 1, 20);
}

double amountAt(const QString &request, int position)
{
    // Position 0 marks a field the posting does not have and counts as 0.0; without the test the
    // slot would start at index -1.
    return position > 0 ? cc::text::val(slot(request, position).trimmed()) : 0.0;
}

cc::engine::Database &databaseOf(net::Connection &connection)
{
    cc::engine::Database *database = trnsvc::postingDatabase(connection);
    if (!database)
        throw std::logic_error("A credit posting writes only inside its posting.");
    return *database;
}

struct CreditChange {
    QString customer;
    CreditMode mode = CreditMode::Add;
    double amount = 0;
    QString group;
};

CreditChange changeOf(const CreditPostingFields &fields, const QString &request)
{
    // The amount is net: for kCreditNoteToPayInvoice, 500 at position 301 and 120 at 381 give 380.
    // The mode number is cast directly, so the numbers in the field tables must match CreditMode's
    // values.
    return {slot(request, fields.customer).trimmed(), static_cast<CreditMode>(fields.mode),
            amountAt(request, fields.amount) - amountAt(request, fields.deducted),
            slot(request, fields.group).trimmed()};
}

void applyChange(net::Connection &connection, const CreditChange &change, const QString &suffix)
{
    UpdateCustomerCreditRemains(databaseOf(connection), suffix, change.customer, change.mode, change.amount,
                                change.group);
}

QCoro::Task<trnsvc::PostingWrites> creditWrites(CreditPostingFields fields, QString request)
{
    const CreditChange change = changeOf(fields, request);
    const QString suffix = cc::db::dataSuffix();
    // The change and suffix are captured by value, since this coroutine has finished by the time
    // the writes run.
    co_return trnsvc::PostingWrites([change, suffix](net::Connection &connection) {
        applyChange(connection, change, suffix);
    });
}

QCoro::Task<trnsvc::PostingWrites> extraDiscountWrites(ReleaseSubRoute release, QString request)
{
    const CreditChange change = changeOf(kExtraDiscount, request);
    const SubRouteRelease lock{slot(request, 41).trimmed(), slot(request, 81).trimmed(), slot(request, 61).trimmed(),
                               slot(request, 101).trimmed()};
    const QString suffix = cc::db::dataSuffix();
    co_return trnsvc::PostingWrites([change, lock, release, suffix](net::Connection &connection) {
        // A zero amount skips the credit change but not the release. The credit goes first, so if
        // it throws, the release is not reached.
        if (change.amount != 0)
            applyChange(connection, change, suffix);
        if (release)
            release(databaseOf(connection), lock);
    });
}

} // namespace

trnsvc::PostingWork creditPosting(CreditPostingFields fields)
{
    // The connection argument is unused here because the writes receive theirs when they run.
    return [fields](std::shared_ptr<net::Connection>, QString request) { return creditWrites(fields, request); };
}

trnsvc::PostingWork extraDiscountPosting(ReleaseSubRoute release)
{
    return [release](std::shared_ptr<net::Connection>, QString request) {
        return extraDiscountWrites(release, request);
    };
}

} // namespace cc::credit

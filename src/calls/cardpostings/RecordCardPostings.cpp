/*
 * Turns a posting request into the writes that store it, in two phases. The first phase cuts the
 * fields, test-builds the row and opens the history database, and may wait or fail because nothing
 * is written yet. The second is a function handed back to the transaction service, which runs it
 * with the confirmation number and moves the credit before adding the card row. The order
 * cancellation skips both phases and writes at once, given a history database that is already
 * open.
 */
#include "calls/cardpostings/RecordCardPostings.h"

#include "calls/cardpostings/CardPostingTable.h"
#include "db/CurrentPeriod.h"
#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "net/Connection.h"
#include "platform/engine/Database.h"
#include "platform/text/Numbers.h"

#include <optional>
#include <stdexcept>

namespace cc::calls {

namespace {

// Positions count from 1, so 21 reads the characters at offsets 20 to 39. A request that ends
// earlier gives a shorter or empty text, not an error.
QString trimmedSlot(const QString &request, int position)
{
    return request.mid(position - 1, 20).trimmed();
}

// The credit a payment or clearing adds, cut before anything is written.
struct CreditAddition {
    QString customer;
    double amount = 0;
    QString group;
};

// Answers nothing for a kind that moves no credit, and the writes use that to skip the credit
// change.
std::optional<CreditAddition> creditOf(CardKind kind, const QString &request, const QString &customer)
{
    const std::optional<CardCreditFields> fields = creditFields(kind);
    if (!fields)
        return std::nullopt;
    return CreditAddition{customer, cc::text::val(trimmedSlot(request, fields->amount)),
                          trimmedSlot(request, fields->group)};
}

QCoro::Task<trnsvc::PostingWrites> cardPostingWrites(CardKind kind, CardPostingServices services,
                                                     net::ConnectionPtr connection, QString request)
{
    // The day is taken once and reused for the check, the opened database and the writes, so that
    // all three agree on year and month.
    const CardDay day = currentCardDay(services.today());
    const QString outlet = trimmedSlot(request, outletField(kind));
    // Built once now so that a row that cannot be built fails before anything is
    // written; the writes build it again with the number drawn.
    (void)cardRow(kind, request, CardContext{outlet, 0, day.workingDate});
    const std::optional<CreditAddition> credit = creditOf(kind, request, outlet);
    // Refusing here keeps a payment from reaching the write step, where an empty function would be
    // called.
    if (credit && !services.addCredit)
        throw std::logic_error("The customer's credit cannot be moved here.");
    const db::DatabasePtr history = co_await openCardHistory(db::slotDatabases(*connection), day);
    const QString suffix = db::dataSuffix();

    // Everything is captured by value because the writes run after this task has ended; the copied
    // handle keeps the history database available until then.
    trnsvc::PostingWrites writes = [kind, services, request, day, outlet, credit, history,
                                    suffix](net::Connection &c) {
        if (credit) {
            engine::Database *current = trnsvc::postingDatabase(c);
            if (!current)
                throw std::logic_error("The current database is not open.");
            services.addCredit(*current, credit->customer, credit->amount, credit->group);
        }
        // Only now is the confirmation number known, so the row built earlier with 0 cannot be
        // stored.
        const QList<CardColumn> row = cardRow(kind, request, CardContext{outlet, c.confirmationNumber, day.workingDate});
        postCardRow(*history, suffix, day.year, row, day.periodMonth);
    };
    co_return writes;
}

} // namespace

CardDay currentCardDay(const QDate &workingDate)
{
    const db::CurrentPeriod period = db::currentPeriod();
    const QString year = period.periodCode.left(4);
    // The year becomes part of a table name, so a period code such as an empty one is turned away
    // before it gets there.
    if (!db::isHistoryYear(year))
        throw std::runtime_error("No current period.");
    return CardDay{year, period.periodMonth, workingDate};
}

QCoro::Task<db::DatabasePtr> openCardHistory(db::SlotDatabases &slot, CardDay day)
{
    db::DatabasePtr history =
        co_await db::openSlotDatabase(slot, db::OpenPerformanceOnline, &db::SlotDatabases::TrnPerformanceDatabase);
    // The open may have waited for the operator: the year it opened must still be
    // the day's.
    if (db::currentPeriodYear() != day.year)
        throw std::runtime_error("The current period changed; send again.");
    co_return history;
}

trnsvc::PostingWork cardPosting(CardKind kind, CardPostingServices services)
{
    return [kind, services](net::ConnectionPtr connection, QString request) {
        return cardPostingWrites(kind, services, std::move(connection), std::move(request));
    };
}

engine::CommitTicket PostOrderCancellationRecordCard(engine::Database &history, const CardDay &day,
                                                     const QString &outletCode, const QString &orderLine)
{
    const QList<CardColumn> row =
        cardRow(CardKind::OrderCancellation, orderLine, CardContext{outletCode.trimmed(), 0, day.workingDate});
    // The row is built before the step begins, and an error from the write leaves the function
    // before done() is reached, so the step is not completed.
    engine::JoinedStep part(QStringLiteral("PostOrderCancellationRecordCard"));
    postCardRow(history, db::dataSuffix(), day.year, row, day.periodMonth);
    return part.done();
}

} // namespace cc::calls

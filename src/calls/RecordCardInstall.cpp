/*
 * Ties each record-card transaction kind to its handler. Postings share cardPosting and differ by
 * the CardKind passed in, while the one-minute saves are wrapped so that they receive their
 * services.
 */
#include "calls/RecordCardInstall.h"

namespace cc::calls {

using net::CommandHandler;
using net::ConnectionPtr;

namespace {

// Adapts a three-argument coroutine to the two-argument handler. The lambda is no coroutine
// itself: it passes the services by value, so the started task has its own copy and does not
// depend on the lambda staying alive.
CommandHandler withServices(QCoro::Task<> (*handler)(ConnectionPtr, QString, OneMinuteServices),
                            const OneMinuteServices &services)
{
    return [handler, services](ConnectionPtr connection, QString text) {
        return handler(std::move(connection), std::move(text), services);
    };
}

} // namespace

void installRecordCards(trnsvc::TransactionDispatch &transaction, const OneMinuteServices &services,
                        const CardPostingServices &postings)
{
    install(transaction, trnsvc::kSendingARPayment, cardPosting(CardKind::Payment, postings));
    install(transaction, trnsvc::kSendingClearanceGiroForARPayment, cardPosting(CardKind::GiroClearing, postings));
    install(transaction, trnsvc::kSendingARGiroPayment, cardPosting(CardKind::GiroPayment, postings));
    install(transaction, trnsvc::kDenychequebilyetgiro, cardPosting(CardKind::GiroDenial, postings));
    install(transaction, trnsvc::kChequebilyetgirocancellation, cardPosting(CardKind::GiroCancellation, postings));
    install(transaction, trnsvc::kIV_WS_TRN_ONLINE, cardPosting(CardKind::ServiceMovement, postings));
    install(transaction, trnsvc::kSendingOneMinuteReportToServer, withServices(SaveOneMinuteReport, services));
    install(transaction, trnsvc::kSendingProgressOneMinuteReport,
            withServices(SaveOneMinuteProgressReport, services));
    // This handler already takes just the connection and the text, so no services are bound.
    install(transaction, trnsvc::kFINDCustomerItemInfo, CommandHandler(SendCustomerItemInfo));
}

} // namespace cc::calls

// The command table of the transaction service (port 21746): its 63 tests in their
// order, with what the dispatcher does around the work of each.
//
// The dispatcher's own blocks: the acknowledgements (data, record and history flags),
// the follow-up commands, the invoicing pre-test of the call results, the module tests
// and the link and file tests. Every other block wraps the work of the subsystem that
// owns it (TransactionServices::works, or setTransactionWork later):
//
//   hand-over           the request is cut (and keys put into the connection's
//                       TransactionRecord), the work delivers its own replies
//   hand-over + reply   then a fixed reply ("@@DeletePendingOrder-Accepted@@",
//                       "@@UpdateDone@@", the field-report acceptances) or the result
//                       text the work left ("@@FINDCustomerItemInfo@@")
//   confirmed posting   the request is cut, the posting work reads and waits, then in
//                       one write step the confirmation number is drawn and the work's
//                       writes made; after the commit the marker with "C/CC/" and the
//                       number (TransactionServices::postingWorks); the payment, giro
//                       clearing, extra discount, direct credit and call results keep
//                       their reply for their follow-up commands
//   number request      "@@GetTaxProperties@@": the work leaves its reply in the
//                       connection's result text; it too has a follow-up
//
// The call results of "@@SaveCallCycle@@" and "@@SaveInvoicing@@" both take the work
// registered for "@@SaveCallCycle@@"; it reads the call record from the request and the
// CallsType digit, module code and invoicing flag from the TransactionRecord.
#pragma once

#include "net/DispatchTable.h"
#include "trnsvc/TransactionServices.h"

#include <QList>
#include <QString>

#include <functional>

namespace cc::trnsvc {

// Follow-up kinds of the transaction service (the main command of each).
inline const QString kCallResultKind = QStringLiteral("@@SaveCallCycle@@");
inline const QString kTaxNumberKind = QStringLiteral("@@GetTaxProperties@@");
inline const QString kDirectCreditKind = QStringLiteral("@@SendCNDirectToUpdateAR@@");
inline const QString kExtraDiscountKind = QStringLiteral("@@SendingExtraDiscount@@");
inline const QString kGiroClearingKind = QStringLiteral("@@SendingClearanceGiroForARPayment@@");
inline const QString kPaymentKind = QStringLiteral("@@SendingARPayment@@");

// The work a block wraps: a handler, or for a confirmed posting its posting work.
struct TransactionWork {
    net::CommandHandler handler;
    PostingWork posting;
};

// One test of the table.
struct TransactionTest {
    QString command;
    int position = 1;
    net::Match match = net::Match::Start;
    bool continues = false;
    QString workKey; // the work it wraps; empty for the dispatcher's own blocks
    // Makes the handler; empty when a service or the work it needs is missing.
    std::function<net::CommandHandler(const TransactionServicesPtr &, const TransactionWork &work)> block;
};

// The tests in their order (one entry of the table each).
const QList<TransactionTest> &TransactionTests();

// The full table of the transaction service.
std::shared_ptr<net::DispatchTable> buildTransactionTable(TransactionServicesPtr services = nullptr);

// Gives the blocks of a work key their work, in a table built by buildTransactionTable;
// false when no test takes that work. (table.setHandler(command, handler) would put a
// handler in place of the whole block, the dispatcher's steps included, and for
// "@@SaveInvoicing@@" in place of the invoicing pre-test as well.)
bool setTransactionWork(net::DispatchTable &table, const TransactionServicesPtr &services, QStringView workKey,
                        net::CommandHandler work);
// The same for the work of a confirmed posting.
bool setPostingWork(net::DispatchTable &table, const TransactionServicesPtr &services, QStringView workKey,
                    PostingWork work);
bool setTransactionWork(net::DispatchTable &table, const TransactionServicesPtr &services, QStringView workKey,
                        const TransactionWork &work);

} // namespace cc::trnsvc

/*
 * Registers four posting commands with the transaction dispatch: three differ only in their field
 * positions and mode, and the fourth also takes over the lock-release function.
 */
#include "credit/CreditPostingInstall.h"

namespace cc::credit {

void installCreditPostings(trnsvc::TransactionDispatch &transaction, ReleaseSubRoute release)
{
    install(transaction, trnsvc::kSendCNDirectToUpdateAR, creditPosting(kCreditNoteDirect));
    install(transaction, trnsvc::kSendingARDirect, creditPosting(kReceivableDirect));
    install(transaction, trnsvc::kSendCNToPayInvoiceNumber, creditPosting(kCreditNoteToPayInvoice));
    install(transaction, trnsvc::kSendingExtraDiscount, extraDiscountPosting(std::move(release)));
}

} // namespace cc::credit

// The confirmed postings that move only a customer's remaining credit, as posting
// works of the transaction service: the credit notes ("@@SendCNDirectToUpdateAR@@",
// "@@SendCNToPayInvoiceNumber@@"), the receivable booked directly
// ("@@SendingARDirect@@") and the extra discount ("@@SendingExtraDiscount@@", which
// also releases the salesman's sub-route lock). The credit change, the lock release
// and the confirmation number are one write step: all stored or none, and a credit
// row that cannot be read fails the request with nothing moved.
#pragma once

#include "trnsvc/PostingTransaction.h"

#include <QString>

#include <functional>

namespace cc::engine {
class Database;
}

namespace cc::credit {

// The fields of a credit posting (20-character slots, 1-based in the request).
struct CreditPostingFields {
    int customer = 0;
    int amount = 0;
    int deducted = 0; // an amount taken off the first one; 0 when none
    int group = 0;
    int mode = 0;     // 0 subtracts, 1 and 2 add
};

inline constexpr CreditPostingFields kCreditNoteDirect{1, 61, 0, 381, 1};
inline constexpr CreditPostingFields kReceivableDirect{201, 281, 0, 341, 0};
inline constexpr CreditPostingFields kCreditNoteToPayInvoice{41, 301, 381, 1521, 2};
inline constexpr CreditPostingFields kExtraDiscount{1, 21, 0, 201, 2};

// A sub-route lock to release: work-station, sub-route, salesman, module.
struct SubRouteRelease {
    QString workStation;
    QString subRoute;
    QString salesman;
    QString module;
};

// Releases a lock inside the caller's write step; never raises.
using ReleaseSubRoute = std::function<void(cc::engine::Database &, const SubRouteRelease &)>;

// The posting work of a posting that moves the credit by its fields.
trnsvc::PostingWork creditPosting(CreditPostingFields fields);
// The extra discount: the credit for an amount other than 0, the lock released always.
trnsvc::PostingWork extraDiscountPosting(ReleaseSubRoute release);

} // namespace cc::credit

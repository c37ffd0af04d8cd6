// The remaining-credit check of the calendar arrival (`VerifyCustomerRemainingCredit`,
// the arrival step "RecountRemainingCredit"). Once in the life of a current
// database, every general and division row with open receivables in the
// sales-invoice module gets CreditRemains := CreditLimit - balance; a row whose
// balance is 0 keeps its CreditRemains.
//
// The sibling's files are found through the registry value ServerSILocation.
// When they are missing the system beeps 16 times and nothing is changed. The
// check counts as done (the guard row VerifiedCustomerRemainingCreditLimit) only
// once it ran to its end: the new remaining credits and the guard row are one
// write step, so a check that stops early is tried again at the next arrival.
// It works on handles of its own, yields to the event loop after every row while
// it reads, and shows each changed row in the progress window.
#pragma once

#include "credit/CreditServices.h"

#include <QCoro/QCoroTask>

namespace cc::credit {

enum class CreditCheckOutcome {
    AlreadyVerified,        // the guard row says done: nothing opened, nothing changed
    Verified,               // ran to its end and recorded
    SalesInvoiceDataMissing, // no location, a missing file or an empty ComputerSetup: not recorded
    Stopped                  // the program ended while it read: nothing changed, not recorded
};

// Raises when a database does not open or a table cannot be read or written;
// nothing is recorded then.
QCoro::Task<CreditCheckOutcome> VerifyCustomerRemainingCredit(CreditServices services);

// The arrival step: the check, with what it raises logged.
QCoro::Task<> RecountRemainingCredit(CreditServices services);

} // namespace cc::credit

// Installs the credit postings into the transaction service.
#pragma once

#include "credit/CreditPostings.h"
#include "trnsvc/TransactionDispatch.h"

namespace cc::credit {

// `release` frees the extra discount's sub-route lock (the man-power folder's).
void installCreditPostings(trnsvc::TransactionDispatch &transaction, ReleaseSubRoute release);

} // namespace cc::credit

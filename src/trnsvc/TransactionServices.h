// What the blocks of the transaction service's dispatcher need from outside the
// wire layer: the posting that holds a confirmed posting's confirmation number
// and writes, and the working date. Without a posting to open, the confirmed
// postings are answered "Not available.".
#pragma once

#include "trnsvc/PostingTransaction.h"

#include <QDate>

#include <functional>
#include <memory>

namespace cc::trnsvc {

struct TransactionServices {
    // Confirmed postings and call results: the transaction that holds the confirmation
    // number and the posting's writes.
    OpenPostingTransaction openPosting;
    // The program's working date (the date of each confirmation number); today when empty.
    std::function<QDate()> workingDate;

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

using TransactionServicesPtr = std::shared_ptr<const TransactionServices>;

} // namespace cc::trnsvc

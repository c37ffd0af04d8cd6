// The database transaction of one confirmed posting. The confirmation number is drawn
// inside it and every row the posting writes is written inside it, so the number and
// the rows are stored together or not at all; the reply with the number goes out only
// after the commit.
#pragma once

#include "net/ConfirmNumbers.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace cc::net {

class Connection;

class PostingTransaction {
public:
    // Destroyed without commit(): everything written inside it is undone.
    virtual ~PostingTransaction() = default;
    // The counter of confirmation numbers, read and written inside this transaction.
    virtual ConfirmNumberStore &confirmNumbers() = 0;
    // Stores everything; throws when it cannot.
    virtual void commit() = 0;
};

// Opens the posting transaction of a connection (on the connection's own database
// handle); the task ends with an error when the database cannot be opened. The
// open may wait for the operator (a box of the opener): the connection must
// outlive the task.
using OpenPostingTransaction = std::function<QCoro::Task<std::unique_ptr<PostingTransaction>>(Connection &)>;

} // namespace cc::net

// A confirmed posting: its work reads and waits first, then hands back its writes;
// the dispatcher opens the posting (which may wait for the operator's answer to a box
// of the opener), begins its write step, draws the confirmation number inside it,
// makes the writes, ends the step and awaits its commit. The number and the rows are
// stored together or not at all, and the reply with the number goes out only after
// the commit.
#pragma once

#include "trnsvc/ConfirmNumbers.h"
#include "platform/engine/WriteStep.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace cc::engine {
class Database;
} // namespace cc::engine

namespace cc::net {
class Connection;
} // namespace cc::net

namespace cc::trnsvc {

class PostingTransaction {
public:
    // Destroyed without commit(): everything written inside it is undone.
    virtual ~PostingTransaction() = default;
    // Begins the posting's write step; nothing waits from here until commit().
    virtual void begin() = 0;
    // The counter of confirmation numbers, read and written inside the posting.
    virtual ConfirmNumberStore &confirmNumbers() = 0;
    // Ends the posting's writes; the ticket settles once they are stored. Throws when
    // they cannot be kept.
    virtual cc::engine::CommitTicket commit() = 0;
};

// Opens the posting of a connection (on the connection's own database handle); the
// task ends with an error when the database cannot be opened. The open may wait for
// the operator (a box of the opener): the connection must outlive the task.
using OpenPostingTransaction = std::function<QCoro::Task<std::unique_ptr<PostingTransaction>>(net::Connection &)>;

// The writes of a posting, made inside its write step after the confirmation number is
// drawn (in the connection's confirmationNumber); they never wait.
using PostingWrites = std::function<void(net::Connection &)>;

// The database of the posting whose writes are being made on the connection (the
// writes of a posting work reach their rows through it). Nothing outside a
// posting's writes.
cc::engine::Database *postingDatabase(net::Connection &connection);

// A posting's work: reads and waits first (the request is the cut text), then hands
// back its writes. Throwing fails the posting before anything is written.
using PostingWork = std::function<QCoro::Task<PostingWrites>(std::shared_ptr<net::Connection>, QString request)>;

} // namespace cc::trnsvc

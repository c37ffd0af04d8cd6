// The progress messages of a figure that walks a long row set: when the pass
// begins with more than 50 rows one message at once (rows done 0), then one
// after every 50th row. The client does not acknowledge them; each is sent
// once and waited for until the socket has taken it. A pass without rows
// sends nothing.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>

namespace cc::reports::performance {

class ProgressPass {
public:
    ProgressPass(net::ConnectionPtr connection, qint64 total) : connection_(std::move(connection)), total_(total) {}

    // The start of the pass.
    QCoro::Task<> begin();
    // Before the work of each row.
    QCoro::Task<> row();

private:
    QCoro::Task<> send();

    net::ConnectionPtr connection_;
    qint64 total_;
    qint64 done_ = 0;
    qint64 sinceLast_ = 0;
};

// The messages a pass over `total` rows sends, for a figure that reads its rows
// in one go.
QCoro::Task<> sendProgressOfPass(net::ConnectionPtr connection, qint64 total);

} // namespace cc::reports::performance

// A connection without a socket: its record, its wait flags and its slot's
// state, for tests of code that works on a connection (whatever it sends is
// dropped: its sends report Closed), and the dispatch of a text on one.
#pragma once

#include "net/Attachments.h"
#include "net/Connection.h"
#include "net/DispatchTable.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace cc::test {

// `slotState`: shared by the connections made with it, as a slot's next
// connection shares it with the one before.
inline cc::net::ConnectionPtr offlineConnection(cc::net::Family family = cc::net::Family::ClientModule, int slot = 0,
                                                std::shared_ptr<cc::net::Attachments> slotState = nullptr)
{
    cc::net::Connection::Setup setup;
    setup.family = family;
    setup.slot = slot;
    if (slotState)
        setup.slotState = std::move(slotState);
    return cc::net::Connection::create(nullptr, setup);
}

// Runs the table on the connection as its service runs it on a message: the text
// becomes the connection's current text, then the table is tested against it.
// Returns the connection.
inline cc::net::ConnectionPtr dispatchOn(const cc::net::DispatchTablePtr &table, const QString &text,
                                         cc::net::ConnectionPtr connection = offlineConnection())
{
    connection->currentText = text;
    QCoro::waitFor(cc::net::dispatch(table, connection));
    return connection;
}

} // namespace cc::test

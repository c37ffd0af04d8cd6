/*
 * Builds command handlers that set one wait flag on the connection that sent the text.
 */
#include "net/Acknowledgement.h"

namespace cc::net {

namespace {

QCoro::Task<> setFlag(WaitFlag flag, int value, ConnectionPtr connection)
{
    connection->setFlag(flag, value);
    co_return;
}

} // namespace

// Flag and value are fixed when the handler is made; the received text is ignored.
CommandHandler acknowledge(WaitFlag flag, int value)
{
    return [flag, value](ConnectionPtr connection, QString) { return setFlag(flag, value, std::move(connection)); };
}

CommandEntry acknowledgementEntry(QString command, WaitFlag flag, int value)
{
    CommandEntry entry{std::move(command), 1, acknowledge(flag, value)};
    entry.acknowledges = flag;
    return entry;
}

} // namespace cc::net

#include "net/Acknowledgement.h"

namespace cc::net {

namespace {

QCoro::Task<> setFlag(WaitFlag flag, int value, ConnectionPtr connection)
{
    connection->setFlag(flag, value);
    co_return;
}

} // namespace

CommandHandler acknowledge(WaitFlag flag, int value)
{
    return [flag, value](ConnectionPtr connection, QString) { return setFlag(flag, value, std::move(connection)); };
}

} // namespace cc::net

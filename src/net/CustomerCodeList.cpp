/*
 * Sends a customer table to a client as fixed-width messages, one after another, then a closing
 * text. Both reads of the source finish before the first send, so a failed read never leaves the
 * client with part of a list.
 */
#include "net/CustomerCodeList.h"

#include "net/Delivery.h"
#include "net/Frame.h"
#include "platform/text/Regional.h"

namespace cc::net {

QString CustomerCodeMessage(const CustomerCode &customer)
{
    return fixedField(trimBlanks(customer.code), 12) + fixedField(trimBlanks(customer.name), 25);
}

QCoro::Task<> SendAllCustomerRecords(ConnectionPtr connection, CustomerCodeSource &source)
{
    std::vector<CustomerCode> customers;
    QString lastUpdated;
    bool readable = true;
    try {
        lastUpdated = cc::text::regionalDate(source.lastUpdated(*connection));
        customers = source.customersByCode(*connection);
    } catch (...) {
        // C++ allows no co_await inside a handler, so the failure is only noted here and answered
        // below.
        readable = false;
    }
    if (!readable || customers.empty()) {
        co_await SingleSend(connection, QStringLiteral("@@NORECORDS@@"));
        co_return;
    }
    for (const CustomerCode &customer : customers) {
        const int sent = co_await SingleSend(connection, CustomerCodeMessage(customer));
        if (sent == FlagValue::Closed)
            co_return;
    }
    co_await SingleSend(connection, QLatin1String("@@OK@@") + lastUpdated);
}

} // namespace cc::net

/*
 * Answers a request for the customers of one group with a single message that holds a fixed-width
 * record for each customer. The handler reads the group code, collects the records from the
 * database, sends them and waits for the client's answer, then sends the end marker. The database
 * work is finished before the first send, so a failed read never leaves a partial list with the
 * client.
 */
#include "master/customerextras/GroupCustomersCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "master/MasterRequests.h"
#include "net/RecordMessage.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/engine/Database.h"

namespace cc::master::customerextras {

using namespace cc::net;

namespace {

// The order and widths here are the wire layout the client reads, so a change here shifts the
// fields behind it.
constexpr auto kGroupCustomerFields = cc::text::consecutiveFields(
    {{"OutletType", 20}, {"Code", 20}, {"Name", 50}, {"Address1", 50}, {"City", 20}, {"Region", 20}, {"Phone1", 20},
     {"ContactPerson", 20}, {"Position", 20}, {"MobilePhone", 20}, {"CreditLimit", 20}, {"CreditRemains", 20},
     {"CreditTerm", 20}});
// Two fields of 50 and eleven of 20 make 320, so three customers add 960 characters behind the
// marker.
static_assert(cc::text::layoutLength(kGroupCustomerFields) == 320);

constexpr QStringView kSendingAllCustomerByGroup = u"@@SendingAllCustomerByGroup@@";
constexpr QStringView kEOF_SendingAllCustomerByGroup = u"@@EOF-SendingAllCustomerByGroup@@";

} // namespace

QString groupCustomerRecord(const customers::Customer &c)
{
    using cc::text::trimBlanks;
    cc::text::FixedRecord r(kGroupCustomerFields);
    r.set("OutletType", trimBlanks(c.outletType))
        .set("Code", trimBlanks(c.code))
        .set("Name", trimBlanks(c.name))
        .set("Address1", trimBlanks(c.address1))
        .set("City", trimBlanks(c.city))
        .set("Region", trimBlanks(c.region))
        .set("Phone1", trimBlanks(c.phone1))
        .set("ContactPerson", trimBlanks(c.contactPerson))
        .set("Position", trimBlanks(c.position))
        .set("MobilePhone", trimBlanks(c.mobilePhone))
        .set("CreditLimit", cc::text::strTrimmed(c.creditLimit))
        .set("CreditRemains", cc::text::strTrimmed(c.creditRemains))
        .set("CreditTerm", cc::text::strTrimmed(c.creditTerm));
    return r.text();
}

QCoro::Task<> GetAllCustomersByGroup(ConnectionPtr connection, QString text)
{
    const QStringView command = clientsvc::kGetAllCustomersByGroup;
    const QString request = cc::text::trimBlanks(behind(text, command));
    // The code is taken from the first 20 characters after the request has been trimmed, so blanks
    // ahead of it do not count towards its width.
    const QString group = cc::text::trimBlanks(cc::text::fieldAt(request, 1, 20));
    QString records;
    try {
        const db::DatabasePtr database = co_await extrasDatabase(*connection);
        const auto members = customers::customersOfGroup(*database, group);
        // No result from the query is treated like a group without customers.
        for (const customers::Customer &customer : members.value_or(std::vector<customers::Customer>()))
            records += groupCustomerRecord(customer);
    } catch (const std::exception &error) {
        // A failure is only reported; the handler ends without records and without the end marker.
        reportFailure(*connection, command, QString::fromLocal8Bit(error.what()));
        co_return;
    }
    // With no records there is nothing to confirm, so the wait is skipped and the end marker goes
    // out at once.
    if (!records.isEmpty()) {
        const RecordWait wait{WaitFlag::Customer, Watchdog::Reply};
        const int answer = co_await recordSend(connection, kSendingAllCustomerByGroup.toString() + records, wait);
        // A closed flag ends the exchange here, before the end marker.
        if (answer == FlagValue::Closed)
            co_return;
    }
    co_await endSend(connection, kEOF_SendingAllCustomerByGroup.toString());
    connection->currentText.clear();
}

} // namespace cc::master::customerextras

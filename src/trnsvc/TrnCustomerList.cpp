/*
 * Reads the customer codes and names into a list and sends them to a transaction client, one text
 * message per customer. SendAllCustomerRecordsTRN awaits the source's list, has
 * customerCodeMessage lay out a row and awaits singleSend before it goes on, so the messages leave
 * in list order. A failed read leaves the list empty and so shares the reply of an empty table.
 */
#include "trnsvc/TrnCustomerList.h"

#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "net/Delivery.h"
#include "db/FileChangeText.h"
#include "platform/engine/Database.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"
#include "platform/os/LogLimiter.h"

#include <QDebug>

#include <exception>

namespace cc::trnsvc {

using namespace cc::net;


QCoro::Task<CustomerList> CurrentCustomerCodes::readCustomers(Connection &connection)
{
    // `db` below is a reference into what this pointer holds, so the pointer stays in scope until
    // the rows are closed.
    const cc::db::DatabasePtr database = co_await cc::db::slotDatabase(connection, cc::db::OpenFileMasterWareHouse,
                                                                       &cc::db::SlotDatabases::TrnPerformanceDatabase);
    cc::engine::Database &db = *database;
    const QString table = cc::schema::tableName(cc::schema::customerLayout(), cc::db::dataSuffix());

    CustomerList list;
    // Taken before the rows are read: a change that falls in between gives a moment older than the
    // rows, not one newer than them.
    list.lastUpdated = db::fileChangeMoment(db.name()).value_or(QDateTime());
    const auto rows = db.openRecordset(QLatin1String("select Code, Name from ") + table + QLatin1String(" order by Code"),
                                       cc::engine::RecordsetType::Snapshot);
    list.customers.reserve(rows->recordCount());
    for (; !rows->eof(); rows->moveNext())
        list.customers.push_back({rows->value(0).toString(), rows->value(1).toString()});
    rows->close();
    co_return list;
}

QString customerCodeMessage(const CustomerCode &customer)
{
    // Code "A17" fills positions 1-12 with nine blanks behind it, and the name starts at 13.
    return cc::text::padRight(cc::text::trimBlanks(customer.code), 12)
           + cc::text::padRight(cc::text::trimBlanks(customer.name), 25);
}

QCoro::Task<> SendAllCustomerRecordsTRN(ConnectionPtr connection, CustomerCodeSource &source)
{
    CustomerList list; // empty when the table cannot be read
    // C++ allows no co_await in a catch block, so the handlers just log and the reply is sent
    // further down.
    try {
        list = co_await source.readCustomers(*connection);
    } catch (const std::exception &error) {
        cc::os::logLimited("request failed", QStringLiteral("transaction connection %1: customer code list not readable: %2")
                                                 .arg(connection->slot())
                                                 .arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        cc::os::logLimited("request failed", QStringLiteral("transaction connection %1: customer code list not readable")
                                                 .arg(connection->slot()));
    }
    if (list.customers.empty()) {
        co_await singleSend(connection, QStringLiteral("@@NORECORDS@@"));
        co_return;
    }
    // The list lives in the coroutine's frame, so the reference stays valid across each awaited
    // send.
    for (const CustomerCode &customer : list.customers) {
        const int sent = co_await singleSend(connection, customerCodeMessage(customer));
        if (sent == FlagValue::Closed)
            co_return;
    }
    co_await singleSend(connection, QLatin1String("@@OK@@") + cc::text::regionalDate(list.lastUpdated));
}

} // namespace cc::trnsvc

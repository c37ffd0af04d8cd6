/*
 * Copies the whole customer table into memory and then sends it down one connection, a message per
 * customer. SendAllCustomerRecordsTRN first calls readCustomers, which fills a CustomerList from
 * the opened database and closes the recordset; only then does the sending start, so no recordset
 * stays open while the coroutine is suspended.
 */
#include "net/userid/TrnCustomerList.h"

#include "db/DatabaseHandles.h"
#include "db/Openers.h"
#include "net/Delivery.h"
#include "net/userid/FileChangeText.h"
#include "platform/db/Database.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"
#include "db/DatabaseFiles.h"

#include <QDebug>

#include <exception>
#include <vector>

namespace cc::net::userid {

namespace {

struct CustomerList {
    std::vector<CustomerCode> customers;
    QString lastUpdated;
};

CustomerList readCustomers(Connection &connection)
{
    cc::dbaccess::SlotDatabases &slot = cc::dbaccess::slotDatabases(connection);
    // The opener has to come first: the next line dereferences the slot's TrnPerformanceDatabase
    // pointer.
    cc::dbaccess::OpenFileMasterWareHouse(slot);
    cc::db::Database &db = *slot.TrnPerformanceDatabase;
    const QString table = cc::schema::tableName(cc::schema::customerLayout(), cc::dbaccess::dataSuffix());

    CustomerList list;
    // Without a regular file behind the database name the text is empty, and the closing message
    // is a bare @@OK@@.
    list.lastUpdated = fileChangeText(db.name()).value_or(QString());
    const auto rows = db.openRecordset(QLatin1String("select Code, Name from ") + table + QLatin1String(" order by Code"),
                                       cc::db::RecordsetType::Snapshot);
    list.customers.reserve(rows->recordCount());
    for (; !rows->eof(); rows->moveNext())
        list.customers.push_back({rows->value(0).toString(), rows->value(1).toString()});
    rows->close();
    return list;
}

} // namespace

QString customerCodeMessage(const CustomerCode &customer)
{
    // A code "A01" is filled up with nine blanks, so the name starts at the 13th character.
    return cc::text::padRight(cc::text::trimBlanks(customer.code), 12)
           + cc::text::padRight(cc::text::trimBlanks(customer.name), 25);
}

QCoro::Task<> SendAllCustomerRecordsTRN(ConnectionPtr connection)
{
    CustomerList list;
    try {
        list = readCustomers(*connection);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("transaction connection %1: customer code list not readable: %2")
                                    .arg(connection->slot())
                                    .arg(QString::fromLocal8Bit(error.what()));
        // The reply is left to the test below, because co_await may not stand inside a catch
        // block.
        list.customers.clear();
    }
    if (list.customers.empty()) {
        co_await SingleSend(connection, QStringLiteral("@@NORECORDS@@"));
        co_return;
    }
    for (const CustomerCode &customer : list.customers) {
        const int sent = co_await SingleSend(connection, customerCodeMessage(customer));
        if (sent == FlagValue::Closed)
            co_return;
    }
    co_await SingleSend(connection, QLatin1String("@@OK@@") + list.lastUpdated);
}

} // namespace cc::net::userid

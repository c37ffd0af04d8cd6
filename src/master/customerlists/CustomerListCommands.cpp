/*
 * Answers requests for customer lists in three ways: by hierarchy in batches of 25 short records,
 * by code or division as one record per message up to 25, and by name in pages that grow. The Get
 * functions cut the request text into fields and pass them to the Send functions, which open the
 * database, read the rows into memory and then send. After a record, batch or page the code waits
 * for the client's answer, and Closed ends the listing at once without an end marker. Read
 * failures go to the log, not into a message to the client.
 */
#include "master/customerlists/CustomerListCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/customerlists/CustomerListRecords.h"
#include "master/customerlists/CustomerListTable.h"
#include "master/customerlists/PotentialCustomerTable.h"
#include "net/Delivery.h"
#include "platform/engine/Database.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <QDebug>

#include <cmath>
#include <vector>

namespace cc::master::customerlists {

using namespace cc::net;
using cc::text::fieldAt;
using cc::text::trimBlanks;

namespace {

void reportListFailure(const Connection &connection, const char *sender, const QString &reason)
{
    // Sender and reason are filled in by one arg call, so a percent sign with a digit inside the
    // reason is not taken for another place to fill.
    qWarning().noquote() << QStringLiteral("client-module connection %1: %2: %3")
                                .arg(connection.slot())
                                .arg(QLatin1String(sender), reason);
}

// Gives a null pointer when the database cannot be opened. The failure is logged here, so a caller
// only has to test the pointer and return, having sent no list message.
QCoro::Task<db::DatabasePtr> customerListDatabase(ConnectionPtr connection, const char *sender)
{
    db::DatabasePtr database;
    try {
        database = co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
    } catch (const std::exception &error) {
        reportListFailure(*connection, sender, QString::fromLocal8Bit(error.what()));
    }
    co_return database;
}

// One record per message, at most 25, then the end marker; the records come
// from `next`, which gives nothing once the rows are exhausted.
template <class Next>
QCoro::Task<> sendOneByOne(ConnectionPtr connection, Next next)
{
    // Counts records actually sent, not calls to `next`. The next record is fetched only after the
    // client has answered the last one, so rows are not looked up for a client that has gone.
    for (int sent = 0; sent < kListCap;) {
        const std::optional<QString> record = next();
        if (!record)
            break;
        ++sent;
        const int answer = co_await acknowledgedSend(connection, *record, Watchdog::ListRecord, WaitFlag::Customer);
        if (answer == FlagValue::Closed)
            co_return;
    }
    // Reached both when the rows run out and when the cap is met, so the client cannot tell from
    // the marker whether more rows exist.
    co_await singleSend(connection, kAllCustomers_EOF.toString());
}

// A full hierarchy batch; false on a stop.
QCoro::Task<bool> sendBatch(ConnectionPtr connection, QString message)
{
    const int answer = co_await acknowledgedSend(connection, message, Watchdog::Report, WaitFlag::Customer);
    co_return answer != FlagValue::Closed;
}

} // namespace

QCoro::Task<> GetCustomerListByHierarchy(ConnectionPtr connection, QString text)
{
    const QStringView rest = QStringView(text).mid(clientsvc::kGetCustomerListByHierarchy.size());
    // The mode is the single character behind the command, which puts the key at positions 2 to 21
    // and the outlet type at 22 to 41.
    const int mode = int(std::nearbyint(cc::text::val(rest.left(1))));
    co_await SendCustomerListByHierarchy(connection, mode, trimBlanks(fieldAt(rest, 2, 20)),
                                         trimBlanks(fieldAt(rest, 22, 20)));
}

QCoro::Task<> SendCustomerListByHierarchy(ConnectionPtr connection, int mode, QString key, QString outletType)
{
    const char *sender = "SendCustomerListByHierarchy";
    // The message counter shows red until the first message of the listing has left.
    Q_EMIT connection->counterHighlightRequested();
    // This check must stay ahead of the cast to HierarchyMode below, which would take any number.
    if (mode < 0 || mode > 2) {
        co_await singleSend(connection, kAllCustomers_EOF.toString());
        co_return;
    }
    const db::DatabasePtr database = co_await customerListDatabase(connection, sender);
    if (!database)
        co_return;
    const HierarchyMode how = HierarchyMode(mode);
    // Batch and counter are shared by the general pass and the division pass, so a batch begun in
    // the first is filled up by the second. With 30 general customers and 10 from divisions, one
    // message carries 25 and the remaining 15 go out with the end marker.
    QString batch;
    int counter = 0;
    std::vector<ListedCustomer> general;
    try {
        // The list is complete before the first send, so waiting for the client does not interrupt
        // the reading. When the read throws, `general` stays empty and the loop below does
        // nothing.
        general = hierarchyCustomers(*database, how, key, outletType);
    } catch (const std::exception &error) {
        reportListFailure(*connection, sender, QString::fromLocal8Bit(error.what())); // the division pass goes on
    }
    for (const ListedCustomer &customer : general) {
        // Only capability 7 in the outlet type mode needs this extra look-up by key; other
        // customers are listed as read.
        if (how == HierarchyMode::OutletType && customer.capability == 7) {
            bool assigned = false;
            try {
                assigned = hasAssignedItem(*database, customer.code, key);
            } catch (const std::exception &) {
                // a look-up that cannot be made leaves the customer out
            }
            if (!assigned)
                continue;
        }
        batch += shortCustomerRecord(customer);
        if (++counter == kListCap) {
            const QString message = kSendingCustomerListInProgress.toString() + batch;
            const bool goOn = co_await sendBatch(connection, message);
            // Emptied after each full batch, otherwise its customers would be sent again with the
            // next one.
            batch.clear();
            counter = 0;
            if (!goOn)
                co_return;
        }
    }
    // The outlet type mode lists general rows alone and goes straight to the end marker.
    if (how != HierarchyMode::OutletType) {
        try {
            const std::vector<QString> codes = hierarchyDivisionCodes(*database, how, key, outletType);
            for (const QString &code : codes) {
                // The division pass yields only codes, while the record is built from the general
                // row. A code without one is skipped and does not count towards the batch.
                const std::optional<ListedCustomer> customer = generalRow(*database, code);
                if (!customer)
                    continue;
                batch += shortCustomerRecord(*customer);
                if (++counter == kListCap) {
                    const QString message = kSendingCustomerListInProgress.toString() + batch;
            const bool goOn = co_await sendBatch(connection, message);
            batch.clear();
            counter = 0;
                    if (!goOn)
                        co_return;
                }
            }
        } catch (const std::exception &error) {
            reportListFailure(*connection, sender, QString::fromLocal8Bit(error.what())); // ends with what was collected
        }
    }
    // Carries the 0 to 24 records that did not fill a batch; after exactly 25 customers the marker
    // goes alone.
    co_await singleSend(connection, kAllCustomers_EOF.toString() + batch);
}

QCoro::Task<> GetAllCustomers(ConnectionPtr connection, QString text)
{
    const QString rest = trimBlanks(QStringView(text).mid(clientsvc::kGetAllCustomers.size()));
    // Without the salesman link the whole remaining text is the code prefix, and no salesman
    // narrows the list.
    if (!rest.startsWith(kSalesmanLink)) {
        co_await SendAllCustomers(connection, rest, std::nullopt);
        co_return;
    }
    // Positions count from behind the link mark: salesman at 1 to 20, prefix at 21 to 40, and the
    // division at 61 to 80, which is read only when the division mark occurs in the text.
    const QString linked = trimBlanks(QStringView(rest).mid(kSalesmanLink.size()));
    const QString salesman = trimBlanks(fieldAt(linked, 1, 20));
    const QString prefix = trimBlanks(fieldAt(linked, 21, 20));
    if (linked.contains(kDivisionMark))
        co_await SendDivisionCustomers(connection, trimBlanks(fieldAt(linked, 61, 20)), salesman, prefix);
    else
        co_await SendAllCustomers(connection, prefix, salesman);
}

QCoro::Task<> SendDivisionCustomers(ConnectionPtr connection, QString division, QString salesman, QString prefix)
{
    const char *sender = "SendDivisionCustomers";
    const db::DatabasePtr database = co_await customerListDatabase(connection, sender);
    if (!database)
        co_return;
    std::vector<QString> codes;
    try {
        codes = divisionCustomerCodes(*database, division, salesman, prefix);
    } catch (const std::exception &error) {
        reportListFailure(*connection, sender, QString::fromLocal8Bit(error.what()));
    }
    // A failed read also ends here, since `codes` is then still empty: the client is told there
    // are no records and the reason stays in the log.
    if (codes.empty()) {
        co_await singleSend(connection, kAllCustomers_NoRecords.toString());
        co_return;
    }
    // Kept outside the lambda, so each call goes on behind the last code used. The lambda refers
    // to this function's locals, which live on because the function waits for sendOneByOne to
    // finish.
    std::size_t next = 0;
    // Division rows whose customer has no general row are skipped and do not count.
    co_await sendOneByOne(connection, [&]() -> std::optional<QString> {
        while (next < codes.size()) {
            // The index moves on before the row is judged, so a code without a general row is not
            // tried again.
            const std::optional<ListedCustomer> customer = generalRow(*database, codes[next++]);
            if (customer)
                return customerListRecord(*customer);
        }
        return std::nullopt;
    });
}

QCoro::Task<> SendAllCustomers(ConnectionPtr connection, QString prefix, std::optional<QString> salesman)
{
    const char *sender = "SendAllCustomers";
    const db::DatabasePtr database = co_await customerListDatabase(connection, sender);
    if (!database)
        co_return;
    std::vector<ListedCustomer> customers;
    try {
        // The cap is passed to the read as well, so no more rows are asked for than sendOneByOne
        // will send.
        customers = customersByCode(*database, prefix, salesman, kListCap);
    } catch (const std::exception &error) {
        reportListFailure(*connection, sender, QString::fromLocal8Bit(error.what()));
    }
    if (customers.empty()) {
        co_await singleSend(connection, kAllCustomers_NoRecords.toString());
        co_return;
    }
    std::size_t next = 0;
    co_await sendOneByOne(connection, [&]() -> std::optional<QString> {
        if (next == customers.size())
            return std::nullopt;
        return customerListRecord(customers[next++]);
    });
}

QCoro::Task<> GetAllCustomersOnlyByName(ConnectionPtr connection, QString text)
{
    const QString rest = trimBlanks(QStringView(text).mid(clientsvc::kGetAllCustomersOnlyByName.size()));
    co_await SendAllCustomersByName(connection, trimBlanks(fieldAt(rest, 1, 20)), trimBlanks(fieldAt(rest, 21, 20)));
}

QCoro::Task<> SendAllCustomersByName(ConnectionPtr connection, QString division, QString prefix)
{
    const char *sender = "SendAllCustomersByName";
    const db::DatabasePtr database = co_await customerListDatabase(connection, sender);
    if (!database)
        co_return;
    // "All" must match in case, while "$general$" may be written in any case. Any other text, even
    // a blank one, counts as a named division.
    const bool all = division == QLatin1String("All");
    const bool general = division.compare(QLatin1String("$general$"), Qt::CaseInsensitive) == 0;
    const bool named = !all && !general;

    std::vector<ListedCustomer> rows;
    // The failure is only noted in the catch block, because C++ allows no co_await there; the end
    // marker is sent after it.
    bool readable = true;
    try {
        // No division is passed for "All"; "$general$" and a named division are handed over as
        // they came.
        rows = customersByName(*database, prefix, all ? std::nullopt : std::optional<QString>(division));
    } catch (const std::exception &error) {
        reportListFailure(*connection, sender, QString::fromLocal8Bit(error.what()));
        readable = false;
    }
    if (!readable) {
        co_await singleSend(connection, kEOF_SendingAllCustomerByName.toString());
        co_return;
    }
    // Each page carries every record of the listing so far, the new ones last.
    QString page;
    // A named division takes two passes: first the rows read for that division, then the rows read
    // without one. The page is not emptied in between, so the second pass adds to the records of
    // the first.
    for (int pass = 0; pass < (named ? 2 : 1); ++pass) {
        if (pass == 1) {
            try {
                rows = customersByName(*database, prefix, std::nullopt);
            } catch (const std::exception &error) {
                reportListFailure(*connection, sender, QString::fromLocal8Bit(error.what()));
                co_return;
            }
        }
        // With 60 rows and none left out, the three pages carry 25, 50 and 60 records. Without any
        // rows no page is sent and the end marker follows directly.
        for (std::size_t at = 0; at < rows.size();) {
            // A row without a division row in a named division still uses up its place.
            for (int place = 0; place < kListCap && at < rows.size(); ++place, ++at) {
                // The division check applies in both passes. A group of 25 rows that all fail it
                // adds nothing, yet the page is sent again as it stands.
                const ListedCustomer &row = rows[at];
                if (!named || hasDivisionRow(*database, row.code, division))
                    page += nameListRecord(row);
            }
            const int answer = co_await acknowledgedSend(connection, kSendingAllCustomerByName.toString() + page,
                                                         Watchdog::Reply, WaitFlag::Customer);
            if (answer == FlagValue::Closed)
                co_return;
        }
    }
    // Sent without records, since the last page already held the full listing.
    co_await singleSend(connection, kEOF_SendingAllCustomerByName.toString());
}

} // namespace cc::master::customerlists
